// The BASS library, ".\bass.dll", loaded at run time and reached only through its table of
// entry points. Two generations of its interface are accepted; one that exports
// "BASS_SetConfig" is the second, whose BASS_Init and BASS_MusicLoad take one argument more.
// One table exists while it has users. A missing library or required entry ends the program
// (exit code 1) after a message box captioned "Error".
#pragma once

#include "platform/music/Bass.h"

#include <atomic>
#include <cstdint>

namespace Ovra
{
// The table of entry points into the loaded library. Callers reach it only through gBassLibrary
// and call the members as plain function pointers, branching on mHasConfigInterface where the two
// generations differ.
struct BASS_INSTANCE
{
    // There is one pointer type per distinct signature, and entries with the same signature share
    // a type. ChannelFunc, for example, serves stop, pause, pre-buffer and the free calls for
    // music, streams and samples alike.
    typedef DWORD (*GetVersionFunc)();
    typedef BOOL (*InitFunc)(int theDevice, DWORD theFrequency, DWORD theFlags, HWND theWindow);
    // The second generation's BASS_Init takes the same four arguments plus a class id, which
    // BassMusicInterface passes as null.
    typedef BOOL (*Init2Func)(int theDevice, DWORD theFrequency, DWORD theFlags, HWND theWindow,
                              const GUID* theClassId);
    typedef BOOL (*VoidFunc)();
    typedef BOOL (*SetGlobalVolumesFunc)(int theMusic, int theSample, int theStream);
    typedef BOOL (*SetVolumeFunc)(DWORD theVolume);
    typedef DWORD (*GetVolumeFunc)();
    typedef BOOL (*GetInfoFunc)(void* theInfo);
    typedef DWORD (*SetConfigFunc)(DWORD theOption, DWORD theValue);
    typedef DWORD (*GetConfigFunc)(DWORD theOption);
    typedef BOOL (*ChannelFunc)(DWORD theHandle);
    typedef BOOL (*ChannelPlayFunc)(DWORD theHandle, BOOL theRestart);
    typedef BOOL (*ChannelSetAttributesFunc)(DWORD theHandle, int theFrequency, int theVolume, int thePan);
    typedef BOOL (*ChannelGetAttributesFunc)(DWORD theHandle, DWORD* theFrequency, DWORD* theVolume,
                                             int* thePan);
    typedef BOOL (*ChannelSetPositionFunc)(DWORD theHandle, QWORD thePosition);
    // Shared by the position and length queries, both of which answer in 64 bits.
    typedef QWORD (*ChannelGetQwordFunc)(DWORD theHandle);
    typedef BOOL (*ChannelSetFlagsFunc)(DWORD theHandle, DWORD theFlags);
    typedef DWORD (*ChannelGetDwordFunc)(DWORD theHandle);
    typedef BOOL (*ChannelSlideAttributesFunc)(DWORD theHandle, int theFrequency, int theVolume, int thePan,
                                               DWORD theTime);
    typedef HFX (*ChannelSetFXFunc)(DWORD theHandle, DWORD theType, int thePriority);
    typedef BOOL (*ChannelRemoveFXFunc)(DWORD theHandle, HFX theFx);
    typedef DWORD (*ChannelGetDataFunc)(DWORD theHandle, void* theBuffer, DWORD theLength);
    typedef HSYNC (*ChannelSetSyncFunc)(DWORD theHandle, DWORD theType, QWORD theParam, SYNCPROC* theProc,
                                        DWORD theUser);
    typedef BOOL (*ChannelRemoveSyncFunc)(DWORD theHandle, HSYNC theSync);
    typedef HMUSIC (*MusicLoadFunc)(BOOL theMemory, const void* theFile, DWORD theOffset, DWORD theLength,
                                    DWORD theFlags);
    // The second generation's music loader takes a frequency after the flags; BassMusicInterface
    // passes 0.
    typedef HMUSIC (*MusicLoad2Func)(BOOL theMemory, const void* theFile, DWORD theOffset, DWORD theLength,
                                     DWORD theFlags, DWORD theFrequency);
    typedef HSTREAM (*StreamCreateFileFunc)(BOOL theMemory, const void* theFile, DWORD theOffset,
                                            DWORD theLength, DWORD theFlags);
    typedef BOOL (*FXSetParametersFunc)(HFX theFx, const void* theParameters);
    typedef BOOL (*FXGetParametersFunc)(HFX theFx, void* theParameters);
    typedef DWORD (*MusicGetAttributeFunc)(DWORD theHandle, DWORD theAttribute);
    typedef BOOL (*MusicSetAttributeFunc)(DWORD theHandle, DWORD theAttribute, DWORD theValue);
    typedef HPLUGIN (*PluginLoadFunc)(const char* theFile);
    typedef HSAMPLE (*SampleLoadFunc)(BOOL theMemory, const void* theFile, DWORD theOffset, DWORD theLength,
                                      DWORD theMax, DWORD theFlags);
    typedef BOOL (*SampleSetInfoFunc)(HSAMPLE theHandle, const void* theInfo);
    typedef BOOL (*SampleGetInfoFunc)(HSAMPLE theHandle, void* theInfo);
    typedef HCHANNEL (*SampleGetChannelFunc)(HSAMPLE theHandle, BOOL onlyNew);
    typedef int (*ErrorGetCodeFunc)();

    HMODULE mLibrary = nullptr;
    // Selects the branch at each call site. When true, callers use BASS_Init2, BASS_MusicLoad2 and
    // BASS_SetConfig; when false, they use BASS_Init, BASS_MusicLoad and BASS_SetGlobalVolumes.
    bool mHasConfigInterface = false;
    // Every entry starts null and is filled by the constructor's lookup.
    GetVersionFunc BASS_GetVersion = nullptr;
    InitFunc BASS_Init = nullptr;
    Init2Func BASS_Init2 = nullptr;
    VoidFunc BASS_Free = nullptr;
    VoidFunc BASS_Stop = nullptr;
    VoidFunc BASS_Start = nullptr;
    // BassMusicInterface::SetVolume tests this entry for null before calling it.
    SetGlobalVolumesFunc BASS_SetGlobalVolumes = nullptr;
    SetVolumeFunc BASS_SetVolume = nullptr;
    GetVolumeFunc BASS_GetVolume = nullptr;
    GetInfoFunc BASS_GetInfo = nullptr;
    SetConfigFunc BASS_SetConfig = nullptr;
    GetConfigFunc BASS_GetConfig = nullptr;
    ChannelFunc BASS_ChannelStop = nullptr;
    ChannelPlayFunc BASS_ChannelPlay = nullptr;
    ChannelFunc BASS_ChannelPause = nullptr;
    ChannelSetAttributesFunc BASS_ChannelSetAttributes = nullptr;
    ChannelGetAttributesFunc BASS_ChannelGetAttributes = nullptr;
    ChannelSetPositionFunc BASS_ChannelSetPosition = nullptr;
    ChannelGetQwordFunc BASS_ChannelGetPosition = nullptr;
    ChannelSetFlagsFunc BASS_ChannelSetFlags = nullptr;
    ChannelGetDwordFunc BASS_ChannelIsActive = nullptr;
    ChannelSlideAttributesFunc BASS_ChannelSlideAttributes = nullptr;
    ChannelGetDwordFunc BASS_ChannelIsSliding = nullptr;
    ChannelGetDwordFunc BASS_ChannelGetLevel = nullptr;
    ChannelSetFXFunc BASS_ChannelSetFX = nullptr;
    ChannelRemoveFXFunc BASS_ChannelRemoveFX = nullptr;
    ChannelGetQwordFunc BASS_ChannelGetLength = nullptr;
    ChannelGetDataFunc BASS_ChannelGetData = nullptr;
    ChannelFunc BASS_ChannelPreBuf = nullptr;
    ChannelSetSyncFunc BASS_ChannelSetSync = nullptr;
    ChannelRemoveSyncFunc BASS_ChannelRemoveSync = nullptr;
    MusicLoadFunc BASS_MusicLoad = nullptr;
    MusicLoad2Func BASS_MusicLoad2 = nullptr;
    ChannelFunc BASS_MusicFree = nullptr;
    StreamCreateFileFunc BASS_StreamCreateFile = nullptr;
    ChannelFunc BASS_StreamFree = nullptr;
    FXSetParametersFunc BASS_FXSetParameters = nullptr;
    FXGetParametersFunc BASS_FXGetParameters = nullptr;
    MusicGetAttributeFunc BASS_MusicGetAttribute = nullptr;
    MusicSetAttributeFunc BASS_MusicSetAttribute = nullptr;
    ChannelGetDwordFunc BASS_MusicGetOrders = nullptr;
    ChannelGetDwordFunc BASS_MusicGetOrderPosition = nullptr;
    PluginLoadFunc BASS_PluginLoad = nullptr;
    SampleLoadFunc BASS_SampleLoad = nullptr;
    ChannelFunc BASS_SampleFree = nullptr;
    SampleSetInfoFunc BASS_SampleSetInfo = nullptr;
    SampleGetInfoFunc BASS_SampleGetInfo = nullptr;
    SampleGetChannelFunc BASS_SampleGetChannel = nullptr;
    ChannelFunc BASS_SampleStop = nullptr;
    ErrorGetCodeFunc BASS_ErrorGetCode = nullptr;

    // Loads the library and looks up the entries; the first missing required one ends the
    // program. A library that does not load leaves mLibrary null.
    explicit BASS_INSTANCE(const char* theFileName);
    virtual ~BASS_INSTANCE();
    // Copying is deleted so that the one table cannot be duplicated along with its library handle.
    BASS_INSTANCE(const BASS_INSTANCE&) = delete;
    BASS_INSTANCE& operator=(const BASS_INSTANCE&) = delete;

    // BASS_MusicSetAttribute (amplify); true whatever the library answers.
    bool SetAmplify(DWORD theHandle, DWORD theAmp);
    // Used to restart a channel that is already playing, and to start a module fade-in when no
    // order is given.
    BOOL PlayFromStart(DWORD theHandle);
    // Used for single songs and for every paused channel in ResumeAllMusic.
    BOOL Resume(DWORD theHandle);
    // StartStream passes theRestart as true for any offset other than -1. theFlags carries
    // BASS_SAMPLE_LOOP unless the song is to play once.
    BOOL PlayStream(DWORD theHandle, bool theRestart, DWORD theFlags);
    // Stops, moves to the order (low 16 bits) with row 0, sets the flags and plays on.
    BOOL PlayModuleAt(DWORD theHandle, int theOrder, DWORD theFlags);
};

// Valid only between an AcquireBassLibrary and its matching ReleaseBassLibrary. BassMusicInterface
// takes the library first in its constructor and gives it back last in its destructor, and every
// call through this pointer happens in between.
extern BASS_INSTANCE* gBassLibrary;
// Counts the current holders; it is atomic so that increments and decrements from different
// threads are not lost.
extern std::atomic<int32_t> gBassLibraryUsers;

// Each call must be matched by one ReleaseBassLibrary, and the pair must bracket all use of
// gBassLibrary.
void AcquireBassLibrary();
void ReleaseBassLibrary();
// Ends the program with "<name> function not found in bass.dll" when theFunc is null.
void CheckBassFunction(FARPROC theFunc, const char* theName);
} // namespace Ovra
