// The supplies shop: which rows are for sale, the limits of the + and - buttons, what go
// writes and where it leads, and the hint pages that block the buttons.
#include "tests/brisklet/views/StageScreenTestSupport.h"

#include "brisklet/shell/User.h"
#include "brisklet/views/PetShopView.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/widgets/ButtonWidget.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace ovratest
{
namespace
{
using ViewManagement::PetShopView;

// Records each text with where it was drawn.
class PlacedTextFont : public Ovra::SysFont
{
public:
    // One drawn string and the pen position it was drawn at; TextAt matches both coordinates
    // exactly, so a text drawn one pixel off does not count as found.
    struct Text
    {
        std::string mText;
        int mX, mY;
    };
    std::vector<Text> mDrawn;
    PlacedTextFont() : Ovra::SysFont("DejaVu Sans", 18) {}
    // Records the string and position instead of rendering it, and ignores the graphics, color and
    // clip, so a test can ask what was written where in a frame.
    void DrawString(Ovra::Graphics*, int x, int y, const std::string& theString, const Ovra::Color&,
                    const Ovra::TRectangle<int>&) override
    {
        mDrawn.push_back({theString, x, y});
    }
};

// Runs the stage with the supplies shop as its view and puts a recording font in place of the
// application's script font.
class PetShopViewTest : public StageScreenTest
{
protected:
    PetShopView* mView = nullptr;
    PlacedTextFont* mFont = nullptr; // the application's

    void SetUp() override
    {
        StageScreenTest::SetUp();
        mView = mStage->mPetShopView;
        // The fixture deletes the application's previous script font and hands this one to mApp,
        // so it never deletes mFont itself.
        mFont = new PlacedTextFont();
        delete mApp->mScriptFont;
        mApp->mScriptFont = mFont;
        // Marks the shop's hint pages as seen so they do not swallow the buttons. It also sets the
        // baseline of mission 0, $1000 and a closed set-up that each test changes as needed.
        TheUser().mTutorialShown[0] = 1;
        TheUser().mMissionNumber = 0;
        TheUser().mMoney = 1000;
        TheUser().mMissionStates[1] = 0;
    }

    // State 3 is the shop; the hint test checks that mPhase stays 3 while the shop is open. A test
    // that shows the shop again after Deactivate gets freshly made buttons.
    void Show() { mStage->SetState(3); }

    void DrawFrame()
    {
        // Both recorders are cleared first, so TextAt and mScreen.mCalls see only this one frame.
        mFont->mDrawn.clear();
        mScreen.mCalls.clear();
        mView->Draw(mGraphics.get());
    }

    // The text drawn at (x, y) in the last frame; empty when none.
    std::string TextAt(int x, int y) const
    {
        for (const PlacedTextFont::Text& aText : mFont->mDrawn)
            if (aText.mX == x && aText.mY == y)
                return aText.mText;
        return std::string();
    }

    // Calls ButtonClicked directly with no hit test, so an id can be sent even when no button with
    // that id was made.
    void Click(int theId, int theTimes = 1)
    {
        for (int i = 0; i < theTimes; ++i)
            mView->ButtonClicked(theId);
    }

    int Stock(int theStation) { return mStage->GetSupplyShelf()->GetStation(theStation).mStock; }
};

// Ids 19 to 24 are the + buttons of the six rows and 25 to 30 their - buttons. Row 4 opens at
// mission 5, row 5 at 13 and row 6 at 20, each adding its +/- pair ahead of the earlier rows. Go
// (31) and back (11) always come last.
TEST_F(PetShopViewTest, LaterRowsOpenWithTheMissionAndTheirButtonsComeFirst)
{
    using Button = std::tuple<int, int, int, int, int>; // id, x, y, width, height
    struct Case
    {
        int mMission;
        std::vector<int> mIds;
    };
    const Case aCases[] = {
        {0, {19, 20, 21, 25, 26, 27, 31, 11}},
        {4, {19, 20, 21, 25, 26, 27, 31, 11}},
        {5, {22, 28, 19, 20, 21, 25, 26, 27, 31, 11}},
        {13, {22, 28, 23, 29, 19, 20, 21, 25, 26, 27, 31, 11}},
        {20, {22, 28, 23, 29, 24, 30, 19, 20, 21, 25, 26, 27, 31, 11}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mMission);
        TheUser().mMissionNumber = c.mMission;
        Show();
        std::vector<int> anIds;
        std::vector<Button> aButtons;
        for (const Ovra::ButtonWidget* aButton : mView->GetMadeButtons())
        {
            anIds.push_back(aButton->mId);
            aButtons.emplace_back(aButton->mId, aButton->mX, aButton->mY, aButton->mWidth, aButton->mHeight);
        }
        EXPECT_EQ(anIds, c.mIds);
        for (const Button& aButton : aButtons)
        {
            const int anId = std::get<0>(aButton);
            // The column is (id - 19) % 6, so + and - of one row share an x. For example, 22 and
            // 28 both give index 3, which is x 467. A + sits at y 262 and a - at y 322.
            const int xs[] = {210, 295, 378, 467, 548, 641};
            if (anId >= 19 && anId <= 30)
                EXPECT_EQ(aButton, Button(anId, xs[(anId - 19) % 6], anId < 25 ? 262 : 322, 55, 31));
            else if (anId == 31)
                EXPECT_EQ(aButton, Button(31, 650, 520, 114, 60));
            else
                EXPECT_EQ(std::get<1>(aButton), 25);
        }
        // A closed row cannot be bought from even by its id.
        Click(24);
        // Id 24 is the + of row 6, which is quantity index 5. It only counts once row 6 is open at
        // mission 20.
        EXPECT_EQ(mView->mQuantities[5], c.mMission >= 20 ? 1 : 0);
        mView->Deactivate();
    }
}

// Row 1 costs $85. A + passes only while the cash exceeds the current total plus the price. With
// $171 the first two pass (171 > 85 and 171 > 170) and the third fails. Quantities never go past
// 99.
TEST_F(PetShopViewTest, PlusNeedsMoreCashLeftThanThePriceAndStopsAt99)
{
    struct Case
    {
        int mCash;
        int mClicks;
        int mQuantity;
    };
    const Case aCases[] = {
        {85, 1, 0},               // equal: refused
        {86, 1, 1},  {170, 3, 1}, // second unit would leave exactly 85
        {171, 3, 2}, {100000, 120, 99},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mCash);
        TheUser().mMoney = c.mCash;
        Show();
        App().mPlayed.clear();
        Click(19, c.mClicks);
        EXPECT_EQ(mView->mQuantities[0], c.mQuantity);
        // The click sound (19) plays for refused clicks as well.
        EXPECT_EQ(App().mPlayed, std::vector<int>(c.mClicks, 19)) << "every click sounds";
        mView->Deactivate();
    }
}

// After two + on row 2, three - clicks (id 26) bring the quantity to 0 and no lower. Each of the
// three plays sound 20.
TEST_F(PetShopViewTest, MinusStopsAtZeroAndAlwaysSounds)
{
    Show();
    Click(20, 2);
    App().mPlayed.clear();
    Click(26, 3);
    EXPECT_EQ(mView->mQuantities[1], 0);
    EXPECT_EQ(App().mPlayed, (std::vector<int>{20, 20, 20}));
}

// Two + before any Draw must not both pass against a stale total.
TEST_F(PetShopViewTest, TotalIsCurrentAtEveryPlusAndAtGo)
{
    TheUser().mMoney = 100;
    Show();
    Click(19, 2);
    // With $100 the second + is refused, because 100 is not more than 170. This holds with no Draw
    // in between.
    EXPECT_EQ(mView->mQuantities[0], 1);

    TheUser().mMoney = 1000;
    Show();
    DrawFrame();
    Click(19);
    Click(31);
    // Go charges the total as it stands after the last click, with no Draw in between.
    EXPECT_EQ(TheUser().mMoney, 1000 - 85);
}

// Row 4 (+ id 22) opens at mission 5 and costs $90. Its subtotal is at (467, 420) and its stock
// plus the chosen count at (477, 370). The column at x 420 shows the cash, the total and the cash
// left (1000 - 90 = 910).
TEST_F(PetShopViewTest, RowFourShowsSubtotalTotalAndCashLeft)
{
    TheUser().mMissionNumber = 5;
    Show();
    const int aStock = Stock(3);
    Click(22);
    DrawFrame();
    EXPECT_EQ(TextAt(467, 420), "$90");
    EXPECT_EQ(TextAt(477, 370), std::to_string(aStock + 1));
    EXPECT_EQ(TextAt(420, 460), "$1000");
    EXPECT_EQ(TextAt(420, 495), "$90");
    EXPECT_EQ(TextAt(420, 530), "$910");
    EXPECT_EQ(TextAt(210, 420), "$0");
    EXPECT_EQ(TheUser().mMoney, 1000) << "nothing is paid before go";
}

TEST_F(PetShopViewTest, ClosedRowsDrawNothing)
{
    Show();
    DrawFrame();
    // At mission 0 rows 4 to 6 draw neither a subtotal nor a price. Prices are drawn 10 pixels
    // right of the column's x at y 250, so row 1's $85 appears at 220.
    for (int x : {467, 548, 641})
        EXPECT_EQ(TextAt(x, 420), "") << x;
    for (int x : {477, 558, 651})
        EXPECT_EQ(TextAt(x, 250), "") << x;
    EXPECT_EQ(TextAt(220, 250), "$85");
}

// Go adds each row's quantity to its shelf stock and the units bought (3) to mSuppliesBought. It
// also takes the total off the cash. It leads to phase 5 only when the shop was not opened from
// the blog and mission state 1 is set; otherwise it leads to phase 1.
TEST_F(PetShopViewTest, GoWritesThePurchaseAndLeadsOn)
{
    struct Case
    {
        int mOpenedFromBlog;
        int mSetupOpen;
        int mPhase;
    };
    const Case aCases[] = {{0, 0, 1}, {0, 1, 5}, {1, 1, 1}, {1, 0, 1}};
    for (const Case& c : aCases)
    {
        // Encodes the two flags as one two-digit number, for example 11 for opened from the blog
        // with the set-up open.
        SCOPED_TRACE(c.mOpenedFromBlog * 10 + c.mSetupOpen);
        TheUser().mMoney = 1000;
        TheUser().mSuppliesBought = 4;
        TheUser().mMissionStates[1] = c.mSetupOpen;
        Show();
        mView->mOpenedFromBlog = c.mOpenedFromBlog;
        DrawFrame();
        // When the shop is opened from the blog, the back button is moved off screen to x -500.
        EXPECT_EQ(mView->mBackButton->mX, c.mOpenedFromBlog ? -500 : 25);
        const int aStocks[2] = {Stock(0), Stock(2)};
        Click(19, 2);
        Click(21);
        Click(31);
        EXPECT_EQ(Stock(0), aStocks[0] + 2);
        EXPECT_EQ(Stock(2), aStocks[1] + 1);
        EXPECT_EQ(TheUser().mSuppliesBought, 7);
        // Rows 1 and 3 both cost $85, so the three units cost 255.
        EXPECT_EQ(TheUser().mMoney, 1000 - 3 * 85);
        EXPECT_EQ(mStage->mPhase, c.mPhase);
        EXPECT_EQ(mView->mQuantities[0], 2) << "go keeps the quantities";
        if (c.mPhase == 5)
        {
            // Going on to phase 5 leaves the next view's mOpenedFromBlog cleared.
            EXPECT_EQ(mStage->GetCurrentView()->mOpenedFromBlog, 0);
        }
        mView->Deactivate();
    }
}

TEST_F(PetShopViewTest, GoWithNothingChosenOnlyChangesThePhase)
{
    Show();
    const int aStock = Stock(1);
    Click(31);
    EXPECT_EQ(Stock(1), aStock);
    EXPECT_EQ(TheUser().mMoney, 1000);
    EXPECT_EQ(mStage->mPhase, 1);

    Show();
    // Back (11) leads to phase 2.
    Click(11);
    EXPECT_EQ(mStage->mPhase, 2);
}

// Three pages (sup1, sup2, sup7) in turn slide in from x -396, four pixels per frame. After 98
// more frames a page is at -4 and it reaches 0 on the 99th. Until a page arrives, clicks and
// buttons do nothing.
TEST_F(PetShopViewTest, HintPagesSlideInAndTurnOnlyWhenArrived)
{
    TheUser().mTutorialShown[0] = 0;
    Show();
    const Ovra::Image* aPages[3] = {mApp->mImageCache.GetImageByPath("Artwork/tutor/tut_sup1.png"),
                                    mApp->mImageCache.GetImageByPath("Artwork/tutor/tut_sup2.png"),
                                    mApp->mImageCache.GetImageByPath("Artwork/tutor/tut_sup7.png")};
    const int aPageY[3] = {-400, -400, 0};
    ViewManagement::TutorialWindow& aWindow = mView->mShopTutorialWindows[0];
    for (int aPage = 0; aPage < 3; ++aPage)
    {
        SCOPED_TRACE(aPage);
        DrawFrame();
        EXPECT_EQ(mView->mTutorialStep, aPage + 1);
        EXPECT_EQ(aWindow.mImage, aPages[aPage]);
        EXPECT_EQ(aWindow.mX, -396);
        EXPECT_EQ(aWindow.mY, aPageY[aPage]);
        // Early clicks and buttons neither turn the page nor act.
        Click(19);
        mView->MouseUp(1, 400, 300);
        for (int i = 0; i < 98; ++i)
            DrawFrame();
        EXPECT_EQ(aWindow.mX, -4);
        EXPECT_EQ(mView->mTutorialStep, aPage + 1);
        DrawFrame();
        EXPECT_EQ(aWindow.mX, 0);
        EXPECT_EQ(mView->mQuantities[0], 0);
        // Once a page has arrived, a mouse-up or any button turns it. Go then only turns the page,
        // which is why mPhase stays 3.
        if (aPage % 2 == 0)
            mView->MouseUp(1, 400, 300);
        else
            Click(31);
        EXPECT_EQ(mStage->mPhase, 3) << "a button only turns the page";
    }
    DrawFrame();
    // After the third page the step is 4 and the window is parked at y -600, off screen.
    EXPECT_EQ(mView->mTutorialStep, 4);
    EXPECT_EQ(aWindow.mY, -600);
    Click(19);
    EXPECT_EQ(mView->mQuantities[0], 1) << "buttons work once the pages are done";
    // The seen flag is not written when the last page is read; it is checked only after the view
    // is deactivated.
    EXPECT_EQ(TheUser().mTutorialShown[0], 0);
    mView->Deactivate();
    mView->Deactivate();
    EXPECT_EQ(TheUser().mTutorialShown[0], 1);
}

// Leaving the shop marks the hints as seen even if no page was read. It also drops the go button.
TEST_F(PetShopViewTest, LeavingMarksTheHintsShownEvenUnread)
{
    TheUser().mTutorialShown[0] = 0;
    Show();
    DrawFrame();
    mView->Deactivate();
    EXPECT_EQ(TheUser().mTutorialShown[0], 1);
    EXPECT_EQ(mView->mGoButton, nullptr);
}
} // namespace
} // namespace ovratest
