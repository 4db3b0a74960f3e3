/*
 * Runs the supplies shop page. Each of six rows sells stock for the supply station of the same
 * index, and its up and down buttons change a chosen quantity that is held only in this view. Draw
 * recomputes the total every frame and shows, for each open row, the price, quantity, stock after
 * purchase and subtotal, then the cash, the total and what would remain. A go click (Buy) is the
 * one step that adds the chosen units to the stage's stations and takes the money from the
 * profile. Activate must run before Draw or clicks, since it creates the buttons and zeroes the
 * quantities. While the profile's shop hint flag is 0, Draw also runs a three-page hint whose
 * pages block every button until clicked away.
 */
#include "brisklet/views/PetShopView.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/ScreenLayout.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/views/StageViewTables.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/widgets/ButtonWidget.h"

#include <algorithm>

namespace ViewManagement
{
namespace
{
namespace paths
{
// Each image entry of the included lists becomes a path constant named by its first field; the
// width and height are not used here.
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) constexpr const char* FIELD = FILE;
#include "brisklet/views/PetShopImages.def"
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) constexpr const char* FIELD = FILE;
#include "brisklet/views/HintImages.def"
constexpr const char* GO = "Artwork/btn_go.png";
constexpr const char* GO_OVER = "Artwork/btn_goa.png";
constexpr const char* BACKDROP = "Artwork/score/bg_g.png";
} // namespace paths

// Where one shop row is drawn. mColumnX places its icon, up and down buttons, quantity and
// subtotal, and mTextX places its price and stock figure. mOpenFromMission is the lowest profile
// mission number at which the row is for sale.
struct ShopRow
{
    int mColumnX;
    int mTextX;
    int mOpenFromMission;
};

// Row i serves supply station i.
constexpr ShopRow ROWS[PetShopView::NUM_ROWS] = {
    {210, 220, 0}, {295, 305, 0}, {378, 388, 0}, {467, 477, 5}, {548, 558, 13}, {641, 651, 20},
};
// The rows that may be closed get their buttons first.
constexpr int FIRST_LATE_ROW = 3;

// Screen y of each figure in a row, from top to bottom; the cash, total and left lines all share
// CASH_X.
constexpr int ICON_Y = 160;
constexpr int PRICE_Y = 250;
constexpr int UP_Y = 262;
constexpr int QUANTITY_Y = 290;
constexpr int DOWN_Y = 322;
constexpr int STOCK_Y = 370;
constexpr int SUBTOTAL_Y = 420;
constexpr int CASH_X = 420;
constexpr int CASH_Y = 460;
constexpr int TOTAL_Y = 495;
constexpr int LEFT_Y = 530;
constexpr int ROW_BUTTON_WIDTH = 55;
constexpr int ROW_BUTTON_HEIGHT = 31;
constexpr int BACKGROUND_X = 84;
constexpr int BACKGROUND_Y = 32;
// Sample ids passed to PlaySample on up and down clicks, played whether or not the quantity
// changed.
constexpr int SOUND_UP = 19;
constexpr int SOUND_DOWN = 20;
// Index into the profile's mTutorialShown for this page's hint; Deactivate sets it to 1.
constexpr int SHOP_TUTORIAL_FLAG = 0;
// Activate parks both tutorial windows at this y, below the page, with no image.
constexpr int WINDOW_HIDDEN_Y = 1000;

// One turn of the hint: the image to slide in and the y to put the window at.
struct TutorialPage
{
    const char* mImage; // null: the page leaves the screen
    int mY;
};

// The page each click brings after step i (1-based); the first is shown unasked.
constexpr TutorialPage TUTORIAL_PAGES[] = {
    {paths::TUTORIAL_PAGE_1, -400},
    {paths::TUTORIAL_PAGE_2, -400},
    {paths::TUTORIAL_PAGE_3, 0},
    {nullptr, -600},
};
// A page that is set up starts at this x and gets target x 0; clicks only turn the page once the
// window's x equals 0.
constexpr int PAGE_START_X = -400;
} // namespace

// The images from GetImage are deleted by the destructor, while the backdrop comes from the image
// cache and is left to it.
PetShopView::PetShopView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard)
    : StageView(theStage, theApp, theBoard)
{
    mGoImage = theApp->GetImage(paths::GO, true);
    mGoOverImage = theApp->GetImage(paths::GO_OVER, true);
    mUpImage = theApp->GetImage(paths::mUpImage, true);
    mDownImage = theApp->GetImage(paths::mDownImage, true);
    mUpOverImage = theApp->GetImage(paths::mUpOverImage, true);
    mDownOverImage = theApp->GetImage(paths::mDownOverImage, true);
    mPageBackdrop = theApp->mImageCache.GetImageByPath(paths::BACKDROP);
    mBackButtonImage = theApp->GetImage(paths::BACK_BUTTON, true);
    mBackButtonOverImage = theApp->GetImage(paths::BACK_BUTTON_OVER, true);
    mBackgroundImage = theApp->GetImage(paths::mSuppliesPage, true);
    // A nonzero value, set by the blog view when it opens this page, hides the back button and
    // makes Buy return to the blog.
    mOpenedFromBlog = 0;
}

PetShopView::~PetShopView()
{
    // Deletes every owned picture; the backdrop is skipped because the image cache owns it.
    for (Ovra::Image* anImage : {mGoImage, mGoOverImage, mUpImage, mDownImage, mUpOverImage, mDownOverImage,
                                 mBackButtonImage, mBackButtonOverImage, mBackgroundImage})
        delete anImage;
    mBackgroundImage = nullptr;
}

// theRow must be 0 to NUM_ROWS - 1. Rows 0 to 2 open at mission 0 and row 3 opens at mission 5, so
// a profile on mission 4 sees only three rows.
bool PetShopView::IsRowOpen(int theRow) const
{
    return mApp->mUser->mMissionNumber >= ROWS[theRow].mOpenFromMission;
}

// Sums quantity times unit price, so 2 units of row 0 at 85 and 1 of row 3 at 90 give 260. At most
// this is 6 rows of 99 units at 90, which is 53460.
int PetShopView::ComputeTotal() const
{
    int aTotal = 0;
    for (int i = 0; i < NUM_ROWS; ++i)
        aTotal += mQuantities[i] * mUnitPrices[i];
    return aTotal;
}

void PetShopView::Activate()
{
    // Creates one up or down button for a row. Its id is the base id plus the row, so row 4 gets
    // up id 23 and down id 29, and ButtonClicked turns the id back into the row by subtraction.
    auto anAddRow = [this](int theRow, bool theUp)
    {
        const int anId = (theUp ? FIRST_UP_BUTTON_ID : FIRST_DOWN_BUTTON_ID) + theRow;
        Ovra::Image* anImage = theUp ? mUpImage : mDownImage;
        Ovra::Image* anOver = theUp ? mUpOverImage : mDownOverImage;
        Ovra::ButtonWidget* aButton = AddButton(anId, anImage, anOver, anOver, ROWS[theRow].mColumnX,
                                                theUp ? UP_Y : DOWN_Y, ROW_BUTTON_WIDTH, ROW_BUTTON_HEIGHT);
        (theUp ? mUpButtons : mDownButtons)[theRow] = aButton;
    };
    // A closed late row never gets buttons, so its pointers stay null.
    for (int i = 0; i < NUM_ROWS; ++i)
        mUpButtons[i] = mDownButtons[i] = nullptr;
    for (int i = FIRST_LATE_ROW; i < NUM_ROWS; ++i)
        if (IsRowOpen(i))
        {
            anAddRow(i, true);
            anAddRow(i, false);
        }
    for (int i = 0; i < FIRST_LATE_ROW; ++i)
        anAddRow(i, true);
    for (int i = 0; i < FIRST_LATE_ROW; ++i)
        anAddRow(i, false);
    mGoButton =
        AddButton(GO_BUTTON_ID, mGoImage, mGoOverImage, mGoOverImage, GO_X, GO_Y, GO_WIDTH, GO_HEIGHT);
    mBackButton = AddImageButton(BACK_BUTTON_ID, mBackButtonImage, mBackButtonOverImage, mBackButtonOverImage,
                                 BACK_X, BACK_Y);

    // A visit starts with nothing chosen and the hint not started; quantities left from an earlier
    // visit, bought or not, are dropped here.
    mTotal = 0;
    for (int& aQuantity : mQuantities)
        aQuantity = 0;
    for (TutorialWindow& aWindow : mShopTutorialWindows)
    {
        aWindow.mImage = nullptr;
        aWindow.mY = WINDOW_HIDDEN_Y;
    }
    // Step 0 makes the next Draw slide the first hint page in unasked, as long as the profile's
    // flag is still 0.
    mTutorialStep = 0;
    mTutorialAdvance = 0;
}

void PetShopView::Deactivate()
{
    // Leaving the page marks the hint as seen, however the page is left, so the hint runs on the
    // first visit only.
    User* aUser = mApp->mUser;
    if (aUser->mTutorialShown[SHOP_TUTORIAL_FLAG] == 0)
        aUser->mTutorialShown[SHOP_TUTORIAL_FLAG] = 1;
    // The pointers are cleared along with the widgets, so no stale widget pointer is kept and
    // Draw's null check skips the back button.
    RemoveBoardWidgets();
    mGoButton = nullptr;
    mBackButton = nullptr;
    for (int i = 0; i < NUM_ROWS; ++i)
        mUpButtons[i] = mDownButtons[i] = nullptr;
}

// A click anywhere asks for the hint page to turn, but only once the page has slid fully in;
// UpdateTutorial acts on the request at the next Draw.
void PetShopView::MouseUp(int, int, int)
{
    if (IsPageShown() && mShopTutorialWindows[0].mX == 0)
        mTutorialAdvance = 1;
}

void PetShopView::Draw(Ovra::Graphics* g)
{
    // When the page was opened from the blog, the back button is moved off the page, leaving go,
    // which returns to the blog, as the way out.
    if (mBackButton)
        mBackButton->Move(mOpenedFromBlog ? BACK_HIDDEN_X : BACK_X, mBackButton->mY);
    g->DrawImage(mPageBackdrop, 0, 0);
    g->DrawImage(mBackgroundImage, BACKGROUND_X, BACKGROUND_Y);

    SupplyShelf* aShelf = mStage->GetSupplyShelf();
    // The station's stock as it would be after go; 4 on the shelf plus 3 chosen shows 7.
    auto aStockAfter = [&](int theRow) { return aShelf->GetStation(theRow).mStock + mQuantities[theRow]; };
    for (int i = 0; i < FIRST_LATE_ROW; ++i)
    {
        g->DrawImage(mApp->mImages[SUPPLY_ICONS[i]], ROWS[i].mColumnX, ICON_Y);
        DrawPriceMoney(g, mUnitPrices[i], ROWS[i].mTextX, PRICE_Y);
        DrawNumber(g, mQuantities[i], ROWS[i].mColumnX, QUANTITY_Y, 1.0f);
    }
    for (int i = FIRST_LATE_ROW; i < NUM_ROWS; ++i)
    {
        // A closed late row draws nothing at all.
        if (!IsRowOpen(i))
            continue;
        g->DrawImage(mApp->mImages[SUPPLY_ICONS[i]], ROWS[i].mColumnX, ICON_Y);
        DrawPriceMoney(g, mUnitPrices[i], ROWS[i].mTextX, PRICE_Y);
        DrawNumber(g, mQuantities[i], ROWS[i].mColumnX, QUANTITY_Y, 1.0f);
        DrawPriceNumber(g, aStockAfter(i), ROWS[i].mTextX, STOCK_Y);
        DrawPriceMoney(g, mQuantities[i] * mUnitPrices[i], ROWS[i].mColumnX, SUBTOTAL_Y);
    }
    for (int i = 0; i < FIRST_LATE_ROW; ++i)
        DrawPriceNumber(g, aStockAfter(i), ROWS[i].mTextX, STOCK_Y);
    for (int i = 0; i < FIRST_LATE_ROW; ++i)
        DrawPriceMoney(g, mQuantities[i] * mUnitPrices[i], ROWS[i].mColumnX, SUBTOTAL_Y);

    // With 500 cash and a total of 260, the last line shows 240.
    const int aCash = mApp->mUser->mMoney;
    DrawPriceMoney(g, aCash, CASH_X, CASH_Y);
    mTotal = ComputeTotal();
    DrawPriceMoney(g, mTotal, CASH_X, TOTAL_Y);
    DrawPriceMoney(g, aCash - mTotal, CASH_X, LEFT_Y);

    // The hint runs only while the profile flag is 0.
    if (mApp->mUser->mTutorialShown[SHOP_TUTORIAL_FLAG] == 0)
        UpdateTutorial(g);
}

void PetShopView::ButtonClicked(int theId)
{
    // While a hint page is up, any button only asks for the page to turn, and only once the page
    // has slid in; nothing is bought or changed.
    if (IsPageShown())
    {
        if (mShopTutorialWindows[0].mX == 0)
            mTutorialAdvance = 1;
        return;
    }
    User* aUser = mApp->mUser;
    if (theId == BACK_BUTTON_ID)
        mStage->SetState(PHASE_TODAY_HITS);
    else if (theId >= FIRST_UP_BUTTON_ID && theId < FIRST_UP_BUTTON_ID + NUM_ROWS)
    {
        const int aRow = theId - FIRST_UP_BUTTON_ID;
        // The total of the choices as they stand now, not as last drawn.
        mTotal = ComputeTotal();
        // A unit is added only if the row is open, the quantity is under 99, and the cash left
        // after the current total is strictly above the unit price. With 170 cash, a total of 85
        // and a price of 85, the test 85 > 85 fails and the click is refused.
        if (IsRowOpen(aRow) && mQuantities[aRow] < MAX_QUANTITY && aUser->mMoney - mTotal > mUnitPrices[aRow])
        {
            ++mQuantities[aRow];
            mTotal = ComputeTotal();
        }
        // The sound plays even when the click was refused.
        mApp->PlaySample(SOUND_UP);
    }
    else if (theId >= FIRST_DOWN_BUTTON_ID && theId < FIRST_DOWN_BUTTON_ID + NUM_ROWS)
    {
        const int aRow = theId - FIRST_DOWN_BUTTON_ID;
        // A quantity never goes below zero; a down click on a zero row only plays the sound.
        if (mQuantities[aRow] > 0)
        {
            --mQuantities[aRow];
            mTotal = ComputeTotal();
        }
        mApp->PlaySample(SOUND_DOWN);
    }
    else if (theId == GO_BUTTON_ID)
        Buy();
}

// The money is not checked again here; the rule on up clicks already keeps the total below the
// cash held when those clicks were made.
void PetShopView::Buy()
{
    User* aUser = mApp->mUser;
    mTotal = ComputeTotal();
    SupplyShelf* aShelf = mStage->GetSupplyShelf();
    int aUnits = 0;
    // Every row is added, including closed ones, whose quantity stays 0 because they have no up
    // button.
    for (int i = 0; i < NUM_ROWS; ++i)
    {
        aShelf->GetStation(i).mStock += mQuantities[i];
        aUnits += mQuantities[i];
    }
    // This counts units, not money: choosing 3 and 2 adds 5.
    aUser->mSuppliesBought += aUnits;
    aUser->mMoney -= mTotal;
    // Reached from the between-days sequence with mission state 1 set, go leads on to the store
    // set-up and marks that view as not opened from the blog. Otherwise, including any visit from
    // the blog, go returns to the blog.
    if (mOpenedFromBlog == 0 && aUser->mMissionStates[1] != 0)
    {
        mStage->SetState(PHASE_ITEM_SETUP);
        if (StageView* aView = mStage->GetCurrentView())
            aView->mOpenedFromBlog = 0;
    }
    else
        mStage->SetState(PHASE_BLOG);
}

// Turns the hint forward one page on the first call (step 0), or when a click was asked for once
// the page is in. The step indexes TUTORIAL_PAGES: step 0 shows page 1, and clicks bring page 2
// (step 2) and page 3 (step 3). A final click takes the null page, which moves the window to y
// -600, and step 4 ends IsPageShown, so the table is never read past its fourth entry.
void PetShopView::UpdateTutorial(Ovra::Graphics* g)
{
    TutorialWindow& aWindow = mShopTutorialWindows[0];
    const bool aTurn = IsPageShown() && aWindow.mX == 0 && mTutorialAdvance == 1;
    if (mTutorialStep == 0 || aTurn)
    {
        const TutorialPage& aPage = TUTORIAL_PAGES[mTutorialStep];
        // A null page keeps the last image and only moves the window off the screen through its y.
        if (aPage.mImage != nullptr)
        {
            aWindow.mImage = mApp->mImageCache.GetImageByPath(aPage.mImage);
            aWindow.mX = PAGE_START_X;
            aWindow.mTargetX = 0;
        }
        aWindow.mY = aPage.mY;
        mTutorialAdvance = 0;
        ++mTutorialStep;
    }
    DrawSlidingWindows(g, mShopTutorialWindows, TUTORIAL_STEP, true);
}
} // namespace ViewManagement
