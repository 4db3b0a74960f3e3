/*
 * Rasterizes screen-space vertices into a target in exact fixed point: positions snap to 1/16
 * pixel, texture coordinates to 16.16 texels, and each interpolant is a quotient kept as a whole
 * value plus a remainder over a fixed denominator. DrawTriangle calls MakeSetup for edge
 * functions, area and a clipped box, then MakeSteps for per-pixel steps. It then uses a span
 * kernel if MakeSpanTriangle finds one for the formats, and otherwise ScanTriangle with
 * format-chosen destination and texture policies. DrawTriangleReference and DrawLine compute each
 * pixel independently with the same coverage and rounding rules. FillRect writes one encoded
 * colour over a rectangle.
 */
#include "platform/d3d7/D3DRaster.h"

#include "platform/d3d7/D3DTriangleSetup.h"

#include <algorithm>
#include <cmath>

namespace platform::d3d
{
namespace raster
{

// C++ division truncates toward zero, so one is taken off when there is a remainder and the signs
// differ. For example, -7 / 2 truncates to -3, and the correction gives -4, which is floor(-3.5).
// The denominator must not be zero.
int64_t FloorDiv(int64_t theNumerator, int64_t theDenominator)
{
    int64_t aQuotient = theNumerator / theDenominator;
    if ((theNumerator % theDenominator != 0) && ((theNumerator < 0) != (theDenominator < 0)))
        --aQuotient;
    return aQuotient;
}

// The same floor division for Wide operands, which the attribute sums need once products of edge
// values and 16.16 coordinates pass 64 bits.
Wide FloorDiv(Wide theNumerator, Wide theDenominator)
{
    Wide aQuotient = theNumerator / theDenominator;
    if ((theNumerator % theDenominator != 0) && ((theNumerator < 0) != (theDenominator < 0)))
        --aQuotient;
    return aQuotient;
}

// ceil(n / d) is -floor(-n / d). For example, 17 / 16 gives -floor(-17 / 16) = -(-2) = 2, the
// first whole pixel at or after 17 sixteenths.
int64_t CeilDiv(int64_t theNumerator, int64_t theDenominator)
{
    return -FloorDiv(-theNumerator, theDenominator);
}

// Converts one vertex to the rasterizer's integers. Positions become 1/16 pixel, rounded to
// nearest, so sx 10.53 gives floor(168.48 + 0.5) = 168, which is 10.5 pixels. The colour is split
// into attributes 0 to 3 (alpha, red, green, blue), and u and v become 16.16 texel units. It
// returns false on any non-finite or oversized value, and the caller then draws nothing.
bool Snap(const D3DTLVERTEX& theVertex, const TextureView& theTexture, Vertex* theResult)
{
    // tu and tv are checked even when no texture is bound, so a non-finite texture coordinate
    // drops an untextured vertex too.
    const double aValues[4] = {theVertex.sx, theVertex.sy, theVertex.tu, theVertex.tv};
    for (double aValue : aValues)
        if (!std::isfinite(aValue))
            return false;
    // Out-of-range positions are rejected before the scaled values are cast to int64, where a
    // too-large double would have no defined result.
    if (std::fabs(aValues[0]) > MAX_POSITION || std::fabs(aValues[1]) > MAX_POSITION)
        return false;
    theResult->mX = static_cast<int64_t>(std::floor(aValues[0] * 16.0 + 0.5));
    theResult->mY = static_cast<int64_t>(std::floor(aValues[1] * 16.0 + 0.5));
    theResult->mAttribute[0] = theVertex.color >> 24;
    theResult->mAttribute[1] = (theVertex.color >> 16) & 0xFF;
    theResult->mAttribute[2] = (theVertex.color >> 8) & 0xFF;
    theResult->mAttribute[3] = theVertex.color & 0xFF;
    // Without a texture, u and v stay 0, and the untextured paths ignore them.
    theResult->mAttribute[4] = 0;
    theResult->mAttribute[5] = 0;
    if (theTexture.mPixels != nullptr)
    {
        // Normalised coordinates scaled to texels. For example, tu 0.5 on a 64-texel-wide texture
        // is 32 texels, stored as 32 * 65536 = 2097152.
        const double aU = aValues[2] * theTexture.mWidth;
        const double aV = aValues[3] * theTexture.mHeight;
        if (std::fabs(aU) > MAX_TEXEL_COORDINATE || std::fabs(aV) > MAX_TEXEL_COORDINATE)
            return false;
        theResult->mAttribute[4] = static_cast<int64_t>(std::floor(aU * 65536.0 + 0.5));
        theResult->mAttribute[5] = static_cast<int64_t>(std::floor(aV * 65536.0 + 0.5));
    }
    return true;
}

// Fills theSetup for one triangle and reports whether anything is left to draw. It returns false
// for a degenerate or culled triangle and for one whose box misses the clip rectangle.
bool MakeSetup(const TargetView& theTarget, const DrawState& theState, const D3DTLVERTEX& theFirst,
               const D3DTLVERTEX& theSecond, const D3DTLVERTEX& theThird, Setup* theSetup)
{
    Vertex* aVertex = theSetup->mVertex;
    if (!Snap(theFirst, theState.mTexture, &aVertex[0]) || !Snap(theSecond, theState.mTexture, &aVertex[1]) ||
        !Snap(theThird, theState.mTexture, &aVertex[2]))
        return false;
    // Twice the signed area in (1/16 pixel) squared. For example, (0,0), (16,0), (0,16) gives 16 *
    // 16 - 0 * 0 = 256.
    int64_t anArea = (aVertex[1].mX - aVertex[0].mX) * (aVertex[2].mY - aVertex[0].mY) -
                     (aVertex[1].mY - aVertex[0].mY) * (aVertex[2].mX - aVertex[0].mX);
    if (anArea == 0)
        return false;
    // A positive area runs clockwise on the screen (y grows downwards).
    if ((theState.mCull == Cull::CLOCKWISE && anArea > 0) ||
        (theState.mCull == Cull::COUNTERCLOCKWISE && anArea < 0))
        return false;
    // Swapping two vertices makes the area positive, so every later step handles only one
    // orientation and all three edge functions are non-negative inside.
    if (anArea < 0)
    {
        std::swap(aVertex[1], aVertex[2]);
        anArea = -anArea;
    }
    theSetup->mArea = anArea;
    // Edge i runs from vertex i+1 to vertex i+2, opposite vertex i. Its function A x + B y + C is
    // zero on that edge and equals mArea at vertex i, so it is vertex i's unnormalised weight, and
    // the three weights sum to mArea at every point.
    for (int i = 0; i < 3; ++i)
    {
        const Vertex& aStart = aVertex[(i + 1) % 3];
        const Vertex& anEnd = aVertex[(i + 2) % 3];
        const int64_t aDX = anEnd.mX - aStart.mX;
        const int64_t aDY = anEnd.mY - aStart.mY;
        theSetup->mA[i] = -aDY;
        theSetup->mB[i] = aDX;
        theSetup->mC[i] = aDY * aStart.mX - aDX * aStart.mY;
        // Top-left rule: a sample point lying exactly on an edge (weight 0) counts only for top or
        // left edges. Bias -1 makes weight + bias >= 0 fail there for the other edges, so two
        // triangles sharing an edge draw each pixel on it once.
        const bool isTopLeft = aDY < 0 || (aDY == 0 && aDX > 0);
        theSetup->mBias[i] = isTopLeft ? 0 : -1;
    }
    const int64_t aMinX = std::min({aVertex[0].mX, aVertex[1].mX, aVertex[2].mX});
    const int64_t aMaxX = std::max({aVertex[0].mX, aVertex[1].mX, aVertex[2].mX});
    const int64_t aMinY = std::min({aVertex[0].mY, aVertex[1].mY, aVertex[2].mY});
    const int64_t aMaxY = std::max({aVertex[0].mY, aVertex[1].mY, aVertex[2].mY});
    // The first pixel at or right of the box is ceil(min / 16), and the last is floor(max / 16).
    // For example, minX 17 gives pixel 2, whose sample 32 lies inside. The range is then clipped,
    // with the clip's right and bottom exclusive.
    theSetup->mMinX = static_cast<int32_t>(std::max<int64_t>(CeilDiv(aMinX, 16), theTarget.mClip.left));
    theSetup->mMaxX = static_cast<int32_t>(std::min<int64_t>(FloorDiv(aMaxX, 16), theTarget.mClip.right - 1));
    theSetup->mMinY = static_cast<int32_t>(std::max<int64_t>(CeilDiv(aMinY, 16), theTarget.mClip.top));
    theSetup->mMaxY =
        static_cast<int32_t>(std::min<int64_t>(FloorDiv(aMaxY, 16), theTarget.mClip.bottom - 1));
    // An empty box after clipping also means nothing to draw.
    return theSetup->mMinX <= theSetup->mMaxX && theSetup->mMinY <= theSetup->mMaxY;
}

// Colour channels round to nearest: (2 N + area) / (2 area); u and v floor: N / area.
Wide WeightedSum(const Setup& theSetup, int theAttribute, const int64_t theWeight[3])
{
    // The sum is kept in Wide because edge weights times 16.16 texel coordinates can pass 64 bits.
    Wide aSum = 0;
    for (int i = 0; i < 3; ++i)
        aSum += static_cast<Wide>(theWeight[i]) * theSetup.mVertex[i].mAttribute[theAttribute];
    return aSum;
}

// Attributes below COLOR_ATTRIBUTES are the four 8-bit channels Snap splits out; the rest are u
// and v.
bool IsColor(int theAttribute)
{
    return theAttribute < COLOR_ATTRIBUTES;
}

// Seeds each interpolant's quotient at (theColumn, theRow) for ScanWithKernel, together with its
// step per row (16 B per weight). The sums use int64, which the caller's size limits allow. A
// colour's numerator 2 N + area over 2 * area rounds to nearest. For example, with area 256 and N
// 25728 (100.5 * 256), the value is 51712 / 512 = 101.
void StartRowValues(const Setup& theSetup, const Steps& theSteps, const SpanTriangle& theTriangle,
                    int64_t theColumn, int64_t theRow, int theFirst, int theEnd, RowQuotient* theValue)
{
    int64_t aWeight[3];
    for (int i = 0; i < 3; ++i)
        aWeight[i] = theSetup.mB[i] * 16 * theRow + theSetup.mC[i] + theSteps.mStepX[i] * theColumn;
    for (int k = theFirst; k < theEnd; ++k)
    {
        int64_t aSum = 0;
        int64_t aRowStep = 0;
        for (int i = 0; i < 3; ++i)
        {
            aSum += aWeight[i] * theSetup.mVertex[i].mAttribute[k];
            aRowStep += 16 * theSetup.mB[i] * theSetup.mVertex[i].mAttribute[k];
        }
        // The denominators come from theTriangle's int32 copies, which MakeSpanTriangle filled
        // from the same Steps.
        theValue[k].Start(IsColor(k) ? 2 * aSum + theSetup.mArea : aSum, IsColor(k) ? 2 * aRowStep : aRowStep,
                          theTriangle.mDenominator[k]);
    }
}

// Twice the area for colours, so the added area in ScaledNumerator acts as +0.5 and rounds. Plain
// area for u and v, which take the floor.
int64_t Denominator(const Setup& theSetup, int theAttribute)
{
    return IsColor(theAttribute) ? 2 * theSetup.mArea : theSetup.mArea;
}

Wide ScaledNumerator(const Setup& theSetup, int theAttribute, Wide theSum)
{
    // Colour values get 2 N + area to pair with Denominator's 2 * area.
    return IsColor(theAttribute) ? 2 * theSum + theSetup.mArea : theSum;
}

// Attribute 0 goes to bits 24 to 31, which undoes Snap's split. A covered pixel's weights are
// non-negative and sum to the area, so each channel stays within its corners' 0 to 255 range.
uint32_t PackColor(const int64_t theValue[COLOR_ATTRIBUTES])
{
    return (static_cast<uint32_t>(theValue[0]) << 24) | (static_cast<uint32_t>(theValue[1]) << 16) |
           (static_cast<uint32_t>(theValue[2]) << 8) | static_cast<uint32_t>(theValue[3]);
}

// Every path shades through this one function: texture stage first, then the blend against the
// decoded destination. That keeps their results equal.
uint32_t Shade(const DrawState& theState, uint32_t theTexel, uint32_t theDiffuse, uint32_t theDest)
{
    return Blend(ApplyStage(theTexel, theDiffuse, theState.mColorOp, theState.mAlphaOp), theDest,
                 theState.mBlend);
}

// Target pixel access, one policy per format family; each gives what DecodeColor and
// EncodeColor give.
struct GenericDest
{
    // This is a reference to the target's format, so the policy may only be used during the draw
    // call that made it.
    const SurfaceFormat& mFormat;
    uint32_t mBytes;
    // Reads and writes both go through DecodeColor and EncodeColor.
    uint32_t Read(const uint8_t* thePixel) const { return DecodeColor(LoadPixel(thePixel, mBytes), mFormat); }
    void Write(uint8_t* thePixel, uint32_t theColor) const
    {
        // The old pixel is loaded so that EncodeColor can keep the bits outside the format's
        // channels.
        StorePixel(thePixel, mBytes, EncodeColor(theColor, LoadPixel(thePixel, mBytes), mFormat));
    }
};

// 32 bits with 8-bit channels in any order.
struct Bytes32Dest
{
    // Each shift is a channel's bit offset. IsBytes32 guarantees that each channel is 8 bits and
    // byte-aligned, so a shift and a mask of 0xFF extract it.
    uint32_t mRedShift;
    uint32_t mGreenShift;
    uint32_t mBlueShift;
    uint32_t mAlphaShift;
    bool mHasAlpha;
    // The format's channel bits. Write clears only these, so every other bit of the pixel
    // survives.
    uint32_t mUsed;
    uint32_t Read(const uint8_t* thePixel) const
    {
        const uint32_t aValue = LoadPixel(thePixel, 4);
        // A format without alpha reads as opaque, matching DecodeColor's 255 for a missing
        // channel.
        const uint32_t anAlpha = mHasAlpha ? (aValue >> mAlphaShift) & 0xFF : 0xFF;
        return (anAlpha << 24) | (((aValue >> mRedShift) & 0xFF) << 16) |
               (((aValue >> mGreenShift) & 0xFF) << 8) | ((aValue >> mBlueShift) & 0xFF);
    }
    void Write(uint8_t* thePixel, uint32_t theColor) const
    {
        uint32_t aValue = LoadPixel(thePixel, 4) & ~mUsed;
        aValue |= (((theColor >> 16) & 0xFF) << mRedShift) | (((theColor >> 8) & 0xFF) << mGreenShift) |
                  ((theColor & 0xFF) << mBlueShift);
        // Without an alpha channel, the alpha byte of theColor is dropped, and those bits keep the
        // old pixel's value.
        if (mHasAlpha)
            aValue |= (theColor >> 24) << mAlphaShift;
        StorePixel(thePixel, 4, aValue);
    }
};

struct R5G6B5Dest
{
    // The 5- and 6-bit fields are widened by repeating their top bits, so 31 reads as 248 | 7 =
    // 255 and 0 stays 0.
    uint32_t Read(const uint8_t* thePixel) const
    {
        const uint32_t aValue = LoadPixel(thePixel, 2);
        const uint32_t aRed = (aValue >> 11) & 0x1F;
        const uint32_t aGreen = (aValue >> 5) & 0x3F;
        const uint32_t aBlue = aValue & 0x1F;
        return 0xFF000000u | (((aRed << 3) | (aRed >> 2)) << 16) | (((aGreen << 2) | (aGreen >> 4)) << 8) |
               ((aBlue << 3) | (aBlue >> 2));
    }
    // Each channel keeps its top bits. For example, 0x00FF8040 gives red 0xF800, green 0x0400 and
    // blue 0x0008, which is 0xFC08. All 16 bits are written, since the three channels cover them.
    void Write(uint8_t* thePixel, uint32_t theColor) const
    {
        const uint32_t aValue =
            ((theColor >> 8) & 0xF800) | ((theColor >> 5) & 0x07E0) | ((theColor >> 3) & 0x001F);
        StorePixel(thePixel, 2, aValue);
    }
};

// Opaque white, like SampleTexture with no texture. Modulate(255, d) is (255 d + 127) / 255, which
// is d, so MODULATE leaves the diffuse colour unchanged.
struct NoTexture
{
    uint32_t Sample(int64_t, int64_t) const { return 0xFFFFFFFFu; }
};

struct GenericTexture
{
    const TextureView& mTexture;
    uint32_t Sample(int64_t theU, int64_t theV) const
    {
        return SampleWith(mTexture, theU, theV, &FetchTexel);
    }
};

// When the masks are exactly A8R8G8B8, the loaded word already is 0xAARRGGBB, so the decode is
// skipped. ScanWithTexture checks those masks before using it.
uint32_t FetchTexel8888(const TextureView& theTexture, int32_t theX, int32_t theY)
{
    return LoadPixel(theTexture.mPixels + static_cast<intptr_t>(theY) * theTexture.mPitch + theX * 4, 4);
}

struct ARGB8888Texture
{
    const TextureView& mTexture;
    uint32_t Sample(int64_t theU, int64_t theV) const
    {
        return SampleWith(mTexture, theU, theV, &FetchTexel8888);
    }
};

// floor(N / D) and N mod D for D above 0, in 64 bits where N fits them.
void Divide(Wide theNumerator, int64_t theDenominator, int64_t* theQuotient, int64_t* theRest)
{
    // Numerators that fit go to Divide64. Only wider ones pay for Wide division.
    if (theNumerator >= INT64_MIN && theNumerator <= INT64_MAX)
    {
        Divide64(static_cast<int64_t>(theNumerator), theDenominator, theQuotient, theRest);
        return;
    }
    // The remainder lies in [0, theDenominator), so casting it to int64 is exact.
    const Wide aQuotient = FloorDiv(theNumerator, static_cast<Wide>(theDenominator));
    *theQuotient = static_cast<int64_t>(aQuotient);
    *theRest = static_cast<int64_t>(theNumerator - aQuotient * theDenominator);
}

// Builds the per-pixel x step of each edge and each attribute. One pixel is 16 sub-units, so an
// edge changes by 16 A per pixel. Each attribute's step is the weighted change of its numerator,
// split by Divide into whole and remainder over its denominator.
Steps MakeSteps(const Setup& theSetup, int theAttributes)
{
    Steps aSteps;
    aSteps.mAttributes = theAttributes;
    for (int i = 0; i < 3; ++i)
        aSteps.mStepX[i] = 16 * theSetup.mA[i];
    for (int k = 0; k < theAttributes; ++k)
    {
        RowQuotient& aStepper = aSteps.mStepper[k];
        const Wide aStep = WeightedSum(theSetup, k, aSteps.mStepX);
        // Only the step fields matter here. RowStart or StartRowValues sets the value and
        // remainder at a real pixel.
        aStepper.mValue = 0;
        aStepper.mRest = 0;
        aStepper.mDenominator = Denominator(theSetup, k);
        Divide(IsColor(k) ? 2 * aStep : aStep, aStepper.mDenominator, &aStepper.mStepValue,
               &aStepper.mStepRest);
    }
    return aSteps;
}

// Row y's covered columns, theLeft to theRight; false when it has none. theWeight gets the
// edge functions at theLeft.
bool RowSpan(const Setup& theSetup, const Steps& theSteps, int32_t y, int64_t* theLeft, int64_t* theRight,
             int64_t theWeight[3])
{
    // Each edge needs rowBase + bias + stepX * x >= 0, which is solved for x. A positive step
    // gives a lower bound, a negative step gives an upper bound, and a zero step accepts or
    // rejects the whole row. For example, limit -40 and step 16 give x >= ceil(40 / 16) = 3, with
    // -40 + 48 = 8 >= 0, while x = 2 gives -8.
    const int64_t aY = 16 * static_cast<int64_t>(y);
    int64_t aLeft = theSetup.mMinX;
    int64_t aRight = theSetup.mMaxX;
    int64_t aRowBase[3];
    for (int i = 0; i < 3; ++i)
    {
        aRowBase[i] = theSetup.mB[i] * aY + theSetup.mC[i];
        const int64_t aLimit = aRowBase[i] + theSetup.mBias[i];
        const int64_t aStepX = theSteps.mStepX[i];
        if (aStepX > 0)
            aLeft = std::max(aLeft, CeilDiv(-aLimit, aStepX));
        else if (aStepX < 0)
            aRight = std::min(aRight, FloorDiv(aLimit, -aStepX));
        else if (aLimit < 0)
            aRight = aLeft - 1;
    }
    // This is the same test DrawTriangleReference makes pixel by pixel, solved for the whole row.
    if (aLeft > aRight)
        return false;
    for (int i = 0; i < 3; ++i)
        theWeight[i] = aRowBase[i] + theSteps.mStepX[i] * aLeft;
    *theLeft = aLeft;
    *theRight = aRight;
    return true;
}

// Each interpolant's stepper at the pixel whose edge functions are theWeight.
void RowStart(const Setup& theSetup, const Steps& theSteps, const int64_t theWeight[3], RowQuotient* theStepper)
{
    // Each row's start is divided exactly in Wide from the edge weights at its left pixel, so no
    // error carries between rows. After that, the row only steps.
    for (int k = 0; k < theSteps.mAttributes; ++k)
    {
        theStepper[k] = theSteps.mStepper[k];
        Divide(ScaledNumerator(theSetup, k, WeightedSum(theSetup, k, theWeight)), theStepper[k].mDenominator,
               &theStepper[k].mValue, &theStepper[k].mRest);
    }
}

// The scalar path, templated on the destination and texture policies so each pixel's read, sample
// and write can be inlined.
template <typename TDest, typename TTexture>
void ScanTriangle(const TargetView& theTarget, const DrawState& theState, const Setup& theSetup,
                  const TDest& theDest, const TTexture& theTexture)
{
    const uint32_t aBytes = theTarget.mFormat.BytesPerPixel();
    const bool isTextured = theState.mTexture.mPixels != nullptr;
    const int anAttributes = isTextured ? ATTRIBUTES : COLOR_ATTRIBUTES;
    const Steps aSteps = MakeSteps(theSetup, anAttributes);
    for (int32_t y = theSetup.mMinY; y <= theSetup.mMaxY; ++y)
    {
        int64_t aLeft, aRight, aWeight[3];
        if (!RowSpan(theSetup, aSteps, y, &aLeft, &aRight, aWeight))
            continue;
        // Zeroed, so an untextured triangle's u and v steppers stay 0. Only the first anAttributes
        // entries are started or advanced.
        RowQuotient aStepper[ATTRIBUTES] = {};
        RowStart(theSetup, aSteps, aWeight, aStepper);
        uint8_t* aPixel = theTarget.mPixels + static_cast<intptr_t>(y) * theTarget.mPitch + aLeft * aBytes;
        for (int64_t x = aLeft; x <= aRight; ++x, aPixel += aBytes)
        {
            const uint32_t aDiffuse = (static_cast<uint32_t>(aStepper[0].mValue) << 24) |
                                      (static_cast<uint32_t>(aStepper[1].mValue) << 16) |
                                      (static_cast<uint32_t>(aStepper[2].mValue) << 8) |
                                      static_cast<uint32_t>(aStepper[3].mValue);
            const uint32_t aTexel = theTexture.Sample(aStepper[4].mValue, aStepper[5].mValue);
            // REPLACE returns the source unchanged, so the destination is not read.
            const uint32_t aDest = theState.mBlend == BlendMode::REPLACE ? 0 : theDest.Read(aPixel);
            theDest.Write(aPixel, Shade(theState, aTexel, aDiffuse, aDest));
            for (int k = 0; k < anAttributes; ++k)
                aStepper[k].Advance();
        }
    }
}

template <typename TDest>
void ScanWithTexture(const TargetView& theTarget, const DrawState& theState, const Setup& theSetup,
                     const TDest& theDest)
{
    const TextureView& aTexture = theState.mTexture;
    // The texture policy is chosen once per triangle rather than per pixel.
    if (aTexture.mPixels == nullptr)
        ScanTriangle(theTarget, theState, theSetup, theDest, NoTexture());
    else if (aTexture.mFormat.BitCount() == 32 && aTexture.mFormat.Alpha().mMask == 0xFF000000u &&
             aTexture.mFormat.Red().mMask == 0x00FF0000u && aTexture.mFormat.Green().mMask == 0x0000FF00u &&
             aTexture.mFormat.Blue().mMask == 0x000000FFu)
        ScanTriangle(theTarget, theState, theSetup, theDest, ARGB8888Texture{aTexture});
    else
        ScanTriangle(theTarget, theState, theSetup, theDest, GenericTexture{aTexture});
}

// Accepts 32-bit formats whose red, green and blue are 8 bits on byte boundaries, with alpha
// either absent or likewise aligned. These are the assumptions Bytes32Dest relies on.
bool IsBytes32(const SurfaceFormat& theFormat)
{
    if (theFormat.BitCount() != 32)
        return false;
    for (const ChannelLayout* aChannel : {&theFormat.Red(), &theFormat.Green(), &theFormat.Blue()})
        if (aChannel->mBits != 8 || aChannel->mShift % 8 != 0)
            return false;
    const ChannelLayout& anAlpha = theFormat.Alpha();
    return anAlpha.mMask == 0 || (anAlpha.mBits == 8 && anAlpha.mShift % 8 == 0);
}

bool IsR5G6B5(const SurfaceFormat& theFormat)
{
    return theFormat.BitCount() == 16 && theFormat.Red().mMask == 0xF800 &&
           theFormat.Green().mMask == 0x07E0 && theFormat.Blue().mMask == 0x001F &&
           theFormat.Alpha().mMask == 0;
}
// x & (x - 1) clears the lowest set bit, so the result is zero only for a single bit. For example,
// 8 & 7 = 0, but 12 & 11 = 8.
bool IsPowerOfTwo(int32_t theValue)
{
    return theValue > 0 && (theValue & (theValue - 1)) == 0;
}

// Red, green and blue at bits 16, 8 and 0 of a 32-bit word, alpha at 24 or none.
bool IsStandard32(const SurfaceFormat& theFormat)
{
    return theFormat.BitCount() == 32 && !theFormat.IsPalettized() && theFormat.Red().mMask == 0x00FF0000u &&
           theFormat.Green().mMask == 0x0000FF00u && theFormat.Blue().mMask == 0x000000FFu &&
           (theFormat.Alpha().mMask == 0 || theFormat.Alpha().mMask == 0xFF000000u);
}

// A triangle in the span kernels' terms, with the kernel that draws it; false where none
// draws it exactly (other formats, filtering, wrapping a size that is no power of two, or
// numbers past the kernels' 32-bit lanes).
bool MakeSpanTriangle(const TargetView& theTarget, const DrawState& theState, const Setup& theSetup,
                      const Steps& theSteps, const SpanKernels& theKernels, SpanTriangle* theTriangle,
                      SpanFunc* theKernel)
{
    // With no lanes there are no kernels, so the scalar path is used.
    if (theKernels.mLanes == 0)
        return false;
    int aTarget;
    if (IsStandard32(theTarget.mFormat))
        aTarget = SPAN_TARGET_32;
    else if (IsR5G6B5(theTarget.mFormat))
        aTarget = SPAN_TARGET_R5G6B5;
    else
        return false;
    const TextureView& aTexture = theState.mTexture;
    int aTextureKind = SPAN_TEXTURE_NONE;
    SpanTriangle& aTriangle = *theTriangle;
    aTriangle.mTexels = aTexture.mPixels;
    aTriangle.mTexelAlpha = 0;
    if (aTexture.mPixels != nullptr)
    {
        if (IsStandard32(aTexture.mFormat))
            aTextureKind = SPAN_TEXTURE_32;
        else if (IsR5G6B5(aTexture.mFormat))
            aTextureKind = SPAN_TEXTURE_R5G6B5;
        else
            return false;
        const int32_t aBytes = static_cast<int32_t>(aTexture.mFormat.BytesPerPixel());
        // The texel pitch is stored in whole texels, so a pitch that is not a multiple of the
        // texel size cannot be expressed.
        if (aTexture.mPitch % aBytes != 0 || aTexture.mWidth <= 0 || aTexture.mHeight <= 0)
            return false;
        aTriangle.mWrapU = aTexture.mAddressU == Address::WRAP;
        aTriangle.mWrapV = aTexture.mAddressV == Address::WRAP;
        if ((aTriangle.mWrapU && !IsPowerOfTwo(aTexture.mWidth)) ||
            (aTriangle.mWrapV && !IsPowerOfTwo(aTexture.mHeight)))
            return false;
        aTriangle.mTexelPitch = aTexture.mPitch / aBytes;
        aTriangle.mTexelWidth = aTexture.mWidth;
        aTriangle.mTexelHeight = aTexture.mHeight;
        // Set to opaque alpha when the texture has no alpha channel, matching DecodeColor's 255
        // for a missing channel.
        aTriangle.mTexelAlpha = aTexture.mFormat.Alpha().mMask == 0 ? 0xFF000000u : 0;
    }
    // Rests below twice a denominator, and each value a covered pixel takes, fit a lane.
    constexpr int64_t LIMIT = int64_t(1) << 30;
    // 2 * area is the colour denominator. Keeping it below 2^30 keeps remainders below twice a
    // denominator within a 32-bit lane.
    if (2 * theSetup.mArea >= LIMIT)
        return false;
    for (int k = 0; k < theSteps.mAttributes; ++k)
    {
        const RowQuotient& aStep = theSteps.mStepper[k];
        // Steps and corner values must also stay below their limits before the int32 casts below.
        if (std::llabs(aStep.mStepValue) >= LIMIT / 16)
            return false;
        for (const Vertex& aVertex : theSetup.mVertex)
            if (std::llabs(aVertex.mAttribute[k]) >= LIMIT)
                return false;
        aTriangle.mStepValue[k] = static_cast<int32_t>(aStep.mStepValue);
        aTriangle.mStepRest[k] = static_cast<int32_t>(aStep.mStepRest);
        aTriangle.mDenominator[k] = static_cast<int32_t>(aStep.mDenominator);
        // Precomputed advances for 4- and 8-pixel blocks: lanes * step plus the carry from lanes *
        // rest. For example, step 2 with rest 3 over 5 (2.6 per pixel) gives, for 4 lanes, 8 + 12
        // / 5 = 10 with rest 12 % 5 = 2, which is 10.4.
        for (int aBlock = 0; aBlock < 2; ++aBlock)
        {
            const int64_t aLanes = aBlock == 0 ? 4 : 8;
            const int64_t aRests = aLanes * aStep.mStepRest;
            aTriangle.mBlockValue[aBlock][k] =
                static_cast<int32_t>(aLanes * aStep.mStepValue + aRests / aStep.mDenominator);
            aTriangle.mBlockRest[aBlock][k] = static_cast<int32_t>(aRests % aStep.mDenominator);
        }
    }
    // True when all three corners share each colour channel.
    aTriangle.mFlatDiffuse = true;
    for (int k = 0; k < COLOR_ATTRIBUTES; ++k)
        for (int i = 1; i < 3; ++i)
            aTriangle.mFlatDiffuse = aTriangle.mFlatDiffuse &&
                                     theSetup.mVertex[i].mAttribute[k] == theSetup.mVertex[0].mAttribute[k];
    // The weights sum to the area, so equal corners give every pixel their colour exactly.
    int64_t aCorner[COLOR_ATTRIBUTES];
    for (int k = 0; k < COLOR_ATTRIBUTES; ++k)
        aCorner[k] = theSetup.mVertex[0].mAttribute[k];
    // Vertex 0's colour. It stands for every pixel only when mFlatDiffuse is set.
    aTriangle.mDiffuse = PackColor(aCorner);
    aTriangle.mColorOp = theState.mColorOp;
    aTriangle.mAlphaOp = theState.mAlphaOp;
    // (t * 255 + 127) / 255 is t: modulating by opaque white selects the texel.
    if (aTriangle.mFlatDiffuse && aTriangle.mDiffuse == 0xFFFFFFFFu)
    {
        if (aTriangle.mColorOp == StageOp::MODULATE)
            aTriangle.mColorOp = StageOp::TEXTURE;
        if (aTriangle.mAlphaOp == StageOp::MODULATE)
            aTriangle.mAlphaOp = StageOp::TEXTURE;
    }
    aTriangle.mColumns = nullptr;
    aTriangle.mRightColumns = nullptr;
    aTriangle.mRowTexels = nullptr;
    aTriangle.mMixedRows[0][0] = aTriangle.mMixedRows[0][1] = nullptr;
    aTriangle.mMixedRows[1][0] = aTriangle.mMixedRows[1][1] = nullptr;
    aTriangle.mColumnWeights = nullptr;
    // True when u advances exactly one texel per pixel and v not at all, so a row reads
    // consecutive texels of one texel row.
    aTriangle.mUnitRun = aTextureKind != SPAN_TEXTURE_NONE && aTriangle.mStepValue[SPAN_U] == 0x10000 &&
                         aTriangle.mStepRest[SPAN_U] == 0 && aTriangle.mStepValue[SPAN_V] == 0 &&
                         aTriangle.mStepRest[SPAN_V] == 0;
    const SurfaceFormat& aFormat = theTarget.mFormat;
    aTriangle.mUsedBits = aFormat.UsedBits();
    // Opaque alpha is supplied for a target format that has no alpha channel.
    aTriangle.mMissingAlpha = aFormat.Alpha().mMask == 0 ? 0xFF000000u : 0;
    const bool isLinear = aTextureKind != SPAN_TEXTURE_NONE && aTexture.mLinear;
    *theKernel = (isLinear ? theKernels.mLinear
                           : theKernels.mFuncs)[aTarget][aTextureKind][static_cast<int>(theState.mBlend)];
    // A null entry means no kernel for this combination, and DrawTriangle falls back to the scalar
    // path.
    return *theKernel != nullptr;
}

// The triangle's spans through theKernel, row by row. The edges' bounds and the interpolants
// at each row's first pixel are carried from row to row as exact quotients, so that a row
// divides only where its first column moves.
void ScanWithKernel(const TargetView& theTarget, const Setup& theSetup, const Steps& theSteps,
                    const SpanTriangle& theTriangle, SpanFunc theKernel)
{
    // Edge i with positive step needs x >= ceil(-limit / step) = -floor(limit / step), which is
    // -mValue. With negative step it needs x <= floor(limit / |step|), which is mValue. Each
    // edge's bound therefore advances one row at a time by 16 B over |16 A|, without a division
    // per row.
    const uint32_t aBytes = theTarget.mFormat.BytesPerPixel();
    // Edge i bounds a row's columns at limit / |16 A|, limit = 16 B y + C + bias.
    RowQuotient anEdge[3];
    int64_t aLimit[3];
    for (int i = 0; i < 3; ++i)
    {
        aLimit[i] = theSetup.mB[i] * 16 * theSetup.mMinY + theSetup.mC[i] + theSetup.mBias[i];
        const int64_t aStepX = theSteps.mStepX[i];
        // An edge with zero x step needs no quotient, since only its limit's sign matters.
        if (aStepX != 0)
            anEdge[i].Start(aLimit[i], 16 * theSetup.mB[i], std::llabs(aStepX));
    }
    // A covered pixel's weights are 0 or more and sum to the area (below 2^29 here), and the
    // corners' values stay below 2^30, so the sums fit 64 bits. A flat colour needs no
    // quotients.
    const int aFirst = theTriangle.mFlatDiffuse ? COLOR_ATTRIBUTES : 0;
    const int anEnd = std::min(theSteps.mAttributes, ATTRIBUTES);
    RowQuotient aValue[ATTRIBUTES];
    int64_t aColumn = 0; // the column aValue stands at, once started
    bool isStarted = false;
    for (int32_t y = theSetup.mMinY; y <= theSetup.mMaxY; ++y)
    {
        int64_t aLeft = theSetup.mMinX;
        int64_t aRight = theSetup.mMaxX;
        for (int i = 0; i < 3; ++i)
        {
            const int64_t aStepX = theSteps.mStepX[i];
            if (aStepX > 0)
                aLeft = std::max(aLeft, -anEdge[i].mValue);
            else if (aStepX < 0)
                aRight = std::min(aRight, anEdge[i].mValue);
            else if (aLimit[i] < 0)
                aRight = aLeft - 1;
        }
        if (aLeft <= aRight)
        {
            // The first non-empty row divides once in full. Later rows reuse the carried values.
            if (!isStarted)
            {
                StartRowValues(theSetup, theSteps, theTriangle, aLeft, y, aFirst, anEnd, aValue);
                aColumn = aLeft;
                isStarted = true;
            }
            else if (aLeft != aColumn)
            {
                // Along the row to the new first column.
                const int64_t aMove = aLeft - aColumn;
                for (int k = aFirst; k < anEnd; ++k)
                {
                    int64_t aCarry, aRest;
                    Divide64(aValue[k].mRest + aMove * theTriangle.mStepRest[k], aValue[k].mDenominator,
                             &aCarry, &aRest);
                    aValue[k].mValue += aMove * theTriangle.mStepValue[k] + aCarry;
                    aValue[k].mRest = aRest;
                }
                aColumn = aLeft;
            }
            // The values and remainders are narrowed to int32, which the limits checked in
            // MakeSpanTriangle allow.
            SpanStart aStart = {};
            for (int k = aFirst; k < anEnd; ++k)
            {
                aStart.mValue[k] = static_cast<int32_t>(aValue[k].mValue);
                aStart.mRest[k] = static_cast<int32_t>(aValue[k].mRest);
            }
            uint8_t* aPixel =
                theTarget.mPixels + static_cast<intptr_t>(y) * theTarget.mPitch + aLeft * aBytes;
            // The span runs from aLeft to aRight inclusive, so its length is aRight - aLeft + 1.
            theKernel(aPixel, static_cast<int32_t>(aRight - aLeft + 1), aStart, theTriangle);
        }
        // Edges advance on every row, empty or not, so each row's bounds stay aligned with y.
        for (int i = 0; i < 3; ++i)
        {
            aLimit[i] += 16 * theSetup.mB[i];
            if (theSteps.mStepX[i] != 0)
                anEdge[i].Advance();
        }
        // The values advance only once started. Before that there is nothing to carry, and
        // StartRowValues computes the first non-empty row directly.
        if (isStarted)
            for (int k = aFirst; k < anEnd; ++k)
                aValue[k].Advance();
    }
}
} // namespace raster

using namespace raster;

// Draws one triangle, or nothing when MakeSetup rejects it. The kernel path is tried first and
// returns if it drew. Otherwise a destination policy is chosen by format and the scalar scan runs.
void DrawTriangle(const TargetView& theTarget, const DrawState& theState, const D3DTLVERTEX& theFirst,
                  const D3DTLVERTEX& theSecond, const D3DTLVERTEX& theThird)
{
    Setup aSetup;
    if (!MakeSetup(theTarget, theState, theFirst, theSecond, theThird, &aSetup))
        return;
    {
        // Six attributes with a texture and four without. The same Steps feed both the kernel
        // check and ScanWithKernel.
        const Steps aSteps =
            MakeSteps(aSetup, theState.mTexture.mPixels != nullptr ? ATTRIBUTES : COLOR_ATTRIBUTES);
        SpanTriangle aTriangle;
        SpanFunc aKernel = nullptr;
        if (MakeSpanTriangle(theTarget, theState, aSetup, aSteps, ActiveSpanKernels(), &aTriangle, &aKernel))
        {
            ScanWithKernel(theTarget, aSetup, aSteps, aTriangle, aKernel);
            return;
        }
    }
    const SurfaceFormat& aFormat = theTarget.mFormat;
    // A 32-bit byte-aligned target, then R5G6B5, then any other format through the generic decode
    // and encode.
    if (IsBytes32(aFormat))
    {
        Bytes32Dest aDest{aFormat.Red().mShift,   aFormat.Green().mShift,     aFormat.Blue().mShift,
                          aFormat.Alpha().mShift, aFormat.Alpha().mMask != 0, aFormat.UsedBits()};
        ScanWithTexture(theTarget, theState, aSetup, aDest);
    }
    else if (IsR5G6B5(aFormat))
        ScanWithTexture(theTarget, theState, aSetup, R5G6B5Dest());
    else
        ScanWithTexture(theTarget, theState, aSetup, GenericDest{aFormat, aFormat.BytesPerPixel()});
}

// Computes every pixel in the box on its own: the coverage test, then an exact division per
// attribute, with no stepping. It uses the same formulas and rounding as the faster paths, so
// their output should be equal.
void DrawTriangleReference(const TargetView& theTarget, const DrawState& theState,
                           const D3DTLVERTEX& theFirst, const D3DTLVERTEX& theSecond,
                           const D3DTLVERTEX& theThird)
{
    Setup aSetup;
    if (!MakeSetup(theTarget, theState, theFirst, theSecond, theThird, &aSetup))
        return;
    const SurfaceFormat& aFormat = theTarget.mFormat;
    const uint32_t aBytes = aFormat.BytesPerPixel();
    for (int32_t y = aSetup.mMinY; y <= aSetup.mMaxY; ++y)
        for (int32_t x = aSetup.mMinX; x <= aSetup.mMaxX; ++x)
        {
            int64_t aWeight[3];
            bool isCovered = true;
            for (int i = 0; i < 3; ++i)
            {
                aWeight[i] = aSetup.mA[i] * 16 * x + aSetup.mB[i] * 16 * y + aSetup.mC[i];
                // Covered when weight + bias >= 0 for all three edges, following the top-left rule
                // from MakeSetup.
                isCovered = isCovered && aWeight[i] + aSetup.mBias[i] >= 0;
            }
            if (!isCovered)
                continue;
            int64_t aValue[ATTRIBUTES];
            // All six attributes are computed even untextured. Snap set u and v to 0, and
            // SampleTexture then returns white.
            for (int k = 0; k < ATTRIBUTES; ++k)
                aValue[k] =
                    static_cast<int64_t>(FloorDiv(ScaledNumerator(aSetup, k, WeightedSum(aSetup, k, aWeight)),
                                                  static_cast<Wide>(Denominator(aSetup, k))));
            uint8_t* aPixel = theTarget.mPixels + static_cast<intptr_t>(y) * theTarget.mPitch + x * aBytes;
            // The old pixel is always read, since EncodeColor keeps its bits outside the channels.
            const uint32_t anOld = LoadPixel(aPixel, aBytes);
            const uint32_t aTexel = SampleTexture(theState.mTexture, aValue[4], aValue[5]);
            const uint32_t aColor = Shade(theState, aTexel, PackColor(aValue), DecodeColor(anOld, aFormat));
            StorePixel(aPixel, aBytes, EncodeColor(aColor, anOld, aFormat));
        }
}

// Draws a line with one pixel per whole step along its longer axis. Each pixel takes the nearest
// sample on the shorter axis, and attributes are interpolated by distance travelled.
void DrawLine(const TargetView& theTarget, const DrawState& theState, const D3DTLVERTEX& theStart,
              const D3DTLVERTEX& theEnd)
{
    Vertex aStart;
    Vertex anEnd;
    if (!Snap(theStart, theState.mTexture, &aStart) || !Snap(theEnd, theState.mTexture, &anEnd))
        return;
    // On a tie, x is the major axis.
    const bool isXMajor = std::llabs(anEnd.mX - aStart.mX) >= std::llabs(anEnd.mY - aStart.mY);
    const int64_t aMajorStart = isXMajor ? aStart.mX : aStart.mY;
    const int64_t aMajorEnd = isXMajor ? anEnd.mX : anEnd.mY;
    const int64_t aMinorStart = isXMajor ? aStart.mY : aStart.mX;
    const int64_t aMinorEnd = isXMajor ? anEnd.mY : anEnd.mX;
    int64_t aLength = aMajorEnd - aMajorStart;
    // A line with no extent along the major axis draws nothing.
    if (aLength == 0)
        return;
    // Pixel centres c in [start, end) along the direction of travel.
    const int aDirection = aLength > 0 ? 1 : -1;
    // Centres between start and end, start inclusive and end exclusive in the direction of travel.
    // For example, forward from 8 to 40 gives pixels 1 and 2, at 16 and 32. Backward from 40 to 8
    // gives 2 then 1.
    const int64_t aFirst = aDirection > 0 ? CeilDiv(aMajorStart, 16) : FloorDiv(aMajorStart, 16);
    const int64_t aLast = aDirection > 0 ? CeilDiv(aMajorEnd, 16) - 1 : FloorDiv(aMajorEnd, 16) + 1;
    const SurfaceFormat& aFormat = theTarget.mFormat;
    const uint32_t aBytes = aFormat.BytesPerPixel();
    // aLength is made positive, so every later denominator is positive.
    aLength *= aDirection;
    for (int64_t aMajor = aFirst; aDirection > 0 ? aMajor <= aLast : aMajor >= aLast; aMajor += aDirection)
    {
        // The distance travelled, in 1/16 pixel, of aLength in all.
        const int64_t aTravel = (16 * aMajor - aMajorStart) * aDirection;
        // This is floor((minor + 8) / 16) of the exact minor coordinate at this travel, which
        // rounds to the nearest pixel with halves going up. For example, minor 0 to 16 over length
        // 32 at travel 16 gives (8 * 32 + 16 * 16) / 512 = 1.
        const int64_t aMinor =
            FloorDiv((aMinorStart + 8) * aLength + aTravel * (aMinorEnd - aMinorStart), 16 * aLength);
        const int64_t x = isXMajor ? aMajor : aMinor;
        const int64_t y = isXMajor ? aMinor : aMajor;
        // Pixels are clipped one at a time, so a line partly outside the clip still draws its
        // inside pixels.
        if (x < theTarget.mClip.left || x >= theTarget.mClip.right || y < theTarget.mClip.top ||
            y >= theTarget.mClip.bottom)
            continue;
        int64_t aValue[ATTRIBUTES];
        for (int k = 0; k < ATTRIBUTES; ++k)
        {
            // The weights are aLength - aTravel and aTravel, both non-negative. Colours round to
            // nearest and u and v take the floor, as in triangles.
            const Wide aSum = static_cast<Wide>(aStart.mAttribute[k]) * (aLength - aTravel) +
                              static_cast<Wide>(anEnd.mAttribute[k]) * aTravel;
            aValue[k] =
                IsColor(k)
                    ? static_cast<int64_t>(FloorDiv(2 * aSum + aLength, static_cast<Wide>(2 * aLength)))
                    : static_cast<int64_t>(FloorDiv(aSum, static_cast<Wide>(aLength)));
        }
        uint8_t* aPixel = theTarget.mPixels + static_cast<intptr_t>(y) * theTarget.mPitch + x * aBytes;
        const uint32_t anOld = LoadPixel(aPixel, aBytes);
        const uint32_t aTexel = SampleTexture(theState.mTexture, aValue[4], aValue[5]);
        const uint32_t aColor = Shade(theState, aTexel, PackColor(aValue), DecodeColor(anOld, aFormat));
        StorePixel(aPixel, aBytes, EncodeColor(aColor, anOld, aFormat));
    }
}

// theRect must lie within the target, with left <= right and top <= bottom. It is not clipped
// here.
void FillRect(const TargetView& theTarget, const RECT& theRect, uint32_t theColor)
{
    const uint32_t aBytes = theTarget.mFormat.BytesPerPixel();
    // The colour encoded once; only the bits outside the channels come from each pixel.
    const uint32_t anEncoded = EncodeColor(theColor, 0, theTarget.mFormat);
    // The pixel's own width in bits: 0xFFFF for 2 bytes, 0xFFFFFF for 3, and all 32 bits for 4.
    const uint32_t aPixelBits = aBytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * aBytes)) - 1;
    const uint32_t aKept = ~theTarget.mFormat.UsedBits() & aPixelBits;
    const size_t aCount = static_cast<size_t>(theRect.right - theRect.left);
    for (LONG y = theRect.top; y < theRect.bottom; ++y)
    {
        uint8_t* aPixel = theTarget.mPixels + static_cast<intptr_t>(y) * theTarget.mPitch +
                          static_cast<intptr_t>(theRect.left) * aBytes;
        // When every bit belongs to a channel, whole words are filled. The cast to a word pointer
        // needs alignment, so an unaligned row falls through to the later loops.
        if (aKept == 0 && aBytes == 4)
        {
            uint32_t* aWords = reinterpret_cast<uint32_t*>(aPixel);
            if (reinterpret_cast<uintptr_t>(aWords) % alignof(uint32_t) == 0)
            {
                std::fill_n(aWords, aCount, anEncoded);
                continue;
            }
        }
        if (aKept == 0 && aBytes == 2 && reinterpret_cast<uintptr_t>(aPixel) % alignof(uint16_t) == 0)
        {
            std::fill_n(reinterpret_cast<uint16_t*>(aPixel), aCount, static_cast<uint16_t>(anEncoded));
            continue;
        }
        // Bits outside the channels kept, a word at a time (the loop the compiler vectorises).
        if (aBytes == 4 && reinterpret_cast<uintptr_t>(aPixel) % alignof(uint32_t) == 0)
        {
            uint32_t* aWords = reinterpret_cast<uint32_t*>(aPixel);
            for (size_t x = 0; x < aCount; ++x)
                aWords[x] = (aWords[x] & aKept) | anEncoded;
            continue;
        }
        if (aBytes == 2 && reinterpret_cast<uintptr_t>(aPixel) % alignof(uint16_t) == 0)
        {
            uint16_t* aWords = reinterpret_cast<uint16_t*>(aPixel);
            for (size_t x = 0; x < aCount; ++x)
                aWords[x] = static_cast<uint16_t>((aWords[x] & aKept) | anEncoded);
            continue;
        }
        // Three-byte pixels and unaligned rows go through byte-wise loads and stores.
        for (size_t x = 0; x < aCount; ++x, aPixel += aBytes)
            StorePixel(aPixel, aBytes, (LoadPixel(aPixel, aBytes) & aKept) | anEncoded);
    }
}
} // namespace platform::d3d
