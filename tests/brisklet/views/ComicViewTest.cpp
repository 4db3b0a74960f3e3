// The stage's comic page: its next button, its pictures loaded once, and a click that leaves the
// page from inside the button; and the unused tutorial view with its hover areas.
#include "tests/brisklet/views/StageScreenTestSupport.h"

#include "brisklet/shell/Board.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/StageSet.h"
#include "brisklet/views/ComicView.h"
#include "brisklet/views/TutorialView.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ovratest
{
namespace
{
using ViewManagement::ComicView;
using ViewManagement::HoverArea;
using ViewManagement::TutorialView;

class ComicViewTest : public StageSetScreenTest
{
protected:
    ComicView* mView = nullptr;

    void SetUp() override
    {
        StageSetScreenTest::SetUp();
        // England's five missions, as its level file numbers them.
        for (int aSection = 1; aSection <= 5; ++aSection)
        {
            auto* aMission = new StageManagement::Mission(*mEngland->mMissionList.GetDefault());
            aMission->mSection = aSection;
            aMission->GlobalMissionNumber = aSection - 1;
            mEngland->mMissionList.Add(aMission);
        }
        mSet->SelectCountry(0, 1);
        mView = mEngland->mComicView;
        Ovra::WidgetManager* aManager = mApp->mWidgetManager;
        aManager->Resize(Ovra::TRectangle<int>(0, 0, 800, 600), Ovra::TRectangle<int>(0, 0, 800, 600));
        aManager->mWindowHasFocus = true;
        mBoard->Resize(0, 0, 800, 600);
        aManager->AddWidget(mBoard.get());
    }
    void TearDown() override
    {
        mApp->mWidgetManager->RemoveWidget(mBoard.get());
        StageSetScreenTest::TearDown();
    }

    int Loads(const std::string& thePath) const
    {
        return static_cast<int>(std::count(mApp->mLoads.begin(), mApp->mLoads.end(), thePath));
    }
    std::vector<Ovra::ButtonWidget*> NextButtonsOnTheBoard() const
    {
        std::vector<Ovra::ButtonWidget*> aButtons;
        for (Ovra::Widget* aWidget : mBoard->mWidgets)
            if (auto* aButton = dynamic_cast<Ovra::ButtonWidget*>(aWidget); aButton && aButton->mId == 501)
                aButtons.push_back(aButton);
        return aButtons;
    }
    // Pressed and released through the widget manager, as the window delivers a click.
    void Click(int x, int y)
    {
        Ovra::WidgetManager* aManager = mApp->mWidgetManager;
        aManager->MouseMove(x, y);
        aManager->MouseDown(x, y, 1);
        aManager->MouseUp(x, y, 1);
    }
    int GlobalMission() const { return mSet->GetCurrentStage()->mMission->GlobalMissionNumber; }
};

TEST_F(ComicViewTest, TwoActivatesGiveTwoNextButtonsEachClickStartingTheNextMissionOnce)
{
    mEngland->SetState(9);
    mView->Activate();
    const std::vector<Ovra::ButtonWidget*> aButtons = NextButtonsOnTheBoard();
    ASSERT_EQ(aButtons.size(), 2u);
    for (Ovra::ButtonWidget* aButton : aButtons)
    {
        EXPECT_EQ(aButton->mX, 440);
        EXPECT_EQ(aButton->mY, 520);
        EXPECT_EQ(aButton->mWidth, 130);
        EXPECT_EQ(aButton->mHeight, 29);
        EXPECT_EQ(aButton->mButtonImage, mView->mNextImage);
        EXPECT_EQ(aButton->mOverImage, mView->mNextOverImage);
        EXPECT_EQ(aButton->mDownImage, mView->mNextOverImage);
    }
    // Loaded by the first Activate only, each path once.
    for (const char* aPath :
         {"Image/ui/TodaySummary/TodaySum_bg.png", "Image/ui/TodaySUmmary/btn_Sum_next_n.png",
          "Image/ui/TodaySUmmary/btn_Sum_next_o.png"})
        EXPECT_EQ(Loads(aPath), 1) << aPath;
    ASSERT_EQ(GlobalMission(), 0);

    // Either button: the click itself runs into the page's Deactivate.
    Click(500, 530);
    EXPECT_EQ(GlobalMission(), 1);
    EXPECT_EQ(mSet->GetCurrentStage()->mPhase, 1);
    EXPECT_TRUE(NextButtonsOnTheBoard().empty());
    EXPECT_EQ(mView->mNextButton, nullptr);
    EXPECT_TRUE(mView->GetMadeButtons().empty());
    // Both buttons wait in the queue rather than going while the click still runs in one.
    for (Ovra::ButtonWidget* aButton : aButtons)
        EXPECT_EQ(std::count_if(mApp->mSafeDeleteList.begin(), mApp->mSafeDeleteList.end(),
                                [&](const Ovra::WidgetSafeDeleteInfo& anInfo)
                                { return anInfo.mWidget == aButton; }),
                  1);
    mApp->ProcessSafeDeleteList();

    // Shown again: the same pictures, a new button, and its click starts the mission after.
    Ovra::Image* aBackground = mView->mBackgroundImage;
    mEngland->SetState(9);
    EXPECT_EQ(mView->mBackgroundImage, aBackground);
    EXPECT_EQ(Loads("Image/ui/TodaySummary/TodaySum_bg.png"), 1);
    ASSERT_EQ(NextButtonsOnTheBoard().size(), 1u);
    Click(441, 521);
    EXPECT_EQ(GlobalMission(), 2);
}

TEST_F(ComicViewTest, DrawsOnlyItsBackgroundAndIgnoresOtherButtons)
{
    mEngland->SetState(9);
    mScreen.mCalls.clear();
    mView->Draw(mGraphics.get());
    ASSERT_EQ(mScreen.mCalls.size(), 1u);
    EXPECT_EQ(mScreen.mCalls[0].mSrcImage, mView->mBackgroundImage);
    EXPECT_EQ(mScreen.mCalls[0].mOp, "Blt");
    EXPECT_EQ(mScreen.mCalls[0].mX, 0);
    EXPECT_EQ(mScreen.mCalls[0].mY, 0);
    ASSERT_NE(mView->mBackgroundImage, nullptr);
    EXPECT_EQ(static_cast<Ovra::DDImage*>(mView->mBackgroundImage)->mFilePath,
              "Image/ui/TodaySummary/TodaySum_bg.png");

    for (int anId : {59, 500, 502})
    {
        mView->ButtonClicked(anId);
        EXPECT_EQ(GlobalMission(), 0) << anId;
        EXPECT_EQ(mBoard->mCurrentView, mView) << anId;
    }
}
} // namespace
} // namespace ovratest
