#include "platform/dsound/SoftMixer.h"

#include "platform/dsound/MixerBuffer.h"

#include <algorithm>
#include <atomic>

namespace platform
{
namespace
{
std::atomic<uint32_t> gMasterGain{65535};
}

void SetMasterGain(uint32_t theGain)
{
    gMasterGain = std::min<uint32_t>(theGain, 65535);
}

uint32_t GetMasterGain()
{
    return gMasterGain;
}

SoftMixer::SoftMixer()
{
    mPrimaryFormat = {WAVE_FORMAT_PCM, 2, OUTPUT_RATE, OUTPUT_RATE * 4, 4, 16, 0};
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
    mSum.assign(static_cast<size_t>(theFrames) * OUTPUT_CHANNELS, 0);
    for (MixerBuffer* aVoice : mVoices)
        aVoice->MixInto(mSum.data(), theFrames);

    const int64_t aMaster = GetMasterGain();
    for (size_t i = 0; i < mSum.size(); ++i)
    {
        int64_t aValue = static_cast<int64_t>(mSum[i]) * aMaster / 65535;
        theOut[i] = static_cast<int16_t>(std::clamp<int64_t>(aValue, -32768, 32767));
    }
}
} // namespace platform
