// The display's Direct3D 7 renderer: the device on the display's draw surface, the device
// limits it read, the per-frame scene and render states, the transform stack and the set
// of images that own textures. Every failed Direct3D call becomes the process-wide error
// text "step: NAME" and the registry value "Test3D\RuntimeError"; the display's present
// step turns 3-D off when the text is not empty.
//
// Depends on the display (DDInterface) for its objects, lock and host.
#pragma once

#include "ovraappframework/display/TextureData.h"
#include "ovraappframework/foundation/OvraMatrix.h"
#include "ovraappframework/graphics/Point.h"
#include "platform/d3d7/D3D7.h"

#include <atomic>
#include <list>
#include <set>
#include <string>

namespace Ovra
{
class Color;
class DDInterface;
class Image;
class MemoryImage;

// The last attempt to set the render target failed (defined with the application, which
// reads it).
extern std::atomic<bool> gD3DRenderTargetFailed;

// The values every renderer and the texture code share, one copy for the program.
struct D3DGlobals
{
    int mMinTextureWidth = 64;
    int mMinTextureHeight = 64;
    int mMaxTextureWidth = 64;
    int mMaxTextureHeight = 64;
    int mMaxTextureAspectRatio = 1;
    int mSupportedPixelFormats = 0; // PixelFormat bits
    bool mLinearFilter = false;     // the stage-0 filter last sent
    std::string mErrorText;         // the latest failed call since Init or Flush
};
extern D3DGlobals gD3DGlobals;

class D3DInterface
{
public:
    HWND mHWnd;
    int mWidth;
    int mHeight;
    IDirectDraw7* mDD; // the display's; not owned
    IDirectDrawSurface7* mDrawSurface;
    IDirect3D7* mD3D;
    IDirect3DDevice7* mD3DDevice;
    D3DVIEWPORT7 mD3DViewport;
    bool mSceneBegun;
    bool mIsWindowed;
    std::set<MemoryImage*> mImageSet;       // images that own texture data
    std::list<OvraMatrix3> mTransformStack; // the back is the top
    DDInterface* mDisplay;                  // set by Init; null before

    // Resets the texture limits to 64 and the aspect ratio to 1.
    D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;
    virtual ~D3DInterface();

    bool Init(DDInterface* theDisplay);
    bool InitDevice();
    HRESULT UpdateViewport();
    // Begins the frame's scene once; false when nothing can be drawn this frame.
    bool BeginDraw();
    // Ends a begun scene and clears the error text.
    void Flush();
    void SetDrawMode(int theDrawMode, const Color& theColor, Image* theImage);
    static void SetLinearFilter(IDirect3DDevice7* theDevice, bool isLinear);
    void PushTransform(const OvraMatrix3& theTransform, bool concatenate);
    void PopTransform();
    // True when the image has textures to draw with.
    // An image without a pixel gets no texture data.
    bool CreateImageTexture(MemoryImage* theImage);
    HRESULT SelectImageTexture(MemoryImage* theImage);
    void Remove3DData(MemoryImage* theImage);
    // Rebuilds theImage's bits (already allocated) from its textures; false when it has
    // none, they are older than the bits, or a piece cannot be read.
    bool ReadBitsFromTextures(MemoryImage* theImage);
    void Cleanup();
    // Drawing (D3DInterfaceDraw.cpp): pre-transformed vertices in screen pixels, the top of
    // the transform stack applied where a transform is pushed. Nothing is drawn when the
    // scene cannot begin or the image has no textures.
    void Blt(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
             const Color& theColor, int theDrawMode, bool linearFilter);
    void BltF(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
              const TRectangle<int>* theClipRect, const Color& theColor, int theDrawMode);
    void BltMirror(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
                   const Color& theColor, int theDrawMode, bool linearFilter);
    void StretchBlt(Image* theImage, const TRectangle<int>& theDestRect, const TRectangle<int>& theSrcRect,
                    const TRectangle<int>* theClipRect, const Color& theColor, int theDrawMode,
                    bool fastStretch, bool mirror);
    void BltRotated(Image* theImage, float theX, float theY, const TRectangle<int>* theClipRect,
                    const Color& theColor, int theDrawMode, double theRot, float theRotCenterX,
                    float theRotCenterY, const TRectangle<int>& theSrcRect);
    void BltTransformed(Image* theImage, const TRectangle<int>* theClipRect, const Color& theColor,
                        int theDrawMode, const TRectangle<int>& theSrcRect, const OvraMatrix3& theTransform,
                        bool linearFilter, float theX, float theY, bool center);
    void DrawLine(double theStartX, double theStartY, double theEndX, double theEndY, const Color& theColor,
                  int theDrawMode);
    void FillRect(const TRectangle<int>& theRect, const Color& theColor, int theDrawMode);
    void DrawTriangle(const TexturedVertex& p1, const TexturedVertex& p2, const TexturedVertex& p3,
                      const Color& theColor, int theDrawMode);
    void FillPolygon(const TPoint<int>* theVertices, int theNumVertices, const TRectangle<int>* theClipRect,
                     const Color& theColor, int theDrawMode, int theTransX, int theTransY);
    void DrawTexturedTriangles(const TexturedVertex theVertices[][3], int theNumTriangles,
                               const Color& theColor, int theDrawMode, Image* theImage, float theTransX,
                               float theTransY, bool linearFilter);
    void DrawTexturedTriangle(const TexturedVertex& theVertex1, const TexturedVertex& theVertex2,
                              const TexturedVertex& theVertex3, const Color& theColor, int theDrawMode,
                              Image* theImage, bool linearFilter);
    void DrawTexturedTriangleStrip(const TexturedVertex* theVertices, int theNumTriangles,
                                   const Color& theColor, int theDrawMode, Image* theImage, float theTransX,
                                   float theTransY, bool linearFilter);

    // True when theStep failed; records the text and writes it to the registry.
    static bool CheckDXError(HRESULT theError, const char* theStep);

private:
    // BeginDraw, the image's textures and the draw mode; false when nothing can be drawn.
    bool BeginTexturedDraw(Image* theImage, const Color& theColor, int theDrawMode);
};
} // namespace Ovra
