// The one display of the application: the DirectDraw objects, the surfaces the game draws
// into and presents from, the screen image, the software cursor's areas and the pixel
// format every software blitter reads (the NativeDisplay fields). Init builds it for a
// window and mode, Redraw presents a frame, Cleanup releases it all.
//
// With mIs3D set, Init starts the Direct3D renderer on the draw surface (a failure gives
// RESULT_3D_FAIL and the application falls back to 2-D) and Redraw ends its scene. The 3-D
// test runs once per display, when the application asks for it, and turns 3-D off by its verdict.
#pragma once

#include "ovraappframework/foundation/CritSect.h"
#include "ovraappframework/foundation/Ratio.h"
#include "ovraappframework/graphics/NativeDisplay.h"
#include "ovraappframework/graphics/Rect.h"
#include "platform/ddraw/DDraw.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ovra
{
class D3DInterface;
class D3DTester;
class DDImage;
class DisplayHost;
class Image;
class MemoryImage;

// The primary surface's masks run blue < green < red.
extern bool gRGBOrder;

class DDInterface : public NativeDisplay
{
public:
    enum Result
    {
        RESULT_OK = 0,
        RESULT_FAIL = 1,
        RESULT_DD_CREATE_FAIL = 2,
        RESULT_SURFACE_FAIL = 3,
        RESULT_EXCLUSIVE_FAIL = 4,
        RESULT_DISPCHANGE_FAIL = 5,
        RESULT_INVALID_COLORDEPTH = 6,
        RESULT_3D_FAIL = 7,
    };

    DisplayHost* mApp;
    D3DInterface* mD3DInterface; // owned, made by the constructor
    D3DTester* mD3DTester;       // owned; null until the first 3-D test
    bool mIs3D;
    CritSect mCritSect;
    std::atomic<bool> mInRedraw; // read by the cursor thread
    IDirectDraw* mDD;
    IDirectDraw7* mDD7;
    IDirectDrawSurface* mPrimarySurface;
    IDirectDrawSurface* mSecondarySurface;
    IDirectDrawSurface* mDrawSurface;
    int mWidth;
    int mHeight;
    Ratio mAspect;
    int mDesktopWidth;
    int mDesktopHeight;
    Ratio mDesktopAspect;
    bool mAspectCorrected;
    int mDisplayWidth;
    int mDisplayHeight;
    Ratio mDisplayAspect;
    TRectangle<int> mPresentationRect;
    int mFullscreenBits;
    uint32_t mRefreshRate;
    uint32_t mMillisecondsPerFrame;
    // 2 * max + 1 entries, entry i = min(i, max), max the channel's largest value.
    std::vector<int> mRedAddTable;
    std::vector<int> mGreenAddTable;
    std::vector<int> mBlueAddTable;
    bool mInitialized;
    HWND mHWnd;
    bool mIsWindowed;
    DDImage* mScreenImage;
    bool mVideoOnlyDraw;
    int mCursorAreaWidth;
    int mCursorAreaHeight;
    std::atomic<int> mNextCursorX; // latest position handed in; written by the cursor thread
    std::atomic<int> mNextCursorY;
    int mCursorX; // where the cursor is drawn
    int mCursorY;
    Image* mCursorImage;
    bool mHasOldCursorArea;
    IDirectDrawSurface* mOldCursorArea;
    IDirectDrawSurface* mNewCursorArea;
    DDImage* mOldCursorAreaImage;
    DDImage* mNewCursorAreaImage;
    std::string mErrorString;
    std::unique_ptr<MemoryImage> mStretchScratch; // see StretchScratch

    // Looks up the DirectDraw entries in the host's library and installs the 3-D target
    // test of the drawing context.
    explicit DDInterface(DisplayHost* theApp);
    DDInterface(const DDInterface&) = delete;
    DDInterface& operator=(const DDInterface&) = delete;
    virtual ~DDInterface();

    int Init(HWND theWindow, bool isWindowed);
    void Cleanup();
    bool Redraw(TRectangle<int>* theClipRect);
    // An image of the given size for the filtered stretch to filter into, which writes every
    // pixel of it as if onto a transparent one. The display keeps it between calls, so that
    // one of the same size costs no allocation and no clearing.
    MemoryImage* StretchScratch(int theWidth, int theHeight);
    DDImage* GetScreenImage() { return mScreenImage; }
    void SetDrawToVideoMemory(bool useVideo);
    // Runs the 3-D test once per display when the application asks; false when none ran.
    bool RunD3DTest(HWND theWindow);
    HRESULT CreateSurface(DDSURFACEDESC2* theDesc, IDirectDrawSurface** theSurface, IUnknown* theOuter);
    void ClearSurface(IDirectDrawSurface* theSurface);
    bool CheckDXError(HRESULT theResult, const char* theStep);
    void Remove3DData(MemoryImage* theImage);
    // Window client coordinates into draw-buffer coordinates; an empty presentation leaves them.
    void RemapMouse(int& theX, int& theY);
    uint32_t GetNativeColor(uint32_t theRGB);
    static std::string ResultToString(int theResult);

    // The software cursor. SetCursorImage: true when the image changed. SetCursorPos is the
    // cursor thread's; the rest run under the lock inside Redraw.
    bool SetCursorImage(Image* theImage);
    void SetCursorPos(int theX, int theY);
    void DrawCursor(IDirectDrawSurface* theSurface, bool isScreen);
    void RestoreCursorArea(IDirectDrawSurface* theSurface, bool isScreen);
    void MoveCursor(IDirectDrawSurface* theSurface, bool isScreen, int theX, int theY);

    // The display images made without naming one belong to; null when none.
    static DDInterface* GetCurrent();
    static void SetCurrent(DDInterface* theDisplay);

private:
    TRectangle<int> CursorArea(int theX, int theY) const;
    // The cursor area at (theX, theY) cut to theClip: relative to the area's corner, and on
    // the surface (moved to screen coordinates with isScreen).
    void CursorRects(int theX, int theY, const TRectangle<int>& theClip, bool isScreen,
                     TRectangle<int>* theLocal, TRectangle<int>* theScreen) const;
    // Copies theScreen of theSurface to theLocal of theArea, a second time cut to the primary.
    bool SaveCursorBackground(IDirectDrawSurface* theArea, IDirectDrawSurface* theSurface,
                              TRectangle<int> theLocal, TRectangle<int> theScreen);
    int InitWindowed(HWND theWindow);
    int InitFullScreen(HWND theWindow);
    int InitDrawSurfaceAndClipper(HWND theWindow, const char* theSurfaceStep, const char* theClipperStep);
    void InitRefreshRate();
    int InitCursorAreas();
    int InitPixelFormat();
    IDirectDrawSurface* MakePlainSurface(int theWidth, int theHeight, DWORD theCaps, HRESULT* theResult);
};
} // namespace Ovra
