// Sound file tests: a real sound manager on the render-only mixer in a fresh folder, and the
// bytes of wave and AU files written by the tests themselves.
#pragma once

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/media/DSoundManager.h"
#include "ovraappframework/media/SoundInstance.h"
#include "platform/dsound/DSound.h"
#include "platform/dsound/MixerDevice.h"
#include "platform/dsound/SoftMixer.h"
#include "platform/win32/Time.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace soundtest
{
// Only the low 16 bits of theValue are kept, low byte first, so LE16(0x12345) gives 0x45, 0x23.
inline std::string LE16(uint32_t theValue)
{
    return {static_cast<char>(theValue & 0xFF), static_cast<char>((theValue >> 8) & 0xFF)};
}

// Low half first, so LE32(0x11223344) gives the bytes 44 33 22 11.
inline std::string LE32(uint32_t theValue)
{
    return LE16(theValue & 0xFFFF) + LE16(theValue >> 16);
}

// Big-endian, as AU headers are stored: BE32(24) gives 00 00 00 18.
inline std::string BE32(uint32_t theValue)
{
    return {static_cast<char>(theValue >> 24), static_cast<char>((theValue >> 16) & 0xFF),
            static_cast<char>((theValue >> 8) & 0xFF), static_cast<char>(theValue & 0xFF)};
}

// A chunk with no pad byte; theSize replaces the body's length in the header.
inline std::string Chunk(const std::string& theId, const std::string& theBody,
                         std::optional<uint32_t> theSize = std::nullopt)
{
    return theId + LE32(theSize ? *theSize : static_cast<uint32_t>(theBody.size())) + theBody;
}

inline std::string Fmt(uint16_t theTag, uint16_t theChannels, uint32_t theRate, uint16_t theBlockAlign,
                       uint16_t theBits)
{
    // Bytes per second is derived as rate times block align, so a 44100 Hz stereo 16-bit format
    // stores 176400.
    return Chunk("fmt ", LE16(theTag) + LE16(theChannels) + LE32(theRate) + LE32(theRate * theBlockAlign) +
                             LE16(theBlockAlign) + LE16(theBits));
}

inline std::string PcmFmt(uint16_t theChannels, uint32_t theRate, uint16_t theBits)
{
    // Block align is one frame's bytes, for example 2 channels of 16 bits give 4; tag 1 marks PCM.
    return Fmt(1, theChannels, theRate, static_cast<uint16_t>(theChannels * theBits / 8), theBits);
}

inline std::string Riff(const std::string& theChunks)
{
    // The RIFF size counts the "WAVE" tag plus every chunk, which is the file length minus the
    // 8-byte RIFF header.
    return "RIFF" + LE32(static_cast<uint32_t>(4 + theChunks.size())) + "WAVE" + theChunks;
}

inline std::string Samples16(const std::vector<int16_t>& theSamples)
{
    std::string aBytes;
    // Each sample is reinterpreted as unsigned, so negatives are written as two's-complement
    // bytes: -1 gives FF FF.
    for (int16_t aSample : theSamples)
        aBytes += LE16(static_cast<uint16_t>(aSample));
    return aBytes;
}

inline std::string Bytes(const std::vector<uint8_t>& theBytes)
{
    return std::string(theBytes.begin(), theBytes.end());
}

// A 16-bit mono wave at 44100 Hz.
inline std::string Wave16(const std::vector<int16_t>& theSamples)
{
    // The result is 44 bytes of headers (12 RIFF, 24 fmt, 8 data) plus two bytes per sample.
    return Riff(PcmFmt(1, 44100, 16) + Chunk("data", Samples16(theSamples)));
}

// An AU file: the header, filler up to the data offset, then the data.
inline std::string Au(uint32_t theOffset, uint32_t theSize, uint32_t theEncoding, uint32_t theRate,
                      uint32_t theChannels, const std::string& theData)
{
    // The header is 24 bytes: the ".snd" tag and five big-endian fields.
    std::string aFile =
        ".snd" + BE32(theOffset) + BE32(theSize) + BE32(theEncoding) + BE32(theRate) + BE32(theChannels);
    // Filler appears only when the offset lies past the header, so offset 32 adds 8 'A' bytes; an
    // offset below 24 still puts the data straight after the header.
    if (theOffset > aFile.size())
        aFile.append(theOffset - aFile.size(), 'A');
    return aFile + theData;
}

inline std::string ReadFile(const std::string& thePath)
{
    // A path that cannot be opened yields an empty string, because the iterator range is empty.
    std::ifstream aStream(thePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(aStream), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& thePath, const std::string& theBytes)
{
    std::filesystem::path aPath(thePath);
    // Parent folders are created first so nested names such as "case0/snd.wav" can be written; the
    // temporary stream is flushed and closed at the end of the statement.
    if (aPath.has_parent_path())
        std::filesystem::create_directories(aPath.parent_path());
    std::ofstream(thePath, std::ios::binary | std::ios::trunc) << theBytes;
}

inline std::string TonesOgg()
{
    return ReadFile(std::string(OVRA_TEST_FIXTURES) + "/sounds/tones.ogg");
}

// Sets a file's last-write time to whole seconds since 1970 and gives that time as a FILETIME.
inline uint64_t SetWriteTime(const std::string& thePath, int64_t theUnixSeconds)
{
    // from_sys turns the system-clock instant into the file clock that last_write_time takes.
    std::filesystem::last_write_time(thePath, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(
                                                  std::chrono::seconds(theUnixSeconds))));
    // A FILETIME counts 100 ns ticks from 1601, so seconds are scaled by 10^7 and the 1601-to-1970
    // offset is added; 0 seconds gives 116444736000000000.
    return static_cast<uint64_t>(theUnixSeconds) * 10000000u + 116444736000000000u;
}

// Every frame of a mono or stereo sound as the stereo frames the mixer gives for it.
inline std::vector<int16_t> AsStereo(const std::vector<int16_t>& theSamples, int theChannels)
{
    // Stereo input is already in frame order; each mono sample is doubled to left and right, so
    // {3, 4} becomes {3, 3, 4, 4}.
    if (theChannels == 2)
        return theSamples;
    std::vector<int16_t> aFrames;
    for (int16_t aSample : theSamples)
        aFrames.insert(aFrames.end(), {aSample, aSample});
    return aFrames;
}

// The values ParseCachedWave reads back: the format fields, the source name and time from the "dep
// " chunk, and the sample bytes after the mask is undone.
struct CachedWave
{
    uint16_t mFormatTag = 0, mChannels = 0, mBlockAlign = 0, mBits = 0;
    uint32_t mRate = 0, mBytesPerSecond = 0;
    std::string mSource;
    uint64_t mTime = 0;
    std::string mSamples; // unmasked
};

// Builds the value from the last byte down, so the bytes are read little-endian; at() throws
// std::out_of_range rather than reading past the end.
inline uint32_t GetLE(const std::string& theBytes, size_t theOffset, int theSize)
{
    uint32_t aValue = 0;
    for (int i = theSize - 1; i >= 0; --i)
        aValue = (aValue << 8) | static_cast<uint8_t>(theBytes.at(theOffset + i));
    return aValue;
}

// Reads a cached wave, checking that every field sits where the layout puts it.
inline CachedWave ParseCachedWave(const std::string& theBytes)
{
    CachedWave aWave;
    // 71 bytes is the layout with an empty source name and no samples: 36 for RIFF and fmt, 18 for
    // the dep header, length and time, 9 for the xor chunk and 8 for the data header.
    EXPECT_GE(theBytes.size(), 71u);
    // Shorter input returns a zeroed wave once the failure is recorded, so none of the offsets
    // below are read.
    if (theBytes.size() < 71)
        return aWave;
    EXPECT_EQ(theBytes.substr(0, 4), "RIFF");
    EXPECT_EQ(GetLE(theBytes, 4, 4), theBytes.size() - 8);
    EXPECT_EQ(theBytes.substr(8, 8), "WAVEfmt ");
    // A 16-byte fmt body is what puts "dep " at offset 36.
    EXPECT_EQ(GetLE(theBytes, 16, 4), 16u);
    aWave.mFormatTag = static_cast<uint16_t>(GetLE(theBytes, 20, 2));
    aWave.mChannels = static_cast<uint16_t>(GetLE(theBytes, 22, 2));
    aWave.mRate = GetLE(theBytes, 24, 4);
    aWave.mBytesPerSecond = GetLE(theBytes, 28, 4);
    aWave.mBlockAlign = static_cast<uint16_t>(GetLE(theBytes, 32, 2));
    aWave.mBits = static_cast<uint16_t>(GetLE(theBytes, 34, 2));
    EXPECT_EQ(theBytes.substr(36, 4), "dep ");
    uint32_t aLength = GetLE(theBytes, 44, 2);
    // The dep size covers the 2-byte length, the name and the 8-byte time, so a 5-byte name gives
    // 17.
    EXPECT_EQ(GetLE(theBytes, 40, 4), aLength + 10);
    aWave.mSource = theBytes.substr(46, aLength);
    // The time is stored low 32 bits first.
    aWave.mTime =
        GetLE(theBytes, 46 + aLength, 4) | (static_cast<uint64_t>(GetLE(theBytes, 50 + aLength, 4)) << 32);
    EXPECT_EQ(theBytes.substr(54 + aLength, 4), "xor ");
    // The xor chunk carries one mask byte and no pad byte, which is why "data" follows at 63 plus
    // the name length.
    EXPECT_EQ(GetLE(theBytes, 58 + aLength, 4), 1u);
    uint8_t aMask = static_cast<uint8_t>(theBytes.at(62 + aLength));
    EXPECT_EQ(theBytes.substr(63 + aLength, 4), "data");
    uint32_t aCount = GetLE(theBytes, 67 + aLength, 4);
    // The data size must account for every remaining byte of the file.
    EXPECT_EQ(theBytes.size(), 71 + aLength + aCount);
    aWave.mSamples = theBytes.substr(71 + aLength);
    // XOR with the same mask is its own inverse, so this restores the samples as they were before
    // masking.
    for (char& aByte : aWave.mSamples)
        aByte = static_cast<char>(aByte ^ aMask);
    return aWave;
}

// Each test starts with the render-only output driver, no injected failures, full master gain, the
// fixture's fake clock and an empty app data folder; TearDown puts the driver, clock and folder
// back.
class SoundFileTest : public ovratest::TempDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::SetAudioOutputDriver("render"));
        platform::RegisterDSoundModule();
        platform::ClearDSoundFailures();
        platform::SetMasterGain(65535);
        platform::SetClock(&mClock);
        Ovra::SetAppDataFolder("");
    }

    void TearDown() override
    {
        // The manager is released first, so its destruction runs while the render driver and fake
        // clock are still installed.
        mManager.reset();
        Ovra::SetAppDataFolder("");
        platform::SetClock(nullptr);
        platform::ClearDSoundFailures();
        platform::SetAudioOutputDriver("sdl");
    }

    Ovra::DSoundManager& MakeManager(bool theUseFMod = false)
    {
        // Resetting first destroys any previous manager before the new one is built, so two never
        // exist at once.
        mManager.reset();
        mManager = std::make_unique<Ovra::DSoundManager>(reinterpret_cast<HWND>(0x5000), theUseFMod);
        return *mManager;
    }

    // Plays the id once at full volume, alone, and gives theFrames stereo frames of the mix.
    std::vector<int16_t> Render(unsigned int theSfxId, uint32_t theFrames)
    {
        // Releasing channels first stops whatever an earlier Render started, so the mix holds only
        // this sound.
        mManager->ReleaseChannels();
        Ovra::SoundInstance* anInstance = mManager->GetSoundInstance(theSfxId);
        std::vector<int16_t> aMix(theFrames * 2);
        // On failure the zero-filled mix is still returned after the failure is recorded.
        if (anInstance == nullptr || !anInstance->Play(false, false))
        {
            ADD_FAILURE() << "sound " << theSfxId << " does not play";
            return aMix;
        }
        // Under the render driver the manager's device is the mixer; Render fills theFrames
        // interleaved left/right frames.
        dynamic_cast<platform::MixerDevice*>(mManager->mDirectSound)->Render(aMix.data(), theFrames);
        return aMix;
    }

    WAVEFORMATEX FormatOf(unsigned int theSfxId)
    {
        WAVEFORMATEX aFormat{};
        // GetFormat must succeed; if it does not, the zeroed format is returned.
        EXPECT_EQ(mManager->mSoundBuffers[theSfxId].load()->GetFormat(&aFormat, sizeof(aFormat), nullptr),
                  DS_OK);
        return aFormat;
    }

    // The id's PCM bytes as the device holds them.
    std::string BufferBytes(unsigned int theSfxId)
    {
        LPDIRECTSOUNDBUFFER aBuffer = mManager->mSoundBuffers[theSfxId];
        void* aBytes = nullptr;
        DWORD aLength = 0;
        // Only mSoundDataSizes bytes from offset 0 are locked; a missing buffer or a failed lock
        // gives an empty string.
        if (aBuffer == nullptr || aBuffer->Lock(0, mManager->mSoundDataSizes[theSfxId], &aBytes, &aLength,
                                                nullptr, nullptr, 0) != DS_OK)
            return std::string();
        // The bytes are copied before Unlock, because the locked pointer is valid only until then.
        std::string aCopy(static_cast<const char*>(aBytes), aLength);
        aBuffer->Unlock(aBytes, aLength, nullptr, 0);
        return aCopy;
    }

    platform::FakeClock mClock{500};
    std::unique_ptr<Ovra::DSoundManager> mManager;
};
} // namespace soundtest
