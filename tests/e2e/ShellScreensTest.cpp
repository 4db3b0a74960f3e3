// The main menu's options dialog, help and award album, and the reward pop-up and confirmation
// dialogs, driven through the real game on the sample data.
#include "tests/e2e/FramedGame.h"

#include "brisklet/shell/AwardView.h"
#include "brisklet/shell/ConfirmationDialog.h"
#include "brisklet/shell/HelpView.h"
#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/OptionDialog.h"
#include "brisklet/shell/PopUpRewardDlg.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/Checkbox.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "ovraappframework/widgets/Slider.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/VirtualKeys.h"

#include <algorithm>
#include <cmath>

using namespace ovratest;

namespace
{
// The buttons' hover sound, as the main menu plays it.
long HoverSounds(StartedGame& theGame)
{
    // Counts every play of sample 10 since the game started, so callers compare the count before
    // and after an action.
    return std::count(theGame.mSamples.begin(), theGame.mSamples.end(), 10);
}

// The main menu's buttons (top-left + 5).
constexpr int OPTIONS_X = 637, OPTIONS_Y = 245;
constexpr int HELP_X = 672, HELP_Y = 305;
constexpr int AWARDS_X = 641, AWARDS_Y = 365;

class ShellScreensTest : public GameDriverTest
{
protected:
    // A player named "abc" in slot 0 at theMission, written by the game itself in a run of its own.
    void MakePlayer(int theMission = 0)
    {
        GameDriverTest::MakePlayer("abc",
                                   [&](::User& theUser)
                                   {
                                       theUser.mMissionNumber = theMission;
                                       theUser.mIsNewUser = 0;
                                   });
    }

    static void ClickLink(StartedGame& theGame) { theGame.ClickTitleLink(); }

    // Start returns once the script calls Quit. GoogleTest streams the message only when the check
    // fails, so front() is only read when the list is not empty.
    static void Run(StartedGame& theGame)
    {
        theGame.Init();
        theGame.Start();
        EXPECT_TRUE(theGame.mImageMisses.empty()) << theGame.mImageMisses.front();
    }
};

struct ControlPlace
{
    int x, y;
};
// Same order as Controls: music slider, sfx slider, screen-mode box, OK, Cancel.
const ControlPlace OPTION_HOMES[] = {{412, 244}, {412, 314}, {401, 169}, {291, 380}, {410, 380}};

std::vector<Ovra::Widget*> Controls(Ovra::OptionDialog* d)
{
    return {d->mMusicSlider, d->mSfxSlider, d->mScreenModeCheckbox, d->mOkButton, d->mCancelButton};
}

TEST_F(ShellScreensTest, OptionsSlideInSetVolumesAtOnceCancelRestoresAndOkSwitchesTheMode)
{
    MakePlayer();
    FramedGame aGame;
    // Per frame while the first dialog slides: its controls' positions.
    std::vector<std::vector<ControlPlace>> aPlaces;
    Ovra::OptionDialog* aFirst = nullptr;
    aGame.mOnFrame = [&](FramedGame& g)
    {
        if (aFirst == nullptr && g.mBoard != nullptr && g.Menu() != nullptr)
            aFirst = g.Menu()->mOptionDialog;
        // 22 frames are recorded: 20 of sliding and 2 at the home position, which are checked
        // after the run.
        if (aFirst == nullptr || aPlaces.size() >= 22 || !g.InManager(aFirst))
            return;
        std::vector<ControlPlace> aFrame;
        for (Ovra::Widget* w : Controls(aFirst))
            aFrame.push_back({w->mX, w->mY});
        aPlaces.push_back(aFrame);
    };
    int aStep = 0;
    int aDestroyed = 0;
    bool aWindowedAtStart = false;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        // aStep is incremented as the switch is entered, so inside default it already counts this
        // call; "aStep == 30" is the thirtieth call.
        switch (aStep++)
        {
        case 0:
            ClickLink(g);
            break;
        case 1:
            g.SetMusicVolume(0.25);
            g.SetSfxVolume(0.5);
            aWindowedAtStart = g.mWindowed;
            g.Click(OPTIONS_X, OPTIONS_Y);
            break;
        case 2:
        {
            ASSERT_NE(aFirst, nullptr);
            EXPECT_EQ(aFirst, g.Menu()->mOptionDialog);
            EXPECT_EQ(g.mWidgetManager->mWidgets.back(), aFirst);
            EXPECT_DOUBLE_EQ(aFirst->mMusicSlider->mVal, 0.25);
            EXPECT_DOUBLE_EQ(aFirst->mSfxSlider->mVal, 0.5);
            EXPECT_EQ(aFirst->mScreenModeCheckbox->mChecked, g.mWindowed);
            // The Tracer adds to aDestroyed when it is destroyed, so step 33 can check that the
            // first dialog was destroyed exactly once after Cancel.
            aFirst->AddWidget(new Tracer(&aDestroyed));
            break;
        }
        default:
            // Calls before the thirtieth do nothing while the dialog slides in.
            if (aStep < 30)
                break;
            if (aStep == 30)
            {
                // The thumb to the track's left end: the music stops while the button is still down.
                const int aThumbX = 412 + static_cast<int>(0.25 * (200 - 24)) + 12;
                // The thumb's middle is 412 + 0.25 × (200 − 24) + 12 = 412 + 44 + 12 = 468 for the
                // 0.25 music volume set at step 1.
                g.MoveTo(aThumbX, 244 + 10);
                g.Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(aThumbX, 254));
                g.MoveTo(300, 254);
            }
            else if (aStep == 31)
            {
                // Exact zero is expected: a drag to x 300, left of the track, pins the music
                // volume at its minimum.
                EXPECT_EQ(g.GetMusicVolume(), 0.0);
                EXPECT_DOUBLE_EQ(g.GetSfxVolume(), 0.5);
                g.Post(WM_LBUTTONUP, 0, MAKELPARAM(300, 254));
                g.Click(401 + 5, 169 + 5); // the box toggles; Cancel ignores it
                g.Click(410 + 5, 380 + 5);
            }
            else if (aStep == 32)
            {
                // Cancel has put back the volumes and screen mode from the opening, and the board
                // is front-most again.
                EXPECT_FALSE(g.InManager(aFirst));
                EXPECT_DOUBLE_EQ(g.GetMusicVolume(), 0.25);
                EXPECT_DOUBLE_EQ(g.GetSfxVolume(), 0.5);
                EXPECT_EQ(g.mWindowed, aWindowedAtStart);
                EXPECT_EQ(g.mWidgetManager->mWidgets.back(), g.mBoard);
                g.Click(OPTIONS_X, OPTIONS_Y);
            }
            else if (aStep == 33)
            {
                EXPECT_EQ(aDestroyed, 1);
                EXPECT_EQ(g.Menu()->mOptionDialog->mScreenModeCheckbox->mChecked, aWindowedAtStart);
            }
            else if (aStep == 56)
            {
                // Calls 34 to 55 let the second dialog slide in. The box is then toggled and OK
                // pressed, so the mode must flip.
                g.Click(401 + 5, 169 + 5);
                g.Click(291 + 5, 380 + 5);
            }
            else if (aStep == 57)
            {
                EXPECT_FALSE(g.InManager(g.Menu()->mOptionDialog));
                EXPECT_EQ(g.mWindowed, !aWindowedAtStart);
                g.Click(OPTIONS_X, OPTIONS_Y);
            }
            else if (aStep == 58)
            {
                EXPECT_EQ(g.Menu()->mOptionDialog->mScreenModeCheckbox->mChecked, !aWindowedAtStart);
                g.Quit(); // the open dialog goes with the menu
            }
        }
    };
    Run(aGame);
    // Quit at call 58 ends the script, so exactly 58 calls were made.
    EXPECT_EQ(aStep, 58);
    // Frame k (1..20) puts the controls 400 - 20k below home; from then on they stay home.
    ASSERT_EQ(aPlaces.size(), 22u);
    for (size_t k = 1; k <= aPlaces.size(); ++k)
        for (size_t c = 0; c < 5; ++c)
        {
            SCOPED_TRACE(testing::Message() << "frame " << k << " control " << c);
            // For example, frame 1 sits 380 below home and frame 20 sits 0 below home. Frames 21
            // and 22 use the else branch and sit at home as well.
            const int anOffset = k <= 20 ? 400 - 20 * static_cast<int>(k) : 0;
            EXPECT_EQ(aPlaces[k - 1][c].x, OPTION_HOMES[c].x);
            EXPECT_EQ(aPlaces[k - 1][c].y, OPTION_HOMES[c].y + anOffset);
        }
}

// What the player does with the options dialog open, one update after another: Alt+Enter, a
// press on the check box, OK or Cancel.
enum OptionInput
{
    ALT_ENTER,
    BOX,
    OK,
    CANCEL
};

struct ModeCase
{
    const char* mName;
    // Each inner list is the inputs posted in one script call; the dialog handles them before the
    // next call.
    std::vector<std::vector<OptionInput>> mUpdates;
    bool mSwitched; // the mode after closing differs from the one at opening
};

TEST_F(ShellScreensTest, OptionsFollowAModeSwitchMadeWhileOpenSoOkKeepsIt)
{
    MakePlayer();
    // Alt+Enter switches the mode at once, so Cancel keeps the switch. A box press after a switch
    // undoes it on OK, and a press before two switches is overridden by the switch.
    const std::vector<ModeCase> aCases = {
        {"switch, then OK", {{ALT_ENTER}, {OK}}, true},
        {"switch and OK before the next update", {{ALT_ENTER, OK}}, true},
        {"switch there and back, then OK", {{ALT_ENTER}, {ALT_ENTER}, {OK}}, false},
        {"box pressed, switch there and back, then OK", {{BOX}, {ALT_ENTER}, {ALT_ENTER}, {OK}}, false},
        {"switch, box pressed, then OK", {{ALT_ENTER}, {BOX}, {OK}}, false},
        {"switch, then Cancel", {{ALT_ENTER}, {CANCEL}}, true},
    };
    FramedGame aGame;
    size_t aCase = 0;
    size_t anUpdate = 0;
    bool anOpening = true;
    bool aWindowedAtOpening = false;
    Ovra::OptionDialog* aDialog = nullptr;
    int aWait = 0;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        // Each case has 200 script calls to open and close its dialog; aWait is reset when a case
        // ends.
        if (++aWait > 200)
        {
            ADD_FAILURE() << "stuck in case " << aCase;
            g.Quit();
            return;
        }
        if (g.mBoard == nullptr || g.Menu() == nullptr)
        {
            if (aWait == 1)
                ClickLink(g);
            return;
        }
        if (aCase == aCases.size())
        {
            g.Quit();
            return;
        }
        const ModeCase& c = aCases[aCase];
        SCOPED_TRACE(c.mName);
        // The first call clicks Options. Later calls wait until the menu's dialog is in the
        // manager with its box at y 169, its resting place, before the case's inputs start.
        if (anOpening)
        {
            if (aDialog == nullptr)
            {
                g.Click(OPTIONS_X, OPTIONS_Y);
                aDialog = g.Menu()->mOptionDialog;
                return;
            }
            // The new dialog, slid into place.
            aDialog = g.Menu()->mOptionDialog;
            if (aDialog == nullptr || !g.InManager(aDialog) || aDialog->mScreenModeCheckbox->mY != 169)
                return;
            aWindowedAtOpening = g.mWindowed;
            EXPECT_EQ(aDialog->mScreenModeCheckbox->mChecked, g.mWindowed);
            anOpening = false;
            anUpdate = 0;
        }
        else if (anUpdate < c.mUpdates.size())
        {
            // What the box shows once the last inputs were handled, where the dialog is still open.
            const std::vector<OptionInput>& aLast = c.mUpdates[anUpdate - 1];
            // Runs only from the second call of a case, and only while updates remain, so the
            // dialog is still open. After Alt+Enter the box must follow the new mode; after a box
            // press it must show the opposite.
            const bool aShowsMode = aDialog->mScreenModeCheckbox->mChecked == g.mWindowed;
            if (aLast.back() == ALT_ENTER)
            {
                EXPECT_TRUE(aShowsMode) << "after update " << anUpdate;
            }
            else if (aLast.back() == BOX)
            {
                EXPECT_FALSE(aShowsMode) << "after update " << anUpdate;
            }
        }
        // After the last update the dialog has closed, and the mode must match mSwitched; the case
        // then resets the state for the next opening.
        if (anUpdate == c.mUpdates.size())
        {
            EXPECT_FALSE(g.InManager(aDialog));
            EXPECT_EQ(g.mWindowed, c.mSwitched ? !aWindowedAtOpening : aWindowedAtOpening);
            ++aCase;
            anOpening = true;
            aDialog = nullptr;
            aWait = 0;
            return;
        }
        for (OptionInput anInput : c.mUpdates[anUpdate])
            switch (anInput)
            {
            case ALT_ENTER:
                // Bit 29 of lParam is the context code, which marks Alt as held for a system key
                // message.
                g.Post(WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
                g.Post(WM_SYSKEYUP, VK_RETURN, 1 << 29);
                break;
            case BOX:
                // These are the homes of the box, OK and Cancel in OPTION_HOMES, plus 5 pixels.
                g.Click(401 + 5, 169 + 5);
                break;
            case OK:
                g.Click(291 + 5, 380 + 5);
                break;
            case CANCEL:
                g.Click(410 + 5, 380 + 5);
                break;
            }
        ++anUpdate;
    };
    Run(aGame);
    EXPECT_EQ(aCase, aCases.size());
}

// Buttons shown: previous, next.
struct Arrows
{
    bool mPrev, mNext;
};

Arrows ArrowsOf(ViewManagement::HelpView* theView)
{
    return {theView->mPrevButton->mVisible, theView->mNextButton->mVisible};
}

constexpr int HELP_NEXT_X = 665, HELP_PREV_X = 460, HELP_CLOSE_X = 565, HELP_BUTTON_Y = 485;

struct MarkCase
{
    int mNexts;    // presses on next after activation
    int x, y;      // then a release here
    int mPage;     // expected
    Arrows mShown; // expected
};

TEST_F(ShellScreensTest, HelpLeafsThroughSevenPagesByArrowsAndMarksAndClosesToTheMenu)
{
    MakePlayer();
    // Each case takes two script calls: one sets the view current again, presses next mNexts times
    // and releases at x, y; the next call checks the page and arrows.
    const MarkCase MARKS[] = {
        {2, 60, 410, 3, {true, true}},    {2, 92, 431, 3, {true, true}},  // outside mark 1
        {2, 61, 401, 1, {false, true}},   {2, 91, 431, 1, {false, true}}, // its corners
        {0, 190, 490, 4, {false, true}},                                  // previous stays hidden
        {0, 330, 515, 7, {false, false}},                                 // next hidden as well
        {6, 280, 510, 6, {true, false}},                                  // marks never show an arrow
    };
    FramedGame aGame;
    int aStep = 0;
    size_t aCase = 0;
    long aHoverSounds = 0;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        auto* aHelp = g.mBoard ? g.Current<ViewManagement::HelpView>() : nullptr;
        const int aThisStep = aStep++;
        if (aThisStep == 0)
            ClickLink(g);
        else if (aThisStep == 1)
            g.Click(HELP_X, HELP_Y);
        else if (aThisStep <= 8)
        {
            // Page 1, then six nexts to page 7, and a seventh that changes nothing.
            ASSERT_NE(aHelp, nullptr);
            if (aThisStep == 2)
                aHoverSounds = HoverSounds(g);
            // Calls 2 to 8 see pages 1 to 7; call 8 presses next an eighth time, which the next
            // check must find still at page 7.
            const int aPage = aThisStep - 1;
            EXPECT_EQ(aHelp->mPage, std::min(aPage, 7));
            EXPECT_EQ(aHelp->mPrevButton->mVisible, aPage > 1);
            EXPECT_EQ(aHelp->mNextButton->mVisible, aPage < 7);
            EXPECT_TRUE(aHelp->mCloseButton->mVisible);
            g.Click(HELP_NEXT_X, HELP_BUTTON_Y);
        }
        else if (aCase < std::size(MARKS) * 2)
        {
            // aCase advances on both halves of a case, so seven cases take 14 calls, steps 9 to
            // 22.
            ASSERT_NE(aHelp, nullptr);
            const MarkCase& c = MARKS[aCase / 2];
            SCOPED_TRACE(testing::Message() << "from " << c.mNexts << " nexts at " << c.x << ", " << c.y);
            if (aCase % 2 == 0)
            {
                g.mBoard->SetCurrentView(aHelp); // activation: page 1 again
                for (int i = 0; i < c.mNexts; ++i)
                    g.Click(HELP_NEXT_X, HELP_BUTTON_Y);
                g.Click(c.x, c.y);
            }
            else
            {
                EXPECT_EQ(aHelp->mPage, c.mPage);
                EXPECT_EQ(ArrowsOf(aHelp).mPrev, c.mShown.mPrev);
                EXPECT_EQ(ArrowsOf(aHelp).mNext, c.mShown.mNext);
            }
            ++aCase;
        }
        else if (aThisStep == 9 + 2 * std::size(MARKS))
        {
            EXPECT_EQ(HoverSounds(g), aHoverSounds); // the help's buttons are silent
            g.Click(HELP_CLOSE_X, HELP_BUTTON_Y);
        }
        else if (aThisStep == 10 + 2 * std::size(MARKS))
        {
            EXPECT_EQ(g.mBoard->mState, Ovra::Board::STATE_MAIN_MENU);
            EXPECT_NE(g.Menu(), nullptr);
            // Back on the menu, track 9 plays again, where the album test expects track 10.
            EXPECT_EQ(g.mCurTrack, 9);
            g.Click(HELP_X, HELP_Y);
        }
        else if (aThisStep == 11 + 2 * std::size(MARKS))
        {
            ASSERT_NE(aHelp, nullptr);
            EXPECT_EQ(aHelp->mPage, 1);
            EXPECT_FALSE(aHelp->mPrevButton->mVisible);
            g.Quit();
        }
    };
    Run(aGame);
    EXPECT_EQ(aCase, 2 * std::size(MARKS));
}

TEST_F(ShellScreensTest, AHelpSetRunsFourPagesAndClosesIntoItsStagePhase)
{
    MakePlayer();
    FramedGame aGame;
    int aStep = 0;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        auto* aHelp = g.mBoard ? g.Current<ViewManagement::HelpView>() : nullptr;
        switch (aStep++)
        {
        case 0:
            ClickLink(g);
            break;
        case 1:
            g.mBoard->SelectCountry(2, 10); // France is the current stage
            g.mBoard->SetState(Ovra::Board::STATE_MAIN_MENU);
            g.Click(HELP_X, HELP_Y);
            break;
        case 2:
            ASSERT_NE(aHelp, nullptr);
            // In this mode the pages run 0 to 3, so four nexts stop at 3 and four previous presses
            // stop at 0.
            aHelp->SetMode(ViewManagement::HelpView::SET_COMBINATION);
            EXPECT_EQ(aHelp->mPage, 0);
            EXPECT_FALSE(aHelp->mPrevButton->mVisible);
            EXPECT_TRUE(aHelp->mNextButton->mVisible);
            for (int i = 0; i < 4; ++i)
                g.Click(HELP_NEXT_X, HELP_BUTTON_Y);
            g.Click(330, 515); // the page-7 mark does nothing here
            break;
        case 3:
            ASSERT_NE(aHelp, nullptr);
            EXPECT_EQ(aHelp->mPage, 3);
            EXPECT_TRUE(aHelp->mPrevButton->mVisible);
            EXPECT_FALSE(aHelp->mNextButton->mVisible);
            for (int i = 0; i < 4; ++i)
                g.Click(HELP_PREV_X, HELP_BUTTON_Y);
            break;
        case 4:
            ASSERT_NE(aHelp, nullptr);
            EXPECT_EQ(aHelp->mPage, 0);
            EXPECT_FALSE(aHelp->mPrevButton->mVisible);
            g.Click(HELP_CLOSE_X, HELP_BUTTON_Y);
            break;
        case 5:
        {
            StageManagement::Stage* aStage = g.mBoard->mStageSet->GetCurrentStage();
            ASSERT_NE(aStage, nullptr);
            EXPECT_EQ(aStage->mCountryIndex, 2);
            // Closing this help set continues the current stage, country 2, at phase 4 with that
            // stage's view current.
            EXPECT_EQ(aStage->mPhase, 4);
            EXPECT_EQ(g.mBoard->mCurrentView, static_cast<ViewManagement::GameView*>(aStage->mCurrentView));
            g.Quit();
            break;
        }
        }
    };
    Run(aGame);
    EXPECT_EQ(aStep, 6);
}

// Next, clear of OK, which overlaps its top-left corner.
constexpr int NEXT_X = 750, NEXT_Y = 560;
constexpr int OK_X = 605, OK_Y = 499;

void ClickPhoto(StartedGame& theGame, int thePhoto)
{
    // Clicks 5 pixels inside the photo's top left, as given by the album's own layout.
    theGame.Click(ViewManagement::AwardView::PhotoX(thePhoto) + 5,
                  ViewManagement::AwardView::PhotoY(thePhoto) + 5);
}

TEST_F(ShellScreensTest, TheAlbumFromTheMenuShowsANewProfilesPhotosLockedAndLeavesForTheMenu)
{
    MakePlayer();
    FramedGame aGame;
    aGame.mRecordMusic = true;
    int aStep = 0;
    long aHoverSounds = 0;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        auto* anAlbum = g.mBoard ? g.Current<ViewManagement::AwardView>() : nullptr;
        switch (aStep++)
        {
        case 0:
            ClickLink(g);
            break;
        case 1:
            g.Click(AWARDS_X, AWARDS_Y);
            break;
        case 2:
            ASSERT_NE(anAlbum, nullptr);
            // Track 10 plays while the album shows.
            EXPECT_EQ(g.mCurTrack, 10);
            for (int i = 0; i < 16; ++i)
            {
                EXPECT_TRUE(anAlbum->mPhotoButtons[i]->mDisabled) << i;
                EXPECT_EQ(anAlbum->mPhotoButtons[i]->mParent, g.mBoard) << i;
            }
            EXPECT_FALSE(anAlbum->mOkButton->mVisible);
            EXPECT_FALSE(anAlbum->mBlankButton->mVisible);
            EXPECT_EQ(anAlbum->mReturnToWorldMap, 0);
            aHoverSounds = HoverSounds(g);
            ClickPhoto(g, 8); // locked: nothing opens
            break;
        case 3:
            ASSERT_NE(anAlbum, nullptr);
            EXPECT_EQ(anAlbum->mSelectedPhoto, -1);
            EXPECT_TRUE(anAlbum->mAnims.mAnims.empty());
            // The pointer passes over photo 3 and onto Next, so any hover sound would be counted
            // at the next step.
            g.MoveTo(ViewManagement::AwardView::PhotoX(3) + 5, 60);
            g.MoveTo(NEXT_X, NEXT_Y);
            break;
        case 4:
            EXPECT_EQ(HoverSounds(g), aHoverSounds); // the album's buttons are silent
            g.Click(NEXT_X, NEXT_Y);
            break;
        case 5:
            EXPECT_EQ(g.mBoard->mState, Ovra::Board::STATE_MAIN_MENU);
            EXPECT_NE(g.Menu(), nullptr);
            g.Quit();
            break;
        }
    };
    Run(aGame);
    EXPECT_EQ(aStep, 6);
}

TEST_F(ShellScreensTest, TheAlbumAsTheMapOpensItSparklesOnceOverTheNewPhotoAndShowsEarnedOnesLarge)
{
    MakePlayer();
    FramedGame aGame;
    ViewManagement::AwardView* anAlbum = nullptr;
    // Per frame while the album shows: running sparkles, the first one's centre.
    std::vector<size_t> aRunning;
    int aSparkleX = 0, aSparkleY = 0;
    // Per frame after photo 8 was clicked: whether the large photo, its frame and caption show.
    std::vector<bool> aLarge;
    int aStep = 0;
    // Records, for at most 80 frames while this album is current, how many sparkles run. It also
    // records where the first sparkle sits in the first frame that has one.
    aGame.mOnFrame = [&](FramedGame& g)
    {
        if (anAlbum == nullptr || g.mBoard->mCurrentView != anAlbum)
            return;
        if (aRunning.empty() && !anAlbum->mAnims.mAnims.empty())
        {
            aSparkleX = anAlbum->mAnims.mAnims[0]->mX;
            aSparkleY = anAlbum->mAnims.mAnims[0]->mY;
        }
        if (aRunning.size() < 80)
            aRunning.push_back(anAlbum->mAnims.mAnims.size());
        // The large view is sampled in two frames only; both must show every part.
        if (anAlbum->mSelectedPhoto == 8 && aLarge.size() < 2)
        {
            // Under the translucent cover: the frame's border, the photo and its caption dimmed.
            aLarge.push_back(g.Shows(5, 20, anAlbum->mFrameImage, 5, 5, 0.5) &&
                             g.Shows(155 + 30, 69 + 30, anAlbum->mBigPhotoImages[8], 30, 30, 0.5) &&
                             g.Shows(211 + 5, 410 + 5, anAlbum->mCaptionImages[8], 5, 5, 0.5) &&
                             anAlbum->mOkButton->mVisible && anAlbum->mBlankButton->mVisible);
        }
    };
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        const int aThisStep = aStep++;
        if (aThisStep == 0)
            ClickLink(g);
        else if (aThisStep == 1)
        {
            // As the world map opens it.
            g.mUser->mAwardStates[3] = 1;
            g.mUser->mAwardStates[8] = 1;
            // The test makes the album as the map would, marking photos 3 and 8 as earned, and
            // deletes it itself at step 94.
            anAlbum = new ViewManagement::AwardView(&g, g.mBoard);
            anAlbum->mReturnToWorldMap = 1;
            anAlbum->mUnlockedPhoto = 3;
            g.mBoard->SetCurrentView(anAlbum);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(anAlbum->mPhotoButtons[i]->mDisabled, i != 3 && i != 8) << i;
            EXPECT_EQ(g.mCurTrack, 10);
        }
        else if (aThisStep == 2)
        {
            // Steps 3 to 89 do nothing, so the frame hook gets its 80 sparkle samples before photo
            // 8 is clicked at step 90.
            const std::string aCaption = anAlbum->mCaptionImages[8]->mFilePath;
            EXPECT_TRUE(aCaption.ends_with("Travel Blog UI/text1") ||
                        aCaption.ends_with("Travel Blog UI/text1.png"))
                << aCaption;
        }
        else if (aThisStep < 90)
        {
        }
        else if (aThisStep == 90)
            ClickPhoto(g, 8);
        else if (aThisStep == 91)
        {
            EXPECT_EQ(anAlbum->mSelectedPhoto, 8);
            // Stepping aStep back repeats step 91 until the frame hook has seen the large photo
            // twice.
            if (aLarge.size() < 2)
                --aStep; // until the large photo has been drawn twice
            else
            {
                g.Click(NEXT_X, NEXT_Y); // the cover takes these
                ClickPhoto(g, 3);
            }
        }
        else if (aThisStep == 92)
        {
            EXPECT_EQ(g.mBoard->mCurrentView, anAlbum);
            EXPECT_EQ(anAlbum->mSelectedPhoto, 8);
            // OK sits at 600, 494, so the click at 605, 499 hits OK and not Next.
            EXPECT_EQ(anAlbum->mOkButton->mX, 600);
            EXPECT_EQ(anAlbum->mOkButton->mY, 494);
            g.Click(OK_X, OK_Y);
        }
        else if (aThisStep == 93)
        {
            EXPECT_EQ(anAlbum->mSelectedPhoto, -1);
            EXPECT_FALSE(anAlbum->mOkButton->mVisible);
            EXPECT_FALSE(anAlbum->mBlankButton->mVisible);
            g.Click(NEXT_X, NEXT_Y);
        }
        else if (aThisStep == 94)
        {
            EXPECT_EQ(g.mBoard->mState, Ovra::Board::STATE_WORLD_MAP);
            EXPECT_NE(g.mBoard->mCurrentView, anAlbum);
            delete anAlbum; // by its maker, once it is not current
            anAlbum = nullptr;
            g.Quit();
        }
    };
    Run(aGame);
    EXPECT_EQ(aStep, 95);
    // One sparkle centred on photo 3, from the first draw for about 60 draws.
    EXPECT_EQ(aSparkleX, 715);
    EXPECT_EQ(aSparkleY, 100);
    // The sparkle must run for 58 to 61 frames and then stop for good; the count of 1 shows it
    // plays only once.
    ASSERT_EQ(aRunning.size(), 80u);
    size_t aDraws = 0;
    while (aDraws < aRunning.size() && aRunning[aDraws] == 1)
        ++aDraws;
    EXPECT_GE(aDraws, 58u);
    EXPECT_LE(aDraws, 61u);
    for (size_t i = aDraws; i < aRunning.size(); ++i)
        EXPECT_EQ(aRunning[i], 0u) << i;
    EXPECT_EQ(aLarge, std::vector<bool>({true, true}));
}

TEST_F(ShellScreensTest, AfterTheEndingTheAlbumSparklesOverTheLastPhotoAndLeavesForTheMenu)
{
    MakePlayer(39);
    FramedGame aGame;
    int aSparkleX = 0, aSparkleY = 0;
    aGame.mOnFrame = [&](FramedGame& g)
    {
        auto* anAlbum = g.mBoard ? g.Current<ViewManagement::AwardView>() : nullptr;
        if (anAlbum != nullptr && aSparkleX == 0 && !anAlbum->mAnims.mAnims.empty())
        {
            aSparkleX = anAlbum->mAnims.mAnims[0]->mX;
            aSparkleY = anAlbum->mAnims.mAnims[0]->mY;
        }
    };
    int aStep = 0;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        switch (aStep++)
        {
        case 0:
            ClickLink(g);
            break;
        case 1:
            // With mission 39, the comic is the ending, and the click past it opens the album with
            // photo 15 enabled and no return to the map.
            g.mBoard->SetState(Ovra::Board::STATE_COMIC);
            g.Click(400, 300);
            break;
        case 2:
        {
            auto* anAlbum = g.Current<ViewManagement::AwardView>();
            ASSERT_NE(anAlbum, nullptr);
            EXPECT_FALSE(anAlbum->mPhotoButtons[15]->mDisabled);
            EXPECT_EQ(anAlbum->mReturnToWorldMap, 0);
            break;
        }
        // Call 3 does nothing, and Next is clicked at call 4.
        case 4:
            g.Click(NEXT_X, NEXT_Y);
            break;
        case 5:
            EXPECT_EQ(g.mBoard->mState, Ovra::Board::STATE_MAIN_MENU);
            EXPECT_NE(g.Menu(), nullptr);
            g.Quit();
            break;
        }
    };
    Run(aGame);
    EXPECT_EQ(aStep, 6);
    EXPECT_EQ(aSparkleX, 124);
    EXPECT_EQ(aSparkleY, 50);
}

// What the pop-up shows at (150, 100), inside the photo and under the item box.
enum Shown
{
    SHOWS_BACKGROUND,
    SHOWS_NEW_ITEM_BOX,
    SHOWS_PHOTO_0,
    SHOWS_PHOTO_6
};

struct PopUpCase
{
    int mKind, mIndex;
    Shown mShown;
    bool mItemPicture; // stretched into (310, 197, 80, 75)
    bool mText;
};

TEST_F(ShellScreensTest, ThePopUpShowsAnItemOrAPhotoAndItsButtonClosesIt)
{
    MakePlayer();
    // A photo pop-up shows photo 6 for index 6 or 7, since both point to one image. Index 16 and
    // -1 show only the background. Every item pop-up shows the box and text, but only index 5
    // shows an item picture; kinds 0 and 3 show the background.
    const PopUpCase CASES[] = {
        {2, 7, SHOWS_PHOTO_6, false, false},      {2, 6, SHOWS_PHOTO_6, false, false},
        {2, 0, SHOWS_PHOTO_0, false, false},      {2, 16, SHOWS_BACKGROUND, false, false},
        {2, -1, SHOWS_BACKGROUND, false, false},  {1, 5, SHOWS_NEW_ITEM_BOX, true, true},
        {1, 62, SHOWS_NEW_ITEM_BOX, false, true}, {1, -1, SHOWS_NEW_ITEM_BOX, false, true},
        {0, 3, SHOWS_BACKGROUND, false, false},   {3, 0, SHOWS_BACKGROUND, false, false},
    };
    FramedGame aGame;
    int aFrames = 0;
    aGame.mOnFrame = [&](FramedGame&) { ++aFrames; };
    int aStep = 0;
    size_t aCase = 0;
    int aShownAt = 0;
    Ovra::PopUpRewardDlg* aPopUp = nullptr;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        if (aStep++ == 0)
        {
            ClickLink(g);
            return;
        }
        // Each case adds a new pop-up, then checks it on the first call after a frame is drawn.
        if (aCase < std::size(CASES) && aPopUp == nullptr)
        {
            aPopUp = new Ovra::PopUpRewardDlg(&g);
            aPopUp->mKind = CASES[aCase].mKind;
            aPopUp->mIndex = CASES[aCase].mIndex;
            aPopUp->Resize(0, 0, 800, 600);
            g.mWidgetManager->AddWidget(aPopUp);
            g.mWidgetManager->BringToFront(aPopUp);
            aShownAt = aFrames;
        }
        else if (aCase < std::size(CASES) && aFrames > aShownAt)
        {
            const PopUpCase& c = CASES[aCase];
            SCOPED_TRACE(testing::Message() << "kind " << c.mKind << " index " << c.mIndex);
            // Checked in every case: entries 6 and 7 hold the same picture.
            EXPECT_EQ(aPopUp->mPhotoImages[7], aPopUp->mPhotoImages[6]);
            Ovra::Image* anItem = g.mUser->mRewardItems[5].mImage;
            ASSERT_NE(anItem, nullptr);
            switch (c.mShown)
            {
            case SHOWS_BACKGROUND:
                EXPECT_TRUE(g.Shows(150, 100, aPopUp->mBackgroundImage, 150, 100));
                break;
            case SHOWS_NEW_ITEM_BOX:
                EXPECT_TRUE(g.Shows(150, 100, aPopUp->mNewItemImage, 6, 18));
                break;
            case SHOWS_PHOTO_0:
                EXPECT_TRUE(g.Shows(150, 100, aPopUp->mPhotoImages[0], 50, 100));
                EXPECT_FALSE(g.Shows(150, 100, aPopUp->mPhotoImages[6], 50, 100));
                break;
            case SHOWS_PHOTO_6:
                EXPECT_TRUE(g.Shows(150, 100, aPopUp->mPhotoImages[6], 50, 100));
                break;
            }
            // The item's middle, below its number, and its dark rim low down, where only a picture
            // stretched to 75 rows reaches.
            EXPECT_EQ(g.Shows(350, 256, anItem, 32, 50) && g.Shows(350, 268, anItem, 32, 60), c.mItemPicture);
            // The pop-up's text is found by counting pixels of colour 0xAC4062 in the rectangle at
            // 250, 320, 229 wide and 50 high.
            EXPECT_EQ(g.CountColour(250, 320, 229, 50, 0xAC4062) > 0, c.mText);
            // Every case but the last removes and deletes its pop-up; the last is closed by its
            // own button at 321, 403, so step 1306 can check that it closed itself.
            if (++aCase < std::size(CASES))
            {
                g.mWidgetManager->RemoveWidget(aPopUp);
                delete aPopUp;
                aPopUp = nullptr;
            }
            else
                g.Click(321 + 5, 403 + 5);
        }
        else if (aCase == std::size(CASES))
        {
            EXPECT_EQ(aPopUp->mClosed, 1);
            EXPECT_FALSE(g.InManager(aPopUp));
            delete aPopUp;
            g.Quit();
        }
    };
    Run(aGame);
    EXPECT_EQ(aCase, std::size(CASES));
}

TEST_F(ShellScreensTest, EitherConfirmationButtonClosesItAndStartsThePlayersLevel)
{
    MakePlayer(12);
    struct Case
    {
        int mId, x, y;
    } const CASES[] = {{57, 274, 372}, {58, 414, 372}};
    FramedGame aGame;
    int aStep = 0;
    Ovra::ConfirmationDialog* aDialog = nullptr;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        const int aThisStep = aStep++;
        if (aThisStep == 0)
        {
            ClickLink(g);
            return;
        }
        // Each case takes two calls, one odd and one even: the odd call shows the dialog and
        // clicks the button, and the even call checks the result. Calls 1 to 4 cover both cases,
        // and call 4 quits.
        const Case& c = CASES[(aThisStep - 1) / 2];
        SCOPED_TRACE(c.mId);
        if (aThisStep % 2 == 1)
        {
            // Country 0 is selected first, so finding country 2 afterwards shows the click started
            // the player's own level at mission 12.
            g.mBoard->SelectCountry(0, 0); // somewhere else first
            aDialog = new Ovra::ConfirmationDialog(&g, nullptr);
            Ovra::ButtonWidget* aButton = c.mId == 57 ? aDialog->mYesButton : aDialog->mNoButton;
            EXPECT_EQ(aButton->mId, c.mId);
            EXPECT_EQ(aButton->mX, c.x);
            EXPECT_EQ(aButton->mY, c.y);
            aDialog->Resize(0, 0, 800, 600);
            g.mWidgetManager->AddWidget(aDialog);
            g.mWidgetManager->BringToFront(aDialog);
            g.Click(c.x + 5, c.y + 5);
        }
        else
        {
            EXPECT_FALSE(g.InManager(aDialog));
            EXPECT_EQ(g.mWidgetManager->mWidgets.back(), g.mBoard);
            StageManagement::Stage* aStage = g.mBoard->mStageSet->GetCurrentStage();
            ASSERT_NE(aStage, nullptr);
            EXPECT_EQ(aStage->mCountryIndex, 2);
            EXPECT_EQ(aStage->mMission->mSection, 3);
            delete aDialog;
            aDialog = nullptr;
            if (aThisStep == 4)
                g.Quit();
        }
    };
    Run(aGame);
    EXPECT_EQ(aStep, 5);
}

TEST_F(ShellScreensTest, AConfirmationButtonWithoutItsPictureIsEmptyAndTheOtherStillWorks)
{
    // The archive holds a copy too.
    std::filesystem::remove(mData.Path() + "/btn_yes.png");
    // Both the loose file and the archive go, so the yes picture cannot be found anywhere.
    std::filesystem::remove(mData.Path() + "/main.pak");
    MakePlayer(12);
    FramedGame aGame;
    int aFrames = 0;
    aGame.mOnFrame = [&](FramedGame&) { ++aFrames; };
    int aStep = 0;
    int aShownAt = 0;
    Ovra::ConfirmationDialog* aDialog = nullptr;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        if (aStep == 0)
            ClickLink(g);
        else if (aStep == 1)
        {
            aDialog = new Ovra::ConfirmationDialog(&g, nullptr);
            // Without its picture the yes button has no size, while the no button keeps its
            // 110-pixel width.
            EXPECT_EQ(aDialog->mYesButton->mWidth, 0);
            EXPECT_EQ(aDialog->mYesButton->mHeight, 0);
            EXPECT_EQ(aDialog->mNoButton->mWidth, 110);
            aDialog->Resize(0, 0, 800, 600);
            g.mWidgetManager->AddWidget(aDialog);
            aShownAt = aFrames;
        }
        else if (aStep == 2)
        {
            // The early return skips ++aStep, so step 2 repeats until two frames have been drawn
            // with the dialog.
            if (aFrames < aShownAt + 2)
                return; // drawn twice first
            g.Click(414 + 5, 372 + 5);
        }
        else if (aStep == 3)
        {
            EXPECT_FALSE(g.InManager(aDialog));
            EXPECT_EQ(g.mBoard->mStageSet->GetCurrentStage()->mCountryIndex, 2);
            delete aDialog;
            g.Quit();
        }
        ++aStep;
    };
    aGame.Init();
    aGame.Start();
    EXPECT_EQ(aStep, 4);
    // The missing picture is logged exactly once, although the dialog is drawn at least twice.
    EXPECT_EQ(std::count(aGame.mImageMisses.begin(), aGame.mImageMisses.end(), "btn_yes.png"), 1);
}
} // namespace
