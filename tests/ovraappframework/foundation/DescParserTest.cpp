/*
 * Tests DescParser through RecordingParser, a subclass that logs each command and error with its
 * line number. It also runs a few verbs that exercise DataToString, DataToInt and DataToIntVector.
 * A single table of file cases is loaded twice: once from loose files in a temporary folder and
 * once from a pak archive built with PakWriter. Each run checks the load result, the log, and that
 * the line state is cleared afterwards. The remaining tests cover Unquote and IsLiteral, the way
 * ParseToList splits text into tokens, and the DataTo conversions against defines kept in
 * mDefineMap.
 */
#include "ovraappframework/foundation/DescParser.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/PakInterface.h"
#include "tests/support/TempDir.h"
#include "tools/PakWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Ovra::DataElement;
using Ovra::DescParser;
using Ovra::ListDataElement;
using Ovra::SingleDataElement;
using Ovra::StrFormat;
using ovratest::TempDirTest;

namespace
{
// Logs every command as "<line> <params>" and every error as "<line> error: <text>".
// Verbs with a meaning: define NAME VALUE, str X, int X, ints X, fail.
class RecordingParser : public DescParser
{
public:
    std::vector<std::string> mLog;

    // Every value in mDefineMap was allocated by Duplicate here or by the fixture with new, and
    // each is deleted here.
    ~RecordingParser() override
    {
        for (auto& aDefine : mDefineMap)
            delete aDefine.second;
    }

    // The message is logged first, then passed to the base Error. Going through the base sets
    // mError and decides the return value, and a false result stops the load, as the "fail" case
    // shows.
    bool Error(const std::string& theError) override
    {
        mLog.push_back(StrFormat("%d error: %s", mCurrentLineNum, theError.c_str()));
        return DescParser::Error(theError);
    }

    bool HandleCommand(ListDataElement& theParams) override
    {
        // Logging comes before the verb is checked, so commands that fail still show up in the
        // log.
        mLog.push_back(StrFormat("%d %s", mCurrentLineNum, DataElementToString(&theParams).c_str()));
        // The first element is always a word at this point, because a command that starts with a
        // list is rejected with "Missing Command" before it gets here.
        const std::string& aVerb = static_cast<SingleDataElement*>(theParams.mElements[0])->mString;
        DataElement* anArg = theParams.mElements.size() > 1 ? theParams.mElements[1] : nullptr;
        if (aVerb == "fail")
            return Error("Command Failed");
        if (aVerb == "define")
        {
            // The name is stored in upper case, so "ints nums" finds NUMS. The error text still
            // keeps the name as it was written, as in "Name".
            const std::string& aName = static_cast<SingleDataElement*>(anArg)->mString;
            // A copy is stored because the parser owns theParams, not this handler.
            mDefineMap[Ovra::StringToUpper(aName)] = theParams.mElements[2]->Duplicate();
        }
        else if (aVerb == "str")
        {
            std::string aText;
            mLog.push_back(DataToString(anArg, &aText) ? "= " + aText : "= false");
        }
        else if (aVerb == "int")
        {
            // The -1 start value shows that DataToInt writes even when it fails: "12a" logs "=
            // false 0".
            int aValue = -1;
            bool aResult = DataToInt(anArg, &aValue);
            mLog.push_back(StrFormat("= %s %d", aResult ? "true" : "false", aValue));
        }
        else if (aVerb == "ints")
        {
            std::vector<int> aValues;
            // No Error call is made here, because DataToIntVector reports unknown names itself
            // (they appear in the log through the Error override) before it returns false.
            if (!DataToIntVector(anArg, &aValues))
                return false;
            std::string aText = "=";
            for (int aValue : aValues)
                aText += StrFormat(" %d", aValue);
            mLog.push_back(aText);
        }
        return true;
    }
};

struct FileCase
{
    std::string mName;
    std::string mText;
    bool mResult;
    std::vector<std::string> mLog;
    // Semicolons separate commands unless a case sets something else, as the last case does with
    // CMDSEP_NO_INDENT, where "3;" stays a token.
    int mCmdSep = DescParser::CMDSEP_SEMICOLON;
};

// For example, Nested(2) gives "((x))". The cases show that 64 levels load and 65 fail.
std::string Nested(int theDepth)
{
    return std::string(static_cast<size_t>(theDepth), '(') + "x" +
           std::string(static_cast<size_t>(theDepth), ')');
}

const std::vector<FileCase>& FileCases()
{
    // The cases that fail end with "next;", which never shows in the log, so loading stops at the
    // first error. The single static table keeps the case indices in step with CaseFileName.
    static const std::vector<FileCase> aCases = {
        {"empty file", "", true, {}},
        {"only comments, blank lines and ;", "# heading\n\n;;\n   # indented ; comment\n ; \r\n", true, {}},
        {"two commands on one line run in order", "a 1; b 2;\n", true, {"1 (a, 1)", "1 (b, 2)"}},
        {"second argument on the next line", "cmd first\r\n  second;\r\n", true, {"1 (cmd, first, second)"}},
        {"# after ; comments, inside a token it is a byte",
         "a 1; # b 2;\nc x#y #z;\n",
         true,
         {"1 (a, 1)", "2 (c, x#y, #z)"}},
        {"double-quoted ; stays in its argument", "str \"a;b\";\n", true, {"1 (str, \"a;b\")", "= a;b"}},
        {"escaped quote inside quotes", "str 'a\\';b';\n", true, {"1 (str, 'a';b')", "= a;b"}},
        {"token then ( is an unexpected list start",
         "a(b);\nnext;\n",
         false,
         {"1 error: Unexpected List Start"}},
        {"blank then ( gives a word and a list", "a (b c);\n", true, {"1 (a, (b, c))"}},
        {"one ) too many", "a (b));\nnext;\n", false, {"1 error: Unexpected List End"}},
        {"list open at ;", "a (b;\nc;\n", false, {"1 error: Unterminated List"}},
        {"unclosed ' swallows the rest", "a 'x;\nb;\nc;\n", false, {"1 error: Unterminated Single Quotes"}},
        {"unclosed \" swallows the rest", "a \"x;\nb;\n", false, {"1 error: Unterminated Double Quotes"}},
        {"list first", "(a) b;\nnext;\n", false, {"1 error: Missing Command"}},
        {"64 nested lists", "a " + Nested(64) + ";", true, {"1 (a, " + Nested(64) + ")"}},
        {"65 nested lists", "a " + Nested(65) + ";\nnext;\n", false, {"1 error: List Nesting Too Deep"}},
        {"nesting far too deep", "a " + Nested(200000) + ";", false, {"1 error: List Nesting Too Deep"}},
        {"define found through another case",
         "define NUMS (1, 2, 3);\nints nums;\n",
         true,
         {"1 (define, NUMS, (1, 2, 3))", "2 (ints, nums)", "= 1 2 3"}},
        {"undefined name",
         "ints name;\nnext;\n",
         false,
         {"1 (ints, name)", "1 error: Unable to Dereference \"name\""}},
        {"undefined name inside a list",
         "\nints (1, Name);\n",
         false,
         {"2 (ints, (1, Name))", "2 error: Unable to Dereference \"Name\""}},
        {"hexadecimal and trailing letter",
         "int 0x1F;\nint 12a;\n",
         true,
         {"1 (int, 0x1F)", "= true 31", "2 (int, 12a)", "= false 0"}},
        {"a command keeps the line it starts on",
         "# one\n\nfirst a\n  b;\nsecond",
         true,
         {"3 (first, a, b)", "5 (second)"}},
        {"commands before a failing one stay executed",
         "a;\nb;\nfail;\nc;\n",
         false,
         {"1 (a)", "2 (b)", "3 (fail)", "3 error: Command Failed"}},
        {"lines in the first column begin commands",
         "a 1\n  2\nb 3; c\n",
         true,
         {"1 (a, 1, 2)", "3 (b, 3;, c)"},
         DescParser::CMDSEP_NO_INDENT},
    };
    return aCases;
}

std::string CaseFileName(size_t theIndex)
{
    // %02zu gives two-digit names such as case00.txt.
    return StrFormat("case%02zu.txt", theIndex);
}

void RunFileCases()
{
    const std::vector<FileCase>& aCases = FileCases();
    for (size_t i = 0; i < aCases.size(); ++i)
    {
        const FileCase& aCase = aCases[i];
        SCOPED_TRACE(aCase.mName);
        RecordingParser aParser;
        aParser.mCmdSep = aCase.mCmdSep;
        // The expectations are EXPECTs, so a wrong result still lets the log and the line state be
        // checked.
        EXPECT_EQ(aParser.LoadDescriptor(CaseFileName(i)), aCase.mResult);
        EXPECT_EQ(aParser.mLog, aCase.mLog);
        // After each load, whether it passed or failed, the line number is back to 0 and the
        // current line is empty.
        EXPECT_EQ(aParser.mCurrentLineNum, 0);
        EXPECT_EQ(aParser.mCurrentLine, "");
    }
}
} // namespace

class DescParserFileTest : public TempDirTest
{
};

TEST_F(DescParserFileTest, LooseFiles)
{
    for (size_t i = 0; i < FileCases().size(); ++i)
        mDir.Write(CaseFileName(i), FileCases()[i].mText);
    RunFileCases();
}

TEST_F(DescParserFileTest, FilesInAnArchive)
{
    PakWriter aWriter;
    for (size_t i = 0; i < FileCases().size(); ++i)
        aWriter.Add(CaseFileName(i), FileCases()[i].mText);
    std::string anArchive, anError;
    ASSERT_TRUE(aWriter.Build(anArchive, anError)) << anError;
    mDir.Write("cases.pak", anArchive);
    // From here on, PakFOpen can find the case files inside cases.pak.
    ASSERT_TRUE(gPakInterface->AddPakFile("cases.pak"));

    PakFile* aFile = PakFOpen(CaseFileName(0).c_str(), "r");
    ASSERT_NE(aFile, nullptr);
    // A non-null mRecord shows that the file came from the archive.
    EXPECT_NE(aFile->mRecord, nullptr) << "read from the archive, not a loose file";
    PakFClose(aFile);

    RunFileCases();
}

TEST_F(DescParserFileTest, UnreadableFilesFailWithoutAMessage)
{
    // Writing inside.txt creates "folder", which is a folder that exists but cannot be read as a
    // file, unlike missing.txt, which does not exist at all.
    mDir.Write("folder/inside.txt", "a;");
    for (const char* aName : {"missing.txt", "folder"})
    {
        SCOPED_TRACE(aName);
        RecordingParser aParser;
        EXPECT_FALSE(aParser.LoadDescriptor(aName));
        EXPECT_TRUE(aParser.mLog.empty());
        // mError stays empty, so neither failure went through Error.
        EXPECT_EQ(aParser.mError, "");
    }
}

TEST(DescParserTest, LiteralsAndUnquoting)
{
    struct UnquoteCase
    {
        const char* mIn;
        const char* mOut;
    };
    // For example, "'it''s'" becomes it's, while "''" gives one quote and "'''" gives two. "wo'rd"
    // does not start with a quote and stays as it is.
    for (const UnquoteCase& aCase : std::vector<UnquoteCase>{{"'it''s'", "it's"},
                                                             {"''", "'"},
                                                             {"'''", "''"},
                                                             {"\"say \"\"hi\"\" now\"", "say \"hi\" now"},
                                                             {"\"it's\"", "it's"},
                                                             {"word", "word"},
                                                             {"wo'rd", "wo'rd"},
                                                             {"", ""}})
        EXPECT_EQ(DescParser::Unquote(aCase.mIn), aCase.mOut) << aCase.mIn;

    // As the cases show, a token that starts with a digit, a sign or a quote counts as a literal,
    // even "-" alone. "_0" and ".5" do not.
    for (const char* aLiteral : {"0", "9x", "-", "+1", "'a'", "\"b\""})
        EXPECT_TRUE(DescParser::IsLiteral(aLiteral)) << aLiteral;
    for (const char* aName : {"", "name", "_0", "(", ".5"})
        EXPECT_FALSE(DescParser::IsLiteral(aName)) << aName;
}

TEST(DescParserTest, TokensAndTheirText)
{
    struct TokenCase
    {
        const char* mIn;
        const char* mOut;
    };
    // Commas and blanks split tokens, but "\r" does not: it stays in "c\r". A quote in the middle
    // of a token starts no string, and a backslash escapes a blank or a parenthesis. A backslash
    // at the very end is dropped.
    for (const TokenCase& aCase : std::vector<TokenCase>{
             {"1 (2, 3)", "(1, (2, 3))"},
             {"a,,b\t\nc\r", "(a, b, c\r)"},
             {"'x, y' \"(z)\"", "('x, y', \"(z)\")"},
             {"ab'c d'e", "(ab'c d'e)"},
             {"a\\ b \\(c\\)", "(a b, (c))"},
             {"'it\\'s'", "('it's')"},
             {"(a)(b)c", "((a), (b), c)"},
             {"end\\", "(end)"},
         })
    {
        RecordingParser aParser;
        ListDataElement aList;
        EXPECT_TRUE(aParser.ParseToList(aCase.mIn, &aList, false, nullptr)) << aCase.mIn;
        EXPECT_EQ(DescParser::DataElementToString(&aList), aCase.mOut) << aCase.mIn;
    }
}

// NUMS, MIXED and BADNUMS are stored as parsed lists. FILE is stored as a single element that
// keeps its quotes.
class DescParserValueTest : public ::testing::Test
{
protected:
    RecordingParser mParser;

    void SetUp() override
    {
        Define("NUMS", "1, 2, 3");
        Define("MIXED", "'q' (b)");
        Define("BADNUMS", "4 five 6");
        mParser.mDefineMap["FILE"] = new SingleDataElement("'name.txt'");
    }

    void Define(const std::string& theName, const std::string& theText)
    {
        ListDataElement* aList = new ListDataElement();
        // The list goes into the map before parsing, so RecordingParser's destructor deletes it
        // even if the ASSERT fails.
        mParser.mDefineMap[theName] = aList;
        ASSERT_TRUE(mParser.ParseToList(theText, aList, false, nullptr));
    }

    // A parsed argument: a single token or a list.
    std::unique_ptr<DataElement> Arg(const std::string& theText)
    {
        ListDataElement aList;
        EXPECT_TRUE(mParser.ParseToList(theText, &aList, false, nullptr));
        EXPECT_EQ(aList.mElements.size(), 1u);
        // Ownership of the first element moves to the result, and clear() keeps aList from
        // deleting it a second time.
        std::unique_ptr<DataElement> anArg(aList.mElements[0]);
        aList.mElements.clear();
        return anArg;
    }
};

TEST_F(DescParserValueTest, Strings)
{
    std::string aText = "stale";
    // "file" finds FILE regardless of case, and the stored quotes are removed.
    EXPECT_TRUE(mParser.DataToString(Arg("file").get(), &aText));
    EXPECT_EQ(aText, "name.txt");
    EXPECT_TRUE(mParser.DataToString(Arg("\"x;y\"").get(), &aText));
    EXPECT_EQ(aText, "x;y");
    EXPECT_FALSE(mParser.DataToString(Arg("nums").get(), &aText));
    // A failed conversion leaves the output empty instead of keeping "stale".
    EXPECT_EQ(aText, "");
    EXPECT_FALSE(mParser.DataToString(Arg("(a)").get(), &aText));

    std::vector<std::string> aStrings{"stale"};
    // Quoted items are unquoted; a name is replaced by a copy of its define as stored.
    EXPECT_TRUE(mParser.DataToStringVector(Arg("(7 'b c' -1 file)").get(), &aStrings));
    // Here 'b c' is unquoted, while "file" is replaced by the stored define as it stands, quotes
    // included.
    EXPECT_EQ(aStrings, (std::vector<std::string>{"7", "b c", "-1", "'name.txt'"}));
    // A stored define is used as it stands: its quotes stay, a nested list fails.
    EXPECT_FALSE(mParser.DataToStringVector(Arg("mixed").get(), &aStrings));
    EXPECT_TRUE(aStrings.empty());
    EXPECT_FALSE(mParser.DataToStringVector(Arg("file").get(), &aStrings));
    // Failures like a nested list or a single value are silent, unlike the unknown name below.
    EXPECT_TRUE(mParser.mLog.empty()) << "none of these report a message";

    EXPECT_FALSE(mParser.DataToStringVector(Arg("(1 Missing)").get(), &aStrings));
    EXPECT_EQ(mParser.mError, "Unable to Dereference \"Missing\"");
}

TEST_F(DescParserValueTest, Numbers)
{
    std::vector<int> anInts{9};
    EXPECT_TRUE(mParser.DataToIntVector(Arg("nums").get(), &anInts));
    EXPECT_EQ(anInts, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(mParser.DataToIntVector(Arg("(0x10, -2)").get(), &anInts));
    EXPECT_EQ(anInts, (std::vector<int>{16, -2}));
    // The values before the bad one stay.
    EXPECT_FALSE(mParser.DataToIntVector(Arg("badnums").get(), &anInts));
    // BADNUMS stops at "five", leaving only 4.
    EXPECT_EQ(anInts, (std::vector<int>{4}));

    std::vector<double> aDoubles;
    EXPECT_TRUE(mParser.DataToDoubleVector(Arg("(0.5, -2, 3)").get(), &aDoubles));
    EXPECT_EQ(aDoubles, (std::vector<double>{0.5, -2, 3}));
    EXPECT_FALSE(mParser.DataToDoubleVector(Arg("(1.5 2x)").get(), &aDoubles));
    EXPECT_EQ(aDoubles, (std::vector<double>{1.5}));

    int anInt = 7;
    // A list cannot become one int, and the output is set to 0.
    EXPECT_FALSE(mParser.DataToInt(Arg("nums").get(), &anInt));
    EXPECT_EQ(anInt, 0);
}

TEST_F(DescParserValueTest, Lists)
{
    // The former contents are deleted (LeakSanitizer would report them otherwise).
    ListDataElement aList;
    aList.mElements.push_back(new SingleDataElement("old"));
    // The name nums expands into its whole list, and 'x' is unquoted inside the nested list.
    EXPECT_TRUE(mParser.DataToList(Arg("(nums ('x'))").get(), &aList));
    EXPECT_EQ(DescParser::DataElementToString(&aList), "((1, 2, 3), (x))");

    EXPECT_TRUE(mParser.DataToList(Arg("mixed").get(), &aList));
    EXPECT_EQ(DescParser::DataElementToString(&aList), "('q', (b))");
    // The result holds copies: its first element is not the define's own element.
    EXPECT_NE(aList.mElements[0], static_cast<ListDataElement*>(mParser.mDefineMap["MIXED"])->mElements[0]);

    // A single value, whether a define or a literal, is not accepted as a list.
    EXPECT_FALSE(mParser.DataToList(Arg("file").get(), &aList));
    EXPECT_FALSE(mParser.DataToList(Arg("7").get(), &aList));
}
