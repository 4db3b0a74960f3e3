/*
 * Implements named mutexes as lock files under the user config folder, held with flock, and keeps
 * a per-thread last error. CreateMutexA makes the folders, opens or creates the file, tries a
 * non-blocking exclusive lock and records the new handle in a set. CloseMutexHandle accepts only
 * handles in that set and closes the descriptor, which drops any lock. Every CreateMutexA outcome
 * sets the last error, including 0 on a clean success.
 */
#include "platform/win32/Mutex.h"

#include "platform/win32/UserFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// thread_local, so each thread reads back only its own last error.
thread_local DWORD tLastError = 0;

struct MutexHandle
{
    int mFd;
};

std::mutex gMutexHandlesLock;
// Lets CloseMutexHandle tell its own handles from other values before dereferencing them.
std::set<MutexHandle*> gMutexHandles;

// Creates every prefix that ends before a '/', then the whole path, and accepts EEXIST. Starting
// at 1 skips the empty prefix of an absolute path, so "/a/b" tries "/a" and then "/a/b".
bool MakeFolders(const std::string& thePath)
{
    for (size_t aPos = 1; aPos <= thePath.size(); ++aPos)
    {
        if (aPos == thePath.size() || thePath[aPos] == '/')
        {
            std::string aPart = thePath.substr(0, aPos);
            if (mkdir(aPart.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}
} // namespace

DWORD GetLastError()
{
    return tLastError;
}

void SetLastError(DWORD theError)
{
    tLastError = theError;
}

HANDLE CreateMutexA(void*, BOOL theInitialOwner, LPCSTR theName)
{
    std::string aName = theName ? theName : "";
    // The name becomes a file name inside the folder, so a '/' would reach into other directories.
    if (aName.empty() || aName.find('/') != std::string::npos)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string aFolder = platform::GetUserConfigFolder();
    if (!MakeFolders(aFolder))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::string aPath = aFolder + "/" + aName + ".lock";
    int aFd = open(aPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (aFd < 0)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // flock locks belong to the open file, so a second handle of this process conflicts
    // with the first just as another process would.
    DWORD anError = 0;
    // Non-blocking, so a held name returns at once with ERROR_ALREADY_EXISTS and no lock. Without
    // theInitialOwner, a lock just taken is dropped again, making the call only a probe.
    if (flock(aFd, LOCK_EX | LOCK_NB) != 0)
        anError = ERROR_ALREADY_EXISTS;
    else if (!theInitialOwner)
        flock(aFd, LOCK_UN);
    MutexHandle* aHandle = new MutexHandle{aFd};
    {
        std::lock_guard<std::mutex> aLock(gMutexHandlesLock);
        gMutexHandles.insert(aHandle);
    }
    SetLastError(anError);
    return aHandle;
}

namespace platform
{
bool CloseMutexHandle(HANDLE theHandle)
{
    MutexHandle* aHandle = static_cast<MutexHandle*>(theHandle);
    {
        std::lock_guard<std::mutex> aLock(gMutexHandlesLock);
        if (gMutexHandles.erase(aHandle) == 0)
            return false;
    }
    // Closing the descriptor releases any flock lock held through it.
    close(aHandle->mFd);
    delete aHandle;
    return true;
}
} // namespace platform
