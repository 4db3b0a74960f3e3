// The bilinear rotated blit onto the locked surface: one loop template over pixel class,
// mode, colourising and source kind, chosen once per call; the walk is integer additions.
#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/DDSurfacePixels.h"
#include "ovraappframework/display/SurfaceRotateSpans.h"

#include <algorithm>
#include <cmath>

namespace Ovra
{
namespace
{
using namespace surf;

// Draws a source image rotated and bilinearly filtered into the locked surface of a DDImage. When
// direct surface drawing is not possible, it hands the job to the 3D interface or to MemoryImage's
// version. BltRotated clips the source rectangle, computes the rotated destination rectangle and
// fills a RotateWalk with the source pixels and the 16.16 cosine and sine steps. It then fills a
// RotateColor with the destination layout and tint, and picks a RotateMode. For each destination
// row it maps the first pixel back into the source and narrows the span with LimitSpan on both
// axes, so all four taps stay inside the source rectangle. It then runs either a prebuilt function
// from GetSurfaceRotateSpanFuncs or the RotateSpan template.
enum class RotateMode
{
    NormalFast,    // the spread forms and the 32-bit form (needs gRGBOrder)
    NormalGeneric, // masks and shifts
    // Used for a non-white colour under the normal draw mode: the source alphas are scaled by the
    // colour's alpha and the channels by the colour.
    NormalColor,
    // Used for any draw mode other than DrawMode_Normal; it needs valid additive tables, or
    // nothing is drawn.
    Additive,
};

struct RotateColor
{
    uint32_t M[3]; // red, green, blue masks
    // The channel shifts are taken from the DirectDraw interface and used to place each channel's
    // result.
    int S[3];
    int h[3]; // 32, 24, 16 less the channel's bits
    // This is the colour channel plus one, 1..256, the multiplier NormalColor uses; a channel of
    // 255 gives 256, which leaves the channel's scale unchanged.
    uint32_t cPlus1[3];
    // This is the colour channel times alpha over 255, the amount the additive mode adds per
    // channel.
    uint32_t k[3];
    uint32_t ca;
    AddTables mAdd;
};

struct RotateWalk
{
    const uint32_t* mPixels; // 32-bit source, or the colour table
    const uint8_t* mIndices; // palettised source
    std::ptrdiff_t mOrigin;  // theSrcRect's corner
    // The source row length in pixels is the image's full width, not the rectangle's.
    int mStride;
    // W and H are the clipped source rectangle's size, the bounds within which LimitSpan keeps the
    // taps.
    int W;
    int H;
    // These are the cosine and sine of the rotation in 16.16, giving how far the source position
    // moves per destination pixel.
    int64_t cs;
    int64_t sn;
};

template <bool Palettised> inline uint32_t Sample(const RotateWalk& w, std::ptrdiff_t theIndex)
{
    // A palettised source stores byte indices, which are looked up in the colour table.
    if constexpr (Palettised)
        return w.mPixels[w.mIndices[theIndex]];
    else
        return w.mPixels[theIndex];
}

template <class Cls, RotateMode Mode, bool Palettised>
void RotateSpan(typename Cls::Pixel* d, int theCount, int64_t sx, int64_t sy, const RotateWalk& w,
                const RotateColor& c)
{
    for (int i = 0; i < theCount; i++, d++, sx += w.cs, sy += w.sn)
    {
        // This is the index of the top-left tap: the integer parts of the 16.16 position, taken
        // relative to the source rectangle's corner.
        const std::ptrdiff_t anAt =
            w.mOrigin + static_cast<std::ptrdiff_t>(sy >> 16) * w.mStride + (sx >> 16);
        const uint32_t c00 = Sample<Palettised>(w, anAt);
        const uint32_t c10 = Sample<Palettised>(w, anAt + 1);
        const uint32_t c01 = Sample<Palettised>(w, anAt + w.mStride);
        const uint32_t c11 = Sample<Palettised>(w, anAt + w.mStride + 1);
        // The fractions have their low bit forced to 1, so they run 1..0xFFFF and every product of
        // two weights stays below 2^32. With a fraction of 0, 0x10000 * 0x10000 would overflow.
        const uint32_t fx = (static_cast<uint32_t>(sx) & 0xFFFE) + 1;
        const uint32_t fy = (static_cast<uint32_t>(sy) & 0xFFFE) + 1;
        const uint32_t w00 = ((0x10000 - fx) * (0x10000 - fy)) >> 16;
        const uint32_t w10 = ((0x10000 - fy) * fx) >> 16;
        const uint32_t w01 = ((0x10000 - fx) * fy) >> 16;
        const uint32_t w11 = (fx * fy) >> 16;
        // Each tap's weight is scaled by its source alpha, giving a share on a 0..255 scale. Four
        // opaque taps near the centre give 63 + 63 + 63 + 63 = 252, so inv is 4.
        uint32_t a00 = ((c00 >> 24) * w00) >> 16;
        uint32_t a10 = ((c10 >> 24) * w10) >> 16;
        uint32_t a01 = ((c01 >> 24) * w01) >> 16;
        uint32_t a11 = ((c11 >> 24) * w11) >> 16;
        if constexpr (Mode == RotateMode::NormalColor)
        {
            a00 = (a00 * c.ca) >> 8;
            a10 = (a10 * c.ca) >> 8;
            a01 = (a01 * c.ca) >> 8;
            a11 = (a11 * c.ca) >> 8;
        }
        // Returns the alpha-weighted sum of the four taps' bits selected by L. The source is read
        // as 32-bit, with red at bits 16..23.
        auto Sum = [&](uint32_t L)
        { return (c00 & L) * a00 + (c10 & L) * a10 + (c01 & L) * a01 + (c11 & L) * a11; };
        const uint32_t dv = *d;
        // The destination keeps whatever weight the taps' combined alpha leaves, on a 0..256
        // scale.
        const uint32_t inv = 256 - (a00 + a10 + a01 + a11);
        const uint32_t SUMS_MASKS[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
        uint32_t r = 0;
        if constexpr (Mode == RotateMode::NormalFast && Cls::SPREAD)
        {
            // s packs the blended 8-bit red, green and blue as 0x00RRGGBB. t repacks them into the
            // spread 565 form when K is 0x07E0F81F, and into the spread 555 form otherwise.
            const uint32_t s = ((Sum(0x00FF00FF) & 0xFF00FF00) | (Sum(0x0000FF00) & 0x00FF0000)) >> 8;
            const uint32_t t = Cls::K == 0x07E0F81F
                                   ? ((s & 0xFC00) << 11) + ((s >> 8) & 0xF800) + ((s >> 3) & 0x1F)
                                   : ((s & 0xF800) << 10) + ((s >> 9) & 0x7C00) + ((s >> 3) & 0x1F);
            // The spread destination is scaled by inv cut to 0..32, added to t and passed through
            // Fold.
            r = Fold((((Spread(dv, Cls::K) * (inv >> 3)) >> 5) & Cls::K) + t);
        }
        else if constexpr (Mode == RotateMode::NormalFast)
        {
            // The 32-bit form blends red and blue in one lane pair and green in another, so the
            // top byte of the result stays zero.
            r = ((((dv & 0x00FF00FF) * inv) + (Sum(0x00FF00FF) & 0xFF00FF00)) >> 8 & 0x00FF00FF) |
                ((((dv & 0x0000FF00) * inv) + (Sum(0x0000FF00) & 0x00FF0000)) >> 8 & 0x0000FF00);
        }
        else if constexpr (Mode == RotateMode::NormalGeneric)
        {
            // h shifts the channel's alpha-weighted sum down to the channel's bits, and S moves it
            // into place. For 565 red, h 27 and S 11 turn a sum of about 0xFB040000 (red 255,
            // alphas totalling 252) into 31 << 11 = 0xF800.
            for (int ch = 0; ch < 3; ch++)
                r |=
                    ((((dv & c.M[ch]) * inv) >> 8) & c.M[ch]) + ((Sum(SUMS_MASKS[ch]) >> c.h[ch]) << c.S[ch]);
        }
        else if constexpr (Mode == RotateMode::NormalColor)
        {
            // The sum is first dropped by 8 bits, so multiplying by a cPlus1 of up to 256 cannot
            // overflow; h then takes the channel's bits as in the generic form.
            for (int ch = 0; ch < 3; ch++)
                r |= ((((dv & c.M[ch]) * inv) >> 8) & c.M[ch]) +
                     ((((Sum(SUMS_MASKS[ch]) >> 8) * c.cPlus1[ch]) >> c.h[ch]) << c.S[ch]);
        }
        else
        {
            // Red shifts before its product, green and blue after, to stay within 32 bits.
            r = c.mAdd.Channel(0, ((dv & c.M[0]) >> c.S[0]) + (((Sum(0x00FF0000) >> c.h[0]) * c.k[0]) >> 8)) |
                c.mAdd.Channel(1, ((dv & c.M[1]) >> c.S[1]) + ((Sum(0x0000FF00) * c.k[1]) >> (c.h[1] + 8))) |
                c.mAdd.Channel(2, ((dv & c.M[2]) >> c.S[2]) + ((Sum(0x000000FF) * c.k[2]) >> (c.h[2] + 8)));
        }
        *d = static_cast<typename Cls::Pixel>(r);
    }
}

// Whether the tinted span kernels, written for the usual layout of the class, fit c.
template <class Cls> bool HasTintKernel(const RotateColor& c)
{
    // This is the layout each tint kernel is written for, per class. Any other 16-bit class gets
    // zero masks and always fails the check.
    struct Layout
    {
        uint32_t M[3];
        int S[3];
        int h[3];
    };
    const Layout aLayout = Cls::IS32           ? Layout{{0xFF0000, 0xFF00, 0xFF}, {16, 8, 0}, {24, 16, 8}}
                           : Cls::K == C565::K ? Layout{{0xF800, 0x07E0, 0x1F}, {11, 5, 0}, {27, 18, 11}}
                           : Cls::K == C555::K ? Layout{{0x7C00, 0x03E0, 0x1F}, {10, 5, 0}, {27, 19, 11}}
                                               : Layout{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int ch = 0; ch < 3; ch++)
        if (aLayout.M[ch] == 0 || c.M[ch] != aLayout.M[ch] || c.S[ch] != aLayout.S[ch] ||
            c.h[ch] != aLayout.h[ch])
            return false;
    return true;
}

// The span of a row whose 2 x 2 neighbourhoods stay inside the source; false when none.
bool LimitSpan(int64_t thePos, int64_t theStep, int64_t theSize, int64_t theNegativeEnd, int64_t& theStart,
               int64_t& theEnd)
{
    // This only ever narrows theStart and theEnd, so calling it once per axis intersects the two
    // ranges.
    const int64_t anInt = thePos >> 16;
    // When moving left or up, start and end come from dividing by the negative step, and a
    // position whose integer part is already below 0 can only move further out.
    if (theStep <= -1)
    {
        if (anInt < 0)
            return false;
        theStart = std::max(theStart, ((theSize << 16) - 0x27FFF - thePos) / theStep);
        theEnd = std::min(theEnd, (theNegativeEnd - thePos) / theStep);
    }
    else if (theStep >= 1)
    {
        // When moving right or down from a position whose integer part is already at size - 1,
        // there is no room for the right or lower tap.
        if (anInt >= theSize - 1)
            return false;
        theStart = std::max(theStart, (0x10000 - thePos) / theStep);
        theEnd = std::min(theEnd, ((theSize << 16) - 0x17FFF - thePos) / theStep);
    }
    else if (!(thePos >= 0 && thePos < ((theSize - 1) << 16)))
        return false;
    return true;
}

int64_t Fixed(double theValue)
{
    // Truncates toward zero and clamps to int32's range before converting, so a very large input
    // saturates instead of overflowing the cast.
    return static_cast<int64_t>(std::clamp(std::trunc(theValue), -2147483648.0, 2147483647.0));
}
} // namespace

void DDImage::BltRotated(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
                         const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                         double theRot, float theRotCenterX, float theRotCenterY)
{
    // The source is marked drawn before any early return.
    theImage->mDrawn = true;
    if (mNoLock)
        return;
    ScanTransparency();
    if (Is3DTarget(this))
    {
        mDDInterface->mD3DInterface->BltRotated(theImage, theX, theY, &theClipRect, theColor, theDrawMode,
                                                theRot, theRotCenterX, theRotCenterY, theSrcRect);
        return;
    }
    // Drawing that the surface does not allow goes through DrawThroughBits with the memory
    // version.
    if (!SurfaceDrawingAllowed())
    {
        DrawThroughBits(
            [&]
            {
                MemoryImage::BltRotated(theImage, theX, theY, theSrcRect, theClipRect, theColor, theDrawMode,
                                        theRot, theRotCenterX, theRotCenterY);
            });
        return;
    }
    // The span limits keep the taps inside theSrcRect; this keeps theSrcRect inside the image.
    TRectangle<int> aSrcRect = theSrcRect;
    if (!CutSourceToImage(*theImage, aSrcRect))
        return;
    TRectangle<double> aDestRect;
    if (!CalcRotatedDestRect(theX, theY, aSrcRect, theClipRect, theRot, aDestRect, theRotCenterX,
                             theRotCenterY))
        return;
    MemoryImage* aSource = dynamic_cast<MemoryImage*>(theImage);
    // Only a MemoryImage source has pixels to sample, so any other source draws nothing.
    if (aSource == nullptr)
    {
        DeleteNonSurfaceData();
        return;
    }
    aSource->ScanTransparency();
    // The source counts as palettised only when both the table and the indices exist; otherwise
    // its 32-bit bits are sampled.
    const bool isPalettised = aSource->mColorTable != nullptr && aSource->mColorIndices != nullptr;
    RotateWalk w;
    w.mPixels = isPalettised ? aSource->mColorTable : aSource->GetBits();
    w.mIndices = isPalettised ? aSource->mColorIndices : nullptr;
    w.mStride = aSource->mWidth;
    // Tap offsets are relative to this corner, so LimitSpan works in rectangle coordinates 0..W
    // and 0..H.
    w.mOrigin = static_cast<std::ptrdiff_t>(aSrcRect.mY) * w.mStride + aSrcRect.mX;
    w.W = aSrcRect.mWidth;
    w.H = aSrcRect.mHeight;
    const double aCos = std::cos(theRot);
    const double aSin = std::sin(theRot);
    w.cs = Fixed(aCos * 65536);
    w.sn = Fixed(aSin * 65536);
    // A missing pixel buffer returns before locking, so no unlock is owed.
    if (w.mPixels == nullptr || !LockSurface())
        return;
    const DDSURFACEDESC& aDesc = mLockedSurfaceDesc;
    const PixelClass aClass = ClassOf(aDesc);

    RotateColor c;
    c.M[0] = aDesc.ddpfPixelFormat.dwRBitMask;
    c.M[1] = aDesc.ddpfPixelFormat.dwGBitMask;
    c.M[2] = aDesc.ddpfPixelFormat.dwBBitMask;
    c.S[0] = mDDInterface->mRedShift;
    c.S[1] = mDDInterface->mGreenShift;
    c.S[2] = mDDInterface->mBlueShift;
    // h is 32, 24 or 16 less the channel's bits, because the red, green and blue alpha-weighted
    // sums reach up to bits 31, 23 and 15.
    c.h[0] = 32 - mDDInterface->mRedBits;
    c.h[1] = 24 - mDDInterface->mGreenBits;
    c.h[2] = 16 - mDDInterface->mBlueBits;
    c.ca = ClampChannel(theColor.mAlpha);
    const uint32_t aChannels[3] = {ClampChannel(theColor.mRed), ClampChannel(theColor.mGreen),
                                   ClampChannel(theColor.mBlue)};
    for (int ch = 0; ch < 3; ch++)
    {
        c.cPlus1[ch] = aChannels[ch] + 1;
        c.k[ch] = aChannels[ch] * c.ca / 255;
    }
    c.mAdd = MakeAddTables(*mDDInterface, aDesc);
    // Only exact white at full alpha counts as untinted.
    const bool isWhite =
        theColor.mRed == 255 && theColor.mGreen == 255 && theColor.mBlue == 255 && theColor.mAlpha == 255;
    // The fast forms need gRGBOrder and are never chosen for the Other16 class.
    const bool isFast = gRGBOrder && aClass != PixelClass::Other16;
    const RotateMode aMode = theDrawMode != DrawMode_Normal ? RotateMode::Additive
                             : !isWhite                     ? RotateMode::NormalColor
                             : isFast                       ? RotateMode::NormalFast
                                                            : RotateMode::NormalGeneric;
    const SurfaceRotateSpanFuncs& aSpans = GetSurfaceRotateSpanFuncs();
    // The additive mode needs valid tables, while the other modes only need a pixel pointer.
    if (aDesc.lpSurface != nullptr && (aMode != RotateMode::Additive || c.mAdd.Valid()))
        WithPixelClass(
            aClass,
            [&](auto aTag)
            {
                typedef decltype(aTag) Cls;
                // This is decided once per call, since the surface layout does not change during
                // the blit.
                const bool hasTintKernel = HasTintKernel<Cls>(c);
                const SurfaceRotateTint aTint = {c.ca, {c.cPlus1[0], c.cPlus1[1], c.cPlus1[2]}};
                auto aRun = [&](auto aModeTag, auto aPalettisedTag)
                {
                    constexpr RotateMode MODE = decltype(aModeTag)::value;
                    constexpr bool PAL = decltype(aPalettisedTag)::value;
                    // Each row starts at the destination rectangle's left edge, truncated to whole
                    // pixels.
                    const int aX0 = static_cast<int>(aDestRect.mX);
                    const int aY0 = static_cast<int>(aDestRect.mY);
                    uint8_t* aRow = static_cast<uint8_t*>(aDesc.lpSurface) +
                                    static_cast<std::ptrdiff_t>(aY0) * aDesc.lPitch +
                                    static_cast<std::ptrdiff_t>(aX0) * sizeof(typename Cls::Pixel);
                    for (int y = 0; y < aDestRect.mHeight; y++, aRow += aDesc.lPitch)
                    {
                        // This is the offset of the row's first pixel from the rotation centre,
                        // rotated back by the inverse rotation into 16.16 source coordinates.
                        const float dx = static_cast<float>(aX0) - theRotCenterX - theX;
                        const float dy = static_cast<float>(aY0 + y) - theRotCenterY - theY;
                        int64_t sx = Fixed((dx * aCos - dy * aSin + theRotCenterX) * 65536);
                        int64_t sy = Fixed((dy * aCos + dx * aSin + theRotCenterY) * 65536);
                        int64_t aStart = 0;
                        // The candidate span is the whole row, 0 to width - 1, narrowed by the x
                        // limits and then the y limits; a row with nothing left is skipped.
                        int64_t anEnd = static_cast<int64_t>(aDestRect.mWidth - 1.0);
                        if (!LimitSpan(sx, w.cs, w.W, 0x7FFF, aStart, anEnd) ||
                            !LimitSpan(sy, w.sn, w.H, 0, aStart, anEnd) || aStart > anEnd)
                            continue;
                        // The source position is moved to the first kept pixel, so both the
                        // kernels and RotateSpan start there.
                        sx += aStart * w.cs;
                        sy += aStart * w.sn;
                        typename Cls::Pixel* aDest = reinterpret_cast<typename Cls::Pixel*>(aRow) + aStart;
                        const int aCount = static_cast<int>(anEnd - aStart + 1);
                        auto aSpan = [&]
                        { return SurfaceRotateSpan{w.mPixels + w.mOrigin, w.mStride, sx, sy, w.cs, w.sn}; };
                        if constexpr (MODE == RotateMode::NormalFast && !PAL && Cls::IS32)
                            aSpans.mSpan32(aDest, aCount, aSpan());
                        else if constexpr (MODE == RotateMode::NormalFast && !PAL && Cls::K == C565::K)
                            aSpans.mSpan565(aDest, aCount, aSpan());
                        else if constexpr (MODE == RotateMode::NormalFast && !PAL && Cls::K == C555::K)
                            aSpans.mSpan555(aDest, aCount, aSpan());
                        else if constexpr (MODE == RotateMode::NormalColor && !PAL && Cls::IS32)
                        {
                            // The tint kernel is used only when the surface layout matches its
                            // own; otherwise the template loop does the tinting.
                            if (hasTintKernel)
                                aSpans.mTint32(aDest, aCount, aSpan(), aTint);
                            else
                                RotateSpan<Cls, MODE, PAL>(aDest, aCount, sx, sy, w, c);
                        }
                        else if constexpr (MODE == RotateMode::NormalColor && !PAL && Cls::SPREAD)
                        {
                            if (hasTintKernel)
                                (Cls::K == C565::K ? aSpans.mTint565 : aSpans.mTint555)(aDest, aCount,
                                                                                        aSpan(), aTint);
                            else
                                RotateSpan<Cls, MODE, PAL>(aDest, aCount, sx, sy, w, c);
                        }
                        else
                            RotateSpan<Cls, MODE, PAL>(aDest, aCount, sx, sy, w, c);
                    }
                };
                auto aWithKind = [&](auto aModeTag)
                {
                    if (isPalettised)
                        aRun(aModeTag, std::true_type{});
                    else
                        aRun(aModeTag, std::false_type{});
                };
                // The runtime mode becomes a compile-time tag, so each loop is built with only its
                // own mode's branch.
                switch (aMode)
                {
                case RotateMode::NormalFast:
                    // C16 has no fast form, so no NormalFast loop is instantiated for it.
                    if constexpr (!std::is_same_v<Cls, C16>)
                        aWithKind(std::integral_constant<RotateMode, RotateMode::NormalFast>{});
                    break;
                case RotateMode::NormalGeneric:
                    aWithKind(std::integral_constant<RotateMode, RotateMode::NormalGeneric>{});
                    break;
                case RotateMode::NormalColor:
                    aWithKind(std::integral_constant<RotateMode, RotateMode::NormalColor>{});
                    break;
                case RotateMode::Additive:
                    aWithKind(std::integral_constant<RotateMode, RotateMode::Additive>{});
                    break;
                }
            });
    UnlockSurface();
    DeleteNonSurfaceData();
}
} // namespace Ovra
