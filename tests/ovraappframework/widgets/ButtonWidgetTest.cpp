/*
 * Exercises a button widget's drawing (bevelled colour face, label placement, state images,
 * owner-drawn position) and its mouse handling (hover fades, press and release reports, window
 * focus), then a hyperlink built on the same listener interface. Each test makes its widgets on
 * the fixture's manager and drives them through that manager's mouse and UpdateFrame calls, so
 * hover fades and down ticks only advance between frames. Listener callbacks and the widgets' own
 * entries share one log, which Heard filters. Results are read either as pixels of a memory image
 * or as the draw calls a RecordingImage or TestFont records.
 */
#include "WidgetTestSupport.h"

#include "tests/ovraappframework/graphics/ImageTestUtil.h"
#include "tests/ovraappframework/graphics/RecordingImage.h"

#include "ovraappframework/widgets/HyperlinkWidget.h"

#include <map>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Fill of fresh screens, so any pixel that differs from it was drawn.
const uint32_t BACKGROUND = 0xFF102030;

class ButtonWidgetTest : public WidgetTest
{
protected:
    // Writes into the same log as the logged widgets, which is why Heard has to filter by prefix.
    LoggingListener mListener{&mLog};

    // Every button gets id 7, which is the number the expected listener entries carry. A null
    // listener argument also falls back to mListener, so a button without a listener has to be
    // made through MakeLogged directly.
    LoggedButton* MakeButton(int x, int y, int w, int h, ButtonListener* theListener = nullptr)
    {
        return MakeLogged<LoggedButton>("b", &mManager, x, y, w, h, 7,
                                        theListener ? theListener : &mListener);
    }

    // Valid only while the font came from the test host or from SetFont copying a TestFont.
    static TestFont* FontOf(ButtonWidget* theButton) { return static_cast<TestFont*>(theButton->mFont); }

    // Listener entries only.
    Log Heard() const
    {
        // Keeps the listener entries in the order they were logged.
        Log anEntries;
        for (const std::string& anEntry : mLog)
            if (anEntry.starts_with("listener."))
                anEntries.push_back(anEntry);
        return anEntries;
    }

    // Compares theImage with rows of letters, each standing for a colour of theKey; names
    // the first pixel that differs.
    static void ExpectPixels(MemoryImage& theImage, const std::vector<std::string>& theRows,
                             const std::map<char, uint32_t>& theKey)
    {
        // Checks only the listed rows and columns, so a shorter picture leaves the rest of the
        // image unchecked. The at lookup throws on a letter missing from the key.
        for (int y = 0; y < static_cast<int>(theRows.size()); y++)
            for (int x = 0; x < static_cast<int>(theRows[y].size()); x++)
            {
                const uint32_t anExpected = theKey.at(theRows[y][x]);
                if (PixelAt(theImage, x, y) != anExpected)
                {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex
                                  << PixelAt(theImage, x, y) << ", expected " << anExpected << " ('"
                                  << theRows[y][x] << "')";
                    // Stops at the first difference so one shifted edge reports a single failure
                    // rather than dozens.
                    return;
                }
            }
    }
};

// Colour table entries told apart by their red channel.
const int FACE_COLORS[6][3] = {{1, 0, 0}, {2, 0, 0}, {30, 0, 0}, {40, 0, 0}, {50, 0, 0}, {60, 0, 0}};
// The reds 0x1E, 0x28, 0x32 and 0x3C are 30, 40, 50 and 60, so D, L, M and B are table entries 2
// to 5; entries 0 and 1 (reds 1 and 2) are the label colours checked further down.
const std::map<char, uint32_t> FACE_KEY = {
    {'.', BACKGROUND}, {'D', 0xFF1E0000}, {'L', 0xFF280000}, {'M', 0xFF320000}, {'B', 0xFF3C0000}};
} // namespace

// Up, the outer top and left edges use L and the bottom and right use D, with an inner M edge
// around the B face; pressed, these swap and the inner edge moves to the top and left.
TEST_F(ButtonWidgetTest, ColourFaceBevelsUpAndPressed)
{
    LoggedButton* b = MakeButton(0, 0, 6, 5);
    b->SetColors(FACE_COLORS, 6);
    // One pixel wider and taller than the button, so the '.' column and row catch any drawing past
    // its right or bottom edge.
    auto aScreen = MakeImage(7, 6, BACKGROUND);
    Graphics g(aScreen.get());

    b->Draw(&g);
    // clang-format off
    ExpectPixels(*aScreen,
                 {"LLLLLD.",
                  "LBBBMD.",
                  "LBBBMD.",
                  "LMMMMD.",
                  "DDDDDD.",
                  "......."},
                 FACE_KEY);
    // clang-format on

    b->mIsDown = true;
    // Down alone is drawn like hovering, so the pressed look needs both flags.
    b->mIsOver = true;
    b->Draw(&g);
    // clang-format off
    ExpectPixels(*aScreen,
                 {"DDDDDL.",
                  "DMMMBL.",
                  "DMBBBL.",
                  "DBBBBL.",
                  "LLLLLL.",
                  "......."},
                 FACE_KEY);
    // clang-format on

    // Disabled, a colour face looks up.
    b->mDisabled = true;
    b->Draw(&g);
    EXPECT_EQ(PixelAt(*aScreen, 0, 0), FACE_KEY.at('L'));

    // Inverted, an untouched button looks pressed and a pressed one up.
    b->mDisabled = false;
    b->mInvertDown = true;
    // Down, over and inverted together: the corner comes out L, the up look.
    b->Draw(&g);
    EXPECT_EQ(PixelAt(*aScreen, 0, 0), FACE_KEY.at('L'));
    b->mIsDown = false;
    b->Draw(&g);
    EXPECT_EQ(PixelAt(*aScreen, 0, 0), FACE_KEY.at('D'));
}

// With only two table entries the bevel colours are missing, and every pixel of the button, face
// included, comes out opaque black.
TEST_F(ButtonWidgetTest, ShortColourTableDrawsBlackEdges)
{
    LoggedButton* b = MakeButton(0, 0, 6, 5);
    // Fewer than the six entries SetColors filled.
    b->mColors.resize(2);
    auto aScreen = MakeImage(6, 5, BACKGROUND);
    Graphics g(aScreen.get());
    b->Draw(&g);
    EXPECT_EQ(PixelsNot(*aScreen, 0xFF000000), (std::set<std::pair<int, int>>{}));
}

TEST_F(ButtonWidgetTest, ColourFaceLabelPlacementAndColour)
{
    LoggedButton* b = MakeButton(0, 0, 60, 30);
    // Centred x is (60 - 20) / 2 = 20; alignment 1 puts it at 60 - 20 = 40 and alignment 2 at 0.
    b->mLabel = "ab"; // 20 wide; ascent 16: y = (30 + 16 - 2 - 1) / 2 = 21
    b->SetColors(FACE_COLORS, 6);
    b->SetFont(&mHost.mFont);
    RecordingImage aScreen(60, 30);
    Graphics g(&aScreen);

    struct Case
    {
        int mAlign;
        bool mDown;
        bool mOver;
        int mX, mY;
        int mRed;
    };
    // Only down plus over moves the label, by one pixel to (21, 22). Over uses table entry 1 (red
    // 2), and down without over looks like up, at (20, 21) in entry 0.
    const Case aCases[] = {
        {0, false, false, 20, 21, 1}, {1, false, false, 40, 21, 1}, {2, false, false, 0, 21, 1},
        {0, false, true, 20, 21, 2},  {0, true, true, 21, 22, 2},   {0, true, false, 20, 21, 1},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(std::to_string(aCase.mAlign) + std::to_string(aCase.mDown) +
                     std::to_string(aCase.mOver));
        // Cleared so each case sees exactly the one string its own Draw call wrote.
        FontOf(b)->mCalls.clear();
        b->mLabelAlign = aCase.mAlign;
        b->mIsDown = aCase.mDown;
        b->mIsOver = aCase.mOver;
        b->Draw(&g);
        ASSERT_EQ(FontOf(b)->mCalls.size(), 1u);
        EXPECT_EQ(FontOf(b)->mCalls[0].mX, aCase.mX);
        EXPECT_EQ(FontOf(b)->mCalls[0].mY, aCase.mY);
        EXPECT_EQ(FontOf(b)->mCalls[0].mColor.mRed, aCase.mRed);
    }

    // Without a frame only the label is drawn.
    aScreen.mCalls.clear();
    // The screen records no call at all while the font still records the label, since text goes
    // through the font rather than the image.
    b->mNoFrame = true;
    b->Draw(&g);
    EXPECT_TRUE(aScreen.mCalls.empty());
    EXPECT_EQ(FontOf(b)->Texts().back(), "ab");
}

// With mNoAutoDraw, Draw leaves the screen untouched. DrawAtOwnPosition adds the button's position
// (3, 4) to the existing translation (1, 1), giving (4, 5), and then leaves the translation as it
// found it.
TEST_F(ButtonWidgetTest, OwnerDrawnButtonDrawsOnlyAtItsOwnPosition)
{
    LoggedButton* b = MakeButton(3, 4, 6, 5);
    b->mNoAutoDraw = true;
    auto aScreen = MakeImage(12, 12, BACKGROUND);
    Graphics g(aScreen.get());
    b->Draw(&g);
    EXPECT_EQ(PixelsNot(*aScreen, BACKGROUND), (std::set<std::pair<int, int>>{}));

    g.Translate(1, 1);
    b->DrawAtOwnPosition(&g);
    EXPECT_EQ(PixelsNot(*aScreen, BACKGROUND), RectPixels(4, 5, 6, 5));
    EXPECT_EQ(g.mTransX, 1);
}

// The state images are told apart on a recording screen: which image is drawn where,
// with which tint.
TEST_F(ButtonWidgetTest, StateImageChoice)
{
    auto anUp = MakeImage(8, 6, 0xFF0000FF);
    auto anOver = MakeImage(8, 6, 0xFF00FF00);
    auto aDown = MakeImage(8, 6, 0xFFFF0000);
    auto aDisabled = MakeImage(8, 6, 0xFF808080);
    // An image pointer missing from this map would read back as an empty name.
    std::map<Image*, std::string> aNames = {
        {anUp.get(), "up"}, {anOver.get(), "over"}, {aDown.get(), "down"}, {aDisabled.get(), "disabled"}};

    struct Case
    {
        const char* mName;
        bool mDisabled, mDown, mOver;
        double mFade;
        bool mHasOver, mHasDown;
        std::vector<std::string> mExpected; // "image@x,y/alpha"
    };
    // Alpha 76 is 0.3 * 255 = 76.5 truncated, blended over a full-strength up image. Disabled wins
    // over every other state. Pressed offsets the image: (2, 2) for the down image, (1, 1) when it
    // falls back to over or up.
    const Case aCases[] = {
        {"disabled", true, false, false, 0, true, true, {"disabled@0,0/255"}},
        {"fading in", false, false, true, 0.3, true, true, {"up@0,0/255", "over@0,0/76"}},
        {"faded in", false, false, true, 1.0, true, true, {"over@0,0/255"}},
        {"fade without over image", false, false, true, 0.5, false, true, {"up@0,0/255"}},
        {"over", false, false, true, 0, true, true, {"over@0,0/255"}},
        {"held outside", false, true, false, 0, true, true, {"over@0,0/255"}},
        {"up", false, false, false, 0, true, true, {"up@0,0/255"}},
        {"pressed", false, true, true, 0, true, true, {"down@2,2/255"}},
        {"pressed without down", false, true, true, 0, true, false, {"over@1,1/255"}},
        {"pressed with up only", false, true, true, 0, false, false, {"up@1,1/255"}},
        {"disabled and pressed", true, true, true, 0, true, true, {"disabled@0,0/255"}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        LoggedButton* b = MakeButton(0, 0, 40, 30);
        b->mButtonImage = anUp.get();
        b->mOverImage = aCase.mHasOver ? anOver.get() : nullptr;
        b->mDownImage = aCase.mHasDown ? aDown.get() : nullptr;
        b->mDisabledImage = aDisabled.get();
        b->mDisabled = aCase.mDisabled;
        b->mIsDown = aCase.mDown;
        b->mIsOver = aCase.mOver;
        b->mOverFade = aCase.mFade;

        RecordingImage aScreen(40, 30);
        Graphics g(&aScreen);
        b->Draw(&g);
        std::vector<std::string> aDrawn;
        for (const ImageCall& aCall : aScreen.CallsOf("Blt"))
            aDrawn.push_back(aNames[aCall.mSrcImage] + "@" + std::to_string(static_cast<int>(aCall.mX)) +
                             "," + std::to_string(static_cast<int>(aCall.mY)) + "/" +
                             std::to_string(aCall.mColor.mAlpha));
        EXPECT_EQ(aDrawn, aCase.mExpected);
        // The blend at partial alpha must not leave image tinting switched on in the Graphics.
        EXPECT_FALSE(g.GetTintImages());
    }
}

// The rectangle's position (99, 99) plays no part. The whole 8x6 image is stretched into a 40x20
// area at the button's origin.
TEST_F(ButtonWidgetTest, StateRectanglesStretchAndAStateWithoutItsImageDrawsNone)
{
    auto anUp = MakeImage(8, 6, 0xFF0000FF);
    LoggedButton* b = MakeButton(0, 0, 60, 40);
    b->mButtonImage = anUp.get();
    b->mButtonRect = Rect(99, 99, 40, 20);
    RecordingImage aScreen(60, 40);
    Graphics g(&aScreen);
    b->Draw(&g);
    ASSERT_EQ(aScreen.CallsOf("StretchBlt").size(), 1u);
    EXPECT_EQ(aScreen.CallsOf("StretchBlt")[0].mRect, Rect(0, 0, 40, 20));
    EXPECT_EQ(aScreen.CallsOf("StretchBlt")[0].mSrcRect, Rect(0, 0, 8, 6));

    // A down rectangle without a down image: the pressed look has no image at all.
    aScreen.mCalls.clear();
    // A state with a rectangle but no image draws nothing, rather than falling back to the up
    // image.
    b->mDownRect = Rect(0, 0, 40, 20);
    b->mIsDown = true;
    b->mIsOver = true;
    b->Draw(&g);
    EXPECT_TRUE(aScreen.mCalls.empty());
}

TEST_F(ButtonWidgetTest, FadeInReachesFullStrengthOnTheFourthUpdate)
{
    struct Case
    {
        double mStep;
        int mUpdates;
    };
    auto anOver = MakeImage(4, 4, 0xFF00FF00);
    // Ten additions of 0.1 in doubles sum to just under 1.0, so with that step the eleventh update
    // is the one that reaches 1.0, clamped rather than overshooting.
    for (const Case& aCase : {Case{0.25, 4}, Case{0.1, 11}})
    {
        SCOPED_TRACE(aCase.mStep);
        // Each case starts from an empty manager, and MouseExit at the end of the loop drops the
        // previous hover.
        mManager.RemoveAllWidgets();
        LoggedButton* b = MakeButton(0, 0, 40, 30);
        b->mOverImage = anOver.get();
        b->mFadeInStep = aCase.mStep;
        mManager.MouseMove(5, 5);
        // One update past the last step, to show the button stops marking itself dirty once the
        // fade is done.
        for (int i = 1; i <= aCase.mUpdates + 1; i++)
        {
            b->mDirty = false;
            mManager.UpdateFrame();
            EXPECT_EQ(b->mDirty, i <= aCase.mUpdates) << i;
            EXPECT_EQ(b->mOverFade == 1.0, i >= aCase.mUpdates) << i;
            EXPECT_LE(b->mOverFade, 1.0);
        }
        mManager.MouseExit(0, 0);
    }
}

TEST_F(ButtonWidgetTest, FadeOutStartsFromFullAndIsGoneOnTheFourthUpdate)
{
    auto anOver = MakeImage(4, 4, 0xFF00FF00);
    LoggedButton* b = MakeButton(0, 0, 40, 30);
    b->mOverImage = anOver.get();
    b->mFadeOutStep = 0.25;
    mManager.MouseMove(5, 5);
    // Without a fade-in step the fade stays 0, which while hovering means the over image is drawn
    // in full.
    EXPECT_EQ(b->mOverFade, 0);
    mManager.MouseMove(100, 100);
    // Leaving starts the fade-out from full strength.
    EXPECT_EQ(b->mOverFade, 1);
    for (int i = 1; i <= 5; i++)
    {
        b->mDirty = false;
        mManager.UpdateFrame();
        EXPECT_EQ(b->mDirty, i <= 4) << i;
        // The fade goes 0.75, 0.5, 0.25, then 0 from the fourth update on, after which nothing is
        // marked.
        EXPECT_EQ(b->mOverFade, i >= 4 ? 0.0 : 1.0 - 0.25 * i) << i;
    }

    // Entering again without a fade-in step shows the over image in full at once.
    b->mOverFade = 0.5;
    mManager.MouseMove(5, 5);
    EXPECT_EQ(b->mOverFade, 0);
}

// The press arrives without a prior move, so enter and a move in widget coordinates (20 - 10 = 10)
// come first. A down tick is logged only on frames while the pointer is over the button, so the
// frame spent outside logs none. A release outside gives no click.
TEST_F(ButtonWidgetTest, PressMoveOffReleaseReportsOnlyThePress)
{
    MakeButton(10, 10, 40, 30);
    mManager.MouseDown(20, 20, 1);
    mManager.UpdateFrame();
    mManager.MouseMove(100, 100);
    mManager.UpdateFrame();
    mManager.MouseMove(20, 21);
    mManager.UpdateFrame();
    mManager.MouseMove(100, 100);
    mManager.MouseUp(100, 100, 1);
    mManager.UpdateFrame();
    EXPECT_EQ(Heard(), (Log{"listener.ButtonMouseEnter(7)", "listener.ButtonMouseMove(7,10,10)",
                            "listener.ButtonPress(7,1)", "listener.ButtonDownTick(7)",
                            "listener.ButtonMouseLeave(7)", "listener.ButtonMouseEnter(7)",
                            "listener.ButtonDownTick(7)", "listener.ButtonMouseLeave(7)"}));
}

TEST_F(ButtonWidgetTest, EveryMouseButtonClicksButOnlyWithWindowFocus)
{
    LoggedButton* b = MakeButton(10, 10, 40, 30);
    mManager.MouseMove(20, 20);
    struct Case
    {
        int mPress;
        int mRelease;
        Log mExpected;
    };
    // The press is reported as 2 only for codes 2 and -2; every other code here is reported as 1.
    // The release code does not change the click.
    const Case aCases[] = {
        {1, 1, {"listener.ButtonPress(7,1)", "listener.ButtonClicked(7)"}},
        {2, 1, {"listener.ButtonPress(7,2)", "listener.ButtonClicked(7)"}},
        {-1, -1, {"listener.ButtonPress(7,1)", "listener.ButtonClicked(7)"}},
        {-2, -1, {"listener.ButtonPress(7,2)", "listener.ButtonClicked(7)"}},
        {3, 3, {"listener.ButtonPress(7,1)", "listener.ButtonClicked(7)"}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mPress);
        mLog.clear();
        mManager.MouseDown(20, 20, aCase.mPress);
        mManager.MouseUp(20, 20, aCase.mRelease);
        EXPECT_EQ(Heard(), aCase.mExpected);
    }

    // Without focus, the press is still reported and the release still marks the button, but no
    // click follows.
    mManager.LostFocus();
    mLog.clear();
    mManager.MouseDown(20, 20, 1);
    b->mDirty = false;
    mManager.MouseUp(20, 20, 1);
    EXPECT_EQ(Heard(), (Log{"listener.ButtonPress(7,1)"}));
    EXPECT_TRUE(b->mDirty);
}

TEST_F(ButtonWidgetTest, AButtonWithoutListenerReportsNothing)
{
    // Made directly, since MakeButton would substitute mListener for null.
    LoggedButton* b = MakeLogged<LoggedButton>("b", &mManager, 10, 10, 40, 30, 7, nullptr);
    mManager.MouseMove(20, 20);
    mManager.MouseDown(20, 20, 1);
    mManager.UpdateFrame();
    b->mDirty = false;
    mManager.MouseUp(20, 20, 1);
    mManager.MouseMove(100, 100);
    EXPECT_EQ(Heard(), Log{});
    EXPECT_FALSE(b->mDirty); // only a listener's button is marked after a release
    // Leave still reaches the widget's own log even with no listener.
    EXPECT_EQ(mLog.back(), "b.MouseLeave");
}

TEST_F(ButtonWidgetTest, TheDefaultFontIsAskedForOnceAndOnlyForALabel)
{
    LoggedButton* b = MakeButton(0, 0, 40, 30);
    // No image behind the Graphics; a button without a label never asks the host for a font.
    Graphics g(nullptr);
    b->Draw(&g);
    EXPECT_EQ(mHost.mFontRequests, 0);

    b->mLabel = "Go";
    // Two labelled draws, yet the host is asked once, because the first request's font is kept.
    b->Draw(&g);
    b->Draw(&g);
    EXPECT_EQ(mHost.mFontRequests, 1);
    EXPECT_EQ(mHost.mFace, "Arial Unicode MS");
    EXPECT_EQ(mHost.mPointSize, 10);
    EXPECT_EQ(mHost.mCharSet, 0);
    EXPECT_FALSE(mHost.mStyled);
    ASSERT_NE(b->mFont, nullptr);
    EXPECT_EQ(FontOf(b)->Texts(), (std::vector<std::string>{"Go", "Go"}));

    // Without a host there is no font, and the label is not drawn.
    WidgetManager aHostless(nullptr);
    // A local manager with no host, so its button can never get a font.
    LoggedButton* c = MakeLogged<LoggedButton>("c", &aHostless, 0, 0, 40, 30, 8, nullptr);
    c->mLabel = "Go";
    c->Draw(&g);
    EXPECT_EQ(c->mFont, nullptr);
    aHostless.RemoveWidget(c);
}

// SetFont stores a copy. Passing the button's own font copies it again, keeping its character
// width (3 * 7 = 21), and null clears it.
TEST_F(ButtonWidgetTest, SetFontKeepsACopyEvenOfItsOwnFont)
{
    LoggedButton* b = MakeButton(0, 0, 40, 30);
    TestFont aFont;
    aFont.mCharWidth = 7;
    b->SetFont(&aFont);
    ASSERT_NE(b->mFont, nullptr);
    EXPECT_NE(b->mFont, &aFont);
    b->SetFont(b->mFont);
    EXPECT_EQ(b->mFont->StringWidth("abc"), 21);
    b->SetFont(nullptr);
    EXPECT_EQ(b->mFont, nullptr);
}

TEST_F(ButtonWidgetTest, SetDisabledMarksAButtonWithADisabledImage)
{
    auto aDisabled = MakeImage(4, 4, 0xFF808080);
    LoggedButton* b = MakeButton(0, 0, 40, 30);
    // Dirty flags cleared first, so only SetDisabled can mark the button.
    CleanAll();
    b->SetDisabled(false);
    EXPECT_FALSE(b->mDirty);
    b->mDisabledImage = aDisabled.get();
    // Marks the button even though the disabled state does not change, once a disabled image
    // exists.
    b->SetDisabled(false);
    EXPECT_TRUE(b->mDirty);
}

TEST_F(ButtonWidgetTest, HyperlinkLabelAndUnderline)
{
    auto aScreen = MakeImage(100, 30, BACKGROUND);
    Graphics g(aScreen.get());
    HyperlinkWidget* h = Make<HyperlinkWidget>(3, &mListener);
    h->Resize(0, 0, 100, 20);
    mManager.AddWidget(h);
    // x is (100 - 60) / 2 = 20.
    h->mLabel = "abcdef"; // 60 wide; y = (16 + 20) / 2 - 1 = 17
    h->mColor = Color(255, 0, 0);
    h->mOverColor = Color(0, 0, 255);
    EXPECT_TRUE(h->mWantsHandCursor);

    h->Draw(&g);
    EXPECT_EQ(mHost.mFontRequests, 1);
    ASSERT_EQ(FontOf(h)->mCalls.size(), 1u);
    EXPECT_EQ(FontOf(h)->mCalls[0].mX, 20);
    EXPECT_EQ(FontOf(h)->mCalls[0].mY, 17);
    EXPECT_EQ(FontOf(h)->mCalls[0].mColor, Color(255, 0, 0));
    // The font only records its calls, so the underline, 60 wide at y 20 in the label colour, is
    // the only pixel change.
    EXPECT_EQ(PixelsNot(*aScreen, BACKGROUND), RectPixels(20, 20, 60, 1));
    EXPECT_EQ(PixelAt(*aScreen, 20, 20), 0xFFFF0000u);

    // A fresh screen, so the first underline does not mix with the second.
    auto aScreen2 = MakeImage(100, 30, BACKGROUND);
    Graphics g2(aScreen2.get());
    h->mUnderlineSize = 2;
    h->mIsOver = true;
    h->Draw(&g2);
    // A two-row underline in the over colour covers rows 20 and 21.
    EXPECT_EQ(PixelsNot(*aScreen2, BACKGROUND), RectPixels(20, 20, 60, 2));
    EXPECT_EQ(PixelAt(*aScreen2, 79, 21), 0xFF0000FFu);
    EXPECT_EQ(FontOf(h)->mCalls[1].mColor, Color(0, 0, 255));
}

// A hyperlink drawn without alpha still marks the widget behind it on hover; entering also asks
// the host for cursor 1 before the move is reported.
TEST_F(ButtonWidgetTest, HyperlinkHoverRedrawsWhatLiesBehindIt)
{
    Probe* below = MakeProbe("below", &mManager, 0, 0, 200, 200);
    HyperlinkWidget* h = Make<HyperlinkWidget>(3, &mListener);
    h->Resize(10, 10, 100, 20);
    h->mHasAlpha = false;
    mManager.AddWidget(h);
    CleanAll();
    mLog.clear();
    mManager.MouseMove(20, 20);
    EXPECT_TRUE(h->mDirty);
    EXPECT_TRUE(below->mDirty);
    EXPECT_EQ(mLog, (Log{"listener.ButtonMouseEnter(3)", "host.SetCursor(1)",
                         "listener.ButtonMouseMove(3,10,10)"}));
}
