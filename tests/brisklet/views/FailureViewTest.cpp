// The tutorial selection page: its buttons as the profile's flags lay them out, the stars and
// numbers it draws, and where each button leads.
#include "tests/brisklet/views/StageScreenTestSupport.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/User.h"
#include "brisklet/views/FailureView.h"
#include "ovraappframework/widgets/ButtonWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace ovratest
{
namespace
{
using ViewManagement::FailureView;

// England's FailureView, with the tutorial stage stocked with four lessons numbered 100 to 103
// globally, whose budgets of 100 to 400 let the money check tell the lessons apart.
class FailureViewTest : public StageSetScreenTest
{
protected:
    FailureView* mView = nullptr;

    void SetUp() override
    {
        StageSetScreenTest::SetUp();
        mView = mEngland->mFailureView;
        // The tutorial's four lessons, as its level file numbers them.
        StageManagement::Stage* aTutor = mSet->mTutorStage.get();
        for (int aSection = 1; aSection <= 4; ++aSection)
        {
            auto* aMission = new StageManagement::Mission(*aTutor->mMissionList.GetDefault());
            aMission->mSection = aSection;
            aMission->GlobalMissionNumber = 99 + aSection;
            aMission->Budget = 100 * aSection;
            aTutor->mMissionList.Add(aMission);
        }
    }

    // The image the app's cache holds for a path, compared by pointer with what buttons hold and
    // what was drawn.
    Ovra::Image* Cached(const std::string& thePath) { return mApp->mImageCache.FindByPath(thePath); }

    using Drawn = std::tuple<Ovra::Image*, int, int>;
    // Draws the view once on a cleared screen and keeps only the plain blits as (image, x, y),
    // with coordinates cut to whole numbers.
    std::vector<Drawn> DrawnImages()
    {
        mScreen.mCalls.clear();
        mView->Draw(mGraphics.get());
        std::vector<Drawn> aDrawn;
        for (const ImageCall& aCall : mScreen.CallsOf("Blt"))
            aDrawn.emplace_back(aCall.mSrcImage, static_cast<int>(aCall.mX), static_cast<int>(aCall.mY));
        return aDrawn;
    }
};

TEST_F(FailureViewTest, TheProfilesFlagsChooseTheStartButtonAndWhichStarsOpen)
{
    struct Case
    {
        const char* mName;
        std::vector<int> mFlagsSet;
        const char* mStartImage;
        int mStartX;
        std::vector<bool> mOpen; // stars 502..504
    };
    const Case aCases[] = {
        {"new profile", {}, "Artwork/tutor/gametut/btn_skip.png", 640, {false, false, false}},
        {"tutorial done", {4}, "Artwork/tutor/gametut/btn_start", 570, {false, false, false}},
        {"lessons two and four", {5, 7}, "Artwork/tutor/gametut/btn_skip.png", 640, {true, false, true}},
        {"all", {4, 5, 6, 7}, "Artwork/tutor/gametut/btn_start", 570, {true, true, true}},
    };
    // Row Y and X of stars 501..504; a locked star's button is parked at Y 4000 instead of its
    // row.
    const int ROW_Y[] = {390, 410, 420, 420};
    const int STAR_X[] = {140, 240, 340, 440};
    // Where the number images 01..04 are drawn while their star is not pressed.
    const std::pair<int, int> NUMBER_AT[] = {{169, 410}, {270, 430}, {370, 445}, {470, 445}};
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mName);
        // The profile persists across cases, so every flag is cleared first.
        for (int32_t& aFlag : TheUser().mTutorialShown)
            aFlag = 0;
        for (int aFlag : c.mFlagsSet)
            TheUser().mTutorialShown[aFlag] = 1;
        // State 8 shows this page, laid out from the flags as they stand now.
        mEngland->SetState(8);
        ASSERT_EQ(mBoard->mCurrentView, mView);

        Ovra::ButtonWidget* aStart = mView->mStartButton;
        ASSERT_NE(aStart, nullptr);
        // Flag 4 alone picks the start picture and place: set gives btn_start at 570, unset gives
        // btn_skip at 640.
        EXPECT_EQ(aStart->mId, 500);
        EXPECT_EQ(aStart->mButtonImage, Cached(c.mStartImage));
        EXPECT_EQ(std::make_pair(aStart->mX, aStart->mY), std::make_pair(c.mStartX, 520));
        EXPECT_EQ(aStart->mWidth, 4) << "sized to its picture";
        EXPECT_EQ(aStart->mParent, mBoard.get());

        // Expected draw order: the two backgrounds, then locked stars as star2, then open stars,
        // then the four numbers.
        std::vector<Drawn> anExpected = {{Cached("Artwork/newsetup/bg.png"), 0, 0},
                                         {Cached("Artwork/tutor/gametut/gametut.png"), 0, 0}};
        // Star 501 is never locked; stars 502..504 open with flags 5, 6 and 7.
        for (int i = 1; i < 4; ++i)
            if (!c.mOpen[i - 1])
                anExpected.emplace_back(Cached("Artwork/tutor/gametut/star2.png"), STAR_X[i], ROW_Y[i]);
        for (int i = 0; i < 4; ++i)
            if (i == 0 || c.mOpen[i - 1])
                anExpected.emplace_back(Cached("Artwork/tutor/gametut/star.png"), STAR_X[i], ROW_Y[i]);
        for (int i = 0; i < 4; ++i)
            anExpected.emplace_back(Cached("Artwork/tutor/gametut/0" + std::to_string(i + 1) + ".png"),
                                    NUMBER_AT[i].first, NUMBER_AT[i].second);
        EXPECT_EQ(DrawnImages(), anExpected);

        for (int i = 0; i < 4; ++i)
        {
            Ovra::ButtonWidget* aStar = mView->mStarButtons[i];
            EXPECT_EQ(aStar->mId, 501 + i);
            EXPECT_TRUE(aStar->mNoAutoDraw);
            EXPECT_EQ(aStar->mParent, mBoard.get());
            const bool anOpen = i == 0 || c.mOpen[i - 1];
            EXPECT_EQ(std::make_pair(aStar->mX, aStar->mY),
                      std::make_pair(STAR_X[i], anOpen ? ROW_Y[i] : 4000))
                << i;
        }
        // The menu button at (10, 540) with the floor's menu pictures.
        bool aMenuFound = false;
        for (Ovra::ButtonWidget* aButton : mView->GetMadeButtons())
            if (aButton->mId == 509)
            {
                aMenuFound = true;
                EXPECT_EQ(std::make_pair(aButton->mX, aButton->mY), std::make_pair(10, 540));
                EXPECT_EQ(aButton->mButtonImage, mView->mMenuButtonImage);
            }
        EXPECT_TRUE(aMenuFound);
        // Start, four stars and the menu.
        EXPECT_EQ(mView->GetMadeButtons().size(), 6u);
        // Leaving the page clears the start button, so the next case's SetState(8) builds it
        // again.
        mEngland->SetState(1);
        EXPECT_EQ(mView->mStartButton, nullptr);
    }
}

TEST_F(FailureViewTest, AStarOpenedWhileShownComesBackToItsRowAndAPressedStarsNumberShifts)
{
    mEngland->SetState(8);
    DrawnImages();
    ASSERT_EQ(mView->mStarButtons[2]->mY, 4000);
    // Flag 6 opens star 503 while the page is shown; the next Draw moves its button from 4000 back
    // to row 420.
    TheUser().mTutorialShown[6] = 1;
    DrawnImages();
    EXPECT_EQ(mView->mStarButtons[2]->mY, 420);

    // A locked star's number shifts too when its (unreachable) button is held.
    for (int i : {0, 3})
    {
        SCOPED_TRACE(i);
        Ovra::ButtonWidget* aStar = mView->mStarButtons[i];
        // Held down and hovered, the star's number is drawn 2 px right and 2 px down; star 504 is
        // still locked at this point.
        aStar->mIsDown = true;
        aStar->mIsOver = true;
        Ovra::Image* aNumber = Cached("Artwork/tutor/gametut/0" + std::to_string(i + 1) + ".png");
        const int aBaseX[] = {169, 270, 370, 470};
        const int aBaseY[] = {410, 430, 445, 445};
        std::vector<Drawn> aDrawn = DrawnImages();
        EXPECT_NE(std::find(aDrawn.begin(), aDrawn.end(), Drawn{aNumber, aBaseX[i] + 2, aBaseY[i] + 2}),
                  aDrawn.end());
        aStar->mIsDown = false;
        aDrawn = DrawnImages();
        EXPECT_NE(std::find(aDrawn.begin(), aDrawn.end(), Drawn{aNumber, aBaseX[i], aBaseY[i]}),
                  aDrawn.end());
    }
}

TEST_F(FailureViewTest, EachButtonChimesAndLeadsToTheMapALessonOrTheMenu)
{
    struct Case
    {
        int mId;
        int mBoardState; // -1: unchanged
        int mLesson;     // the tutorial stage's mission, 0 none
        bool mDoneAfter; // flag 4 afterwards
    };
    // Every id plays sound 29 once; 500 goes to the world map and 509 to the main menu; 501..504
    // start lessons 1..4 on the tutorial stage in phase 6 with its shop view; 500 and 504 set flag
    // 4; the unknown id 42 only chimes.
    const Case aCases[] = {
        {500, Ovra::Board::STATE_WORLD_MAP, 0, true},
        {501, -1, 1, false},
        {502, -1, 2, false},
        {503, -1, 3, false},
        {504, -1, 4, true},
        {509, Ovra::Board::STATE_MAIN_MENU, 0, false},
        {42, -1, 0, false},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mId);
        // Each case restarts from England with board state -1, so a state no button sets reads -1.
        mSet->SelectCountry(0, 1);
        mBoard->mState = -1;
        TheUser().mTutorialShown[4] = 0;
        // Distinct money values, so a match with 100 x lesson can only come from that lesson's
        // budget.
        TheUser().mMoney = 777;
        mEngland->mMoney = 1;
        mEngland->SetState(8);
        App().mPlayed.clear();

        mView->ButtonClicked(c.mId);
        EXPECT_EQ(App().mPlayed, std::vector<int>{29});
        EXPECT_EQ(mBoard->mState, c.mBoardState);
        EXPECT_EQ(TheUser().mTutorialShown[4], c.mDoneAfter ? 1 : 0);
        StageManagement::Stage* aStage = mSet->GetCurrentStage();
        if (c.mLesson == 0)
        {
            EXPECT_EQ(aStage, mEngland);
            continue;
        }
        ASSERT_EQ(aStage, mSet->mTutorStage.get());
        EXPECT_EQ(aStage->mMission->mSection, c.mLesson);
        EXPECT_EQ(aStage->mPhase, 6);
        EXPECT_EQ(mBoard->mCurrentView, aStage->mShopView);
        // The lesson's budget, given to the player by the selection, is the stage's cash.
        EXPECT_EQ(aStage->mMoney, TheUser().mMoney);
        EXPECT_EQ(aStage->mMoney, 100 * c.mLesson);
        EXPECT_EQ(mView->mStartButton, nullptr) << "the page was left";
    }
}
} // namespace
} // namespace ovratest
