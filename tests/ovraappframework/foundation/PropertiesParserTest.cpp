/*
 * Tests PropertiesParser, which reads an XML Properties document from a Buffer or a file into the
 * typed maps of an OvraAppBase. ParseText wraps the text in a Buffer, runs a fresh parser, checks
 * that the error text is empty exactly when the parse succeeds, and returns that text for
 * comparison. The cases cover value conversion and whitespace handling, later blocks overriding
 * earlier ones, the first error with its line number, values kept up to an error, empty input, and
 * file errors that add the file name.
 */
#include "ovraappframework/foundation/PropertiesParser.h"
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/foundation/Buffer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ovra;
using ovratest::TempDirTest;

namespace
{
Buffer BufferOf(const std::string& theText)
{
    Buffer aBuffer;
    // The string's bytes are copied in as they are, without the terminating null, and the size is
    // cast to int.
    aBuffer.SetData(reinterpret_cast<const uint8_t*>(theText.data()), static_cast<int>(theText.size()));
    return aBuffer;
}

// Parses theText into theApp; returns "" on success, else the error text.
std::string ParseText(OvraAppBase& theApp, const std::string& theText)
{
    // A fresh parser on each call, so no error text carries over between parses.
    PropertiesParser aParser(&theApp);
    if (aParser.ParsePropertiesBuffer(BufferOf(theText)))
    {
        EXPECT_EQ(aParser.GetErrorText(), "");
        return "";
    }
    EXPECT_NE(aParser.GetErrorText(), "");
    return aParser.GetErrorText();
}
} // namespace

TEST(PropertiesParserTest, StoresEveryKindOfValue)
{
    OvraAppBase anApp;
    // The text starts with a UTF-8 byte order mark, an XML declaration and a comment, and the
    // parser must skip all three.
    const std::string aText = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
                              "<!-- settings -->\n"
                              "<Properties>\n"
                              "  <String id=\"Title\">  Caf\xC3\xA9\n"
                              "      de   Paris </String>\n"
                              "  <String id=\"Quoted\">\"  two  blanks \"</String>\n"
                              "  <String id=\"DIALOG_BUTTON_OK\">Fine</String>\n"
                              "  <String id=\"Empty\"></String>\n"
                              "  <String>no id</String>\n"
                              "  <Boolean id=\"b1\">yes</Boolean><Boolean id=\"b2\">On</Boolean>\n"
                              "  <Boolean id=\"b3\">FALSE</Boolean><Boolean id=\"b4\"> 0 </Boolean>\n"
                              "  <Integer id=\"hex\">0x10</Integer><Integer id=\"neg\">-12</Integer>\n"
                              "  <Double id=\"d\">2.5</Double>\n"
                              "  <StringArray id=\"list\"><String>a</String><?skip?><String> b  c </String>"
                              "</StringArray>\n"
                              "  <StringArray id=\"none\"/>\n"
                              "</Properties>\n"
                              "<Properties>\n"
                              "  <String id=\"Title\">second</String>\n"
                              "  <StringArray id=\"list\"><String>later</String></StringArray>\n"
                              "  <Integer id=\"hex\">7</Integer>\n"
                              "</Properties>\n";
    // ASSERT stops the test on a failed parse, so the at() lookups below never run on missing
    // keys.
    ASSERT_EQ(ParseText(anApp, aText), "");

    // The second Properties block replaces Title, list and hex: for each key, the last value read
    // wins.
    EXPECT_EQ(anApp.mStringProperties.at("Title"), L"second");
    // Quoted text keeps its quotes and its inner blanks. Unquoted text, as in the first-pass check
    // below, is trimmed and each run of blanks and newlines becomes one space.
    EXPECT_EQ(anApp.mStringProperties.at("Quoted"), L"\"  two  blanks \"");
    // A parsed id replaces whatever the app held under that key.
    EXPECT_EQ(anApp.mStringProperties.at("DIALOG_BUTTON_OK"), L"Fine");
    EXPECT_EQ(anApp.mStringProperties.at("Empty"), L"");
    // A String without an id is stored under the empty key.
    EXPECT_EQ(anApp.mStringProperties.at(""), L"no id");
    // Booleans match in any case, and blanks around " 0 " are trimmed: yes and On give true, FALSE
    // and 0 give false.
    EXPECT_EQ(anApp.mBoolProperties,
              (std::map<std::string, bool>{{"b1", true}, {"b2", true}, {"b3", false}, {"b4", false}}));
    // In the first block hex is 0x10 = 16, as the first-pass check shows, but the second block
    // sets it to 7.
    EXPECT_EQ(anApp.mIntProperties, (std::map<std::string, int>{{"hex", 7}, {"neg", -12}}));
    EXPECT_EQ(anApp.mDoubleProperties, (std::map<std::string, double>{{"d", 2.5}}));
    // " b  c " becomes "b c". The processing instruction between the items is skipped.
    EXPECT_EQ(anApp.mStringVectorProperties.at("list"), (std::vector<std::string>{"a", "b c"}));
    // A self-closing StringArray stores an empty list, not nothing.
    EXPECT_EQ(anApp.mStringVectorProperties.at("none"), std::vector<std::string>());
    // The constructor's other texts stay.
    EXPECT_EQ(anApp.GetString("DIALOG_BUTTON_CANCEL"), "CANCEL");

    // A separate app holds only the first block's values, before any later block overrides them.
    OvraAppBase aFirstPass;
    ASSERT_EQ(ParseText(aFirstPass, "<Properties><String id=\"T\">  Caf\xC3\xA9\n   de   Paris </String>"
                                    "<Integer id=\"hex\">0x10</Integer></Properties>"),
              "");
    EXPECT_EQ(aFirstPass.mStringProperties.at("T"), L"Caf\u00E9 de Paris");
    EXPECT_EQ(aFirstPass.GetInteger("hex"), 16);
}

TEST(PropertiesParserTest, FailsWithTheFirstErrorAndItsLine)
{
    struct Case
    {
        // The input text fed to a fresh app.
        const char* mInput;
        // The exact error text expected: the message, then " on Line " and the line where the
        // parse stopped.
        const char* mError;
    } aCases[] = {
        {"<Properties>\n<Boolean id=\"a\">yes</Boolean>\n<Boolean id=\"b\">2</Boolean>\n</Properties>",
         "Invalid Boolean Value: '2' on Line 3"},
        {"<Properties><Boolean id=\"b\">maybe</Boolean></Properties>",
         "Invalid Boolean Value: 'MAYBE' on Line 1"},
        {"<Properties><Integer id=\"i\">12abc</Integer></Properties>",
         "Invalid Integer Value: '12abc' on Line 1"},
        {"<Properties><Integer id=\"i\"></Integer></Properties>", "Invalid Integer Value: '' on Line 1"},
        {"<Properties><Double id=\"d\">1e5</Double></Properties>", "Invalid Double Value: '1e5' on Line 1"},
        {"<Properties><String id=\"s\">a<b>c</b></String></Properties>", "Unexpected Section: 'b' on Line 1"},
        {"<Config><String id=\"s\">x</String></Config>", "Invalid Section 'Config' on Line 1"},
        {"<Properties>\n<Float id=\"f\">1</Float></Properties>", "Invalid Section 'Float' on Line 2"},
        {"<Properties><StringArray id=\"l\"><Item>x</Item></StringArray></Properties>",
         "Invalid Section 'Item' on Line 1"},
        {"<Properties>hello<String id=\"s\">x</String></Properties>",
         "Element Not Expected 'hello' on Line 1"},
        {"junk<Properties></Properties>", "Element Not Expected 'junk' on Line 1"},
        {"<Properties><StringArray id=\"l\">x</StringArray></Properties>",
         "Element Not Expected 'x' on Line 1"},
        // The XML parser's own errors come through with the same suffix.
        {"<Properties><String id=\"s\">x</Properties>",
         "End 'Properties' Doesn't Match Start 'String' on Line 1"},
        {"<Properties>\n<String id=\"s\">x</String>\n", "Unexpected End of File on Line 3"},
        {"<Properties>\n<String id=\"s\">x", "Unexpected End of File on Line 2"},
        {"<Properties><String id=\"s\">\x01</String></Properties>", "Illegal Character on Line 1"},
    };
    for (const Case& aCase : aCases)
    {
        OvraAppBase anApp;
        // Each case gets its own app, and the input is printed on failure.
        EXPECT_EQ(ParseText(anApp, aCase.mInput), aCase.mError) << aCase.mInput;
    }
}

TEST(PropertiesParserTest, ValuesBeforeAnErrorStayStored)
{
    OvraAppBase anApp;
    EXPECT_EQ(ParseText(anApp, "<Properties><Integer id=\"a\">1</Integer>\n"
                               "<Integer id=\"b\">x</Integer><Integer id=\"c\">3</Integer></Properties>"),
              "Invalid Integer Value: 'x' on Line 2");
    EXPECT_EQ(anApp.mIntProperties, (std::map<std::string, int>{{"a", 1}}));
}

TEST(PropertiesParserTest, EmptyBufferSucceedsAndStoresNothing)
{
    OvraAppBase anApp;
    // mStringProperties is compared with a freshly built app because the constructor already fills
    // it with texts.
    const OvraAppBase aFresh;
    // The same anApp is reused for all three inputs, so any value stored by mistake would build up
    // and be caught.
    for (const char* aText : {"", " \n ", "<?xml version=\"1.0\"?>"})
    {
        EXPECT_EQ(ParseText(anApp, aText), "") << aText;
        EXPECT_EQ(anApp.mStringProperties, aFresh.mStringProperties);
        EXPECT_TRUE(anApp.mBoolProperties.empty());
        EXPECT_TRUE(anApp.mIntProperties.empty());
        EXPECT_TRUE(anApp.mDoubleProperties.empty());
        EXPECT_TRUE(anApp.mStringVectorProperties.empty());
    }
}

class PropertiesFileTest : public TempDirTest
{
};

TEST_F(PropertiesFileTest, ErrorsNameTheFile)
{
    // Lines ending in CR LF parse the same as LF.
    mDir.Write("good.xml", "<Properties>\r\n<Double id=\"d\">-0.25</Double>\r\n</Properties>\r\n");
    mDir.Write("bad.xml", "<Properties>\n\n<Double id=\"d\">abc</Double>\n</Properties>\n");
    OvraAppBase anApp;
    {
        // Each file gets its own parser, so the first file's result cannot leak into the next
        // error text.
        PropertiesParser aParser(&anApp);
        EXPECT_TRUE(aParser.ParsePropertiesFile("good.xml"));
        EXPECT_EQ(anApp.GetDouble("d"), -0.25);
    }
    {
        PropertiesParser aParser(&anApp);
        EXPECT_FALSE(aParser.ParsePropertiesFile("bad.xml"));
        EXPECT_EQ(aParser.GetErrorText(), "Invalid Double Value: 'abc' on Line 3 in File 'bad.xml'");
    }
    {
        // Nothing was read: no line and no file part.
        PropertiesParser aParser(&anApp);
        EXPECT_FALSE(aParser.ParsePropertiesFile("missing.xml"));
        EXPECT_EQ(aParser.GetErrorText(), "Unable to open file missing.xml");
    }
}
