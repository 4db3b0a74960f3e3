/*
 * Thin wrappers over raw POSIX calls for crash output: writing a buffer in full to stderr or to a
 * created or emptied file, and listing a folder's entries.
 */
#include "platform/crash/CrashFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{
namespace
{
bool WriteAll(int theFile, const char* theData, size_t theSize)
{
    while (theSize > 0)
    {
        // write may take fewer bytes than asked, so the loop advances past what was taken; an
        // error or a zero-byte write ends it with false.
        ssize_t aWritten = write(theFile, theData, theSize);
        if (aWritten <= 0)
            return false;
        theData += aWritten;
        theSize -= static_cast<size_t>(aWritten);
    }
    return true;
}
} // namespace

void WriteToStderr(const char* theData, size_t theSize)
{
    WriteAll(STDERR_FILENO, theData, theSize);
}

bool WriteWholeFile(const char* thePath, const char* theData, size_t theSize)
{
    int aFile = open(thePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (aFile < 0)
        return false;
    WriteAll(aFile, theData, theSize);
    close(aFile);
    return true;
}

std::vector<std::string> FolderEntryNames(const char* theFolder)
{
    std::vector<std::string> aNames;
    DIR* aFolder = opendir(theFolder);
    if (!aFolder)
        return aNames;
    while (dirent* anEntry = readdir(aFolder))
        aNames.push_back(anEntry->d_name);
    closedir(aFolder);
    return aNames;
}
} // namespace platform
