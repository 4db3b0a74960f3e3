// The cache of decoded sounds: written once, reused while its source is unchanged, rebuilt
// when the source changes or the cached file is damaged.
#include "SoundFileFixture.h"

#include "ovraappframework/foundation/PakInterface.h"
#include "tools/PakWriter.h"

using namespace soundtest;

namespace
{
// Two distinct write times. Only their difference matters, since a cache stays valid only while
// its recorded time matches the source's.
const int64_t TIME_1 = 1600000000;
const int64_t TIME_2 = 1700000000;

// A one-sample mu-law AU: its byte tells the versions of a source apart.
std::string AuOf(uint8_t theByte)
{
    // A 24-byte header, 1 data byte, encoding 1, 44100 Hz and one channel. The tests load 0x80 as
    // 31616 and 0x00 as -31616.
    return Au(24, 1, 1, 44100, 1, std::string(1, static_cast<char>(theByte)));
}

class SoundCacheTest : public SoundFileTest
{
protected:
    // Cached files mirror the sound's name under mDir/cached with a .wav suffix. Every test here
    // that sets no app-data folder finds them there.
    std::string CachePath(const std::string& theName) { return mDir / ("cached/" + theName + ".wav"); }

    // The first sample of a loaded one-sample AU sound.
    int16_t Loaded(unsigned int theSfxId, const std::string& theName)
    {
        // -1 marks a failed load; no case expects that value as a sample.
        if (!mManager->LoadSoundIntoId(theSfxId, theName))
            return -1;
        return Render(theSfxId, 1)[0];
    }

    // Folders are listed as well as files, relative and with forward slashes. They are sorted so
    // the comparison does not depend on directory order.
    static std::vector<std::string> FilesBelow(const std::string& theFolder)
    {
        std::vector<std::string> aFiles;
        for (const auto& anEntry : std::filesystem::recursive_directory_iterator(theFolder))
            aFiles.push_back(std::filesystem::relative(anEntry.path(), theFolder).generic_string());
        std::sort(aFiles.begin(), aFiles.end());
        return aFiles;
    }
};

TEST_F(SoundCacheTest, DecodedOggIsWrittenUnderTheAppDataFolder)
{
    Ovra::SetAppDataFolder(mDir / "appdata");
    WriteFile(mDir / "Sound/meow.ogg", TonesOgg());
    uint64_t aTime = SetWriteTime(mDir / "Sound/meow.ogg", TIME_1);
    Ovra::DSoundManager& aManager = MakeManager();
    // The cache's folders are made below the app-data folder, mirroring the sound's name.
    ASSERT_TRUE(aManager.LoadSoundIntoId(1, "Sound/meow"));

    EXPECT_EQ(FilesBelow(mDir / "appdata"),
              (std::vector<std::string>{"cached", "cached/Sound", "cached/Sound/meow.wav"}));
    // Stereo 16-bit at 44100 Hz is 4 bytes a frame and 176400 bytes a second, so 4410 frames make
    // 17640 sample bytes. The recorded source name and time are what later loads are checked
    // against.
    CachedWave aWave = ParseCachedWave(ReadFile(mDir / "appdata/cached/Sound/meow.wav"));
    EXPECT_EQ(aWave.mFormatTag, 1);
    EXPECT_EQ(aWave.mChannels, 2);
    EXPECT_EQ(aWave.mRate, 44100u);
    EXPECT_EQ(aWave.mBytesPerSecond, 176400u);
    EXPECT_EQ(aWave.mBlockAlign, 4);
    EXPECT_EQ(aWave.mBits, 16);
    EXPECT_EQ(aWave.mSource, "Sound/meow.ogg");
    EXPECT_EQ(aWave.mTime, aTime);
    EXPECT_EQ(aWave.mSamples, BufferBytes(1));
    EXPECT_EQ(aWave.mSamples.size(), 4410u * 4);

    // Read back without decoding: the source is no Ogg file any more, but its time is the same.
    std::string aDecoded = BufferBytes(1);
    WriteFile(mDir / "Sound/meow.ogg", "not an Ogg file");
    SetWriteTime(mDir / "Sound/meow.ogg", TIME_1);
    ASSERT_TRUE(aManager.LoadSoundIntoId(2, "Sound/meow"));
    // These are the same bytes as the first decode, and still stereo, though the source itself
    // could no longer be decoded.
    EXPECT_EQ(BufferBytes(2), aDecoded);
    EXPECT_EQ(FormatOf(2).nChannels, 2);
}

TEST_F(SoundCacheTest, ReusedWhileTheSourceIsUnchangedAndRebuiltWhenItChanges)
{
    WriteFile(mDir / "Sound/meow.au", AuOf(0x80));
    uint64_t aFirstTime = SetWriteTime(mDir / "Sound/meow.au", TIME_1);
    MakeManager();
    // The first load decodes the AU and writes the cache with the time SetWriteTime reported.
    EXPECT_EQ(Loaded(1, "Sound/meow"), 31616);
    EXPECT_EQ(ParseCachedWave(ReadFile(CachePath("Sound/meow"))).mTime, aFirstTime);

    // New contents, old time: the cache still stands for the source.
    WriteFile(mDir / "Sound/meow.au", AuOf(0x00));
    SetWriteTime(mDir / "Sound/meow.au", TIME_1);
    // The cache judges the source by its time alone, so the old sample comes back.
    EXPECT_EQ(Loaded(1, "Sound/meow"), 31616);

    // A new time makes the cache stale. The AU is decoded again and the one cached file is
    // overwritten rather than joined by a second.
    uint64_t aSecondTime = SetWriteTime(mDir / "Sound/meow.au", TIME_2);
    EXPECT_EQ(Loaded(1, "Sound/meow"), -31616);
    CachedWave aWave = ParseCachedWave(ReadFile(CachePath("Sound/meow")));
    EXPECT_EQ(aWave.mTime, aSecondTime);
    EXPECT_EQ(aWave.mSamples, Samples16({-31616}));
    EXPECT_EQ(FilesBelow(mDir / "cached"), (std::vector<std::string>{"Sound", "Sound/meow.wav"}));
}

TEST_F(SoundCacheTest, WaveSourcesAreNotCachedAndLoseToAValidCache)
{
    MakeManager();
    WriteFile(mDir / "Sound/beep.wav", Wave16({11}));
    // A .wav source loads directly, and no copy of it is cached.
    EXPECT_EQ(Loaded(1, "Sound/beep"), 11);
    // The folder is made on the miss, but nothing is written into it.
    EXPECT_EQ(FilesBelow(mDir / "cached"), (std::vector<std::string>{"Sound"}));

    WriteFile(mDir / "Sound/meow.au", AuOf(0x80));
    uint64_t aTime = SetWriteTime(mDir / "Sound/meow.au", TIME_1);
    EXPECT_EQ(Loaded(2, "Sound/meow"), 31616);
    WriteFile(mDir / "Sound/meow.wav", Wave16({22}));
    // While the cache matches meow.au, the newer meow.wav is ignored.
    EXPECT_EQ(Loaded(2, "Sound/meow"), 31616);
    // Once the cache is stale the wave wins, and the stale cache stays as it was.
    SetWriteTime(mDir / "Sound/meow.au", TIME_2);
    EXPECT_EQ(Loaded(2, "Sound/meow"), 22);
    EXPECT_EQ(ParseCachedWave(ReadFile(CachePath("Sound/meow"))).mTime, aTime);
}

TEST_F(SoundCacheTest, NamesOutsideTheCacheFolderAreNeverCached)
{
    // Names resolve from game, so names that climb out of it, and absolute names, still reach
    // files elsewhere.
    std::filesystem::create_directories(mDir / "game");
    std::filesystem::current_path(mDir / "game");
    WriteFile(mDir / "sfx/boom.au", AuOf(0x80));
    WriteFile(mDir / "game/ab.au", AuOf(0x80));
    WriteFile(mDir / "game/C:boom.au", AuOf(0x80));
    WriteFile(mDir / "game/x/y/boom.au", AuOf(0x80));
    struct Case
    {
        std::string mName;
        bool mCached;
    } const CASES[] = {
        {"ab", false},          {"C:boom", false},           {mDir / "sfx/boom", false},
        {"../sfx/boom", false}, {"x/../../sfx/boom", false}, {"x\\..\\..\\sfx\\boom", false},
        {"x/y/boom", true},
    };
    MakeManager();
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        // Each case starts with no cached folder, so an uncached name must not even create one.
        std::filesystem::remove_all(mDir / "game/cached");
        EXPECT_EQ(Loaded(3, aCase.mName), 31616);
        std::vector<std::string> aWaves;
        // Every .wav file and every folder named cached anywhere under mDir is collected. Only
        // x/y/boom may leave any behind.
        for (const auto& anEntry : std::filesystem::recursive_directory_iterator(mDir.Path()))
            if (anEntry.path().extension() == ".wav" || anEntry.path().filename() == "cached")
                aWaves.push_back(anEntry.path().lexically_relative(mDir.Path()).generic_string());
        std::sort(aWaves.begin(), aWaves.end());
        std::vector<std::string> anExpected;
        if (aCase.mCached)
            anExpected = {"game/cached", "game/cached/x/y/boom.wav"};
        EXPECT_EQ(aWaves, anExpected);
    }
}

TEST_F(SoundCacheTest, DamagedCachedFilesAreDecodedAgainAndRewritten)
{
    // The four mu-law bytes load as the four 16-bit values in SAMPLES.
    WriteFile(mDir / "Sound/meow.au", Au(24, 4, 1, 44100, 1, std::string("\x80\x00\xF0\xEF", 4)));
    SetWriteTime(mDir / "Sound/meow.au", TIME_1);
    MakeManager();
    ASSERT_TRUE(mManager->LoadSoundIntoId(1, "Sound/meow"));
    const std::string GOOD = ReadFile(CachePath("Sound/meow"));
    const std::string SAMPLES = Samples16({31616, -31616, 120, 128});
    ASSERT_EQ(ParseCachedWave(GOOD).mSamples, SAMPLES);

    // Offsets follow the cached header, as the cases use it. The source name starts at byte 46,
    // the time follows the 13-byte Sound/meow.au, and the data size sits at 67 plus the name
    // length. Each case breaks one part.
    struct Case
    {
        const char* mName;
        std::string mBytes;
    } const CASES[] = {
        {"cut in the samples", GOOD.substr(0, GOOD.size() - 3)},
        {"cut in the header", GOOD.substr(0, 50)},
        {"empty", ""},
        {"other recorded time", GOOD.substr(0, 46 + 13) + LE32(12345) + GOOD.substr(46 + 13 + 4)},
        {"other recorded source", GOOD.substr(0, 46) + "Sound/miau.au" + GOOD.substr(46 + 13)},
        {"samples beyond the file", GOOD.substr(0, 67 + 13) + LE32(0x0FFFFFFF) + GOOD.substr(71 + 13)},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        WriteFile(CachePath("Sound/meow"), aCase.mBytes);
        // Each damaged file is rejected, the AU is decoded again, and the cache is rewritten to be
        // byte for byte GOOD.
        ASSERT_TRUE(mManager->LoadSoundIntoId(1, "Sound/meow"));
        EXPECT_EQ(BufferBytes(1), SAMPLES);
        EXPECT_EQ(ReadFile(CachePath("Sound/meow")), GOOD);
    }
}

TEST_F(SoundCacheTest, SourceNamesOver255BytesNeverPassTheCheck)
{
    // 150 + 1 + 150 characters plus /meow.au make 309 bytes, past 255, while short/meow.au is 13.
    const std::string LONG_FOLDER = std::string(150, 'd') + "/" + std::string(150, 'e');
    struct Case
    {
        std::string mName;
        int16_t mSecondLoad; // the old sample while the cache is used, the new one when not
    } const CASES[] = {
        {"short/meow", 31616},
        {LONG_FOLDER + "/meow", -31616},
    };
    MakeManager();
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName.size());
        std::string aSource = mDir / (aCase.mName + ".au");
        WriteFile(aSource, AuOf(0x80));
        SetWriteTime(aSource, TIME_1);
        EXPECT_EQ(Loaded(5, aCase.mName), 31616);
        // Even the long name is recorded in full, yet its second load decodes the changed source,
        // so its cache is never accepted.
        EXPECT_EQ(ParseCachedWave(ReadFile(CachePath(aCase.mName))).mSource, aCase.mName + ".au");
        WriteFile(aSource, AuOf(0x00));
        SetWriteTime(aSource, TIME_1);
        EXPECT_EQ(Loaded(5, aCase.mName), aCase.mSecondLoad);
    }
}

TEST_F(SoundCacheTest, APakSourceRecordsTimeZeroUntilALooseFileAppears)
{
    PakWriter aPak;
    // The archive entry uses backslashes, and a forward-slash name still finds it.
    aPak.Add("Sound\\meow.au", AuOf(0x80));
    std::string anArchive, anError;
    ASSERT_TRUE(aPak.Build(anArchive, anError)) << anError;
    mDir.Write("sounds.pak", anArchive);
    ASSERT_TRUE(gPakInterface->AddPakFile("sounds.pak"));

    MakeManager();
    EXPECT_EQ(Loaded(1, "Sound/meow"), 31616);
    // A source found only in the archive is recorded with time 0, and the second load keeps that
    // cache.
    EXPECT_EQ(ParseCachedWave(ReadFile(CachePath("Sound/meow"))).mTime, 0u);
    EXPECT_EQ(Loaded(1, "Sound/meow"), 31616);
    EXPECT_EQ(ParseCachedWave(ReadFile(CachePath("Sound/meow"))).mTime, 0u);

    // A loose file of the name has a time of its own: the cache is made again (from the
    // archive, which the pak layer prefers) with that time.
    WriteFile(mDir / "Sound/meow.au", AuOf(0x00));
    uint64_t aLooseTime = SetWriteTime(mDir / "Sound/meow.au", TIME_1);
    EXPECT_EQ(Loaded(1, "Sound/meow"), 31616);
    EXPECT_EQ(ParseCachedWave(ReadFile(CachePath("Sound/meow"))).mTime, aLooseTime);
}

TEST_F(SoundCacheTest, AFailedCacheWriteLeavesNoFileAndTheSoundLoaded)
{
    WriteFile(mDir / "Sound/meow.au", AuOf(0x80));
    // The cached file's place is taken by a folder.
    std::filesystem::create_directories(CachePath("Sound/meow"));
    MakeManager();
    // The cache write fails, but the decoded sound is kept. The folder in the way is neither
    // replaced nor filled.
    EXPECT_EQ(Loaded(1, "Sound/meow"), 31616);
    EXPECT_EQ(FilesBelow(mDir / "cached"), (std::vector<std::string>{"Sound", "Sound/meow.wav"}));
    EXPECT_TRUE(std::filesystem::is_directory(CachePath("Sound/meow")));
    EXPECT_TRUE(std::filesystem::is_empty(CachePath("Sound/meow")));
    // The writer refuses ids without a sound and an empty name.
    EXPECT_FALSE(mManager->WriteCachedWave(2, mDir / "other.wav", "Sound/meow.au"));
    EXPECT_FALSE(mManager->WriteCachedWave(1, "", "Sound/meow.au"));
    // Id 256 is refused, as is id 2, which was never loaded.
    EXPECT_FALSE(mManager->WriteCachedWave(256, mDir / "other.wav", "Sound/meow.au"));
    // None of the refused calls creates its target file.
    EXPECT_FALSE(std::filesystem::exists(mDir / "other.wav"));
}
} // namespace
