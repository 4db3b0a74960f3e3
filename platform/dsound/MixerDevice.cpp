/*
 * Implements the device object and the DirectSoundCreate entry. Each device owns a SoftMixer that
 * its buffers share. With the "sdl" driver it opens an SdlAudioOut over that mixer; under "render"
 * nothing is opened and Render pulls the mix. The driver name is a process-wide setting, read once
 * when each device is created.
 */
#include "platform/dsound/MixerDevice.h"

#include "platform/dsound/DSoundFaults.h"
#include "platform/dsound/MixerBuffer.h"
#include "platform/dsound/SoftMixer.h"
#include "platform/sdl/SdlAudioOut.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Modules.h"

#include <mutex>

namespace platform
{
namespace
{
std::mutex gDriverMutex;
std::string gDriver = "sdl";
} // namespace

bool SetAudioOutputDriver(const std::string& theName)
{
    // Names are checked before locking, and a refused name leaves the driver as it was.
    if (theName != "sdl" && theName != "render")
        return false;
    std::lock_guard<std::mutex> aLock(gDriverMutex);
    gDriver = theName;
    return true;
}

std::string GetAudioOutputDriver()
{
    std::lock_guard<std::mutex> aLock(gDriverMutex);
    return gDriver;
}

void RegisterDSoundModule()
{
    RegisterModule("dsound.dll", {{"DirectSoundCreate", reinterpret_cast<FARPROC>(&DirectSoundCreate)}});
}

// Buffers hold the mixer through shared_ptr, so it stays alive while any buffer does, even after
// the device is released.
MixerDevice::MixerDevice() : mMixer(std::make_shared<SoftMixer>()) {}

MixerDevice::~MixerDevice() = default;

HRESULT MixerDevice::Create(MixerDevice** theDevice)
{
    MixerDevice* aDevice = new MixerDevice();
    if (GetAudioOutputDriver() == "sdl")
    {
        aDevice->mOutput = std::make_unique<SdlAudioOut>(aDevice->mMixer);
        // On failure the error text goes to the debug output, Release drops the only reference and
        // deletes the device, and *theDevice is left unwritten.
        if (!aDevice->mOutput->Open())
        {
            std::string aText =
                "DirectSoundCreate: no audio device opens (sdl: " + aDevice->mOutput->GetError() + ")\n";
            OutputDebugStringA(aText.c_str());
            aDevice->Release();
            return DSERR_NODRIVER;
        }
    }
    *theDevice = aDevice;
    return DS_OK;
}

HRESULT MixerDevice::QueryInterface(REFIID theIid, void** theObject)
{
    if (theObject == nullptr)
        return E_INVALIDARG;
    if (IsEqualGUID(theIid, IID_IUnknown) || IsEqualGUID(theIid, IID_IDirectSound))
    {
        AddRef();
        *theObject = static_cast<IDirectSound*>(this);
        return S_OK;
    }
    *theObject = nullptr;
    return E_NOINTERFACE;
}

ULONG MixerDevice::AddRef()
{
    return ++mRefCount;
}

ULONG MixerDevice::Release()
{
    ULONG aCount = --mRefCount;
    if (aCount == 0)
        delete this;
    return aCount;
}

HRESULT MixerDevice::CreateSoundBuffer(LPCDSBUFFERDESC theDesc, LPDIRECTSOUNDBUFFER* theBuffer,
                                       LPUNKNOWN theOuter)
{
    HRESULT aResult;
    if (TakeDSoundFailure("CreateSoundBuffer", &aResult))
        return aResult;
    if (theOuter != nullptr)
        return DSERR_NOAGGREGATION;
    if (theBuffer == nullptr)
        return DSERR_INVALIDPARAM;
    MixerBuffer* aBuffer = nullptr;
    // aBuffer starts null, so a failed Create leaves *theBuffer null.
    aResult = MixerBuffer::Create(mMixer, theDesc, &aBuffer);
    *theBuffer = aBuffer;
    return aResult;
}

HRESULT MixerDevice::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER theOriginal, LPDIRECTSOUNDBUFFER* theDuplicate)
{
    HRESULT aResult;
    if (TakeDSoundFailure("DuplicateSoundBuffer", &aResult))
        return aResult;
    if (theDuplicate == nullptr)
        return DSERR_INVALIDPARAM;
    *theDuplicate = nullptr;
    // Only MixerBuffer objects on this device's own mixer can be duplicated; any other buffer gets
    // DSERR_INVALIDPARAM.
    MixerBuffer* anOriginal = dynamic_cast<MixerBuffer*>(theOriginal);
    if (anOriginal == nullptr || anOriginal->Mixer() != mMixer.get())
        return DSERR_INVALIDPARAM;
    MixerBuffer* aCopy = nullptr;
    aResult = anOriginal->Duplicate(&aCopy);
    *theDuplicate = aCopy;
    return aResult;
}

HRESULT MixerDevice::SetCooperativeLevel(HWND theWindow, DWORD theLevel)
{
    HRESULT aResult;
    if (TakeDSoundFailure("SetCooperativeLevel", &aResult))
        return aResult;
    if (theWindow == nullptr || theLevel < DSSCL_NORMAL || theLevel > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    // Stored in the shared mixer, where the primary buffer's SetFormat checks the level.
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    mMixer->mCooperativeLevel = theLevel;
    mMixer->mCooperativeWindow = theWindow;
    return DS_OK;
}

void MixerDevice::Render(int16_t* theOut, uint32_t theFrames)
{
    // Under the "render" driver, this is the call that pulls the output.
    mMixer->Render(theOut, theFrames);
}

DWORD MixerDevice::CooperativeLevel() const
{
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    return mMixer->mCooperativeLevel;
}

HWND MixerDevice::CooperativeWindow() const
{
    std::lock_guard<std::mutex> aLock(mMixer->Mutex());
    return mMixer->mCooperativeWindow;
}
} // namespace platform

HRESULT DirectSoundCreate(LPCGUID theDevice, LPDIRECTSOUND* theDirectSound, LPUNKNOWN theOuter)
{
    HRESULT aResult;
    if (platform::TakeDSoundFailure("DirectSoundCreate", &aResult))
        return aResult;
    if (theDirectSound == nullptr)
        return DSERR_INVALIDPARAM;
    *theDirectSound = nullptr;
    if (theOuter != nullptr)
        return DSERR_NOAGGREGATION;
    // Only the default device, given by a null guid, exists.
    if (theDevice != nullptr)
        return DSERR_NODRIVER;
    platform::MixerDevice* aDevice = nullptr;
    // aDevice stays null when Create fails, so *theDirectSound is set to null in that case.
    aResult = platform::MixerDevice::Create(&aDevice);
    *theDirectSound = aDevice;
    return aResult;
}
