/*
 * Loads the FMOD library at run time and fills a table of its entry points, shared by every user
 * through the global gFModLibrary. AcquireFModLibrary counts a user and builds the table on first
 * use, and ReleaseFModLibrary deletes it once the count drops to zero. Each lookup goes through
 * CheckFModFunction, so a table that is built always has its entry pointers set. Acquire must come
 * before any call through gFModLibrary, and each Acquire should be paired with one Release.
 */
#include "ovraappframework/media/FModLoader.h"

#include "platform/win32/MessageBox.h"
#include "platform/win32/Modules.h"

#include <cstdio>
#include <cstdlib>

namespace Ovra
{
// Null until the first AcquireFModLibrary and again after the last release; callers reach every
// library call through it.
FMOD_INSTANCE* gFModLibrary = nullptr;
// The number of Acquire calls not yet matched by a Release; the table is deleted when it reaches
// zero or below.
std::atomic<int32_t> gFModLibraryUsers{0};

namespace
{
// Looks up one entry by its exact exported name. CheckFModFunction ends the program on a null
// result, so the cast never stores a null pointer.
template <typename Func> void LoadEntry(HMODULE theLibrary, Func& theEntry, const char* theName)
{
    FARPROC anEntry = GetProcAddress(theLibrary, theName);
    CheckFModFunction(anEntry, theName);
    theEntry = reinterpret_cast<Func>(anEntry);
}

// Shows the text in a modal error box with no owner window, then exits; it never returns to the
// caller.
[[noreturn]] void FailWithMessage(const char* theText)
{
    MessageBoxA(nullptr, theText, "Error", MB_OK | MB_ICONERROR);
    // A missing library is a failure, so the exit code says so.
    exit(1);
}
} // namespace

// Returns early on a failed load, leaving every entry null; AcquireFModLibrary checks mLibrary to
// detect this.
FMOD_INSTANCE::FMOD_INSTANCE(const char* theFileName)
{
    mLibrary = LoadLibraryA(theFileName);
    if (mLibrary == nullptr)
        return;
    // The names are looked up exactly as written, decoration included; a name that does not match
    // an export ends the program here.
    LoadEntry(mLibrary, FSOUND_SetBufferSize, "_FSOUND_SetBufferSize@4");
    LoadEntry(mLibrary, FSOUND_SetHWND, "_FSOUND_SetHWND@4");
    LoadEntry(mLibrary, FSOUND_Init, "_FSOUND_Init@12");
    LoadEntry(mLibrary, FSOUND_Close, "_FSOUND_Close@0");
    LoadEntry(mLibrary, FSOUND_Sample_Load, "_FSOUND_Sample_Load@16");
    LoadEntry(mLibrary, FSOUND_Sample_Alloc, "_FSOUND_Sample_Alloc@28");
    LoadEntry(mLibrary, FSOUND_Sample_Free, "_FSOUND_Sample_Free@4");
    LoadEntry(mLibrary, FSOUND_Sample_Lock, "_FSOUND_Sample_Lock@28");
    LoadEntry(mLibrary, FSOUND_Sample_Unlock, "_FSOUND_Sample_Unlock@20");
    LoadEntry(mLibrary, FSOUND_Sample_SetLoopPoints, "_FSOUND_Sample_SetLoopPoints@12");
    LoadEntry(mLibrary, FSOUND_Sample_GetLength, "_FSOUND_Sample_GetLength@4");
    LoadEntry(mLibrary, FSOUND_Sample_GetDefaults, "_FSOUND_Sample_GetDefaults@20");
    LoadEntry(mLibrary, FSOUND_Sample_GetMode, "_FSOUND_Sample_GetMode@4");
    LoadEntry(mLibrary, FSOUND_PlaySound, "_FSOUND_PlaySound@8");
    LoadEntry(mLibrary, FSOUND_StopSound, "_FSOUND_StopSound@4");
    LoadEntry(mLibrary, FSOUND_SetVolume, "_FSOUND_SetVolume@8");
    LoadEntry(mLibrary, FSOUND_SetPaused, "_FSOUND_SetPaused@8");
    LoadEntry(mLibrary, FSOUND_SetLoopMode, "_FSOUND_SetLoopMode@8");
    LoadEntry(mLibrary, FSOUND_IsPlaying, "_FSOUND_IsPlaying@4");
    LoadEntry(mLibrary, FSOUND_Stream_OpenFile, "_FSOUND_Stream_OpenFile@12");
    LoadEntry(mLibrary, FSOUND_Stream_Close, "_FSOUND_Stream_Close@4");
    LoadEntry(mLibrary, FSOUND_Stream_Play, "_FSOUND_Stream_Play@8");
    LoadEntry(mLibrary, FMUSIC_LoadSong, "_FMUSIC_LoadSong@4");
    LoadEntry(mLibrary, FMUSIC_PlaySong, "_FMUSIC_PlaySong@4");
    LoadEntry(mLibrary, FMUSIC_StopSong, "_FMUSIC_StopSong@4");
    LoadEntry(mLibrary, FMUSIC_SetLooping, "_FMUSIC_SetLooping@8");
    LoadEntry(mLibrary, FMUSIC_SetOrder, "_FMUSIC_SetOrder@8");
    LoadEntry(mLibrary, FMUSIC_SetPaused, "_FMUSIC_SetPaused@8");
    LoadEntry(mLibrary, FMUSIC_SetMasterVolume, "_FMUSIC_SetMasterVolume@8");
    LoadEntry(mLibrary, FMUSIC_IsPlaying, "_FMUSIC_IsPlaying@4");
}

FMOD_INSTANCE::~FMOD_INSTANCE()
{
    if (mLibrary != nullptr)
        FreeLibrary(mLibrary);
}

// The count is raised before the table exists, so a later Release still balances it. A missing DLL
// ends the program instead of returning.
void AcquireFModLibrary()
{
    ++gFModLibraryUsers;
    if (gFModLibrary == nullptr)
    {
        gFModLibrary = new FMOD_INSTANCE("fmod.dll");
        if (gFModLibrary->mLibrary == nullptr)
            FailWithMessage("Can't find fmod.dll.");
    }
}

// Does nothing when no table exists. Otherwise it lowers the count, and the last user frees the
// DLL through the destructor and clears the pointer.
void ReleaseFModLibrary()
{
    if (gFModLibrary == nullptr)
        return;
    if (--gFModLibraryUsers <= 0)
    {
        delete gFModLibrary;
        gFModLibrary = nullptr;
    }
}

void CheckFModFunction(FARPROC theFunc, const char* theName)
{
    if (theFunc != nullptr)
        return;
    char aText[1024];
    snprintf(aText, sizeof(aText), "\"%s\" function not found in fmod.dll", theName);
    FailWithMessage(aText);
}
} // namespace Ovra
