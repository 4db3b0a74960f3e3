// The game's dialogs driven through the real game on the sample data: the yes/no question,
// the start-game dialog in its three modes, the name entry with its field, and shutting down
// with dialogs open.
#include "tests/e2e/FramedGame.h"

#include "brisklet/shell/InputNameDialog.h"
#include "brisklet/shell/StartGameDialog.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/shell/YesNoDlg.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/VirtualKeys.h"

#include <cmath>
#include <fstream>
#include <iterator>

using namespace ovratest;

namespace
{
// Raw file contents, compared byte for byte with what the game writes.
typedef std::vector<uint8_t> Bytes;

// A fresh player's save file.
const Bytes NEW_PROFILE = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
    0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// Empty when the file is missing.
Bytes ReadFile(const std::string& thePath)
{
    // A missing file leaves the stream failed, so its iterator already equals the end one and the
    // vector comes back empty.
    std::ifstream aFile(thePath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(aFile), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& thePath)
{
    return std::filesystem::exists(thePath);
}

// The fixture drives the real game through its script hook and checks, after each run, that no
// picture was missing.
class GameDialogsTest : public GameDriverTest
{
protected:
    // A player named theName in slot 0 (not new), written by the game itself in a run of its own.
    void MakePlayer(const std::string& theName, int theMission = 0)
    {
        // The callback adjusts the user before the game writes it. mIsNewUser 0 makes the player a
        // returning one, which the start-game layouts depend on.
        GameDriverTest::MakePlayer(theName,
                                   [&](::User& theUser)
                                   {
                                       theUser.mMissionNumber = theMission;
                                       theUser.mIsNewUser = 0;
                                   });
    }

    static void ClickLink(StartedGame& theGame) { theGame.ClickTitleLink(); }

    // A click inside a dialog's button, in screen coordinates.
    static void ClickButton(StartedGame& theGame, Ovra::Widget* theDialog, Ovra::ButtonWidget* theButton)
    {
        // Button coordinates are relative to the dialog, so they are added to the dialog's
        // position. The click lands 5 pixels inside the button's corner; for example, a dialog at
        // (0, 0) with Continue at (315, 224) is clicked at (320, 229).
        theGame.Click(theDialog->mX + theButton->mX + 5, theDialog->mY + theButton->mY + 5);
    }

    static void Run(StartedGame& theGame)
    {
        theGame.Init();
        theGame.Start();
        // front() is evaluated only when the list is not empty, because the message is streamed
        // only on failure.
        EXPECT_TRUE(theGame.mImageMisses.empty()) << theGame.mImageMisses.front();
    }
};

// The answer is kept in a global because OpenYesNoDlg takes a plain function pointer, which cannot
// carry the test's state.
struct Answer
{
    int mCalls = 0;
    bool mYes = false;
    bool mDialogShown = false;
} gAnswer;

void RecordAnswer(Ovra::GameApp* theApp, bool theYes)
{
    ++gAnswer.mCalls;
    gAnswer.mYes = theYes;
    // Records whether the dialog was still attached to a parent when the callback ran.
    gAnswer.mDialogShown = theApp->mYesNoDlg->mParent != nullptr;
}

TEST_F(GameDialogsTest, YesNoGrowsShowsItsQuestionLateAndAnswersOnce)
{
    MakePlayer("abc");
    // gAnswer outlives each test, so it is reset before this one.
    gAnswer = Answer();
    FramedGame aGame;
    std::vector<float> aScales;
    std::vector<int> aQuestionPixels;
    aGame.mOnFrame = [&](FramedGame& theGame)
    {
        Ovra::YesNoDlg* aDialog = theGame.mYesNoDlg;
        // Only the first 12 frames with a dialog are recorded.
        if (aDialog == nullptr || aScales.size() >= 12)
            return;
        aScales.push_back(aDialog->mScale);
        // The question's row in screen coordinates: the dialog's (250, 174) lies at (290, 263).
        aQuestionPixels.push_back(theGame.CountColour(290, 240, 269, 30, 0xAC4062));
    };
    // Step 0 clicks the title link and step 1 opens the dialog. Steps 2 to 19 do nothing, so the
    // dialog grows over the frames between them; answers are given from step 20 on.
    int aStep = 0;
    int aFirstDestroyed = 0;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        Ovra::WidgetManager* aManager = g.mWidgetManager;
        int x = 0, y = 0;
        if (aStep == 0)
            ClickLink(g);
        else if (aStep == 1)
            g.OpenYesNoDlg("Quit the shop?", &RecordAnswer, true);
        else if (aStep < 20)
        {
        }
        else if (aStep == 20)
        {
            // Hit testing with the dialog up: (20, 300) and (400, 50) still reach the board behind
            // it, while (100, 300) lies inside the dialog.
            EXPECT_EQ(aManager->GetWidgetAt(20, 300, &x, &y), g.mBoard);
            EXPECT_EQ(aManager->GetWidgetAt(400, 50, &x, &y), g.mBoard);
            EXPECT_EQ(aManager->GetWidgetAt(100, 300, &x, &y), g.mYesNoDlg);
            // (301, 322) lands on the dialog's yes button and (420, 322) on its no button, as the
            // recorded answers show.
            g.Click(301, 322);
        }
        else if (aStep == 21)
        {
            EXPECT_EQ(gAnswer.mCalls, 1);
            EXPECT_TRUE(gAnswer.mYes);
            // The callback ran while the dialog was still shown; the dialog is detached only
            // afterwards.
            EXPECT_TRUE(gAnswer.mDialogShown);
            EXPECT_EQ(g.mYesNoDlg->mParent, nullptr);
            g.OpenYesNoDlg("Again?", &RecordAnswer, true);
            g.Click(420, 322);
        }
        else if (aStep == 22)
        {
            EXPECT_EQ(gAnswer.mCalls, 2);
            EXPECT_FALSE(gAnswer.mYes);
            EXPECT_EQ(g.mYesNoDlg->mParent, nullptr);
            // A second opening over an unanswered one destroys it without asking it.
            g.OpenYesNoDlg("First?", &RecordAnswer, true);
            // A Tracer child counts the first dialog's destruction, since a child dies with its
            // dialog.
            g.mYesNoDlg->AddWidget(new Tracer(&aFirstDestroyed));
            g.OpenYesNoDlg("Second?", nullptr, false);
            EXPECT_EQ(aFirstDestroyed, 1);
            EXPECT_TRUE(g.InManager(g.mYesNoDlg));
            g.Click(301, 322);
        }
        else if (aStep == 23)
        {
            // The count stays at 2, so the destroyed first dialog never called RecordAnswer.
            EXPECT_EQ(gAnswer.mCalls, 2);
            EXPECT_EQ(g.mYesNoDlg->mParent, nullptr); // without a callback it only closes
            g.Quit();
        }
        ++aStep;
    };
    Run(aGame);
    // Growing before each draw: 0.55 .. 0.95, then the float just above 1, where it stays.
    ASSERT_GE(aScales.size(), 11u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(aScales[i], 0.55 + 0.05 * i, 1e-6) << i;
    EXPECT_EQ(aScales[9], std::nextafter(1.0f, 2.0f));
    EXPECT_EQ(aScales[10], std::nextafter(1.0f, 2.0f));
    for (size_t i = 0; i < 11; ++i)
        EXPECT_EQ(aQuestionPixels[i] > 0, i >= 9) << i;
}

// Each row gives the profile's newness and the dialog mode, whether Continue is shown, the restart
// button's (id 9) position and picture name, and the menu button's (id 10) row.
struct Layout
{
    int mIsNewUser, mMode;
    bool mContinue;
    int x9, y9;
    const char* mImage9;
    int y10;
};

TEST_F(GameDialogsTest, StartGameLayoutsFollowTheProfileAndTheMode)
{
    MakePlayer("abc");
    const Layout LAYOUTS[] = {{1, 0, false, 340, 260, "btn_newgame", 317},
                              {0, 0, true, 340, 290, "btn_newgame", 347},
                              {0, 1, true, 285, 280, "btn_restart", 347},
                              {0, 2, false, 295, 280, "btn_restart", 347},
                              {1, 2, false, 350, 260, "btn_newgame", 317}};
    FramedGame aGame;
    std::vector<int> aNoticePixels;
    aGame.mOnFrame = [&](FramedGame& theGame)
    {
        Ovra::StartGameDialog* aDialog = theGame.mStartGameDialog;
        // Black pixels in the notice strip are counted only while a mode-2 dialog is attached to
        // the manager, one count per frame, up to 11.
        if (aDialog != nullptr && aDialog->mMode == 2 && theGame.InManager(aDialog) &&
            aNoticePixels.size() < 11)
            aNoticePixels.push_back(theGame.CountColour(250, 245, 300, 25, 0x000000));
    };
    int aStep = 0;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        if (aStep == 0)
            ClickLink(g);
        else if (aStep == 1)
        {
            // Each opening replaces the previous dialog. Every mode is checked to be full screen
            // at the front of the manager's widget list, with the layout its row gives.
            for (const Layout& e : LAYOUTS)
            {
                SCOPED_TRACE(testing::Message() << "new " << e.mIsNewUser << " mode " << e.mMode);
                g.mUser->mIsNewUser = e.mIsNewUser;
                g.OpenStartGameDialog(nullptr, e.mMode);
                Ovra::StartGameDialog* d = g.mStartGameDialog;
                EXPECT_EQ(d->mMode, e.mMode);
                EXPECT_EQ(g.mWidgetManager->mWidgets.back(), d);
                EXPECT_EQ(d->mX, 0);
                EXPECT_EQ(d->mY, 0);
                EXPECT_EQ(d->mWidth, 800);
                EXPECT_EQ(d->mHeight, 600);
                EXPECT_EQ(d->mContinueButton != nullptr && d->mContinueButton->mParent == d, e.mContinue);
                if (e.mContinue)
                {
                    EXPECT_EQ(d->mContinueButton->mX, 315);
                    EXPECT_EQ(d->mContinueButton->mY, 224);
                }
                EXPECT_EQ(d->mRestartButton->mId, 9);
                EXPECT_EQ(d->mRestartButton->mX, e.x9);
                EXPECT_EQ(d->mRestartButton->mY, e.y9);
                EXPECT_EQ(d->mRestartButton->mWidth, 170);
                EXPECT_NE(d->mRestartButton->mButtonImage->mFilePath.find(e.mImage9), std::string::npos);
                EXPECT_EQ(d->mMenuButton->mId, 10);
                EXPECT_EQ(d->mMenuButton->mX, 322);
                EXPECT_EQ(d->mMenuButton->mY, e.y10);
            }
            g.mUser->mIsNewUser = 0;
            // A returning player's mode-2 dialog is left open for the frame hook to count its
            // notice.
            g.OpenStartGameDialog(nullptr, 2);
        }
        else if (aNoticePixels.size() >= 11)
            g.Quit();
        ++aStep;
    };
    Run(aGame);
    // "Sorry, the store is bankrupt!" in black only once the box has grown.
    ASSERT_EQ(aNoticePixels.size(), 11u);
    for (size_t i = 0; i < aNoticePixels.size(); ++i)
        EXPECT_EQ(aNoticePixels[i] > 0, i >= 9) << i;
}

TEST_F(GameDialogsTest, MainMenuModeContinuesRestartsAndClosesAgain)
{
    MakePlayer("abc");
    const std::string aProfile = ProfileStore::GetUserPath(0);
    Bytes aSaved = ReadFile(aProfile);
    // The profile MakePlayer wrote has the same length, 86 bytes, as NEW_PROFILE.
    ASSERT_EQ(aSaved.size(), 86u);
    FramedGame aGame;
    int aStep = 0;
    int aFirstDestroyed = 0;
    Ovra::Board* aBoard = nullptr;
    aGame.mScript = [&](StartedGame& g)
    {
        aBoard = g.mBoard;
        // aStep++ runs one case per update, so a run that reaches case 9 ends with aStep at 10.
        switch (aStep++)
        {
        case 0:
            ClickLink(g);
            break;
        case 1:
            g.Click(547 + 5, 180 + 5); // story
            break;
        case 2:
            ASSERT_NE(g.mStartGameDialog, nullptr);
            // Opened from the main menu, the dialog is in mode 0.
            EXPECT_EQ(g.mStartGameDialog->mMode, 0);
            // The Tracer shows that the next opening destroys this dialog.
            g.mStartGameDialog->AddWidget(new Tracer(&aFirstDestroyed));
            ClickButton(g, g.mStartGameDialog, g.mStartGameDialog->mContinueButton);
            break;
        case 3:
            // With mission 0, Continue leads to the comic. Case 5 shows that with mission 4 it
            // leads to the world map.
            EXPECT_EQ(aBoard->mState, Ovra::Board::STATE_COMIC); // mission 0
            EXPECT_EQ(g.mStartGameDialog->mParent, nullptr);
            aBoard->SetState(Ovra::Board::STATE_MAIN_MENU);
            g.mUser->mMissionNumber = 4;
            g.Click(547 + 5, 180 + 5); // story again: the first dialog goes
            break;
        case 4:
            EXPECT_EQ(aFirstDestroyed, 1);
            ClickButton(g, g.mStartGameDialog, g.mStartGameDialog->mContinueButton);
            break;
        case 5:
            EXPECT_EQ(aBoard->mState, Ovra::Board::STATE_WORLD_MAP);
            aBoard->SetState(Ovra::Board::STATE_MAIN_MENU);
            g.mUser->mMissionNumber = 0;
            g.OpenStartGameDialog(nullptr, 0);
            ClickButton(g, g.mStartGameDialog, g.mStartGameDialog->mRestartButton);
            break;
        case 6:
            ASSERT_TRUE(static_cast<FramedGame&>(g).InManager(g.mYesNoDlg));
            EXPECT_EQ(g.mYesNoDlg->mMessage, "Do u want to restart this user ?");
            EXPECT_EQ(g.mWidgetManager->mWidgets.back(), g.mYesNoDlg);
            // The baseline is read again here, so the check after Cancel sees only what the Cancel
            // changed.
            aSaved = ReadFile(aProfile); // as the map saved it on showing
            g.Click(420, 322);           // Cancel
            break;
        case 7:
            EXPECT_EQ(aBoard->mState, Ovra::Board::STATE_MAIN_MENU);
            // Cancel leaves the profile untouched and the board on the main menu.
            EXPECT_EQ(ReadFile(aProfile), aSaved);
            g.OpenStartGameDialog(nullptr, 0);
            ClickButton(g, g.mStartGameDialog, g.mStartGameDialog->mRestartButton);
            break;
        case 8:
            g.Click(301, 322); // OK
            break;
        case 9:
            // Confirming the restart rewrites the profile as a fresh player's, keeps the name, and
            // starts at the comic.
            EXPECT_EQ(ReadFile(aProfile), NEW_PROFILE);
            EXPECT_EQ(g.mPlayerNames[0], "abc");
            EXPECT_EQ(g.mUser->mName, "abc");
            EXPECT_EQ(aBoard->mState, Ovra::Board::STATE_COMIC);
            g.Quit();
            break;
        }
    };
    Run(aGame);
    EXPECT_EQ(aStep, 10);
}

TEST_F(GameDialogsTest, PauseMenuResumesRestartsAndLeavesTheStage)
{
    MakePlayer("abc", 12);
    FramedGame aGame;
    int aStep = 0;
    StageManagement::Stage* aStage = nullptr;
    // Opens the pause dialog (mode 1) and sets mDayOver to 1 afterwards, so each button's effect
    // on it can be read. The button is picked by id: 9 is restart, 10 is menu, and 8 is continue.
    auto Pause = [&](StartedGame& g, int theButton)
    {
        aStage = g.mBoard->mStageSet->GetCurrentStage();
        g.OpenStartGameDialog(nullptr, 1);
        aStage->mDayOver = 1;
        Ovra::StartGameDialog* d = g.mStartGameDialog;
        ClickButton(g, d,
                    theButton == 8   ? d->mContinueButton
                    : theButton == 9 ? d->mRestartButton
                                     : d->mMenuButton);
    };
    aGame.mScript = [&](StartedGame& g)
    {
        switch (aStep++)
        {
        case 0:
            ClickLink(g);
            break;
        case 1:
            // Country 2, section 3; after the restart the new stage is checked against these same
            // values.
            g.PutStageInPlay(2, 3, 6);
            Pause(g, 8);
            break;
        case 2:
            // Continue clears mDayOver, and so does a No answer in cases 4 and 6.
            EXPECT_EQ(aStage->mDayOver, 0);
            EXPECT_EQ(g.mStartGameDialog->mParent, nullptr);
            Pause(g, 9);
            break;
        case 3:
            EXPECT_EQ(g.mYesNoDlg->mMessage, "Restart level?");
            g.Click(420, 322); // No
            break;
        case 4:
            EXPECT_EQ(aStage->mDayOver, 0);
            Pause(g, 10);
            break;
        case 5:
            EXPECT_EQ(g.mYesNoDlg->mMessage, "Return to main menu?");
            g.Click(420, 322); // No
            break;
        case 6:
            EXPECT_EQ(aStage->mDayOver, 0);
            // These items are set before the confirmed restart, which must reset each of them to
            // 0.
            g.mUser->mCageItems[1] = 7;
            g.mUser->mBedItems[9] = 8;
            g.mUser->mKeeperItem = 9;
            g.mUser->mDecorationItem = 10;
            Pause(g, 9);
            break;
        case 7:
            g.Click(301, 322); // OK: restart
            break;
        case 8:
        {
            StageManagement::Stage* aCurrent = g.mBoard->mStageSet->GetCurrentStage();
            ASSERT_NE(aCurrent, nullptr);
            EXPECT_EQ(aCurrent->mCountryIndex, 2);
            ASSERT_NE(aCurrent->mMission, nullptr);
            EXPECT_EQ(aCurrent->mMission->mSection, 3);
            EXPECT_EQ(g.mUser->mCageItems[1], 0);
            EXPECT_EQ(g.mUser->mBedItems[9], 0);
            EXPECT_EQ(g.mUser->mKeeperItem, 0);
            EXPECT_EQ(g.mUser->mDecorationItem, 0);
            Pause(g, 10);
            break;
        }
        case 9:
            g.Click(301, 322); // OK: to the menu
            break;
        case 10:
            EXPECT_EQ(g.mBoard->mState, Ovra::Board::STATE_MAIN_MENU);
            // Leaving for the menu keeps the paused stage's mDayOver at 1.
            EXPECT_EQ(aStage->mDayOver, 1);
            g.Quit();
            break;
        }
    };
    Run(aGame);
    EXPECT_EQ(aStep, 11);
}

// The shop floor's menu button: pressed again, the start-game dialog is made anew, the
// previous one destroyed, also while it is still shown.
TEST_F(GameDialogsTest, TheFloorsMenuButtonOpensOneStartGameDialogInFront)
{
    MakePlayer("abc", 12);
    // The game is held in a pointer so its destruction can be observed at the end.
    auto aGame = std::make_unique<StartedGame>();
    int aStep = 0;
    int aDestroyed = 0;
    StageManagement::Stage* aStage = nullptr;
    auto ClickMenuButton = [&](StartedGame& g)
    {
        Ovra::ButtonWidget* aButton = aStage->GetCurrentView()->mMenuButton;
        ASSERT_NE(aButton, nullptr);
        // The click lands at the button's centre.
        g.Click(aButton->mX + aButton->mWidth / 2, aButton->mY + aButton->mHeight / 2);
    };
    // Checks that exactly one StartGameDialog is in the manager, in mode 1, full screen and at the
    // front, with the day paused. It then adds a Tracer so the next replacement is counted.
    auto ExpectOneDialogInFront = [&](StartedGame& g)
    {
        Ovra::StartGameDialog* d = g.mStartGameDialog;
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->mParent, g.mWidgetManager);
        EXPECT_EQ(d->mMode, 1);
        EXPECT_EQ(d->mX, 0);
        EXPECT_EQ(d->mY, 0);
        EXPECT_EQ(d->mWidth, 800);
        EXPECT_EQ(d->mHeight, 600);
        EXPECT_EQ(g.mWidgetManager->mWidgets.back(), d);
        int aShown = 0;
        for (Ovra::Widget* w : g.mWidgetManager->mWidgets)
            aShown += dynamic_cast<Ovra::StartGameDialog*>(w) != nullptr;
        EXPECT_EQ(aShown, 1);
        EXPECT_EQ(aStage->mDayOver, 1);
        d->AddWidget(new Tracer(&aDestroyed));
    };
    aGame->mScript = [&](StartedGame& g)
    {
        switch (aStep++)
        {
        case 0:
            ClickLink(g);
            break;
        case 1:
            aStage = g.PutStageInPlay(2, 3, 6);
            ClickMenuButton(g);
            break;
        case 2:
            ExpectOneDialogInFront(g);
            ClickButton(g, g.mStartGameDialog, g.mStartGameDialog->mContinueButton);
            break;
        case 3:
            // Closed, but kept until the next opening.
            EXPECT_EQ(g.mStartGameDialog->mParent, nullptr);
            EXPECT_EQ(aDestroyed, 0);
            ClickMenuButton(g);
            break;
        case 4:
            EXPECT_EQ(aDestroyed, 1);
            ExpectOneDialogInFront(g);
            // The dialog covers the button; its press comes the way the button sends it.
            aStage->GetCurrentView()->DispatchButtonClicked(ViewManagement::MENU_BUTTON_ID);
            break;
        case 5:
            // Replacing the dialog while it is still shown destroys it as well.
            EXPECT_EQ(aDestroyed, 2);
            ExpectOneDialogInFront(g);
            g.Quit();
            break;
        }
    };
    Run(*aGame);
    EXPECT_EQ(aStep, 6);
    EXPECT_EQ(aDestroyed, 2);
    aGame.reset();
    // Destroying the game frees the dialog that is still held, which is the third destruction.
    EXPECT_EQ(aDestroyed, 3);
}

TEST_F(GameDialogsTest, FirstStartAsksForANameAndMakesTheFirstPlayer)
{
    // No player is made, so the first start opens the name dialog for slot 0.
    FramedGame aGame;
    std::vector<bool> anOutlined;
    aGame.mOnFrame = [&](FramedGame& g)
    {
        if (!g.InManager(g.mInputNameDialog) || anOutlined.size() >= 11)
            return;
        // The outline runs from (300, 289) to (500, 315): 500 − 300 + 1 = 201 wide and 315 − 289 +
        // 1 = 27 high. The pixels just past a corner and the inner point (400, 300) must not be
        // red.
        const uint32_t RED = 0xAC413E;
        // The 201 x 27 outline's corners and the pixels just outside it.
        anOutlined.push_back(g.Near(300, 289, RED) && g.Near(500, 289, RED) && g.Near(300, 315, RED) &&
                             g.Near(500, 315, RED) && g.Near(400, 289, RED) && !g.Near(501, 315, RED) &&
                             !g.Near(500, 316, RED) && !g.Near(299, 288, RED) && !g.Near(400, 300, RED));
    };
    int aStep = 0;
    int aWait = 0;
    const std::string aList = ProfileStore::GetPlayerListPath();
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        Ovra::InputNameDialog* d = g.mInputNameDialog;
        // aStep is raised after each case, except when case 3 returns early while it waits.
        switch (aStep)
        {
        case 0:
            ClickLink(g);
            break;
        case 1:
            ASSERT_TRUE(g.InManager(d));
            EXPECT_EQ(d->mX, 40);
            EXPECT_EQ(d->mY, 89);
            EXPECT_EQ(d->mNewPlayer, 1);
            EXPECT_EQ(d->mSlot, 0);
            EXPECT_EQ(d->mCancelButton->mParent, nullptr);
            EXPECT_EQ(d->mX + d->mOkButton->mX, 381);
            EXPECT_EQ(d->mY + d->mOkButton->mY, 342);
            // OK's corner is at (381, 342), and the click lands 5 pixels inside it. With an empty
            // field the dialog stays and nothing is written.
            g.Click(386, 347); // OK on an empty field
            break;
        case 2:
            EXPECT_TRUE(g.InManager(d));
            EXPECT_FALSE(Exists(aList));
            EXPECT_FALSE(Exists(ProfileStore::GetUserPath(0)));
            // Typed while the dialog still grows, without a click on the field.
            EXPECT_LT(d->mScale, 1.0f);
            g.Type("abc");
            break;
        case 3:
            // Waits for 11 outline frames, up to 100 updates.
            if (anOutlined.size() < 11 && ++aWait < 100)
                return;
            EXPECT_EQ(d->mNameEdit->mText, "abc");
            g.Click(386, 347);
            break;
        case 4:
            EXPECT_EQ(d->mParent, nullptr);
            // Confirming writes the player list with these exact bytes, along with a fresh profile
            // in slot 0.
            EXPECT_EQ(ReadFile(aList), (Bytes{0x18, 0x00, 0x08, 0x13, 0x1b, 0x03, 0, 0, 0, 0, 0, 0, 0, 0}));
            EXPECT_EQ(ReadFile(ProfileStore::GetUserPath(0)), NEW_PROFILE);
            EXPECT_EQ(g.mUser->mName, "abc");
            EXPECT_EQ(g.mCurPlayer, 0);
            g.Quit();
            break;
        }
        ++aStep;
    };
    Run(aGame);
    EXPECT_EQ(aStep, 5);
    ASSERT_EQ(anOutlined.size(), 11u);
    for (size_t i = 0; i < anOutlined.size(); ++i)
        EXPECT_EQ(anOutlined[i], i >= 9) << i;
}

// One row: the field's text before, the messages, the text after.
struct FieldCase
{
    const char* mName;
    std::string mBefore;
    std::vector<std::pair<UINT, WPARAM>> mInput;
    std::string mAfter;
};

TEST_F(GameDialogsTest, TheNameFieldEditsAsAnEditField)
{
    MakePlayer("abc");
    FramedGame aGame;
    // Each case sets mBefore, posts its messages, and is checked on the next update, after the
    // game has handled them.
    std::vector<FieldCase> aCases = {
        {"twelfth at the end", "abcdefghijk", {{WM_CHAR, 'l'}}, "abcdefghijk"},
        {"twelfth in the middle", "abcdefghijk", {{WM_KEYDOWN, VK_HOME}, {WM_CHAR, 'X'}}, "Xabcdefghij"},
        {"paste up to the line break", "", {{WM_CHAR, 22}}, "pqrst"},
        {"undo the paste", "", {{WM_CHAR, 22}, {WM_CHAR, 26}}, ""},
        {"below the blank", "", {{WM_CHAR, 31}}, ""},
        {"blank and 255", "", {{WM_CHAR, 32}, {WM_CHAR, 255}}, " \xff"},
        {"enter and escape",
         "ab",
         {{WM_KEYDOWN, VK_RETURN}, {WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 13}, {WM_CHAR, 27}},
         "ab"},
    };
    size_t aCase = 0;
    int aStep = 0;
    int aWait = 0;
    aGame.mScript = [&](StartedGame& g)
    {
        Ovra::InputNameDialog* d = g.mInputNameDialog;
        if (aStep == 0)
            ClickLink(g);
        else if (aStep == 1)
            g.OpenInputNameDialog(g.mBoard, false, 0, "abc", false);
        else if (aStep == 2)
        {
            // Waits until the dialog has fully grown, up to 100 updates.
            if (d->mScale < 1.0 && ++aWait < 100)
                return;
            // (350, 300) lies inside the field's outline, so the click focuses the field for the
            // posted keys.
            g.Click(350, 300);
            // The clipboard holds text after a line break, which the paste case expects to be
            // dropped.
            g.CopyToClipboard("pqrst\nX");
            // A character the field's font draws 0 wide, where there is one.
            for (int c = 1; c < 256; ++c)
                if (d->mNameEdit->mFont->CharWidth(static_cast<char>(c)) == 0 && c >= 32)
                {
                    aCases.push_back({"drawn 0 wide", "", {{WM_CHAR, static_cast<WPARAM>(c)}}, ""});
                    break;
                }
        }
        else
        {
            if (aCase > 0)
            {
                const FieldCase& e = aCases[aCase - 1];
                EXPECT_EQ(d->mNameEdit->mText, e.mAfter) << e.mName;
                // The dialog must still be attached after each case, so Enter and Escape typed in
                // the field do not close it.
                EXPECT_TRUE(static_cast<FramedGame&>(g).InManager(d)) << e.mName;
            }
            if (aCase == aCases.size())
            {
                g.Quit();
                return;
            }
            const FieldCase& e = aCases[aCase++];
            d->mNameEdit->SetText(e.mBefore);
            g.Post(WM_KEYDOWN, VK_END); // drops the selection SetText makes
            for (const auto& anInput : e.mInput)
                g.Post(anInput.first, anInput.second);
        }
        ++aStep;
    };
    Run(aGame);
    EXPECT_EQ(aCase, aCases.size());
}

TEST_F(GameDialogsTest, RenameSavesTheProfileOnlyIntoTheHeldPlayersSlot)
{
    MakePlayer("abc");
    FramedGame aGame;
    int aStep = 0;
    Bytes aFirst, aSecond;
    aGame.mScript = [&](StartedGame& g)
    {
        switch (aStep++)
        {
        case 0:
            ClickLink(g);
            break;
        case 1:
            // Slot 1 current, the player held still slot 0's (as the change player dialog leaves it).
            g.mUser->mMissionNumber = 7;
            g.mPlayerNames[1] = "xyz";
            ASSERT_TRUE(g.SaveUser(1));
            g.mUser->mMissionNumber = 9;
            g.mCurPlayer = 1;
            ASSERT_TRUE(g.SavePlayerList());
            aFirst = ReadFile(ProfileStore::GetUserPath(0));
            aSecond = ReadFile(ProfileStore::GetUserPath(1));
            ASSERT_EQ(aFirst.size(), 86u);
            ASSERT_NE(aFirst, aSecond);
            // The rename changes slot 1's name in the list, while neither profile file changes.
            g.OpenInputNameDialog(g.mBoard, false, 0, "xyz", false);
            g.mInputNameDialog->mNameEdit->SetText("uvw");
            g.mInputNameDialog->ButtonClicked(Ovra::InputNameDialog::BUTTON_OK);
            break;
        case 2:
        {
            int aCur = -1;
            std::string aNames[5];
            ASSERT_TRUE(g.mProfiles.LoadPlayerList(&aCur, aNames));
            EXPECT_EQ(aCur, 1);
            EXPECT_EQ(aNames[0], "abc");
            EXPECT_EQ(aNames[1], "uvw");
            EXPECT_EQ(ReadFile(ProfileStore::GetUserPath(0)), aFirst);
            EXPECT_EQ(ReadFile(ProfileStore::GetUserPath(1)), aSecond);
            // The held player's own slot current: its progress is saved with the new name.
            g.mCurPlayer = 0;
            g.OpenInputNameDialog(g.mBoard, false, 0, "abc", false);
            g.mInputNameDialog->mNameEdit->SetText("def");
            g.mInputNameDialog->ButtonClicked(Ovra::InputNameDialog::BUTTON_OK);
            ASSERT_TRUE(g.mProfiles.LoadPlayerList(&aCur, aNames));
            EXPECT_EQ(aCur, 0);
            EXPECT_EQ(aNames[0], "def");
            User* aSaved = nullptr;
            ASSERT_TRUE(g.mProfiles.LoadUser(0, aNames, &aSaved));
            EXPECT_EQ(aSaved->mMissionNumber, 9);
            // LoadUser's User belongs to the caller.
            delete aSaved;
            EXPECT_EQ(ReadFile(ProfileStore::GetUserPath(1)), aSecond);
            g.Quit();
            break;
        }
        }
    };
    Run(aGame);
    EXPECT_EQ(aStep, 3);
}

TEST_F(GameDialogsTest, ClosingTheWindowOverOpenDialogsFreesThem)
{
    auto aGame = std::make_unique<FramedGame>();
    int aStep = 0;
    int aDestroyed = 0;
    aGame->mScript = [&](StartedGame& g)
    {
        if (aStep == 0)
            ClickLink(g);
        else if (aStep == 1)
        {
            ASSERT_NE(g.mInputNameDialog, nullptr);
            g.mInputNameDialog->AddWidget(new Tracer(&aDestroyed));
            g.OpenYesNoDlg("Leave?", nullptr, true);
            g.mYesNoDlg->AddWidget(new Tracer(&aDestroyed));
            g.OpenStartGameDialog(nullptr, 2);
            g.mStartGameDialog->AddWidget(new Tracer(&aDestroyed));
            // WM_CLOSE is posted while the name, yes/no and start-game dialogs are all open.
            g.Post(WM_CLOSE, 0);
        }
        ++aStep;
    };
    // The 50-update limit bounds the run.
    aGame->mMaxUpdates = 50;
    aGame->Init();
    aGame->Start();
    // Closing the window frees none of the three while the game lives; destroying the game frees
    // all three.
    EXPECT_EQ(aDestroyed, 0);
    aGame.reset();
    EXPECT_EQ(aDestroyed, 3);
}
} // namespace
