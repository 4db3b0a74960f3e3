// The supplies shop and the store set-up played through the real game on the sample data:
// England's first mission, the shop's hint pages and one unit bought, then, with the second
// mission open, the set-up's new reward, its six hint pages and the reward placed on a bed; the
// shop's hint pages as the screen shows them.
#include "tests/e2e/FramedGame.h"

#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/views/ItemSetupView.h"
#include "brisklet/views/PetShopView.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

#include <algorithm>

using namespace ovratest;

namespace
{
class ShopAndSetupTest : public GameDriverTest
{
protected:
    // Presses the first made button of the view whose id matches and that still has a parent, by
    // clicking the centre of its rectangle. A button at x 100 with width 40 is clicked at x 120.
    // When no button matches, it records a non-fatal failure and returns, so the script goes on
    // and a later wait step reports where it stuck.
    static void ClickButton(StartedGame& g, ViewManagement::GameView* theView, int theId)
    {
        for (Ovra::ButtonWidget* aButton : theView->GetMadeButtons())
            if (aButton->mId == theId && aButton->mParent != nullptr)
            {
                g.Click(aButton->mX + aButton->mWidth / 2, aButton->mY + aButton->mHeight / 2);
                return;
            }
        ADD_FAILURE() << "no button " << theId;
    }
};

// The script runs once per game update and acts as a step machine. Each case either returns while
// its condition does not yet hold, or acts and moves to the next step. Moving on usually resets
// aWait, so the 3000-call limit applies to each step separately.
TEST_F(ShopAndSetupTest, BuyOneUnitThenPlaceTheNewRewardOnABed)
{
    SWTri_AddAllDrawTriFuncs();
    MakePlayer("abc");
    auto aGame = std::make_unique<StartedGame>();
    enum Step
    {
        MENU,
        IN_PLAY,
        SHOP_HINTS,
        BUY,
        GO,
        BOUGHT,
        SETUP,
        PRESENTING,
        SETUP_HINTS,
        PLACE,
        DONE,
    };
    Step aStep = MENU;
    int aWait = 0;
    int aShopPages = 0;
    int aSetupPages = 0;
    int aCash = 0;
    bool aShownOnBedTab = false;
    StageManagement::Stage* aStage = nullptr;
    ViewManagement::PetShopView* aShop = nullptr;
    ViewManagement::ItemSetupView* aSetup = nullptr;
    aGame->mScript = [&](StartedGame& g)
    {
        // If one step waits 3000 calls, the test fails and quits instead of running forever.
        if (++aWait >= 3000)
        {
            ADD_FAILURE() << "stuck at step " << aStep;
            g.Quit();
            return;
        }
        switch (aStep)
        {
        case MENU:
        {
            g.ClickTitleLink();
            aStep = IN_PLAY;
            aWait = 0;
            break;
        }
        case IN_PLAY:
            if (g.mBoard == nullptr)
                return;
            // Resets the profile so that the first mission is current and the shop and set-up
            // hints show again. Later steps expect tutorial flags 0 and 3 to come back set to 1.
            g.mUser->mMissionNumber = 0;
            g.mUser->mMissionStates[1] = 0;
            g.mUser->mTutorialShown[0] = 0;
            g.mUser->mTutorialShown[3] = 0;
            g.mBoard->SelectCountry(0, 1);
            aStage = g.mBoard->mStageSet->GetCurrentStage();
            aShop = aStage->mPetShopView;
            aSetup = aStage->mItemSetupView;
            // Putting the stage in state 3 is expected to make the shop the current view, as the
            // next line checks.
            aStage->SetState(3);
            EXPECT_EQ(g.mBoard->mCurrentView, aShop);
            aCash = g.mUser->mMoney;
            EXPECT_EQ(aCash, 2150);
            aStep = SHOP_HINTS;
            aWait = 0;
            break;
        case SHOP_HINTS:
            // Tutorial step 4 marks the shop hints as finished.
            if (aShop->mTutorialStep == 4)
            {
                aStep = BUY;
                aWait = 0;
                return;
            }
            // Clicks only when a page has come to rest, with its window at x 0 and no advance
            // pending. Each counted click then turns exactly one page, which is why the final
            // count of 3 holds.
            if (aShop->mTutorialStep < 1 || aShop->mShopTutorialWindows[0].mX != 0 || aShop->mTutorialAdvance)
                return;
            g.Click(400, 200);
            ++aShopPages;
            break;
        case BUY:
            ClickButton(g, aShop, ViewManagement::PetShopView::FIRST_UP_BUTTON_ID);
            aStep = GO;
            aWait = 0;
            break;
        case GO:
            // Waits until the first quantity reads 1, so the earlier press is known to have taken
            // effect before the purchase is sent.
            if (aShop->mQuantities[0] != 1)
                return;
            ClickButton(g, aShop, ViewManagement::PetShopView::GO_BUTTON_ID);
            aStep = BOUGHT;
            aWait = 0;
            break;
        case BOUGHT:
            // Phase 3 means the purchase has not resolved yet. Afterwards the phase must be 1 and
            // the money must be 85 lower.
            if (aStage->mPhase == 3)
                return;
            EXPECT_EQ(aStage->mPhase, 1);
            EXPECT_EQ(g.mUser->mMoney, aCash - 85);
            EXPECT_EQ(g.mUser->mTutorialShown[0], 1);
            // The second mission opens; the next shop visit leads on to the set-up.
            g.mUser->mMissionStates[1] = 1;
            EXPECT_TRUE(g.SaveUser(0));
            // State 5, with the second mission now open and saved, is expected to lead to the item
            // set-up view.
            aStage->SetState(5);
            aStep = SETUP;
            aWait = 0;
            break;
        case SETUP:
            EXPECT_EQ(g.mBoard->mCurrentView, aSetup);
            EXPECT_EQ(aSetup->mNewRewards, std::vector<int>{38});
            aStep = PRESENTING;
            aWait = 0;
            break;
        case PRESENTING:
            // Records whether, during the presentation, the bed tab ever showed the new reward at
            // the top of the list.
            if (aSetup->mSetupStep == 1 && aSetup->mCategory == ViewManagement::ItemSetupView::BEDS_TAB &&
                aSetup->mBedList[aSetup->mListScroll]->mId == 38)
                aShownOnBedTab = true;
            // The presentation is over once the list of new rewards has emptied.
            if (!aSetup->mNewRewards.empty())
                return;
            aStep = SETUP_HINTS;
            aWait = 0;
            break;
        case SETUP_HINTS:
            if (g.mUser->mTutorialShown[3] == 1)
            {
                aStep = PLACE;
                aWait = 0;
                return;
            }
            // This uses the same gating as the shop hints, so each click turns one of the six
            // set-up pages.
            if (aSetup->mSetupStep < 2 || aSetup->mTutorialWindows[0].mX != 0 || aSetup->mTutorialAdvance)
                return;
            g.Click(300, 560);
            ++aSetupPages;
            break;
        case PLACE:
        {
            // Clears the recorded sounds so that the check in DONE sees only the sounds caused by
            // the placing click.
            g.mSamples.clear();
            // The presentation left the reward in the first row of the bed list.
            ASSERT_EQ(aSetup->mBedList[aSetup->mListScroll]->mId, 38);
            // This click on the top row is expected to put reward 38 onto the first bed. DONE
            // waits until that bed slot is nonzero.
            g.Click(590, 160);
            aStep = DONE;
            aWait = 0;
            break;
        }
        case DONE:
            if (g.mUser->mBedItems[0] == 0)
                return;
            EXPECT_EQ(g.mUser->mBedItems[0], 38);
            EXPECT_EQ(g.mSamples, std::vector<int>{35});
            g.Quit();
            break;
        }
    };
    // Start returns only after the script calls Quit, either on success or on a stuck step. The
    // checks below then read what the script recorded.
    aGame->Init();
    aGame->Start();
    EXPECT_EQ(aStep, DONE);
    EXPECT_EQ(aShopPages, 3);
    EXPECT_EQ(aSetupPages, 6);
    EXPECT_TRUE(aShownOnBedTab);
    // Every image the game asked for was found.
    EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});
}
// Each hint page of the supplies shop, once slid into its place, shows on the screen: the
// page's opaque pixels that fall on the screen are many, and the screen shows them.
TEST_F(ShopAndSetupTest, EachShopHintPageShowsOnTheScreenWhereTheShopPlacesIt)
{
    SWTri_AddAllDrawTriFuncs();
    MakePlayer("abc");
    // The framed game adds a per-frame hook and a check of whether a screen pixel shows a given
    // image pixel.
    auto aGame = std::make_unique<FramedGame>();
    ViewManagement::PetShopView* aShop = nullptr;
    int aWait = 0;
    int aCheckedStep = 0;
    int aPagesSeen = 0;
    // Tutorial steps 1 to 3 each show a hint page. Step 4 means the hints are over.
    auto aPageShown = [&] { return aShop->mTutorialStep >= 1 && aShop->mTutorialStep <= 3; };
    aGame->mScript = [&](StartedGame& g)
    {
        if (++aWait >= 3000)
        {
            ADD_FAILURE() << "stuck at tutorial step " << (aShop ? aShop->mTutorialStep : -1);
            g.Quit();
            return;
        }
        // Before the shop is known, each call sets up the first mission. The title link is clicked
        // only on the first call.
        if (aShop == nullptr)
        {
            if (aWait == 1)
                g.ClickTitleLink();
            if (g.mBoard == nullptr)
                return;
            g.mUser->mMissionNumber = 0;
            g.mUser->mTutorialShown[0] = 0;
            g.mBoard->SelectCountry(0, 1);
            StageManagement::Stage* aStage = g.mBoard->mStageSet->GetCurrentStage();
            aShop = aStage->mPetShopView;
            aStage->SetState(3);
            return;
        }
        if (aShop->mTutorialStep == 4)
        {
            g.Quit();
            return;
        }
        // The page in place was checked on the screen: turn it.
        if (aPageShown() && aCheckedStep == aShop->mTutorialStep && !aShop->mTutorialAdvance)
        {
            g.Click(400, 300);
            aWait = 0;
        }
    };
    // Checks each page once, after it has slid to x 0 and has an image. aCheckedStep both stops a
    // recheck and, in the script, allows the page-turning click. A page is therefore turned only
    // after it has been checked.
    aGame->mOnFrame = [&](FramedGame& g)
    {
        if (aShop == nullptr || !aPageShown() || aCheckedStep == aShop->mTutorialStep)
            return;
        const ViewManagement::TutorialWindow& aWindow = aShop->mShopTutorialWindows[0];
        if (aWindow.mX != 0 || aWindow.mImage == nullptr)
            return;
        aCheckedStep = aShop->mTutorialStep;
        SCOPED_TRACE(aCheckedStep);
        auto* aPage = dynamic_cast<Ovra::DDImage*>(aWindow.mImage);
        ASSERT_NE(aPage, nullptr);
        int anOnScreen = 0;
        int aShown = 0;
        // Samples every fourth pixel in both directions. Only fully opaque pixels (top byte 0xFF)
        // that land inside the 800 by 600 screen are counted, and then tested against the screen.
        for (int y = 0; y < aPage->mHeight; y += 4)
            for (int x = 0; x < aPage->mWidth; x += 4)
            {
                const int aScreenX = aWindow.mX + x;
                const int aScreenY = aWindow.mY + y;
                if (aScreenX < 0 || aScreenX >= 800 || aScreenY < 0 || aScreenY >= 600 ||
                    (aPage->GetBits()[y * aPage->mWidth + x] >> 24) != 0xFF)
                    continue;
                ++anOnScreen;
                aShown += g.Shows(aScreenX, aScreenY, aPage, x, y);
            }
        // A quarter of a 400 x 200 panel at least; the shop's buttons and the cursor, drawn
        // over the page, may cover a little of it.
        EXPECT_GE(anOnScreen, 100 * 50 / 4);
        // At least nine in ten of the counted pixels must show. For example, 1250 pixels on screen
        // need 1125 shown, which leaves room for the buttons and cursor drawn on top.
        EXPECT_GE(aShown, anOnScreen * 9 / 10);
        ++aPagesSeen;
    };
    aGame->Init();
    aGame->Start();
    // One check for each of the three hint pages.
    EXPECT_EQ(aPagesSeen, 3);
    EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});
}
} // namespace
