/*
 * Checks that OutputDebug delivers its whole formatted text to a replaceable debugger sink, and
 * that TraceLog and TraceLogF write into trace1.txt and trace2.txt in a temporary folder. The
 * trace files take turns once more than 100000 bytes have gone into one. TraceLog adds a line feed
 * after its text, TraceLogF does not, and the line feeds are left out of the count.
 */
#include "ovraappframework/foundation/Debug.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Ovra;

TEST(OutputDebugTest, FormatsTheWholeTextIntoTheDebuggerSink)
{
    std::vector<std::string> aLines;
    // The old sink goes back before any assertion, so a failed ASSERT cannot leave installed a
    // lambda that refers to the local aLines.
    platform::DebugSink aPrevious =
        platform::SetDebugOutputSink([&aLines](const char* theText) { aLines.push_back(theText); });
    // At 1000 characters, the text checks that long output reaches the sink in one piece.
    const std::string aLong(1000, 'z');
    OutputDebug("mode %dx%d %s", 800, 600, "windowed");
    OutputDebug("%s|", aLong.c_str());
    platform::SetDebugOutputSink(aPrevious);
    ASSERT_EQ(aLines.size(), 2u);
    EXPECT_EQ(aLines[0], "mode 800x600 windowed");
    EXPECT_EQ(aLines[1], aLong + "|");
}

namespace
{
class TraceLogTest : public ovratest::TempDirTest
{
protected:
    // The trace state is reset before and after each test, so the current file and byte count
    // never carry over from another test.
    void SetUp() override { TraceLogReset(); }
    void TearDown() override { TraceLogReset(); }
    std::string Read(const char* theName) { return mDir.Read(theName); }
    bool Exists(const char* theName)
    {
        return GetFileAttributesA((mDir / theName).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
};
} // namespace

TEST_F(TraceLogTest, FirstTextCreatesTraceOne)
{
    TraceLog("first");
    TraceLogF("%d|%s", 7, "x");
    EXPECT_EQ(Read("trace1.txt"), "first\n7|x");
    EXPECT_FALSE(Exists("trace2.txt"));
}

TEST_F(TraceLogTest, FilesAlternateAfterMoreThan100000Bytes)
{
    // Both files start with stale text, and the expectations below show that the first write into
    // each file replaces it.
    mDir.Write("trace2.txt", "stale");
    mDir.Write("trace1.txt", "stale");
    const std::string aFill(99990, 'a');
    const std::string aOver(100001, 'o');

    TraceLog(aFill.c_str());
    TraceLogF("%s", "bbbbbbbbbb"); // 100000 bytes counted, line feeds not: still this file
    // The switch comes after the text that crosses the limit: 99990 + 10 + 1 = 100001, so "c"
    // still goes into trace1.txt.
    TraceLog("c");                 // 100001: this file is done
    TraceLog("second");
    EXPECT_EQ(Read("trace1.txt"), aFill + "\nbbbbbbbbbbc\n");
    EXPECT_EQ(Read("trace2.txt"), "second\n");

    // The count starts again at 6 for "second", and 6 + 100001 passes the limit, so "third" goes
    // back to trace1.txt and replaces its content.
    TraceLog(aOver.c_str());
    TraceLog("third");
    EXPECT_EQ(Read("trace2.txt"), "second\n" + aOver + "\n");
    EXPECT_EQ(Read("trace1.txt"), "third\n");
}

TEST_F(TraceLogTest, TextIsDroppedWhenTheFileCannotBeOpened)
{
    // Because a folder holds the name trace1.txt, the file cannot be opened and "lost" is dropped.
    // The failed file still counts as used, so "kept" goes to trace2.txt.
    ASSERT_TRUE(CreateDirectoryA("trace1.txt", nullptr));
    TraceLog("lost");
    TraceLog("kept");
    EXPECT_EQ(Read("trace2.txt"), "kept\n");
}
