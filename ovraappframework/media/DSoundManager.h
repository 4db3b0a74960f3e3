// The sound manager on DirectSound, reached through the module "dsound.dll". Loaded sounds
// are static device buffers; every play duplicates one, so a sound can sound several times
// at once. Without a window, without the module or its "DirectSoundCreate", or when creation
// fails, sound is off for good: loads report success without loading and instances are
// silent. Loading may run on a second thread for other ids while the main thread plays and
// counts; the per-id buffer entries are atomic for that. Everything else is main-thread only.
#pragma once

#include "ovraappframework/media/SoundManager.h"
#include "platform/dsound/DSound.h"

#include <atomic>
#include <cstdint>
#include <string>

struct OggVorbis_File;
class PakFile;

namespace Ovra
{
class SoundInstance;

// Tremor reads through the pak layer with these: the file becomes the decoder's data source
// and is closed by ov_clear. OggPakSeek gives -1 for a null file.
int OggOpenPakFile(PakFile* theFile, OggVorbis_File* theOggFile, const char* theInitial,
                   long theInitialBytes);
int OggPakSeek(PakFile* theFile, int64_t theOffset, int theOrigin);

class DSoundManager : public SoundManager
{
public:
    static const int MAX_SOURCE_SOUNDS = 256;
    static const int MAX_CHANNELS = 32;
    // Flags of every loaded sound's buffer: static, software, frequency, pan and volume
    // control, heard without focus.
    static const DWORD SOUND_BUFFER_FLAGS = 0x80EA;
    // Every byte of a cached wave's samples is stored XORed with this.
    static constexpr uint8_t CACHE_MASK = 0x5A;

    // Null means the id is free.
    std::atomic<LPDIRECTSOUNDBUFFER> mSoundBuffers[MAX_SOURCE_SOUNDS];
    std::string mSoundFileNames[MAX_SOURCE_SOUNDS];
    LPDIRECTSOUNDBUFFER mPrimaryBuffer;
    uint32_t mSoundDataSizes[MAX_SOURCE_SOUNDS];
    double mBaseVolumes[MAX_SOURCE_SOUNDS];
    int32_t mBasePans[MAX_SOURCE_SOUNDS];
    // Owned; null is a free channel.
    SoundInstance* mChannels[MAX_CHANNELS];
    double mEffectVolume;
    uint32_t mLastReclaimTick;
    LPDIRECTSOUND mDirectSound;
    bool mUseFMod;

public:
    DSoundManager(HWND theWindow, bool useFModDevice);
    ~DSoundManager() override;

    bool Initialized() override;
    int LoadSound(const std::string& theFilename) override;
    bool LoadSoundIntoId(unsigned int theSfxId, const std::string& theFilename) override;
    void ReleaseSound(unsigned int theSfxId) override;
    void SetVolume(double theVolume) override;
    bool SetBaseVolume(unsigned int theSfxId, double theBaseVolume) override;
    bool SetBasePan(unsigned int theSfxId, int theBasePan) override;
    SoundInstance* GetSoundInstance(unsigned int theSfxId) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetMasterVolume() override;
    void SetMasterVolume(double theVolume) override;
    void Flush() override;
    void SetCooperativeWindow(HWND theWindow, bool isWindowed) override;
    void StopAllSounds() override;
    int GetFreeSoundId() override;
    int GetNumSounds() override;

    // A free channel, reclaiming released instances on the way; -1 when all are busy.
    int AcquireChannel();
    void ReclaimReleasedChannels();
    // Volume 0..1 to hundredths of a decibel: 0 at full volume (also above it), -10000 below
    // about 0.0432.
    static int VolumeToAttenuation(double theVolume);

    // The step every sound reader shares: records the PCM byte count and makes the id's
    // device buffer (SOUND_BUFFER_FLAGS, PCM of the given shape, that many bytes). The reader
    // then fills it through Lock and Unlock. False with sound off, for a shape that does not
    // fit the device's format fields, or when the device refuses.
    bool MakeSoundBuffer(unsigned int theSfxId, int theChannels, int theSampleRate, int theBitsPerSample,
                         uint32_t theDataSize);

    // The readers, each for a name with its extension; true when the id's buffer was made and
    // filled. Wave, Ogg and AU files are read through the pak layer, MP3 files by the FMOD
    // library. A reader that fails leaves the id without a buffer.
    bool ReadWaveFile(unsigned int theSfxId, const std::string& theFilename);
    bool DecodeWithFMod(unsigned int theSfxId, const std::string& theFilename);
    bool DecodeOggFile(unsigned int theSfxId, const std::string& theFilename);
    bool ReadAuFile(unsigned int theSfxId, const std::string& theFilename);
    // Writes the id's sound as a wave file that names its source and the source's last-write
    // time; written beside the target and renamed over it, so a reader never sees half a file.
    bool WriteCachedWave(unsigned int theSfxId, const std::string& theCacheFilename,
                         const std::string& theSourceFilename);
    // theTime becomes 0, then the file's last-write time (a FILETIME as 64 bits); false when the
    // loose file cannot be opened.
    static bool GetLastWriteTime(const std::string& theFilename, uint64_t* theTime);
    // The cached wave of a relative sound name under the application-data folder; empty for
    // names that are not cached: absolute ones, one or two characters, or with a ".." part.
    static std::string GetCachedWaveName(const std::string& theFilename);

protected:
    // The chain of sound file readers for a name without extension, with sound on and the id
    // free: the cached wave, then the .wav, .mp3 (with FMOD only), .ogg and .au files; a
    // decoded sound is written to the cache.
    virtual bool LoadSoundFiles(unsigned int theSfxId, const std::string& theFilename);

private:
    // Drops the id's buffer after a failed read, keeping the recorded name for the next reader.
    void DiscardSoundBuffer(unsigned int theSfxId);

    HMODULE mDSoundModule;
};
} // namespace Ovra
