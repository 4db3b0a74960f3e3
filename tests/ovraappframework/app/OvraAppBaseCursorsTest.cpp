// Cursors over the SDL cursor stand-in and a display on the null presenter: what each cursor
// number shows, the bits of the two hand cursors, image cursors drawn by the software cursor
// into presented frames, and the cursor thread sleeping and waking on the fake clock.
#include "TestApp.h"

#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "platform/ddraw/NullPresenter.h"
#include "platform/sdl/SdlCursor.h"

#include <chrono>
#include <memory>
#include <thread>

using namespace Ovra;
using namespace ovratest;
using platform::CursorShape;

namespace
{
HWND Window()
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x310));
}

constexpr uint32_t CURSOR_COLOR = 0xFFFF0000;
constexpr uint32_t SCREEN_COLOR = 0x00102030;

// Waits, without moving the fake clock, until the cursor thread has made theCount passes
// and sleeps again, so that the next advance of the clock counts toward its next pass.
::testing::AssertionResult WaitForPasses(TestApp& theApp, uint32_t theCount)
{
    auto& aClock = static_cast<platform::FakeClock&>(platform::GetClock());
    auto aGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (theApp.mCursorThreadPasses < theCount ||
           (theApp.mCursorThreadRunning && aClock.SleepingWorkers() == 0))
    {
        if (std::chrono::steady_clock::now() > aGiveUp)
            return ::testing::AssertionFailure()
                   << "the cursor thread made " << theApp.mCursorThreadPasses.load() << " passes, not "
                   << theCount;
        std::this_thread::yield();
    }
    return ::testing::AssertionSuccess();
}

class AppCursorTest : public AppTest
{
protected:
    platform::NullPresenter* mPresenter = nullptr;
    std::unique_ptr<TestApp> mApp;
    std::unique_ptr<MemoryImage> mImage;

    void SetUp() override
    {
        AppTest::SetUp();
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule();
        ASSERT_TRUE(platform::SetPresenterDriver("null"));
        mPresenter = dynamic_cast<platform::NullPresenter*>(platform::OpenPresenter(Window(), nullptr));
        ASSERT_NE(mPresenter, nullptr);
        mPresenter->SetDesktopSize(1024, 768);
        platform::ForceDesktopFormat(platform::DesktopFormat::X8R8G8B8);
        mApp = std::make_unique<TestApp>();
        mApp->mHWnd = Window();
        mApp->mWidth = 800;
        mApp->mHeight = 600;
        mApp->mWindowed = true;
        mApp->mInterceptPresent = false;
        mApp->mCursorInWindow = true;
        mApp->CreateCursors();
        ASSERT_EQ(mApp->InitDDInterface(), DDInterface::RESULT_OK);
        mApp->AttachScreenImage();

        std::vector<uint32_t> aPixels(8 * 8, CURSOR_COLOR);
        mImage = std::make_unique<MemoryImage>(mApp.get());
        mImage->SetBits(aPixels.data(), 8, 8, true);
    }

    void TearDown() override
    {
        if (mApp)
        {
            mApp->StopCursorThread();
            if (mApp->mDDInterface)
                mApp->mDDInterface->SetCursorImage(nullptr);
        }
        mImage.reset();
        mApp.reset();
        ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        platform::ResetDDrawStandIn();
        AppTest::TearDown();
    }

    // A frame of plain colour in the draw surface, presented.
    void PresentBackground()
    {
        DDSURFACEDESC aDesc = {};
        aDesc.dwSize = sizeof(aDesc);
        IDirectDrawSurface* aSurface = mApp->mDDInterface->mDrawSurface;
        ASSERT_EQ(aSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DD_OK);
        for (uint32_t y = 0; y < aDesc.dwHeight; ++y)
        {
            auto* aRow =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(aDesc.lpSurface) + y * aDesc.lPitch);
            for (uint32_t x = 0; x < aDesc.dwWidth; ++x)
                aRow[x] = SCREEN_COLOR;
        }
        aSurface->Unlock(nullptr);
        mApp->PresentFrame(nullptr);
    }

    // One message pass of the main loop, which also presents what the cursor thread drew.
    void MessagePass()
    {
        mApp->mUpdateState = UPDATESTATE_MESSAGES;
        mApp->LoopStep(nullptr);
    }

    bool CursorShownAt(int theX, int theY) const
    {
        return (mPresenter->GetLastPixel(theX, theY) & 0xFFFFFF) == (CURSOR_COLOR & 0xFFFFFF);
    }
    bool ScreenShownAt(int theX, int theY) const
    {
        return (mPresenter->GetLastPixel(theX, theY) & 0xFFFFFF) == SCREEN_COLOR;
    }
};

// Pixels of the two hand cursors: X black, o white, . transparent; rows 0-3 and 26-31 are
// transparent.
const char* const HAND_ROWS[] = {
    "...........XX...................", "..........XooX..................",
    "..........XooX..................", "..........XooX..................",
    "..........XooX..................", "..........XooXXX................",
    "..........XooXooXXX.............", "..........XooXooXooXX...........",
    "..........XooXooXooXoX..........", "......XXX.XooXooXooXooX.........",
    "......XooXXooooooooXooX.........", "......XoooXoooooooooooX.........",
    "......XXooXoooooooooooX.........", "........XoXoooooooooooX.........",
    "........XoooooooooooooX.........", ".........XooooooooooooX.........",
    ".........XoooooooooooX..........", "..........XooooooooooX..........",
    "..........XooooooooooX..........", "...........XooooooooX...........",
    "...........XooooooooX...........", "...........XXXXXXXXXX...........",
};
const char* const DRAGGING_ROWS[] = {
    "...............XX...............", "..............XooXXX............",
    "............XXXooXooX...........", "...........XooXooXooXXX.........",
    "...........XooXooXooXooX........", "...........XooXooXooXooX........",
    "...........XooXooXooXooX........", "...........XooXooXooXooX........",
    ".......XX..XooXooXooXooX........", "......XooX.XooXooXooXooX........",
    "......XoooXXoooooooooooX........", ".......XoooXoooooooooooX........",
    ".......XoooooooooooooooX........", "........XooooooooooooooX........",
    ".........XoooooooooooooX........", ".........XooooooooooooX.........",
    "..........XoooooooooooX.........", "...........XooooooooooX.........",
    "............XooooooooX..........", ".............XoooooooX..........",
    ".............XoooooooX..........", ".............XXXXXXXXX..........",
};
} // namespace

TEST_F(AppCursorTest, EachCursorNumberShowsItsSystemCursorWhenNoImageIsUsed)
{
    enum Expect
    {
        SHAPE,
        HAND,
        DRAG,
        HIDDEN,
    };
    struct Case
    {
        int mNumber;
        Expect mExpect;
        CursorShape mShape;
    };
    const Case aCases[] = {
        {CURSOR_ARROW, SHAPE, CursorShape::Arrow},
        {CURSOR_HAND, HAND, CursorShape::Masks},
        {CURSOR_DRAG, DRAG, CursorShape::Masks},
        {CURSOR_IBEAM, SHAPE, CursorShape::IBeam},
        {CURSOR_NO, SHAPE, CursorShape::No},
        {CURSOR_SIZE_ALL, SHAPE, CursorShape::SizeAll},
        {CURSOR_SIZE_NESW, SHAPE, CursorShape::SizeNESW},
        {CURSOR_SIZE_NS, SHAPE, CursorShape::SizeNS},
        {CURSOR_SIZE_NWSE, SHAPE, CursorShape::SizeNWSE},
        {CURSOR_SIZE_WE, SHAPE, CursorShape::SizeWE},
        {CURSOR_WAIT, SHAPE, CursorShape::Wait},
        {CURSOR_HIDDEN, HIDDEN, CursorShape::Arrow},
        {CURSOR_CUSTOM, HIDDEN, CursorShape::Arrow},
        {13, SHAPE, CursorShape::Arrow},
        {20, SHAPE, CursorShape::Arrow},
        {-1, SHAPE, CursorShape::Arrow},
    };
    // An image for the hand does not count while custom cursors are off.
    mApp->SetCursorImage(CURSOR_HAND, mImage.get());
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mNumber);
        mApp->SetCursor(aCase.mNumber);
        EXPECT_EQ(mApp->GetCursor(), aCase.mNumber);
        EXPECT_EQ(mApp->mDDInterface->mCursorImage, nullptr);
        HCURSOR aCursor = ::GetCursor();
        switch (aCase.mExpect)
        {
        case HAND:
            EXPECT_EQ(aCursor, mApp->mHandCursor);
            break;
        case DRAG:
            EXPECT_EQ(aCursor, mApp->mDraggingCursor);
            break;
        case HIDDEN:
            EXPECT_EQ(aCursor, nullptr);
            break;
        case SHAPE:
        {
            CursorShape aShape = CursorShape::Masks;
            ASSERT_TRUE(platform::GetCursorShape(aCursor, &aShape));
            EXPECT_EQ(aShape, aCase.mShape);
            break;
        }
        }
        EXPECT_EQ(platform::IsPointerShown(), aCase.mExpect != HIDDEN);
    }

    // A widget's override replaces every numbered cursor.
    HCURSOR aWait = LoadCursorA(nullptr, IDC_WAIT);
    mApp->mOverrideCursor = aWait;
    mApp->SetCursor(CURSOR_IBEAM);
    EXPECT_EQ(::GetCursor(), aWait);
    mApp->SetCursor(CURSOR_HIDDEN);
    EXPECT_EQ(::GetCursor(), aWait);
    mApp->mOverrideCursor = nullptr;

    // Outside the client area the arrow shows whatever the number.
    mApp->mCursorInWindow = false;
    mApp->SetCursor(CURSOR_HAND);
    EXPECT_EQ(::GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    mApp->mCursorInWindow = true;
    mApp->ApplyCursor();
    EXPECT_EQ(::GetCursor(), mApp->mHandCursor);
}

TEST_F(AppCursorTest, TheTwoHandCursorsGiveTheirMaskBitsToSdl)
{
    struct Case
    {
        const char* mName;
        HCURSOR mCursor;
        const char* const* mRows;
        int mHotX;
        int mHotY;
    };
    for (const Case& aCase : {Case{"hand", mApp->mHandCursor, HAND_ROWS, 11, 4},
                              Case{"dragging", mApp->mDraggingCursor, DRAGGING_ROWS, 15, 10}})
    {
        SCOPED_TRACE(aCase.mName);
        platform::CursorBits aBits;
        ASSERT_TRUE(platform::GetCursorBits(aCase.mCursor, &aBits));
        EXPECT_EQ(aBits.mWidth, 32);
        EXPECT_EQ(aBits.mHeight, 32);
        EXPECT_EQ(aBits.mHotX, aCase.mHotX);
        EXPECT_EQ(aBits.mHotY, aCase.mHotY);
        ASSERT_EQ(aBits.mData.size(), 128u);
        ASSERT_EQ(aBits.mMask.size(), 128u);
        for (int y = 0; y < 32; ++y)
        {
            for (int x = 0; x < 32; ++x)
            {
                char aPixel = (y >= 4 && y < 26) ? aCase.mRows[y - 4][x] : '.';
                size_t aByte = static_cast<size_t>(y * 4 + x / 8);
                int aData = (aBits.mData[aByte] >> (7 - x % 8)) & 1;
                int aMask = (aBits.mMask[aByte] >> (7 - x % 8)) & 1;
                // SDL: black data 1 mask 1, white data 0 mask 1, transparent data 0 mask 0.
                int anExpectedData = aPixel == 'X' ? 1 : 0;
                int anExpectedMask = aPixel == '.' ? 0 : 1;
                ASSERT_EQ(aData, anExpectedData) << "pixel " << x << "," << y;
                ASSERT_EQ(aMask, anExpectedMask) << "pixel " << x << "," << y;
            }
        }
    }
}

TEST_F(AppCursorTest, ImageCursorsReplaceTheSystemCursorOnlyWhenAllowed)
{
    mApp->SetCursor(CURSOR_HAND);
    mApp->SetCursorImage(CURSOR_HAND, mImage.get());
    EXPECT_EQ(::GetCursor(), mApp->mHandCursor);
    EXPECT_FALSE(mApp->mCursorImageChanged);

    mApp->EnableCustomCursors(true);
    EXPECT_EQ(mApp->mDDInterface->mCursorImage, mImage.get());
    EXPECT_FALSE(platform::IsPointerShown());
    EXPECT_TRUE(mApp->mCursorImageChanged);

    // Back to the system cursor: the software cursor goes and the next frame is presented.
    mApp->mCursorImageChanged = false;
    mApp->EnableCustomCursors(false);
    EXPECT_EQ(mApp->mDDInterface->mCursorImage, nullptr);
    EXPECT_EQ(::GetCursor(), mApp->mHandCursor);
    EXPECT_TRUE(mApp->mCursorImageChanged);

    // The custom number's image is used whatever the setting; numbers out of range are ignored.
    mApp->SetCursorImage(CURSOR_CUSTOM, mImage.get());
    mApp->SetCursor(CURSOR_CUSTOM);
    EXPECT_EQ(mApp->mDDInterface->mCursorImage, mImage.get());
    EXPECT_FALSE(platform::IsPointerShown());
    mApp->SetCursorImage(13, mImage.get());
    mApp->SetCursor(13);
    EXPECT_EQ(mApp->mDDInterface->mCursorImage, nullptr);
    EXPECT_EQ(::GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(AppCursorTest, TheSoftwareCursorFollowsThePointerIntoPresentedFrames)
{
    PresentBackground();
    mApp->SetCursorImage(CURSOR_HAND, mImage.get());
    mApp->EnableCustomCursors(true);
    mApp->SetCursor(CURSOR_HAND);
    platform::SetLastPointerPos(100, 80);
    mApp->StartCursorThread();
    ASSERT_TRUE(WaitForPasses(*mApp, 1));

    // No frame for longer than a frame period: the thread draws the cursor and the next
    // loop step presents it.
    mClock.Advance(100);
    ASSERT_TRUE(WaitForPasses(*mApp, 2));
    MessagePass();
    EXPECT_TRUE(CursorShownAt(100, 80));
    EXPECT_TRUE(ScreenShownAt(300, 200));

    // A move wakes the thread without the clock moving.
    platform::SetLastPointerPos(300, 200);
    ASSERT_TRUE(WaitForPasses(*mApp, 3));
    MessagePass();
    EXPECT_TRUE(CursorShownAt(300, 200));
    EXPECT_TRUE(ScreenShownAt(100, 80)) << "the old place got its pixels back";

    // Frames come regularly: the thread leaves the move to the next frame.
    mApp->mNextDrawTick = timeGetTime(); // a frame presented just as the thread looks
    platform::SetLastPointerPos(500, 400);
    ASSERT_TRUE(WaitForPasses(*mApp, 4));
    EXPECT_EQ(mApp->mDDInterface->mNextCursorX.load(), 500);
    EXPECT_EQ(mApp->mDDInterface->mNextCursorY.load(), 400);
    int aPresents = mPresenter->GetPresentCount();
    MessagePass();
    EXPECT_EQ(mPresenter->GetPresentCount(), aPresents) << "nothing was drawn by the thread";
    EXPECT_TRUE(CursorShownAt(300, 200));
    mApp->PresentFrame(nullptr);
    EXPECT_TRUE(CursorShownAt(500, 400));
    EXPECT_TRUE(ScreenShownAt(300, 200));
    mApp->StopCursorThread();
}

// Idle, the thread sleeps with no time limit, so the clock moving does not wake it; a move
// wakes it, and a move left to the next frame is looked at again each 10 ms until a frame
// shows it.
TEST_F(AppCursorTest, TheCursorThreadSleepsUntilThePointerMovesAndPollsOnlyUntilTheMoveIsShown)
{
    mApp->mDrawCount = 1; // frames were drawn: the thread compares with the display's cursor
    platform::SetLastPointerPos(mApp->mDDInterface->mCursorX, mApp->mDDInterface->mCursorY);
    mApp->StartCursorThread();
    EXPECT_TRUE(mApp->mCursorThreadRunning);
    ASSERT_TRUE(WaitForPasses(*mApp, 1));
    mApp->StartCursorThread(); // once only
    EXPECT_EQ(mClock.TimedSleepingWorkers(), 0) << "the idle thread waits for a time";
    mClock.Advance(1000);
    EXPECT_EQ(mApp->mCursorThreadPasses.load(), 1u);

    // Frames come regularly: the move is handed to the next frame.
    for (uint32_t aPass = 2; aPass <= 4; ++aPass)
    {
        SCOPED_TRACE(aPass);
        mApp->mNextDrawTick = timeGetTime() + (aPass == 2 ? 0 : 10); // a frame as the thread looks
        if (aPass == 2)
            platform::SetLastPointerPos(40, 30);
        else
            mClock.Advance(10);
        ASSERT_TRUE(WaitForPasses(*mApp, aPass));
        EXPECT_EQ(mApp->mCursorThreadPasses.load(), aPass);
        EXPECT_EQ(mApp->mDDInterface->mNextCursorX.load(), 40);
        EXPECT_EQ(mClock.TimedSleepingWorkers(), 1) << "a move not shown is looked at again";
    }

    // A frame shows it: the next look finds nothing to do and the thread sleeps for good.
    mApp->PresentFrame(nullptr);
    EXPECT_EQ(mApp->mDDInterface->mCursorX, 40);
    mClock.Advance(10);
    ASSERT_TRUE(WaitForPasses(*mApp, 5));
    EXPECT_EQ(mClock.TimedSleepingWorkers(), 0);
    mClock.Advance(1000);
    EXPECT_EQ(mApp->mCursorThreadPasses.load(), 5u);

    // The same place again is no move; a stopped thread is woken by nothing.
    platform::SetLastPointerPos(40, 30);
    EXPECT_FALSE(mApp->mCursorThreadWake);
    mApp->StopCursorThread();
    EXPECT_FALSE(mApp->mCursorThreadRunning);
    EXPECT_EQ(mApp->mCursorThreadPasses.load(), 5u);
    mApp->mCursorThreadWake = false;
    platform::SetLastPointerPos(50, 30);
    EXPECT_FALSE(mApp->mCursorThreadWake);

    // ExitNow stops it before the process ends.
    mApp->StartCursorThread();
    ASSERT_TRUE(WaitForPasses(*mApp, 6));
    EXPECT_THROW(mApp->ExitNow(2), ExitCalled);
    EXPECT_FALSE(mApp->mCursorThreadRunning);
}

TEST_F(AppCursorTest, TheCursorThreadRunsFromStartToShutdown)
{
    class CheckingApp : public TestApp
    {
    public:
        bool mRanDuringLoop = false;
        bool UpdateStep() override
        {
            if (mUpdateCount == 50)
                mRanDuringLoop = mCursorThreadRunning && WaitForPasses(*this, 1);
            return TestApp::UpdateStep();
        }
    };
    mImage.reset();
    mApp.reset();
    TempDir aWork(true);
    CheckingApp anApp;
    anApp.mKeepWorkingDir = true;
    anApp.mShutdownAfterUpdates = 100;
    anApp.Init();
    EXPECT_FALSE(anApp.mCursorThreadRunning);
    anApp.Start();
    EXPECT_TRUE(anApp.mRanDuringLoop);
    EXPECT_FALSE(anApp.mCursorThreadRunning);
    uint32_t aPasses = anApp.mCursorThreadPasses;
    mClock.Advance(1000);
    EXPECT_EQ(anApp.mCursorThreadPasses.load(), aPasses);
}
