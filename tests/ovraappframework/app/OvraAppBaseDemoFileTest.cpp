/*
 * Checks the demo file format from both ends. A recording OvraAppBase writes its demo when
 * destroyed, and the bytes must equal GOLDEN; ReadDemoFile must recover the seed, end update,
 * markers and command bytes from them. Damaged copies of GOLDEN, cut short or with one field
 * overwritten at a known offset by PutU32, must each fail with the reader's exact error text. A
 * write must never leave a .tmp file behind, a failed write names the path on stderr and keeps
 * what was at the target, and a playing app writes nothing.
 */
#include "ovraappframework/app/OvraAppBase.h"
#include "platform/win32/Messages.h"
#include "tests/ovraappframework/app/DemoStream.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Ovra;

namespace
{
typedef std::vector<uint8_t> Bytes;

// Version "1.0", seed 0x12345678, marker "start" at update 5, length 40, a key press of
// 0x41 at update 40.
const Bytes GOLDEN = {0x78, 0xEF, 0xBE, 0x42, 0x02, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12, 0x03, 0x00, 0x31,
                      0x2E, 0x30, 0x0F, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x73, 0x74, 0x61,
                      0x72, 0x74, 0x05, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0xEF, 0xBF, 0xAF, 0x46, 0x10};
// Offsets in GOLDEN.
constexpr size_t MARKER_SIZE_AT = 17;
constexpr size_t MARKER_COUNT_AT = 21;
// GOLDEN's 45 bytes leave exactly 5 command bytes after this offset.
constexpr size_t DEMO_LENGTH_END = 40;

// Writes theValue low byte first into the four bytes at theAt, so 24 becomes 0x18, 0, 0, 0. theAt
// + 3 must lie inside theBytes.
void PutU32(Bytes& theBytes, size_t theAt, uint32_t theValue)
{
    for (int i = 0; i < 4; ++i)
        theBytes[theAt + i] = static_cast<uint8_t>(theValue >> (8 * i));
}

class DemoFileTest : public ovratest::TempDirTest
{
protected:
    std::string WriteBytes(const std::string& theName, const Bytes& theBytes)
    {
        return mDir.Write(theName, std::string(theBytes.begin(), theBytes.end()));
    }

    Bytes ReadBytes(const std::string& theName)
    {
        std::string aText = mDir.Read(theName);
        return Bytes(aText.begin(), aText.end());
    }

    // ReadDemoFile of theBytes by an application of product version "1.0".
    bool Read(OvraAppBase& theApp, const Bytes& theBytes, std::string* theError)
    {
        // The product version is fixed because the reader compares it with the version text in the
        // file, as the other-version case shows. Each call overwrites the same play.dmo.
        theApp.mProductVersion = "1.0";
        theApp.mDemoFilePath = WriteBytes("play.dmo", theBytes);
        return theApp.ReadDemoFile(*theError);
    }
};
} // namespace

TEST_F(DemoFileTest, WritesTheGoldenFileAndReadsItBack)
{
    {
        OvraAppBase anApp;
        // The fields set below make up the recording: seed, version, a marker at update 5, and one
        // key message at update 40, which becomes the demo length.
        ovratest::StartRecording(anApp);
        anApp.mDemoFilePath = mDir / "golden.dmo";
        anApp.mProductVersion = "1.0";
        anApp.mRandomSeed = 0x12345678;
        anApp.mUpdateCount = 5;
        anApp.DemoAddMarker("start");
        anApp.mUpdateCount = 40;
        anApp.DemoRecordMessage(DeferredMessage{nullptr, WM_KEYDOWN, 0x41, 0});
        // The destructor writes the demo of a recording run.
    }
    EXPECT_EQ(ReadBytes("golden.dmo"), GOLDEN);
    // The write must not leave its temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(mDir / "golden.dmo.tmp"));

    OvraAppBase aPlayer;
    std::string anError;
    ASSERT_TRUE(Read(aPlayer, GOLDEN, &anError)) << anError;
    EXPECT_EQ(aPlayer.mRandomSeed, 0x12345678u);
    EXPECT_EQ(aPlayer.mDemoEndUpdate, 40);
    EXPECT_EQ(aPlayer.mDemoMarkers, (std::list<std::pair<std::string, int>>{{"start", 5}}));
    // The reader keeps only the bytes after the demo length, 45 - 40 = 5 of them, with the read
    // position at their start.
    EXPECT_EQ(aPlayer.mDemoBuffer.mData, Bytes(GOLDEN.end() - 5, GOLDEN.end()));
    EXPECT_EQ(aPlayer.mDemoBuffer.mReadBitPos, 0);
}

TEST_F(DemoFileTest, ReaderRejectsBadFilesWithItsTexts)
{
    struct Case
    {
        std::string mName;
        Bytes mBytes;
        std::string mError;
    };
    std::vector<Case> aCases;
    Bytes aWrongId = GOLDEN;
    aWrongId[0] = 0x79;
    aCases.push_back({"wrong id", aWrongId, "Invalid demo file."});
    // Everything up to the demo length and nothing after it is too short.
    for (size_t aLength = 0; aLength <= DEMO_LENGTH_END; ++aLength)
        aCases.push_back({"cut to " + std::to_string(aLength), Bytes(GOLDEN.begin(), GOLDEN.begin() + aLength),
                          "Invalid demo file."});
    // Each of these cases overwrites one 32-bit field at its offset and leaves the rest of GOLDEN
    // intact, so only that field can cause the rejection.
    for (uint32_t aSize : {24u, 25u, 0xFFFFFFFFu})
    {
        Bytes aBytes = GOLDEN;
        PutU32(aBytes, MARKER_SIZE_AT, aSize);
        aCases.push_back({"marker block of " + std::to_string(aSize), aBytes, "Invalid demo file."});
    }
    for (uint32_t aCount : {2u, 0x80000000u})
    {
        Bytes aBytes = GOLDEN;
        PutU32(aBytes, MARKER_COUNT_AT, aCount);
        aCases.push_back({"marker count " + std::to_string(aCount), aBytes, "Invalid demo file."});
    }
    Bytes anOtherVersion = GOLDEN;
    // With one byte of the version text changed, the error quotes the file's version, '1.1',
    // instead of the generic text.
    anOtherVersion[16] = '1';
    aCases.push_back({"other version", anOtherVersion, "This demo file appears to be for '1.1'"});

    // Each case reads through a fresh app, so state left by an earlier case cannot hide a failure.
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        OvraAppBase anApp;
        std::string anError;
        EXPECT_FALSE(Read(anApp, aCase.mBytes, &anError));
        EXPECT_EQ(anError, aCase.mError);
    }

    OvraAppBase anApp;
    // A missing file gets its own message, ending in the full path.
    anApp.mDemoFilePath = mDir / "absent.dmo";
    std::string anError;
    EXPECT_FALSE(anApp.ReadDemoFile(anError));
    EXPECT_EQ(anError, "Demo file not found: " + (mDir / "absent.dmo"));
}

TEST_F(DemoFileTest, AVersionOneFileWithoutMarkersPlays)
{
    Bytes aBytes = {0x78, 0xEF, 0xBE, 0x42, 0x01, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x03, 0x00, '1', '.', '0',
                    0x28, 0x00, 0x00, 0x00, 0xEF, 0xBF, 0xAF, 0x46, 0x10};
    OvraAppBase anApp;
    std::string anError;
    ASSERT_TRUE(Read(anApp, aBytes, &anError)) << anError;
    EXPECT_EQ(anApp.mRandomSeed, 0x44332211u);
    EXPECT_EQ(anApp.mDemoEndUpdate, 40);
    EXPECT_TRUE(anApp.mDemoMarkers.empty());

    anApp.mDemoPlaying = true;
    // Two no-ops of 15 updates, then the key press at update 40.
    anApp.mUpdateCount = 15;
    // Each read is made with mUpdateCount at the update the next command is due: 15, 30, then 40.
    // mDemoNeedsHeader is set again before each later read.
    EXPECT_TRUE(anApp.ReadNextDemoCommand(true));
    anApp.mDemoNeedsHeader = true;
    anApp.mUpdateCount = 30;
    EXPECT_TRUE(anApp.ReadNextDemoCommand(true));
    anApp.mDemoNeedsHeader = true;
    anApp.mUpdateCount = 40;
    EXPECT_TRUE(anApp.ReadNextDemoCommand(true));
    EXPECT_EQ(anApp.mDemoCmdNum, DEMO_KEY_PRESSED);
    EXPECT_EQ(anApp.mDemoBuffer.ReadNumBits(8, false), 0x41);
    // Reaching the key press must not end playback.
    EXPECT_TRUE(anApp.mDemoPlaying);
}

// The version text is read whole, however long: its tail is not taken for the marker size.
TEST_F(DemoFileTest, LongVersionTextsRoundTrip)
{
    std::string aVersion(300, 'v');
    {
        OvraAppBase anApp;
        ovratest::StartRecording(anApp);
        anApp.mDemoFilePath = mDir / "long.dmo";
        anApp.mProductVersion = aVersion;
        anApp.mUpdateCount = 3;
        anApp.DemoAddMarker("m");
        anApp.DemoRecordMessage(DeferredMessage{nullptr, WM_KEYUP, 0x20, 0});
    }
    OvraAppBase aPlayer;
    aPlayer.mProductVersion = aVersion;
    aPlayer.mDemoFilePath = mDir / "long.dmo";
    std::string anError;
    ASSERT_TRUE(aPlayer.ReadDemoFile(anError)) << anError;
    EXPECT_EQ(aPlayer.mDemoMarkers, (std::list<std::pair<std::string, int>>{{"m", 3}}));
    // The demo length is 3 because the only message was recorded at update 3, the same update as
    // the marker.
    EXPECT_EQ(aPlayer.mDemoEndUpdate, 3);

    aPlayer.mProductVersion = "1.0";
    // Read with a different product version, the same file fails, and the message quotes all 300
    // characters of the stored version.
    EXPECT_FALSE(aPlayer.ReadDemoFile(anError));
    EXPECT_EQ(anError, "This demo file appears to be for '" + aVersion + "'");
}

TEST_F(DemoFileTest, AFailedWriteKeepsWhatWasThereAndSaysWhere)
{
    // A folder stands where the demo should go: the rename over it fails.
    std::filesystem::create_directories(mDir / "taken.dmo/inside");
    OvraAppBase anApp;
    ovratest::StartRecording(anApp);
    anApp.mDemoFilePath = mDir / "taken.dmo";
    anApp.DemoRecordMessage(DeferredMessage{nullptr, WM_KEYDOWN, 0x41, 0});

    testing::internal::CaptureStderr();
    anApp.WriteDemoFile();
    std::string anErr = testing::internal::GetCapturedStderr();
    // The error names the target path. The directory and its contents stay, and no .tmp file is
    // left.
    EXPECT_NE(anErr.find(mDir / "taken.dmo"), std::string::npos) << anErr;
    EXPECT_TRUE(std::filesystem::is_directory(mDir / "taken.dmo/inside"));
    EXPECT_FALSE(std::filesystem::exists(mDir / "taken.dmo.tmp"));

    // A folder that cannot be made: under a plain file.
    mDir.Write("plain", "x");
    // The parent "plain" is a file, so the folder cannot be created. The error names the path and
    // the file keeps its content "x".
    anApp.mDemoFilePath = mDir / "plain/demo.dmo";
    testing::internal::CaptureStderr();
    anApp.WriteDemoFile();
    anErr = testing::internal::GetCapturedStderr();
    EXPECT_NE(anErr.find(mDir / "plain/demo.dmo"), std::string::npos) << anErr;
    EXPECT_EQ(mDir.Read("plain"), "x");
    // Recording is turned off so the destructor, which writes the demo of a recording run, makes
    // no further attempt.
    anApp.mDemoRecording = false;
}

TEST_F(DemoFileTest, RecordingWritesMissingFoldersAndPlayingWritesNothing)
{
    {
        OvraAppBase anApp;
        ovratest::StartRecording(anApp);
        // None of this path's parent folders exist yet, so the destructor's write must create
        // them.
        anApp.mDemoFilePath = mDir / "appdata/company/demo.dmo";
    }
    EXPECT_TRUE(std::filesystem::exists(mDir / "appdata/company/demo.dmo"));
    {
        OvraAppBase anApp;
        anApp.mDemoPlaying = true;
        anApp.mDemoFilePath = mDir / "played.dmo";
        // A playing app must create no file, even when WriteDemoFile is called directly.
        anApp.WriteDemoFile();
    }
    EXPECT_FALSE(std::filesystem::exists(mDir / "played.dmo"));
}
