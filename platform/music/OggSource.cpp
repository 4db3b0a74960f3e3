/*
 * Adapts a byte stream to Tremor's vorbisfile API through read, seek and tell callbacks, then
 * decodes it into interleaved 16-bit frames. Open accepts the stream only if its format fits. Read
 * calls ov_read until the request is filled or the stream ends. A successful seek clears the end
 * flag so decoding can go on. The vorbisfile state sits in a separate struct, which keeps Tremor's
 * types out of the header.
 */
#include "platform/music/OggSource.h"

#include <tremor/ivorbisfile.h>

#include <cstring>

namespace platform
{
struct OggSource::Decoder
{
    OggVorbis_File mFile;
};

namespace
{
// Tremor asks for theCount items of theSize bytes and expects a count of whole items back; a zero
// size answers none instead of dividing by zero.
size_t ReadBytes(void* thePtr, size_t theSize, size_t theCount, void* theSource)
{
    if (theSize == 0)
        return 0;
    return static_cast<MusicBytes*>(theSource)->Read(thePtr, theSize * theCount) / theSize;
}

int SeekBytes(void* theSource, ogg_int64_t theOffset, int theWhence)
{
    MusicBytes* aBytes = static_cast<MusicBytes*>(theSource);
    // Whence follows stdio: offsets count from the start, from the current position, or from the
    // stream size.
    int64_t aBase = theWhence == SEEK_SET   ? 0
                    : theWhence == SEEK_CUR ? static_cast<int64_t>(aBytes->Tell())
                                            : static_cast<int64_t>(aBytes->Size());
    int64_t aTarget = aBase + theOffset;
    // Tremor takes 0 for success and -1 for failure; a target before the start fails without
    // moving.
    return aTarget >= 0 && aBytes->Seek(static_cast<uint64_t>(aTarget)) ? 0 : -1;
}

long TellBytes(void* theSource)
{
    return static_cast<long>(static_cast<MusicBytes*>(theSource)->Tell());
}
} // namespace

bool OggSource::Sniff(const uint8_t* theHead, size_t theSize)
{
    return theSize >= 4 && memcmp(theHead, "OggS", 4) == 0;
}

OggSource::OggSource() : mDecoder(std::make_unique<Decoder>()) {}

std::unique_ptr<OggSource> OggSource::Open(std::unique_ptr<MusicBytes> theBytes)
{
    if (theBytes == nullptr || !theBytes->Seek(0))
        return nullptr;
    std::unique_ptr<OggSource> aSource(new OggSource());
    aSource->mBytes = std::move(theBytes);
    // The file closes with the bytes, so Tremor gets no close callback.
    ov_callbacks aCallbacks = {ReadBytes, SeekBytes, nullptr, TellBytes};
    if (ov_open_callbacks(aSource->mBytes.get(), &aSource->mDecoder->mFile, nullptr, 0, aCallbacks) != 0)
    {
        // Dropping the decoder means the destructor skips ov_clear for a file that never opened.
        aSource->mDecoder.reset();
        return nullptr;
    }
    vorbis_info* anInfo = ov_info(&aSource->mDecoder->mFile, -1);
    ogg_int64_t aTotal = ov_pcm_total(&aSource->mDecoder->mFile, -1);
    // Only mono or stereo at a positive rate with a known length is accepted; otherwise aSource
    // goes out of scope and its destructor clears the opened file.
    if (anInfo == nullptr || (anInfo->channels != 1 && anInfo->channels != 2) || anInfo->rate <= 0 ||
        aTotal < 0)
        return nullptr;
    aSource->mChannels = static_cast<uint32_t>(anInfo->channels);
    aSource->mRate = static_cast<uint32_t>(anInfo->rate);
    aSource->mFrames = static_cast<uint64_t>(aTotal);
    return aSource;
}

OggSource::~OggSource()
{
    if (mDecoder != nullptr)
        ov_clear(&mDecoder->mFile);
}

uint32_t OggSource::Read(int16_t* theOut, uint32_t theFrames, bool)
{
    uint32_t aDone = 0;
    // Tremor's ov_read yields 16-bit samples, so a frame is two bytes per channel.
    const uint32_t aFrameBytes = 2 * mChannels;
    while (aDone < theFrames && !mEnded)
    {
        int aLink = 0;
        // Each call writes after the frames already done and asks for the bytes still missing;
        // ov_read may return fewer, so the loop repeats.
        long aBytes = ov_read(&mDecoder->mFile, reinterpret_cast<char*>(theOut + aDone * mChannels),
                              static_cast<int>((theFrames - aDone) * aFrameBytes), &aLink);
        if (aBytes == OV_HOLE)
            continue; // a gap in the data: decoding goes on after it
        if (aBytes <= 0)
        {
            mEnded = true;
            break;
        }
        vorbis_info* anInfo = ov_info(&mDecoder->mFile, aLink);
        // A chained link with another rate or channel count would break the frame layout, so the
        // stream ends there and the bytes read from that link are not counted.
        if (anInfo == nullptr || static_cast<uint32_t>(anInfo->channels) != mChannels ||
            static_cast<uint32_t>(anInfo->rate) != mRate)
        {
            mEnded = true;
            break;
        }
        aDone += static_cast<uint32_t>(aBytes) / aFrameBytes;
    }
    return aDone;
}

bool OggSource::Rewind(uint64_t* theFrame)
{
    *theFrame = 0;
    return SeekFrame(0);
}

bool OggSource::SeekFrame(uint64_t theFrame)
{
    // Seeking to exactly the length is allowed and leaves the source at its end.
    if (theFrame > mFrames || ov_pcm_seek(&mDecoder->mFile, static_cast<ogg_int64_t>(theFrame)) != 0)
        return false;
    // Clearing the end flag lets Read decode again after the stream had run out.
    mEnded = false;
    return true;
}
} // namespace platform
