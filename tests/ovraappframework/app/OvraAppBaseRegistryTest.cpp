/*
 * Tests the app's registry layer: typed reads and writes under mRegistryKey, subkey listing and
 * erasing, the settings saved and loaded by WriteToRegistry and ReadFromRegistry, detection of an
 * unclean previous run, and recording and replay of registry calls through mDemoBuffer. The store
 * is a text file at platform::GetRegistryFilePath whose lines the tests search directly: "V", the
 * full key under SOFTWARE, the value name, a type number and hex bytes, separated by tabs.
 * StartRecording makes each call write its result into mDemoBuffer, and PlayRecording makes later
 * calls answer from that buffer instead of the store.
 */
#include "TestApp.h"

#include "tests/ovraappframework/app/DemoStream.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Ovra;
using namespace ovratest;

namespace
{
const char* const KEY = "Ostrel\\OvraAppFramework\\Brisklet";

class AppRegistryTest : public AppTest
{
protected:
    // Returns the store file's raw bytes so tests can search for exact lines.
    std::string StoreText() const
    {
        std::ifstream aFile(platform::GetRegistryFilePath(), std::ios::binary);
        std::stringstream aText;
        aText << aFile.rdbuf();
        return aText.str();
    }
};
} // namespace

TEST_F(AppRegistryTest, TypedValuesRoundTripAndSubkeysFollowTheLastBackslash)
{
    TestApp anApp;
    // A trailing backslash on the key is accepted; the stored key below shows no doubled backslash
    // before Name.
    anApp.mRegistryKey = std::string(KEY) + "\\";
    const uint8_t aData[] = {0, 1, 0xFF};
    ASSERT_TRUE(anApp.RegistryWriteString("Name", "Ada"));
    ASSERT_TRUE(anApp.RegistryWriteInteger("PreferredX", -1));
    ASSERT_TRUE(anApp.RegistryWriteData("Blob", aData, sizeof(aData)));
    // The part of a value name before its last backslash becomes a subkey: "a\\b\\c" stores value
    // c under key ...\\a\\b.
    ASSERT_TRUE(anApp.RegistryWriteString("Test3D\\RuntimeError", "no device"));
    ASSERT_TRUE(anApp.RegistryWriteBoolean("a\\b\\c", true));

    std::string aText = StoreText();
    // Type 1 is a string stored as the hex of its bytes with no terminator: "Ada" gives 41 64 61.
    // Type 4 is a 32-bit integer in little-endian order, so true gives 01000000.
    EXPECT_NE(aText.find("V\tSOFTWARE\\Ostrel\\OvraAppFramework\\Brisklet\tName\t1\t416461\n"), std::string::npos)
        << aText;
    EXPECT_NE(aText.find("V\tSOFTWARE\\Ostrel\\OvraAppFramework\\Brisklet\\Test3D\tRuntimeError\t1\t"),
              std::string::npos);
    EXPECT_NE(aText.find("V\tSOFTWARE\\Ostrel\\OvraAppFramework\\Brisklet\\a\\b\tc\t4\t01000000\n"),
              std::string::npos);

    std::string aString;
    int anInt = 0;
    bool aBool = false;
    uint8_t aRead[8] = {};
    // Capacity on the way in; the number of bytes read on the way out.
    uint32_t aLength = sizeof(aRead);
    EXPECT_TRUE(anApp.RegistryReadString("Name", &aString));
    EXPECT_EQ(aString, "Ada");
    EXPECT_TRUE(anApp.RegistryReadInteger("PreferredX", &anInt));
    EXPECT_EQ(anInt, -1);
    EXPECT_TRUE(anApp.RegistryReadData("Blob", aRead, &aLength));
    EXPECT_EQ(std::vector<uint8_t>(aRead, aRead + aLength), std::vector<uint8_t>(aData, aData + 3));
    EXPECT_TRUE(anApp.RegistryReadBoolean("a\\b\\c", &aBool));
    EXPECT_TRUE(aBool);
    EXPECT_TRUE(anApp.RegistryReadString("Test3D\\RuntimeError", &aString));
    EXPECT_EQ(aString, "no device");

    // Another type or a missing value: false, output untouched.
    anInt = 7;
    EXPECT_FALSE(anApp.RegistryReadInteger("Name", &anInt));
    EXPECT_FALSE(anApp.RegistryReadInteger("Nothing", &anInt));
    EXPECT_EQ(anInt, 7);
    EXPECT_FALSE(anApp.RegistryReadString("PreferredX", &aString));
    // aString still holds the earlier "no device", so the failed read left it untouched.
    EXPECT_EQ(aString, "no device");

    // GetSubKeys replaces what the vector held ("stale" is dropped) and lists only direct
    // children: "a" but not "a\\b". A trailing backslash names Test3D itself, which has none, and
    // a key that does not exist returns false.
    std::vector<std::string> aSubKeys = {"stale"};
    EXPECT_TRUE(anApp.RegistryGetSubKeys("", &aSubKeys));
    EXPECT_EQ(aSubKeys, (std::vector<std::string>{"a", "Test3D"}));
    EXPECT_TRUE(anApp.RegistryGetSubKeys("Test3D\\", &aSubKeys));
    EXPECT_TRUE(aSubKeys.empty());
    EXPECT_FALSE(anApp.RegistryGetSubKeys("Nowhere", &aSubKeys));

    anApp.RegistryEraseValue("Name");
    EXPECT_FALSE(anApp.RegistryReadString("Name", &aString));
    // Erasing a key also removes the values beneath it.
    EXPECT_TRUE(anApp.RegistryEraseKey("Test3D"));
    EXPECT_FALSE(anApp.RegistryReadString("Test3D\\RuntimeError", &aString));
}

// mRegistryKey is left empty. Every call fails, even while recording nothing enters the demo
// buffer, and the store file is never created.
TEST_F(AppRegistryTest, AnEmptyKeyFailsEverythingAndRecordsNothing)
{
    TestApp anApp;
    StartRecording(anApp);
    int anInt = 0;
    std::vector<std::string> aSubKeys;
    EXPECT_FALSE(anApp.RegistryWriteInteger("MusicVolume", 1));
    EXPECT_FALSE(anApp.RegistryReadInteger("MusicVolume", &anInt));
    EXPECT_FALSE(anApp.RegistryGetSubKeys("", &aSubKeys));
    EXPECT_FALSE(anApp.RegistryEraseKey("Test3D"));
    // The qualified call runs OvraAppBase's own version, not any override in TestApp.
    anApp.OvraAppBase::WriteToRegistry();
    EXPECT_EQ(anApp.mDemoBuffer.GetDataLenBits(), 0);
    EXPECT_FALSE(std::filesystem::exists(platform::GetRegistryFilePath()));
}

TEST_F(AppRegistryTest, AnUnwritableStoreFailsTheWriteAndKeepsTheOldFile)
{
    TestApp anApp;
    anApp.mRegistryKey = KEY;
    ASSERT_TRUE(anApp.RegistryWriteInteger("MusicVolume", 55));
    std::string anOld = StoreText();
    // The temporary file cannot be made: a folder holds its name.
    std::filesystem::create_directory(platform::GetRegistryFilePath() + ".tmp");
    StartRecording(anApp);
    EXPECT_FALSE(anApp.RegistryWriteInteger("MusicVolume", 10));
    EXPECT_EQ(StoreText(), anOld);
    // The recorded result bit is 0.
    anApp.mDemoBuffer.SeekFront();
    // Skips the 10 bits recorded ahead of this write's result bit.
    anApp.mDemoBuffer.ReadNumBits(10, false);
    EXPECT_EQ(anApp.mDemoBuffer.ReadNumBits(1, false), 0);
}

// Volumes are stored as integer percent: 0.85 gives 85 = 0x55, and 0.999 gives 99 = 0x63, so it
// reads back as 0.99. Windowed is stored as ScreenMode 0, and -1 is stored as ffffffff.
TEST_F(AppRegistryTest, SettingsAreWrittenAndReadBack)
{
    {
        TestApp anApp;
        anApp.mRegistryKey = KEY;
        anApp.mMusicVolume = 0.85;
        anApp.mSfxVolume = 0.999;
        anApp.mMuteDepth = 1;
        anApp.mAutoMuteDepth = 1;
        anApp.mWindowed = true;
        anApp.mPreferredX = -1;
        anApp.mPreferredY = 30;
        anApp.mCustomCursors = true;
        anApp.mWaitForVSync = true;
        anApp.OvraAppBase::WriteToRegistry();
        std::string aText = StoreText();
        EXPECT_NE(aText.find("V\tSOFTWARE\\Ostrel\\OvraAppFramework\\Brisklet\tMusicVolume\t4\t55000000\n"),
                  std::string::npos)
            << aText;
        EXPECT_NE(aText.find("\tSfxVolume\t4\t63000000\n"), std::string::npos);
        EXPECT_NE(aText.find("\tMuted\t4\t00000000\n"), std::string::npos);
        EXPECT_NE(aText.find("\tScreenMode\t4\t00000000\n"), std::string::npos);
        EXPECT_NE(aText.find("\tPreferredX\t4\tffffffff\n"), std::string::npos);
    }

    TestApp anApp;
    // The second app has no key set; it gets the key from the "RegistryKey" string, and
    // mRegistryKey matches KEY after the read.
    anApp.SetString("RegistryKey", L"Ostrel\\OvraAppFramework\\Brisklet");
    anApp.OvraAppBase::ReadFromRegistry();
    EXPECT_TRUE(anApp.mSettingsRead);
    EXPECT_EQ(anApp.mRegistryKey, KEY);
    EXPECT_DOUBLE_EQ(anApp.mMusicVolume, 0.85);
    EXPECT_DOUBLE_EQ(anApp.mSfxVolume, 0.99);
    EXPECT_EQ(anApp.mMuteDepth, 0);
    EXPECT_TRUE(anApp.mWindowed);
    EXPECT_EQ(anApp.mPreferredX, -1);
    EXPECT_EQ(anApp.mPreferredY, 30);
    EXPECT_TRUE(anApp.mCustomCursors);
    EXPECT_TRUE(anApp.mWaitForVSync);
    // The first run wrote its settings, so this run sees a clean end before it.
    EXPECT_TRUE(anApp.mPreviousRunEndedCleanly);

    // ScreenMode other than 0 is full screen.
    anApp.RegistryWriteInteger("ScreenMode", 2);
    anApp.OvraAppBase::ReadFromRegistry();
    EXPECT_FALSE(anApp.mWindowed);
}

TEST_F(AppRegistryTest, ARunEndedWithoutWritingSettingsIsNoticedNextTime)
{
    struct Case
    {
        const char* mName;
        bool mScreenSaver;
        bool mWroteSettings;
        bool mCleanNextTime;
    };
    // A run that writes its settings leaves the next run seeing a clean end, and a run that stops
    // after reading does not. A screen-saver run leaves no mark, so the run after it still sees a
    // clean end.
    const Case aCases[] = {
        {"clean exit", false, true, true},
        {"crashed", false, false, false},
        {"screen saver, no mark", true, false, true},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        // Each case's first run starts from an empty store and so sees a clean previous run.
        std::filesystem::remove(platform::GetRegistryFilePath());
        {
            TestApp aRun;
            aRun.mRegistryKey = KEY;
            aRun.mIsScreenSaver = aCase.mScreenSaver;
            aRun.OvraAppBase::ReadFromRegistry();
            EXPECT_TRUE(aRun.mPreviousRunEndedCleanly);
            if (aCase.mWroteSettings)
                aRun.OvraAppBase::WriteToRegistry();
            else
                aRun.mSettingsRead = false; // ended before the shut-down path could write

        }
        TestApp aNext;
        aNext.mRegistryKey = KEY;
        aNext.OvraAppBase::ReadFromRegistry();
        EXPECT_EQ(aNext.mPreviousRunEndedCleanly, aCase.mCleanNextTime);
    }
}

// Playback must return each recorded answer, including the text read and the subkey names, even
// after the store has changed. It must use up the buffer exactly to its end and leave the store
// file byte for byte as it was.
TEST_F(AppRegistryTest, RecordedOperationsReplayWithIdenticalAnswersAndLeaveTheStoreAlone)
{
    TestApp anApp;
    anApp.mRegistryKey = KEY;
    anApp.RegistryWriteString("Old", "value");
    anApp.RegistryWriteString("Profiles\\Ada\\Level", "3");
    StartRecording(anApp);

    struct Answers
    {
        bool mWrite, mRead, mMissing, mSubKeys, mErase;
        std::string mText;
        std::vector<std::string> mNames;
        bool operator==(const Answers&) const = default;
    };
    auto aRun = [&]
    {
        Answers anAnswers{};
        anAnswers.mWrite = anApp.RegistryWriteInteger("MusicVolume", 40);
        anAnswers.mRead = anApp.RegistryReadString("Old", &anAnswers.mText);
        int anInt = 0;
        anAnswers.mMissing = anApp.RegistryReadInteger("Missing", &anInt);
        anAnswers.mSubKeys = anApp.RegistryGetSubKeys("Profiles", &anAnswers.mNames);
        anAnswers.mErase = anApp.RegistryEraseKey("Profiles\\Ada");
        anApp.RegistryEraseValue("Old");
        return anAnswers;
    };
    Answers aRecorded = aRun();
    EXPECT_EQ(aRecorded, (Answers{true, true, false, true, true, "value", {"Ada"}}));

    // The store changes before playback; playback answers as recorded and writes nothing.
    anApp.mDemoRecording = false;
    std::filesystem::remove(platform::GetRegistryFilePath());
    anApp.RegistryWriteString("Old", "other");
    std::string aStore = StoreText();
    PlayRecording(anApp);
    // Catches any divergence message, shown if playback stops.
    DebugOutputCatcher anOutput;
    EXPECT_EQ(aRun(), aRecorded);
    EXPECT_TRUE(anApp.mDemoPlaying) << anOutput.Text();
    EXPECT_TRUE(anApp.mDemoBuffer.AtEnd());
    EXPECT_EQ(StoreText(), aStore);
}

TEST_F(AppRegistryTest, PlaybackEdgeCases)
{
    TestApp anApp;
    anApp.mRegistryKey = KEY;
    anApp.RegistryWriteString("Long", "0123456789");
    StartRecording(anApp);
    uint8_t aBig[16];
    uint32_t aType = 0, aLength = sizeof(aBig);
    ASSERT_TRUE(anApp.RegistryRead("Long", &aType, aBig, &aLength));
    // Bit position just past the recorded value, used to check that playback skips over all its
    // bytes.
    int32_t anEndOfValue = anApp.mDemoBuffer.GetDataLenBits();
    // Adds a later entry so the test can check that playback continues after the oversized read.
    anApp.WriteDemoResultCommand(DEMO_REGISTRY_WRITE, true);

    // A recorded value longer than the buffer: false, and the stream moves past its bytes.
    PlayRecording(anApp);
    uint8_t aSmall[4];
    aLength = sizeof(aSmall);
    // The recorded 10 bytes do not fit in 4. The read returns false but still reports the type,
    // and the next recorded write still plays back true.
    EXPECT_FALSE(anApp.RegistryRead("Long", &aType, aSmall, &aLength));
    EXPECT_EQ(aType, static_cast<uint32_t>(REG_SZ));
    EXPECT_EQ(anApp.mDemoBuffer.mReadBitPos, anEndOfValue);
    EXPECT_TRUE(anApp.RegistryWriteInteger("X", 1));
    EXPECT_TRUE(anApp.mDemoPlaying);

    // Closed by the user: fixed answers, nothing read.
    PlayRecording(anApp);
    // Once closed by the user, writes, erases and subkey listings return true, reads return false,
    // and none of them move the read position from 0.
    anApp.mClosedByUser = true;
    std::vector<std::string> aNames = {"stale"};
    int anInt = 0;
    EXPECT_TRUE(anApp.RegistryWriteInteger("X", 1));
    EXPECT_FALSE(anApp.RegistryReadInteger("X", &anInt));
    EXPECT_TRUE(anApp.RegistryGetSubKeys("", &aNames));
    EXPECT_TRUE(aNames.empty());
    EXPECT_TRUE(anApp.RegistryEraseKey("K"));
    EXPECT_EQ(anApp.mDemoBuffer.mReadBitPos, 0);

    // Erasing a value while playing leaves it in the store.
    anApp.RegistryEraseValue("Long");
    anApp.mDemoPlaying = false;
    std::string aText;
    EXPECT_TRUE(anApp.RegistryReadString("Long", &aText));

    // An oversized recorded subkey count is a divergence.
    StartRecording(anApp);
    anApp.WriteDemoResultCommand(DEMO_REGISTRY_GETSUBKEYS, true);
    anApp.mDemoBuffer.WriteLong(100000);
    anApp.mDemoBuffer.WriteString("one");
    PlayRecording(anApp);
    DebugOutputCatcher anOutput;
    EXPECT_TRUE(anApp.RegistryGetSubKeys("", &aNames));
    EXPECT_TRUE(aNames.empty());
    EXPECT_FALSE(anApp.mDemoPlaying);
    EXPECT_EQ(anOutput.Text(), "Demo playback diverged: subkey count <= bits left\n");
}
