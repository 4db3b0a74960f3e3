// The day's hits: the ranking of each species' needs, the table's layout, the clock-paced
// badges and bursts, the hint pages and the buttons' routes.
#include "tests/brisklet/views/StageScreenTestSupport.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/views/PetShopView.h"
#include "brisklet/views/TodayHitsView.h"
#include "ovraappframework/widgets/ButtonWidget.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace ovratest
{
namespace
{
using ViewManagement::TodayHitsView;

// RankColumns takes six chances and fills three column indices, best first. The cases pin how ties
// are broken. With five equal chances, the result is 0, 4, 3. With 50 in columns 4 and 5, column 5
// comes first and column 3, though zero, comes third. With 50 in columns 0 and 5, column 5 beats
// column 0.
TEST(TodayHitsRanking, ExchangeSortDecidesTiesAndMayRankZeroChances)
{
    struct Case
    {
        std::array<int, 6> mChances;
        std::array<int, 3> mRanked;
    };
    const Case aCases[] = {
        {{20, 20, 20, 20, 20, 0}, {0, 4, 3}},
        {{10, 30, 20, 5, 40, 0}, {4, 1, 2}},
        {{0, 0, 0, 0, 50, 50}, {5, 4, 3}},
        {{50, 0, 0, 0, 0, 50}, {5, 0, 4}},
    };
    for (const Case& aCase : aCases)
    {
        std::array<int, 3> aRanked{};
        TodayHitsView::RankColumns(aCase.mChances.data(), aRanked.data());
        // The first and last chances differ in every case (20/0, 10/0, 0/50, 50/50), so they are
        // enough to tell a failing case apart.
        EXPECT_EQ(aRanked, aCase.mRanked) << aCase.mChances[0] << " " << aCase.mChances[5];
    }
}

class TodayHitsViewTest : public StageScreenTest
{
protected:
    TodayHitsView* mView = nullptr;

    // Every test here starts with the three species rows filled and the second hint flag set to 1.
    // The hint test clears that flag to see the pages.
    void SetUp() override
    {
        StageScreenTest::SetUp();
        mView = mStage->mTodayHitsView;
        // Ranked turns these species into kind and breed pairs (1, 1), (2, 2) and (3, 3). This
        // gives each row its own ranking to check.
        const int aSpecies[3] = {0, 5, 10};
        for (int r = 0; r < 3; ++r)
            mStage->GetSpeciesChoice(r)->mSpecies = aSpecies[r];
        TheUser().mTutorialShown[1] = 1;
    }

    // The systems are passed to MakeEndless by reference, so the helper may replace each pointer
    // that Activate left before any Draw sees it.
    void Show()
    {
        mView->Activate();
        for (ViewManagement::ParticleSystem*& aSystem : mView->mParticles)
            MakeEndless(aSystem);
    }

    // Clearing the recorded calls before the Draw keeps DrawnAt limited to this one Draw. The
    // result has one Burst per particle system, in the order of mParticles, which is nine entries
    // for this view.
    std::vector<Burst> DrawAfter(uint32_t theMs)
    {
        mClock.Advance(theMs);
        for (ViewManagement::ParticleSystem* aSystem : mView->mParticles)
            Mark(aSystem);
        mScreen.mCalls.clear();
        mView->Draw(mGraphics.get());
        std::vector<Burst> aSeen;
        for (ViewManagement::ParticleSystem* aSystem : mView->mParticles)
            aSeen.push_back(Seen(aSystem));
        return aSeen;
    }

    // Positions come back in drawing order and are truncated to int, so they compare directly with
    // CellX and CellY.
    std::vector<std::pair<int, int>> DrawnAt(const Ovra::Image* theImage) const
    {
        std::vector<std::pair<int, int>> aPlaces;
        for (const ImageCall& aCall : mScreen.mCalls)
            if (aCall.mSrcImage == theImage)
                aPlaces.emplace_back(static_cast<int>(aCall.mX), static_cast<int>(aCall.mY));
        return aPlaces;
    }

    // The 1st, 2nd and 3rd columns of a row's species.
    std::array<int, 3> Ranked(int theRow)
    {
        const int aSpecies = mStage->GetSpeciesChoice(theRow)->mSpecies;
        int aChances[6];
        // The species number splits into a kind and a breed, both starting at 1. For example,
        // species 5 gives kind 5 / 4 + 1 = 2 and breed 5 % 4 + 1 = 2.
        TodayHitsView::ColumnChances(aSpecies / 4 + 1, aSpecies % 4 + 1, aChances);
        std::array<int, 3> aRanked{};
        TodayHitsView::RankColumns(aChances, aRanked.data());
        return aRanked;
    }
};

TEST_F(TodayHitsViewTest, ColumnsTakeTheNeedChancesOfTheirSupplies)
{
    // Kind 1, breed 1; columns are needs 3, 4, 5, 8, 6, 7.
    Pet aPet;
    // A Pet given the same kind and breed supplies the reference chances. This test follows any
    // change in Pet's table.
    aPet.SetNeedChances(1, 1);
    int aChances[6];
    TodayHitsView::ColumnChances(1, 1, aChances);
    const int* n = aPet.mNeedChances;
    EXPECT_EQ(std::vector<int>(aChances, aChances + 6),
              (std::vector<int>{n[0], n[1], n[2], n[5], n[3], n[4]}));
}

TEST_F(TodayHitsViewTest, BadgesAndBurstsFollowTheClock)
{
    Show();
    const Burst none{'-', 0, 0};
    const Burst stop{'s', 0, 0};
    // The first Draw after Activate fires nothing.
    EXPECT_EQ(DrawAfter(0), std::vector<Burst>(9, none));
    // At exactly 500 ms the threshold is not yet passed. It must be strictly exceeded.
    EXPECT_EQ(DrawAfter(500), std::vector<Burst>(9, none)) << "not past 500 ms";

    // Three bursts per row at the ranked cells, half the badge's width (4) in and down.
    std::vector<Burst> aFired;
    for (int r = 0; r < 3; ++r)
        for (int aColumn : Ranked(r))
            aFired.push_back(
                {'f', TodayHitsView::CellX(aColumn, r) + 2, TodayHitsView::CellY(aColumn, r) + 2});
    // At 510 ms, each row fires its three systems at once, in ranking order.
    EXPECT_EQ(DrawAfter(10), aFired);
    EXPECT_EQ(mView->mRevealStep, 2.0f);
    // The Draw that takes step 2 draws no badges yet. They appear from the next Draw on.
    EXPECT_TRUE(DrawnAt(mView->mFirstImage).empty());

    // At 810 ms no new bursts fire and the step reads 2.3. The first and third badges sit exactly
    // on each row's ranked cells.
    EXPECT_EQ(DrawAfter(300), std::vector<Burst>(9, none));
    EXPECT_EQ(mView->mRevealStep, 2.3f);
    std::vector<std::pair<int, int>> aFirsts, aThirds;
    for (int r = 0; r < 3; ++r)
    {
        aFirsts.emplace_back(TodayHitsView::CellX(Ranked(r)[0], r), TodayHitsView::CellY(Ranked(r)[0], r));
        aThirds.emplace_back(TodayHitsView::CellX(Ranked(r)[2], r), TodayHitsView::CellY(Ranked(r)[2], r));
    }
    EXPECT_EQ(DrawnAt(mView->mFirstImage), aFirsts);
    EXPECT_EQ(DrawnAt(mView->mThirdImage), aThirds);

    // At 2010 ms every system is stopped and the step jumps to 4.
    EXPECT_EQ(DrawAfter(1200), std::vector<Burst>(9, stop));
    EXPECT_EQ(mView->mRevealStep, 4.0f);
    // At 3010 ms nothing more happens to the systems.
    EXPECT_EQ(DrawAfter(1000), std::vector<Burst>(9, none));
    EXPECT_EQ(DrawnAt(mView->mFirstImage), aFirsts) << "the badges stay";
}

TEST_F(TodayHitsViewTest, LateDrawsSkipTheScheduleAsPinned)
{
    const Burst none{'-', 0, 0};
    const Burst stop{'s', 0, 0};
    // A second Draw after 3000 ms: no badges, no bursts in that showing.
    Show();
    DrawAfter(0);
    // Jumping from 0 to 3000 ms in one Draw skips the burst step entirely. Ten more ms does not
    // bring it back.
    EXPECT_EQ(DrawAfter(3000), std::vector<Burst>(9, none));
    EXPECT_EQ(DrawAfter(10), std::vector<Burst>(9, none));
    EXPECT_TRUE(DrawnAt(mView->mFirstImage).empty());
    // Deactivating and showing again restarts the schedule for the second half.
    mView->Deactivate();

    // From the 500 ms Draw straight past 2000: row 0 shows its badges, rows 1 and 2 stop
    // systems 0 to 5, and 6 to 8 keep running.
    Show();
    DrawAfter(0);
    // At 510 ms the bursts fire as usual, so the next jump starts from step 2.
    DrawAfter(510);
    std::vector<Burst> aSeen = DrawAfter(1500);
    EXPECT_EQ(aSeen, (std::vector<Burst>{stop, stop, stop, stop, stop, stop, none, none, none}));
    EXPECT_EQ(mView->mRevealStep, 4.0f);
}

TEST_F(TodayHitsViewTest, PetsAndTheThirdRowMarkAreDrawnInPlaceAndAnEmptyRowDrawsNothing)
{
    Show();
    DrawAfter(0);
    std::vector<std::pair<int, int>> aPets;
    int aNo3 = -1, aThirdPet = -1;
    for (size_t i = 0; i < mScreen.mCalls.size(); ++i)
    {
        const ImageCall& aCall = mScreen.mCalls[i];
        if (aCall.mSrcImage == mView->mNo3Image)
            aNo3 = static_cast<int>(i);
        else if (aCall.mSrcImage && aCall.mSrcImage->mFilePath.rfind("Image/cha/", 0) == 0)
        {
            aPets.emplace_back(static_cast<int>(aCall.mX), static_cast<int>(aCall.mY));
            aThirdPet = static_cast<int>(i);
        }
    }
    // Each row's pet sits 25 px right of and 100 px below the one above.
    EXPECT_EQ(aPets, (std::vector<std::pair<int, int>>{{190, 235}, {215, 335}, {240, 435}}));
    EXPECT_EQ(DrawnAt(mView->mNo3Image), (std::vector<std::pair<int, int>>{{181, 410}}));
    // The mark is drawn before row 2's pet, so the pet covers it.
    EXPECT_LT(aNo3, aThirdPet);
    mView->Deactivate();

    // Row 2 empty: nothing drawn for it, yet its step changes still happen.
    mStage->GetSpeciesChoice(2)->mSpecies = -1;
    Show();
    DrawAfter(0);
    EXPECT_TRUE(DrawnAt(mView->mNo3Image).empty());
    std::vector<Burst> aSeen = DrawAfter(510);
    // Entry 6 is row 2's first system. It fires nothing at 510 ms, yet the step still reaches 2.
    EXPECT_EQ(aSeen[6], (Burst{'-', 0, 0}));
    EXPECT_EQ(mView->mRevealStep, 2.0f);
}

TEST_F(TodayHitsViewTest, HintPagesFadeInAndTurnOnFullyOpaqueClicksOrAnyButton)
{
    // Clearing the flag makes Activate open the hint pages.
    TheUser().mTutorialShown[1] = 0;
    Show();
    DrawAfter(0);
    EXPECT_EQ(mView->mTutorialStep, 1);
    // After 63 Draws the page alpha is 252, so it rises by 4 per Draw.
    for (int i = 1; i < 63; ++i)
        DrawAfter(0);
    EXPECT_EQ(mView->mTutorialAlpha, 252);
    // This click comes while alpha is 252, so it is ignored. The next Draw clamps 252 + 4 to 255.
    mView->MouseUp(1, 10, 10);
    DrawAfter(0);
    EXPECT_EQ(mView->mTutorialStep, 1) << "a click before the page is opaque does nothing";
    EXPECT_EQ(mView->mTutorialAlpha, 255);
    mView->MouseUp(1, 10, 10);
    DrawAfter(0);
    EXPECT_EQ(mView->mTutorialStep, 2);
    ASSERT_NE(mView->mHintWindows[0].mImage, nullptr);
    EXPECT_EQ(mView->mHintWindows[0].mImage->mFilePath, "Artwork/tutor/tut_hit2.png");

    // A button turns the page at once and does nothing more.
    const int aPhase = mStage->mPhase;
    mView->ButtonClicked(TodayHitsView::GO_BUTTON_ID);
    EXPECT_EQ(mStage->mPhase, aPhase);
    DrawAfter(0);
    EXPECT_EQ(mView->mTutorialStep, 3);
    mView->ButtonClicked(TodayHitsView::BACK_BUTTON_ID);
    DrawAfter(0);
    EXPECT_EQ(mView->mTutorialStep, 4);
    // After the last page, the hint window is parked at y -4000, off screen.
    EXPECT_EQ(mView->mHintWindows[0].mY, -4000);
    EXPECT_EQ(TheUser().mTutorialShown[1], 0) << "set by Deactivate";
    mView->Deactivate();
    EXPECT_EQ(TheUser().mTutorialShown[1], 1);
}

TEST_F(TodayHitsViewTest, ButtonsRouteByWhoOpenedThePage)
{
    struct Case
    {
        int mOpenedFromBlog;
        int mButton;
        int mPhase;
        int mBoardState;
    };
    const Case aCases[] = {
        {0, TodayHitsView::BACK_BUTTON_ID, 1, Ovra::Board::STATE_WORLD_MAP},
        {0, TodayHitsView::GO_BUTTON_ID, 3, -1},
        {1, TodayHitsView::GO_BUTTON_ID, 1, -1},
    };
    for (const Case& aCase : aCases)
    {
        // The trace value combines the button id and the flag so each case is told apart.
        SCOPED_TRACE(aCase.mButton * 10 + aCase.mOpenedFromBlog);
        // Each case resets the phase to 2 and the board state to -1, so any change comes from the
        // click alone.
        mStage->SetState(2);
        mBoard->mState = -1;
        mView->mOpenedFromBlog = aCase.mOpenedFromBlog;
        // Setting the pet shop's flag to 1 lets the phase-3 case show that going there clears it.
        mStage->mPetShopView->mOpenedFromBlog = 1;
        DrawAfter(0);
        // The Draw places the back button at x 25, or off screen at -500 when the page was opened
        // from the blog.
        EXPECT_EQ(mView->mBackButton->mX, aCase.mOpenedFromBlog ? -500 : 25);
        mView->ButtonClicked(aCase.mButton);
        EXPECT_EQ(mStage->mPhase, aCase.mPhase);
        EXPECT_EQ(mBoard->mState, aCase.mBoardState);
        if (aCase.mPhase == 3)
        {
            EXPECT_EQ(mStage->mPetShopView->mOpenedFromBlog, 0);
        }
    }
}

TEST_F(TodayHitsViewTest, DeactivatingTwiceReleasesTheSystemsOnce)
{
    Show();
    DrawAfter(0);
    mView->Deactivate();
    mView->Deactivate();
    // A second Deactivate must leave every system pointer null.
    for (ViewManagement::ParticleSystem* aSystem : mView->mParticles)
        EXPECT_EQ(aSystem, nullptr);
    // Showing again must rebuild the systems so the 510 ms bursts can fire.
    Show();
    DrawAfter(510);
}
} // namespace
} // namespace ovratest
