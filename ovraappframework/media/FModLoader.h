// The FMOD library, "fmod.dll", loaded at run time and reached only through its table of
// thirty entry points. One table exists while it has users: AcquireFModLibrary loads it on
// the first use, ReleaseFModLibrary frees it with the last. A missing library or entry
// ends the program (exit code 1) after a message box captioned "Error".
#pragma once

#include "platform/win32/WinDefs.h"

#include <atomic>
#include <cstdint>

struct FSOUND_SAMPLE;
struct FSOUND_STREAM;
struct FMUSIC_MODULE;

namespace Ovra
{
struct FMOD_INSTANCE
{
    typedef BOOL (*SetBufferSizeFunc)(int theLengthMs);
    typedef BOOL (*SetHWNDFunc)(void* theWindow);
    typedef BOOL (*InitFunc)(int theMixRate, int theMaxChannels, unsigned int theFlags);
    typedef void (*CloseFunc)();
    typedef FSOUND_SAMPLE* (*SampleLoadFunc)(int theIndex, const char* theName, unsigned int theMode,
                                             int theMemLength);
    typedef FSOUND_SAMPLE* (*SampleAllocFunc)(int theIndex, int theLength, unsigned int theMode,
                                              int theFrequency, int theVolume, int thePan, int thePriority);
    typedef void (*SampleFreeFunc)(FSOUND_SAMPLE* theSample);
    typedef BOOL (*SampleLockFunc)(FSOUND_SAMPLE* theSample, int theOffset, int theLength, void** thePtr1,
                                   void** thePtr2, unsigned int* theLength1, unsigned int* theLength2);
    typedef BOOL (*SampleUnlockFunc)(FSOUND_SAMPLE* theSample, void* thePtr1, void* thePtr2,
                                     unsigned int theLength1, unsigned int theLength2);
    typedef BOOL (*SampleSetLoopPointsFunc)(FSOUND_SAMPLE* theSample, int theStart, int theEnd);
    typedef unsigned int (*SampleGetLengthFunc)(FSOUND_SAMPLE* theSample);
    typedef BOOL (*SampleGetDefaultsFunc)(FSOUND_SAMPLE* theSample, int* theFrequency, int* theVolume,
                                          int* thePan, int* thePriority);
    typedef unsigned int (*SampleGetModeFunc)(FSOUND_SAMPLE* theSample);
    typedef int (*PlaySoundFunc)(int theChannel, FSOUND_SAMPLE* theSample);
    typedef BOOL (*StopSoundFunc)(int theChannel);
    typedef BOOL (*SetVolumeFunc)(int theChannel, int theVolume);
    typedef BOOL (*SetPausedFunc)(int theChannel, int thePaused);
    typedef BOOL (*SetLoopModeFunc)(int theChannel, unsigned int theLoopMode);
    typedef BOOL (*IsPlayingFunc)(int theChannel);
    typedef FSOUND_STREAM* (*StreamOpenFileFunc)(const char* theFileName, unsigned int theMode, int theSize);
    typedef BOOL (*StreamCloseFunc)(FSOUND_STREAM* theStream);
    typedef int (*StreamPlayFunc)(int theChannel, FSOUND_STREAM* theStream);
    typedef FMUSIC_MODULE* (*MusicLoadSongFunc)(const char* theFileName);
    typedef BOOL (*MusicSongFunc)(FMUSIC_MODULE* theModule);
    typedef BOOL (*MusicSongIntFunc)(FMUSIC_MODULE* theModule, int theValue);

    HMODULE mLibrary = nullptr;
    SetBufferSizeFunc FSOUND_SetBufferSize = nullptr;
    SetHWNDFunc FSOUND_SetHWND = nullptr;
    InitFunc FSOUND_Init = nullptr;
    CloseFunc FSOUND_Close = nullptr;
    SampleLoadFunc FSOUND_Sample_Load = nullptr;
    SampleAllocFunc FSOUND_Sample_Alloc = nullptr;
    SampleFreeFunc FSOUND_Sample_Free = nullptr;
    SampleLockFunc FSOUND_Sample_Lock = nullptr;
    SampleUnlockFunc FSOUND_Sample_Unlock = nullptr;
    SampleSetLoopPointsFunc FSOUND_Sample_SetLoopPoints = nullptr;
    SampleGetLengthFunc FSOUND_Sample_GetLength = nullptr;
    SampleGetDefaultsFunc FSOUND_Sample_GetDefaults = nullptr;
    SampleGetModeFunc FSOUND_Sample_GetMode = nullptr;
    PlaySoundFunc FSOUND_PlaySound = nullptr;
    StopSoundFunc FSOUND_StopSound = nullptr;
    SetVolumeFunc FSOUND_SetVolume = nullptr;
    SetPausedFunc FSOUND_SetPaused = nullptr;
    SetLoopModeFunc FSOUND_SetLoopMode = nullptr;
    IsPlayingFunc FSOUND_IsPlaying = nullptr;
    StreamOpenFileFunc FSOUND_Stream_OpenFile = nullptr;
    StreamCloseFunc FSOUND_Stream_Close = nullptr;
    StreamPlayFunc FSOUND_Stream_Play = nullptr;
    MusicLoadSongFunc FMUSIC_LoadSong = nullptr;
    MusicSongFunc FMUSIC_PlaySong = nullptr;
    MusicSongFunc FMUSIC_StopSong = nullptr;
    MusicSongIntFunc FMUSIC_SetLooping = nullptr;
    MusicSongIntFunc FMUSIC_SetOrder = nullptr;
    MusicSongIntFunc FMUSIC_SetPaused = nullptr;
    MusicSongIntFunc FMUSIC_SetMasterVolume = nullptr;
    MusicSongFunc FMUSIC_IsPlaying = nullptr;

    // Loads the library and looks up every entry in table order; the first missing entry
    // ends the program. A library that does not load leaves mLibrary null.
    explicit FMOD_INSTANCE(const char* theFileName);
    virtual ~FMOD_INSTANCE();
    FMOD_INSTANCE(const FMOD_INSTANCE&) = delete;
    FMOD_INSTANCE& operator=(const FMOD_INSTANCE&) = delete;
};

extern FMOD_INSTANCE* gFModLibrary;
extern std::atomic<int32_t> gFModLibraryUsers;

void AcquireFModLibrary();
void ReleaseFModLibrary();
// Ends the program with "\"<name>\" function not found in fmod.dll" when theFunc is null.
void CheckFModFunction(FARPROC theFunc, const char* theName);
} // namespace Ovra
