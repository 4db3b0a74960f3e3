// A sound instance over an FMOD library stream. Only Play does anything; the class leaves
// the base volume, base pan, pitch and volume reads to a subclass, so it is never made
// as it is.
#pragma once

#include "ovraappframework/media/SoundInstance.h"

struct FSOUND_STREAM;

namespace Ovra
{
class FModSoundInstance : public SoundInstance
{
public:
    FModSoundInstance();
    ~FModSoundInstance() override;

    void Release() override;
    void SetVolume(double theVolume) override;
    void SetPan(int thePan) override;
    // Plays the stream on a free channel; false without a stream.
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;

    FSOUND_STREAM* mStream;
};
} // namespace Ovra
