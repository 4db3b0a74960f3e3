// A new player's first run played through the real game on the sample data, step by step as
// the rows of FirstRunSteps.h list them; and the tutorial selection's first star.
#include "tests/e2e/FirstRunSteps.h"
#include "tests/e2e/FramedGame.h"

#include "brisklet/stage/TutorStage.h"
#include "brisklet/views/ComicView.h"
#include "brisklet/views/TutorView.h"
#include "ovraappframework/swtri/SWTri.h"

#include <memory>

using namespace ovratest;

namespace
{
// Run drives the game through the listed steps. A FirstRunner goes into the game's per-update
// script, so each update tries the step the runner is on. The game is told to quit once the runner
// reports that every step is done.
class FirstRunTest : public GameDriverTest
{
protected:
    // Runs theSteps on theGame; the index of the first step not done.
    static size_t Run(StartedGame& theGame, FirstRun& theRun, const std::vector<FirstRunStep>& theSteps)
    {
        FirstRunner aRunner(theRun, theSteps);
        // The script holds aRunner by reference, and aRunner lives only on this call's frame. The
        // game is therefore started and finished inside Run, and Next is read after Start returns.
        theGame.mScript = [&](StartedGame& g)
        {
            // Each update either quits, once every step has passed, or lets the runner try its
            // current step again.
            if (aRunner.Done())
                g.Quit();
            else
                aRunner.Update(g);
        };
        theGame.Init();
        theGame.Start();
        // This is the index of the first step that never passed. It equals theSteps.size() when
        // the whole list ran, which is what the tests assert.
        return aRunner.Next();
    }
};

TEST_F(FirstRunTest, ANewPlayerSkipsTheTutorialAndPassesEnglandsFirstMission)
{
    // The blog's entries draw through the matrix route.
    SWTri_AddAllDrawTriFuncs();
    StartedGame aGame;
    FirstRun aRun;
    // A day length of 5 is set on the run before it starts, for the steps that play through a day
    // to use.
    aRun.mDayLength = 5;
    const std::vector<FirstRunStep> aSteps = FirstRunSteps();
    const size_t aDone = Run(aGame, aRun, aSteps);
    // The streamed name is evaluated only when the assertion fails, that is when aDone <
    // aSteps.size(), so aSteps[aDone] is always in range.
    ASSERT_EQ(aDone, aSteps.size()) << "stopped at: " << aSteps[aDone].mName;

    EXPECT_EQ(aRun.mHitsPages, 3);
    EXPECT_EQ(aRun.mShopPages, 3);
    const User& aUser = *aGame.mUser;
    EXPECT_EQ(aUser.mName, "abc");
    // Index 4 of mTutorialShown is 1 after the selection is skipped. The star test below sees 0
    // there when a star is chosen instead.
    EXPECT_EQ(aUser.mTutorialShown[4], 1) << "skipped";
    EXPECT_EQ(aUser.mMissionNumber, 1);
    // The map revealed the new mission and saved the profile on showing.
    int aCur = -1;
    // LoadPlayerList fills five name slots and writes the current slot's index into aCur.
    std::string aNames[5];
    ASSERT_TRUE(aGame.mProfiles.LoadPlayerList(&aCur, aNames));
    EXPECT_EQ(aNames[0], "abc");
    User* aSaved = nullptr;
    ASSERT_TRUE(aGame.mProfiles.LoadUser(0, aNames, &aSaved));
    // LoadUser hands back a User allocated for the caller. aHeld deletes it when the test ends,
    // even after a failed expectation.
    std::unique_ptr<User> aHeld(aSaved);
    EXPECT_EQ(aSaved->mMissionStates[1], 1);
    EXPECT_EQ(aSaved->mNewlyUnlockedMission, -1);
    EXPECT_EQ(aSaved->mMissionNumber, 1);
    // No picture the game asked for was missing during the whole run.
    EXPECT_EQ(aGame.mImageMisses, std::vector<std::string>{});
}

TEST_F(FirstRunTest, TheFirstStarStartsTheTutorialsFirstLessonInPlay)
{
    SWTri_AddAllDrawTriFuncs();
    StartedGame aGame;
    FirstRun aRun;
    // Every step before the skip is kept; the first star then replaces the skip.
    std::vector<FirstRunStep> aSteps = FirstRunStepsBefore("tutorial selection: skip");
    aSteps.push_back(FirstStarStep());
    StageManagement::Stage* aLesson = nullptr;
    // This step passes on the first update whose current stage is the stage set's tutor stage.
    // Until then it returns false, which keeps the runner on it, and it records the stage for the
    // checks below.
    aSteps.push_back({"the lesson in play", [&](FirstRun& r)
                      {
                          StageManagement::Stage* aStage = r.mGame->mBoard->mStageSet->GetCurrentStage();
                          if (aStage != r.mGame->mBoard->mStageSet->mTutorStage.get())
                              return false;
                          aLesson = aStage;
                          return true;
                      }});
    const size_t aDone = Run(aGame, aRun, aSteps);
    ASSERT_EQ(aDone, aSteps.size()) << "stopped at: " << aSteps[aDone].mName;
    ASSERT_NE(aLesson, nullptr);
    // The lesson starts in phase 6 on global mission 100, carrying the player's money into the
    // stage.
    EXPECT_EQ(aLesson->mPhase, 6);
    EXPECT_EQ(aLesson->mMission->GlobalMissionNumber, 100);
    EXPECT_EQ(aLesson->mMoney, aGame.mUser->mMoney);
    EXPECT_EQ(aGame.mUser->mTutorialShown[4], 0);
    // Sample 29 appears exactly once among the samples played.
    EXPECT_EQ(std::count(aGame.mSamples.begin(), aGame.mSamples.end(), 29), 1);
    EXPECT_EQ(aGame.mImageMisses, std::vector<std::string>{});
}

// The selection page (phase 8) and the comic page (phase 9) put up by the stage draw their
// pictures on the screen.
TEST_F(FirstRunTest, TheSelectionAndComicPhasesDrawTheirPages)
{
    MakePlayer("abc");
    FramedGame aGame;
    // aStep is shared by both hooks. The script moves it 0 → -1 → 1, the frame hook 1 → 2, the
    // script 2 → 3, and the frame hook 3 → 4, after which the script quits.
    int aStep = 0;
    int aFrames = 0;
    std::vector<std::string> aChecked;
    aGame.mOnFrame = [&](FramedGame& g)
    {
        if (g.mBoard == nullptr || g.mBoard->mStageSet == nullptr)
            return;
        StageManagement::Stage* aStage = g.mBoard->mStageSet->GetCurrentStage();
        // The check runs only on frames with a stage. Because the script resets aFrames to 0 on
        // each phase change, the check waits for the third such frame, so the new page has had
        // frames to draw.
        if (aStage == nullptr || ++aFrames < 3)
            return;
        if (aStep == 1 && aStage->mPhase == 8)
        {
            // The selection page in phase 8 is the board's current view, found as a FailureView.
            auto* aPage = g.Current<ViewManagement::FailureView>();
            ASSERT_NE(aPage, nullptr);
            // The page picture over the background; the first star, its number over it.
            EXPECT_TRUE(g.Shows(400, 100, aPage->mBlogBackgroundImage, 400, 100));
            EXPECT_TRUE(g.Shows(145, 395, aPage->mOpenStarImage, 5, 5));
            EXPECT_TRUE(g.Shows(172, 413, aPage->mNumberImages[0], 3, 3));
            EXPECT_TRUE(g.Shows(245, 415, aPage->mLockedStarImage, 5, 5));
            aChecked.push_back("selection");
            // Hands control back to the script, which moves the stage to phase 9.
            aStep = 2;
        }
        else if (aStep == 3 && aStage->mPhase == 9)
        {
            auto* aComic = g.Current<ViewManagement::ComicView>();
            ASSERT_NE(aComic, nullptr);
            EXPECT_TRUE(g.Shows(400, 100, aComic->mBackgroundImage, 400, 100));
            aChecked.push_back("comic");
            aStep = 4;
        }
    };
    aGame.mScript = [&](StartedGame& g)
    {
        if (aStep == 0)
        {
            g.ClickTitleLink();
            // -1 waits, update after update, until the title click has made the board and its
            // stage set.
            aStep = -1;
        }
        else if (aStep == -1 && g.mBoard != nullptr && g.mBoard->mStageSet != nullptr)
        {
            // The stage is put in play so that the frame hook can see it in phase 8.
            g.PutStageInPlay(0, 1, 8);
            aFrames = 0;
            aStep = 1;
        }
        else if (aStep == 2)
        {
            // SetState(9) moves the current stage into the comic phase that the hook checks next.
            g.mBoard->mStageSet->GetCurrentStage()->SetState(9);
            aFrames = 0;
            aStep = 3;
        }
        else if (aStep == 4 || g.mUpdates > 2000)
            g.Quit();
    };
    aGame.Init();
    aGame.Start();
    // Both pages were checked, in this order.
    EXPECT_EQ(aChecked, (std::vector<std::string>{"selection", "comic"}));
    EXPECT_EQ(aGame.mImageMisses, std::vector<std::string>{});
}
} // namespace
