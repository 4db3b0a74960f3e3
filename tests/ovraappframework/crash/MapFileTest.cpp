/*
 * These tests check that CrashReporter::GetMapFileLineNumbers replaces section:offset pairs in a
 * crash report with symbol names and hex offsets. It reads them from a ".map" file in the current
 * folder, and only on lines of the named program. They also check that
 * CrashReporter::HexStringToInt parses hex digits. Each test writes its map into the fixture's
 * fresh folder, with image help loaded in SetUp and freed in TearDown. RewritePair builds a single
 * frame line around a pair and cuts out whatever replaced it, so most cases can be written as pair
 * and expected text.
 */
#include "ovraappframework/crash/CrashReporter.h"
#include "platform/crash/ImageHelp.h"
#include "platform/win32/Modules.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using Ovra::CrashReporter;

namespace
{
// Reads the named fixture in binary mode, so its line endings reach the map file exactly as
// stored.
std::string Fixture(const std::string& theName)
{
    std::ifstream aFile(std::string(OVRA_TEST_FIXTURES) + "/crash/" + theName, std::ios::binary);
    std::stringstream aText;
    aText << aFile.rdbuf();
    return aText.str();
}

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb"; a text that already has CRLF would get a
// doubled CR.
std::string WithCRLF(const std::string& theText)
{
    std::string aResult;
    for (char c : theText)
    {
        if (c == '\n')
            aResult += '\r';
        aResult += c;
    }
    return aResult;
}

// The current folder is a fresh one; the symbol helper is loaded, as at a crash.
class MapFileTest : public ovratest::TempDirTest
{
protected:
    // The module is registered before LoadImageHelp so the load can find it; TearDown undoes both
    // in the reverse order.
    void SetUp() override
    {
        platform::RegisterImageHelpModule();
        ASSERT_TRUE(CrashReporter::LoadImageHelp());
    }
    void TearDown() override
    {
        CrashReporter::FreeImageHelp();
        platform::UnregisterModule("IMAGEHLP.DLL");
    }

    // A report of the program "Wombly", rewritten.
    std::string Rewrite(const std::string& theReport)
    {
        std::string aReport = theReport;
        // The second argument names the module whose frame lines are rewritten; lines naming any
        // other module keep their pairs.
        CrashReporter::GetMapFileLineNumbers(aReport, "Wombly");
        return aReport;
    }

    // A pair in a frame line of the program, and what became of it.
    std::string RewritePair(const std::string& thePair)
    {
        // HEAD stands for the address and frame columns of a stack line, and TAIL for the module
        // column and the line end, as in a real report.
        const std::string HEAD = "00401018  7FFC0010  ";
        const std::string TAIL = " Wombly\r\n";
        std::string aLine = Rewrite(HEAD + thePair + TAIL);
        EXPECT_EQ(aLine.compare(0, HEAD.size(), HEAD), 0) << aLine;
        // A result shorter than HEAD plus TAIL is returned whole, so the failing comparison shows
        // it and the cut below never starts past the end.
        if (aLine.size() < HEAD.size() + TAIL.size())
            return aLine;
        EXPECT_EQ(aLine.compare(aLine.size() - TAIL.size(), TAIL.size(), TAIL), 0) << aLine;
        // For "00401018  7FFC0010  _Foo+0x8 Wombly\r\n" this returns "_Foo+0x8".
        return aLine.substr(HEAD.size(), aLine.size() - HEAD.size() - TAIL.size());
    }
};
} // namespace

TEST_F(MapFileTest, SymbolsReplacePairs)
{
    mDir.Write("symbols.map", Fixture("symbols.map"));
    struct Case
    {
        const char* mPair;
        const char* mResult;
    };
    // Offsets past a symbol are printed in upper-case hex, e.g. 0x1f minus _Foo's 0x10 gives
    // "+0xF", and 0x9000 minus Baz(int)'s 0x40 gives "+0x8FC0".
    const Case CASES[] = {
        {"0001:00000010", "_Foo"},
        {"0001:00000018", "_Foo+0x8"},
        {"0001:0000001f", "_Foo+0xF"},
        // Not a C++ name here: kept as the map has it.
        {"0001:00000020", "?Bar@@YAHXZ"},
        {"0001:00000044", "Baz(int)+0x4"},
        // Past the last symbol of its section, and beyond a same-offset key of the next.
        {"0001:00009000", "Baz(int)+0x8FC0"},
        {"0001:00000100", "Baz(int)+0xC0"},
        {"0002:00000100", "_gData"},
        // Before a section's first symbol, and a section without any: unchanged.
        {"0001:00000004", "0001:00000004"},
        {"0002:00000050", "0002:00000050"},
        {"0003:00000010", "0003:00000010"},
    };
    // The pair is streamed with each failure so the failing case can be told apart.
    for (const Case& aCase : CASES)
        EXPECT_EQ(RewritePair(aCase.mPair), aCase.mResult) << aCase.mPair;
}

TEST_F(MapFileTest, RewritesAReport)
{
    mDir.Write("symbols.map", Fixture("symbols.map"));
    // Only the "Logical Address" line and the two Wombly frame lines are expected to change; the
    // register lines and "00:01:02" stay as they are.
    std::string aReport = "Exception: Access Violation (code 0xc0000005) at address 00401018 in thread 1\r\n"
                          "Module: Wombly\r\nLogical Address: 0001:00000018\r\n\r\n"
                          "00401018  7FFC0010  0001:00000018 Wombly\r\n"
                          "00401044  7FFC0040  0001:00000044 Wombly\r\n\r\n"
                          "RIP:0000000000401018 RSP:00007FFC00000000  RBP:00007FFC00000010\r\n"
                          "CS:0033 GS:0000 FS:0000\r\n\r\nTime Loaded: 00:01:02\r\n";
    std::string anExpected =
        "Exception: Access Violation (code 0xc0000005) at address 00401018 in thread 1\r\n"
        "Module: Wombly\r\nLogical Address: _Foo+0x8\r\n\r\n"
        "00401018  7FFC0010  _Foo+0x8 Wombly\r\n"
        "00401044  7FFC0040  Baz(int)+0x4 Wombly\r\n\r\n"
        "RIP:0000000000401018 RSP:00007FFC00000000  RBP:00007FFC00000010\r\n"
        "CS:0033 GS:0000 FS:0000\r\n\r\nTime Loaded: 00:01:02\r\n";
    EXPECT_EQ(Rewrite(aReport), anExpected);
}

TEST_F(MapFileTest, LineNumbersFollowTheName)
{
    for (bool isCRLF : {false, true})
    {
        SCOPED_TRACE(isCRLF ? "CRLF" : "LF");
        std::string aMap = Fixture("lines.map");
        mDir.Write("lines.map", isCRLF ? WithCRLF(aMap) : aMap);
        EXPECT_EQ(RewritePair("0001:00000010"), "_Foo\r\n    c:\\src\\a.cpp line 12 +0x0");
        EXPECT_EQ(RewritePair("0001:0000001A"), "_Foo+0xA\r\n    c:\\src\\a.cpp line 14 +0x2");
        EXPECT_EQ(RewritePair("0001:00000044"), "Baz(int)+0x4\r\n    c:\\src\\a.cpp line 20 +0x24");
    }
}

TEST_F(MapFileTest, LinesOfOtherShapes)
{
    // This line has a blank after _Long but runs past 5000 characters. The test expects it to give
    // no symbol, since 0x30 still resolves to _Foo+0x20, while the line after it is still read.
    std::string aLongLine = " 0001:00000030       _Long " + std::string(5000, 'x');
    mDir.Write("odd.map", " 0001:00000010       _Foo  f a.obj\n" + aLongLine +
                              "\n"
                              " 0001:00000050       _After  f a.obj\n"
                              // A name running to the line's end has no blank after it.
                              " 0001:00000070       _NoEnd\n"
                              // The symbol's own name holds a pair: read once, not again.
                              " 0002:00000010       x0002:00000010 f a.obj\n");
    // 0x30 - 0x10 = 0x20 past _Foo.
    EXPECT_EQ(RewritePair("0001:00000030"), "_Foo+0x20");
    EXPECT_EQ(RewritePair("0001:00000050"), "_After");
    // _NoEnd is not taken, so 0x70 falls to _After at 0x50, giving +0x20.
    EXPECT_EQ(RewritePair("0001:00000070"), "_After+0x20");
    EXPECT_EQ(RewritePair("0002:00000010"), "x0002:00000010");
    // The replaced text is not scanned again, so the pair inside the symbol's name stays literal
    // and gets its own offset.
    EXPECT_EQ(RewritePair("0002:00000012"), "x0002:00000010+0x2");
}

// Only files ending in ".map" count, and among them the first by name wins: a.map over b.map. The
// earlier-sorting 0.txt is ignored.
TEST_F(MapFileTest, FirstMapInNameOrder)
{
    mDir.Write("b.map", " 0001:00000010       _FromB  f a.obj\n");
    mDir.Write("a.map", " 0001:00000010       _FromA  f a.obj\n");
    mDir.Write("0.txt", " 0001:00000010       _FromTxt  f a.obj\n");
    EXPECT_EQ(RewritePair("0001:00000010"), "_FromA");
}

TEST_F(MapFileTest, NoMapLeavesTheReport)
{
    // The same symbols under a ".txt" name are not used, so the report comes back byte for byte.
    mDir.Write("symbols.txt", Fixture("symbols.map"));
    const std::string REPORT = "Module: Wombly\r\nLogical Address: 0001:00000018\r\n\r\n"
                               "00401018  7FFC0010  0001:00000018 Wombly\r\n";
    EXPECT_EQ(Rewrite(REPORT), REPORT);
}

// The module column must equal the program name exactly: libWombly, Wombly.so and a line with no
// module keep their pairs. So does the Logical Address under "Module: libc.so.6".
TEST_F(MapFileTest, OnlyTheProgramsOwnPairsAreRenamed)
{
    mDir.Write("symbols.map", Fixture("symbols.map"));
    // The C library faulted, called from the program: its pairs are its own sections'.
    std::string aReport =
        "Exception: Access Violation (code 0xc0000005) at address 7F0000001018 in thread 1\r\n"
        "Module: libc.so.6\r\nLogical Address: 0001:00000018\r\n\r\n"
        "7F0000001018  00000000  0001:00000018 libc.so.6\r\n"
        "00401044  7FFC0040  0001:00000044 Wombly\r\n"
        "7F0000002010  7FFC0080  0001:00000010 libWombly\r\n"
        "7F0000003010  7FFC0090  0001:00000010 Wombly.so\r\n"
        "7F0000004010  7FFC00A0  0001:00000010\r\n\r\n";
    std::string anExpected = aReport;
    // 13 is the length of "0001:00000044", so only that pair in the Wombly line is replaced.
    anExpected.replace(anExpected.find("0001:00000044"), 13, "Baz(int)+0x4");
    EXPECT_EQ(Rewrite(aReport), anExpected);

    // Without a name given, the program is this test program.
    std::string aLines = "00401010  7FFC0010  0001:00000010 crash_tests\r\n"
                         "7F0000001010  00000000  0001:00000010 libc.so.6\r\n";
    // With no name passed, the running program's own name ("crash_tests") selects the lines to
    // rewrite.
    CrashReporter::GetMapFileLineNumbers(aLines);
    EXPECT_EQ(aLines, "00401010  7FFC0010  _Foo crash_tests\r\n"
                      "7F0000001010  00000000  0001:00000010 libc.so.6\r\n");
}

// The cases pin the parser's edges. Empty text gives true and 0. Nine digits give true with the
// value wrapped to 32 bits (0x100000000 becomes 0). A bad character gives false, keeping the
// digits read so far (0x12 for "12g4"). A leading blank or minus gives false and 0.
TEST(HexStringToIntTest, Digits)
{
    struct Case
    {
        const char* mText;
        bool mResult;
        uint32_t mValue;
    };
    const Case CASES[] = {
        {"", true, 0},          {"1aF", true, 0x1AF},  {"0001", true, 1}, {"FFFFFFFF", true, 0xFFFFFFFF},
        {"100000000", true, 0}, {"12g4", false, 0x12}, {" 12", false, 0}, {"-1", false, 0},
    };
    for (const Case& aCase : CASES)
    {
        // 99 is preset so each case shows the value is written even when parsing fails.
        uint32_t aValue = 99;
        EXPECT_EQ(CrashReporter::HexStringToInt(aCase.mText, &aValue), aCase.mResult) << aCase.mText;
        EXPECT_EQ(aValue, aCase.mValue) << aCase.mText;
    }
}
