/*
 * Implements the sound library's FSOUND and FMUSIC entry points over the music engine and
 * registers them as "fmod.dll". One process-wide state, made by FSOUND_Init and emptied by
 * FSOUND_Close, owns every sample, stream and module record in maps keyed by the pointer handed to
 * the caller, so each call first checks that its pointer is one of those keys. A sample is decoded
 * or allocated in memory, and each FSOUND_PlaySound builds a fresh engine channel reading it; a
 * stream or module owns one engine channel made when it is opened. A slot table maps the caller's
 * channel numbers to the engine handle playing there.
 */
#include "platform/music/FMod.h"

#include "platform/music/ModuleSource.h"
#include "platform/music/MusicBytes.h"
#include "platform/music/MusicEngine.h"
#include "platform/music/SampleSource.h"
#include "platform/win32/Modules.h"

#include <algorithm>
#include <map>

using platform::MusicChannel;

// The record behind a sample pointer: the sample data, held by shared pointer and handed to each
// SampleSource that plays it, plus the defaults the getters report.
struct FSOUND_SAMPLE
{
    std::shared_ptr<platform::MusicSample> mSample;
    // Reported by FSOUND_Sample_GetMode; of its bits only FSOUND_LOOP_NORMAL changes playback,
    // read when FSOUND_PlaySound starts a channel.
    unsigned int mMode = 0;
    // 0..100, given to each channel FSOUND_PlaySound starts.
    int mVolume = 100;
    // Stored and reported by FSOUND_Sample_GetDefaults only; no channel is panned from it.
    int mPan = 128;
    int mPriority = 0;
};

struct FSOUND_STREAM
{
    // The engine handle of the channel made at open; FSOUND_Stream_Close removes it.
    DWORD mHandle = 0;
};

struct FMUSIC_MODULE
{
    // The engine handle of the channel made at load; no call here removes it, so it lasts until
    // FSOUND_Close drops the engine.
    DWORD mHandle = 0;
};

namespace
{
// What plays on one numbered channel.
struct ChannelSlot
{
    DWORD mHandle = 0;
    FSOUND_SAMPLE* mSample = nullptr; // null for a stream, which owns its channel
};

// The library's state; its calls come from one thread, as the library asks of its users.
struct FModState
{
    // Null before FSOUND_Init and after FSOUND_Close; every call tests it first.
    std::unique_ptr<platform::MusicEngine> mEngine;
    int mMaxChannels = 0;
    // Each value owns its record and its key is the raw pointer given to the caller, so a caller's
    // pointer is checked by lookup before it is used.
    std::map<FSOUND_SAMPLE*, std::unique_ptr<FSOUND_SAMPLE>> mSamples;
    std::map<FSOUND_STREAM*, std::unique_ptr<FSOUND_STREAM>> mStreams;
    std::map<FMUSIC_MODULE*, std::unique_ptr<FMUSIC_MODULE>> mModules;
    // Only channel numbers that were played and not since cleared have an entry.
    std::map<int, ChannelSlot> mSlots;

    // Lets FSOUND_Init run again; afterwards no pointer given out before is a key any more.
    void Clear()
    {
        mEngine.reset();
        mSamples.clear();
        mStreams.clear();
        mModules.clear();
        mSlots.clear();
        mMaxChannels = 0;
    }
};

FModState& State()
{
    // Built on first use and lives for the process.
    static FModState sState;
    return sState;
}

platform::MusicEngine* Engine()
{
    return State().mEngine.get();
}

// A record is usable only while the engine exists and the pointer is a key; an unknown pointer is
// never dereferenced.
template <typename Key, typename Value> bool Known(const std::map<Key*, Value>& theMap, Key* theKey)
{
    return Engine() != nullptr && theKey != nullptr && theMap.count(theKey) != 0;
}

// With FSOUND_LOADMEMORY theName points at theMemLength bytes of file data rather than a path; a
// length of zero or less gives null.
std::unique_ptr<platform::MusicBytes> OpenBytes(const char* theName, unsigned int theMode, int theMemLength)
{
    if (theName == nullptr)
        return nullptr;
    if ((theMode & FSOUND_LOADMEMORY) != 0)
        return theMemLength <= 0 ? nullptr : platform::MusicBytes::FromMemory(theName, theMemLength);
    return platform::MusicBytes::OpenFile(theName);
}

// Runs theCall on the channel playing on theChannel; false when there is none.
template <typename Call> bool WithSlot(int theChannel, Call theCall)
{
    if (Engine() == nullptr)
        return false;
    auto anItr = State().mSlots.find(theChannel);
    return anItr != State().mSlots.end() && Engine()->With(anItr->second.mHandle, theCall);
}

// Stops what plays on the channel: a sample's channel goes, a stream keeps its own.
void ClearSlot(int theChannel)
{
    auto anItr = State().mSlots.find(theChannel);
    if (anItr == State().mSlots.end())
        return;
    // A sample's channel was built for this slot alone, so it is removed; a stream's channel
    // belongs to its FSOUND_STREAM and is only stopped, ready for FSOUND_Stream_Play.
    if (anItr->second.mSample != nullptr)
        Engine()->Remove(anItr->second.mHandle);
    else
        Engine()->With(anItr->second.mHandle, [](MusicChannel& c) { c.Stop(); });
    State().mSlots.erase(anItr);
}

// The channel to play on: the one asked for, or for FSOUND_FREE the first not playing.
int ChooseChannel(int theChannel)
{
    // A number outside 0..max-1 gives -1; with 32 channels, 32 fails.
    if (theChannel != FSOUND_FREE)
        return theChannel >= 0 && theChannel < State().mMaxChannels ? theChannel : -1;
    // A channel with no slot is free, as is one that ran to its end; a paused one counts as busy,
    // since FSOUND_IsPlaying treats only STOPPED as not playing.
    for (int i = 0; i < State().mMaxChannels; ++i)
        if (!FSOUND_IsPlaying(i))
            return i;
    return -1;
}

// TRUE only when the module is known and the engine ran theCall on its channel.
template <typename Call> BOOL WithModule(FMUSIC_MODULE* theModule, Call theCall)
{
    if (!Known(State().mModules, theModule))
        return FALSE;
    return Engine()->With(theModule->mHandle, theCall) ? TRUE : FALSE;
}
} // namespace

// Only checks the length is positive; the size is not used.
BOOL FSOUND_SetBufferSize(int theLengthMs)
{
    return theLengthMs > 0 ? TRUE : FALSE;
}

BOOL FSOUND_SetHWND(void*)
{
    return TRUE;
}

// Fails while already initialised (FSOUND_Close comes first), for a rate of zero or less, or a
// channel count outside 1..1024; the rate and flags are otherwise unused.
BOOL FSOUND_Init(int theMixRate, int theMaxChannels, unsigned int)
{
    if (Engine() != nullptr || theMixRate <= 0 || theMaxChannels < 1 || theMaxChannels > 1024)
        return FALSE;
    State().mEngine = std::make_unique<platform::MusicEngine>(platform::MusicEngine::WantsDecodeThread());
    State().mMaxChannels = theMaxChannels;
    return TRUE;
}

void FSOUND_Close()
{
    State().Clear();
}

// Decodes the whole file into memory once. The loop bit of theMode is not kept, so such a sample
// plays unlooped unless FSOUND_SetLoopMode is called on its channel.
FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* theName, unsigned int theMode, int theMemLength)
{
    if (Engine() == nullptr)
        return nullptr;
    auto aSource = platform::MusicSource::OpenStream(OpenBytes(theName, theMode, theMemLength));
    if (aSource == nullptr)
        return nullptr;
    auto aSample = std::make_unique<FSOUND_SAMPLE>();
    aSample->mSample = platform::MusicSample::Decode(*aSource);
    // On a failed decode the record goes with aSample, and the caller gets null.
    if (aSample->mSample == nullptr)
        return nullptr;
    aSample->mMode =
        FSOUND_16BITS | FSOUND_SIGNED | (aSample->mSample->mChannels == 1 ? FSOUND_MONO : FSOUND_STEREO);
    FSOUND_SAMPLE* aResult = aSample.get();
    State().mSamples[aResult] = std::move(aSample);
    return aResult;
}

// Makes a silent sample of theLength frames for the caller to fill through FSOUND_Sample_Lock.
FSOUND_SAMPLE* FSOUND_Sample_Alloc(int, int theLength, unsigned int theMode, int theFrequency, int theVolume,
                                   int thePan, int thePriority)
{
    if (Engine() == nullptr || theLength <= 0 || theFrequency < 100 || theFrequency > 100000)
        return nullptr;
    auto aSample = std::make_unique<FSOUND_SAMPLE>();
    aSample->mSample = std::make_shared<platform::MusicSample>();
    platform::MusicSample& aData = *aSample->mSample;
    aData.mRate = static_cast<uint32_t>(theFrequency);
    // Without FSOUND_MONO the sample is stereo; without FSOUND_8BITS it is 16-bit.
    aData.mChannels = (theMode & FSOUND_MONO) != 0 ? 1 : 2;
    aData.mBits = (theMode & FSOUND_8BITS) != 0 ? 8 : 16;
    // Silence is 0x80 for unsigned 8-bit data and 0 for 16-bit data.
    aData.mData.assign(static_cast<size_t>(theLength) * aData.FrameBytes(), aData.mBits == 8 ? 0x80 : 0);
    // The loop end is inclusive, so it starts at the last frame: 1000 frames give 999.
    aData.mLoopEnd = static_cast<uint32_t>(theLength) - 1;
    aSample->mMode = theMode;
    // The volume is clamped; pan and priority are kept as given.
    aSample->mVolume = std::clamp(theVolume, 0, 100);
    aSample->mPan = thePan;
    aSample->mPriority = thePriority;
    FSOUND_SAMPLE* aResult = aSample.get();
    State().mSamples[aResult] = std::move(aSample);
    return aResult;
}

// Clears every slot playing this sample, removing those engine channels, before the record and its
// data go.
void FSOUND_Sample_Free(FSOUND_SAMPLE* theSample)
{
    if (!Known(State().mSamples, theSample))
        return;
    for (auto anItr = State().mSlots.begin(); anItr != State().mSlots.end();)
    {
        // Taken first because ClearSlot erases the current entry, which would leave anItr invalid.
        auto aNext = std::next(anItr);
        if (anItr->second.mSample == theSample)
            ClearSlot(anItr->first);
        anItr = aNext;
    }
    State().mSamples.erase(theSample);
}

// Offset and length are in bytes and must lie inside the data: of 4000 bytes, offset 3000 with
// length 1000 passes, length 1001 fails. The caller writes straight into the sample, and the
// second part is always empty because the data is one block.
BOOL FSOUND_Sample_Lock(FSOUND_SAMPLE* theSample, int theOffset, int theLength, void** thePtr1,
                        void** thePtr2, unsigned int* theLength1, unsigned int* theLength2)
{
    if (!Known(State().mSamples, theSample) || thePtr1 == nullptr || theLength1 == nullptr || theOffset < 0 ||
        theLength <= 0)
        return FALSE;
    std::vector<uint8_t>& aData = theSample->mSample->mData;
    // Widened so the sum of two large ints cannot overflow.
    if (static_cast<uint64_t>(theOffset) + static_cast<uint64_t>(theLength) > aData.size())
        return FALSE;
    *thePtr1 = aData.data() + theOffset;
    *theLength1 = static_cast<unsigned int>(theLength);
    if (thePtr2 != nullptr)
        *thePtr2 = nullptr;
    if (theLength2 != nullptr)
        *theLength2 = 0;
    return TRUE;
}

// Nothing to copy back, since the lock pointed into the sample itself; only checks the sample is
// known.
BOOL FSOUND_Sample_Unlock(FSOUND_SAMPLE* theSample, void*, void*, unsigned int, unsigned int)
{
    return Known(State().mSamples, theSample) ? TRUE : FALSE;
}

BOOL FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE* theSample, int theStart, int theEnd)
{
    // Frames, inclusive: for 1000 frames the end may be at most 999, and start may equal end.
    if (!Known(State().mSamples, theSample) || theStart < 0 || theEnd < theStart ||
        static_cast<uint32_t>(theEnd) >= theSample->mSample->FrameCount())
        return FALSE;
    // Playing channels read the loop points while they decode.
    Engine()->Locked(
        [&]
        {
            theSample->mSample->mLoopStart = static_cast<uint32_t>(theStart);
            theSample->mSample->mLoopEnd = static_cast<uint32_t>(theEnd);
        });
    return TRUE;
}

unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* theSample)
{
    // In frames; 0 for an unknown sample.
    return Known(State().mSamples, theSample) ? theSample->mSample->FrameCount() : 0;
}

BOOL FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* theSample, int* theFrequency, int* theVolume, int* thePan,
                               int* thePriority)
{
    // Each out pointer may be null and is then skipped; the frequency is the data's own rate.
    if (!Known(State().mSamples, theSample))
        return FALSE;
    if (theFrequency != nullptr)
        *theFrequency = static_cast<int>(theSample->mSample->mRate);
    if (theVolume != nullptr)
        *theVolume = theSample->mVolume;
    if (thePan != nullptr)
        *thePan = theSample->mPan;
    if (thePriority != nullptr)
        *thePriority = theSample->mPriority;
    return TRUE;
}

unsigned int FSOUND_Sample_GetMode(FSOUND_SAMPLE* theSample)
{
    return Known(State().mSamples, theSample) ? theSample->mMode : 0;
}

// Returns the channel used, or -1. Whatever held that channel is cleared, then a new engine
// channel over the sample starts from its beginning with the sample's loop flag and default
// volume.
int FSOUND_PlaySound(int theChannel, FSOUND_SAMPLE* theSample)
{
    if (!Known(State().mSamples, theSample))
        return -1;
    int aChannel = ChooseChannel(theChannel);
    if (aChannel < 0)
        return -1;
    ClearSlot(aChannel);
    auto aPlayer =
        std::make_unique<MusicChannel>(std::make_unique<platform::SampleSource>(theSample->mSample));
    aPlayer->SetLooping((theSample->mMode & FSOUND_LOOP_NORMAL) != 0);
    aPlayer->SetVolume(static_cast<uint32_t>(theSample->mVolume));
    aPlayer->Play(true);
    State().mSlots[aChannel] = {Engine()->Add(std::move(aPlayer)), theSample};
    return aChannel;
}

BOOL FSOUND_StopSound(int theChannel)
{
    // Fails for a channel with no slot; for a stream the slot goes but the stream stays open.
    if (Engine() == nullptr || State().mSlots.count(theChannel) == 0)
        return FALSE;
    ClearSlot(theChannel);
    return TRUE;
}

BOOL FSOUND_SetVolume(int theChannel, int theVolume)
{
    // Out of range fails without touching the channel.
    if (theVolume < 0 || theVolume > 100)
        return FALSE;
    return WithSlot(theChannel, [&](MusicChannel& c) { c.SetVolume(static_cast<uint32_t>(theVolume)); });
}

BOOL FSOUND_SetPaused(int theChannel, int thePaused)
{
    return WithSlot(theChannel,
                    [&](MusicChannel& c)
                    {
                        // Zero resumes only a paused channel; a stopped one is left stopped.
                        if (thePaused != 0)
                            c.Pause();
                        else if (c.GetState() == MusicChannel::PAUSED)
                            c.Play(false);
                    });
}

BOOL FSOUND_SetLoopMode(int theChannel, unsigned int theLoopMode)
{
    // Only these two exact values pass; any other bits fail.
    if (theLoopMode != FSOUND_LOOP_OFF && theLoopMode != FSOUND_LOOP_NORMAL)
        return FALSE;
    return WithSlot(theChannel, [&](MusicChannel& c) { c.SetLooping(theLoopMode == FSOUND_LOOP_NORMAL); });
}

BOOL FSOUND_IsPlaying(int theChannel)
{
    bool aPlaying = false;
    // A channel without a slot reads as not playing; a paused one reads as playing.
    WithSlot(theChannel, [&](MusicChannel& c) { aPlaying = c.GetState() != MusicChannel::STOPPED; });
    return aPlaying ? TRUE : FALSE;
}

// theSize matters only with FSOUND_LOADMEMORY. The channel is added to the engine here but only
// started by FSOUND_Stream_Play.
FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* theFileName, unsigned int theMode, int theSize)
{
    if (Engine() == nullptr)
        return nullptr;
    auto aSource = platform::MusicSource::OpenStream(OpenBytes(theFileName, theMode, theSize));
    if (aSource == nullptr)
        return nullptr;
    auto aPlayer = std::make_unique<MusicChannel>(std::move(aSource));
    aPlayer->SetLooping((theMode & FSOUND_LOOP_NORMAL) != 0);
    auto aStream = std::make_unique<FSOUND_STREAM>();
    aStream->mHandle = Engine()->Add(std::move(aPlayer));
    FSOUND_STREAM* aResult = aStream.get();
    State().mStreams[aResult] = std::move(aStream);
    return aResult;
}

BOOL FSOUND_Stream_Close(FSOUND_STREAM* theStream)
{
    if (!Known(State().mStreams, theStream))
        return FALSE;
    // The slot goes first so no later ClearSlot meets a handle that was removed.
    std::erase_if(
        State().mSlots, [&](const auto& theSlot)
        { return theSlot.second.mSample == nullptr && theSlot.second.mHandle == theStream->mHandle; });
    Engine()->Remove(theStream->mHandle);
    State().mStreams.erase(theStream);
    return TRUE;
}

int FSOUND_Stream_Play(int theChannel, FSOUND_STREAM* theStream)
{
    if (!Known(State().mStreams, theStream))
        return -1;
    int aChannel = ChooseChannel(theChannel);
    if (aChannel < 0)
        return -1;
    ClearSlot(aChannel);
    // A stream sits on at most one slot; moving it to another channel drops its old slot without
    // stopping it, since it is restarted below.
    std::erase_if(
        State().mSlots, [&](const auto& theSlot)
        { return theSlot.second.mSample == nullptr && theSlot.second.mHandle == theStream->mHandle; });
    // Each play rewinds the stream to its start.
    Engine()->With(theStream->mHandle, [](MusicChannel& c) { c.Play(true); });
    State().mSlots[aChannel] = {theStream->mHandle, nullptr};
    return aChannel;
}

// From a file path only; the module loops unless FMUSIC_SetLooping turns it off.
FMUSIC_MODULE* FMUSIC_LoadSong(const char* theFileName)
{
    if (Engine() == nullptr || theFileName == nullptr)
        return nullptr;
    auto aBytes = platform::MusicBytes::OpenFile(theFileName);
    auto aSource = aBytes == nullptr ? nullptr : platform::ModuleSource::Open(*aBytes);
    if (aSource == nullptr)
        return nullptr;
    auto aPlayer = std::make_unique<MusicChannel>(std::move(aSource));
    aPlayer->SetLooping(true);
    auto aModule = std::make_unique<FMUSIC_MODULE>();
    aModule->mHandle = Engine()->Add(std::move(aPlayer));
    FMUSIC_MODULE* aResult = aModule.get();
    State().mModules[aResult] = std::move(aModule);
    return aResult;
}

BOOL FMUSIC_PlaySong(FMUSIC_MODULE* theModule)
{
    // Restarts the song from its beginning.
    return WithModule(theModule, [](MusicChannel& c) { c.Play(true); });
}

BOOL FMUSIC_StopSong(FMUSIC_MODULE* theModule)
{
    return WithModule(theModule, [](MusicChannel& c) { c.Stop(); });
}

BOOL FMUSIC_SetLooping(FMUSIC_MODULE* theModule, int theLoopMode)
{
    if (theLoopMode != FSOUND_LOOP_OFF && theLoopMode != FSOUND_LOOP_NORMAL)
        return FALSE;
    return WithModule(theModule, [&](MusicChannel& c) { c.SetLooping(theLoopMode == FSOUND_LOOP_NORMAL); });
}

BOOL FMUSIC_SetOrder(FMUSIC_MODULE* theModule, int theOrder)
{
    bool aMoved = false;
    // Fails for a negative order, an unknown module, or when the channel does not take the order;
    // the row is always 0.
    if (theOrder < 0 || !WithModule(theModule, [&](MusicChannel& c)
                                    { aMoved = c.SetOrderRow(static_cast<uint32_t>(theOrder), 0); }))
        return FALSE;
    return aMoved ? TRUE : FALSE;
}

BOOL FMUSIC_SetPaused(FMUSIC_MODULE* theModule, int thePaused)
{
    return WithModule(theModule,
                      [&](MusicChannel& c)
                      {
                          // Zero resumes only a paused module; a stopped one is left stopped.
                          if (thePaused != 0)
                              c.Pause();
                          else if (c.GetState() == MusicChannel::PAUSED)
                              c.Play(false);
                      });
}

BOOL FMUSIC_SetMasterVolume(FMUSIC_MODULE* theModule, int theVolume)
{
    // Out of range fails without touching the module.
    if (theVolume < 0 || theVolume > 100)
        return FALSE;
    return WithModule(theModule, [&](MusicChannel& c) { c.SetVolume(static_cast<uint32_t>(theVolume)); });
}

BOOL FMUSIC_IsPlaying(FMUSIC_MODULE* theModule)
{
    bool aPlaying = false;
    // An unknown module reads as not playing; a paused one reads as playing.
    WithModule(theModule, [&](MusicChannel& c) { aPlaying = c.GetState() != MusicChannel::STOPPED; });
    return aPlaying ? TRUE : FALSE;
}

namespace platform
{
// Maps each decorated stdcall name (leading underscore, then @ and the argument bytes, 4 per
// argument) to its function: FSOUND_Init's three arguments make @12, FSOUND_Sample_Alloc's seven
// make @28.
void RegisterFModModule()
{
#define FMOD_ENTRY(name, decorated) {decorated, reinterpret_cast<FARPROC>(&name)}
    RegisterModule("fmod.dll", {
                                   FMOD_ENTRY(FSOUND_SetBufferSize, "_FSOUND_SetBufferSize@4"),
                                   FMOD_ENTRY(FSOUND_SetHWND, "_FSOUND_SetHWND@4"),
                                   FMOD_ENTRY(FSOUND_Init, "_FSOUND_Init@12"),
                                   FMOD_ENTRY(FSOUND_Close, "_FSOUND_Close@0"),
                                   FMOD_ENTRY(FSOUND_Sample_Load, "_FSOUND_Sample_Load@16"),
                                   FMOD_ENTRY(FSOUND_Sample_Alloc, "_FSOUND_Sample_Alloc@28"),
                                   FMOD_ENTRY(FSOUND_Sample_Free, "_FSOUND_Sample_Free@4"),
                                   FMOD_ENTRY(FSOUND_Sample_Lock, "_FSOUND_Sample_Lock@28"),
                                   FMOD_ENTRY(FSOUND_Sample_Unlock, "_FSOUND_Sample_Unlock@20"),
                                   FMOD_ENTRY(FSOUND_Sample_SetLoopPoints, "_FSOUND_Sample_SetLoopPoints@12"),
                                   FMOD_ENTRY(FSOUND_Sample_GetLength, "_FSOUND_Sample_GetLength@4"),
                                   FMOD_ENTRY(FSOUND_Sample_GetDefaults, "_FSOUND_Sample_GetDefaults@20"),
                                   FMOD_ENTRY(FSOUND_Sample_GetMode, "_FSOUND_Sample_GetMode@4"),
                                   FMOD_ENTRY(FSOUND_PlaySound, "_FSOUND_PlaySound@8"),
                                   FMOD_ENTRY(FSOUND_StopSound, "_FSOUND_StopSound@4"),
                                   FMOD_ENTRY(FSOUND_SetVolume, "_FSOUND_SetVolume@8"),
                                   FMOD_ENTRY(FSOUND_SetPaused, "_FSOUND_SetPaused@8"),
                                   FMOD_ENTRY(FSOUND_SetLoopMode, "_FSOUND_SetLoopMode@8"),
                                   FMOD_ENTRY(FSOUND_IsPlaying, "_FSOUND_IsPlaying@4"),
                                   FMOD_ENTRY(FSOUND_Stream_OpenFile, "_FSOUND_Stream_OpenFile@12"),
                                   FMOD_ENTRY(FSOUND_Stream_Close, "_FSOUND_Stream_Close@4"),
                                   FMOD_ENTRY(FSOUND_Stream_Play, "_FSOUND_Stream_Play@8"),
                                   FMOD_ENTRY(FMUSIC_LoadSong, "_FMUSIC_LoadSong@4"),
                                   FMOD_ENTRY(FMUSIC_PlaySong, "_FMUSIC_PlaySong@4"),
                                   FMOD_ENTRY(FMUSIC_StopSong, "_FMUSIC_StopSong@4"),
                                   FMOD_ENTRY(FMUSIC_SetLooping, "_FMUSIC_SetLooping@8"),
                                   FMOD_ENTRY(FMUSIC_SetOrder, "_FMUSIC_SetOrder@8"),
                                   FMOD_ENTRY(FMUSIC_SetPaused, "_FMUSIC_SetPaused@8"),
                                   FMOD_ENTRY(FMUSIC_SetMasterVolume, "_FMUSIC_SetMasterVolume@8"),
                                   FMOD_ENTRY(FMUSIC_IsPlaying, "_FMUSIC_IsPlaying@4"),
                               });
#undef FMOD_ENTRY
}

size_t FModChannelCount()
{
    // What the engine reports, stream and module channels included; 0 before FSOUND_Init.
    return Engine() == nullptr ? 0 : Engine()->ChannelCount();
}

size_t FModSampleCount()
{
    // Sample records alive now; FSOUND_Close and FSOUND_Sample_Free lower it.
    return State().mSamples.size();
}
} // namespace platform
