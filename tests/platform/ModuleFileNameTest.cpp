#include "platform/win32/Modules.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// Set by the test that runs a copy of this program from a long path.
const char* ExpectedProgramPath()
{
    const char* aPath = getenv("OVRA_EXPECTED_PROGRAM");
    return aPath && *aPath ? aPath : nullptr;
}
} // namespace

TEST(ModuleFileNameTest, NamesTheRunningProgram)
{
    char aBuffer[4096];
    memset(aBuffer, 'x', sizeof(aBuffer));
    DWORD aLength = GetModuleFileNameA(nullptr, aBuffer, sizeof(aBuffer));
    ASSERT_GT(aLength, 0u);
    ASSERT_LT(aLength, sizeof(aBuffer));
    EXPECT_EQ(strlen(aBuffer), aLength);
    std::string aPath(aBuffer);
    EXPECT_EQ(aPath, platform::GetProgramPath());

    if (const char* anExpected = ExpectedProgramPath())
    {
        EXPECT_EQ(aPath, anExpected);
        EXPECT_GT(aPath.size(), size_t(MAX_PATH));
    }
    else
    {
        EXPECT_EQ(aPath.front(), '/');
        EXPECT_EQ(fs::path(aPath).filename(), "platform_tests");
        EXPECT_TRUE(fs::equivalent(aPath, "/proc/self/exe"));
    }
}

TEST(ModuleFileNameTest, CutsToTheBufferAndFailsForOtherModules)
{
    std::string aPath = platform::GetProgramPath();
    ASSERT_GT(aPath.size(), 4u);

    // Exactly too small by one: cut, terminated, the size returned.
    std::string aBuffer(aPath.size() + 8, 'x');
    DWORD aSize = static_cast<DWORD>(aPath.size());
    EXPECT_EQ(GetModuleFileNameA(nullptr, aBuffer.data(), aSize), aSize);
    EXPECT_EQ(std::string(aBuffer.c_str()), aPath.substr(0, aPath.size() - 1));
    EXPECT_EQ(aBuffer[aSize], 'x');

    // Room for the terminator: the whole path.
    EXPECT_EQ(GetModuleFileNameA(nullptr, aBuffer.data(), aSize + 1), aSize);
    EXPECT_EQ(std::string(aBuffer.c_str()), aPath);

    char aTiny[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetModuleFileNameA(nullptr, aTiny, 1), 1u);
    EXPECT_EQ(aTiny[0], '\0');
    EXPECT_EQ(aTiny[1], 'x');
    EXPECT_EQ(GetModuleFileNameA(nullptr, aTiny, 0), 0u);
    EXPECT_EQ(aTiny[1], 'x');

    // An in-process module's file is its name as registered; the program's own handle
    // names the program.
    platform::RegisterModule("Filename-Test.dll", {});
    HMODULE aModule = LoadLibraryA("filename-test.dll");
    ASSERT_NE(aModule, nullptr);
    char aName[MAX_PATH] = "unchanged";
    EXPECT_EQ(GetModuleFileNameA(aModule, aName, MAX_PATH), 17u);
    EXPECT_STREQ(aName, "Filename-Test.dll");
    EXPECT_EQ(GetModuleFileNameA(aModule, aTiny, 4), 4u);
    EXPECT_STREQ(aTiny, "Fil");
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), aName, MAX_PATH), aPath.size());
    EXPECT_EQ(std::string(aName), aPath);
    platform::UnregisterModule("filename-test.dll");
}

// The path has no length limit: a copy of this program run from a folder far deeper than
// MAX_PATH finds itself.
TEST(ModuleFileNameTest, LongPathsComeWhole)
{
    if (ExpectedProgramPath())
        GTEST_SKIP() << "running as the copy";
    ovratest::TempDir aDir;
    fs::path aFolder = aDir.Path();
    for (int i = 0; i < 6; ++i)
        aFolder /= std::string(60, char('a' + i));
    fs::create_directories(aFolder);
    fs::path aCopy = aFolder / "platform_tests_copy";
    fs::copy_file(platform::GetProgramPath(), aCopy);
    ASSERT_GT(aCopy.string().size(), size_t(MAX_PATH));

    std::string aCommand = "OVRA_EXPECTED_PROGRAM='" + aCopy.string() + "' '" + aCopy.string() +
                           "' --gtest_filter=ModuleFileNameTest.NamesTheRunningProgram > '" +
                           (fs::path(aDir.Path()) / "out.txt").string() + "' 2>&1";
    int aStatus = std::system(aCommand.c_str());
    EXPECT_EQ(aStatus, 0) << aDir.Read("out.txt");
    EXPECT_NE(aDir.Read("out.txt").find("[  PASSED  ] 1 test"), std::string::npos) << aDir.Read("out.txt");
}
