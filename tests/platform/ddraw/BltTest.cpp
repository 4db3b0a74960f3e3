/*
 * Checks IDirectDrawSurface::Blt on the DDrawTest fixture. It covers rectangle copies,
 * channel-by-channel format conversion, nearest-sample scaling, source colour keys, clipping
 * through an attached clipper, argument checks, locked surfaces, and overlapping copies within one
 * surface. Each test fills sources with Fill, usually from Pattern so every pixel is distinct, and
 * compares what Read returns with values worked out by the same rules the blit must follow. Fresh
 * surfaces read back as zeros, which the tests use to see which pixels a blit left alone.
 */
#include "DDrawFixture.h"

#include "platform/ddraw/DDrawStandIn.h"

#include <string>

namespace ddrawtest
{
namespace
{
// Adds Pattern and Stretch to the fixture for the scaling and copy tests.
class BltTest : public DDrawTest
{
protected:
    // A distinct 16-bit value per pixel.
    static uint32_t Pattern(int x, int y) { return 0x100 * (y + 1) + x + 1; }

    // Blts the whole theSource onto the whole of a new theWidth x theHeight surface and
    // returns its pixels.
    std::vector<uint32_t> Stretch(IDirectDrawSurface* theSource, int theWidth, int theHeight, DWORD theFlags,
                                  LPDDBLTFX theEffects)
    {
        // The destination is always RGB565, so the source must be a format Blt converts to RGB565.
        // Null rectangles mean the whole of both surfaces.
        SurfaceRef aDest = MakeSurface(theWidth, theHeight, &RGB565);
        EXPECT_EQ(aDest->Blt(nullptr, theSource, nullptr, theFlags, theEffects), DD_OK);
        return Read(aDest.get());
    }
};

TEST_F(BltTest, CopiesARectangleAndLeavesTheRestAndThePaddingAlone)
{
    // Row padding is requested before the surfaces are made, so each row has bytes beyond its
    // pixels for the check at the end.
    platform::SetSurfacePitchPadding(6);
    SurfaceRef aSource = MakeSurface(4, 4, &RGB565);
    SurfaceRef aDest = MakeSurface(5, 5, &RGB565);
    Fill(aSource.get(), Pattern);
    // The source rectangle is 2 wide and 3 tall, the same as the destination rectangle, so nothing
    // scales. Destination (x, y) takes source (x - 1, y + 1); for example, (2, 0) gets Pattern(1,
    // 1) = 0x202.
    RECT aSrcRect = {1, 1, 3, 4};
    RECT aDestRect = {2, 0, 4, 3};
    ASSERT_EQ(aDest->Blt(&aDestRect, aSource.get(), &aSrcRect, DDBLT_WAIT, nullptr), DD_OK);

    std::vector<uint32_t> aPixels = Read(aDest.get());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
        {
            // Right and bottom edges are exclusive, as in every RECT here.
            const bool anInside = x >= 2 && x < 4 && y < 3;
            EXPECT_EQ(aPixels[y * 5 + x], anInside ? Pattern(x - 1, y + 1) : 0u) << x << "," << y;
        }
    DDSURFACEDESC aDesc = SurfaceDesc();
    ASSERT_EQ(aDest->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DD_OK);
    // Blt must leave each row's bytes from offset 12 up to lPitch at 0xA5.
    for (int y = 0; y < 5; ++y)
        for (int i = 12; i < aDesc.lPitch; ++i)
            EXPECT_EQ(static_cast<uint8_t*>(aDesc.lpSurface)[y * aDesc.lPitch + i], 0xA5);
    // A surface left locked would make later Blts return DDERR_SURFACEBUSY, as
    // ALockedSourceOrDestinationIsBusy shows.
    aDest->Unlock(nullptr);
}

TEST_F(BltTest, ConvertsChannelByChannel)
{
    // One conversion: the pixel written at x 0 in mFrom and the value expected at x 0 after a blit
    // into mTo.
    struct Case
    {
        const char* mName;
        DDPIXELFORMAT mFrom;
        DDPIXELFORMAT mTo;
        uint32_t mPixel;
        uint32_t mExpected;
    };
    // Widening repeats the bits: 5 bits v become (v << 3) | (v >> 2), 6 bits (v << 2) | (v >> 4).
    const uint32_t aR = 16, aG = 32, aB = 16;
    // 16 << 11 | 32 << 5 | 16 is 0x8410. Widened, red and blue become 128 | 4 = 0x84 and green
    // becomes 128 | 2 = 0x82, so aMidXRGB is 0x848284.
    const uint32_t aMid565 = (aR << 11) | (aG << 5) | aB;
    const uint32_t aMidXRGB =
        (((aR << 3) | (aR >> 2)) << 16) | (((aG << 2) | (aG >> 4)) << 8) | ((aB << 3) | (aB >> 2));
    // Worked cases: xrgb 0x123456 to 565 keeps 2, 13 and 10, giving 0x11AA. A 555 green of 1
    // widens to (1 << 1) | 0 = 2. A 565 green of 63 narrows to 31. A source without alpha gives
    // opaque 0xFF alpha. The unused top byte survives only when both formats are the same.
    const Case CASES[] = {
        {"565 red to xrgb", RGB565, XRGB8888, 0xF800, 0x00FF0000},
        {"565 green to xrgb", RGB565, XRGB8888, 0x07E0, 0x0000FF00},
        {"565 blue to xrgb", RGB565, XRGB8888, 0x001F, 0x000000FF},
        {"565 middle to xrgb", RGB565, XRGB8888, aMid565, aMidXRGB},
        {"565 to argb is opaque", RGB565, ARGB8888, 0x0000, 0xFF000000},
        {"xrgb to 565 drops low bits", XRGB8888, RGB565, 0x00123456,
         (0x12u >> 3 << 11) | (0x34u >> 2 << 5) | (0x56u >> 3)},
        {"xrgb to 555", XRGB8888, RGB555, 0x00FFFFFF, 0x7FFF},
        {"565 to 555 narrows green", RGB565, RGB555, 0x07E0 | 0x0001, 0x03E0 | 0x0001},
        {"555 to 565 widens green", RGB555, RGB565, 0x0020, (1u << 1 | 1u >> 4) << 5},
        {"xrgb to xbgr swaps", XRGB8888, XBGR8888, 0x00123456, 0x00563412},
        {"unused top byte becomes 0", XRGB8888, XBGR8888, 0xAB123456, 0x00563412},
        {"same format copies every bit", XRGB8888, XRGB8888, 0xAB123456, 0xAB123456},
        {"argb to 565 drops alpha", ARGB8888, RGB565, 0x80FFFFFF, 0xFFFF},
        {"argb keeps alpha", ARGB8888, ARGB8888, 0x80102030, 0x80102030},
        {"565 to 24 bits", RGB565, RGB888, 0xF81F, 0xFF00FF},
        {"24 bits to xrgb", RGB888, XRGB8888, 0x123456, 0x123456},
    };
    // Each case gets fresh 2 by 1 surfaces, and pixel 1 stays 0.
    for (const Case& aCase : CASES)
    {
        SurfaceRef aSource = MakeSurface(2, 1, &aCase.mFrom);
        SurfaceRef aDest = MakeSurface(2, 1, &aCase.mTo);
        // Fill copies only dwRGBBitCount / 8 bytes per pixel, so the 24-bit case stores three
        // bytes.
        Fill(aSource.get(), [&](int x, int) { return x == 0 ? aCase.mPixel : 0u; });
        ASSERT_EQ(aDest->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK) << aCase.mName;
        std::vector<uint32_t> aPixels = Read(aDest.get());
        EXPECT_EQ(aPixels[0], aCase.mExpected) << aCase.mName;
    }

    // A palettised surface blits only onto its own kind.
    const DDPIXELFORMAT aPalette = Palette8();
    // Blits between two PALETTEINDEXED8 surfaces copy the indices unchanged. A blit in either
    // direction between palettised and RGB returns DDERR_UNSUPPORTEDFORMAT.
    SurfaceRef anIndexed = MakeSurface(2, 1, &aPalette);
    SurfaceRef anotherIndexed = MakeSurface(2, 1, &aPalette);
    SurfaceRef anRgb = MakeSurface(2, 1, &RGB565);
    Fill(anIndexed.get(), [](int x, int) { return 7u + x; });
    EXPECT_EQ(anRgb->Blt(nullptr, anIndexed.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_UNSUPPORTEDFORMAT);
    EXPECT_EQ(anIndexed->Blt(nullptr, anRgb.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_UNSUPPORTEDFORMAT);
    ASSERT_EQ(anotherIndexed->Blt(nullptr, anIndexed.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Read(anotherIndexed.get()), (std::vector<uint32_t>{7, 8}));
}

TEST_F(BltTest, ScalesByTheNearestSample)
{
    SurfaceRef aSource = MakeSurface(3, 2, &RGB565);
    Fill(aSource.get(), Pattern);
    // Width 3 onto 5 gives (2i + 1) * 3 / 10 for i = 0..4, that is columns 0, 0, 1, 2, 2. Height 2
    // onto 4 gives (2j + 1) * 2 / 8, that is rows 0, 0, 1, 1.
    auto P = [](int x, int y) { return Pattern(x, y); };
    // Destination column i samples source column (2i + 1) * source width / (2 * destination width).
    const std::vector<uint32_t> aWide = {
        P(0, 0), P(0, 0), P(1, 0), P(2, 0), P(2, 0), //
        P(0, 0), P(0, 0), P(1, 0), P(2, 0), P(2, 0), //
        P(0, 1), P(0, 1), P(1, 1), P(2, 1), P(2, 1), //
        P(0, 1), P(0, 1), P(1, 1), P(2, 1), P(2, 1), //
    };
    EXPECT_EQ(Stretch(aSource.get(), 5, 4, DDBLT_WAIT, nullptr), aWide);
    // 3 by 2 onto 2 by 1 takes columns 3 / 4 = 0 and 9 / 4 = 2, and row 2 / 2 = 1.
    EXPECT_EQ(Stretch(aSource.get(), 2, 1, DDBLT_WAIT, nullptr), (std::vector<uint32_t>{P(0, 1), P(2, 1)}));

    // The arithmetic vertical stretch samples the same way.
    DDBLTFX anEffects = {};
    anEffects.dwSize = sizeof(DDBLTFX);
    anEffects.dwDDFX = DDBLTFX_ARITHSTRETCHY;
    // With DDBLTFX_ARITHSTRETCHY in dwDDFX, the result matches the plain stretch whether or not
    // DDBLT_DDFX is passed.
    EXPECT_EQ(Stretch(aSource.get(), 5, 4, DDBLT_WAIT, &anEffects), aWide);
    EXPECT_EQ(Stretch(aSource.get(), 5, 4, DDBLT_WAIT | DDBLT_DDFX, &anEffects), aWide);
    // The value 0x2 in dwDDFX, passed with DDBLT_DDFX, is refused with DDERR_UNSUPPORTED.
    anEffects.dwDDFX = 0x2;
    SurfaceRef aDest = MakeSurface(5, 4, &RGB565);
    EXPECT_EQ(aDest->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT | DDBLT_DDFX, &anEffects),
              DDERR_UNSUPPORTED);
}

TEST_F(BltTest, EverySizePairSamplesByTheFormula)
{
    for (int aSrcWidth : {1, 3, 7, 13, 40})
        for (int aDestWidth : {1, 2, 5, 11, 29, 64, 97})
        {
            SurfaceRef aSource = MakeSurface(aSrcWidth, 2, &RGB565);
            Fill(aSource.get(), Pattern);
            const std::vector<uint32_t> aResult = Stretch(aSource.get(), aDestWidth, 3, DDBLT_WAIT, nullptr);
            for (int y = 0; y < 3; y++)
                for (int x = 0; x < aDestWidth; x++)
                {
                    // Integer division floors the result. For example, width 7 onto 2 at x 1
                    // samples 3 * 7 / 4 = 5, and height 2 onto 3 gives rows 0, 1, 1. ASSERT ends
                    // the test at the first wrong pixel, so a broken formula logs one line.
                    const int aColumn = (2 * x + 1) * aSrcWidth / (2 * aDestWidth);
                    const int aRow = (2 * y + 1) * 2 / (2 * 3);
                    ASSERT_EQ(aResult[static_cast<size_t>(y * aDestWidth + x)], Pattern(aColumn, aRow))
                        << aSrcWidth << " onto " << aDestWidth << " at " << x << ", " << y;
                }
        }
}

TEST_F(BltTest, SkipsSourcePixelsInTheColourKey)
{
    SurfaceRef aSource = MakeSurface(4, 1, &XRGB8888);
    SurfaceRef aDest = MakeSurface(4, 1, &XRGB8888);
    // The key compares channel bits only: the unused top byte does not matter.
    const uint32_t aRow[4] = {0x00123456, 0xFF123456, 0x00123457, 0x00123458};
    Fill(aSource.get(), [&](int x, int) { return aRow[x]; });
    Fill(aDest.get(), [](int, int) { return 0x00ABCDEFu; });

    // No key has been set yet, so DDBLT_KEYSRC returns DDERR_NOCOLORKEY.
    EXPECT_EQ(aDest->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr),
              DDERR_NOCOLORKEY);
    DDCOLORKEY aKey = {0x00123456, 0x00123457};
    ASSERT_EQ(aSource->SetColorKey(DDCKEY_SRCBLT, &aKey), DD_OK);
    // Without DDCKEY_COLORSPACE only the low key value counts, so pixels 0 and 1 are skipped and
    // 0x00123457 is copied.
    ASSERT_EQ(aDest->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
    EXPECT_EQ(Read(aDest.get()), (std::vector<uint32_t>{0x00ABCDEF, 0x00ABCDEF, 0x00123457, 0x00123458}));

    // With DDCKEY_COLORSPACE the key is the inclusive range from low to high, so pixels 0 through
    // 2 are skipped. This key stays set for the remaining blits.
    ASSERT_EQ(aSource->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &aKey), DD_OK);
    Fill(aDest.get(), [](int, int) { return 0x00ABCDEFu; });
    ASSERT_EQ(aDest->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
    EXPECT_EQ(Read(aDest.get()), (std::vector<uint32_t>{0x00ABCDEF, 0x00ABCDEF, 0x00ABCDEF, 0x00123458}));

    // Without the flag the key is not used.
    ASSERT_EQ(aDest->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // Without DDBLT_KEYSRC, all four pixels are copied, including the top byte of 0xFF123456,
    // since the formats match.
    EXPECT_EQ(Read(aDest.get()), (std::vector<uint32_t>(aRow, aRow + 4)));

    // Keyed pixels are skipped when scaling and converting too.
    SurfaceRef aWide = MakeSurface(8, 1, &RGB565);
    ASSERT_EQ(aWide->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
    // 0x00123458 converted to 565 keeps 2, 13 and 11, giving 0x11AB. The six keyed destination
    // pixels stay at the fresh surface's zeros.
    const uint32_t aLast = (0x12u >> 3 << 11) | (0x34u >> 2 << 5) | (0x58u >> 3);
    EXPECT_EQ(Read(aWide.get()), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, aLast, aLast}));

    // And when scaling within the one format, each source pixel taken twice.
    SurfaceRef aWideSame = MakeSurface(8, 1, &XRGB8888);
    Fill(aWideSame.get(), [](int, int) { return 0x00ABCDEFu; });
    ASSERT_EQ(aWideSame->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
    EXPECT_EQ(Read(aWideSame.get()), (std::vector<uint32_t>{0x00ABCDEF, 0x00ABCDEF, 0x00ABCDEF, 0x00ABCDEF,
                                                            0x00ABCDEF, 0x00ABCDEF, 0x00123458, 0x00123458}));
    ASSERT_EQ(aWideSame->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Read(aWideSame.get()), (std::vector<uint32_t>{0x00123456, 0x00123456, 0xFF123456, 0xFF123456,
                                                            0x00123457, 0x00123457, 0x00123458, 0x00123458}));
}

// The clipping test checks that without a clipper, or with a clipper that has no window, a
// rectangle reaching outside the surface is refused.
TEST_F(BltTest, ClipsToTheAttachedClipperElseRefusesRectanglesOutside)
{
    SurfaceRef aSource = MakeSurface(4, 4, &RGB565);
    Fill(aSource.get(), Pattern);
    SurfaceRef aDest = MakeSurface(4, 4, &RGB565);
    RECT aPartlyOutside = {-4, -1, 4, 3};
    // The refused blit writes nothing; the destination still reads as zeros.
    EXPECT_EQ(aDest->Blt(&aPartlyOutside, aSource.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    EXPECT_EQ(Read(aDest.get()), std::vector<uint32_t>(16, 0));

    IDirectDrawClipper* aClipper = nullptr;
    ASSERT_EQ(mDD->CreateClipper(0, &aClipper, nullptr), DD_OK);
    Ref<IDirectDrawClipper> aClipperRef(aClipper);
    ASSERT_EQ(aDest->SetClipper(aClipper), DD_OK);
    // A clipper without a window has no clip list.
    EXPECT_EQ(aDest->Blt(&aPartlyOutside, aSource.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_NOCLIPLIST);
    ASSERT_EQ(aClipper->SetHWnd(0, Window()), DD_OK);
    HWND aWindow = nullptr;
    ASSERT_EQ(aClipper->GetHWnd(&aWindow), DD_OK);
    EXPECT_EQ(aWindow, Window());

    // The destination stretches the source to twice its width; the visible part keeps the
    // mapping of the whole rectangle.
    ASSERT_EQ(aDest->Blt(&aPartlyOutside, aSource.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    std::vector<uint32_t> aPixels = Read(aDest.get());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int i = x + 4;
            const int j = y + 1;
            EXPECT_EQ(aPixels[y * 4 + x], y < 3 ? Pattern((2 * i + 1) * 4 / 16, (2 * j + 1) * 4 / 8) : 0u)
                << x << "," << y;
        }

    RECT aFarAway = {10, 10, 14, 14};
    // A rectangle wholly outside the surface is clipped to nothing: DD_OK, with no pixel changed.
    EXPECT_EQ(aDest->Blt(&aFarAway, aSource.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Read(aDest.get()), aPixels);
    // A rectangle whose size does not fit 32 bits is refused rather than clipped.
    RECT aHuge = {-2147483647, 0, 2147483647, 4};
    // The width 2147483647 - (-2147483647) = 4294967294 does not fit a 32-bit int.
    EXPECT_EQ(aDest->Blt(&aHuge, aSource.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);

    // The clipper clips the destination only.
    RECT aSourceOutside = {2, 2, 5, 4};
    // Right edge 5 is past the 4-wide source; the clipper does not rescue source rectangles.
    EXPECT_EQ(aDest->Blt(nullptr, aSource.get(), &aSourceOutside, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    // Detaching the clipper restores the refusal of rectangles that reach outside.
    ASSERT_EQ(aDest->SetClipper(nullptr), DD_OK);
    EXPECT_EQ(aDest->Blt(&aPartlyOutside, aSource.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
}

TEST_F(BltTest, RefusesBadArguments)
{
    SurfaceRef aSource = MakeSurface(4, 4, &RGB565);
    SurfaceRef aDest = MakeSurface(4, 4, &RGB565);
    struct Case
    {
        const char* mName;
        RECT mDest;
        RECT mSource;
    };
    const Case CASES[] = {
        {"empty destination", {1, 1, 1, 3}, {0, 0, 2, 2}},
        {"inverted destination", {3, 1, 1, 3}, {0, 0, 2, 2}},
        {"empty source", {0, 0, 2, 2}, {2, 0, 2, 2}},
        {"source outside", {0, 0, 2, 2}, {-1, 0, 1, 2}},
        {"destination outside", {3, 3, 5, 5}, {0, 0, 2, 2}},
    };
    // Each case is copied because Blt takes non-const RECT pointers.
    for (Case aCase : CASES)
        EXPECT_EQ(aDest->Blt(&aCase.mDest, aSource.get(), &aCase.mSource, DDBLT_WAIT, nullptr),
                  DDERR_INVALIDRECT)
            << aCase.mName;
    EXPECT_EQ(aDest->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
    // The 0x400 flag is refused with DDERR_UNSUPPORTED.
    EXPECT_EQ(aDest->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT | 0x400, nullptr), DDERR_UNSUPPORTED);
}

TEST_F(BltTest, ALockedSourceOrDestinationIsBusy)
{
    SurfaceRef aSource = MakeSurface(4, 4, &RGB565);
    SurfaceRef aDest = MakeSurface(4, 4, &RGB565);
    Fill(aSource.get(), Pattern);
    // Each lock in turn, first on the source and then on the destination, must make Blt return
    // DDERR_SURFACEBUSY and leave the destination at zeros.
    for (IDirectDrawSurface* aLocked : {aSource.get(), aDest.get()})
    {
        DDSURFACEDESC aDesc = SurfaceDesc();
        ASSERT_EQ(aLocked->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DD_OK);
        EXPECT_EQ(aDest->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
        ASSERT_EQ(aLocked->Unlock(nullptr), DD_OK);
        EXPECT_EQ(Read(aDest.get()), std::vector<uint32_t>(16, 0));
    }
    EXPECT_EQ(aDest->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
}

TEST_F(BltTest, OverlappingRectanglesOfOneSurfaceComeOutWhole)
{
    SurfaceRef aSurface = MakeSurface(5, 1, &RGB565);
    Fill(aSurface.get(), Pattern);
    RECT aSrcRect = {0, 0, 4, 1};
    RECT aDestRect = {1, 0, 5, 1};
    // Source and destination overlap in columns 1 to 3. A copy reading source pixels after writing
    // them would smear Pattern(0, 0) across the row. The expected row equals the old pixels 0 to 3
    // moved one place right, with pixel 0 unchanged.
    ASSERT_EQ(aSurface->Blt(&aDestRect, aSurface.get(), &aSrcRect, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Read(aSurface.get()), (std::vector<uint32_t>{Pattern(0, 0), Pattern(0, 0), Pattern(1, 0),
                                                           Pattern(2, 0), Pattern(3, 0)}));
}
} // namespace
} // namespace ddrawtest
