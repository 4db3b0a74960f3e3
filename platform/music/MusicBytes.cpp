/*
 * Gives a decoder a bounded byte window over a file opened through platform::OpenFile, or over a
 * private copy of a memory block. OpenFile measures the file, clips the window to what lies past
 * the offset and moves to the window's start. Read and Seek keep mPosition relative to mBase, and
 * ReadAll seeks to 0 and reads the whole window.
 */
#include "platform/music/MusicBytes.h"

#include "platform/win32/Files.h"

#include <algorithm>
#include <cstring>

namespace platform
{
std::unique_ptr<MusicBytes> MusicBytes::OpenFile(const std::string& thePath, uint64_t theOffset,
                                                 uint64_t theLength)
{
    FILE* aFile = platform::OpenFile(thePath, "rb");
    if (aFile == nullptr)
        return nullptr;
    std::unique_ptr<MusicBytes> aBytes(new MusicBytes());
    // The file is owned from here, so every early return below closes it through the destructor.
    aBytes->mFile = aFile;
    if (fseeko(aFile, 0, SEEK_END) != 0)
        return nullptr;
    off_t aFileSize = ftello(aFile);
    if (aFileSize < 0 || theOffset > static_cast<uint64_t>(aFileSize))
        return nullptr;
    uint64_t aLeft = static_cast<uint64_t>(aFileSize) - theOffset;
    aBytes->mBase = theOffset;
    // For a 1000-byte file at offset 200, 800 bytes are left: length 0 gives 800, 500 gives 500
    // and 900 is cut to 800. An offset equal to the size gives an empty window.
    aBytes->mSize = theLength == 0 ? aLeft : std::min(theLength, aLeft);
    if (!aBytes->Seek(0))
        return nullptr;
    return aBytes;
}

std::unique_ptr<MusicBytes> MusicBytes::FromMemory(const void* theData, uint64_t theSize)
{
    // A null pointer is accepted only with size 0, giving an empty window.
    if (theData == nullptr && theSize > 0)
        return nullptr;
    std::unique_ptr<MusicBytes> aBytes(new MusicBytes());
    const uint8_t* aData = static_cast<const uint8_t*>(theData);
    aBytes->mMemory.assign(aData, aData + theSize);
    aBytes->mSize = theSize;
    return aBytes;
}

MusicBytes::~MusicBytes()
{
    if (mFile != nullptr)
        fclose(mFile);
}

size_t MusicBytes::Read(void* theBuffer, size_t theBytes)
{
    // Seek and Read keep mPosition at most mSize, so the subtraction never wraps.
    size_t aWanted = static_cast<size_t>(std::min<uint64_t>(theBytes, mSize - mPosition));
    if (aWanted == 0)
        return 0;
    size_t aRead;
    if (mFile != nullptr)
        aRead = fread(theBuffer, 1, aWanted, mFile);
    else
    {
        memcpy(theBuffer, mMemory.data() + mPosition, aWanted);
        aRead = aWanted;
    }
    // Advancing by what was actually read keeps the position in step with the file after a short
    // fread.
    mPosition += aRead;
    return aRead;
}

bool MusicBytes::Seek(uint64_t thePosition)
{
    if (thePosition > mSize)
        return false;
    if (mFile != nullptr && fseeko(mFile, static_cast<off_t>(mBase + thePosition), SEEK_SET) != 0)
        return false;
    mPosition = thePosition;
    return true;
}

bool MusicBytes::ReadAll(std::vector<uint8_t>* theData)
{
    if (!Seek(0))
        return false;
    theData->resize(static_cast<size_t>(mSize));
    // A short read gives false, though the vector is already resized to the whole window.
    return Read(theData->data(), theData->size()) == theData->size();
}
} // namespace platform
