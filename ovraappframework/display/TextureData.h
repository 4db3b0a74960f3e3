// The per-image record of an image's Direct3D textures: a grid of pieces, each a texture
// holding one rectangle of the image. Each software image keeps its own in mTextureData;
// the renderer creates and deletes it. Piece sizes follow the device limits (gD3DGlobals)
// and a table of good sizes per image side; the format follows the image's transparency,
// its texture flags and the formats the device offers.
#pragma once

#include "ovraappframework/graphics/Rect.h"
#include "ovraappframework/graphics/TexturedVertex.h"
#include "platform/d3d7/D3D7.h"

#include <vector>

namespace Ovra
{
class Color;
class MemoryImage;
class OvraMatrix3;

// Texture and surface formats as bit flags.
enum PixelFormat
{
    PixelFormat_Unknown = 0,
    PixelFormat_A8R8G8B8 = 1,
    PixelFormat_A4R4G4B4 = 2,
    PixelFormat_R5G6B5 = 4,
    PixelFormat_Palette8 = 8,
};

// Fills thePixelFormat (size 32, every other field 0) for one format; another value leaves
// only the size set.
void ToDDPixelFormat(PixelFormat theFormat, DDPIXELFORMAT& thePixelFormat);
// The format whose flags, bit count and masks all match (flags and bit count for the
// palettised one); PixelFormat_Unknown when none does.
PixelFormat FromDDPixelFormat(const DDPIXELFORMAT& thePixelFormat);
// For EnumTextureFormats: adds each offered format to the supported set, never stops.
HRESULT EnumTextureFormatsCallback(LPDDPIXELFORMAT thePixelFormat, LPVOID theContext);

struct TextureDataPiece
{
    IDirectDrawSurface7* mTexture = nullptr; // owned reference
    int mWidth = 0;
    int mHeight = 0;
};

// Texture flags of an image (MemoryImage::mTextureFlags).
enum TextureFlag
{
    TEXTUREFLAG_MINSUBDIVIDE = 1, // regular pieces: the next power of two, not the table
    TEXTUREFLAG_64X64 = 2,        // every piece 64 x 64
    TEXTUREFLAG_A4R4G4B4 = 4,     // A4R4G4B4 instead of A8R8G8B8 when offered
    TEXTUREFLAG_A8R8G8B8 = 8,     // an opaque image keeps an alpha format
};

// Bytes per texel of a texture format; 0 for none.
int BytesPerTexel(PixelFormat theFormat);
// A Direct3D-managed texture of theFormat; null when it cannot be made.
IDirectDrawSurface7* CreateTextureSurface(IDirect3DDevice7* theDevice, IDirectDraw7* theDraw, int theWidth,
                                          int theHeight, PixelFormat theFormat);
// Copies the image rectangle (x, y, theWidth, theHeight), cut at the image's edges, into the
// texture's top-left; the texel column and row just past a cut edge repeat the edge.
void CopyImageToTexture(IDirectDrawSurface7* theTexture, MemoryImage* theImage, int x, int y, int theWidth,
                        int theHeight, PixelFormat theFormat);

class TextureData
{
public:
    std::vector<TextureDataPiece> mPieces; // row-major, mColumns x mRows
    IDirectDrawPalette* mPalette;          // owned; shared by the pieces of a palettised image
    int mImageWidth;
    int mImageHeight;
    int mColumns;
    int mRows;
    int mPieceWidth;
    int mPieceHeight;
    int mBitsChangedCount;
    int mTextureMemory; // bytes
    float mMaxU;
    float mMaxV;
    PixelFormat mPixelFormat; // PixelFormat_Unknown: no textures
    int mImageFlags;

    TextureData();
    ~TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    // Releases every piece's texture and the palette.
    void ReleaseTextures();
    // A wanted piece size into a texture size: the good-size table (or the next power of
    // two for edges and TEXTUREFLAG_MINSUBDIVIDE), the device limits and aspect ratio.
    static void GetBestTextureDimensions(int& theWidth, int& theHeight, bool isEdge, bool usePow2,
                                         int theImageFlags);
    // The piece sizes and mPieces for theImage's size, without textures.
    void CreatePieceGrid(MemoryImage* theImage);
    // Chooses the format, rebuilds the grid and textures when size, format or flags
    // changed, and copies the pixels. On a failed texture mPixelFormat stays unknown.
    void CreateTextures(MemoryImage* theImage, IDirect3DDevice7* theDevice, IDirectDraw7* theDraw);
    // CreateTextures unless the textures are current for theImage.
    void CheckCreateTextures(MemoryImage* theImage, IDirect3DDevice7* theDevice, IDirectDraw7* theDraw);
    // The piece under image point (x, y) and how much of the span (theWidth, theHeight)
    // from there it holds (written back), with its texture coordinates.
    IDirectDrawSurface7* GetTexture(int x, int y, int& theWidth, int& theHeight, float& u1, float& v1,
                                    float& u2, float& v2);
    IDirectDrawSurface7* GetTextureF(float x, float y, float& theWidth, float& theHeight, float& u1,
                                     float& v1, float& u2, float& v2);

    // Drawing (D3DInterfaceDraw.cpp). Blt: the source rectangle, cut to the image, as one
    // quad per piece it crosses, top-left at (x, y) less half a pixel.
    void Blt(IDirect3DDevice7* theDevice, float x, float y, const TRectangle<int>& theSrcRect,
             const Color& theColor);
    // The same quads through theTransform; clipped fans where a corner leaves theClipRect.
    void BltTransformed(IDirect3DDevice7* theDevice, const OvraMatrix3& theTransform,
                        const TRectangle<int>& theSrcRect, const Color& theColor,
                        const TRectangle<int>* theClipRect, float x, float y, bool center);
    // Triangles with u and v over the whole image (0 to 1).
    void BltTriangles(IDirect3DDevice7* theDevice, const TexturedVertex theVertices[][3], int theNumTriangles,
                      DWORD theColor, float tx, float ty);

private:
    // Gives every piece thePalette and keeps it in place of the old one.
    void ReplacePalette(IDirectDrawPalette* thePalette);
};
} // namespace Ovra
