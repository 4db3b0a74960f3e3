// The system's wave-out volume, the winmm way. Here it is the audio stand-in's master gain,
// which only exists while a mixer does: without one the calls fail with MMSYSERR_NODRIVER.
#pragma once

#include "platform/win32/WinDefs.h"

typedef UINT MMRESULT;
typedef struct OvraWaveOut* HWAVEOUT;

#define MMSYSERR_NOERROR 0
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_INVALPARAM 11

// The volume has the left level in its low word and the right in its high word, 0 to 0xFFFF.
// The one device is device 0 (a null handle). The master gain is one level for both sides:
// reading gives it in both words, setting takes the low word.
MMRESULT waveOutGetVolume(HWAVEOUT theDevice, DWORD* theVolume);
MMRESULT waveOutSetVolume(HWAVEOUT theDevice, DWORD theVolume);
