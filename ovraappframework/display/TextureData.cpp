/*
 * Builds and refreshes the Direct3D textures that show a MemoryImage, and can read their pixels
 * back into it. CheckCreateTextures calls CreateTextures only when the image's size, change count
 * or flags differ from what was last built. CreateTextures picks a pixel format from the image and
 * from gD3DGlobals.mSupportedPixelFormats, which EnumTextureFormatsCallback fills. It then lays
 * out a grid of pieces through CreatePieceGrid and GetBestTextureDimensions, creates each piece's
 * surface, and copies converted image rows into it. GetTexture and GetTextureF map image
 * coordinates to a piece and a UV range, and ReadBitsFromTextures undoes the row conversion.
 */
#include "ovraappframework/display/TextureData.h"

#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/graphics/MemoryImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Ovra
{
// The struct is zeroed first, so masks a format does not set stay 0 (R5G6B5 has no alpha mask,
// Palette8 has none at all), and an unlisted format leaves only dwSize set.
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

// Rebuilds each candidate's description and compares flags, bit count and all four masks exactly.
// A surface with extra flags or with its channels in another order gives PixelFormat_Unknown.
// Palette8 is tested on its own because its masks are not compared.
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

// Runs once per enumerated format and ORs the match into the shared set, so PixelFormat values
// serve as bit flags there. CreateTextures tests that set with &. Returning D3DENUMRET_OK keeps
// the enumeration going.
HRESULT EnumTextureFormatsCallback(LPDDPIXELFORMAT thePixelFormat, LPVOID)
{
    if (thePixelFormat != nullptr)
        gD3DGlobals.mSupportedPixelFormats |= FromDDPixelFormat(*thePixelFormat);
    return D3DENUMRET_OK;
}

// The format starts as Unknown, so the first CheckCreateTextures call always builds.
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

// Leaving mPieces empty is one of the conditions that makes the next CreateTextures rebuild the
// grid.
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

namespace
{
// Gives the smallest power of two not below theValue, and 1 for values up to 1; for example, 100
// gives 128.
int NextPowerOfTwo(int theValue)
{
    int aPower = 1;
    while (aPower < theValue)
        aPower <<= 1;
    return aPower;
}

bool IsPowerOfTwo(int theValue)
{
    return theValue > 0 && (theValue & (theValue - 1)) == 0;
}

// Built once on first use, the table gives each extent from 0 to 1023 a piece size. The size is
// the next power of two if that wastes at most 64 texels. Otherwise it starts at half that power
// and halves while s % g is 64 or more and not a power of two. Traces: 200 gives 256 (56 wasted);
// 300 gives 256 with a 44 remainder; 600 passes 512, 256 and 128 (remainder 88 each time) and ends
// at 64 (remainder 24).
const std::array<int, 1024>& GoodTextureSizes()
{
    static const std::array<int, 1024> gGoodTextureSizes = []
    {
        std::array<int, 1024> aSizes{};
        for (int s = 0; s < 1024; s++)
        {
            const int p = NextPowerOfTwo(s);
            if (p - s <= 64)
            {
                aSizes[s] = p;
                continue;
            }
            int g = p / 2;
            while (s % g >= 64 && !IsPowerOfTwo(s % g))
                g /= 2;
            aSizes[s] = g;
        }
        return aSizes;
    }();
    return gGoodTextureSizes;
}

// Keeps the top nibble of each ARGB byte; 0xFF8040C0 becomes 0xF84C.
uint32_t To4444(uint32_t c)
{
    return ((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F);
}

// Keeps the top 5, 6 and 5 bits of red, green and blue and drops alpha; 0xFF8040C0 becomes 0x8218.
uint32_t To565(uint32_t c)
{
    return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F);
}

// ARGB and PALETTEENTRY (red, green, blue, flags bytes) differ by the red and blue bytes.
uint32_t SwapRedBlue(uint32_t c)
{
    // Applying it twice gives back the input, so the same call converts both ways in
    // CreateTextures and in ReadBitsFromTextures.
    return (c & 0xFF00FF00) | ((c >> 16) & 0xFF) | ((c << 16) & 0xFF0000);
}

// The source pixel of theImage at index i: through the colour table when there is one.
struct SourcePixels
{
    const uint32_t* mBits = nullptr;
    const uint32_t* mTable = nullptr;
    const uint8_t* mIndices = nullptr;
    // The index byte is read at the same image-wide index that mBits would use, one byte per
    // pixel.
    uint32_t operator[](int i) const { return mTable != nullptr ? mTable[mIndices[i]] : mBits[i]; }
};
// theIndex is the image-wide index of the run's first pixel; the words are stored unchanged.
void CopyImageToTexture8888(const SourcePixels& theSource, int theIndex, uint8_t* theRow, int theCount)
{
    uint32_t* aTexel = reinterpret_cast<uint32_t*>(theRow);
    for (int i = 0; i < theCount; i++)
        aTexel[i] = theSource[theIndex + i];
}

void CopyImageToTexture4444(const SourcePixels& theSource, int theIndex, uint8_t* theRow, int theCount)
{
    uint16_t* aTexel = reinterpret_cast<uint16_t*>(theRow);
    for (int i = 0; i < theCount; i++)
        aTexel[i] = static_cast<uint16_t>(To4444(theSource[theIndex + i]));
}

void CopyImageToTexture565(const SourcePixels& theSource, int theIndex, uint8_t* theRow, int theCount)
{
    uint16_t* aTexel = reinterpret_cast<uint16_t*>(theRow);
    for (int i = 0; i < theCount; i++)
        aTexel[i] = static_cast<uint16_t>(To565(theSource[theIndex + i]));
}

// Copies raw indices without going through the table; the palette attached to the surface supplies
// the colours.
void CopyImageToTexturePalette8(const uint8_t* theIndices, int theIndex, uint8_t* theRow, int theCount)
{
    std::memcpy(theRow, theIndices + theIndex, static_cast<size_t>(theCount));
}

} // namespace

// Returns 0 for an unknown format, which CopyImageToTexture treats as nothing to copy.
int BytesPerTexel(PixelFormat theFormat)
{
    switch (theFormat)
    {
    case PixelFormat_A8R8G8B8:
        return 4;
    case PixelFormat_A4R4G4B4:
    case PixelFormat_R5G6B5:
        return 2;
    case PixelFormat_Palette8:
        return 1;
    default:
        return 0;
    }
}

// Unbinds stage 0 first and returns null, without creating anything, if that fails. The managed
// texture has exactly the requested size and format. The caller holds the returned reference,
// which ReleaseTextures gives up, and a null return makes CreateTextures stop.
IDirectDrawSurface7* CreateTextureSurface(IDirect3DDevice7* theDevice, IDirectDraw7* theDraw, int theWidth,
                                          int theHeight, PixelFormat theFormat)
{
    if (D3DInterface::CheckDXError(theDevice->SetTexture(0, nullptr), "SetTexture NULL"))
        return nullptr;
    DDSURFACEDESC2 aDesc;
    std::memset(&aDesc, 0, sizeof(aDesc));
    aDesc.dwSize = sizeof(aDesc);
    aDesc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    aDesc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    aDesc.ddsCaps.dwCaps2 = DDSCAPS2_D3DTEXTUREMANAGE;
    aDesc.dwWidth = static_cast<DWORD>(theWidth);
    aDesc.dwHeight = static_cast<DWORD>(theHeight);
    ToDDPixelFormat(theFormat, aDesc.ddpfPixelFormat);
    IDirectDrawSurface7* aSurface = nullptr;
    if (FAILED(theDraw->CreateSurface(&aDesc, &aSurface, nullptr)))
        return nullptr;
    return aSurface;
}

// Copies the image rectangle at (x, y) into the piece, converting each row. Where the image ends
// inside the piece, the last column and the last row are each repeated once, so the texel just
// past the image edge has the edge colour. The rest of the piece's padding is not written.
void CopyImageToTexture(IDirectDrawSurface7* theTexture, MemoryImage* theImage, int x, int y, int theWidth,
                        int theHeight, PixelFormat theFormat)
{
    if (theTexture == nullptr)
        return;
    DDSURFACEDESC2 aDesc;
    std::memset(&aDesc, 0, sizeof(aDesc));
    aDesc.dwSize = sizeof(aDesc);
    if (D3DInterface::CheckDXError(theTexture->Lock(nullptr, &aDesc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr),
                                   "Lock Texture"))
        return;

    // For example, a 300-wide image and a 64-wide piece at x = 256 give w = 44 and extendRight
    // true.
    const int w = std::min(theWidth, theImage->mWidth - x);
    const int h = std::min(theHeight, theImage->mHeight - y);
    const bool extendRight = w < theWidth;
    const bool extendDown = h < theHeight;
    const int aBytes = BytesPerTexel(theFormat);
    uint8_t* aBase = static_cast<uint8_t*>(aDesc.lpSurface);
    // Nothing is copied if the piece holds no image pixels, the lock gave no memory, or the format
    // is unknown; the surface is still unlocked below.
    if (w >= 1 && h >= 1 && aBase != nullptr && aBytes > 0)
    {
        SourcePixels aSource;
        // A paletted image is read through its table for every format, and both pointers must be
        // present for that.
        if (theImage->mColorTable != nullptr && theImage->mColorIndices != nullptr)
        {
            aSource.mTable = theImage->mColorTable;
            aSource.mIndices = theImage->mColorIndices;
        }
        else
            aSource.mBits = theImage->GetBits();
        for (int aRow = 0; aRow < h; aRow++)
        {
            // Rows are stepped by lPitch, which may be larger than width times bytes per texel.
            uint8_t* aDest = aBase + static_cast<ptrdiff_t>(aRow) * aDesc.lPitch;
            const int anIndex = (y + aRow) * theImage->mWidth + x;
            switch (theFormat)
            {
            case PixelFormat_A8R8G8B8:
                CopyImageToTexture8888(aSource, anIndex, aDest, w);
                break;
            case PixelFormat_A4R4G4B4:
                CopyImageToTexture4444(aSource, anIndex, aDest, w);
                break;
            case PixelFormat_R5G6B5:
                CopyImageToTexture565(aSource, anIndex, aDest, w);
                break;
            case PixelFormat_Palette8:
                CopyImageToTexturePalette8(theImage->mColorIndices, anIndex, aDest, w);
                break;
            default:
                break;
            }
            // Texel w exists because w < theWidth, the piece width.
            if (extendRight)
                std::memcpy(aDest + w * aBytes, aDest + (w - 1) * aBytes, static_cast<size_t>(aBytes));
        }
        // Row h exists because h < theHeight; the whole pitch of row h - 1 is copied into it.
        if (extendDown)
            std::memcpy(aBase + static_cast<ptrdiff_t>(h) * aDesc.lPitch,
                        aBase + static_cast<ptrdiff_t>(h - 1) * aDesc.lPitch,
                        static_cast<size_t>(aDesc.lPitch));
    }
    D3DInterface::CheckDXError(theTexture->Unlock(nullptr), "Texture Unlock");
}

// Works on the sizes in place. TEXTUREFLAG_64X64 forces 64×64. With usePow2, interior pieces take
// the table size and edge pieces, or any piece under TEXTUREFLAG_MINSUBDIVIDE, take the next power
// of two; either way a size at or above the device maximum becomes that maximum. The result is
// then raised to the device minimum, and the shorter side doubles until the aspect limit holds.
// With a limit of 8, 512×32 becomes 512×64.
void TextureData::GetBestTextureDimensions(int& theWidth, int& theHeight, bool isEdge, bool usePow2,
                                           int theImageFlags)
{
    if (theImageFlags & TEXTUREFLAG_64X64)
    {
        theWidth = 64;
        theHeight = 64;
        return;
    }
    const D3DGlobals& g = gD3DGlobals;
    int aWidth = theWidth;
    int aHeight = theHeight;
    if (usePow2)
    {
        if (!isEdge && !(theImageFlags & TEXTUREFLAG_MINSUBDIVIDE))
        {
            const std::array<int, 1024>& aSizes = GoodTextureSizes();
            aWidth = aWidth >= g.mMaxTextureWidth ? g.mMaxTextureWidth : aSizes[std::clamp(aWidth, 0, 1023)];
            aHeight =
                aHeight >= g.mMaxTextureHeight ? g.mMaxTextureHeight : aSizes[std::clamp(aHeight, 0, 1023)];
        }
        else
        {
            aWidth = aWidth >= g.mMaxTextureWidth ? g.mMaxTextureWidth : NextPowerOfTwo(aWidth);
            aHeight = aHeight >= g.mMaxTextureHeight ? g.mMaxTextureHeight : NextPowerOfTwo(aHeight);
        }
    }
    aWidth = std::max(aWidth, g.mMinTextureWidth);
    aHeight = std::max(aHeight, g.mMinTextureHeight);
    // The limit is kept as long long so anAspect * aHeight is computed in 64 bits.
    const long long anAspect = g.mMaxTextureAspectRatio;
    if (aWidth > aHeight)
        while (aWidth > anAspect * aHeight)
            aHeight *= 2;
    else if (aHeight > aWidth)
        while (aHeight > anAspect * aWidth)
            aWidth *= 2;
    theWidth = aWidth;
    theHeight = aHeight;
}

// Interior pieces take the size chosen for the whole image, which can be smaller than the image
// and so split it. The last column and the last row get edge sizes chosen for the remainders, and
// the bottom-right corner gets its own. Example, given a device maximum of at least 256, a minimum
// of at most 64 and an aspect limit of at least 4: a 300×200 image gives 256×256 pieces, a 64×256
// right column and a 64×256 corner, in 2 columns and 1 row.
void TextureData::CreatePieceGrid(MemoryImage* theImage)
{
    const int W = theImage->mWidth;
    const int H = theImage->mHeight;
    mPieceWidth = W;
    mPieceHeight = H;
    GetBestTextureDimensions(mPieceWidth, mPieceHeight, false, true, mImageFlags);

    int aRightWidth = mPieceWidth;
    int aRightHeight = mPieceHeight;
    if (W % mPieceWidth > 0)
    {
        aRightWidth = W % mPieceWidth;
        GetBestTextureDimensions(aRightWidth, aRightHeight, true, true, mImageFlags);
    }
    int aBottomWidth = mPieceWidth;
    int aBottomHeight = mPieceHeight;
    if (H % mPieceHeight > 0)
    {
        aBottomHeight = H % mPieceHeight;
        GetBestTextureDimensions(aBottomWidth, aBottomHeight, true, true, mImageFlags);
    }
    int aCornerWidth = aRightWidth;
    int aCornerHeight = aBottomHeight;
    GetBestTextureDimensions(aCornerWidth, aCornerHeight, true, true, mImageFlags);

    mColumns = (W + mPieceWidth - 1) / mPieceWidth;
    mRows = (H + mPieceHeight - 1) / mPieceHeight;
    // Every piece starts with no texture at the interior size. Both loops below write the corner,
    // so it is set last.
    mPieces.assign(static_cast<size_t>(mColumns) * mRows,
                   TextureDataPiece{nullptr, mPieceWidth, mPieceHeight});
    for (int aRow = 0; aRow < mRows; aRow++)
    {
        TextureDataPiece& aPiece = mPieces[static_cast<size_t>(aRow) * mColumns + mColumns - 1];
        aPiece.mWidth = aRightWidth;
        aPiece.mHeight = aRightHeight;
    }
    for (int aColumn = 0; aColumn < mColumns; aColumn++)
    {
        TextureDataPiece& aPiece = mPieces[static_cast<size_t>(mRows - 1) * mColumns + aColumn];
        aPiece.mWidth = aBottomWidth;
        aPiece.mHeight = aBottomHeight;
    }
    mPieces.back().mWidth = aCornerWidth;
    mPieces.back().mHeight = aCornerHeight;
    // These are the image extent in units of the interior piece size; 300 / 256 gives about 1.17.
    mMaxU = static_cast<float>(W) / mPieceWidth;
    mMaxV = static_cast<float>(H) / mPieceHeight;
}

// Takes over the caller's reference. The 1024 bytes (256 four-byte entries) are added only when
// going from no palette to one, so replacing one palette with another leaves the count unchanged.
void TextureData::ReplacePalette(IDirectDrawPalette* thePalette)
{
    // Pieces made earlier would otherwise keep showing the old colours.
    for (TextureDataPiece& aPiece : mPieces)
        if (aPiece.mTexture != nullptr)
            aPiece.mTexture->SetPalette(thePalette);
    if (mPalette != nullptr)
        mPalette->Release();
    else if (thePalette != nullptr)
        mTextureMemory += 1024;
    mPalette = thePalette;
}

// The transparency scan runs before the format choice, which reads mHasAlpha and mHasTrans. R5G6B5
// is used for an image with no alpha or transparency unless TEXTUREFLAG_A8R8G8B8 asks for 32 bits.
// Palette8 is used when the image has indices and a table, the device supports palettes, and the
// palette is created. A4R4G4B4 is used on request or when A8R8G8B8 is missing.
void TextureData::CreateTextures(MemoryImage* theImage, IDirect3DDevice7* theDevice, IDirectDraw7* theDraw)
{
    theImage->DeleteSoftwareBuffers();
    theImage->ScanTransparency();

    int& aSupported = gD3DGlobals.mSupportedPixelFormats;
    PixelFormat aFormat = PixelFormat_A8R8G8B8;
    if (!theImage->mHasAlpha && !theImage->mHasTrans && (aSupported & PixelFormat_R5G6B5) &&
        !(theImage->mTextureFlags & TEXTUREFLAG_A8R8G8B8))
        aFormat = PixelFormat_R5G6B5;

    IDirectDrawPalette* aPalette = nullptr;
    if (theImage->mColorIndices != nullptr && theImage->mColorTable != nullptr &&
        (aSupported & PixelFormat_Palette8))
    {
        PALETTEENTRY anEntries[256];
        // All 256 table entries are read, so the image's colour table must hold 256.
        for (int i = 0; i < 256; i++)
        {
            const uint32_t anEntry = SwapRedBlue(theImage->mColorTable[i]);
            std::memcpy(&anEntries[i], &anEntry, sizeof(anEntry));
        }
        if (SUCCEEDED(theDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, anEntries,
                                             &aPalette, nullptr)) &&
            aPalette != nullptr)
            aFormat = PixelFormat_Palette8;
        else
        {
            aPalette = nullptr;
            // A failed palette clears Palette8 from the shared set, so no later image tries it
            // again.
            aSupported &= ~PixelFormat_Palette8;
        }
    }
    if ((theImage->mTextureFlags & TEXTUREFLAG_A4R4G4B4) && aFormat == PixelFormat_A8R8G8B8 &&
        (aSupported & PixelFormat_A4R4G4B4))
        aFormat = PixelFormat_A4R4G4B4;
    // A4R4G4B4 is the only fallback when A8R8G8B8 is missing.
    if (aFormat == PixelFormat_A8R8G8B8 && !(aSupported & PixelFormat_A8R8G8B8))
        aFormat = PixelFormat_A4R4G4B4;

    // When nothing here changed and the grid exists, the existing surfaces are refilled in place
    // instead of being recreated.
    const bool isRebuilt = mImageWidth != theImage->mWidth || mImageHeight != theImage->mHeight ||
                           mPixelFormat != aFormat || mImageFlags != theImage->mTextureFlags ||
                           mPieces.empty();
    if (isRebuilt)
    {
        ReleaseTextures();
        mPixelFormat = aFormat;
        mImageFlags = theImage->mTextureFlags;
        CreatePieceGrid(theImage);
    }
    // Runs on every pass, so a pass without a palette drops the old one and a paletted pass hands
    // its new palette to the pieces that were kept.
    ReplacePalette(aPalette);

    const int aBytes = BytesPerTexel(aFormat);
    size_t anIndex = 0;
    // Walks the pieces in the same row-major order that CreatePieceGrid laid them out in; anIndex
    // advances once per column.
    for (int y = 0; y < theImage->mHeight; y += mPieceHeight)
        for (int x = 0; x < theImage->mWidth; x += mPieceWidth, anIndex++)
        {
            TextureDataPiece& aPiece = mPieces[anIndex];
            if (isRebuilt || aPiece.mTexture == nullptr)
            {
                aPiece.mTexture =
                    CreateTextureSurface(theDevice, theDraw, aPiece.mWidth, aPiece.mHeight, aFormat);
                if (aPiece.mTexture == nullptr)
                {
                    // With the format set to Unknown, the next CheckCreateTextures call retries.
                    // The surfaces made so far stay in mPieces, and the size and change count are
                    // not recorded.
                    mPixelFormat = PixelFormat_Unknown;
                    return;
                }
                if (mPalette != nullptr)
                    aPiece.mTexture->SetPalette(mPalette);
                // Memory is counted only for surfaces created on this pass.
                mTextureMemory += aPiece.mWidth * aPiece.mHeight * aBytes;
            }
            CopyImageToTexture(aPiece.mTexture, theImage, x, y, aPiece.mWidth, aPiece.mHeight, aFormat);
        }
    mImageWidth = theImage->mWidth;
    mImageHeight = theImage->mHeight;
    // Recording the change count lets CheckCreateTextures skip later calls until the image's bits
    // change.
    mBitsChangedCount = theImage->mBitsChangedCount;
    mPixelFormat = aFormat;
}

void TextureData::CheckCreateTextures(MemoryImage* theImage, IDirect3DDevice7* theDevice,
                                      IDirectDraw7* theDraw)
{
    // An empty image keeps whatever pieces were built before.
    if (theImage->mWidth < 1 || theImage->mHeight < 1)
        return; // a grid needs a column and a row; such an image draws nothing
    // A format of Unknown (never built, or a failed build) always leads to a rebuild.
    if (mPixelFormat != PixelFormat_Unknown && theImage->mWidth == mImageWidth &&
        theImage->mHeight == mImageHeight && theImage->mBitsChangedCount == mBitsChangedCount &&
        theImage->mTextureFlags == mImageFlags)
        return;
    CreateTextures(theImage, theDevice, theDraw);
}

// Finds the piece holding (x, y), which must lie inside the grid because the index is not checked,
// and clips the request to that piece. UVs are fractions of the piece's full size. Example: x =
// 270 with 256-wide pieces on a 64-wide edge piece gives left 14; a width of 100 is clipped to 50,
// with u1 = 14/64 and u2 = 1.
IDirectDrawSurface7* TextureData::GetTexture(int x, int y, int& theWidth, int& theHeight, float& u1,
                                             float& v1, float& u2, float& v2)
{
    const int aColumn = x / mPieceWidth;
    const int aRow = y / mPieceHeight;
    TextureDataPiece& aPiece = mPieces[static_cast<size_t>(aRow) * mColumns + aColumn];
    const int aLeft = x % mPieceWidth;
    const int aTop = y % mPieceHeight;
    const int aRight = std::min(aLeft + theWidth, aPiece.mWidth);
    const int aBottom = std::min(aTop + theHeight, aPiece.mHeight);
    theWidth = aRight - aLeft;
    theHeight = aBottom - aTop;
    u1 = static_cast<float>(aLeft) / aPiece.mWidth;
    v1 = static_cast<float>(aTop) / aPiece.mHeight;
    u2 = static_cast<float>(aRight) / aPiece.mWidth;
    v2 = static_cast<float>(aBottom) / aPiece.mHeight;
    return aPiece.mTexture;
}

// Same as GetTexture, but the fractional part of x and y is kept, so u1 and v1 can fall between
// texels.
IDirectDrawSurface7* TextureData::GetTextureF(float x, float y, float& theWidth, float& theHeight, float& u1,
                                              float& v1, float& u2, float& v2)
{
    const int aColumn = static_cast<int>(x / mPieceWidth);
    const int aRow = static_cast<int>(y / mPieceHeight);
    TextureDataPiece& aPiece = mPieces[static_cast<size_t>(aRow) * mColumns + aColumn];
    const float aLeft = x - static_cast<float>(aColumn * mPieceWidth);
    const float aTop = y - static_cast<float>(aRow * mPieceHeight);
    float aRight = aLeft + theWidth;
    float aBottom = aTop + theHeight;
    if (aRight > aPiece.mWidth)
        aRight = static_cast<float>(aPiece.mWidth);
    if (aBottom > aPiece.mHeight)
        aBottom = static_cast<float>(aPiece.mHeight);
    theWidth = aRight - aLeft;
    theHeight = aBottom - aTop;
    u1 = aLeft / aPiece.mWidth;
    v1 = aTop / aPiece.mHeight;
    u2 = aRight / aPiece.mWidth;
    v2 = aBottom / aPiece.mHeight;
    return aPiece.mTexture;
}

namespace
{
// Each nibble goes to the top of its byte and the low nibble becomes 0, so 0xF84C becomes
// 0xF08040C0. A round trip of 0xFF8040C0 therefore loses its low bits.
uint32_t From4444(uint32_t p)
{
    return ((p & 0xF000) << 16) | ((p & 0x0F00) << 12) | ((p & 0x00F0) << 8) | ((p & 0x000F) << 4);
}

uint32_t From565(uint32_t p)
{
    // Alpha is forced to 0xFF and each field is shifted to the top of its byte; 0x8218 gives back
    // 0xFF8040C0.
    return 0xFF000000 | ((p >> 11) << 19) | ((p & 0x07E0) << 5) | ((p & 0x001F) << 3);
}

void CopyTexture8888ToBits(const uint8_t* theRow, uint32_t* theBits, int theCount)
{
    std::memcpy(theBits, theRow, static_cast<size_t>(theCount) * 4);
}

void CopyTexture4444ToBits(const uint8_t* theRow, uint32_t* theBits, int theCount)
{
    const uint16_t* aTexel = reinterpret_cast<const uint16_t*>(theRow);
    for (int i = 0; i < theCount; i++)
        theBits[i] = From4444(aTexel[i]);
}

void CopyTexture565ToBits(const uint8_t* theRow, uint32_t* theBits, int theCount)
{
    const uint16_t* aTexel = reinterpret_cast<const uint16_t*>(theRow);
    for (int i = 0; i < theCount; i++)
        theBits[i] = From565(aTexel[i]);
}

void CopyTexturePalette8ToBits(const uint8_t* theRow, uint32_t* theBits, int theCount,
                               const uint32_t* theTable)
{
    for (int i = 0; i < theCount; i++)
        theBits[i] = theTable[theRow[i]];
}
} // namespace

// Works only when the textures hold the image's current bits and their format is known. A missing
// piece or a failed lock returns false, possibly after rows from earlier pieces were already
// written. Only image pixels are written, because w and h clip off each piece's padding.
bool D3DInterface::ReadBitsFromTextures(MemoryImage* theImage)
{
    TextureData* aData = theImage->mTextureData;
    if (aData == nullptr || aData->mBitsChangedCount != theImage->mBitsChangedCount ||
        aData->mPixelFormat == PixelFormat_Unknown)
        return false;
    uint32_t* aBits = theImage->GetBits();
    for (int aRow = 0; aRow < aData->mRows; aRow++)
        for (int aColumn = 0; aColumn < aData->mColumns; aColumn++)
        {
            TextureDataPiece& aPiece = aData->mPieces[static_cast<size_t>(aRow) * aData->mColumns + aColumn];
            if (aPiece.mTexture == nullptr)
                return false;
            DDSURFACEDESC2 aDesc;
            std::memset(&aDesc, 0, sizeof(aDesc));
            aDesc.dwSize = sizeof(aDesc);
            if (CheckDXError(aPiece.mTexture->Lock(nullptr, &aDesc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr),
                             "Lock Texture"))
                return false;
            const int x = aColumn * aData->mPieceWidth;
            const int y = aRow * aData->mPieceHeight;
            const int w = std::min(aPiece.mWidth, theImage->mWidth - x);
            const int h = std::min(aPiece.mHeight, theImage->mHeight - y);
            // The table is read again for each piece and stays all zero when the texture has no
            // palette or GetEntries fails.
            uint32_t aTable[256] = {};
            if (aData->mPixelFormat == PixelFormat_Palette8 && aData->mPalette != nullptr)
            {
                PALETTEENTRY anEntries[256];
                if (SUCCEEDED(aData->mPalette->GetEntries(0, 0, 256, anEntries)))
                    for (int i = 0; i < 256; i++)
                    {
                        uint32_t anEntry;
                        std::memcpy(&anEntry, &anEntries[i], sizeof(anEntry));
                        aTable[i] = SwapRedBlue(anEntry);
                    }
            }
            const uint8_t* aBase = static_cast<const uint8_t*>(aDesc.lpSurface);
            // A lock that gave no memory writes nothing, but the surface is still unlocked after
            // the loop.
            for (int r = 0; r < h && aBase != nullptr; r++)
            {
                const uint8_t* aSource = aBase + static_cast<ptrdiff_t>(r) * aDesc.lPitch;
                uint32_t* aDest = aBits + static_cast<ptrdiff_t>(y + r) * theImage->mWidth + x;
                switch (aData->mPixelFormat)
                {
                case PixelFormat_A8R8G8B8:
                    CopyTexture8888ToBits(aSource, aDest, w);
                    break;
                case PixelFormat_A4R4G4B4:
                    CopyTexture4444ToBits(aSource, aDest, w);
                    break;
                case PixelFormat_R5G6B5:
                    CopyTexture565ToBits(aSource, aDest, w);
                    break;
                case PixelFormat_Palette8:
                    CopyTexturePalette8ToBits(aSource, aDest, w, aTable);
                    break;
                default:
                    break;
                }
            }
            CheckDXError(aPiece.mTexture->Unlock(nullptr), "Texture Unlock");
        }
    return true;
}
} // namespace Ovra
