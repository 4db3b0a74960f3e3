// The Board and its menu-level screens, driven through the real game on the sample data:
// the hand-over from the title screen, the main menu, the opening and ending comic, the
// Board's input routing and its teardown.
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/AwardView.h"
#include "brisklet/shell/BoardViewCache.h"
#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/OpenComicView.h"
#include "brisklet/shell/ScoreView.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/views/StageView.h"
#include "brisklet/views/WorldMapView.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <algorithm>

using namespace ovratest;

namespace
{
// The game's buttons on the Board, in stacking order.
std::vector<Ovra::ButtonWidget*> BoardButtons(Ovra::Board* theBoard)
{
    // Children that are not ButtonWidget are skipped by the dynamic_cast, so the counts of 7 in
    // the tests below count buttons only, in the order of the Board's widget list.
    std::vector<Ovra::ButtonWidget*> aButtons;
    for (Ovra::Widget* aWidget : theBoard->mWidgets)
        if (auto* aButton = dynamic_cast<Ovra::ButtonWidget*>(aWidget))
            aButtons.push_back(aButton);
    return aButtons;
}

// Builds the entry the recording music player logs when a track is loaded: "load 0 " followed by
// the track's file, e.g. Loaded(13) for track 13, compared against entries of mMusic->mCalls.
std::string Loaded(int theTrack)
{
    return std::string("load 0 ") + Ovra::GameApp::TrackFile(theTrack);
}

// The music files loaded, in order.
std::vector<std::string> Loads(const std::vector<std::string>& theLog)
{
    // rfind with position 0 is a prefix test, so only entries starting with "load " are kept and
    // fades and other calls drop out; the tests can then compare the order of loads alone.
    std::vector<std::string> aLoads;
    for (const std::string& anEntry : theLog)
        if (anEntry.rfind("load ", 0) == 0)
            aLoads.push_back(anEntry);
    return aLoads;
}

// Each test runs one StartedGame whose mScript is called once per update; a local aStep counts
// those calls and picks what each update does.
class BoardMenuTest : public GameDriverTest
{
protected:
    // A player named theName in slot 0, written by the game itself in a run of its own.
    void MakePlayer(const std::string& theName, int theMission = 0, int theTutorialDone = 0)
    {
        // The lambda captures theMission and theTutorialDone by reference, so it is only valid
        // during this call, which is where the base class runs it.
        GameDriverTest::MakePlayer(theName,
                                   [&](::User& theUser)
                                   {
                                       theUser.mMissionNumber = theMission;
                                       theUser.mTutorialShown[4] = theTutorialDone;
                                   });
    }

    // The link's centre on the title screen.
    static void ClickLink(StartedGame& theGame) { theGame.ClickTitleLink(); }
};

// Step 0 is the first update on the title screen, where the Board already exists but has no
// parent; step 1 is the update after the link was clicked.
TEST_F(BoardMenuTest, LoadingBuildsTheBoardOffScreenAndTheLinkHandsOverToIt)
{
    MakePlayer("abc");
    auto aGame = std::make_unique<StartedGame>();
    aGame->mRecordMusic = true;
    int aStep = 0;
    aGame->mScript = [&](StartedGame& theGame)
    {
        Ovra::Board* aBoard = theGame.mTitleScreen->mBoard;
        if (aStep == 0)
        {
            ASSERT_NE(aBoard, nullptr);
            EXPECT_EQ(aBoard->mParent, nullptr);
            EXPECT_EQ(theGame.mBoard, nullptr);
            EXPECT_EQ(BoardButtons(aBoard).size(), 7u);
            // Tracks 0 and 9 are already loaded, in that order, before the player has clicked
            // anything.
            EXPECT_EQ(Loads(theGame.mMusic->mCalls), (std::vector<std::string>{Loaded(0), Loaded(9)}));
            EXPECT_EQ(theGame.mUser->mName, "abc");
            ClickLink(theGame);
        }
        else if (aStep == 1)
        {
            EXPECT_EQ(theGame.mTitleScreen->mParent, nullptr);
            EXPECT_EQ(theGame.mBoard, aBoard);
            EXPECT_EQ(aBoard->mParent, theGame.mWidgetManager);
            EXPECT_EQ(aBoard->mState, Ovra::Board::STATE_MAIN_MENU);
            // RemoveBoard detaches the Board from the widget manager but leaves the game's mBoard
            // pointing at it, as the next two checks show.
            theGame.RemoveBoard();
            EXPECT_EQ(aBoard->mParent, nullptr);
            EXPECT_EQ(theGame.mBoard, aBoard);
            theGame.Quit();
        }
        ++aStep;
    };
    aGame->Init();
    aGame->Start();
    // Quit at step 1 ends the main loop, so the script ran exactly twice.
    EXPECT_EQ(aStep, 2);
    // The streamed message is only built when the check fails, so front() is only reached on a
    // non-empty list.
    EXPECT_TRUE(aGame->mImageMisses.empty()) << aGame->mImageMisses.front();
}

TEST_F(BoardMenuTest, ShuttingDownBeforeTheClickFreesTheBoardWithTheTitleScreen)
{
    // Quit on the very first update, before the link is clicked: the title screen has built its
    // Board, but it was never handed to the game.
    auto aGame = std::make_unique<StartedGame>();
    aGame->mScript = [](StartedGame& theGame) { theGame.Quit(); };
    aGame->Init();
    aGame->Start();
    EXPECT_NE(aGame->mTitleScreen->mBoard, nullptr);
    EXPECT_EQ(aGame->mBoard, nullptr);
    // The sanitizer build checks that the Board and everything it built are freed.
}

// BUTTONS is in the Board's widget order, not id order: the change-player button (id 6) comes
// after quit (id 7), and there is no id 1.
TEST_F(BoardMenuTest, TheMainMenuMakesItsSevenButtonsAndAnswersThem)
{
    MakePlayer("abc");
    auto aGame = std::make_unique<StartedGame>();
    aGame->mRecordMusic = true;
    struct Expected
    {
        int mId, x, y;
        const char* mImage;
        const char* mOver;
    } const BUTTONS[] = {{0, 547, 180, "btn_story", "btn_story_o"},
                         {2, 632, 240, "main_option1", "main_option2"},
                         {3, 667, 300, "main_help1", "main_help2"},
                         {4, 636, 360, "main_award1", "main_award2"},
                         {5, 636, 420, "btn_score", "btn_score_o"},
                         {7, 662, 480, "main_quit1", "main_quit2"},
                         {6, 618, 550, "main_changePlayer", "main_changePlayer2"}};
    // aMusicCalls holds the log length before the repeated SetState, to show that entering the
    // same state loads no music.
    int aStep = 0;
    size_t aMusicCalls = 0;
    aGame->mScript = [&](StartedGame& theGame)
    {
        Ovra::Board* aBoard = theGame.mTitleScreen->mBoard;
        std::vector<Ovra::ButtonWidget*> aButtons = BoardButtons(aBoard);
        if (aStep == 0)
        {
            // aButtons was collected before the click, from the same Board, so the checks below
            // look at the buttons the menu has just made.
            ClickLink(theGame);
            ASSERT_EQ(aButtons.size(), 7u);
            for (size_t i = 0; i < aButtons.size(); ++i)
            {
                const Expected& e = BUTTONS[i];
                Ovra::ButtonWidget* aButton = aButtons[i];
                SCOPED_TRACE(e.mImage);
                EXPECT_EQ(aButton->mId, e.mId);
                EXPECT_EQ(aButton->mX, e.x);
                EXPECT_EQ(aButton->mY, e.y);
                ASSERT_NE(aButton->mButtonImage, nullptr);
                EXPECT_EQ(aButton->mWidth, aButton->mButtonImage->GetWidth());
                EXPECT_EQ(aButton->mHeight, aButton->mButtonImage->GetHeight());
                EXPECT_NE(aButton->mButtonImage->mFilePath.find(e.mImage), std::string::npos);
                EXPECT_NE(aButton->mOverImage->mFilePath.find(e.mOver), std::string::npos);
                // No separate pressed picture: the down image is the same object as the over
                // image.
                EXPECT_EQ(aButton->mDownImage, aButton->mOverImage);
                EXPECT_EQ(aButton->mButtonListener, aBoard);
            }
        }
        else if (aStep <= 7)
        {
            // Into each button in turn, from a point on no button.
            const Expected& e = BUTTONS[aStep - 1];
            // Each of steps 1 to 7 leaves the buttons at (100, 300) and then enters one of them 5
            // pixels inside its corner, so every button sees a fresh entry.
            theGame.MoveTo(100, 300);
            theGame.MoveTo(e.x + 5, e.y + 5);
        }
        else if (aStep == 8)
        {
            // Sample 10 played once per button entered in steps 1 to 7, seven times in all.
            EXPECT_EQ(std::count(theGame.mSamples.begin(), theGame.mSamples.end(), 10), 7);
            theGame.MoveTo(100, 300);
            aMusicCalls = theGame.mMusic->mCalls.size();
            // Setting the state the Board is already in rebuilds its seven buttons but leaves the
            // music log unchanged.
            aBoard->SetState(Ovra::Board::STATE_MAIN_MENU);
            EXPECT_EQ(BoardButtons(aBoard).size(), 7u);
            EXPECT_EQ(theGame.mMusic->mCalls.size(), aMusicCalls);
            // The old buttons wait in the application's safe-delete queue.
            EXPECT_GE(theGame.mSafeDeleteList.size(), 7u);
            // BUTTONS[4] is id 5 at (636, 420), so the click lands at (641, 425).
            theGame.Click(BUTTONS[4].x + 5, BUTTONS[4].y + 5); // scores
        }
        else if (aStep == 9)
        {
            // The scores screen loads track 13 and then fades it in, so the load is the
            // second-to-last music call and the fade the last.
            EXPECT_EQ(theGame.mCurTrack, 13);
            EXPECT_EQ(theGame.mMusic->mCalls.back(), "fade in 0 0 0.002 0");
            EXPECT_EQ(theGame.mMusic->mCalls[theGame.mMusic->mCalls.size() - 2], Loaded(13));
            EXPECT_NE(dynamic_cast<ViewManagement::ScoreView*>(aBoard->mCurrentView), nullptr);
            theGame.Click(372 + 5, 480 + 5); // the score view's OK
        }
        else if (aStep == 10)
        {
            EXPECT_EQ(aBoard->mCurrentView, aBoard->mViewCache->GetMainMenuView());
            // BUTTONS[5] is id 7 at (662, 480).
            theGame.Click(BUTTONS[5].x + 5, BUTTONS[5].y + 5); // quit
        }
        else if (aStep > 40)
        {
            ADD_FAILURE() << "quit did not end the main loop";
            theGame.Quit();
        }
        ++aStep;
    };
    aGame->Init();
    aGame->Start();
    EXPECT_GE(aStep, 11);
    EXPECT_LT(aStep, 40);
    // mQuitPushed stays false, so the loop ended through the quit button rather than through the
    // guard's Quit.
    EXPECT_FALSE(aGame->mQuitPushed); // the quit button ended the loop
    EXPECT_TRUE(aGame->mImageMisses.empty());
}

TEST(MainMenuGreetingTest, CaretsInTheNameShowAsTyped)
{
    // Greeting doubles each caret and passes % sequences through untouched; an empty name gives
    // "Hello !".
    const std::pair<const char*, const char*> CASES[] = {{"abc", "Hello abc!"},
                                                         {"A^B", "Hello A^^B!"},
                                                         {"", "Hello !"},
                                                         {"^^", "Hello ^^^^!"},
                                                         {"%s%d", "Hello %s%d!"}};
    for (const auto& c : CASES)
        EXPECT_EQ(ViewManagement::MainMenuView::Greeting(c.first), c.second);
}

TEST_F(BoardMenuTest, TheComicLeadsIntoTheFirstMissionOrTheMap)
{
    struct Case
    {
        int mMission;
        int mTutorialDone;
    } const CASES[] = {{38, 0}, {38, 1}};
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.mTutorialDone);
        MakePlayer("abc", c.mMission, c.mTutorialDone);
        auto aGame = std::make_unique<StartedGame>();
        aGame->mRecordMusic = true;
        int aStep = 0;
        aGame->mScript = [&](StartedGame& theGame)
        {
            Ovra::Board* aBoard = theGame.mTitleScreen->mBoard;
            ViewManagement::OpenComicView* aComic = aBoard->mViewCache->GetOpenComicView();
            if (aStep == 0)
            {
                ClickLink(theGame);
                // With mission 38 the comic is the opening one (mEnding false) and starts at page
                // 0.
                aBoard->SetState(Ovra::Board::STATE_COMIC);
                EXPECT_EQ(aBoard->mCurrentView, aComic);
                EXPECT_FALSE(aComic->mEnding);
                EXPECT_EQ(aComic->mPage, 0);
                // A click in the middle turns to page 1; the click at (10, 590) in step 1 leads
                // out of the comic, as step 2 checks.
                theGame.Click(400, 300);
            }
            else if (aStep == 1)
            {
                EXPECT_EQ(aComic->mPage, 1);
                theGame.Click(10, 590);
            }
            else if (aStep == 2)
            {
                StageManagement::Stage* aStage = aBoard->mStageSet->GetCurrentStage();
                if (c.mTutorialDone == 0)
                {
                    // Tutorial not yet shown: a stage starts in country 0, section 1, phase 8 with
                    // 2150 money, and the Board shows that stage's current view.
                    ASSERT_NE(aStage, nullptr);
                    EXPECT_EQ(aStage->mCountryIndex, 0);
                    EXPECT_EQ(aStage->mMission->mSection, 1);
                    EXPECT_EQ(aStage->mPhase, 8);
                    EXPECT_EQ(aStage->mMoney, 2150);
                    EXPECT_EQ(aBoard->mCurrentView,
                              static_cast<ViewManagement::GameView*>(aStage->GetCurrentView()));
                }
                else
                {
                    // Tutorial already shown: no stage is started, and the Board goes to the world
                    // map with track 14.
                    EXPECT_EQ(aStage, nullptr);
                    EXPECT_EQ(aBoard->mState, Ovra::Board::STATE_WORLD_MAP);
                    EXPECT_EQ(theGame.mCurTrack, 14);
                }
                theGame.Quit();
            }
            ++aStep;
        };
        aGame->Init();
        aGame->Start();
        EXPECT_EQ(aStep, 3);
        EXPECT_TRUE(aGame->mImageMisses.empty());
    }
}

TEST_F(BoardMenuTest, TheEndingResetsTheTourSavesAndAwardsTheLastPhotoOnce)
{
    // The profile is written once with mission 39; run 1 reads whatever run 0 saved, which is how
    // "once" is tested.
    MakePlayer("abc", 39);
    for (int aRun = 0; aRun < 2; ++aRun)
    {
        SCOPED_TRACE(aRun);
        auto aGame = std::make_unique<StartedGame>();
        aGame->mRecordMusic = true;
        int aStep = 0;
        aGame->mScript = [&](StartedGame& theGame)
        {
            Ovra::Board* aBoard = theGame.mTitleScreen->mBoard;
            ViewManagement::OpenComicView* aComic = aBoard->mViewCache->GetOpenComicView();
            if (aStep == 0)
            {
                ClickLink(theGame);
                // Setting mission 39 in memory just before SetState makes the comic take its
                // ending branch (mEnding true, track 20) in both runs.
                theGame.mUser->mMissionNumber = 39;
                aBoard->SetState(Ovra::Board::STATE_COMIC);
                EXPECT_TRUE(aComic->mEnding);
                EXPECT_EQ(theGame.mCurTrack, 20);
                theGame.Click(400, 300);
            }
            else if (aStep == 1)
            {
                EXPECT_EQ(aBoard->mState, Ovra::Board::STATE_MAIN_MENU);
                // The first time the album shows the new photo over the menu.
                EXPECT_EQ(dynamic_cast<ViewManagement::AwardView*>(aBoard->mCurrentView) != nullptr,
                          aRun == 0);
                // Run 0 shows the award view over the menu with track 10; run 1 has no new award
                // and plays track 9.
                EXPECT_EQ(theGame.mCurTrack, aRun == 0 ? 10 : 9);
                EXPECT_FALSE(aComic->mEnding);
                // What the profile file now holds.
                ASSERT_TRUE(theGame.LoadUser(theGame.mCurPlayer));
                EXPECT_EQ(theGame.mUser->mMissionNumber, 0);
                EXPECT_EQ(theGame.mUser->mAwardStates[15], 1);
                theGame.Quit();
            }
            ++aStep;
        };
        aGame->Init();
        aGame->Start();
        EXPECT_EQ(aStep, 2);
    }
}

// A stage that only logs the mouse presses and button presses it receives; empty CreateViews and
// Load make it build no views and read no data.
class RecordingStage : public StageManagement::Stage
{
public:
    std::vector<std::string> mCalls;
    RecordingStage() : Stage(0) {}
    void CreateViews(Ovra::GameApp*, Ovra::Board*) override {}
    void Load() override {}
    void MouseDown(int x, int y, int theClickCount) override
    {
        mCalls.push_back("down " + std::to_string(x) + " " + std::to_string(y) + " " +
                         std::to_string(theClickCount));
    }
    void ButtonPress(int theButton) override { mCalls.push_back("press " + std::to_string(theButton)); }
};

// One of the stage's own screens.
class RecordingView : public ViewManagement::StageView
{
public:
    // Points at the stage's own log, so calls to the stage and to the view land in one vector in
    // the order they happened.
    std::vector<std::string>* mCalls;
    RecordingView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard,
                  std::vector<std::string>* theCalls)
        : StageView(theStage, theApp, theBoard), mCalls(theCalls)
    {
    }
    // The stage has no floor to draw.
    void Draw(Ovra::Graphics*) override {}
    void MouseUp(int theBtnNum, int x, int y) override
    {
        mCalls->push_back("view up " + std::to_string(theBtnNum) + " " + std::to_string(x) + " " +
                          std::to_string(y));
    }
};

TEST_F(BoardMenuTest, PressesAndReleasesReachTheStageOnlyWhileOneOfItsScreensIsShown)
{
    MakePlayer("abc");
    auto aGame = std::make_unique<StartedGame>();
    // aStage and aView are destroyed before aGame, so step 6 takes the stage out of the stage set
    // and leaves its view before quitting.
    RecordingStage aStage;
    std::unique_ptr<RecordingView> aView;
    int aStep = 0;
    aGame->mScript = [&](StartedGame& theGame)
    {
        Ovra::Board* aBoard = theGame.mTitleScreen->mBoard;
        if (aStep == 0)
        {
            ClickLink(theGame);
            aView = std::make_unique<RecordingView>(&aStage, &theGame, aBoard, &aStage.mCalls);
            // The view is made after the link click so it gets the game's Board; the stage is
            // given it as its current view.
            aStage.mCurrentView = aView.get();
        }
        else if (aStep == 1)
        {
            // No stage yet: the press goes nowhere, the release only to the view.
            aBoard->SetCurrentView(aView.get());
            theGame.Click(100, 100);
        }
        else if (aStep == 2)
        {
            EXPECT_EQ(aStage.mCalls, (std::vector<std::string>{"view up 0 100 100"}));
            aStage.mCalls.clear();
            // With the stage current and its view shown, one click gives the stage the press and
            // then a button press 0, followed by the view's release.
            aBoard->mStageSet->SetCurrentStage(&aStage);
            theGame.Click(120, 130);
        }
        else if (aStep == 3)
        {
            EXPECT_EQ(aStage.mCalls,
                      (std::vector<std::string>{"down 120 130 1", "press 0", "view up 0 120 130"}));
            aStage.mCalls.clear();
            // The stage left behind the menus: neither reaches it.
            aBoard->SetState(Ovra::Board::STATE_MAIN_MENU);
            theGame.Click(100, 300);
        }
        else if (aStep == 4)
        {
            // While the main menu is shown nothing reaches the stage, even though it is still
            // current.
            EXPECT_EQ(aStage.mCalls, std::vector<std::string>{});
            // The world map is not one of the stage's screens either, so step 5 again expects no
            // calls.
            aBoard->SetCurrentView(aBoard->mViewCache->GetWorldMapView(false));
            theGame.Click(50, 60);
        }
        else if (aStep == 5)
        {
            EXPECT_EQ(aStage.mCalls, std::vector<std::string>{});
            // Back on the stage's screen, it takes input again.
            aBoard->SetCurrentView(aView.get());
            theGame.Click(140, 150);
        }
        else if (aStep == 6)
        {
            EXPECT_EQ(aStage.mCalls,
                      (std::vector<std::string>{"down 140 150 1", "press 0", "view up 0 140 150"}));
            aBoard->mStageSet->SetCurrentStage(nullptr);
            aBoard->SetState(Ovra::Board::STATE_MAIN_MENU);
            theGame.Quit();
        }
        ++aStep;
    };
    aGame->Init();
    aGame->Start();
    EXPECT_EQ(aStep, 7);
}

TEST_F(BoardMenuTest, StartCurrentLevelPlaysThePlayersMission)
{
    // Mission 6 is played as country 1, section 2, phase 1.
    MakePlayer("abc", 6);
    auto aGame = std::make_unique<StartedGame>();
    int aStep = 0;
    aGame->mScript = [&](StartedGame& theGame)
    {
        // The post-increment makes the first update click the link and return; the next one starts
        // the level and quits.
        if (aStep++ == 0)
        {
            ClickLink(theGame);
            return;
        }
        theGame.StartCurrentLevel();
        StageManagement::Stage* aStage = theGame.mBoard->mStageSet->GetCurrentStage();
        ASSERT_NE(aStage, nullptr);
        EXPECT_EQ(aStage->mCountryIndex, 1);
        EXPECT_EQ(aStage->mMission->mSection, 2);
        EXPECT_EQ(aStage->mMission->GlobalMissionNumber, 6);
        EXPECT_EQ(aStage->mPhase, 1);
        theGame.Quit();
    };
    aGame->Init();
    aGame->Start();
    EXPECT_TRUE(aGame->mImageMisses.empty());
}

class CountingWidget : public Ovra::Widget
{
public:
    int* mDeleted;
    // Counts its own destruction through the caller's int, so a test can tell when the widget was
    // deleted.
    explicit CountingWidget(int* theDeleted) : mDeleted(theDeleted) {}
    ~CountingWidget() override { ++*mDeleted; }
};

TEST_F(BoardMenuTest, WidgetsQueuedAfterTheMainLoopAreDeletedAtTeardown)
{
    int aDeleted = 0;
    {
        auto aGame = std::make_unique<StartedGame>();
        aGame->mScript = [](StartedGame& theGame) { theGame.Quit(); };
        aGame->Init();
        aGame->Start();
        // Queued after Start has returned, so the main loop no longer runs; the widget is deleted
        // only when aGame is destroyed at the end of the block, which is why aDeleted is still 0
        // here.
        aGame->SafeDeleteWidget(new CountingWidget(&aDeleted));
        EXPECT_EQ(aDeleted, 0);
    }
    EXPECT_EQ(aDeleted, 1);
}
} // namespace
