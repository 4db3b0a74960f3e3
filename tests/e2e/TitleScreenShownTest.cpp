// The title screen as a player sees it when nothing is touched: whatever order the logos and
// loading end in, the loading screen with its full bar and the link is drawn and shown.
#include "tests/e2e/FramedGame.h"

#include "brisklet/resources/Resources.h"
#include "brisklet/shell/TitleScreen.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

using namespace ovratest;

namespace
{
class TitleScreenShownTest : public GameDriverTest
{
};

TEST_F(TitleScreenShownTest, LoadingThatEndsBeforeTheLogosStillShowsTheLinkWithoutInput)
{
    FramedGame aGame;
    int aStep = 0;
    int aPhaseZeroAt = -1;
    int aPresentsThen = 0;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        Ovra::TitleScreen* aTitle = g.mTitleScreen;
        ++aStep;
        if (aStep == 1)
        {
            // Loading has completed; the second logo is still fading out, as on a machine
            // that loads faster than the logos play. It is on the screen.
            aTitle->mLogoPhase = 1;
            aTitle->mAlpha = 60;
            aTitle->mFadingIn = false;
            aTitle->MarkDirty();
            return;
        }
        if (aTitle->mLogoPhase != 0)
            return;
        if (aPhaseZeroAt < 0)
        {
            aPhaseZeroAt = aStep;
            aPresentsThen = g.mPresents;
            return;
        }
        // Two seconds with no input at all.
        if (aStep < aPhaseZeroAt + 200)
            return;
        EXPECT_GT(g.mPresents, aPresentsThen);
        // The loading background's shading, the bar full at both ends, the link's black text.
        EXPECT_TRUE(g.Near(100, 300, 0xC7DAE3)) << std::hex << g.Pixel(100, 300);
        const int BAR_X = Ovra::TitleScreen::LOADING_BAR_X;
        const int BAR_Y = Ovra::TitleScreen::LOADING_BAR_Y;
        EXPECT_TRUE(g.Near(BAR_X + 4, BAR_Y + 3, 0x30A030)) << std::hex << g.Pixel(BAR_X + 4, BAR_Y + 3);
        EXPECT_TRUE(g.Near(BAR_X + 475, BAR_Y + 3, 0x30A030)) << std::hex << g.Pixel(BAR_X + 475, BAR_Y + 3);
        const Ovra::HyperlinkWidget* aLink = aTitle->mContinueLink;
        EXPECT_GT(g.CountColour(aLink->mX, aLink->mY, aLink->mWidth, aLink->mHeight, 0x000000), 100);
        g.Quit();
    };
    aGame.Init();
    aGame.Start();
    EXPECT_GE(aPhaseZeroAt, 0);
}
} // namespace
