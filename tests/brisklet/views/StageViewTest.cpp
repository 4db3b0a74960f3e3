// The shop-floor view: construction from the image cache, activation, the menu button, the
// layers and the floor's fixed objects, drawn into a recording screen.
#include "tests/brisklet/views/ViewTestSupport.h"

#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/LoadingList.h"
#include "brisklet/views/CountryView.h"
#include "brisklet/views/ParticleSystem.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/widgets/ButtonWidget.h"

#include <algorithm>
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
    struct Text
    {
        std::string mText;
        int mX, mY;
        Ovra::Color mColor;
    };
    std::vector<Text> mDrawn;
    TextFont() : Ovra::SysFont("DejaVu Sans", 14) {}
    void DrawString(Ovra::Graphics*, int x, int y, const std::string& theString, const Ovra::Color& theColor,
                    const Ovra::TRectangle<int>&) override
    {
        mDrawn.push_back({theString, x, y, theColor});
    }
};

class StageViewTest : public ViewTest
{
protected:
    std::unique_ptr<StageManagement::EnglandStage> mStage;
    StageView* mView = nullptr;
    std::vector<std::unique_ptr<SizedImage>> mPictures;
    TextFont* mFont = nullptr; // the view's

    void SetUp() override
    {
        ViewTest::SetUp();
        mStage = std::make_unique<StageManagement::EnglandStage>();
        mStage->Init(mApp.get(), mBoard.get());
        mView = mStage->mShopView;
        mFont = new TextFont();
        delete mView->mFont;
        mView->mFont = mFont;
        mScreen.mCalls.clear();
    }

    void TearDown() override
    {
        mBoard->mCurrentView = nullptr;
        for (Ovra::Image*& anImage : mApp->mImages)
            for (auto& aPicture : mPictures)
                if (anImage == aPicture.get())
                    anImage = nullptr;
        mStage.reset();
        ViewTest::TearDown();
    }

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

    const RectangleCell& Cell(int theCell) const { return mView->mFloorGrid->mCells[theCell]; }
};

TEST_F(StageViewTest, ConstructionTakesItsPicturesInTheCachesOrder)
{
    // The stage's views filled the cache: empty it so that every request loads.
    ImageCache& aCache = mApp->mImageCache;
    for (auto& anEntry : aCache.mPathMap)
        delete anEntry.second;
    aCache.mPathMap.clear();
    for (auto& anEntry : aCache.mIdMap)
        delete anEntry.second;
    aCache.mIdMap.clear();
    mApp->mLoads.clear();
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
    EXPECT_EQ(aFresh.mMenuButtonImage, aCache.mIdMap[47]);
    EXPECT_EQ(aFresh.mMenuButtonOverImage, aCache.mIdMap[48]);
    EXPECT_EQ(aFresh.mPanelImage, aFresh.mPanelImage2);

    struct Row
    {
        int mTemplate;
        const char* mPath;
        int mCelWidth, mDuration, mLoops;
        bool mRemove;
    };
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
        EXPECT_EQ(std::tie(aTemplate.mCelWidth, aTemplate.mCelHeight, aTemplate.mDuration, aTemplate.mLoops,
                           aTemplate.mRemoveWhenDone),
                  std::make_tuple(aRow.mCelWidth, aTemplate.mImage->mHeight, aRow.mDuration, aRow.mLoops,
                                  aRow.mRemove))
            << aRow.mTemplate;
    }
    EXPECT_EQ(aFresh.mAnimTemplates[ViewManagement::COUNTRY_ITEM_TEMPLATE].mImage, nullptr);
    EXPECT_EQ(aFresh.mBlessAnimTemplate.mImage, mApp->mBlessImage);
    EXPECT_EQ(std::tie(aFresh.mBlessAnimTemplate.mCelWidth, aFresh.mBlessAnimTemplate.mCelHeight,
                       aFresh.mBlessAnimTemplate.mDuration, aFresh.mBlessAnimTemplate.mLoops),
              std::make_tuple(100, aFresh.mMenuButtonImage->mHeight, 600, -1));

    EXPECT_EQ(std::tie(aFresh.mFloorGrid->mRows, aFresh.mFloorGrid->mCols, aFresh.mFloorGrid->mCellWidth,
                       aFresh.mFloorGrid->mCellHeight),
              std::make_tuple(9, 10, 80, 66));
    EXPECT_EQ(std::tie(aFresh.mTablePos.mX, aFresh.mTablePos.mY), std::make_tuple(526, 421));
    ASSERT_NE(aFresh.mParticleSystem, nullptr);
    ASSERT_NE(aFresh.mStarImage, nullptr);
    EXPECT_EQ(aFresh.mStarImage->mFilePath, "particle/star.png");
}
TEST_F(StageViewTest, ActivatePutsTheMenuButtonAndTheCountryItemOnTheTrashCell)
{
    for (int i = 0; i < 9; ++i)
        mApp->mImages[Ovra::IMG_ITEM_0082 + i] = Picture(80 * 8, 50);
    // The nine pictures run consecutively through the last country's.
    EXPECT_EQ(Ovra::IMG_ITEM_0081, Ovra::IMG_ITEM_0082 + 8);
    EXPECT_STREQ(Ovra::gLoadingImages[Ovra::IMG_ITEM_0082 + 7].mPath, "Artwork/fx/Item_0087");
    EXPECT_STREQ(Ovra::gLoadingImages[Ovra::IMG_ITEM_0082 + 8].mPath, "Artwork/gamming/Item_0081");

    struct Row
    {
        int mMission;
        int mItem; // -1: none
    };
    for (const Row& aRow :
         {Row{37, Ovra::IMG_ITEM_0082 + 7}, Row{40, Ovra::IMG_ITEM_0081}, Row{0, Ovra::IMG_ITEM_0082},
          Row{44, Ovra::IMG_ITEM_0081}, Row{45, -1}, Row{-1, -1}})
    {
        SCOPED_TRACE(aRow.mMission);
        mView->mAnimTemplates[ViewManagement::COUNTRY_ITEM_TEMPLATE] = DCapAnim();
        mApp->mUser->mMissionNumber = aRow.mMission;
        mView->mDayEndElapsed = 700;
        mView->mLastDrawTick = 5;
        mView->mBarStarShown = 1;
        mView->Activate();

        ASSERT_NE(mView->mMenuButton, nullptr);
        EXPECT_EQ(mView->mMenuButton->mId, ViewManagement::MENU_BUTTON_ID);
        EXPECT_EQ(mView->mMenuButton->mX, 10);
        EXPECT_EQ(mView->mMenuButton->mY, 540);
        EXPECT_EQ(mView->mMenuButton->mWidth, mView->mMenuButtonImage->mWidth);
        EXPECT_EQ(mView->mMenuButton->mHeight, mView->mMenuButtonImage->mHeight);
        EXPECT_EQ(std::tie(mView->mDayEndElapsed, mView->mLastDrawTick, mView->mBarStarShown),
                  std::make_tuple(0, 0u, 0));
        EXPECT_EQ(mView->mTutorialWindows[0].mY, -1000);
        EXPECT_EQ(mView->mTutorialWindows[1].mY, -1000);

        if (aRow.mItem < 0)
        {
            EXPECT_TRUE(mView->mFloorAnims.mAnims.empty());
            EXPECT_TRUE(mView->mFixedAnims.empty());
        }
        else
        {
            const DCapAnim& aTemplate = mView->mAnimTemplates[ViewManagement::COUNTRY_ITEM_TEMPLATE];
            EXPECT_EQ(aTemplate.mImage, mApp->mImages[aRow.mItem]);
            EXPECT_EQ(std::tie(aTemplate.mCelWidth, aTemplate.mCelHeight, aTemplate.mDuration,
                               aTemplate.mLoops, aTemplate.mRemoveWhenDone),
                      std::make_tuple(80, mView->mMenuButtonImage->mHeight, 600, 0, false));
            ASSERT_EQ(mView->mFloorAnims.mAnims.size(), 1u);
            ASSERT_EQ(mView->mFixedAnims.size(), 1u);
            DCapAnim* aCopy = mView->mFixedAnims[0];
            EXPECT_EQ(aCopy, mView->mFloorAnims.mAnims[0]);
            const RectangleCell& aTrash = Cell(mStage->mTrashSlot.mCell);
            EXPECT_EQ(aCopy->mX, aTrash.mX + 40);
            EXPECT_EQ(aCopy->mY, aTrash.mY + aTemplate.mCelHeight / 2);
            // Loop count 0: never advances.
            mView->mFloorAnims.UpdateAndDraw(mGraphics.get(), 5000);
            EXPECT_EQ(aCopy->mFrame, 0);
            ASSERT_EQ(mView->mFloorAnims.mAnims.size(), 1u);
        }
        mView->Deactivate();
    }
}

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

TEST_F(StageViewTest, DeactivateEmptiesTheBoardAndTheFloorLayerOnly)
{
    std::vector<std::string> aLog;
    DeactivateLog aView(mStage.get(), mApp.get(), mBoard.get(), &aLog);
    mApp->mImages[Ovra::IMG_ITEM_0082] = Picture(640, 50);
    mApp->mUser->mMissionNumber = 1;
    aView.Activate();
    Ovra::ButtonWidget* aButton = aView.mMenuButton;
    DCapAnim* aTop = aView.mTopAnims.AddAnim(&aView.mAnimTemplates[1], 10, 10);
    DCapAnim* aMiddle = aView.mMiddleAnims.AddAnim(&aView.mAnimTemplates[8], 530, 50);
    aView.AddFX(95, 95, 10, 10, 40, 8, 0, false, false, 0, 1);
    aView.mParticleSystem->FireAt(400, 300);
    aView.mParticleSystem->mParticlesAlive = 3; // no particle file here: stand-ins for live ones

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
    EXPECT_NE(aView.mParticleSystem->mAge, -2.0f);
}

TEST_F(StageViewTest, ClearTopLayerEmptiesItAndLeavesNoPetPointingIntoIt)
{
    Pet* aPet = mStage->mPetList.AddPet(44, 1, 1, 0, 600, 297, 80, 75, 0, 34);
    aPet->mGrownAnim = mView->mTopAnims.AddAnim(&mView->mAnimTemplates[0], 600, 280);
    aPet->mMarkAnim = mView->mTopAnims.AddAnim(&mView->mBlessAnimTemplate, 600, 280);
    mView->mTopAnims.AddAnim(&mView->mAnimTemplates[4], 100, 100);
    mView->ClearTopLayer();
    EXPECT_TRUE(mView->mTopAnims.mAnims.empty());
    EXPECT_EQ(aPet->mGrownAnim, nullptr);
    EXPECT_EQ(aPet->mMarkAnim, nullptr);
    mView->Draw(mGraphics.get()); // nothing left to touch a freed animation
}
} // namespace
} // namespace ovratest
