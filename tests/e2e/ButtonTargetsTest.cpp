// Every button of each screen and dialog answers where its picture is drawn: the real game on
// the full-size sample data shows the screen, each enabled button's picture is found on the
// screen by its pixels, and the mouse moved onto the middle of that picture must be over that
// button, the widget a press there goes to.
#include "tests/e2e/FramedGame.h"
#include "tests/e2e/FullDataGame.h"
#include "tests/e2e/ScreenPictures.h"

#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/StartGameDialog.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/shell/YesNoDlg.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/ItemSetupView.h"
#include "brisklet/views/StageView.h"
#include "brisklet/views/WorldMapView.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <functional>
#include <iostream>
#include <string>

using namespace ovratest;
using Rect = Ovra::TRectangle<int>;

namespace
{
// Upper bound on updates spent waiting; aWait is reset only when the mouse moves onto a button, so
// the bound covers reaching and looking at the screen together, then each button's check.
constexpr int MAX_UPDATES = 6000;
// Updates a screen is left to settle (growing dialogs, reveals) before it is looked at.
constexpr int SETTLE_UPDATES = 150;

// State a screen's reach function keeps between updates: mSub counts its sub-steps and settle
// updates, and mStage is set once a stage has been put in play.
struct ButtonScene
{
    FramedGame* mGame = nullptr;
    StageManagement::Stage* mStage = nullptr;
    int mSub = 0;
};

struct ButtonScreen
{
    const char* mName;
    // Brings the screen up; called once an update until it says it is shown.
    std::function<bool(ButtonScene&)> mReach;
    // The widget whose buttons are checked: the Board for a screen, the dialog for a dialog.
    std::function<Ovra::Widget*(ButtonScene&)> mRoot;
    // A picture the screen draws for a button in place of the button's own; null: its own.
    std::function<Ovra::Image*(ButtonScene&, Ovra::ButtonWidget*)> mDrawnAs = {};
};

// Formats a rectangle as "(x, y, w x h)" for messages.
std::string Text(const Rect& r)
{
    return "(" + std::to_string(r.mX) + ", " + std::to_string(r.mY) + ", " + std::to_string(r.mWidth) + " x " +
           std::to_string(r.mHeight) + ")";
}

// The widget's rectangle in screen coordinates, from its absolute position and its size.
Rect AbsRect(Ovra::Widget* theWidget)
{
    const Ovra::TPoint<int> aPos = theWidget->GetAbsPos();
    return Rect(aPos.mX, aPos.mY, theWidget->mWidth, theWidget->mHeight);
}

void ClickCentre(ButtonScene& s, Ovra::Widget* theWidget)
{
    const Rect r = AbsRect(theWidget);
    s.mGame->MoveTo(r.mX + r.mWidth / 2 - 1, r.mY + r.mHeight / 2);
    s.mGame->Click(r.mX + r.mWidth / 2, r.mY + r.mHeight / 2);
}

void CollectButtons(Ovra::WidgetContainer* theContainer, std::vector<Ovra::ButtonWidget*>* theButtons)
{
    // Depth first, parents before their children: an invisible widget hides its whole subtree, and
    // only enabled buttons with a picture are kept.
    for (Ovra::Widget* aWidget : theContainer->mWidgets)
    {
        if (!aWidget->mVisible)
            continue;
        auto* aButton = dynamic_cast<Ovra::ButtonWidget*>(aWidget);
        if (aButton != nullptr && !aButton->mDisabled && aButton->mButtonImage != nullptr)
            theButtons->push_back(aButton);
        CollectButtons(aWidget, theButtons);
    }
}

bool Settled(ButtonScene& s)
{
    // Counts one update and is true from the 151st call on, counted from mSub 0; it shares mSub
    // with whatever the reach function used it for before.
    return ++s.mSub > SETTLE_UPDATES;
}

bool MainMenuShown(ButtonScene& s)
{
    return s.mGame->mBoard->mState == Ovra::Board::STATE_MAIN_MENU &&
           dynamic_cast<ViewManagement::MainMenuView*>(s.mGame->mBoard->mCurrentView) != nullptr;
}

bool WorldMapShown(ButtonScene& s)
{
    // The state is switched while mSub is still 0, and Settled only counts once the world map view
    // is there, so the switch may be requested on more than one update before the view appears.
    if (s.mSub == 0 && MainMenuShown(s))
        s.mGame->mBoard->SetState(Ovra::Board::STATE_WORLD_MAP);
    if (dynamic_cast<ViewManagement::WorldMapView*>(s.mGame->mBoard->mCurrentView) == nullptr)
        return false;
    return Settled(s);
}

// England's first mission in thePhase.
std::function<bool(ButtonScene&)> StageShown(int thePhase)
{
    // The first call with the main menu shown puts mission 0 into play in thePhase, sets the day's
    // length to 100000 and returns false; later calls wait for that phase and then settle.
    return [thePhase](ButtonScene& s)
    {
        if (s.mStage == nullptr)
        {
            if (!MainMenuShown(s))
                return false;
            s.mGame->mUser->mMissionNumber = 0;
            s.mStage = s.mGame->PutStageInPlay(0, 1, thePhase);
            s.mStage->mMission->TotalTimeInDay = 100000;
            return false;
        }
        return s.mStage->mPhase == thePhase && Settled(s);
    };
}

Ovra::Widget* TheBoard(ButtonScene& s)
{
    return s.mGame->mBoard;
}

// The main menu's button theId clicked; then the screen (or dialog) it opens left to settle.
std::function<bool(ButtonScene&)> FromMainMenu(int theId)
{
    // While mSub is 0 the matching button of the menu is clicked and mSub set to 1; if no button
    // has theId, it tries again every update until MAX_UPDATES ends the test.
    return [theId](ButtonScene& s)
    {
        if (s.mSub == 0)
        {
            auto* aMenu = dynamic_cast<ViewManagement::MainMenuView*>(s.mGame->mBoard->mCurrentView);
            if (!MainMenuShown(s) || aMenu == nullptr)
                return false;
            for (Ovra::ButtonWidget* aButton : aMenu->GetMadeButtons())
                if (aButton->mId == theId)
                {
                    ClickCentre(s, aButton);
                    s.mSub = 1;
                }
            return false;
        }
        return ++s.mSub > SETTLE_UPDATES;
    };
}

// The dialog on top of everything.
Ovra::Widget* TopWidget(ButtonScene& s)
{
    // The last widget in the manager's list, or null when the list is empty.
    return s.mGame->mWidgetManager->mWidgets.empty() ? nullptr : s.mGame->mWidgetManager->mWidgets.back();
}

template <class TheDialog> bool Grown(TheDialog* theDialog)
{
    // True once the dialog is attached and its scale has reached 1.
    return theDialog != nullptr && theDialog->mParent != nullptr && theDialog->mScale >= 1.0f;
}

const ButtonScreen SCREENS[] = {
    {"MainMenu", [](ButtonScene& s) { return MainMenuShown(s) && Settled(s); }, TheBoard},
    {"WorldMap", WorldMapShown, TheBoard},
    {"TravelBlog", StageShown(PHASE_BLOG), TheBoard},
    {"DaysHits", StageShown(PHASE_TODAY_HITS), TheBoard},
    {"PetShop", StageShown(PHASE_PET_SHOP), TheBoard},
    {"ItemCombination", StageShown(PHASE_ITEM_COMBINATION), TheBoard},
    {"ItemSetup",
     [](ButtonScene& s)
     {
         // Once the new rewards are presented and their sparkles have died away.
         if (s.mSub <= SETTLE_UPDATES)
             return StageShown(PHASE_ITEM_SETUP)(s) && false;
         // Entered once mSub has passed 150; while setup is busy or rewards are still new nothing
         // is counted, then mSub runs from 151 to 601, that is 450 idle updates.
         const ViewManagement::ItemSetupView* v = s.mStage->mItemSetupView;
         if (v->mSetupStep != ViewManagement::ItemSetupView::STEP_IDLE || !v->mNewRewards.empty())
             return false;
         return ++s.mSub > 4 * SETTLE_UPDATES;
     },
     TheBoard,
     [](ButtonScene& s, Ovra::ButtonWidget* theButton) -> Ovra::Image*
     {
         // The chosen tab shows its chosen picture.
         using ViewManagement::ItemSetupView;
         const ItemSetupView* v = s.mStage->mItemSetupView;
         // Only the button of the chosen category, and only if its id is one of the tabs, is drawn
         // with the selected picture, indexed from CHAIRS_TAB.
         if (theButton->mId != v->mCategory || theButton->mId < ItemSetupView::CHAIRS_TAB ||
             theButton->mId >= ItemSetupView::CHAIRS_TAB + ItemSetupView::NUM_TABS)
             return nullptr;
         return v->mTabSelectedImages[theButton->mId - ItemSetupView::CHAIRS_TAB];
     }},
    {"ShopFloor", StageShown(PHASE_PLAYING), TheBoard},
    {"DaySummary", StageShown(PHASE_DAY_SUMMARY), TheBoard},
    {"StoryDialog",
     [](ButtonScene& s)
     {
         auto* aMenu = dynamic_cast<ViewManagement::MainMenuView*>(s.mGame->mBoard->mCurrentView);
         // The && short-circuits, so aMenu is only used once MainMenuShown has confirmed the view
         // is a MainMenuView.
         if (s.mSub == 0 && MainMenuShown(s) && aMenu->mStoryButton != nullptr)
         {
             ClickCentre(s, aMenu->mStoryButton);
             s.mSub = 1;
         }
         // mSub only advances while the dialog is fully grown, so the 150 settle updates begin
         // when it has reached full size.
         return Grown(s.mGame->mStartGameDialog) && ++s.mSub > SETTLE_UPDATES;
     },
     [](ButtonScene& s) -> Ovra::Widget* { return s.mGame->mStartGameDialog; }},
    {"InMissionDialog",
     [](ButtonScene& s)
     {
         // The shop floor is settled first (mSub reaches 151); at 151 the country view's menu
         // button is clicked once, then the dialog must be grown until mSub passes 300.
         if (s.mSub <= SETTLE_UPDATES)
             return StageShown(PHASE_PLAYING)(s) && false;
         if (s.mSub == SETTLE_UPDATES + 1)
         {
             ClickCentre(s, s.mStage->GetCountryView()->mMenuButton);
             ++s.mSub;
         }
         return Grown(s.mGame->mStartGameDialog) && ++s.mSub > 2 * SETTLE_UPDATES;
     },
     [](ButtonScene& s) -> Ovra::Widget* { return s.mGame->mStartGameDialog; }},
    {"Help", FromMainMenu(ViewManagement::MainMenuView::BUTTON_HELP), TheBoard},
    {"Awards", FromMainMenu(ViewManagement::MainMenuView::BUTTON_AWARDS), TheBoard},
    {"Scores", FromMainMenu(ViewManagement::MainMenuView::BUTTON_SCORES), TheBoard},
    {"OptionsDialog", FromMainMenu(ViewManagement::MainMenuView::BUTTON_OPTIONS), TopWidget},
    {"ChangePlayerDialog", FromMainMenu(ViewManagement::MainMenuView::BUTTON_CHANGE_PLAYER), TopWidget},
    {"MapQuestion",
     [](ButtonScene& s)
     {
         if (s.mSub <= SETTLE_UPDATES)
             return WorldMapShown(s) && false;
         if (s.mSub == SETTLE_UPDATES + 1)
         {
             // The world map's menu button is looked up among the view's made buttons each time;
             // if it is missing, nothing is clicked and the same step is tried next update.
             Ovra::ButtonWidget* aMenu = nullptr;
             for (Ovra::ButtonWidget* aButton : s.mGame->mBoard->mCurrentView->GetMadeButtons())
                 if (aButton->mId == ViewManagement::WorldMapView::BUTTON_MENU)
                     aMenu = aButton;
             if (aMenu == nullptr)
                 return false;
             ClickCentre(s, aMenu);
             ++s.mSub;
         }
         return Grown(s.mGame->mYesNoDlg) && ++s.mSub > 2 * SETTLE_UPDATES;
     },
     [](ButtonScene& s) -> Ovra::Widget* { return s.mGame->mYesNoDlg; }},
};

// Lets googletest print a row by its name.
void PrintTo(const ButtonScreen& theScreen, std::ostream* theStream)
{
    *theStream << theScreen.mName;
}

class ButtonTargetsTest : public FullDataDriverTest, public ::testing::WithParamInterface<ButtonScreen>
{
};

TEST_P(ButtonTargetsTest, EachButtonIsUnderTheMiddleOfItsPicture)
{
    const ButtonScreen& aScreenRow = GetParam();
    SWTri_AddAllDrawTriFuncs();
    // Each screen gets a fresh player and game; FramedGame also calls mOnFrame once per drawn
    // frame.
    MakePlayer("abc", SeasonedPlayer);
    auto aGame = std::make_unique<FramedGame>();
    enum Step
    {
        TITLE,
        REACH,
        LOOK,
        MOVE_BESIDE,
        MOVE_ONTO,
        CHECK,
        DONE,
    };
    Step aStep = TITLE;
    ButtonScene aScene;
    aScene.mGame = aGame.get();
    int aWait = 0;
    // -1 means no capture is wanted; REACH sets it to 0, and the third frame drawn after that is
    // captured into aScreen.
    int aFramesSeen = -1;
    ScreenCapture aScreen;
    struct Checked
    {
        Ovra::ButtonWidget* mButton;
        Rect mDrawn;
        Rect mWidget;
    };
    std::vector<Checked> aButtons;
    size_t aNext = 0;
    std::vector<std::string> aProblems;
    std::vector<std::string> aChecked;
    aGame->mOnFrame = [&](FramedGame& g)
    {
        if (aFramesSeen >= 0 && ++aFramesSeen == 3)
            aScreen.Take(g.mDDInterface->GetScreenImage());
    };
    aGame->mScript = [&](StartedGame& g)
    {
        if (++aWait > MAX_UPDATES)
        {
            aProblems.push_back("stuck at step " + std::to_string(aStep));
            g.Quit();
            return;
        }
        switch (aStep)
        {
        case TITLE:
            g.ClickTitleLink();
            aStep = REACH;
            break;
        case REACH:
            // The reach function is only called once the title screen has handed the Board to the
            // game.
            if (g.mBoard == nullptr || !aScreenRow.mReach(aScene))
                return;
            aFramesSeen = 0;
            aStep = LOOK;
            break;
        case LOOK:
        {
            // LOOK waits until the capture from mOnFrame has been taken.
            if (aScreen.Empty())
                return;
            std::vector<Ovra::ButtonWidget*> aFound;
            Ovra::Widget* aRoot = aScreenRow.mRoot(aScene);
            CollectButtons(aRoot, &aFound);
            for (size_t i = 0; i < aFound.size(); ++i)
            {
                Ovra::ButtonWidget* aButton = aFound[i];
                const Rect aWidget = AbsRect(aButton);
                // A button mostly under a later one (drawn and hit over it) is that one's to answer.
                const Ovra::ButtonWidget* anAbove = nullptr;
                for (size_t j = i + 1; j < aFound.size(); ++j)
                {
                    const Rect aCommon = aWidget.Intersection(AbsRect(aFound[j]));
                    // Counted as under when the overlap covers at least 15% of this button's area:
                    // for a 100 x 40 button (4000), an overlap of 600 gives 60000 >= 60000. The
                    // last such later button is the one named.
                    if (aCommon.mWidth * aCommon.mHeight * 100 >= aWidget.mWidth * aWidget.mHeight * 15)
                        anAbove = aFound[j];
                }
                if (anAbove != nullptr)
                {
                    aChecked.push_back("button " + std::to_string(aButton->mId) + " at " + Text(aWidget) +
                                       ": under button " + std::to_string(anAbove->mId));
                    continue;
                }
                Ovra::Image* aDrawnAs = aScreenRow.mDrawnAs ? aScreenRow.mDrawnAs(aScene, aButton) : nullptr;
                std::vector<FoundPicture> aPictures;
                // The first of the screen's own picture, the button picture and the over picture
                // that is found wins; the search area starts 40 pixels above and left of the
                // widget and is the picture's size plus 80 each way.
                for (Ovra::Image* anImage : {aDrawnAs, aButton->mButtonImage, aButton->mOverImage})
                    if (aPictures.empty() && anImage != nullptr)
                        aPictures = FindPicture(aScreen, anImage, Rect(aWidget.mX - 40, aWidget.mY - 40,
                                                                       anImage->mWidth + 80, anImage->mHeight + 80));
                // The message names the button picture even when another picture was also
                // searched.
                if (aPictures.empty())
                    aProblems.push_back("button " + std::to_string(aButton->mId) + " at " + Text(aWidget) +
                                        ": its picture " + aButton->mButtonImage->mFilePath + " is not on the screen");
                else
                    aButtons.push_back({aButton, aPictures[0].mRect, aWidget});
            }
            if (aFound.empty())
                aProblems.push_back("no button shown");
            aNext = 0;
            // With nothing to check, the test ends here; an empty aFound has already been reported
            // above.
            aStep = aButtons.empty() ? DONE : MOVE_BESIDE;
            if (aStep == DONE)
                g.Quit();
            break;
        }
        case MOVE_BESIDE:
        {
            const Rect& r = aButtons[aNext].mDrawn;
            g.MoveTo(r.mX + r.mWidth / 2 - 1, r.mY + r.mHeight / 2);
            aStep = MOVE_ONTO;
            break;
        }
        case MOVE_ONTO:
        {
            const Rect& r = aButtons[aNext].mDrawn;
            g.MoveTo(r.mX + r.mWidth / 2, r.mY + r.mHeight / 2);
            aStep = CHECK;
            // aWait restarts so CHECK skips one update and looks on the second update after the
            // move onto the centre.
            aWait = 0;
            break;
        }
        case CHECK:
        {
            if (aWait < 2)
                return;
            const Checked& c = aButtons[aNext];
            const int x = c.mDrawn.mX + c.mDrawn.mWidth / 2;
            const int y = c.mDrawn.mY + c.mDrawn.mHeight / 2;
            const std::string aLine = "button " + std::to_string(c.mButton->mId) + ": drawn " + Text(c.mDrawn) +
                                      ", answers " + Text(c.mWidget);
            aChecked.push_back(aLine);
            // The widget manager's over widget must be this very button, not just any widget.
            if (g.mWidgetManager->mOverWidget != c.mButton)
                aProblems.push_back(aLine + "; the mouse at (" + std::to_string(x) + ", " + std::to_string(y) +
                                    ") is not over it");
            if (++aNext == aButtons.size())
            {
                aStep = DONE;
                g.Quit();
            }
            else
                aStep = MOVE_BESIDE;
            break;
        }
        case DONE:
            break;
        }
    };
    aGame->Init();
    aGame->Start();
    // Every checked or skipped button is printed, whether the test passes or not.
    for (const std::string& aLine : aChecked)
        std::cout << "[ button target ] " << aScreenRow.mName << " " << aLine << std::endl;
    // On any problem the captured screen is written as a PNG to googletest's temp directory for
    // inspection.
    if (!aProblems.empty() && !aScreen.Empty())
    {
        const std::string aPath = ::testing::TempDir() + "buttons-" + aScreenRow.mName + ".png";
        aScreen.WritePng(aPath);
        std::cout << "the screen looked at: " << aPath << std::endl;
    }
    EXPECT_EQ(aProblems, std::vector<std::string>{});
    EXPECT_EQ(aStep, DONE);
    EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});
}

// Each instance is named after its row's mName, such as
// EachScreen/ButtonTargetsTest.EachButtonIsUnderTheMiddleOfItsPicture/MainMenu.
INSTANTIATE_TEST_SUITE_P(EachScreen, ButtonTargetsTest, ::testing::ValuesIn(SCREENS),
                         [](const ::testing::TestParamInfo<ButtonScreen>& theInfo) { return theInfo.param.mName; });
} // namespace
