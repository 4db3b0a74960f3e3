/*
 * Provides BASS audio library entry points over the program's MusicEngine, registered as the
 * module "bass.dll". BASS_Init makes a single engine in process-wide state. MusicLoad and
 * StreamCreateFile open bytes from memory or a file, wrap them in a module or stream source, and
 * add a MusicChannel whose handle the engine returns. Channel calls go through WithChannel, which
 * reports a missing engine or an unknown handle. Entries leave their outcome in a per-thread error
 * code through Fail and Succeed. Entries for samples, effects, syncs, plugins, levels and raw data
 * only report that the feature is unavailable or that the handle is unknown.
 */
#include "platform/music/Bass.h"

#include "platform/music/ModuleSource.h"
#include "platform/music/MusicBytes.h"
#include "platform/music/MusicEngine.h"
#include "platform/win32/Modules.h"

#include <cstring>

namespace
{
using platform::MusicChannel;
using platform::MusicEngine;

// Read by BASS_ErrorGetCode. Kept per thread, so it reflects the calling thread's last call.
thread_local int gError = BASS_OK;

// The library's state; its calls come from one thread, as the library asks of its users.
struct BassState
{
    std::unique_ptr<MusicEngine> mEngine;
    // Set by SetConfig and read back by GetConfig; nothing in this file passes it to the engine.
    DWORD mBufferLength = 500;
    // The gains (0..100) live here rather than in the engine, so values set before Init, or before
    // a Free and a new Init, are applied when the engine is made.
    DWORD mStreamGain = 100;
    DWORD mModuleGain = 100;
};

BassState& State()
{
    // A function-local static, made on first use.
    static BassState sState;
    return sState;
}

template <typename Value> Value Fail(int theError, Value theResult)
{
    // Fail and Succeed set the thread's code and pass the result through, so an entry can answer
    // in one expression.
    gError = theError;
    return theResult;
}

template <typename Value> Value Succeed(Value theResult)
{
    gError = BASS_OK;
    return theResult;
}

// Runs theCall on the channel; false with the error set when there is none.
template <typename Call> bool WithChannel(DWORD theHandle, Call theCall)
{
    // No engine gives BASS_ERROR_INIT, and a handle the engine does not know gives
    // BASS_ERROR_HANDLE. On success the code is BASS_OK, which a caller may still replace with a
    // later Fail.
    MusicEngine* anEngine = State().mEngine.get();
    if (anEngine == nullptr)
        return Fail(BASS_ERROR_INIT, false);
    if (!anEngine->With(theHandle, theCall))
        return Fail(BASS_ERROR_HANDLE, false);
    gError = BASS_OK;
    return true;
}

bool IsModule(DWORD theHandle, bool* theIsModule)
{
    // Reports through *theIsModule whether the handle's source is a module. It returns false, with
    // WithChannel's error, when the handle is not a channel.
    return WithChannel(theHandle, [&](MusicChannel& c) { *theIsModule = c.Source().IsModule(); });
}

std::unique_ptr<platform::MusicBytes> OpenBytes(BOOL theMemory, const void* theFile, DWORD theOffset,
                                                DWORD theLength)
{
    // In memory mode, theOffset is added to the pointer and a length of 0 is refused. Otherwise
    // theFile is a path, and offset and length go to MusicBytes::OpenFile. Null in either case
    // becomes BASS_ERROR_FILEOPEN at the callers.
    if (theMemory)
        return theLength == 0 ? nullptr
                              : platform::MusicBytes::FromMemory(
                                    static_cast<const uint8_t*>(theFile) + theOffset, theLength);
    return theFile == nullptr
               ? nullptr
               : platform::MusicBytes::OpenFile(static_cast<const char*>(theFile), theOffset, theLength);
}

DWORD AddChannel(std::unique_ptr<platform::MusicSource> theSource, DWORD theFlags)
{
    auto aChannel = std::make_unique<MusicChannel>(std::move(theSource));
    // BASS_SAMPLE_LOOP is the only flag read; the rest are ignored.
    aChannel->SetLooping((theFlags & BASS_SAMPLE_LOOP) != 0);
    // Callers make sure the engine exists before reaching here.
    return Succeed(State().mEngine->Add(std::move(aChannel)));
}

BOOL FreeChannel(DWORD theHandle, bool isModule)
{
    // A module can be freed only by MusicFree, and a stream only by StreamFree. The wrong kind
    // fails with BASS_ERROR_HANDLE and the channel stays.
    bool aModule = false;
    if (!IsModule(theHandle, &aModule))
        return FALSE;
    if (aModule != isModule)
        return Fail(BASS_ERROR_HANDLE, FALSE);
    State().mEngine->Remove(theHandle);
    return Succeed(TRUE);
}
} // namespace

DWORD BASS_GetVersion()
{
    return Succeed<DWORD>(2);
}

BOOL BASS_Init(int theDevice, DWORD, DWORD, HWND, const GUID*)
{
    // Only devices -1 and 1 are accepted; the other arguments are ignored.
    if (theDevice != -1 && theDevice != 1)
        return Fail(BASS_ERROR_DEVICE, FALSE);
    if (State().mEngine != nullptr)
        return Fail(BASS_ERROR_ALREADY, FALSE);
    // The new engine gets both stored gains at once, including any set through SetConfig before
    // Init.
    State().mEngine = std::make_unique<MusicEngine>(MusicEngine::WantsDecodeThread());
    State().mEngine->SetGain(false, State().mStreamGain);
    State().mEngine->SetGain(true, State().mModuleGain);
    return Succeed(TRUE);
}

BOOL BASS_Free()
{
    if (State().mEngine == nullptr)
        return Fail(BASS_ERROR_INIT, FALSE);
    // Gains and buffer length stay in State and carry over to a later Init.
    State().mEngine.reset();
    return Succeed(TRUE);
}

BOOL BASS_Stop()
{
    if (State().mEngine == nullptr)
        return Fail(BASS_ERROR_INIT, FALSE);
    State().mEngine->SetOutputRunning(false);
    return Succeed(TRUE);
}

BOOL BASS_Start()
{
    if (State().mEngine == nullptr)
        return Fail(BASS_ERROR_INIT, FALSE);
    State().mEngine->SetOutputRunning(true);
    return Succeed(TRUE);
}

BOOL BASS_SetVolume(DWORD theVolume)
{
    if (State().mEngine == nullptr)
        return Fail(BASS_ERROR_INIT, FALSE);
    // Output volume is 0..100; larger values fail without touching the engine.
    if (theVolume > 100)
        return Fail(BASS_ERROR_ILLPARAM, FALSE);
    State().mEngine->SetOutputVolume(theVolume);
    return Succeed(TRUE);
}

DWORD BASS_GetVolume()
{
    // -1 as a DWORD is the failure value here.
    if (State().mEngine == nullptr)
        return Fail(BASS_ERROR_INIT, static_cast<DWORD>(-1));
    return Succeed(State().mEngine->GetOutputVolume());
}

BOOL BASS_GetInfo(void*)
{
    return Fail(BASS_ERROR_NOTAVAIL, FALSE);
}

DWORD BASS_SetConfig(DWORD theOption, DWORD theValue)
{
    BassState& aState = State();
    switch (theOption)
    {
    case BASS_CONFIG_BUFFER:
        // Any value is accepted and stored.
        aState.mBufferLength = theValue;
        return Succeed(theValue);
    case BASS_CONFIG_GVOL_STREAM:
    case BASS_CONFIG_GVOL_MUSIC:
    {
        if (theValue > 100)
            return Fail(BASS_ERROR_ILLPARAM, static_cast<DWORD>(-1));
        // GVOL_MUSIC sets the module gain and GVOL_STREAM the stream gain. The value is stored in
        // State and, if an engine exists, applied to it at once.
        bool forModules = theOption == BASS_CONFIG_GVOL_MUSIC;
        (forModules ? aState.mModuleGain : aState.mStreamGain) = theValue;
        if (aState.mEngine != nullptr)
            aState.mEngine->SetGain(forModules, theValue);
        return Succeed(theValue);
    }
    default:
        return Fail(BASS_ERROR_ILLTYPE, static_cast<DWORD>(-1));
    }
}

DWORD BASS_GetConfig(DWORD theOption)
{
    switch (theOption)
    {
    case BASS_CONFIG_BUFFER:
        return Succeed(State().mBufferLength);
    case BASS_CONFIG_GVOL_STREAM:
        return Succeed(State().mStreamGain);
    case BASS_CONFIG_GVOL_MUSIC:
        return Succeed(State().mModuleGain);
    default:
        return Fail(BASS_ERROR_ILLTYPE, static_cast<DWORD>(-1));
    }
}

BOOL BASS_ChannelStop(DWORD theHandle)
{
    return WithChannel(theHandle, [](MusicChannel& c) { c.Stop(); });
}

BOOL BASS_ChannelPlay(DWORD theHandle, BOOL theRestart)
{
    return WithChannel(theHandle, [&](MusicChannel& c) { c.Play(theRestart != FALSE); });
}

BOOL BASS_ChannelPause(DWORD theHandle)
{
    bool aPaused = false;
    if (!WithChannel(theHandle, [&](MusicChannel& c) { aPaused = c.Pause(); }))
        return FALSE;
    // Pause reports whether the channel was actually paused. If not, BASS_ERROR_NOPLAY replaces
    // the BASS_OK that WithChannel set.
    return aPaused ? Succeed(TRUE) : Fail(BASS_ERROR_NOPLAY, FALSE);
}

BOOL BASS_ChannelSetAttributes(DWORD theHandle, int theFrequency, int theVolume, int thePan)
{
    // -1 leaves frequency or volume unchanged, and -101 leaves pan unchanged. A frequency of 0
    // also passes and is handed to SetFrequency. Ranges are 100..100000, 0..100 and -100..100. The
    // check runs before the handle lookup, so bad values give BASS_ERROR_ILLPARAM even for an
    // unknown handle.
    if ((theFrequency != -1 && theFrequency != 0 && (theFrequency < 100 || theFrequency > 100000)) ||
        (theVolume != -1 && (theVolume < 0 || theVolume > 100)) ||
        (thePan != -101 && (thePan < -100 || thePan > 100)))
        return Fail(BASS_ERROR_ILLPARAM, FALSE);
    return WithChannel(theHandle,
                       [&](MusicChannel& c)
                       {
                           if (theFrequency != -1)
                               c.SetFrequency(static_cast<uint32_t>(theFrequency));
                           if (theVolume != -1)
                               c.SetVolume(static_cast<uint32_t>(theVolume));
                           if (thePan != -101)
                               c.SetPan(thePan);
                       });
}

BOOL BASS_ChannelGetAttributes(DWORD theHandle, DWORD* theFrequency, DWORD* theVolume, int* thePan)
{
    return WithChannel(theHandle,
                       [&](MusicChannel& c)
                       {
                           // A null pointer skips that value.
                           if (theFrequency != nullptr)
                               *theFrequency = c.Frequency();
                           if (theVolume != nullptr)
                               *theVolume = c.Volume();
                           if (thePan != nullptr)
                               *thePan = c.Pan();
                       });
}

BOOL BASS_ChannelSetPosition(DWORD theHandle, QWORD thePosition)
{
    bool aMoved = false;
    if (!WithChannel(theHandle,
                     [&](MusicChannel& c)
                     {
                         if (c.Source().IsModule())
                         {
                             // A module position packs the order in the low 16 bits and the row in
                             // bits 16..30, and BASS_MUSIC_POSITION must be set. Order 3, row 10
                             // is BASS_MUSIC_POSITION | 10 << 16 | 3. Without the flag the move
                             // fails with BASS_ERROR_POSITION.
                             uint32_t aLow = static_cast<uint32_t>(thePosition);
                             aMoved = (aLow & BASS_MUSIC_POSITION) != 0 &&
                                      c.SetOrderRow(aLow & 0xFFFF, (aLow >> 16) & 0x7FFF);
                         }
                         else
                             aMoved = c.SeekFrame(thePosition / (2 * c.Source().Channels()));
                     }))
        return FALSE;
    return aMoved ? Succeed(TRUE) : Fail(BASS_ERROR_POSITION, FALSE);
}

QWORD BASS_ChannelGetPosition(DWORD theHandle)
{
    QWORD aPosition = static_cast<QWORD>(-1);
    if (!WithChannel(theHandle,
                     [&](MusicChannel& c)
                     {
                         // Uses the same packing as SetPosition, so a value read here can be set
                         // back.
                         if (c.Source().IsModule())
                             aPosition = BASS_MUSIC_POSITION |
                                         (static_cast<uint32_t>(c.PositionRow()) & 0x7FFF) << 16 |
                                         (static_cast<uint32_t>(c.PositionOrder()) & 0xFFFF);
                         else
                             aPosition = c.PositionFrame() * 2 * c.Source().Channels();
                     }))
        return static_cast<QWORD>(-1);
    return aPosition;
}

BOOL BASS_ChannelSetFlags(DWORD theHandle, DWORD theFlags)
{
    return WithChannel(theHandle, [&](MusicChannel& c) { c.SetLooping((theFlags & BASS_SAMPLE_LOOP) != 0); });
}

DWORD BASS_ChannelIsActive(DWORD theHandle)
{
    // No engine or an unknown handle reads as stopped. Otherwise GetState's value is returned
    // unchanged as the BASS state.
    DWORD aState = BASS_ACTIVE_STOPPED;
    WithChannel(theHandle, [&](MusicChannel& c) { aState = static_cast<DWORD>(c.GetState()); });
    return aState;
}

BOOL BASS_ChannelSlideAttributes(DWORD, int, int, int, DWORD)
{
    return Fail(BASS_ERROR_NOTAVAIL, FALSE);
}

DWORD BASS_ChannelIsSliding(DWORD)
{
    // Always 0, since SlideAttributes never starts a slide.
    return Succeed<DWORD>(0);
}

DWORD BASS_ChannelGetLevel(DWORD)
{
    return Fail(BASS_ERROR_NOTAVAIL, static_cast<DWORD>(-1));
}

HFX BASS_ChannelSetFX(DWORD, DWORD, int)
{
    return Fail<HFX>(BASS_ERROR_NOTAVAIL, 0);
}

BOOL BASS_ChannelRemoveFX(DWORD, HFX)
{
    // SetFX never issues a handle, so every effect handle is unknown.
    return Fail(BASS_ERROR_HANDLE, FALSE);
}

QWORD BASS_ChannelGetLength(DWORD theHandle)
{
    QWORD aLength = static_cast<QWORD>(-1);
    if (!WithChannel(theHandle,
                     [&](MusicChannel& c)
                     {
                         // Streams report frames * 2 * channels bytes: 44100 stereo frames give
                         // 176400. Modules keep -1 and fail with BASS_ERROR_NOTAVAIL.
                         if (!c.Source().IsModule())
                             aLength = c.Source().LengthFrames() * 2 * c.Source().Channels();
                     }))
        return static_cast<QWORD>(-1);
    return aLength == static_cast<QWORD>(-1) ? Fail(BASS_ERROR_NOTAVAIL, aLength) : aLength;
}

DWORD BASS_ChannelGetData(DWORD, void*, DWORD)
{
    return Fail(BASS_ERROR_NOTAVAIL, static_cast<DWORD>(-1));
}

BOOL BASS_ChannelPreBuf(DWORD theHandle)
{
    // Decoding runs ahead of the mix anyway.
    return WithChannel(theHandle, [](MusicChannel&) {});
}

HSYNC BASS_ChannelSetSync(DWORD, DWORD, QWORD, SYNCPROC*, DWORD)
{
    return Fail<HSYNC>(BASS_ERROR_NOTAVAIL, 0);
}

BOOL BASS_ChannelRemoveSync(DWORD, HSYNC)
{
    // SetSync never issues a handle, so every sync handle is unknown.
    return Fail(BASS_ERROR_HANDLE, FALSE);
}

HMUSIC BASS_MusicLoad(BOOL theMemory, const void* theFile, DWORD theOffset, DWORD theLength, DWORD theFlags,
                      DWORD)
{
    // The engine check comes first, so errors arrive in the order INIT, FILEOPEN, FILEFORM.
    if (State().mEngine == nullptr)
        return Fail<HMUSIC>(BASS_ERROR_INIT, 0);
    auto aBytes = OpenBytes(theMemory, theFile, theOffset, theLength);
    if (aBytes == nullptr)
        return Fail<HMUSIC>(BASS_ERROR_FILEOPEN, 0);
    // ModuleSource::Open receives *aBytes, and aBytes is released when this function returns,
    // whereas StreamCreateFile moves ownership of its bytes into OpenStream.
    auto aSource = platform::ModuleSource::Open(*aBytes);
    if (aSource == nullptr)
        return Fail<HMUSIC>(BASS_ERROR_FILEFORM, 0);
    return AddChannel(std::move(aSource), theFlags);
}

BOOL BASS_MusicFree(HMUSIC theHandle)
{
    return FreeChannel(theHandle, true);
}

HSTREAM BASS_StreamCreateFile(BOOL theMemory, const void* theFile, DWORD theOffset, DWORD theLength,
                              DWORD theFlags)
{
    if (State().mEngine == nullptr)
        return Fail<HSTREAM>(BASS_ERROR_INIT, 0);
    auto aBytes = OpenBytes(theMemory, theFile, theOffset, theLength);
    if (aBytes == nullptr)
        return Fail<HSTREAM>(BASS_ERROR_FILEOPEN, 0);
    auto aSource = platform::MusicSource::OpenStream(std::move(aBytes));
    if (aSource == nullptr)
        return Fail<HSTREAM>(BASS_ERROR_FILEFORM, 0);
    return AddChannel(std::move(aSource), theFlags);
}

BOOL BASS_StreamFree(HSTREAM theHandle)
{
    return FreeChannel(theHandle, false);
}

BOOL BASS_FXSetParameters(HFX, const void*)
{
    return Fail(BASS_ERROR_HANDLE, FALSE);
}

BOOL BASS_FXGetParameters(HFX, void*)
{
    return Fail(BASS_ERROR_HANDLE, FALSE);
}

DWORD BASS_MusicGetAttribute(DWORD theHandle, DWORD theAttribute)
{
    DWORD aValue = static_cast<DWORD>(-1);
    if (!WithChannel(theHandle,
                     [&](MusicChannel& c)
                     {
                         // Only BASS_MUSIC_ATTRIB_AMPLIFY on a module is answered. Any other
                         // attribute, or a stream, gives -1 with BASS_ERROR_ILLTYPE.
                         if (c.Source().IsModule() && theAttribute == BASS_MUSIC_ATTRIB_AMPLIFY)
                             aValue = c.Source().Amplify();
                     }))
        return aValue;
    return aValue == static_cast<DWORD>(-1) ? Fail(BASS_ERROR_ILLTYPE, aValue) : aValue;
}

BOOL BASS_MusicSetAttribute(DWORD theHandle, DWORD theAttribute, DWORD theValue)
{
    bool aSet = false;
    if (!WithChannel(theHandle,
                     [&](MusicChannel& c)
                     {
                         // Amplify is accepted only on a module and only up to 100; anything else
                         // gives BASS_ERROR_ILLPARAM. On success the code stays the BASS_OK that
                         // WithChannel set.
                         if (c.Source().IsModule() && theAttribute == BASS_MUSIC_ATTRIB_AMPLIFY &&
                             theValue <= 100)
                         {
                             c.Source().SetAmplify(theValue);
                             aSet = true;
                         }
                     }))
        return FALSE;
    return aSet ? TRUE : Fail(BASS_ERROR_ILLPARAM, FALSE);
}

DWORD BASS_MusicGetOrders(HMUSIC theHandle)
{
    DWORD aCount = static_cast<DWORD>(-1);
    if (!WithChannel(theHandle,
                     [&](MusicChannel& c)
                     {
                         // Streams have no orders and give -1 with BASS_ERROR_ILLTYPE; so do
                         // stream handles in GetOrderPosition below.
                         if (c.Source().IsModule())
                             aCount = c.Source().OrderCount();
                     }))
        return aCount;
    return aCount == static_cast<DWORD>(-1) ? Fail(BASS_ERROR_ILLTYPE, aCount) : aCount;
}

DWORD BASS_MusicGetOrderPosition(HMUSIC theHandle)
{
    DWORD anOrder = static_cast<DWORD>(-1);
    if (!WithChannel(theHandle,
                     [&](MusicChannel& c)
                     {
                         if (c.Source().IsModule())
                             anOrder = static_cast<DWORD>(c.PositionOrder());
                     }))
        return anOrder;
    return anOrder == static_cast<DWORD>(-1) ? Fail(BASS_ERROR_ILLTYPE, anOrder) : anOrder;
}

HPLUGIN BASS_PluginLoad(const char*)
{
    return Fail<HPLUGIN>(BASS_ERROR_NOTAVAIL, 0);
}

HSAMPLE BASS_SampleLoad(BOOL, const void*, DWORD, DWORD, DWORD, DWORD)
{
    return Fail<HSAMPLE>(BASS_ERROR_NOTAVAIL, 0);
}

BOOL BASS_SampleFree(HSAMPLE)
{
    return Fail(BASS_ERROR_HANDLE, FALSE);
}

BOOL BASS_SampleSetInfo(HSAMPLE, const void*)
{
    return Fail(BASS_ERROR_HANDLE, FALSE);
}

BOOL BASS_SampleGetInfo(HSAMPLE, void*)
{
    return Fail(BASS_ERROR_HANDLE, FALSE);
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE, BOOL)
{
    return Fail<HCHANNEL>(BASS_ERROR_HANDLE, 0);
}

BOOL BASS_SampleStop(HSAMPLE)
{
    return Fail(BASS_ERROR_HANDLE, FALSE);
}

int BASS_ErrorGetCode()
{
    return gError;
}

namespace platform
{
void RegisterBassModule()
{
// Lists each entry under its own undecorated name.
#define BASS_ENTRY(name) {#name, reinterpret_cast<FARPROC>(&name)}
    ModuleEntries anEntries = {
        BASS_ENTRY(BASS_GetVersion),
        BASS_ENTRY(BASS_Init),
        BASS_ENTRY(BASS_Free),
        BASS_ENTRY(BASS_Stop),
        BASS_ENTRY(BASS_Start),
        BASS_ENTRY(BASS_SetVolume),
        BASS_ENTRY(BASS_GetVolume),
        BASS_ENTRY(BASS_GetInfo),
        BASS_ENTRY(BASS_SetConfig),
        BASS_ENTRY(BASS_GetConfig),
        BASS_ENTRY(BASS_ChannelStop),
        BASS_ENTRY(BASS_ChannelPlay),
        BASS_ENTRY(BASS_ChannelPause),
        BASS_ENTRY(BASS_ChannelSetAttributes),
        BASS_ENTRY(BASS_ChannelGetAttributes),
        BASS_ENTRY(BASS_ChannelSetPosition),
        BASS_ENTRY(BASS_ChannelGetPosition),
        BASS_ENTRY(BASS_ChannelSetFlags),
        BASS_ENTRY(BASS_ChannelIsActive),
        BASS_ENTRY(BASS_ChannelSlideAttributes),
        BASS_ENTRY(BASS_ChannelIsSliding),
        BASS_ENTRY(BASS_ChannelGetLevel),
        BASS_ENTRY(BASS_ChannelSetFX),
        BASS_ENTRY(BASS_ChannelRemoveFX),
        BASS_ENTRY(BASS_ChannelGetLength),
        BASS_ENTRY(BASS_ChannelGetData),
        BASS_ENTRY(BASS_ChannelPreBuf),
        BASS_ENTRY(BASS_ChannelSetSync),
        BASS_ENTRY(BASS_ChannelRemoveSync),
        BASS_ENTRY(BASS_MusicLoad),
        BASS_ENTRY(BASS_MusicFree),
        BASS_ENTRY(BASS_StreamCreateFile),
        BASS_ENTRY(BASS_StreamFree),
        BASS_ENTRY(BASS_FXSetParameters),
        BASS_ENTRY(BASS_FXGetParameters),
        BASS_ENTRY(BASS_MusicGetAttribute),
        BASS_ENTRY(BASS_MusicSetAttribute),
        BASS_ENTRY(BASS_MusicGetOrders),
        BASS_ENTRY(BASS_MusicGetOrderPosition),
        BASS_ENTRY(BASS_PluginLoad),
        BASS_ENTRY(BASS_SampleLoad),
        BASS_ENTRY(BASS_SampleFree),
        BASS_ENTRY(BASS_SampleSetInfo),
        BASS_ENTRY(BASS_SampleGetInfo),
        BASS_ENTRY(BASS_SampleGetChannel),
        BASS_ENTRY(BASS_SampleStop),
        BASS_ENTRY(BASS_ErrorGetCode),
    };
#undef BASS_ENTRY
    // The same entry table is registered under both names.
    RegisterModule("bass.dll", anEntries);
    RegisterModule(".\\bass.dll", anEntries);
}
} // namespace platform
