// Plain, additive and anti-aliased lines into the software image's pixels. Endpoints are
// doubles already clipped by the drawing context; conversions to pixels truncate.
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/graphics/PixelBlend.h"
#include "ovraappframework/graphics/SaturatingAddTable.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Ovra
{
namespace
{
int Trunc(double theValue)
{
    return static_cast<int>(theValue);
}

double Frac(double theValue)
{
    // For a negative value the fraction is negative too, for example -0.25 for -1.25.
    return theValue - std::trunc(theValue);
}

// A non-negative ratio as 16.16 fixed point, wrapped to 32 bits as a plain conversion
// of a too large value would be undefined.
uint32_t ToFixed16(double theRatio)
{
    // For example, 0.5 becomes 32768 and 1.0 becomes 65536.
    double aValue = std::floor(theRatio * 65536.0);
    if (aValue >= 4294967296.0)
        aValue = std::fmod(aValue, 4294967296.0);
    return static_cast<uint32_t>(aValue);
}

// Bresenham over double endpoints. The decision value starts corrected by theStartFrac
// of the first increment, when given; the line stops where rounding drift would carry
// it outside the pixels of its own end points.
template <class Plot>
void BresenhamLine(double theStartX, double theStartY, double theEndX, double theEndY, bool correctStart,
                   bool opaqueCorrection, Plot thePlot)
{
    // The pixel box of both endpoints; the walk ends if a minor step leaves it.
    const int aMinX = Trunc(std::min(theStartX, theEndX));
    const int aMaxX = Trunc(std::max(theStartX, theEndX));
    const int aMinY = Trunc(std::min(theStartY, theEndY));
    const int aMaxY = Trunc(std::max(theStartY, theEndY));
    auto anOutside = [=](int x, int y) { return x < aMinX || x > aMaxX || y < aMinY || y > aMaxY; };

    double dx = theEndX - theStartX;
    double dy = theEndY - theStartY;
    // Equal |dx| and |dy| count as y-major. The endpoints are swapped so that the major coordinate
    // always increases; aMinorStep carries the sign of the other axis.
    const bool anXMajor = std::fabs(dx) > std::fabs(dy);
    if ((anXMajor && dx < 0) || (!anXMajor && dy < 0))
    {
        std::swap(theStartX, theEndX);
        std::swap(theStartY, theEndY);
        dx = -dx;
        dy = -dy;
    }

    double aMajorDelta = anXMajor ? dx : dy;
    double aMinorDelta = anXMajor ? dy : dx;
    int aMinorStep = 1;
    if (aMinorDelta < 0)
    {
        aMinorDelta = -aMinorDelta;
        aMinorStep = -1;
    }

    int x = Trunc(theStartX);
    int y = Trunc(theStartY);
    // The start pixel is plotted before the loop, and the walk then moves one step along the major
    // axis.
    thePlot(x, y);
    if (anXMajor)
        x++;
    else
        y++;

    const double aStartMajor = anXMajor ? theStartX : theStartY;
    const double anEndMajor = anXMajor ? theEndX : theEndY;
    // The loop runs while aMajor <= the end's major coordinate. From x 2.3 to 7.8, aMajor starts
    // at 3 and runs to 7, so 6 pixels are plotted in all, counting the start pixel.
    int aMajor = Trunc(aStartMajor + 1.0);
    // Decision values come from doubles truncated toward zero. anIncrNE is never positive, because
    // the minor delta never exceeds the major one.
    int d = Trunc(2 * aMinorDelta - aMajorDelta);
    const int anIncrE = Trunc(2 * aMinorDelta);
    const int anIncrNE = Trunc(2 * (aMinorDelta - aMajorDelta));
    if (correctStart)
    {
        // Opaque lines correct by the start's minor coordinate, translucent ones by its x.
        const double aFrac = opaqueCorrection ? Frac(anXMajor ? theStartY : theStartX) : Frac(theStartX);
        // With minor 3, major 8 and a start fraction of 0.5: d = Trunc(6 - 8) = -2 and anIncrE =
        // 6, so d becomes Trunc(3 - 2) = 1 and the first step is diagonal instead of straight.
        d = Trunc(anIncrE * aFrac + d);
    }

    while (static_cast<double>(aMajor) <= anEndMajor)
    {
        if (d > 0)
        {
            d += anIncrNE;
            if (anXMajor)
                y += aMinorStep;
            else
                x += aMinorStep;
            // Only a minor step is checked against the box; the line ends without plotting the
            // pixel it moved to.
            if (anOutside(x, y))
                return;
        }
        else
            d += anIncrE;
        thePlot(x, y);
        aMajor++;
        if (anXMajor)
            x++;
        else
            y++;
    }
}

// Horizontal and vertical lines are fills, whatever the draw mode. True when the line was one.
bool FillStraightLine(MemoryImage& theImage, double theStartX, double theStartY, double theEndX, double theEndY,
                      const Color& theColor, int theDrawMode)
{
    // Horizontal is tested first, so identical endpoints become a 1 by 1 fill. Both end pixels are
    // included: x 2.7 to 6.1 fills x 2 to 6, a width of 5. The tests compare the doubles exactly.
    if (theStartY == theEndY)
    {
        const int x1 = std::min(Trunc(theStartX), Trunc(theEndX));
        const int x2 = std::max(Trunc(theStartX), Trunc(theEndX));
        theImage.FillRect(TRectangle<int>(x1, Trunc(theStartY), x2 - x1 + 1, 1), theColor, theDrawMode);
        return true;
    }
    if (theStartX == theEndX)
    {
        const int y1 = std::min(Trunc(theStartY), Trunc(theEndY));
        const int y2 = std::max(Trunc(theStartY), Trunc(theEndY));
        theImage.FillRect(TRectangle<int>(Trunc(theStartX), y1, 1, y2 - y1 + 1), theColor, theDrawMode);
        return true;
    }
    return false;
}
} // namespace

void MemoryImage::DrawLine(double theStartX, double theStartY, double theEndX, double theEndY, const Color& theColor,
                           int theDrawMode)
{
    // With a draw mode other than these two, a straight line is still filled but a diagonal one
    // draws nothing. MarkBitsChanged runs in every case.
    if (!FillStraightLine(*this, theStartX, theStartY, theEndX, theEndY, theColor, theDrawMode))
    {
        if (theDrawMode == DrawMode_Normal)
            NormalDrawLine(theStartX, theStartY, theEndX, theEndY, theColor);
        else if (theDrawMode == DrawMode_Additive)
            AdditiveDrawLine(theStartX, theStartY, theEndX, theEndY, theColor);
    }
    MarkBitsChanged();
}

void MemoryImage::DrawLineAA(double theStartX, double theStartY, double theEndX, double theEndY,
                             const Color& theColor, int theDrawMode)
{
    // The same dispatch as DrawLine, for the anti-aliased paths.
    if (!FillStraightLine(*this, theStartX, theStartY, theEndX, theEndY, theColor, theDrawMode))
    {
        if (theDrawMode == DrawMode_Normal)
            NormalDrawLineAA(theStartX, theStartY, theEndX, theEndY, theColor);
        else if (theDrawMode == DrawMode_Additive)
            AdditiveDrawLineAA(theStartX, theStartY, theEndX, theEndY, theColor);
    }
    MarkBitsChanged();
}

void MemoryImage::NormalDrawLine(double theStartX, double theStartY, double theEndX, double theEndY,
                                 const Color& theColor)
{
    const Color aColor = CheckedColor(theColor);
    uint32_t* aBits = GetBits();
    const int a = aColor.mAlpha;
    auto anInside = [this](int x, int y) { return x >= 0 && x < mWidth && y >= 0 && y < mHeight; };

    // An opaque colour is scaled by 255 / 256 with rounding before it is written, so 255 becomes
    // 254 and 128 becomes 127.
    if (a == 255)
    {
        auto aScaled = [](int theValue) { return (theValue * 255 + 127) / 256; };
        const uint32_t aPixel = PackPixel(255, aScaled(aColor.mRed), aScaled(aColor.mGreen), aScaled(aColor.mBlue));
        BresenhamLine(theStartX, theStartY, theEndX, theEndY, true, true, [&](int x, int y)
                      { if (anInside(x, y)) aBits[y * mWidth + x] = aPixel; });
        return;
    }

    // The colour's share is fixed for the whole line; the pixel keeps 256 - a of its own.
    auto aColorShare = [a](int theValue) { return (((theValue * a + 128) / 256) * 255 + 127) / 256; };
    const int aRed = aColorShare(aColor.mRed), aGreen = aColorShare(aColor.mGreen), aBlue = aColorShare(aColor.mBlue);
    auto aDestShare = [a](uint32_t theValue) { return (static_cast<int>(theValue & 0xFF) * (256 - a) + 127) / 256; };
    BresenhamLine(theStartX, theStartY, theEndX, theEndY, true, false, [&](int x, int y)
                  {
                      if (!anInside(x, y))
                          return;
                      uint32_t& aPixel = aBits[y * mWidth + x];
                      aPixel = PackPixel(255, aDestShare(aPixel >> 16) + aRed, aDestShare(aPixel >> 8) + aGreen,
                                         aDestShare(aPixel) + aBlue);
                  });
}

void MemoryImage::AdditiveDrawLine(double theStartX, double theStartY, double theEndX, double theEndY,
                                   const Color& theColor)
{
    const Color aColor = CheckedColor(theColor);
    uint32_t* aBits = GetBits();
    // The colour is premultiplied by its alpha once for the whole line. The start correction is
    // off for this line.
    const int aRed = aColor.mRed * aColor.mAlpha / 255;
    const int aGreen = aColor.mGreen * aColor.mAlpha / 255;
    const int aBlue = aColor.mBlue * aColor.mAlpha / 255;
    BresenhamLine(theStartX, theStartY, theEndX, theEndY, false, false, [&](int x, int y)
                  {
                      if (x < 0 || x >= mWidth || y < 0 || y >= mHeight)
                          return;
                      uint32_t& aPixel = aBits[y * mWidth + x];
                      // Each channel's sum indexes gSaturatingAddTable, and can reach 255 + 255 =
                      // 510. The pixel's alpha is set to 255.
                      aPixel = PackPixel(255, gSaturatingAddTable[((aPixel >> 16) & 0xFF) + aRed],
                                         gSaturatingAddTable[((aPixel >> 8) & 0xFF) + aGreen],
                                         gSaturatingAddTable[(aPixel & 0xFF) + aBlue]);
                  });
}

void MemoryImage::NormalDrawLineAA(double theStartX, double theStartY, double theEndX, double theEndY,
                                   const Color& theColor)
{
    const Color aColor = CheckedColor(theColor);
    uint32_t* aBits = GetBits();
    // A translucent colour scales the weight by (alpha + 1) / 256, so weight 255 at alpha 127
    // becomes 127. Plots outside the image are dropped, including neighbours past the edge.
    auto aPlot = [&](int x, int y, uint32_t theWeight)
    {
        if (x < 0 || x >= mWidth || y < 0 || y >= mHeight)
            return;
        int aWeight = static_cast<int>(theWeight);
        if (aColor.mAlpha < 255)
            aWeight = aWeight * (aColor.mAlpha + 1) / 256;
        uint32_t& aPixel = aBits[y * mWidth + x];
        aPixel = AlphaOverBlend(aPixel, aColor, aWeight);
    };

    int x0 = Trunc(theStartX), y0 = Trunc(theStartY), x1 = Trunc(theEndX), y1 = Trunc(theEndY);
    // The endpoints are swapped so that y never decreases; x moves by anXStep.
    if (y0 > y1)
    {
        std::swap(theStartX, theEndX);
        std::swap(theStartY, theEndY);
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // The integer deltas set the loop counts, and the double deltas set the slope.
    int aDX = x1 - x0;
    const int aDY = y1 - y0;
    const double dx = std::fabs(theEndX - theStartX);
    const double dy = std::fabs(theEndY - theStartY);
    int anXStep = 1;
    if (aDX < 0)
    {
        aDX = -aDX;
        anXStep = -1;
    }

    // 16.16 error accumulator; its second byte is the coverage of the far neighbour.
    uint32_t anError = static_cast<uint32_t>(std::fabs(theStartX - x0) * std::fabs(theStartY - y0) * 65536.0);
    auto aCoverage = [&anError]() { return (anError >> 8) & 0xFF; };

    // An error of 0x8000 gives coverage 128, so the main pixel gets 127 and its neighbour gets
    // 128.
    aPlot(x0, y0, 255 - aCoverage());
    int x = x0, y = y0;
    if (aDX < aDY)
    {
        // Steep lines advance y on every step; x steps when the error passes 1.0 (65536), and the
        // fraction is kept.
        const uint32_t anXAdvance = ToFixed16(dx / dy);
        for (int i = 0; i < aDY - 1; i++)
        {
            anError += anXAdvance;
            if (anError >= 65536)
            {
                anError &= 0xFFFF;
                x += anXStep;
            }
            y++;
            aPlot(x, y, 255 - aCoverage());
            aPlot(x + anXStep, y, aCoverage());
        }
    }
    else
    {
        // Shallow lines advance x on every step; y steps when the error passes 1.0, and the
        // neighbour is the pixel below.
        const uint32_t aYAdvance = ToFixed16(dy / dx);
        for (int i = 0; i < aDX - 1; i++)
        {
            anError += aYAdvance;
            if (anError >= 65536)
            {
                anError &= 0xFFFF;
                y++;
            }
            x += anXStep;
            aPlot(x, y, 255 - aCoverage());
            aPlot(x, y + 1, aCoverage());
        }
    }
    // The end pixel uses the coverage left by the last step, not its own fraction.
    aPlot(x1, y1, 255 - aCoverage());
}

void MemoryImage::AdditiveDrawLineAA(double, double, double, double, const Color&) {}
} // namespace Ovra
