/*
 * Keeps a process-wide list of live mixers and shared inputs under one hub mutex, plus a master
 * gain and a silence flag held as atomics. Each SoftMixer adds itself on construction and removes
 * itself on destruction, so the hub's first entry is the oldest live mixer. Render sums the voices
 * into 32-bit slots, lets only the oldest mixer add the shared inputs, then scales by the master
 * gain and clamps to 16 bits.
 */
#include "platform/dsound/SoftMixer.h"

#include "platform/dsound/MixerBuffer.h"

#include <algorithm>
#include <atomic>

namespace platform
{
namespace
{
// The default of 65535 makes the scale in Render the identity.
std::atomic<uint32_t> gMasterGain{65535};
std::atomic<bool> gSilenced{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Lock order: a mixer's mutex, then this one, then an input's own lock.
struct InputHub
{
    std::mutex mMutex;
    std::vector<SoftMixer*> mMixers;
    std::vector<MixerInput*> mInputs;
};

// Never destroyed: engines held by static state detach during exit.
InputHub& Hub()
{
    static InputHub* sHub = new InputHub();
    return *sHub;
}
} // namespace

void AttachMixerInput(MixerInput* theInput)
{
    std::lock_guard<std::mutex> aLock(Hub().mMutex);
    // Attaching the same input twice keeps one entry, so it is never mixed twice per render.
    if (std::find(Hub().mInputs.begin(), Hub().mInputs.end(), theInput) == Hub().mInputs.end())
        Hub().mInputs.push_back(theInput);
}

void DetachMixerInput(MixerInput* theInput)
{
    std::lock_guard<std::mutex> aLock(Hub().mMutex);
    std::erase(Hub().mInputs, theInput);
}

bool HasMixer()
{
    std::lock_guard<std::mutex> aLock(Hub().mMutex);
    return !Hub().mMixers.empty();
}

void SetMasterGain(uint32_t theGain)
{
    // Larger values are stored as 65535; for example, 70000 becomes 65535.
    gMasterGain = std::min<uint32_t>(theGain, 65535);
}

uint32_t GetMasterGain()
{
    return gMasterGain;
}

void SetMixersSilenced(bool isSilenced)
{
    gSilenced.store(isSilenced);
}

bool AreMixersSilenced()
{
    return gSilenced.load();
}

SoftMixer::SoftMixer()
{
    mPrimaryFormat = {WAVE_FORMAT_PCM, 2, OUTPUT_RATE, OUTPUT_RATE * 4, 4, 16, 0};
    std::lock_guard<std::mutex> aLock(Hub().mMutex);
    Hub().mMixers.push_back(this);
}

SoftMixer::~SoftMixer()
{
    std::lock_guard<std::mutex> aLock(Hub().mMutex);
    std::erase(Hub().mMixers, this);
}

void SoftMixer::AddVoice(MixerBuffer* theVoice)
{
    mVoices.push_back(theVoice);
}

void SoftMixer::RemoveVoice(MixerBuffer* theVoice)
{
    mVoices.erase(std::remove(mVoices.begin(), mVoices.end(), theVoice), mVoices.end());
}

void SoftMixer::Render(int16_t* theOut, uint32_t theFrames)
{
    std::lock_guard<std::mutex> aLock(mMutex);
    // Resized and zeroed on every call, with two int32 slots per frame, left then right.
    mSum.assign(static_cast<size_t>(theFrames) * OUTPUT_CHANNELS, 0);
    for (MixerBuffer* aVoice : mVoices)
        aVoice->MixInto(mSum.data(), theFrames);
    {
        std::lock_guard<std::mutex> aHubLock(Hub().mMutex);
        // Only the first registered mixer adds the inputs; every other mixer skips them.
        if (!Hub().mMixers.empty() && Hub().mMixers.front() == this)
            for (MixerInput* anInput : Hub().mInputs)
                anInput->MixInto(mSum.data(), theFrames);
    }

    const int64_t aMaster = gSilenced ? 0 : GetMasterGain();
    for (size_t i = 0; i < mSum.size(); ++i)
    {
        // With gain 32768, a sum of 40000 becomes 40000 * 32768 / 65535 = 20000; results outside
        // the int16 range are clamped.
        int64_t aValue = static_cast<int64_t>(mSum[i]) * aMaster / 65535;
        theOut[i] = static_cast<int16_t>(std::clamp<int64_t>(aValue, -32768, 32767));
    }
}
} // namespace platform
