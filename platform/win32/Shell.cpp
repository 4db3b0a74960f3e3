/*
 * Opens http, https and mailto links by spawning xdg-open with posix_spawnp, so no shell ever
 * parses the link. ShellExecuteA checks the verb, checks the link with IsOpenableLink, converts it
 * from Windows-1252 to UTF-8 and starts the child. A detached thread then reaps the child.
 * gOpenersRunning, guarded by gOpenersMutex, counts children not yet reaped, and WaitForOpeners
 * blocks on gOpenersDone until that count is zero.
 */
#include "platform/win32/Shell.h"

#include "platform/win32/CodePage1252.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

extern char** environ;

namespace
{
std::mutex gOpenersMutex;
std::condition_variable gOpenersDone;
int gOpenersRunning = 0;

bool StartsWithNoCase(const std::string& theText, const char* thePrefix)
{
    size_t aLength = std::strlen(thePrefix);
    if (theText.size() < aLength)
        return false;
    for (size_t i = 0; i < aLength; ++i)
    {
        char aChar = theText[i];
        if (aChar >= 'A' && aChar <= 'Z')
            aChar = static_cast<char>(aChar + 32);
        if (aChar != thePrefix[i])
            return false;
    }
    return true;
}

// ShellExecuteA reports an integer status carried in an HINSTANCE, as Windows does.
HINSTANCE ShellResult(intptr_t theValue)
{
    return reinterpret_cast<HINSTANCE>(theValue);
}
} // namespace

namespace platform
{
bool IsOpenableLink(const char* theFile)
{
    if (!theFile)
        return false;
    std::string aFile = theFile;
    if (!StartsWithNoCase(aFile, "http://") && !StartsWithNoCase(aFile, "https://") &&
        !StartsWithNoCase(aFile, "mailto:"))
        return false;
    // One byte that maps to a control rejects the whole link: below 0x20, DEL, or 0x80 to 0x9F. A
    // tab or newline anywhere fails.
    for (unsigned char aChar : aFile)
    {
        // The C1 controls come from the bytes the code page leaves undefined.
        uint32_t aCode = CodePage1252ToUnicode(aChar);
        if (aCode < 0x20 || (aCode >= 0x7F && aCode < 0xA0))
            return false;
    }
    return true;
}

void WaitForOpeners()
{
    std::unique_lock<std::mutex> aLock(gOpenersMutex);
    gOpenersDone.wait(aLock, [] { return gOpenersRunning == 0; });
}
} // namespace platform

HINSTANCE ShellExecuteA(HWND, LPCSTR theVerb, LPCSTR theFile, LPCSTR, LPCSTR, INT)
{
    // A null verb is taken as "open".
    if (theVerb && std::strcmp(theVerb, "open") != 0)
        return ShellResult(SE_ERR_NOASSOC);
    if (!platform::IsOpenableLink(theFile))
        return ShellResult(SE_ERR_NOASSOC);
    std::string anArgument = platform::CodePage1252ToUtf8(theFile);
    std::string aProgram = "xdg-open";
    // The program name doubles as argv[0] and the link is the only argument, so spaces or quotes
    // in it are never split.
    char* anArgs[] = {aProgram.data(), anArgument.data(), nullptr};
    pid_t aChild = 0;
    int aResult = posix_spawnp(&aChild, aProgram.c_str(), nullptr, nullptr, anArgs, environ);
    // ENOENT (no xdg-open on PATH) becomes SE_ERR_FNF and ENOMEM becomes SE_ERR_OOM. Every other
    // spawn error becomes SE_ERR_ACCESSDENIED.
    if (aResult != 0)
        return ShellResult(aResult == ENOENT ? SE_ERR_FNF
                                             : (aResult == ENOMEM ? SE_ERR_OOM : SE_ERR_ACCESSDENIED));
    {
        std::lock_guard<std::mutex> aLock(gOpenersMutex);
        // The count goes up before the reaper thread exists, so a WaitForOpeners called right
        // after the return cannot see zero while this child is still unreaped.
        ++gOpenersRunning;
    }
    // The opener may wait for the browser; the caller does not.
    std::thread(
        [aChild]
        {
            int aStatus = 0;
            // The wait is retried only on EINTR. Any other failure ends the loop, and the opener
            // is still counted down.
            while (waitpid(aChild, &aStatus, 0) < 0 && errno == EINTR)
            {
            }
            std::lock_guard<std::mutex> aLock(gOpenersMutex);
            --gOpenersRunning;
            gOpenersDone.notify_all();
        })
        .detach();
    // Callers treat any value above 32 as success; 42 is one such value.
    return ShellResult(42);
}
