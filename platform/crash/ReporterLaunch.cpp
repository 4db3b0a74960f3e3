#include "platform/crash/ReporterLaunch.h"

#include "platform/crash/ImageHelp.h"
#include "platform/win32/UserFolders.h"

#include <cerrno>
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
char gHandOverFolder[4096];
char gHandOverPath[4096];
char gReporterPath[4096];
char* gReporterArgs[3];

constexpr int EXIT_DEBUG = 2;
constexpr int EXIT_REFUSED = 3;
constexpr int EXIT_NOT_STARTED = 127;

void CopyPath(char* theTarget, size_t theSize, const std::string& thePath)
{
    size_t aLength = std::min(thePath.size(), theSize - 1);
    std::memcpy(theTarget, thePath.data(), aLength);
    theTarget[aLength] = '\0';
}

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
} // namespace

void PrepareReporterLaunch()
{
    std::string aFolder = GetUserDataFolder();
    CopyPath(gHandOverFolder, sizeof(gHandOverFolder), aFolder);
    CopyPath(gHandOverPath, sizeof(gHandOverPath),
             aFolder + "/crash-handover-" + std::to_string(getpid()) + ".txt");
    char aProgram[4096];
    ssize_t aLength = readlink("/proc/self/exe", aProgram, sizeof(aProgram) - 1);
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
    if (gHandOverPath[0] == '\0' || gReporterPath[0] == '\0')
        return REPORTER_FAILED;
    mkdir(gHandOverFolder, 0700);
    unlink(gHandOverPath);
    int aFile = open(gHandOverPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (aFile < 0)
        return REPORTER_FAILED;
    bool isWritten = WriteAll(aFile, theHandOver, theLength);
    close(aFile);
    if (!isWritten)
    {
        unlink(gHandOverPath);
        return REPORTER_FAILED;
    }

    pid_t aChild = _Fork();
    if (aChild == 0)
    {
        execve(gReporterPath, gReporterArgs, environ);
        _exit(EXIT_NOT_STARTED);
    }
    if (aChild < 0)
    {
        unlink(gHandOverPath);
        return REPORTER_FAILED;
    }
    // The user may read the report for as long as they like.
    unsigned aWatchdog = alarm(0);
    int aStatus = 0;
    pid_t aDone;
    do
        aDone = waitpid(aChild, &aStatus, 0);
    while (aDone < 0 && errno == EINTR);
    if (aWatchdog != 0)
        alarm(aWatchdog);
    // The reporter deletes the file; one that never started cannot.
    unlink(gHandOverPath);
    return aDone == aChild ? ReporterOutcomeOf(aStatus) : REPORTER_FAILED;
}
} // namespace platform
