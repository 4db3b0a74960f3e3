// The nearest-sample stretch on the surface: its stepping against the worked examples and
// every loop against a per-pixel reference of its formula on every pixel-format class.
#include "DisplayFixture.h"
#include "ovraappframework/display/SurfaceRowSpans.h"
#include "tests/ovraappframework/graphics/SpanIsaTestUtil.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace displaytest
{
namespace
{
using Ovra::Color;
using Ovra::DDImage;
using Ovra::MemoryImage;
using Ovra::TRectangle;

// Fixture for the stepping tests: Columns builds a one-row source and reads back which source
// column landed in each destination column, so each expectation below can be written as a row of
// column indices.
class StretchTest : public DisplayTest
{
protected:
    // A 1-row opaque source whose column i has blue i + 1; returns the blue (native) of
    // each destination column of row 0, 0 where nothing was drawn.
    std::vector<int> Columns(int theSrcWidth, const TRectangle<int>& theDest, const TRectangle<int>& theClip,
                             bool mirror)
    {
        std::vector<uint32_t> aPixels;
        for (int i = 0; i < theSrcWidth; i++)
            aPixels.push_back(0xFF000000u | static_cast<uint32_t>((i + 1) * 8));
        MemoryImage aSource(&mHost);
        aSource.SetBits(aPixels.data(), theSrcWidth, 1, true);
        DDImage aDest(mDisplay.get());
        // A 16 x 1 destination with transparency forced off, so the stretch writes the surface
        // that ReadSurface reads.
        aDest.Create(16, 1);
        aDest.ForceTransparencyMode(false, false);
        EXPECT_NE(aDest.GetSurface(), nullptr);
        // The surface starts as zeros, so any column the stretch skips reads 0 and decodes as -1.
        WriteSurface(aDest.mSurface, std::vector<uint32_t>(16, 0));
        const TRectangle<int> aSrc(0, 0, theSrcWidth, 1);
        // The final true asks for the nearest-sample route; RouteTable passes false to get the
        // filtered one.
        if (mirror)
            aDest.StretchBltMirror(&aSource, theDest, aSrc, theClip, Color(255, 255, 255, 255), 0, true);
        else
            aDest.StretchBlt(&aSource, theDest, aSrc, theClip, Color(255, 255, 255, 255), 0, true);
        std::vector<int> aColumns;
        for (uint32_t aValue : ReadSurface(aDest.mSurface))
            aColumns.push_back(aValue == 0 ? -1 : static_cast<int>(aValue & 0xFF) / 8 - 1);
        return aColumns;
    }
};

TEST_F(StretchTest, SampledColumnsOfTheWorkedExamples)
{
    InitWindowed(platform::DesktopFormat::X8R8G8B8);
    const TRectangle<int> ALL(0, 0, 16, 1);
    // Two columns over five: the step is trunc(2 * 65536 / 5) = 26214. For x = 0 to 4 the
    // positions 0, 26214, 52428, 78642 and 104856 shift right by 16 to give 0, 0, 0, 1, 1.
    EXPECT_EQ(Columns(2, TRectangle<int>(0, 0, 5, 1), ALL, false),
              (std::vector<int>{0, 0, 0, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    // Four columns over eight with the clip starting at column 2. The step is 32768, so
    // destination column 2 samples 65536 >> 16 = 1. Columns 0 and 1 are clipped and stay -1.
    EXPECT_EQ(Columns(4, TRectangle<int>(0, 0, 8, 1), TRectangle<int>(2, 0, 14, 1), false),
              (std::vector<int>{-1, -1, 1, 1, 2, 2, 3, 3, -1, -1, -1, -1, -1, -1, -1, -1}));
    // Mirrored: destination columns 10 to 12 take source columns 2, 1, 0. Source column 0 lands on
    // the rightmost column.
    EXPECT_EQ(Columns(3, TRectangle<int>(10, 0, 3, 1), ALL, true),
              (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 1, 0, -1, -1, -1}));
    // A source rectangle that asks for more than the image is held at its last column.
    EXPECT_EQ(Columns(2, TRectangle<int>(0, 0, 4, 1), ALL, false)[3], 1);
}

// The nearest-sample stretch draws even with mNoLock set, and it leaves the lock count at zero.
TEST_F(StretchTest, NoLockIsNotLookedAt)
{
    InitWindowed(platform::DesktopFormat::R5G6B5);
    std::vector<uint32_t> aPixels(4, 0xFFFF0000);
    MemoryImage aSource(&mHost);
    // A 2 x 2 all-red opaque source stretched to 4 x 4.
    aSource.SetBits(aPixels.data(), 2, 2, true);
    DDImage aDest(mDisplay.get());
    aDest.Create(8, 8);
    aDest.ForceTransparencyMode(false, false);
    ASSERT_NE(aDest.GetSurface(), nullptr);
    WriteSurface(aDest.mSurface, std::vector<uint32_t>(64, 0));
    aDest.mNoLock = true;
    aDest.StretchBltMirror(&aSource, TRectangle<int>(0, 0, 4, 4), TRectangle<int>(0, 0, 2, 2),
                           TRectangle<int>(0, 0, 8, 8), Color(255, 255, 255, 255), 0, true);
    // Opaque red in R5G6B5 is native 0xF800, red filling the top five bits.
    EXPECT_EQ(ReadSurface(aDest.mSurface)[0], 0xF800u);
    // Every lock the call took has been released.
    EXPECT_EQ(aDest.mLockCount, 0);
}
} // namespace
} // namespace displaytest

namespace displaytest
{
namespace
{
using Ovra::Color;
using Ovra::DDImage;
using Ovra::MemoryImage;
using Ovra::TRectangle;
using platform::DesktopFormat;

// Pairs a desktop format with its bits per pixel. The bit count picks 16-bit masks for backgrounds
// and expected values, and it filters the wide test to 32-bit formats.
struct StretchFormat
{
    DesktopFormat mFormat;
    int mBits;
};

// Three 16-bit and two 32-bit formats, including channel orders with red and blue swapped, so
// Reference's masks and shifts differ between runs.
const StretchFormat STRETCH_FORMATS[] = {{DesktopFormat::R5G6B5, 16},
                                         {DesktopFormat::X1R5G5B5, 16},
                                         {DesktopFormat::B5G6R5, 16},
                                         {DesktopFormat::X8R8G8B8, 32},
                                         {DesktopFormat::X8B8G8R8, 32}};

// Source alphas include 0 for the skip, 255 and 254 for the ends of the 256 - a blend, 1 near the
// skip, and 128 in the middle.
const uint32_t ALPHAS[] = {0, 1, 128, 254, 255};

// Leaves the fastest row kernels in force after a test that forced others.
struct RowIsaGuard
{
    // Because it is a destructor, it also runs when a test returns early on a failure, so a forced
    // instruction set never leaks into later tests.
    ~RowIsaGuard() { Ovra::UseSurfaceRowSpanIsa(Ovra::BLIT_ISA_AVX2); }
};

// Fixture for the seeded comparisons: Check draws a random stretch and rebuilds the expected
// surface pixel by pixel with Reference.
class StretchLoopTest : public DisplayTest
{
protected:
    // Default destination size. Check's random rectangles are drawn in ranges derived from it.
    static constexpr int W = 16;
    static constexpr int H = 10;

    // The destination of Check, W x H unless a test widens it.
    int mWidth = W;
    // A test may change mWidth and mHeight before calling Check, and both the surface and the
    // random ranges follow.
    int mHeight = H;

    // A destination surface of theWidth x theHeight without transparency, filled with thePixels.
    std::unique_ptr<DDImage> MakeDest(const std::vector<uint32_t>& thePixels, int theWidth = W,
                                      int theHeight = H)
    {
        // Each call builds a fresh destination, so one trial's output never feeds into the next.
        auto aDest = std::make_unique<DDImage>(mDisplay.get());
        aDest->Create(theWidth, theHeight);
        // Transparency is forced off so that drawing goes to the surface rather than to software
        // bits.
        aDest->ForceTransparencyMode(false, false);
        EXPECT_NE(aDest->GetSurface(), nullptr);
        // thePixels are raw native words, one per pixel, theWidth * theHeight of them.
        WriteSurface(aDest->mSurface, thePixels);
        return aDest;
    }

    // The table's formula for one pixel; returns d where the pixel is skipped.
    uint32_t Reference(uint32_t d, uint32_t s, const Color& theColor, int theDrawMode) const
    {
        // The channel masks come from the primary surface's pixel format. They are read on each
        // call, so they follow the format that the latest InitWindowed set.
        DDSURFACEDESC aDesc = {};
        aDesc.dwSize = sizeof(aDesc);
        mDisplay->mPrimarySurface->GetSurfaceDesc(&aDesc);
        const uint32_t M[3] = {aDesc.ddpfPixelFormat.dwRBitMask, aDesc.ddpfPixelFormat.dwGBitMask,
                               aDesc.ddpfPixelFormat.dwBBitMask};
        // Shifts and widths are used only by the additive branch, which works on each channel's
        // value moved down to bit 0.
        const int S[3] = {mDisplay->mRedShift, mDisplay->mGreenShift, mDisplay->mBlueShift};
        const int BITS[3] = {mDisplay->mRedBits, mDisplay->mGreenBits, mDisplay->mBlueBits};
        // k is the colour's channel premultiplied by the colour's alpha. Red 200 at alpha 170
        // gives 200 * 170 / 255 = 133.
        const uint32_t ca = theColor.mAlpha;
        const uint32_t k[3] = {theColor.mRed * ca / 255, theColor.mGreen * ca / 255,
                               theColor.mBlue * ca / 255};
        // Only exact opaque white takes the untinted formulas. Alpha 254, as in RouteTable, counts
        // as tinted.
        const bool isWhite =
            theColor.mRed == 255 && theColor.mGreen == 255 && theColor.mBlue == 255 && theColor.mAlpha == 255;
        // The source alpha is read from the top byte of the native sample.
        const uint32_t a = s >> 24;
        uint32_t r = 0;
        // Opaque white in normal mode: each destination channel is scaled by (256 - a) >> 8 and
        // masked, then s is added unscaled. For an 8-bit red at bits 16 to 23 with a = 128,
        // 0xFF0000 * 128 >> 8 masks to 0x7F0000. With a = 255 it masks to 0, leaving just s.
        if (theDrawMode == 0 && isWhite)
        {
            // A fully transparent source pixel leaves the destination as it was.
            if (a == 0)
                return d;
            for (int c = 0; c < 3; c++)
                r += ((d & M[c]) * (256 - a)) >> 8 & M[c];
            // Adding s also carries its top byte into the result. That is why
            // TopByteAndSkipsOnThirtyTwoBits expects 0x80 above the white-drawn pixel.
            return r + s;
        }
        // Tinted normal mode: the source alpha is scaled by the colour alpha, then each channel
        // mixes destination * (256 - a2) with source * k, shifts right by 8 and masks. The top
        // byte of the result stays 0.
        if (theDrawMode == 0)
        {
            // For a = 128 and colour alpha 170, a2 = 128 * 170 / 255 = 85. A colour alpha of 0
            // makes a2 zero, so every pixel is skipped.
            const uint32_t a2 = a * ca / 255;
            if (a2 == 0)
                return d;
            for (int c = 0; c < 3; c++)
                r += (((d & M[c]) * (256 - a2)) + ((s & M[c]) * k[c])) >> 8 & M[c];
            return r;
        }
        // Additive modes skip only a source word that is entirely zero, not merely one with alpha
        // 0.
        if (s == 0)
            return d;
        for (int c = 0; c < 3; c++)
        {
            // White adds the raw channels. Tinted scales the source channel by k and shifts right
            // by 8 before adding.
            const uint32_t i = isWhite ? ((d & M[c]) + (s & M[c])) >> S[c]
                                       : ((d & M[c]) >> S[c]) + ((((s & M[c]) >> S[c]) * k[c]) >> 8);
            // Each channel saturates at its maximum. In a 5-bit channel, 20 + 15 = 35 is held at
            // 31. Channels are ORed into a zeroed r, so the top byte ends as 0.
            r |= std::min(i, (1u << BITS[c]) - 1) << S[c];
        }
        return r;
    }

    // One trial, fully determined by theSeed. It draws through the surface and compares every
    // pixel against Reference applied to a copy of the starting pixels.
    void Check(const StretchFormat& theFormat, uint32_t theSeed)
    {
        // All randomness flows from this generator, so a failing seed reproduces exactly.
        std::mt19937 aRandom(theSeed);
        auto Rand = [&](int n) { return static_cast<int>(aRandom() % static_cast<uint32_t>(n)); };
        // Source sizes run from 1 x 1 to 8 x 6.
        const int aSrcWidth = 1 + Rand(8);
        const int aSrcHeight = 1 + Rand(6);
        std::vector<uint32_t> aPixels;
        for (int i = 0; i < aSrcWidth * aSrcHeight; i++)
            aPixels.push_back((ALPHAS[Rand(5)] << 24) | (Rand(5) == 0 ? 0 : (aRandom() & 0xFFFFFF)));
        MemoryImage aSource(&mHost);
        aSource.SetBits(aPixels.data(), aSrcWidth, aSrcHeight, true);
        // Half the trials palettise the source. Expected values still come from aPixels, so the
        // palettised source must sample to the same native values.
        const bool isPalettised = Rand(2) == 0;
        if (isPalettised)
        {
            ASSERT_TRUE(aSource.ConvertToPalette());
        }
        // Now and then a source rectangle reaching past the image, held at its edge.
        const TRectangle<int> aSrc(Rand(aSrcWidth), Rand(aSrcHeight), 1 + Rand(aSrcWidth + 2),
                                   1 + Rand(aSrcHeight + 2));
        // The destination may start up to three pixels off the left or top edge. Its width runs
        // from 1 to mWidth - 2 and its height from 1 to mHeight.
        const TRectangle<int> aDestOrig(Rand(mWidth) - 3, Rand(mHeight) - 3, 1 + Rand(mWidth - 2),
                                        1 + Rand(mHeight));
        // The clip's width runs from 8 to mWidth - aClipX, so its right edge stays on the surface.
        // At W = 16 and aClipX = 3 the width is 8 to 13.
        const int aClipX = Rand(4);
        const int aClipY = Rand(3);
        const TRectangle<int> aClip(aClipX, aClipY, 8 + Rand(mWidth - 8 - aClipX + 1),
                                    5 + Rand(mHeight - 5 - aClipY + 1));
        const int aMode = Rand(3); // 2 is additive too
        // Half the trials keep opaque white. The rest use a random tint whose alpha is 255 half
        // the time.
        Color aColor(255, 255, 255, 255);
        if (Rand(2) == 0)
            aColor = Color(Rand(256), Rand(256), Rand(256), Rand(2) == 0 ? 255 : Rand(256));
        const bool isMirror = Rand(2) == 0;

        // The starting pixels are random native words; on 16-bit formats only the low 16 bits are
        // kept.
        std::vector<uint32_t> aBefore(static_cast<size_t>(mWidth) * mHeight);
        for (uint32_t& d : aBefore)
            d = theFormat.mBits == 16 ? aRandom() & 0xFFFF : aRandom();
        std::unique_ptr<DDImage> aDest = MakeDest(aBefore, mWidth, mHeight);
        if (isMirror)
            aDest->StretchBltMirror(&aSource, aDestOrig, aSrc, aClip, aColor, aMode, true);
        else
            aDest->StretchBlt(&aSource, aDestOrig, aSrc, aClip, aColor, aMode, true);
        // The stretch must release every lock it took.
        EXPECT_EQ(aDest->mLockCount, 0);

        std::vector<uint32_t> anExpected = aBefore;
        TRectangle<double> aSrcRect;
        TRectangle<int> aDestRect;
        // The expected area comes from the same clipping functions the image exposes. When they
        // report nothing drawn, the expected surface is the starting one.
        const bool isDrawn =
            isMirror ? MemoryImage::ClipStretchMirrorRects(aSrc, aClip, aDestOrig, aSrcRect, aDestRect)
                     : MemoryImage::ClipStretchRects(aSrc, aClip, aDestOrig, aSrcRect, aDestRect);
        if (isDrawn)
        {
            // Start and step are 16.16 fixed point, truncated toward zero. Two columns over five
            // give xInc = trunc(131072 / 5) = 26214.
            const int64_t aX0 = static_cast<int64_t>(std::trunc(aSrcRect.mX * 65536));
            const int64_t aY0 = static_cast<int64_t>(std::trunc(aSrcRect.mY * 65536));
            const int64_t xInc = static_cast<int64_t>(std::trunc(aSrcRect.mWidth * 65536 / aDestRect.mWidth));
            const int64_t yInc =
                static_cast<int64_t>(std::trunc(aSrcRect.mHeight * 65536 / aDestRect.mHeight));
            for (int y = 0; y < aDestRect.mHeight; y++)
                for (int x = 0; x < aDestRect.mWidth; x++)
                {
                    // The row and column are clamped into the image, which holds a source
                    // rectangle reaching past the image at its last row or column. Column 9 of an
                    // 8-wide image samples column 7.
                    const int aRow = std::clamp(static_cast<int>((aY0 + y * yInc) >> 16), 0, aSrcHeight - 1);
                    const int aColumn =
                        std::clamp(static_cast<int>((aX0 + x * xInc) >> 16), 0, aSrcWidth - 1);
                    // Palettised or not, the expected sample is the 32-bit pixel converted to the
                    // display's native form.
                    const uint32_t s =
                        MemoryImage::PixelToNative(aPixels[aRow * aSrcWidth + aColumn], *mDisplay);
                    // A mirrored stretch writes destination column x from the right-hand edge of
                    // the clipped rectangle.
                    const int dx = isMirror ? aDestRect.mX + aDestRect.mWidth - 1 - x : aDestRect.mX + x;
                    uint32_t& d = anExpected[(aDestRect.mY + y) * mWidth + dx];
                    // Reference may set bits above 16, for example by adding s, so on 16-bit
                    // formats only the bits a pixel holds are compared.
                    d = Reference(d, s, aColor, aMode) & (theFormat.mBits == 16 ? 0xFFFFu : 0xFFFFFFFFu);
                }
        }
        const std::vector<uint32_t> anActual = ReadSurface(aDest->mSurface);
        // Only the first mismatch is reported, with its seed and pixel index. The return keeps one
        // bad trial from flooding the log.
        for (size_t i = 0; i < anExpected.size(); i++)
            if (anActual[i] != anExpected[i])
            {
                ADD_FAILURE() << "seed " << theSeed << " pixel " << i << ": " << std::hex << anActual[i]
                              << " != " << anExpected[i];
                return;
            }
    }
};

// With each instruction set's row kernels forced in turn; then on destinations wider than
// the vector blocks, on the 32-bit formats the row kernels serve.
TEST_F(StretchLoopTest, EveryLoopMatchesThePerPixelReferenceOnEveryFormat)
{
    // Restores the default kernels even when the loops below return early.
    const RowIsaGuard aGuard;
    for (Ovra::BlitIsa anIsa : ovratest::SupportedIsas())
    {
        // Forces this instruction set's row kernels for every format and seed that follows.
        Ovra::UseSurfaceRowSpanIsa(anIsa);
        for (const StretchFormat& aFormat : STRETCH_FORMATS)
        {
            // Re-initialising the display changes the masks, shifts and widths that Reference
            // reads.
            InitWindowed(aFormat.mFormat);
            for (uint32_t aSeed = 1; aSeed <= 300; aSeed++)
            {
                SCOPED_TRACE(testing::Message()
                             << ovratest::IsaName(anIsa) << ", format " << static_cast<int>(aFormat.mFormat));
                Check(aFormat, aSeed);
                // Stops at the first failing seed; the trace above records the instruction set and
                // format.
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST_F(StretchLoopTest, WideNearestStretchesMatchThePerPixelReferenceOnEachIsa)
{
    const RowIsaGuard aGuard;
    // A 90 x 7 destination, so Check's random rectangles span rows wider than a vector block.
    mWidth = 90;
    mHeight = 7;
    for (Ovra::BlitIsa anIsa : ovratest::SupportedIsas())
    {
        Ovra::UseSurfaceRowSpanIsa(anIsa);
        for (const StretchFormat& aFormat : STRETCH_FORMATS)
        {
            // Only the 32-bit formats run here, per the comment above the first seeded test.
            if (aFormat.mBits != 32)
                continue;
            InitWindowed(aFormat.mFormat);
            for (uint32_t aSeed = 1; aSeed <= 200; aSeed++)
            {
                SCOPED_TRACE(testing::Message()
                             << ovratest::IsaName(anIsa) << ", format " << static_cast<int>(aFormat.mFormat));
                Check(aFormat, aSeed);
                if (HasFailure())
                    return;
            }
        }
    }
}

// Checks the top byte each formula leaves in X8R8G8B8, and that a zero source word is skipped in
// every mode.
TEST_F(StretchLoopTest, TopByteAndSkipsOnThirtyTwoBits)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    // Column 0 a black transparent word (native 0), column 1 alpha 128.
    std::vector<uint32_t> aPixels = {0x00000000u, 0x80FF4020u};
    MemoryImage aSource(&mHost);
    aSource.SetBits(aPixels.data(), 2, 1, true);
    // One drawing setup with the expected top byte at destination column 2.
    struct Case
    {
        Color mColor;
        int mMode;
        uint32_t mTopOfDrawn; // top byte of the pixel under column 1
        bool mColumnZeroKept; // the 0 word leaves its pixel
    };
    // White in normal mode carries the source alpha 0x80 via r + s. Every other case builds r from
    // masked channels, so the top byte is 0. In the last case k is zero, so the channels come back
    // unchanged, but the top byte still drops from FF to 0.
    const Case CASES[] = {
        {Color(255, 255, 255, 255), 0, 0x80, true},
        {Color(200, 100, 50, 255), 0, 0, true},
        {Color(255, 255, 255, 255), 1, 0, true},
        {Color(200, 100, 50, 0), 1, 0, true}, // adds nothing, still rewrites
    };
    for (const Case& aCase : CASES)
    {
        // An opaque background, so a rewritten pixel shows as its top byte changing from 0xFF.
        std::unique_ptr<DDImage> aDest = MakeDest(std::vector<uint32_t>(W * H, 0xFF102030u));
        // Two columns over four with step 32768: destination columns 0 and 1 sample the zero word,
        // and columns 2 and 3 sample alpha 128.
        aDest->StretchBlt(&aSource, TRectangle<int>(0, 0, 4, 1), TRectangle<int>(0, 0, 2, 1),
                          TRectangle<int>(0, 0, W, H), aCase.mColor, aCase.mMode, true);
        const std::vector<uint32_t> aResult = ReadSurface(aDest->mSurface);
        // The zero word is skipped by a == 0 in normal mode and by s == 0 in additive mode.
        EXPECT_EQ(aResult[0], 0xFF102030u) << aCase.mMode;
        EXPECT_EQ(aResult[2] >> 24, aCase.mTopOfDrawn) << aCase.mMode;
    }
    // A colour alpha of 0 in normal mode draws nothing anywhere.
    std::unique_ptr<DDImage> aDest = MakeDest(std::vector<uint32_t>(W * H, 0xFF102030u));
    // a2 = a * 0 / 255 = 0 for every source pixel, so the normal tinted path skips them all.
    aDest->StretchBlt(&aSource, TRectangle<int>(0, 0, 4, 1), TRectangle<int>(0, 0, 2, 1),
                      TRectangle<int>(0, 0, W, H), Color(255, 255, 255, 0), 0, true);
    EXPECT_EQ(ReadSurface(aDest->mSurface), std::vector<uint32_t>(W * H, 0xFF102030u));
}

// A palettised source and its 32-bit twin must give identical surfaces for each format, mode,
// white or tinted colour, and mirroring.
TEST_F(StretchLoopTest, PalettisedSourceEqualsItsThirtyTwoBitTwin)
{
    for (const StretchFormat& aFormat : STRETCH_FORMATS)
    {
        InitWindowed(aFormat.mFormat);
        std::vector<uint32_t> aPixels;
        for (int i = 0; i < 15; i++)
            aPixels.push_back((ALPHAS[i % 5] << 24) | (0x123456u * (i + 1) & 0xFFFFFF));
        MemoryImage aPlain(&mHost);
        aPlain.SetBits(aPixels.data(), 5, 3, true);
        MemoryImage aPalettised(&mHost);
        aPalettised.SetBits(aPixels.data(), 5, 3, true);
        ASSERT_TRUE(aPalettised.ConvertToPalette());
        for (int aMode : {0, 1})
            for (const Color& aColor : {Color(255, 255, 255, 255), Color(90, 200, 30, 170)})
                for (bool mirror : {false, true})
                {
                    // Index 0 holds the plain source's result and index 1 the palettised source's,
                    // each drawn onto a fresh destination.
                    std::vector<uint32_t> aResults[2];
                    MemoryImage* aSources[2] = {&aPlain, &aPalettised};
                    for (int i = 0; i < 2; i++)
                    {
                        // Both runs start from the same background, so any difference comes from
                        // the source alone.
                        std::unique_ptr<DDImage> aDest = MakeDest(std::vector<uint32_t>(W * H, 0x5A5A5A5Au));
                        if (mirror)
                            aDest->StretchBltMirror(aSources[i], TRectangle<int>(1, 1, 13, 7),
                                                    TRectangle<int>(0, 0, 5, 3), TRectangle<int>(0, 0, W, H),
                                                    aColor, aMode, true);
                        else
                            aDest->StretchBlt(aSources[i], TRectangle<int>(1, 1, 13, 7),
                                              TRectangle<int>(0, 0, 5, 3), TRectangle<int>(0, 0, W, H),
                                              aColor, aMode, true);
                        aResults[i] = ReadSurface(aDest->mSurface);
                    }
                    EXPECT_EQ(aResults[0], aResults[1])
                        << static_cast<int>(aFormat.mFormat) << " mode " << aMode;
                }
    }
}

// Shows which calls take the DirectDraw route and what the filtered and transparent-destination
// routes produce.
TEST_F(StretchLoopTest, RouteTable)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    const TRectangle<int> ALL(0, 0, W, H);
    // A surface-image source, opaque, two colours side by side.
    std::vector<uint32_t> aPixels = {0xFFFF0000u, 0xFF0000FFu};
    DDImage anOpaque(mDisplay.get());
    anOpaque.SetBits(aPixels.data(), 2, 1, true);
    ASSERT_NE(anOpaque.GetSurface(), nullptr);
    // Column 0 at alpha 0x80 makes this source partly translucent.
    std::vector<uint32_t> aPartialPixels = {0x80FF0000u, 0xFF0000FFu};
    DDImage aPartial(mDisplay.get());
    aPartial.SetBits(aPartialPixels.data(), 2, 1, true);

    struct Case
    {
        DDImage* mSource;
        Color mColor;
        int mMode;
        bool mDirectDraw; // a failing DirectDraw blit leaves the surface as it was
    };
    // Only the opaque source drawn in opaque white and normal mode is expected to go through
    // DirectDraw. Alpha 254, additive mode and a translucent source each draw in software.
    const Case CASES[] = {
        {&anOpaque, Color(255, 255, 255, 255), 0, true},
        {&anOpaque, Color(255, 255, 255, 254), 0, false},
        {&anOpaque, Color(255, 255, 255, 255), 1, false},
        {&aPartial, Color(255, 255, 255, 255), 0, false},
    };
    for (const Case& aCase : CASES)
    {
        std::unique_ptr<DDImage> aDest = MakeDest(std::vector<uint32_t>(W * H, 0u));
        // A failing DirectDraw Blt leaves the zeroed destination untouched, so pixel 0 staying 0
        // marks that route.
        ASSERT_TRUE(platform::InjectDDrawFailure("Blt", DDERR_GENERIC));
        aDest->StretchBlt(aCase.mSource, TRectangle<int>(0, 0, 5, 1), TRectangle<int>(0, 0, 2, 1), ALL,
                          aCase.mColor, aCase.mMode, true);
        // The failure is cleared after each case so that it affects no other blit.
        platform::ClearDDrawFailures();
        // The software cases all draw a nonzero pixel 0, even the translucent source at alpha
        // 0x80.
        EXPECT_EQ(ReadSurface(aDest->mSurface)[0] == 0, aCase.mDirectDraw) << aCase.mMode;
    }

    // Not fast: filtered into a temporary image, then this image's own blit.
    MemoryImage aSoft(&mHost);
    // The last argument false selects the filtered route for a software source.
    aSoft.SetBits(aPixels.data(), 2, 1, true);
    std::unique_ptr<DDImage> aDest = MakeDest(std::vector<uint32_t>(W * H, 0u));
    aDest->StretchBlt(&aSoft, TRectangle<int>(0, 0, 5, 1), TRectangle<int>(0, 0, 2, 1), ALL,
                      Color(255, 255, 255, 255), 0, false);
    // The twin filters into a 5 x 1 image and then blits that unstretched at the origin.
    MemoryImage aTemp(&mHost);
    aTemp.Create(5, 1);
    aTemp.SlowStretchBlt(&aSoft, TRectangle<int>(0, 0, 5, 1), TRectangle<double>(0, 0, 2, 1),
                         Color(255, 255, 255, 255), 0);
    std::unique_ptr<DDImage> aTwin = MakeDest(std::vector<uint32_t>(W * H, 0u));
    aTwin->Blt(&aTemp, 0, 0, TRectangle<int>(0, 0, 5, 1), Color(255, 255, 255, 255), 0);
    const std::vector<uint32_t> aFiltered = ReadSurface(aDest->mSurface);
    EXPECT_EQ(aFiltered, ReadSurface(aTwin->mSurface));
    // Destination column 2 is the middle of five across two source columns, so a filtered value
    // lies between red and blue.
    EXPECT_NE(aFiltered[2] & 0xFFFFFF, 0xFF0000u); // a blend, not the nearest sample
    EXPECT_NE(aFiltered[2] & 0xFFFFFF, 0x0000FFu);
    // The filtered route leaves the destination without software bits.
    EXPECT_EQ(aDest->mBits, nullptr);

    // A destination with transparent pixels: the software image's stretch into the bits.
    std::vector<uint32_t> aDestPixels(W * H, 0xFF000000u);
    // One transparent pixel gives the destination transparency, which sends the stretch into its
    // bits.
    aDestPixels[W * H - 1] = 0;
    DDImage aTransDest(mDisplay.get());
    // Both destinations start from the same bits.
    aTransDest.SetBits(aDestPixels.data(), W, H, true);
    MemoryImage aSoftTwin(&mHost);
    aSoftTwin.SetBits(aDestPixels.data(), W, H, true);
    aTransDest.StretchBlt(&aSoft, TRectangle<int>(0, 0, 5, 1), TRectangle<int>(0, 0, 2, 1), ALL,
                          Color(255, 255, 255, 255), 0, false);
    aSoftTwin.StretchBlt(&aSoft, TRectangle<int>(0, 0, 5, 1), TRectangle<int>(0, 0, 2, 1), ALL,
                         Color(255, 255, 255, 255), 0, false);
    // The route through the bits creates no surface.
    EXPECT_EQ(aTransDest.mSurface, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(aTransDest.GetBits(), aTransDest.GetBits() + W * H),
              std::vector<uint32_t>(aSoftTwin.GetBits(), aSoftTwin.GetBits() + W * H));
}

// The filtered stretch reuses one image between calls: a run of calls of changing and
// repeated sizes, sources opaque and translucent in turn and tinted colours, each gives
// what filtering into a fresh image and blitting that gives.
TEST_F(StretchLoopTest, FilteredStretchesInARowEachMatchAFreshTemporaryImage)
{
    // One call of the run: destination size, which source, colour and mode.
    struct Call
    {
        int mDestWidth;
        int mDestHeight;
        bool mTranslucent;
        Color mColor;
        int mMode;
    };
    // 7 x 5 repeats back to back, then the size changes to 3 x 9 and 16 x 10 and returns to 7 x 5.
    // The scratch image therefore faces both the same size and a new one.
    const Call CALLS[] = {
        {7, 5, true, Color(255, 255, 255, 255), 0},   {7, 5, false, Color(255, 255, 255, 255), 0},
        {7, 5, true, Color(200, 90, 255, 180), 0},    {3, 9, false, Color(255, 255, 255, 255), 1},
        {16, 10, true, Color(255, 255, 255, 255), 0}, {16, 10, true, Color(120, 120, 120, 255), 1},
        {7, 5, false, Color(255, 255, 255, 255), 0},
    };
    std::mt19937 aRandom(53);
    // Two 6 x 4 sources: opaque random colours, and random words of which about a third are zero.
    std::vector<uint32_t> anOpaque(6 * 4), aTranslucent(6 * 4);
    for (size_t i = 0; i < anOpaque.size(); i++)
    {
        anOpaque[i] = 0xFF000000u | (aRandom() & 0xFFFFFF);
        aTranslucent[i] = aRandom() % 3 == 0 ? 0u : aRandom();
    }
    for (const StretchFormat& aFormat : STRETCH_FORMATS)
    {
        InitWindowed(aFormat.mFormat);
        // One background for every call of a format, so no call depends on an earlier one's
        // output.
        const std::vector<uint32_t> aBackground(W * H, aFormat.mBits == 16 ? 0x1234u : 0x00345678u);
        for (size_t aCall = 0; aCall < std::size(CALLS); aCall++)
        {
            const Call& c = CALLS[aCall];
            SCOPED_TRACE("format bits " + std::to_string(aFormat.mBits) + ", call " + std::to_string(aCall));
            MemoryImage aSource(&mHost);
            aSource.SetBits(const_cast<uint32_t*>((c.mTranslucent ? aTranslucent : anOpaque).data()), 6, 4,
                            true);
            // The destination sits at (1, 2) and is one column and two rows smaller than the
            // call's size. 16 x 10 gives 15 x 8, which ends at 16 by 10, the surface edge.
            const TRectangle<int> aDestRect(1, 2, c.mDestWidth - 1, c.mDestHeight - 2);
            std::unique_ptr<DDImage> aDest = MakeDest(aBackground);
            aDest->StretchBlt(&aSource, aDestRect, TRectangle<int>(0, 0, 6, 4), TRectangle<int>(0, 0, W, H),
                              c.mColor, c.mMode, false);

            MemoryImage aTemp(&mHost);
            aTemp.Create(aDestRect.mWidth, aDestRect.mHeight);
            const TRectangle<int> aTempRect(0, 0, aDestRect.mWidth, aDestRect.mHeight);
            // The twin filters with the call's colour in mode 0 and then blits with the colour and
            // the call's mode.
            aTemp.SlowStretchBlt(&aSource, aTempRect, TRectangle<double>(0, 0, 6, 4), c.mColor, 0);
            std::unique_ptr<DDImage> aTwin = MakeDest(aBackground);
            aTwin->Blt(&aTemp, aDestRect.mX, aDestRect.mY, aTempRect, c.mColor, c.mMode);

            const std::vector<uint32_t> aStretched = ReadSurface(aDest->mSurface);
            EXPECT_EQ(aStretched, ReadSurface(aTwin->mSurface));
            // Confirms the stretch drew something, so equal surfaces are not two untouched
            // backgrounds.
            EXPECT_NE(aStretched, aBackground);
        }
    }
}

// Seeded random filtered stretches on every format, in one run so that the scratch image
// keeps what each call left: clipped destinations (so fractional source areas), sources
// smaller and larger than them, translucent and opaque, tinted or not, either mode; each
// gives what filtering into a fresh image of the clipped size and blitting that gives.
TEST_F(StretchLoopTest, RandomFilteredStretchesMatchAFreshTemporaryImageOnEveryFormat)
{
    // With each instruction set's row kernels forced in turn.
    const RowIsaGuard aGuard;
    for (Ovra::BlitIsa anIsa : ovratest::SupportedIsas())
    {
        Ovra::UseSurfaceRowSpanIsa(anIsa);
        SCOPED_TRACE(ovratest::IsaName(anIsa));
        // The generator is reseeded for each instruction set, so every set sees the same trials.
        std::mt19937 aRandom(105);
        auto aPick = [&aRandom](int theLow, int theHigh)
        { return std::uniform_int_distribution<int>(theLow, theHigh)(aRandom); };
        for (const StretchFormat& aFormat : STRETCH_FORMATS)
        {
            InitWindowed(aFormat.mFormat);
            for (int aTrial = 0; aTrial < 60; aTrial++)
            {
                SCOPED_TRACE("format bits " + std::to_string(aFormat.mBits) + ", trial " +
                             std::to_string(aTrial));
                const int aSrcWidth = aPick(1, 12), aSrcHeight = aPick(1, 12);
                std::vector<uint32_t> aPixels(static_cast<size_t>(aSrcWidth) * aSrcHeight);
                // Even trials are translucent, with a quarter of the words zero. Odd trials are
                // opaque.
                const bool isTranslucent = aTrial % 2 == 0;
                for (uint32_t& aPixel : aPixels)
                    aPixel = isTranslucent ? (aRandom() % 4 == 0 ? 0u : static_cast<uint32_t>(aRandom()))
                                           : 0xFF000000u | (aRandom() & 0xFFFFFF);
                MemoryImage aSource(&mHost);
                aSource.SetBits(aPixels.data(), aSrcWidth, aSrcHeight, true);
                const int x = aPick(0, aSrcWidth - 1), y = aPick(0, aSrcHeight - 1);
                // The source rectangle always lies inside the image.
                const TRectangle<int> aSrcRect(x, y, aPick(1, aSrcWidth - x), aPick(1, aSrcHeight - y));
                // The destination may start four pixels off the top or left edge and reach past
                // the right and bottom.
                const TRectangle<int> aDestRect(aPick(-4, W - 1), aPick(-4, H - 1), aPick(1, 20),
                                                aPick(1, 14));
                const TRectangle<int> aClip(aPick(0, 3), aPick(0, 3), W - aPick(0, 3), H - aPick(0, 3));
                // Every third trial is tinted with fully random channels and alpha; one trial in
                // four is additive.
                const Color aColor = aTrial % 3 == 0
                                         ? Color(aPick(0, 255), aPick(0, 255), aPick(0, 255), aPick(0, 255))
                                         : Color(255, 255, 255, 255);
                const int aMode = aTrial % 4 == 3 ? 1 : 0;
                std::vector<uint32_t> aBackground(W * H);
                for (uint32_t& aPixel : aBackground)
                    aPixel = aRandom() & (aFormat.mBits == 16 ? 0xFFFFu : 0xFFFFFFu);

                std::unique_ptr<DDImage> aDest = MakeDest(aBackground);
                aDest->StretchBlt(&aSource, aDestRect, aSrcRect, aClip, aColor, aMode, false);

                std::unique_ptr<DDImage> aTwin = MakeDest(aBackground);
                TRectangle<int> aClipped;
                TRectangle<double> anArea;
                // When the rectangles clip away, the twin stays at the background, so the stretch
                // must draw nothing either.
                if (MemoryImage::ClipStretchRects(aSrcRect, aClip, aDestRect, anArea, aClipped))
                {
                    MemoryImage aTemp(&mHost);
                    aTemp.Create(aClipped.mWidth, aClipped.mHeight);
                    const TRectangle<int> aTempRect(0, 0, aClipped.mWidth, aClipped.mHeight);
                    // anArea can be fractional when the clip cuts the destination, so the filter
                    // samples partial source pixels.
                    aTemp.SlowStretchBlt(&aSource, aTempRect, anArea, aColor, 0);
                    aTwin->Blt(&aTemp, aClipped.mX, aClipped.mY, aTempRect, aColor, aMode);
                }
                // ASSERT ends the test at the first differing trial.
                ASSERT_EQ(ReadSurface(aDest->mSurface), ReadSurface(aTwin->mSurface));
            }
        }
    }
}

// Rows wider than a run length can count (255) and than the vector loops' blocks, white and
// normal: opaque sources (one long run), sources of alpha 0 and 255 only, and translucent
// ones, clipped on every side; each matches filtering into a fresh image and blitting that.
TEST_F(StretchLoopTest, WideFilteredStretchesMatchAFreshTemporaryImageOnEveryFormat)
{
    // With each instruction set's row kernels forced in turn.
    const RowIsaGuard aGuard;
    for (Ovra::BlitIsa anIsa : ovratest::SupportedIsas())
    {
        Ovra::UseSurfaceRowSpanIsa(anIsa);
        SCOPED_TRACE(ovratest::IsaName(anIsa));
        // 300 columns exceed both a run length of 255 and the vector blocks.
        constexpr int WIDE = 300, TALL = 5;
        std::mt19937 aRandom(107);
        // Same as MakeDest, but sized WIDE x TALL.
        auto aMakeDest = [this](const std::vector<uint32_t>& thePixels)
        {
            auto aDest = std::make_unique<DDImage>(mDisplay.get());
            aDest->Create(WIDE, TALL);
            aDest->ForceTransparencyMode(false, false);
            EXPECT_NE(aDest->GetSurface(), nullptr);
            WriteSurface(aDest->mSurface, thePixels);
            return aDest;
        };
        for (const StretchFormat& aFormat : STRETCH_FORMATS)
        {
            InitWindowed(aFormat.mFormat);
            for (int aKind = 0; aKind < 3; aKind++)
            {
                SCOPED_TRACE("format bits " + std::to_string(aFormat.mBits) + ", source kind " +
                             std::to_string(aKind));
                // 37 x 3 source. Kind 0 is opaque, kind 1 has opaque ends in columns 0 to 3 and 31
                // to 36 around a zero middle, and kind 2 is random words.
                constexpr int SRC_WIDTH = 37, SRC_HEIGHT = 3;
                std::vector<uint32_t> aPixels(SRC_WIDTH * SRC_HEIGHT);
                for (int i = 0; i < SRC_WIDTH * SRC_HEIGHT; i++)
                {
                    const uint32_t aColor = static_cast<uint32_t>(aRandom()) & 0xFFFFFF;
                    // Kind 1: a long clear stretch between opaque ends.
                    aPixels[i] = aKind == 0 ? 0xFF000000u | aColor
                                 : aKind == 1
                                     ? (i % SRC_WIDTH < 4 || i % SRC_WIDTH > 30 ? 0xFF000000u | aColor : 0u)
                                     : static_cast<uint32_t>(aRandom());
                }
                MemoryImage aSource(&mHost);
                aSource.SetBits(aPixels.data(), SRC_WIDTH, SRC_HEIGHT, true);
                // The source rectangle drops one column on each side.
                const TRectangle<int> aSrcRect(1, 0, SRC_WIDTH - 2, SRC_HEIGHT);
                // The destination runs from -3 to 302 across and from -1 to 5 down. With the clip
                // below, every side is cut.
                const TRectangle<int> aDestRect(-3, -1, WIDE + 5, TALL + 1);
                // The clip spans columns 1 to 298 and rows 1 to 4.
                const TRectangle<int> aClip(1, 1, WIDE - 2, TALL - 1);
                std::vector<uint32_t> aBackground(WIDE * TALL);
                for (uint32_t& aPixel : aBackground)
                    aPixel = aRandom() & (aFormat.mBits == 16 ? 0xFFFFu : 0xFFFFFFu);

                std::unique_ptr<DDImage> aDest = aMakeDest(aBackground);
                aDest->StretchBlt(&aSource, aDestRect, aSrcRect, aClip, Color::White, 0, false);

                std::unique_ptr<DDImage> aTwin = aMakeDest(aBackground);
                TRectangle<int> aClipped;
                TRectangle<double> anArea;
                // The destination and clip overlap, so clipping must leave an area.
                ASSERT_TRUE(MemoryImage::ClipStretchRects(aSrcRect, aClip, aDestRect, anArea, aClipped));
                MemoryImage aTemp(&mHost);
                aTemp.Create(aClipped.mWidth, aClipped.mHeight);
                const TRectangle<int> aTempRect(0, 0, aClipped.mWidth, aClipped.mHeight);
                aTemp.SlowStretchBlt(&aSource, aTempRect, anArea, Color::White, 0);
                aTwin->Blt(&aTemp, aClipped.mX, aClipped.mY, aTempRect, Color::White, 0);
                const std::vector<uint32_t> aResult = ReadSurface(aDest->mSurface);
                ASSERT_EQ(aResult, ReadSurface(aTwin->mSurface));
                ASSERT_NE(aResult, aBackground);
            }
        }
    }
}

// A source that is no software image filters nothing: after a stretch that left the
// scratch image full, one of the same size draws nothing at all.
TEST_F(StretchLoopTest, FilteredStretchOfANonSoftwareSourceDrawsNothingAfterAnother)
{
    // Shows that a plain Ovra::Image source draws nothing even after a software source filled the
    // scratch image at the same destination size.
    InitWindowed(DesktopFormat::X8R8G8B8);
    std::vector<uint32_t> aPixels(4 * 4, 0xFF40C020u);
    MemoryImage aSource(&mHost);
    aSource.SetBits(aPixels.data(), 4, 4, true);
    const std::vector<uint32_t> aBackground(W * H, 0x00345678u);
    const TRectangle<int> aDestRect(1, 1, 8, 6), aClip(0, 0, W, H);
    std::unique_ptr<DDImage> aDest = MakeDest(aBackground);
    // The first call fills the scratch image at 8 x 6.
    aDest->StretchBlt(&aSource, aDestRect, TRectangle<int>(0, 0, 4, 4), aClip, Color(255, 255, 255, 255), 0,
                      false);
    // Proves the first stretch drew.
    ASSERT_NE(ReadSurface(aDest->mSurface), aBackground);

    // A plain Ovra::Image, not a MemoryImage.
    Ovra::Image aBare;
    std::unique_ptr<DDImage> anOther = MakeDest(aBackground);
    // Same destination rectangle and therefore the same scratch size as the first call.
    anOther->StretchBlt(&aBare, aDestRect, TRectangle<int>(0, 0, 4, 4), aClip, Color(255, 255, 255, 255), 0,
                        false);
    EXPECT_EQ(ReadSurface(anOther->mSurface), aBackground);
    EXPECT_TRUE(aBare.mDrawn);
}

// The stretch draws with mNoLock set and leaves no lock held, for the same red source as before.
TEST_F(StretchLoopTest, NoLockIsNotLookedAtByEitherOperation)
{
    InitWindowed(DesktopFormat::R5G6B5);
    std::vector<uint32_t> aPixels(4, 0xFFFF0000);
    MemoryImage aSource(&mHost);
    aSource.SetBits(aPixels.data(), 2, 2, true);
    // The filtered path's final blit is the Blt slot's own affair.
    std::unique_ptr<DDImage> aDest = MakeDest(std::vector<uint32_t>(W * H, 0));
    aDest->mNoLock = true;
    aDest->StretchBlt(&aSource, TRectangle<int>(0, 0, 4, 4), TRectangle<int>(0, 0, 2, 2),
                      TRectangle<int>(0, 0, W, H), Color(255, 255, 255, 255), 0, true);
    // Opaque red in R5G6B5 reads back as 0xF800.
    EXPECT_EQ(ReadSurface(aDest->mSurface)[0], 0xF800u);
    EXPECT_EQ(aDest->mLockCount, 0);
}
// The DirectDraw route keys out the source's transparent pixels only when the source has them.
TEST_F(StretchLoopTest, DirectDrawRouteKeysOnlyASourceWithTransparency)
{
    // Toggles mHasTrans on one keyed source and checks whether its transparent column is keyed out
    // over a red background.
    InitWindowed(DesktopFormat::X8R8G8B8);
    // Column 0 is a transparent zero word and column 1 is opaque blue.
    std::vector<uint32_t> aPixels = {0x00000000u, 0xFF0000FFu};
    DDImage aKeyed(mDisplay.get());
    aKeyed.SetBits(aPixels.data(), 2, 1, true);
    ASSERT_NE(aKeyed.GetSurface(), nullptr);
    // SetBits has marked this source as transparent but not translucent, the case the existing
    // comment describes.
    ASSERT_TRUE(aKeyed.mHasTrans);
    ASSERT_FALSE(aKeyed.mHasAlpha);
    for (bool hasTrans : {true, false})
    {
        // Only the flag changes between passes; the pixels stay the same.
        aKeyed.mHasTrans = hasTrans;
        std::unique_ptr<DDImage> aDest = MakeDest(std::vector<uint32_t>(W * H, 0xFFFF0000u));
        // Two columns over four: destination columns 0 and 1 come from the zero word, and 2 and 3
        // from blue.
        aDest->StretchBlt(&aKeyed, TRectangle<int>(0, 0, 4, 1), TRectangle<int>(0, 0, 2, 1),
                          TRectangle<int>(0, 0, W, H), Color(255, 255, 255, 255), 0, true);
        const std::vector<uint32_t> aResult = ReadSurface(aDest->mSurface);
        for (int x = 0; x < 2; x++)
        {
            // Without the key the transparent column arrives as the key colour itself.
            EXPECT_EQ((aResult[x] & 0xFFFFFF) == 0xFF0000u, hasTrans) << x;
            // The opaque blue column arrives whether or not the key is used.
            EXPECT_EQ(aResult[2 + x] & 0xFFFFFF, 0x0000FFu) << x;
        }
        // Column 4 lies outside the destination rectangle and keeps the background.
        EXPECT_EQ(aResult[4], 0xFFFF0000u);
    }
}
} // namespace
} // namespace displaytest
