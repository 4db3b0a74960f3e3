/*
 * Mixes one source into the output sum. Decoded chunks queue in a deque ahead of a cursor in the
 * front chunk; FrameAt and Advance decode more whenever the mix outruns them, so the mix never
 * waits on anyone else. MixInto resamples with a 32.32 step, interpolates between frames and
 * applies per-side gains. When decoding yields nothing more, the channel stops and sets mAtEnd, so
 * the next Play starts over.
 */
#include "platform/music/MusicChannel.h"

#include "platform/dsound/SoftMixer.h"

#include <algorithm>

namespace platform
{
MusicChannel::MusicChannel(std::unique_ptr<MusicSource> theSource) : mSource(std::move(theSource)) {}

void MusicChannel::Play(bool theRestart)
{
    if (theRestart || mAtEnd)
        Reposition(0);
    mState = PLAYING;
}

bool MusicChannel::Pause()
{
    if (mState != PLAYING)
        return false;
    mState = PAUSED;
    return true;
}

void MusicChannel::Reposition(uint64_t theFrame)
{
    // Modules always go back to order 0, row 0; theFrame is only recorded as the source frame.
    if (mSource->IsModule())
        mSource->SetOrderRow(0, 0);
    else
        mSource->SeekFrame(theFrame);
    // Buffered audio from the old position is dropped, so the mix resumes at the new one.
    mChunks.clear();
    mCursor = 0;
    mFraction = 0;
    mSourceFrame = theFrame;
    mSourceEnded = false;
    mNextAfterWrap = false;
    mAtEnd = false;
}

void MusicChannel::SetLooping(bool theLooping)
{
    if (theLooping == mLooping)
        return;
    mLooping = theLooping;
    if (theLooping)
    {
        uint64_t aFrame = 0;
        // Only when the source ran dry while buffered audio still plays: rewinding now marks the
        // next chunk as after the wrap, so it follows the last buffered frame directly. With
        // mAtEnd set, Play restarts anyway.
        if (mSourceEnded && !mAtEnd && mSource->Rewind(&aFrame))
        {
            mSourceFrame = aFrame;
            mSourceEnded = false;
            mNextAfterWrap = true;
        }
        return;
    }
    // Starting at 1 keeps the front chunk, which the mix is playing; everything from the first
    // after-wrap chunk on is dropped, so the mix ends with the pre-wrap audio.
    for (size_t i = 1; i < mChunks.size(); ++i)
        if (mChunks[i].mAfterWrap)
        {
            mChunks.erase(mChunks.begin() + static_cast<std::ptrdiff_t>(i), mChunks.end());
            mSourceEnded = true;
            break;
        }
    // A rewind done but not yet decoded is cancelled by treating the source as ended.
    if (mNextAfterWrap)
    {
        mNextAfterWrap = false;
        mSourceEnded = true;
    }
}

uint64_t MusicChannel::PositionFrame() const
{
    // A front chunk starting at frame 2048 with the cursor at 100 gives 2148.
    return mChunks.empty() ? mSourceFrame : mChunks.front().mStartFrame + mCursor;
}

bool MusicChannel::SeekFrame(uint64_t theFrame)
{
    // The source seek is tried first, so a refused frame leaves the buffered audio untouched.
    if (mSource->IsModule() || !mSource->SeekFrame(theFrame))
        return false;
    Reposition(theFrame);
    return true;
}

int32_t MusicChannel::PositionOrder() const
{
    return mChunks.empty() ? mSource->CurrentOrder() : mChunks.front().mOrder;
}

int32_t MusicChannel::PositionRow() const
{
    return mChunks.empty() ? mSource->CurrentRow() : mChunks.front().mRow;
}

bool MusicChannel::SetOrderRow(uint32_t theOrder, uint32_t theRow)
{
    if (!mSource->SetOrderRow(theOrder, theRow))
        return false;
    mChunks.clear();
    mCursor = 0;
    mFraction = 0;
    mSourceFrame = 0;
    mSourceEnded = false;
    mNextAfterWrap = false;
    mAtEnd = false;
    return true;
}

bool MusicChannel::NeedsDecoding(uint32_t theTarget) const
{
    if (mState != PLAYING || mSourceEnded)
        return false;
    uint64_t aBuffered = 0;
    for (const Chunk& aChunk : mChunks)
        aBuffered += aChunk.mFrames;
    // With chunks of 1024 and 1024 frames and the cursor at 300, 1748 frames are ahead; the min
    // guards against the cursor exceeding the buffer.
    return aBuffered - std::min<uint64_t>(mCursor, aBuffered) < theTarget;
}

bool MusicChannel::DecodeChunk()
{
    if (mSourceEnded)
        return false;
    Chunk aChunk;
    // Sized for a full chunk here and cut to the frames actually read below.
    aChunk.mSamples.resize(static_cast<size_t>(CHUNK_FRAMES) * mSource->Channels());
    aChunk.mStartFrame = mSourceFrame;
    aChunk.mOrder = mSource->CurrentOrder();
    aChunk.mRow = mSource->CurrentRow();
    aChunk.mAfterWrap = mNextAfterWrap;
    uint32_t aFrames = mSource->Read(aChunk.mSamples.data(), CHUNK_FRAMES, mLooping);
    uint64_t aFrame = 0;
    // A source that yields nothing at its end while looping is rewound and read again into the
    // same chunk. A chunk already following a wrap is not rewound again, so a source that yields
    // nothing right after a rewind ends instead of wrapping endlessly.
    if (aFrames == 0 && mLooping && !aChunk.mAfterWrap && mSource->Rewind(&aFrame))
    {
        aChunk.mStartFrame = aFrame;
        aChunk.mOrder = mSource->CurrentOrder();
        aChunk.mRow = mSource->CurrentRow();
        aChunk.mAfterWrap = true;
        aFrames = mSource->Read(aChunk.mSamples.data(), CHUNK_FRAMES, mLooping);
    }
    // The after-wrap mark applies to one chunk only.
    mNextAfterWrap = false;
    if (aFrames == 0)
    {
        mSourceEnded = true;
        return false;
    }
    aChunk.mFrames = aFrames;
    aChunk.mSamples.resize(static_cast<size_t>(aFrames) * mSource->Channels());
    mSourceFrame = aChunk.mStartFrame + aFrames;
    mChunks.push_back(std::move(aChunk));
    return true;
}

bool MusicChannel::FrameAt(uint32_t theOffset, int32_t* theLeft, int32_t* theRight)
{
    uint64_t anIndex = static_cast<uint64_t>(mCursor) + theOffset;
    size_t aChunk = 0;
    for (;;)
    {
        // Decodes until a chunk holding the index exists; a failed decode means the index lies
        // past the end.
        while (aChunk >= mChunks.size())
            if (!DecodeChunk())
                return false;
        if (anIndex < mChunks[aChunk].mFrames)
            break;
        anIndex -= mChunks[aChunk].mFrames;
        ++aChunk;
    }
    const int16_t* aFrame = mChunks[aChunk].mSamples.data() + anIndex * mSource->Channels();
    *theLeft = aFrame[0];
    *theRight = mSource->Channels() == 2 ? aFrame[1] : aFrame[0];
    return true;
}

bool MusicChannel::Advance(uint64_t theFrames)
{
    // A step above one frame per output frame can pass several chunks; each one passed is popped.
    uint64_t aCursor = mCursor + theFrames;
    for (;;)
    {
        while (mChunks.empty())
            if (!DecodeChunk())
                return false;
        if (aCursor < mChunks.front().mFrames)
            break;
        aCursor -= mChunks.front().mFrames;
        mChunks.pop_front();
    }
    mCursor = static_cast<uint32_t>(aCursor);
    return true;
}

void MusicChannel::MixInto(int32_t* theSum, uint32_t theFrames, int64_t theGain)
{
    if (mState != PLAYING)
        return;
    // A frequency equal to the output rate steps 2^32, one source frame per output frame; half the
    // output rate steps 2^31, half a frame.
    const uint64_t aStep = (static_cast<uint64_t>(Frequency()) << 32) / SoftMixer::OUTPUT_RATE;
    // Pan 50 gives a left side of 50 and a right side of 100; pan -30 gives 100 and 70.
    const int64_t aLeftGain = theGain * mVolume * (100 - std::max(mPan, 0));
    const int64_t aRightGain = theGain * mVolume * (100 + std::min(mPan, 0));
    // 10^10 is the largest volume (100) times the largest pan side (100) times the largest engine
    // gain (10^6), so everything at full passes samples through unchanged.
    const int64_t DIVISOR = 10000000000;
    for (uint32_t i = 0; i < theFrames; ++i)
    {
        int32_t aLeft, aRight;
        if (!FrameAt(0, &aLeft, &aRight))
        {
            mState = STOPPED;
            mAtEnd = true;
            return;
        }
        // The top 16 bits of the fraction weigh the next frame, 0 to 65535; weight 0 skips its
        // lookup, and with no next frame the current one is used alone.
        const int64_t aWeight = mFraction >> 16;
        int32_t aNextLeft, aNextRight;
        if (aWeight != 0 && FrameAt(1, &aNextLeft, &aNextRight))
        {
            aLeft += static_cast<int32_t>(((aNextLeft - aLeft) * aWeight) >> 16);
            aRight += static_cast<int32_t>(((aNextRight - aRight) * aWeight) >> 16);
        }
        theSum[2 * i] += static_cast<int32_t>(aLeft * aLeftGain / DIVISOR);
        theSum[2 * i + 1] += static_cast<int32_t>(aRight * aRightGain / DIVISOR);

        uint64_t aPosition = static_cast<uint64_t>(mFraction) + aStep;
        mFraction = static_cast<uint32_t>(aPosition);
        // The integer part of the new position is how many frames to move; the low 32 bits stay as
        // the fraction.
        if (!Advance(aPosition >> 32))
        {
            mState = STOPPED;
            mAtEnd = true;
            return;
        }
    }
}
} // namespace platform
