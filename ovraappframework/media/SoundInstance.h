// One play of a loaded sound, with its own volume, pan and pitch. The sound manager hands
// instances out and deletes them once they report themselves released.
#pragma once

namespace Ovra
{
class SoundInstance
{
public:
    virtual ~SoundInstance() {}
    // The holder is done with the instance: it stops, and IsReleased answers true from now on.
    virtual void Release() = 0;
    virtual void SetBaseVolume(double theBaseVolume) = 0;
    virtual void SetBasePan(int theBasePan) = 0;
    // Semitones from the sound's own frequency; not cumulative.
    virtual void AdjustPitch(double theNumSteps) = 0;
    virtual void SetVolume(double theVolume) = 0;
    // Hundredths of a decibel, added to the base pan; negative is left.
    virtual void SetPan(int thePan) = 0;
    // Starts from the beginning; an auto-release instance releases itself once finished.
    virtual bool Play(bool looping, bool autoRelease) = 0;
    // Stops, rewinds and cancels auto-release.
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    // For a finished auto-release instance this call performs the release.
    virtual bool IsReleased() = 0;
    virtual double GetVolume() = 0;
};
} // namespace Ovra
