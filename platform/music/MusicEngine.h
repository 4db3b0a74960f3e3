// The music engine behind the two music-library stand-ins: channels under 32-bit handles,
// mixed into the sound-effect mixer's output as one more input. One lock guards every
// channel between the callers and the audio thread.
//
// Decoding runs ahead of the mix: with a decode thread, each playing channel is kept
// DECODE_AHEAD frames ahead; without one (the render-only driver, where tests pull the mix
// themselves) the mix decodes the chunks it lacks. The mix is the same either way.
#pragma once

#include "platform/dsound/SoftMixer.h"
#include "platform/music/MusicChannel.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform
{
class MusicEngine final : public MixerInput
{
public:
    static constexpr uint32_t DECODE_AHEAD = 16 * MusicChannel::CHUNK_FRAMES;

    // Attaches to the mixers' shared inputs.
    explicit MusicEngine(bool theDecodeThread);
    // Detaches, ends the decode thread and frees every channel.
    ~MusicEngine() override;
    MusicEngine(const MusicEngine&) = delete;
    MusicEngine& operator=(const MusicEngine&) = delete;

    // A decode thread unless the audio output is the render-only driver.
    static bool WantsDecodeThread();

    // Takes the channel and answers its handle, never 0.
    uint32_t Add(std::unique_ptr<MusicChannel> theChannel);
    bool Remove(uint32_t theHandle);
    size_t ChannelCount();

    // Runs theCall (MusicChannel&) under the lock and wakes the decode thread; false, without
    // calling, for an unknown handle.
    template <typename Call> bool With(uint32_t theHandle, Call theCall)
    {
        std::lock_guard<std::mutex> aLock(mMutex);
        auto anItr = mChannels.find(theHandle);
        if (anItr == mChannels.end())
            return false;
        theCall(*anItr->second);
        mDecodeWake.notify_all();
        return true;
    }

    // Runs theCall () under the lock, for data the mix reads.
    template <typename Call> void Locked(Call theCall)
    {
        std::lock_guard<std::mutex> aLock(mMutex);
        theCall();
    }

    // Scales the output of every channel of a kind; 0 to 100, 100 at start.
    void SetGain(bool forModules, uint32_t theGain);
    uint32_t GetGain(bool forModules);
    // Scales everything; 0 to 100.
    void SetOutputVolume(uint32_t theVolume);
    uint32_t GetOutputVolume();
    // A stopped output mixes nothing and holds every channel where it is.
    void SetOutputRunning(bool theRunning);

    // Waits until the decode thread has every playing channel decoded ahead (at once
    // without a thread).
    void WaitUntilDecoded();

    void MixInto(int32_t* theSum, uint32_t theFrames) override;

private:
    bool AnyNeedsDecoding() const;
    void DecodeLoop();

    std::mutex mMutex;
    std::map<uint32_t, std::unique_ptr<MusicChannel>> mChannels;
    uint32_t mNextHandle = 1;
    uint32_t mStreamGain = 100;
    uint32_t mModuleGain = 100;
    uint32_t mOutputVolume = 100;
    bool mOutputRunning = true;
    bool mQuit = false;
    std::condition_variable mDecodeWake;
    std::condition_variable mDecoded;
    std::thread mDecodeThread;
};
} // namespace platform
