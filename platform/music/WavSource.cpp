/*
 * Walks the chunks of a RIFF WAVE header until "data", then reads PCM straight from the byte
 * stream, converting 8-bit or 16-bit samples to signed 16-bit frames. Open fills in the format,
 * the data offset and the frame count. SeekFrame turns a frame number into a byte offset, and Read
 * moves the frame position forward by what it returns.
 */
#include "platform/music/WavSource.h"

#include <cstring>
#include <vector>

namespace platform
{
namespace
{
uint32_t Le32(const uint8_t* p)
{
    // Builds the value byte by byte, so the host's byte order does not matter; the top byte is
    // widened before its shift so the result does not go through a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
} // namespace

bool WavSource::Sniff(const uint8_t* theHead, size_t theSize)
{
    return theSize >= 12 && memcmp(theHead, "RIFF", 4) == 0 && memcmp(theHead + 8, "WAVE", 4) == 0;
}

std::unique_ptr<WavSource> WavSource::Open(std::unique_ptr<MusicBytes> theBytes)
{
    uint8_t aHead[12];
    if (theBytes == nullptr || !theBytes->Seek(0) || theBytes->Read(aHead, 12) != 12 || !Sniff(aHead, 12))
        return nullptr;
    std::unique_ptr<WavSource> aSource(new WavSource());
    bool aHaveFormat = false;
    for (;;)
    {
        uint8_t aChunk[8];
        if (theBytes->Read(aChunk, 8) != 8)
            return nullptr; // no "data" chunk
        uint64_t aSize = Le32(aChunk + 4);
        uint64_t aStart = theBytes->Tell();
        uint64_t aLeft = theBytes->Size() - aStart;
        if (memcmp(aChunk, "fmt ", 4) == 0)
        {
            uint8_t aFormat[16];
            // A "fmt " chunk shorter than 16 bytes lacks the PCM fields; bytes beyond the first 16
            // are skipped below with the rest of the chunk.
            if (aSize < 16 || theBytes->Read(aFormat, 16) != 16)
                return nullptr;
            uint16_t aTag = Le16(aFormat);
            aSource->mChannels = Le16(aFormat + 2);
            aSource->mRate = Le32(aFormat + 4);
            uint16_t anAlign = Le16(aFormat + 12);
            aSource->mBits = Le16(aFormat + 14);
            if (aTag != 1 || (aSource->mChannels != 1 && aSource->mChannels != 2) ||
                (aSource->mBits != 8 && aSource->mBits != 16) || aSource->mRate == 0 ||
                anAlign != aSource->mChannels * aSource->mBits / 8)
                return nullptr;
            aHaveFormat = true;
        }
        else if (memcmp(aChunk, "data", 4) == 0)
        {
            if (!aHaveFormat)
                return nullptr;
            uint32_t aFrameBytes = aSource->mChannels * aSource->mBits / 8;
            aSource->mDataStart = aStart;
            // The frame count uses the smaller of the declared size and the bytes left: a size of
            // 1000 with 600 bytes left, at 4 bytes a frame, gives 150 frames.
            aSource->mFrames = std::min(aSize, aLeft) / aFrameBytes;
            break;
        }
        // Chunks are padded to an even size; a chunk that claims more than the file holds leaves
        // no room for "data", so Open fails.
        if (aSize + (aSize & 1) > aLeft)
            return nullptr;
        if (!theBytes->Seek(aStart + aSize + (aSize & 1)))
            return nullptr;
    }
    aSource->mBytes = std::move(theBytes);
    // SeekFrame uses mBytes, so it runs only after they are moved in; it puts the stream at the
    // first sample.
    if (!aSource->SeekFrame(0))
        return nullptr;
    return aSource;
}

uint32_t WavSource::Read(int16_t* theOut, uint32_t theFrames, bool)
{
    uint64_t aFrames = std::min<uint64_t>(theFrames, mFrames - mFrame);
    size_t aSamples = static_cast<size_t>(aFrames) * mChannels;
    size_t aBytes = aSamples * mBits / 8;
    std::vector<uint8_t> aRaw(aBytes);
    size_t aRead = mBytes->Read(aRaw.data(), aBytes);
    // A file that shrank under us ends early.
    aSamples = aRead / (mBits / 8);
    // Partial frames are dropped: 10 bytes of 16-bit stereo make 5 samples, which is 2 whole
    // frames, so 4 samples are converted.
    aFrames = aSamples / mChannels;
    aSamples = static_cast<size_t>(aFrames) * mChannels;
    for (size_t i = 0; i < aSamples; ++i)
        theOut[i] = mBits == 8 ? static_cast<int16_t>((aRaw[i] - 128) * 256)
                               : static_cast<int16_t>(Le16(&aRaw[2 * i]));
    mFrame += aFrames;
    return static_cast<uint32_t>(aFrames);
}

bool WavSource::Rewind(uint64_t* theFrame)
{
    *theFrame = 0;
    return SeekFrame(0);
}

bool WavSource::SeekFrame(uint64_t theFrame)
{
    if (theFrame > mFrames || !mBytes->Seek(mDataStart + theFrame * mChannels * mBits / 8))
        return false;
    mFrame = theFrame;
    return true;
}
} // namespace platform
