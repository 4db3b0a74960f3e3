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

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_FILENAME 0x00020000

// The system's own sounds (the click of a key ...) do not exist here: nothing plays and the
// call fails.
BOOL PlaySoundA(LPCSTR theSound, HMODULE theModule, DWORD theFlags);
