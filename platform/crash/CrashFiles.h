// File output a crashed process can still do: plain system calls, no allocation (except the
// folder listing, which runs before the crash file is written).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform
{
// Writes all of theData to the standard error stream, stopping at the first failed write.
void WriteToStderr(const char* theData, size_t theSize);

// Creates or empties thePath and writes theData to it; false when it can't be opened.
bool WriteWholeFile(const char* thePath, const char* theData, size_t theSize);

// The names of the entries of theFolder, in no particular order; empty when it can't be read.
std::vector<std::string> FolderEntryNames(const char* theFolder);
} // namespace platform
