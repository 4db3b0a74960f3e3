// The sound manager's file readers and the cache of decoded sounds.
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/PakInterface.h"
#include "ovraappframework/media/DSoundManager.h"
#include "ovraappframework/media/FModLoader.h"
#include "platform/win32/Files.h"
#include "platform/win32/Threads.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace Ovra
{
namespace
{
struct PakFileCloser
{
    void operator()(PakFile* theFile) const { PakFClose(theFile); }
};
typedef std::unique_ptr<PakFile, PakFileCloser> PakFilePtr;

// Returns true for a zero count without touching the file. Otherwise it succeeds only when
// PakFRead delivers every requested byte, so a short read near the end of a file counts as
// failure. The count is narrowed to int for the pak layer.
bool ReadBytes(PakFile* theFile, void* theBytes, size_t theCount)
{
    return theCount == 0 ||
           PakFRead(theBytes, 1, static_cast<int>(theCount), theFile) == static_cast<int>(theCount);
}

// Compares exactly four bytes with no terminator, so a tag such as "fmt " has to include its
// trailing space.
bool ReadTag(PakFile* theFile, const char* theTag)
{
    char aTag[4];
    return ReadBytes(theFile, aTag, 4) && memcmp(aTag, theTag, 4) == 0;
}

// Builds the value byte by byte, so the result does not depend on the host's byte order. For
// example, bytes 0x34 0x12 give 0x1234.
bool ReadLE16(PakFile* theFile, uint16_t* theValue)
{
    uint8_t aBytes[2];
    if (!ReadBytes(theFile, aBytes, 2))
        return false;
    *theValue = static_cast<uint16_t>(aBytes[0] | (aBytes[1] << 8));
    return true;
}

bool ReadLE32(PakFile* theFile, uint32_t* theValue)
{
    uint8_t aBytes[4];
    if (!ReadBytes(theFile, aBytes, 4))
        return false;
    *theValue = static_cast<uint32_t>(aBytes[0]) | (static_cast<uint32_t>(aBytes[1]) << 8) |
                (static_cast<uint32_t>(aBytes[2]) << 16) | (static_cast<uint32_t>(aBytes[3]) << 24);
    return true;
}

// Reads big-endian values, the byte order of the AU header that ReadAuFile parses.
bool ReadBE32(PakFile* theFile, uint32_t* theValue)
{
    uint8_t aBytes[4];
    if (!ReadBytes(theFile, aBytes, 4))
        return false;
    *theValue = (static_cast<uint32_t>(aBytes[0]) << 24) | (static_cast<uint32_t>(aBytes[1]) << 16) |
                (static_cast<uint32_t>(aBytes[2]) << 8) | static_cast<uint32_t>(aBytes[3]);
    return true;
}

// The file's length, leaving the position where it was; -1 when it cannot be told.
int64_t FileLength(PakFile* theFile)
{
    // The restoring seek is needed because callers keep reading from the position they were at
    // before asking for the length.
    long aPosition = PakFTell(theFile);
    if (aPosition < 0 || PakFSeek(theFile, 0, SEEK_END) != 0)
        return -1;
    long anEnd = PakFTell(theFile);
    if (PakFSeek(theFile, aPosition, SEEK_SET) != 0)
        return -1;
    return anEnd;
}

// Only the low 16 bits of theValue are written, low byte first.
void PutLE16(std::vector<uint8_t>& theBytes, uint32_t theValue)
{
    theBytes.push_back(static_cast<uint8_t>(theValue));
    theBytes.push_back(static_cast<uint8_t>(theValue >> 8));
}

// Written as two little-endian halves, low half first. For example, 0x12345678 becomes 78 56 34
// 12.
void PutLE32(std::vector<uint8_t>& theBytes, uint32_t theValue)
{
    PutLE16(theBytes, theValue & 0xFFFF);
    PutLE16(theBytes, theValue >> 16);
}

// Appends exactly four characters and no terminator, matching what ReadTag compares.
void PutTag(std::vector<uint8_t>& theBytes, const char* theTag)
{
    theBytes.insert(theBytes.end(), theTag, theTag + 4);
}

// An 8-bit mu-law byte as a 16-bit sample, from -31616 to +31616.
int16_t MuLawToSample(uint8_t theByte)
{
    // Worked through: byte 0x80 gives segment 7 and step 15, so the magnitude is 3840 + 4096 - 32
    // = 7904, and 4 × 7904 = +31616. Byte 0x00 gives the same magnitude, negated. Byte 0xFF gives
    // segment 0, step 0 and magnitude 0, so the sample is 0.
    int aCode = theByte | 0x80;
    int aSegment = 7 - ((aCode >> 4) & 7);
    int aStep = 0x0F - (aCode & 0x0F);
    int aMagnitude = (aStep << (aSegment + 1)) + (1 << (aSegment + 5)) - 32;
    return static_cast<int16_t>(theByte >= 0x80 ? 4 * aMagnitude : -4 * aMagnitude);
}

size_t OggRead(void* thePtr, size_t theSize, size_t theCount, void* theFile)
{
    if (theSize == 0)
        return 0;
    // Clamps the item count so that theSize × aCount still fits the int that PakFRead takes. For
    // example, with theSize 4 the count is capped at INT_MAX / 4.
    size_t aCount = std::min(theCount, static_cast<size_t>(INT_MAX) / theSize);
    int aRead =
        PakFRead(thePtr, static_cast<int>(theSize), static_cast<int>(aCount), static_cast<PakFile*>(theFile));
    // A negative result from the pak layer is reported to the decoder as 0, the same value as end
    // of file.
    return aRead > 0 ? static_cast<size_t>(aRead) : 0;
}

int OggClose(void* theFile)
{
    return PakFClose(static_cast<PakFile*>(theFile));
}

long OggTell(void* theFile)
{
    return PakFTell(static_cast<PakFile*>(theFile));
}
} // namespace

int OggPakSeek(PakFile* theFile, int64_t theOffset, int theOrigin)
{
    if (theFile == nullptr)
        return -1;
    // The decoder's 64-bit offset is narrowed to 32 bits for the pak layer.
    return PakFSeek(theFile, static_cast<int32_t>(theOffset), theOrigin);
}

int OggOpenPakFile(PakFile* theFile, OggVorbis_File* theOggFile, const char* theInitial, long theInitialBytes)
{
    ov_callbacks aCallbacks;
    aCallbacks.read_func = OggRead;
    // The lambda captures nothing, so it converts to the plain function pointer that ov_callbacks
    // needs. It adapts the decoder's ogg_int64_t offset to OggPakSeek.
    aCallbacks.seek_func = [](void* theSource, ogg_int64_t theOffset, int theOrigin)
    { return OggPakSeek(static_cast<PakFile*>(theSource), theOffset, theOrigin); };
    aCallbacks.close_func = OggClose;
    aCallbacks.tell_func = OggTell;
    // Because close_func is set, the decoder owns theFile after a successful open. On failure the
    // caller still has to close it, as DecodeOggFile does.
    return ov_open_callbacks(theFile, theOggFile, theInitial, theInitialBytes, aCallbacks);
}

bool DSoundManager::GetLastWriteTime(const std::string& theFilename, uint64_t* theTime)
{
    *theTime = 0;
    // This opens the loose file through Win32 rather than the pak layer, so a name that exists
    // only inside a pak gives false and a time of 0. Share mode 0 asks for exclusive access while
    // the handle is open.
    HANDLE aFile = CreateFileA(theFilename.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (aFile == INVALID_HANDLE_VALUE)
        return false;
    FILETIME aWriteTime;
    // If GetFileTime fails, the time stays 0 but the function still returns true, because the file
    // did open.
    if (GetFileTime(aFile, nullptr, nullptr, &aWriteTime))
        *theTime = (static_cast<uint64_t>(aWriteTime.dwHighDateTime) << 32) | aWriteTime.dwLowDateTime;
    CloseHandle(aFile);
    return true;
}

std::string DSoundManager::GetCachedWaveName(const std::string& theFilename)
{
    // Rejects names of two characters or fewer, names starting with either slash, and drive names.
    // For example, "ab", "/x" and "C:\x" all give an empty name.
    if (theFilename.size() <= 2 || theFilename[0] == '\\' || theFilename[0] == '/' || theFilename[1] == ':')
        return std::string();
    // A ".." part would put the cached file outside the cache folder.
    size_t aStart = 0;
    // Walks the parts between separators, including an empty final part when the name ends in a
    // slash. For example, "sfx/../x" stops at the second part, which is exactly "..".
    while (aStart <= theFilename.size())
    {
        size_t anEnd = theFilename.find_first_of("\\/", aStart);
        if (anEnd == std::string::npos)
            anEnd = theFilename.size();
        if (theFilename.compare(aStart, anEnd - aStart, "..") == 0)
            return std::string();
        aStart = anEnd + 1;
    }
    // For example, "sounds\boom" becomes the application-data folder followed by
    // "cached\sounds\boom.wav".
    return GetAppDataFolder() + "cached\\" + theFilename + ".wav";
}

// Reads either a plain PCM wave file or a cache file written by WriteCachedWave. The "fmt ", "dep
// " and "xor " chunks only take effect if they come before "data". Reading stops at "data", so any
// chunks after it are ignored.
bool DSoundManager::ReadWaveFile(unsigned int theSfxId, const std::string& theFilename)
{
    PakFilePtr aFile(PakFOpen(theFilename.c_str(), "rb"));
    if (!aFile)
        return false;
    uint32_t aRiffSize;
    if (!ReadTag(aFile.get(), "RIFF") || !ReadLE32(aFile.get(), &aRiffSize) || !ReadTag(aFile.get(), "WAVE"))
        return false;

    // These shape values are used when a file reaches "data" with no "fmt " chunk before it.
    int aChannels = 1;
    int aSampleRate = 22050;
    int aBitsPerSample = 16;
    // A mask of 0 leaves the samples unchanged, so only files with an "xor " chunk are unmasked.
    uint8_t aMask = 0;
    // Each pass reads one chunk header. Unknown chunks are skipped by the seek at the bottom of
    // the loop, which measures from aChunkStart, so a handler does not have to consume its whole
    // chunk.
    while (!PakFEof(aFile.get()))
    {
        char anId[4];
        uint32_t aChunkSize;
        if (!ReadBytes(aFile.get(), anId, 4) || !ReadLE32(aFile.get(), &aChunkSize))
            return false;
        long aChunkStart = PakFTell(aFile.get());
        if (aChunkStart < 0)
            return false;

        if (memcmp(anId, "fmt ", 4) == 0)
        {
            uint16_t aFormatTag, aFormatChannels, aBlockAlign, aFormatBits;
            uint32_t aFormatRate, aBytesPerSecond;
            if (!ReadLE16(aFile.get(), &aFormatTag) || !ReadLE16(aFile.get(), &aFormatChannels) ||
                !ReadLE32(aFile.get(), &aFormatRate) || !ReadLE32(aFile.get(), &aBytesPerSecond) ||
                !ReadLE16(aFile.get(), &aBlockAlign) || !ReadLE16(aFile.get(), &aFormatBits))
                return false;
            // Only shapes the mixer can step through; a block alignment of 0 would divide by 0.
            if (aFormatTag != WAVE_FORMAT_PCM || (aFormatChannels != 1 && aFormatChannels != 2) ||
                (aFormatBits != 8 && aFormatBits != 16) || aBlockAlign == 0 || aFormatRate > INT_MAX)
                return false;
            aChannels = aFormatChannels;
            aSampleRate = static_cast<int>(aFormatRate);
            aBitsPerSample = aFormatBits;
        }
        else if (memcmp(anId, "dep ", 4) == 0)
        {
            uint16_t aLength;
            if (!ReadLE16(aFile.get(), &aLength))
                return false;
            // At most 255 characters of the recorded source name are read. The seek past the chunk
            // then skips whatever is left.
            std::string aSource(std::min<uint16_t>(aLength, 255), '\0');
            uint32_t aLow, aHigh;
            if (!ReadBytes(aFile.get(), aSource.data(), aSource.size()) || !ReadLE32(aFile.get(), &aLow) ||
                !ReadLE32(aFile.get(), &aHigh))
                return false;
            uint64_t aCurrent;
            // The cache is accepted only while the source's last-write time equals the stored one.
            // A source that cannot be opened reads as 0 and therefore matches a stored 0.
            GetLastWriteTime(aSource, &aCurrent);
            if (aCurrent != ((static_cast<uint64_t>(aHigh) << 32) | aLow))
                return false;
        }
        else if (memcmp(anId, "xor ", 4) == 0)
        {
            if (!ReadBytes(aFile.get(), &aMask, 1))
                return false;
        }
        else if (memcmp(anId, "data", 4) == 0)
        {
            // A size beyond the file's end would only make a read that comes up short.
            int64_t aLength = FileLength(aFile.get());
            // For example, in a 1000-byte file with data starting at 44, any size above 956 is
            // rejected before a buffer is made.
            if (aLength < 0 || aChunkSize > aLength - aChunkStart)
                return false;
            if (!MakeSoundBuffer(theSfxId, aChannels, aSampleRate, aBitsPerSample, aChunkSize))
                return false;
            LPDIRECTSOUNDBUFFER aBuffer = mSoundBuffers[theSfxId];
            void* aBytes = nullptr;
            DWORD aLocked = 0;
            if (aBuffer->Lock(0, aChunkSize, &aBytes, &aLocked, nullptr, nullptr, 0) != DS_OK)
            {
                DiscardSoundBuffer(theSfxId);
                return false;
            }
            // Reads aLocked bytes rather than aChunkSize. The final check requires the two to be
            // equal.
            bool aRead = ReadBytes(aFile.get(), aBytes, aLocked);
            // The file is closed as soon as the samples are in, before unmasking and unlocking.
            aFile.reset();
            uint8_t* aSamples = static_cast<uint8_t*>(aBytes);
            for (DWORD i = 0; i < aLocked; ++i)
                aSamples[i] ^= aMask;
            // The buffer is unlocked before the result is judged, so a discarded buffer is never
            // left locked.
            bool anOk =
                aBuffer->Unlock(aBytes, aLocked, nullptr, 0) == DS_OK && aRead && aLocked == aChunkSize;
            if (!anOk)
                DiscardSoundBuffer(theSfxId);
            return anOk;
        }
        // No pad byte after odd-sized chunks.
        if (PakFSeek(aFile.get(), static_cast<long>(aChunkStart + static_cast<int64_t>(aChunkSize)),
                     SEEK_SET) != 0)
            return false;
    }
    // Reached when the file ends without a "data" chunk, so no buffer is made.
    return false;
}

bool DSoundManager::DecodeWithFMod(unsigned int theSfxId, const std::string& theFilename)
{
    if (!mUseFMod || gFModLibrary == nullptr)
        return false;
    FSOUND_SAMPLE* aSample = gFModLibrary->FSOUND_Sample_Load(-1, theFilename.c_str(), 0, 0);
    if (aSample == nullptr)
        return false;
    unsigned int aMode = gFModLibrary->FSOUND_Sample_GetMode(aSample);
    // The channel count and sample width come from two bits of the library's sample mode.
    int aChannels = (aMode & 0x20) ? 1 : 2;
    int aBitsPerSample = (aMode & 0x08) ? 8 : 16;
    int aFrequency = 0;
    gFModLibrary->FSOUND_Sample_GetDefaults(aSample, &aFrequency, nullptr, nullptr, nullptr);
    // The library's length counts sample frames. For example, 44100 frames of 16-bit stereo give
    // 44100 × 4 = 176400 bytes.
    uint64_t aDataSize = static_cast<uint64_t>(gFModLibrary->FSOUND_Sample_GetLength(aSample)) *
                         (aChannels * aBitsPerSample / 8);
    if (aDataSize > UINT32_MAX ||
        !MakeSoundBuffer(theSfxId, aChannels, aFrequency, aBitsPerSample, static_cast<uint32_t>(aDataSize)))
    {
        gFModLibrary->FSOUND_Sample_Free(aSample);
        return false;
    }

    LPDIRECTSOUNDBUFFER aBuffer = mSoundBuffers[theSfxId];
    DWORD aCopied = 0;
    void* aBytes = nullptr;
    DWORD aLocked = 0;
    // Only the first part of the library's locked region is copied; aPart2 is handed back unused.
    // A failed device lock leaves aCopied at 0, so the sound is discarded below.
    if (aBuffer->Lock(0, static_cast<DWORD>(aDataSize), &aBytes, &aLocked, nullptr, nullptr, 0) == DS_OK)
    {
        void* aPart1 = nullptr;
        void* aPart2 = nullptr;
        unsigned int aLength1 = 0;
        unsigned int aLength2 = 0;
        if (gFModLibrary->FSOUND_Sample_Lock(aSample, 0, static_cast<int>(aDataSize), &aPart1, &aPart2,
                                             &aLength1, &aLength2))
        {
            // Never more than the device buffer holds, whatever the library reports.
            aCopied = aPart1 != nullptr ? std::min<DWORD>(aLength1, aLocked) : 0;
            if (aCopied > 0)
                memcpy(aBytes, aPart1, aCopied);
            gFModLibrary->FSOUND_Sample_Unlock(aSample, aPart1, aPart2, aLength1, aLength2);
        }
        aBuffer->Unlock(aBytes, aLocked, nullptr, 0);
    }
    // The library's sample is freed on every path once the device buffer has its copy.
    gFModLibrary->FSOUND_Sample_Free(aSample);
    // A sound with nothing copied into it would pass, and be cached, as silence.
    if (aCopied == 0)
    {
        DiscardSoundBuffer(theSfxId);
        return false;
    }
    return true;
}

// Decodes the whole stream at once into 16-bit PCM, in the layout that ov_read produces.
bool DSoundManager::DecodeOggFile(unsigned int theSfxId, const std::string& theFilename)
{
    PakFile* aFile = PakFOpen(theFilename.c_str(), "rb");
    if (aFile == nullptr)
        return false;
    OggVorbis_File anOggFile;
    // Until this open succeeds the file is still the caller's, so the failure branch closes it
    // directly.
    if (OggOpenPakFile(aFile, &anOggFile, nullptr, 0) < 0)
    {
        PakFClose(aFile);
        return false;
    }
    // From here ov_clear closes the file.
    vorbis_info* anInfo = ov_info(&anOggFile, -1);
    ogg_int64_t aFrames = ov_pcm_total(&anOggFile, -1);
    if (anInfo == nullptr || anInfo->channels < 1 || anInfo->rate < 0 || anInfo->rate > INT_MAX ||
        aFrames < 0 || static_cast<uint64_t>(aFrames) > UINT32_MAX)
    {
        ov_clear(&anOggFile);
        return false;
    }
    // For example, 100000 frames in 2 channels give 100000 × 2 × 2 = 400000 bytes.
    uint64_t aDataSize = static_cast<uint64_t>(aFrames) * static_cast<uint64_t>(anInfo->channels) * 2;
    if (aDataSize > UINT32_MAX || !MakeSoundBuffer(theSfxId, anInfo->channels, static_cast<int>(anInfo->rate),
                                                   16, static_cast<uint32_t>(aDataSize)))
    {
        ov_clear(&anOggFile);
        return false;
    }
    LPDIRECTSOUNDBUFFER aBuffer = mSoundBuffers[theSfxId];
    void* aBytes = nullptr;
    DWORD aLocked = 0;
    if (aBuffer->Lock(0, static_cast<DWORD>(aDataSize), &aBytes, &aLocked, nullptr, nullptr, 0) != DS_OK)
    {
        ov_clear(&anOggFile);
        DiscardSoundBuffer(theSfxId);
        return false;
    }
    char* aWrite = static_cast<char*>(aBytes);
    DWORD aLeft = aLocked;
    // ov_read may return fewer bytes than requested, so the loop keeps going. It stops on 0 at end
    // of stream or on a negative error. Either way, aLeft stays above 0 and the load fails.
    while (aLeft > 0)
    {
        int aSection = 0;
        long aCount =
            ov_read(&anOggFile, aWrite, static_cast<int>(std::min<DWORD>(aLeft, INT_MAX)), &aSection);
        if (aCount <= 0)
            break;
        aWrite += aCount;
        aLeft -= static_cast<DWORD>(aCount);
    }
    bool anOk = aBuffer->Unlock(aBytes, aLocked, nullptr, 0) == DS_OK && aLeft == 0 && aLocked == aDataSize;
    ov_clear(&anOggFile);
    if (!anOk)
        DiscardSoundBuffer(theSfxId);
    return anOk;
}

// Reads an AU file. Encoding 1 is 8-bit mu-law, widened here to 16-bit samples. Encoding 2 is
// 8-bit linear, kept at 8 bits. Every other encoding is refused.
bool DSoundManager::ReadAuFile(unsigned int theSfxId, const std::string& theFilename)
{
    PakFilePtr aFile(PakFOpen(theFilename.c_str(), "rb"));
    if (!aFile || !ReadTag(aFile.get(), ".snd"))
        return false;
    // The header fields are read in order after ".snd": data offset, data size, encoding, sample
    // rate, channels.
    uint32_t anOffset, aSize, anEncoding, aSampleRate, aChannels;
    if (!ReadBE32(aFile.get(), &anOffset) || !ReadBE32(aFile.get(), &aSize) ||
        !ReadBE32(aFile.get(), &anEncoding) || !ReadBE32(aFile.get(), &aSampleRate) ||
        !ReadBE32(aFile.get(), &aChannels))
        return false;
    int aBitsPerSample;
    if (anEncoding == 1)
        aBitsPerSample = 16;
    else if (anEncoding == 2)
        aBitsPerSample = 8;
    else
        return false;

    // Only the bytes that are there are read (0xFFFFFFFF is "up to the end"); sizes count in
    // 64 bits, so no header can make the buffer smaller than what is written into it.
    int64_t aLength = FileLength(aFile.get());
    if (aLength < 0)
        return false;
    // For example, an offset of 24 in a 1024-byte file leaves 1000 bytes present. A size of
    // 0xFFFFFFFF then reads 1000 bytes, and with encoding 1 the PCM size is 2000.
    uint64_t aPresent = anOffset < aLength ? static_cast<uint64_t>(aLength - anOffset) : 0;
    uint64_t aDataSize = std::min<uint64_t>(aSize, aPresent);
    uint64_t aPcmSize = aDataSize * static_cast<uint64_t>(aBitsPerSample) / 8;
    // Sizes above DSBSIZE_MAX are refused before the 32-bit narrowing. The rate and channel count
    // must fit the int that MakeSoundBuffer takes.
    if (aPcmSize > DSBSIZE_MAX || aSampleRate > INT_MAX || aChannels > INT_MAX ||
        PakFSeek(aFile.get(), static_cast<long>(anOffset), SEEK_SET) != 0)
        return false;
    if (!MakeSoundBuffer(theSfxId, static_cast<int>(aChannels), static_cast<int>(aSampleRate), aBitsPerSample,
                         static_cast<uint32_t>(aPcmSize)))
        return false;
    LPDIRECTSOUNDBUFFER aBuffer = mSoundBuffers[theSfxId];
    void* aBytes = nullptr;
    DWORD aLocked = 0;
    if (aBuffer->Lock(0, static_cast<DWORD>(aPcmSize), &aBytes, &aLocked, nullptr, nullptr, 0) != DS_OK)
    {
        DiscardSoundBuffer(theSfxId);
        return false;
    }

    // Each mu-law byte becomes two output bytes, which is why the 16-bit loop below is bounded by
    // aLocked / 2.
    std::vector<uint8_t> aData(static_cast<size_t>(aDataSize));
    int aRead = aData.empty() ? 0 : PakFRead(aData.data(), 1, static_cast<int>(aData.size()), aFile.get());
    aFile.reset();
    size_t aReadSize = aRead > 0 ? static_cast<size_t>(aRead) : 0;
    if (anEncoding == 2)
    {
        // AU's 8-bit samples are signed, the device's unsigned.
        uint8_t* anOut = static_cast<uint8_t*>(aBytes);
        for (size_t i = 0; i < aReadSize && i < aLocked; ++i)
            anOut[i] = aData[i] ^ 0x80;
    }
    else
    {
        int16_t* anOut = static_cast<int16_t*>(aBytes);
        for (size_t i = 0; i < aReadSize && i < aLocked / 2; ++i)
            anOut[i] = MuLawToSample(aData[i]);
    }
    // Short reads still leave the converted samples in the buffer, but the size checks fail and
    // the buffer is discarded.
    bool anOk = aBuffer->Unlock(aBytes, aLocked, nullptr, 0) == DS_OK && aReadSize == aDataSize &&
                aLocked == aPcmSize;
    if (!anOk)
        DiscardSoundBuffer(theSfxId);
    return anOk;
}

// Locks the whole buffer for the entire write, so the samples are read straight from the device
// buffer. Every return path unlocks it.
bool DSoundManager::WriteCachedWave(unsigned int theSfxId, const std::string& theCacheFilename,
                                    const std::string& theSourceFilename)
{
    if (theCacheFilename.empty() || theSfxId >= MAX_SOURCE_SOUNDS)
        return false;
    // The buffer is read through the atomic entry, because loading may run on another thread.
    LPDIRECTSOUNDBUFFER aBuffer = mSoundBuffers[theSfxId];
    uint32_t aDataSize = mSoundDataSizes[theSfxId];
    void* aBytes = nullptr;
    DWORD aLocked = 0;
    if (aBuffer == nullptr || aBuffer->Lock(0, aDataSize, &aBytes, &aLocked, nullptr, nullptr, 0) != DS_OK)
        return false;

    // A name of the writing thread's own: two loads of one name must not share the file.
    std::string aTempName = theCacheFilename + "." + std::to_string(GetCurrentThreadId()) + ".tmp";
    FILE* aFile = platform::OpenFile(aTempName, "wb");
    WAVEFORMATEX aFormat;
    // The source name's length is stored in a 16-bit field of the "dep " chunk, so longer names
    // are refused.
    if (aFile == nullptr || aBuffer->GetFormat(&aFormat, sizeof(aFormat), nullptr) != DS_OK ||
        theSourceFilename.size() > 0xFFFF)
    {
        if (aFile != nullptr)
        {
            fclose(aFile);
            DeleteFileA(aTempName.c_str());
        }
        aBuffer->Unlock(aBytes, aLocked, nullptr, 0);
        return false;
    }
    // For example, 2 channels at 16 bits give a block of 4 bytes, and at 22050 Hz a byte rate of
    // 88200.
    uint32_t aBlockAlign = aFormat.nChannels * aFormat.wBitsPerSample / 8;
    uint64_t aSourceTime;
    // A source that cannot be opened is recorded as time 0, which ReadWaveFile compares against
    // later.
    GetLastWriteTime(theSourceFilename, &aSourceTime);

    uint32_t aNameLength = static_cast<uint32_t>(theSourceFilename.size());
    std::vector<uint8_t> aHeader;
    PutTag(aHeader, "RIFF");
    // The RIFF size counts everything after this field. That is 63 fixed bytes ("WAVE" 4, fmt 24,
    // dep 18, xor 9, data header 8), plus the name and the samples. For example, an 11-character
    // name and 1000 bytes of samples give 1074.
    PutLE32(aHeader, 63 + aNameLength + aLocked);
    PutTag(aHeader, "WAVE");
    PutTag(aHeader, "fmt ");
    PutLE32(aHeader, 16);
    PutLE16(aHeader, WAVE_FORMAT_PCM);
    PutLE16(aHeader, aFormat.nChannels);
    PutLE32(aHeader, aFormat.nSamplesPerSec);
    PutLE32(aHeader, aBlockAlign * aFormat.nSamplesPerSec);
    PutLE16(aHeader, aBlockAlign);
    PutLE16(aHeader, aFormat.wBitsPerSample);
    PutTag(aHeader, "dep ");
    // The "dep " payload is a 2-byte length, the name, then 8 bytes of time, hence the name length
    // plus 10.
    PutLE32(aHeader, aNameLength + 10);
    PutLE16(aHeader, aNameLength);
    aHeader.insert(aHeader.end(), theSourceFilename.begin(), theSourceFilename.end());
    PutLE32(aHeader, static_cast<uint32_t>(aSourceTime));
    PutLE32(aHeader, static_cast<uint32_t>(aSourceTime >> 32));
    PutTag(aHeader, "xor ");
    // This one-byte chunk is written with no pad byte, which matches how ReadWaveFile steps from
    // chunk to chunk.
    PutLE32(aHeader, 1);
    aHeader.push_back(CACHE_MASK);
    PutTag(aHeader, "data");
    PutLE32(aHeader, aLocked);
    bool aWritten = fwrite(aHeader.data(), 1, aHeader.size(), aFile) == aHeader.size();

    const uint8_t* aSamples = static_cast<const uint8_t*>(aBytes);
    std::vector<uint8_t> aChunk;
    // Masks a 64 KiB copy at a time, so the device buffer keeps its plain samples while the file
    // gets masked ones.
    for (DWORD aDone = 0; aWritten && aDone < aLocked;)
    {
        DWORD aCount = std::min<DWORD>(aLocked - aDone, 65536);
        aChunk.assign(aSamples + aDone, aSamples + aDone + aCount);
        for (uint8_t& aByte : aChunk)
            aByte ^= CACHE_MASK;
        aWritten = fwrite(aChunk.data(), 1, aCount, aFile) == aCount;
        aDone += aCount;
    }
    // fclose can report a late write failure, so its result counts toward success.
    aWritten = fclose(aFile) == 0 && aWritten;
    // Only a complete temporary file replaces the cache file. A failed write or rename deletes the
    // temporary file and leaves any earlier cache file in place.
    if (!aWritten || !MoveFileExA(aTempName.c_str(), theCacheFilename.c_str(), MOVEFILE_REPLACE_EXISTING))
    {
        DeleteFileA(aTempName.c_str());
        aBuffer->Unlock(aBytes, aLocked, nullptr, 0);
        return false;
    }
    return aBuffer->Unlock(aBytes, aLocked, nullptr, 0) == DS_OK;
}
} // namespace Ovra
