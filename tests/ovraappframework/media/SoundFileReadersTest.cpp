/*
 * Checks that each sound reader turns file bytes into exactly the expected device format, data
 * size and rendered samples. FileCases builds wave and AU files byte by byte, together with the
 * stereo frames the mixer should produce for each. The parameterized fixture places those files
 * either loose in the temp folder or inside a freshly built pak archive, and each case is loaded
 * into its own id and rendered. Other tests check the Ogg decoder against its known tones, the
 * table form of mu-law against the segment formula, the defaults for a wave with no format chunk,
 * and the order in which an extension-less name is tried as wave, Ogg and AU.
 */
#include "SoundFileFixture.h"

#include "ovraappframework/foundation/PakInterface.h"
#include "tools/PakWriter.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace soundtest;

namespace
{
// The mu-law expansion as a table of segments: each row's top code, step and base.
int16_t ExpectedMuLaw(uint8_t theByte)
{
    struct Row
    {
        int mTop;
        int mStep;
        int mBase;
    } const ROWS[] = {{0xFF, 2, 0},    {0xEF, 4, 32},   {0xDF, 8, 96},     {0xCF, 16, 224},
                      {0xBF, 32, 480}, {0xAF, 64, 992}, {0x9F, 128, 2016}, {0x8F, 256, 4064}};
    // Setting the top bit folds both signs onto codes 0x80 to 0xFF; the sign is taken from theByte
    // afterwards.
    int aCode = theByte | 0x80;
    // The high nibble picks the row: code 0xF0 gives row 0, code 0x80 gives row 7.
    const Row& aRow = ROWS[(0xFF - aCode) >> 4];
    // For byte 0x80: row 7 is {0x8F, 256, 4064}, so (0x8F - 0x80) * 256 + 4064 = 7904, and times 4
    // that gives 31616. Codes 0xFF and 0x7F both give magnitude 0.
    int aMagnitude = (aRow.mTop - aCode) * aRow.mStep + aRow.mBase;
    return static_cast<int16_t>(theByte >= 0x80 ? 4 * aMagnitude : -4 * aMagnitude);
}

// One input file and what loading it must yield: the channels and bits of the device buffer, and
// the rendered frames.
struct FileCase
{
    const char* mName;
    std::map<std::string, std::string> mFiles; // by file name; the sound is "snd"
    int mChannels;
    int mBits;
    std::vector<int16_t> mFrames; // stereo, as rendered at 44100 Hz
};

std::vector<FileCase> FileCases()
{
    std::vector<FileCase> aCases;
    // Unsigned 8-bit samples centre on 128: (byte - 128) * 256 maps 0 to -32768, 128 to 0 and 255
    // to 32512.
    const std::vector<uint8_t> anUnsigned = {0, 1, 64, 127, 128, 129, 200, 255};
    std::vector<int16_t> anUnsignedFrames;
    for (uint8_t aByte : anUnsigned)
        anUnsignedFrames.push_back(static_cast<int16_t>((aByte - 128) * 256));
    aCases.push_back({"8-bit mono wave",
                      {{"snd.wav", Riff(PcmFmt(1, 44100, 8) + Chunk("data", Bytes(anUnsigned)))}},
                      1,
                      8,
                      AsStereo(anUnsignedFrames, 1)});
    // Read as stereo, the same eight bytes make four frames that are already in left/right order,
    // so AsStereo is not needed.
    aCases.push_back({"8-bit stereo wave",
                      {{"snd.wav", Riff(PcmFmt(2, 44100, 8) + Chunk("data", Bytes(anUnsigned)))}},
                      2,
                      8,
                      anUnsignedFrames});

    const std::vector<int16_t> aSigned = {0, 1, -1, 32767, -32768, 1234, -4321, 77};
    aCases.push_back({"16-bit mono wave",
                      {{"snd.wav", Riff(PcmFmt(1, 44100, 16) + Chunk("data", Samples16(aSigned)))}},
                      1,
                      16,
                      AsStereo(aSigned, 1)});
    // Odd-sized chunks before "data" are followed by no pad byte; chunks after it are never read.
    aCases.push_back({"16-bit stereo wave with other chunks",
                      {{"snd.wav", Riff(Chunk("LIST", "abc") + PcmFmt(2, 44100, 16) + Chunk("junk", "12345") +
                                        Chunk("data", Samples16(aSigned)) + Fmt(3, 2, 44100, 8, 32))}},
                      2,
                      16,
                      aSigned});

    // All 256 codes in order, so every table row and both signs get rendered; the AU size of 256
    // matches this data exactly.
    std::string anAllCodes;
    std::vector<int16_t> anAllCodeSamples;
    for (int i = 0; i < 256; ++i)
    {
        anAllCodes += static_cast<char>(i);
        anAllCodeSamples.push_back(ExpectedMuLaw(static_cast<uint8_t>(i)));
    }
    // Mu-law decodes to 16-bit, so the buffer reports 16 bits even though the file stores one byte
    // per sample.
    aCases.push_back({"mu-law AU",
                      {{"snd.au", Au(24, 256, 1, 44100, 1, anAllCodes)}},
                      1,
                      16,
                      AsStereo(anAllCodeSamples, 1)});
    // Data after an annotation, its size unknown (to the end of the file).
    aCases.push_back({"mu-law stereo AU to the end of the file",
                      {{"snd.au", Au(32, 0xFFFFFFFF, 1, 44100, 2, std::string("\x80\x00\xF0\xEF", 4))}},
                      2,
                      16,
                      {31616, -31616, 120, 128}});
    // A size beyond the file takes the bytes that are there.
    aCases.push_back({"mu-law AU shorter than its header says",
                      {{"snd.au", Au(24, 1000, 1, 44100, 1, "\xFF\x7F")}},
                      1,
                      16,
                      {0, 0, 0, 0}});
    // Signed 8-bit samples keep their sign in the unsigned device buffer.
    const std::vector<uint8_t> aSignedBytes = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xC0};
    // Signed bytes are scaled by 256 and keep their sign: 0x80 gives -32768 and 0xC0 gives -16384.
    std::vector<int16_t> aSignedFrames;
    for (uint8_t aByte : aSignedBytes)
        aSignedFrames.push_back(static_cast<int16_t>(static_cast<int8_t>(aByte) * 256));
    // Encoding 2 with size 6 covers exactly the six bytes, and the buffer stays 8-bit.
    aCases.push_back({"8-bit linear AU",
                      {{"snd.au", Au(24, 6, 2, 44100, 1, Bytes(aSignedBytes))}},
                      1,
                      8,
                      AsStereo(aSignedFrames, 1)});
    return aCases;
}

// Parameter: the files lie loose (false) or only in a mounted pak archive (true).
class SoundFileReadersTest : public SoundFileTest, public ::testing::WithParamInterface<bool>
{
protected:
    // With GetParam false, each file is written under the temp folder. With true, all files of one
    // call go into a new pak archive, with '/' turned into '\\' in their names, which is then
    // written and mounted. A failed ASSERT here returns only from Place, not from the test.
    void Place(const std::map<std::string, std::string>& theFiles)
    {
        if (!GetParam())
        {
            for (const auto& [aName, aBytes] : theFiles)
                WriteFile(mDir / aName, aBytes);
            return;
        }
        PakWriter aPak;
        for (const auto& [aName, aBytes] : theFiles)
        {
            std::string aPakName = aName;
            std::replace(aPakName.begin(), aPakName.end(), '/', '\\');
            aPak.Add(aPakName, aBytes);
        }
        std::string anArchive, anError;
        ASSERT_TRUE(aPak.Build(anArchive, anError)) << anError;
        // The counter gives each call its own archive name, and archives from earlier calls stay
        // mounted.
        std::string aPakName = "sounds" + std::to_string(mPakCount++) + ".pak";
        mDir.Write(aPakName, anArchive);
        ASSERT_TRUE(gPakInterface->AddPakFile(aPakName));
    }

    int mPakCount = 0;
};

TEST_P(SoundFileReadersTest, EachFormatLoadsExactlyItsSamples)
{
    // One manager loads every case, each into the next id and its own caseN/ folder, so no case's
    // file or buffer overwrites another's.
    Ovra::DSoundManager& aManager = MakeManager();
    unsigned int anId = 0;
    for (const FileCase& aCase : FileCases())
    {
        SCOPED_TRACE(aCase.mName);
        std::string aFolder = "case" + std::to_string(anId) + "/";
        std::map<std::string, std::string> aFiles;
        for (const auto& [aName, aBytes] : aCase.mFiles)
            aFiles[aFolder + aName] = aBytes;
        Place(aFiles);

        // The name has no extension; the manager finds the file from it and records the name
        // exactly as given.
        ASSERT_TRUE(aManager.LoadSoundIntoId(anId, aFolder + "snd"));
        EXPECT_EQ(aManager.mSoundFileNames[anId], aFolder + "snd");
        WAVEFORMATEX aFormat = FormatOf(anId);
        EXPECT_EQ(aFormat.nChannels, aCase.mChannels);
        EXPECT_EQ(aFormat.wBitsPerSample, aCase.mBits);
        EXPECT_EQ(aFormat.nSamplesPerSec, 44100u);
        uint32_t aFrameCount = static_cast<uint32_t>(aCase.mFrames.size() / 2);
        // Data size is frames times channels times bytes per sample: the 16-bit stereo case has 4
        // frames, giving 4 * 2 * 2 = 16 bytes, and the 8-bit mono case gives 8.
        EXPECT_EQ(aManager.mSoundDataSizes[anId], aFrameCount * aCase.mChannels * aCase.mBits / 8);
        // Two frames more: the sound ends exactly where its samples do.
        std::vector<int16_t> anExpected = aCase.mFrames;
        // Four zero samples are two silent stereo frames past the end.
        anExpected.insert(anExpected.end(), 4, 0);
        EXPECT_EQ(Render(anId, aFrameCount + 2), anExpected);
        ++anId;
    }
    // GetNumSounds must count exactly the ids loaded here.
    EXPECT_EQ(aManager.GetNumSounds(), static_cast<int>(anId));
}

TEST_P(SoundFileReadersTest, OggVorbisDecodesToTheEncodedTones)
{
    Place({{"tones.ogg", TonesOgg()}});
    Ovra::DSoundManager& aManager = MakeManager();
    ASSERT_TRUE(aManager.LoadSoundIntoId(9, "tones"));
    WAVEFORMATEX aFormat = FormatOf(9);
    EXPECT_EQ(aFormat.nChannels, 2);
    EXPECT_EQ(aFormat.nSamplesPerSec, 44100u);
    EXPECT_EQ(aFormat.wBitsPerSample, 16);
    // 4410 frames is a tenth of a second at 44100 Hz, at 4 bytes per 16-bit stereo frame.
    const uint32_t FRAMES = 4410;
    ASSERT_EQ(aManager.mSoundDataSizes[9], FRAMES * 4);

    // Lossy: the decoded signal is close to the encoded one, not equal to it.
    std::vector<int16_t> aMix = Render(9, FRAMES + 1);
    // The frame after the last one must be silent, so the decoded length is exact.
    EXPECT_EQ(aMix[2 * FRAMES], 0);
    EXPECT_EQ(aMix[2 * FRAMES + 1], 0);
    // The reference signal is a 440 Hz sine at half of full scale on the left and a 1000 Hz sine
    // at a quarter on the right.
    const double AMPLITUDES[2] = {0.5 * 32768, 0.25 * 32768};
    const double FREQUENCIES[2] = {440, 1000};
    for (int aChannel = 0; aChannel < 2; ++aChannel)
    {
        // Squared error and squared reference are summed over the whole clip, and their ratio is
        // checked below.
        double anError = 0, aSignal = 0;
        for (uint32_t i = 0; i < FRAMES; ++i)
        {
            double anOriginal =
                AMPLITUDES[aChannel] * std::sin(2.0 * M_PI * FREQUENCIES[aChannel] * i / 44100.0);
            double aDifference = aMix[2 * i + aChannel] - anOriginal;
            anError += aDifference * aDifference;
            aSignal += anOriginal * anOriginal;
        }
        EXPECT_LT(anError / aSignal, 0.01) << "channel " << aChannel; // better than 20 dB
    }
}

// Each test runs twice and is named Loose or Pak after its parameter.
INSTANTIATE_TEST_SUITE_P(LooseAndPak, SoundFileReadersTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& theInfo)
                         { return theInfo.param ? "Pak" : "Loose"; });

TEST(MuLawTable, MatchesTheSegmentRule)
{
    // The segment rule: m = q * 2^(k+1) + 2^(k+5) - 32, checked against the table form above.
    for (int aByte = 0; aByte < 256; ++aByte)
    {
        // The sign folding and segment choice match ExpectedMuLaw, but here the magnitude comes
        // from powers of two instead of the table.
        int aCode = aByte | 0x80;
        int aSegment = (0xFF - aCode) >> 4;
        // aStep is the step index q within the segment: 15 minus the low nibble of the code.
        int aStep = 0x0F - (aCode & 0x0F);
        // For byte 0x80: segment 7 and q = 15, so 15 * 256 + 4096 - 32 = 7904, the same as row 7
        // of the table.
        int aMagnitude = aStep * (2 << aSegment) + (32 << aSegment) - 32;
        EXPECT_EQ(ExpectedMuLaw(static_cast<uint8_t>(aByte)),
                  aByte >= 0x80 ? 4 * aMagnitude : -4 * aMagnitude)
            << aByte;
    }
    // These spot values are the ones the AU cases above expect.
    EXPECT_EQ(ExpectedMuLaw(0xFF), 0);
    EXPECT_EQ(ExpectedMuLaw(0x7F), 0);
    EXPECT_EQ(ExpectedMuLaw(0x80), 31616);
    EXPECT_EQ(ExpectedMuLaw(0x00), -31616);
    EXPECT_EQ(ExpectedMuLaw(0xF0), 120);
    EXPECT_EQ(ExpectedMuLaw(0xEF), 128);
}

TEST_F(SoundFileTest, WaveDefaultsWithoutFormatChunk)
{
    WriteFile(mDir / "plain.wav", Riff(Chunk("data", Samples16({5, -5, 300}))));
    Ovra::DSoundManager& aManager = MakeManager();
    ASSERT_TRUE(aManager.LoadSoundIntoId(1, "plain"));
    WAVEFORMATEX aFormat = FormatOf(1);
    EXPECT_EQ(aFormat.nChannels, 1);
    // With no format chunk the reader falls back to mono 16-bit at 22050 Hz, which gives block
    // align 2 and 44100 bytes per second.
    EXPECT_EQ(aFormat.nSamplesPerSec, 22050u);
    EXPECT_EQ(aFormat.wBitsPerSample, 16);
    EXPECT_EQ(aFormat.nBlockAlign, 2);
    EXPECT_EQ(aFormat.nAvgBytesPerSec, 44100u);
    // The sample bytes reach the buffer unchanged.
    EXPECT_EQ(BufferBytes(1), Samples16({5, -5, 300}));
}

TEST_F(SoundFileTest, TheChainTriesWaveThenOggThenAu)
{
    struct Case
    {
        const char* mName;
        std::vector<std::string> mExtensions;
        int mChannels;  // the Ogg file is the stereo one
        int16_t mFirst; // the first sample of the wave or the AU file
    } const CASES[] = {
        {"wave first", {".wav", ".ogg", ".au"}, 1, 1000},
        {"Ogg before AU", {".ogg", ".au"}, 2, 0},
        {"AU last", {".au"}, 1, -31616},
        {"none", {}, 0, 0},
    };
    // A single manager reloads id 2 for every case.
    Ovra::DSoundManager& aManager = MakeManager();
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        // Both folders are cleared before each case, so only this case's files exist under s/ and
        // nothing from an earlier load stays in cached/.
        std::filesystem::remove_all(mDir / "s");
        std::filesystem::remove_all(mDir / "cached");
        for (const std::string& anExtension : aCase.mExtensions)
        {
            if (anExtension == ".wav")
                WriteFile(mDir / "s/x.wav", Wave16({1000}));
            else if (anExtension == ".ogg")
                WriteFile(mDir / "s/x.ogg", TonesOgg());
            else
                WriteFile(mDir / "s/x.au", Au(24, 1, 1, 44100, 1, std::string(1, '\0')));
        }
        bool aLoaded = aManager.LoadSoundIntoId(2, "s/x");
        EXPECT_EQ(aLoaded, !aCase.mExtensions.empty());
        if (!aLoaded)
        {
            // A failed load leaves the id with no buffer.
            EXPECT_EQ(aManager.mSoundBuffers[2], nullptr);
            continue;
        }
        EXPECT_EQ(FormatOf(2).nChannels, aCase.mChannels);
        // Only mono results are rendered. The first left sample is 1000 from the wave or -31616
        // from the AU's zero byte; the stereo Ogg is recognized by its channel count alone.
        if (aCase.mChannels == 1)
        {
            EXPECT_EQ(Render(2, 1)[0], aCase.mFirst);
        }
    }
}
} // namespace
