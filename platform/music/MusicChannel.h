// One song of the music engine: a source, the frames decoded ahead of the mix in chunks,
// and the play state. Every call is made with the engine's lock held.
//
// Chunks are always CHUNK_FRAMES source frames (shorter only at an end), whoever decodes
// them, so the mix is the same whether a decode thread runs ahead or the mix decodes what
// it lacks. Looping is decided when a chunk is decoded: at the end the source is rewound and
// the next chunk is marked as following the wrap. Turning the loop off drops the chunks
// after a wrap; turning it on after the source ended rewinds it, so either takes effect
// exactly at the song's end.
//
// The mix steps through the source at (frequency << 32) / 44100 in 32.32 fixed point and
// interpolates linearly between neighbouring frames like the sound-effect mixer. Each side is
// s * volume * pan side * gain / 10^10, with volume 0..100, pan side 100 - |pan| on the
// side away from the pan (else 100), and the engine's gain 0..10^6.
#pragma once

#include "platform/music/MusicSource.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace platform
{
class MusicChannel
{
public:
    static constexpr uint32_t CHUNK_FRAMES = 1024;

    enum State
    {
        STOPPED = 0,
        PLAYING = 1,
        PAUSED = 3
    };

    explicit MusicChannel(std::unique_ptr<MusicSource> theSource);

    MusicSource& Source() { return *mSource; }
    State GetState() const { return mState; }

    // From the start when asked, or when the channel last ran to its end; else resumes.
    void Play(bool theRestart);
    // Keeps the position, so a later Play without restart resumes.
    void Stop() { mState = STOPPED; }
    // False unless playing.
    bool Pause();

    void SetLooping(bool theLooping);
    bool IsLooping() const { return mLooping; }
    // 0 to 100.
    void SetVolume(uint32_t theVolume) { mVolume = theVolume; }
    uint32_t Volume() const { return mVolume; }
    // -100 (left) to 100 (right).
    void SetPan(int32_t thePan) { mPan = thePan; }
    int32_t Pan() const { return mPan; }
    // 0 plays at the source's own rate.
    void SetFrequency(uint32_t theFrequency) { mFrequency = theFrequency; }
    uint32_t Frequency() const { return mFrequency != 0 ? mFrequency : mSource->Rate(); }

    // The frame the mix plays next.
    uint64_t PositionFrame() const;
    bool SeekFrame(uint64_t theFrame);
    // Modules: the order and row of the chunk the mix plays.
    int32_t PositionOrder() const;
    int32_t PositionRow() const;
    bool SetOrderRow(uint32_t theOrder, uint32_t theRow);

    // Playing, and fewer than theTarget frames are decoded ahead.
    bool NeedsDecoding(uint32_t theTarget) const;
    // Decodes one chunk; false at the end.
    bool DecodeChunk();

    void MixInto(int32_t* theSum, uint32_t theFrames, int64_t theGain);

private:
    struct Chunk
    {
        std::vector<int16_t> mSamples;
        uint32_t mFrames = 0;
        uint64_t mStartFrame = 0;
        int32_t mOrder = -1;
        int32_t mRow = -1;
        bool mAfterWrap = false;
    };

    void Reposition(uint64_t theFrame);
    // The frame theOffset frames past the mix position, decoding as needed.
    bool FrameAt(uint32_t theOffset, int32_t* theLeft, int32_t* theRight);
    // Moves the mix position on; false when it passed the end.
    bool Advance(uint64_t theFrames);

    std::unique_ptr<MusicSource> mSource;
    std::deque<Chunk> mChunks;
    uint32_t mCursor = 0;   // frame in the front chunk
    uint32_t mFraction = 0; // between that frame and the next
    uint64_t mSourceFrame = 0;
    bool mSourceEnded = false;
    bool mNextAfterWrap = false;
    bool mAtEnd = false;
    State mState = STOPPED;
    bool mLooping = false;
    uint32_t mVolume = 100;
    int32_t mPan = 0;
    uint32_t mFrequency = 0;
};
} // namespace platform
