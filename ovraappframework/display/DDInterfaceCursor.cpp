// The software cursor: drawn into each presented frame by Redraw and moved between frames
// on the primary surface by the cursor thread, saving and restoring the pixels under it.
#include "ovraappframework/display/DDInterface.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/graphics/Graphics.h"
#include "platform/win32/Screen.h"

#include <cstring>

namespace Ovra
{
namespace
{
// Converts a position-and-size rectangle into a Win32 RECT with exclusive right and bottom edges;
// for example (10, 20, 32, 32) becomes left 10, top 20, right 42, bottom 52.
RECT ToRect(const TRectangle<int>& theRect)
{
    return {theRect.mX, theRect.mY, theRect.mX + theRect.mWidth, theRect.mY + theRect.mHeight};
}

// Blits theSrcRect of theSource into theDestRect of theDest, waiting while the blitter is busy.
// The cursor code always passes equal sizes, so each call is a plain copy. The result is returned
// so SaveCursorBackground can detect a failed copy.
HRESULT CopyRect(IDirectDrawSurface* theDest, const TRectangle<int>& theDestRect, IDirectDrawSurface* theSource,
                 const TRectangle<int>& theSrcRect)
{
    // Blt only accepts a DDBLTFX that is zeroed and has dwSize set.
    DDBLTFX aFX;
    std::memset(&aFX, 0, sizeof(aFX));
    aFX.dwSize = sizeof(DDBLTFX);
    RECT aDest = ToRect(theDestRect);
    RECT aSrc = ToRect(theSrcRect);
    return theDest->Blt(&aDest, theSource, &aSrc, DDBLT_WAIT, &aFX);
}

// Offsets the rectangle by (theX, theY) and keeps its size.
TRectangle<int> Moved(const TRectangle<int>& theRect, int theX, int theY)
{
    return TRectangle<int>(theRect.mX + theX, theRect.mY + theY, theRect.mWidth, theRect.mHeight);
}
} // namespace

// Centres the cursor area on the point. With a 64x64 area, point (100, 100) gives (68, 68, 64,
// 64). Integer halving puts the extra column or row of an odd size to the right or below.
TRectangle<int> DDInterface::CursorArea(int theX, int theY) const
{
    return TRectangle<int>(theX - mCursorAreaWidth / 2, theY - mCursorAreaHeight / 2, mCursorAreaWidth,
                           mCursorAreaHeight);
}

// Produces two rectangles for one cursor area: theLocal in the coordinates of the cursor-area
// surfaces, and theScreen on the target surface. Both come from the area clipped to theClip. For
// example, area (-10, 5, 64, 64) clipped to (0, 0, 800, 600) gives screen (0, 5, 54, 64) and local
// (10, 0, 54, 64).
void DDInterface::CursorRects(int theX, int theY, const TRectangle<int>& theClip, bool isScreen,
                              TRectangle<int>* theLocal, TRectangle<int>* theScreen) const
{
    const TRectangle<int> anArea = CursorArea(theX, theY);
    const TRectangle<int> aClipped = anArea.Intersection(theClip);
    *theLocal = TRectangle<int>(aClipped.mX - anArea.mX, aClipped.mY - anArea.mY, aClipped.mWidth,
                                aClipped.mHeight);
    *theScreen = aClipped;
    // The primary surface spans the screen, so client coordinates are moved by the window's screen
    // origin. The local rectangle is unaffected.
    if (isScreen)
    {
        POINT anOrigin = {0, 0};
        ClientToScreen(mHWnd, &anOrigin);
        *theScreen = Moved(aClipped, anOrigin.x, anOrigin.y);
    }
}

// Copies the pixels under the cursor from theSurface into theArea. If the whole copy fails, it
// retries with the screen rectangle cut to the primary surface's size. The local rectangle moves
// by as much as the cut moved the screen edge. The result tells whether the saved pixels can later
// be put back.
bool DDInterface::SaveCursorBackground(IDirectDrawSurface* theArea, IDirectDrawSurface* theSurface,
                                       TRectangle<int> theLocal, TRectangle<int> theScreen)
{
    if (SUCCEEDED(CopyRect(theArea, theLocal, theSurface, theScreen)))
        return true;
    // Off the primary's edge: try again with what lies on it.
    DDSURFACEDESC aDesc;
    std::memset(&aDesc, 0, sizeof(aDesc));
    aDesc.dwSize = sizeof(DDSURFACEDESC);
    aDesc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    mPrimarySurface->GetSurfaceDesc(&aDesc);
    const TRectangle<int> aWhole(0, 0, static_cast<int>(aDesc.dwWidth), static_cast<int>(aDesc.dwHeight));
    const TRectangle<int> aCut = theScreen.Intersection(aWhole);
    // Example: screen x -5 cut to 0 moves local x right by 5, and both widths shrink by 5.
    const TRectangle<int> aLocal(theLocal.mX + aCut.mX - theScreen.mX, theLocal.mY + aCut.mY - theScreen.mY,
                                 aCut.mWidth, aCut.mHeight);
    return SUCCEEDED(CopyRect(theArea, aLocal, theSurface, aCut));
}

// Reports true only when the image actually changes. Taking the lock keeps the drawing methods
// below from using an image that is being switched.
bool DDInterface::SetCursorImage(Image* theImage)
{
    AutoCrit aLock(mCritSect);
    if (mCursorImage == theImage)
        return false;
    mCursorImage = theImage;
    return true;
}

// The next position is stored before any lock is taken. While a redraw is in progress, nothing
// more happens here.
void DDInterface::SetCursorPos(int theX, int theY)
{
    mNextCursorX = theX;
    mNextCursorY = theY;
    if (mInRedraw)
        return;
    AutoCrit aLock(mCritSect);
    if (!mInitialized)
        return;
    // With no saved background there is nothing to erase, so the cursor is just drawn at the new
    // point. Otherwise MoveCursor erases and redraws in one step.
    if (!mHasOldCursorArea)
    {
        mCursorX = theX;
        mCursorY = theY;
        DrawCursor(mPrimarySurface, true);
    }
    else
        MoveCursor(mPrimarySurface, true, theX, theY);
}

// Saves the background at (mCursorX, mCursorY) into mOldCursorArea and then draws the image over
// it. If any surface or the image is missing, mHasOldCursorArea is cleared so no later restore or
// move uses stale pixels.
void DDInterface::DrawCursor(IDirectDrawSurface* theSurface, bool isScreen)
{
    AutoCrit aLock(mCritSect);
    if (mCursorImage == nullptr || mPrimarySurface == nullptr || theSurface == nullptr ||
        mOldCursorArea == nullptr || mNewCursorArea == nullptr)
    {
        mHasOldCursorArea = false;
        return;
    }
    const TRectangle<int> anArea = CursorArea(mCursorX, mCursorY);
    TRectangle<int> aLocal, aScreen;
    CursorRects(mCursorX, mCursorY, mPresentationRect, isScreen, &aLocal, &aScreen);
    mHasOldCursorArea = SaveCursorBackground(mOldCursorArea, theSurface, aLocal, aScreen);

    // Centres the image within the area; a 32x32 image in a 64x64 area gets offset 16.
    const int anOffsetX = (mCursorAreaWidth - mCursorImage->GetWidth()) / 2;
    const int anOffsetY = (mCursorAreaHeight - mCursorImage->GetHeight()) / 2;
    // When the target is the software draw surface, the image is drawn straight into mScreenImage
    // at its screen position, with no off-screen composition.
    if (theSurface == mDrawSurface && !mIs3D && mScreenImage != nullptr)
    {
        Graphics g(mScreenImage);
        g.DrawImage(mCursorImage, anArea.mX + anOffsetX, anArea.mY + anOffsetY);
        return;
    }
    // Otherwise the cursor is composed off-screen: the saved background is copied into
    // mNewCursorArea, the image is drawn over it, and the visible part reaches the surface in a
    // single blit.
    CopyRect(mNewCursorArea, aLocal, mOldCursorArea, aLocal);
    {
        Graphics g(mNewCursorAreaImage);
        g.DrawImage(mCursorImage, anOffsetX, anOffsetY);
    }
    CopyRect(theSurface, aScreen, mNewCursorArea, aLocal);
}

// Puts the saved background back and marks it used. The clip here is the draw-buffer size (0, 0,
// mWidth, mHeight), whereas saving clipped to mPresentationRect.
void DDInterface::RestoreCursorArea(IDirectDrawSurface* theSurface, bool isScreen)
{
    AutoCrit aLock(mCritSect);
    if (!mHasOldCursorArea || mPrimarySurface == nullptr || theSurface == nullptr)
        return;
    TRectangle<int> aLocal, aScreen;
    CursorRects(mCursorX, mCursorY, TRectangle<int>(0, 0, mWidth, mHeight), isScreen, &aLocal, &aScreen);
    CopyRect(theSurface, aScreen, mOldCursorArea, aLocal);
    mHasOldCursorArea = false;
}

// Moves the cursor from (mCursorX, mCursorY) to (theX, theY) and expects a saved background at the
// old spot. If the image or a surface is missing, the saved background is dropped instead.
void DDInterface::MoveCursor(IDirectDrawSurface* theSurface, bool isScreen, int theX, int theY)
{
    AutoCrit aLock(mCritSect);
    OVRA_ASSERT_TEXT(mHasOldCursorArea, "mHasOldCursorArea");
    if (mCursorImage == nullptr || mPrimarySurface == nullptr || theSurface == nullptr)
    {
        mHasOldCursorArea = false;
        return;
    }
    TRectangle<int> anOldLocal, anOldScreen, aNewLocal, aNewScreen;
    CursorRects(mCursorX, mCursorY, mPresentationRect, isScreen, &anOldLocal, &anOldScreen);
    CursorRects(theX, theY, mPresentationRect, isScreen, &aNewLocal, &aNewScreen);
    // The new background is read while the old cursor is still on the surface. Where the two areas
    // overlap, the overlap step below replaces those pixels with the true ones.
    SaveCursorBackground(mNewCursorArea, theSurface, aNewLocal, aNewScreen);

    const int anOffsetX = (mCursorAreaWidth - mCursorImage->GetWidth()) / 2;
    const int anOffsetY = (mCursorAreaHeight - mCursorImage->GetHeight()) / 2;
    // The overlap is computed in the old area's local coordinates. For example, dx 10 and dy 0
    // with a 64x64 area give (10, 0, 54, 64), which is (0, 0, 54, 64) in the new area.
    const int dx = theX - mCursorX;
    const int dy = theY - mCursorY;
    const TRectangle<int> anOverlap = TRectangle<int>(dx, dy, mCursorAreaWidth, mCursorAreaHeight)
                                          .Intersection(TRectangle<int>(0, 0, mCursorAreaWidth, mCursorAreaHeight));
    if (anOverlap.mWidth > 0 || anOverlap.mHeight > 0)
    {
        // The new saved background takes the true pixels from the old one, and the old one
        // takes the part of the new cursor that lies in it.
        CopyRect(mNewCursorArea, Moved(anOverlap, -dx, -dy), mOldCursorArea, anOverlap);
        Graphics g(mOldCursorAreaImage);
        g.DrawImage(mCursorImage, dx + anOffsetX, dy + anOffsetY);
    }
    // Erasing the old cursor now shows the true background, including under the coming new cursor.
    CopyRect(theSurface, anOldScreen, mOldCursorArea, anOldLocal);
    const TRectangle<int> anAll(0, 0, mCursorAreaWidth, mCursorAreaHeight);
    // The new background becomes the saved one for the next move or restore.
    CopyRect(mOldCursorArea, anAll, mNewCursorArea, anAll);
    {
        Graphics g(mNewCursorAreaImage);
        g.DrawImage(mCursorImage, anOffsetX, anOffsetY);
    }
    CopyRect(theSurface, aNewScreen, mNewCursorArea, aNewLocal);
    // The position is updated last because both CursorRects calls above needed the old one.
    mCursorX = theX;
    mCursorY = theY;
}
} // namespace Ovra
