/*
 * The game's root widget: it holds the stage set, the view cache and the current view, and passes
 * work down to them. Update runs the widget base and the stage set, then marks the Board dirty.
 * Draw clears to black unless IsClearCovered shows the current view's backdrop would overwrite
 * every pixel, then draws the view. Presses reach the current stage only while one of that stage's
 * own screens is current (ShowsStage); releases go to the stage and then the view. Menu states
 * take their views from the cache, and SetCurrentView pairs each deactivate with the next
 * activate.
 */
#include "brisklet/shell/Board.h"

#include "brisklet/shell/BoardViewCache.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/OpenComicView.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/stage/StageSet.h"
#include "brisklet/views/GameView.h"
#include "brisklet/views/StageView.h"
#include "brisklet/views/WorldMapView.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/graphics/MemoryImage.h"

namespace Ovra
{
namespace
{
// Track numbers for GameApp::PlayTrack; only the main menu and world map states change the music.
constexpr int TRACK_MAIN_MENU = 9;
constexpr int TRACK_WORLD_MAP = 14;

// The macro keeps only each entry's path, so index i loads the i-th entry of DigitImages.def; more
// than NUM_DIGIT_IMAGES entries will not compile, and fewer leave the rest null.
const char* const DIGIT_PATHS[NUM_DIGIT_IMAGES] = {
#define SCREEN_IMAGE(DIGIT, PATH, WIDTH, HEIGHT) PATH,
#include "brisklet/shell/DigitImages.def"
};

// A stage takes input only while one of its own screens is shown, not behind the menus.
bool ShowsStage(const StageManagement::Stage* theStage, const ViewManagement::GameView* theView)
{
    // The null check keeps a Board with no view from matching a stage whose current view is also
    // null.
    return theView != nullptr && theView == theStage->GetCurrentView();
}
} // namespace

Board::Board(GameApp* theApp) : mApp(theApp)
{
    // The stage set exists before Init, because Init calls its Init.
    mStageSet = new StageManagement::StageSet(theApp, this);
    mCurrentView = nullptr;
    Init();
    for (int i = 0; i < NUM_DIGIT_IMAGES; ++i)
        mDigitImages[i] = mApp->GetImage(DIGIT_PATHS[i], true);
}

// The current view is deactivated first, while that view and the cache that owns it still exist;
// the view cache is deleted before the stage set.
Board::~Board()
{
    if (mCurrentView)
        mCurrentView->DispatchDeactivate();
    mCurrentView = nullptr;
    RemoveAllWidgets(true, false);
    delete mViewCache;
    delete mStageSet;
    // The digit images belong to the Board, so they are deleted here.
    for (Image* aDigit : mDigitImages)
        delete aDigit;
}

void Board::Init()
{
    mViewCache = new BoardViewCache(mApp, this);
    if (mStageSet)
        mStageSet->Init();
    // Entering the main menu makes the cache build the main menu view on first use.
    SetState(STATE_MAIN_MENU);
    SetState(STATE_MAIN_MENU);
    mApp->PlayTrack(TRACK_MAIN_MENU);
}

// mState is stored before the switch, so it changes even when theState matches no case.
void Board::SetState(int theState)
{
    mState = theState;
    if (mCurrentView)
        mCurrentView->DispatchDeactivate();
    switch (theState)
    {
    case STATE_MAIN_MENU:
        mApp->PlayTrack(TRACK_MAIN_MENU);
        SetCurrentView(mViewCache->GetMainMenuView());
        break;
    // The comic state keeps whatever track is already playing.
    case STATE_COMIC:
        SetCurrentView(mViewCache->GetOpenComicView());
        break;
    case STATE_WORLD_MAP:
        mApp->PlayTrack(TRACK_WORLD_MAP);
        // false reaches the world map view only if this call builds it; after that the cache
        // ignores the flag.
        SetCurrentView(mViewCache->GetWorldMapView(false));
        break;
    }
}

// Passing null leaves no current view, so Draw only clears to black; passing the current view
// again deactivates it and then activates it.
void Board::SetCurrentView(ViewManagement::GameView* theView)
{
    if (mCurrentView)
        mCurrentView->DispatchDeactivate();
    mCurrentView = theView;
    if (mCurrentView)
        mCurrentView->DispatchActivate();
}

void Board::SelectCountry(int theCountry, int theMission)
{
    if (mStageSet)
        mStageSet->SelectCountry(theCountry, theMission);
}

// The global mission number picks the stage, and LevelInCountry turns it into the mission within
// that stage; a number with no stage does nothing.
void Board::StartMission(int theGlobalMission)
{
    if (mStageSet == nullptr)
        return;
    if (StageManagement::Stage* aStage = mStageSet->GetStageForLevel(theGlobalMission))
        mStageSet->StartStage(aStage, StageManagement::StageSet::LevelInCountry(theGlobalMission));
}

void Board::StartStage(StageManagement::Stage* theStage, int theMission)
{
    if (mStageSet)
        mStageSet->StartStage(theStage, theMission);
}

void Board::Update()
{
    Widget::Update();
    if (mStageSet)
        mStageSet->Update();
    // Marking the Board dirty on every update makes it redraw each frame, whether or not anything
    // changed.
    MarkDirty();
}

void Board::Draw(Graphics* g)
{
    g->SetColor(Color::Black);
    // The black fill is skipped only when it could change no pixel of the frame.
    if (!IsClearCovered(g))
        g->FillRect(0, 0, mWidth, mHeight);
    if (mCurrentView)
        mCurrentView->DispatchDraw(g);
}

// Each early false is a case where the blit cannot be shown to copy pixels unchanged: no view or
// backdrop, a picture or screen that is not a memory image, 3D, any scale other than 1, a special
// draw mode, or tinting.
bool Board::IsClearCovered(Graphics* g) const
{
    Image* aBackdrop = mCurrentView != nullptr ? mCurrentView->GetBackdrop() : nullptr;
    auto* aPicture = dynamic_cast<MemoryImage*>(aBackdrop);
    auto* aScreen = dynamic_cast<MemoryImage*>(g->mDestImage);
    if (aPicture == nullptr || aScreen == nullptr || g->Is3D() || g->mScaleX != 1 || g->mScaleY != 1 ||
        g->mDrawMode != DrawMode_Normal || g->mTintImages)
        return false;
    // A backdrop smaller than the Board leaves part of the black showing; for example, 640 x 480
    // on an 800 x 600 Board.
    if (aPicture->GetWidth() < mWidth || aPicture->GetHeight() < mHeight)
        return false;
    // Every pixel of the picture opaque and the screen known opaque too (its flags current or
    // fixed): the blit copies, whatever was below. Flags forced on the picture by hand may not
    // tell its pixels, so they do not count.
    aPicture->ScanTransparency();
    return !aPicture->mForcedMode && !aPicture->mHasAlpha && !aPicture->mHasTrans && !aScreen->mHasAlpha &&
           !aScreen->mHasTrans && (aScreen->mForcedMode || !aScreen->mBitsChanged);
}

// Mouse moves go only to the view's tracking; the stage never sees them.
void Board::MouseMove(int x, int y)
{
    if (mCurrentView)
        mCurrentView->TrackMouse(x, y);
}

void Board::MouseDrag(int x, int y)
{
    if (mCurrentView)
        mCurrentView->DispatchMouseDrag(x, y);
}

// Presses reach only the stage, with the click count but not the button number; the view gets
// none.
void Board::MouseDown(int x, int y, int, int theClickCount)
{
    if (mStageSet && mStageSet->GetCurrentStage() && ShowsStage(mStageSet->GetCurrentStage(), mCurrentView))
        mStageSet->GetCurrentStage()->MouseDown(x, y, theClickCount);
}

void Board::MouseUp(int x, int y, int theBtnNum, int)
{
    // Asking for the world map builds it when it does not exist yet, as the game always has.
    if (mStageSet && mStageSet->GetCurrentStage() && mViewCache &&
        mCurrentView != mViewCache->GetWorldMapView(false) &&
        ShowsStage(mStageSet->GetCurrentStage(), mCurrentView))
        mStageSet->GetCurrentStage()->ButtonPress(theBtnNum);
    // The view hears every release, including one the stage already took; note the order here is
    // the button first, then x and y.
    if (mCurrentView)
        mCurrentView->MouseUp(theBtnNum, x, y);
}

// Clicks from buttons added to the Board (a view's own buttons) are passed to the current view by
// their id.
void Board::ButtonClicked(int theId)
{
    if (mCurrentView)
        mCurrentView->DispatchButtonClicked(theId);
}

void Board::ButtonMouseEnter(int theId)
{
    if (mCurrentView)
        mCurrentView->DispatchButtonMouseEnter(theId);
}
} // namespace Ovra
