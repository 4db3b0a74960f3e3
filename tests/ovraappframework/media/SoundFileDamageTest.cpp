// Damaged, truncated and hostile sound files fail cleanly and leave the id free.
#include "SoundFileFixture.h"

#include "platform/dsound/DSoundFaults.h"

using namespace soundtest;

namespace
{
struct DamageCase
{
    const char* mName;
    const char* mFile; // the sound is "bad"
    std::string mBytes;
    bool mRefusedBeforeBuffer = false; // no device buffer is even asked for
};

std::vector<DamageCase> DamageCases()
{
    const std::string aData = Chunk("data", Samples16({1, 2, 3, 4}));
    const std::string aFmt = PcmFmt(1, 44100, 16);
    std::string aTruncatedFmt = aFmt.substr(0, 14);
    return {
        {"empty wave", "bad.wav", ""},
        {"not RIFF", "bad.wav", "RIFX" + Riff(aFmt + aData).substr(4)},
        {"not WAVE", "bad.wav", "RIFF" + LE32(4) + "AVI " + aFmt + aData},
        {"header only", "bad.wav", "RIFF" + LE32(4) + "WAVE"},
        {"chunk header cut", "bad.wav", Riff(aFmt + "dat")},
        {"fmt cut short", "bad.wav", Riff(aTruncatedFmt)},
        {"format tag 3", "bad.wav", Riff(Fmt(3, 1, 44100, 4, 32) + aData)},
        {"0 channels", "bad.wav", Riff(Fmt(1, 0, 44100, 2, 16) + aData), true},
        {"3 channels", "bad.wav", Riff(Fmt(1, 3, 44100, 6, 16) + aData), true},
        {"12 bits", "bad.wav", Riff(Fmt(1, 1, 44100, 2, 12) + aData), true},
        {"0 bits", "bad.wav", Riff(Fmt(1, 1, 44100, 2, 0) + aData), true},
        {"0 block alignment", "bad.wav", Riff(Fmt(1, 2, 44100, 0, 16) + aData), true},
        {"0 samples per second", "bad.wav", Riff(Fmt(1, 1, 0, 2, 16) + aData)},
        {"rate beyond the device", "bad.wav", Riff(Fmt(1, 1, 0x80000000u, 2, 16) + aData)},
        {"data one byte beyond the file", "bad.wav", Riff(aFmt + Chunk("data", Samples16({1, 2}), 5)), true},
        {"data size at the device limit", "bad.wav", Riff(aFmt + Chunk("data", "ab", 0x0FFFFFFF)), true},
        {"data size 0xFFFFFFFF", "bad.wav", Riff(aFmt + Chunk("data", "ab", 0xFFFFFFFF)), true},
        {"empty data", "bad.wav", Riff(aFmt + Chunk("data", ""))},
        {"other chunk beyond the file", "bad.wav", Riff(aFmt + Chunk("LIST", "x", 0xFFFFFFF0) + aData)},
        {"no data chunk", "bad.wav", Riff(aFmt + Chunk("LIST", "abcd"))},
        {"dep name cut", "bad.wav", Riff(aFmt + Chunk("dep ", LE16(200) + "abc"))},
        {"dep of a missing file", "bad.wav",
         Riff(aFmt + Chunk("dep ", LE16(3) + "abc" + LE32(1) + LE32(2)) + aData)},
        {"xor cut", "bad.wav", Riff(aFmt + "xor " + LE32(1))},

        {"empty AU", "bad.au", ""},
        {"not .snd", "bad.au", ".snx" + Au(24, 2, 1, 44100, 1, "ab").substr(4)},
        {"AU header cut", "bad.au", Au(24, 2, 1, 44100, 1, "ab").substr(0, 18)},
        {"AU encoding 3", "bad.au", Au(24, 4, 3, 44100, 1, "abcd")},
        {"AU encoding 0", "bad.au", Au(24, 4, 0, 44100, 1, "abcd")},
        {"AU 0 channels", "bad.au", Au(24, 2, 1, 44100, 0, "ab")},
        {"AU 65537 channels", "bad.au", Au(24, 2, 1, 44100, 65537, "ab")},
        {"AU 0 samples per second", "bad.au", Au(24, 2, 1, 0, 1, "ab")},
        {"AU rate beyond int", "bad.au", Au(24, 2, 2, 0x80000000u + 44100, 1, "ab")},
        {"AU size 0", "bad.au", Au(24, 0, 1, 44100, 1, "ab")},
        {"AU offset beyond the file", "bad.au", Au(24, 2, 1, 44100, 1, "ab").replace(4, 4, BE32(0x7FFFFFF0))},
        {"AU size 0xFFFFFFFF with no data", "bad.au", Au(24, 0xFFFFFFFF, 1, 44100, 1, "")},

        {"empty Ogg", "bad.ogg", ""},
        {"not Ogg", "bad.ogg", "OggS" + std::string(200, 'x')},
        {"Ogg headers only", "bad.ogg", TonesOgg().substr(0, 3652)},
        {"Ogg identification only", "bad.ogg", TonesOgg().substr(0, 58)},
    };
}

TEST_F(SoundFileTest, DamagedFilesFailAndLeaveTheIdFree)
{
    Ovra::DSoundManager& aManager = MakeManager();
    for (const DamageCase& aCase : DamageCases())
    {
        SCOPED_TRACE(aCase.mName);
        std::filesystem::remove_all(mDir / "d");
        WriteFile(mDir / "d/good.wav", Wave16({1}));
        WriteFile(mDir / ("d/" + std::string(aCase.mFile)), aCase.mBytes);
        ASSERT_TRUE(aManager.LoadSoundIntoId(4, "d/good")) << "set-up";
        if (aCase.mRefusedBeforeBuffer)
        {
            ASSERT_TRUE(platform::InjectDSoundFailure("CreateSoundBuffer", DSERR_GENERIC));
        }
        EXPECT_FALSE(aManager.LoadSoundIntoId(4, "d/bad"));
        HRESULT aResult;
        if (aCase.mRefusedBeforeBuffer)
        {
            EXPECT_TRUE(platform::TakeDSoundFailure("CreateSoundBuffer", &aResult)) << "a buffer was made";
        }
        EXPECT_EQ(aManager.mSoundBuffers[4], nullptr);
        EXPECT_EQ(aManager.GetNumSounds(), 0);
        // Nothing cached from a failed load.
        EXPECT_FALSE(std::filesystem::exists(mDir / "cached/d/bad.wav"));
    }
}

// The Ogg page checksum: CRC-32, polynomial 0x04C11DB7, not reflected, over the page with a
// zero checksum field.
void FixOggChecksum(std::string& theFile, size_t thePage, size_t theLength)
{
    theFile.replace(thePage + 22, 4, 4, '\0');
    uint32_t aCrc = 0;
    for (size_t i = 0; i < theLength; ++i)
    {
        aCrc ^= static_cast<uint32_t>(static_cast<uint8_t>(theFile[thePage + i])) << 24;
        for (int aBit = 0; aBit < 8; ++aBit)
            aCrc = (aCrc & 0x80000000u) ? (aCrc << 1) ^ 0x04C11DB7u : aCrc << 1;
    }
    theFile.replace(thePage + 22, 4, LE32(aCrc));
}

TEST_F(SoundFileTest, OggThatDoesNotFillItsLengthFails)
{
    // tones.ogg: header pages, then one page per audio packet; the last page starts at 4163
    // and ends the stream at sample 4410, the fourth audio page starts at 3850.
    const std::string TONES = TonesOgg();
    ASSERT_EQ(TONES.size(), 4333u);
    ASSERT_EQ(TONES.substr(4163, 4), "OggS");
    ASSERT_EQ(TONES.substr(3850, 4), "OggS");

    struct Case
    {
        const char* mName;
        std::string mBytes;
    };
    std::vector<Case> aCases;
    // 2^30 + 4410 stereo frames are 2^32 + 17640 bytes, which cut to 32 bits would be exactly
    // the bytes the stream holds.
    std::string aHuge = TONES;
    int64_t aFrames = (int64_t(1) << 30) + 4410;
    aHuge.replace(4163 + 6, 8,
                  LE32(static_cast<uint32_t>(aFrames)) + LE32(static_cast<uint32_t>(aFrames >> 32)));
    FixOggChecksum(aHuge, 4163, TONES.size() - 4163);
    aCases.push_back({"more than 4 GiB", aHuge});
    // More samples claimed than the stream holds.
    std::string aLong = TONES;
    aLong.replace(4163 + 6, 4, LE32(8000));
    FixOggChecksum(aLong, 4163, TONES.size() - 4163);
    aCases.push_back({"longer than its data", aLong});
    // A page that fails its checksum in the middle leaves a hole in the stream.
    std::string aHole = TONES;
    aHole[3850 + 40] ^= 0x55;
    aCases.push_back({"damaged middle page", aHole});

    Ovra::DSoundManager& aManager = MakeManager();
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        WriteFile(mDir / "bad.ogg", aCase.mBytes);
        EXPECT_FALSE(aManager.LoadSoundIntoId(3, "bad"));
        EXPECT_EQ(aManager.mSoundBuffers[3], nullptr);
    }
    // The untouched file loads, through the same steps.
    WriteFile(mDir / "bad.ogg", TONES);
    EXPECT_TRUE(aManager.LoadSoundIntoId(3, "bad"));
}

// The pages of an Ogg file, each as its own string.
std::vector<std::string> OggPages(const std::string& theFile)
{
    std::vector<std::string> aPages;
    size_t aStart = 0;
    while (aStart + 27 <= theFile.size())
    {
        const size_t aSegments = static_cast<uint8_t>(theFile[aStart + 26]);
        size_t aLength = 27 + aSegments;
        for (size_t i = 0; i < aSegments; ++i)
            aLength += static_cast<uint8_t>(theFile[aStart + 27 + i]);
        aPages.push_back(theFile.substr(aStart, aLength));
        aStart += aLength;
    }
    return aPages;
}

// A chained file (a second stream after the first, with its own serial number) whose second
// link has damaged headers: the decoder library fails the open and has already cleared what
// it opened; the file is closed and the id stays free. The library itself loses a few bytes
// on the way, which the sanitizer build's leak suppressions name.
TEST_F(SoundFileTest, ChainedOggWithADamagedLaterLinkFailsAndClosesTheFile)
{
    const std::string TONES = TonesOgg();
    std::vector<std::string> aLink = OggPages(TONES);
    ASSERT_GE(aLink.size(), 3u);
    for (std::string& aPage : aLink)
    {
        aPage.replace(14, 4, LE32(0x44332211));
        FixOggChecksum(aPage, 0, aPage.size());
    }
    // The identification page's packet starts after its one-entry segment table.
    std::string aForeign = aLink[0];
    ASSERT_EQ(aForeign.substr(28, 7), "\x01vorbis");
    aForeign.replace(29, 6, "vorbiz");
    FixOggChecksum(aForeign, 0, aForeign.size());
    std::string aBadComment = aLink[1];
    const size_t aCommentAt = 27 + static_cast<uint8_t>(aBadComment[26]);
    ASSERT_EQ(aBadComment.substr(aCommentAt, 7), "\x03vorbis");
    aBadComment.replace(aCommentAt + 1, 6, "vorbiz");
    FixOggChecksum(aBadComment, 0, aBadComment.size());

    struct Case
    {
        const char* mName;
        std::string mSecondLink;
    } const CASES[] = {
        {"cut after its identification page", aLink[0]},
        {"not Vorbis", aForeign + aLink[1] + aLink[2]},
        {"damaged comment header", aLink[0] + aBadComment + aLink[2]},
    };
    auto anOpenFiles = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
    Ovra::DSoundManager& aManager = MakeManager();
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        WriteFile(mDir / "chain.ogg", TONES + aCase.mSecondLink);
        const auto aBefore = anOpenFiles();
        EXPECT_FALSE(aManager.LoadSoundIntoId(5, "chain"));
        EXPECT_EQ(anOpenFiles(), aBefore);
        EXPECT_EQ(aManager.mSoundBuffers[5], nullptr);
    }
    // The first link alone is a good sound.
    WriteFile(mDir / "chain.ogg", TONES);
    EXPECT_TRUE(aManager.LoadSoundIntoId(5, "chain"));
}

TEST_F(SoundFileTest, AuDataBeyondTheDeviceLimitIsRefusedBeforeReading)
{
    // Sparse files: as big as the header says, without taking the room.
    struct Case
    {
        const char* mName;
        uint32_t mEncoding;
        uint64_t mDataBytes;
    } const CASES[] = {
        {"mu-law doubling past the limit", 1, (DSBSIZE_MAX + 1ull) / 2},
        {"8-bit past the limit", 2, DSBSIZE_MAX + 1ull},
        {"8-bit far past 32 bits", 2, 0x100000010ull},
    };
    Ovra::DSoundManager& aManager = MakeManager();
    for (const auto& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        WriteFile(mDir / "big.au", Au(24, 0xFFFFFFFF, aCase.mEncoding, 44100, 1, ""));
        std::filesystem::resize_file(mDir / "big.au", 24 + aCase.mDataBytes);
        ASSERT_TRUE(platform::InjectDSoundFailure("CreateSoundBuffer", DSERR_GENERIC));
        EXPECT_FALSE(aManager.LoadSoundIntoId(6, "big"));
        HRESULT aResult;
        EXPECT_TRUE(platform::TakeDSoundFailure("CreateSoundBuffer", &aResult)) << "a buffer was made";
        EXPECT_EQ(aManager.mSoundBuffers[6], nullptr);
        std::filesystem::remove(mDir / "big.au");
    }
}

TEST_F(SoundFileTest, DeviceFailuresFailTheReaderAndTheChainGoesOn)
{
    WriteFile(mDir / "s.wav", Wave16({7, 8}));
    WriteFile(mDir / "s.au", Au(24, 2, 1, 44100, 1, "\x80\x80"));
    Ovra::DSoundManager& aManager = MakeManager();
    struct Case
    {
        const char* mOperation;
        int16_t mFirst; // the wave's 7, or the AU's 31616 when the wave failed
    } const CASES[] = {{"CreateSoundBuffer", 31616}, {"Lock", 31616}, {"Unlock", 31616}};
    for (const auto& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mOperation);
        ASSERT_TRUE(platform::InjectDSoundFailure(aCase.mOperation, DSERR_OUTOFMEMORY));
        ASSERT_TRUE(aManager.LoadSoundIntoId(8, "s"));
        EXPECT_EQ(Render(8, 1)[0], aCase.mFirst);
    }
}
} // namespace
