#include "ovraappframework/display/TextureData.h"

#include "ovraappframework/display/D3DInterface.h"

namespace Ovra
{
void ToDDPixelFormat(PixelFormat theFormat, DDPIXELFORMAT& thePixelFormat)
{
    thePixelFormat = {};
    thePixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    switch (theFormat)
    {
    case PixelFormat_A8R8G8B8:
        thePixelFormat.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
        thePixelFormat.dwRGBBitCount = 32;
        thePixelFormat.dwRGBAlphaBitMask = 0xFF000000;
        thePixelFormat.dwRBitMask = 0x00FF0000;
        thePixelFormat.dwGBitMask = 0x0000FF00;
        thePixelFormat.dwBBitMask = 0x000000FF;
        break;
    case PixelFormat_A4R4G4B4:
        thePixelFormat.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
        thePixelFormat.dwRGBBitCount = 16;
        thePixelFormat.dwRGBAlphaBitMask = 0xF000;
        thePixelFormat.dwRBitMask = 0x0F00;
        thePixelFormat.dwGBitMask = 0x00F0;
        thePixelFormat.dwBBitMask = 0x000F;
        break;
    case PixelFormat_R5G6B5:
        thePixelFormat.dwFlags = DDPF_RGB;
        thePixelFormat.dwRGBBitCount = 16;
        thePixelFormat.dwRBitMask = 0xF800;
        thePixelFormat.dwGBitMask = 0x07E0;
        thePixelFormat.dwBBitMask = 0x001F;
        break;
    case PixelFormat_Palette8:
        thePixelFormat.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
        thePixelFormat.dwRGBBitCount = 8;
        break;
    default:
        break;
    }
}

PixelFormat FromDDPixelFormat(const DDPIXELFORMAT& thePixelFormat)
{
    for (PixelFormat aFormat : {PixelFormat_A8R8G8B8, PixelFormat_A4R4G4B4, PixelFormat_R5G6B5})
    {
        DDPIXELFORMAT aRow;
        ToDDPixelFormat(aFormat, aRow);
        if (thePixelFormat.dwFlags == aRow.dwFlags && thePixelFormat.dwRGBBitCount == aRow.dwRGBBitCount &&
            thePixelFormat.dwRGBAlphaBitMask == aRow.dwRGBAlphaBitMask &&
            thePixelFormat.dwRBitMask == aRow.dwRBitMask && thePixelFormat.dwGBitMask == aRow.dwGBitMask &&
            thePixelFormat.dwBBitMask == aRow.dwBBitMask)
            return aFormat;
    }
    if (thePixelFormat.dwFlags == (DDPF_RGB | DDPF_PALETTEINDEXED8) && thePixelFormat.dwRGBBitCount == 8)
        return PixelFormat_Palette8;
    return PixelFormat_Unknown;
}

HRESULT EnumTextureFormatsCallback(LPDDPIXELFORMAT thePixelFormat, LPVOID)
{
    if (thePixelFormat != nullptr)
        gD3DGlobals.mSupportedPixelFormats |= FromDDPixelFormat(*thePixelFormat);
    return D3DENUMRET_OK;
}

TextureData::TextureData()
    : mPalette(nullptr), mImageWidth(0), mImageHeight(0), mColumns(0), mRows(0), mPieceWidth(64),
      mPieceHeight(64), mBitsChangedCount(0), mTextureMemory(0), mMaxU(0.0f), mMaxV(0.0f),
      mPixelFormat(PixelFormat_Unknown), mImageFlags(0)
{
}

TextureData::~TextureData()
{
    ReleaseTextures();
}

void TextureData::ReleaseTextures()
{
    for (TextureDataPiece& aPiece : mPieces)
        if (aPiece.mTexture != nullptr)
            aPiece.mTexture->Release();
    mPieces.clear();
    mTextureMemory = 0;
    if (mPalette != nullptr)
        mPalette->Release();
    mPalette = nullptr;
}

void TextureData::CheckCreateTextures(MemoryImage*, IDirect3DDevice7*, IDirectDraw7*)
{
    // Pieces and their pixels come with the texture code; until then no image gets
    // textures and textured drawing draws nothing.
}
} // namespace Ovra
