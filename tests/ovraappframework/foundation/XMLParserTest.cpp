/*
 * Drives XMLParser over strings, wide strings and files, and turns each item it returns into one
 * text line so that a whole sequence of items compares with a single EXPECT_EQ. ReadAll pulls
 * items with NextElement until it returns false, then appends either "end" or the line number and
 * error text the parser reports. File fixtures are built with local Latin-1, UTF-8 and UTF-16
 * encoders, optionally preceded by a byte order mark. XMLFileTest also packs each fixture into a
 * mounted archive, so loose and packed reads are both checked. Tables of inputs fix the dialect:
 * attribute forms, entities, white-space folding, comments, instructions, every error message and
 * invalid encodings.
 */
#include "ovraappframework/foundation/XMLParser.h"
#include "ovraappframework/foundation/PakInterface.h"
#include "tests/support/TempDir.h"
#include "tools/PakWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Ovra;
using ovratest::TempDirTest;

namespace
{
// TYPE_ELEMENT items carry text, hence the "text" label; any value not listed prints as "none".
const char* TypeName(XMLElementType theType)
{
    switch (theType)
    {
    case TYPE_START:
        return "start";
    case TYPE_END:
        return "end";
    case TYPE_ELEMENT:
        return "text";
    case TYPE_INSTRUCTION:
        return "instr";
    case TYPE_COMMENT:
        return "comment";
    default:
        return "none";
    }
}

// "type(section) value", the attributes in document order as name='value', and
// "|instruction|" for instructions and comments.
std::string Describe(const XMLElement& theElement)
{
    std::string aText =
        std::string(TypeName(theElement.mType)) + "(" + theElement.mSection + ") " + theElement.mValue;
    // Rebuilt from the vector so that a repeated name keeps only its last value, because
    // operator[] overwrites the earlier one.
    std::map<std::string, std::string> aLastValues;
    for (const auto& aPair : theElement.mAttributeVector)
    {
        aText += " " + aPair.first + "='" + aPair.second + "'";
        aLastValues[aPair.first] = aPair.second;
    }
    // The map holds the last value of every name ("/" only there).
    std::map<std::string, std::string> aMap = theElement.mAttributes;
    // A "/" entry is dropped before the maps are compared; any mismatch is reported together with
    // the item's text.
    aMap.erase("/");
    EXPECT_EQ(aMap, aLastValues) << aText;
    // Only instructions and comments append mInstruction. The bars keep its leading and trailing
    // blanks visible, e.g. " version=1.0".
    if (theElement.mType == TYPE_INSTRUCTION || theElement.mType == TYPE_COMMENT)
        aText += " |" + theElement.mInstruction + "|";
    return aText;
}

// Every item, then "end" after a clean end or "error <line>: <text>".
std::vector<std::string> ReadAll(XMLParser& theParser)
{
    std::vector<std::string> anItems;
    XMLElement anElement;
    while (theParser.NextElement(&anElement))
    {
        anItems.push_back(Describe(anElement));
        // Stops after 101 items so that a parser which never ends cannot hang the test; no fixture
        // yields that many items.
        if (anItems.size() > 100)
            break;
    }
    // NextElement returns false both at a clean end and on failure, so HasFailed decides which
    // line is appended.
    if (theParser.HasFailed())
        anItems.push_back("error " + std::to_string(theParser.GetCurrentLineNum()) + ": " +
                          theParser.GetErrorText());
    else
        anItems.push_back("end");
    return anItems;
}

std::vector<std::string> ReadString(const std::string& theText, bool allowComments = false)
{
    XMLParser aParser;
    // Comments come back as items only when mAllowComments is set before reading.
    aParser.mAllowComments = allowComments;
    aParser.SetStringSource(theText);
    return ReadAll(aParser);
}

std::vector<std::string> ReadFile(const std::string& theName, int theEncoding = -1)
{
    XMLParser aParser;
    // -1 keeps the parser's own detection. Any other number is cast to XMLEncoding, including one
    // without a named value, such as the 5 used later.
    if (theEncoding >= 0)
        aParser.SetEncodingType(static_cast<XMLEncoding>(theEncoding));
    // A failed open yields a single item carrying the error text, and nothing is read.
    if (!aParser.OpenFile(theName))
        return {"not opened: " + aParser.GetErrorText()};
    EXPECT_EQ(aParser.GetFileName(), theName);
    return ReadAll(aParser);
}

typedef std::vector<std::string> Items;

// Encoders for fixtures; code points above U+FFFF become four bytes or a surrogate pair.
std::string EncodeUTF8(const std::u32string& theText)
{
    std::string aBytes;
    for (char32_t aCode : theText)
    {
        // UTF-8 by range: U+00E9 is below 0x800 and gives 0xC3 then 0xA9.
        if (aCode < 0x80)
            aBytes += static_cast<char>(aCode);
        else if (aCode < 0x800)
        {
            aBytes += static_cast<char>(0xC0 | aCode >> 6);
            aBytes += static_cast<char>(0x80 | (aCode & 0x3F));
        }
        else if (aCode < 0x10000)
        {
            aBytes += static_cast<char>(0xE0 | aCode >> 12);
            aBytes += static_cast<char>(0x80 | (aCode >> 6 & 0x3F));
            aBytes += static_cast<char>(0x80 | (aCode & 0x3F));
        }
        else
        {
            aBytes += static_cast<char>(0xF0 | aCode >> 18);
            aBytes += static_cast<char>(0x80 | (aCode >> 12 & 0x3F));
            aBytes += static_cast<char>(0x80 | (aCode >> 6 & 0x3F));
            aBytes += static_cast<char>(0x80 | (aCode & 0x3F));
        }
    }
    return aBytes;
}

std::string EncodeUTF16(const std::u32string& theText, bool bigEndian)
{
    std::string aBytes;
    // Writes one 16-bit unit in the chosen byte order; the char casts keep only the low eight bits
    // of each half.
    auto anAddUnit = [&](uint32_t theUnit)
    {
        char aLow = static_cast<char>(theUnit & 0xFF);
        char aHigh = static_cast<char>(theUnit >> 8);
        aBytes += bigEndian ? aHigh : aLow;
        aBytes += bigEndian ? aLow : aHigh;
    };
    for (char32_t aCode : theText)
    {
        // Code points below 0x10000, lone surrogates included, are written as a single unit; the
        // invalid-sequence cases rely on this to produce bad UTF-16.
        if (aCode < 0x10000)
            anAddUnit(aCode);
        else
        {
            // Surrogate pair: U+1F600 minus 0x10000 is 0xF600, whose top ten bits give 0xD83D and
            // whose low ten bits give 0xDE00.
            anAddUnit(0xD800 + ((aCode - 0x10000) >> 10));
            anAddUnit(0xDC00 + ((aCode - 0x10000) & 0x3FF));
        }
    }
    return aBytes;
}

std::string EncodeLatin1(const std::u32string& theText)
{
    std::string aBytes;
    // Keeps only the low byte of each code point; the document encoded this way has no character
    // above U+00FF.
    for (char32_t aCode : theText)
        aBytes += static_cast<char>(aCode);
    return aBytes;
}

// Byte order marks: three bytes for UTF-8, then the UTF-16 mark in little-endian and in big-endian
// byte order.
const std::string UTF8_MARK = "\xEF\xBB\xBF";
const std::string UTF16LE_MARK = "\xFF\xFE";
const std::string UTF16BE_MARK = "\xFE\xFF";
} // namespace

TEST(XMLParserTest, ReadsItemsAndStopsAtErrorsAsTheDialectSays)
{
    // Each case holds an input, the full item list ending in "end" or an error line, and whether
    // comments are reported, which defaults to false. A quoted value ending in '/' closes the tag,
    // giving v='x', while an unquoted x/ followed by more attributes stays whole. An '=' outside
    // quotes is dropped, so x=p=q gives 'pq'. With comments off, "<!--note-->" has no blank after
    // the dashes, reads as a start tag and fails at the end of input.
    struct Case
    {
        const char* mInput;
        Items mExpected;
        bool mAllowComments = false;
    } aCases[] = {
        // Empty-element tags, quoted or not; only a '/' ending the last value closes the tag.
        {"<a x=1 y=2/>", {"start() a x='1' y='2'", "end(a) a", "end"}},
        {"<a x=\"1\" y=\"2\"/>", {"start() a x='1' y='2'", "end(a) a", "end"}},
        {"<a x=1 />", {"start() a x='1'", "end(a) a", "end"}},
        {"<br/>", {"start() br", "end(br) br", "end"}},
        {"<a v=\"x/\">", {"start() a v='x'", "end(a) a", "end"}},
        {"<a v=x/ w=y></a>", {"start() a v='x/' w='y'", "end(a) a", "end"}},
        // Attribute forms: blanks round '=', a name without value, an empty quoted value,
        // a repeated name, '=' without and within quotes.
        {"<a x = 1 y></a>", {"start() a x='1' y=''", "end(a) a", "end"}},
        {"<a x=\"\" y=2></a>", {"start() a x='' y='2'", "end(a) a", "end"}},
        {"<a x=\"a b\" x=2></a>", {"start() a x='a b' x='2'", "end(a) a", "end"}},
        {"<a x=p=q/>", {"start() a x='pq'", "end(a) a", "end"}},
        {"<a x=\"a=b\"/>", {"start() a x='a=b'", "end(a) a", "end"}},
        // Entities are decoded once, in names, values and text.
        {"<a t=\"&lt;&amp;lt;\"/>", {"start() a t='<&lt;'", "end(a) a", "end"}},
        {"<a t=\"&amp;lt;\">&lt;b&gt;</a>", {"start() a t='&lt;'", "text(a) <b>", "end(a) a", "end"}},
        // Text: trimmed, inner runs of white space become one blank, quoted parts stay whole.
        {"<p>  Hello    big   world </p>", {"start() p", "text(p) Hello big world", "end(p) p", "end"}},
        {"<p>say \"x  y\" \r\n z</p>", {"start() p", "text(p) say \"x  y\" z", "end(p) p", "end"}},
        {"<p> \"a<b>c\" </p>", {"start() p", "text(p) \"a<b>c\"", "end(p) p", "end"}},
        {"<p> \t\n </p>", {"start() p", "end(p) p", "end"}},
        {"x<a/>", {"text() x", "start() a", "end(a) a", "end"}},
        {"<a><b>t</b></a>", {"start() a", "start(a) b", "text(a/b) t", "end(a/b) b", "end(a) a", "end"}},
        {"<a  >x</a >", {"start() a", "text(a) x", "end(a) a", "end"}},
        // Comments and instructions.
        {"<!-- note --><a/>", {"start() a", "end(a) a", "end"}},
        {"<!-- note -->", {"comment() !-- |note |", "end"}, true},
        {"<!-- a \"<b>\" -- c -->", {"comment() !-- |a \"<b>\" -- c |", "end"}, true},
        {"<!--note-->", {"start() !--note--", "error 1: Unexpected End of File"}},
        {"<?xml version=1.0?>", {"instr() xml | version=1.0|", "end"}},
        {"<?xml version=\"1.0\"?>\n<a/>", {"instr() xml | version=\"1.0\"|", "start() a", "end(a) a", "end"}},
        // Clean ends.
        {"", {"end"}},
        {" \r\n\t ", {"end"}},
        {"<a></a>  \n  ", {"start() a", "end(a) a", "end"}},
        // Every error text, with the line where the parser stopped.
        {"<a></b>", {"start() a", "error 1: End 'b' Doesn't Match Start 'a'"}},
        {"<a>\n<b>\n</a>", {"start() a", "start(a) b", "error 3: End 'a' Doesn't Match Start 'b'"}},
        {"</a>", {"error 1: Unexpected End"}},
        {"<a></a></a>", {"start() a", "end(a) a", "error 1: Unexpected End"}},
        {"<a>\x01</a>", {"start() a", "error 1: Illegal Character"}},
        {"<a\x1F>", {"error 1: Illegal Character"}},
        {"<a>\"\x01\"</a>", {"start() a", "text(a) \"\x01\"", "end(a) a", "end"}},
        {"<a<b>", {"error 1: Unexpected '<'"}},
        {"</a<", {"error 1: Unexpected '<'"}},
        {"a>", {"error 1: Unexpected '>'"}},
        {"<a>b>c</a>", {"start() a", "error 1: Unexpected '>'"}},
        // Cut-off input: inside a tag, a text, a quote, a comment, an instruction, or with
        // elements still open.
        {"<a", {"error 1: Unexpected End of File"}},
        {"<a x=\"1", {"error 1: Unexpected End of File"}},
        {"<a>text", {"start() a", "error 1: Unexpected End of File"}},
        {"<!-- open", {"error 1: Unexpected End of File"}},
        {"<?xml", {"error 1: Unexpected End of File"}},
        {"<a>", {"start() a", "error 1: Unexpected End of File"}},
        {"\n<a>\n", {"start() a", "error 3: Unexpected End of File"}},
        {"<a><b></b>", {"start() a", "start(a) b", "end(a/b) b", "error 1: Unexpected End of File"}},
    };
    // The input is streamed with each failure so that the failing case is named.
    for (const Case& aCase : aCases)
        EXPECT_EQ(ReadString(aCase.mInput, aCase.mAllowComments), aCase.mExpected) << aCase.mInput;
}

// Wide characters are narrowed: U+0141 keeps its low byte 0x41, 'A', and the character above the
// BMP reads as 0xFD.
TEST(XMLParserTest, WideSourceKeepsLowBytesOfTextAndReplacesCharactersAboveBmp)
{
    XMLParser aParser;
    aParser.SetStringSource(std::wstring(L"<a>\u0141x\U0001F600</a>"));
    EXPECT_EQ(ReadAll(aParser), (Items{"start() a", "text(a) Ax\xFD", "end(a) a", "end"}));
}

TEST(XMLParserTest, MissingFileFailsWithItsName)
{
    XMLParser aParser;
    EXPECT_FALSE(aParser.OpenFile("no/such/file.xml"));
    EXPECT_TRUE(aParser.HasFailed());
    EXPECT_EQ(aParser.GetErrorText(), "Unable to open file no/such/file.xml");
    EXPECT_EQ(aParser.GetCurrentLineNum(), 0);
    EXPECT_EQ(aParser.GetFileName(), "");
    XMLElement anElement;
    EXPECT_FALSE(aParser.NextElement(&anElement));
}

// Fixture base that gives each test a temporary directory through mDir.
class XMLFileTest : public TempDirTest
{
protected:
    // Writes each fixture as a loose file "loose/<name>" and into an archive as
    // "packed\<name>", mounted in the process's pak layer.
    void WriteBoth(const std::vector<std::pair<std::string, std::string>>& theFiles,
                   const std::string& thePakName)
    {
        PakWriter aWriter;
        for (const auto& aFile : theFiles)
        {
            mDir.Write("loose/" + aFile.first, aFile.second);
            // Entries are stored under a backslash, but the tests open "packed/<name>", so they
            // rely on the pak layer matching either separator.
            aWriter.Add("packed\\" + aFile.first, aFile.second);
        }
        std::string anArchive, anError;
        // ASSERT inside a void helper returns only from the helper; the test goes on and then
        // fails at its reads.
        ASSERT_TRUE(aWriter.Build(anArchive, anError)) << anError;
        mDir.Write(thePakName, anArchive);
        // Mounting makes the packed paths reachable through OpenFile; each test uses its own
        // archive name.
        ASSERT_TRUE(gPakInterface->AddPakFile(thePakName));
    }
};

TEST_F(XMLFileTest, ReadsTheFourEncodingsLooseAndFromAnArchive)
{
    // The same document with CRLF line ends goes out in four encodings. Every reading must give
    // identical items: é and ö come back as single Latin-1 bytes, and the runs of blanks in the
    // text fold to one.
    const std::u32string aDocument =
        U"<?xml version=\"1.0\"?>\r\n<doc k=\"caf\u00E9\">\r\n  h\u00E9llo   w\u00F6rld\r\n</doc>\r\n";
    const Items anExpected = {"instr() xml | version=\"1.0\"|", "start() doc k='caf\xE9'",
                              "text(doc) h\xE9llo w\xF6rld", "end(doc) doc", "end"};
    WriteBoth({{"plain.xml", EncodeLatin1(aDocument)},
               {"utf8.xml", UTF8_MARK + EncodeUTF8(aDocument)},
               {"utf16le.xml", UTF16LE_MARK + EncodeUTF16(aDocument, false)},
               {"utf16be.xml", UTF16BE_MARK + EncodeUTF16(aDocument, true)}},
              "encodings.pak");

    for (const char* aName : {"plain.xml", "utf8.xml", "utf16le.xml", "utf16be.xml"})
    {
        for (const std::string aFolder : {"loose/", "packed/"})
        {
            XMLParser aParser;
            ASSERT_TRUE(aParser.OpenFile(aFolder + aName)) << aFolder << aName;
            EXPECT_EQ(ReadAll(aParser), anExpected) << aFolder << aName;
            EXPECT_EQ(aParser.GetCurrentLineNum(), 5) << aFolder << aName;
        }
    }
}

TEST_F(XMLFileTest, FirstBytesSurviveTheMarkCheck)
{
    // The archive's getc skips carriage returns, so pushing back what it read would lose
    // the 'x' here.
    // Files shorter than the marks are read as they are.
    WriteBoth({{"cr.xml", "x\r\n<a/>"}, {"one.xml", "x"}, {"mark-only.xml", UTF16LE_MARK}}, "firstbytes.pak");
    for (const std::string aFolder : {"loose/", "packed/"})
    {
        // cr.xml begins with a text item 'x', so the byte read during the mark check must reach
        // the parser. one.xml is shorter than any mark and ends inside text. A file holding only a
        // mark is an empty document that ends cleanly.
        EXPECT_EQ(ReadFile(aFolder + "cr.xml"), (Items{"text() x", "start() a", "end(a) a", "end"}))
            << aFolder;
        EXPECT_EQ(ReadFile(aFolder + "one.xml"), (Items{"error 1: Unexpected End of File"})) << aFolder;
        EXPECT_EQ(ReadFile(aFolder + "mark-only.xml"), (Items{"end"})) << aFolder;
    }
}

TEST_F(XMLFileTest, CharactersAboveBmpAreReadAsReplacementCharacter)
{
    const std::u32string aDocument = U"<a>x\U0001F600y</a>";
    const Items anExpected = {"start() a", "text(a) x\xFDy", "end(a) a", "end"};
    mDir.Write("utf8.xml", UTF8_MARK + EncodeUTF8(aDocument));
    mDir.Write("utf8-five.xml", UTF8_MARK + "<a>x\xF8\x88\x80\x80\x80y</a>");
    mDir.Write("utf16le.xml", UTF16LE_MARK + EncodeUTF16(aDocument, false));
    mDir.Write("utf16be.xml", UTF16BE_MARK + EncodeUTF16(aDocument, true));
    mDir.Write("le-nomark.xml", EncodeUTF16(aDocument, false));
    mDir.Write("be-nomark.xml", EncodeUTF16(aDocument, true));
    // The character above the BMP reads as 0xFD in UTF-8 and in both UTF-16 orders, and a
    // five-byte UTF-8 sequence reads the same way. The files without a mark need the encoding
    // forced, and the plain UTF16 setting reads the little-endian one.
    EXPECT_EQ(ReadFile("utf8.xml"), anExpected);
    EXPECT_EQ(ReadFile("utf8-five.xml"), anExpected);
    EXPECT_EQ(ReadFile("utf16le.xml"), anExpected);
    EXPECT_EQ(ReadFile("utf16be.xml"), anExpected);
    EXPECT_EQ(ReadFile("le-nomark.xml", UTF16_LE), anExpected);
    EXPECT_EQ(ReadFile("be-nomark.xml", UTF16_BE), anExpected);
    EXPECT_EQ(ReadFile("le-nomark.xml", UTF16), anExpected);
}

TEST_F(XMLFileTest, ForcedEncodingSkipsTheMarkCheck)
{
    // C3 A9 is é in UTF-8 and is read as 0xE9 unless the reader takes the bytes one at a time.
    mDir.Write("utf8.xml", UTF8_MARK + "<a>\xC3\xA9</a>");
    // Read byte by byte, the mark and the two bytes of the character are text.
    EXPECT_EQ(ReadFile("utf8.xml", SINGLE_BYTE),
              (Items{"text() \xEF\xBB\xBF", "start() a", "text(a) \xC3\xA9", "end(a) a", "end"}));
    // An unknown encoding changes nothing, so the mark is still recognised.
    EXPECT_EQ(ReadFile("utf8.xml", 5), (Items{"start() a", "text(a) \xE9", "end(a) a", "end"}));
    // A forced UTF-8 reader still skips a leading mark.
    EXPECT_EQ(ReadFile("utf8.xml", UTF8), (Items{"start() a", "text(a) \xE9", "end(a) a", "end"}));
}

TEST_F(XMLFileTest, InvalidSequencesFailAndEndTheInput)
{
    struct Case
    {
        // The mark selects the file's encoding; mBytes is the bad sequence placed at the start of
        // the second line.
        std::string mMark;
        std::string mBytes;
    } aCases[] = {
        {UTF8_MARK, "\x80"},                 // continuation byte without a lead
        {UTF8_MARK, "\xC0\x80"},             // overlong two bytes
        {UTF8_MARK, "\xC1\xBF"},             // overlong two bytes
        {UTF8_MARK, "\xE0\x9F\xBF"},         // overlong three bytes
        {UTF8_MARK, "\xF0\x8F\xBF\xBF"},     // overlong four bytes
        {UTF8_MARK, "\xF8\x87\xBF\xBF\xBF"}, // overlong five bytes
        {UTF8_MARK, "\xFC\x84\x80\x80\x80\x80"},
        {UTF8_MARK, "\xFE"},
        {UTF8_MARK, "\xED\xA0\x80"}, // surrogate
        {UTF8_MARK, "\xED\xBF\xBF"}, // surrogate
        {UTF8_MARK, "\xEF\xBF\xBE"}, // U+FFFE
        {UTF8_MARK, "\xEF\xBF\xBF"}, // U+FFFF
        {UTF8_MARK, "\xC3\x41"},     // missing continuation
        {UTF8_MARK, "\xE2\x82"},     // cut off
        {UTF16LE_MARK, EncodeUTF16(U"\xDC00", false)},
        {UTF16LE_MARK, EncodeUTF16(U"\xD800"
                                   U"A",
                                   false)},
        {UTF16LE_MARK, EncodeUTF16(U"\xD800", false)},
        {UTF16BE_MARK, EncodeUTF16(U"\xDBFF\xDBFF", true)},
    };
    for (const Case& aCase : aCases)
    {
        // Every mark other than the UTF-8 one is UTF-16, so the well-formed text around the bad
        // bytes is encoded to match the mark.
        bool aWide = aCase.mMark != UTF8_MARK;
        bool aBigEndian = aCase.mMark == UTF16BE_MARK;
        auto anEncode = [&](const std::u32string& theText)
        { return aWide ? EncodeUTF16(theText, aBigEndian) : EncodeUTF8(theText); };
        // Nothing after the bad sequence is read, not even the well-formed "<b/>".
        mDir.Write("bad.xml", aCase.mMark + anEncode(U"<a/>\n") + aCase.mBytes + anEncode(U"<b/>"));
        EXPECT_EQ(ReadFile("bad.xml"), (Items{"start() a", "end(a) a", "error 2: Illegal Character"}))
            << testing::PrintToString(aCase.mBytes);
    }

    // Inside an open element between items the reader's message stays; inside an item the
    // end of the input is what gets reported.
    mDir.Write("in-element.xml", UTF8_MARK + "<a>\x80</a>");
    EXPECT_EQ(ReadFile("in-element.xml"), (Items{"start() a", "error 1: Illegal Character"}));
    mDir.Write("in-text.xml", UTF8_MARK + "<a>x\x80</a>");
    EXPECT_EQ(ReadFile("in-text.xml"), (Items{"start() a", "error 1: Unexpected End of File"}));
    // A lone byte after the last unit ends the input.
    mDir.Write("odd.xml", UTF16LE_MARK + EncodeUTF16(U"<a/>", false) + "\x20");
    // The trailing 0x20 is half a unit, so no character is formed and the document ends cleanly
    // after <a/>.
    EXPECT_EQ(ReadFile("odd.xml"), (Items{"start() a", "end(a) a", "end"}));
}

TEST_F(XMLFileTest, CutOffFileFails)
{
    mDir.Write("cut.xml", "<Properties>\n  <String id=\"a\">text</String>\n");
    EXPECT_EQ(ReadFile("cut.xml"),
              (Items{"start() Properties", "start(Properties) String id='a'", "text(Properties/String) text",
                     "end(Properties/String) String", "error 3: Unexpected End of File"}));
}
