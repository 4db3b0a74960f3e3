// Every country's shop floor activated and drawn by the real game on the sample data: the view's
// own pictures, the country's item animation and the day's banner all come from the data set.
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/TitleScreen.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

using namespace ovratest;

namespace
{
class StageViewDriverTest : public GameDriverTest
{
protected:
    void MakePlayer(const std::string& theName)
    {
        auto aGame = std::make_unique<StartedGame>();
        aGame->mScript = [&](StartedGame& theGame)
        {
            theGame.mUser->mName = theName;
            theGame.mPlayerNames[0] = theName;
            theGame.mCurPlayer = 0;
            EXPECT_TRUE(theGame.SaveUser(0));
            EXPECT_TRUE(theGame.SavePlayerList());
            theGame.Quit();
        };
        aGame->Init();
        aGame->Start();
    }
};

TEST_F(StageViewDriverTest, EachCountryFloorIsDrawnWithoutAMissingPicture)
{
    // The banner's matrix drawing uses the fillers the travel blog registers before any day.
    SWTri_AddAllDrawTriFuncs();
    MakePlayer("abc");
    auto aGame = std::make_unique<StartedGame>();
    int aCountry = -1;
    int aWaits = 0;
    bool aBannerDrawn = false;
    std::vector<int> aDrawn;
    aGame->mScript = [&](StartedGame& theGame)
    {
        if (aCountry < 0)
        {
            theGame.ClickTitleLink();
            aCountry = 0;
            return;
        }
        if (theGame.mBoard == nullptr)
            return;
        StageManagement::Stage* aStage = theGame.mBoard->mStageSet->GetCurrentStage();
        ViewManagement::StageView* aView = aStage ? aStage->GetCountryView() : nullptr;
        if (aWaits == 0)
        {
            // The country's first mission, so its item picture is the one the view takes.
            theGame.mUser->mMissionNumber = aCountry * 5;
            aStage = theGame.PutStageInPlay(aCountry, 1, 6);
            ASSERT_EQ(aStage->mCurrentView, aStage->GetCountryView());
            aStage->GetCountryView()->mLastDrawTick = 0;
            ++aWaits;
            return;
        }
        ASSERT_NE(aView, nullptr);
        if (aView->mLastDrawTick != 0 && !aBannerDrawn)
        {
            // A floor frame came; now one with the day's banner.
            EXPECT_FALSE(aView->mFixedAnims.empty()) << aCountry;
            aStage->mResultState = 1;
            aView->mDayEndElapsed = 0;
            aBannerDrawn = true;
            aView->mLastDrawTick = 0;
            aWaits = 1;
            return;
        }
        if (aView->mLastDrawTick != 0 && aBannerDrawn)
        {
            aStage->mResultState = 0;
            aDrawn.push_back(aCountry);
            aBannerDrawn = false;
            aWaits = 0;
            if (++aCountry == ::User::NUM_COUNTRIES)
                theGame.Quit();
            return;
        }
        ASSERT_LT(++aWaits, 200) << "no frame drawn for country " << aCountry;
    };
    aGame->Init();
    aGame->Start();
    EXPECT_EQ(aDrawn, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});
    for (const char* aPath : {"Artwork/timeup.png", "Artwork/fx/FX_bar_star2", "Artwork/gamming/menu1"})
        EXPECT_NE(std::find(aGame->mImageRequests.begin(), aGame->mImageRequests.end(), aPath),
                  aGame->mImageRequests.end())
            << aPath;
}
} // namespace
