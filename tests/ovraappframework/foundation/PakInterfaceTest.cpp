/*
 * Tests PakInterface, which mounts scrambled archive files into one record map keyed by normalised
 * name. It serves names from that map through stdio-like calls and opens loose files when no
 * record matches. Archives are built with PakWriter, or byte by byte, into a temp folder and
 * mounted with AddPakFile. FixFileName uppercases names, turns '/' into '\\', collapses repeated
 * separators, resolves '..' and strips the current folder before lookup. The read tests check
 * entry bounds, seeking, line reads and carriage-return skipping. The search tests cover
 * FindFirstFile over archive keys, then the file system. The free functions go through
 * gPakInterface, the first instance made.
 */
#include "ovraappframework/foundation/PakInterface.h"
#include "platform/win32/DebugOutput.h"
#include "tests/support/TempDir.h"
#include "tools/PakWriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

using ovratest::TempDirTest;

namespace
{
// Collects the debug output while it lives.
class DebugOutputCatcher
{
public:
    DebugOutputCatcher()
    {
        // Installs a sink that appends each text to mText and keeps the previous sink so the
        // destructor can restore it. The lambda captures this, so the catcher must stay in place
        // while installed.
        mPrevious = platform::SetDebugOutputSink([this](const char* theText) { mText += theText; });
    }
    ~DebugOutputCatcher() { platform::SetDebugOutputSink(mPrevious); }
    const std::string& Text() const { return mText; }

private:
    platform::DebugSink mPrevious;
    std::string mText;
};
} // namespace

class PakTest : public TempDirTest
{
protected:
    PakInterface mPak;

    // ASSERT in a void helper returns only from the helper, so callers go on even when the build
    // fails.
    void WritePak(const std::string& theName, const PakWriter& theWriter)
    {
        std::string anArchive, anError;
        ASSERT_TRUE(theWriter.Build(anArchive, anError)) << anError;
        mDir.Write(theName, anArchive);
    }

    bool Mount(const std::string& theName, const PakWriter& theWriter)
    {
        WritePak(theName, theWriter);
        // Passes the bare name, so it opens only if the temp folder is the current folder.
        return mPak.AddPakFile(theName);
    }

    // The whole content of a file as opened, or "<none>" when it does not open.
    std::string Read(const std::string& theName, const char* theMode = "rb")
    {
        PakFile* aFile = mPak.FOpen(theName.c_str(), theMode);
        if (aFile == nullptr)
            return "<none>";
        std::string aBytes;
        char aBuffer[64];
        // FRead returns whole elements, which with size 1 is a byte count; 0 at the entry end
        // stops the loop.
        while (int aCount = mPak.FRead(aBuffer, 1, sizeof(aBuffer), aFile))
            aBytes.append(aBuffer, static_cast<size_t>(aCount));
        mPak.FClose(aFile);
        return aBytes;
    }

    // Whether a name opens from an archive ("pak"), a loose file ("loose") or not at all.
    std::string Source(const std::string& theName, const char* theMode = "rb")
    {
        PakFile* aFile = mPak.FOpen(theName.c_str(), theMode);
        if (aFile == nullptr)
            return "none";
        // mRecord is set for entries served from an archive and null for loose files.
        std::string aSource = aFile->mRecord != nullptr ? "pak" : "loose";
        mPak.FClose(aFile);
        return aSource;
    }
};

TEST_F(PakTest, MountsAnArchiveWrittenByteByByte)
{
    // Every byte on disk is XORed with this value, and the mount reverses it.
    const uint8_t SCRAMBLE = 0xA7;
    // clang-format off
    std::vector<uint8_t> aPlain = {
        0xC0, 0x4A, 0xC0, 0xBA, // magic 0xBAC04AC0
        0x00, 0x00, 0x00, 0x00, // version 0
        // flags, name length, name, size, FILETIME low dword then high dword
        0x00, 9, 'd', 'i', 'r', '\\', 'a', '.', 't', 'x', 't', 3, 0, 0, 0,
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
        // flag bits other than 0x80 are ignored
        0x7F, 1, 'B', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x80, // end of the directory
        'x', 'y', 'z', 'h', 'i'};
    // clang-format on
    std::string aFile;
    // Scrambles the whole file, header included.
    for (uint8_t aByte : aPlain)
        aFile += static_cast<char>(aByte ^ SCRAMBLE);
    mDir.Write("main.pak", aFile);

    ASSERT_TRUE(mPak.AddPakFile("main.pak"));
    EXPECT_EQ(Read("dir/a.txt"), "xyz");
    EXPECT_EQ(Read("b"), "hi");

    // Keys are the normalised names, while mFileName keeps the stored spelling.
    const PakRecord& aRecord = mPak.mPakRecordMap.at("DIR\\A.TXT");
    EXPECT_EQ(aRecord.mFileName, "dir\\a.txt");
    // The eight time bytes are read as two little-endian dwords, the low one first.
    EXPECT_EQ(aRecord.mFileTime.dwLowDateTime, 0x04030201u);
    EXPECT_EQ(aRecord.mFileTime.dwHighDateTime, 0x08070605u);
    // Data follows the end flag, so the first entry starts 5 bytes before the end: 3 for a.txt and
    // 2 for b.
    EXPECT_EQ(aRecord.mStartPos, static_cast<int32_t>(aPlain.size() - 5));
}

// Only ASCII letters are uppercased. A '..' removes itself and the segment before it, '.' segments
// stay, and a '..' right after the root just drops, so "\\..\\c" becomes "\\C".
TEST(PakFileName, Normalises)
{
    struct Case
    {
        const char* mInput;
        const char* mExpected;
    } aCases[] = {
        {"images/Foo.png", "IMAGES\\FOO.PNG"},
        {"IMAGES\\FOO.PNG", "IMAGES\\FOO.PNG"},
        {"images//foo.png", "IMAGES\\FOO.PNG"},
        {"images\\/\\foo.png", "IMAGES\\FOO.PNG"},
        {"a\\b\\..\\c.txt", "A\\C.TXT"},
        {"a\\..\\c.txt", "C.TXT"},
        {"\\a\\..\\c.txt", "\\C.TXT"},
        {"a\\.\\c.txt", "A\\.\\C.TXT"},
        {"a/b/../../c", "C"},
        {"\\..\\c", "\\C"},
        {"caf\xe9.txt", "CAF\xe9.TXT"}, // bytes above 127 keep their value
    };
    for (const Case& aCase : aCases)
    {
        char aName[PakInterface::FIX_NAME_SIZE];
        EXPECT_TRUE(PakInterface::FixFileName(aCase.mInput, aName)) << aCase.mInput;
        EXPECT_STREQ(aName, aCase.mExpected) << aCase.mInput;
    }
}

TEST_F(PakTest, NamesBelowTheCurrentFolderBecomeRelative)
{
    // Names under the current folder lose that prefix, matched without case; other absolute names
    // keep their leading separator.
    std::string aCurrent = std::filesystem::current_path().string();
    std::string anUpperCurrent = aCurrent;
    for (char& aChar : anUpperCurrent)
        aChar = static_cast<char>(toupper(static_cast<unsigned char>(aChar)));
    struct Case
    {
        std::string mInput;
        const char* mExpected;
    } aCases[] = {
        {aCurrent + "/images/Foo.png", "IMAGES\\FOO.PNG"},
        {anUpperCurrent + "/images/Foo.png", "IMAGES\\FOO.PNG"}, // compared without case
        {aCurrent + "//images/Foo.png", "IMAGES\\FOO.PNG"},
        {"/elsewhere/x.png", "\\ELSEWHERE\\X.PNG"},
    };
    for (const Case& aCase : aCases)
    {
        char aName[PakInterface::FIX_NAME_SIZE];
        EXPECT_TRUE(PakInterface::FixFileName(aCase.mInput.c_str(), aName)) << aCase.mInput;
        EXPECT_STREQ(aName, aCase.mExpected) << aCase.mInput;
    }
}

TEST(PakFileName, LongNamesNeverOverrunTheBuffer)
{
    std::string aFitting(255, 'a');
    std::string aLong(300, 'a');
    char aBuffer[PakInterface::FIX_NAME_SIZE + 16];

    // Filling with 0x55 shows which bytes FixFileName wrote.
    memset(aBuffer, 0x55, sizeof(aBuffer));
    EXPECT_TRUE(PakInterface::FixFileName(aFitting.c_str(), aBuffer));
    EXPECT_EQ(std::string(aBuffer), std::string(255, 'A'));

    memset(aBuffer, 0x55, sizeof(aBuffer));
    // 300 characters fail: the result is cut off with a terminator at index 255, and nothing is
    // written at or past FIX_NAME_SIZE.
    EXPECT_FALSE(PakInterface::FixFileName(aLong.c_str(), aBuffer));
    EXPECT_EQ(aBuffer[255], '\0');
    for (size_t i = PakInterface::FIX_NAME_SIZE; i < sizeof(aBuffer); ++i)
        ASSERT_EQ(aBuffer[i], 0x55) << "written at " << i;

    // The length counts after ".." is resolved.
    std::string aShrinking = "x\\" + std::string(260, 'b') + "\\..\\c";
    // The 267 input characters shrink to 3 once '..' drops the 260-character segment.
    EXPECT_TRUE(PakInterface::FixFileName(aShrinking.c_str(), aBuffer));
    EXPECT_STREQ(aBuffer, "X\\C");
}

TEST_F(PakTest, EveryFormOfANameOpensTheSameEntry)
{
    PakWriter aWriter;
    aWriter.Add("Images\\Foo.png", "foo");
    aWriter.Add(std::string(255, 'a'), "long");
    ASSERT_TRUE(Mount("main.pak", aWriter));

    std::string aCurrent = std::filesystem::current_path().string();
    // All these spellings normalise to the same key, including the one through "x/.." and the one
    // with the absolute current-folder prefix.
    for (const std::string& aName :
         {std::string("images/Foo.png"), std::string("IMAGES\\FOO.PNG"), std::string("images//foo.png"),
          aCurrent + "/images/Foo.png", std::string("x/../images/foo.png")})
        EXPECT_EQ(Read(aName), "foo") << aName;

    EXPECT_EQ(Read(std::string(255, 'a')), "long");
    // Its cut-off form would be the 255-character key; it must not be looked up.
    EXPECT_EQ(Read(std::string(300, 'a')), "<none>");
}

// Places the entry between two others, so a read that ran past its bounds would show a neighbour's
// bytes.
class PakReadTest : public PakTest
{
protected:
    PakFile* mFile = nullptr;

    void Open(const std::string& theBytes)
    {
        PakWriter aWriter;
        aWriter.Add("before.txt", "BEFORE");
        aWriter.Add("entry.bin", theBytes);
        aWriter.Add("after.txt", "AFTER");
        ASSERT_TRUE(Mount("main.pak", aWriter));
        // Mode "rb" serves the entry from the archive, as the mRecord check confirms.
        mFile = mPak.FOpen("entry.bin", "rb");
        ASSERT_NE(mFile, nullptr);
        ASSERT_NE(mFile->mRecord, nullptr);
    }

    // mFile stays null when Open failed before FOpen, so there is nothing to close then.
    void TearDown() override
    {
        if (mFile != nullptr)
            mPak.FClose(mFile);
    }
};

TEST_F(PakReadTest, GetCSkipsCarriageReturnsAndStopsAtTheEntryEnd)
{
    Open("a\r\nb");
    EXPECT_EQ(mPak.FGetC(mFile), 'a');
    // The carriage return is skipped, so the line feed comes next.
    EXPECT_EQ(mPak.FGetC(mFile), '\n');
    EXPECT_EQ(mPak.FGetC(mFile), 'b');
    EXPECT_EQ(mPak.FGetC(mFile), -1);
    // Past the end, FGetC keeps returning -1.
    EXPECT_EQ(mPak.FGetC(mFile), -1);
}

TEST_F(PakReadTest, GetCReturnsBytesAsUnsignedValues)
{
    Open("\xff\x80");
    // Bytes come back as 0 to 255 without sign extension, so 0xFF gives 255 and cannot be mistaken
    // for -1.
    EXPECT_EQ(mPak.FGetC(mFile), 0xFF);
    EXPECT_EQ(mPak.FGetC(mFile), 0x80);
}

TEST_F(PakReadTest, UnGetCStepsBackWhateverIsPassed)
{
    Open("xy\r\nz");
    EXPECT_EQ(mPak.UnGetC('q', mFile), 'q'); // at the start it stays there
    EXPECT_EQ(mPak.FGetC(mFile), 'x');
    EXPECT_EQ(mPak.FGetC(mFile), 'y');
    // UnGetC steps back one byte and returns its argument without storing it, so the next read is
    // the original 'y'.
    EXPECT_EQ(mPak.UnGetC('Q', mFile), 'Q');
    EXPECT_EQ(mPak.FGetC(mFile), 'y');
    EXPECT_EQ(mPak.FGetC(mFile), '\n');
    // Passing 0 still steps back and returns 0.
    EXPECT_EQ(mPak.UnGetC(0, mFile), 0);
    EXPECT_EQ(mPak.FGetC(mFile), '\n'); // back onto the line feed, past the return again
}

TEST_F(PakReadTest, SeekClampsToTheEntry)
{
    Open("0123456789");
    struct Case
    {
        long mStart;
        long mOffset;
        int mOrigin;
        long mExpected;
    } aCases[] = {
        {5, 3, SEEK_SET, 3},        {5, -1, SEEK_SET, 0},
        {5, 11, SEEK_SET, 10},      {5, 2, SEEK_CUR, 7},
        {5, -6, SEEK_CUR, 0},       {5, 6, SEEK_CUR, 10},
        {5, 0, SEEK_END, 10},       {5, -4, SEEK_END, 6},
        {5, 1, SEEK_END, 10},       {5, LONG_MAX, SEEK_CUR, 10},
        {5, LONG_MIN, SEEK_CUR, 0}, {5, LONG_MAX, SEEK_END, 10},
        {5, LONG_MIN, SEEK_END, 0}, {5, 2, 7, 5}, // an unknown origin leaves the position
    };
    // Each case first seeks to 5. The position is clamped to 0..10 with LONG_MAX and LONG_MIN
    // handled without overflow, for example SEEK_END -4 gives 6, and FSeek returns 0 even when it
    // clamps or ignores an unknown origin.
    for (const Case& aCase : aCases)
    {
        ASSERT_EQ(mPak.FSeek(mFile, aCase.mStart, SEEK_SET), 0);
        EXPECT_EQ(mPak.FSeek(mFile, aCase.mOffset, aCase.mOrigin), 0);
        EXPECT_EQ(mPak.FTell(mFile), aCase.mExpected) << aCase.mOffset << " from origin " << aCase.mOrigin;
    }
    // The position is within the entry: the bytes read are its own.
    mPak.FSeek(mFile, -2, SEEK_END);
    char aBuffer[8] = {};
    // Only two bytes remain, so FRead returns 2 and the buffer holds "89".
    EXPECT_EQ(mPak.FRead(aBuffer, 1, 8, mFile), 2);
    EXPECT_STREQ(aBuffer, "89");
}

TEST_F(PakReadTest, EofRightAfterTheLastByte)
{
    Open("ab");
    EXPECT_EQ(mPak.FEof(mFile), 0);
    mPak.FGetC(mFile);
    EXPECT_EQ(mPak.FEof(mFile), 0);
    mPak.FGetC(mFile);
    // FEof is 1 as soon as the position reaches the entry size, before any read fails.
    EXPECT_EQ(mPak.FEof(mFile), 1);
    mPak.UnGetC('b', mFile);
    // Stepping back clears it.
    EXPECT_EQ(mPak.FEof(mFile), 0);
}

TEST_F(PakReadTest, ReadReturnsWholeElements)
{
    Open("0123456789");
    char aBuffer[16] = {};
    EXPECT_EQ(mPak.FRead(aBuffer, 4, 3, mFile), 2); // 10 bytes: two whole elements
    EXPECT_EQ(std::string(aBuffer), "0123456789");  // the partial one is consumed all the same
    EXPECT_EQ(mPak.FTell(mFile), 10);
    EXPECT_EQ(mPak.FRead(aBuffer, 1, 1, mFile), 0);

    // A zero or negative size or count reads nothing and keeps the position. An overlarge product
    // is bounded by the entry, so 4 x 0x7FFFFFFF returns 2. An element bigger than the entry
    // returns 0 but still moves to the end, and 3 x 2 reads 6 bytes.
    struct Case
    {
        int mElemSize;
        int mCount;
        int mExpected;
        long mPosAfter;
    } aCases[] = {
        {0, 5, 0, 0},           {5, 0, 0, 0}, {-1, 5, 0, 0}, {5, -1, 0, 0}, {INT_MIN, INT_MIN, 0, 0},
        {4, 0x7FFFFFFF, 2, 10}, // the product exceeds 32 bits
        {0x7FFFFFFF, 4, 0, 10}, {3, 2, 2, 6},
    };
    for (const Case& aCase : aCases)
    {
        mPak.FSeek(mFile, 0, SEEK_SET);
        memset(aBuffer, 0, sizeof(aBuffer));
        EXPECT_EQ(mPak.FRead(aBuffer, aCase.mElemSize, aCase.mCount, mFile), aCase.mExpected)
            << aCase.mElemSize << " x " << aCase.mCount;
        EXPECT_EQ(mPak.FTell(mFile), aCase.mPosAfter) << aCase.mElemSize << " x " << aCase.mCount;
    }
}

TEST_F(PakReadTest, GetSReadsLinesWithoutCarriageReturns)
{
    Open("one\r\ntwo\nlonger line");
    char aLine[8];
    // The '\r' is dropped and the '\n' kept.
    EXPECT_STREQ(mPak.FGetS(aLine, sizeof(aLine), mFile), "one\n");
    EXPECT_STREQ(mPak.FGetS(aLine, sizeof(aLine), mFile), "two\n");
    EXPECT_STREQ(mPak.FGetS(aLine, sizeof(aLine), mFile), "longer "); // size - 1 bytes at most
    EXPECT_STREQ(mPak.FGetS(aLine, sizeof(aLine), mFile), "line");
    EXPECT_EQ(mPak.FGetS(aLine, sizeof(aLine), mFile), nullptr);

    mPak.FSeek(mFile, 0, SEEK_SET);
    memset(aLine, 'z', sizeof(aLine));
    // A size of 0 or less returns null and writes nothing.
    EXPECT_EQ(mPak.FGetS(aLine, 0, mFile), nullptr);
    EXPECT_EQ(mPak.FGetS(aLine, -5, mFile), nullptr);
    EXPECT_EQ(aLine[0], 'z');
    // Size 1 leaves room only for the terminator, so it returns the buffer empty without moving.
    EXPECT_EQ(mPak.FGetS(aLine, 1, mFile), aLine);
    EXPECT_EQ(aLine[0], '\0');
    EXPECT_EQ(mPak.FTell(mFile), 0);
}

TEST_F(PakTest, ReadModesOpenArchiveEntriesOtherModesLooseFiles)
{
    PakWriter aWriter;
    aWriter.Add("data.txt", "packed");
    ASSERT_TRUE(Mount("main.pak", aWriter));

    // In this order: "w" makes the loose file the later modes find.
    struct Case
    {
        const char* mMode;
        const char* mSource;
    } aCases[] = {
        {"r+", "none"}, {"w", "loose"}, {"r+", "loose"}, {"a", "loose"}, {"rb+", "loose"}, {"wb", "loose"},
        {"r", "pak"},   {"rb", "pak"},  {"RB", "pak"},   {"Rt", "pak"},  {"rt", "pak"},
    };
    // Only modes starting with r or R and without '+' use the archive. The first "r+" finds
    // nothing because no loose file exists until "w" makes one.
    for (const Case& aCase : aCases)
        EXPECT_EQ(Source("data.txt", aCase.mMode), aCase.mSource) << aCase.mMode;
}

TEST_F(PakTest, NamesInNoArchiveOpenLooseThroughTheResolver)
{
    PakWriter aWriter;
    aWriter.Add("packed.txt", "packed");
    ASSERT_TRUE(Mount("main.pak", aWriter));
    // Written with mixed case, yet found under other cases and separators.
    mDir.Write("Data/Loose.TXT", "line\r\n\032end");

    EXPECT_EQ(Source("data\\loose.txt"), "loose");
    // No text mode: "r" and "rb" give the same bytes.
    EXPECT_EQ(Read("data\\loose.txt", "r"), "line\r\n\032end");
    EXPECT_EQ(Read("DATA/LOOSE.txt", "rb"), "line\r\n\032end");
    EXPECT_EQ(Read("data\\missing.txt"), "<none>");
}

TEST_F(PakTest, TheEntryReadLastWins)
{
    PakWriter aFirst;
    aFirst.Add("dup.txt", "first");
    aFirst.Add("other.txt", "other");
    // Within one archive, a later entry with the same key replaces the earlier one.
    aFirst.Add("DUP.TXT", "second");
    ASSERT_TRUE(Mount("first.pak", aFirst));
    EXPECT_EQ(Read("Dup.txt"), "second");

    PakWriter aSecond;
    aSecond.Add("Dup.Txt", "third");
    // A later mount replaces matching keys only, and the record takes the latest stored spelling.
    ASSERT_TRUE(Mount("second.pak", aSecond));
    EXPECT_EQ(Read("dup.txt"), "third");
    EXPECT_EQ(Read("other.txt"), "other");
    EXPECT_EQ(mPak.mPakRecordMap.at("DUP.TXT").mFileName, "Dup.Txt");
}

TEST_F(PakTest, ADirectoryRunningToTheEndOfTheFileMounts)
{
    PakWriter aWriter;
    aWriter.Add("a.txt", "");
    aWriter.Add("b.txt", "");
    // The first fault field leaves the directory running to the end of the file.
    aWriter.SetFaults({true, PAK_MAGIC, PAK_VERSION});
    ASSERT_TRUE(Mount("main.pak", aWriter));
    EXPECT_EQ(Source("a.txt"), "pak");
    EXPECT_EQ(Source("b.txt"), "pak");
}

TEST_F(PakTest, AnEntryCutShortEndsTheDirectory)
{
    PakWriter aWriter;
    aWriter.Add("a.txt", "");
    aWriter.Add("bbbb.txt", "");
    aWriter.SetFaults({true, PAK_MAGIC, PAK_VERSION});
    std::string anArchive, anError;
    ASSERT_TRUE(aWriter.Build(anArchive, anError));

    // The second entry is 22 bytes; cut into its time stamp, its name, or all but its flags.
    for (size_t aCut : {1u, 13u, 21u})
    {
        PakInterface aPak;
        mDir.Write("cut.pak", anArchive.substr(0, anArchive.size() - aCut));
        ASSERT_TRUE(aPak.AddPakFile("cut.pak")) << aCut;
        EXPECT_EQ(aPak.mPakRecordMap.count("A.TXT"), 1u) << aCut;
        // A partial entry ends the directory without failing the mount, and earlier entries stay.
        EXPECT_EQ(aPak.mPakRecordMap.count("BBBB.TXT"), 0u) << aCut;
    }
}

TEST_F(PakTest, RefusesWrongMagicVersionOrHeader)
{
    PakWriter aGood;
    aGood.Add("good.txt", "good");
    ASSERT_TRUE(Mount("good.pak", aGood));

    PakWriter aBadMagic;
    aBadMagic.Add("bad.txt", "bad");
    // Wrong magic and wrong version are built in as faults.
    aBadMagic.SetFaults({false, PAK_MAGIC ^ 1, PAK_VERSION});
    PakWriter aBadVersion;
    aBadVersion.Add("bad.txt", "bad");
    aBadVersion.SetFaults({false, PAK_MAGIC, 1});
    std::string aBadMagicBytes, aBadVersionBytes, anError;
    ASSERT_TRUE(aBadMagic.Build(aBadMagicBytes, anError));
    ASSERT_TRUE(aBadVersion.Build(aBadVersionBytes, anError));

    for (const std::string& aBytes :
         {aBadMagicBytes, aBadVersionBytes, aBadMagicBytes.substr(0, 6), std::string()})
    {
        mDir.Write("bad.pak", aBytes);
        EXPECT_FALSE(mPak.AddPakFile("bad.pak"));
        EXPECT_EQ(Source("bad.txt"), "none");
        // Nothing of it stays registered: its own name reads the file as it is.
        EXPECT_EQ(Read("bad.pak"), aBytes);
    }
    EXPECT_FALSE(mPak.AddPakFile("missing.pak"));
    // Failed mounts add no collection, so only good.pak remains.
    EXPECT_EQ(mPak.mPakCollectionList.size(), 1u);
    EXPECT_EQ(Read("good.txt"), "good");
}

TEST_F(PakTest, EntriesPastTheEndAreNotServed)
{
    // Declared sizes past the file end, including ones with the top bit set and the 32-bit
    // maximum, must not wrap into a valid range.
    for (uint32_t aDeclared : {1000u, 0x80000000u, 0xFFFFFFFFu})
    {
        PakWriter aWriter;
        aWriter.Add("ok.txt", "fine");
        aWriter.Add(PakWriter::Entry{"big.bin", "abc", {0, 0}, aDeclared});
        aWriter.Add("after.txt", "zz");
        WritePak("main.pak", aWriter);

        PakInterface aPak;
        DebugOutputCatcher anOutput;
        ASSERT_TRUE(aPak.AddPakFile("main.pak"));
        EXPECT_EQ(aPak.mPakRecordMap.count("OK.TXT"), 1u) << aDeclared;
        EXPECT_EQ(aPak.mPakRecordMap.count("BIG.BIN"), 0u) << aDeclared;
        EXPECT_EQ(aPak.mPakRecordMap.count("AFTER.TXT"), 0u) << aDeclared; // its start moved past the end
        // Each dropped entry is named in the debug output.
        EXPECT_NE(anOutput.Text().find("big.bin"), std::string::npos) << anOutput.Text();
        EXPECT_NE(anOutput.Text().find("after.txt"), std::string::npos) << anOutput.Text();
    }
    // Such a name falls through to the loose file.
    mDir.Write("big.bin", "loose");
    PakInterface aPak;
    ASSERT_TRUE(aPak.AddPakFile("main.pak"));
    // With no record for the name, FOpen falls back to the loose file.
    PakFile* aFile = aPak.FOpen("big.bin", "rb");
    ASSERT_NE(aFile, nullptr);
    EXPECT_EQ(aFile->mRecord, nullptr);
    aPak.FClose(aFile);
}

TEST_F(PakTest, ArchivesOf2GiBOrMoreAreRefused)
{
    PakWriter aWriter;
    std::string anArchive, anError;
    // An empty writer's archive is just a header and the end flag; resize_file pads it with zeros
    // past the directory.
    ASSERT_TRUE(aWriter.Build(anArchive, anError));
    mDir.Write("big.pak", anArchive);

    // Sparse files: only the header and the end flag are real.
    struct Case
    {
        uintmax_t mSize;
        bool mMounts;
    } aCases[] = {{0x7FFFFFFFu, true}, {0x80000000u, false}, {0x100000010ull, false}};
    for (const Case& aCase : aCases)
    {
        std::filesystem::resize_file(mDir / "big.pak", aCase.mSize);
        PakInterface aPak;
        DebugOutputCatcher anOutput;
        EXPECT_EQ(aPak.AddPakFile("big.pak"), aCase.mMounts) << aCase.mSize;
        // A refused archive leaves no collection.
        EXPECT_EQ(aPak.mPakCollectionList.size(), aCase.mMounts ? 1u : 0u);
    }
}

TEST_F(PakTest, AnArchiveNamedWithAFolderMounts)
{
    PakWriter aWriter;
    aWriter.Add("inner.txt", "inner");
    WritePak("data/main.pak", aWriter);

    ASSERT_TRUE(mPak.AddPakFile("data/main.pak"));
    EXPECT_EQ(Read("inner.txt"), "inner");
    // The archive itself is registered under its normalised name, read unscrambled.
    std::string anArchive = Read("DATA\\MAIN.PAK");
    ASSERT_EQ(anArchive.size(), mDir.Read("data/main.pak").size());
    // The first four bytes read back are the magic, unscrambled.
    EXPECT_EQ(anArchive.substr(0, 4), "\xC0\x4A\xC0\xBA");

    // Mounted again through the resolver, under another case.
    PakInterface aPak;
    // A second instance mounts the backslash, mixed-case spelling of the same file on disk.
    ASSERT_TRUE(aPak.AddPakFile("DATA\\Main.PAK"));
    EXPECT_EQ(aPak.mPakRecordMap.count("INNER.TXT"), 1u);
}

class PakSearchTest : public PakTest
{
protected:
    // a.png exists both in the archive and loose, so searches can report it twice.
    void SetUp() override
    {
        PakWriter aWriter;
        // Only b.png gets a nonzero time, which the size-and-time test reads.
        aWriter.Add("Images\\b.png", "bbb", {0x11111111, 0x01D00000});
        aWriter.Add("images\\A.png", "a", {0, 0});
        aWriter.Add("Images\\sub\\c.png", "cc", {0, 0});
        aWriter.Add("images\\readme", "r", {0, 0});
        aWriter.Add("other\\d.png", "d", {0, 0});
        ASSERT_TRUE(Mount("main.pak", aWriter));
        mDir.Write("images/a.png", "loose a");
        mDir.Write("images/loose.png", "loose");
    }

    // The names reported, in order; folders marked with a trailing '/'.
    std::vector<std::string> Search(const std::string& thePattern)
    {
        std::vector<std::string> aNames;
        WIN32_FIND_DATAA aData;
        HANDLE aFind = mPak.FindFirstFile(thePattern.c_str(), &aData);
        // No match gives INVALID_HANDLE_VALUE and an empty list.
        if (aFind == INVALID_HANDLE_VALUE)
            return aNames;
        do
        {
            bool aFolder = (aData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            aNames.push_back(std::string(aData.cFileName) + (aFolder ? "/" : ""));
        } while (mPak.FindNextFile(aFind, &aData) && aNames.size() < 100);
        EXPECT_TRUE(mPak.FindClose(aFind));
        return aNames;
    }
};

TEST_F(PakSearchTest, ArchiveMatchesComeFirstInKeyOrderThenLooseFiles)
{
    typedef std::vector<std::string> Names;
    struct Case
    {
        const char* mPattern;
        Names mExpected;
    } aCases[] = {
        // Records in subfolders match too, under their own names; a.png is found twice.
        {"images/*.png", {"A.png", "b.png", "c.png", "a.png", "loose.png"}},
        // ".*" after the '*' matches every ending, names without a dot included.
        {"images\\*.*", {"A.png", "b.png", "readme", "c.png", "./", "../", "a.png", "loose.png"}},
        {"OTHER\\*", {"d.png"}},
        // Only the first '*' counts: no archive key ends in "A*"; the file system matches fully.
        {"images\\*a*", {"a.png"}},
        // Without a '*' no archive record matches.
        {"images\\a.png", {"a.png"}},
        {"images\\b.png", {}},
        // The ending compared holds a '\': reported as a folder.
        {"*\\c.png", {"c.png/"}},
        {"nothing\\*.txt", {}},
    };
    // Archive matches come first, in key order and under the part after the last '\\'. File-system
    // matches follow, and for "*.*" these include "." and "..".
    for (const Case& aCase : aCases)
        EXPECT_EQ(Search(aCase.mPattern), aCase.mExpected) << aCase.mPattern;
}

TEST_F(PakSearchTest, ArchiveMatchesCarryTheEntrySizeAndTime)
{
    WIN32_FIND_DATAA aData;
    // Filled with 0x5A so that every field the archive match must set is checked.
    memset(&aData, 0x5A, sizeof(aData));
    HANDLE aFind = mPak.FindFirstFile("images\\b*", &aData);
    ASSERT_NE(aFind, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(aData.cFileName, "b.png");
    EXPECT_EQ(aData.nFileSizeLow, 3u);
    EXPECT_EQ(aData.nFileSizeHigh, 0u);
    // Archive matches report attributes 0 and the entry time in all three time fields.
    EXPECT_EQ(aData.dwFileAttributes, 0u);
    for (const FILETIME& aTime : {aData.ftCreationTime, aData.ftLastAccessTime, aData.ftLastWriteTime})
    {
        EXPECT_EQ(aTime.dwLowDateTime, 0x11111111u);
        EXPECT_EQ(aTime.dwHighDateTime, 0x01D00000u);
    }
    EXPECT_EQ(aData.cAlternateFileName[0], '\0');
    EXPECT_FALSE(mPak.FindNextFile(aFind, &aData));
    EXPECT_TRUE(mPak.FindClose(aFind));
    // Closing an invalid handle fails.
    EXPECT_FALSE(mPak.FindClose(INVALID_HANDLE_VALUE));
}

TEST_F(PakTest, FreeFunctionsUseTheFirstInstanceMade)
{
    ASSERT_NE(gPakInterface, nullptr);
    // An instance already exists by this point, and later instances do not take its place, even
    // after one is destroyed.
    EXPECT_EQ(GetPakInterface(), gPakInterface);
    {
        PakInterface aLater;
        EXPECT_EQ(GetPakInterface(), gPakInterface);
    }
    EXPECT_EQ(GetPakInterface(), gPakInterface);

    PakWriter aWriter;
    aWriter.Add("text.txt", "ab\r\ncd");
    WritePak("main.pak", aWriter);
    ASSERT_TRUE(gPakInterface->AddPakFile("main.pak"));
    EXPECT_EQ(mPak.mPakRecordMap.count("TEXT.TXT"), 0u); // the local instance is apart

    PakFile* aFile = PakFOpen("TEXT.TXT", "r");
    ASSERT_NE(aFile, nullptr);
    ASSERT_NE(aFile->mRecord, nullptr);
    EXPECT_EQ(PakFGetC(aFile), 'a');
    // UnGetC steps back over 'a', so FRead starts at the entry start and, unlike FGetC, keeps the
    // '\r'.
    EXPECT_EQ(PakUnGetC('x', aFile), 'x');
    char aBuffer[8] = {};
    EXPECT_EQ(PakFRead(aBuffer, 2, 2, aFile), 2);
    EXPECT_STREQ(aBuffer, "ab\r\n");
    EXPECT_EQ(PakFTell(aFile), 4);
    EXPECT_EQ(PakFEof(aFile), 0);
    EXPECT_EQ(PakFSeek(aFile, 0, SEEK_END), 0);
    // Seeking to the end sets FEof at once.
    EXPECT_EQ(PakFEof(aFile), 1);
    EXPECT_EQ(PakFGetC(aFile), -1);
    EXPECT_EQ(PakFClose(aFile), 0);

    mDir.Write("loose.txt", "L");
    // The loose file opens through the same free function and has no record.
    aFile = PakFOpen("LOOSE.TXT", "rb");
    ASSERT_NE(aFile, nullptr);
    EXPECT_EQ(aFile->mRecord, nullptr);
    EXPECT_EQ(PakFGetC(aFile), 'L');
    EXPECT_EQ(PakFGetC(aFile), -1);
    EXPECT_NE(PakFEof(aFile), 0);
    EXPECT_EQ(PakFClose(aFile), 0);
}
