/*
 * Builds the base stage view. The constructor takes its pictures from the application's image
 * cache and fills the animation templates from tables generated out of StageViewImages.def.
 * Activate and Deactivate add and remove the parts that exist per activation: the menu button and
 * the trash-cell animation. The bed-equipment helpers map floor-grid cells, laid out for an 800 ×
 * 600 floor, into any rectangle by proportional integer scaling. Every floor-cell lookup goes
 * through CellAt, so a bad index draws nothing.
 */
#include "brisklet/views/StageView.h"

#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/LoadingList.h"
#include "brisklet/shell/ScreenLayout.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/ParticleSystem.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/graphics/SysFont.h"
#include "platform/gdi/GdiFont.h"

#include <algorithm>
#include <cstdlib>

namespace ViewManagement
{
namespace
{
// The grid is 10 × 80 = 800 wide and 9 × 66 = 594 high, which fits inside the 800 × 600 floor the
// bed drawing scales from.
constexpr int FLOOR_ROWS = 9;
constexpr int FLOOR_COLUMNS = 10;
constexpr int FLOOR_CELL_WIDTH = 80;
constexpr int FLOOR_CELL_HEIGHT = 66;
constexpr int MENU_IMAGE_ID = 47;
constexpr int MENU_OVER_IMAGE_ID = 48;
constexpr int MENU_BUTTON_Y = 540;
constexpr int IN_MISSION_MODE = 1;
// The country item pictures cover global missions 0..44, five to a country.
constexpr int NUM_COUNTRY_ITEMS = 9;

namespace paths
{
// Each image entry of the .def becomes a path constant named after its field; the size arguments
// are dropped here.
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) constexpr const char* FIELD = FILE;
#define SCREEN_CEL_HIGH(FIELD, FILE, WIDTH) constexpr const char* FIELD = FILE;
#include "brisklet/views/StageViewImages.def"
} // namespace paths

struct TemplateStrip
{
    const char* mPath = nullptr;
    int mCelWidth = 0;
};

// Expands every SCREEN_STRIP entry into one if per template, so a template with no entry gets an
// empty strip: a null path and a cel width of 0.
constexpr TemplateStrip TemplateStripOf(int theTemplate)
{
#define SCREEN_STRIP(TEMPLATE, FILE, CEL_WIDTH, CELS, HEIGHT)                                                \
    if (theTemplate == TEMPLATE)                                                                             \
        return TemplateStrip{FILE, CEL_WIDTH};
#include "brisklet/views/StageViewImages.def"
    return TemplateStrip{};
}

struct TemplateTiming
{
    int mDuration;
    int mLoops;
    bool mRemoveWhenDone;
};

// By template number; template 5 is filled by Activate.
constexpr TemplateTiming TEMPLATE_TIMINGS[NUM_ANIM_TEMPLATES] = {
    {300, 1, true},  {500, -1, false}, {500, 2, true}, {400, 0, true}, {350, 1, true},
    {600, 0, false}, {1000, 1, true},  {700, 1, true}, {700, 1, true}, {500, 1, true},
};
// Templates the constructor fills, in this order. Template 5 is left out because Activate fills it
// from the player's mission, and every entry must stay below NUM_ANIM_TEMPLATES.
constexpr int TEMPLATE_LOAD_ORDER[] = {0, 2, 3, 4, 1, 9, 6, 7, 8};

namespace cels
{
#define SCREEN_LOADED_STRIP(NAME, FILE, CEL_WIDTH) constexpr int NAME = CEL_WIDTH;
#include "brisklet/views/StageViewImages.def"
} // namespace cels

constexpr int BLESS_DURATION = 600;

// Bed equipment for interior categories 1..4 when the bed has no matching placed item.
constexpr const char* DEFAULT_ITEM_PATHS[4] = {"Image/Item_0001.png", "Image/Item_0002.png",
                                               "Image/Item_0003.png", "Image/Item_0004.png"};

int HeightOf(const Ovra::Image* theImage)
{
    return theImage ? theImage->mHeight : 0;
}
} // namespace

StageView::StageView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard)
    : GameView(theApp, theBoard),
      mFloorGrid(new FloorGrid(FLOOR_ROWS, FLOOR_COLUMNS, FLOOR_CELL_WIDTH, FLOOR_CELL_HEIGHT)), mStage(theStage)
{
    // The base's own hook, not a subclass's: subclasses set their background themselves.
    StageView::LoadBackground(&mBackgroundImage);
    mTablePos = Ovra::TPoint<int>(526, 421);

    ImageCache& aCache = theApp->mImageCache;
    mCarpetOverImage = aCache.GetImageByPath(paths::mCarpetOverImage);
    mSequenceBgImage = aCache.GetImageByPath(paths::mSequenceBgImage);
    // The slot is the category minus one, matching DrawBedEquipment's lookup; the order of visits
    // does not change which slot each path lands in.
    for (int aCategory : {1, 4, 2, 3})
        mDefaultItemImages[aCategory - 1] = aCache.GetImageByPath(DEFAULT_ITEM_PATHS[aCategory - 1]);
    mMenuButtonImage = aCache.GetImage(MENU_IMAGE_ID, paths::mMenuButtonImage);
    mMenuButtonOverImage = aCache.GetImage(MENU_OVER_IMAGE_ID, paths::mMenuButtonOverImage);
    mPanelImage = aCache.GetImageByPath(paths::mPanelImage);
    mClockImage = aCache.GetImageByPath(paths::mClockImage);
    mPanelImage2 = aCache.GetImageByPath(paths::mPanelImage);
    mPanelImage3 = aCache.GetImageByPath(paths::mPanelImage3);

    // The bless template takes its cel height from the menu button picture, not from the bless
    // strip.
    mBlessAnimTemplate.Init(theApp->mBlessImage, cels::BLESS_STRIP, HeightOf(mMenuButtonImage),
                            BLESS_DURATION, -1, false);
    mTimeUpImage = aCache.GetImageByPath(paths::mTimeUpImage);
    mGoalImage = aCache.GetImageByPath(paths::mGoalImage);
    for (int aTemplate : TEMPLATE_LOAD_ORDER)
    {
        const TemplateStrip aStrip = TemplateStripOf(aTemplate);
        const TemplateTiming& aTiming = TEMPLATE_TIMINGS[aTemplate];
        Ovra::Image* anImage = aCache.GetImageByPath(aStrip.mPath);
        // Each template's cel height is the full height of its strip, or 0 when the picture did
        // not load.
        mAnimTemplates[aTemplate].Init(anImage, aStrip.mCelWidth, HeightOf(anImage), aTiming.mDuration,
                                       aTiming.mLoops, aTiming.mRemoveWhenDone);
    }

    // Owned. The destructor deletes it after the particle system that was given it.
    mStarImage = theApp->GetImage("particle/star.png", true);
    mParticleSystem = new ParticleSystem("particle/explore2.psi", mStarImage, 0.0f, true);
    mFont = new Ovra::SysFont(theApp, "Arial", 14, DEFAULT_CHARSET, false, false, false);
    mBarStarShown = 0;
    mLastDrawTick = 0;
    mDayEndElapsed = 0;
    for (TutorialWindow& aWindow : mTutorialWindows)
        aWindow.mImage = nullptr;
}

StageView::~StageView()
{
    // The particle system is stopped and deleted before the star image it draws with, so it never
    // outlives that image.
    if (mParticleSystem)
        mParticleSystem->Stop(true);
    delete mParticleSystem;
    delete mStarImage;
    delete mFont;
    delete mFloorGrid;
}

void StageView::LoadBackground(Ovra::Image**) {}

void StageView::Activate()
{
    mMenuButton = AddImageButton(MENU_BUTTON_ID, mMenuButtonImage, mMenuButtonOverImage, mMenuButtonOverImage,
                                 MENU_BUTTON_X, MENU_BUTTON_Y);
    // Each activation restarts the draw clock, the day-end timer and the banner star, and parks
    // both tutorial windows 1000 pixels above the top.
    mLastDrawTick = 0;
    mDayEndElapsed = 0;
    mBarStarShown = 0;
    for (TutorialWindow& aWindow : mTutorialWindows)
        aWindow.mY = -1000;

    // Missions past the last country's (run-time only) have no item picture.
    const int aMission = mApp->mUser ? mApp->mUser->mMissionNumber : -1;
    // With no user the mission is -1 and Activate stops here; with 9 countries of five missions,
    // only missions 0..44 pass.
    if (aMission < 0 || aMission >= NUM_COUNTRY_ITEMS * ::User::MISSIONS_PER_COUNTRY)
        return;
    DCapAnim& aTemplate = mAnimTemplates[COUNTRY_ITEM_TEMPLATE];
    const TemplateTiming& aTiming = TEMPLATE_TIMINGS[COUNTRY_ITEM_TEMPLATE];
    // The country picture comes from the mission: mission 12, at five missions per country, uses
    // IMG_ITEM_0082 + 2.
    aTemplate.Init(mApp->mImages[Ovra::IMG_ITEM_0082 + aMission / ::User::MISSIONS_PER_COUNTRY],
                   cels::COUNTRY_ITEM_STRIP, HeightOf(mMenuButtonImage), aTiming.mDuration, aTiming.mLoops,
                   aTiming.mRemoveWhenDone);

    // Without a stage, or with a trash cell outside the grid, the template is still filled but no
    // animation is added.
    const RectangleCell* aCell = mStage ? CellAt(mStage->mTrashSlot.mCell) : nullptr;
    if (aCell == nullptr)
        return;
    // The animation's position is the cell's corner shifted by half a cel in each direction.
    DCapAnim* anAnim =
        mFloorAnims.AddAnim(&aTemplate, static_cast<int>(aCell->mX + aTemplate.mCelWidth * 0.5),
                            static_cast<int>(aCell->mY + aTemplate.mCelHeight * 0.5));
    // Only the first trash animation is recorded, so a second Activate with no Deactivate between
    // them leaves entry 0 pointing at the earlier animation.
    if (mFixedAnims.empty())
        mFixedAnims.push_back(anAnim);
}

void StageView::Deactivate()
{
    RemoveBoardWidgets();
    mMenuButton = nullptr;
    // mFixedAnims only borrows pointers into mFloorAnims, so it is emptied before the floor layer
    // frees those animations.
    mFixedAnims.clear();
    mFloorAnims.Clear();
    OnDeactivate();
}

void StageView::ButtonClicked(int)
{
    // The opener takes out a previous dialog first.
    mApp->OpenStartGameDialog(nullptr, IN_MISSION_MODE);
    // A null stage only opens the dialog; otherwise the day is marked over after the dialog opens.
    if (mStage)
        mStage->mDayOver = 1;
}

void StageView::SetSlidingWindow(Ovra::Image* theImage, int x, int y, int theTargetX, int theSlot)
{
    // Only slots 0 and 1 exist; any other slot is ignored instead of being written past the array.
    if (theSlot < 0 || theSlot > 1)
        return;
    mTutorialWindows[theSlot] = TutorialWindow{theImage, x, y, theTargetX};
}

void DrawSlidingWindows(Ovra::Graphics* g, std::span<TutorialWindow> theWindows, int theStep,
                        bool theStopAtTarget)
{
    for (TutorialWindow& aWindow : theWindows)
    {
        if (aWindow.mImage == nullptr)
            continue;
        // Example with a step of 10 from 0 toward a target of 25: stopping gives 10, 20, 25;
        // without stopping it gives 10, 20, 30, then 20, 30 and so on.
        const int aDistance = aWindow.mTargetX - aWindow.mX;
        const int aStep = theStopAtTarget ? std::min(theStep, std::abs(aDistance)) : theStep;
        // A window already at its target does not move.
        if (aDistance != 0)
            aWindow.mX += aDistance > 0 ? aStep : -aStep;
        g->DrawImage(aWindow.mImage, aWindow.mX, aWindow.mY);
    }
}

const RectangleCell* StageView::CellAt(int theCell) const
{
    // Negative and too-large indices return null, and so does a view without a grid.
    if (mFloorGrid == nullptr || theCell < 0 || theCell >= static_cast<int>(mFloorGrid->mCells.size()))
        return nullptr;
    return &mFloorGrid->mCells[theCell];
}

Ovra::Image* StageView::AppImage(int theId) const
{
    if (theId < 0 || theId >= Ovra::LOADING_IMAGE_COUNT)
        return nullptr;
    return mApp->mImages[theId];
}

Ovra::Image* StageView::RewardItemImage(int theItem) const
{
    // Item 0 means no item, so it returns null, as does an index past the catalogue or a missing
    // user.
    if (mApp->mUser == nullptr || theItem <= 0 || theItem >= User::NUM_REWARD_ITEMS)
        return nullptr;
    return mApp->mUser->mRewardItems[theItem].mImage;
}

void StageView::DrawBedEquipment(Ovra::Graphics* g, int x, int y, int theWidth, int theHeight)
{
    if (mStage == nullptr)
        return;
    const User* aUser = mApp->mUser;
    const std::vector<Bed*>& aBeds = mStage->mBedList.mBeds;
    for (size_t i = 0; i < aBeds.size(); ++i)
    {
        const Bed* aBed = aBeds[i];
        const RectangleCell* aCell = aBed ? CellAt(aBed->mCell) : nullptr;
        if (aCell == nullptr)
            continue;
        // Multiplying before dividing keeps precision: a cell at x 400 drawn into a 400-wide
        // rectangle placed at x 10 lands at 210.
        const int aX = aCell->mX * theWidth / 800 + x;
        const int aY = aCell->mY * theHeight / 600 + y;
        // Category 0 covers both an empty bed and an occupied bed with no pet, and shows the
        // carpet.
        const int aCategory = aBed->mOccupied && aBed->mPet ? aBed->mPet->mKind : 0;

        Ovra::Image* anImage = nullptr;
        bool aPlaced = false;
        if (aCategory == 0)
            anImage = mApp->mImages[Ovra::IMG_CARPET1];
        else if (aCategory >= 1 && aCategory <= 4)
        {
            // Beds past the player's slots have no placed item.
            const int anItem = aUser && i < static_cast<size_t>(User::NUM_BEDS) ? aUser->mBedItems[i] : 0;
            // An empty slot shows the category's default picture; a negative or out-of-range item
            // leaves anImage null, so the bed is skipped.
            if (anItem == 0)
                anImage = mDefaultItemImages[aCategory - 1];
            else if (anItem > 0 && anItem < User::NUM_REWARD_ITEMS)
            {
                const RewardItem& aReward = aUser->mRewardItems[anItem];
                // A reward item counts as placed only when its first parameter matches the pet's
                // category; otherwise the default picture is drawn.
                aPlaced = aReward.mParamA == aCategory;
                anImage = aPlaced ? aReward.mImage : mDefaultItemImages[aCategory - 1];
            }
        }
        // Categories above 4 and failed lookups arrive here with no picture and are skipped.
        if (anImage == nullptr)
            continue;
        // Placed items use the two scale factors below; all others scale in proportion to the
        // rectangle, the same way as their position.
        if (aPlaced)
        {
            const double aScaleX = theWidth / 800 + 0.2;
            const double aScaleY = theHeight / 600 + 0.2;
            g->DrawImageStretched(anImage, aX, aY, static_cast<int>(anImage->mWidth * aScaleX),
                                  static_cast<int>(anImage->mHeight * aScaleY));
        }
        else
            g->DrawImageStretched(anImage, aX, aY, anImage->mWidth * theWidth / 800,
                                  anImage->mHeight * theHeight / 600);
    }
}

void StageView::DrawBedEquipmentPreview(Ovra::Graphics* g, int x, int y, int theWidth, int theHeight,
                                        bool theWithCarpet)
{
    if (mStage == nullptr)
        return;
    const User* aUser = mApp->mUser;
    const std::vector<Bed*>& aBeds = mStage->mBedList.mBeds;
    for (size_t i = 0; i < aBeds.size(); ++i)
    {
        const RectangleCell* aCell = aBeds[i] ? CellAt(aBeds[i]->mCell) : nullptr;
        if (aCell == nullptr)
            continue;
        const int aX = aCell->mX * theWidth / 800 + x;
        const int aY = aCell->mY * theHeight / 600 + y;
        const int anItem = aUser && i < static_cast<size_t>(User::NUM_BEDS) ? aUser->mBedItems[i] : 0;
        // Unlike DrawBedEquipment there is no category check: any nonzero item shows its reward
        // picture (null, and so skipped, if out of range), and 0 shows the carpet.
        Ovra::Image* anImage = anItem != 0 ? RewardItemImage(anItem) : mApp->mImages[Ovra::IMG_CARPET1];
        if (anImage == nullptr)
            continue;
        const int aW = anImage->mWidth * theWidth / 800;
        const int aH = anImage->mHeight * theHeight / 600;
        g->DrawImageStretched(anImage, aX, aY, aW, aH);
        // The carpet overlay is drawn 5 pixels lower, at the same scaled size.
        if (theWithCarpet && mCarpetOverImage)
            g->DrawImageStretched(mCarpetOverImage, aX, aY + 5, aW, aH);
    }
}

void StageView::ClearTopLayer()
{
    if (mStage)
    {
        PetList* aPets = mStage->GetPetList();
        for (int i = 0; i < aPets->Count(); ++i)
        {
            aPets->GetPet(i)->mGrownAnim = nullptr;
            aPets->GetPet(i)->mMarkAnim = nullptr;
        }
    }
    mTopAnims.Clear();
}
} // namespace ViewManagement
