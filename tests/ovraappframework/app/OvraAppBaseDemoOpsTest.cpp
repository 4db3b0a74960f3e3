/*
 * Tests the demo operations that keep non-input events in step: synced values, equality asserts,
 * markers and waitable-handle checks. Each test records through the fixture's app at chosen update
 * counts, then calls PlayRecording and repeats the same calls. Playback is expected to hand back
 * the recorded values or outcomes. A mismatch or malformed command is expected to clear
 * mDemoPlaying and print a "Demo playback diverged" debug line naming the failed check. Outside
 * recording and playback, the operations must leave values alone and write nothing.
 */
#include "ovraappframework/app/OvraAppBase.h"
#include "platform/win32/Events.h"
#include "platform/win32/Files.h"
#include "tests/ovraappframework/app/DemoStream.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace Ovra;
using ovratest::DebugOutputCatcher;

namespace
{
class DemoOpsTest : public ::testing::Test
{
protected:
    OvraAppBase mApp;

    void SetUp() override { ovratest::StartRecording(mApp); }
    void TearDown() override { mApp.mDemoRecording = false; }

    // Writes a long-command header by hand: the update delta, a zero form flag and the five-bit
    // command number, leaving the payload to the caller.
    void LongHeader(int theCmdNum)
    {
        mApp.WriteDemoUpdateDelta();
        mApp.mDemoBuffer.WriteNumBits(0, 1);
        mApp.mDemoBuffer.WriteNumBits(theCmdNum, 5);
    }
};
} // namespace

TEST_F(DemoOpsTest, SyncedValuesTakeTheRecordedOnesInPlayback)
{
    std::string aString = "recorded text";
    int anInt = -123456;
    bool aBool = true;
    Buffer aBuffer;
    aBuffer.WriteLong(0x01020304);
    // Values are synced at updates 2 and 3; playback repeats the calls at the same counts to reach
    // them.
    mApp.mUpdateCount = 2;
    mApp.DemoSyncString(aString);
    mApp.DemoSyncInt(anInt);
    mApp.mUpdateCount = 3;
    mApp.DemoSyncBool(aBool);
    mApp.DemoSyncBuffer(&aBuffer);
    // Recording keeps the values.
    EXPECT_EQ(aString, "recorded text");
    EXPECT_EQ(anInt, -123456);
    EXPECT_TRUE(aBool);

    ovratest::PlayRecording(mApp);
    std::string aPlayedString = "live";
    int aPlayedInt = 7;
    bool aPlayedBool = false;
    Buffer aPlayedBuffer;
    aPlayedBuffer.WriteString("live bytes");
    // Played calls overwrite the live values with recorded ones, including a buffer whose bytes
    // are replaced as a whole.
    mApp.mUpdateCount = 2;
    mApp.DemoSyncString(aPlayedString);
    mApp.DemoSyncInt(aPlayedInt);
    mApp.mUpdateCount = 3;
    mApp.DemoSyncBool(aPlayedBool);
    mApp.DemoSyncBuffer(&aPlayedBuffer);
    EXPECT_EQ(aPlayedString, "recorded text");
    EXPECT_EQ(aPlayedInt, -123456);
    EXPECT_TRUE(aPlayedBool);
    EXPECT_EQ(aPlayedBuffer.mData, aBuffer.mData);
    EXPECT_EQ(aPlayedBuffer.ReadLong(), 0x01020304);
    EXPECT_TRUE(mApp.mDemoPlaying);

    // Once the user closed the window nothing more is read.
    mApp.mClosedByUser = true;
    // Saved to show that the skipped sync consumed no bits.
    int32_t aPos = mApp.mDemoBuffer.mReadBitPos;
    aPlayedInt = 5;
    mApp.DemoSyncInt(aPlayedInt);
    EXPECT_EQ(aPlayedInt, 5);
    EXPECT_EQ(mApp.mDemoBuffer.mReadBitPos, aPos);

    // Neither recording nor playing: values untouched, nothing written.
    mApp.mDemoPlaying = false;
    mApp.mDemoBuffer.Clear();
    mApp.DemoSyncInt(aPlayedInt);
    mApp.DemoAssertIntEqual(1);
    mApp.DemoAssertStringEqual("x");
    EXPECT_EQ(aPlayedInt, 5);
    EXPECT_EQ(mApp.mDemoBuffer.GetDataLenBits(), 0);
}

TEST_F(DemoOpsTest, AssertsPassOnEqualValuesAndEndPlaybackOtherwise)
{
    // Recorded: 77 and "level 3" at update 1, then 78 at update 2.
    mApp.mUpdateCount = 1;
    mApp.DemoAssertIntEqual(77);
    mApp.DemoAssertStringEqual("level 3");
    mApp.mUpdateCount = 2;
    mApp.DemoAssertIntEqual(78);
    ovratest::PlayRecording(mApp);

    DebugOutputCatcher anOutput;
    mApp.mUpdateCount = 1;
    mApp.DemoAssertIntEqual(77);
    mApp.DemoAssertStringEqual("level 3");
    EXPECT_TRUE(mApp.mDemoPlaying);
    EXPECT_EQ(anOutput.Text(), "");
    mApp.mUpdateCount = 2;
    // 79 against the recorded 78 fails the check, ending playback with a debug line that quotes
    // the failed comparison.
    mApp.DemoAssertIntEqual(79);
    EXPECT_FALSE(mApp.mDemoPlaying);
    EXPECT_EQ(anOutput.Text(), "Demo playback diverged: anInt == theInt\n");

    // Played again from the start, the int assert passes and the string mismatch ends playback.
    ovratest::PlayRecording(mApp);
    mApp.mUpdateCount = 1;
    mApp.DemoAssertIntEqual(77);
    mApp.DemoAssertStringEqual("level 4");
    EXPECT_FALSE(mApp.mDemoPlaying);
    EXPECT_NE(anOutput.Text().find("diverged: aString == theString\n"), std::string::npos);
}

// Lengths and kinds read from an edited stream are checked before they are used.
TEST_F(DemoOpsTest, EditedSyncAndAssertCommandsEndPlaybackWithoutReadingPastTheStream)
{
    struct Case
    {
        const char* mName;
        int mCmdNum;
        int32_t mLength; // written as the command's length field
        bool mSync;      // DemoSyncInt, else DemoAssertStringEqual
        const char* mCheck;
    };
    // Sync lengths are written as 32-bit longs and string lengths as 16-bit shorts, so 0x7FFF is
    // the largest positive string length. Too-long and negative lengths must both stop playback
    // with the read position still inside the stream.
    const Case aCases[] = {
        {"sync meets an assert", DEMO_ASSERT_INT_EQUAL, 4, true, "mDemoCmdNum == DEMO_SYNC"},
        {"sync length too long", DEMO_SYNC, 0x7FFFFFFF, true, "sync length <= bits left"},
        {"sync length negative", DEMO_SYNC, -4, true, "sync length <= bits left"},
        {"assert meets a sync", DEMO_SYNC, 4, false, "mDemoCmdNum == DEMO_ASSERT_STRING_EQUAL"},
        {"string length too long", DEMO_ASSERT_STRING_EQUAL, 0x7FFF, false, "string length <= bits left"},
        {"string length negative", DEMO_ASSERT_STRING_EQUAL, -1, false, "string length <= bits left"},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        ovratest::StartRecording(mApp);
        LongHeader(aCase.mCmdNum);
        if (aCase.mCmdNum == DEMO_ASSERT_STRING_EQUAL)
            mApp.mDemoBuffer.WriteShort(static_cast<int16_t>(aCase.mLength));
        else
            mApp.mDemoBuffer.WriteLong(aCase.mLength);
        // Thirty-two trailing zero bits, so the stream does not end right after the length field.
        mApp.mDemoBuffer.WriteLong(0);
        ovratest::PlayRecording(mApp);

        DebugOutputCatcher anOutput;
        int aValue = 5;
        if (aCase.mSync)
            mApp.DemoSyncInt(aValue);
        else
            mApp.DemoAssertStringEqual("x");
        // A failed sync leaves the caller's value at 5.
        EXPECT_EQ(aValue, 5);
        EXPECT_FALSE(mApp.mDemoPlaying);
        EXPECT_EQ(anOutput.Text(), std::string("Demo playback diverged: ") + aCase.mCheck + "\n");
        EXPECT_LE(mApp.mDemoBuffer.mReadBitPos, mApp.mDemoBuffer.GetDataLenBits());
    }
}

TEST_F(DemoOpsTest, MarkersAreKeptWhileRecordingAndEndASeekWhilePlaying)
{
    mApp.mUpdateCount = 5;
    mApp.DemoAddMarker("start");
    mApp.mUpdateCount = 90;
    mApp.DemoAddMarker("boss");
    EXPECT_EQ(mApp.mDemoMarkers, (std::list<std::pair<std::string, int>>{{"start", 5}, {"boss", 90}}));
    // Markers go to mDemoMarkers only; the stream stays empty.
    EXPECT_EQ(mApp.mDemoBuffer.GetDataLenBits(), 0);

    ovratest::PlayRecording(mApp);
    // In playback a marker ends a seek by clearing mDemoSeekToMarker, and it is not added to the
    // list again.
    mApp.mDemoSeekToMarker = true;
    mApp.DemoAddMarker("start");
    EXPECT_FALSE(mApp.mDemoSeekToMarker);
    EXPECT_EQ(mApp.mDemoMarkers.size(), 2u);
}

// Two handles, signalled at updates 5 and 8 in the recording; in playback both are set from
// the start, yet each completes at its recorded update only.
TEST_F(DemoOpsTest, HandleChecksCompleteAtTheRecordedUpdates)
{
    // Auto-reset events, so a successful wait takes the signal.
    HANDLE aFirst = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE aSecond = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // Numbered in registration order: aFirst 0, aSecond 1.
    mApp.DemoRegisterHandle(aFirst);
    mApp.DemoRegisterHandle(aSecond);
    EXPECT_EQ(mApp.mHandleToIntMap, (std::map<HANDLE, int>{{aFirst, 0}, {aSecond, 1}}));

    std::vector<int> aRecorded;
    for (int anUpdate = 1; anUpdate <= 10; ++anUpdate)
    {
        mApp.mUpdateCount = anUpdate;
        if (anUpdate == 5)
            SetEvent(aFirst);
        if (anUpdate == 8)
            SetEvent(aSecond);
        // aSecond is checked first in each update, yet each entry carries the update it fired on:
        // 51 for aFirst at 5, 82 for aSecond at 8.
        if (mApp.DemoCheckHandle(aSecond))
            aRecorded.push_back(anUpdate * 10 + 2);
        if (mApp.DemoCheckHandle(aFirst))
            aRecorded.push_back(anUpdate * 10 + 1);
    }
    EXPECT_EQ(aRecorded, (std::vector<int>{51, 82}));
    // A handle leaves mHandleToIntMap once its check succeeds.
    EXPECT_TRUE(mApp.mHandleToIntMap.empty());

    ovratest::PlayRecording(mApp);
    // Numbering restarts at 0 so the played registrations get the recorded numbers.
    mApp.mNextHandleNum = 0;
    mApp.DemoRegisterHandle(aFirst);
    mApp.DemoRegisterHandle(aSecond);
    SetEvent(aFirst);
    SetEvent(aSecond);
    std::vector<int> aPlayed;
    for (int anUpdate = 1; anUpdate <= 10; ++anUpdate)
    {
        mApp.mUpdateCount = anUpdate;
        if (mApp.DemoCheckHandle(aSecond))
            aPlayed.push_back(anUpdate * 10 + 2);
        if (mApp.DemoCheckHandle(aFirst))
            aPlayed.push_back(anUpdate * 10 + 1);
    }
    EXPECT_EQ(aPlayed, aRecorded);
    EXPECT_TRUE(mApp.mHandleToIntMap.empty());
    EXPECT_TRUE(mApp.mDemoPlaying);
    // The played check waited for the real events, taking their signals.
    EXPECT_EQ(WaitForSingleObject(aFirst, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(aSecond, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(aFirst);
    CloseHandle(aSecond);
}

TEST_F(DemoOpsTest, APlayedCheckWaitsForTheRealHandle)
{
    // Manual-reset, and reset after the recorded check so playback starts unsignalled.
    HANDLE anEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    mApp.DemoRegisterHandle(anEvent);
    SetEvent(anEvent);
    mApp.mUpdateCount = 3;
    ASSERT_TRUE(mApp.DemoCheckHandle(anEvent));
    ResetEvent(anEvent);

    ovratest::PlayRecording(mApp);
    mApp.mNextHandleNum = 0;
    mApp.DemoRegisterHandle(anEvent);
    mApp.mUpdateCount = 3;
    // The played check at update 3 is expected to wait until this worker signals the event.
    std::thread aWorker([anEvent] { SetEvent(anEvent); });
    EXPECT_TRUE(mApp.DemoCheckHandle(anEvent));
    aWorker.join();
    CloseHandle(anEvent);
}

TEST_F(DemoOpsTest, HandleBookkeepingReportsMisuse)
{
    // Manual-reset and initially signalled, so every poll of it succeeds.
    HANDLE anEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    ovratest::AssertCatcher aCatcher;
    mApp.DemoRegisterHandle(anEvent);
    // The duplicate trips the assert on the map insertion yet still advances mNextHandleNum to 2.
    mApp.DemoRegisterHandle(anEvent);
    EXPECT_TRUE(aCatcher.Saw("aPair.second"));
    EXPECT_EQ(mApp.mNextHandleNum, 2);

    // Waiting on the handle removes it from the map and writes nothing here.
    mApp.DemoWaitForHandle(anEvent);
    EXPECT_TRUE(mApp.mHandleToIntMap.empty());
    EXPECT_EQ(mApp.mDemoBuffer.GetDataLenBits(), 0);
    aCatcher.Clear();
    // A check on the now unregistered handle reports the missing entry, still returns the event's
    // set state, and writes nothing.
    EXPECT_TRUE(mApp.DemoCheckHandle(anEvent));
    EXPECT_TRUE(aCatcher.Saw("anItr != mHandleToIntMap.end()"));
    EXPECT_EQ(mApp.mDemoBuffer.GetDataLenBits(), 0);

    // Outside demos nothing is registered and checks only poll.
    mApp.mDemoRecording = false;
    HANDLE anOther = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    mApp.DemoRegisterHandle(anOther);
    EXPECT_TRUE(mApp.mHandleToIntMap.empty());
    // Unsignalled auto-reset event: the poll fails until SetEvent.
    EXPECT_FALSE(mApp.DemoCheckHandle(anOther));
    SetEvent(anOther);
    EXPECT_TRUE(mApp.DemoCheckHandle(anOther));
    CloseHandle(anEvent);
    CloseHandle(anOther);
}
