// The software mixer behind every DirectSound stand-in buffer of one device. Output is
// 44100 Hz, stereo, signed 16-bit. Per output frame and voice: 8-bit samples become
// (s - 128) * 256, mono feeds both sides, the voice position is 32.32 fixed point stepping by
// (frequency << 32) / 44100, and the sample is linear between the frame at the position and
// the next (the same frame at a one-shot end, frame 0 when looping), weighted by the top 16
// fraction bits. Each side is scaled by G = round(65536 * 10^(att / 2000)) (0 at -10000 or
// below) as (s * G) >> 16; inputs attached with AttachMixerInput add to the same sums; the
// sum is scaled by the master gain / 65535 and clamped.
// The mixer also keeps what the device's buffers share: the cooperative level and the
// primary buffer's format. One mutex guards it all against the audio thread.
#pragma once

#include "platform/dsound/DSound.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace platform
{
class MixerBuffer;

// Something besides the device's buffers that adds to the mix, such as the music engine.
class MixerInput
{
public:
    virtual ~MixerInput() {}
    // Adds theFrames stereo frames to theSum (left, right); called on the audio thread.
    virtual void MixInto(int32_t* theSum, uint32_t theFrames) = 0;
};

// Inputs are shared by the process and mixed by one mixer, the oldest alive, so that they
// advance once per rendered frame. Detaching waits for a render in progress to finish.
void AttachMixerInput(MixerInput* theInput);
void DetachMixerInput(MixerInput* theInput);
// Whether any mixer exists to hear the inputs.
bool HasMixer();

// The master gain, 0 to 65535 (values above are held at 65535), stands in for the system's
// wave-out volume; 65535 by default. One for the process, read by every mixer as it renders.
void SetMasterGain(uint32_t theGain);
uint32_t GetMasterGain();
// Silences every mixer's output without touching the gain; a single atomic store, safe in a
// signal handler.
void SetMixersSilenced(bool isSilenced);
bool AreMixersSilenced();

class SoftMixer
{
public:
    static constexpr uint32_t OUTPUT_RATE = 44100;
    static constexpr uint32_t OUTPUT_CHANNELS = 2;

    SoftMixer();
    ~SoftMixer();
    SoftMixer(const SoftMixer&) = delete;
    SoftMixer& operator=(const SoftMixer&) = delete;

    std::mutex& Mutex() { return mMutex; }

    // Called with the mutex held.
    void AddVoice(MixerBuffer* theVoice);
    void RemoveVoice(MixerBuffer* theVoice);

    // Mixes theFrames stereo frames (left, right) into theOut, advancing every playing voice.
    void Render(int16_t* theOut, uint32_t theFrames);

    // Called with the mutex held.
    DWORD mCooperativeLevel = 0;
    HWND mCooperativeWindow = nullptr;
    WAVEFORMATEX mPrimaryFormat;

private:
    std::mutex mMutex;
    std::vector<MixerBuffer*> mVoices;
    std::vector<int32_t> mSum;
};
} // namespace platform
