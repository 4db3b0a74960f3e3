#include "DisplayFixture.h"

#include "ovraappframework/foundation/DirectXErrors.h"
#include "platform/win32/Screen.h"

#include <string>

namespace displaytest
{
namespace
{
using Ovra::DDInterface;
using platform::DesktopFormat;

// The layout a desktop format must produce, with red, green and blue shifts and bit counts, and
// whether red is the high channel.
struct FormatCase
{
    DesktopFormat mFormat;
    int mBits;
    int mShifts[3];
    int mCounts[3];
    bool mRGBOrder;
};

TEST_F(DisplayTest, WindowedFormatsGiveShiftsCountsAndAddTables)
{
    const FormatCase CASES[] = {
        {DesktopFormat::R5G6B5, 16, {11, 5, 0}, {5, 6, 5}, true},
        {DesktopFormat::X1R5G5B5, 16, {10, 5, 0}, {5, 5, 5}, true},
        {DesktopFormat::B5G6R5, 16, {0, 5, 11}, {5, 6, 5}, false},
        {DesktopFormat::X8R8G8B8, 32, {16, 8, 0}, {8, 8, 8}, true},
        {DesktopFormat::X8B8G8R8, 32, {0, 8, 16}, {8, 8, 8}, false},
    };
    for (const FormatCase& aCase : CASES)
    {
        SCOPED_TRACE(static_cast<int>(aCase.mFormat));
        Open(true);
        InitWindowed(aCase.mFormat);
        EXPECT_TRUE(mDisplay->mInitialized);
        EXPECT_EQ(mDisplay->mBitCount, aCase.mBits);
        EXPECT_EQ(mDisplay->mRedShift, aCase.mShifts[0]);
        EXPECT_EQ(mDisplay->mGreenShift, aCase.mShifts[1]);
        EXPECT_EQ(mDisplay->mBlueShift, aCase.mShifts[2]);
        EXPECT_EQ(mDisplay->mRedBits, aCase.mCounts[0]);
        EXPECT_EQ(mDisplay->mGreenBits, aCase.mCounts[1]);
        EXPECT_EQ(mDisplay->mBlueBits, aCase.mCounts[2]);
        EXPECT_EQ(Ovra::gRGBOrder, aCase.mRGBOrder);
        const std::vector<int>* aTables[3] = {&mDisplay->mRedAddTable, &mDisplay->mGreenAddTable,
                                              &mDisplay->mBlueAddTable};
        for (int c = 0; c < 3; c++)
        {
            // Each add table has 2 * max + 1 entries, and entry i is min(i, max), a saturating
            // lookup for a sum of two channel values. For 5 bits, max is 31, the table has 63
            // entries and entry 40 is 31.
            const int aMax = (1 << aCase.mCounts[c]) - 1;
            ASSERT_EQ(aTables[c]->size(), static_cast<size_t>(2 * aMax + 1));
            for (int i = 0; i <= 2 * aMax; i++)
                ASSERT_EQ((*aTables[c])[i], std::min(i, aMax));
        }
        ASSERT_NE(mDisplay->GetScreenImage(), nullptr);
        EXPECT_EQ(mDisplay->GetScreenImage()->mWidth, 800);
        // The presentation rectangle covers the whole 800x600 draw buffer.
        EXPECT_EQ(mHost.mPresentation, Ovra::TRectangle<int>(0, 0, 800, 600));
    }
}

TEST_F(DisplayTest, DesktopOf24Or8BitsIsAnInvalidColourDepth)
{
    for (DesktopFormat aFormat : {DesktopFormat::R8G8B8, DesktopFormat::P8})
    {
        Open(true);
        platform::ForceDesktopFormat(aFormat);
        // A 24-bit or 8-bit desktop is refused before the display is marked initialised.
        EXPECT_EQ(mDisplay->Init(Window(), true), DDInterface::RESULT_INVALID_COLORDEPTH);
        EXPECT_FALSE(mDisplay->mInitialized);
        EXPECT_FALSE(mDisplay->Redraw(nullptr));
    }
}

TEST_F(DisplayTest, FullScreen800x600x16FlipsOnRedraw)
{
    ASSERT_EQ(mDisplay->Init(Window(), false), DDInterface::RESULT_OK) << mDisplay->mErrorString;
    EXPECT_EQ(mDisplay->mBitCount, 16);
    EXPECT_EQ(mDisplay->mDisplayWidth, 800);
    EXPECT_EQ(mDisplay->mDisplayHeight, 600);
    EXPECT_FALSE(mDisplay->mAspectCorrected);
    ASSERT_NE(mDisplay->mSecondarySurface, nullptr);

    // A red pixel drawn into the draw surface reaches the screen through the back buffer.
    Ovra::DDImage* aScreen = mDisplay->GetScreenImage();
    ASSERT_TRUE(aScreen->LockSurface());
    // 0xF800 is full red in 5-6-5.
    static_cast<uint16_t*>(aScreen->mLockedSurfaceDesc.lpSurface)[0] = 0xF800;
    aScreen->UnlockSurface();
    const int aCount = mPresenter->GetPresentCount();
    ASSERT_TRUE(mDisplay->Redraw(nullptr));
    // Each Redraw presents exactly once, through the back buffer.
    EXPECT_EQ(mPresenter->GetPresentCount(), aCount + 1);
    EXPECT_EQ(mPresenter->GetLastPixel(0, 0), 0xF800u);
}

TEST_F(DisplayTest, RefreshRateIsClampedAndFlagged)
{
    struct Case
    {
        uint32_t mFrequency;
        bool mInject;
        uint32_t mRate;
        uint32_t mMilliseconds;
        bool mBroken;
    };
    // Rates from 60 to 100 are kept as they are. Rates outside that range are clamped to 60 or 100
    // and flagged. A failed query gives 60, flagged. The frame time is 1000 / rate, truncated, so
    // 75 gives 13.
    const Case CASES[] = {
        {75, false, 75, 13, false}, {60, false, 60, 16, false}, {100, false, 100, 10, false},
        {0, false, 60, 16, true},   {50, false, 60, 16, true},  {144, false, 100, 10, true},
        {75, true, 60, 16, true},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mFrequency);
        Open(true);
        // The flag is cleared per case, so each case sees only what its own Init sets.
        mHost.mVSyncBroken = false;
        mPresenter->SetMonitorFrequency(aCase.mFrequency);
        if (aCase.mInject)
            platform::InjectDDrawFailure("GetMonitorFrequency", DDERR_GENERIC);
        InitWindowed(DesktopFormat::X8R8G8B8);
        EXPECT_EQ(mDisplay->mRefreshRate, aCase.mRate);
        EXPECT_EQ(mDisplay->mMillisecondsPerFrame, aCase.mMilliseconds);
        EXPECT_EQ(mHost.mVSyncBroken, aCase.mBroken);
    }
}

TEST_F(DisplayTest, EachFailingStepGivesItsCodeAndText)
{
    struct Case
    {
        bool mWindowed;
        bool mCreateEx;
        const char* mOperation;
        uint32_t mSkip;
        int mResult;
        const char* mText;
    };
    // The skip count lets earlier calls of the same operation succeed. In windowed mode
    // CreateSurface runs for the primary, the draw surface, the old cursor area and the new cursor
    // area, so skip 2 fails the old cursor area.
    const Case CASES[] = {
        {true, true, "DirectDrawCreateEx", 0, DDInterface::RESULT_DD_CREATE_FAIL, "DirectDrawCreateEx"},
        {true, true, "QueryInterface", 0, DDInterface::RESULT_DD_CREATE_FAIL,
         "QueryrInterface IID_IDirectDraw"},
        {true, false, "DirectDrawCreate", 0, DDInterface::RESULT_DD_CREATE_FAIL, "DirectDrawCreate"},
        {true, true, "CreateSurface", 0, DDInterface::RESULT_SURFACE_FAIL, "CreateSurface Windowed Primary"},
        {true, true, "CreateSurface", 1, DDInterface::RESULT_SURFACE_FAIL,
         "CreateSurface Windowed DrawSurface"},
        {true, true, "CreateClipper", 0, DDInterface::RESULT_FAIL, "CreateClipper Windowed"},
        {true, true, "CreateSurface", 2, DDInterface::RESULT_SURFACE_FAIL, "CreateSurface OldCursorArea"},
        {true, true, "CreateSurface", 3, DDInterface::RESULT_SURFACE_FAIL, "CreateSurface NewCursorArea"},
        {false, true, "SetCooperativeLevel", 0, DDInterface::RESULT_EXCLUSIVE_FAIL,
         "SetCooperativeLevel FullScreen"},
        {false, true, "SetDisplayMode", 0, DDInterface::RESULT_DISPCHANGE_FAIL, "SetDisplayMode FullScreen"},
        {false, true, "CreateSurface", 0, DDInterface::RESULT_SURFACE_FAIL,
         "CreateSurface FullScreen Primary"},
        {false, true, "GetAttachedSurface", 0, DDInterface::RESULT_SURFACE_FAIL, "GetAttachedSurface"},
        {false, true, "CreateSurface", 1, DDInterface::RESULT_SURFACE_FAIL,
         "CreateSurface FullScreen DrawSurface"},
        {false, true, "CreateClipper", 0, DDInterface::RESULT_FAIL, "CreateClipper FullScreen"},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mText);
        Open(aCase.mCreateEx);
        platform::ForceDesktopFormat(DesktopFormat::X8R8G8B8);
        ASSERT_TRUE(platform::InjectDDrawFailure(aCase.mOperation, DDERR_SURFACEBUSY, aCase.mSkip));
        EXPECT_EQ(mDisplay->Init(Window(), aCase.mWindowed), aCase.mResult);
        // The error text is the step name, then ": ", then the DirectDraw error name.
        EXPECT_EQ(mDisplay->mErrorString, std::string(aCase.mText) + ": DDERR_SURFACEBUSY");
        EXPECT_FALSE(mDisplay->mInitialized);
        EXPECT_FALSE(mDisplay->Redraw(nullptr));
        // Clears any injection a case left unused, so that later cases start clean.
        platform::ClearDDrawFailures();
    }
}

TEST_F(DisplayTest, WithoutCreateExTheDisplayWorksOnFirstVersionInterfaces)
{
    Open(false);
    InitWindowed(DesktopFormat::R5G6B5);
    // Only the first-version DirectDraw interface is set without DirectDrawCreateEx.
    EXPECT_EQ(mDisplay->mDD7, nullptr);
    EXPECT_NE(mDisplay->mDD, nullptr);
    EXPECT_TRUE(mDisplay->Redraw(nullptr));
}

TEST_F(DisplayTest, RedrawPresentsTheDrawSurfaceOnlyWhenInitialised)
{
    EXPECT_FALSE(mDisplay->Redraw(nullptr));
    EXPECT_EQ(mPresenter->GetPresentCount(), 0);
    InitWindowed(DesktopFormat::X8R8G8B8);
    Ovra::DDImage* aScreen = mDisplay->GetScreenImage();
    ASSERT_TRUE(aScreen->LockSurface());
    static_cast<uint32_t*>(aScreen->mLockedSurfaceDesc.lpSurface)[5] = 0x123456;
    aScreen->UnlockSurface();
    // The frame copies the pending cursor position into the current one.
    mDisplay->mNextCursorX = 17;
    mDisplay->mNextCursorY = 23;
    ASSERT_TRUE(mDisplay->Redraw(nullptr));
    EXPECT_EQ(mPresenter->GetPresentCount(), 1);
    EXPECT_EQ(mPresenter->GetLastPixel(5, 0) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(mDisplay->mCursorX, 17);
    EXPECT_EQ(mDisplay->mCursorY, 23);
    // The redraw flag is cleared once the frame is done.
    EXPECT_FALSE(mDisplay->mInRedraw);

    // A lost surface makes the next windowed Redraw fail, with the reason recorded in the error
    // text.
    platform::LoseDDrawSurfaces();
    EXPECT_FALSE(mDisplay->Redraw(nullptr));
    EXPECT_EQ(mDisplay->mErrorString, "Redraw Windowed: DDERR_SURFACELOST");
}

TEST_F(DisplayTest, ThreeDimensionalInitFallsBackWithAReason)
{
    // Without DirectDrawCreateEx the surfaces answer no version-7 query.
    Open(false);
    // The test fails but still leaves a Direct3D interface behind.
    EXPECT_FALSE(mDisplay->RunD3DTest(Window()));
    EXPECT_NE(mDisplay->mD3DInterface, nullptr);
    mDisplay->mIs3D = true;
    platform::ForceDesktopFormat(DesktopFormat::X8R8G8B8);
    EXPECT_EQ(mDisplay->Init(Window(), true), DDInterface::RESULT_3D_FAIL);
    EXPECT_EQ(mDisplay->mErrorString,
              "3D init error: Query DrawSurface: " + Ovra::GetDirectXErrorString(E_NOINTERFACE));
    EXPECT_FALSE(mDisplay->mInitialized);
    EXPECT_FALSE(mDisplay->Redraw(nullptr));

    mDisplay->mIs3D = false;
    // With 3-D off, the same display initialises normally after the failed attempt.
    EXPECT_EQ(mDisplay->Init(Window(), true), DDInterface::RESULT_OK);
}

TEST_F(DisplayTest, RemapMouseScalesIntoTheDrawBuffer)
{
    int x = 300;
    int y = 200;
    // Before initialisation the coordinates are left unchanged.
    mDisplay->RemapMouse(x, y);
    EXPECT_EQ(x, 300); // not initialised
    InitWindowed(DesktopFormat::X8R8G8B8);
    mDisplay->mPresentationRect = Ovra::TRectangle<int>(100, 50, 400, 300);
    mDisplay->RemapMouse(x, y);
    // (x - left) * draw width / rect width, so (300 - 100) * 800 / 400 = 400, and (200 - 50) * 600
    // / 300 = 300 for y.
    EXPECT_EQ(x, (300 - 100) * 800 / 400);
    EXPECT_EQ(y, (200 - 50) * 600 / 300);
    int aLeftX = 50;
    int aLeftY = 10;
    mDisplay->RemapMouse(aLeftX, aLeftY);
    // Points left of or above the rectangle map to negative values and are not clamped: (50 - 100)
    // * 2 = -100.
    EXPECT_EQ(aLeftX, -100);
    EXPECT_EQ(aLeftY, -80);

    mDisplay->mPresentationRect = Ovra::TRectangle<int>(0, 0, 0, 0);
    x = 7;
    y = 9;
    // An empty presentation rectangle leaves the coordinates unchanged.
    mDisplay->RemapMouse(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
}

TEST_F(DisplayTest, NativeColourScalesEachChannelIntoItsMask)
{
    // Without a primary surface the native colour is 0.
    EXPECT_EQ(mDisplay->GetNativeColor(0xFFFFFF), 0u); // no primary yet
    InitWindowed(DesktopFormat::R5G6B5);
    auto aChannel = [](uint64_t c, uint64_t theMask)
    { return static_cast<uint32_t>(c * theMask / 255 & theMask); };
    for (uint32_t aColor : {0xFF8040u, 0x000000u, 0xFFFFFFu, 0x7F017Eu})
        EXPECT_EQ(mDisplay->GetNativeColor(aColor), aChannel(aColor >> 16 & 0xFF, 0xF800) |
                                                        aChannel(aColor >> 8 & 0xFF, 0x07E0) |
                                                        aChannel(aColor & 0xFF, 0x001F));
    // 0x80 * 0x7E0 / 255 is 1011 (0x3F3), which the mask turns into 0x3E0. 0x40 * 31 / 255 is 7.
    EXPECT_EQ(mDisplay->GetNativeColor(0xFF8040), 0xF800u | 0x3E0u | 7u);
}

TEST(DDInterfaceNames, ResultToStringTable)
{
    const char* const NAMES[] = {"RESULT_OK",
                                 "RESULT_FAIL",
                                 "RESULT_DD_CREATE_FAIL",
                                 "RESULT_SURFACE_FAIL",
                                 "RESULT_EXCLUSIVE_FAIL",
                                 "RESULT_DISPCHANGE_FAIL",
                                 "RESULT_INVALID_COLORDEPTH"};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(DDInterface::ResultToString(i), NAMES[i]);
    // Only codes 0 to 6 have names here; 7, -1, 8 and 1000 all give "RESULT_UNKNOWN".
    for (int i : {7, -1, 8, 1000})
        EXPECT_EQ(DDInterface::ResultToString(i), "RESULT_UNKNOWN");
}
} // namespace
} // namespace displaytest
