// A new player's first run as a table of steps: each waits until the game shows what it acts
// on (read from the game's state), then acts by input alone, posted to the main window, so a
// recorded demo holds everything the run did.
#pragma once

#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/BoardViewCache.h"
#include "brisklet/shell/InputNameDialog.h"
#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/OpenComicView.h"
#include "brisklet/shell/StartGameDialog.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/stage/StageSet.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/EditWidget.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <functional>
#include <string>
#include <vector>

namespace ovratest
{
struct RunStep
{
    const char* mName;
    // True once the game shows what the step acts on.
    std::function<bool(StartedGame&)> mReady;
    // Input only.
    std::function<void(StartedGame&)> mAct;
};

// Runs a table of steps, one check per update: a step acts once it is ready and a few updates
// have passed since the one before (input lands on screens that have settled); a step that is
// not ready within its limit fails the run with its name.
class StepRunner
{
public:
    static constexpr int SETTLE_UPDATES = 30;
    static constexpr int MAX_WAIT_UPDATES = 3000;

    explicit StepRunner(std::vector<RunStep> theSteps) : mSteps(std::move(theSteps)) {}

    bool Done() const { return mNext >= mSteps.size(); }
    size_t StepsDone() const { return mNext; }

    void Update(StartedGame& theGame)
    {
        if (Done())
            return;
        if (mSettle > 0)
        {
            --mSettle;
            return;
        }
        const RunStep& aStep = mSteps[mNext];
        if (!aStep.mReady(theGame))
        {
            if (++mWaited > MAX_WAIT_UPDATES)
            {
                ADD_FAILURE() << "step '" << aStep.mName << "' never became ready";
                mNext = mSteps.size();
                theGame.Quit();
            }
            return;
        }
        aStep.mAct(theGame);
        ++mNext;
        mWaited = 0;
        mSettle = SETTLE_UPDATES;
    }

private:
    std::vector<RunStep> mSteps;
    size_t mNext = 0;
    int mWaited = 0;
    int mSettle = 0;
};

inline bool Shown(StartedGame& theGame, Ovra::Widget* theWidget)
{
    return theWidget != nullptr && theWidget->mParent == theGame.mWidgetManager;
}

// A click at a widget's centre, in window coordinates, through its parents' offsets.
inline void ClickCentre(StartedGame& theGame, Ovra::Widget* theWidget)
{
    int x = theWidget->mX + theWidget->mWidth / 2;
    int y = theWidget->mY + theWidget->mHeight / 2;
    for (Ovra::Widget* aParent = dynamic_cast<Ovra::Widget*>(theWidget->mParent); aParent != nullptr;
         aParent = dynamic_cast<Ovra::Widget*>(aParent->mParent))
    {
        x += aParent->mX;
        y += aParent->mY;
    }
    theGame.Click(x, y);
}

inline ViewManagement::OpenComicView* OpeningComic(StartedGame& theGame)
{
    Ovra::Board* aBoard = theGame.mBoard;
    if (aBoard == nullptr || aBoard->mState != Ovra::Board::STATE_COMIC)
        return nullptr;
    auto* aComic = dynamic_cast<ViewManagement::OpenComicView*>(aBoard->mCurrentView);
    return aComic != nullptr && !aComic->mEnding ? aComic : nullptr;
}

// From a first start with no profile to the first mission's start-of-level page: the link, the
// name entry, the story button and a new game, the opening comic's two pages.
inline std::vector<RunStep> FirstMissionSteps(const std::string& theName)
{
    return {
        {"click to continue",
         [](StartedGame& g)
         {
             Ovra::HyperlinkWidget* aLink = g.mTitleScreen ? g.mTitleScreen->mContinueLink : nullptr;
             return aLink != nullptr && aLink->mVisible && !aLink->mDisabled;
         },
         [](StartedGame& g) { ClickCentre(g, g.mTitleScreen->mContinueLink); }},
        {"type the name", [](StartedGame& g) { return Shown(g, g.mInputNameDialog); },
         [theName](StartedGame& g)
         {
             ClickCentre(g, g.mInputNameDialog->mNameEdit);
             g.Type(theName);
         }},
        {"name OK",
         [theName](StartedGame& g)
         { return Shown(g, g.mInputNameDialog) && g.mInputNameDialog->mNameEdit->mText == theName; },
         [](StartedGame& g) { ClickCentre(g, g.mInputNameDialog->mOkButton); }},
        {"story",
         [](StartedGame& g)
         {
             return !Shown(g, g.mInputNameDialog) && g.mBoard != nullptr &&
                    g.mBoard->mState == Ovra::Board::STATE_MAIN_MENU &&
                    dynamic_cast<ViewManagement::MainMenuView*>(g.mBoard->mCurrentView) != nullptr;
         },
         [](StartedGame& g)
         {
             for (Ovra::Widget* aWidget : g.mBoard->mWidgets)
                 if (auto* aButton = dynamic_cast<Ovra::ButtonWidget*>(aWidget); aButton && aButton->mId == 0)
                     ClickCentre(g, aButton);
         }},
        {"new game",
         [](StartedGame& g)
         {
             return g.mStartGameDialog != nullptr && Shown(g, g.mStartGameDialog) &&
                    g.mStartGameDialog->mRestartButton != nullptr;
         },
         [](StartedGame& g) { ClickCentre(g, g.mStartGameDialog->mRestartButton); }},
        {"comic, first page",
         [](StartedGame& g) { return OpeningComic(g) != nullptr && OpeningComic(g)->mPage == 0; },
         [](StartedGame& g) { g.Click(400, 300); }},
        {"comic, second page",
         [](StartedGame& g) { return OpeningComic(g) != nullptr && OpeningComic(g)->mPage == 1; },
         [](StartedGame& g) { g.Click(400, 300); }},
        {"start-of-level page",
         [](StartedGame& g)
         {
             StageManagement::Stage* aStage =
                 g.mBoard && g.mBoard->mStageSet ? g.mBoard->mStageSet->GetCurrentStage() : nullptr;
             return aStage != nullptr && aStage->mCountryIndex == 0 && aStage->mPhase == 8 &&
                    g.mBoard->mCurrentView ==
                        static_cast<ViewManagement::GameView*>(aStage->GetCurrentView());
         },
         // The page and the world map behind it answer no input yet: the run ends here.
         [](StartedGame&) {}},
    };
}
} // namespace ovratest
