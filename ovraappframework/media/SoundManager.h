// The sound-effect manager's interface: up to 256 loaded sounds under ids 0 to 255 and up to
// 32 playing instances. Volumes are 0 to 1; pans are hundredths of a decibel, negative left.
#pragma once

#include "platform/win32/WinDefs.h"

#include <string>

namespace Ovra
{
class SoundInstance;

class SoundManager
{
public:
    virtual ~SoundManager() {}

    virtual bool Initialized() = 0;
    // File names come without extension.
    virtual int LoadSound(const std::string& theFilename) = 0;
    virtual bool LoadSoundIntoId(unsigned int theSfxId, const std::string& theFilename) = 0;
    virtual void ReleaseSound(unsigned int theSfxId) = 0;
    virtual void SetVolume(double theVolume) = 0;
    virtual bool SetBaseVolume(unsigned int theSfxId, double theBaseVolume) = 0;
    virtual bool SetBasePan(unsigned int theSfxId, int theBasePan) = 0;
    // Owned by the manager; null when the id has no sound or every channel is busy.
    virtual SoundInstance* GetSoundInstance(unsigned int theSfxId) = 0;
    virtual void ReleaseSounds() = 0;
    virtual void ReleaseChannels() = 0;
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double theVolume) = 0;
    virtual void Flush() = 0;
    virtual void SetCooperativeWindow(HWND theWindow, bool isWindowed) = 0;
    virtual void StopAllSounds() = 0;
    virtual int GetFreeSoundId() = 0;
    virtual int GetNumSounds() = 0;
};
} // namespace Ovra
