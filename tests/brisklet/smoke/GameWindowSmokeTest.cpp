// The real game in a real window on a virtual X server whose size the CTest entry chooses
// (run under xvfb-run): what the X server shows is read back from the root window and
// compared with the frame the game presented, and the pointer and keys are driven through
// the XTest extension, as a player's would be. Screenshots are kept beside the test program.
#include "tests/brisklet/smoke/XScreenPictures.h"
#include "tests/e2e/FirstRunSteps.h"
#include "tests/e2e/FramedGame.h"

#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/OptionDialog.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/BedMenuLayout.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/foundation/CritSect.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/widgets/Checkbox.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/sdl/SdlTestWindow.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/win32/Registry.h"
#include "tests/support/XScreen.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ovratest;

// SDL's X11 driver unloads the X libraries it loaded when video stops, and what they still
// hold then looks leaked to the leak checker; a hidden window kept to the end of the process
// keeps them loaded.
platform::SdlTestWindow* gKeepVideo = nullptr;

namespace
{
constexpr int PICTURE_WIDTH = 800;
constexpr int PICTURE_HEIGHT = 600;
// The remembered window position of the windowed runs, and where its client area lies
// (inside the frame's border and caption).
constexpr int WINDOW_X = 150;
constexpr int WINDOW_Y = 90;
constexpr int CLIENT_X = WINDOW_X + OVRA_FRAME_BORDER;
constexpr int CLIENT_Y = WINDOW_Y + OVRA_FRAME_BORDER + OVRA_FRAME_CAPTION;
// The first run's remembered position: on a 1280 x 800 screen the window fits there, on a
// 1024 x 768 one it would not.
constexpr int FIRST_RUN_WINDOW_X = 400;
// Frames a stage may wait for the game to show what it waits for.
constexpr int FRAMES_PER_STAGE = 3000;
// The main menu's options button and the options dialog's screen-mode box and OK button.
constexpr int OPTIONS_X = 637, OPTIONS_Y = 245;
constexpr int CHECKBOX_X = 406, CHECKBOX_Y = 174;
constexpr int OK_X = 296, OK_Y = 385;
// A point of the title screen's plain background.
constexpr int PLAIN_X = 200, PLAIN_Y = 150;

// The presented frame: the primary surface's pixels as 0xRRGGBB.
struct Frame
{
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint32_t> mPixels;
    uint32_t At(int x, int y) const { return mPixels[static_cast<size_t>(y) * mWidth + x]; }
};

uint32_t Channel(uint32_t thePixel, uint32_t theMask)
{
    if (theMask == 0)
        return 0;
    int aShift = __builtin_ctz(theMask);
    return ((thePixel & theMask) >> aShift) * 255 / (theMask >> aShift);
}

Frame ReadSurface(IDirectDrawSurface* theSurface)
{
    Frame aFrame;
    DDSURFACEDESC aDesc = {};
    aDesc.dwSize = sizeof(aDesc);
    if (theSurface == nullptr ||
        theSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK)
        return aFrame;
    aFrame.mWidth = static_cast<int>(aDesc.dwWidth);
    aFrame.mHeight = static_cast<int>(aDesc.dwHeight);
    const DDPIXELFORMAT& aFormat = aDesc.ddpfPixelFormat;
    const auto* aBytes = static_cast<const uint8_t*>(aDesc.lpSurface);
    for (int y = 0; y < aFrame.mHeight; ++y)
        for (int x = 0; x < aFrame.mWidth; ++x)
        {
            uint32_t aPixel = 0;
            if (aFormat.dwRGBBitCount == 32)
                aPixel = reinterpret_cast<const uint32_t*>(aBytes + static_cast<size_t>(y) * aDesc.lPitch)[x];
            else
                aPixel = reinterpret_cast<const uint16_t*>(aBytes + static_cast<size_t>(y) * aDesc.lPitch)[x];
            aFrame.mPixels.push_back((Channel(aPixel, aFormat.dwRBitMask) << 16) |
                                     (Channel(aPixel, aFormat.dwGBitMask) << 8) |
                                     Channel(aPixel, aFormat.dwBBitMask));
        }
    theSurface->Unlock(nullptr);
    return aFrame;
}

// Where the 800 x 600 picture is shown on a full screen: the largest 4:3 rectangle, centred.
struct PictureRect
{
    int mX, mY, mWidth, mHeight;
    // The screen pixel at the centre of the picture pixel (x, y).
    int ScreenX(int x) const { return mX + (2 * x + 1) * mWidth / (2 * PICTURE_WIDTH); }
    int ScreenY(int y) const { return mY + (2 * y + 1) * mHeight / (2 * PICTURE_HEIGHT); }
};

PictureRect FullScreenPicture(int theWidth, int theHeight)
{
    if (theWidth * 3 > theHeight * 4)
    {
        int aWidth = theHeight * 4 / 3;
        return {(theWidth - aWidth) / 2, 0, aWidth, theHeight};
    }
    int aHeight = theWidth * 3 / 4;
    return {0, (theHeight - aHeight) / 2, theWidth, aHeight};
}

// The shot of the client area equals the frame pixel for pixel; the first difference named.
::testing::AssertionResult ShowsExactly(const ScreenShot& theShot, const Frame& theFrame)
{
    if (theFrame.mWidth != PICTURE_WIDTH || theFrame.mHeight != PICTURE_HEIGHT)
        return ::testing::AssertionFailure()
               << "the frame is " << theFrame.mWidth << " x " << theFrame.mHeight;
    int aDiffering = 0;
    std::string aFirst;
    for (int y = 0; y < PICTURE_HEIGHT; ++y)
        for (int x = 0; x < PICTURE_WIDTH; ++x)
            if (theShot.At(x, y) != theFrame.At(x, y) && aDiffering++ == 0)
                aFirst = "first at (" + std::to_string(x) + ", " + std::to_string(y) + "): shown " +
                         std::to_string(theShot.At(x, y)) + ", presented " +
                         std::to_string(theFrame.At(x, y));
    if (aDiffering == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << aDiffering << " pixels differ, " << aFirst;
}

// A full screen shows the frame scaled into theRect, filtered, and black around it: each shown
// pixel lies within the channel range of the frame pixels around its source point, and some
// are blends that no single frame pixel has.
::testing::AssertionResult ShowsScaled(const ScreenShot& theShot, const Frame& theFrame,
                                       const PictureRect& theRect, int* theBlended)
{
    int aBadBars = 0;
    int aBadPicture = 0;
    std::string aFirst;
    *theBlended = 0;
    for (int y = 0; y < theShot.mHeight; ++y)
        for (int x = 0; x < theShot.mWidth; ++x)
        {
            const uint32_t aShown = theShot.At(x, y);
            const bool isInside = x >= theRect.mX && x < theRect.mX + theRect.mWidth && y >= theRect.mY &&
                                  y < theRect.mY + theRect.mHeight;
            if (!isInside)
            {
                if (aShown != 0 && aBadBars++ == 0)
                    aFirst = "bar pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is not black";
                continue;
            }
            // The source point of the pixel's centre, and the frame pixels around it.
            const double u = (x - theRect.mX + 0.5) * PICTURE_WIDTH / theRect.mWidth - 0.5;
            const double v = (y - theRect.mY + 0.5) * PICTURE_HEIGHT / theRect.mHeight - 0.5;
            const int aLeft = std::clamp(static_cast<int>(u) - 1, 0, PICTURE_WIDTH - 1);
            const int aTop = std::clamp(static_cast<int>(v) - 1, 0, PICTURE_HEIGHT - 1);
            bool isInRange = true;
            bool isSomePixel = false;
            for (int aShift : {0, 8, 16})
            {
                int aLow = 255, aHigh = 0;
                for (int sy = aTop; sy <= std::min(aTop + 2, PICTURE_HEIGHT - 1); ++sy)
                    for (int sx = aLeft; sx <= std::min(aLeft + 2, PICTURE_WIDTH - 1); ++sx)
                    {
                        int c = static_cast<int>((theFrame.At(sx, sy) >> aShift) & 0xFF);
                        aLow = std::min(aLow, c);
                        aHigh = std::max(aHigh, c);
                    }
                int c = static_cast<int>((aShown >> aShift) & 0xFF);
                if (c < aLow - 2 || c > aHigh + 2)
                    isInRange = false;
            }
            for (int sy = aTop; sy <= std::min(aTop + 2, PICTURE_HEIGHT - 1) && !isSomePixel; ++sy)
                for (int sx = aLeft; sx <= std::min(aLeft + 2, PICTURE_WIDTH - 1); ++sx)
                    isSomePixel = isSomePixel || theFrame.At(sx, sy) == aShown;
            *theBlended += isSomePixel ? 0 : 1;
            if (!isInRange && aBadPicture++ == 0)
                aFirst = "picture pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                         std::to_string(aShown) + ", out of its source's range";
        }
    if (aBadBars == 0 && aBadPicture == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << aBadBars << " bar pixels and " << aBadPicture << " picture pixels wrong, " << aFirst;
}

// The pixels where the presented frame differs from the draw surface (the frame without the
// software cursor) all lie in the cursor's 64 x 64 area centred on (x, y), and there are some.
::testing::AssertionResult CursorDrawnAt(const Frame& thePresented, const Frame& theDrawn, int x, int y)
{
    int aCursorPixels = 0;
    int anOutside = 0;
    for (int py = 0; py < thePresented.mHeight && py < theDrawn.mHeight; ++py)
        for (int px = 0; px < thePresented.mWidth && px < theDrawn.mWidth; ++px)
        {
            if (thePresented.At(px, py) == theDrawn.At(px, py))
                continue;
            ++aCursorPixels;
            if (px < x - 32 || px >= x + 32 || py < y - 32 || py >= y + 32)
                ++anOutside;
        }
    if (aCursorPixels > 0 && anOutside == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << aCursorPixels << " cursor pixels, " << anOutside
                                         << " of them outside the area around (" << x << ", " << y << ")";
}

std::string ShotPath(const std::string& theName)
{
    return std::string(OVRA_SCREENSHOT_DIR) + "/game-window-" + theName + ".png";
}

// The game with a hook per presented frame once loading completed, run in stages: each stage
// waits for what it needs to see and answers true when it is done.
class WindowGame : public FramedGame
{
public:
    std::vector<std::function<bool(WindowGame&)>> mStages;
    size_t mStage = 0;
    int mStageFrames = 0;

    WindowGame()
    {
        // Frames are watched, not steps: a script that does nothing keeps the run open.
        mScript = [](StartedGame&) {};
        mOnFrame = [](FramedGame& theGame) { static_cast<WindowGame&>(theGame).Next(); };
    }

    void Next()
    {
        if (mCompletions == 0 || mQuitPushed)
            return;
        if (mStage >= mStages.size())
        {
            Quit();
            return;
        }
        if (++mStageFrames > FRAMES_PER_STAGE)
        {
            ADD_FAILURE() << "stage " << mStage << " did not see what it waits for";
            Quit();
            return;
        }
        if (mStages[mStage](*this))
        {
            ++mStage;
            mStageFrames = 0;
        }
    }

    Frame Presented() { return ReadSurface(mDDInterface->mPrimarySurface); }
    Frame Drawn() { return ReadSurface(mDDInterface->mDrawSurface); }
    bool TitleLinkShown()
    {
        return mBoard == nullptr && mTitleScreen != nullptr && mTitleScreen->mLogoPhase == 0 &&
               mTitleScreen->mContinueLink->mVisible;
    }
    POINT LinkCentre()
    {
        const Ovra::HyperlinkWidget* aLink = mTitleScreen->mContinueLink;
        return {aLink->mX + aLink->mWidth / 2, aLink->mY + aLink->mHeight / 2};
    }
};

// The first-run steps' input sent through the X server at the screen point where the picture
// point is shown in the windowed client area; each send is handled by the server before the
// step ends, so the game reads it before its next update, as it reads posted messages.
class XTestInput : public FirstRunInput
{
public:
    XTestInput(XScreen& theScreen, int theClientX, int theClientY)
        : mScreen(theScreen), mClientX(theClientX), mClientY(theClientY)
    {
    }

    void MoveTo(StartedGame&, int x, int y) override { mScreen.MovePointer(mClientX + x, mClientY + y); }
    void Click(StartedGame&, int x, int y) override { mScreen.Click(mClientX + x, mClientY + y); }
    void Type(StartedGame&, const std::string& theText) override
    {
        for (char c : theText)
        {
            const std::string aKey(1, c);
            mScreen.TypeKey(aKey.c_str());
        }
    }

private:
    XScreen& mScreen;
    int mClientX;
    int mClientY;
};

using Stages = std::vector<std::function<bool(WindowGame&)>>;

// A player's hand on the shop floor: it moves the pointer to a point of the client area in a
// few motion events, one a frame, slowing down near the end as a hand does (the floor reads
// hovers from the position before the last move, a pixel short of the goal); once the game has
// seen the pointer there and the floor has updated, it clicks. Then it waits for the floor to
// handle the click.
class Hand
{
public:
    Hand(XScreen& theScreen, const FirstRun& theRun) : mScreen(theScreen), mRun(theRun) {}

    // Plans the way from where the pointer is to (x, y) of theClient.
    void Reach(const XRect& theClient, int x, int y)
    {
        mX = x;
        mY = y;
        int aFromX = 0;
        int aFromY = 0;
        mScreen.PointerPosition(&aFromX, &aFromY);
        const int aGoalX = theClient.mX + x;
        const int aGoalY = theClient.mY + y;
        std::vector<POINT> aPath;
        for (double aPart : {0.3, 0.55, 0.75, 0.9, 0.97})
            aPath.push_back({aFromX + static_cast<int>((aGoalX - aFromX) * aPart),
                             aFromY + static_cast<int>((aGoalY - aFromY) * aPart)});
        if (aGoalX != aFromX)
            aPath.push_back({aGoalX + (aGoalX > aFromX ? -1 : 1), aGoalY});
        else
            aPath.push_back({aGoalX, aGoalY + (aGoalY > aFromY ? -1 : 1)});
        aPath.push_back({aGoalX, aGoalY});
        mPath.clear();
        POINT aLast = {aFromX, aFromY};
        for (const POINT& aPoint : aPath)
            if (aPoint.x != aLast.x || aPoint.y != aLast.y)
            {
                mPath.push_back(aPoint);
                aLast = aPoint;
            }
        mNext = 0;
    }

    // Move, wait, click, and the floor's updates after it.
    Stages ClickStages()
    {
        return {
            [this](WindowGame&)
            {
                if (mNext < mPath.size())
                {
                    mScreen.MovePointer(mPath[mNext].x, mPath[mNext].y);
                    ++mNext;
                }
                return mNext == mPath.size();
            },
            [this](WindowGame& g)
            {
                if (g.mWidgetManager->mLastMouseX != mX || g.mWidgetManager->mLastMouseY != mY)
                    return false;
                mTick = Floor().mFrameTick;
                return true;
            },
            [this](WindowGame&)
            {
                if (Floor().mFrameTick < mTick + SETTLE_TICKS)
                    return false;
                mScreen.Button(1, true);
                mScreen.Button(1, false);
                mTick = Floor().mFrameTick;
                return true;
            },
            [this](WindowGame&) { return Floor().mFrameTick >= mTick + SETTLE_TICKS; },
        };
    }

    // The client point clicked last.
    int X() const { return mX; }
    int Y() const { return mY; }

private:
    static constexpr int SETTLE_TICKS = 2;
    XScreen& mScreen;
    const FirstRun& mRun;
    std::vector<POINT> mPath;
    size_t mNext = 0;
    int mX = 0;
    int mY = 0;
    int mTick = 0;

    StageManagement::Stage& Floor() { return *mRun.mStage; }
};

void Append(Stages& theStages, const Stages& theMore)
{
    theStages.insert(theStages.end(), theMore.begin(), theMore.end());
}

class GameWindowTest : public GameStartTest
{
protected:
    std::unique_ptr<XScreen> mX;

    void SetUp() override
    {
        if (std::getenv("OVRA_SMOKE_NO_XVFB") != nullptr)
            GTEST_SKIP()
                << "xvfb-run was not found; install xvfb and xauth (scripts/install-deps.sh) to run the "
                   "game window tests";
        GameStartTest::SetUp();
        mX = std::make_unique<XScreen>();
        ASSERT_TRUE(mX->IsOpen()) << mX->GetError();
        if (gKeepVideo == nullptr)
            gKeepVideo = new platform::SdlTestWindow(1, 1);
        // The pointer starts in a corner, away from where the game shows anything.
        mX->MovePointer(1, 1);
    }

    void TearDown() override
    {
        if (std::getenv("OVRA_SMOKE_NO_XVFB") == nullptr)
            GameStartTest::TearDown();
    }

    static void WriteSetting(const char* theName, uint32_t theValue)
    {
        HKEY aKey = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Ostrel\\OvraAppFramework\\Brisklet", 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &aKey, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(aKey, theName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&theValue),
                                 sizeof(theValue)),
                  ERROR_SUCCESS);
        RegCloseKey(aKey);
    }

    static void StartWindowedAt(int x, int y)
    {
        WriteSetting("ScreenMode", 0);
        WriteSetting("PreferredX", static_cast<uint32_t>(x));
        WriteSetting("PreferredY", static_cast<uint32_t>(y));
    }

    // A player in slot 0, so the link leads to the main menu; written by the game itself.
    void MakePlayer()
    {
        auto aGame = std::make_unique<StartedGame>();
        aGame->mScript = [](StartedGame& theGame)
        {
            theGame.mUser->mName = "abc";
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

    void Run(WindowGame& theGame)
    {
        theGame.Init();
        ASSERT_FALSE(theGame.mShuttingDown);
        ASSERT_EQ(platform::GetVideoDriverName(), "x11") << "expected a real X server";
        theGame.Start();
        EXPECT_EQ(theGame.mStage, theGame.mStages.size()) << "the run ended early";
    }

    // The one mapped window is the game's client area at (theClientX, theClientY), 800 x 600,
    // and shows exactly the presented frame.
    void ExpectWindowedShows(WindowGame& g, const std::string& theShotName, int theClientX = CLIENT_X,
                             int theClientY = CLIENT_Y)
    {
        std::vector<MappedWindow> aWindows = mX->MappedWindows();
        ASSERT_EQ(aWindows.size(), 1u) << "mapped windows";
        EXPECT_EQ(aWindows[0].mX, theClientX);
        EXPECT_EQ(aWindows[0].mY, theClientY);
        EXPECT_EQ(aWindows[0].mWidth, PICTURE_WIDTH);
        EXPECT_EQ(aWindows[0].mHeight, PICTURE_HEIGHT);
        POINT anOrigin = {0, 0};
        ClientToScreen(g.mHWnd, &anOrigin);
        EXPECT_EQ(anOrigin.x, theClientX);
        EXPECT_EQ(anOrigin.y, theClientY);
        // The cursor thread draws on the primary between frames; held off, with what it drew shown.
        Ovra::AutoCrit aLock(g.mDDInterface->mCritSect);
        platform::PresentPendingFrames();
        ScreenShot aShot = mX->Grab(theClientX, theClientY, PICTURE_WIDTH, PICTURE_HEIGHT);
        EXPECT_TRUE(aShot.SavePng(ShotPath(theShotName)));
        EXPECT_TRUE(ShowsExactly(aShot, g.Presented()));
    }

    // The one mapped window covers the screen, which shows the presented frame scaled.
    void ExpectFullScreenShows(WindowGame& g, const std::string& theShotName)
    {
        std::vector<MappedWindow> aWindows = mX->MappedWindows();
        ASSERT_EQ(aWindows.size(), 1u) << "mapped windows";
        EXPECT_EQ(aWindows[0].mX, 0);
        EXPECT_EQ(aWindows[0].mY, 0);
        EXPECT_EQ(aWindows[0].mWidth, mX->Width());
        EXPECT_EQ(aWindows[0].mHeight, mX->Height());
        Ovra::AutoCrit aLock(g.mDDInterface->mCritSect);
        platform::PresentPendingFrames();
        ScreenShot aShot = mX->GrabAll();
        EXPECT_TRUE(aShot.SavePng(ShotPath(theShotName)));
        int aBlended = 0;
        EXPECT_TRUE(
            ShowsScaled(aShot, g.Presented(), FullScreenPicture(mX->Width(), mX->Height()), &aBlended));
        EXPECT_GT(aBlended, 1000) << "the scaled picture is not filtered";
    }

    // The arrow's tip, its picture's centre, is shown on the screen exactly at the pointer's
    // picture point (x, y): black there over a lighter frame, and nothing of the cursor at the
    // three pixels above and left of it.
    void ExpectArrowTipAt(WindowGame& g, int x, int y)
    {
        Ovra::AutoCrit aLock(g.mDDInterface->mCritSect);
        platform::PresentPendingFrames();
        const Frame aDrawn = g.Drawn();
        ASSERT_EQ(aDrawn.mWidth, PICTURE_WIDTH);
        ASSERT_NE(aDrawn.At(x, y), 0u) << "the frame is black under the pointer";
        const ScreenShot aShot = mX->Grab(CLIENT_X + x - 1, CLIENT_Y + y - 1, 2, 2);
        EXPECT_EQ(aShot.At(1, 1), 0u) << "the arrow's black tip is not under the pointer";
        EXPECT_EQ(aShot.At(0, 0), aDrawn.At(x - 1, y - 1));
        EXPECT_EQ(aShot.At(1, 0), aDrawn.At(x, y - 1));
        EXPECT_EQ(aShot.At(0, 1), aDrawn.At(x - 1, y));
    }

    // The game's client area as the X server has it: the one mapped window.
    XRect ClientArea()
    {
        std::vector<MappedWindow> aWindows = mX->MappedWindows();
        EXPECT_EQ(aWindows.size(), 1u) << "mapped windows";
        if (aWindows.empty())
            return {};
        return {aWindows[0].mX, aWindows[0].mY, aWindows[0].mWidth, aWindows[0].mHeight};
    }

    // Stages that take the pointer out of the window, wait until the game no longer draws its
    // cursor there, and hand theLook what the client area shows (kept as a screenshot).
    Stages LookAt(const XRect& theClient, const std::string& theShotName,
                  std::function<bool(WindowGame&, const ScreenShot&)> theLook)
    {
        return {
            [this](WindowGame&)
            {
                mX->MovePointer(1, 1);
                return true;
            },
            [](WindowGame& g) { return !g.mCursorInWindow && g.mDDInterface->mCursorImage == nullptr; },
            Frames(2),
            [this, &theClient, theShotName, theLook](WindowGame& g)
            {
                ScreenShot aShot;
                {
                    Ovra::AutoCrit aLock(g.mDDInterface->mCritSect);
                    platform::PresentPendingFrames();
                    aShot = mX->Grab(theClient.mX, theClient.mY, theClient.mWidth, theClient.mHeight);
                }
                EXPECT_TRUE(aShot.SavePng(ShotPath(theShotName)));
                return theLook(g, aShot);
            },
        };
    }

    // Waits for theFrames frames after a condition held.
    static std::function<bool(WindowGame&)> Frames(int theFrames)
    {
        return [theFrames](WindowGame& g) { return g.mStageFrames >= theFrames; };
    }
};
} // namespace

TEST_F(GameWindowTest, WindowedAtARememberedPositionShowsThePictureAndTakesThePointer)
{
    StartWindowedAt(WINDOW_X, WINDOW_Y);
    WindowGame aGame;
    POINT aLink = {0, 0};
    aGame.mStages = {
        // With no input at all the title screen's link shows once loading completed.
        [&](WindowGame& g)
        {
            if (!g.TitleLinkShown())
                return false;
            ExpectWindowedShows(g, "windowed-title");
            int aBlack = 0;
            const Ovra::HyperlinkWidget* aWidget = g.mTitleScreen->mContinueLink;
            Frame aShown = g.Presented();
            for (int y = aWidget->mY; y < aWidget->mY + aWidget->mHeight; ++y)
                for (int x = aWidget->mX; x < aWidget->mX + aWidget->mWidth; ++x)
                    aBlack += aShown.At(x, y) == 0 ? 1 : 0;
            EXPECT_GT(aBlack, 100) << "no link text";
            mX->MovePointer(CLIENT_X + PLAIN_X, CLIENT_Y + PLAIN_Y);
            return true;
        },
        // Over the plain background the arrow is shown with its tip under the pointer.
        [&](WindowGame& g)
        {
            if (g.mDDInterface->mCursorImage == nullptr || g.mDDInterface->mCursorX != PLAIN_X ||
                g.mDDInterface->mCursorY != PLAIN_Y)
                return false;
            ExpectArrowTipAt(g, PLAIN_X, PLAIN_Y);
            aLink = g.LinkCentre();
            mX->MovePointer(CLIENT_X + aLink.x, CLIENT_Y + aLink.y);
            return true;
        },
        // The software cursor follows the real pointer, its hot spot under it.
        [&](WindowGame& g)
        {
            if (g.mDDInterface->mCursorImage == nullptr || g.mDDInterface->mCursorX != aLink.x ||
                g.mDDInterface->mCursorY != aLink.y)
                return false;
            EXPECT_TRUE(CursorDrawnAt(g.Presented(), g.Drawn(), aLink.x, aLink.y));
            ExpectWindowedShows(g, "windowed-cursor");
            POINT aPointer = {0, 0};
            GetCursorPos(&aPointer);
            ScreenToClient(g.mHWnd, &aPointer);
            EXPECT_EQ(aPointer.x, aLink.x);
            EXPECT_EQ(aPointer.y, aLink.y);
            mX->Button(1, true);
            mX->Button(1, false);
            return true;
        },
        // The click reached the link: the board is up.
        [&](WindowGame& g) { return g.mBoard != nullptr; },
        Frames(60),
        [&](WindowGame& g)
        {
            ExpectWindowedShows(g, "windowed-menu");
            return true;
        },
    };
    Run(aGame);
}

TEST_F(GameWindowTest, FullScreenScalesThePictureIntoTheScreenAndMapsThePointerBack)
{
    // A first start is full screen, whatever the screen's size.
    WindowGame aGame;
    POINT aLink = {0, 0};
    const PictureRect aPicture = FullScreenPicture(mX->Width(), mX->Height());
    aGame.mStages = {
        [&](WindowGame& g)
        {
            if (!g.TitleLinkShown())
                return false;
            EXPECT_FALSE(g.mWindowed);
            ExpectFullScreenShows(g, "fullscreen-" + std::to_string(mX->Width()) + "-title");
            // The game sees its own picture as the window's client area.
            RECT aClient = {0, 0, 0, 0};
            GetClientRect(g.mHWnd, &aClient);
            EXPECT_EQ(aClient.right, PICTURE_WIDTH);
            EXPECT_EQ(aClient.bottom, PICTURE_HEIGHT);
            aLink = g.LinkCentre();
            mX->MovePointer(aPicture.ScreenX(aLink.x), aPicture.ScreenY(aLink.y));
            return true;
        },
        // Every position that reaches the game is the picture's: the window's messages (the
        // widget manager's last position), the pointer's position and the cursor thread's.
        [&](WindowGame& g)
        {
            if (g.mDDInterface->mCursorImage == nullptr || g.mDDInterface->mCursorX != aLink.x ||
                g.mDDInterface->mCursorY != aLink.y)
                return false;
            EXPECT_EQ(g.mWidgetManager->mLastMouseX, aLink.x);
            EXPECT_EQ(g.mWidgetManager->mLastMouseY, aLink.y);
            POINT aPointer = {0, 0};
            GetCursorPos(&aPointer);
            ScreenToClient(g.mHWnd, &aPointer);
            EXPECT_EQ(aPointer.x, aLink.x);
            EXPECT_EQ(aPointer.y, aLink.y);
            EXPECT_TRUE(CursorDrawnAt(g.Presented(), g.Drawn(), aLink.x, aLink.y));
            ExpectFullScreenShows(g, "fullscreen-" + std::to_string(mX->Width()) + "-cursor");
            // On a bar the pointer is at the picture's nearest edge.
            mX->MovePointer(mX->Width() - 1, mX->Height() - 1);
            return true;
        },
        [&](WindowGame& g) {
            return g.mDDInterface->mCursorX == PICTURE_WIDTH - 1 &&
                   g.mDDInterface->mCursorY == PICTURE_HEIGHT - 1;
        },
        [&](WindowGame&)
        {
            mX->Click(aPicture.ScreenX(aLink.x), aPicture.ScreenY(aLink.y));
            return true;
        },
        [&](WindowGame& g) { return g.mBoard != nullptr; },
    };
    Run(aGame);
}

TEST_F(GameWindowTest, ModeSwitchesLeaveOneWindowShowingTheCurrentScreen)
{
    MakePlayer();
    StartWindowedAt(WINDOW_X, WINDOW_Y);
    WindowGame aGame;
    const PictureRect aFull = FullScreenPicture(mX->Width(), mX->Height());
    // Where a picture point is on the screen in the current mode.
    auto aScreenPoint = [&](WindowGame& g, int x, int y) -> POINT
    {
        if (g.mWindowed)
            return {CLIENT_X + x, CLIENT_Y + y};
        return {aFull.ScreenX(x), aFull.ScreenY(y)};
    };
    auto aClick = [&](WindowGame& g, int x, int y)
    {
        POINT aPoint = aScreenPoint(g, x, y);
        mX->Click(aPoint.x, aPoint.y);
    };
    auto anAltEnter = [&](WindowGame& g)
    {
        // Keys go to the window under the pointer.
        POINT aPoint = aScreenPoint(g, 400, 300);
        mX->MovePointer(aPoint.x, aPoint.y);
        mX->Key("Alt_L", true);
        mX->TypeKey("Return");
        mX->Key("Alt_L", false);
    };
    auto aMenuUp = [](WindowGame& g) { return g.mBoard != nullptr && g.Menu() != nullptr; };
    Ovra::OptionDialog* aDialog = nullptr;
    auto aDialogUp = [&](WindowGame& g)
    {
        aDialog = g.Menu() != nullptr ? g.Menu()->mOptionDialog : nullptr;
        // Slid in: its box at its place.
        return aDialog != nullptr && g.InManager(aDialog) && aDialog->mScreenModeCheckbox->mY == 169;
    };
    auto aSwitchedTo = [&](bool isWindowed)
    { return [&, isWindowed](WindowGame& g) { return g.mWindowed == isWindowed && g.mStageFrames > 30; }; };
    aGame.mStages = {
        [&](WindowGame& g)
        {
            if (!g.TitleLinkShown())
                return false;
            POINT aLink = g.LinkCentre();
            aClick(g, aLink.x, aLink.y);
            return true;
        },
        [&](WindowGame& g) { return aMenuUp(g) && g.mStageFrames > 60; },
        [&](WindowGame& g)
        {
            ExpectWindowedShows(g, "switch-windowed-menu");
            anAltEnter(g);
            return true;
        },
        aSwitchedTo(false),
        [&](WindowGame& g)
        {
            ExpectFullScreenShows(g, "switch-alt-enter-fullscreen");
            anAltEnter(g);
            return true;
        },
        aSwitchedTo(true),
        [&](WindowGame& g)
        {
            ExpectWindowedShows(g, "switch-alt-enter-windowed");
            aClick(g, OPTIONS_X, OPTIONS_Y);
            return true;
        },
        aDialogUp,
        [&](WindowGame& g)
        {
            aClick(g, CHECKBOX_X, CHECKBOX_Y);
            aClick(g, OK_X, OK_Y);
            return true;
        },
        aSwitchedTo(false),
        [&](WindowGame& g)
        {
            ExpectFullScreenShows(g, "switch-options-fullscreen");
            aClick(g, OPTIONS_X, OPTIONS_Y);
            return true;
        },
        aDialogUp,
        [&](WindowGame& g)
        {
            aClick(g, CHECKBOX_X, CHECKBOX_Y);
            aClick(g, OK_X, OK_Y);
            return true;
        },
        aSwitchedTo(true),
        [&](WindowGame& g)
        {
            ExpectWindowedShows(g, "switch-options-windowed");
            return true;
        },
    };
    Run(aGame);
}

TEST_F(GameWindowTest, FirstRunWindowedThroughRealInputReachesTheShopFloorsFirstDay)
{
    // The blog's entries draw through the matrix route.
    SWTri_AddAllDrawTriFuncs();
    // The screen is larger than the desktop assumed before video starts: the position is kept.
    ASSERT_GT(mX->Width(), 1024);
    StartWindowedAt(FIRST_RUN_WINDOW_X, WINDOW_Y);
    const int aClientX = FIRST_RUN_WINDOW_X + OVRA_FRAME_BORDER;
    WindowGame aGame;
    XTestInput anInput(*mX, aClientX, CLIENT_Y);
    FirstRun aRun;
    aRun.mInput = &anInput;
    // Played as far as the shop floor's first day starting.
    std::vector<FirstRunStep> aSteps = FirstRunStepsBefore("shop floor: the keeper sent to bed 0");
    aSteps.push_back({"shop floor: the first day", [](FirstRun& r) { return firstrun::InPhase(r, 6); }});
    FirstRunner aRunner(aRun, aSteps);
    aGame.mScript = [&](StartedGame& g) { aRunner.Update(g); };
    size_t aRow = 0;
    aGame.mStages = {
        // Each row has the stage's frames to do its part.
        [&](WindowGame& g)
        {
            if (aRunner.Next() != aRow)
            {
                aRow = aRunner.Next();
                g.mStageFrames = 0;
            }
            return aRunner.Done();
        },
        Frames(5),
        [&](WindowGame& g)
        {
            EXPECT_TRUE(firstrun::InPhase(aRun, 6)) << "the day's phase is left";
            EXPECT_EQ(g.mBoard->mStageSet->GetCurrentStage(), aRun.mStage);
            EXPECT_EQ(aRun.mStage->mResultState, 0) << "the day is still running";
            ExpectWindowedShows(g, "windowed-first-day", aClientX, CLIENT_Y);
            return true;
        },
    };
    Run(aGame);
    ASSERT_TRUE(aRunner.Done()) << "stopped at: " << aRunner.NextName();
    EXPECT_EQ(aRun.mHitsPages, 3);
    EXPECT_EQ(aRun.mShopPages, 3);
    EXPECT_EQ(aGame.mUser->mName, "abc") << "the name typed through the server";
    EXPECT_EQ(aGame.mUser->mTutorialShown[4], 1) << "the tutorial skipped";
    EXPECT_EQ(aGame.mImageMisses, std::vector<std::string>{});
}

// The first day's floor played by clicking what the screen shows, found there by its pixels:
// a supply icon on the shelf, a bed's mat, a species button of its menu, an animal card.
TEST_F(GameWindowTest, ShopFloorTakesClicksWhereItsPicturesAreDrawn)
{
    using namespace pictures;
    StartWindowedAt(WINDOW_X, WINDOW_Y);
    WindowGame aGame;
    // Played as far as the first day's floor, supplies bought.
    XTestInput anInput(*mX, CLIENT_X, CLIENT_Y);
    FirstRun aRun;
    aRun.mInput = &anInput;
    aRun.mSuppliesPerRow = 1;
    FirstRunner aRunner(aRun, FirstRunStepsBefore("shop floor: the keeper sent to bed 0"));
    aGame.mScript = [&](StartedGame& g) { aRunner.Update(g); };
    auto aFloor = [&aRun]() -> StageManagement::Stage& { return *aRun.mStage; };
    auto aFail = [](WindowGame& g, const std::string& theWhat)
    {
        ADD_FAILURE() << theWhat;
        g.Quit();
        return true;
    };
    auto aWhere = [](const Patch& thePatch) {
        return " at (" + std::to_string(thePatch.MiddleX()) + ", " + std::to_string(thePatch.MiddleY()) + ")";
    };
    Hand aHand(*mX, aRun);
    XRect aClient;
    Patch aMat;
    // The bed's menu lies around its mat.
    auto aByTheBed = [&aMat](const std::vector<Patch>& thePatches)
    {
        std::vector<Patch> aNear;
        for (const Patch& aPatch : thePatches)
            if (std::abs(aPatch.MiddleX() - aMat.MiddleX()) <= 2 * ICON_SIZE &&
                std::abs(aPatch.MiddleY() - aMat.MiddleY()) <= 2 * ICON_SIZE)
                aNear.push_back(aPatch);
        return aNear;
    };
    // The species button of aKind.
    auto aButtonOf = [](int theKind)
    {
        return static_cast<int>(std::find(std::begin(BUTTON_KIND), std::end(BUTTON_KIND), theKind) -
                                std::begin(BUTTON_KIND));
    };
    int aSupply = 0;
    Bed* aBed = nullptr;
    ScreenShot aBeforeMenu;
    int aKind = 0;
    int aBreed = 0;
    size_t aRow = 0;

    Stages aStages = {
        [&](WindowGame& g)
        {
            if (aRunner.Next() != aRow)
            {
                aRow = aRunner.Next();
                g.mStageFrames = 0;
            }
            return aRunner.Done();
        },
        [&](WindowGame& g)
        {
            if (!firstrun::InPhase(aRun, 6) || g.mStageFrames < 5)
                return false;
            aClient = ClientArea();
            return true;
        },
    };
    // A supply icon on the shelf: of a kind shown once, for wish bubbles show them too.
    Append(aStages, LookAt(aClient, "shop-floor-shelf",
                           [&](WindowGame& g, const ScreenShot& theShot)
                           {
                               for (int k = 1; k <= 6 && aSupply == 0; ++k)
                               {
                                   const std::vector<Patch> anIcons =
                                       FindIcons(theShot, SUPPLY_COLOURS[k - 1]);
                                   if (anIcons.size() == 1)
                                   {
                                       aSupply = k;
                                       aHand.Reach(aClient, anIcons[0].MiddleX(), anIcons[0].MiddleY());
                                   }
                               }
                               return aSupply != 0 || aFail(g, "no supply icon is shown on the floor");
                           }));
    Append(aStages, aHand.ClickStages());
    Append(
        aStages,
        {
            // The keeper takes the order and goes for it.
            [&](WindowGame& g)
            {
                const Keeper& k = *aFloor().mKeeper;
                if (k.mOrder1 != aSupply && k.mHand1 != aSupply)
                    return aFail(g, "a click on the drawn supply icon " + std::to_string(aSupply) +
                                        " ordered nothing");
                EXPECT_TRUE(k.mHand1 == aSupply || k.mState == Keeper::STATE_WALKING || !k.mTargets.empty())
                    << "the keeper does not go for the supply";
                return true;
            },
            [&](WindowGame&)
            {
                const Keeper& k = *aFloor().mKeeper;
                return k.mHand1 == aSupply && k.mState == Keeper::STATE_IDLE;
            },
        });
    // A bed's mat: the first one, all of them empty yet.
    Append(aStages, LookAt(aClient, "shop-floor-supply-fetched",
                           [&](WindowGame& g, const ScreenShot& theShot)
                           {
                               const std::vector<Patch> aMats = FindMats(theShot);
                               if (aMats.empty())
                                   return aFail(g, "no bed is shown on the floor");
                               aMat = aMats[0];
                               aBeforeMenu = theShot;
                               aHand.Reach(aClient, aMat.MiddleX(), aMat.MiddleY());
                               return true;
                           }));
    Append(aStages, aHand.ClickStages());
    Append(aStages,
           {
               // The keeper walks there and the bed's species menu opens: its effect played out, it
               // takes clicks.
               [&](WindowGame&)
               {
                   aBed = aFloor().mTargetBed;
                   return aFloor().mKeeper->mState == Keeper::STATE_BED_MENU && aBed != nullptr &&
                          aBed->mMenuState == MENU_SPECIES && aFloor().mSpeciesMenuShown &&
                          aFloor().GetCurrentView()->mFXList.empty() &&
                          aFloor().mBedMenuDueTick <= aFloor().mFrameTick;
               },
               [&](WindowGame&)
               {
                   EXPECT_TRUE(aMat.mLeft <= aBed->mX && aBed->mX <= aMat.mRight && aMat.mTop <= aBed->mY &&
                               aBed->mY <= aMat.mBottom)
                       << "the menu is the bed at (" << aBed->mX << ", " << aBed->mY
                       << "), not the one clicked" << aWhere(aMat);
                   return true;
               },
           });
    // The four species buttons, new beside the bed, a disabled one greyed; the first enabled one
    // chosen.
    Append(aStages,
           LookAt(aClient, "shop-floor-species-menu",
                  [&](WindowGame& g, const ScreenShot& theShot)
                  {
                      Patch aButton;
                      for (int k = 1; k <= 4; ++k)
                      {
                          const std::vector<Patch> anEnabled =
                              aByTheBed(FindIcons(theShot, KIND_COLOURS[k - 1], &aBeforeMenu));
                          const std::vector<Patch> aDisabled =
                              aByTheBed(FindIcons(theShot, DisabledKindColour(k), &aBeforeMenu));
                          EXPECT_EQ(anEnabled.size() + aDisabled.size(), 1u) << "buttons of pet kind " << k;
                          EXPECT_EQ(aDisabled.size(), aBed->mSpeciesButtons[aButtonOf(k)].mDisabled ? 1u : 0u)
                              << "the button of pet kind " << k << " is shown greyed";
                          if (anEnabled.size() == 1 && aKind == 0)
                          {
                              aKind = k;
                              aButton = anEnabled[0];
                          }
                      }
                      if (aKind == 0)
                          return aFail(g, "no species button is shown enabled");
                      aBeforeMenu = theShot;
                      aHand.Reach(aClient, aButton.MiddleX(), aButton.MiddleY());
                      return true;
                  }));
    Append(aStages, aHand.ClickStages());
    Append(aStages,
           {
               [&](WindowGame& g)
               {
                   if (aBed->mMenuState != MENU_ANIMAL + aButtonOf(aKind))
                       return aFail(
                           g, "a click on the middle of the drawn species button of pet kind " +
                                  std::to_string(aKind) + ", at (" + std::to_string(aHand.X()) + ", " +
                                  std::to_string(aHand.Y()) + "), left the bed's menu in state " +
                                  std::to_string(aBed->mMenuState) + " (0: closed), not in its animal menu");
                   return true;
               },
               [&](WindowGame&)
               { return aFloor().mAnimalMenuShown && aFloor().GetCurrentView()->mFXList.empty(); },
           });
    // The kind's animal cards, new around the bed in place of the species buttons; the first one
    // chosen.
    Append(aStages, LookAt(aClient, "shop-floor-animal-menu",
                           [&](WindowGame& g, const ScreenShot& theShot)
                           {
                               Patch aCard;
                               int aCards = 0;
                               for (int b = 1; b <= 4; ++b)
                                   for (const Patch& aPatch :
                                        aByTheBed(FindIcons(theShot, BreedColour(aKind, b), &aBeforeMenu)))
                                   {
                                       ++aCards;
                                       if (aBreed == 0)
                                       {
                                           aBreed = b;
                                           aCard = aPatch;
                                       }
                                   }
                               const std::vector<SelectAnimalButton>& anAnimals =
                                   aBed->mSpeciesButtons[aButtonOf(aKind)].mAnimalButtons;
                               EXPECT_EQ(aCards, std::count_if(anAnimals.begin(), anAnimals.end(),
                                                               [](const SelectAnimalButton& a)
                                                               { return !a.mDisabled; }))
                                   << "cards shown";
                               EXPECT_EQ(aByTheBed(FindIcons(theShot, KIND_COLOURS[aKind - 1])).size(), 0u)
                                   << "the species buttons are still shown";
                               if (aBreed == 0)
                                   return aFail(g, "no animal card of pet kind " + std::to_string(aKind) +
                                                       " is shown by the bed");
                               aHand.Reach(aClient, aCard.MiddleX(), aCard.MiddleY());
                               return true;
                           }));
    Append(aStages, aHand.ClickStages());
    Append(aStages,
           {
               [&](WindowGame& g)
               {
                   if (aBed->mMenuState != MENU_PET || aBed->mPet == nullptr)
                       return aFail(g, "a click on the middle of the drawn card of pet kind " +
                                           std::to_string(aKind) + ", breed " + std::to_string(aBreed) +
                                           ", at (" + std::to_string(aHand.X()) + ", " +
                                           std::to_string(aHand.Y()) + "), left the bed's menu in state " +
                                           std::to_string(aBed->mMenuState) + " with no pet");
                   EXPECT_EQ(aBed->mPet->mKind, aKind);
                   EXPECT_EQ(aBed->mPet->mBreed, aBreed);
                   EXPECT_EQ(aFloor().mKeeper->mState, Keeper::STATE_IDLE);
                   return true;
               },
               Frames(10),
           });
    // The cards gone, the pet is on the bed in its breed's colour.
    Append(aStages, LookAt(aClient, "shop-floor-pet-placed",
                           [&](WindowGame&, const ScreenShot& theShot)
                           {
                               for (int b = 1; b <= 4; ++b)
                                   EXPECT_EQ(aByTheBed(FindIcons(theShot, BreedColour(aKind, b))).size(), 0u)
                                       << "a card of breed " << b << " is still shown";
                               Patch anAround = aMat;
                               anAround.mLeft -= ICON_SIZE;
                               anAround.mTop -= ICON_SIZE;
                               anAround.mRight += ICON_SIZE;
                               anAround.mBottom += ICON_SIZE;
                               EXPECT_GT(CountNear(theShot, anAround, BreedColour(aKind, aBreed)), 50)
                                   << "no pet of the breed's colour shown on the bed" << aWhere(aMat);
                               return true;
                           }));
    aGame.mStages = aStages;
    Run(aGame);
    ASSERT_TRUE(aRunner.Done()) << "stopped at: " << aRunner.NextName();
    EXPECT_EQ(aGame.mImageMisses, std::vector<std::string>{});
}
