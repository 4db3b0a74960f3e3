// The DirectSound stand-in's device object: creates and duplicates the buffers of its mixer,
// keeps the cooperative level, and owns the output that pulls the mixer (none for the
// "render" driver, where tests call Render themselves).
#pragma once

#include "platform/dsound/DSound.h"

#include <atomic>
#include <memory>

namespace platform
{
class SdlAudioOut;
class SoftMixer;

class MixerDevice final : public IDirectSound
{
public:
    // Opens the output of the chosen driver; DSERR_NODRIVER when none opens.
    static HRESULT Create(MixerDevice** theDevice);

    HRESULT QueryInterface(REFIID theIid, void** theObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC theDesc, LPDIRECTSOUNDBUFFER* theBuffer,
                              LPUNKNOWN theOuter) override;
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER theOriginal, LPDIRECTSOUNDBUFFER* theDuplicate) override;
    HRESULT SetCooperativeLevel(HWND theWindow, DWORD theLevel) override;

    // Pulls theFrames stereo frames of the mix.
    void Render(int16_t* theOut, uint32_t theFrames);
    DWORD CooperativeLevel() const;
    HWND CooperativeWindow() const;
    bool HasOutput() const { return mOutput != nullptr; }

private:
    MixerDevice();
    ~MixerDevice() override;

    std::shared_ptr<SoftMixer> mMixer;
    std::unique_ptr<SdlAudioOut> mOutput;
    std::atomic<ULONG> mRefCount{1};
};
} // namespace platform
