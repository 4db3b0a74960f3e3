/*
 * Checks the bit layout of recorded demo commands and how playback reads them back, against a
 * helper that decodes headers straight from the buffer. Each header is a 4-bit update delta, a
 * short flag, then a 1-bit or 5-bit command number, and gaps longer than 15 updates are split into
 * no-op headers. Each test starts recording on a fresh app and writes headers at chosen update
 * counts. It then switches to playback and drives the reader by setting mUpdateCount by hand. The
 * divergence cases check that playback stops, prints one line naming the failed check and leaves
 * the result bit unread.
 */
#include "ovraappframework/app/OvraAppBase.h"
#include "tests/ovraappframework/app/DemoStream.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Ovra;
using ovratest::DebugOutputCatcher;

namespace
{
// One decoded header, compared whole through the defaulted equality so a vector of them can be
// checked in one expectation.
struct Header
{
    int mDelta;
    bool mShort;
    int mCmdNum;
    bool operator==(const Header&) const = default;
};

// Reads headers straight off the bits, independent of the reader under test.
std::vector<Header> ReadRawHeaders(Buffer theBuffer, int theCount)
{
    theBuffer.SeekFront();
    std::vector<Header> aHeaders;
    for (int i = 0; i < theCount; ++i)
    {
        Header aHeader;
        aHeader.mDelta = theBuffer.ReadNumBits(4, false);
        aHeader.mShort = theBuffer.ReadNumBits(1, false) != 0;
        // The short flag picks the width of the command number: 1 bit when set, 5 bits when clear.
        aHeader.mCmdNum = theBuffer.ReadNumBits(aHeader.mShort ? 1 : 5, false);
        aHeaders.push_back(aHeader);
    }
    return aHeaders;
}

// Writes the delta for the current update count, then a clear short flag and a 5-bit number,
// giving the 10-bit long header layout.
void WriteLongHeader(OvraAppBase& theApp, int theCmdNum)
{
    theApp.WriteDemoUpdateDelta();
    theApp.mDemoBuffer.WriteNumBits(0, 1);
    theApp.mDemoBuffer.WriteNumBits(theCmdNum, 5);
}
} // namespace

TEST(DemoStreamTest, LongGapsAreChunkedIntoNoOps)
{
    OvraAppBase anApp;
    ovratest::StartRecording(anApp);
    anApp.mUpdateCount = 40;
    WriteLongHeader(anApp, DEMO_KEY_PRESSED);
    anApp.mUpdateCount = 55;
    WriteLongHeader(anApp, DEMO_KEY_RELEASED);

    // From update 0 to 40 the delta of 40 does not fit 4 bits, so two no-ops of 15 go first and
    // the key press carries the remaining 10. The release 15 updates later fits one header.
    EXPECT_EQ(ReadRawHeaders(anApp.mDemoBuffer, 4),
              (std::vector<Header>{{15, false, DEMO_NOOP}, {15, false, DEMO_NOOP}, {10, false, DEMO_KEY_PRESSED},
                                   {15, false, DEMO_KEY_RELEASED}}));
    // Four 10-bit headers make 40 bits.
    EXPECT_EQ(anApp.mDemoBuffer.GetDataLenBits(), 40);
    // Follows the last real header, at 55, not the last no-op.
    EXPECT_EQ(anApp.mLastDemoUpdateCnt, 55);
}

TEST(DemoStreamTest, WritingOffThePrimaryThreadIsReported)
{
    OvraAppBase anApp;
    ovratest::StartRecording(anApp);
    anApp.mPrimaryThreadId = GetCurrentThreadId() + 1;
    ovratest::AssertCatcher aCatcher;
    anApp.WriteDemoUpdateDelta();
    EXPECT_TRUE(aCatcher.Saw("GetCurrentThreadId() == mPrimaryThreadId"));
}

TEST(DemoStreamTest, AResultCommandAtUpdateZeroIsElevenBits)
{
    OvraAppBase anApp;
    ovratest::StartRecording(anApp);
    anApp.WriteDemoResultCommand(DEMO_REGISTRY_WRITE, true);
    // A 10-bit header with delta 0 plus the 1-bit result fills two bytes with five bits unused.
    EXPECT_EQ(anApp.mDemoBuffer.GetDataLenBits(), 11);
    EXPECT_EQ(anApp.mDemoBuffer.mData, (std::vector<uint8_t>{0x80, 0x05}));
}

TEST(DemoStreamTest, HeadersAreDueAtTheirUpdateAndNoOpsReadLikeOthers)
{
    OvraAppBase anApp;
    ovratest::StartRecording(anApp);
    anApp.mUpdateCount = 2;
    WriteLongHeader(anApp, DEMO_WINDOW_CLOSED);
    anApp.mUpdateCount = 20;
    anApp.WriteDemoUpdateDelta();
    anApp.mDemoBuffer.WriteNumBits(1, 1);
    anApp.mDemoBuffer.WriteNumBits(DEMO_SHORT_BUTTON, 1);
    // The stream now holds a long header at update 2, then a no-op at 17 and a short header at 20,
    // because the delta of 18 exceeds 15.
    ovratest::PlayRecording(anApp);

    // Not due yet: the header is kept, not read again.
    EXPECT_FALSE(anApp.ReadNextDemoCommand(false));
    // The header is already decoded and waits for its update.
    EXPECT_FALSE(anApp.mDemoNeedsHeader);
    anApp.mUpdateCount = 1;
    EXPECT_FALSE(anApp.ReadNextDemoCommand(false));
    anApp.mUpdateCount = 2;
    EXPECT_TRUE(anApp.ReadNextDemoCommand(false));
    EXPECT_FALSE(anApp.mDemoIsShortCmd);
    EXPECT_EQ(anApp.mDemoCmdNum, DEMO_WINDOW_CLOSED);

    // Setting the flag by hand makes the next call decode the following header, as after a
    // consumed command.
    anApp.mDemoNeedsHeader = true;
    anApp.mUpdateCount = 17;
    // The no-op due at 17 is returned like any other command.
    EXPECT_TRUE(anApp.ReadNextDemoCommand(false));
    EXPECT_EQ(anApp.mDemoCmdNum, DEMO_NOOP);
    anApp.mDemoNeedsHeader = true;
    anApp.mUpdateCount = 20;
    EXPECT_TRUE(anApp.ReadNextDemoCommand(true));
    EXPECT_TRUE(anApp.mDemoIsShortCmd);
    EXPECT_EQ(anApp.mDemoCmdNum, DEMO_SHORT_BUTTON);
    EXPECT_TRUE(anApp.mDemoPlaying);
}

TEST(DemoStreamTest, PaddingAfterTheLastCommandIsNoHeader)
{
    OvraAppBase anApp;
    ovratest::StartRecording(anApp);
    anApp.WriteDemoResultCommand(DEMO_FILE_WRITE, true);
    // As read back from a file: whole bytes, 5 bits of padding.
    std::vector<uint8_t> aBytes = anApp.mDemoBuffer.mData;
    anApp.mDemoBuffer.Clear();
    anApp.mDemoBuffer.SetData(aBytes);
    ovratest::PlayRecording(anApp);

    bool aResult = false;
    ASSERT_TRUE(anApp.ReadDemoResultCommand(DEMO_FILE_WRITE, "mDemoCmdNum == DEMO_FILE_WRITE", &aResult));
    EXPECT_TRUE(aResult);
    int32_t aPos = anApp.mDemoBuffer.mReadBitPos;
    // Five padding bits cannot hold even a 6-bit short header, so the read fails without moving
    // the position, and playback goes on.
    EXPECT_FALSE(anApp.ReadNextDemoCommand(false));
    EXPECT_EQ(anApp.mDemoBuffer.mReadBitPos, aPos);
    EXPECT_TRUE(anApp.mDemoNeedsHeader);
    EXPECT_TRUE(anApp.mDemoPlaying);
}

// Every way the stream can stop matching the run: playback ends, nothing more is read.
TEST(DemoStreamTest, AnUnexpectedCommandEndsPlayback)
{
    struct Case
    {
        const char* mName;
        int mRecordedCmd; // -1: a short command, -2: nothing
        int mRecordedAt;
        const char* mCheck;
    };
    const Case aCases[] = {
        {"another number", DEMO_FILE_READ, 0, "mDemoCmdNum == DEMO_FILE_WRITE"},
        {"a short command", -1, 0, "!mDemoIsShortCmd"},
        {"not due yet", DEMO_FILE_WRITE, 3, "(mUpdateCount == mLastDemoUpdateCnt) || (!required)"},
        {"stream at its end", -2, 0, "!mDemoBuffer.AtEnd()"},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        OvraAppBase anApp;
        ovratest::StartRecording(anApp);
        anApp.mUpdateCount = aCase.mRecordedAt;
        // A short header, then five set bits where a long number would sit.
        if (aCase.mRecordedCmd >= 0)
        {
            anApp.WriteDemoResultCommand(aCase.mRecordedCmd, true);
        }
        else if (aCase.mRecordedCmd == -1)
        {
            anApp.WriteDemoUpdateDelta();
            anApp.mDemoBuffer.WriteNumBits(1, 1);
            anApp.mDemoBuffer.WriteNumBits(DEMO_SHORT_BUTTON, 1);
            anApp.mDemoBuffer.WriteNumBits(0x1F, 5);
        }
        ovratest::PlayRecording(anApp);

        DebugOutputCatcher anOutput;
        bool aResult = false;
        EXPECT_FALSE(anApp.ReadDemoResultCommand(DEMO_FILE_WRITE, "mDemoCmdNum == DEMO_FILE_WRITE", &aResult));
        EXPECT_FALSE(anApp.mDemoPlaying);
        // Exactly one line, naming the check that failed.
        EXPECT_EQ(anOutput.Text(), std::string("Demo playback diverged: ") + aCase.mCheck + "\n");
        // The result bit stays unread.
        EXPECT_LE(anApp.mDemoBuffer.mReadBitPos, 10);
    }
}

TEST(DemoStreamTest, AMissingResultBitEndsPlayback)
{
    OvraAppBase anApp;
    ovratest::StartRecording(anApp);
    // Only the 10-bit header is written; the result bit that should follow it is absent.
    WriteLongHeader(anApp, DEMO_FILE_EXISTS);
    ovratest::PlayRecording(anApp);

    DebugOutputCatcher anOutput;
    // Starts true so the test sees it left unchanged when the result bit is missing.
    bool aResult = true;
    EXPECT_FALSE(anApp.ReadDemoResultCommand(DEMO_FILE_EXISTS, "mDemoCmdNum == DEMO_FILE_EXISTS", &aResult));
    EXPECT_FALSE(anApp.mDemoPlaying);
    EXPECT_TRUE(aResult);
    EXPECT_NE(anOutput.Text().find("Demo playback diverged: "), std::string::npos);
}
