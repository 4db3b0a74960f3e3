/*
 * Maps winmm's wave-out volume onto the mixer's master gain, one level for both channels. Any
 * device but the null handle is refused.
 */
#include "platform/win32/WaveOut.h"

#include "platform/dsound/SoftMixer.h"

MMRESULT waveOutGetVolume(HWAVEOUT theDevice, DWORD* theVolume)
{
    if (theDevice != nullptr)
        return MMSYSERR_BADDEVICEID;
    if (theVolume == nullptr)
        return MMSYSERR_INVALPARAM;
    if (!platform::HasMixer())
        return MMSYSERR_NODRIVER;
    DWORD aGain = platform::GetMasterGain();
    *theVolume = aGain | (aGain << 16);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT theDevice, DWORD theVolume)
{
    if (theDevice != nullptr)
        return MMSYSERR_BADDEVICEID;
    if (!platform::HasMixer())
        return MMSYSERR_NODRIVER;
    // The high word, the right level, is dropped.
    platform::SetMasterGain(theVolume & 0xFFFF);
    return MMSYSERR_NOERROR;
}

BOOL PlaySoundA(LPCSTR, HMODULE, DWORD)
{
    return FALSE;
}
