// The tutorial view nothing in the game makes: its window pictures by key, its background hook,
// a floor drawn without background or layers; and its hover areas.
#include "tests/brisklet/views/StageScreenTestSupport.h"

#include "brisklet/views/TutorialView.h"
#include "ovraappframework/display/DDImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace ovratest
{
namespace
{
using ViewManagement::HoverArea;
using ViewManagement::TutorialView;

// The arguments are width 40, height 20, x 100 and y 200, with kind 3. The centre is 100 + 40/2 =
// 120 and 200 + 20/2 = 210. The edges 100, 140, 200 and 220 all count as outside, so inside means
// x from 101 to 139 and y from 201 to 219.
TEST(HoverAreaTest, CentreStrictInsideAndLeavingDropsThePress)
{
    HoverArea anArea(40, 20, 100, 200, 3);
    EXPECT_EQ(anArea.mKind, 3);
    EXPECT_EQ(anArea.mCenterX, 120);
    EXPECT_EQ(anArea.mCenterY, 210);
    EXPECT_EQ(anArea.mHover, 0);
    EXPECT_FALSE(anArea.mPressed);
    struct Case
    {
        int x, y;
        bool mInside;
    };
    const Case aCases[] = {{101, 201, true},  {139, 219, true},  {100, 210, false}, {140, 210, false},
                           {120, 200, false}, {120, 220, false}, {0, 0, false}};
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(anArea.Contains(c.x, c.y), c.mInside);
        // Before each call, mHover is set to the opposite of the expected result and mPressed to
        // true. UpdateHover must therefore set mHover itself, and it must clear the press only
        // when the point is outside.
        anArea.mHover = 1 - c.mInside;
        anArea.mPressed = true;
        EXPECT_EQ(anArea.UpdateHover(c.x, c.y), c.mInside);
        EXPECT_EQ(anArea.mHover, c.mInside ? 1 : 0);
        EXPECT_EQ(anArea.mPressed, c.mInside) << "kept inside, dropped outside";
    }
}

// The view is built directly on the fixture's stage, app and board rather than taken from the
// board's view cache.
class TutorialViewTest : public StageScreenTest
{
protected:
    std::unique_ptr<TutorialView> mView;

    void SetUp() override
    {
        StageScreenTest::SetUp();
        mView = std::make_unique<TutorialView>(mStage.get(), mApp.get(), mBoard.get());
    }
    void TearDown() override
    {
        // If the view is still the board's current one, it is taken off before it is destroyed, so
        // the board is not left pointing at it.
        if (mBoard->mCurrentView == mView.get())
            mBoard->SetCurrentView(nullptr);
        mView.reset();
        StageScreenTest::TearDown();
    }
    static std::string PathOf(const Ovra::Image* theImage)
    {
        auto* anImage = dynamic_cast<const Ovra::DDImage*>(theImage);
        // Any image that is not a DDImage yields an empty path.
        return anImage ? anImage->mFilePath : "";
    }
};

// Activating the view the first time loads 37 pictures, in key order. Keys 2071 and 2072 share one
// path, keys 4111 to 4119 map to Window4_11_1 to Window4_11_9, and key 3051 maps to Window5_1_1.
// Deactivating and activating again adds no loads.
TEST_F(TutorialViewTest, TheFirstActivateLoadsTheThirtySevenWindowsInKeyOrderAndNoLaterOneLoadsAgain)
{
    // The load log is cleared so that only this activation's loads are counted.
    mApp->mLoads.clear();
    mBoard->SetCurrentView(mView.get());
    ASSERT_EQ(mApp->mLoads.size(), 37u);
    EXPECT_EQ(mView->mFloatingWindowImages.size(), 37u);
    EXPECT_NE(mView->mMenuButton, nullptr) << "the stage view's Activate ran first";
    // Down each column of keys, left column first.
    const std::pair<size_t, int> SPOTS[] = {{0, 1011},  {10, 2005}, {11, 2006},
                                            {23, 3052}, {24, 3053}, {36, 4119}};
    // Load index 0 is key 1011 and index 36 is key 4119. Ten loads come before key 2005, and key
    // 3053 directly follows key 3052.
    for (auto [anIndex, aKey] : SPOTS)
        EXPECT_EQ(mApp->mLoads[anIndex], PathOf(mView->mFloatingWindowImages.at(aKey))) << aKey;
    EXPECT_EQ(PathOf(mView->mFloatingWindowImages.at(2071)), "Image/Window2_6_1a");
    EXPECT_EQ(PathOf(mView->mFloatingWindowImages.at(2072)), "Image/Window2_6_1a");
    EXPECT_EQ(PathOf(mView->mFloatingWindowImages.at(2073)), "Image/Window2_6_1");
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(PathOf(mView->mFloatingWindowImages.at(4110 + n)), "Image/Window4_11_" + std::to_string(n));
    EXPECT_EQ(PathOf(mView->mFloatingWindowImages.at(3051)), "Image/Window5_1_1");

    mBoard->SetCurrentView(nullptr);
    mBoard->SetCurrentView(mView.get());
    EXPECT_EQ(mApp->mLoads.size(), 37u);
}

TEST_F(TutorialViewTest, TheBackgroundHookLoadsTheEnglishFloorButDrawNeverShowsItNorTheLayers)
{
    Ovra::Image* aBackground = nullptr;
    mView->LoadBackground(&aBackground);
    ASSERT_NE(aBackground, nullptr);
    EXPECT_EQ(PathOf(aBackground), "Image/bg_uk");
    // LoadBackground hands the new image to the caller, which owns it from here.
    std::unique_ptr<Ovra::Image> anOwned(aBackground);

    mBoard->SetCurrentView(mView.get());
    mView->mBackgroundImage = aBackground;
    auto aStrip = std::make_unique<SizedImage>(40, 40);
    DCapAnim aTemplate;
    // One 40 by 40 template is added to all three layers at different positions, so a draw of any
    // layer would show as a draw of aStrip.
    aTemplate.Init(aStrip.get(), 40, 40, 1000, -1, false);
    mView->mFloorAnims.AddAnim(&aTemplate, 100, 100);
    mView->mMiddleAnims.AddAnim(&aTemplate, 200, 200);
    mView->mTopAnims.AddAnim(&aTemplate, 300, 300);

    mScreen.mCalls.clear();
    mView->Draw(mGraphics.get());
    // This is cleared right after Draw because anOwned deletes the image while the view lives on
    // until TearDown.
    mView->mBackgroundImage = nullptr;
    bool aPanelDrawn = false;
    for (const ImageCall& aCall : mScreen.mCalls)
    {
        EXPECT_NE(aCall.mSrcImage, aBackground);
        EXPECT_NE(aCall.mSrcImage, aStrip.get()) << aCall.mOp;
        // The null check stops a null source image from matching a null mPanelImage2.
        aPanelDrawn |= aCall.mSrcImage != nullptr && aCall.mSrcImage == mView->mPanelImage2;
    }
    EXPECT_TRUE(aPanelDrawn) << "the top panel is among the floor's steps";
    // The layers were filled from the local template and strip, so they are emptied before those
    // go out of scope.
    mView->mFloorAnims.Clear();
    mView->mMiddleAnims.Clear();
    mView->mTopAnims.Clear();
}
} // namespace
} // namespace ovratest
