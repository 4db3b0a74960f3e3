/*
 * Wraps audio library functions so that each call made through the registered module is logged as
 * one formatted line in gCalls before or after it is passed on to the real function. Entries
 * builds the name-to-address table for either generation of the interface, using logging wrappers
 * for the calls the tests compare and the library's plain functions, which log nothing, for the
 * rest. Register and RegisterWithout put that table under both module names. SetInitGain makes the
 * Init wrapper change the master gain, and CallsFrom cuts the log at the first line with a given
 * prefix.
 */
#include "tests/ovraappframework/media/BassRecorder.h"

#include "platform/dsound/SoftMixer.h"
#include "platform/music/Bass.h"
#include "platform/win32/Modules.h"

#include <cinttypes>
#include <cstdio>

namespace bassrec
{
// The tests clear it before each step they check, and Register clears it too.
std::vector<std::string> gCalls;

namespace
{
// -1 turns the override off; any value of 0 or more is written to the master gain in Init2.
int32_t gInitGain = -1;

template <typename... Args> void Log(const char* theFormat, Args... theArgs)
{
    // snprintf cuts a line longer than 255 characters instead of writing past the buffer.
    char aText[256];
    snprintf(aText, sizeof(aText), theFormat, theArgs...);
    gCalls.push_back(aText);
}

BOOL Init2(int theDevice, DWORD theFrequency, DWORD theFlags, HWND theWindow, const GUID* theClassId)
{
    // Only whether a class id was given is logged, as guid or null.
    Log("Init %d %u %u %s", theDevice, theFrequency, theFlags, theClassId == nullptr ? "null" : "guid");
    // The gain changes before the library starts, so a test can see whether start-up restores the
    // value it read.
    if (gInitGain >= 0)
        platform::SetMasterGain(static_cast<uint32_t>(gInitGain));
    return BASS_Init(theDevice == -1 ? -1 : theDevice, theFrequency, theFlags, theWindow, theClassId);
}

BOOL Init1(int theDevice, DWORD theFrequency, DWORD theFlags, HWND theWindow)
{
    // The first-generation form has no class id; nullptr is passed for it to the five-argument
    // BASS_Init.
    Log("Init %d %u %u", theDevice, theFrequency, theFlags);
    return BASS_Init(theDevice, theFrequency, theFlags, theWindow, nullptr);
}

BOOL Free()
{
    Log("Free");
    return BASS_Free();
}
BOOL Stop()
{
    Log("Stop");
    return BASS_Stop();
}
BOOL Start()
{
    Log("Start");
    return BASS_Start();
}
DWORD SetConfig(DWORD theOption, DWORD theValue)
{
    Log("SetConfig %u %u", theOption, theValue);
    return BASS_SetConfig(theOption, theValue);
}
BOOL SetGlobalVolumes(int theMusic, int theSample, int theStream)
{
    // Only logs: no library function runs and TRUE is always returned, so this call leaves the mix
    // unchanged.
    Log("SetGlobalVolumes %d %d %d", theMusic, theSample, theStream);
    return TRUE;
}
BOOL ChannelStop(DWORD theHandle)
{
    Log("ChannelStop %u", theHandle);
    return BASS_ChannelStop(theHandle);
}
BOOL ChannelPlay(DWORD theHandle, BOOL theRestart)
{
    Log("ChannelPlay %u %d", theHandle, theRestart);
    return BASS_ChannelPlay(theHandle, theRestart);
}
BOOL ChannelPause(DWORD theHandle)
{
    Log("ChannelPause %u", theHandle);
    return BASS_ChannelPause(theHandle);
}
BOOL ChannelSetAttributes(DWORD theHandle, int theFrequency, int theVolume, int thePan)
{
    Log("ChannelSetAttributes %u %d %d %d", theHandle, theFrequency, theVolume, thePan);
    return BASS_ChannelSetAttributes(theHandle, theFrequency, theVolume, thePan);
}
BOOL ChannelSetPosition(DWORD theHandle, QWORD thePosition)
{
    // PRIx64 prints the whole 64-bit position, so values with high bits set appear in full, as in
    // 0xffffffff80000002.
    Log("ChannelSetPosition %u 0x%" PRIx64, theHandle, thePosition);
    return BASS_ChannelSetPosition(theHandle, thePosition);
}
BOOL ChannelSetFlags(DWORD theHandle, DWORD theFlags)
{
    Log("ChannelSetFlags %u 0x%x", theHandle, theFlags);
    return BASS_ChannelSetFlags(theHandle, theFlags);
}
HMUSIC MusicLoad2(BOOL theMemory, const void* theFile, DWORD theOffset, DWORD theLength, DWORD theFlags,
                  DWORD theFrequency)
{
    // The load runs before the log line so the handle it returns can follow the arrow, where
    // Created reads it back.
    HMUSIC aMusic = BASS_MusicLoad(theMemory, theFile, theOffset, theLength, theFlags, theFrequency);
    Log("MusicLoad %d 0x%x %u -> %u", theMemory, theFlags, theFrequency, aMusic);
    return aMusic;
}
HMUSIC MusicLoad1(BOOL theMemory, const void* theFile, DWORD theOffset, DWORD theLength, DWORD theFlags)
{
    // Frequency 0 is passed for the argument the first-generation form lacks.
    HMUSIC aMusic = BASS_MusicLoad(theMemory, theFile, theOffset, theLength, theFlags, 0);
    Log("MusicLoad %d 0x%x -> %u", theMemory, theFlags, aMusic);
    return aMusic;
}
BOOL MusicFree(HMUSIC theHandle)
{
    Log("MusicFree %u", theHandle);
    return BASS_MusicFree(theHandle);
}
HSTREAM StreamCreateFile(BOOL theMemory, const void* theFile, DWORD theOffset, DWORD theLength,
                         DWORD theFlags)
{
    HSTREAM aStream = BASS_StreamCreateFile(theMemory, theFile, theOffset, theLength, theFlags);
    // theFile is printed as a C string, so this wrapper expects a file name, not a memory block.
    Log("StreamCreateFile %d %s %u %u %u -> %u", theMemory, static_cast<const char*>(theFile), theOffset,
        theLength, theFlags, aStream);
    return aStream;
}
BOOL StreamFree(HSTREAM theHandle)
{
    Log("StreamFree %u", theHandle);
    return BASS_StreamFree(theHandle);
}
BOOL MusicSetAttribute(DWORD theHandle, DWORD theAttribute, DWORD theValue)
{
    Log("MusicSetAttribute %u %u %u", theHandle, theAttribute, theValue);
    return BASS_MusicSetAttribute(theHandle, theAttribute, theValue);
}

// Pairs an export name with the address handed out for it.
#define ENTRY(name, func)                                                                                    \
    {                                                                                                        \
        name, reinterpret_cast<FARPROC>(&func)                                                               \
    }

platform::ModuleEntries Entries(bool theSecondGeneration)
{
    // Entries both generations share; the logged wrappers cover the calls the tests compare.
    platform::ModuleEntries anEntries = {
        ENTRY("BASS_GetVersion", BASS_GetVersion),
        ENTRY("BASS_Free", Free),
        ENTRY("BASS_Stop", Stop),
        ENTRY("BASS_Start", Start),
        ENTRY("BASS_SetVolume", BASS_SetVolume),
        ENTRY("BASS_GetVolume", BASS_GetVolume),
        ENTRY("BASS_GetInfo", BASS_GetInfo),
        ENTRY("BASS_ChannelStop", ChannelStop),
        ENTRY("BASS_ChannelPlay", ChannelPlay),
        ENTRY("BASS_ChannelPause", ChannelPause),
        ENTRY("BASS_ChannelSetAttributes", ChannelSetAttributes),
        ENTRY("BASS_ChannelGetAttributes", BASS_ChannelGetAttributes),
        ENTRY("BASS_ChannelSetPosition", ChannelSetPosition),
        ENTRY("BASS_ChannelGetPosition", BASS_ChannelGetPosition),
        ENTRY("BASS_ChannelSetFlags", ChannelSetFlags),
        ENTRY("BASS_ChannelIsActive", BASS_ChannelIsActive),
        ENTRY("BASS_ChannelSlideAttributes", BASS_ChannelSlideAttributes),
        ENTRY("BASS_ChannelIsSliding", BASS_ChannelIsSliding),
        ENTRY("BASS_ChannelGetLevel", BASS_ChannelGetLevel),
        ENTRY("BASS_ChannelSetFX", BASS_ChannelSetFX),
        ENTRY("BASS_ChannelRemoveFX", BASS_ChannelRemoveFX),
        ENTRY("BASS_ChannelGetData", BASS_ChannelGetData),
        ENTRY("BASS_ChannelSetSync", BASS_ChannelSetSync),
        ENTRY("BASS_ChannelRemoveSync", BASS_ChannelRemoveSync),
        ENTRY("BASS_MusicFree", MusicFree),
        ENTRY("BASS_StreamCreateFile", StreamCreateFile),
        ENTRY("BASS_StreamFree", StreamFree),
        ENTRY("BASS_FXSetParameters", BASS_FXSetParameters),
        ENTRY("BASS_FXGetParameters", BASS_FXGetParameters),
        ENTRY("BASS_MusicGetAttribute", BASS_MusicGetAttribute),
        ENTRY("BASS_MusicSetAttribute", MusicSetAttribute),
        ENTRY("BASS_MusicGetOrders", BASS_MusicGetOrders),
        ENTRY("BASS_MusicGetOrderPosition", BASS_MusicGetOrderPosition),
        ENTRY("BASS_SampleLoad", BASS_SampleLoad),
        ENTRY("BASS_SampleFree", BASS_SampleFree),
        ENTRY("BASS_SampleSetInfo", BASS_SampleSetInfo),
        ENTRY("BASS_SampleGetInfo", BASS_SampleGetInfo),
        ENTRY("BASS_SampleGetChannel", BASS_SampleGetChannel),
        ENTRY("BASS_SampleStop", BASS_SampleStop),
        ENTRY("BASS_ErrorGetCode", BASS_ErrorGetCode),
    };
    // The second generation adds SetConfig, GetConfig, ChannelGetLength and the optional
    // ChannelPreBuf and PluginLoad; the first adds only SetGlobalVolumes, so which volume call the
    // loader finds follows the table registered.
    if (theSecondGeneration)
    {
        anEntries["BASS_Init"] = reinterpret_cast<FARPROC>(&Init2);
        anEntries["BASS_MusicLoad"] = reinterpret_cast<FARPROC>(&MusicLoad2);
        anEntries["BASS_SetConfig"] = reinterpret_cast<FARPROC>(&SetConfig);
        anEntries["BASS_GetConfig"] = reinterpret_cast<FARPROC>(&BASS_GetConfig);
        anEntries["BASS_ChannelGetLength"] = reinterpret_cast<FARPROC>(&BASS_ChannelGetLength);
        anEntries["BASS_ChannelPreBuf"] = reinterpret_cast<FARPROC>(&BASS_ChannelPreBuf);
        anEntries["BASS_PluginLoad"] = reinterpret_cast<FARPROC>(&BASS_PluginLoad);
    }
    else
    {
        anEntries["BASS_Init"] = reinterpret_cast<FARPROC>(&Init1);
        anEntries["BASS_MusicLoad"] = reinterpret_cast<FARPROC>(&MusicLoad1);
        anEntries["BASS_SetGlobalVolumes"] = reinterpret_cast<FARPROC>(&SetGlobalVolumes);
    }
    return anEntries;
}
#undef ENTRY

void RegisterEntries(const platform::ModuleEntries& theEntries)
{
    // The same table goes under both names the loader may ask for.
    platform::RegisterModule("bass.dll", theEntries);
    platform::RegisterModule(".\\bass.dll", theEntries);
}
} // namespace

void Register(bool theSecondGeneration)
{
    // Clearing first keeps calls from an earlier start out of the next comparison.
    gCalls.clear();
    RegisterEntries(Entries(theSecondGeneration));
}

void RegisterWithout(const std::vector<std::string>& theMissing)
{
    // Starts from the second-generation table, which already lacks BASS_SetGlobalVolumes; erasing
    // a name the table lacks does nothing.
    platform::ModuleEntries anEntries = Entries(true);
    for (const std::string& aName : theMissing)
        anEntries.erase(aName);
    RegisterEntries(anEntries);
}

void SetInitGain(int32_t theGain)
{
    // Takes effect at the next Init2; Init1 ignores it.
    gInitGain = theGain;
}

std::vector<std::string> CallsFrom(const std::string& thePrefix)
{
    // Returns the log from the first line starting with thePrefix to the end, or an empty vector
    // if none matches; an empty prefix matches the first line, so the whole log comes back.
    for (size_t i = 0; i < gCalls.size(); ++i)
        if (gCalls[i].compare(0, thePrefix.size(), thePrefix) == 0)
            return std::vector<std::string>(gCalls.begin() + static_cast<std::ptrdiff_t>(i), gCalls.end());
    return {};
}
} // namespace bassrec
