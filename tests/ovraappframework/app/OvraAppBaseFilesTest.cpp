/*
 * Tests OvraAppBase's file calls against a fresh temporary directory mDir: loose writes, reads,
 * existence checks and erasure, reads that fall back to a registered pak archive, writes that fail
 * without harming the old file, and demo recording and playback. Relative names passed to the app
 * resolve inside mDir, so each test checks results both through the app and on the disk itself. In
 * playback the file calls answer from mApp.mDemoBuffer rather than the disk, and every write is
 * still reported to the observer set with SetFileWriteObserver.
 */
#include "ovraappframework/app/FileWriteObserver.h"
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/foundation/PakInterface.h"
#include "tests/ovraappframework/app/DemoStream.h"
#include "tests/support/TempDir.h"
#include "tools/PakWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace Ovra;
using namespace std::string_literals;

namespace
{
// Copies every byte, embedded NULs included, so tests can compare a buffer's raw contents with a
// std::string.
std::string BufferText(const Buffer& theBuffer)
{
    return std::string(theBuffer.mData.begin(), theBuffer.mData.end());
}

// Tests start buffers with known text so they can see whether a call replaced the contents or kept
// them.
Buffer TextBuffer(const std::string& theText)
{
    Buffer aBuffer;
    aBuffer.SetData(reinterpret_cast<const uint8_t*>(theText.data()), static_cast<int>(theText.size()));
    return aBuffer;
}

class AppFilesTest : public ovratest::TempDirTest
{
protected:
    OvraAppBase mApp;

    // Looks at the real disk directly, so a pak entry or a demo answer cannot satisfy it.
    bool Exists(const std::string& theName) { return std::filesystem::exists(mDir / theName); }
};
} // namespace

TEST_F(AppFilesTest, WritesReadsAndErasesLooseFiles)
{
    const std::string aData = "save\0data"s;
    // The "s literal keeps the embedded NUL, so nine bytes are written, and the backslashed name
    // must still create saves/slot1 as nested directories.
    ASSERT_TRUE(mApp.WriteBytesToFile("saves\\slot1\\player0.dat", aData.data(), static_cast<uint32_t>(aData.size())));
    EXPECT_EQ(mDir.Read("saves/slot1/player0.dat"), aData);

    // A shorter write replaces the whole file and leaves no temporary file beside it.
    Buffer aShort = TextBuffer("ab");
    ASSERT_TRUE(mApp.WriteBufferToFile("saves/slot1/player0.dat", &aShort));
    EXPECT_EQ(mDir.Read("saves/slot1/player0.dat"), "ab");
    // One entry in the directory means the rewrite left no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mDir / "saves/slot1"),
                            std::filesystem::directory_iterator()),
              1);

    // Starts as "old" so the read is seen to replace the contents and reset the read position
    // rather than append.
    Buffer aRead = TextBuffer("old");
    EXPECT_TRUE(mApp.FileExists("saves/slot1/player0.dat"));
    ASSERT_TRUE(mApp.ReadBufferFromFile("saves/slot1/player0.dat", &aRead));
    EXPECT_EQ(BufferText(aRead), "ab");
    EXPECT_EQ(aRead.mReadBitPos, 0);

    EXPECT_TRUE(mApp.EraseFile("saves/slot1/player0.dat"));
    EXPECT_FALSE(mApp.FileExists("saves/slot1/player0.dat"));
    // Erasing a file that is already gone reports false.
    EXPECT_FALSE(mApp.EraseFile("saves/slot1/player0.dat"));

    // An empty file reads as an empty buffer.
    mDir.Write("empty.dat", "");
    ASSERT_TRUE(mApp.ReadBufferFromFile("empty.dat", &aRead));
    EXPECT_EQ(aRead.GetDataLen(), 0);
}

TEST_F(AppFilesTest, AFailedReadLeavesTheBufferUntouched)
{
    Buffer aBuffer = TextBuffer("keep");
    EXPECT_FALSE(mApp.FileExists("missing.dat"));
    EXPECT_FALSE(mApp.ReadBufferFromFile("missing.dat", &aBuffer));
    EXPECT_EQ(BufferText(aBuffer), "keep");
}

TEST_F(AppFilesTest, AFileOnlyInThePakReadsAndExists)
{
    PakWriter aWriter;
    aWriter.Add("data\\only.txt", "packed bytes");
    std::string anArchive, anError;
    ASSERT_TRUE(aWriter.Build(anArchive, anError)) << anError;
    mDir.Write("files.pak", anArchive);
    // Registered with the global gPakInterface, so the app finds the entry with no file of that
    // name on disk.
    ASSERT_TRUE(gPakInterface->AddPakFile("files.pak"));

    // The archive stored the name with backslashes, and lookups succeed with either separator.
    EXPECT_TRUE(mApp.FileExists("data/only.txt"));
    Buffer aBuffer;
    ASSERT_TRUE(mApp.ReadBufferFromFile("data\\only.txt", &aBuffer));
    EXPECT_EQ(BufferText(aBuffer), "packed bytes");
    // Reading from the pak extracts nothing to disk.
    EXPECT_FALSE(Exists("data"));
}

TEST_F(AppFilesTest, AFailedWriteKeepsTheOldFile)
{
    mDir.Write("player0.dat", "old contents");
    // Files may not grow past 16 bytes: the write fails part way, as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, to 16 bytes; with SIGXFSZ ignored, the oversized write fails
    // with an error instead of ending the process.
    rlimit aPrevious;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &aPrevious), 0);
    rlimit aLimit = aPrevious;
    aLimit.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &aLimit), 0);
    std::string aBig(4096, 'x');
    bool aWritten = mApp.WriteBytesToFile("player0.dat", aBig.data(), static_cast<uint32_t>(aBig.size()));
    // Restored before any check, so later writes in this test are not limited.
    setrlimit(RLIMIT_FSIZE, &aPrevious);

    EXPECT_FALSE(aWritten);
    EXPECT_EQ(mDir.Read("player0.dat"), "old contents");
    // A single entry means the failed write left neither a partial file nor a temporary one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mDir.Path()), std::filesystem::directory_iterator()),
              1);

    // A target that cannot be created at all.
    mDir.Write("plain", "x");
    // "plain" is a file, so the directory plain/ cannot be made.
    EXPECT_FALSE(mApp.WriteBytesToFile("plain/sub.dat", "y", 1));
}

// Everything a run asked of the disk is answered the same in playback, without the disk.
TEST_F(AppFilesTest, RecordedOperationsReplayWithIdenticalAnswers)
{
    mDir.Write("profile.dat", "recorded bytes");
    mDir.Write("erase-me.dat", "still here");
    mDir.Write("plain", "x");
    ovratest::StartRecording(mApp);

    // The defaulted == compares every answer and the bytes, so one EXPECT_EQ checks a whole run.
    struct Answers
    {
        bool mExists, mMissingExists, mRead, mMissingRead, mWrite, mBadWrite, mErase;
        std::string mBytes;
        bool operator==(const Answers&) const = default;
    };
    // Both runs set identical update counts at the same calls, including the jump to theUpdate +
    // 10 between the two reads.
    auto aRun = [&](int theUpdate)
    {
        Answers anAnswers;
        Buffer aBuffer = TextBuffer("untouched");
        Buffer aMissing = TextBuffer("untouched");
        mApp.mUpdateCount = theUpdate;
        anAnswers.mExists = mApp.FileExists("profile.dat");
        anAnswers.mMissingExists = mApp.FileExists("nothing.dat");
        anAnswers.mRead = mApp.ReadBufferFromFile("profile.dat", &aBuffer);
        mApp.mUpdateCount = theUpdate + 10;
        anAnswers.mMissingRead = mApp.ReadBufferFromFile("nothing.dat", &aMissing);
        anAnswers.mWrite = mApp.WriteBytesToFile("out/new.dat", "new", 3);
        anAnswers.mBadWrite = mApp.WriteBytesToFile("plain/sub.dat", "new", 3);
        anAnswers.mErase = mApp.EraseFile("erase-me.dat");
        anAnswers.mBytes = BufferText(aBuffer) + "|" + BufferText(aMissing);
        return anAnswers;
    };
    std::vector<std::string> aSeen;
    Ovra::SetFileWriteObserver(
        [&aSeen](const std::string& theName, const void* theData, uint32_t theLen)
        { aSeen.push_back(theName + "=" + std::string(static_cast<const char*>(theData), theLen)); });
    Answers aRecorded = aRun(3);
    // The write into plain/ fails, and the missing file's buffer keeps its text.
    EXPECT_EQ(aRecorded, (Answers{true, false, true, false, true, false, true, "recorded bytes|untouched"}));

    // The disk changes before playback; playback sees the recorded run and changes nothing.
    mDir.Write("profile.dat", "changed");
    mDir.Write("erase-me.dat", "still here");
    std::filesystem::remove_all(mDir / "out");
    ovratest::PlayRecording(mApp);
    // Captures debug output so a playback divergence can be shown if mDemoPlaying turns false.
    ovratest::DebugOutputCatcher anOutput;
    Answers aPlayed = aRun(3);
    EXPECT_EQ(aPlayed, aRecorded);
    // The observer saw each write in both runs, failed and unwritten ones included.
    Ovra::SetFileWriteObserver({});
    // Four entries: each run reports both writes, including the failed one and the playback writes
    // that never touched the disk.
    EXPECT_EQ(aSeen, (std::vector<std::string>{"out/new.dat=new", "plain/sub.dat=new", "out/new.dat=new",
                                               "plain/sub.dat=new"}));
    EXPECT_TRUE(mApp.mDemoPlaying) << anOutput.Text();
    // Being at the end of the buffer means playback consumed exactly what the recording wrote.
    EXPECT_TRUE(mApp.mDemoBuffer.AtEnd());
    EXPECT_FALSE(Exists("out"));
    EXPECT_EQ(mDir.Read("erase-me.dat"), "still here");
    EXPECT_EQ(mDir.Read("profile.dat"), "changed");
}

TEST_F(AppFilesTest, ClosedByUserGivesFixedAnswersWithoutReading)
{
    mDir.Write("profile.dat", "bytes");
    ovratest::PlayRecording(mApp);
    // Ten extra bits give a read something to consume; mReadBitPos staying 0 below shows that none
    // of the calls touched the stream.
    mApp.mDemoBuffer.WriteNumBits(0x3FF, 10);
    mApp.mClosedByUser = true;

    Buffer aBuffer = TextBuffer("keep");
    EXPECT_TRUE(mApp.WriteBytesToFile("new.dat", "x", 1));
    EXPECT_TRUE(mApp.FileExists("nothing.dat"));
    EXPECT_FALSE(mApp.ReadBufferFromFile("profile.dat", &aBuffer));
    EXPECT_TRUE(mApp.EraseFile("profile.dat"));
    EXPECT_EQ(BufferText(aBuffer), "keep");
    EXPECT_EQ(mApp.mDemoBuffer.mReadBitPos, 0);
    EXPECT_TRUE(mApp.mDemoPlaying);
    EXPECT_FALSE(Exists("new.dat"));
    EXPECT_TRUE(Exists("profile.dat"));
}

TEST_F(AppFilesTest, ANoDemoReadBypassesTheStream)
{
    mDir.Write("report.txt", "attachment");
    ovratest::StartRecording(mApp);
    Buffer aBuffer;
    // With the third argument true, the read neither records into nor plays from the demo buffer,
    // so recording adds no bits and playback reads the disk.
    ASSERT_TRUE(mApp.ReadBufferFromFile("report.txt", &aBuffer, true));
    EXPECT_EQ(mApp.mDemoBuffer.GetDataLenBits(), 0);

    ovratest::PlayRecording(mApp);
    aBuffer.Clear();
    ASSERT_TRUE(mApp.ReadBufferFromFile("report.txt", &aBuffer, true));
    EXPECT_EQ(BufferText(aBuffer), "attachment");
    EXPECT_TRUE(mApp.mDemoPlaying);
}

TEST_F(AppFilesTest, AnOversizedRecordedLengthIsADivergence)
{
    ovratest::StartRecording(mApp);
    // A hand-built read answer: success, a length of 1000, then only two bytes, far fewer than
    // that length needs.
    mApp.WriteDemoResultCommand(DEMO_FILE_READ, true);
    mApp.mDemoBuffer.WriteLong(1000);
    mApp.mDemoBuffer.WriteBytes(reinterpret_cast<const uint8_t*>("ab"), 2);
    ovratest::PlayRecording(mApp);

    ovratest::DebugOutputCatcher anOutput;
    Buffer aBuffer = TextBuffer("keep");
    // Playback rejects the length, leaves the buffer as it was and stops playing.
    EXPECT_FALSE(mApp.ReadBufferFromFile("profile.dat", &aBuffer));
    EXPECT_EQ(BufferText(aBuffer), "keep");
    EXPECT_FALSE(mApp.mDemoPlaying);
    EXPECT_EQ(anOutput.Text(), "Demo playback diverged: file length <= bits left\n");
}
