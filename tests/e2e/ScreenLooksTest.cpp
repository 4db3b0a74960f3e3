// What a player reads on the screens of the real game on the sample data: the title page once
// loading is over, the options dialog's display box, and the buttons the game shows disabled
// (the travel blog's interior button, the album's locked photos).
#include "tests/e2e/ScreenReading.h"

#include "brisklet/shell/AwardView.h"
#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/OptionDialog.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/views/StageBlogView.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/Checkbox.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

#include <algorithm>
#include <optional>

using namespace ovratest;

namespace
{
class ScreenLooksTest : public GameDriverTest
{
protected:
    // Reads text off a FrameCopy; each test's script calls it on its captured frames.
    ScreenText mText;

    void MakeReturningPlayer()
    {
        // Profile "abc" with mIsNewUser cleared, made before the game is started.
        MakePlayer("abc", [](::User& theUser) { theUser.mIsNewUser = 0; });
    }

    static Box BoxOf(const Ovra::Widget* theWidget)
    {
        // Widget bounds in x, y, width, height order, for Look and for text searches.
        return {theWidget->mX, theWidget->mY, theWidget->mWidth, theWidget->mHeight};
    }

    static void ClickCentre(StartedGame& g, const Ovra::Widget* theWidget)
    {
        // Integer halves: a widget at (100, 40) sized 51 by 20 is clicked at (125, 50).
        g.Click(theWidget->mX + theWidget->mWidth / 2, theWidget->mY + theWidget->mHeight / 2);
    }
};

TEST_F(ScreenLooksTest, TheTitlePageOnceLoadedSaysNothingOfLoadingAndShowsTheLink)
{
    FramedGame aGame;
    int aShownFor = 0;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        // The logos play on; then the page the title screen keeps showing.
        if (g.mTitleScreen->mLogoPhase != 0 || ++aShownFor < 10)
            return;
        const FrameCopy aShot(g);
        aShot.Keep("title-loaded");
        EXPECT_TRUE(mText.Find(aShot, "LOADING").empty());
        // The reading finds the link's own words where the link is.
        const Ovra::HyperlinkWidget* aLink = g.mTitleScreen->mContinueLink;
        g.Quit();
        const std::vector<FoundText> aFound = mText.Find(aShot, "CLICK TO CONTINUE");
        EXPECT_EQ(aFound.size(), 1u);
        for (const FoundText& aText : aFound)
        {
            // One match, starting at the link's own x and drawn at scale 2.
            EXPECT_EQ(aText.mX, aLink->mX);
            EXPECT_EQ(aText.mScale, 2);
        }
    };
    aGame.Init();
    aGame.Start();
    // Exactly 10 shows the check ran on the tenth counted call.
    EXPECT_EQ(aShownFor, 10);
}

TEST_F(ScreenLooksTest, TheDisplayBoxIsLabelledAndShowsItsMarkOnlyForFullScreen)
{
    MakeReturningPlayer();
    FramedGame aGame;
    int aStep = 0;
    std::vector<bool> aLookedChecked;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        // Only steps 0, 1, 30 and 32 act; the calls between them let the dialog slide in and the
        // toggle be drawn.
        const int aThisStep = aStep++;
        if (aThisStep == 0)
            g.ClickTitleLink();
        else if (aThisStep == 1)
            ClickCentre(g, g.Menu()->mOptionButton);
        else if (aThisStep == 30 || aThisStep == 32)
        {
            // Slid in; then once more after a click on the box.
            Ovra::OptionDialog* aDialog = g.Menu()->mOptionDialog;
            ASSERT_NE(aDialog, nullptr);
            const Ovra::Checkbox* aBox = aDialog->mScreenModeCheckbox;
            const FrameCopy aShot(g);
            aShot.Keep(aBox->mChecked ? "options-windowed" : "options-full-screen");
            // The label on the box's rows, ending a little left of it.
            const Box aRow = {0, aBox->mY - 10, aBox->mX, aBox->mHeight + 20};
            const std::vector<FoundText> aLabels = mText.Find(aShot, "FULL SCREEN", aRow, 4);
            EXPECT_EQ(aLabels.size(), 1u);
            for (const FoundText& aLabel : aLabels)
                EXPECT_GE(aLabel.Right(), aBox->mX - 40);
            // Checked is windowed: the box is empty then, and shows a mark for full screen.
            const Look aLook(aShot, BoxOf(aBox));
            // A mostly one-colour box (above 0.9) means no mark is shown, which must coincide with
            // checked.
            EXPECT_EQ(aLook.mOneColour > 0.9, aBox->mChecked) << aLook.mOneColour;
            aLookedChecked.push_back(aBox->mChecked);
            if (aThisStep == 30)
                ClickCentre(g, aBox);
            else
            {
                ClickCentre(g, aDialog->mCancelButton);
                g.Quit();
            }
        }
    };
    aGame.Init();
    aGame.Start();
    EXPECT_TRUE(aGame.mImageMisses.empty());
    // Both states seen: the click on the box toggled it.
    EXPECT_EQ(aLookedChecked.size(), 2u);
    // Exactly one of the two readings was checked.
    EXPECT_EQ(std::count(aLookedChecked.begin(), aLookedChecked.end(), true), 1);
}

TEST_F(ScreenLooksTest, TheBlogsInteriorButtonLooksDisabledUntilTheSecondMissionIsReached)
{
    SWTri_AddAllDrawTriFuncs();
    MakeReturningPlayer();
    // The enabled button first: its place is where the disabled look is drawn.
    std::optional<Box> aPlace;
    std::optional<Look> anEnabled, aDisabled;
    // The run with the second mission reached goes first, so its button's place is known before
    // the run where the button is absent.
    for (int aSecondMission : {1, 0})
    {
        SCOPED_TRACE(aSecondMission);
        FramedGame aGame;
        int aStep = 0;
        aGame.mScript = [&](StartedGame& theGame)
        {
            auto& g = static_cast<FramedGame&>(theGame);
            const int aThisStep = aStep++;
            if (aThisStep == 0)
                g.ClickTitleLink();
            else if (aThisStep == 1)
            {
                g.mUser->mMissionNumber = 0;
                // The only difference between the two runs is the state stored at index 1 of
                // mMissionStates.
                g.mUser->mMissionStates[1] = aSecondMission;
                g.mUser->mTutorialShown[::User::BLOG_HINT_FLAG] = 1;
                g.mBoard->SelectCountry(0, 1);
                g.MoveTo(400, 300);
            }
            else if (aThisStep == 20)
            {
                ViewManagement::StageBlogView* aBlog = g.Current<ViewManagement::StageBlogView>();
                ASSERT_NE(aBlog, nullptr);
                const FrameCopy aShot(g);
                aShot.Keep(aSecondMission ? "blog-interior-enabled" : "blog-interior-disabled");
                Ovra::ButtonWidget* aButton = nullptr;
                // Only a made interior button with a parent counts as shown; the last such one is
                // kept.
                for (Ovra::ButtonWidget* b : aBlog->GetMadeButtons())
                    if (b->mId == ViewManagement::StageBlogView::INTERIOR_BUTTON_ID && b->mParent != nullptr)
                        aButton = b;
                EXPECT_EQ(aButton != nullptr, aSecondMission == 1);
                if (aButton != nullptr)
                    aPlace = BoxOf(aButton);
                // The disabled run reuses the place from the enabled run. Without it, neither Look
                // is made and the ASSERT below fails.
                if (aPlace)
                    (aSecondMission ? anEnabled : aDisabled).emplace(aShot, *aPlace);
                g.Quit();
            }
        };
        aGame.Init();
        aGame.Start();
    }
    ASSERT_TRUE(anEnabled && aDisabled);
    EXPECT_TRUE(LooksDisabledBeside(*aDisabled, *anEnabled));
}

TEST_F(ScreenLooksTest, AnAlbumPhotoLooksDisabledUntilEarned)
{
    MakeReturningPlayer();
    FramedGame aGame;
    // Photo 5 locked on the first visit, earned on the second.
    constexpr int PHOTO = 5;
    std::vector<Look> aLooks;
    int aStep = 0;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        const int aThisStep = aStep++;
        // Read on every call; it is null while mBoard is null.
        auto* anAlbum = g.mBoard ? g.Current<ViewManagement::AwardView>() : nullptr;
        if (aThisStep == 0)
            g.ClickTitleLink();
        else if (aThisStep == 1 || aThisStep == 21)
        {
            // The photo is locked on the step-1 visit and earned on the step-21 visit.
            g.mUser->mAwardStates[PHOTO] = aThisStep == 21;
            ClickCentre(g, g.Menu()->mAwardButton);
            // Parks the pointer at (5, 5) before the captures that follow.
            g.MoveTo(5, 5);
        }
        else if (aThisStep == 10 || aThisStep == 30)
        {
            ASSERT_NE(anAlbum, nullptr);
            // The button's disabled flag must match the visit: locked at step 10, earned at step
            // 30.
            EXPECT_EQ(anAlbum->mPhotoButtons[PHOTO]->mDisabled, aThisStep == 10);
            const FrameCopy aShot(g);
            aShot.Keep(aThisStep == 10 ? "album-locked" : "album-earned");
            aLooks.emplace_back(aShot, BoxOf(anAlbum->mPhotoButtons[PHOTO]));
            // The next button is clicked after each capture; at step 30 the game then quits.
            ClickCentre(g, anAlbum->mNextButton);
            if (aThisStep == 30)
                g.Quit();
        }
    };
    aGame.Init();
    aGame.Start();
    ASSERT_EQ(aLooks.size(), 2u);
    // Looks are in visit order, so the locked look is index 0 and the earned look is index 1.
    EXPECT_TRUE(LooksDisabledBeside(aLooks[0], aLooks[1]));
}
} // namespace
