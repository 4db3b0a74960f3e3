// A new player's first run played through the real game on the sample data, step by step as
// the rows of FirstRunSteps.h list them; and the tutorial selection's first star.
#include "tests/e2e/FirstRunSteps.h"

#include "brisklet/stage/TutorStage.h"
#include "brisklet/views/TutorView.h"
#include "ovraappframework/swtri/SWTri.h"

#include <memory>

using namespace ovratest;

namespace
{
class FirstRunTest : public GameDriverTest
{
protected:
    // Runs theSteps on theGame; the index of the first step not done.
    static size_t Run(StartedGame& theGame, FirstRun& theRun, const std::vector<FirstRunStep>& theSteps)
    {
        theRun.mGame = &theGame;
        size_t aNext = 0;
        int aWait = 0;
        theGame.mScript = [&](StartedGame& g)
        {
            if (aNext == theSteps.size())
            {
                g.Quit();
                return;
            }
            if (theSteps[aNext].mRun(theRun))
            {
                ++aNext;
                aWait = 0;
            }
            else if (++aWait >= 8000)
            {
                ADD_FAILURE() << "stuck at: " << theSteps[aNext].mName;
                g.Quit();
            }
        };
        theGame.Init();
        theGame.Start();
        return aNext;
    }
};

TEST_F(FirstRunTest, ANewPlayerSkipsTheTutorialAndPassesEnglandsFirstMission)
{
    // The blog's entries draw through the matrix route.
    SWTri_AddAllDrawTriFuncs();
    StartedGame aGame;
    FirstRun aRun;
    aRun.mDayLength = 10;
    const std::vector<FirstRunStep> aSteps = FirstRunSteps();
    const size_t aDone = Run(aGame, aRun, aSteps);
    ASSERT_EQ(aDone, aSteps.size()) << "stopped at: " << aSteps[aDone].mName;

    EXPECT_EQ(aRun.mHitsPages, 3);
    EXPECT_EQ(aRun.mShopPages, 3);
    const User& aUser = *aGame.mUser;
    EXPECT_EQ(aUser.mName, "abc");
    EXPECT_EQ(aUser.mTutorialShown[4], 1) << "skipped";
    EXPECT_EQ(aUser.mMissionNumber, 1);
    // The map reveals the new mission and opens it; until then it waits.
    EXPECT_EQ(aUser.mNewlyUnlockedMission, 1);
    EXPECT_EQ(aGame.mImageMisses, std::vector<std::string>{});
}

TEST_F(FirstRunTest, TheFirstStarStartsTheTutorialsFirstLessonInPlay)
{
    SWTri_AddAllDrawTriFuncs();
    StartedGame aGame;
    FirstRun aRun;
    std::vector<FirstRunStep> aSteps = FirstRunSteps();
    // Up to the tutorial selection, then its first star instead of skip.
    size_t aSkip = 0;
    while (std::string(aSteps[aSkip].mName) != "tutorial selection: skip")
        ++aSkip;
    aSteps.resize(aSkip);
    StageManagement::Stage* aLesson = nullptr;
    aSteps.push_back({"tutorial selection: star 1", [](FirstRun& r)
                      {
                          auto* aPage =
                              dynamic_cast<ViewManagement::FailureView*>(r.mGame->mBoard->mCurrentView);
                          if (aPage == nullptr)
                              return false;
                          firstrun::ClickCentre(*r.mGame, aPage->mStarButtons[0]);
                          return true;
                      }});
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
    EXPECT_EQ(aLesson->mPhase, 6);
    EXPECT_EQ(aLesson->mMission->GlobalMissionNumber, 100);
    EXPECT_EQ(aLesson->mMoney, aGame.mUser->mMoney);
    EXPECT_EQ(aGame.mUser->mTutorialShown[4], 0);
    EXPECT_EQ(std::count(aGame.mSamples.begin(), aGame.mSamples.end(), 29), 1);
    EXPECT_EQ(aGame.mImageMisses, std::vector<std::string>{});
}
} // namespace
