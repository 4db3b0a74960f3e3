// Fills, lines, anti-aliased lines and coverage fills on the locked surface against plain
// per-pixel references of their formulas, on every pixel-format class.
#include "DisplayFixture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <cmath>
#include <random>
#include <set>
#include <utility>

namespace displaytest
{
namespace
{
using Ovra::Color;
using Ovra::DDImage;
using Ovra::TRectangle;
using platform::DesktopFormat;

// A pixel format under test, with its depth and its Spread constant.
struct FormatCase
{
    DesktopFormat mFormat;
    int mBits;
    uint32_t mK; // spread constant, 0 for the mask forms
};

const FormatCase FORMATS[] = {
    {DesktopFormat::R5G6B5, 16, 0x07E0F81F}, {DesktopFormat::X1R5G5B5, 16, 0x03E07C1F},
    {DesktopFormat::B5G6R5, 16, 0x07E0F81F}, {DesktopFormat::X8R8G8B8, 32, 0},
    {DesktopFormat::X8B8G8R8, 32, 0},
};

// Copies a 16-bit pixel into both halves of a word and keeps the fields K selects, leaving spare
// bits above each channel so one multiply scales them all.
uint32_t Spread(uint32_t p, uint32_t K)
{
    p &= 0xFFFF;
    return (p | (p << 16)) & K;
}

// ORs the high half back onto the low half. The high half remains, so results are masked to 16
// bits before they are compared.
uint32_t Fold(uint32_t q)
{
    return (q >> 16) | q;
}

// The surface is 24 x 9 pixels; AAPoints keeps its neighbour pixels inside these bounds.
constexpr int W = 24;
constexpr int H = 9;

// Holds one destination image plus the channel masks M, shifts S and bit widths B of its format,
// which every reference formula reads.
class FillLineTest : public DisplayTest
{
protected:
    FormatCase mCase = FORMATS[0];
    std::unique_ptr<DDImage> mDest;
    uint32_t M[3] = {};
    int S[3] = {};
    int B[3] = {};

    // Must run before any drawing. It reinitialises the display for theCase, creates a fresh W x H
    // image, and records the format data read from the new surface.
    void Open(const FormatCase& theCase)
    {
        mCase = theCase;
        // The previous image is released before InitWindowed runs.
        mDest.reset();
        InitWindowed(theCase.mFormat);
        mDest = std::make_unique<DDImage>(mDisplay.get());
        mDest->Create(W, H);
        mDest->ForceTransparencyMode(false, false);
        ASSERT_NE(mDest->GetSurface(), nullptr);
        DDSURFACEDESC aDesc = {};
        aDesc.dwSize = sizeof(aDesc);
        mDest->mSurface->GetSurfaceDesc(&aDesc);
        M[0] = aDesc.ddpfPixelFormat.dwRBitMask;
        M[1] = aDesc.ddpfPixelFormat.dwGBitMask;
        M[2] = aDesc.ddpfPixelFormat.dwBBitMask;
        S[0] = mDisplay->mRedShift;
        S[1] = mDisplay->mGreenShift;
        S[2] = mDisplay->mBlueShift;
        B[0] = mDisplay->mRedBits;
        B[1] = mDisplay->mGreenBits;
        B[2] = mDisplay->mBlueBits;
    }

    void TearDown() override
    {
        // The image is released before the fixture's own teardown.
        mDest.reset();
        DisplayTest::TearDown();
    }

    // Mask for a stored pixel: 16 bits or the full 32.
    uint32_t Store() const { return mCase.mBits == 16 ? 0xFFFF : 0xFFFFFFFF; }

    // Fills the surface with random pixels of stored width and returns them as the starting
    // expected image.
    std::vector<uint32_t> RandomPixels(std::mt19937& theRandom) const
    {
        std::vector<uint32_t> aPixels(W * H);
        for (uint32_t& aPixel : aPixels)
            aPixel = theRandom() & Store();
        WriteSurface(mDest->mSurface, aPixels);
        return aPixels;
    }

    static Color RandomColor(std::mt19937& theRandom)
    {
        // About a quarter of channels are forced to 255, so opaque colours and full channels come
        // up often.
        auto aChannel = [&] { return static_cast<int>(theRandom() % 4 == 0 ? 255 : theRandom() % 256); };
        return Color(aChannel(), aChannel(), aChannel(), aChannel());
    }

    // Additive per channel: the alpha-scaled channel is cut to the field width and added,
    // saturating at the field maximum. Red 255 at alpha 128 on R5G6B5 gives 255 * 128 / 255 = 128,
    // and 128 >> 3 = 16.
    uint32_t AddPixel(uint32_t d, const Color& c) const
    {
        const uint32_t v[3] = {static_cast<uint32_t>(c.mRed), static_cast<uint32_t>(c.mGreen),
                               static_cast<uint32_t>(c.mBlue)};
        uint32_t aResult = 0;
        for (int i = 0; i < 3; i++)
        {
            const uint32_t k = ((v[i] * c.mAlpha) / 255) >> (8 - B[i]);
            aResult |= std::min(((d & M[i]) >> S[i]) + k, (1u << B[i]) - 1) << S[i];
        }
        return aResult;
    }

    // Opaque colours: 32-bit takes v * M >> 8 with no rounding, so 255 gives 0xFE per byte. 16-bit
    // adds M first, so 255 fills the field (0xF800 for red). Translucent colours premultiply the
    // channel by alpha, rounding by 127 or 128 according to depth, and add the destination scaled
    // by 256 - alpha.
    uint32_t FillPixel(uint32_t d, const Color& c) const
    {
        const uint32_t v[3] = {static_cast<uint32_t>(c.mRed), static_cast<uint32_t>(c.mGreen),
                               static_cast<uint32_t>(c.mBlue)};
        const uint32_t ca = c.mAlpha;
        const bool is32 = mCase.mBits == 32;
        uint32_t aResult = 0;
        for (int i = 0; i < 3; i++)
        {
            if (ca == 255)
                aResult |= is32 ? ((v[i] * M[i]) >> 8) & M[i] : ((v[i] * M[i] + M[i]) >> 8) & M[i];
            else
            {
                const uint32_t p = (v[i] * ca + (is32 ? 127 : 128)) >> 8;
                aResult += ((p * M[i] + M[i]) >> 8) & M[i];
                aResult += is32 ? (((d & M[i]) * (256 - ca)) >> 8) & M[i]
                                : ((((d & M[i]) * (256 - ca)) + M[i]) >> 8) & M[i];
            }
        }
        return aResult;
    }

    // Like FillPixel, but both terms round with M >> 1 and the premultiply always rounds by 128.
    uint32_t LinePixel(uint32_t d, const Color& c) const
    {
        const uint32_t v[3] = {static_cast<uint32_t>(c.mRed), static_cast<uint32_t>(c.mGreen),
                               static_cast<uint32_t>(c.mBlue)};
        const uint32_t ca = c.mAlpha;
        uint32_t aResult = 0;
        for (int i = 0; i < 3; i++)
        {
            const uint32_t p = ca == 255 ? v[i] : (v[i] * ca + 128) >> 8;
            aResult += ((p * M[i] + (M[i] >> 1)) >> 8) & M[i];
            if (ca < 255)
                aResult += (((d & M[i]) * (256 - ca) + (M[i] >> 1)) >> 8) & M[i];
        }
        return aResult;
    }

    // The colour in native form, without alpha and without rounding.
    uint32_t Native(const Color& c) const
    {
        const uint32_t v[3] = {static_cast<uint32_t>(c.mRed), static_cast<uint32_t>(c.mGreen),
                               static_cast<uint32_t>(c.mBlue)};
        uint32_t aResult = 0;
        for (int i = 0; i < 3; i++)
            aResult |= ((v[i] * M[i]) >> 8) & M[i];
        return aResult;
    }

    // Blends the colour over d by line weight w. An opaque colour uses w itself, otherwise w *
    // (alpha + 1) >> 8, and d gets 256 minus that weight. The spread form cuts both weights to 5
    // bits and adds the two Folded products; other 16-bit forms go channel by channel.
    uint32_t AAPixel(uint32_t d, const Color& c, uint32_t w) const
    {
        const uint32_t wc = c.mAlpha == 255 ? w : (w * (c.mAlpha + 1)) >> 8;
        const uint32_t wd = 256 - wc;
        const uint32_t n = Native(c);
        if (mCase.mBits == 32)
            return (((n & 0x00FF00FF) * wc + (d & 0x00FF00FF) * wd) >> 8 & 0x00FF00FF) |
                   (((n & 0x0000FF00) * wc + (d & 0x0000FF00) * wd) >> 8 & 0x0000FF00);
        if (mCase.mK != 0)
            return Fold((Spread(n, mCase.mK) * (wc >> 3)) >> 5 & mCase.mK) +
                   Fold((Spread(d, mCase.mK) * (wd >> 3)) >> 5 & mCase.mK);
        uint32_t aResult = 0;
        for (int i = 0; i < 3; i++)
            aResult |= (((n & M[i]) * wc + (d & M[i]) * wd) >> 8) & M[i];
        return aResult;
    }

    // The pixels of the midpoint walk, in drawing order.
    static std::vector<std::pair<int, int>> LinePoints(double sx, double sy, double ex, double ey)
    {
        const double aMinX = std::min(sx, ex), aMaxX = std::max(sx, ex);
        const double aMinY = std::min(sy, ey), aMaxY = std::max(sy, ey);
        double dx = ex - sx, dy = ey - sy;
        int aStep = 1;
        // The longer axis is the major one. Endpoints swap so the major axis always increases, and
        // a falling minor axis steps by -1.
        const bool isX = std::fabs(dx) > std::fabs(dy);
        if ((isX && dx < 0) || (!isX && dy < 0))
        {
            std::swap(sx, ex);
            std::swap(sy, ey);
            dx = -dx;
            dy = -dy;
        }
        double& aMinor = isX ? dy : dx;
        if (aMinor < 0)
        {
            aMinor = -aMinor;
            aStep = -1;
        }
        // The start pixel is the truncated start point; the walk then begins one step along the
        // major axis.
        std::vector<std::pair<int, int>> aPoints = {{static_cast<int>(sx), static_cast<int>(sy)}};
        const double aMajorD = isX ? dx : dy;
        const double aMinorD = isX ? dy : dx;
        const double aFrac = isX ? sy - static_cast<int>(sy) : sx - static_cast<int>(sx);
        int x = isX ? static_cast<int>(sx) + 1 : static_cast<int>(sx);
        int y = isX ? static_cast<int>(sy) : static_cast<int>(sy + 1.0);
        // Error terms are doubled so they stay integral, and the start's fraction on the minor
        // axis shifts the initial error. For (2.5, 1) to (7.5, 3): e starts at -1, straight = 4
        // and diagonal = -6, giving (2,1), (3,1), (4,2), (5,2), (6,3), (7,3).
        int e = static_cast<int>(2 * aMinorD - aMajorD);
        const int aDiag = static_cast<int>((aMinorD - aMajorD) * 2);
        const int aStraight = static_cast<int>(2 * aMinorD);
        e = static_cast<int>(aFrac * aStraight + e);
        while (isX ? x <= ex : y <= ey)
        {
            if (e > 0)
            {
                e += aDiag;
                (isX ? y : x) += aStep;
                // A minor step that leaves the endpoints' bounding box ends the walk before that
                // pixel is added.
                if (x < aMinX || y < aMinY || x > aMaxX || y > aMaxY)
                    break;
            }
            else
                e += aStraight;
            aPoints.push_back({x, y});
            (isX ? x : y) += 1;
        }
        return aPoints;
    }

    // The anti-aliased walk: (x, y, weight) in drawing order.
    static std::vector<std::array<int, 3>> AAPoints(double sx, double sy, double ex, double ey)
    {
        int x1 = static_cast<int>(sx), y1 = static_cast<int>(sy), x2 = static_cast<int>(ex),
            y2 = static_cast<int>(ey);
        // Endpoints swap so y never falls; aDir then carries the horizontal direction.
        if (y1 > y2)
        {
            std::swap(x1, x2), std::swap(y1, y2), std::swap(sx, ex), std::swap(sy, ey);
        }
        int dxi = x2 - x1, dyi = y2 - y1, aDir = 1;
        double dxf = ex - sx, dyf = ey - sy;
        if (dxi < 0)
            dxi = -dxi, dxf = -dxf, aDir = -1;
        // A 16.16 error seeded from the product of the start's fractional offsets; its bits 8-15
        // are the weight f.
        uint32_t e = static_cast<uint32_t>(static_cast<int64_t>(std::fabs(sx - x1) * std::fabs(sy - y1) * 65536.0));
        const bool isX = dxi >= dyi;
        // The slope is in 16.16. A negative slope converts to a large unsigned value, so it
        // carries on every step.
        const uint32_t aSlope =
            static_cast<uint32_t>(static_cast<int64_t>((isX ? dyf / dxf : dxf / dyf) * 65536.0));
        std::vector<std::array<int, 3>> aPoints;
        auto f = [&] { return static_cast<int>((e >> 8) & 255); };
        // The first point gets 255 - f and no neighbour. For (2, 2) to (9, 5) e starts at 0, so
        // that point is drawn at full weight.
        aPoints.push_back({x1, y1, 255 - f()});
        int x = x1, y = y1;
        // The loop makes major length minus one steps. With both ends in one pixel it runs none,
        // and that pixel is blended twice, once for each end.
        for (int i = 0; i < (isX ? dxi : dyi) - 1; i++)
        {
            e += aSlope;
            // On a carry the minor axis moves, but y only while below y2 and x only until it
            // reaches x2, so a falling fraction inside one row stays in that row.
            if (e >= 0x10000)
            {
                e &= 0xFFFF;
                if (isX && y < y2)
                    y++;
                else if (!isX && x != x2)
                    x += aDir;
            }
            (isX ? x : y) += isX ? aDir : 1;
            aPoints.push_back({x, y, 255 - f()});
            // The neighbour below (x-major) or beside (y-major) gets weight f, but only when it
            // lies inside the surface.
            if (isX && y < H - 1)
                aPoints.push_back({x, y + 1, f()});
            if (!isX && x + aDir >= 0 && x + aDir < W)
                aPoints.push_back({x + aDir, y, f()});
        }
        // The end pixel is added with weight 255 minus the last f.
        aPoints.push_back({x2, y2, 255 - f()});
        return aPoints;
    }

    // Reports only the first differing pixel, then requires every lock to have been released.
    void ExpectSurface(const std::vector<uint32_t>& theExpected, const std::string& theWhat)
    {
        const std::vector<uint32_t> anActual = ReadSurface(mDest->mSurface);
        ASSERT_EQ(anActual.size(), theExpected.size());
        for (size_t i = 0; i < anActual.size(); i++)
            if (anActual[i] != (theExpected[i] & Store()))
            {
                ADD_FAILURE() << theWhat << " pixel (" << i % W << ", " << i / W << "): " << std::hex
                              << anActual[i] << " != " << (theExpected[i] & Store());
                return;
            }
        EXPECT_EQ(mDest->mLockCount, 0) << theWhat;
    }
};

// For each format, 80 seeds each run six operations: two fills, plain and additive lines, the
// anti-aliased line and a coverage fill. Each operation starts from fresh random pixels, and the
// reference updates the expected image in the order the drawing touches pixels.
TEST_F(FillLineTest, EveryLoopMatchesItsPerPixelReferenceOnEveryFormat)
{
    for (const FormatCase& aCase : FORMATS)
    {
        Open(aCase);
        for (uint32_t aSeed = 1; aSeed <= 80; aSeed++)
        {
            std::mt19937 aRandom(aSeed);
            const Color c = RandomColor(aRandom);
            const std::string aWhat = "format " + std::to_string(static_cast<int>(aCase.mFormat)) + " seed " +
                                      std::to_string(aSeed);
            for (int anOp = 0; anOp < 6; anOp++)
            {
                std::vector<uint32_t> anExpected = RandomPixels(aRandom);
                auto At = [&](int x, int y) -> uint32_t& { return anExpected[y * W + x]; };
                if (anOp < 2)
                {
                    const int x = static_cast<int>(aRandom() % W), y = static_cast<int>(aRandom() % H);
                    // The rectangle is at least 1 x 1 and stays inside the surface.
                    const TRectangle<int> r(x, y, 1 + static_cast<int>(aRandom() % (W - x)),
                                            1 + static_cast<int>(aRandom() % (H - y)));
                    if (anOp == 0)
                        mDest->NormalFillRect(r, c);
                    else
                        mDest->AdditiveFillRect(r, c);
                    for (int j = r.mY; j < r.mY + r.mHeight; j++)
                        for (int i = r.mX; i < r.mX + r.mWidth; i++)
                            At(i, j) = anOp == 0 ? FillPixel(At(i, j), c) : AddPixel(At(i, j), c);
                }
                else if (anOp < 5)
                {
                    double sx, sy, ex, ey;
                    do
                    {
                        sx = (aRandom() % (W * 4)) / 4.0, sy = (aRandom() % (H * 4)) / 4.0;
                        ex = (aRandom() % (W * 4)) / 4.0, ey = (aRandom() % (H * 4)) / 4.0;
                    } while (sx == ex || sy == ey);
                    if (anOp == 4)
                    {
                        mDest->NormalDrawLineAA(sx, sy, ex, ey, c);
                        // Points that repeat are blended again, since the reference applies them
                        // in order.
                        for (const auto& p : AAPoints(sx, sy, ex, ey))
                            At(p[0], p[1]) = AAPixel(At(p[0], p[1]), c, static_cast<uint32_t>(p[2])) & Store();
                    }
                    else
                    {
                        if (anOp == 2)
                            mDest->NormalDrawLine(sx, sy, ex, ey, c);
                        else
                            mDest->AdditiveDrawLine(sx, sy, ex, ey, c);
                        for (const auto& p : LinePoints(sx, sy, ex, ey))
                            At(p.first, p.second) =
                                anOp == 2 ? LinePixel(At(p.first, p.second), c) : AddPixel(At(p.first, p.second), c);
                    }
                }
                else
                {
                    // Spans over a coverage map that does not cover the whole surface.
                    const int cx = static_cast<int>(aRandom() % 4), cy = static_cast<int>(aRandom() % 3);
                    // The map is 18 x 6 at an offset of up to 3 by 2, so spans can run past it on
                    // any side.
                    const int cw = W - 6, ch = H - 3;
                    std::vector<uint8_t> aCover(static_cast<size_t>(cw * ch));
                    for (uint8_t& aByte : aCover)
                        aByte = static_cast<uint8_t>(aRandom() % 3 == 0 ? 0 : aRandom() % 256);
                    std::vector<Ovra::Span> aSpans;
                    for (int y = 0; y < H; y++)
                        if (aRandom() % 2 == 0)
                        {
                            const int x = static_cast<int>(aRandom() % W);
                            // Span fields are y, x and width. About half the rows get one span,
                            // which stays inside its row.
                            aSpans.push_back({y, x, 1 + static_cast<int>(aRandom() % (W - x))});
                        }
                    // The mode argument is a random 0 or 1; the reference below is the same for
                    // both.
                    mDest->FillScanLinesWithCoverage(aSpans.data(), static_cast<int>(aSpans.size()), c,
                                                     static_cast<int>(aRandom() % 2), aCover.data(), cx, cy, cw, ch);
                    for (const Ovra::Span& aSpan : aSpans)
                        for (int x = aSpan.x; x < aSpan.x + aSpan.width; x++)
                        {
                            // Pixels outside the map are left as they were.
                            if (x < cx || x >= cx + cw || aSpan.y < cy || aSpan.y >= cy + ch)
                                continue;
                            // The weight is (cover + 1) * alpha >> 8: cover 255 at alpha 255 gives
                            // 255, and cover 0 gives 0.
                            const uint32_t w =
                                ((aCover[(aSpan.y - cy) * cw + (x - cx)] + 1u) * static_cast<uint32_t>(c.mAlpha)) >> 8;
                            const uint32_t d = At(x, aSpan.y), n = Native(c);
                            uint32_t v = 0;
                            for (int i = 0; i < 3; i++)
                                v |= (((d & M[i]) * (256 - w) + (n & M[i]) * w) >> 8) & M[i];
                            At(x, aSpan.y) = v;
                        }
                }
                ExpectSurface(anExpected, aWhat + " op " + std::to_string(anOp));
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST_F(FillLineTest, FillConversionsEndWhereTheFormulasSay)
{
    // Spot values of the fill formulas on R5G6B5 and X8R8G8B8.
    Open(FORMATS[0]);
    WriteSurface(mDest->mSurface, std::vector<uint32_t>(W * H, 0x1234));
    // Opaque white rounds up to every field's maximum, so the pixel reads 0xFFFF.
    mDest->NormalFillRect(TRectangle<int>(0, 0, 2, 1), Color(255, 255, 255, 255));
    EXPECT_EQ(ReadSurface(mDest->mSurface)[0], 0xFFFFu);

    // Red 10 + 16 = 26, red 20 saturates at 31; green and blue stay.
    WriteSurface(mDest->mSurface, std::vector<uint32_t>(W * H, (10u << 11) | (7u << 5) | 3u));
    mDest->AdditiveFillRect(TRectangle<int>(0, 0, 1, 1), Color(255, 0, 0, 128));
    EXPECT_EQ(ReadSurface(mDest->mSurface)[0], (26u << 11) | (7u << 5) | 3u);
    WriteSurface(mDest->mSurface, std::vector<uint32_t>(W * H, 20u << 11));
    mDest->AdditiveFillRect(TRectangle<int>(0, 0, 1, 1), Color(255, 0, 0, 128));
    EXPECT_EQ(ReadSurface(mDest->mSurface)[0], 31u << 11);

    Open(FORMATS[3]);
    // X8R8G8B8 must have red at bits 16-23 for the expectations below.
    ASSERT_EQ(M[0], 0x00FF0000u);
    WriteSurface(mDest->mSurface, std::vector<uint32_t>(W * H, 0xAB102030));
    mDest->NormalFillRect(TRectangle<int>(0, 0, 1, 1), Color(255, 255, 255, 255));
    mDest->NormalFillRect(TRectangle<int>(1, 0, 1, 1), Color(200, 100, 50, 77));
    const std::vector<uint32_t> aPixels = ReadSurface(mDest->mSurface);
    // Without rounding, 255 * 0xFF0000 >> 8 keeps 0xFE in each byte, and the alpha byte 0xAB is
    // cleared.
    EXPECT_EQ(aPixels[0], 0x00FEFEFEu);
    EXPECT_EQ(aPixels[1] >> 24, 0u);
    // The pixel outside both rectangles keeps its alpha byte.
    EXPECT_EQ(aPixels[2], 0xAB102030u);
}

TEST_F(FillLineTest, LineWalkTable)
{
    Open(FORMATS[0]);
    struct Case
    {
        double sx, sy, ex, ey;
        std::set<std::pair<int, int>> mPixels;
    };
    // Each line is drawn in both directions and must light the same pixels; the first two are
    // x-major, the last two y-major.
    const Case CASES[] = {
        {2.5, 1.0, 7.5, 3.0, {{2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}}},
        {7.5, 3.0, 2.5, 1.0, {{2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}}},
        {1.0, 1.0, 3.0, 6.0, {{1, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 6}}},
        {3.0, 6.0, 1.0, 1.0, {{1, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 6}}},
    };
    for (const Case& aCase : CASES)
    {
        WriteSurface(mDest->mSurface, std::vector<uint32_t>(W * H, 0));
        mDest->NormalDrawLine(aCase.sx, aCase.sy, aCase.ex, aCase.ey, Color(255, 255, 255, 255));
        const std::vector<uint32_t> aPixels = ReadSurface(mDest->mSurface);
        std::set<std::pair<int, int>> aDrawn;
        for (int i = 0; i < W * H; i++)
            if (aPixels[i] != 0)
                aDrawn.insert({i % W, i / W});
        EXPECT_EQ(aDrawn, aCase.mPixels) << aCase.sx << "," << aCase.sy << " -> " << aCase.ex << "," << aCase.ey;
    }
}

TEST_F(FillLineTest, AntiAliasedLineEnds)
{
    // (2, 2) to (9, 5) on X8R8G8B8 over a plain background.
    Open(FORMATS[3]);
    const uint32_t BACK = 0x00406080;
    const Color c(200, 100, 50, 255);
    WriteSurface(mDest->mSurface, std::vector<uint32_t>(W * H, BACK));
    mDest->NormalDrawLineAA(2.0, 2.0, 9.0, 5.0, c);
    std::vector<uint32_t> aPixels = ReadSurface(mDest->mSurface);
    EXPECT_EQ(aPixels[2 * W + 2], AAPixel(BACK, c, 255)); // colour weight 255, destination 1
    EXPECT_EQ(aPixels[3 * W + 2], BACK);                  // no neighbour for the first pixel

    // Both ends in one pixel: it is blended twice.
    WriteSurface(mDest->mSurface, std::vector<uint32_t>(W * H, BACK));
    mDest->NormalDrawLineAA(4.0, 4.0, 4.5, 4.5, c);
    aPixels = ReadSurface(mDest->mSurface);
    EXPECT_EQ(aPixels[4 * W + 4], AAPixel(AAPixel(BACK, c, 255), c, 255));
    EXPECT_EQ(std::count(aPixels.begin(), aPixels.end(), BACK), W * H - 1);

    // A falling fraction inside one row stays in that row instead of walking down.
    WriteSurface(mDest->mSurface, std::vector<uint32_t>(W * H, BACK));
    // A nearly flat line falling from 5.9 to 5.1 with both ends in row 5; only row 5 and the
    // neighbour row 6 may change.
    mDest->NormalDrawLineAA(1.0, 5.9, 10.0, 5.1, c);
    aPixels = ReadSurface(mDest->mSurface);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
        {
            if (y != 5 && y != 6)
            {
                EXPECT_EQ(aPixels[y * W + x], BACK) << x << "," << y;
            }
        }
}

TEST_F(FillLineTest, AdditiveAntiAliasedLineDrawsNothingWhileThePlainOneDraws)
{
    // On X1R5G5B5 the additive mode of DrawLineAA leaves the surface unchanged, while DrawLine in
    // the same mode draws.
    Open(FORMATS[1]);
    const std::vector<uint32_t> aBack(W * H, 0x0421);
    WriteSurface(mDest->mSurface, aBack);
    mDest->DrawLineAA(1.0, 1.0, 8.0, 4.0, Color(255, 255, 255, 255), Ovra::DrawMode_Additive);
    EXPECT_EQ(ReadSurface(mDest->mSurface), aBack);
    mDest->DrawLine(1.0, 1.0, 8.0, 4.0, Color(255, 255, 255, 255), Ovra::DrawMode_Additive);
    EXPECT_NE(ReadSurface(mDest->mSurface), aBack);
}

TEST_F(FillLineTest, NoLockStopsFillsAndPlainLinesOnly)
{
    // With mNoLock set, fills and plain lines change nothing, while the anti-aliased line and the
    // coverage fill still draw. No case may leave a lock held.
    Open(FORMATS[0]);
    uint8_t aCover[W * H];
    std::memset(aCover, 200, sizeof(aCover));
    Ovra::Span aSpan = {2, 1, 5};
    const Color c(255, 0, 0, 255);
    struct Case
    {
        const char* mName;
        std::function<void(DDImage&)> mDraw;
        bool mDraws;
    };
    const Case CASES[] = {
        {"NormalFillRect", [&](DDImage& d) { d.NormalFillRect(TRectangle<int>(1, 1, 3, 3), c); }, false},
        {"AdditiveFillRect", [&](DDImage& d) { d.AdditiveFillRect(TRectangle<int>(1, 1, 3, 3), c); }, false},
        {"NormalDrawLine", [&](DDImage& d) { d.NormalDrawLine(1.0, 1.0, 8.0, 4.0, c); }, false},
        {"AdditiveDrawLine", [&](DDImage& d) { d.AdditiveDrawLine(1.0, 1.0, 8.0, 4.0, c); }, false},
        {"NormalDrawLineAA", [&](DDImage& d) { d.NormalDrawLineAA(1.0, 1.0, 8.0, 4.0, c); }, true},
        {"FillScanLinesWithCoverage",
         [&](DDImage& d) { d.FillScanLinesWithCoverage(&aSpan, 1, c, 0, aCover, 0, 0, W, H); }, true},
    };
    for (const Case& aCase : CASES)
    {
        const std::vector<uint32_t> aBack(W * H, 0);
        WriteSurface(mDest->mSurface, aBack);
        mDest->mNoLock = true;
        aCase.mDraw(*mDest);
        // Reset after each draw, so the flag affects only that one draw.
        mDest->mNoLock = false;
        EXPECT_EQ(ReadSurface(mDest->mSurface) != aBack, aCase.mDraws) << aCase.mName;
        EXPECT_EQ(mDest->mLockCount, 0) << aCase.mName;
    }
}

TEST_F(FillLineTest, CoverageEdges)
{
    Open(FORMATS[0]);
    const std::vector<uint32_t> aBack(W * H, 0x1234);
    uint8_t aCover[4] = {0, 255, 0, 255};
    // Coverage 0 under an opaque colour has weight 0; the map's row 1 lies outside a
    // 2 x 1 map; mode 1 still blends.
    Ovra::Span aSpans[2] = {{0, 0, 3}, {1, 0, 2}};
    WriteSurface(mDest->mSurface, aBack);
    mDest->FillScanLinesWithCoverage(aSpans, 2, Color(255, 255, 255, 255), 1, aCover, 0, 0, 2, 1);
    const std::vector<uint32_t> aPixels = ReadSurface(mDest->mSurface);
    EXPECT_EQ(aPixels[0], 0x1234u);
    uint32_t aBlended = 0; // weight 255: destination 1/256, colour 255/256
    for (int i = 0; i < 3; i++)
        aBlended |= (((0x1234 & M[i]) * 1 + (((255 * M[i]) >> 8) & M[i]) * 255) >> 8) & M[i];
    EXPECT_EQ(aPixels[1], aBlended);
    EXPECT_EQ(aPixels[2], 0x1234u);
    EXPECT_EQ(aPixels[W], 0x1234u);
    EXPECT_EQ(aPixels[W + 1], 0x1234u);
}

TEST_F(FillLineTest, OtherBitCountDrawsNothingButUnlocks)
{
    Open(FORMATS[0]);
    // A 24-bit system-memory surface, a depth outside the 16- and 32-bit cases. All six calls must
    // leave it as it was, with no lock held.
    DDSURFACEDESC aDesc = {};
    aDesc.dwSize = sizeof(aDesc);
    aDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    aDesc.dwWidth = 4;
    aDesc.dwHeight = 3;
    aDesc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    aDesc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    aDesc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    aDesc.ddpfPixelFormat.dwRGBBitCount = 24;
    aDesc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
    aDesc.ddpfPixelFormat.dwGBitMask = 0x00FF00;
    aDesc.ddpfPixelFormat.dwBBitMask = 0x0000FF;
    IDirectDrawSurface* aSurface = nullptr;
    ASSERT_EQ(mDisplay->mDD->CreateSurface(&aDesc, &aSurface, nullptr), DD_OK);
    DDImage anImage(mDisplay.get());
    anImage.SetSurface(aSurface);
    aSurface->Release();
    // Read before any drawing, as the baseline.
    const std::vector<uint32_t> aBack = ReadSurface(aSurface);
    uint8_t aCover[12] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    Ovra::Span aSpan = {1, 0, 4};
    anImage.NormalFillRect(TRectangle<int>(0, 0, 4, 3), Color(255, 0, 0, 255));
    anImage.AdditiveFillRect(TRectangle<int>(0, 0, 4, 3), Color(255, 0, 0, 255));
    anImage.NormalDrawLine(0.0, 0.0, 3.0, 2.0, Color(255, 0, 0, 255));
    anImage.AdditiveDrawLine(0.0, 0.0, 3.0, 2.0, Color(255, 0, 0, 255));
    anImage.NormalDrawLineAA(0.0, 0.0, 3.0, 2.0, Color(255, 0, 0, 255));
    anImage.FillScanLinesWithCoverage(&aSpan, 1, Color(255, 0, 0, 255), 0, aCover, 0, 0, 4, 3);
    EXPECT_EQ(ReadSurface(aSurface), aBack);
    EXPECT_EQ(anImage.mLockCount, 0);
    // The surface was unlocked each time: it locks again.
    DDSURFACEDESC aLock = {};
    aLock.dwSize = sizeof(aLock);
    EXPECT_EQ(aSurface->Lock(nullptr, &aLock, DDLOCK_WAIT, nullptr), DD_OK);
    aSurface->Unlock(nullptr);
}
} // namespace
} // namespace displaytest
