// A sound buffer of the DirectSound stand-in: a voice of the device's SoftMixer over sample
// memory that duplicates share, or the device's primary buffer, which holds no samples and
// only takes a format at the priority level (the output stays 44100 Hz, stereo, 16-bit).
#pragma once

#include "platform/dsound/DSound.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{
class SoftMixer;

class MixerBuffer final : public IDirectSoundBuffer
{
public:
    // Checks the description and makes a secondary buffer, or a primary one for
    // DSBCAPS_PRIMARYBUFFER alone with size 0 and no format.
    static HRESULT Create(const std::shared_ptr<SoftMixer>& theMixer, LPCDSBUFFERDESC theDesc,
                          MixerBuffer** theBuffer);
    // A stopped buffer at position 0 over the same samples, with this one's format,
    // frequency, volume and pan.
    HRESULT Duplicate(MixerBuffer** theDuplicate);

    // PCM, 1 or 2 channels, 8 or 16 bits, 100 to 100000 Hz, block alignment channels * bits / 8.
    static bool IsPlayableFormat(const WAVEFORMATEX& theFormat);

    HRESULT QueryInterface(REFIID theIid, void** theObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetFormat(LPWAVEFORMATEX theFormat, DWORD theSizeAllocated, DWORD* theSizeWritten) override;
    HRESULT GetFrequency(DWORD* theFrequency) override;
    HRESULT GetStatus(DWORD* theStatus) override;
    HRESULT Lock(DWORD theOffset, DWORD theBytes, LPVOID* thePtr1, DWORD* theBytes1, LPVOID* thePtr2,
                 DWORD* theBytes2, DWORD theFlags) override;
    HRESULT Play(DWORD theReserved, DWORD thePriority, DWORD theFlags) override;
    HRESULT SetCurrentPosition(DWORD thePosition) override;
    HRESULT SetFormat(LPCWAVEFORMATEX theFormat) override;
    HRESULT SetVolume(LONG theVolume) override;
    HRESULT SetPan(LONG thePan) override;
    HRESULT SetFrequency(DWORD theFrequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID thePtr1, DWORD theBytes1, LPVOID thePtr2, DWORD theBytes2) override;

    // What tests and the mixer look at.
    bool IsPrimary() const { return mPrimary; }
    const SoftMixer* Mixer() const { return mMixer.get(); }
    LONG Volume() const;
    LONG Pan() const;
    DWORD Frequency() const;
    DWORD PositionBytes() const;

    // Adds theFrames frames of this voice to the stereo sums; called by the mixer, its mutex held.
    void MixInto(int32_t* theSum, uint32_t theFrames);

private:
    MixerBuffer(const std::shared_ptr<SoftMixer>& theMixer, bool thePrimary);
    ~MixerBuffer() override;

    void UpdateGains();
    uint32_t FrameCount() const { return static_cast<uint32_t>(mData->size() / mFormat.nBlockAlign); }
    void ReadFrame(uint32_t theFrame, int32_t* theLeft, int32_t* theRight) const;

    std::shared_ptr<SoftMixer> mMixer;
    std::shared_ptr<std::vector<uint8_t>> mData;
    std::atomic<ULONG> mRefCount{1};
    bool mPrimary;
    DWORD mFlags = 0;
    WAVEFORMATEX mFormat{};
    LONG mVolume = 0;
    LONG mPan = 0;
    DWORD mFrequency = 0;
    uint64_t mPosition = 0; // in frames, 32.32 fixed point
    bool mPlaying = false;
    bool mLooping = false;
    int32_t mGainLeft = 65536;
    int32_t mGainRight = 65536;
};
} // namespace platform
