/*
 * Gives each fuzz target a private temporary folder and writes its input files there. The first
 * call to Folder creates the folder through MakeFolder, which also sets the environment and the
 * platform hooks, and registers the folder's removal at exit. WriteInput goes through Folder, so
 * that setup always comes before any file is written.
 */
#include "tests/fuzz/FuzzInput.h"

#include "platform/win32/DebugOutput.h"
#include "platform/win32/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ovrafuzz
{
namespace
{
std::string MakeFolder()
{
    // mkdtemp replaces the trailing XXXXXX in place, so after the call aTemplate holds the name of
    // the folder it created.
    std::string aTemplate = (std::filesystem::temp_directory_path() / "ovra-fuzz-XXXXXX").string();
    if (mkdtemp(aTemplate.data()) == nullptr)
    {
        std::perror("mkdtemp");
        std::abort();
    }
    // The last argument 1 overwrites any value already in the environment, so OVRA_HOME and the
    // SDL drivers never come from the caller's shell.
    setenv("OVRA_HOME", aTemplate.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Every message box gets IDOK at once, so a reader that asks a question never blocks the run.
    platform::SetMessageBoxResponder([](const platform::MessageBoxRequest&) { return IDOK; });
    platform::SetDebugOutputSink([](const char*) {});
    return aTemplate;
}

void RemoveFolder()
{
    std::error_code anError;
    std::filesystem::remove_all(Folder(), anError);
}
} // namespace

const std::string& Folder()
{
    static const std::string FOLDER = MakeFolder();
    // Registered once the name exists, so the removal runs before the name is destroyed.
    static const bool REMOVED_AT_EXIT = std::atexit(RemoveFolder) == 0;
    (void)REMOVED_AT_EXIT;
    return FOLDER;
}

std::string WriteInput(const std::string& theName, const uint8_t* theData, size_t theSize)
{
    std::string aPath = Folder() + "/" + theName;
    std::error_code anError;
    // Making the parent folders lets theName carry subfolders, as in "map/input.map". A failure
    // here is ignored, because fopen then fails and the process aborts below.
    std::filesystem::create_directories(std::filesystem::path(aPath).parent_path(), anError);
    FILE* aFile = std::fopen(aPath.c_str(), "wb");
    // An empty input skips fwrite and leaves an empty file. A failed open or a short write aborts,
    // so a target never reads a file that only partly holds its input.
    if (aFile == nullptr || (theSize > 0 && std::fwrite(theData, 1, theSize, aFile) != theSize))
    {
        std::perror(aPath.c_str());
        std::abort();
    }
    std::fclose(aFile);
    return aPath;
}
} // namespace ovrafuzz
