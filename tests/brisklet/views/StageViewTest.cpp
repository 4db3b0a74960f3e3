// The shop-floor view: construction from the image cache, activation, the menu button, the
// layers and the floor's fixed objects, drawn into a recording screen.
#include "tests/brisklet/views/ViewTestSupport.h"

#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/LoadingList.h"
#include "brisklet/views/CountryView.h"
#include "brisklet/views/ParticleSystem.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/media/ImageLib.h"
#include "ovraappframework/widgets/ButtonWidget.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

namespace ovratest
{
namespace
{
using ViewManagement::StageView;

// Records each text with its position and colour.
class TextFont : public Ovra::SysFont
{
public:
    // One DrawString call as recorded: the string, its position and its colour.
    struct Text
    {
        std::string mText;
        int mX, mY;
        Ovra::Color mColor;
    };
    // Every string passed to DrawString, in call order; tests clear it between checks.
    std::vector<Text> mDrawn;
    // The family and size only satisfy the SysFont constructor; nothing recorded depends on them.
    TextFont() : Ovra::SysFont("DejaVu Sans", 14) {}
    // Records instead of drawing, so no glyph pixels reach the screen; the Graphics and the clip
    // rectangle are ignored.
    void DrawString(Ovra::Graphics*, int x, int y, const std::string& theString, const Ovra::Color& theColor,
                    const Ovra::TRectangle<int>&) override
    {
        // Position and colour are stored as passed, so tests compare them with exact offsets from
        // a cell or station.
        mDrawn.push_back({theString, x, y, theColor});
    }
};

// Logs the start-game dialogs asked for.
class OpenerApp : public TestGameApp
{
public:
    // Owner and mode of each OpenStartGameDialog call, in order.
    std::vector<std::pair<ViewManagement::GameView*, int>> mOpened;
    int mDayOverAtOpen = -1;
    StageManagement::Stage* mStage = nullptr;
    // Records the request instead of opening a dialog, so the menu-button test can check the owner
    // and mode the view passes.
    void OpenStartGameDialog(ViewManagement::GameView* theOwner, int theMode) override
    {
        mOpened.emplace_back(theOwner, theMode);
    }
};

// Fixture that builds an EnglandStage on the base fixture's app and board, takes the stage's shop
// view as mView and swaps that view's font for a recording TextFont, so tests can read both the
// blits on mScreen and the texts drawn.
class StageViewTest : public ViewTest
{
protected:
    // Makes the base fixture create an OpenerApp; Opener() relies on this for its static_cast.
    std::unique_ptr<TestGameApp> MakeApp() override { return std::make_unique<OpenerApp>(); }
    OpenerApp* Opener() { return static_cast<OpenerApp*>(mApp.get()); }

    // The stage owns its views; mView is borrowed from it and must not outlive mStage.
    std::unique_ptr<StageManagement::EnglandStage> mStage;
    StageView* mView = nullptr;
    // Keeps every Picture() alive for the whole test; TearDown clears the app's image slots that
    // point into it.
    std::vector<std::unique_ptr<SizedImage>> mPictures;
    // Owned by the view once SetUp hands it over: the fixture never deletes it.
    TextFont* mFont = nullptr; // the view's

    // The base SetUp must run first so that mApp and mBoard exist before the stage's views are
    // built on them.
    void SetUp() override
    {
        ViewTest::SetUp();
        mStage = std::make_unique<StageManagement::EnglandStage>();
        mStage->Init(mApp.get(), mBoard.get());
        mView = mStage->mShopView;
        mFont = new TextFont();
        // The view owns its font, so the one Init gave it is freed here before the recording font
        // replaces it.
        delete mView->mFont;
        mView->mFont = mFont;
        // Drops whatever Init drew, so each test sees only the calls it causes.
        mScreen.mCalls.clear();
    }

    // Order matters: the board stops pointing at a view before the stage frees its views, and the
    // stage goes before the base fixture tears down the app and board it was built on.
    void TearDown() override
    {
        mBoard->mCurrentView = nullptr;
        // Any app image slot that a test pointed at a fixture picture is nulled, so the app is
        // left holding no pointer to an image mPictures frees.
        for (Ovra::Image*& anImage : mApp->mImages)
            for (auto& aPicture : mPictures)
                if (anImage == aPicture.get())
                    anImage = nullptr;
        mStage.reset();
        ViewTest::TearDown();
    }

    // A SizedImage of the given size, owned by the fixture; tests compare blits with it by
    // pointer.
    SizedImage* Picture(int theWidth, int theHeight)
    {
        mPictures.push_back(std::make_unique<SizedImage>(theWidth, theHeight));
        return mPictures.back().get();
    }

    // The blits of theImage, in order.
    std::vector<ImageCall> BlitsOf(const Ovra::Image* theImage) const
    {
        std::vector<ImageCall> aCalls;
        for (const ImageCall& aCall : mScreen.mCalls)
            if (aCall.mSrcImage == theImage)
                aCalls.push_back(aCall);
        return aCalls;
    }

    // A cell of the shop view's floor grid by index.
    const RectangleCell& Cell(int theCell) const { return mView->mFloorGrid->mCells[theCell]; }
};

TEST_F(StageViewTest, ConstructionTakesItsPicturesInTheCachesOrder)
{
    // The stage's views filled the cache: empty it so that every request loads.
    ImageCache& aCache = mApp->mImageCache;
    // The cache maps hold raw pointers: each entry is deleted before the map is cleared.
    for (auto& anEntry : aCache.mPathMap)
        delete anEntry.second;
    aCache.mPathMap.clear();
    for (auto& anEntry : aCache.mIdMap)
        delete anEntry.second;
    aCache.mIdMap.clear();
    // Cleared so that only the fresh view's requests are compared.
    mApp->mLoads.clear();
    // A second view on the same stage, app and board; it is destroyed at the end of the test while
    // mView stays.
    StageView aFresh(mStage.get(), mApp.get(), mBoard.get());
    const std::vector<std::string> anOrder = {"Artwork/carpet_over",      "Artwork/btn_sequence_bg.png",
                                              "Image/Item_0001.png",      "Image/Item_0004.png",
                                              "Image/Item_0002.png",      "Image/Item_0003.png",
                                              "Artwork/gamming/menu1",    "Artwork/gamming/menu1a",
                                              "Artwork/ui/bg_t2.png",     "Artwork/ui/clock_black",
                                              "Artwork/ui/bg_t.png",      "Artwork/timeup.png",
                                              "Artwork/goal.png",         "Artwork/fx/FX_growthup",
                                              "Artwork/fx/FX_LossMoney",  "Artwork/fx/FX_cash_bar",
                                              "Artwork/fx/FX_EarnMoney2", "Artwork/fx/FX_sold",
                                              "Artwork/fx/char_0029",     "Artwork/fx/char_0012",
                                              "Artwork/fx/FX_bar_star1",  "Artwork/fx/FX_bar_star2",
                                              "particle/star.png"};
    std::vector<std::string> aLoads = mApp->mLoads;
    // The particle file may name an image of its own after the star.
    aLoads.resize(std::min(aLoads.size(), anOrder.size()));
    EXPECT_EQ(aLoads, anOrder);
    // Compared by pointer, so the button pictures must be the cache's own entries, not fresh
    // loads.
    EXPECT_EQ(aFresh.mMenuButtonImage, aCache.mIdMap[47]);
    EXPECT_EQ(aFresh.mMenuButtonOverImage, aCache.mIdMap[48]);
    // Both panel members hold one and the same image.
    EXPECT_EQ(aFresh.mPanelImage, aFresh.mPanelImage2);

    // The expected settings of one animation template.
    struct Row
    {
        int mTemplate;
        const char* mPath;
        int mCelWidth, mDuration, mLoops;
        bool mRemove;
    };
    // Template index 5 is not in this table; cash_bar is the only row with a loop count of 0 and
    // FX_sold the only one with -1 that is kept when done.
    const Row aRows[] = {
        {0, "Artwork/fx/FX_growthup", 100, 300, 1, true},   {1, "Artwork/fx/FX_sold", 100, 500, -1, false},
        {2, "Artwork/fx/FX_LossMoney", 140, 500, 2, true},  {3, "Artwork/fx/FX_cash_bar", 130, 400, 0, true},
        {4, "Artwork/fx/FX_EarnMoney2", 140, 350, 1, true}, {6, "Artwork/fx/char_0012", 100, 1000, 1, true},
        {7, "Artwork/fx/FX_bar_star1", 147, 700, 1, true},  {8, "Artwork/fx/FX_bar_star2", 140, 700, 1, true},
        {9, "Artwork/fx/char_0029", 123, 500, 1, true},
    };
    for (const Row& aRow : aRows)
    {
        const DCapAnim& aTemplate = aFresh.mAnimTemplates[aRow.mTemplate];
        ASSERT_NE(aTemplate.mImage, nullptr) << aRow.mTemplate;
        EXPECT_EQ(aTemplate.mImage->mFilePath, aRow.mPath);
        // The expected cel height is the picture's full height: each strip is a single row of
        // cels.
        EXPECT_EQ(std::tie(aTemplate.mCelWidth, aTemplate.mCelHeight, aTemplate.mDuration, aTemplate.mLoops,
                           aTemplate.mRemoveWhenDone),
                  std::make_tuple(aRow.mCelWidth, aTemplate.mImage->mHeight, aRow.mDuration, aRow.mLoops,
                                  aRow.mRemove))
            << aRow.mTemplate;
    }
    // The country-item template has no picture until Activate picks one for the mission.
    EXPECT_EQ(aFresh.mAnimTemplates[ViewManagement::COUNTRY_ITEM_TEMPLATE].mImage, nullptr);
    EXPECT_EQ(aFresh.mBlessAnimTemplate.mImage, mApp->mBlessImage);
    // The bless template's expected cel height is read from the menu button picture's height, not
    // from the bless picture.
    EXPECT_EQ(std::tie(aFresh.mBlessAnimTemplate.mCelWidth, aFresh.mBlessAnimTemplate.mCelHeight,
                       aFresh.mBlessAnimTemplate.mDuration, aFresh.mBlessAnimTemplate.mLoops),
              std::make_tuple(100, aFresh.mMenuButtonImage->mHeight, 600, -1));

    // 9 rows of 10 cells, 80 by 66 pixels: 90 cells, so the indices used below (30 to 40, 55, 57,
    // 62) all lie inside the grid.
    EXPECT_EQ(std::tie(aFresh.mFloorGrid->mRows, aFresh.mFloorGrid->mCols, aFresh.mFloorGrid->mCellWidth,
                       aFresh.mFloorGrid->mCellHeight),
              std::make_tuple(9, 10, 80, 66));
    EXPECT_EQ(std::tie(aFresh.mTablePos.mX, aFresh.mTablePos.mY), std::make_tuple(526, 421));
    // Asserted because the next lines dereference the star picture.
    ASSERT_NE(aFresh.mParticleSystem, nullptr);
    ASSERT_NE(aFresh.mStarImage, nullptr);
    EXPECT_EQ(aFresh.mStarImage->mFilePath, "particle/star.png");
}
TEST_F(StageViewTest, ActivatePutsTheMenuButtonAndTheCountryItemOnTheTrashCell)
{
    // Nine pictures of 640 by 50, that is eight cels of 80 pixels each in the item strip.
    for (int i = 0; i < 9; ++i)
        mApp->mImages[Ovra::IMG_ITEM_0082 + i] = Picture(80 * 8, 50);
    // The nine pictures run consecutively through the last country's.
    EXPECT_EQ(Ovra::IMG_ITEM_0081, Ovra::IMG_ITEM_0082 + 8);
    // The eighth and ninth slots are checked by their loading paths, which come from two different
    // folders.
    EXPECT_STREQ(Ovra::gLoadingImages[Ovra::IMG_ITEM_0082 + 7].mPath, "Artwork/fx/Item_0087");
    EXPECT_STREQ(Ovra::gLoadingImages[Ovra::IMG_ITEM_0082 + 8].mPath, "Artwork/gamming/Item_0081");

    // A mission number and the image slot the country item should take.
    struct Row
    {
        int mMission;
        int mItem; // -1: none
    };
    // As traced here: mission 0 takes IMG_ITEM_0082, 37 takes IMG_ITEM_0082 + 7, 40 and 44 take
    // IMG_ITEM_0081, and 45 and -1 put no item down.
    for (const Row& aRow :
         {Row{37, Ovra::IMG_ITEM_0082 + 7}, Row{40, Ovra::IMG_ITEM_0081}, Row{0, Ovra::IMG_ITEM_0082},
          Row{44, Ovra::IMG_ITEM_0081}, Row{45, -1}, Row{-1, -1}})
    {
        SCOPED_TRACE(aRow.mMission);
        // Reset on each pass, so a picture left by the previous mission cannot satisfy this row's
        // check.
        mView->mAnimTemplates[ViewManagement::COUNTRY_ITEM_TEMPLATE] = DCapAnim();
        mApp->mUser->mMissionNumber = aRow.mMission;
        // Nonzero values, so the check below shows that Activate zeroes them.
        mView->mDayEndElapsed = 700;
        mView->mLastDrawTick = 5;
        mView->mBarStarShown = 1;
        mView->Activate();

        // Asserted because the following checks dereference the button.
        ASSERT_NE(mView->mMenuButton, nullptr);
        EXPECT_EQ(mView->mMenuButton->mId, ViewManagement::MENU_BUTTON_ID);
        EXPECT_EQ(mView->mMenuButton->mX, 10);
        EXPECT_EQ(mView->mMenuButton->mY, 540);
        EXPECT_EQ(mView->mMenuButton->mWidth, mView->mMenuButtonImage->mWidth);
        EXPECT_EQ(mView->mMenuButton->mHeight, mView->mMenuButtonImage->mHeight);
        // 0u because mLastDrawTick is unsigned.
        EXPECT_EQ(std::tie(mView->mDayEndElapsed, mView->mLastDrawTick, mView->mBarStarShown),
                  std::make_tuple(0, 0u, 0));
        // Activate parks both tutorial windows at y -1000.
        EXPECT_EQ(mView->mTutorialWindows[0].mY, -1000);
        EXPECT_EQ(mView->mTutorialWindows[1].mY, -1000);

        if (aRow.mItem < 0)
        {
            // No item: both the floor layer and the fixed list stay empty.
            EXPECT_TRUE(mView->mFloorAnims.mAnims.empty());
            EXPECT_TRUE(mView->mFixedAnims.empty());
        }
        else
        {
            const DCapAnim& aTemplate = mView->mAnimTemplates[ViewManagement::COUNTRY_ITEM_TEMPLATE];
            EXPECT_EQ(aTemplate.mImage, mApp->mImages[aRow.mItem]);
            // The item uses 80-pixel cels, 600 ms, loop count 0 and is not removed when done.
            EXPECT_EQ(std::tie(aTemplate.mCelWidth, aTemplate.mCelHeight, aTemplate.mDuration,
                               aTemplate.mLoops, aTemplate.mRemoveWhenDone),
                      std::make_tuple(80, mView->mMenuButtonImage->mHeight, 600, 0, false));
            ASSERT_EQ(mView->mFloorAnims.mAnims.size(), 1u);
            ASSERT_EQ(mView->mFixedAnims.size(), 1u);
            // The fixed list holds the floor layer's own animation, the same pointer, not a second
            // copy.
            DCapAnim* aCopy = mView->mFixedAnims[0];
            EXPECT_EQ(aCopy, mView->mFloorAnims.mAnims[0]);
            const RectangleCell& aTrash = Cell(mStage->mTrashSlot.mCell);
            // Placed at the trash cell's left plus 40, half the 80-pixel cell width, and its top
            // plus half the cel height.
            EXPECT_EQ(aCopy->mX, aTrash.mX + 40);
            EXPECT_EQ(aCopy->mY, aTrash.mY + aTemplate.mCelHeight / 2);
            // Loop count 0: never advances.
            mView->mFloorAnims.UpdateAndDraw(mGraphics.get(), 5000);
            EXPECT_EQ(aCopy->mFrame, 0);
            ASSERT_EQ(mView->mFloorAnims.mAnims.size(), 1u);
        }
        // Deactivate empties the floor layer and the fixed list, so each row starts from empty
        // layers.
        mView->Deactivate();
    }
}

// Activate without Deactivate accumulates: the second call makes another button and another floor
// copy, but the fixed list keeps only the first copy.
TEST_F(StageViewTest, TwoActivatesAddTwoButtonsAndTwoItemCopies)
{
    mApp->mImages[Ovra::IMG_ITEM_0082] = Picture(640, 50);
    mApp->mUser->mMissionNumber = 2;
    mView->Activate();
    mView->Activate();
    EXPECT_EQ(mView->GetMadeButtons().size(), 2u);
    EXPECT_EQ(mView->mFloorAnims.mAnims.size(), 2u);
    EXPECT_EQ(mView->mFixedAnims.size(), 1u);
    EXPECT_EQ(mView->mFixedAnims[0], mView->mFloorAnims.mAnims[0]);
    mView->Deactivate();
}

// A view whose OnDeactivate hook logs the board's widget count and the floor and fixed sizes at
// the moment Deactivate calls it.
class DeactivateLog : public ViewManagement::EnglandView
{
public:
    std::vector<std::string>* mLog;
    DeactivateLog(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard,
                  std::vector<std::string>* theLog)
        : EnglandView(theStage, theApp, theBoard), mLog(theLog)
    {
    }
    void OnDeactivate() override
    {
        mLog->push_back("board " + std::to_string(mBoard->mWidgets.size()) + " floor " +
                        std::to_string(mFloorAnims.mAnims.size()) + " fixed " +
                        std::to_string(mFixedAnims.size()));
    }
};

// Deactivate clears the board, the floor layer and the fixed list before its hook runs, and leaves
// the top and middle layers, the effects list and the particles as they were.
TEST_F(StageViewTest, DeactivateEmptiesTheBoardAndTheFloorLayerOnly)
{
    std::vector<std::string> aLog;
    DeactivateLog aView(mStage.get(), mApp.get(), mBoard.get(), &aLog);
    mApp->mImages[Ovra::IMG_ITEM_0082] = Picture(640, 50);
    mApp->mUser->mMissionNumber = 1;
    aView.Activate();
    Ovra::ButtonWidget* aButton = aView.mMenuButton;
    // One animation added straight to the top layer and one to the middle layer, to show
    // Deactivate keeps them.
    DCapAnim* aTop = aView.mTopAnims.AddAnim(&aView.mAnimTemplates[1], 10, 10);
    DCapAnim* aMiddle = aView.mMiddleAnims.AddAnim(&aView.mAnimTemplates[8], 530, 50);
    aView.AddFX(95, 95, 10, 10, 40, 8, 0, false, false, 0, 1);
    aView.mParticleSystem->FireAt(400, 300);
    aView.mParticleSystem->mParticlesAlive = 3; // no particle file here: stand-ins for live ones

    // The button is queued once on the app's safe-delete list rather than deleted on the spot, so
    // aButton is only compared, never dereferenced.
    aView.Deactivate();
    ASSERT_EQ(aLog, std::vector<std::string>{"board 0 floor 0 fixed 0"});
    EXPECT_EQ(std::count_if(mApp->mSafeDeleteList.begin(), mApp->mSafeDeleteList.end(),
                            [aButton](const Ovra::WidgetSafeDeleteInfo& anInfo)
                            { return anInfo.mWidget == aButton; }),
              1);
    EXPECT_TRUE(aView.GetMadeButtons().empty());
    EXPECT_EQ(aView.mTopAnims.mAnims, std::vector<DCapAnim*>{aTop});
    EXPECT_EQ(aView.mMiddleAnims.mAnims, std::vector<DCapAnim*>{aMiddle});
    EXPECT_EQ(aView.mFXList.size(), 1u);
    EXPECT_EQ(aView.mParticleSystem->mParticlesAlive, 3);
    // An age of -2 is the value a stopped system shows in the banner test; here the fired system
    // is left running.
    EXPECT_NE(aView.mParticleSystem->mAge, -2.0f);
}

// ClearTopLayer frees the top layer's animations and nulls every pet pointer into it; the Draw
// afterwards walks the pets with no animation left to reach.
TEST_F(StageViewTest, ClearTopLayerEmptiesItAndLeavesNoPetPointingIntoIt)
{
    Pet* aPet = mStage->mPetList.AddPet(44, 1, 1, 0, 600, 297, 80, 75, 0, 34);
    // Both of the pet's animation pointers point into the top layer, which ClearTopLayer empties.
    aPet->mGrownAnim = mView->mTopAnims.AddAnim(&mView->mAnimTemplates[0], 600, 280);
    aPet->mMarkAnim = mView->mTopAnims.AddAnim(&mView->mBlessAnimTemplate, 600, 280);
    mView->mTopAnims.AddAnim(&mView->mAnimTemplates[4], 100, 100);
    mView->ClearTopLayer();
    EXPECT_TRUE(mView->mTopAnims.mAnims.empty());
    EXPECT_EQ(aPet->mGrownAnim, nullptr);
    EXPECT_EQ(aPet->mMarkAnim, nullptr);
    mView->Draw(mGraphics.get()); // nothing left to touch a freed animation
}
// The menu button opens the start-game dialog with a null owner and mode 1, and sets the stage's
// day-over flag to 1.
TEST_F(StageViewTest, TheMenuButtonStopsTheDayAndAsksForTheInMissionDialog)
{
    mView->Activate();
    mStage->mDayOver = 0;
    mView->ButtonClicked(ViewManagement::MENU_BUTTON_ID);
    ASSERT_EQ(Opener()->mOpened.size(), 1u);
    EXPECT_EQ(Opener()->mOpened[0].first, nullptr);
    EXPECT_EQ(Opener()->mOpened[0].second, 1);
    EXPECT_EQ(mStage->mDayOver, 1);
    mView->Deactivate();
}

TEST_F(StageViewTest, BedEquipmentDrawsCarpetDefaultOrPlacedItemScaledToTheRectangle)
{
    // The defaults come from item files 1 and 4 at indices 0 and 3, before the test replaces them.
    EXPECT_EQ(mView->mDefaultItemImages[0]->mFilePath, "Image/Item_0001.png");
    EXPECT_EQ(mView->mDefaultItemImages[3]->mFilePath, "Image/Item_0004.png");
    SizedImage* aCarpet = Picture(80, 66);
    mApp->mImages[Ovra::IMG_CARPET1] = aCarpet;
    // Each default is replaced by a 60 by 40 picture, so a default draw is told from a placed item
    // by pointer and size.
    for (Ovra::Image*& anImage : mView->mDefaultItemImages)
        anImage = Picture(60, 40);
    SizedImage* anItem = Picture(64, 50);
    User* aUser = mApp->mUser;
    // Item 9 (64 by 50) has mParamA 3 and item 8 (10 by 10) has mParamA 2.
    aUser->mRewardItems[9].mParamA = 3;
    aUser->mRewardItems[9].mImage = anItem;
    aUser->mRewardItems[8].mParamA = 2;
    aUser->mRewardItems[8].mImage = Picture(10, 10);

    struct Row
    {
        int mKind;  // the pet's; 0: no pet
        int mItem;  // the player's set-up item for the bed
        int mDrawn; // 0 carpet, 1..4 default, 9 placed item, -1 nothing
    };
    // Traced cases: no pet draws the carpet; a pet of kind 3 with item 9, whose mParamA is 3,
    // draws the placed item; kind 1 with item 8 (mParamA 2) draws default 1; kinds 5, item 70 and
    // item -3 draw nothing.
    const Row aRows[] = {
        {0, 9, 0},   {1, 8, 1}, {3, 9, 9}, {2, 0, 2}, {5, 9, -1}, {1, 70, -1},
        {4, -3, -1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 9, 1}, // the eleventh bed has no slot: its default
    };
    // Sized up front so that the addresses taken below stay valid while the beds point at them.
    std::vector<Pet> aPets(std::size(aRows));
    FloorGrid* aGrid = mView->mFloorGrid;
    for (size_t i = 0; i < std::size(aRows); ++i)
    {
        // The beds sit on cells 30 to 40, one per row.
        const int aCell = 30 + static_cast<int>(i);
        Bed* aBed = aGrid->mCells[aCell].PlaceBed(aCell, aCell + 10, 0, 0);
        aPets[i].mKind = aRows[i].mKind;
        aBed->mOccupied = aRows[i].mKind != 0;
        aBed->mPet = aBed->mOccupied ? &aPets[i] : nullptr;
        mStage->mBedList.AddBed(aBed);
        // mBedItems is filled only for the first ten beds; the eleventh has no entry.
        if (i < 10)
            aUser->mBedItems[i] = aRows[i].mItem;
    }

    // Drawn once into an 800 by 600 rectangle and once into 400 by 300, where every position and
    // native size is expected halved.
    for (int aHalf = 0; aHalf < 2; ++aHalf)
    {
        mScreen.mCalls.clear();
        if (aHalf)
            mView->DrawBedEquipment(mGraphics.get(), 0, 0, 400, 300);
        else
            mView->DrawBedEquipment(mGraphics.get(), 0, 0, 800, 600);
        std::vector<ImageCall> aDraws = mScreen.CallsOf("StretchBlt");
        size_t aNext = 0;
        for (size_t i = 0; i < std::size(aRows); ++i)
        {
            SCOPED_TRACE(testing::Message() << "bed " << i << " half " << aHalf);
            if (aRows[i].mDrawn < 0)
                continue;
            ASSERT_LT(aNext, aDraws.size());
            const ImageCall& aDraw = aDraws[aNext++];
            const RectangleCell& aCell = Cell(30 + static_cast<int>(i));
            // Halved by integer division, as the view's scaling is expected to truncate.
            EXPECT_EQ(aDraw.mRect.mX, aHalf ? aCell.mX / 2 : aCell.mX);
            EXPECT_EQ(aDraw.mRect.mY, aHalf ? aCell.mY / 2 : aCell.mY);
            const Ovra::Image* anImage = aRows[i].mDrawn == 0 ? aCarpet
                                         : aRows[i].mDrawn == 9
                                             ? anItem
                                             : mView->mDefaultItemImages[aRows[i].mDrawn - 1];
            EXPECT_EQ(aDraw.mSrcImage, anImage);
            // Item 9 is 64 by 50: 64 × 1.2 = 76.8 truncates to 76 and 50 × 1.2 = 60; 64 × 0.2 =
            // 12.8 gives 12 and 50 × 0.2 = 10.
            if (aRows[i].mDrawn == 9)
            {
                // 1.2 times at full size, 0.2 times in a half-size rectangle.
                EXPECT_EQ(aDraw.mRect.mWidth, aHalf ? 12 : 76);
                EXPECT_EQ(aDraw.mRect.mHeight, aHalf ? 10 : 60);
            }
            else
            {
                // Carpet and defaults keep their native size, halved in the half-size rectangle.
                EXPECT_EQ(aDraw.mRect.mWidth, anImage->mWidth / (aHalf + 1));
                EXPECT_EQ(aDraw.mRect.mHeight, anImage->mHeight / (aHalf + 1));
            }
        }
        // No StretchBlt beyond the expected ones: beds expected to draw nothing really draw
        // nothing.
        EXPECT_EQ(aNext, aDraws.size());
    }

    // The preview: the set-up item or the carpet, the carpet-over frame only when asked.
    mScreen.mCalls.clear();
    // With false the preview draws no carpet-over frame.
    mView->DrawBedEquipmentPreview(mGraphics.get(), 0, 0, 800, 600, false);
    EXPECT_TRUE(BlitsOf(mView->mCarpetOverImage).empty());
    std::vector<ImageCall> aPreview = mScreen.CallsOf("StretchBlt");
    ASSERT_GE(aPreview.size(), 3u);
    // Bed 0 has item 9 and no pet, yet the preview draws the set-up item.
    EXPECT_EQ(aPreview[0].mSrcImage, anItem);
    EXPECT_EQ(aPreview[3].mSrcImage, aCarpet); // bed 3 has no item: its carpet
    mScreen.mCalls.clear();
    mView->DrawBedEquipmentPreview(mGraphics.get(), 0, 0, 800, 600, true);
    std::vector<ImageCall> anOvers = BlitsOf(mView->mCarpetOverImage);
    ASSERT_FALSE(anOvers.empty());
    // The frame sits at cell 30's left, 5 pixels below its top.
    EXPECT_EQ(anOvers[0].mRect.mX, Cell(30).mX);
    EXPECT_EQ(anOvers[0].mRect.mY, Cell(30).mY + 5);
    // aPets is destroyed at the end of the test while the beds stay in the stage's list, so their
    // pet pointers are cleared first.
    for (Bed* aBed : mStage->mBedList.mBeds)
        aBed->mPet = nullptr;
}

// Draws a marker last, so the overlay hook's place shows.
class OverlayView : public ViewManagement::EnglandView
{
public:
    // The marker image DrawOverlay blits at (0, 0); set by the test.
    Ovra::Image* mMarker = nullptr;
    using EnglandView::EnglandView;
    // Draws the marker, so its place among the recorded blits shows when the overlay hook runs.
    void DrawOverlay(Ovra::Graphics* g) override { g->DrawImage(mMarker, 0, 0); }
};

// Draw paints the background, the beds, the floor layer, cages and spots, the waiting chairs, the
// middle layer, the shelf, the badges, the top layer and the overlay, in that order.
TEST_F(StageViewTest, DrawPaintsTheFloorInItsOrderWithTheOverlayLast)
{
    OverlayView aView(mStage.get(), mApp.get(), mBoard.get());
    aView.mMarker = Picture(1, 1);
    // The stage's shop view is pointed at aView for this test and set back to mView before aView
    // goes out of scope.
    mStage->mShopView = &aView;
    aView.mBackgroundImage = Picture(800, 600);
    aView.mTableImage = Picture(200, 100);
    aView.mSequenceBgImage = Picture(40, 40);
    aView.mTimeUpImage = Picture(400, 150);
    SizedImage* aCarpet = Picture(80, 66);
    SizedImage* aCarpet2 = Picture(80, 66);
    mApp->mImages[Ovra::IMG_CARPET1] = aCarpet;
    mApp->mImages[Ovra::IMG_CARPET2] = aCarpet2;
    User* aUser = mApp->mUser;
    SizedImage* aCageItem = Picture(70, 60);
    SizedImage* aSpotA = Picture(30, 30);
    SizedImage* aSpotB = Picture(31, 31);
    aUser->mRewardItems[5].mImage = aCageItem;
    aUser->mRewardItems[6].mImage = aSpotB;
    aUser->mRewardItems[7].mImage = aSpotA;
    aUser->mCageItems[0] = 5;
    aUser->mPetCareItem = 6;
    aUser->mDecorationBonusItem = 7;
    // One bed on the first bed slot's cell, so the carpet appears once in the order.
    const int aBedCell = mStage->mBedSlots[0].mCell;
    mStage->mBedList.AddBed(aView.mFloorGrid->mCells[aBedCell].PlaceBed(aBedCell, -1, 0, 0));
    SizedImage* aFloorStrip = Picture(20, 10);
    SizedImage* aMiddleStrip = Picture(20, 10);
    SizedImage* aTopStrip = Picture(20, 10);
    DCapAnim aFloor(aFloorStrip, 10, 10, 100, -1, false);
    DCapAnim aMiddle(aMiddleStrip, 10, 10, 100, -1, false);
    DCapAnim aTop(aTopStrip, 10, 10, 100, -1, false);
    // One animation per layer, each with its own strip, so every layer's place in the order shows.
    aView.mFloorAnims.AddAnim(&aFloor, 50, 50);
    aView.mMiddleAnims.AddAnim(&aMiddle, 50, 50);
    aView.mTopAnims.AddAnim(&aTop, 50, 50);
    // Target 55 makes a badge draw the sequence picture.
    mStage->mKeeper->mTargetCell = 55;
    mStage->mKeeper->mX = -500; // not standing in it

    // The distinct source images in order of their first blit; calls without a source are skipped.
    auto FirstDraws = [&]()
    {
        std::vector<const Ovra::Image*> anOrder;
        for (const ImageCall& aCall : mScreen.mCalls)
            if (aCall.mSrcImage &&
                std::find(anOrder.begin(), anOrder.end(), aCall.mSrcImage) == anOrder.end())
                anOrder.push_back(aCall.mSrcImage);
        return anOrder;
    };
    mScreen.mCalls.clear();
    aView.Draw(mGraphics.get());
    std::vector<const Ovra::Image*> aDay = FirstDraws();
    // Pet care (item 6, aSpotB) comes before the decoration bonus (item 7, aSpotA) in the order.
    const std::vector<const Ovra::Image*> aDayOrder = {aView.mBackgroundImage,
                                                       aCarpet,
                                                       aFloorStrip,
                                                       aCageItem,
                                                       aSpotB,
                                                       aSpotA,
                                                       aCarpet2,
                                                       aMiddleStrip,
                                                       aView.mTableImage,
                                                       aView.mSequenceBgImage,
                                                       aTopStrip,
                                                       aView.mMarker};
    // Stands, icons and the texts' glyphs aside.
    std::erase_if(aDay, [&](const Ovra::Image* anImage)
                  { return std::find(aDayOrder.begin(), aDayOrder.end(), anImage) == aDayOrder.end(); });
    // Only images in the expected list are kept, so the check fixes their relative order, not the
    // full call list.
    EXPECT_EQ(aDay, aDayOrder);

    // The day's result: the banner after the shelf, no badges.
    mStage->mResultState = 1;
    mScreen.mCalls.clear();
    aView.Draw(mGraphics.get());
    std::vector<const Ovra::Image*> aResult = FirstDraws();
    EXPECT_EQ(std::count(aResult.begin(), aResult.end(), aView.mSequenceBgImage), 0);
    auto Where = [&](const Ovra::Image* anImage)
    { return std::find(aResult.begin(), aResult.end(), anImage) - aResult.begin(); };
    EXPECT_LT(Where(aView.mTableImage), Where(aView.mTimeUpImage));
    EXPECT_LT(Where(aView.mTimeUpImage), Where(aTopStrip));
    EXPECT_EQ(aResult.back(), aView.mMarker);
    // Restored before aView is destroyed; the board also stops pointing at any view.
    mStage->mShopView = mView;
    mBoard->mCurrentView = nullptr;
}

TEST_F(StageViewTest, TheShelfShowsStocksWithTwoDigitsAndNoSign)
{
    mView->mTableImage = Picture(200, 100);
    mView->mTable1Image = Picture(50, 20);
    // The offsets move only the plates: texts and icons keep the station's own position.
    mView->mDrawOffsetX = 3;
    mView->mDrawOffsetY = 4;
    // Six icons, one per kind 1 to 6, at IMG_ITEM_0033 + kind - 1.
    for (int k = 0; k < 6; ++k)
        mApp->mImages[Ovra::IMG_ITEM_0033 + k] = Picture(30, 30);
    struct Row
    {
        int mKind, mStock;
        const char* mText;
        Ovra::Color mColor;
    };
    const Ovra::Color aBlack(0, 0, 0), aRed(255, 0, 0);
    // Stocks show as two digits of their absolute value, in red when negative; kind 7 has no icon.
    const Row aRows[] = {
        {1, 0, "00", aBlack}, {2, 7, "07", aBlack}, {3, 15, "15", aBlack},
        {4, -12, "12", aRed}, {7, 5, "05", aBlack}, {6, -3, "03", aRed},
    };
    for (int i = 0; i < 6; ++i)
        mStage->mSupplyShelf.InitStation(40, 40, 100 + 60 * i, 500, aRows[i].mKind, aRows[i].mStock, i);
    mView->DrawSupplyShelf(mGraphics.get(), true);

    // One text per station, in station order.
    ASSERT_EQ(mFont->mDrawn.size(), 6u);
    std::vector<ImageCall> aPlates = BlitsOf(mView->mTable1Image);
    ASSERT_EQ(aPlates.size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const SupplyStation& aStation = mStage->mSupplyShelf.GetStation(i);
        EXPECT_EQ(mFont->mDrawn[i].mText, aRows[i].mText);
        EXPECT_EQ(mFont->mDrawn[i].mColor, aRows[i].mColor);
        // Text at the station's left minus 8 and top minus 2; plates at left plus 3 minus 8 and
        // top plus 4 minus 20, the offsets added.
        EXPECT_EQ(mFont->mDrawn[i].mX, aStation.mLeft - 8);
        EXPECT_EQ(mFont->mDrawn[i].mY, aStation.mTop - 2);
        EXPECT_EQ(aPlates[i].mX, aStation.mLeft + 3 - 8);
        EXPECT_EQ(aPlates[i].mY, aStation.mTop + 4 - 20);
        if (aRows[i].mKind <= 6)
        {
            std::vector<ImageCall> anIcons = BlitsOf(mApp->mImages[Ovra::IMG_ITEM_0033 + aRows[i].mKind - 1]);
            ASSERT_EQ(anIcons.size(), 1u);
            EXPECT_EQ(anIcons[0].mX, aStation.mLeft);
            EXPECT_EQ(anIcons[0].mY, aStation.mTop);
        }
    }
    // The first shelf blit uses the view's table position.
    EXPECT_EQ(BlitsOf(mView->mTableImage)[0].mX, mView->mTablePos.mX);
    // A shortage leaves white; the badges then write in the script font.
    EXPECT_EQ(mGraphics->GetColor(), Ovra::Color(255, 255, 255));
    EXPECT_EQ(mGraphics->GetFont(), mApp->mScriptFont);

    // Without the stock: plates and icons only.
    mFont->mDrawn.clear();
    // With false, no stock text is written at all.
    mView->DrawSupplyShelf(mGraphics.get(), false);
    EXPECT_TRUE(mFont->mDrawn.empty());
}

TEST_F(StageViewTest, TargetBadgesFanOutRepeatsAndNumberTheQueue)
{
    mView->mSequenceBgImage = Picture(40, 40);
    // Set so the badge labels go through the recording font.
    mGraphics->SetFont(mFont);
    Keeper* aKeeper = mStage->mKeeper;
    aKeeper->mX = -500;
    // Three cells of the grid's middle rows.
    const int A = 55, B = 57, C = 62;
    struct Badge
    {
        int mCell, mShift;
        std::string mLabel;
    };
    struct Case
    {
        std::vector<int> mQueue;
        int mTarget;
        std::vector<Badge> mBadges; // in drawing order
    };
    // Traced rule: badge i is labelled i + 2 and shifted 10 pixels for each time its cell appears
    // among the queue's last i + 1 entries; for {A, A, A} that is 30, 20 and 10, and a target cell
    // adds a last badge "1" with no shift.
    const Case aCases[] = {
        {{A, A, A}, -1, {{A, 30, "4"}, {A, 20, "3"}, {A, 10, "2"}}},
        {{A, B}, -1, {{B, 10, "3"}, {A, 0, "2"}}},
        {{A}, C, {{A, 10, "2"}, {C, 0, "1"}}},
        {{40, 41, 42, 43, 44, 45, 46, 47, 48, 49},
         -1,
         // The count window of entry i is the last i + 1 entries: it holds i itself from the middle on.
         {{47, 10, "9"},
          {46, 10, "8"},
          {45, 10, "7"},
          {44, 10, "6"},
          {43, 0, "5"},
          {42, 0, "4"},
          {41, 0, "3"},
          {40, 0, "2"}}},
    };
    // In the ten-entry case only entries 0 to 7 get badges; cells 48 and 49 draw none.
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mBadges.size());
        aKeeper->mTargets = c.mQueue;
        aKeeper->mTargetCell = c.mTarget;
        mScreen.mCalls.clear();
        mFont->mDrawn.clear();
        mView->DrawTargetBadges(mGraphics.get());
        std::vector<ImageCall> aBadges = BlitsOf(mView->mSequenceBgImage);
        ASSERT_EQ(aBadges.size(), c.mBadges.size());
        ASSERT_EQ(mFont->mDrawn.size(), c.mBadges.size());
        for (size_t i = 0; i < c.mBadges.size(); ++i)
        {
            const RectangleCell& aCell = Cell(c.mBadges[i].mCell);
            EXPECT_EQ(aBadges[i].mX, aCell.mX + c.mBadges[i].mShift);
            EXPECT_EQ(aBadges[i].mY, aCell.mY);
            EXPECT_EQ(mFont->mDrawn[i].mText, c.mBadges[i].mLabel);
            // The label is written 20 pixels right of the badge's left and 30 below the cell's
            // top.
            EXPECT_EQ(mFont->mDrawn[i].mX, aCell.mX + c.mBadges[i].mShift + 20);
            EXPECT_EQ(mFont->mDrawn[i].mY, aCell.mY + 30);
            EXPECT_EQ(mFont->mDrawn[i].mColor, Ovra::Color(172, 65, 62, 255));
        }
    }

    // Standing in the target clears it, but only while the day runs.
    aKeeper->mTargets.clear();
    aKeeper->mTargetCell = C;
    aKeeper->mX = Cell(C).mCenterX;
    aKeeper->mY = Cell(C).mCenterY;
    mStage->mResultState = 1;
    mView->Draw(mGraphics.get());
    // During the result state the reached target stays; back in the day, Draw clears it to -1.
    EXPECT_EQ(aKeeper->mTargetCell, C);
    mStage->mResultState = 0;
    mView->Draw(mGraphics.get());
    EXPECT_EQ(aKeeper->mTargetCell, -1);
}

TEST_F(StageViewTest, TheBannerGrowsInOnTheClockAndEndsOnceAcknowledged)
{
    mView->mGoalImage = Picture(400, 150);
    mView->mTimeUpImage = Picture(400, 150);
    ViewManagement::ParticleSystem* aParticles = mView->mParticleSystem;
    // Lifetime -1 keeps the system alive once fired, so mAge tells whether a Draw fired it.
    aParticles->mParams.mLifetime = -1.0f; // endless: a fired system stays running
    mStage->mResultState = 1;
    mStage->mDayOver = 1;
    // Money equal to the pass line draws the time-up banner.
    mStage->mMoney = mStage->GetPassLine();

    struct Step
    {
        uint32_t mAdvance;
        bool mFired;
        float mScale;
    };
    // Elapsed totals run 0, 200, 251, 500, 1000, 1500 and 2500 ms; up to 500 the scale is 0.25
    // plus one thousandth per ms, 1000 reads 0.25 again and 1500 on stays at 1.0, while only 0 and
    // 200 fire the particles.
    const Step aSteps[] = {{0, true, 0.25f},    {200, true, 0.45f}, {51, false, 0.501f}, {249, false, 0.75f},
                           {500, false, 0.25f}, {500, false, 1.0f}, {1000, false, 1.0f}};
    mView->mLastDrawTick = 0;
    mView->mDayEndElapsed = 0;
    int anElapsed = 0;
    for (const Step& aStep : aSteps)
    {
        anElapsed += static_cast<int>(aStep.mAdvance);
        SCOPED_TRACE(anElapsed);
        mClock.Advance(aStep.mAdvance);
        // Stopped before each Draw, so an age other than -2 shows only this Draw's firing.
        aParticles->Stop(false);
        mScreen.mCalls.clear();
        mView->Draw(mGraphics.get());
        // mDayEndElapsed is the sum of the clock advances since it was zeroed.
        EXPECT_EQ(mView->mDayEndElapsed, anElapsed);
        EXPECT_EQ(aParticles->mAge != -2.0f, aStep.mFired);
        if (aStep.mFired)
        {
            EXPECT_EQ(std::tie(aParticles->mLocation.x, aParticles->mLocation.y),
                      std::make_tuple(400.0f, 300.0f));
        }
        std::vector<ImageCall> aBanner = mScreen.CallsOf("BltMatrix");
        ASSERT_EQ(aBanner.size(), 1u);
        EXPECT_EQ(aBanner[0].mSrcImage, mView->mTimeUpImage); // money equal to the pass line
        EXPECT_NEAR(aBanner[0].mMatrix.m[0][0], aStep.mScale, 0.001);
        EXPECT_NEAR(aBanner[0].mMatrix.m[1][1], aStep.mScale, 0.001);
        // Without acknowledgement the state stays 1, even past 1500 ms.
        EXPECT_EQ(mStage->mResultState, 1);
    }

    // Acknowledged: the next Draw past 1500 ms ends it.
    mStage->mMoney += 1;
    // State 2 with 2520 ms elapsed: this Draw moves to state 3, ends the day and kills and stops
    // the particles.
    mStage->mResultState = 2;
    aParticles->mParticlesAlive = 4;
    mClock.Advance(20);
    mScreen.mCalls.clear();
    mView->Draw(mGraphics.get());
    EXPECT_EQ(mScreen.CallsOf("BltMatrix")[0].mSrcImage, mView->mGoalImage);
    EXPECT_EQ(mStage->mResultState, 3);
    EXPECT_EQ(mStage->mDayOver, 0);
    EXPECT_EQ(aParticles->mParticlesAlive, 0);
    EXPECT_EQ(aParticles->mAge, -2.0f);

    // A pause between two Draws counts into the banner's time.
    mView->Activate();
    mView->Deactivate();
    mStage->mResultState = 2;
    mView->Draw(mGraphics.get());
    EXPECT_EQ(mStage->mResultState, 2);
    mClock.Advance(2000);
    mView->Draw(mGraphics.get());
    EXPECT_EQ(mView->mDayEndElapsed, 2000);
    EXPECT_EQ(mStage->mResultState, 3);
}

TEST_F(StageViewTest, WhileTheDayIsOverTheTopLayerIsFrozenAndHidden)
{
    SizedImage* aFloorStrip = Picture(20, 10);
    SizedImage* aMiddleStrip = Picture(20, 10);
    SizedImage* aTopStrip = Picture(20, 10);
    // Used as the template for all three layers; each AddAnim keeps the image it had when called,
    // which the strip checks below show.
    DCapAnim aStrip(aFloorStrip, 10, 10, 1000, -1, false);
    DCapAnim* aFloor = mView->mFloorAnims.AddAnim(&aStrip, 50, 50);
    aStrip.mImage = aMiddleStrip;
    DCapAnim* aMiddle = mView->mMiddleAnims.AddAnim(&aStrip, 50, 50);
    aStrip.mImage = aTopStrip;
    DCapAnim* aTop = mView->mTopAnims.AddAnim(&aStrip, 50, 50);

    mStage->mDayOver = 1;
    mView->Draw(mGraphics.get());
    // While the day is over, Draw advances the floor and middle layers by 5 here and leaves the
    // top layer at 0 and undrawn.
    EXPECT_EQ(std::tie(aFloor->mElapsed, aMiddle->mElapsed, aTop->mElapsed), std::make_tuple(5, 5, 0));
    EXPECT_FALSE(BlitsOf(aFloorStrip).empty());
    EXPECT_FALSE(BlitsOf(aMiddleStrip).empty());
    EXPECT_TRUE(BlitsOf(aTopStrip).empty());

    mStage->mDayOver = 0;
    mView->Draw(mGraphics.get());
    // Once the day runs again, the top layer advances and draws.
    EXPECT_EQ(aTop->mElapsed, 5);
    EXPECT_FALSE(BlitsOf(aTopStrip).empty());
}

TEST_F(StageViewTest, CagesAndSpotsStandTheirItemsOrTintAPlaceholder)
{
    SizedImage* aCarpet = Picture(80, 66);
    mApp->mImages[Ovra::IMG_CARPET1] = aCarpet;
    User* aUser = mApp->mUser;
    SizedImage* aTall = Picture(70, 90);
    aUser->mRewardItems[12].mImage = aTall;
    // Slot 1 holds the 70 by 90 item; slots 0 and 2 hold none.
    aUser->mCageItems[0] = 0;
    aUser->mCageItems[1] = 12;
    aUser->mCageItems[2] = 0;

    mView->DrawCages(mGraphics.get(), true, true);
    std::vector<ImageCall> anItems = BlitsOf(aTall);
    ASSERT_EQ(anItems.size(), 1u);
    const RectangleCell& aCage = Cell(mStage->mCageSlots[1].mCell);
    EXPECT_EQ(anItems[0].mX, aCage.mX);
    // The cage item stands on the cell's bottom: top plus the 66-pixel cell height minus the
    // 90-pixel picture height.
    EXPECT_EQ(anItems[0].mY, aCage.mY + 66 - 90);
    // Each empty cage draws the carpet tinted (140, 200, 205) on its cell.
    std::vector<ImageCall> aPlaceholders = BlitsOf(aCarpet);
    ASSERT_EQ(aPlaceholders.size(), 2u);
    for (int i : {0, 1})
    {
        const RectangleCell& aCell = Cell(mStage->mCageSlots[i * 2].mCell);
        EXPECT_EQ(aPlaceholders[i].mX, aCell.mX);
        EXPECT_EQ(aPlaceholders[i].mY, aCell.mY);
        EXPECT_EQ(aPlaceholders[i].mColor, Ovra::Color(140, 200, 205));
    }
    std::vector<ImageCall> anOvers = BlitsOf(mView->mCarpetOverImage);
    // Two carpet-over frames, the first at cage 0's cell plus (15, 25).
    ASSERT_EQ(anOvers.size(), 2u);
    EXPECT_EQ(anOvers[0].mX, Cell(mStage->mCageSlots[0].mCell).mX + 15);
    EXPECT_EQ(anOvers[0].mY, Cell(mStage->mCageSlots[0].mCell).mY + 25);

    // Spots: A is the decoration bonus's cell, B the pet care's.
    struct Spot
    {
        bool mA;
        int mCell;
        Ovra::Color mTint;
    };
    // An empty decoration bonus spot tints the carpet (255, 10, 10); an empty pet care spot tints
    // it (10, 255, 10).
    for (const Spot& aSpot : {Spot{true, mStage->mDecorationBonusSlot.mCell, Ovra::Color(255, 10, 10)},
                              Spot{false, mStage->mPetCareSlot.mCell, Ovra::Color(10, 255, 10)}})
    {
        SCOPED_TRACE(aSpot.mA);
        aUser->mDecorationBonusItem = 0;
        aUser->mPetCareItem = 0;
        mScreen.mCalls.clear();
        if (aSpot.mA)
            mView->DrawFloorSpotA(mGraphics.get(), true, false);
        else
            mView->DrawFloorSpotB(mGraphics.get(), true, false);
        std::vector<ImageCall> aTinted = BlitsOf(aCarpet);
        ASSERT_EQ(aTinted.size(), 1u);
        EXPECT_EQ(aTinted[0].mX, Cell(aSpot.mCell).mX);
        EXPECT_EQ(aTinted[0].mColor, aSpot.mTint);
        // The third argument false draws no carpet-over frame.
        EXPECT_TRUE(BlitsOf(mView->mCarpetOverImage).empty());

        (aSpot.mA ? aUser->mDecorationBonusItem : aUser->mPetCareItem) = 12;
        mScreen.mCalls.clear();
        if (aSpot.mA)
            mView->DrawFloorSpotA(mGraphics.get(), true, false);
        else
            mView->DrawFloorSpotB(mGraphics.get(), true, false);
        std::vector<ImageCall> aPlaced = BlitsOf(aTall);
        ASSERT_EQ(aPlaced.size(), 1u);
        EXPECT_EQ(aPlaced[0].mX, Cell(aSpot.mCell).mX);
        // Unlike a cage item, a spot item is drawn at the cell's top, not stood on its bottom.
        EXPECT_EQ(aPlaced[0].mY, Cell(aSpot.mCell).mY); // not standing
        EXPECT_TRUE(BlitsOf(aCarpet).empty());
    }

    // Chairs: a carpet under each, the chair only for the three chair items.
    SizedImage* aCarpet2 = Picture(80, 66);
    mApp->mImages[Ovra::IMG_CARPET2] = aCarpet2;
    const size_t aChairs = mStage->mCustomerChairList.mChairs.size();
    ASSERT_GT(aChairs, 0u);
    // A carpet goes under every chair for each item; only items 17, 25 and 30 also draw the item
    // on each chair.
    for (int anItem : {17, 25, 30, 18, 0})
    {
        SCOPED_TRACE(anItem);
        aUser->mRewardItems[anItem].mImage = aTall;
        aUser->mDecorationItem = anItem;
        mScreen.mCalls.clear();
        mView->DrawWaitingArea(mGraphics.get(), false);
        EXPECT_EQ(BlitsOf(aCarpet2).size(), aChairs);
        const bool aChair = anItem == 17 || anItem == 25 || anItem == 30;
        EXPECT_EQ(BlitsOf(aTall).size(), aChair ? aChairs : 0u);
        // Cleared so the next item's count sees only its own picture.
        aUser->mRewardItems[anItem].mImage = nullptr;
    }
}
// A picture of 32-bit pixels, each a function of its place and theSeed, fully opaque.
std::unique_ptr<Ovra::MemoryImage> PatternImage(int theWidth, int theHeight, uint32_t theSeed)
{
    // Each channel is masked to 8 bits: seed 1 at (0, 0) gives red 37, green 11 and blue 1, so
    // 0xFF250B01.
    auto anImage = std::make_unique<Ovra::MemoryImage>();
    std::vector<uint32_t> aBits(static_cast<size_t>(theWidth) * theHeight);
    for (int y = 0; y < theHeight; ++y)
        for (int x = 0; x < theWidth; ++x)
            aBits[static_cast<size_t>(y) * theWidth + x] =
                0xFF000000u | ((theSeed * 37u + x * 5u) & 0xFF) << 16 |
                ((theSeed * 11u + y * 7u) & 0xFF) << 8 | (((x ^ y) * 3u + theSeed) & 0xFF);
    anImage->SetBits(aBits.data(), theWidth, theHeight, true);
    return anImage;
}

// Copies the pixels into an ImageLib image of the given size and writes it as PNG; returns whether
// the write succeeded.
bool WriteCrop(const std::string& thePath, const std::vector<uint32_t>& thePixels, int theWidth,
               int theHeight)
{
    ImageLib::Image anImage;
    anImage.mWidth = theWidth;
    anImage.mHeight = theHeight;
    anImage.mBits = new uint32_t[thePixels.size()];
    std::copy(thePixels.begin(), thePixels.end(), anImage.mBits);
    return ImageLib::WritePNGImage(thePath, &anImage);
}

// The shelf of a fixed scene, drawn in software on 32-bit pixels, against the checked-in crop.
// The stock texts are recorded, not drawn: glyphs depend on the machine's fonts.
TEST_F(StageViewTest, TheShelfOfAFixedSceneMatchesItsGoldenCrop)
{
    // The test owns these pictures; the app slots pointing at them are nulled before the vector
    // frees them.
    std::vector<std::unique_ptr<Ovra::MemoryImage>> aPictures;
    aPictures.push_back(PatternImage(210, 110, 1));
    mView->mTableImage = aPictures.back().get();
    aPictures.push_back(PatternImage(50, 18, 2));
    mView->mTable1Image = aPictures.back().get();
    for (int k = 0; k < 6; ++k)
    {
        aPictures.push_back(PatternImage(24, 24, 10 + k));
        mApp->mImages[Ovra::IMG_ITEM_0033 + k] = aPictures.back().get();
    }
    mView->mDrawOffsetX = -7;
    mView->mDrawOffsetY = 6;
    // Two rows of three stations: x 560, 600, 640 at y 450 and x 570, 610, 650 at y 510, kinds 1
    // to 6 with stocks -4, -1, 2, 5, 8, 11.
    for (int i = 0; i < 6; ++i)
        mStage->mSupplyShelf.InitStation(40, 40, 560 + 40 * (i % 3) + 10 * (i / 3), 450 + 60 * (i / 3), i + 1,
                                         i * 3 - 4, i);

    Ovra::MemoryImage aScreen;
    aScreen.Create(800, 600);
    // Opaque black fill; MarkBitsChanged follows because the bits were written directly.
    std::fill(aScreen.GetBits(), aScreen.GetBits() + 800 * 600, 0xFF000000u);
    aScreen.MarkBitsChanged();
    {
        Ovra::Graphics g(&aScreen);
        mView->DrawSupplyShelf(&g, true);
    }
    for (int k = 0; k < 6; ++k)
        mApp->mImages[Ovra::IMG_ITEM_0033 + k] = nullptr;
    // The six stock texts were recorded, not drawn, so they leave no pixels in the crop.
    EXPECT_EQ(mFont->mDrawn.size(), 6u);

    // The crop runs to the screen's right and bottom edges exactly: 480 + 320 = 800 and 380 + 220
    // = 600.
    constexpr int CROP_X = 480, CROP_Y = 380, CROP_W = 320, CROP_H = 220;
    std::vector<uint32_t> aCrop;
    const uint32_t* aBits = aScreen.GetBits();
    for (int y = CROP_Y; y < CROP_Y + CROP_H; ++y)
        for (int x = CROP_X; x < CROP_X + CROP_W; ++x)
            aCrop.push_back(aBits[y * 800 + x] | 0xFF000000u);

    const std::string aGolden = std::string(OVRA_TEST_FIXTURES) + "/views/shelf-crop.png";
    // With the variable set, the crop is written first and then read back, so that run compares
    // the crop with itself.
    if (std::getenv("OVRA_UPDATE_GOLDEN") != nullptr)
    {
        ASSERT_TRUE(WriteCrop(aGolden, aCrop, CROP_W, CROP_H));
    }
    std::unique_ptr<ImageLib::Image> anExpected(ImageLib::GetPNGImage(aGolden));
    ASSERT_NE(anExpected, nullptr) << aGolden << " (OVRA_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(anExpected->mWidth, CROP_W);
    ASSERT_EQ(anExpected->mHeight, CROP_H);
    // FAIL() returns from the test, so only the first differing pixel is reported; both crops are
    // written to the temp directory for inspection.
    for (int i = 0; i < CROP_W * CROP_H; ++i)
    {
        if (anExpected->mBits[i] == aCrop[i])
            continue;
        const std::string aDir = ::testing::TempDir();
        const std::string aGot = aDir + "shelf-crop-got.png";
        const std::string aWanted = aDir + "shelf-crop-expected.png";
        WriteCrop(aGot, aCrop, CROP_W, CROP_H);
        WriteCrop(aWanted, std::vector<uint32_t>(anExpected->mBits, anExpected->mBits + CROP_W * CROP_H),
                  CROP_W, CROP_H);
        // The index maps back to screen coordinates: x is CROP_X plus i modulo the width, y is
        // CROP_Y plus i divided by it.
        FAIL() << "first difference at (" << CROP_X + i % CROP_W << ", " << CROP_Y + i / CROP_W << "): got "
               << std::hex << aCrop[i] << ", expected " << anExpected->mBits[i] << "; written: " << aGot
               << " and " << aWanted;
    }
}
} // namespace
} // namespace ovratest

// Each case: a window's start and target, the step, whether it stops at the target, and where
// three Draws leave it.
TEST(SlidingWindowsTest, StepTowardTheTargetAndDrawOnlyWindowsWithAPicture)
{
    // A window's start, target and step, whether it stops at the target, and its x after three
    // calls.
    struct Case
    {
        int mStart, mTarget, mStep;
        bool mStopAtTarget;
        int mAfterThree;
    };
    const Case CASES[] = {
        {0, 12, 4, false, 12}, // lands on it
        {20, 8, 4, false, 8},  // from the right
        {0, 6, 4, false, 4},   // 4, 8, 4: swings about it
        {0, 6, 4, true, 6},    // 4, 6, 6
        {10, 3, 4, true, 3},   // 6, 3, 3
        {5, 5, 4, false, 5},   // already there
    };
    // One 10 by 10 picture shared by every case's moving window.
    ovratest::SizedImage aPicture(10, 10);
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(testing::Message()
                     << c.mStart << " -> " << c.mTarget << (c.mStopAtTarget ? " stop" : ""));
        ovratest::RecordingImage aScreen(800, 600);
        Ovra::Graphics g(&aScreen);
        // Window 0 starts at mStart, y 7, with the case's target; window 1 has no picture and
        // target 50.
        ViewManagement::TutorialWindow aWindows[2] = {{&aPicture, c.mStart, 7, c.mTarget},
                                                      {nullptr, 0, 0, 50}};
        // Each call moves the window one step and then draws it, so the third draw is at the final
        // x.
        for (int i = 0; i < 3; ++i)
            ViewManagement::DrawSlidingWindows(&g, aWindows, c.mStep, c.mStopAtTarget);
        EXPECT_EQ(aWindows[0].mX, c.mAfterThree);
        EXPECT_EQ(aWindows[1].mX, 0); // no picture: neither moved nor drawn
        // Three calls, one draw each: only the window with a picture is drawn.
        ASSERT_EQ(aScreen.mCalls.size(), 3u);
        EXPECT_EQ(aScreen.mCalls.back().mSrcImage, &aPicture);
        EXPECT_EQ(aScreen.mCalls.back().mX, c.mAfterThree);
        EXPECT_EQ(aScreen.mCalls.back().mY, 7);
    }
}
