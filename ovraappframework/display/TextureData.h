// The per-image record of an image's Direct3D textures: a grid of pieces, each a texture
// holding one rectangle of the image. Each software image keeps its own in mTextureData;
// the renderer creates and deletes it.
//
// Only the record itself is here so far: making the pieces and copying pixels into them
// (CheckCreateTextures) does nothing yet, so no image has a texture format.
#pragma once

#include "platform/d3d7/D3D7.h"

#include <vector>

namespace Ovra
{
class MemoryImage;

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
    // Makes the textures current for theImage. Not built yet: does nothing.
    void CheckCreateTextures(MemoryImage* theImage, IDirect3DDevice7* theDevice, IDirectDraw7* theDraw);
};
} // namespace Ovra
