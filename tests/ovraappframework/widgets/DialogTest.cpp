/*
 * Tests Dialog and DialogButton: the buttons each mode makes, the colours and fonts they take, the
 * preferred height, the button layout, the manager order, click results, dragging and drawing.
 * LoggingDialogListener writes "dialog." entries into the fixture's log, next to host calls, and
 * Heard filters them back out. MakeDialog wires the listener both ways, so each logged click
 * carries the dialog's result at the moment of the click. The height and layout expectations are
 * built from TestFont's fixed metrics, which the numbers in each case trace.
 */
#include "WidgetTestSupport.h"

#include "tests/ovraappframework/graphics/ImageTestUtil.h"
#include "tests/ovraappframework/graphics/RecordingImage.h"

#include "ovraappframework/widgets/Dialog.h"
#include "ovraappframework/widgets/DialogButton.h"
#include "ovraappframework/widgets/DialogListener.h"

using namespace Ovra;
using namespace ovratest;

namespace
{
class LoggingDialogListener : public DialogListener
{
public:
    Log* mLog;
    Dialog* mDialog = nullptr; // its result is logged with every click
    explicit LoggingDialogListener(Log* theLog) : mLog(theLog) {}

    void DialogButtonPress(int theDialogId, int theButtonId) override
    {
        mLog->push_back(Fmt("dialog.Press", {theDialogId, theButtonId}));
    }
    void DialogButtonClicked(int theDialogId, int theButtonId) override
    {
        // Logs -1 as the result when no dialog is wired.
        mLog->push_back(Fmt("dialog.Clicked", {theDialogId, theButtonId, mDialog ? mDialog->mResult : -1}));
    }
};

class DialogTest : public WidgetTest
{
protected:
    TestFont mFont; // height 20, ascent 16 with 2 padding, line spacing 24, 10 px a character
    LoggingDialogListener mListener{&mLog};

    Dialog* MakeDialog(int theButtonMode, const std::string& theHeader = "", const std::string& theLines = "",
                       const std::string& theFooter = "", Image* theButtonImage = nullptr)
    {
        // The fourth argument is the modal flag: false here, so IsModal is false, while the
        // listener-less test passes true.
        Dialog* aDialog =
            Make<Dialog>(nullptr, theButtonImage, 7, false, theHeader, theLines, theFooter, theButtonMode);
        aDialog->mDialogListener = &mListener;
        mListener.mDialog = aDialog;
        return aDialog;
    }

    // Keeps only the dialog listener's entries, so host calls such as cursor changes do not break
    // the comparisons.
    Log Heard() const
    {
        Log anEntries;
        for (const std::string& anEntry : mLog)
            if (anEntry.starts_with("dialog."))
                anEntries.push_back(anEntry);
        return anEntries;
    }

    void Click(int x, int y)
    {
        // The move first lets the manager route the press and release to the widget under the
        // point.
        mManager.MouseMove(x, y);
        mManager.MouseDown(x, y, 1);
        mManager.MouseUp(x, y, 1);
    }
};

TEST_F(DialogTest, ButtonModesMakeTheirButtonsAndLabels)
{
    struct Case
    {
        int mMode;
        const char* mYes; // null: no button
        const char* mNo;
    } aCases[] = {
        {0, nullptr, nullptr}, {1, "YES", "NO"},         {2, "OK", "CANCEL"},
        {3, "CONTINUE", nullptr}, {7, nullptr, nullptr}, {-1, nullptr, nullptr},
    };
    for (const Case& aCase : aCases)
    {
        // The footer text is passed in every case. The buttons depend on the mode alone: 1 and 2
        // make two buttons, 3 makes one, and 0, 7 and -1 make none.
        Dialog* aDialog = MakeDialog(aCase.mMode, "H", "L", "CONTINUE");
        // Before any click the result is INT_MAX, and the width stays 0 until a Resize.
        EXPECT_EQ(aDialog->mResult, INT_MAX);
        EXPECT_EQ(aDialog->mWidth, 0);
        EXPECT_FALSE(aDialog->IsModal());
        ASSERT_EQ(aDialog->mYesButton != nullptr, aCase.mYes != nullptr) << aCase.mMode;
        ASSERT_EQ(aDialog->mNoButton != nullptr, aCase.mNo != nullptr) << aCase.mMode;
        if (aCase.mYes != nullptr)
        {
            EXPECT_EQ(aDialog->mYesButton->mId, 1000);
            EXPECT_EQ(aDialog->mYesButton->mLabel, aCase.mYes);
        }
        if (aCase.mNo != nullptr)
        {
            EXPECT_EQ(aDialog->mNoButton->mId, 1001);
            EXPECT_EQ(aDialog->mNoButton->mLabel, aCase.mNo);
        }
    }
}

TEST_F(DialogTest, LabelColoursFollowTheButtonImageAndColoursThreeAndFour)
{
    RecordingImage aButtonImage(30, 40);
    Dialog* aPlain = MakeDialog(2);
    Dialog* anImaged = MakeDialog(2, "", "", "", &aButtonImage);
    // Without a button image the labels are black. With one they are white, and the button height
    // becomes the image's 40 instead of 24.
    EXPECT_EQ(aPlain->mYesButton->GetColor(0), Color(0, 0, 0));
    EXPECT_EQ(aPlain->mNoButton->GetColor(1), Color(0, 0, 0));
    EXPECT_EQ(anImaged->mYesButton->GetColor(0), Color(255, 255, 255));
    EXPECT_EQ(anImaged->mButtonHeight, 40);
    EXPECT_EQ(aPlain->mButtonHeight, 24);

    // Dialog colours 3 and 4 pass to every button as its colours 0 and 1. Colour 5 is not passed
    // on, so the buttons keep (212, 212, 212).
    aPlain->SetColor(3, Color(1, 2, 3));
    aPlain->SetColor(4, Color(4, 5, 6));
    aPlain->SetColor(5, Color(7, 8, 9));
    for (DialogButton* aButton : {aPlain->mYesButton, aPlain->mNoButton})
    {
        EXPECT_EQ(aButton->GetColor(0), Color(1, 2, 3));
        EXPECT_EQ(aButton->GetColor(1), Color(4, 5, 6));
        EXPECT_EQ(aButton->GetColor(5), Color(212, 212, 212));
    }
}

TEST_F(DialogTest, PreferredHeightCountsInsetsTextsAndButtons)
{
    const std::string aTwoLines = "AAAAAAAAAA BBBBBBBBBB CCCCCCCCCC DDDDDDDDDD"; // 34 characters fit a line
    struct Case
    {
        const char* mName;
        int mMode;
        std::string mHeader, mLines, mFooter;
        int mExtraLineSpacing;
        int mExpected;
    } aCases[] = {
        {"nothing", 0, "", "", "", 0, 48},
        {"two buttons only", 2, "", "", "", 0, 80},
        {"header and two buttons", 1, "HEAD", "", "", 0, 48 + 18 + 8 + 8 + 24},
        {"footer button: no footer line", 3, "", "", "GO ON", 0, 48 + 8 + 24},
        {"mode 7: texts only", 7, "HEAD", "", "FOOT", 0, 48 + 18 + 8 + 24},
        {"two body lines", 0, "", aTwoLines, "", 0, 48 + 18 + 24},
        {"everything", 2, "HEAD", aTwoLines, "FOOT", 0, 48 + 18 + 10 + 42 + 8 + 24 + 8 + 8 + 24},
        {"extra line spacing", 0, "", aTwoLines, "", 6, 48 + 18 + 30},
    };
    for (const Case& aCase : aCases)
    {
        Dialog* aDialog = MakeDialog(aCase.mMode, aCase.mHeader, aCase.mLines, aCase.mFooter);
        aDialog->SetHeaderFont(&mFont);
        aDialog->SetLinesFont(&mFont);
        aDialog->mExtraLineSpacing = aCase.mExtraLineSpacing;
        EXPECT_EQ(aDialog->GetPreferredHeight(400), aCase.mExpected) << aCase.mName;
    }

    // Background insets count with the content insets, and narrow the body.
    // 340 pixels of text: one line at a width of 340 + 48 + 8 + 4.
    Dialog* anInset = MakeDialog(0, "", "AAAAAAAAAA BBBBBBBBBB CCCCCCCCCC D");
    anInset->SetLinesFont(&mFont);
    // These insets add 4 + 6 = 10 to the height. At 399 the 34-character line no longer fits, so
    // the body wraps to a second line of 24.
    anInset->mBackgroundInsets = Insets(3, 4, 5, 6);
    EXPECT_EQ(anInset->GetPreferredHeight(400), 48 + 10 + 18);
    EXPECT_EQ(anInset->GetPreferredHeight(399), 48 + 10 + 18 + 24);
}

TEST_F(DialogTest, MissingFontsComeFromTheHostAtFourteenAndTwelvePoints)
{
    Dialog* aDialog = MakeDialog(0, "HEAD", "BODY");
    mManager.AddWidget(aDialog);
    // With no fonts set, the dialog asks the host for two fonts on the first height query. The
    // last request checked is 12 point, unstyled, in the face shown.
    EXPECT_EQ(aDialog->GetPreferredHeight(400), 48 + 18 + 10 + 18);
    EXPECT_EQ(mHost.mFontRequests, 2);
    EXPECT_EQ(mHost.mFace, "Arial Unicode MS");
    EXPECT_EQ(mHost.mPointSize, 12);
    EXPECT_EQ(mHost.mCharSet, 0);
    EXPECT_FALSE(mHost.mStyled);
    // A second query asks for no more fonts, because the first ones are kept.
    aDialog->GetPreferredHeight(400);
    EXPECT_EQ(mHost.mFontRequests, 2);
}

TEST_F(DialogTest, ButtonsAreLaidOutInManagerCoordinatesOnEveryResize)
{
    struct Case
    {
        const char* mName;
        int mMode;
        Insets mBackground;
        int mSideMargin;
        Rect mYes, mNo;
    } aCases[] = {
        {"two buttons", 2, Insets(), 0, Rect(124, 202, 172, 24), Rect(304, 202, 172, 24)},
        {"side margin", 1, Insets(), 10, Rect(134, 202, 162, 24), Rect(304, 202, 162, 24)},
        {"background insets", 2, Insets(4, 0, 6, 3), 0, Rect(128, 199, 167, 24), Rect(303, 199, 167, 24)},
        {"one button", 3, Insets(4, 0, 6, 3), 10, Rect(128, 199, 342, 24), Rect()},
    };
    for (const Case& aCase : aCases)
    {
        Dialog* aDialog = MakeDialog(aCase.mMode, "", "", "GO");
        aDialog->mBackgroundInsets = aCase.mBackground;
        aDialog->mButtonSideMargin = aCase.mSideMargin;
        aDialog->Resize(100, 50, 400, 200);
        EXPECT_EQ(aDialog->mYesButton->GetRect(), aCase.mYes) << aCase.mName;
        if (aDialog->mNoButton != nullptr)
        {
            EXPECT_EQ(aDialog->mNoButton->GetRect(), aCase.mNo) << aCase.mName;
        }

        // A move carries the buttons along.
        aDialog->Move(90, 40);
        EXPECT_EQ(aDialog->mYesButton->mX, aCase.mYes.mX - 10) << aCase.mName;
        EXPECT_EQ(aDialog->mYesButton->mY, aCase.mYes.mY - 10) << aCase.mName;
    }
}

TEST_F(DialogTest, ButtonsStandJustAboveTheDialogInTheManager)
{
    Probe* aBelow = MakeProbe("below", &mManager, 0, 0, 10, 10);
    Dialog* aDialog = MakeDialog(2);
    aDialog->Resize(10, 10, 180, 120);
    mManager.AddWidget(aDialog);
    Probe* anAbove = MakeProbe("above", &mManager, 0, 0, 10, 10);
    auto Order = [&]() { return std::vector<Widget*>(mManager.mWidgets.begin(), mManager.mWidgets.end()); };
    // Adding the dialog puts its yes and no buttons straight after it in the manager.
    EXPECT_EQ(Order(), (std::vector<Widget*>{aBelow, aDialog, aDialog->mYesButton, aDialog->mNoButton, anAbove}));

    mManager.BringToFront(aDialog);
    // Bringing the dialog to the front or back moves its buttons with it, just above it, but in
    // the order no then yes.
    EXPECT_EQ(Order(), (std::vector<Widget*>{aBelow, anAbove, aDialog, aDialog->mNoButton, aDialog->mYesButton}));
    mManager.BringToBack(aDialog);
    EXPECT_EQ(Order(), (std::vector<Widget*>{aDialog, aDialog->mNoButton, aDialog->mYesButton, aBelow, anAbove}));

    mManager.RemoveWidget(aDialog);
    EXPECT_EQ(Order(), (std::vector<Widget*>{aBelow, anAbove}));
    // Removing the dialog removes its buttons too and clears their manager and parent.
    EXPECT_EQ(aDialog->mYesButton->mWidgetManager, nullptr);
    EXPECT_EQ(aDialog->mNoButton->mParent, nullptr);
}

TEST_F(DialogTest, ButtonsReportTheirIdsWithTheResultSetBeforeTheClick)
{
    Dialog* aDialog = MakeDialog(2);
    aDialog->Resize(0, 0, 200, 100); // yes (24, 52, 72, 24), no (104, 52, 72, 24)
    mManager.AddWidget(aDialog);

    // x 110 falls in the no button (104 to 175). The result 1001 is set before the Clicked
    // callback, so the logged click already shows it.
    Click(110, 60);
    EXPECT_EQ(aDialog->mResult, 1001);
    Click(30, 60);
    EXPECT_EQ(aDialog->mResult, 1000);
    EXPECT_EQ(Heard(), (Log{"dialog.Press(7,1001)", "dialog.Clicked(7,1001,1001)", "dialog.Press(7,1000)",
                            "dialog.Clicked(7,1000,1000)"}));

    // Other ids reach the dialog's button-listener side and are ignored.
    mLog.clear();
    // Ids other than 1000 and 1001 change nothing and reach no listener.
    aDialog->ButtonPress(1002);
    aDialog->ButtonClicked(999);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(aDialog->mResult, 1000);
}

TEST_F(DialogTest, ADialogWithoutAListenerStillTakesItsResult)
{
    // No application exists here, so the dialog starts without a listener.
    Dialog* aDialog = Make<Dialog>(nullptr, nullptr, 3, true, "", "", "", 1);
    EXPECT_EQ(aDialog->mDialogListener, nullptr);
    aDialog->Resize(0, 0, 200, 100);
    mManager.AddWidget(aDialog);
    // The click still sets the result with no listener to tell.
    Click(110, 60);
    EXPECT_EQ(aDialog->mResult, 1001);
    EXPECT_TRUE(aDialog->IsModal());
}

TEST_F(DialogTest, DraggingByAPressMovesTheDialogWithinEightPixelsOfTheEdges)
{
    struct Case
    {
        const char* mName;
        int mToX, mToY;
        Rect mExpected;
        int mGrabX, mGrabY;
    } aCases[] = {
        {"inside", 70, 75, Rect(60, 65, 100, 80), 10, 10},
        {"far right and down", 400, 400, Rect(108, 128, 100, 80), 91, 71},
        {"far left and up", -300, -300, Rect(-8, -8, 100, 80), 8, 8},
    };
    for (const Case& aCase : aCases)
    {
        Dialog* aDialog = MakeDialog(0);
        aDialog->Resize(50, 50, 100, 80);
        mManager.AddWidget(aDialog);
        mLog.clear();

        mManager.MouseMove(60, 60);
        mManager.MouseDown(60, 60, 1);
        EXPECT_TRUE(aDialog->mDragging) << aCase.mName;
        mManager.MouseMove(aCase.mToX, aCase.mToY);
        EXPECT_EQ(aDialog->GetRect(), aCase.mExpected) << aCase.mName;
        EXPECT_EQ(aDialog->mDragMouseX, aCase.mGrabX) << aCase.mName;
        EXPECT_EQ(aDialog->mDragMouseY, aCase.mGrabY) << aCase.mName;
        mManager.MouseUp(aCase.mToX, aCase.mToY, 1);
        EXPECT_FALSE(aDialog->mDragging) << aCase.mName;

        Log aCursors;
        for (const std::string& anEntry : mLog)
            if (anEntry.starts_with("host.SetCursor(2") || anEntry.starts_with("host.SetCursor(0"))
                aCursors.push_back(anEntry);
        // Filtered to these two cursors: the press sets 2 and the release restores 0.
        EXPECT_EQ(aCursors, (Log{"host.SetCursor(2)", "host.SetCursor(0)"})) << aCase.mName;
        mManager.RemoveWidget(aDialog);
    }
}

TEST_F(DialogTest, ARightPressDragsButADoubleClickDoesNot)
{
    Dialog* aDialog = MakeDialog(0);
    aDialog->Resize(50, 50, 100, 80);
    mManager.AddWidget(aDialog);

    mManager.MouseMove(60, 60);
    // A press with a count of 2 starts no drag, so the later move leaves the dialog where it is.
    mManager.MouseDown(60, 60, 2);
    EXPECT_FALSE(aDialog->mDragging);
    mManager.MouseMove(80, 80);
    EXPECT_EQ(aDialog->GetRect(), Rect(50, 50, 100, 80));
    mManager.MouseUp(80, 80, 1);

    // A count of -1 starts a drag: the move of (10, -10) takes the dialog from (50, 50) to (60,
    // 40).
    mManager.MouseDown(80, 80, -1);
    EXPECT_TRUE(aDialog->mDragging);
    mManager.MouseMove(90, 70);
    EXPECT_EQ(aDialog->GetRect(), Rect(60, 40, 100, 80));
    mManager.MouseUp(90, 70, -1);
    EXPECT_FALSE(aDialog->mDragging);
}

TEST_F(DialogTest, FontsMayBeTheDialogsOwn)
{
    Dialog* aDialog = MakeDialog(2, "HEAD", "BODY");
    aDialog->SetHeaderFont(&mFont);
    aDialog->SetLinesFont(&mFont);
    // Passing a dialog or button font back to its own setter must leave usable fonts behind.
    // Afterwards each button holds its own font of height 20.
    aDialog->SetHeaderFont(aDialog->mHeaderFont);
    aDialog->SetLinesFont(aDialog->mLinesFont);
    aDialog->SetButtonFont(&mFont);
    aDialog->SetButtonFont(aDialog->mYesButton->mFont);
    aDialog->SetButtonFont(aDialog->mNoButton->mFont);
    ASSERT_NE(aDialog->mYesButton->mFont, nullptr);
    EXPECT_NE(aDialog->mYesButton->mFont, aDialog->mNoButton->mFont);
    EXPECT_EQ(aDialog->mYesButton->mFont->GetHeight(), 20);
    EXPECT_EQ(aDialog->GetPreferredHeight(400), 48 + 18 + 10 + 18 + 8 + 8 + 24);

    // Null clears the button fonts.
    aDialog->SetButtonFont(nullptr);
    EXPECT_EQ(aDialog->mNoButton->mFont, nullptr);
}

TEST_F(DialogTest, DrawsFrameShadowAndTextsAtTheirPlaces)
{
    Dialog* aDialog = MakeDialog(0, "HI", "ONE", "FT");
    aDialog->SetHeaderFont(&mFont);
    aDialog->SetLinesFont(&mFont);
    aDialog->SetColor(5, Color(80, 0, 0));
    aDialog->SetColor(6, Color(0, 90, 0));
    aDialog->Resize(0, 0, 100, 130);

    auto aScreen = MakeImage(120, 140, 0xFF0000FF);
    Graphics g(aScreen.get());
    aDialog->Draw(&g);

    // The 100 x 130 dialog is drawn on a blue screen. Pixel 11 is untouched, the outline in colour
    // 6 (90 is 0x5A) starts at 12, and the fill in colour 5 starts at 13. The outline's far corner
    // is at (87, 117).
    EXPECT_EQ(PixelAt(*aScreen, 11, 11), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(*aScreen, 12, 12), 0xFF005A00u); // outline
    EXPECT_EQ(PixelAt(*aScreen, 87, 117), 0xFF005A00u);
    EXPECT_EQ(PixelAt(*aScreen, 13, 13), 0xFF500000u); // fill
    EXPECT_EQ(PixelAt(*aScreen, 86, 116), 0xFF500000u);
    // The shadow covers the right column and bottom row, halving the blue to about 128. It does
    // not reach (99, 20).
    for (auto [x, y] : {std::pair{99, 30}, std::pair{30, 129}}) // the shadow halves the blue behind
    {
        const uint32_t aPixel = PixelAt(*aScreen, x, y);
        EXPECT_EQ(aPixel & 0xFFFF00, 0u) << x << "," << y;
        EXPECT_NEAR(static_cast<int>(aPixel & 0xFF), 128, 1) << x << "," << y;
    }
    EXPECT_EQ(PixelAt(*aScreen, 99, 20), 0xFF0000FFu);

    // Header centred at baseline 24 + 14; body from 38 + 4 + 10 = 52 (baseline 66) for 18
    // pixels; footer at 70 + 8 + 24.
    TestFont* aHeader = static_cast<TestFont*>(aDialog->mHeaderFont);
    TestFont* aLines = static_cast<TestFont*>(aDialog->mLinesFont);
    ASSERT_EQ(aHeader->mCalls.size(), 2u);
    EXPECT_EQ(aHeader->mCalls[0].mText, "HI");
    // The header "HI" is 20 pixels wide, so centring it in 100 puts it at x 40. The footer is
    // drawn with the header font at y 102, and the body is drawn in yellow.
    EXPECT_EQ(aHeader->mCalls[0].mX, 40);
    EXPECT_EQ(aHeader->mCalls[0].mY, 38);
    EXPECT_EQ(aHeader->mCalls[0].mColor, Color(255, 255, 255));
    EXPECT_EQ(aHeader->mCalls[1].mText, "FT");
    EXPECT_EQ(aHeader->mCalls[1].mY, 102);
    ASSERT_EQ(aLines->Texts(), (std::vector<std::string>{"ONE"}));
    EXPECT_EQ(aLines->mCalls.back().mY, 66);
    EXPECT_EQ(aLines->mCalls.back().mColor, Color(255, 255, 0));
}

TEST_F(DialogTest, FooterButtonModeDrawsNoFooterText)
{
    Dialog* aDialog = MakeDialog(3, "", "", "GO");
    aDialog->SetHeaderFont(&mFont);
    aDialog->SetLinesFont(&mFont);
    aDialog->Resize(0, 0, 100, 100);
    auto aScreen = MakeImage(100, 100);
    Graphics g(aScreen.get());
    aDialog->Draw(&g);
    // In mode 3 the footer "GO" is not drawn with the header font, and with no header there are no
    // calls at all.
    EXPECT_TRUE(static_cast<TestFont*>(aDialog->mHeaderFont)->mCalls.empty());
}

TEST_F(DialogTest, ImageButtonDrawsTheWholeImageAsABoxShiftedWhilePressed)
{
    // 3 x 3 source: every cell one pixel, told apart by colour.
    auto aSource = MakeImage(3, 3, std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004,
                                                         0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008,
                                                         0xFF000009});
    // No listener is given. The button is 5 x 4, so the 3 x 3 source is stretched over it.
    DialogButton* aButton = Make<DialogButton>(aSource.get(), 1000, nullptr);
    aButton->Resize(0, 0, 5, 4);
    mManager.AddWidget(aButton);

    auto Draw = [&](int theOffset)
    {
        auto aScreen = MakeImage(8, 8, 0xFF0000FF);
        Graphics g(aScreen.get());
        aButton->Draw(&g);
        // The first cell lands at the offset corner, the last cell at (4, 3) and the centre cell
        // at (2, 1).
        EXPECT_EQ(PixelAt(*aScreen, theOffset, theOffset), 0xFF000001u);
        EXPECT_EQ(PixelAt(*aScreen, 4 + theOffset, 3 + theOffset), 0xFF000009u);
        EXPECT_EQ(PixelAt(*aScreen, 2 + theOffset, 1 + theOffset), 0xFF000005u);
        if (theOffset > 0)
        {
            EXPECT_EQ(PixelAt(*aScreen, 0, 0), 0xFF0000FFu);
        }
    };
    Draw(0);
    mManager.MouseMove(2, 2);
    // While pressed, the image shifts down and right by one pixel, leaving (0, 0) blue.
    mManager.MouseDown(2, 2, 1);
    Draw(1);
    mManager.MouseUp(2, 2, 1);
}
} // namespace
