/*
 * Tests the tweak-value system, in which each macro use is a site keyed by its file path, an
 * ordinal and a line. FindModValMarkers gathers the linked sites into per-file records. The
 * getters register a site on its first read and return its compiled default until its storage is
 * overridden. ReparseModValues rereads changed sources, writes the literals it finds into
 * registered storage, and reports problems through message boxes. Key splitting and literal
 * parsing are tested on their own. Because the files map, storage and enum names are global, tests
 * reset them, and the reparse fixture builds sites by hand, dates its source files against the
 * program, and scripts the box answers.
 */
#include "platform/win32/Modules.h"
#include "tests/support/MessageBoxScript.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>

// Last: the macro M would take the name from the headers above.
#include "ovraappframework/foundation/ModVal.h"
#include "tests/ovraappframework/foundation/ModValInlineSite.h"

namespace fs = std::filesystem;
using namespace Ovra;
using ovratest::MessageBoxRecord;
using ovratest::MessageBoxScript;

namespace
{
// Box types that the recorded mType values are compared with, for error and warning boxes.
const UINT ERROR_BOX = MB_OK | MB_ICONERROR;
const UINT WARNING_BOX = MB_OK | MB_ICONEXCLAMATION;

// Returns the theNth site on theLine in mModPointers order, or nullptr. theNth counts down only on
// matching lines, so 0 is the first match and 1 the second.
ModValSite* SiteOnLine(const FileMod& theFile, int theLine, int theNth = 0)
{
    for (const auto& anEntry : theFile.mModPointers)
        if (anEntry.second.mLineNum == theLine && theNth-- == 0)
            return anEntry.second.mStrPtr;
    return nullptr;
}
} // namespace

// Uses of the macro in this file are real sites, listed by the linker.
TEST(ModValSiteTest, FreshSiteReturnsItsDefaultAndStaysRegistered)
{
    ResetModValState();
    // The four lambdas after the first sit on aLine+1 to aLine+4, and the lookups below depend on
    // that, so keep them on consecutive lines.
    const int aLine = __LINE__ + 1;
    auto anInt = [] { return M(5); };
    auto aText = [] { return M3("text"); };
    auto aDouble = [] { return M(2.5); };
    auto aFloat = [] { return M9(1.5f); };
    auto aPair = [] { return M(1) * 10 + M(2); };

    // No lambda has run yet, so the walk finds every site unregistered and the file without mods.
    FindModValMarkers();
    auto aFileItr = GetModValFiles().find(__FILE__);
    ASSERT_NE(aFileItr, GetModValFiles().end());
    const FileMod& aFile = aFileItr->second;
    EXPECT_FALSE(aFile.mHasMods);

    ModValSite* aSite = SiteOnLine(aFile, aLine);
    ASSERT_NE(aSite, nullptr);
    EXPECT_NE(aSite->mUnregistered, 0);
    EXPECT_EQ(aSite->mStorage, nullptr);
    EXPECT_TRUE(std::string(aSite->mKey).ends_with("," + std::to_string(aLine)));

    // The first read registers the site: mUnregistered drops to 0, storage appears but is not
    // overridden, and the file gains mHasMods.
    EXPECT_EQ(anInt(), 5);
    EXPECT_EQ(aSite->mUnregistered, 0);
    ModValStorage* aStorage = aSite->mStorage;
    ASSERT_NE(aStorage, nullptr);
    EXPECT_FALSE(aStorage->mOverridden);
    EXPECT_TRUE(aFile.mHasMods);
    // A second read must keep the same storage pointer rather than registering again.
    EXPECT_EQ(anInt(), 5);
    EXPECT_EQ(aSite->mStorage, aStorage); // registered once

    EXPECT_STREQ(aText(), "text");
    EXPECT_EQ(aDouble(), 2.5);
    EXPECT_EQ(aFloat(), 1.5f);
    // 1*10+2 = 12 shows that each of the two sites on the line returns its own default.
    EXPECT_EQ(aPair(), 12);
    for (int i = 1; i <= 3; ++i)
    {
        ModValSite* anOther = SiteOnLine(aFile, aLine + i);
        ASSERT_NE(anOther, nullptr) << i;
        EXPECT_EQ(anOther->mUnregistered, 0) << i;
        EXPECT_NE(anOther->mStorage, nullptr) << i;
    }

    // Two uses on one line are two sites, in the order written.
    ModValSite* aFirst = SiteOnLine(aFile, aLine + 4, 0);
    ModValSite* aSecond = SiteOnLine(aFile, aLine + 4, 1);
    ASSERT_NE(aFirst, nullptr);
    ASSERT_NE(aSecond, nullptr);
    EXPECT_NE(aFirst, aSecond);
    // A third index finds nothing, so the line holds exactly two sites.
    EXPECT_EQ(SiteOnLine(aFile, aLine + 4, 2), nullptr);
    ResetModValState();
}

// A use in an inline function is one site for the whole program, whichever unit runs it.
TEST(ModValSiteTest, InlineUseIsOneSiteAcrossUnits)
{
    // Both calls run before the walk, so the header's site is already registered when
    // FindModValMarkers looks at it.
    ResetModValState();
    EXPECT_EQ(InlineTweak(), 4);
    EXPECT_EQ(InlineTweakFromOtherUnit(), 14);
    FindModValMarkers();

    // The header's path is as the compiler made it from the include folder.
    auto aHeaderItr = GetModValFiles().begin();
    while (aHeaderItr != GetModValFiles().end() && !aHeaderItr->first.ends_with("/ModValInlineSite.h"))
        ++aHeaderItr;
    ASSERT_NE(aHeaderItr, GetModValFiles().end());
    EXPECT_TRUE(aHeaderItr->second.mHasMods);
    ModValSite* aSite = SiteOnLine(aHeaderItr->second, INLINE_TWEAK_LINE);
    ASSERT_NE(aSite, nullptr);
    // Every entry under the header maps to the same site, so the inline function is listed once
    // however many units include it.
    for (const auto& anEntry : aHeaderItr->second.mModPointers)
        EXPECT_EQ(anEntry.second.mStrPtr, aSite);
    // Both units read the record the walk found.
    ASSERT_NE(aSite->mStorage, nullptr);
    // Overriding the shared storage changes both units: InlineTweak gives 40, and the other unit
    // gives 40+10 = 50 because its own site still returns 10.
    aSite->mStorage->mInt = 40;
    aSite->mStorage->mOverridden = true;
    EXPECT_EQ(InlineTweak(), 40);
    EXPECT_EQ(InlineTweakFromOtherUnit(), 50);
    ResetModValState();
}

TEST(ModValKeyTest, SplitsPathOrdinalAndLine)
{
    // The digits just before the comma form the ordinal and those after it the line. A path that
    // itself ends in a digit therefore loses that digit, so "/src/v23,120" splits into "/src/v",
    // 23 and 120.
    struct Case
    {
        const char* mKey;
        bool mValid;
        const char* mFile;
        int mOrdinal;
        int mLine;
    } aCases[] = {
        {"/src/game/Board.cpp3,120", true, "/src/game/Board.cpp", 3, 120},
        {"../../tests/a.cpp0,7", true, "../../tests/a.cpp", 0, 7},
        {"C:\\src\\Board.h12,5", true, "C:\\src\\Board.h", 12, 5},
        {"/src/v23,120", true, "/src/v", 23, 120}, // a name ending in a digit loses it
        {"/src/Board.cpp", false, "", 0, 0},       // ends in a letter
        {"/src/Board.cpp3", false, "", 0, 0},      // no line
        {"/src/Board.cpp,120", false, "", 0, 0},   // no ordinal
        {"/src/Board.cpp3,", false, "", 0, 0},
        {"3,120", false, "", 0, 0}, // nothing but numbers
        {"12,5", false, "", 0, 0},  // the first character is never part of the numbers
        {"x", false, "", 0, 0},
        {"", false, "", 0, 0},
        {"/src/Board.cpp3,99999999999", false, "", 0, 0}, // too large for an int
    };
    for (const Case& aCase : aCases)
    {
        std::string aFile = "untouched";
        int anOrdinal = -1;
        int aLine = -1;
        // On failure all three outputs must keep their starting values.
        EXPECT_EQ(ParseModValKey(aCase.mKey, &aFile, &anOrdinal, &aLine), aCase.mValid) << aCase.mKey;
        EXPECT_EQ(aFile, aCase.mValid ? aCase.mFile : "untouched") << aCase.mKey;
        EXPECT_EQ(anOrdinal, aCase.mValid ? aCase.mOrdinal : -1) << aCase.mKey;
        EXPECT_EQ(aLine, aCase.mValid ? aCase.mLine : -1) << aCase.mKey;
    }
}

TEST(ModValParseTest, IntegersNamesAndDecimals)
{
    ResetModValState();
    // Names registered here can stand for integers. A name followed by more text still parses, so
    // "TWEAK_LIMIT + 1);" gives 12, not 13.
    AddModValEnum("TWEAK_LIMIT", 12);
    AddModValEnum("_hidden", -3);
    struct IntCase
    {
        const char* mText;
        bool mOk;
        int mValue;
    } anIntCases[] = {
        {"7);", true, 7},
        {"-7)", true, -7},
        {"0x10)", true, 16},
        {"0XfF)", true, 255},
        {"4294967295)", true, -1}, // wraps in 32 bits
        {"TWEAK_LIMIT + 1);", true, 12},
        {"_hidden)", true, -3},
        {"TWEAK)", false, 0}, // unknown name
        {"7 )", false, 0},
        {"7", false, 0},
        {"x10)", false, 0},
        {"-0x10)", false, 0}, // the x must be the second character
        {"2.5)", false, 0},
        {"0x1G)", false, 0},
    };
    // A number must be followed directly by ')'. Hex needs the x as the second character, and
    // values wrap in 32 bits.
    for (const IntCase& aCase : anIntCases)
    {
        // Starts at 99 so the check shows that a failed parse writes 0 rather than leaving the
        // value alone.
        int aValue = 99;
        EXPECT_EQ(ParseModValInt(aCase.mText, &aValue), aCase.mOk) << aCase.mText;
        EXPECT_EQ(aValue, aCase.mValue) << aCase.mText;
    }

    // Accepts digits with at most one dot and an optional lowercase f before ')', and bare
    // integers too. Uppercase F, exponents, trailing spaces and a doubled f fail.
    struct DoubleCase
    {
        const char* mText;
        bool mOk;
        double mValue;
    } aDoubleCases[] = {
        {"2.5)", true, 2.5},  {"-2.5f)", true, -2.5}, {"3)", true, 3.0},     {"3f)", true, 3.0},
        {".25)", true, 0.25}, {"10.)", true, 10.0},   {"2.5F)", false, 0.0}, {"1e3)", false, 0.0},
        {"2.5", false, 0.0},  {"2.5 )", false, 0.0},  {"abc)", false, 0.0},  {"2.5ff)", false, 0.0},
    };
    for (const DoubleCase& aCase : aDoubleCases)
    {
        // A failure writes 0.0 over the 99.0 here.
        double aValue = 99.0;
        EXPECT_EQ(ParseModValDouble(aCase.mText, &aValue), aCase.mOk) << aCase.mText;
        EXPECT_EQ(aValue, aCase.mValue) << aCase.mText;
    }
    ResetModValState();
}

// A string must start with a quote, and only the \", \\, \n and \t escapes are accepted. The
// closing quote ends the string whether or not ')' follows.
TEST(ModValParseTest, Strings)
{
    struct Case
    {
        const char* mText;
        bool mOk;
        const char* mValue;
    } aCases[] = {
        {"\"plain\");", true, "plain"},
        {"\"say \\\"hi\\\"\")", true, "say \"hi\""},
        {"\"a\\\\b\\n\\t\"", true, "a\\b\n\t"}, // no ")" needed
        {"\"\")", true, ""},
        {"\"bad \\q\")", false, ""},
        {"\"never closed)", false, ""},
        {"\"ends in escape\\", false, ""},
        {"plain)", false, ""},
    };
    for (const Case& aCase : aCases)
    {
        // The "old" value shows that a failed parse clears the value to empty.
        std::string aValue = "old";
        EXPECT_EQ(ParseModValString(aCase.mText, &aValue), aCase.mOk) << aCase.mText;
        EXPECT_EQ(aValue, aCase.mValue) << aCase.mText;
    }
}

// Sites made by hand whose keys point at source files the test writes.
class ModValReparseTest : public ovratest::TempDirTest
{
protected:
    // The sites, files map and enum names are global, so each test starts and ends with them
    // reset.
    void SetUp() override { ResetModValState(); }
    void TearDown() override { ResetModValState(); }

    // Writes a source file dated theSeconds after the program (before it when negative).
    std::string WriteSource(const std::string& theName, const std::string& theText, int theSeconds = 100)
    {
        // Dates the file relative to the program's own write time; positive seconds make it newer,
        // and the reparse counts only newer files as changed.
        std::string aPath = mDir.Write(theName, theText);
        fs::last_write_time(aPath, fs::last_write_time(platform::GetProgramPath()) +
                                       std::chrono::seconds(theSeconds));
        return aPath;
    }

    // A site as the section walk enters it; theKey is used as it is when given.
    ModValSite* AddSite(const std::string& thePath, int theOrdinal, int theLine, const char* theKey = nullptr)
    {
        // Keys and sites live in deques, which keep earlier elements in place as more are added.
        // This keeps the key pointers and site addresses valid while they are used.
        const std::string& aKey = mKeys.emplace_back(
            theKey ? theKey : thePath + std::to_string(theOrdinal) + "," + std::to_string(theLine));
        // Fields in order: unregistered flag, storage pointer, key. The flag starts at 1 and the
        // storage at null, as the walk finds a site.
        ModValSite* aSite = &mSites.emplace_back(ModValSite{1, nullptr, aKey.c_str()});
        // Records whether the scan accepted the key; a key it cannot split gets no files-map
        // entry.
        mScanned.push_back(ScanModValMarkers(&aSite, 1));
        return aSite;
    }

    std::deque<std::string> mKeys;
    std::deque<ModValSite> mSites;
    std::vector<bool> mScanned;
    // Scripted message box answers. Tests queue IDOK before any reparse that is expected to show a
    // box.
    MessageBoxScript mBoxes;
};

TEST_F(ModValReparseTest, EditedLiteralsAreReadBack)
{
    // Ordinals count the macro uses in the file, and the lines are those of the text written
    // below, where the first line is a comment.
    std::string aPath = mDir / "src/Tweaks.cpp";
    ModValSite* aSpeed = AddSite(aPath, 0, 2);
    ModValSite* aMask = AddSite(aPath, 1, 3);
    ModValSite* aGravity = AddSite(aPath, 2, 4);
    ModValSite* aTitle = AddSite(aPath, 3, 5);
    ModValSite* aLeft = AddSite(aPath, 4, 6);
    ModValSite* aRight = AddSite(aPath, 5, 6);
    ModValSite* aFirstOnLine = AddSite(aPath, 6, 7);
    ModValSite* aLimit = AddSite(aPath, 7, 8);

    // The getters register the sites and give the compiled values.
    EXPECT_EQ(ModValInt(0, aSpeed, 5), 5);
    EXPECT_EQ(ModValInt(0, aMask, 1), 1);
    EXPECT_EQ(ModValDouble(0, aGravity, 1.0), 1.0);
    EXPECT_STREQ(ModValString(0, aTitle, "old"), "old");
    EXPECT_EQ(ModValInt(0, aFirstOnLine, 42), 42);

    // Registered before the reparse so that the name on the last source line can be read.
    AddModValEnum("TWEAK_LIMIT", 12);
    WriteSource("src/Tweaks.cpp", "// Tweaks for the board\n"
                                  "int gSpeed = M(7);\n"
                                  "int gMask = M(0x10);\n"
                                  "double gGravity = M(-2.5f);\n"
                                  "const char* gTitle = M(\"say \\\"hi\\\"\\tnow\");\n"
                                  "int gPair = M(1) + M2(2);\r\n"
                                  "M(99);\n"
                                  "int gLimit = M1(TWEAK_LIMIT);\n");
    // True with no box means a newer file was parsed without error.
    EXPECT_TRUE(ReparseModValues());
    EXPECT_TRUE(mBoxes.Boxes().empty());

    EXPECT_EQ(ModValInt(0, aSpeed, 5), 7);
    EXPECT_EQ(ModValInt(0, aMask, 1), 16);
    EXPECT_EQ(ModValDouble(0, aGravity, 1.0), -2.5);
    // Reading the same storage as a float gives the double narrowed.
    EXPECT_EQ(ModValFloat(0, aGravity, 1.0f), -2.5f);
    EXPECT_STREQ(ModValString(0, aTitle, "old"), "say \"hi\"\tnow");
    // Registered by the reparse itself; two uses on a line in ordinal order.
    EXPECT_EQ(ModValInt(0, aLeft, 0), 1);
    EXPECT_EQ(ModValInt(0, aRight, 0), 2);
    EXPECT_EQ(ModValInt(0, aLimit, 3), 12);
    // An M first on its line is no use of the macro.
    EXPECT_EQ(ModValInt(0, aFirstOnLine, 42), 42);
    // The earlier read gave it storage, but the reparse never overrode it.
    EXPECT_FALSE(aFirstOnLine->mStorage->mOverridden);
}

TEST_F(ModValReparseTest, StringsAndCommentsHideMacroUses)
{
    std::string aPath = mDir / "Decoys.cpp";
    ModValSite* aSites[] = {AddSite(aPath, 0, 1),  AddSite(aPath, 1, 3), AddSite(aPath, 2, 5),
                            AddSite(aPath, 3, 6),  AddSite(aPath, 4, 8), AddSite(aPath, 5, 9),
                            AddSite(aPath, 6, 10), AddSite(aPath, 7, 11)};
    for (ModValSite* aSite : aSites)
        EXPECT_EQ(ModValInt(0, aSite, 77), 77);

    // Each line mixes decoy uses in strings, comments or continued lines with one real use outside
    // them. The decoys cover escaped quotes, a string ending in an escaped backslash, continued
    // strings and comments, a comment closing right before '*', and a 20000-character line.
    WriteSource("Decoys.cpp", "const char* s = \"M(1)\"; int a = M(8);\n"
                              "/* M(2) spans\n"
                              "   lines */ int b = M(9); // M(3)\n"
                              "// a comment that goes on \\\n"
                              "int c = M(4);\n"
                              "const char* e = \"a\\\\\"; int f = M(11);\n"
                              "const char* g = \"line \\\n"
                              "M(6) continues\"; int h = M(12);\n"
                              "const char* i = \"said \\\"M(7)\\\"\"; int j = M(13);\n"
                              "/* the closing slash opens nothing */*aPtr = M(15);\n"
                              // Lines have no length limit.
                              "const char* big = \"" +
                                  std::string(20000, 'x') + "\"; int m = M(16);\n");
    EXPECT_TRUE(ReparseModValues());
    EXPECT_TRUE(mBoxes.Boxes().empty());
    // The third site sits on the line that a backslash joined to the // comment above, so its use
    // is inside the comment and it keeps 77.
    int anExpected[] = {8, 9, 77, 11, 12, 13, 15, 16};
    for (size_t i = 0; i < std::size(aSites); ++i)
        EXPECT_EQ(ModValInt(0, aSites[i], 77), anExpected[i]) << i;
}

TEST_F(ModValReparseTest, NoRegisteredSiteWarnsWithNone)
{
    // Sites known to the scan but never read are not parsed.
    AddSite(WriteSource("Idle.cpp", "int a = M(1);\n"), 0, 1);
    // Dismisses the warning box that this reparse shows.
    mBoxes.Answer(IDOK);
    // False with a warning: nothing newer than the program was parsed, so the list reads "none".
    EXPECT_FALSE(ReparseModValues());
    std::vector<MessageBoxRecord> aBoxes = mBoxes.Boxes();
    ASSERT_EQ(aBoxes.size(), 1u);
    EXPECT_EQ(aBoxes[0].mCaption, "MODVAL WARNING!");
    EXPECT_EQ(aBoxes[0].mText, "WARNING: No file changes detected.  Files parsed: \r\n  none");
    EXPECT_EQ(aBoxes[0].mType, WARNING_BOX);
}

TEST_F(ModValReparseTest, UnchangedFilesWarnButTheirValuesAreStored)
{
    // Both files are dated before the program, 100 and 50 seconds earlier.
    std::string anOld = WriteSource("a/Old.cpp", "int a = M(3);\n", -100);
    std::string aNew = WriteSource("b/New.cpp", "int b = M(4);\n", -50);
    ModValSite* anOldSite = AddSite(anOld, 0, 1);
    ModValSite* aNewSite = AddSite(aNew, 0, 1);
    // Reading registers the sites, so their files are parsed.
    ModValInt(0, anOldSite, 0);
    ModValInt(0, aNewSite, 0);

    // Both are older than the program.
    mBoxes.Answer(IDOK);
    EXPECT_FALSE(ReparseModValues());
    std::vector<MessageBoxRecord> aBoxes = mBoxes.Boxes();
    ASSERT_EQ(aBoxes.size(), 1u);
    EXPECT_EQ(aBoxes[0].mCaption, "MODVAL WARNING!");
    // Each parsed file is listed after a CRLF and two spaces.
    EXPECT_EQ(aBoxes[0].mText,
              "WARNING: No file changes detected.  Files parsed: \r\n  " + anOld + "\r\n  " + aNew);
    // Values from unchanged files are still written into storage.
    EXPECT_EQ(ModValInt(0, anOldSite, 0), 3);
    EXPECT_EQ(ModValInt(0, aNewSite, 0), 4);

    // An edit counts once: the next reparse finds nothing newer.
    mBoxes.Clear();
    // Dated 100 seconds after the program, so this reparse counts the file as changed.
    WriteSource("b/New.cpp", "int b = M(5);\n", 100);
    EXPECT_TRUE(ReparseModValues());
    EXPECT_TRUE(mBoxes.Boxes().empty());
    EXPECT_EQ(ModValInt(0, aNewSite, 0), 5);
    mBoxes.Answer(IDOK);
    EXPECT_FALSE(ReparseModValues());
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_EQ(mBoxes.Boxes()[0].mCaption, "MODVAL WARNING!");
}

TEST_F(ModValReparseTest, EachErrorShowsItsBoxAndStopsTheReparse)
{
    struct Case
    {
        const char* mSource; // after a first line "int a = M(3);"
        const char* mText;   // %s: the file, %d: the line
        int mLine;
    } aCases[] = {
        {"const char* s = \"open;\nint b = 0;\n", "ERROR in %s on line %d: Error parsing quotes", 2},
        {"const char* s = \"open \\\n", "ERROR in %s on line %d: Error parsing quotes", 2},
        {"int b = 0; // trailing \\\n", "ERROR in %s on line %d: Error parsing c++ comment", 2},
        {"/* open\nstill open\n", "ERROR in %s on line %d: Error parsing c comment", 3},
        {"int b = M(speed);\n", "ERROR in %s on line %d.  Parsing Error.", 2},
        {"int b = M(\"bad \\q\");\n", "ERROR in %s on line %d.  Parsing Error.", 2},
    };
    ModValSite* aFirst = nullptr;
    for (const Case& aCase : aCases)
    {
        ResetModValState();
        mBoxes.Clear();
        // The faulty text follows a good first line, so the first site's value 3 is read before
        // the error.
        std::string aPath = WriteSource("a.cpp", std::string("int a = M(3);\n") + aCase.mSource);
        aFirst = AddSite(aPath, 0, 1);
        AddSite(aPath, 1, 2);
        // A later file is left unparsed.
        ModValSite* aLater = AddSite(WriteSource("z.cpp", "int z = M(5);\n"), 0, 1);
        ModValInt(0, aFirst, 0);
        // aLater is read with default 1 and must stay 1, because parsing stops at the first file's
        // error.
        ModValInt(0, aLater, 1);

        mBoxes.Answer(IDOK);
        EXPECT_FALSE(ReparseModValues()) << aCase.mSource;
        std::vector<MessageBoxRecord> aBoxes = mBoxes.Boxes();
        ASSERT_EQ(aBoxes.size(), 1u) << aCase.mSource;
        EXPECT_EQ(aBoxes[0].mCaption, "MODVAL ERROR");
        char anExpected[512];
        // Fills the case's format with the file path and the expected line.
        snprintf(anExpected, sizeof(anExpected), aCase.mText, aPath.c_str(), aCase.mLine);
        EXPECT_EQ(aBoxes[0].mText, anExpected);
        EXPECT_EQ(aBoxes[0].mType, ERROR_BOX);
        // What was read before the error stays.
        EXPECT_EQ(ModValInt(0, aFirst, 0), 3) << aCase.mSource;
        EXPECT_EQ(ModValInt(0, aLater, 1), 1) << aCase.mSource;
    }

    // The failing file's date was taken: mended but not newer, it is parsed without a change.
    mBoxes.Clear();
    std::string aPath = mDir / "a.cpp";
    auto aDate = fs::last_write_time(aPath);
    mDir.Write("a.cpp", "int a = M(6);\n");
    // Restoring the old date keeps the file no newer than the date taken on the failed run.
    fs::last_write_time(aPath, aDate);
    mBoxes.Answer(IDOK);
    EXPECT_FALSE(ReparseModValues());
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_EQ(mBoxes.Boxes()[0].mCaption, "MODVAL WARNING!");
    // Parsed anyway, and its value is stored, as with the unchanged files earlier.
    EXPECT_EQ(ModValInt(0, aFirst, 0), 6);
}

TEST_F(ModValReparseTest, UnopenableFilesAndUnsplittableKeys)
{
    // A key ending in a letter is skipped by the scan; read anyway, its whole key is the
    // file the reparse then fails to open.
    WriteSource("Broken.cpp", "int a = M(1);\n");
    // The key ends in 'x', so the scan cannot split it into path, ordinal and line.
    std::string aBadKey = mDir / "Broken.cpp3,1x";
    ModValSite* aBroken = AddSite("", 0, 0, aBadKey.c_str());
    EXPECT_FALSE(mScanned.back());
    EXPECT_TRUE(GetModValFiles().empty());
    // Reading still registers it, under a files-map entry named by the whole key and holding no
    // pointers.
    EXPECT_EQ(ModValInt(0, aBroken, 4), 4);
    ASSERT_EQ(GetModValFiles().count(aBadKey), 1u);
    EXPECT_TRUE(GetModValFiles().at(aBadKey).mModPointers.empty());

    mBoxes.Answer(IDOK);
    EXPECT_FALSE(ReparseModValues());
    std::vector<MessageBoxRecord> aBoxes = mBoxes.Boxes();
    ASSERT_EQ(aBoxes.size(), 1u);
    // Open failures use the caption with '!', unlike parse errors.
    EXPECT_EQ(aBoxes[0].mCaption, "MODVAL ERROR!");
    EXPECT_EQ(aBoxes[0].mText, "ERROR: Unable to open " + aBadKey + " for reparsing.");
    EXPECT_EQ(aBoxes[0].mType, ERROR_BOX);

    // A split key whose file is missing.
    ResetModValState();
    mBoxes.Clear();
    std::string aMissing = mDir / "gone/Missing.cpp";
    ModValSite* aSite = AddSite(aMissing, 0, 1);
    // This key splits, so the scan enters it; only the file is missing.
    EXPECT_TRUE(mScanned.back());
    EXPECT_EQ(ModValInt(0, aSite, 8), 8);
    mBoxes.Answer(IDOK);
    EXPECT_FALSE(ReparseModValues());
    aBoxes = mBoxes.Boxes();
    ASSERT_EQ(aBoxes.size(), 1u);
    EXPECT_EQ(aBoxes[0].mCaption, "MODVAL ERROR!");
    EXPECT_EQ(aBoxes[0].mText, "ERROR: Unable to open " + aMissing + " for reparsing.");
    // After the failed open the site still gives its default.
    EXPECT_EQ(ModValInt(0, aSite, 8), 8);
}
