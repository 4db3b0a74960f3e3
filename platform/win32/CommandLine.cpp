/*
 * Holds one process-wide command line behind a mutex. SetCommandLineArgs rebuilds it from argument
 * strings. GetCommandLineA, when nothing was set yet, fills it once from the quoted module path.
 */
#include "platform/win32/CommandLine.h"

#include "platform/win32/Modules.h"

#include <mutex>
#include <string>

namespace
{
std::mutex gCommandLineMutex;
std::string gCommandLine;
bool gCommandLineSet = false;

// Returned as is unless it is empty or holds a space or tab; then wrapped in double quotes, so an
// empty argument becomes two quote marks.
std::string QuoteArgument(const std::string& theArg)
{
    if (!theArg.empty() && theArg.find_first_of(" \t") == std::string::npos)
        return theArg;
    return "\"" + theArg + "\"";
}
} // namespace

LPSTR GetCommandLineA()
{
    std::lock_guard<std::mutex> aLock(gCommandLineMutex);
    // Filled only once; a later SetCommandLineArgs overwrites it.
    if (!gCommandLineSet)
    {
        char aPath[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, aPath, sizeof(aPath));
        gCommandLine = QuoteArgument(aPath);
        gCommandLineSet = true;
    }
    // The caller gets a pointer that stays valid until the next SetCommandLineArgs.
    return gCommandLine.data();
}

namespace platform
{
void SetCommandLineArgs(int theArgc, const char* const* theArgv)
{
    std::string aLine;
    for (int i = 0; i < theArgc; ++i)
    {
        if (i > 0)
            aLine += ' ';
        // A null entry is treated as an empty argument.
        aLine += QuoteArgument(theArgv[i] ? theArgv[i] : "");
    }
    std::lock_guard<std::mutex> aLock(gCommandLineMutex);
    gCommandLine = aLine;
    gCommandLineSet = true;
}
} // namespace platform
