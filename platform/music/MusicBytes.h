// The bytes of one music file for a decoder: a window of a loose file (opened by name, the
// way the music libraries open files) or a copy of a memory block.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class MusicBytes
{
public:
    // theLength 0 means up to the end of the file. Null when the file does not open or the
    // offset lies beyond its end.
    static std::unique_ptr<MusicBytes> OpenFile(const std::string& thePath, uint64_t theOffset = 0,
                                                uint64_t theLength = 0);
    static std::unique_ptr<MusicBytes> FromMemory(const void* theData, uint64_t theSize);
    ~MusicBytes();
    MusicBytes(const MusicBytes&) = delete;
    MusicBytes& operator=(const MusicBytes&) = delete;

    // Reads up to theBytes; fewer at the end of the window or on a read error.
    size_t Read(void* theBuffer, size_t theBytes);
    // False, leaving the position, beyond the end.
    bool Seek(uint64_t thePosition);
    uint64_t Tell() const { return mPosition; }
    uint64_t Size() const { return mSize; }
    // The whole window, from its start.
    bool ReadAll(std::vector<uint8_t>* theData);

private:
    MusicBytes() = default;

    FILE* mFile = nullptr;
    uint64_t mBase = 0;
    uint64_t mSize = 0;
    uint64_t mPosition = 0;
    std::vector<uint8_t> mMemory;
};
} // namespace platform
