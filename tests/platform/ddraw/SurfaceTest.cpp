/*
 * Checks off-screen surfaces made through the DDrawTest fixture: row pitch and padding, the memory
 * Lock hands out, lock-state and rectangle errors, the size fields checked on descriptions, pixel
 * formats and effects records, which creation requests are refused, and source colour keys.
 * platform::SetSurfacePitchPadding sets the bytes added to each row of surfaces made afterwards,
 * so each test sets it before MakeSurface. Surfaces are read back through Describe and Lock.
 */
#include "DDrawFixture.h"

namespace ddrawtest
{
namespace
{
class SurfaceTest : public DDrawTest
{
};

TEST_F(SurfaceTest, PitchIsTheRowRoundedUpToFourBytesPlusThePadding)
{
    struct Case
    {
        DDPIXELFORMAT mFormat;
        int mWidth;
        uint32_t mPadding;
        LONG mPitch;
    };
    // Pitch is the row's bytes rounded up to a multiple of four, plus the padding: RGB565 width 5
    // is 10 bytes, rounded to 12, or 24 with 12 padding; width 4 is 8 bytes plus 2 padding, 10;
    // RGB888 width 3 is 9 bytes, 12; Palette8 width 6 gives 8.
    const Case CASES[] = {
        {RGB565, 5, 0, 12}, {RGB565, 5, 12, 24}, {RGB565, 4, 2, 10},    {XRGB8888, 3, 8, 20},
        {RGB888, 3, 0, 12}, {RGB888, 5, 0, 16},  {Palette8(), 6, 0, 8},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(testing::Message() << aCase.mFormat.dwRGBBitCount << " bits, width " << aCase.mWidth
                                        << ", padding " << aCase.mPadding);
        platform::SetSurfacePitchPadding(aCase.mPadding);
        SurfaceRef aSurface = MakeSurface(aCase.mWidth, 3, &aCase.mFormat);
        EXPECT_EQ(Describe(aSurface.get()).lPitch, aCase.mPitch);
        DDSURFACEDESC aLocked = SurfaceDesc();
        ASSERT_EQ(aSurface->Lock(nullptr, &aLocked, DDLOCK_WAIT, nullptr), DD_OK);
        // Lock must report the same pitch that the description does.
        EXPECT_EQ(aLocked.lPitch, aCase.mPitch);
        // Pixels start black; the padding holds its marker.
        const uint8_t* aBytes = static_cast<const uint8_t*>(aLocked.lpSurface);
        // Bytes between the row's pixels and the padding, the rounding gap such as bytes 10 and 11
        // of a 5-pixel RGB565 row, are checked for nothing.
        const LONG aRowBytes = static_cast<LONG>(aCase.mWidth * aCase.mFormat.dwRGBBitCount / 8);
        for (LONG y = 0; y < 3; ++y)
            for (LONG i = 0; i < aCase.mPitch; ++i)
            {
                if (i < aRowBytes)
                {
                    EXPECT_EQ(aBytes[y * aCase.mPitch + i], 0);
                }
                else if (i >= aCase.mPitch - static_cast<LONG>(aCase.mPadding))
                {
                    EXPECT_EQ(aBytes[y * aCase.mPitch + i], 0xA5);
                }
            }
        EXPECT_EQ(aSurface->Unlock(nullptr), DD_OK);
    }
}

TEST_F(SurfaceTest, LockHandsOutTheSameMemoryAndARectangleInsideIt)
{
    // Padding 6 makes the pitch 8 * 4 + 6 = 38, so the rectangle offset below has to use lPitch
    // rather than width times four.
    platform::SetSurfacePitchPadding(6);
    SurfaceRef aSurface = MakeSurface(8, 4, &XRGB8888);
    DDSURFACEDESC aFirst = SurfaceDesc();
    ASSERT_EQ(aSurface->Lock(nullptr, &aFirst, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(aFirst.dwWidth, 8u);
    EXPECT_EQ(aFirst.dwHeight, 4u);
    EXPECT_TRUE(aFirst.dwFlags & DDSD_LPSURFACE);
    ASSERT_EQ(aSurface->Unlock(nullptr), DD_OK);

    DDSURFACEDESC aSecond = SurfaceDesc();
    ASSERT_EQ(aSurface->Lock(nullptr, &aSecond, DDLOCK_WAIT, nullptr), DD_OK);
    // Two whole-surface locks give the same pointer: the memory does not move between locks.
    EXPECT_EQ(aSecond.lpSurface, aFirst.lpSurface);
    ASSERT_EQ(aSurface->Unlock(nullptr), DD_OK);

    RECT aRect = {2, 1, 5, 4};
    DDSURFACEDESC aPart = SurfaceDesc();
    ASSERT_EQ(aSurface->Lock(&aRect, &aPart, DDLOCK_WAIT, nullptr), DD_OK);
    // The rectangle's pointer is its top-left pixel: one row of lPitch bytes down and 2 pixels of
    // 4 bytes across.
    EXPECT_EQ(aPart.lpSurface, static_cast<uint8_t*>(aFirst.lpSurface) + aFirst.lPitch + 2 * 4);
    ASSERT_EQ(aSurface->Unlock(nullptr), DD_OK);
}

TEST_F(SurfaceTest, LockStateErrors)
{
    SurfaceRef aSurface = MakeSurface(4, 4);
    DDSURFACEDESC aDesc = SurfaceDesc();
    // Unlock before any Lock, and a second Unlock, answer DDERR_NOTLOCKED; a second Lock while
    // locked answers DDERR_SURFACEBUSY.
    EXPECT_EQ(aSurface->Unlock(nullptr), DDERR_NOTLOCKED);
    ASSERT_EQ(aSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DD_OK);
    DDSURFACEDESC aSecond = SurfaceDesc();
    EXPECT_EQ(aSurface->Lock(nullptr, &aSecond, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(aSurface->Unlock(nullptr), DD_OK);
    EXPECT_EQ(aSurface->Unlock(nullptr), DDERR_NOTLOCKED);

    // A negative left edge, a right edge past the width of 4, zero width, and right before left;
    // each must answer DDERR_INVALIDRECT.
    const RECT BAD_RECTS[] = {{-1, 0, 2, 2}, {0, 0, 5, 4}, {2, 2, 2, 3}, {3, 1, 1, 2}};
    for (RECT aRect : BAD_RECTS)
        EXPECT_EQ(aSurface->Lock(&aRect, &aDesc, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
}

TEST_F(SurfaceTest, RecordsOfAnotherSizeAreInvalid)
{
    SurfaceRef aSurface = MakeSurface(4, 4);
    // The version-7 interface of the same surface, so the DDSURFACEDESC2 record is checked as
    // well.
    Ref<IDirectDrawSurface7> aSurface7;
    {
        void* anObject = nullptr;
        ASSERT_EQ(aSurface->QueryInterface(IID_IDirectDrawSurface7, &anObject), DD_OK);
        aSurface7.reset(static_cast<IDirectDrawSurface7*>(anObject));
    }
    DDSURFACEDESC aDesc = SurfaceDesc();
    DDSURFACEDESC2 aDesc2 = SurfaceDesc2();
    // None of these sizes matches either record; Lock, GetSurfaceDesc and CreateSurface must all
    // refuse them, and CreateSurface must leave its out-pointer null.
    const DWORD WRONG_SIZES[] = {0, sizeof(DDSURFACEDESC) - 1, 108, 124};
    for (DWORD aSize : WRONG_SIZES)
    {
        aDesc.dwSize = aSize;
        aDesc2.dwSize = aSize;
        EXPECT_EQ(aSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS) << aSize;
        EXPECT_EQ(aSurface->GetSurfaceDesc(&aDesc), DDERR_INVALIDPARAMS) << aSize;
        EXPECT_EQ(aSurface7->Lock(nullptr, &aDesc2, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS) << aSize;
        EXPECT_EQ(aSurface7->GetSurfaceDesc(&aDesc2), DDERR_INVALIDPARAMS) << aSize;
        IDirectDrawSurface* aNew = nullptr;
        aDesc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
        aDesc.dwWidth = aDesc.dwHeight = 2;
        EXPECT_EQ(mDD->CreateSurface(&aDesc, &aNew, nullptr), DDERR_INVALIDPARAMS) << aSize;
        EXPECT_EQ(aNew, nullptr);
    }
    // The v7 lock takes the v7 record, the first-version lock the first-version one.
    aDesc.dwSize = sizeof(DDSURFACEDESC2);
    EXPECT_EQ(aSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
    aDesc2.dwSize = sizeof(DDSURFACEDESC);
    EXPECT_EQ(aSurface7->Lock(nullptr, &aDesc2, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
    aDesc2.dwSize = sizeof(DDSURFACEDESC2);
    EXPECT_EQ(aSurface7->Lock(nullptr, &aDesc2, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(aSurface7->Unlock(nullptr), DD_OK);

    DDBLTFX anEffects = {};
    // DDBLTFX carries its own size, and a wrong one fails the Blt even though no effect flag is
    // set.
    anEffects.dwSize = 100;
    SurfaceRef aSource = MakeSurface(4, 4);
    EXPECT_EQ(aSurface->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT, &anEffects), DDERR_INVALIDPARAMS);
    anEffects.dwSize = sizeof(DDBLTFX);
    EXPECT_EQ(aSurface->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT, &anEffects), DD_OK);

    DDPIXELFORMAT aFormat = RGB565;
    // With DDSD_PIXELFORMAT set, the nested pixel format's own size is checked too.
    aFormat.dwSize = 0;
    aDesc = SurfaceDesc();
    aDesc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    aDesc.dwWidth = aDesc.dwHeight = 2;
    aDesc.ddpfPixelFormat = aFormat;
    IDirectDrawSurface* aNew = nullptr;
    EXPECT_EQ(mDD->CreateSurface(&aDesc, &aNew, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(SurfaceTest, OffScreenSurfaceRequests)
{
    struct Case
    {
        const char* mName;
        DWORD mFlags;
        DWORD mWidth;
        DWORD mHeight;
        DWORD mCaps;
        DDPIXELFORMAT mFormat;
        HRESULT mResult;
    };
    DDPIXELFORMAT aFourCC = RGB565;
    // Only the format's flags change, to 0x4; the row is named four cc and must be refused.
    aFourCC.dwFlags = 0x4;
    // Each row but the last breaks one rule: width flag missing, zero height, both memory caps,
    // flip caps off-screen, width 16385, a 12-bit count, a red mask with a gap, red and green
    // masks sharing bit 0x0800, and the four cc flags; video memory alone succeeds.
    const Case CASES[] = {
        {"no width", DDSD_CAPS | DDSD_HEIGHT, 4, 4, 0, {}, DDERR_INVALIDPARAMS},
        {"zero height", DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 4, 0, 0, {}, DDERR_INVALIDPARAMS},
        {"two memories",
         DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
         4,
         4,
         DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY,
         {},
         DDERR_INVALIDCAPS},
        {"flipping off-screen",
         DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
         4,
         4,
         DDSCAPS_FLIP | DDSCAPS_COMPLEX,
         {},
         DDERR_INVALIDCAPS},
        {"too big", DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 16385, 4, 0, {}, DDERR_TOOBIGSIZE},
        {"12 bits", DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, 4, 4, 0,
         Rgb(12, 0xF00, 0xF0, 0xF), DDERR_INVALIDPIXELFORMAT},
        {"split mask", DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, 4, 4, 0,
         Rgb(16, 0xF00F, 0x07E0, 0x0010), DDERR_INVALIDPIXELFORMAT},
        {"overlapping masks", DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, 4, 4, 0,
         Rgb(16, 0xF800, 0x0FE0, 0x001F), DDERR_INVALIDPIXELFORMAT},
        {"four cc", DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, 4, 4, 0, aFourCC,
         DDERR_INVALIDPIXELFORMAT},
        {"video memory", DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 4, 4, DDSCAPS_VIDEOMEMORY, {}, DD_OK},
    };
    for (const Case& aCase : CASES)
    {
        DDSURFACEDESC aDesc = SurfaceDesc();
        aDesc.dwFlags = aCase.mFlags;
        aDesc.dwWidth = aCase.mWidth;
        aDesc.dwHeight = aCase.mHeight;
        aDesc.ddsCaps.dwCaps = aCase.mCaps;
        aDesc.ddpfPixelFormat = aCase.mFormat;
        // Seeded non-null so a refused request is seen to write null into the out-pointer.
        IDirectDrawSurface* aSurface = reinterpret_cast<IDirectDrawSurface*>(1);
        EXPECT_EQ(mDD->CreateSurface(&aDesc, &aSurface, nullptr), aCase.mResult) << aCase.mName;
        EXPECT_EQ(aSurface != nullptr, aCase.mResult == DD_OK) << aCase.mName;
        // Only a successful call's surface goes to the holder, as the seed value 1 must never be
        // released.
        SurfaceRef aHolder(aCase.mResult == DD_OK ? aSurface : nullptr);
    }

    DDSURFACEDESC aDesc = SurfaceDesc();
    aDesc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    aDesc.dwWidth = aDesc.dwHeight = 2;
    IDirectDrawSurface* aSurface = nullptr;
    // An outer unknown asks for aggregation, which is refused before anything is made.
    EXPECT_EQ(mDD->CreateSurface(&aDesc, &aSurface, reinterpret_cast<IUnknown*>(mDD.get())),
              CLASS_E_NOAGGREGATION);
    // A surface asked for in neither memory lives in video memory.
    ASSERT_EQ(mDD->CreateSurface(&aDesc, &aSurface, nullptr), DD_OK);
    SurfaceRef aHolder(aSurface);
    EXPECT_EQ(Describe(aSurface).ddsCaps.dwCaps & (DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY),
              DDSCAPS_VIDEOMEMORY);
}

TEST_F(SurfaceTest, SourceColourKey)
{
    SurfaceRef aSurface = MakeSurface(2, 2, &RGB565);
    // Different low and high values show which of them each flag keeps.
    DDCOLORKEY aKey = {0x1234, 0x5678};
    EXPECT_EQ(aSurface->GetColorKey(DDCKEY_SRCBLT, &aKey), DDERR_NOCOLORKEY);

    // Without the colour-space flag the key is the low value alone.
    ASSERT_EQ(aSurface->SetColorKey(DDCKEY_SRCBLT, &aKey), DD_OK);
    DDCOLORKEY aRead = {};
    ASSERT_EQ(aSurface->GetColorKey(DDCKEY_SRCBLT, &aRead), DD_OK);
    EXPECT_EQ(aRead.dwColorSpaceLowValue, 0x1234u);
    EXPECT_EQ(aRead.dwColorSpaceHighValue, 0x1234u);
    DDSURFACEDESC aDesc = Describe(aSurface.get());
    EXPECT_TRUE(aDesc.dwFlags & DDSD_CKSRCBLT);
    EXPECT_EQ(aDesc.ddckCKSrcBlt.dwColorSpaceLowValue, 0x1234u);

    ASSERT_EQ(aSurface->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &aKey), DD_OK);
    ASSERT_EQ(aSurface->GetColorKey(DDCKEY_SRCBLT, &aRead), DD_OK);
    EXPECT_EQ(aRead.dwColorSpaceHighValue, 0x5678u);

    // A flag value other than the source-blit key is refused with DDERR_UNSUPPORTED.
    EXPECT_EQ(aSurface->SetColorKey(0x2, &aKey), DDERR_UNSUPPORTED);
    // A null key clears the source key: reading it fails again and the description drops
    // DDSD_CKSRCBLT.
    ASSERT_EQ(aSurface->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
    EXPECT_EQ(aSurface->GetColorKey(DDCKEY_SRCBLT, &aRead), DDERR_NOCOLORKEY);
    EXPECT_FALSE(Describe(aSurface.get()).dwFlags & DDSD_CKSRCBLT);
}
} // namespace
} // namespace ddrawtest
