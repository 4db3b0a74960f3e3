// The world map: its markers and buttons, the clock-paced reveal of a newly opened mission and
// the header, the award album it opens first, and where its buttons lead.
#include "tests/brisklet/views/StageScreenTestSupport.h"

#include "brisklet/shell/AwardView.h"
#include "brisklet/shell/Board.h"
#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/User.h"
#include "brisklet/shell/YesNoDlg.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/StageSet.h"
#include "brisklet/views/StageView.h"
#include "brisklet/views/TodayHitsView.h"
#include "brisklet/views/WorldMapView.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace ovratest
{
namespace
{
using ViewManagement::WorldMapView;

class WorldMapViewTest : public StageScreenTest
{
protected:
    WorldMapView* mMap = nullptr;
    uint32_t mDrawnAt = 0; // ms since the first Draw

    void SetUp() override
    {
        StageScreenTest::SetUp();
        // The board gets a stage set so that the map's buttons can look up and start stages.
        mBoard->mStageSet = new StageManagement::StageSet(mApp.get(), mBoard.get());
        mMap = mBoard->mViewCache->GetWorldMapView(false);
    }

    void TearDown() override
    {
        if (mApp->mYesNoDlg && mApp->mYesNoDlg->mParent)
            mApp->mWidgetManager->RemoveWidget(mApp->mYesNoDlg);
        delete mApp->mYesNoDlg;
        mApp->mYesNoDlg = nullptr;
        mApp->mBoard = nullptr; // the fixture's
        StageScreenTest::TearDown();
    }

    void ShowMap() { mBoard->SetState(Ovra::Board::STATE_WORLD_MAP); }

    // Missions 0..theLast reached with their award photos given, theCurrent the one played.
    void Reach(int theLast, int theCurrent)
    {
        for (int i = 0; i <= theLast; ++i)
            TheUser().mMissionStates[i] = 1;
        // Photo k counts as given when its mission is reached: with theLast 8, photo 0, whose
        // mission is 3, is given.
        for (int k = 0; k < WorldMapView::NUM_AWARD_PHOTOS; ++k)
            TheUser().mAwardStates[k] = WorldMapView::AwardMission(k) <= theLast;
        TheUser().mMissionNumber = theCurrent;
    }

    // Each stage's five missions, numbered as the level files number them.
    void GiveMissions()
    {
        for (int c = 0; c < ::User::NUM_COUNTRIES; ++c)
        {
            StageManagement::Stage* aStage = mBoard->mStageSet->GetStageByNumber(c + 1);
            for (int l = 1; l <= 5; ++l)
            {
                auto* aMission = new StageManagement::Mission(aStage);
                aMission->mSection = l;
                // Stage c + 1's mission l gets global number c*5 + l - 1, so country 5's first
                // mission is 25.
                aMission->GlobalMissionNumber = c * 5 + l - 1;
                aStage->mMissionList.Add(aMission);
            }
        }
    }

    static bool IsOpen(const Ovra::ButtonWidget* theMarker)
    {
        return !theMarker->mNoAutoDraw && !theMarker->mDisabled;
    }

    // This returns the mission indices whose markers are neither hidden nor disabled. A missing
    // marker records a failure and returns an empty list.
    std::vector<int> OpenMissions() const
    {
        std::vector<int> anOpen;
        for (int i = 0; i < ::User::NUM_MISSIONS; ++i)
        {
            const Ovra::ButtonWidget* aMarker = mMap->mMarkers[i];
            if (aMarker == nullptr)
            {
                ADD_FAILURE() << "no marker " << i;
                return {};
            }
            // A marker is either hidden and disabled or shown and enabled.
            EXPECT_EQ(aMarker->mNoAutoDraw, aMarker->mDisabled) << i;
            if (IsOpen(aMarker))
                anOpen.push_back(i);
        }
        return anOpen;
    }

    // The board's children are searched linearly by id. It returns nullptr when no button has that
    // id, which the tests use to show that buttons were taken off.
    const Ovra::ButtonWidget* BoardButton(int theId) const
    {
        for (Ovra::Widget* aChild : mBoard->mWidgets)
            if (auto* aButton = dynamic_cast<Ovra::ButtonWidget*>(aChild); aButton && aButton->mId == theId)
                return aButton;
        return nullptr;
    }

    // The systems swapped for endless ones, so every fire and stop shows after a Draw.
    void MakeParticlesEndless()
    {
        MakeEndless(mMap->mExploreParticles);
        MakeEndless(mMap->mUnlockParticles);
        MakeEndless(mMap->mHeaderParticles);
    }

    struct Frame
    {
        Burst mExplore, mUnlock, mHeader;
        int mReveals;                                   // sound 46 played in this Draw
        std::vector<std::tuple<int, int, int>> mDigits; // digit, x, y
        bool operator==(const Frame&) const = default;
    };

    // theMs is counted from the first draw and the clock is advanced by the difference. Since that
    // difference is unsigned, the times passed in must never go back.
    Frame DrawAt(uint32_t theMs)
    {
        // Each particle system is marked before the draw and read after it, so a Frame shows only
        // what that one Draw fired or stopped.
        mClock.Advance(theMs - mDrawnAt);
        mDrawnAt = theMs;
        ViewManagement::ParticleSystem* aSystems[] = {mMap->mExploreParticles, mMap->mUnlockParticles,
                                                      mMap->mHeaderParticles};
        for (ViewManagement::ParticleSystem* aSystem : aSystems)
            Mark(aSystem);
        mScreen.mCalls.clear();
        App().mPlayed.clear();
        mMap->Draw(mGraphics.get());
        Frame aFrame{Seen(aSystems[0]),
                     Seen(aSystems[1]),
                     Seen(aSystems[2]),
                     static_cast<int>(std::count(App().mPlayed.begin(), App().mPlayed.end(), 46)),
                     {}};
        // Only digit pictures are kept, each with the x and y of its destination rectangle.
        for (const ImageCall& aCall : mScreen.mCalls)
            if (int aDigit = DigitOf(aCall.mSrcImage); aDigit >= 0)
                aFrame.mDigits.emplace_back(aDigit, aCall.mRect.mX, aCall.mRect.mY);
        return aFrame;
    }

    ViewManagement::AwardView* CurrentAlbum() const
    {
        return dynamic_cast<ViewManagement::AwardView*>(mBoard->mCurrentView);
    }
};

// The 40 missions have 40 distinct marker ids from 211 to 285, and mission 27's id is 263. Award
// photo 0 belongs to mission 3 and photo 14 to mission 38.
TEST(WorldMapTables, MarkerIdsAndAwardMissions)
{
    std::set<int> anIds;
    for (int m = 0; m < ::User::NUM_MISSIONS; ++m)
        anIds.insert(WorldMapView::MarkerId(m));
    EXPECT_EQ(anIds.size(), 40u);
    EXPECT_EQ(*anIds.begin(), 211);
    EXPECT_EQ(*anIds.rbegin(), 285);
    EXPECT_EQ(WorldMapView::MarkerId(27), 263);
    EXPECT_EQ(WorldMapView::AwardMission(0), 3);
    EXPECT_EQ(WorldMapView::AwardMission(14), 38);
}

// A new profile opens only mission 0. The board holds 42 widgets: the 40 28-by-28 markers plus the
// menu button (17) and the go button (18), each sized like the 130 by 56 menu picture.
TEST_F(WorldMapViewTest, NewProfileShowsOneMarkerAndTheTwoButtons)
{
    // Menu and go both take the menu picture's size.
    SizedImage aMenu(130, 56);
    mMap->mMenuImage = &aMenu;
    ShowMap();
    EXPECT_EQ(mBoard->mCurrentView, mMap);
    EXPECT_EQ(OpenMissions(), std::vector<int>{0});
    struct Case
    {
        int mId, mX, mY, mWidth, mHeight;
    };
    const Case aCases[] = {{211, 193, 181, 28, 28}, {265, 648, 101, 28, 28}, {285, 717, 462, 28, 28},
                           {234, 407, 375, 28, 28}, {17, 16, 518, 130, 56},  {18, 650, 518, 130, 56}};
    for (const Case& c : aCases)
    {
        const Ovra::ButtonWidget* aButton = BoardButton(c.mId);
        ASSERT_NE(aButton, nullptr) << c.mId;
        EXPECT_EQ(std::make_tuple(aButton->mX, aButton->mY, aButton->mWidth, aButton->mHeight),
                  std::make_tuple(c.mX, c.mY, c.mWidth, c.mHeight))
            << c.mId;
    }
    EXPECT_EQ(mMap->mMarkers[0], BoardButton(211));
    EXPECT_EQ(mMap->mMarkers[39], BoardButton(285));
    EXPECT_EQ(mBoard->mWidgets.size(), 42u);
    // The menu image pointer is reset because aMenu is a local that dies with the test.
    mMap->mMenuImage = nullptr;
    mBoard->SetCurrentView(nullptr);
}

TEST_F(WorldMapViewTest, NextAwardPhotoIsTheFirstReachedAndNotGiven)
{
    struct Case
    {
        int mLastReached;
        std::vector<int> mGiven;
        int mPhoto;
    };
    // With mission 2 last reached, no photo is due because photo 0 needs mission 3. With mission 8
    // reached and photos 0 to 2 given, none is due either, so photo 3 needs a later mission.
    const Case aCases[] = {
        {2, {}, -1}, {3, {}, 0},         {8, {}, 0},
        {8, {0}, 1}, {8, {0, 1, 2}, -1}, {38, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 14},
    };
    for (const Case& c : aCases)
    {
        User& aUser = TheUser();
        aUser.Reset();
        Reach(c.mLastReached, 0);
        std::fill_n(aUser.mAwardStates, User::NUM_AWARDS, 0);
        for (int k : c.mGiven)
            aUser.mAwardStates[k] = 1;
        EXPECT_EQ(mMap->NextAwardPhoto(), c.mPhoto) << c.mLastReached;
    }
}

// Showing the map takes the newly unlocked mission (it becomes -1) and marks mission 1 reached,
// but keeps its marker hidden. At 201 ms the header burst fires and the country digit appears. At
// 500 ms the explore burst fires at the marker, sound 46 plays and the marker opens. At 751 ms a
// second header burst and the level digit appear. At 1100 ms explore stops and unlock fires. At
// 1251 ms the header stops.
TEST_F(WorldMapViewTest, NewMissionIsRevealedOnTheClockWithTheHeader)
{
    Reach(0, 1);
    TheUser().mNewlyUnlockedMission = 1;
    ShowMap();
    EXPECT_EQ(TheUser().mNewlyUnlockedMission, -1);
    EXPECT_EQ(TheUser().mMissionStates[1], 1);
    EXPECT_EQ(OpenMissions(), std::vector<int>{0}) << "hidden until the reveal";
    MakeParticlesEndless();

    const Burst none{'-', 0, 0};
    const Burst stop{'s', 0, 0};
    const Burst atMarker{'f', 165 + 13, 223 + 13};
    const std::tuple<int, int, int> country{1, 106 + 14, 23};
    const std::tuple<int, int, int> level{2, 726 + 14, 23};
    struct Step
    {
        uint32_t mAt;
        Frame mFrame;
        bool mMarkerOpen;
    };
    // Sound 46 is counted once in every draw from 500 through 1099 ms, not only in the first.
    const Step aSteps[] = {
        {0, {none, none, none, 0, {}}, false},
        {200, {none, none, none, 0, {}}, false},
        {201, {none, none, {'f', 131, 44}, 0, {country}}, false},
        {499, {none, none, none, 0, {country}}, false},
        {500, {atMarker, none, none, 1, {country}}, true},
        {750, {atMarker, none, none, 1, {country}}, true},
        {751, {atMarker, none, {'f', 747, 44}, 1, {country, level}}, true},
        {1099, {atMarker, none, none, 1, {country, level}}, true},
        {1100, {stop, atMarker, none, 0, {country, level}}, true},
        {1250, {none, none, none, 0, {country, level}}, true},
        {1251, {none, none, stop, 0, {country, level}}, true},
        {3000, {none, none, none, 0, {country, level}}, true},
    };
    for (const Step& s : aSteps)
    {
        EXPECT_EQ(DrawAt(s.mAt), s.mFrame) << s.mAt;
        EXPECT_EQ(IsOpen(mMap->mMarkers[1]), s.mMarkerOpen) << s.mAt;
    }
    EXPECT_EQ(OpenMissions(), (std::vector<int>{0, 1}));
}

// Jumping from 0 to 1200 ms skips the 500 to 1099 window, so no reveal sound plays. The unlock
// burst still fires at mission 1's marker and the marker still opens.
TEST_F(WorldMapViewTest, ADrawStalledOverTheRevealStillOpensTheMarker)
{
    Reach(0, 1);
    TheUser().mNewlyUnlockedMission = 1;
    ShowMap();
    MakeParticlesEndless();
    DrawAt(0);
    const Frame aFrame = DrawAt(1200);
    EXPECT_EQ(aFrame.mUnlock, (Burst{'f', 165 + 13, 223 + 13}));
    EXPECT_EQ(aFrame.mReveals, 0);
    EXPECT_EQ(OpenMissions(), (std::vector<int>{0, 1}));
}

// With no new mission, the unlock state is 0 and the unlock burst is placed at the current mission
// 7's marker.
TEST_F(WorldMapViewTest, WithoutANewMissionTheBurstMarksTheCurrentOne)
{
    Reach(7, 7);
    ShowMap();
    EXPECT_EQ(mMap->mUnlockState, 0);
    EXPECT_EQ(mMap->mUnlockParticles->mLocation.x, 298 + 13);
    EXPECT_EQ(mMap->mUnlockParticles->mLocation.y, 401 + 13);
    EXPECT_EQ(OpenMissions(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Leaving deletes the systems and takes the buttons off.
    mBoard->SetState(Ovra::Board::STATE_MAIN_MENU);
    EXPECT_EQ(mMap->mExploreParticles, nullptr);
    EXPECT_EQ(mMap->mUnlockParticles, nullptr);
    EXPECT_EQ(mMap->mHeaderParticles, nullptr);
    EXPECT_EQ(BoardButton(211), nullptr);
    EXPECT_EQ(mMap->mMarkers[0], nullptr);
    // A second Deactivate in a row finds nothing left.
    mMap->Deactivate();
}

// Newly reaching mission 3, which is photo 0's mission, shows the award album instead of the map.
// The album returns to the map and unlocks photo 0. The map is deactivated and its buttons and
// markers are gone.
TEST_F(WorldMapViewTest, FirstReachingAMilestoneOpensTheAlbumThenTheMapWithoutAReveal)
{
    Reach(2, 3);
    TheUser().mNewlyUnlockedMission = 3;
    ShowMap();
    ViewManagement::AwardView* anAlbum = CurrentAlbum();
    ASSERT_NE(anAlbum, nullptr);
    EXPECT_EQ(anAlbum->mReturnToWorldMap, 1);
    EXPECT_EQ(anAlbum->mUnlockedPhoto, 0);
    EXPECT_EQ(TheUser().mAwardStates[0], 1);
    EXPECT_EQ(BoardButton(17), nullptr) << "the map was deactivated";
    EXPECT_EQ(BoardButton(285), nullptr);
    EXPECT_EQ(mMap->mMarkers[3], nullptr);
    // The Activate went on and saved.
    User* aSaved = nullptr;
    // The profile is read back from storage to prove that the photo, the mission state and the
    // cleared new-mission mark were all saved.
    ASSERT_TRUE(mApp->mProfiles.LoadUser(mApp->mCurPlayer, mApp->mPlayerNames, &aSaved));
    EXPECT_EQ(aSaved->mAwardStates[0], 1);
    EXPECT_EQ(aSaved->mMissionStates[3], 1);
    EXPECT_EQ(aSaved->mNewlyUnlockedMission, -1);
    delete aSaved;

    // Next in the album comes back: mission 3 open, nothing revealed.
    anAlbum->ButtonClicked(ViewManagement::AwardView::BUTTON_NEXT);
    ASSERT_EQ(mBoard->mCurrentView, mMap);
    EXPECT_EQ(mMap->mUnlockState, 0);
    EXPECT_EQ(OpenMissions(), (std::vector<int>{0, 1, 2, 3}));
    MakeParticlesEndless();
    // Neither draw plays the reveal sound, because the new mission was consumed before the album
    // opened.
    EXPECT_EQ(DrawAt(0).mReveals, 0);
    EXPECT_EQ(DrawAt(700).mReveals, 0);
}

// Photos 0 to 2 are owed after reaching mission 8. Each showing of the map opens one album for the
// next of them. The loop stops when Next lands on the map. Photo 3 stays ungiven because its
// mission is past 8.
TEST_F(WorldMapViewTest, DuePhotosComeOnePerShowingInOrderWithAtMostTwoAlbumsAlive)
{
    Reach(8, 8);
    std::fill_n(TheUser().mAwardStates, 3, 0);
    std::vector<int> aPhotos;
    ShowMap();
    for (ViewManagement::AwardView* anAlbum = CurrentAlbum(); anAlbum != nullptr; anAlbum = CurrentAlbum())
    {
        aPhotos.push_back(anAlbum->mUnlockedPhoto);
        EXPECT_LE(mMap->mAwardViews.size(), 2u);
        EXPECT_EQ(mMap->mAwardViews.back(), anAlbum);
        // This bound stops the loop if albums keep coming.
        ASSERT_LT(aPhotos.size(), 5u);
        anAlbum->ButtonClicked(ViewManagement::AwardView::BUTTON_NEXT);
    }
    EXPECT_EQ(aPhotos, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(mBoard->mCurrentView, mMap);
    EXPECT_EQ(std::vector<int>(TheUser().mAwardStates, TheUser().mAwardStates + 4),
              (std::vector<int>{1, 1, 1, 0}));
}

// A marker plays its own mission whatever mission was current: 261 plays 25 in country 5 and 285
// plays 39 in country 7. The go button (18) plays the current mission: 17 is in country 3 and 30
// in country 6. Each click leaves the stage in phase 2 with its today-hits view current and
// mOpenedFromBlog at 0.
TEST_F(WorldMapViewTest, MarkersAndGoPlayTheirMissionFromItsHits)
{
    struct Case
    {
        int mButton;
        int mMissionBefore;
        int mMission; // the player's mission number after
        int mCountry; // the current stage's index
    };
    const Case aCases[] = {
        {261, 0, 25, 5}, {211, 12, 0, 0}, {285, 0, 39, 7}, {18, 17, 17, 3}, {18, 30, 30, 6},
    };
    Reach(39, 0);
    GiveMissions();
    for (const Case& c : aCases)
    {
        ShowMap();
        TheUser().mMissionNumber = c.mMissionBefore;
        mMap->ButtonClicked(c.mButton);
        StageManagement::Stage* aStage = mBoard->mStageSet->GetCurrentStage();
        ASSERT_NE(aStage, nullptr) << c.mButton;
        EXPECT_EQ(TheUser().mMissionNumber, c.mMission) << c.mButton;
        EXPECT_EQ(aStage->mCountryIndex, c.mCountry) << c.mButton;
        ASSERT_NE(aStage->mMission, nullptr);
        EXPECT_EQ(aStage->mMission->GlobalMissionNumber, c.mMission) << c.mButton;
        EXPECT_EQ(aStage->mPhase, 2) << c.mButton;
        EXPECT_EQ(mBoard->mCurrentView, aStage->mTodayHitsView) << c.mButton;
        EXPECT_EQ(aStage->mTodayHitsView->mOpenedFromBlog, 0) << c.mButton;
        aStage->mTodayHitsView->mOpenedFromBlog = 1;
    }
}

// Id 220 leads to no level: the mission number stays 12, no stage starts and the map stays
// current. Hovering the menu button and marker 233 each plays sound 10.
TEST_F(WorldMapViewTest, MarkerIdWithoutALevelAndHoverSound)
{
    Reach(39, 12);
    ShowMap();
    mMap->ButtonClicked(220);
    EXPECT_EQ(TheUser().mMissionNumber, 12);
    EXPECT_EQ(mBoard->mStageSet->GetCurrentStage(), nullptr);
    EXPECT_EQ(mBoard->mCurrentView, mMap);
    App().mPlayed.clear();
    mMap->ButtonMouseEnter(17);
    mMap->ButtonMouseEnter(233);
    EXPECT_EQ(App().mPlayed, (std::vector<int>{10, 10}));
}

// The menu asks the same question as the tutorial, at the same place and size, parented to the
// widget manager. A second click leaves one question in the manager. An answer of no keeps the
// world map, and yes moves to the main menu view.
TEST_F(WorldMapViewTest, MenuAsksAgainOverItsOwnQuestionAndYesReturnsToTheMenu)
{
    ShowMap();
    mMap->ButtonClicked(WorldMapView::BUTTON_MENU);
    Ovra::YesNoDlg* aFirst = mApp->mYesNoDlg;
    ASSERT_NE(aFirst, nullptr);
    EXPECT_EQ(aFirst->mMessage, "Do you want to return to menu ?");
    EXPECT_EQ(std::make_tuple(aFirst->mX, aFirst->mY, aFirst->mWidth, aFirst->mHeight),
              std::make_tuple(40, 89, 800, 600));
    EXPECT_EQ(aFirst->mCallback, &WorldMapView::ReturnToMenuCallback);
    EXPECT_EQ(aFirst->mParent, mApp->mWidgetManager);

    // Replaced: one question in the manager (the first one's deletion is ASan's to check).
    mMap->ButtonClicked(WorldMapView::BUTTON_MENU);
    Ovra::YesNoDlg* aSecond = mApp->mYesNoDlg;
    ASSERT_NE(aSecond, nullptr);
    int aQuestions = 0;
    for (Ovra::Widget* aWidget : mApp->mWidgetManager->mWidgets)
        aQuestions += dynamic_cast<Ovra::YesNoDlg*>(aWidget) != nullptr;
    EXPECT_EQ(aQuestions, 1);
    mMap->Draw(mGraphics.get()); // the map keeps drawing under it

    // The callback is given only the app, so the board is set on the app before it is called.
    mApp->mBoard = mBoard.get();
    WorldMapView::ReturnToMenuCallback(mApp.get(), false);
    EXPECT_EQ(mBoard->mState, Ovra::Board::STATE_WORLD_MAP);
    EXPECT_EQ(mBoard->mCurrentView, mMap);
    WorldMapView::ReturnToMenuCallback(mApp.get(), true);
    EXPECT_EQ(mBoard->mState, Ovra::Board::STATE_MAIN_MENU);
    EXPECT_EQ(mBoard->mCurrentView, mBoard->mViewCache->GetMainMenuView());
}
} // namespace
} // namespace ovratest
