/*
 * Keeps the pixels a software-rendered drawing leaves in a screen rectangle and copies them back
 * when the same drawing is asked for again. Draw first runs the drawing callback against a
 * Recorder, an Image that turns each operation and its arguments into a list of 64-bit words. That
 * list, plus the screen, surface, pixel format and rectangle, forms the key. An equal key copies
 * the kept rows into the locked surface. Otherwise the callback draws to the real screen, and the
 * rectangle is read back and kept under the new key.
 */
#include "ovraappframework/display/KeptDrawing.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/foundation/OvraMatrix.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/graphics/MemoryImage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Ovra
{
namespace
{
// Computed in 64 bits so that a large x plus width cannot overflow int.
int64_t Right(const TRectangle<int>& r)
{
    return int64_t(r.mX) + r.mWidth;
}

int64_t Bottom(const TRectangle<int>& r)
{
    return int64_t(r.mY) + r.mHeight;
}

bool IsEmpty(const TRectangle<int>& r)
{
    return r.mWidth <= 0 || r.mHeight <= 0;
}

// theInner within theOuter; an empty one is within anything.
bool Within(const TRectangle<int>& theInner, const TRectangle<int>& theOuter)
{
    return IsEmpty(theInner) || (theInner.mX >= theOuter.mX && theInner.mY >= theOuter.mY &&
                                 Right(theInner) <= Right(theOuter) && Bottom(theInner) <= Bottom(theOuter));
}

// Only opaque white passes, which the blit checks below require for a covering blit.
bool IsWhite(const Color& theColor)
{
    return theColor.mRed == 255 && theColor.mGreen == 255 && theColor.mBlue == 255 && theColor.mAlpha == 255;
}

// Every pixel fully opaque, by transparency flags that are up to date.
bool IsOpaque(Image* theImage)
{
    // Only a MemoryImage qualifies, and its alpha and transparency flags are trusted only when its
    // bits are unchanged since they were set or its mode is forced.
    const auto* anImage = dynamic_cast<const MemoryImage*>(theImage);
    return anImage != nullptr && (!anImage->mBitsChanged || anImage->mForcedMode) && !anImage->mHasAlpha &&
           !anImage->mHasTrans;
}

// The source rectangle must be non-empty and lie entirely inside the image.
bool SourceInside(Image* theImage, const TRectangle<int>& theSrcRect)
{
    return !IsEmpty(theSrcRect) &&
           Within(theSrcRect, TRectangle<int>(0, 0, theImage->mWidth, theImage->mHeight));
}

// The pixels a line may touch.
TRectangle<int> LineBounds(double theStartX, double theStartY, double theEndX, double theEndY)
{
    // Widened by one pixel on the left and top and two on the right and bottom beyond rounding, to
    // cover the pixels a line may reach. A non-finite or huge coordinate fails the range test,
    // even NaN, since its comparisons are false. It then yields a vast rectangle that no drawing
    // rectangle contains, so the drawing is not kept.
    const double aLeft = std::floor(std::min(theStartX, theEndX)) - 1;
    const double aTop = std::floor(std::min(theStartY, theEndY)) - 1;
    const double aRight = std::ceil(std::max(theStartX, theEndX)) + 2;
    const double aBottom = std::ceil(std::max(theStartY, theEndY)) + 2;
    if (!(aLeft > -1e9 && aTop > -1e9 && aRight < 1e9 && aBottom < 1e9))
        return TRectangle<int>(-1000000000, -1000000000, 2000000000, 2000000000);
    return TRectangle<int>(static_cast<int>(aLeft), static_cast<int>(aTop), static_cast<int>(aRight - aLeft),
                           static_cast<int>(aBottom - aTop));
}

TRectangle<int> SpanBounds(const Span* theSpans, int theSpanCount)
{
    TRectangle<int> aBounds;
    // Spans without positive width add nothing to the bounds.
    for (int i = 0; i < theSpanCount; ++i)
        if (theSpans[i].width > 0)
        {
            const TRectangle<int> aSpan(theSpans[i].x, theSpans[i].y, theSpans[i].width, 1);
            aBounds = IsEmpty(aBounds) ? aSpan : aBounds.Union(aSpan);
        }
    return aBounds;
}
} // namespace

// Keeps the arguments of each operation, and whether the drawing may be kept: its first operation
// covers the rectangle opaquely and none reaches outside it.
class KeptDrawing::Recorder : public Image
{
public:
    // mCalls is the key being built; mRect is the rectangle the drawing must stay within;
    // mKeepable records whether every operation so far allows keeping.
    std::vector<uint64_t> mCalls;
    TRectangle<int> mRect;
    bool mKeepable = true;

    // The recorder takes the screen's size, so drawing code sees the same dimensions as on the
    // real screen.
    void Start(int theWidth, int theHeight, const TRectangle<int>& theRect)
    {
        mWidth = theWidth;
        mHeight = theHeight;
        mRect = theRect;
        mCalls.clear();
        mKeepable = true;
    }

    void Put(uint64_t theValue) { mCalls.push_back(theValue); }
    // An int is stored by its 32-bit pattern, so -1 becomes 0xFFFFFFFF rather than being
    // sign-extended.
    void Put(int theValue) { Put(static_cast<uint64_t>(static_cast<uint32_t>(theValue))); }
    void Put(bool theValue) { Put(static_cast<uint64_t>(theValue)); }
    // Floats and doubles are stored by bit pattern, so 0.0 and -0.0 give different keys.
    void Put(float theValue) { Put(static_cast<uint64_t>(std::bit_cast<uint32_t>(theValue))); }
    void Put(double theValue) { Put(std::bit_cast<uint64_t>(theValue)); }
    void Put(const TRectangle<int>& r)
    {
        Put(r.mX);
        Put(r.mY);
        Put(r.mWidth);
        Put(r.mHeight);
    }
    void Put(const Color& c)
    {
        Put(c.mRed);
        Put(c.mGreen);
        Put(c.mBlue);
        Put(c.mAlpha);
    }
    // The picture by identity, serial, size and change count; marked drawn as a real blit marks it.
    void Put(Image* theImage)
    {
        // The pointer is stored first; a null image stores only that word.
        Put(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(theImage)));
        if (theImage == nullptr)
            return;
        theImage->mDrawn = true;
        Put(theImage->mWidth);
        Put(theImage->mHeight);
        // The serial tells a picture made where a freed one stood from it.
        const auto* aMemory = dynamic_cast<const MemoryImage*>(theImage);
        Put(aMemory != nullptr ? aMemory->mSerial : 0);
        // The change count gives a new key after the picture's pixels are edited; images that are
        // not MemoryImage store -1.
        Put(aMemory != nullptr ? aMemory->mBitsChangedCount : -1);
    }

    // An operation of that kind that may change theArea; theCovers: it paints every pixel of the
    // rectangle opaquely whatever lay there.
    void Op(int theKind, const TRectangle<int>& theArea, bool theCovers = false)
    {
        // The first operation must paint the whole rectangle opaquely; otherwise the result would
        // depend on what lay there before.
        if (mCalls.empty() && !theCovers)
            mKeepable = false;
        // Any operation that may reach outside the rectangle would change pixels that are not
        // kept.
        if (!Within(theArea, mRect))
            mKeepable = false;
        // The kind number precedes the arguments, so different operations with the same arguments
        // give different keys.
        Put(theKind);
    }

    bool FillPolygon3D(const TPoint<int>*, int, const TRectangle<int>*, const Color&, int, int, int,
                       bool) override
    {
        return false;
    }
    void FillRect(const TRectangle<int>& theRect, const Color& theColor, int theDrawMode) override
    {
        Op(1, theRect);
        Put(theRect);
        Put(theColor);
        Put(theDrawMode);
    }
    void DrawRect(const TRectangle<int>& theRect, const Color& theColor, int theDrawMode) override
    {
        // An outline reaches one pixel past its width and height, so the checked area is one
        // larger in each.
        Op(2, TRectangle<int>(theRect.mX, theRect.mY, theRect.mWidth + 1, theRect.mHeight + 1));
        Put(theRect);
        Put(theColor);
        Put(theDrawMode);
    }
    void ClearRect(const TRectangle<int>& theRect) override
    {
        Op(3, theRect);
        Put(theRect);
    }
    void DrawLine(double theStartX, double theStartY, double theEndX, double theEndY, const Color& theColor,
                  int theDrawMode) override
    {
        Op(4, LineBounds(theStartX, theStartY, theEndX, theEndY));
        PutLine(theStartX, theStartY, theEndX, theEndY, theColor, theDrawMode);
    }
    void DrawLineAA(double theStartX, double theStartY, double theEndX, double theEndY, const Color& theColor,
                    int theDrawMode) override
    {
        Op(5, LineBounds(theStartX, theStartY, theEndX, theEndY));
        PutLine(theStartX, theStartY, theEndX, theEndY, theColor, theDrawMode);
    }
    void FillScanLines(Span* theSpans, int theSpanCount, const Color& theColor, int theDrawMode) override
    {
        Op(6, SpanBounds(theSpans, theSpanCount));
        PutSpans(theSpans, theSpanCount);
        Put(theColor);
        Put(theDrawMode);
    }
    void FillScanLinesWithCoverage(Span* theSpans, int theSpanCount, const Color& theColor, int theDrawMode,
                                   const uint8_t* theCoverage, int theCoverX, int theCoverY,
                                   int theCoverWidth, int theCoverHeight) override
    {
        Op(7, SpanBounds(theSpans, theSpanCount));
        PutSpans(theSpans, theSpanCount);
        Put(theColor);
        Put(theDrawMode);
        Put(theCoverX);
        Put(theCoverY);
        Put(theCoverWidth);
        Put(theCoverHeight);
        // The coverage bytes (width × height) are packed eight to a word, with the last word
        // zero-padded; 20 bytes give three words, the last holding four.
        const size_t aBytes = theCoverage != nullptr && theCoverWidth > 0 && theCoverHeight > 0
                                  ? static_cast<size_t>(theCoverWidth) * theCoverHeight
                                  : 0;
        for (size_t i = 0; i < aBytes; i += 8)
        {
            uint64_t aWord = 0;
            std::memcpy(&aWord, theCoverage + i, std::min<size_t>(8, aBytes - i));
            Put(aWord);
        }
    }
    void Blt(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect, const Color& theColor,
             int theDrawMode) override
    {
        const TRectangle<int> anArea(theX, theY, theSrcRect.mWidth, theSrcRect.mHeight);
        // A plain blit covers only with an opaque image, a source inside it, opaque white, normal
        // mode, and a destination area that contains the whole rectangle.
        Op(8, anArea,
           theImage != nullptr && IsOpaque(theImage) && SourceInside(theImage, theSrcRect) &&
               IsWhite(theColor) && theDrawMode == DrawMode_Normal && Within(mRect, anArea));
        Put(theImage);
        Put(theX);
        Put(theY);
        Put(theSrcRect);
        Put(theColor);
        Put(theDrawMode);
    }
    void BltF(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
              const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode) override
    {
        Op(9, theClipRect);
        Put(theImage);
        Put(theX);
        Put(theY);
        Put(theSrcRect);
        Put(theClipRect);
        Put(theColor);
        Put(theDrawMode);
    }
    void BltRotated(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
                    const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode, double theRot,
                    float theRotCenterX, float theRotCenterY) override
    {
        Op(10, theClipRect);
        Put(theImage);
        Put(theX);
        Put(theY);
        Put(theSrcRect);
        Put(theClipRect);
        Put(theColor);
        Put(theDrawMode);
        Put(theRot);
        Put(theRotCenterX);
        Put(theRotCenterY);
    }
    void StretchBlt(Image* theImage, const TRectangle<int>& theDestRect, const TRectangle<int>& theSrcRect,
                    const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                    bool fastStretch) override
    {
        // The area is the destination cut to the clip. A stretch covers only when fastStretch is
        // set and the same conditions as a plain blit hold.
        const TRectangle<int> anArea = theDestRect.Intersection(theClipRect);
        Op(11, anArea,
           theImage != nullptr && fastStretch && IsOpaque(theImage) && SourceInside(theImage, theSrcRect) &&
               IsWhite(theColor) && theDrawMode == DrawMode_Normal && Within(mRect, anArea));
        PutStretch(theImage, theDestRect, theSrcRect, theClipRect, theColor, theDrawMode, fastStretch);
    }
    void BltMatrix(Image* theImage, float theX, float theY, const OvraMatrix3& theMatrix,
                   const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                   const TRectangle<int>& theSrcRect, bool linearFilter) override
    {
        Op(12, theClipRect);
        Put(theImage);
        Put(theX);
        Put(theY);
        for (const auto& aRow : theMatrix.m)
            for (float anElement : aRow)
                Put(anElement);
        Put(theClipRect);
        Put(theColor);
        Put(theDrawMode);
        Put(theSrcRect);
        Put(linearFilter);
    }
    void BltTexturedTriangles(Image* theImage, const TexturedVertex theTriangles[][3], int theNumTriangles,
                              const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                              float theTransX, float theTransY, bool linearFilter) override
    {
        Op(13, theClipRect);
        Put(theImage);
        Put(theNumTriangles);
        for (int i = 0; i < theNumTriangles; ++i)
            for (int k = 0; k < 3; ++k)
            {
                const TexturedVertex& v = theTriangles[i][k];
                Put(v.x);
                Put(v.y);
                Put(v.u);
                Put(v.v);
                Put(static_cast<uint64_t>(v.color));
            }
        Put(theClipRect);
        Put(theColor);
        Put(theDrawMode);
        Put(theTransX);
        Put(theTransY);
        Put(linearFilter);
    }
    void BltMirror(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                   const Color& theColor, int theDrawMode) override
    {
        // A mirrored blit occupies the same destination area as a plain one.
        Op(14, TRectangle<int>(theX, theY, theSrcRect.mWidth, theSrcRect.mHeight));
        Put(theImage);
        Put(theX);
        Put(theY);
        Put(theSrcRect);
        Put(theColor);
        Put(theDrawMode);
    }
    void StretchBltMirror(Image* theImage, const TRectangle<int>& theDestRect,
                          const TRectangle<int>& theSrcRect, const TRectangle<int>& theClipRect,
                          const Color& theColor, int theDrawMode, bool fastStretch) override
    {
        Op(15, theDestRect.Intersection(theClipRect));
        PutStretch(theImage, theDestRect, theSrcRect, theClipRect, theColor, theDrawMode, fastStretch);
    }

private:
    void PutLine(double theStartX, double theStartY, double theEndX, double theEndY, const Color& theColor,
                 int theDrawMode)
    {
        Put(theStartX);
        Put(theStartY);
        Put(theEndX);
        Put(theEndY);
        Put(theColor);
        Put(theDrawMode);
    }
    void PutSpans(const Span* theSpans, int theSpanCount)
    {
        Put(theSpanCount);
        for (int i = 0; i < theSpanCount; ++i)
        {
            Put(theSpans[i].x);
            Put(theSpans[i].y);
            Put(theSpans[i].width);
        }
    }
    void PutStretch(Image* theImage, const TRectangle<int>& theDestRect, const TRectangle<int>& theSrcRect,
                    const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                    bool fastStretch)
    {
        Put(theImage);
        Put(theDestRect);
        Put(theSrcRect);
        Put(theClipRect);
        Put(theColor);
        Put(theDrawMode);
        Put(fastStretch);
    }
};

KeptDrawing::KeptDrawing() : mRecorder(std::make_unique<Recorder>()) {}

KeptDrawing::~KeptDrawing() = default;

// Forgetting the key stops the next Draw from matching. The pixel buffer keeps its capacity for
// the next capture.
void KeptDrawing::Drop()
{
    mKey.clear();
}

void KeptDrawing::Release()
{
    Drop();
    // Swapping with an empty vector also frees the pixel memory.
    std::vector<uint8_t>().swap(mPixels);
}

void KeptDrawing::Draw(Graphics* g, const TRectangle<int>& theRect,
                       const std::function<void(Graphics*)>& theDraw)
{
    // When disabled, the drawing goes straight to g and any kept key stays as it was.
    if (!mEnabled)
    {
        theDraw(g);
        return;
    }
    auto* aScreen = dynamic_cast<DDImage*>(g->mDestImage);
    // Only a lockable software DirectDraw screen can be captured. For 3D, other targets, or a
    // rectangle not fully on the screen, the key is dropped and the drawing goes straight to g.
    const bool isSoftware = aScreen != nullptr && !g->Is3D() && aScreen->mDDInterface != nullptr &&
                            !aScreen->mDDInterface->mIs3D && !aScreen->mNoLock &&
                            aScreen->mSurface != nullptr;
    if (!isSoftware || IsEmpty(theRect) ||
        !Within(theRect, TRectangle<int>(0, 0, aScreen->mWidth, aScreen->mHeight)))
    {
        Drop();
        theDraw(g);
        return;
    }

    Recorder& aRecorder = *mRecorder;
    aRecorder.Start(aScreen->mWidth, aScreen->mHeight, theRect);
    // A copy of g, so the recorded run sees the same state and its state changes do not touch g.
    Graphics aRecorded(*g);
    aRecorded.mDestImage = &aRecorder;
    theDraw(&aRecorded);
    // An unkeepable or empty recording, or a failed lock, falls back to drawing normally.
    if (!aRecorder.mKeepable || aRecorder.mCalls.empty() || !aScreen->LockSurface())
    {
        Drop();
        theDraw(g);
        return;
    }

    // The screen's surface and format belong to the key: a new mode or a restored surface draws anew.
    const DDSURFACEDESC aDesc = aScreen->mLockedSurfaceDesc;
    const DDPIXELFORMAT& aFormat = aDesc.ddpfPixelFormat;
    // Bytes per pixel; other depths are drawn normally.
    const int aBytes = aFormat.dwRGBBitCount == 16 ? 2 : aFormat.dwRGBBitCount == 32 ? 4 : 0;
    if (aBytes == 0 || aDesc.lpSurface == nullptr)
    {
        aScreen->UnlockSurface();
        Drop();
        theDraw(g);
        return;
    }
    // The screen, its surface, the pixel format and the rectangle are appended after the
    // operations.
    aRecorder.Put(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(aScreen)));
    IDirectDrawSurface* const aKeySurface = aScreen->mSurface;
    aRecorder.Put(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(aKeySurface)));
    aRecorder.Put(static_cast<uint64_t>(aFormat.dwRGBBitCount));
    aRecorder.Put(static_cast<uint64_t>(aFormat.dwRBitMask));
    aRecorder.Put(static_cast<uint64_t>(aFormat.dwGBitMask));
    aRecorder.Put(static_cast<uint64_t>(aFormat.dwBBitMask));
    aRecorder.Put(theRect);

    // For example, a 100-pixel-wide rectangle at 16 bits gives 200 bytes per row.
    const size_t aRowBytes = static_cast<size_t>(theRect.mWidth) * aBytes;
    // Row start addresses use the surface pitch, which may be larger than the width times the
    // bytes per pixel.
    auto aRow = [&](const DDSURFACEDESC& theDesc, int y)
    {
        return static_cast<uint8_t*>(theDesc.lpSurface) +
               static_cast<std::ptrdiff_t>(theRect.mY + y) * theDesc.lPitch +
               static_cast<std::ptrdiff_t>(theRect.mX) * aBytes;
    };

    // On a match, the kept rows replace drawing and the callback is not run on g.
    if (aRecorder.mCalls == mKey)
    {
        for (int y = 0; y < theRect.mHeight; ++y)
            std::memcpy(aRow(aDesc, y), mPixels.data() + y * aRowBytes, aRowBytes);
        aScreen->UnlockSurface();
        // The surface is the only copy now, as after any drawing on it.
        aScreen->DeleteNonSurfaceData();
        Image* aDest = g->mDestImage;
        const bool is3D = g->mIs3D;
        // Copies the state left by the recorded run into g, as if g had drawn. g's own destination
        // and 3D flag are restored, because the assignment would otherwise set them to the
        // recorder's.
        static_cast<GraphicsState&>(*g) = static_cast<const GraphicsState&>(aRecorded);
        g->mDestImage = aDest;
        g->mIs3D = is3D;
        ++mCopies;
        return;
    }

    // On a miss, the surface is unlocked, the drawing is done for real, and the surface is locked
    // again to read the result back.
    aScreen->UnlockSurface();
    theDraw(g);
    if (!aScreen->LockSurface())
    {
        Drop();
        return;
    }
    // Kept only from the same surface in the same format.
    const DDSURFACEDESC& aDrawn = aScreen->mLockedSurfaceDesc;
    // The result is kept only if the surface and pixel format are still those put in the key.
    if (aDrawn.lpSurface == nullptr || aScreen->mSurface != aKeySurface ||
        aDrawn.ddpfPixelFormat.dwRGBBitCount != aFormat.dwRGBBitCount ||
        aDrawn.ddpfPixelFormat.dwRBitMask != aFormat.dwRBitMask ||
        aDrawn.ddpfPixelFormat.dwGBitMask != aFormat.dwGBitMask ||
        aDrawn.ddpfPixelFormat.dwBBitMask != aFormat.dwBBitMask)
    {
        aScreen->UnlockSurface();
        Drop();
        return;
    }
    mPixels.resize(aRowBytes * theRect.mHeight);
    for (int y = 0; y < theRect.mHeight; ++y)
        std::memcpy(mPixels.data() + y * aRowBytes, aRow(aDrawn, y), aRowBytes);
    aScreen->UnlockSurface();
    // Swapping avoids copying the key. The recorder receives the old key's words, which the next
    // Start clears.
    mKey.swap(aRecorder.mCalls);
    ++mDraws;
}
} // namespace Ovra
