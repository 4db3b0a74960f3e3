// The title screen: the two logo fades with the logo sound, counted by its update (directly
// and through the main loop on the fake clock), the logos and the progress bar as drawn,
// and the link that appears when loading completes.
#include "brisklet/shell/TitleScreen.h"

#include "brisklet/resources/Resources.h"
#include "tests/brisklet/shell/GameAppTestApp.h"
#include "tests/ovraappframework/graphics/ImageTestUtil.h"
#include "tests/ovraappframework/graphics/TestFont.h"

#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <memory>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Colours are ARGB with alpha in the top byte, as the shifts in the pixel checks read them.
constexpr uint32_t BLACK = 0xFF000000;
constexpr uint32_t BACKGROUND_BLUE = 0xFF0000FF;
constexpr uint32_t BAR_GREEN = 0xFF00FF00;

// Records sound ids instead of playing them, so tests can check which sound plays and after how
// many updates.
class SoundApp : public TestGameApp
{
public:
    std::vector<int> mSamples;
    void PlaySample(int theSoundId) override { mSamples.push_back(theSoundId); }
};

class TitleScreenTest : public AppTest
{
protected:
    TestFont mFont;
    // Both logos are 4 by 3 and solid, white then red, so the pixel at (3, 2) shows the logo's
    // tint directly.
    std::unique_ptr<MemoryImage> mLogo1 = MakeImage(4, 3, 0xFFFFFFFF);
    std::unique_ptr<MemoryImage> mLogo2 = MakeImage(4, 3, 0xFFFF0000);
    std::unique_ptr<MemoryImage> mLoadingBg = MakeImage(4, 3, BACKGROUND_BLUE);
    // 300 pixels wide, the width of a full bar in the progress cases.
    std::unique_ptr<MemoryImage> mLoadingBar = MakeImage(300, 2, BAR_GREEN);
    std::unique_ptr<SoundApp> mApp;
    std::unique_ptr<TitleScreen> mScreen;

    // The globals are set before the screen is built, so whatever the screen reads from them while
    // constructing and drawing refers to this fixture's images and font.
    void SetUp() override
    {
        AppTest::SetUp();
        FONT_DEFAULT = &mFont;
        IMAGE_LOGO1 = mLogo1.get();
        IMAGE_LOGO2 = mLogo2.get();
        IMAGE_LOADING_BG = mLoadingBg.get();
        IMAGE_LOADING_BAR = mLoadingBar.get();
        mApp = std::make_unique<SoundApp>();
        mApp->mWidth = 800;
        mApp->mHeight = 600;
        // 400 tasks keep the progress arithmetic plain: 200 done is half of the 300-pixel bar.
        mApp->mNumLoadingThreadTasks = 400;
        mScreen = std::make_unique<TitleScreen>(mApp.get());
        mScreen->Resize(0, 0, 800, 600);
    }

    // mWidgetManager is set only when a test added the screen, and the screen leaves the manager
    // before it is destroyed; the globals are reset so no later test sees this fixture's freed
    // images.
    void TearDown() override
    {
        if (mScreen->mWidgetManager != nullptr)
            mApp->mWidgetManager->RemoveWidget(mScreen.get());
        mScreen.reset();
        mApp.reset();
        FONT_DEFAULT = nullptr;
        IMAGE_LOGO1 = IMAGE_LOGO2 = IMAGE_LOADING_BG = IMAGE_LOADING_BAR = nullptr;
        AppTest::TearDown();
    }

    void Updates(int theCount)
    {
        for (int i = 0; i < theCount; ++i)
            mScreen->Update();
    }

    std::unique_ptr<MemoryImage> DrawScreen()
    {
        // Grey fill, so any pixel the screen left undrawn would show up as neither black nor an
        // expected colour.
        auto aScreen = MakeImage(800, 600, 0xFF808080);
        Graphics g(aScreen.get());
        mScreen->Draw(&g);
        return aScreen;
    }
};

TEST_F(TitleScreenTest, LinkSitsCentredAboveTheBottomAndWaitsForLoadingToComplete)
{
    HyperlinkWidget* aLink = mScreen->mContinueLink;
    ASSERT_NE(aLink, nullptr);
    EXPECT_TRUE(mScreen->HasWidget(aLink));
    EXPECT_EQ(aLink->mId, 1);
    EXPECT_EQ(aLink->mLabel, "CLICK TO CONTINUE");
    // 17 characters of 10 pixels; the font is 20 high.
    EXPECT_EQ(aLink->GetRect(), TRectangle<int>(400 - 85, 600 - 20 - 20, 170, 24));
    EXPECT_EQ(aLink->mColor, Color(0, 0, 0, 255));
    EXPECT_EQ(aLink->mOverColor, Color(0, 255, 0, 255));
    EXPECT_EQ(aLink->mUnderlineSize, 1);
    EXPECT_TRUE(aLink->mWantsHandCursor);
    EXPECT_FALSE(aLink->mVisible);
    EXPECT_TRUE(aLink->mDisabled);
    // The phase counts down: 2 while the first logo fades, 1 for the second, 0 for the loading
    // screen.
    EXPECT_EQ(mScreen->mLogoPhase, 2);

    mScreen->LoadingComplete();
    EXPECT_TRUE(aLink->mVisible);
    EXPECT_FALSE(aLink->mDisabled);
    // LoadingComplete also lowers the task total by 20, from 400 to 380.
    EXPECT_EQ(mApp->mNumLoadingThreadTasks, 380);
}

TEST_F(TitleScreenTest, EachLogoFadesInOneStepAndOutTwoStepsWithTheSoundBetween)
{
    struct Step
    {
        int mUpdates; // total so far
        int mAlpha;
        int mPhase;
        bool mFadingIn;
        size_t mSounds;
    };
    // Alpha rises 1 per update to 255 at update 255, then falls 2 per update: 253 at 256, 255 - 2
    // * 127 = 1 at 382, and 0 at 383, where the phase drops and sound 55 plays. The second logo
    // repeats this 383 updates later (255 at 638, 0 at 766) with no sound, and phase 0 then stays
    // put.
    const Step STEPS[] = {
        {1, 1, 2, true, 0},      {2, 2, 2, true, 0},    {254, 254, 2, true, 0}, {255, 255, 2, false, 0},
        {256, 253, 2, false, 0}, {382, 1, 2, false, 0}, {383, 0, 1, true, 1},   {384, 1, 1, true, 1},
        {638, 255, 1, false, 1}, {765, 1, 1, false, 1}, {766, 0, 0, true, 1},   {2000, 0, 0, true, 1},
    };
    int aDone = 0;
    for (const Step& aStep : STEPS)
    {
        // Steps hold cumulative counts, so only the difference is run each time.
        Updates(aStep.mUpdates - aDone);
        aDone = aStep.mUpdates;
        SCOPED_TRACE(aStep.mUpdates);
        EXPECT_EQ(mScreen->mAlpha, aStep.mAlpha);
        EXPECT_EQ(mScreen->mLogoPhase, aStep.mPhase);
        EXPECT_EQ(mScreen->mFadingIn, aStep.mFadingIn);
        EXPECT_EQ(mApp->mSamples.size(), aStep.mSounds);
    }
    EXPECT_EQ(mApp->mSamples, std::vector<int>{55});
}

TEST_F(TitleScreenTest, MainLoopRunsTheLogosInAboutSevenAndAHalfSeconds)
{
    mApp->mWidgetManager->AddWidget(mScreen.get());
    // 383 updates fall between 3810 and 3850 ms, about one per 10 ms, and the 766 for both logos
    // between 7000 and 7700 ms.
    RunUntil(*mApp, START_TICK + 3810);
    EXPECT_EQ(mScreen->mLogoPhase, 2);
    EXPECT_TRUE(mApp->mSamples.empty());
    RunUntil(*mApp, START_TICK + 3850);
    EXPECT_EQ(mScreen->mLogoPhase, 1);
    EXPECT_EQ(mApp->mSamples, std::vector<int>{55});
    // Longer than the loading procedure's 7000 ms wait for the logos.
    RunUntil(*mApp, START_TICK + 7000);
    EXPECT_EQ(mScreen->mLogoPhase, 1);
    RunUntil(*mApp, START_TICK + 7700);
    EXPECT_EQ(mScreen->mLogoPhase, 0);
    EXPECT_EQ(mApp->mSamples.size(), 1u);
}

TEST_F(TitleScreenTest, LogosDrawTintedByTheirAlphaOverBlack)
{
    struct Case
    {
        int mUpdates;
        int mRed, mGreen, mBlue; // of the logo's area; logo 1 is white, logo 2 red
    };
    const Case CASES[] = {
        {0, 0, 0, 0}, {128, 128, 128, 128}, {255, 255, 255, 255}, {383, 0, 0, 0}, {383 + 255, 255, 0, 0},
    };
    int aDone = 0;
    for (const Case& aCase : CASES)
    {
        Updates(aCase.mUpdates - aDone);
        aDone = aCase.mUpdates;
        SCOPED_TRACE(aCase.mUpdates);
        auto aScreen = DrawScreen();
        // (3, 2) is the bottom-right pixel of the 4 by 3 logo; a tolerance of 1 allows for
        // rounding when blending by alpha, as at alpha 128.
        uint32_t aPixel = PixelAt(*aScreen, 3, 2);
        EXPECT_NEAR(static_cast<int>((aPixel >> 16) & 0xFF), aCase.mRed, 1);
        EXPECT_NEAR(static_cast<int>((aPixel >> 8) & 0xFF), aCase.mGreen, 1);
        EXPECT_NEAR(static_cast<int>(aPixel & 0xFF), aCase.mBlue, 1);
        std::set<std::pair<int, int>> aLit;
        // Pixels that aren't black must be exactly the logo's rectangle at the top left, or none
        // at all when the logo is fully faded.
        if (aCase.mRed != 0)
            aLit = RectPixels(0, 0, 4, 3);
        EXPECT_EQ(PixelsNot(*aScreen, BLACK), aLit);
    }
}

TEST_F(TitleScreenTest, EveryStepThatChangesThePictureMarksTheScreenDirty)
{
    mApp->mWidgetManager->AddWidget(mScreen.get());
    auto aScreen = MakeImage(800, 600, 0);
    // The manager draws into this image; the pointer is cleared at the end because aScreen is
    // freed with the test.
    mApp->mWidgetManager->mImage = aScreen.get();
    struct Step
    {
        int mUpdates; // total so far
        bool mDirty;  // after the last of them
    };
    // Fading in and out, the turn, the change to the second logo and to the loading screen
    // all change the picture; the loading screen itself changes only with loading.
    const Step STEPS[] = {
        {1, true},   {255, true}, {256, true},  {383, true},  {384, true},
        {765, true}, {766, true}, {767, false}, {900, false},
    };
    int aDone = 0;
    for (const Step& aStep : STEPS)
    {
        SCOPED_TRACE(aStep.mUpdates);
        // Runs all but the last update, draws to clear the dirty flag, then runs the last alone so
        // mDirty reflects that update only.
        Updates(aStep.mUpdates - aDone - 1);
        aDone = aStep.mUpdates;
        mApp->mWidgetManager->DrawScreen();
        ASSERT_FALSE(mScreen->mDirty);
        Updates(1);
        EXPECT_EQ(mScreen->mDirty, aStep.mDirty);
    }
    // Loading that completes shows the full bar and the link at once.
    mApp->mWidgetManager->DrawScreen();
    mScreen->LoadingComplete();
    EXPECT_TRUE(mScreen->mDirty);
    mApp->mWidgetManager->mImage = nullptr;
}

TEST_F(TitleScreenTest, LoadingScreenDrawsTheBarsPartForTheProgress)
{
    Updates(766);
    ASSERT_EQ(mScreen->mLogoPhase, 0);
    struct Case
    {
        int mCompleted;
        bool mLoadingComplete;
        int mWidth;
    };
    const Case CASES[] = {
        {0, false, 0},                        // no bar at all
        {1, false, 0},                        // 0.75 pixels: still none
        {200, false, 150}, {391, false, 293}, // 0.9775 of 300
        {391, true, 300},                     // the total lowered to 380: capped at full
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mCompleted);
        mApp->mCompletedLoadingThreadTasks = aCase.mCompleted;
        if (aCase.mLoadingComplete)
            mScreen->LoadingComplete();
        // Bar width is completed / total * 300, truncated: 1 / 400 gives 0.75 and so 0, 391 / 400
        // gives 293.25 and so 293; after LoadingComplete, 391 / 380 exceeds 1 and is capped at
        // 300.
        EXPECT_EQ(mScreen->LoadingBarWidth(), aCase.mWidth);
        auto aScreen = DrawScreen();
        auto anExpected = RectPixels(0, 0, 4, 3);
        // The bar starts at (216, 407) and is 2 pixels high; the 4 by 3 background sits at the
        // origin, as the blue pixel at (0, 0) shows.
        auto aBar = RectPixels(216, 407, aCase.mWidth, 2);
        anExpected.insert(aBar.begin(), aBar.end());
        EXPECT_EQ(PixelsNot(*aScreen, BLACK), anExpected);
        EXPECT_EQ(PixelAt(*aScreen, 0, 0), BACKGROUND_BLUE);
        if (aCase.mWidth > 0)
        {
            EXPECT_EQ(PixelAt(*aScreen, 216 + aCase.mWidth - 1, 408), BAR_GREEN);
        }
    }
    // With 391 tasks done and the total lowered to 380, the app reports full progress.
    EXPECT_EQ(mApp->GetLoadingThreadProgress(), 1.0);
}

TEST_F(TitleScreenTest, LinkDrawsAsAChildOnlyOnceLoadingCompleted)
{
    mApp->mWidgetManager->AddWidget(mScreen.get());
    auto aScreen = MakeImage(800, 600, 0);
    mApp->mWidgetManager->mImage = aScreen.get();
    // The link draws with the test font, which records each text it draws, so the recorded texts
    // show whether the link was drawn.
    auto* aLinkFont = dynamic_cast<TestFont*>(mScreen->mContinueLink->mFont);
    ASSERT_NE(aLinkFont, nullptr);

    Updates(766);
    // MarkAllDirty makes the manager redraw everything, so an absent text means the hidden link
    // was skipped, not that nothing was drawn.
    mScreen->MarkAllDirty();
    mApp->mWidgetManager->DrawScreen();
    EXPECT_TRUE(aLinkFont->Texts().empty());

    mScreen->LoadingComplete();
    mScreen->MarkAllDirty();
    mApp->mWidgetManager->DrawScreen();
    ASSERT_EQ(aLinkFont->Texts(), std::vector<std::string>{"CLICK TO CONTINUE"});
    // Drawn within the link's box, in black while the mouse is elsewhere.
    const TextCall& aCall = aLinkFont->mCalls.back();
    // mColor, not mOverColor, since no mouse is over the link.
    EXPECT_EQ(aCall.mColor, Color(0, 0, 0, 255));
    EXPECT_EQ(aCall.mDestImage, aScreen.get());
    mApp->mWidgetManager->mImage = nullptr;
}
} // namespace
