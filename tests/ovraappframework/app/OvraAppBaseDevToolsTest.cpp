// The developer keys, the overlays, screenshots and the video statistics box.
#include "WindowFixture.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/PerfTimer.h"
#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/media/ImageLib.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/win32/Files.h"
#include "platform/win32/VirtualKeys.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <thread>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Paints the whole screen one colour, so the overlay's black box stands out.
class FillWidget : public Widget
{
public:
    void Draw(Graphics* g) override
    {
        // Pure blue, so any red or green in a frame comes from the overlay.
        g->SetColor(Color(0, 0, 255));
        g->FillRect(0, 0, mWidth, mHeight);
    }
};

// The real developer keys on a real window.
class DevToolsApp : public TestApp
{
public:
    // Whether another thread could take the display lock when each image registered.
    bool mProbeLock = false;
    std::vector<bool> mLockFreeAtAdd;

    // Calls OvraAppBase::MakeWindow explicitly, so TestApp's version is bypassed and the app gets
    // a real window and display.
    void MakeWindow() override { OvraAppBase::MakeWindow(); }
    // When probing, a second thread tries the display critical section. try_lock fails while any
    // other thread holds it. The thread is joined before the result is stored, so the flag is
    // settled before registration goes on.
    void AddMemoryImage(MemoryImage* theImage) override
    {
        if (mProbeLock && mDDInterface != nullptr)
        {
            bool isFree = false;
            std::thread aProbe(
                [&]
                {
                    isFree = mDDInterface->mCritSect.mCriticalSection.try_lock();
                    if (isFree)
                        mDDInterface->mCritSect.mCriticalSection.unlock();
                });
            aProbe.join();
            mLockFreeAtAdd.push_back(isFree);
        }
        TestApp::AddMemoryImage(theImage);
    }
};

class DevToolsTest : public WindowEnvTest
{
protected:
    std::unique_ptr<DevToolsApp> mApp;
    FillWidget mFill;

    // An 800 x 600 windowed app with its working directory kept. The fill widget covers the whole
    // screen, so every pixel outside the overlay is known.
    void SetUp() override
    {
        WindowEnvTest::SetUp();
        mApp = std::make_unique<DevToolsApp>();
        mApp->mKeepWorkingDir = true;
        mApp->mWidth = 800;
        mApp->mHeight = 600;
        mApp->mWindowed = true;
        mApp->Init();
        ASSERT_NE(mApp->mDDInterface, nullptr);
        mFill.Resize(0, 0, 800, 600);
        mApp->mWidgetManager->AddWidget(&mFill);
    }

    void TearDown() override
    {
        // The widget is detached before the app and its widget manager are reset.
        if (mApp)
            mApp->mWidgetManager->RemoveWidget(&mFill);
        mApp.reset();
        WindowEnvTest::TearDown();
    }

    // A key with the modifiers held in the widget manager's key table.
    bool Key(int theKey, std::initializer_list<int> theHeld = {})
    {
        // Every entry is cleared first so modifiers from an earlier call do not carry over; the
        // result is DebugKeyDown's.
        for (bool& aDown : mApp->mWidgetManager->mKeyDown)
            aDown = false;
        for (int aHeld : theHeld)
            mApp->mWidgetManager->mKeyDown[aHeld] = true;
        return mApp->DebugKeyDown(theKey);
    }

    // The frame as presented: the display's draw surface read back.
    std::vector<uint32_t> Frame()
    {
        // Wraps the current draw surface in a DDImage, copies width x height pixels out, then
        // releases the surface.
        DDImage aFrame(mApp->mDDInterface);
        aFrame.SetSurface(mApp->mDDInterface->mDrawSurface);
        uint32_t* aBits = aFrame.GetBits();
        std::vector<uint32_t> aPixels(aBits, aBits + aFrame.mWidth * aFrame.mHeight);
        aFrame.ReleaseSurface();
        return aPixels;
    }
};

TEST_F(DevToolsTest, ClockAndStepKeys)
{
    struct Case
    {
        double mSpeedBefore;
        int mStepBefore;
        std::initializer_list<int> mHeld;
        double mSpeedAfter;
        int mStepAfter;
    } kCases[] = {
        {1.5, 0, {VK_CONTROL}, 0.25, 0},
        {0.25, 0, {VK_CONTROL}, 1.0, 0},
        {1.0, 2, {VK_CONTROL, VK_SHIFT}, 0.25, 2}, // Ctrl is tested first
        {1.0, 2, {VK_SHIFT}, 1.0, 0},
        {1.0, 0, {}, 1.0, 1},
        {1.0, 2, {}, 1.0, 1},
    };
    // Ctrl+F10 switches the clock between 0.25 and 1.0, going from 1.5 to 0.25 and from 0.25 back
    // to 1.0. Shift+F10 resets step mode to 0. Bare F10 sets step mode 1 from 0 or from 2.
    for (const Case& aCase : kCases)
    {
        mApp->mClockSpeed = aCase.mSpeedBefore;
        mApp->mStepMode = aCase.mStepBefore;
        EXPECT_TRUE(Key(VK_F10, aCase.mHeld));
        EXPECT_EQ(mApp->mClockSpeed, aCase.mSpeedAfter) << aCase.mSpeedBefore;
        EXPECT_EQ(mApp->mStepMode, aCase.mStepAfter) << aCase.mSpeedBefore;
    }
    // A plain letter with no modifiers has no developer binding and is not handled.
    EXPECT_FALSE(Key('R'));
}

TEST_F(DevToolsTest, InPlaybackTheLiveModifiersCountNotTheDemosKeyTable)
{
    mApp->mDemoPlaying = true;
    mApp->mClockSpeed = 1.5;
    // In playback Ctrl comes from the live mCtrlDown, not from mKeyDown, which holds the demo's
    // keys.
    mApp->mCtrlDown = true;
    EXPECT_TRUE(Key(VK_F10));
    EXPECT_EQ(mApp->mClockSpeed, 0.25);
    // The demo's Ctrl in the key table is no live Ctrl: a single step.
    mApp->mCtrlDown = false;
    EXPECT_TRUE(Key(VK_F10, {VK_CONTROL}));
    EXPECT_EQ(mApp->mClockSpeed, 0.25);
    EXPECT_EQ(mApp->mStepMode, 1);
    mApp->mDemoPlaying = false;
}

TEST_F(DevToolsTest, OverlayKeysShowFrameRateThenMousePositionThenHide)
{
    // Shift+F3 shows the overlay in mode 0, and a second Shift+F3 moves it to mode 1. Bare F3
    // hides it, then shows it again with the mode kept. DebugKeyDown returns false in all four.
    EXPECT_FALSE(Key(VK_F3, {VK_SHIFT}));
    EXPECT_TRUE(mApp->mShowOverlay);
    EXPECT_EQ(mApp->mOverlayMode, 0);
    EXPECT_FALSE(Key(VK_F3, {VK_SHIFT}));
    EXPECT_EQ(mApp->mOverlayMode, 1);
    EXPECT_FALSE(Key(VK_F3));
    EXPECT_FALSE(mApp->mShowOverlay);
    EXPECT_FALSE(Key(VK_F3));
    EXPECT_TRUE(mApp->mShowOverlay);
    EXPECT_EQ(mApp->mOverlayMode, 1);
}

TEST_F(DevToolsTest, AltRWithoutConstantsToReloadClearsTheKeyTable)
{
    // The reload warns that nothing changed, and fails.
    mBoxes.Answer(IDOK);
    // Q and Alt are held. After the failed reload the Q entry is cleared too, so the whole table
    // was reset.
    mApp->mWidgetManager->mKeyDown['Q'] = true;
    mApp->mWidgetManager->mKeyDown[VK_MENU] = true;
    EXPECT_FALSE(mApp->DebugKeyDown('R'));
    EXPECT_FALSE(mApp->mWidgetManager->mKeyDown['Q']);
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
}

TEST_F(DevToolsTest, VideoStatsBoxAndModeSwitchBox)
{
    // 64 MB in total with 40 MB free leaves 24 MB used, shown as 24,576/65,536 KB.
    platform::SetAvailableVideoMemory(64 * 1024 * 1024, 40 * 1024 * 1024);
    // The three boxes are answered in turn: the stats box, then one box per mode switch.
    mBoxes.Answer(IDOK, 3);
    EXPECT_TRUE(Key(VK_F8));
    // Counted now, before the mode switches can register more images.
    size_t anImages = mApp->mMemoryImageSet.size();
    EXPECT_TRUE(Key(VK_F8, {VK_SHIFT}));
    // The first Shift+F8 turns 3-D on even though the stats box called it unsupported; the second
    // turns it off again.
    bool is3DAfterSwitch = mApp->Is3DAccelerated();
    EXPECT_TRUE(Key(VK_F8, {VK_SHIFT}));

    std::vector<MessageBoxRecord> aBoxes = mBoxes.Boxes();
    ASSERT_EQ(aBoxes.size(), 3u);
    EXPECT_EQ(aBoxes[0].mCaption, "Video Stats");
    EXPECT_EQ(aBoxes[0].mText, "3D-Mode is Off (3D is Unsupported on this system)\r\n\r\n"
                               "Num Images: " +
                                   std::to_string(anImages) +
                                   "\r\n"
                                   "Num Sounds: 0\r\n"
                                   "Video Memory: 24,576/65,536 KB\r\n"
                                   "Texture Memory: 0 KB\r\n"
                                   "A8R8G8B8: 0 - 0 KB\r\n"
                                   "A4R4G4B4: 0 - 0 KB\r\n"
                                   "R5G6B5: 0 - 0 KB\r\n"
                                   "Palette8: 0 - 0 KB\r\n");
    EXPECT_EQ(aBoxes[1].mCaption, "Mode Switch");
    EXPECT_EQ(aBoxes[1].mText, is3DAfterSwitch ? "3D-Mode: ON" : "3D-Mode: OFF");
    EXPECT_TRUE(is3DAfterSwitch);
    EXPECT_EQ(aBoxes[2].mText, "3D-Mode: OFF");
    EXPECT_FALSE(mApp->Is3DAccelerated());
}

TEST_F(DevToolsTest, VideoStatsAndTheImageDumpCountTexturesByFormat)
{
    CreateDirectories(GetAppDataFolder());
    mBoxes.Answer(IDOK, 2);
    mBoxes.Answer(IDNO); // the closing question about keeping 3-D on
    ASSERT_TRUE(Key(VK_F8, {VK_SHIFT}));
    ASSERT_TRUE(mApp->Is3DAccelerated());

    // An opaque 64 x 64 image takes one 16-bit piece (8,192 bytes); a 128 x 128 one with
    // transparent pixels one 32-bit piece (65,536 bytes).
    MemoryImage anOpaque;
    anOpaque.Create(64, 64);
    // Fully opaque pixels.
    std::fill_n(anOpaque.GetBits(), 64 * 64, 0xFF3060C0u);
    anOpaque.MarkBitsChanged();
    MemoryImage aSprite;
    aSprite.Create(128, 128);
    uint32_t* aBits = aSprite.GetBits();
    for (int i = 0; i < 128 * 128; ++i)
        aBits[i] = i % 2 == 0 ? 0xFFFFFFFFu : 0x00000000u;
    aSprite.MarkBitsChanged();
    DDImage* aScreen = mApp->mDDInterface->GetScreenImage();
    // Blitting to the screen in 3-D mode builds each image's texture data, checked just below.
    aScreen->Blt(&anOpaque, 0, 0, TRectangle<int>(0, 0, 64, 64), Color::White, 0);
    aScreen->Blt(&aSprite, 100, 0, TRectangle<int>(0, 0, 128, 128), Color::White, 0);
    ASSERT_NE(anOpaque.mTextureData, nullptr);
    ASSERT_NE(aSprite.mTextureData, nullptr);

    EXPECT_TRUE(Key(VK_F8));
    std::vector<MessageBoxRecord> aBoxes = mBoxes.Boxes();
    ASSERT_EQ(aBoxes.size(), 2u);
    const std::string& aStats = aBoxes[1].mText;
    EXPECT_EQ(aStats.rfind("3D-Mode is On", 0), 0u) << aStats;
    // 8 KB + 64 KB = 72 KB in total, one texture in R5G6B5 and one in A8R8G8B8.
    EXPECT_NE(aStats.find("Texture Memory: 72 KB\r\n"
                          "A8R8G8B8: 1 - 64 KB\r\n"
                          "A4R4G4B4: 0 - 0 KB\r\n"
                          "R5G6B5: 1 - 8 KB\r\n"
                          "Palette8: 0 - 0 KB\r\n"),
              std::string::npos)
        << aStats;

    EXPECT_TRUE(Key(VK_F11, {VK_SHIFT}));
    std::ifstream aFile(GetAppDataFolder() + "_dump/imagelist.html", std::ios::binary);
    const std::string aPage((std::istreambuf_iterator<char>(aFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(aPage.find("<TD>Texture<BR>R5G6B5<BR>8,192</TD>"), std::string::npos);
    EXPECT_NE(aPage.find("<TD>Texture<BR>A8R8G8B8<BR>65,536</TD>"), std::string::npos);
    // The totals row: all bytes, mBits, palettised, surfaces, then textures.
    const size_t aTotals = aPage.find("<TD>Totals</TD>\r\n");
    ASSERT_NE(aTotals, std::string::npos);
    std::regex aCell("<TD>([^<]*)</TD>\r\n");
    std::vector<std::string> aCells;
    // Collects the first six cells from the totals row on. Index 5, the textures column, must be
    // 8,192 + 65,536 = 73,728.
    for (auto it = std::sregex_iterator(aPage.begin() + aTotals, aPage.end(), aCell);
         it != std::sregex_iterator() && aCells.size() < 6; ++it)
        aCells.push_back((*it)[1]);
    ASSERT_EQ(aCells.size(), 6u);
    EXPECT_EQ(aCells[5], "73,728");
}

TEST_F(DevToolsTest, F2TwiceShowsThePerformanceResults)
{
    mBoxes.Answer(IDOK);
    // The first F2 starts collecting and shows no box. The second, 250 ms later, stops it and
    // shows the results in one box.
    EXPECT_FALSE(Key(VK_F2));
    EXPECT_TRUE(PerfIsCollecting());
    EXPECT_TRUE(mBoxes.Boxes().empty());
    mClock.Advance(250);
    EXPECT_FALSE(Key(VK_F2));
    EXPECT_FALSE(PerfIsCollecting());
    std::vector<MessageBoxRecord> aBoxes = mBoxes.Boxes();
    ASSERT_EQ(aBoxes.size(), 1u);
    EXPECT_EQ(aBoxes[0].mCaption, "Perf Results");
    EXPECT_EQ(aBoxes[0].mText, PerfGetResults());
    EXPECT_NE(aBoxes[0].mText.find("Total Time"), std::string::npos);
}

TEST_F(DevToolsTest, FrameRateIsZeroAtFirstThenRoundedOverEachSecond)
{
    // F3 shows the overlay so DrawFPS fills mOverlayText.
    Key(VK_F3);
    mApp->DrawFPS();
    EXPECT_EQ(mApp->mOverlayText, "FPS: 0");

    struct Case
    {
        int mFrames;
        uint32_t mMillis;
        const char* mText;
    } kCases[] = {{61, 1020, "FPS: 60"}, {60, 1010, "FPS: 59"}, {1, 2000, "FPS: 1"}};
    // Each case draws mFrames frames, the last after the clock moves. 61 frames in 1,020 ms is
    // 59.8 and rounds to 60. 60 in 1,010 ms is 59.4, giving 59. 1 in 2,000 ms is 0.5 and rounds up
    // to 1.
    for (const Case& aCase : kCases)
    {
        for (int i = 1; i < aCase.mFrames; ++i)
            mApp->DrawFPS();
        // Until a second has passed the text keeps its old value.
        EXPECT_NE(mApp->mOverlayText, aCase.mText);
        mClock.Advance(aCase.mMillis);
        mApp->DrawFPS();
        EXPECT_EQ(mApp->mOverlayText, aCase.mText);
    }
}

TEST_F(DevToolsTest, DemoTimeRedrawsAtTheClocksSpeedDownToZero)
{
    mApp->mClockSpeed = 2.0;
    mApp->mDemoEndUpdate = 250;
    mApp->mUpdateCount = 0;
    // Remaining time is (mDemoEndUpdate - mUpdateCount) updates at 10 ms each, cut to whole
    // seconds: 250 updates is 2.5 s, shown as 00:00:02.
    mApp->DrawDemoTime();
    EXPECT_EQ(mApp->mDemoTimeText, "00:00:02");
    mApp->mUpdateCount = 100;
    // At speed 2.0 the text is redrawn only every 500 ms, so after 499 ms it is stale although 150
    // updates (1.5 s) remain.
    mClock.Advance(499);
    mApp->DrawDemoTime();
    EXPECT_EQ(mApp->mDemoTimeText, "00:00:02");
    mClock.Advance(1);
    mApp->DrawDemoTime();
    EXPECT_EQ(mApp->mDemoTimeText, "00:00:01");
    mApp->mUpdateCount = 250;
    mClock.Advance(500);
    mApp->DrawDemoTime();
    EXPECT_EQ(mApp->mDemoTimeText, "00:00:00");

    mApp->mDemoEndUpdate = 366500;
    mApp->mUpdateCount = 0;
    mClock.Advance(500);
    mApp->DrawDemoTime();
    // 366,500 updates are 3,665 s, shown as 01:01:05.
    EXPECT_EQ(mApp->mDemoTimeText, "01:01:05");
}

TEST_F(DevToolsTest, TheOverlayIsABlackBoxTenPixelsInFromTheLowerRight)
{
    mApp->DrawFrame();
    // Blue as the display's pixel format keeps it.
    const uint32_t aBlue = Frame()[599 * 800 + 799] & 0xFFFFFF;
    EXPECT_GE(aBlue, 0xF0u);

    Key(VK_F3);
    mApp->DrawFrame();
    ASSERT_NE(mApp->mOverlayImage, nullptr);
    int aHeight = mApp->mOverlayImage->mHeight;
    EXPECT_EQ(mApp->mOverlayImage->mWidth, 50);
    EXPECT_GT(aHeight, 4);
    std::vector<uint32_t> aFrame = Frame();
    // The box is 50 px wide, takes its height from the overlay image, and has its right and bottom
    // edges 10 px from the screen's.
    int aLeft = 800 - 50 - 10;
    int aTop = 600 - aHeight - 10;
    int aWhite = 0;
    for (int y = 0; y < 600; ++y)
    {
        for (int x = 0; x < 800; ++x)
        {
            uint32_t aPixel = aFrame[y * 800 + x] & 0xFFFFFF;
            bool isInside = x >= aLeft && x < aLeft + 50 && y >= aTop && y < aTop + aHeight;
            // Every pixel outside the box must equal the reference blue exactly.
            if (!isInside)
                ASSERT_EQ(aPixel, aBlue) << x << "," << y;
            else
            {
                // White text, smoothed, on black: greys only.
                int r = aPixel >> 16, g = (aPixel >> 8) & 0xFF, b = aPixel & 0xFF;
                ASSERT_LE(std::abs(r - b), 8) << x << "," << y;
                ASSERT_LE(std::abs(g - b), 8) << x << "," << y;
                // Channels within 8 of each other count as grey, and those with blue at 0xC0 or
                // more count as white text.
                if (b >= 0xC0)
                    ++aWhite;
            }
        }
    }
    // "FPS: 0" in white.
    EXPECT_GT(aWhite, 20);
}

TEST_F(DevToolsTest, ScreenshotsTakeTheNextFreeNumber)
{
    std::string aFolder = GetAppDataFolder() + "_screenshots";
    CreateDirectories(aFolder);
    // With image1 and image7 present the next shot is 8, one past the highest number and not the
    // first gap. The other names and the eleven-digit number do not count.
    for (const char* aName :
         {"image1.png", "image7.png", "notes.png", "image99999999999.png", "image2.png.txt"})
    {
        FILE* aFile = platform::OpenFile(aFolder + "/" + aName, "wb");
        ASSERT_NE(aFile, nullptr);
        fclose(aFile);
    }
    mApp->DrawFrame();
    EXPECT_TRUE(Key(VK_F11));
    std::unique_ptr<ImageLib::Image> aShot(ImageLib::GetImage(aFolder + "/image8.png", false));
    ASSERT_NE(aShot, nullptr);
    EXPECT_EQ(aShot->mWidth, 800);
    EXPECT_EQ(aShot->mHeight, 600);
    // The shot's first pixel is the fill's blue, with red and green at zero.
    EXPECT_GE(aShot->mBits[0] & 0xFFFFFF, 0xF0u);
    EXPECT_EQ(aShot->mBits[0] & 0xFFFF00, 0u);
    EXPECT_TRUE(Key(VK_F11));
    // The following shot takes the next number, 9.
    EXPECT_TRUE(FileExists(aFolder + "/image9.png"));
}

TEST_F(DevToolsTest, ShiftF11DumpsTheImagesUnderTheDisplayLock)
{
    CreateDirectories(GetAppDataFolder());
    MemoryImage anImage;
    anImage.Create(8, 8);
    anImage.GetBits();
    // While probing, every image the dump registers records whether another thread could take the
    // display lock, and each must find it held.
    mApp->mProbeLock = true;
    EXPECT_TRUE(Key(VK_F11, {VK_SHIFT}));
    mApp->mProbeLock = false;
    // The dump's copies registered while it held the lock the loading thread takes.
    ASSERT_FALSE(mApp->mLockFreeAtAdd.empty());
    for (bool isFree : mApp->mLockFreeAtAdd)
        EXPECT_FALSE(isFree);
    EXPECT_TRUE(FileExists(GetAppDataFolder() + "_dump/imagelist.html"));
}
} // namespace
