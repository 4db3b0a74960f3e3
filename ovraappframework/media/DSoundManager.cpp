/*
 * Owns the DirectSound device and two fixed tables: loaded sounds by id (buffer, file name, data
 * size, base volume and pan) and channels holding live instances. LoadSound reuses an id already
 * loaded under the same name, or else fills the highest free one. Loading tries a cached wave,
 * then the .wav file, then the decoders, and writes decoded results to the cache. GetSoundInstance
 * claims a channel and builds a DSoundInstance that duplicates the id's buffer. Released instances
 * are deleted when a channel is sought, with a sweep over all channels at most about once a
 * second. Without a window or device, nothing loads and instances come out silent.
 */
#include "ovraappframework/media/DSoundManager.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/media/DSoundInstance.h"
#include "ovraappframework/media/FModLoader.h"
#include "platform/dsound/SoftMixer.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Time.h"

#include <cmath>

namespace Ovra
{
DSoundManager::DSoundManager(HWND theWindow, bool useFModDevice)
    : mPrimaryBuffer(nullptr), mEffectVolume(1.0), mLastReclaimTick(0), mDirectSound(nullptr),
      mUseFMod(useFModDevice), mDSoundModule(nullptr)
{
    // All ids start unloaded at volume 1 and pan 0, and every channel starts empty.
    for (int i = 0; i < MAX_SOURCE_SOUNDS; ++i)
    {
        mSoundBuffers[i] = nullptr;
        mSoundDataSizes[i] = 0;
        mBaseVolumes[i] = 1.0;
        mBasePans[i] = 0;
    }
    for (int i = 0; i < MAX_CHANNELS; ++i)
        mChannels[i] = nullptr;

    // With no window the manager stays without a device; Initialized then reports false and
    // everything runs silent.
    if (theWindow == nullptr)
        return;
    mDSoundModule = LoadLibraryA("dsound.dll");
    LPDIRECTSOUNDCREATE aCreate =
        reinterpret_cast<LPDIRECTSOUNDCREATE>(GetProcAddress(mDSoundModule, "DirectSoundCreate"));
    if (aCreate == nullptr)
        return;
    LPDIRECTSOUND aDirectSound = nullptr;
    if (aCreate(nullptr, &aDirectSound, nullptr) != DS_OK)
        return;
    mDirectSound = aDirectSound;

    // FMod is acquired only once a device exists. This matches the destructor, which closes and
    // releases it only when mDirectSound is set.
    if (mUseFMod)
    {
        AcquireFModLibrary();
        gFModLibrary->FSOUND_SetHWND(theWindow);
        gFModLibrary->FSOUND_SetBufferSize(200);
        gFModLibrary->FSOUND_Init(44100, 64, 2);
    }

    // The priority level is needed to set the primary buffer's format. Without it, the normal
    // level is used and the format is left as it is.
    if (FAILED(mDirectSound->SetCooperativeLevel(theWindow, DSSCL_PRIORITY)))
    {
        mDirectSound->SetCooperativeLevel(theWindow, DSSCL_NORMAL);
        return;
    }
    DSBUFFERDESC aDesc = {sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    if (mDirectSound->CreateSoundBuffer(&aDesc, &mPrimaryBuffer, nullptr) != DS_OK)
    {
        mPrimaryBuffer = nullptr;
        return;
    }
    // 16-bit stereo at 44100 Hz: block align is 2 channels × 2 bytes = 4, and 4 × 44100 = 176400
    // bytes per second.
    WAVEFORMATEX aFormat = {WAVE_FORMAT_PCM, 2, 44100, 4 * 44100, 4, 16, 0};
    mPrimaryBuffer->SetFormat(&aFormat);
}

DSoundManager::~DSoundManager()
{
    // Instances go before the sounds they duplicate, and both go before the device that made them.
    ReleaseChannels();
    ReleaseSounds();
    if (mPrimaryBuffer != nullptr)
        mPrimaryBuffer->Release();
    if (mDirectSound != nullptr)
    {
        if (mUseFMod)
            gFModLibrary->FSOUND_Close();
        mDirectSound->Release();
        if (mUseFMod)
            ReleaseFModLibrary();
    }
    if (mDSoundModule != nullptr)
        FreeLibrary(mDSoundModule);
}

bool DSoundManager::Initialized()
{
    return mDirectSound != nullptr;
}

int DSoundManager::LoadSound(const std::string& theFilename)
{
    // Only a loaded id counts: a name recorded by a failed load must not pass for its sound.
    for (int i = 0; i < MAX_SOURCE_SOUNDS; ++i)
        if (mSoundBuffers[i] != nullptr && mSoundFileNames[i] == theFilename)
            return i;
    // New ids are taken from the top down. With no device, LoadSoundIntoId succeeds without
    // filling a buffer, so the same top id comes back on every call.
    for (int i = MAX_SOURCE_SOUNDS - 1; i >= 0; --i)
    {
        if (mSoundBuffers[i] == nullptr)
            return LoadSoundIntoId(i, theFilename) ? i : -1;
    }
    return -1;
}

bool DSoundManager::LoadSoundIntoId(unsigned int theSfxId, const std::string& theFilename)
{
    if (theSfxId >= MAX_SOURCE_SOUNDS)
        return false;
    ReleaseSound(theSfxId);
    // With no device, success is reported with nothing loaded; GetSoundInstance then hands out
    // silent instances for this id.
    if (mDirectSound == nullptr)
        return true;
    // The name is recorded before the load, so it stays even when the load fails.
    mSoundFileNames[theSfxId] = theFilename;
    return LoadSoundFiles(theSfxId, theFilename);
}

bool DSoundManager::LoadSoundFiles(unsigned int theSfxId, const std::string& theFilename)
{
    std::string aCachedName = GetCachedWaveName(theFilename);
    // An empty cached name means there is no cache for this file. If the cached copy cannot be
    // read, its directory is created so the write below can succeed.
    if (!aCachedName.empty())
    {
        if (ReadWaveFile(theSfxId, aCachedName))
            return true;
        CreateDirectories(GetFileDir(aCachedName));
    }
    // A wave source is never copied into the cache.
    if (ReadWaveFile(theSfxId, theFilename + ".wav"))
        return true;

    std::string aSource;
    bool aDecoded = false;
    // For "sounds/hit", .mp3 is tried only with FMod, then .ogg, then .au. Each assignment runs as
    // its test is reached, so on success aSource names the file that decoded.
    if (mUseFMod && DecodeWithFMod(theSfxId, aSource = theFilename + ".mp3"))
        aDecoded = true;
    else if (DecodeOggFile(theSfxId, aSource = theFilename + ".ogg"))
        aDecoded = true;
    else if (ReadAuFile(theSfxId, aSource = theFilename + ".au"))
        aDecoded = true;
    if (!aDecoded)
        return false;
    if (!aCachedName.empty())
        WriteCachedWave(theSfxId, aCachedName, aSource);
    return true;
}

bool DSoundManager::MakeSoundBuffer(unsigned int theSfxId, int theChannels, int theSampleRate,
                                    int theBitsPerSample, uint32_t theDataSize)
{
    if (theSfxId >= MAX_SOURCE_SOUNDS || mDirectSound == nullptr)
        return false;
    // Header values from files must not reach the device cut to a playable shape.
    if (theChannels < 0 || theChannels > 0xFFFF || theBitsPerSample < 0 || theBitsPerSample > 0xFFFF ||
        theSampleRate < 0)
        return false;
    // Recorded even when buffer creation then fails.
    mSoundDataSizes[theSfxId] = theDataSize;
    WAVEFORMATEX aFormat;
    aFormat.wFormatTag = WAVE_FORMAT_PCM;
    aFormat.nChannels = static_cast<WORD>(theChannels);
    aFormat.nSamplesPerSec = static_cast<DWORD>(theSampleRate);
    aFormat.wBitsPerSample = static_cast<WORD>(theBitsPerSample);
    // Computed in 64 bits: 2 channels of 16 bits give 4, and nAvgBytesPerSec then becomes 4 ×
    // 44100 = 176400 at that rate.
    aFormat.nBlockAlign = static_cast<WORD>(static_cast<int64_t>(theChannels) * theBitsPerSample / 8);
    aFormat.nAvgBytesPerSec = aFormat.nBlockAlign * aFormat.nSamplesPerSec;
    aFormat.cbSize = 0;
    DSBUFFERDESC aDesc = {sizeof(DSBUFFERDESC), SOUND_BUFFER_FLAGS, theDataSize, 0, &aFormat};
    LPDIRECTSOUNDBUFFER aBuffer = nullptr;
    if (mDirectSound->CreateSoundBuffer(&aDesc, &aBuffer, nullptr) != DS_OK)
        return false;
    // The exchange swaps in the new buffer in one step, and whatever the slot held before is
    // released.
    LPDIRECTSOUNDBUFFER aPrevious = mSoundBuffers[theSfxId].exchange(aBuffer);
    if (aPrevious != nullptr)
        aPrevious->Release();
    return true;
}

void DSoundManager::DiscardSoundBuffer(unsigned int theSfxId)
{
    // Unlike ReleaseSound, this keeps the recorded name and checks no range, so theSfxId must be
    // below MAX_SOURCE_SOUNDS.
    LPDIRECTSOUNDBUFFER aBuffer = mSoundBuffers[theSfxId].exchange(nullptr);
    if (aBuffer != nullptr)
        aBuffer->Release();
}

void DSoundManager::ReleaseSound(unsigned int theSfxId)
{
    if (theSfxId >= MAX_SOURCE_SOUNDS)
        return;
    LPDIRECTSOUNDBUFFER aBuffer = mSoundBuffers[theSfxId].exchange(nullptr);
    if (aBuffer != nullptr)
    {
        aBuffer->Release();
        // The name is cleared only when a buffer was held.
        mSoundFileNames[theSfxId].clear();
    }
}

void DSoundManager::SetVolume(double theVolume)
{
    mEffectVolume = theVolume;
    // Live instances are updated now; new ones read mEffectVolume when they are built.
    for (SoundInstance* anInstance : mChannels)
        if (anInstance != nullptr)
            static_cast<DSoundInstance*>(anInstance)->ApplyVolume();
}

bool DSoundManager::SetBaseVolume(unsigned int theSfxId, double theBaseVolume)
{
    if (theSfxId >= MAX_SOURCE_SOUNDS)
        return false;
    // Only instances made later receive it, through GetSoundInstance.
    mBaseVolumes[theSfxId] = theBaseVolume;
    return true;
}

bool DSoundManager::SetBasePan(unsigned int theSfxId, int theBasePan)
{
    if (theSfxId >= MAX_SOURCE_SOUNDS)
        return false;
    mBasePans[theSfxId] = theBasePan;
    return true;
}

SoundInstance* DSoundManager::GetSoundInstance(unsigned int theSfxId)
{
    if (theSfxId >= MAX_SOURCE_SOUNDS)
        return nullptr;
    // The channel is claimed before the buffer is checked; an unloaded id returns null and leaves
    // that channel empty.
    int aChannel = AcquireChannel();
    if (aChannel < 0)
        return nullptr;
    DSoundInstance* anInstance;
    if (mDirectSound == nullptr)
        anInstance = new DSoundInstance(this, nullptr);
    else
    {
        // Read once into a local so that the null test and the construction see the same buffer.
        LPDIRECTSOUNDBUFFER aSource = mSoundBuffers[theSfxId];
        if (aSource == nullptr)
            return nullptr;
        anInstance = new DSoundInstance(this, aSource);
    }
    mChannels[aChannel] = anInstance;
    anInstance->SetBasePan(mBasePans[theSfxId]);
    anInstance->SetBaseVolume(mBaseVolumes[theSfxId]);
    return anInstance;
}

void DSoundManager::ReleaseSounds()
{
    for (int i = 0; i < MAX_SOURCE_SOUNDS; ++i)
        ReleaseSound(i);
}

void DSoundManager::ReleaseChannels()
{
    for (SoundInstance*& anInstance : mChannels)
    {
        delete anInstance;
        anInstance = nullptr;
    }
}

double DSoundManager::GetMasterVolume()
{
    // Reports the gain, which runs 0–65535, as 0–1.
    return platform::GetMasterGain() / 65535.0;
}

void DSoundManager::SetMasterVolume(double theVolume)
{
    // 0.5 gives 32767; anything above 1 becomes 65535, and a negative or NaN volume becomes 0.
    double aGain = 65535.0 * theVolume;
    if (!(aGain > 0.0))
        aGain = 0.0;
    platform::SetMasterGain(aGain > 65535.0 ? 65535u : static_cast<uint32_t>(aGain));
}

void DSoundManager::Flush() {}

// The second argument is ignored.
void DSoundManager::SetCooperativeWindow(HWND theWindow, bool)
{
    if (mDirectSound != nullptr)
        mDirectSound->SetCooperativeLevel(theWindow, DSSCL_NORMAL);
}

void DSoundManager::StopAllSounds()
{
    // Stop cancels auto-release; stopped auto-release instances must still be reclaimed.
    for (SoundInstance* anInstance : mChannels)
    {
        if (anInstance == nullptr)
            continue;
        DSoundInstance* aDSoundInstance = static_cast<DSoundInstance*>(anInstance);
        bool anAutoRelease = aDSoundInstance->mAutoRelease;
        aDSoundInstance->Stop();
        aDSoundInstance->mAutoRelease = anAutoRelease;
    }
}

int DSoundManager::GetFreeSoundId()
{
    // Scans from id 0 upward, unlike LoadSound's downward search.
    for (int i = 0; i < MAX_SOURCE_SOUNDS; ++i)
        if (mSoundBuffers[i] == nullptr)
            return i;
    return -1;
}

int DSoundManager::GetNumSounds()
{
    int aCount = 0;
    for (const auto& aBuffer : mSoundBuffers)
        if (aBuffer != nullptr)
            ++aCount;
    return aCount;
}

int DSoundManager::AcquireChannel()
{
    // With the last reclaim at 4294967000 and the tick now at 500, the difference is 796, so no
    // sweep happens yet.
    uint32_t aTick = GetTickCount();
    // Unsigned difference: a wrap of the tick counts as time passed.
    if (aTick - mLastReclaimTick > 1000)
    {
        ReclaimReleasedChannels();
        mLastReclaimTick = aTick;
    }
    // Returns the first empty slot, or the slot of the first released instance after deleting it.
    // Returns -1 when every channel holds a live instance.
    for (int i = 0; i < MAX_CHANNELS; ++i)
    {
        if (mChannels[i] == nullptr)
            return i;
        if (mChannels[i]->IsReleased())
        {
            delete mChannels[i];
            mChannels[i] = nullptr;
            return i;
        }
    }
    return -1;
}

void DSoundManager::ReclaimReleasedChannels()
{
    for (SoundInstance*& anInstance : mChannels)
    {
        if (anInstance != nullptr && anInstance->IsReleased())
        {
            delete anInstance;
            anInstance = nullptr;
        }
    }
}

int DSoundManager::VolumeToAttenuation(double theVolume)
{
    // Volume 1 gives 0, volume 0.5 gives (log10 5.5 − 1) × 2333 ≈ -605, and volume 0 gives -2333,
    // which returns DSBVOLUME_MIN.
    double anAttenuation = (log10(9.0 * theVolume + 1.0) - 1.0) * 2333.0;
    // Truncated below -2000 (and no number at all) is silence; above full volume stays at 0,
    // which the device would refuse as a gain.
    if (!(anAttenuation > -2001.0))
        return DSBVOLUME_MIN;
    if (anAttenuation >= 0.0)
        return 0;
    return static_cast<int>(anAttenuation);
}
} // namespace Ovra
