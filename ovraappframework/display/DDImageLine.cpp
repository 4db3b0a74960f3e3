// One-pixel and anti-aliased lines straight into the locked surface. The plain walk is an
// integer midpoint walk from double endpoints; the anti-aliased one steps a 16.16 error and
// writes a pixel and its neighbour per step.
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/DDSurfacePixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Ovra
{
namespace
{
using namespace surf;

// Draws one-pixel lines into the locked surface of a DDImage, either blended, additive or
// anti-aliased. Each public method locks, dispatches on the surface's pixel class through
// WithPixelClass and unlocks. NormalLine and AdditiveLine hand a per-pixel lambda to WalkLine,
// which decides which pixels the line touches. AALine does its own walk and mixes each pixel with
// AAMix. Colours are clamped per channel and put into the surface's native layout using the masks
// that MasksOf reads from the locked description.
struct Masks
{
    uint32_t M[3];
};

// Returns the red, green and blue masks in that order, the index order that the channel loops use.
Masks MasksOf(const DDSURFACEDESC& theDesc)
{
    return {{theDesc.ddpfPixelFormat.dwRBitMask, theDesc.ddpfPixelFormat.dwGBitMask,
             theDesc.ddpfPixelFormat.dwBBitMask}};
}

// The midpoint walk; thePlot(pixel pointer) draws one pixel. Stays inside the box of the
// endpoints.
template <class P, class Plot>
void WalkLine(const DDSURFACEDESC& theDesc, double theStartX, double theStartY, double theEndX, double theEndY,
              Plot thePlot)
{
    // This is the box of the endpoints as passed in, used below to stop the walk once a minor step
    // leaves it.
    const double aMinX = std::min(theStartX, theEndX), aMaxX = std::max(theStartX, theEndX);
    const double aMinY = std::min(theStartY, theEndY), aMaxY = std::max(theStartY, theEndY);
    double dx = theEndX - theStartX;
    double dy = theEndY - theStartY;
    int aStep = 1;
    const bool isXMajor = std::fabs(dx) > std::fabs(dy);
    // The endpoints are swapped so the major axis always increases, and the minor axis direction
    // is carried by aStep, so the loops only ever step x++ or y++ on the major axis.
    if (isXMajor)
    {
        if (dx < 0)
        {
            std::swap(theStartX, theEndX);
            std::swap(theStartY, theEndY);
            dx = -dx;
            dy = -dy;
        }
        if (dy < 0)
        {
            dy = -dy;
            aStep = -1;
        }
    }
    else
    {
        if (dy < 0)
        {
            std::swap(theStartX, theEndX);
            std::swap(theStartY, theEndY);
            dx = -dx;
            dy = -dy;
        }
        if (dx < 0)
        {
            dx = -dx;
            aStep = -1;
        }
    }
    // Truncation gives the start pixel, which is always drawn, even for a zero-length line.
    const int aStartX = static_cast<int>(theStartX);
    const int aStartY = static_cast<int>(theStartY);
    thePlot(PixelAt<P>(theDesc, aStartX, aStartY));
    if (isXMajor)
    {
        int x = aStartX + 1, y = aStartY;
        // This is the midpoint error with doubled deltas, shifted by the start's fractional y
        // times the straight increment. From (0,0) to (4,2): error 0, diag -4, straight 4,
        // plotting (0,0), (1,0), (2,1), (3,1), (4,2).
        int anError = static_cast<int>(2 * dy - dx);
        const int aDiag = static_cast<int>((dy - dx) * 2);
        const int aStraight = static_cast<int>(2 * dy);
        anError = static_cast<int>((theStartY - aStartY) * aStraight + anError);
        // The int x is compared with the double end, so the last pixel drawn is the one at the
        // end's integer part.
        while (x <= theEndX)
        {
            if (anError > 0)
            {
                anError += aDiag;
                y += aStep;
                // Only a minor step can leave the box, since x never passes the end, so the check
                // sits here.
                if (x < aMinX || y < aMinY || x > aMaxX || y > aMaxY)
                    break;
            }
            else
                anError += aStraight;
            thePlot(PixelAt<P>(theDesc, x, y));
            x++;
        }
    }
    else
    {
        // The y-major walk mirrors the x-major one with the axes exchanged, starting on the row
        // after the start pixel's row.
        int x = aStartX, y = static_cast<int>(theStartY + 1.0);
        int anError = static_cast<int>(2 * dx - dy);
        const int aDiag = static_cast<int>((dx - dy) * 2);
        const int aStraight = static_cast<int>(2 * dx);
        anError = static_cast<int>((theStartX - aStartX) * aStraight + anError);
        while (y <= theEndY)
        {
            if (anError > 0)
            {
                anError += aDiag;
                x += aStep;
                if (x < aMinX || y < aMinY || x > aMaxX || y > aMaxY)
                    break;
            }
            else
                anError += aStraight;
            thePlot(PixelAt<P>(theDesc, x, y));
            y++;
        }
    }
}

template <class Cls>
void NormalLine(const DDSURFACEDESC& theDesc, double theStartX, double theStartY, double theEndX, double theEndY,
                const Color& theColor)
{
    typedef typename Cls::Pixel P;
    const Masks m = MasksOf(theDesc);
    const uint32_t v[3] = {ClampChannel(theColor.mRed), ClampChannel(theColor.mGreen),
                           ClampChannel(theColor.mBlue)};
    const uint32_t ca = ClampChannel(theColor.mAlpha);
    uint32_t aNative = 0;
    // An opaque colour is stored without reading the destination.
    if (ca == 255)
    {
        for (int i = 0; i < 3; i++)
            aNative |= ((v[i] * m.M[i] + (m.M[i] >> 1)) >> 8) & m.M[i];
        WalkLine<P>(theDesc, theStartX, theStartY, theEndX, theEndY,
                    [=](P* thePixel) { *thePixel = static_cast<P>(aNative); });
        return;
    }
    // For a translucent colour, the colour is premultiplied by alpha once and the destination is
    // weighted by 256 - alpha. Each pixel the walk touches is blended once, because the major
    // coordinate advances on every plot.
    const uint32_t ia = 256 - ca;
    for (int i = 0; i < 3; i++)
    {
        const uint32_t p = (v[i] * ca + 128) >> 8;
        aNative += ((p * m.M[i] + (m.M[i] >> 1)) >> 8) & m.M[i];
    }
    WalkLine<P>(theDesc, theStartX, theStartY, theEndX, theEndY,
                [=](P* thePixel)
                {
                    const uint32_t d = *thePixel;
                    uint32_t aSum = aNative;
                    for (int i = 0; i < 3; i++)
                        aSum += (((d & m.M[i]) * ia + (m.M[i] >> 1)) >> 8) & m.M[i];
                    *thePixel = static_cast<P>(aSum);
                });
}

template <class Cls>
void AdditiveLine(const DDSURFACEDESC& theDesc, double theStartX, double theStartY, double theEndX,
                  double theEndY, const Color& theColor, const AddTables& t)
{
    typedef typename Cls::Pixel P;
    const uint32_t v[3] = {ClampChannel(theColor.mRed), ClampChannel(theColor.mGreen),
                           ClampChannel(theColor.mBlue)};
    const uint32_t ca = ClampChannel(theColor.mAlpha);
    uint32_t k[3];
    // k is the colour times alpha over 255, cut to each destination channel's width with mBits;
    // per pixel it is added to the extracted channel, and t.Channel builds the result.
    for (int i = 0; i < 3; i++)
        k[i] = ((v[i] * ca) / 255) >> (8 - t.mBits[i]);
    WalkLine<P>(theDesc, theStartX, theStartY, theEndX, theEndY,
                [&](P* thePixel)
                {
                    const uint32_t d = *thePixel;
                    uint32_t aResult = 0;
                    for (int i = 0; i < 3; i++)
                        aResult |= t.Channel(i, ((d & t.mMask[i]) >> t.mShift[i]) + k[i]);
                    *thePixel = static_cast<P>(aResult);
                });
}

// Mixes colour c and destination d with weights wc and wd (wc + wd = 256).
template <class Cls> struct AAMix;
// Red and blue share one multiply in the 0x00FF00FF lanes and green uses its own. Since the 8-bit
// channels are 16 bits apart and the weight is at most 256, they cannot spill into each other. The
// top byte is masked off, so the result has zero there.
template <> struct AAMix<C32>
{
    static uint32_t Do(uint32_t c, uint32_t d, uint32_t wc, uint32_t wd, const Masks&)
    {
        return (((c & 0x00FF00FF) * wc + (d & 0x00FF00FF) * wd) >> 8 & 0x00FF00FF) |
               (((c & 0x0000FF00) * wc + (d & 0x0000FF00) * wd) >> 8 & 0x0000FF00);
    }
};
template <class Cls> struct SpreadAAMix
{
    static uint32_t Do(uint32_t c, uint32_t d, uint32_t wc, uint32_t wd, const Masks&)
    {
        return Fold((Spread(c, Cls::K) * (wc >> 3)) >> 5 & Cls::K) +
               Fold((Spread(d, Cls::K) * (wd >> 3)) >> 5 & Cls::K);
    }
};
template <> struct AAMix<C565> : SpreadAAMix<C565>
{
};
template <> struct AAMix<C555> : SpreadAAMix<C555>
{
};
// Any other 16-bit layout is blended channel by channel with the surface masks.
template <> struct AAMix<C16>
{
    static uint32_t Do(uint32_t c, uint32_t d, uint32_t wc, uint32_t wd, const Masks& m)
    {
        uint32_t aResult = 0;
        for (int i = 0; i < 3; i++)
            aResult |= (((c & m.M[i]) * wc + (d & m.M[i]) * wd) >> 8) & m.M[i];
        return aResult;
    }
};

// A double to int64 as the conversion truncates, held inside int64's range.
int64_t ToInt64(double theValue)
{
    // NaN is the only value unequal to itself, and it becomes 0.
    if (!(theValue == theValue))
        return 0;
    // Clamping to plus or minus 9e18 keeps the value inside int64's limits of about 9.22e18, so
    // the cast is defined.
    return static_cast<int64_t>(std::clamp(theValue, -9.0e18, 9.0e18));
}

template <class Cls>
void AALine(const DDSURFACEDESC& theDesc, int theImageWidth, int theImageHeight, double theStartX,
            double theStartY, double theEndX, double theEndY, const Color& theColor)
{
    typedef typename Cls::Pixel P;
    const Masks m = MasksOf(theDesc);
    const uint32_t ca = ClampChannel(theColor.mAlpha);
    const uint32_t v[3] = {ClampChannel(theColor.mRed), ClampChannel(theColor.mGreen),
                           ClampChannel(theColor.mBlue)};
    uint32_t aNative = 0;
    for (int i = 0; i < 3; i++)
        aNative |= ((v[i] * m.M[i]) >> 8) & m.M[i];
    // Mixes the line colour into one pixel with a weight w of 0..255. A translucent colour scales
    // w by (alpha + 1) / 256, so w 255 at alpha 127 becomes 255 * 128 >> 8 = 127.
    auto aPlot = [&](int x, int y, uint32_t w)
    {
        const uint32_t wc = ca == 255 ? w : (w * (ca + 1)) >> 8;
        P* aPixel = PixelAt<P>(theDesc, x, y);
        *aPixel = static_cast<P>(AAMix<Cls>::Do(aNative, *aPixel, wc, 256 - wc, m));
    };

    int x1 = static_cast<int>(theStartX), y1 = static_cast<int>(theStartY);
    int x2 = static_cast<int>(theEndX), y2 = static_cast<int>(theEndY);
    int aDir = 1;
    // The endpoints are ordered so y never decreases, and the x direction is then carried by aDir.
    if (y1 > y2)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(theStartX, theEndX);
        std::swap(theStartY, theEndY);
    }
    int dxi = x2 - x1;
    const int dyi = y2 - y1;
    double dxf = theEndX - theStartX;
    const double dyf = theEndY - theStartY;
    if (dxi < 0)
    {
        dxi = -dxi;
        dxf = -dxf;
        aDir = -1;
    }
    // e is a 16.16 error accumulator, started from the product of the start's fractional offsets;
    // f() takes its bits 8..15 as the neighbour's weight.
    uint32_t e = static_cast<uint32_t>(ToInt64(std::fabs(theStartX - x1) * std::fabs(theStartY - y1) * 65536.0));
    const bool isXMajor = dxi >= dyi;
    // This is the minor-per-major slope in 16.16, stored unsigned.
    const uint32_t aSlope = static_cast<uint32_t>(isXMajor ? ToInt64(dyf / dxf * 65536.0)
                                                           : ToInt64(dxf / dyf * 65536.0));
    auto f = [&] { return (e >> 8) & 255; };

    // The start pixel gets weight 255 - f and no neighbour.
    aPlot(x1, y1, 255 - f());
    int x = x1, y = y1;
    const int aMajor = isXMajor ? dxi : dyi;
    // Only interior steps run here; the end pixel is plotted after the loop. With slope 0.5
    // (0x8000) and e 0, step one gives e 0x8000 and f 128, so the main pixel weighs 127 and its
    // neighbour 128. Step two reaches 0x10000, wraps to 0 and moves the minor coordinate.
    for (int i = 0; i < aMajor - 1; i++)
    {
        e += aSlope;
        if (e >= 0x10000)
        {
            // A negative fractional slope wraps the error on every step; the minor
            // coordinate stops at the end pixel's so the walk stays in its box.
            e &= 0xFFFF;
            if (isXMajor)
            {
                if (y < y2)
                    y++;
            }
            else if (x != x2)
                x += aDir;
        }
        if (isXMajor)
            x += aDir;
        else
            y++;
        aPlot(x, y, 255 - f());
        // The neighbour is the next row for an x-major line and the next column in aDir otherwise.
        // It is skipped when it would fall outside the image size passed in.
        if (isXMajor)
        {
            if (y < theImageHeight - 1)
                aPlot(x, y + 1, f());
        }
        else if (x + aDir >= 0 && x + aDir < theImageWidth)
            aPlot(x + aDir, y, f());
    }
    aPlot(x2, y2, 255 - f());
}
} // namespace

void DDImage::NormalDrawLine(double theStartX, double theStartY, double theEndX, double theEndY,
                             const Color& theColor)
{
    if (mNoLock || !LockSurface())
        return;
    if (mLockedSurfaceDesc.lpSurface != nullptr)
        WithPixelClass(ClassOf(mLockedSurfaceDesc),
                       [&](auto aClass)
                       {
                           NormalLine<decltype(aClass)>(mLockedSurfaceDesc, theStartX, theStartY, theEndX,
                                                        theEndY, theColor);
                       });
    UnlockSurface();
}

void DDImage::AdditiveDrawLine(double theStartX, double theStartY, double theEndX, double theEndY,
                               const Color& theColor)
{
    if (mNoLock || !LockSurface())
        return;
    const AddTables t = MakeAddTables(*mDDInterface, mLockedSurfaceDesc);
    if (mLockedSurfaceDesc.lpSurface != nullptr && t.Valid())
        WithPixelClass(ClassOf(mLockedSurfaceDesc),
                       [&](auto aClass)
                       {
                           AdditiveLine<decltype(aClass)>(mLockedSurfaceDesc, theStartX, theStartY, theEndX,
                                                          theEndY, theColor, t);
                       });
    UnlockSurface();
}

void DDImage::NormalDrawLineAA(double theStartX, double theStartY, double theEndX, double theEndY,
                               const Color& theColor)
{
    if (!LockSurface())
        return;
    if (mLockedSurfaceDesc.lpSurface != nullptr)
        WithPixelClass(ClassOf(mLockedSurfaceDesc),
                       [&](auto aClass)
                       {
                           // The image's own width and height bound AALine's neighbour pixels.
                           AALine<decltype(aClass)>(mLockedSurfaceDesc, mWidth, mHeight, theStartX, theStartY,
                                                    theEndX, theEndY, theColor);
                       });
    UnlockSurface();
}

void DDImage::AdditiveDrawLineAA(double, double, double, double, const Color&)
{
}
} // namespace Ovra
