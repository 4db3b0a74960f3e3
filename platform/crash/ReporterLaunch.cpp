/*
 * Gets the reporter program ready to run from a crashed process, then runs it.
 * PrepareReporterLaunch allocates, so it must come first: it fills fixed-size globals with the
 * hand-over folder and path, a fallback pair under the runtime or temporary folder, and the
 * reporter's path. A later SetReporterPath overrides that path. RunReporter then works from those
 * buffers alone: it writes the hand-over file, forks and execs the reporter with the file's path,
 * and waits with the watchdog alarm paused. It then removes the file and maps the exit status to
 * an outcome.
 */
#include "platform/crash/ReporterLaunch.h"

#include "platform/win32/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform
{
namespace
{
// Filled by PrepareReporterLaunch so that the crash path reads paths without allocating; an empty
// string means no path could be had.
char gHandOverFolder[4096];
char gHandOverPath[4096];
char gFallbackFolder[4096];
char gFallbackPath[4096];
char gReporterPath[4096];
char* gReporterArgs[3];

constexpr int EXIT_DEBUG = 2;
constexpr int EXIT_REFUSED = 3;
constexpr int EXIT_NOT_STARTED = 127;

void CopyPath(char* theTarget, size_t theSize, const std::string& thePath)
{
    // Copies at most theSize - 1 bytes and always terminates, so with 4096 a 5000-byte path keeps
    // its first 4095 bytes instead of overrunning.
    size_t aLength = std::min(thePath.size(), theSize - 1);
    std::memcpy(theTarget, thePath.data(), aLength);
    theTarget[aLength] = '\0';
}

// A write cut short by a signal is retried, and a partial write advances past what went out; an
// error or a zero-byte write returns false instead of spinning.
bool WriteAll(int theFile, const char* theBytes, size_t theLength)
{
    while (theLength > 0)
    {
        ssize_t aWritten = write(theFile, theBytes, theLength);
        if (aWritten < 0 && errno == EINTR)
            continue;
        if (aWritten <= 0)
            return false;
        theBytes += aWritten;
        theLength -= static_cast<size_t>(aWritten);
    }
    return true;
}

// Every missing level of an absolute path, as private folders; true when the last one is
// a folder this process may write in.
bool MakeFolders(const std::string& thePath)
{
    if (thePath.empty() || thePath[0] != '/')
        return false;
    // mkdir runs on each prefix that ends before a '/' and on the whole path, so "/home/u/.local"
    // gives "/home", "/home/u", then "/home/u/.local"; only failures other than EEXIST stop it.
    for (size_t i = 1; i <= thePath.size(); ++i)
    {
        if (i < thePath.size() && thePath[i] != '/')
            continue;
        if (mkdir(thePath.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat aStat;
    return stat(thePath.c_str(), &aStat) == 0 && S_ISDIR(aStat.st_mode) &&
           access(thePath.c_str(), W_OK | X_OK) == 0;
}

// A folder in a place others share is used only when it is this user's own, not a link and
// closed to others. Async-signal-safe.
bool MakePrivateFolder(const char* thePath)
{
    if (thePath[0] == '\0' || (mkdir(thePath, 0700) != 0 && errno != EEXIST))
        return false;
    struct stat aStat;
    // lstat does not follow a link, and a mode such as 0755 fails the 077 test.
    return lstat(thePath, &aStat) == 0 && S_ISDIR(aStat.st_mode) && aStat.st_uid == geteuid() &&
           (aStat.st_mode & 077) == 0;
}

std::string AbsoluteFolderFromEnvironment(const char* theName)
{
    const char* aValue = std::getenv(theName);
    if (aValue == nullptr || aValue[0] != '/')
        return std::string();
    struct stat aStat;
    if (stat(aValue, &aStat) != 0 || !S_ISDIR(aStat.st_mode))
        return std::string();
    std::string aFolder = aValue;
    while (aFolder.size() > 1 && aFolder.back() == '/')
        aFolder.pop_back();
    return aFolder;
}

// Opens a fresh hand-over file in theFolder (its last level made again, should it have
// gone). Async-signal-safe.
int OpenHandOver(const char* theFolder, const char* thePath)
{
    if (thePath[0] == '\0')
        return -1;
    mkdir(theFolder, 0700);
    // A leftover file of the same name is removed so that O_EXCL can create a fresh one. O_EXCL
    // with O_NOFOLLOW then refuses a file or link that appears in between, and O_CLOEXEC keeps the
    // descriptor out of the reporter.
    unlink(thePath);
    return open(thePath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}
} // namespace

std::string GetFallbackHandOverFolder()
{
    std::string aBase = AbsoluteFolderFromEnvironment("XDG_RUNTIME_DIR");
    if (aBase.empty())
        aBase = AbsoluteFolderFromEnvironment("TMPDIR");
    if (aBase.empty())
        aBase = "/tmp";
    // A base of "/" is cleared so the path does not begin with "//"; with neither variable set and
    // effective uid 1000, the result is "/tmp/ovra-crash-1000".
    if (aBase == "/")
        aBase.clear();
    return aBase + "/ovra-crash-" + std::to_string(geteuid());
}

void PrepareReporterLaunch()
{
    const std::string aName = "/crash-handover-" + std::to_string(getpid()) + ".txt";
    const std::string aFallback = GetFallbackHandOverFolder();
    CopyPath(gFallbackFolder, sizeof(gFallbackFolder), aFallback);
    CopyPath(gFallbackPath, sizeof(gFallbackPath), aFallback + aName);

    // Made now, while allocating is still allowed: a new account has no ~/.local yet.
    std::string aFolder = GetUserDataFolder();
    if (!MakeFolders(aFolder))
        aFolder = MakePrivateFolder(gFallbackFolder) ? aFallback : std::string();
    CopyPath(gHandOverFolder, sizeof(gHandOverFolder), aFolder);
    CopyPath(gHandOverPath, sizeof(gHandOverPath), aFolder.empty() ? aFolder : aFolder + aName);

    char aProgram[4096];
    ssize_t aLength = readlink("/proc/self/exe", aProgram, sizeof(aProgram) - 1);
    // readlink does not terminate its result and returns -1 on failure. Then the path is empty,
    // rfind gives npos, npos + 1 wraps to 0, and the reporter path is the bare name.
    std::string aPath(aProgram, aLength > 0 ? static_cast<size_t>(aLength) : 0);
    CopyPath(gReporterPath, sizeof(gReporterPath),
             aPath.substr(0, aPath.rfind('/') + 1) + "ovra-crash-reporter");
    gReporterArgs[0] = gReporterPath;
    gReporterArgs[1] = gHandOverPath;
    gReporterArgs[2] = nullptr;
}

void SetReporterPath(const std::string& thePath)
{
    CopyPath(gReporterPath, sizeof(gReporterPath), thePath);
}

const char* GetHandOverPath()
{
    return gHandOverPath;
}

ReporterOutcome ReporterOutcomeOf(int theWaitStatus)
{
    // Death by a signal counts as failed. Exit 2 asks for debugging, 3 and 127 fail, and any other
    // code, 0 included, means the reporter was closed.
    if (!WIFEXITED(theWaitStatus))
        return REPORTER_FAILED;
    switch (WEXITSTATUS(theWaitStatus))
    {
    case EXIT_DEBUG:
        return REPORTER_DEBUG;
    case EXIT_REFUSED:
    case EXIT_NOT_STARTED:
        return REPORTER_FAILED;
    default:
        return REPORTER_CLOSED;
    }
}

ReporterOutcome RunReporter(const char* theHandOver, size_t theLength)
{
    if (gReporterPath[0] == '\0')
        return REPORTER_FAILED;
    char* aPath = gHandOverPath;
    int aFile = OpenHandOver(gHandOverFolder, gHandOverPath);
    // The fallback is tried only when it differs from the path that failed and its folder can be
    // made private now.
    if (aFile < 0 && std::strcmp(gFallbackPath, gHandOverPath) != 0 && MakePrivateFolder(gFallbackFolder))
    {
        aPath = gFallbackPath;
        aFile = OpenHandOver(gFallbackFolder, gFallbackPath);
    }
    if (aFile < 0)
        return REPORTER_FAILED;
    bool isWritten = WriteAll(aFile, theHandOver, theLength);
    close(aFile);
    if (!isWritten)
    {
        unlink(aPath);
        return REPORTER_FAILED;
    }

    gReporterArgs[0] = gReporterPath;
    gReporterArgs[1] = aPath;
    gReporterArgs[2] = nullptr;
    // _Fork, unlike fork, runs no atfork handlers and is async-signal-safe.
    pid_t aChild = _Fork();
    if (aChild == 0)
    {
        execve(gReporterPath, gReporterArgs, environ);
        _exit(EXIT_NOT_STARTED);
    }
    if (aChild < 0)
    {
        unlink(aPath);
        return REPORTER_FAILED;
    }
    // The user may read the report for as long as they like.
    unsigned aWatchdog = alarm(0);
    int aStatus = 0;
    pid_t aDone;
    do
        aDone = waitpid(aChild, &aStatus, 0);
    while (aDone < 0 && errno == EINTR);
    // alarm(0) returned the seconds the watchdog had left; re-arming with that count keeps the
    // wait from using them up, and 0 means no alarm was running.
    if (aWatchdog != 0)
        alarm(aWatchdog);
    // The reporter deletes the file; one that never started cannot.
    unlink(aPath);
    return aDone == aChild ? ReporterOutcomeOf(aStatus) : REPORTER_FAILED;
}
} // namespace platform
