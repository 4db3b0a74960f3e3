/*
 * Loads the bass.dll library on demand and binds its exports into a BASS_INSTANCE's function
 * pointers, one instance shared by all users through a count. A missing required export, or a
 * missing file at the first acquire, ends the process with a message box and exit code 1, while a
 * missing optional export leaves its pointer null for callers to check. When BASS_SetConfig is
 * exported, Init and MusicLoad move to their wider pointer types and three more optional exports
 * are bound. Each AcquireBassLibrary must precede use and be paired with a ReleaseBassLibrary; the
 * release that takes the count to zero frees the library.
 */
#include "ovraappframework/media/BassLoader.h"

#include "platform/win32/MessageBox.h"
#include "platform/win32/Modules.h"

#include <cstdio>
#include <cstdlib>

namespace Ovra
{
// Null until the first acquire and again after the last release.
BASS_INSTANCE* gBassLibrary = nullptr;
std::atomic<int32_t> gBassLibraryUsers{0};

namespace
{
// The message box blocks until dismissed; exit then runs the process's normal exit handlers.
[[noreturn]] void FailWithMessage(const char* theText)
{
    MessageBoxA(nullptr, theText, "Error", MB_OK | MB_ICONERROR);
    // A missing library is a failure, so the exit code says so.
    exit(1);
}

// On a missing name CheckBassFunction ends the process before theEntry is assigned.
template <typename Func> void LoadRequired(HMODULE theLibrary, Func& theEntry, const char* theName)
{
    FARPROC anEntry = GetProcAddress(theLibrary, theName);
    CheckBassFunction(anEntry, theName);
    theEntry = reinterpret_cast<Func>(anEntry);
}

// A missing name leaves theEntry null.
template <typename Func> void LoadOptional(HMODULE theLibrary, Func& theEntry, const char* theName)
{
    theEntry = reinterpret_cast<Func>(GetProcAddress(theLibrary, theName));
}
} // namespace

BASS_INSTANCE::BASS_INSTANCE(const char* theFileName)
{
    mLibrary = LoadLibraryA(theFileName);
    // On a load failure no pointer is bound here; AcquireBassLibrary looks at mLibrary to detect
    // this.
    if (mLibrary == nullptr)
        return;
    HMODULE aLib = mLibrary;
    LoadRequired(aLib, BASS_Init, "BASS_Init");
    LoadRequired(aLib, BASS_Free, "BASS_Free");
    LoadRequired(aLib, BASS_Stop, "BASS_Stop");
    LoadRequired(aLib, BASS_Start, "BASS_Start");
    LoadOptional(aLib, BASS_SetGlobalVolumes, "BASS_SetGlobalVolumes");
    LoadOptional(aLib, BASS_SetVolume, "BASS_SetVolume");
    // At least one of the two volume setters must exist; callers use whichever is non-null.
    if (BASS_SetGlobalVolumes == nullptr && BASS_SetVolume == nullptr)
        FailWithMessage("Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll");
    LoadOptional(aLib, BASS_SetConfig, "BASS_SetConfig");
    LoadOptional(aLib, BASS_GetConfig, "BASS_GetConfig");
    LoadRequired(aLib, BASS_GetVolume, "BASS_GetVolume");
    LoadRequired(aLib, BASS_GetInfo, "BASS_GetInfo");
    LoadRequired(aLib, BASS_GetVersion, "BASS_GetVersion");
    LoadRequired(aLib, BASS_ChannelStop, "BASS_ChannelStop");
    LoadRequired(aLib, BASS_ChannelPlay, "BASS_ChannelPlay");
    LoadRequired(aLib, BASS_ChannelPause, "BASS_ChannelPause");
    LoadRequired(aLib, BASS_ChannelSetAttributes, "BASS_ChannelSetAttributes");
    LoadRequired(aLib, BASS_ChannelGetAttributes, "BASS_ChannelGetAttributes");
    LoadRequired(aLib, BASS_ChannelSetPosition, "BASS_ChannelSetPosition");
    LoadRequired(aLib, BASS_ChannelGetPosition, "BASS_ChannelGetPosition");
    LoadRequired(aLib, BASS_ChannelIsActive, "BASS_ChannelIsActive");
    LoadRequired(aLib, BASS_ChannelSetFlags, "BASS_ChannelSetFlags");
    LoadRequired(aLib, BASS_ChannelSlideAttributes, "BASS_ChannelSlideAttributes");
    LoadRequired(aLib, BASS_ChannelIsSliding, "BASS_ChannelIsSliding");
    LoadRequired(aLib, BASS_ChannelGetLevel, "BASS_ChannelGetLevel");
    LoadRequired(aLib, BASS_ChannelSetSync, "BASS_ChannelSetSync");
    LoadRequired(aLib, BASS_ChannelRemoveSync, "BASS_ChannelRemoveSync");
    LoadRequired(aLib, BASS_ChannelGetData, "BASS_ChannelGetData");
    LoadRequired(aLib, BASS_FXSetParameters, "BASS_FXSetParameters");
    LoadRequired(aLib, BASS_FXGetParameters, "BASS_FXGetParameters");
    LoadRequired(aLib, BASS_ChannelSetFX, "BASS_ChannelSetFX");
    LoadRequired(aLib, BASS_ChannelRemoveFX, "BASS_ChannelRemoveFX");
    LoadRequired(aLib, BASS_MusicLoad, "BASS_MusicLoad");
    LoadRequired(aLib, BASS_MusicFree, "BASS_MusicFree");
    LoadRequired(aLib, BASS_MusicGetAttribute, "BASS_MusicGetAttribute");
    LoadRequired(aLib, BASS_MusicSetAttribute, "BASS_MusicSetAttribute");
    LoadRequired(aLib, BASS_StreamCreateFile, "BASS_StreamCreateFile");
    LoadRequired(aLib, BASS_StreamFree, "BASS_StreamFree");
    LoadRequired(aLib, BASS_MusicGetOrders, "BASS_MusicGetOrders");
    LoadRequired(aLib, BASS_MusicGetOrderPosition, "BASS_MusicGetOrderPosition");
    LoadRequired(aLib, BASS_SampleLoad, "BASS_SampleLoad");
    LoadRequired(aLib, BASS_SampleFree, "BASS_SampleFree");
    LoadRequired(aLib, BASS_SampleSetInfo, "BASS_SampleSetInfo");
    LoadRequired(aLib, BASS_SampleGetInfo, "BASS_SampleGetInfo");
    LoadRequired(aLib, BASS_SampleGetChannel, "BASS_SampleGetChannel");
    LoadRequired(aLib, BASS_SampleStop, "BASS_SampleStop");
    LoadRequired(aLib, BASS_ErrorGetCode, "BASS_ErrorGetCode");

    // The presence of BASS_SetConfig is what marks the newer generation.
    mHasConfigInterface = BASS_SetConfig != nullptr;
    if (mHasConfigInterface)
    {
        // The same exports take one argument more in this generation.
        BASS_Init2 = reinterpret_cast<Init2Func>(reinterpret_cast<FARPROC>(BASS_Init));
        // Each old pointer is cleared once moved, so exactly one of BASS_Init and BASS_Init2 (and
        // likewise of the MusicLoad pair) is non-null.
        BASS_Init = nullptr;
        BASS_MusicLoad2 = reinterpret_cast<MusicLoad2Func>(reinterpret_cast<FARPROC>(BASS_MusicLoad));
        BASS_MusicLoad = nullptr;
        LoadOptional(aLib, BASS_PluginLoad, "BASS_PluginLoad");
        LoadOptional(aLib, BASS_ChannelGetLength, "BASS_ChannelGetLength");
        LoadOptional(aLib, BASS_ChannelPreBuf, "BASS_ChannelPreBuf");
    }
}

BASS_INSTANCE::~BASS_INSTANCE()
{
    if (mLibrary != nullptr)
        FreeLibrary(mLibrary);
}

bool BASS_INSTANCE::SetAmplify(DWORD theHandle, DWORD theAmp)
{
    // The library's result is ignored, so this reports true even when the call failed.
    BASS_MusicSetAttribute(theHandle, BASS_MUSIC_ATTRIB_AMPLIFY, theAmp);
    return true;
}

BOOL BASS_INSTANCE::PlayFromStart(DWORD theHandle)
{
    // TRUE restarts from the beginning; Resume passes FALSE to continue from the current position.
    return BASS_ChannelPlay(theHandle, TRUE);
}

BOOL BASS_INSTANCE::Resume(DWORD theHandle)
{
    return BASS_ChannelPlay(theHandle, FALSE);
}

BOOL BASS_INSTANCE::PlayStream(DWORD theHandle, bool theRestart, DWORD theFlags)
{
    // The flags are set before playing, and their result is ignored.
    BASS_ChannelSetFlags(theHandle, theFlags);
    return BASS_ChannelPlay(theHandle, theRestart ? TRUE : FALSE);
}

BOOL BASS_INSTANCE::PlayModuleAt(DWORD theHandle, int theOrder, DWORD theFlags)
{
    // The channel is stopped before its position is moved.
    BASS_ChannelStop(theHandle);
    // The 32-bit position widens with its sign, so its upper half is all ones.
    int32_t aPosition =
        static_cast<int32_t>((static_cast<uint32_t>(theOrder) & 0xFFFF) | BASS_MUSIC_POSITION);
    BASS_ChannelSetPosition(theHandle, static_cast<QWORD>(static_cast<int64_t>(aPosition)));
    BASS_ChannelSetFlags(theHandle, theFlags);
    return BASS_ChannelPlay(theHandle, FALSE);
}

void AcquireBassLibrary()
{
    // The count rises before the instance exists; only the first acquire creates it, and a failed
    // load exits rather than returning.
    ++gBassLibraryUsers;
    if (gBassLibrary == nullptr)
    {
        // Loaded by a relative path, from the process's current directory.
        gBassLibrary = new BASS_INSTANCE(".\\bass.dll");
        if (gBassLibrary->mLibrary == nullptr)
            FailWithMessage("Can't find bass.dll.");
    }
}

void ReleaseBassLibrary()
{
    // Without an instance the count is left untouched.
    if (gBassLibrary == nullptr)
        return;
    if (--gBassLibraryUsers <= 0)
    {
        // The pointer is cleared so that a later acquire loads the library again.
        delete gBassLibrary;
        gBassLibrary = nullptr;
    }
}

void CheckBassFunction(FARPROC theFunc, const char* theName)
{
    if (theFunc != nullptr)
        return;
    char aText[1024];
    // The name is cut to fit the 1024-byte buffer, terminator included.
    snprintf(aText, sizeof(aText), "%s function not found in bass.dll", theName);
    FailWithMessage(aText);
}
} // namespace Ovra
