// The "bass.dll" stand-in: the second generation of the closed music library's entry points
// (it exports BASS_SetConfig), over our music engine. Streams are WAV or Ogg Vorbis files;
// modules are whatever libopenmpt reads. What the stand-in cannot do (effects, syncs,
// samples, plug-ins, level and data reads) fails with BASS_ERROR_NOTAVAIL.
//
// Values: channel volumes 0..100 (-1 leaves it), pans -100..100 (-101 leaves it),
// frequencies 100..100000 Hz with 0 for the file's own rate (-1 leaves it); the global
// volumes BASS_CONFIG_GVOL_STREAM (5) and BASS_CONFIG_GVOL_MUSIC (6) are 0..100 and scale
// every stream or every module. BASS_ChannelIsActive answers 0 stopped, 1 playing, 3 paused.
// A stream's position is a byte offset in its decoded 16-bit data (frames × channels × 2);
// a module's is 0x80000000 | row << 16 | order (the upper 32 bits are ignored). Playing with
// restart 1 rewinds, with 0 resumes where the channel stopped (a channel that ran to its end
// starts over). Handles are never 0; 0 means failure, with the reason in BASS_ErrorGetCode.
#pragma once

#include "platform/win32/Com.h"

#include <cstdint>

typedef uint64_t QWORD;
typedef DWORD HMUSIC;
typedef DWORD HSTREAM;
typedef DWORD HSAMPLE;
typedef DWORD HCHANNEL;
typedef DWORD HSYNC;
typedef DWORD HFX;
typedef DWORD HPLUGIN;
typedef void SYNCPROC(HSYNC theSync, DWORD theChannel, DWORD theData, DWORD theUser);

#define BASS_OK 0
#define BASS_ERROR_MEM 1
#define BASS_ERROR_FILEOPEN 2
#define BASS_ERROR_HANDLE 5
#define BASS_ERROR_FORMAT 6
#define BASS_ERROR_POSITION 7
#define BASS_ERROR_INIT 8
#define BASS_ERROR_ALREADY 14
#define BASS_ERROR_ILLTYPE 19
#define BASS_ERROR_ILLPARAM 20
#define BASS_ERROR_DEVICE 23
#define BASS_ERROR_NOPLAY 24
#define BASS_ERROR_NOTAVAIL 37
#define BASS_ERROR_FILEFORM 41
#define BASS_ERROR_UNKNOWN (-1)

#define BASS_SAMPLE_LOOP 4
#define BASS_MUSIC_RAMP 0x200
#define BASS_MUSIC_POSRESET 0x8000
#define BASS_MUSIC_ATTRIB_AMPLIFY 0
#define BASS_CONFIG_BUFFER 0
#define BASS_CONFIG_GVOL_STREAM 5
#define BASS_CONFIG_GVOL_MUSIC 6
#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1
#define BASS_ACTIVE_PAUSED 3
// The mark of a module position (order and row) among channel positions.
#define BASS_MUSIC_POSITION 0x80000000u

DWORD BASS_GetVersion();
// Device -1 (default) or 1; the output is mixed at 44100 Hz whatever the frequency.
BOOL BASS_Init(int theDevice, DWORD theFrequency, DWORD theFlags, HWND theWindow, const GUID* theClassId);
BOOL BASS_Free();
BOOL BASS_Stop();
BOOL BASS_Start();
BOOL BASS_SetVolume(DWORD theVolume);
DWORD BASS_GetVolume();
BOOL BASS_GetInfo(void* theInfo);
// The value set, or -1 for an unknown option or a value out of range.
DWORD BASS_SetConfig(DWORD theOption, DWORD theValue);
DWORD BASS_GetConfig(DWORD theOption);

BOOL BASS_ChannelStop(DWORD theHandle);
BOOL BASS_ChannelPlay(DWORD theHandle, BOOL theRestart);
BOOL BASS_ChannelPause(DWORD theHandle);
BOOL BASS_ChannelSetAttributes(DWORD theHandle, int theFrequency, int theVolume, int thePan);
BOOL BASS_ChannelGetAttributes(DWORD theHandle, DWORD* theFrequency, DWORD* theVolume, int* thePan);
BOOL BASS_ChannelSetPosition(DWORD theHandle, QWORD thePosition);
QWORD BASS_ChannelGetPosition(DWORD theHandle);
// Only BASS_SAMPLE_LOOP changes what plays; the other flags are kept.
BOOL BASS_ChannelSetFlags(DWORD theHandle, DWORD theFlags);
DWORD BASS_ChannelIsActive(DWORD theHandle);
BOOL BASS_ChannelSlideAttributes(DWORD theHandle, int theFrequency, int theVolume, int thePan, DWORD theTime);
DWORD BASS_ChannelIsSliding(DWORD theHandle);
DWORD BASS_ChannelGetLevel(DWORD theHandle);
HFX BASS_ChannelSetFX(DWORD theHandle, DWORD theType, int thePriority);
BOOL BASS_ChannelRemoveFX(DWORD theHandle, HFX theFx);
// A stream's length in bytes; -1 for a module.
QWORD BASS_ChannelGetLength(DWORD theHandle);
DWORD BASS_ChannelGetData(DWORD theHandle, void* theBuffer, DWORD theLength);
BOOL BASS_ChannelPreBuf(DWORD theHandle);
HSYNC BASS_ChannelSetSync(DWORD theHandle, DWORD theType, QWORD theParam, SYNCPROC* theProc, DWORD theUser);
BOOL BASS_ChannelRemoveSync(DWORD theHandle, HSYNC theSync);

// From a file by name (theMemory FALSE) or from theLength bytes at theFile. The frequency
// is ignored: modules render at the output rate.
HMUSIC BASS_MusicLoad(BOOL theMemory, const void* theFile, DWORD theOffset, DWORD theLength, DWORD theFlags,
                      DWORD theFrequency);
BOOL BASS_MusicFree(HMUSIC theHandle);
HSTREAM BASS_StreamCreateFile(BOOL theMemory, const void* theFile, DWORD theOffset, DWORD theLength,
                              DWORD theFlags);
BOOL BASS_StreamFree(HSTREAM theHandle);
BOOL BASS_FXSetParameters(HFX theFx, const void* theParameters);
BOOL BASS_FXGetParameters(HFX theFx, void* theParameters);
// BASS_MUSIC_ATTRIB_AMPLIFY only: 0..100, 50 by default, a gain of amplify / 50.
DWORD BASS_MusicGetAttribute(DWORD theHandle, DWORD theAttribute);
BOOL BASS_MusicSetAttribute(DWORD theHandle, DWORD theAttribute, DWORD theValue);
DWORD BASS_MusicGetOrders(HMUSIC theHandle);
// The order the mix plays; -1 on failure.
DWORD BASS_MusicGetOrderPosition(HMUSIC theHandle);
HPLUGIN BASS_PluginLoad(const char* theFile);
HSAMPLE BASS_SampleLoad(BOOL theMemory, const void* theFile, DWORD theOffset, DWORD theLength, DWORD theMax,
                        DWORD theFlags);
BOOL BASS_SampleFree(HSAMPLE theHandle);
BOOL BASS_SampleSetInfo(HSAMPLE theHandle, const void* theInfo);
BOOL BASS_SampleGetInfo(HSAMPLE theHandle, void* theInfo);
HCHANNEL BASS_SampleGetChannel(HSAMPLE theHandle, BOOL onlyNew);
BOOL BASS_SampleStop(HSAMPLE theHandle);
// The error of the calling thread's last call, BASS_OK after a success.
int BASS_ErrorGetCode();

namespace platform
{
// Registers the entries as "bass.dll" and ".\bass.dll" (the name the framework loads it by,
// from the working directory).
void RegisterBassModule();
} // namespace platform
