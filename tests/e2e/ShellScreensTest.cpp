// The main menu's options dialog, help and award album, and the reward pop-up and confirmation
// dialogs, driven through the real game on the sample data.
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/AwardView.h"
#include "brisklet/shell/ConfirmationDialog.h"
#include "brisklet/shell/HelpView.h"
#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/OptionDialog.h"
#include "brisklet/shell/PopUpRewardDlg.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/Mission.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/Checkbox.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "ovraappframework/widgets/Slider.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <cmath>

using namespace ovratest;

namespace
{
// Counts its destructions; a child of a dialog dies with it.
struct Tracer : public Ovra::Widget
{
    int* mCount;
    explicit Tracer(int* theCount) : mCount(theCount) {}
    ~Tracer() override { ++*mCount; }
};

// The game with a hook after each frame it shows, and the screen's pixels.
class FramedGame : public StartedGame
{
public:
    std::function<void(FramedGame&)> mOnFrame;

    void PresentFrame(Ovra::TRectangle<int>* theClipRect) override
    {
        StartedGame::PresentFrame(theClipRect);
        if (mOnFrame)
            mOnFrame(*this);
    }

    uint32_t Pixel(int x, int y)
    {
        Ovra::DDImage* aScreen = mDDInterface->GetScreenImage();
        return aScreen->GetBits()[y * aScreen->GetWidth() + x] & 0xFFFFFF;
    }

    // The screen keeps fewer bits per channel than the colours drawn.
    bool Near(int x, int y, uint32_t theRgb)
    {
        const uint32_t aPixel = Pixel(x, y);
        for (int aShift = 0; aShift < 24; aShift += 8)
            if (std::abs(static_cast<int>((aPixel >> aShift) & 0xFF) -
                         static_cast<int>((theRgb >> aShift) & 0xFF)) > 16)
                return false;
        return true;
    }

    int CountColour(int theX, int theY, int theWidth, int theHeight, uint32_t theRgb)
    {
        int aCount = 0;
        for (int y = theY; y < theY + theHeight; ++y)
            for (int x = theX; x < theX + theWidth; ++x)
                aCount += Near(x, y, theRgb);
        return aCount;
    }

    // The screen at (x, y) shows theImage's pixel (theImageX, theImageY), darkened to theShade.
    bool Shows(int x, int y, Ovra::Image* theImage, int theImageX, int theImageY, double theShade = 1.0)
    {
        auto* anImage = dynamic_cast<Ovra::DDImage*>(theImage);
        if (anImage == nullptr)
            return false;
        uint32_t aColour = anImage->GetBits()[theImageY * anImage->GetWidth() + theImageX];
        uint32_t anRgb = 0;
        for (int aShift = 0; aShift < 24; aShift += 8)
            anRgb |= static_cast<uint32_t>(((aColour >> aShift) & 0xFF) * theShade) << aShift;
        return Near(x, y, anRgb);
    }

    bool InManager(Ovra::Widget* theWidget)
    {
        return theWidget != nullptr && theWidget->mParent == mWidgetManager;
    }

    ViewManagement::MainMenuView* Menu()
    {
        return dynamic_cast<ViewManagement::MainMenuView*>(mBoard->mCurrentView);
    }
    template <class T> T* Current() { return dynamic_cast<T*>(mBoard->mCurrentView); }
};

// The main menu's buttons (top-left + 5).
constexpr int OPTIONS_X = 637, OPTIONS_Y = 245;
constexpr int HELP_X = 672, HELP_Y = 305;
constexpr int AWARDS_X = 641, AWARDS_Y = 365;

class ShellScreensTest : public GameDriverTest
{
protected:
    // A player named "abc" in slot 0 at theMission, written by the game itself in a run of its own.
    void MakePlayer(int theMission = 0)
    {
        auto aGame = std::make_unique<StartedGame>();
        aGame->mScript = [&](StartedGame& theGame)
        {
            theGame.mUser->mName = "abc";
            theGame.mUser->mMissionNumber = theMission;
            theGame.mUser->mIsNewUser = 0;
            theGame.mPlayerNames[0] = "abc";
            theGame.mCurPlayer = 0;
            EXPECT_TRUE(theGame.SaveUser(0));
            EXPECT_TRUE(theGame.SavePlayerList());
            theGame.Quit();
        };
        aGame->Init();
        aGame->Start();
    }

    static void ClickLink(StartedGame& theGame)
    {
        Ovra::HyperlinkWidget* aLink = theGame.mTitleScreen->mContinueLink;
        theGame.Click(aLink->mX + aLink->mWidth / 2, aLink->mY + aLink->mHeight / 2);
    }

    static void Run(StartedGame& theGame)
    {
        theGame.Init();
        theGame.Start();
        EXPECT_TRUE(theGame.mImageMisses.empty()) << theGame.mImageMisses.front();
    }
};

struct ControlPlace
{
    int x, y;
};
const ControlPlace OPTION_HOMES[] = {{412, 244}, {412, 314}, {401, 169}, {291, 380}, {410, 380}};

std::vector<Ovra::Widget*> Controls(Ovra::OptionDialog* d)
{
    return {d->mMusicSlider, d->mSfxSlider, d->mScreenModeCheckbox, d->mOkButton, d->mCancelButton};
}

TEST_F(ShellScreensTest, OptionsSlideInSetVolumesAtOnceCancelRestoresAndOkSwitchesTheMode)
{
    MakePlayer();
    FramedGame aGame;
    // Per frame while the first dialog slides: its controls' positions.
    std::vector<std::vector<ControlPlace>> aPlaces;
    Ovra::OptionDialog* aFirst = nullptr;
    aGame.mOnFrame = [&](FramedGame& g)
    {
        if (aFirst == nullptr && g.mBoard != nullptr && g.Menu() != nullptr)
            aFirst = g.Menu()->mOptionDialog;
        if (aFirst == nullptr || aPlaces.size() >= 22 || !g.InManager(aFirst))
            return;
        std::vector<ControlPlace> aFrame;
        for (Ovra::Widget* w : Controls(aFirst))
            aFrame.push_back({w->mX, w->mY});
        aPlaces.push_back(aFrame);
    };
    int aStep = 0;
    int aDestroyed = 0;
    bool aWindowedAtStart = false;
    aGame.mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        switch (aStep++)
        {
        case 0:
            ClickLink(g);
            break;
        case 1:
            g.SetMusicVolume(0.25);
            g.SetSfxVolume(0.5);
            aWindowedAtStart = g.mWindowed;
            g.Click(OPTIONS_X, OPTIONS_Y);
            break;
        case 2:
        {
            ASSERT_NE(aFirst, nullptr);
            EXPECT_EQ(aFirst, g.Menu()->mOptionDialog);
            EXPECT_EQ(g.mWidgetManager->mWidgets.back(), aFirst);
            EXPECT_DOUBLE_EQ(aFirst->mMusicSlider->mVal, 0.25);
            EXPECT_DOUBLE_EQ(aFirst->mSfxSlider->mVal, 0.5);
            EXPECT_EQ(aFirst->mScreenModeCheckbox->mChecked, g.mWindowed);
            aFirst->AddWidget(new Tracer(&aDestroyed));
            break;
        }
        default:
            if (aStep < 30)
                break;
            if (aStep == 30)
            {
                // The thumb to the track's left end: the music stops while the button is still down.
                const int aThumbX = 412 + static_cast<int>(0.25 * (200 - 24)) + 12;
                g.MoveTo(aThumbX, 244 + 10);
                g.Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(aThumbX, 254));
                g.MoveTo(300, 254);
            }
            else if (aStep == 31)
            {
                EXPECT_EQ(g.GetMusicVolume(), 0.0);
                EXPECT_DOUBLE_EQ(g.GetSfxVolume(), 0.5);
                g.Post(WM_LBUTTONUP, 0, MAKELPARAM(300, 254));
                g.Click(401 + 5, 169 + 5); // the box toggles; Cancel ignores it
                g.Click(410 + 5, 380 + 5);
            }
            else if (aStep == 32)
            {
                EXPECT_FALSE(g.InManager(aFirst));
                EXPECT_DOUBLE_EQ(g.GetMusicVolume(), 0.25);
                EXPECT_DOUBLE_EQ(g.GetSfxVolume(), 0.5);
                EXPECT_EQ(g.mWindowed, aWindowedAtStart);
                EXPECT_EQ(g.mWidgetManager->mWidgets.back(), g.mBoard);
                g.Click(OPTIONS_X, OPTIONS_Y);
            }
            else if (aStep == 33)
            {
                EXPECT_EQ(aDestroyed, 1);
                EXPECT_EQ(g.Menu()->mOptionDialog->mScreenModeCheckbox->mChecked, aWindowedAtStart);
            }
            else if (aStep == 56)
            {
                g.Click(401 + 5, 169 + 5);
                g.Click(291 + 5, 380 + 5);
            }
            else if (aStep == 57)
            {
                EXPECT_FALSE(g.InManager(g.Menu()->mOptionDialog));
                EXPECT_EQ(g.mWindowed, !aWindowedAtStart);
                g.Click(OPTIONS_X, OPTIONS_Y);
            }
            else if (aStep == 58)
            {
                EXPECT_EQ(g.Menu()->mOptionDialog->mScreenModeCheckbox->mChecked, !aWindowedAtStart);
                g.Quit(); // the open dialog goes with the menu
            }
        }
    };
    Run(aGame);
    EXPECT_EQ(aStep, 58);
    // Frame k (1..20) puts the controls 400 - 20k below home; from then on they stay home.
    ASSERT_EQ(aPlaces.size(), 22u);
    for (size_t k = 1; k <= aPlaces.size(); ++k)
        for (size_t c = 0; c < 5; ++c)
        {
            SCOPED_TRACE(testing::Message() << "frame " << k << " control " << c);
            const int anOffset = k <= 20 ? 400 - 20 * static_cast<int>(k) : 0;
            EXPECT_EQ(aPlaces[k - 1][c].x, OPTION_HOMES[c].x);
            EXPECT_EQ(aPlaces[k - 1][c].y, OPTION_HOMES[c].y + anOffset);
        }
}
} // namespace
