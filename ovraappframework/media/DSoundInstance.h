// A sound instance over DirectSound: a duplicate of the loaded sound's buffer, so it shares
// the samples but has its own position, volume, pan and frequency. Without a source buffer
// (sound off) or when duplication fails, the instance is silent: it goes through the same
// states but plays nothing.
#pragma once

#include "ovraappframework/media/SoundInstance.h"
#include "platform/dsound/DSound.h"

#include <cstdint>

namespace Ovra
{
class DSoundManager;

class DSoundInstance : public SoundInstance
{
public:
    DSoundManager* mSoundManager;
    // The manager's loaded sound; not owned.
    LPDIRECTSOUNDBUFFER mSourceBuffer;
    // The duplicate; owned, null for a silent instance.
    LPDIRECTSOUNDBUFFER mBuffer;
    bool mAutoRelease;
    bool mHasPlayed;
    bool mReleased;
    int32_t mBasePan;
    double mBaseVolume;
    int32_t mPan;
    double mVolume;
    // The sound's own frequency, the reference of AdjustPitch.
    uint32_t mDefaultFrequency;

public:
    DSoundInstance(DSoundManager* theSoundManager, LPDIRECTSOUNDBUFFER theSourceBuffer);
    ~DSoundInstance() override;

    void Release() override;
    void SetBaseVolume(double theBaseVolume) override;
    void SetBasePan(int theBasePan) override;
    void AdjustPitch(double theNumSteps) override;
    void SetVolume(double theVolume) override;
    void SetPan(int thePan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    double GetVolume() override;

    // Hand the combined level to the buffer: the attenuation of base volume x own volume x
    // the manager's effect volume, and base pan + own pan held to the device's range.
    void ApplyVolume();
    void ApplyPan();
};
} // namespace Ovra
