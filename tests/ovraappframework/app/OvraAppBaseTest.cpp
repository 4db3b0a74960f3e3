/*
 * Exercises OvraAppBase directly, without a fixture: its five property tables and its role as a
 * WidgetHost. Each property kind has its own map keyed by a case-sensitive id. A getter returns
 * the stored entry when the id is present, otherwise the default the caller passed, and asserts
 * only when the id is missing and no default was given. Setters insert or overwrite, and the host
 * side reports focus, the override cursor and the display interface straight from the
 * application's fields.
 */
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/widgets/FlashWidget.h"
#include "platform/sdl/SdlCursor.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace Ovra;

// Of the five tables, only the string table is filled by the constructor, with eight dialog and
// update-check texts.
TEST(OvraAppBasePropertiesTest, ConstructorFillsTheStringTable)
{
    OvraAppBase anApp;
    const std::map<std::string, std::wstring> anExpected = {
        {"DIALOG_BUTTON_OK", L"OK"},
        {"DIALOG_BUTTON_CANCEL", L"CANCEL"},
        {"UPDATE_CHECK_TITLE", L"Update Check"},
        {"UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ..."},
        {"UP_TO_DATE_TITLE", L"Up to Date"},
        {"UP_TO_DATE_BODY", L"There are no updates available for this product at this time."},
        {"NEW_VERSION_TITLE", L"New Version"},
        {"NEW_VERSION_BODY", L"There is an update available for this product.  Would you like to visit the "
                             L"web site to download it?"},
    };
    EXPECT_EQ(anApp.mStringProperties, anExpected);
    EXPECT_TRUE(anApp.mBoolProperties.empty());
    EXPECT_TRUE(anApp.mIntProperties.empty());
    EXPECT_TRUE(anApp.mDoubleProperties.empty());
    EXPECT_TRUE(anApp.mStringVectorProperties.empty());
    // A table entry wins over the call's default.
    EXPECT_EQ(anApp.GetString("DIALOG_BUTTON_OK", "Okay"), "OK");
}

// With a default, a missing id raises no assert. Without one, each getter asserts once on its own
// map's lookup, in call order, and returns a zero value: false, 0, 0.0, "" or an empty vector.
TEST(OvraAppBasePropertiesTest, MissingIdsGiveDefaultsAndAssertOnlyWithoutOne)
{
    const OvraAppBase anApp;
    {
        ovratest::AssertCatcher aCatcher;
        EXPECT_EQ(anApp.GetString("FATAL_ERROR", "FATAL ERROR"), "FATAL ERROR");
        EXPECT_TRUE(anApp.GetBoolean("b", true));
        EXPECT_EQ(anApp.GetInteger("i", -3), -3);
        EXPECT_EQ(anApp.GetDouble("d", 1.5), 1.5);
        // Ids compare with case.
        EXPECT_EQ(anApp.GetString("dialog_button_ok", "x"), "x");
        EXPECT_TRUE(aCatcher.Records().empty());
    }

    ovratest::AssertCatcher aCatcher;
    EXPECT_FALSE(anApp.GetBoolean("b"));
    EXPECT_EQ(anApp.GetInteger("i"), 0);
    EXPECT_EQ(anApp.GetDouble("d"), 0.0);
    EXPECT_EQ(anApp.GetString("s"), "");
    EXPECT_TRUE(anApp.GetStringVector("v").empty());
    std::vector<std::string> aSeen;
    for (const ovratest::AssertRecord& aRecord : aCatcher.Records())
        aSeen.push_back(aRecord.mExpression);
    EXPECT_EQ(aSeen, (std::vector<std::string>{
                         "anItr != mBoolProperties.end()", "anItr != mIntProperties.end()",
                         "anItr != mDoubleProperties.end()", "anItr != mStringProperties.end()",
                         "anItr != mStringVectorProperties.end()"}));
}

TEST(OvraAppBasePropertiesTest, SettersInsertAndOverwrite)
{
    OvraAppBase anApp;
    anApp.SetString("DIALOG_BUTTON_OK", L"Fine");
    anApp.SetString("T", L"caf\u00E9");
    anApp.SetBoolean("b", true);
    anApp.SetBoolean("b", false);
    anApp.SetInteger("i", 1);
    anApp.SetInteger("i", 2);
    anApp.SetDouble("d", 0.5);
    anApp.SetDouble("d", -0.5);
    // Written straight into the map, since no string-vector setter is used here.
    anApp.mStringVectorProperties["v"] = {"a", "b"};

    ovratest::AssertCatcher aCatcher;
    EXPECT_EQ(anApp.GetString("DIALOG_BUTTON_OK", "OK"), "Fine");
    // The wide text comes back narrowed one byte per character, with é as \xE9.
    EXPECT_EQ(anApp.GetString("T"), "caf\xE9");
    EXPECT_FALSE(anApp.GetBoolean("b", true));
    EXPECT_EQ(anApp.GetInteger("i"), 2);
    EXPECT_EQ(anApp.GetDouble("d"), -0.5);
    EXPECT_EQ(anApp.GetStringVector("v"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(aCatcher.Records().empty());
}

// HasFocus reads mHasFocus, SetOverrideCursor stores its argument even when null, and
// GetDDInterface returns mDDInterface.
TEST(OvraAppBaseWidgetHostTest, EmbeddedControlsSeeFocusOverrideCursorAndDisplay)
{
    OvraAppBase anApp;
    WidgetHost* aHost = &anApp;
    EXPECT_TRUE(aHost->HasFocus());
    anApp.mHasFocus = false;
    EXPECT_FALSE(aHost->HasFocus());
    HCURSOR aCursor = LoadCursorA(nullptr, IDC_ARROW);
    aHost->SetOverrideCursor(aCursor);
    EXPECT_EQ(anApp.mOverrideCursor, aCursor);
    aHost->SetOverrideCursor(nullptr);
    EXPECT_EQ(anApp.mOverrideCursor, nullptr);
    EXPECT_EQ(aHost->GetDDInterface(), anApp.mDDInterface);

    // A widget outside any manager asks the application itself.
    FlashWidget aWidget(1, nullptr);
    // While the app lacks focus, Update pauses the widget (count 1). Once focus is back, the next
    // Update resumes it (count 0).
    aWidget.Update();
    EXPECT_TRUE(aWidget.mPausedForFocus);
    EXPECT_EQ(aWidget.mPauseCount, 1);
    anApp.mHasFocus = true;
    aWidget.Update();
    EXPECT_FALSE(aWidget.mPausedForFocus);
    EXPECT_EQ(aWidget.mPauseCount, 0);
}
