// The rotated blit on the surface: the worked cases of angle 0 and a quarter turn, the
// route of a destination with transparency, and every loop against a per-pixel reference.
#include "DisplayFixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

namespace displaytest
{
namespace
{
using Ovra::Color;
using Ovra::DDImage;
using Ovra::MemoryImage;
using Ovra::TRectangle;
using platform::DesktopFormat;

// Each looped test runs InitWindowed on these formats in turn; GetFormat then reads the layout of
// whichever one was set last, and Pixel picks its branch from that layout.
const DesktopFormat ROTATE_FORMATS[] = {DesktopFormat::R5G6B5, DesktopFormat::X1R5G5B5, DesktopFormat::B5G6R5,
                                        DesktopFormat::X8R8G8B8, DesktopFormat::X8B8G8R8};
// Source alphas come only from this set: the two extremes, their neighbours and a midpoint, so tap
// weights come out as zero, full and partial.
const uint32_t ALPHAS[] = {0, 1, 128, 254, 255};

class RotateTest : public DisplayTest
{
protected:
    // Every destination is W x H, and Expected indexes its output as row * W + column, so these
    // sizes must match the surfaces MakeDest creates.
    static constexpr int W = 20;
    static constexpr int H = 14;

    // Builds a W x H surface image, turns its transparency mode off and fills it with the given
    // pixels, so ReadSurface on mSurface sees what the blit wrote.
    std::unique_ptr<DDImage> MakeDest(const std::vector<uint32_t>& thePixels)
    {
        auto aDest = std::make_unique<DDImage>(mDisplay.get());
        aDest->Create(W, H);
        aDest->ForceTransparencyMode(false, false);
        EXPECT_NE(aDest->GetSurface(), nullptr);
        WriteSurface(aDest->mSurface, thePixels);
        return aDest;
    }

    // The channel masks, shifts and bit widths, in red, green, blue order, plus bits per pixel;
    // Pixel indexes all three arrays by the same channel number.
    struct Format
    {
        uint32_t M[3];
        int S[3];
        int BITS[3];
        int mBitCount;
    };

    // Masks and bit count come from the primary surface descriptor, shifts and widths from the
    // display, so this must be called after InitWindowed.
    Format GetFormat() const
    {
        DDSURFACEDESC aDesc = {};
        aDesc.dwSize = sizeof(aDesc);
        mDisplay->mPrimarySurface->GetSurfaceDesc(&aDesc);
        return {{aDesc.ddpfPixelFormat.dwRBitMask, aDesc.ddpfPixelFormat.dwGBitMask, aDesc.ddpfPixelFormat.dwBBitMask},
                {mDisplay->mRedShift, mDisplay->mGreenShift, mDisplay->mBlueShift},
                {mDisplay->mRedBits, mDisplay->mGreenBits, mDisplay->mBlueBits},
                static_cast<int>(aDesc.ddpfPixelFormat.dwRGBBitCount)};
    }

    // One pixel of the formula table from its four taps.
    static uint32_t Pixel(const Format& f, uint32_t d, const uint32_t theTaps[4], uint32_t fx, uint32_t fy,
                          const Color& theColor, int theMode)
    {
        // Bilinear weights in 16.16 for the top-left, top-right, bottom-left and bottom-right
        // taps; with fx = fy = 0x8001 they are 16382, 16382, 16382 and 16385.
        const uint32_t ws[4] = {((0x10000 - fx) * (0x10000 - fy)) >> 16, ((0x10000 - fy) * fx) >> 16,
                                ((0x10000 - fx) * fy) >> 16, (fx * fy) >> 16};
        // Opaque white skips the colour-alpha multiply in mode 0 and opens the fast branches
        // below.
        const bool isWhite =
            theColor.mRed == 255 && theColor.mGreen == 255 && theColor.mBlue == 255 && theColor.mAlpha == 255;
        const uint32_t ca = theColor.mAlpha;
        uint32_t a[4];
        uint32_t A = 0;
        for (int i = 0; i < 4; i++)
        {
            // Tap alpha times its weight, 0 to 255; the weights sum to at most 0x10000, so A stays
            // at most 255 and inv below at least 1. Alpha 255 with weight 16382 gives 63.
            a[i] = ((theTaps[i] >> 24) * ws[i]) >> 16;
            if (theMode == 0 && !isWhite)
                a[i] = (a[i] * ca) >> 8;
            A += a[i];
        }
        // Each tap's channel bits, left in place, times its alpha weight, so the channel sits 8
        // bits above its source position; since A is at most 255 the red total fits in 32 bits.
        auto Sum = [&](uint32_t L)
        {
            uint32_t s = 0;
            for (int i = 0; i < 4; i++)
                s += (theTaps[i] & L) * a[i];
            return s;
        };
        // The destination keeps 256 - A parts in 256 of itself.
        const uint32_t inv = 256 - A;
        const uint32_t L[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
        // Shifts a Sum channel down to the destination width: red ends at bit 31, so for 5-bit red
        // h is 27 and 5 bits remain.
        const int h[3] = {32 - f.BITS[0], 24 - f.BITS[1], 16 - f.BITS[2]};
        const uint32_t cs[3] = {static_cast<uint32_t>(theColor.mRed), static_cast<uint32_t>(theColor.mGreen),
                                static_cast<uint32_t>(theColor.mBlue)};
        uint32_t r = 0;
        // Modes other than 0 add the colour-scaled source to the unscaled destination, clamped at
        // the channel maximum.
        if (theMode != 0)
        {
            for (int c = 0; c < 3; c++)
            {
                const uint32_t k = cs[c] * ca / 255;
                // Red is shifted before the multiply because Sum(red) can reach bit 31 and times k
                // would overflow; the green and blue sums are small enough to multiply first.
                const uint32_t anAdd = c == 0 ? ((Sum(L[0]) >> h[0]) * k) >> 8 : (Sum(L[c]) * k) >> (h[c] + 8);
                // The clamp caps a 5-bit channel at 31 and an 8-bit one at 255.
                r |= std::min(((d & f.M[c]) >> f.S[c]) + anAdd, (1u << f.BITS[c]) - 1) << f.S[c];
            }
            return r;
        }
        // 16-bit layouts whose green mask is 0x07E0 or 0x03E0 can be spread over 32 bits: K puts
        // green in the high half and red and blue in the low half, so one multiply scales all
        // three.
        const bool isSpread = f.mBitCount == 16 && (f.M[1] == 0x07E0 || f.M[1] == 0x03E0);
        if (isWhite && Ovra::gRGBOrder && isSpread)
        {
            const uint32_t K = f.M[1] == 0x07E0 ? 0x07E0F81F : 0x03E07C1F;
            // Red and blue are weighted in one pass (each product is below 0x10000, so no carry
            // crosses), green in another; the kept high bytes, shifted by 8, give an
            // 8-bit-per-channel word.
            const uint32_t s = ((Sum(0x00FF00FF) & 0xFF00FF00) | (Sum(0x0000FF00) & 0x00FF0000)) >> 8;
            // Moves s into the spread layout: the top 6 (or 5) bits of green to the high half, the
            // top 5 bits of red and blue to their 16-bit places.
            const uint32_t t = K == 0x07E0F81F ? ((s & 0xFC00) << 11) + ((s >> 8) & 0xF800) + ((s >> 3) & 0x1F)
                                               : ((s & 0xF800) << 10) + ((s >> 9) & 0x7C00) + ((s >> 3) & 0x1F);
            const uint32_t p = d & 0xFFFF;
            // inv >> 3 is a factor of 0 to 32 and >> 5 divides by 32; with inv 256 the spread
            // destination comes back unchanged before t is added.
            const uint32_t q = ((((p | (p << 16)) & K) * (inv >> 3)) >> 5 & K) + t;
            // Folds the high half back onto the low; Expected then keeps the low 16 bits.
            return (q >> 16) | q;
        }
        // Opaque white on 32 bits blends red and blue as one 0x00FF00FF pair and green alone, each
        // as destination * inv plus the source high byte, shifted down by 8.
        if (isWhite && Ovra::gRGBOrder && f.mBitCount == 32)
            return ((((d & 0x00FF00FF) * inv) + (Sum(0x00FF00FF) & 0xFF00FF00)) >> 8 & 0x00FF00FF) |
                   ((((d & 0x0000FF00) * inv) + (Sum(0x0000FF00) & 0x00FF0000)) >> 8 & 0x0000FF00);
        for (int c = 0; c < 3; c++)
        {
            // Non-white multiplies by channel + 1, so a channel of 255 leaves only the alpha
            // weights scaling the source.
            const uint32_t aSource = isWhite ? (Sum(L[c]) >> h[c]) << f.S[c]
                                             : (((Sum(L[c]) >> 8) * (cs[c] + 1)) >> h[c]) << f.S[c];
            r |= ((((d & f.M[c]) * inv) >> 8) & f.M[c]) + aSource;
        }
        return r;
    }

    // The span of one row by the table; false when the row is skipped.
    static bool Span(int64_t p, int64_t step, int64_t n, int64_t theNegativeEnd, int64_t& theStart,
                     int64_t& theEnd)
    {
        // A negative step walks the coordinate down: the row is skipped if it starts below 0, and
        // the bounds are the indices, by truncating division, where p + i * step falls under the
        // upper margin and reaches theNegativeEnd.
        if (step <= -1)
        {
            if ((p >> 16) < 0)
                return false;
            theStart = std::max(theStart, ((n << 16) - 0x27FFF - p) / step);
            theEnd = std::min(theEnd, (theNegativeEnd - p) / step);
            return true;
        }
        // A positive step is skipped when it already starts on or past the last column, n - 1,
        // which has no right-hand tap.
        if (step >= 1)
        {
            if ((p >> 16) >= n - 1)
                return false;
            // For angle 0, p = 0 and n = 4: start (0x10000 - 0) / 0x10000 = 1, end 0x28001 /
            // 0x10000 = 2, so columns 1 and 2 are drawn.
            theStart = std::max(theStart, (0x10000 - p) / step);
            theEnd = std::min(theEnd, ((n << 16) - 0x17FFF - p) / step);
            return true;
        }
        // With a zero step the coordinate never moves, so the whole row is in or out; with n = 1
        // no p passes, and a one-pixel source draws nothing.
        return p >= 0 && p < ((n - 1) << 16);
    }

    struct Call
    {
        float mX, mY;
        TRectangle<int> mSrc;
        TRectangle<int> mClip;
        Color mColor;
        int mMode;
        double mRot;
        float mCX, mCY;
    };

    std::vector<uint32_t> Expected(const std::vector<uint32_t>& theBefore, const std::vector<uint32_t>& thePixels,
                                   int theSrcWidth, const Call& k) const
    {
        std::vector<uint32_t> anOut = theBefore;
        TRectangle<double> r;
        // Returns the destination unchanged when the rotated rectangle is empty.
        if (!MemoryImage::CalcRotatedDestRect(k.mX, k.mY, k.mSrc, k.mClip, k.mRot, r, k.mCX, k.mCY))
            return anOut;
        const Format f = GetFormat();
        // Per-column steps in 16.16, truncated toward zero; angle 0 gives 65536 and 0.
        const int64_t cs = static_cast<int64_t>(std::trunc(std::cos(k.mRot) * 65536));
        const int64_t sn = static_cast<int64_t>(std::trunc(std::sin(k.mRot) * 65536));
        const int x0 = static_cast<int>(r.mX);
        const int y0 = static_cast<int>(r.mY);
        for (int y = 0; y < r.mHeight; y++)
        {
            // Source coordinates for column 0 of each row are computed afresh in float from the
            // rotation about the centre, so rounding does not build up from row to row.
            const float dx = static_cast<float>(x0) - k.mCX - k.mX;
            const float dy = static_cast<float>(y0 + y) - k.mCY - k.mY;
            const int64_t sx =
                static_cast<int64_t>(std::trunc((dx * std::cos(k.mRot) - dy * std::sin(k.mRot) + k.mCX) * 65536));
            const int64_t sy =
                static_cast<int64_t>(std::trunc((dy * std::cos(k.mRot) + dx * std::sin(k.mRot) + k.mCY) * 65536));
            int64_t aStart = 0;
            // The span starts as the whole bounding row; both Span calls only narrow it, and
            // either one can skip the row.
            int64_t anEnd = static_cast<int64_t>(r.mWidth - 1.0);
            if (!Span(sx, cs, k.mSrc.mWidth, 0x7FFF, aStart, anEnd) || !Span(sy, sn, k.mSrc.mHeight, 0, aStart, anEnd))
                continue;
            for (int64_t i = aStart; i <= anEnd; i++)
            {
                const int64_t px = sx + i * cs;
                const int64_t py = sy + i * sn;
                const int ix = static_cast<int>(px >> 16);
                const int iy = static_cast<int>(py >> 16);
                // Span must keep the 2 x 2 taps inside the source rectangle, so ix + 1 and iy + 1
                // are valid.
                EXPECT_TRUE(ix >= 0 && ix <= k.mSrc.mWidth - 2 && iy >= 0 && iy <= k.mSrc.mHeight - 2);
                auto At = [&](int u, int v)
                { return thePixels[(k.mSrc.mY + iy + v) * theSrcWidth + k.mSrc.mX + ix + u]; };
                const uint32_t aTaps[4] = {At(0, 0), At(1, 0), At(0, 1), At(1, 1)};
                uint32_t& d = anOut[(y0 + y) * W + x0 + static_cast<int>(i)];
                // The low bit of each fraction is cleared then set, so fx and fy are odd, never 0
                // nor 0x10000; 0x8000 becomes 0x8001. The mask keeps 16 bits for 16-bit formats,
                // and on 32 bits Pixel never sets the top byte, so it comes out 0.
                d = Pixel(f, d, aTaps, (static_cast<uint32_t>(px) & 0xFFFE) + 1, (static_cast<uint32_t>(py) & 0xFFFE) + 1,
                          k.mColor, k.mMode) &
                    (f.mBitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu);
            }
        }
        return anOut;
    }

    void Check(uint32_t theSeed)
    {
        // Everything comes from the seed, so the seed in a failure message replays the case.
        std::mt19937 aRandom(theSeed);
        auto Rand = [&](int n) { return static_cast<int>(aRandom() % static_cast<uint32_t>(n)); };
        // Sizes start at 1, so one-pixel sources, which draw nothing, appear too.
        const int aSrcWidth = 1 + Rand(9);
        const int aSrcHeight = 1 + Rand(7);
        std::vector<uint32_t> aPixels;
        for (int i = 0; i < aSrcWidth * aSrcHeight; i++)
            aPixels.push_back((ALPHAS[Rand(5)] << 24) | (aRandom() & 0xFFFFFF));
        MemoryImage aSource(&mHost);
        aSource.SetBits(aPixels.data(), aSrcWidth, aSrcHeight, true);
        if (Rand(2) == 0)
        {
            ASSERT_TRUE(aSource.ConvertToPalette());
        }
        Call k;
        k.mSrc = TRectangle<int>(Rand(aSrcWidth), Rand(aSrcHeight), 1 + Rand(aSrcWidth), 1 + Rand(aSrcHeight));
        // Cuts the source rectangle to the image so the reference never reads past aPixels.
        k.mSrc.mWidth = std::min(k.mSrc.mWidth, aSrcWidth - k.mSrc.mX);
        k.mSrc.mHeight = std::min(k.mSrc.mHeight, aSrcHeight - k.mSrc.mY);
        // Positions run from -4 to just under 20 and from -3 to just under 13, so images hang over
        // every edge.
        k.mX = static_cast<float>(Rand(2400)) / 100.0f - 4.0f;
        k.mY = static_cast<float>(Rand(1600)) / 100.0f - 3.0f;
        const int aClipX = Rand(4);
        const int aClipY = Rand(3);
        // The clip is at least 6 x 6 and, with 6 + Rand(W - 6 - aClipX + 1) at most W - aClipX
        // wide, stays inside the surface.
        k.mClip = TRectangle<int>(aClipX, aClipY, 6 + Rand(W - 6 - aClipX + 1), 6 + Rand(H - 6 - aClipY + 1));
        k.mColor = Rand(2) == 0 ? Color(255, 255, 255, 255) : Color(Rand(256), Rand(256), Rand(256), Rand(256));
        k.mMode = Rand(3);
        // One call in four uses angle 0; the rest use -10 to just under 10 radians.
        k.mRot = Rand(4) == 0 ? 0.0 : (static_cast<double>(Rand(20000)) / 1000.0 - 10.0);
        k.mCX = static_cast<float>(Rand(800)) / 100.0f;
        k.mCY = static_cast<float>(Rand(600)) / 100.0f;
        const int aBitCount = GetFormat().mBitCount;
        std::vector<uint32_t> aBefore(W * H);
        for (uint32_t& d : aBefore)
            d = aBitCount == 16 ? aRandom() & 0xFFFF : aRandom();
        std::unique_ptr<DDImage> aDest = MakeDest(aBefore);
        aDest->BltRotated(&aSource, k.mX, k.mY, k.mSrc, k.mClip, k.mColor, k.mMode, k.mRot, k.mCX, k.mCY);
        // The blit must leave the surface unlocked.
        EXPECT_EQ(aDest->mLockCount, 0);
        const std::vector<uint32_t> anExpected = Expected(aBefore, aPixels, aSrcWidth, k);
        const std::vector<uint32_t> anActual = ReadSurface(aDest->mSurface);
        for (size_t i = 0; i < anExpected.size(); i++)
            if (anActual[i] != anExpected[i])
            {
                ADD_FAILURE() << "seed " << theSeed << " pixel " << i << ": " << std::hex << anActual[i]
                              << " != " << anExpected[i];
                // Stops at the first wrong pixel to keep the output short.
                return;
            }
    }
};

TEST_F(RotateTest, EveryLoopMatchesThePerPixelReferenceOnEveryFormat)
{
    for (DesktopFormat aFormat : ROTATE_FORMATS)
    {
        InitWindowed(aFormat);
        for (uint32_t aSeed = 1; aSeed <= 300; aSeed++)
        {
            SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(aFormat));
            Check(aSeed);
            // The first failing seed ends the test, across all formats.
            if (HasFailure())
                return;
        }
    }
}

TEST_F(RotateTest, AngleZeroLeavesTheEdgesAndTakesOwnPixels)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    std::vector<uint32_t> aPixels;
    for (int i = 0; i < 12; i++)
        aPixels.push_back(0xFF000000u | static_cast<uint32_t>(i * 20));
    MemoryImage aSource(&mHost);
    aSource.SetBits(aPixels.data(), 4, 3, true);
    std::unique_ptr<DDImage> aDest = MakeDest(std::vector<uint32_t>(W * H, 0xFF777777u));
    aDest->BltRotated(&aSource, 5, 2, TRectangle<int>(0, 0, 4, 3), TRectangle<int>(0, 0, W, H),
                      Color(255, 255, 255, 255), 0, 0.0, 0, 0);
    const std::vector<uint32_t> aResult = ReadSurface(aDest->mSurface);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++)
        {
            const uint32_t aPixel = aResult[(2 + y) * W + 5 + x];
            // With the worked span of Span, columns 1 and 2 of rows 0 and 1 are drawn; column 0,
            // column 3 and row 2 are not.
            if (x == 0 || x == 3 || y == 2)
                EXPECT_EQ(aPixel, 0xFF777777u) << x << "," << y;
            else // essentially its own pixel; the top byte is cleared
                EXPECT_NEAR(static_cast<int>(aPixel & 0xFF), static_cast<int>(aPixels[y * 4 + x] & 0xFF), 1)
                    << x << "," << y;
        }
    // A drawn pixel loses the 0xFF top byte the destination had.
    EXPECT_EQ(aResult[2 * W + 6] >> 24, 0u);
    // A source one pixel high draws nothing.
    std::unique_ptr<DDImage> aThin = MakeDest(std::vector<uint32_t>(W * H, 0xFF777777u));
    // No 2 x 2 neighbourhood fits in one source row, so the span comes out empty and the
    // destination is unchanged.
    aThin->BltRotated(&aSource, 5, 2, TRectangle<int>(0, 0, 4, 1), TRectangle<int>(0, 0, W, H),
                      Color(255, 255, 255, 255), 0, 0.3, 0, 0);
    EXPECT_EQ(ReadSurface(aThin->mSurface), std::vector<uint32_t>(W * H, 0xFF777777u));
}

TEST_F(RotateTest, SpannedPixelsAreRewrittenWithATopByteOfZero)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    // Only source pixel (1, 1) is opaque; all others are fully transparent black.
    std::vector<uint32_t> aPixels(16, 0x00000000u);
    aPixels[5] = 0xFF8040C0u;
    MemoryImage aSource(&mHost);
    aSource.SetBits(aPixels.data(), 4, 4, true);
    struct Case
    {
        Color mColor;
        int mMode;
        bool mChannelsKept; // the colour channels of every spanned pixel stay
    };
    // With colour alpha 0, mode 0 scales every tap alpha to 0, so inv is 256 and the channels come
    // back as they were, while mode 1 adds k = 0.
    const Case CASES[] = {
        {Color(255, 255, 255, 255), 0, false},
        {Color(255, 255, 255, 255), 1, false},
        {Color(255, 255, 255, 0), 1, true}, // adds nothing, still rewrites
        {Color(255, 255, 255, 0), 0, true},
    };
    for (const Case& aCase : CASES)
    {
        std::unique_ptr<DDImage> aDest = MakeDest(std::vector<uint32_t>(W * H, 0xFF102030u));
        aDest->BltRotated(&aSource, 4, 4, TRectangle<int>(0, 0, 4, 4), TRectangle<int>(0, 0, W, H), aCase.mColor,
                          aCase.mMode, 0.0, 0, 0);
        const std::vector<uint32_t> aResult = ReadSurface(aDest->mSurface);
        // Columns 5 and 6 of rows 4 to 6 are spanned; the neighbourhood of (5, 5) holds the opaque pixel.
        EXPECT_EQ(aResult[4 * W + 5], 0x00102030u) << aCase.mMode; // a transparent neighbourhood
        // Pixel (5, 5) takes source (1, 1), the opaque one, at nearly full weight.
        EXPECT_EQ(aResult[5 * W + 5] == 0x00102030u, aCase.mChannelsKept) << aCase.mMode;
        EXPECT_EQ(aResult[4 * W + 4], 0xFF102030u) << aCase.mMode; // column theX untouched
    }
}

TEST_F(RotateTest, TransparentDestinationGoesToTheSoftwareImage)
{
    InitWindowed(DesktopFormat::R5G6B5);
    std::vector<uint32_t> aPixels(12, 0xFF20C040u);
    MemoryImage aSource(&mHost);
    aSource.SetBits(aPixels.data(), 4, 3, true);
    // One pixel of alpha 0 gives the destination transparency, which sends the blit to the
    // software image.
    std::vector<uint32_t> aDestPixels(W * H, 0xFF000000u);
    aDestPixels[0] = 0;
    DDImage aDest(mDisplay.get());
    aDest.SetBits(aDestPixels.data(), W, H, true);
    MemoryImage aTwin(&mHost);
    aTwin.SetBits(aDestPixels.data(), W, H, true);
    // The same call runs on the surface image and on a plain memory image, so the two results can
    // be compared.
    for (MemoryImage* anImage : {static_cast<MemoryImage*>(&aDest), &aTwin})
        anImage->BltRotated(&aSource, 6.5f, 4.25f, TRectangle<int>(0, 0, 4, 3), TRectangle<int>(0, 0, W, H),
                            Color(255, 255, 255, 255), 0, 0.7, 2, 1.5f);
    // The blit must not have created a surface.
    EXPECT_EQ(aDest.mSurface, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(aDest.GetBits(), aDest.GetBits() + W * H),
              std::vector<uint32_t>(aTwin.GetBits(), aTwin.GetBits() + W * H));
}

TEST_F(RotateTest, SourceRectanglePastTheImageIsCut)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    std::vector<uint32_t> aPixels(12, 0xFF404040u);
    MemoryImage aSource(&mHost);
    aSource.SetBits(aPixels.data(), 4, 3, true);
    std::unique_ptr<DDImage> aDest = MakeDest(std::vector<uint32_t>(W * H, 0xFF777777u));
    // The image is 4 x 3, so (1, 1, 40, 30) should draw exactly as (1, 1, 3, 2) does.
    aDest->BltRotated(&aSource, 3, 3, TRectangle<int>(1, 1, 40, 30), TRectangle<int>(0, 0, W, H),
                      Color(255, 255, 255, 255), 1, 0.4, 1, 1);
    std::unique_ptr<DDImage> aCut = MakeDest(std::vector<uint32_t>(W * H, 0xFF777777u));
    aCut->BltRotated(&aSource, 3, 3, TRectangle<int>(1, 1, 3, 2), TRectangle<int>(0, 0, W, H),
                     Color(255, 255, 255, 255), 1, 0.4, 1, 1);
    EXPECT_EQ(ReadSurface(aDest->mSurface), ReadSurface(aCut->mSurface));
    std::unique_ptr<DDImage> aNegative = MakeDest(std::vector<uint32_t>(W * H, 0xFF777777u));
    // A source rectangle with a negative origin leaves the destination unchanged.
    aNegative->BltRotated(&aSource, 3, 3, TRectangle<int>(-1, 0, 3, 3), TRectangle<int>(0, 0, W, H),
                          Color(255, 255, 255, 255), 1, 0.4, 1, 1);
    EXPECT_EQ(ReadSurface(aNegative->mSurface), std::vector<uint32_t>(W * H, 0xFF777777u));
}
// A quarter turn about (0, 0): source (s, t) lands at (theX + t, theY - s) for a positive angle and at
// (theX - t, theY + s) for a negative one, so the x axis turns up, or down (clockwise), on screen.
TEST_F(RotateTest, QuarterTurnsMapRowsToColumnsAndTheSignPicksTheWay)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    constexpr int SW = 5;
    constexpr int SH = 4;
    std::vector<uint32_t> aPixels;
    for (int i = 0; i < SW * SH; i++)
        aPixels.push_back(0xFF000000u | static_cast<uint32_t>(10 + i * 12));
    MemoryImage aSource(&mHost);
    aSource.SetBits(aPixels.data(), SW, SH, true);
    constexpr int X = 8;
    constexpr int Y = 7;
    struct Case
    {
        double mRot;
        TRectangle<int> mClip;
    };
    const Case CASES[] = {
        {std::numbers::pi / 2, TRectangle<int>(0, 0, W, H)},
        {std::numbers::pi / 2, TRectangle<int>(0, Y - 2, W, H)}, // the top row clipped away
        {-std::numbers::pi / 2, TRectangle<int>(0, 0, W, H)},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(testing::Message() << aCase.mRot << " clip y " << aCase.mClip.mY);
        const int aSign = aCase.mRot > 0 ? 1 : -1;
        // A zero destination marks drawn pixels: every source value is at least 10.
        std::unique_ptr<DDImage> aDest = MakeDest(std::vector<uint32_t>(W * H, 0u));
        aDest->BltRotated(&aSource, X, Y, TRectangle<int>(0, 0, SW, SH), aCase.mClip, Color(255, 255, 255, 255), 0,
                          aCase.mRot, 0, 0);
        const std::vector<uint32_t> aResult = ReadSurface(aDest->mSurface);
        int aDrawn = 0;
        std::vector<int> aRows;
        for (int v = 0; v < H; v++)
            for (int u = 0; u < W; u++)
            {
                if (aResult[v * W + u] == 0)
                    continue;
                aDrawn++;
                if (aRows.empty() || aRows.back() != v)
                    aRows.push_back(v);
                // Inverts the quarter-turn mapping to get back the source column s and row t.
                const int s = aSign * (Y - v);
                const int t = aSign * (u - X);
                ASSERT_TRUE(s >= 0 && s < SW && t >= 0 && t < SH) << u << "," << v;
                // The tolerance of 2 covers the weights, which are never exactly 1.
                EXPECT_NEAR(static_cast<int>(aResult[v * W + u]), static_cast<int>(aPixels[t * SW + s] & 0xFF), 2)
                    << u << "," << v;
            }
        if (aSign > 0)
        {
            // cs 0: each row samples one source column. Row Y - 4 (the last column) is skipped whole,
            // row Y lies past the bounding rectangle, as the last row does at angle 0; the walk down the
            // source takes its rows 1 to SH - 2 (the span keeps the 2 x 2 taps inside).
            const std::vector<int> ROWS = aCase.mClip.mY == 0 ? std::vector<int>{Y - 3, Y - 2, Y - 1}
                                                              : std::vector<int>{Y - 2, Y - 1};
            EXPECT_EQ(aRows, ROWS);
            // Each drawn row covers source rows 1 to SH - 2, which is SH - 2 pixels.
            EXPECT_EQ(aDrawn, static_cast<int>(ROWS.size()) * (SH - 2));
        }
        else
            EXPECT_GT(aDrawn, 0);
    }
}

// A uniform opaque source at half-pixel offsets gives each of the four taps an alpha weight of 63;
// colour alpha 128 halves each to 31 (124 in all, not half of 252).
TEST_F(RotateTest, ColourAlphaHalfHalvesEveryAlphaWeight)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    const uint32_t s[3] = {0xFF, 0x80, 0x00};
    const uint32_t d[3] = {0x10, 0x60, 0xF0};
    // A uniform opaque source gives the same taps everywhere, so every drawn pixel must equal one
    // value.
    std::vector<uint32_t> aPixels(6 * 5, 0xFF000000u | (s[0] << 16) | (s[1] << 8) | s[2]);
    MemoryImage aSource(&mHost);
    aSource.SetBits(aPixels.data(), 6, 5, true);
    const uint32_t aBack = 0xFF000000u | (d[0] << 16) | (d[1] << 8) | d[2];
    std::unique_ptr<DDImage> aDest = MakeDest(std::vector<uint32_t>(W * H, aBack));
    // Offsets of .5 put each fraction near 0x8000, which is 0x8001 after the low-bit step.
    aDest->BltRotated(&aSource, 5.5f, 3.5f, TRectangle<int>(0, 0, 6, 5), TRectangle<int>(0, 0, W, H),
                      Color(255, 255, 255, 128), 0, 0.0, 0, 0);
    uint32_t anExpected = 0;
    for (int c = 0; c < 3; c++)
        anExpected |= (((d[c] * (256 - 124)) >> 8) + ((s[c] * 124) >> 8)) << (16 - 8 * c);
    int aDrawn = 0;
    for (uint32_t aPixel : ReadSurface(aDest->mSurface))
        if (aPixel != aBack)
        {
            aDrawn++;
            EXPECT_EQ(aPixel, anExpected);
        }
    // The 6 x 5 source spans at least a 4 x 3 block of drawn pixels.
    EXPECT_GE(aDrawn, 4 * 3);
}

TEST_F(RotateTest, PalettisedSourceEqualsItsThirtyTwoBitTwin)
{
    for (DesktopFormat aFormat : ROTATE_FORMATS)
    {
        InitWindowed(aFormat);
        std::vector<uint32_t> aPixels;
        for (int i = 0; i < 30; i++)
            aPixels.push_back((ALPHAS[i % 5] << 24) | (0x123456u * (i + 1) & 0xFFFFFF));
        MemoryImage aPlain(&mHost);
        aPlain.SetBits(aPixels.data(), 6, 5, true);
        MemoryImage aPalettised(&mHost);
        aPalettised.SetBits(aPixels.data(), 6, 5, true);
        ASSERT_TRUE(aPalettised.ConvertToPalette());
        for (int aMode : {0, 1})
            for (const Color& aColor : {Color(255, 255, 255, 255), Color(90, 200, 30, 170)})
                for (double aRot : {0.0, 0.6, -2.3})
                {
                    std::vector<uint32_t> aResults[2];
                    MemoryImage* aSources[2] = {&aPlain, &aPalettised};
                    // An untouched destination, read back through the surface so 16-bit formats
                    // are cut the same way, shows that something was drawn.
                    const std::vector<uint32_t> aBlank = ReadSurface(MakeDest(std::vector<uint32_t>(W * H, 0x5A5A5A5Au))->mSurface);
                    for (int i = 0; i < 2; i++)
                    {
                        std::unique_ptr<DDImage> aDest = MakeDest(std::vector<uint32_t>(W * H, 0x5A5A5A5Au));
                        aDest->BltRotated(aSources[i], 7.3f, 5.6f, TRectangle<int>(0, 0, 6, 5),
                                          TRectangle<int>(0, 0, W, H), aColor, aMode, aRot, 3, 2.5f);
                        aResults[i] = ReadSurface(aDest->mSurface);
                    }
                    EXPECT_NE(aResults[0], aBlank);
                    // The palettised source must give the same pixels as the 32-bit one for each
                    // format, mode, colour and angle.
                    EXPECT_EQ(aResults[0], aResults[1])
                        << static_cast<int>(aFormat) << " mode " << aMode << " rot " << aRot;
                }
    }
}
} // namespace
} // namespace displaytest
