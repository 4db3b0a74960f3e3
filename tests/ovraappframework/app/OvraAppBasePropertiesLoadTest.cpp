/*
 * Tests how the app loads XML property files into its string, integer, boolean and string-array
 * tables, and how load failures and resource errors reach the user as message boxes. A fixture
 * writes property files into a temporary directory and turns every recorded message box into
 * "caption: text", so one comparison checks the whole popup sequence. Each test makes a TestApp,
 * writes files, calls LoadDefaultProperties or LoadProperties, then checks the values read back
 * and the boxes shown.
 */
#include "TestApp.h"

#include "ovraappframework/media/ResourceManager.h"

#include <filesystem>

using namespace Ovra;
using namespace ovratest;

namespace
{
class AppPropertiesTest : public AppTest
{
protected:
    // The relative paths the tests pass, such as "properties/default.xml", name files in this
    // directory.
    TempDir mDir{true};

    void WriteProperties(const std::string& theName, const std::string& theBody)
    {
        mDir.Write(theName, "<?xml version=\"1.0\"?>\n<Properties>\n" + theBody + "</Properties>\n");
    }

    // Keeps the boxes in the order shown, so comparing vectors checks count, order and text at
    // once.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> aTexts;
        for (const MessageBoxRecord& aBox : mBoxes.Boxes())
            aTexts.push_back(aBox.mCaption + ": " + aBox.mText);
        return aTexts;
    }
};
} // namespace

// Before any load, DIALOG_BUTTON_OK gives a built-in "OK" rather than the caller's default, while
// FATAL_ERROR gives the caller's default. extra.xml is loaded after default.xml, so its Level 2
// replaces 1. DIALOG_BUTTON_CANCEL, named in neither file, still gives its built-in "CANCEL".
TEST_F(AppPropertiesTest, LaterFilesWinAndUnnamedIdsKeepTheirDefaults)
{
    TestApp anApp;
    EXPECT_EQ(anApp.GetString("DIALOG_BUTTON_OK", "Okay"), "OK");
    EXPECT_EQ(anApp.GetString("FATAL_ERROR", "FATAL ERROR"), "FATAL ERROR");

    WriteProperties("properties/default.xml", "<String id=\"DIALOG_BUTTON_OK\">Fine</String>\n"
                                              "<String id=\"FATAL_ERROR\">Fehler</String>\n"
                                              "<Integer id=\"Level\">1</Integer>\n"
                                              "<Boolean id=\"Hints\">yes</Boolean>\n");
    WriteProperties("properties/extra.xml", "<Integer id=\"Level\">2</Integer>\n"
                                            "<StringArray id=\"Names\"><String>a</String></StringArray>\n");
    ASSERT_TRUE(anApp.LoadDefaultProperties());
    // The two flags are the required and signature-check arguments, as in the Case fields of the
    // next test.
    ASSERT_TRUE(anApp.LoadProperties("properties/extra.xml", true, false));

    EXPECT_EQ(anApp.GetString("DIALOG_BUTTON_OK", "Okay"), "Fine");
    EXPECT_EQ(anApp.GetString("FATAL_ERROR", "FATAL ERROR"), "Fehler");
    EXPECT_EQ(anApp.GetString("DIALOG_BUTTON_CANCEL"), "CANCEL");
    EXPECT_EQ(anApp.GetInteger("Level"), 2);
    EXPECT_TRUE(anApp.GetBoolean("Hints"));
    EXPECT_EQ(anApp.GetStringVector("Names"), std::vector<std::string>{"a"});
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(AppPropertiesTest, FailuresAreShownInTheFatalErrorPopup)
{
    struct Case
    {
        const char* mName;
        const char* mFile; // written to properties/default.xml when not null
        bool mRequired;
        bool mCheckSig;
        bool mResult;
        std::vector<std::string> mBoxes;
    };
    const Case aCases[] = {
        {"missing, required", nullptr, true, false, false,
         {"FATAL ERROR: Unable to open properties file properties\\default.xml"}},
        {"missing, not required", nullptr, false, false, true, {}},
        {"signature checked", "<Integer id=\"Level\">3</Integer>\n", true, true, false,
         {"FATAL ERROR: Signature check failed on properties\\default.xml'"}},
        {"parser error", "<Integer id=\"Level\">3</Integer>\n<Boolean id=\"b\">2</Boolean>\n", true, false, false,
         {"FATAL ERROR: Invalid Boolean Value: '2' on Line 4"}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        // Each case starts with no properties folder, so "missing" cases really find no file.
        std::filesystem::remove_all(mDir / "properties");
        if (aCase.mFile != nullptr)
            WriteProperties("properties/default.xml", aCase.mFile);
        mBoxes.Clear();
        // Queues one OK reply for each box the case expects.
        mBoxes.Answer(IDOK, static_cast<int>(aCase.mBoxes.size()));
        TestApp anApp;
        // The file name in each message is echoed with the backslash exactly as passed here. A
        // missing file that is not required returns true and shows nothing.
        EXPECT_EQ(anApp.LoadProperties("properties\\default.xml", aCase.mRequired, aCase.mCheckSig), aCase.mResult);
        EXPECT_EQ(BoxTexts(), aCase.mBoxes);
        // Entries before a parser error stay; a refused signature stores nothing.
        EXPECT_EQ(anApp.GetInteger("Level", 0), std::string(aCase.mName) == "parser error" ? 3 : 0);
    }
}

TEST_F(AppPropertiesTest, PopupTextsComeFromTheStringTable)
{
    TestApp anApp;
    WriteProperties("texts.xml", "<String id=\"UNABLE_OPEN_PROPERTIES\">Cannot read:</String>\n"
                                 "<String id=\"FATAL_ERROR\">Problem</String>\n");
    ASSERT_TRUE(anApp.LoadProperties("texts.xml", true, false));
    mBoxes.Answer(IDOK);
    EXPECT_FALSE(anApp.LoadProperties("gone.xml", true, false));
    // The caption and the message prefix both come from the strings just loaded, and the file name
    // follows the prefix with no space between them.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Problem: Cannot read:gone.xml"});
}

TEST_F(AppPropertiesTest, AResourceErrorIsShownAndEndsTheRunWithCodeOne)
{
    TestApp anApp;
    anApp.mResourceManager->mError = "Failed to load image 'IMAGE_LOGO'";
    mBoxes.Answer(IDOK);
    // With false, the error text is shown under the fatal-error caption and the call returns.
    anApp.ShowResourceError(false);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"FATAL ERROR: Failed to load image 'IMAGE_LOGO'"});

    mBoxes.Clear();
    mBoxes.Answer(IDOK);
    int aCode = -1;
    try
    {
        // With true, the same box is shown and the run then exits with code 1, which surfaces here
        // as a thrown ExitCalled.
        anApp.ShowResourceError(true);
    }
    catch (const ExitCalled& anExit)
    {
        aCode = anExit.mCode;
    }
    EXPECT_EQ(aCode, 1);
    EXPECT_EQ(mBoxes.Boxes().size(), 1u);
}
