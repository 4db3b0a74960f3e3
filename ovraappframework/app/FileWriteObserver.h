// A watcher of the application's file writes: it sees each write's name and bytes before the
// write happens, also while a demo plays back (when nothing is written).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Ovra
{
typedef std::function<void(const std::string& theFileName, const void* theData, uint32_t theDataLen)>
    FileWriteObserver;

// Replaces the watcher (an empty function: none); returns the previous one. Set it from the
// thread that writes, before the writes.
FileWriteObserver SetFileWriteObserver(FileWriteObserver theObserver);
} // namespace Ovra
