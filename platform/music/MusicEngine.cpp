/*
 * Keeps the music channels under one mutex and adds them into the shared output mix. An optional
 * decode thread keeps each playing channel DECODE_AHEAD frames ahead, woken after each mix pass
 * and whenever WaitUntilDecoded asks; without the thread, channels decode on demand inside the
 * mix. Handles from Add name channels for Remove.
 */
#include "platform/music/MusicEngine.h"

#include "platform/dsound/DSound.h"
#include "platform/win32/Threads.h"

namespace platform
{
MusicEngine::MusicEngine(bool theDecodeThread)
{
    if (theDecodeThread)
        mDecodeThread = platform::StartThread([this] { DecodeLoop(); });
    AttachMixerInput(this);
}

MusicEngine::~MusicEngine()
{
    // Detached first, so mixing stops reaching into the engine before the decode thread is told to
    // quit and joined.
    DetachMixerInput(this);
    {
        std::lock_guard<std::mutex> aLock(mMutex);
        mQuit = true;
        mDecodeWake.notify_all();
    }
    if (mDecodeThread.joinable())
        mDecodeThread.join();
}

bool MusicEngine::WantsDecodeThread()
{
    // The decode thread runs with every audio output driver except "render".
    return GetAudioOutputDriver() != "render";
}

uint32_t MusicEngine::Add(std::unique_ptr<MusicChannel> theChannel)
{
    std::lock_guard<std::mutex> aLock(mMutex);
    // Skips 0 and handles still in use, so after the counter wraps no live handle is given out
    // twice and 0 is never a handle.
    while (mNextHandle == 0 || mChannels.count(mNextHandle) != 0)
        ++mNextHandle;
    uint32_t aHandle = mNextHandle++;
    mChannels[aHandle] = std::move(theChannel);
    return aHandle;
}

bool MusicEngine::Remove(uint32_t theHandle)
{
    // Declared before the lock guard, so it is destroyed after the guard releases the mutex.
    std::unique_ptr<MusicChannel> aChannel;
    std::lock_guard<std::mutex> aLock(mMutex);
    auto anItr = mChannels.find(theHandle);
    if (anItr == mChannels.end())
        return false;
    // The channel, and the file it reads, go once the lock is released.
    aChannel = std::move(anItr->second);
    mChannels.erase(anItr);
    return true;
}

size_t MusicEngine::ChannelCount()
{
    std::lock_guard<std::mutex> aLock(mMutex);
    return mChannels.size();
}

void MusicEngine::SetGain(bool forModules, uint32_t theGain)
{
    std::lock_guard<std::mutex> aLock(mMutex);
    (forModules ? mModuleGain : mStreamGain) = theGain;
}

uint32_t MusicEngine::GetGain(bool forModules)
{
    std::lock_guard<std::mutex> aLock(mMutex);
    return forModules ? mModuleGain : mStreamGain;
}

void MusicEngine::SetOutputVolume(uint32_t theVolume)
{
    std::lock_guard<std::mutex> aLock(mMutex);
    mOutputVolume = theVolume;
}

uint32_t MusicEngine::GetOutputVolume()
{
    std::lock_guard<std::mutex> aLock(mMutex);
    return mOutputVolume;
}

void MusicEngine::SetOutputRunning(bool theRunning)
{
    std::lock_guard<std::mutex> aLock(mMutex);
    mOutputRunning = theRunning;
}

bool MusicEngine::AnyNeedsDecoding() const
{
    for (const auto& anEntry : mChannels)
        if (anEntry.second->NeedsDecoding(DECODE_AHEAD))
            return true;
    return false;
}

void MusicEngine::WaitUntilDecoded()
{
    std::unique_lock<std::mutex> aLock(mMutex);
    // Without a decode thread there is nothing to wait for.
    if (!mDecodeThread.joinable())
        return;
    mDecodeWake.notify_all();
    // The predicate is checked under the lock and rechecked on each notify from DecodeLoop.
    mDecoded.wait(aLock, [this] { return !AnyNeedsDecoding(); });
}

void MusicEngine::DecodeLoop()
{
    std::unique_lock<std::mutex> aLock(mMutex);
    for (;;)
    {
        // Sleeps until told to quit or until some playing channel is below its target.
        mDecodeWake.wait(aLock, [this] { return mQuit || AnyNeedsDecoding(); });
        if (mQuit)
            return;
        // One chunk per channel and pass, so no song starves another.
        for (auto& anEntry : mChannels)
            if (anEntry.second->NeedsDecoding(DECODE_AHEAD))
                anEntry.second->DecodeChunk();
        // Waiters in WaitUntilDecoded are woken only once every channel is filled.
        if (!AnyNeedsDecoding())
            mDecoded.notify_all();
    }
}

void MusicEngine::MixInto(int32_t* theSum, uint32_t theFrames)
{
    std::lock_guard<std::mutex> aLock(mMutex);
    // While output is stopped nothing is added and every channel keeps its position.
    if (!mOutputRunning)
        return;
    for (auto& anEntry : mChannels)
    {
        MusicChannel& aChannel = *anEntry.second;
        // A stream gain of 100 with output volume 100 gives 100 * 100 * 100 = 1,000,000, the
        // channel's full gain.
        int64_t aGain = static_cast<int64_t>(aChannel.Source().IsModule() ? mModuleGain : mStreamGain) *
                        mOutputVolume * 100;
        aChannel.MixInto(theSum, theFrames, aGain);
    }
    // Wakes the decoder to refill what this pass consumed.
    if (mDecodeThread.joinable())
        mDecodeWake.notify_all();
}
} // namespace platform
