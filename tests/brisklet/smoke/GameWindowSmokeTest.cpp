// The real game in a window on a virtual X server (run under xvfb-run by CTest): the title
// screen with the full loading bar and the link, read back from the window and kept as a
// PNG beside the test program.
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/TitleScreen.h"
#include "ovraappframework/media/ImageLib.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "platform/sdl/SdlTestWindow.h"
#include "platform/sdl/SdlWindow.h"

#include <cstdlib>
#include <memory>
#include <vector>

using namespace ovratest;

// SDL's X11 driver unloads the X libraries it loaded when video stops, and what they still
// hold then looks leaked to the leak checker; a hidden window kept to the end of the process
// keeps them loaded.
platform::SdlTestWindow* gKeepVideo = nullptr;

namespace
{
struct Screenshot
{
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::vector<uint32_t> mPixels; // 0xRRGGBB

    // The shown pixel at the centre of a pixel of the game's 800 x 600 picture.
    uint32_t AtPicture(int theX, int theY) const
    {
        int x = (2 * theX + 1) * mWidth / 1600;
        int y = (2 * theY + 1) * mHeight / 1200;
        return mPixels[static_cast<size_t>(y) * mWidth + x];
    }
};

class GameWindowSmokeTest : public GameStartTest
{
protected:
    void SetUp() override
    {
        if (std::getenv("OVRA_SMOKE_NO_XVFB") != nullptr)
            GTEST_SKIP()
                << "xvfb-run was not found; install xvfb and xauth (scripts/install-deps.sh) to run the "
                   "game window smoke test";
        GameStartTest::SetUp();
        if (gKeepVideo == nullptr)
            gKeepVideo = new platform::SdlTestWindow(1, 1);
    }

    void TearDown() override
    {
        if (std::getenv("OVRA_SMOKE_NO_XVFB") == nullptr)
            GameStartTest::TearDown();
    }
};

// Within the rounding of a 16-bit display mode in each channel.
bool Near(uint32_t theShown, uint32_t theExpected)
{
    for (int aShift : {0, 8, 16})
    {
        int aDiff =
            static_cast<int>((theShown >> aShift) & 0xFF) - static_cast<int>((theExpected >> aShift) & 0xFF);
        if (aDiff < -8 || aDiff > 8)
            return false;
    }
    return true;
}

void Capture(HWND theWindow, Screenshot* theShot)
{
    SDL_Window* aWindow = platform::GetSdlWindow(theWindow);
    if (!platform::GetWindowSurfaceSize(aWindow, &theShot->mWidth, &theShot->mHeight))
        return;
    for (int y = 0; y < theShot->mHeight; ++y)
        for (int x = 0; x < theShot->mWidth; ++x)
            theShot->mPixels.push_back(platform::ReadWindowPixel(aWindow, x, y));
}

void Save(const Screenshot& theShot, const std::string& thePath)
{
    ImageLib::Image anImage;
    anImage.mWidth = theShot.mWidth;
    anImage.mHeight = theShot.mHeight;
    anImage.mBits = new uint32_t[theShot.mPixels.size()];
    for (size_t i = 0; i < theShot.mPixels.size(); ++i)
        anImage.mBits[i] = 0xFF000000 | theShot.mPixels[i];
    EXPECT_TRUE(ImageLib::WritePNGImage(thePath, &anImage)) << thePath;
}
} // namespace

TEST_F(GameWindowSmokeTest, TheTitleScreenShowsTheFullBarAndTheLinkInARealWindow)
{
    Screenshot aShot;
    Ovra::TRectangle<int> aLink;
    {
        auto aGame = std::make_unique<StartedGame>();
        aGame->mOnShownAfterLoading = [&](StartedGame& theGame)
        {
            Capture(theGame.mHWnd, &aShot);
            Ovra::HyperlinkWidget* aWidget = theGame.mTitleScreen->mContinueLink;
            aLink = Ovra::TRectangle<int>(aWidget->mX, aWidget->mY, aWidget->mWidth, aWidget->mHeight);
        };
        aGame->Init();
        ASSERT_FALSE(aGame->mShuttingDown);
        ASSERT_EQ(platform::GetVideoDriverName(), "x11") << "expected a real X server";
        aGame->Start();
        EXPECT_TRUE(aGame->mClosedByUser);
    }

    Save(aShot, OVRA_SCREENSHOT);
    // A first start is full screen: the 800 x 600 picture fills the 4:3 desktop.
    ASSERT_GE(aShot.mWidth, 800);
    ASSERT_EQ(aShot.mWidth * 3, aShot.mHeight * 4);

    // The loading background's shading, the bar's fill at both ends (full), and the link's
    // black letters, which appear nowhere on the background.
    EXPECT_PRED2(Near, aShot.AtPicture(100, 300), 0x282850u);
    const int BAR_X = Ovra::TitleScreen::LOADING_BAR_X;
    const int BAR_Y = Ovra::TitleScreen::LOADING_BAR_Y;
    EXPECT_PRED2(Near, aShot.AtPicture(BAR_X + 4, BAR_Y + 3), 0x30A030u);
    EXPECT_PRED2(Near, aShot.AtPicture(BAR_X + 475, BAR_Y + 3), 0x30A030u);
    EXPECT_GT(aLink.mWidth, 100);
    int aBlack = 0;
    for (int y = aLink.mY; y < aLink.mY + aLink.mHeight; ++y)
        for (int x = aLink.mX; x < aLink.mX + aLink.mWidth; ++x)
            aBlack += aShot.AtPicture(x, y) == 0 ? 1 : 0;
    EXPECT_GT(aBlack, 100) << "no link text at " << aLink.mX << "," << aLink.mY;
}
