/*
 * Implements the temporary-folder helper and the assertion recorder. TempDir makes a unique folder
 * with mkdtemp and can enter it; on destruction it leaves the folder and deletes it. AssertCatcher
 * routes the framework's assertion handler into its own list while it lives.
 */
#include "tests/support/TempDir.h"

#include "ovraappframework/foundation/Assert.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace ovratest
{
TempDir::TempDir(bool theEnter)
{
    const char* aBase = getenv("OVRA_HOME");
    // An unset or empty OVRA_HOME falls back to the system temp folder. mkdtemp replaces the six
    // X's in place, and a failure throws.
    fs::path aRoot = aBase && *aBase ? fs::path(aBase) : fs::temp_directory_path();
    fs::create_directories(aRoot);
    std::string aTemplate = (aRoot / "test-XXXXXX").string();
    if (!mkdtemp(aTemplate.data()))
        throw std::runtime_error("cannot make a temporary folder under " + aRoot.string());
    mPath = aTemplate;
    if (theEnter)
    {
        mPreviousDir = fs::current_path().string();
        fs::current_path(mPath);
    }
}

TempDir::~TempDir()
{
    std::error_code anError;
    // The folder is left before it is removed. The error_code overloads keep the destructor from
    // throwing.
    if (!mPreviousDir.empty())
        fs::current_path(mPreviousDir, anError);
    fs::remove_all(mPath, anError);
}

std::string TempDir::Write(const std::string& theName, const std::string& theBytes) const
{
    fs::path aPath = fs::path(mPath) / theName;
    fs::create_directories(aPath.parent_path());
    std::ofstream aStream(aPath, std::ios::binary | std::ios::trunc);
    aStream.write(theBytes.data(), static_cast<std::streamsize>(theBytes.size()));
    if (!aStream)
        throw std::runtime_error("cannot write " + aPath.string());
    return aPath.string();
}

std::string TempDir::Read(const std::string& theName) const
{
    // A file that cannot be opened yields an empty string.
    std::ifstream aStream(fs::path(mPath) / theName, std::ios::binary);
    std::ostringstream aText;
    aText << aStream.rdbuf();
    return aText.str();
}

AssertCatcher::AssertCatcher()
{
    // The handler captures this, so the destructor's reset to nullptr must run before the object's
    // storage goes.
    Ovra::SetAssertHandler([this](const char* theFile, int theLine, const char* theExpression) {
        mRecords.push_back({theFile, theLine, theExpression});
    });
}

AssertCatcher::~AssertCatcher()
{
    Ovra::SetAssertHandler(nullptr);
}

bool AssertCatcher::Saw(const std::string& theExpression) const
{
    for (const AssertRecord& aRecord : mRecords)
        if (aRecord.mExpression == theExpression)
            return true;
    return false;
}
} // namespace ovratest
