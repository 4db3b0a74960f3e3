// The DirectSound stand-in: the device and buffer interfaces in COM shape, the format and
// buffer-description records and the flags with their Windows values. One software mixer
// (SoftMixer) plays every buffer; an output driver pulls it ("sdl", or "render" where nothing
// is opened and tests pull the mix themselves).
#pragma once

#include "platform/dsound/DSoundErrors.h"
#include "platform/win32/Com.h"

#include <string>

#define WAVE_FORMAT_PCM 1

struct WAVEFORMATEX
{
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

struct DSBUFFERDESC
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
};
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

// Cooperative levels
#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

// Buffer capabilities
#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCHARDWARE 0x00000004
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRL3D 0x00000010
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_CTRLPOSITIONNOTIFY 0x00000100
#define DSBCAPS_STICKYFOCUS 0x00004000
#define DSBCAPS_GLOBALFOCUS 0x00008000
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000
#define DSBCAPS_MUTE3DATMAXDISTANCE 0x00020000

#define DSBPLAY_LOOPING 0x00000001

#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004

#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 100000
#define DSBPAN_LEFT (-10000)
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBSIZE_MAX 0x0FFFFFFF

inline constexpr IID IID_IDirectSound = {
    0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr IID IID_IDirectSoundBuffer = {
    0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

class IDirectSoundBuffer : public IUnknown
{
public:
    virtual HRESULT GetFormat(LPWAVEFORMATEX theFormat, DWORD theSizeAllocated, DWORD* theSizeWritten) = 0;
    virtual HRESULT GetFrequency(DWORD* theFrequency) = 0;
    virtual HRESULT GetStatus(DWORD* theStatus) = 0;
    virtual HRESULT Lock(DWORD theOffset, DWORD theBytes, LPVOID* thePtr1, DWORD* theBytes1, LPVOID* thePtr2,
                         DWORD* theBytes2, DWORD theFlags) = 0;
    virtual HRESULT Play(DWORD theReserved, DWORD thePriority, DWORD theFlags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD thePosition) = 0;
    virtual HRESULT SetFormat(LPCWAVEFORMATEX theFormat) = 0;
    virtual HRESULT SetVolume(LONG theVolume) = 0;
    virtual HRESULT SetPan(LONG thePan) = 0;
    virtual HRESULT SetFrequency(DWORD theFrequency) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(LPVOID thePtr1, DWORD theBytes1, LPVOID thePtr2, DWORD theBytes2) = 0;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

class IDirectSound : public IUnknown
{
public:
    virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC theDesc, LPDIRECTSOUNDBUFFER* theBuffer,
                                      LPUNKNOWN theOuter) = 0;
    virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER theOriginal,
                                         LPDIRECTSOUNDBUFFER* theDuplicate) = 0;
    virtual HRESULT SetCooperativeLevel(HWND theWindow, DWORD theLevel) = 0;
};
typedef IDirectSound* LPDIRECTSOUND;

// The entry "DirectSoundCreate" of the module "dsound.dll". Only the default device (null
// guid) exists; aggregation is refused.
typedef HRESULT (*LPDIRECTSOUNDCREATE)(LPCGUID theDevice, LPDIRECTSOUND* theDirectSound, LPUNKNOWN theOuter);
HRESULT DirectSoundCreate(LPCGUID theDevice, LPDIRECTSOUND* theDirectSound, LPUNKNOWN theOuter);

namespace platform
{
// Registers "dsound.dll" with its entry "DirectSoundCreate".
void RegisterDSoundModule();

// Chooses the output of devices created from now on: "sdl" (default) or "render". False,
// keeping the current driver, for any other name.
bool SetAudioOutputDriver(const std::string& theName);
std::string GetAudioOutputDriver();

// The next call of the named operation ("DirectSoundCreate", "CreateSoundBuffer", "Play", ...)
// on any object fails with theResult and does nothing else. False for a name that is no
// operation of the stand-in.
bool InjectDSoundFailure(const std::string& theOperation, HRESULT theResult);
void ClearDSoundFailures();
} // namespace platform
