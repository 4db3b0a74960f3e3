/*
 * Tests how TextureData splits an image into texture pieces and how the renderer turns
 * MemoryImages into textures. It covers piece sizes, the choice of pixel format, palettes and a
 * failed palette, colour conversions, edge texels, the refresh of existing textures and an image
 * with no pixels. The size limits and the supported-format mask live in the global gD3DGlobals, so
 * SetLimits changes them for every later texture in the process. The fixture sets them in SetUp,
 * and the plain tests put DEFAULT_LIMITS back when they finish. TextureTest owns its images in
 * mImages, and Textures runs CreateImageTexture and reports the format that resulted.
 */
#include "DisplayFixture.h"

#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/display/TextureData.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "platform/d3d7/D3DStandIn.h"

#include <algorithm>
#include <vector>

using namespace displaytest;
using Ovra::gD3DGlobals;
using Ovra::PixelFormat;
using Ovra::TextureData;

namespace
{
// Minimum and maximum apply to width and height alike; mAspect caps how much longer one side of a
// piece may be than the other.
struct Limits
{
    int mMin;
    int mMax;
    int mAspect;
};

// Writes process-wide globals, so whatever it sets stays in force until the next call.
void SetLimits(const Limits& theLimits)
{
    gD3DGlobals.mMinTextureWidth = gD3DGlobals.mMinTextureHeight = theLimits.mMin;
    gD3DGlobals.mMaxTextureWidth = gD3DGlobals.mMaxTextureHeight = theLimits.mMax;
    gD3DGlobals.mMaxTextureAspectRatio = theLimits.mAspect;
}

// With minimum and maximum both 64, every piece is 64 by 64.
const Limits DEFAULT_LIMITS = {64, 64, 1};
const Limits WIDE_LIMITS = {1, 1024, 8};
// Sides between 1 and 1024 allow a ratio of at most 1024, far under this aspect limit, so the
// aspect rule never binds.
const Limits FREE_LIMITS = {1, 1024, 65536};

// A windowed 3-D display on the software device; images registered with its host.
class TextureTest : public DisplayTest
{
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // The display is made current and switched to 3-D before InitWindowed, so the renderer
        // exists once it starts.
        Ovra::DDInterface::SetCurrent(mDisplay.get());
        mDisplay->mIs3D = true;
        InitWindowed(platform::DesktopFormat::X8R8G8B8);
        mRenderer = mDisplay->mD3DInterface;
        SetLimits(FREE_LIMITS);
        // The mask is set again for each test, so a format dropped at run time in one test does
        // not carry into the next.
        gD3DGlobals.mSupportedPixelFormats = 15;
    }

    void TearDown() override
    {
        // Images are destroyed first, while the display is still current; the error text is
        // cleared so it does not show up in a later test.
        mImages.clear();
        Ovra::DDInterface::SetCurrent(nullptr);
        gD3DGlobals.mErrorText.clear();
        DisplayTest::TearDown();
    }

    Ovra::MemoryImage* MakeImage(int theWidth, int theHeight, uint32_t theColor)
    {
        mImages.push_back(std::make_unique<Ovra::MemoryImage>(&mHost));
        Ovra::MemoryImage* anImage = mImages.back().get();
        anImage->Create(theWidth, theHeight);
        std::fill(anImage->GetBits(), anImage->GetBits() + theWidth * theHeight, theColor);
        // Marks the filled bits as new, so the texture code treats them as changed.
        anImage->MarkBitsChanged();
        return anImage;
    }

    // Textures for theImage through the renderer; their format.
    PixelFormat Textures(Ovra::MemoryImage* theImage)
    {
        mRenderer->CreateImageTexture(theImage);
        // PixelFormat_Unknown stands for no texture data at all.
        return theImage->mTextureData != nullptr ? theImage->mTextureData->mPixelFormat
                                                 : Ovra::PixelFormat_Unknown;
    }

    Ovra::D3DInterface* mRenderer = nullptr;
    std::vector<std::unique_ptr<Ovra::MemoryImage>> mImages;
};

std::vector<uint32_t> ReadTexture(IDirectDrawSurface7* theTexture)
{
    std::vector<uint32_t> aTexels;
    DDSURFACEDESC2 aDesc = {};
    aDesc.dwSize = sizeof(aDesc);
    // On a failed lock the result is empty.
    if (theTexture->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr) != DD_OK)
        return aTexels;
    // The texel width comes from the surface's own bit count, 2 bytes for the 16-bit formats and 4
    // for A8R8G8B8; rows are lPitch bytes apart, which may exceed the visible width.
    const uint32_t aBytes = aDesc.ddpfPixelFormat.dwRGBBitCount / 8;
    for (DWORD y = 0; y < aDesc.dwHeight; y++)
        for (DWORD x = 0; x < aDesc.dwWidth; x++)
        {
            uint32_t aValue = 0;
            std::memcpy(&aValue, static_cast<uint8_t*>(aDesc.lpSurface) + y * aDesc.lPitch + x * aBytes,
                        aBytes);
            aTexels.push_back(aValue);
        }
    theTexture->Unlock(nullptr);
    return aTexels;
}
} // namespace

TEST(TextureSizes, GoodSizeTable)
{
    SetLimits(FREE_LIMITS);
    // Each row gives a side length and the size chosen for a square of that side. The choice is
    // not always the next power of two: 129 gives 128, and 577 gives 64.
    const int ROWS[][2] = {{63, 64},   {100, 128}, {129, 128},  {200, 256},  {300, 256},
                           {385, 128}, {448, 512}, {577, 64},   {600, 64},   {640, 512},
                           {700, 128}, {800, 256}, {960, 1024}, {1023, 1024}};
    for (const auto& aRow : ROWS)
    {
        int aWidth = aRow[0];
        int aHeight = aRow[0];
        TextureData::GetBestTextureDimensions(aWidth, aHeight, false, true, 0);
        EXPECT_EQ(aWidth, aRow[1]) << aRow[0];
        EXPECT_EQ(aHeight, aRow[1]) << aRow[0];
    }
    // Puts the shared limits back so later tests see the defaults.
    SetLimits(DEFAULT_LIMITS);
}

TEST(TextureSizes, PieceGrids)
{
    struct Case
    {
        Limits mLimits;
        int mWidth, mHeight;
        int mPieceWidth, mPieceHeight, mColumns, mRows;
        int mRight[2], mBottom[2], mCorner[2];
        float mMaxU, mMaxV;
    };
    // First row: 64-pixel pieces over 800 by 600 need 13 columns and 10 rows, with mMaxU = 800 /
    // 64 = 12.5 and mMaxV = 600 / 64 = 9.375. Second row: the right column covers 800 - 3 * 256 =
    // 32 pixels, and the 24 leftover bottom pixels get 32-high pieces. In the 129 row, the one
    // leftover column gets pieces 16 wide, which is 128 divided by the aspect limit of 8. In the
    // last row, 1030 - 1024 = 6 pixels get 128 = 1024 / 8.
    const Case CASES[] = {
        {DEFAULT_LIMITS, 800, 600, 64, 64, 13, 10, {64, 64}, {64, 64}, {64, 64}, 12.5f, 9.375f},
        {WIDE_LIMITS, 800, 600, 256, 64, 4, 10, {32, 64}, {256, 32}, {32, 32}, 3.125f, 9.375f},
        {WIDE_LIMITS, 129, 129, 128, 128, 2, 2, {16, 128}, {128, 16}, {16, 16}, 1.0078125f, 1.0078125f},
        {WIDE_LIMITS, 100, 37, 128, 64, 1, 1, {128, 64}, {128, 64}, {128, 64}, 0.78125f, 0.578125f},
        {WIDE_LIMITS,
         1500,
         1030,
         1024,
         1024,
         2,
         2,
         {512, 1024},
         {1024, 128},
         {512, 128},
         1500 / 1024.0f,
         1030 / 1024.0f},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(testing::Message() << c.mWidth << " x " << c.mHeight << " aspect " << c.mLimits.mAspect);
        SetLimits(c.mLimits);
        Ovra::MemoryImage anImage(nullptr);
        anImage.Create(c.mWidth, c.mHeight);
        TextureData aData;
        // Only the layout is built: every piece is checked to have no texture yet.
        aData.CreatePieceGrid(&anImage);
        EXPECT_EQ(aData.mPieceWidth, c.mPieceWidth);
        EXPECT_EQ(aData.mPieceHeight, c.mPieceHeight);
        ASSERT_EQ(aData.mColumns, c.mColumns);
        ASSERT_EQ(aData.mRows, c.mRows);
        ASSERT_EQ(aData.mPieces.size(), static_cast<size_t>(c.mColumns * c.mRows));
        EXPECT_FLOAT_EQ(aData.mMaxU, c.mMaxU);
        EXPECT_FLOAT_EQ(aData.mMaxV, c.mMaxV);
        for (int aRow = 0; aRow < c.mRows; aRow++)
            for (int aColumn = 0; aColumn < c.mColumns; aColumn++)
            {
                const Ovra::TextureDataPiece& aPiece = aData.mPieces[aRow * c.mColumns + aColumn];
                const bool isRight = aColumn == c.mColumns - 1;
                const bool isBottom = aRow == c.mRows - 1;
                // Inner pieces take the full piece size; the last column, the last row and their
                // corner use the sizes listed in the case.
                int aWidth = c.mPieceWidth, aHeight = c.mPieceHeight;
                if (isRight && isBottom)
                    aWidth = c.mCorner[0], aHeight = c.mCorner[1];
                else if (isBottom)
                    aWidth = c.mBottom[0], aHeight = c.mBottom[1];
                else if (isRight)
                    aWidth = c.mRight[0], aHeight = c.mRight[1];
                EXPECT_EQ(aPiece.mWidth, aWidth) << aColumn << ", " << aRow;
                EXPECT_EQ(aPiece.mHeight, aHeight) << aColumn << ", " << aRow;
                EXPECT_EQ(aPiece.mTexture, nullptr);
            }
    }
    SetLimits(DEFAULT_LIMITS);
}

TEST_F(TextureTest, FormatFollowsTransparencyFlagsAndDevice)
{
    struct Case
    {
        const char* mName;
        uint32_t mOddPixel; // one pixel of an otherwise opaque image
        int mFlags;
        int mSupported;
        PixelFormat mExpected;
    };
    // Pixel 57 of the 20 by 10 image, at column 17 and row 2, carries each case's alpha. The cases
    // show that an opaque image gets R5G6B5 unless flag 8 is set or the device lacks it.
    // Transparent or partial alpha gets A8R8G8B8, while flag 4 lets partial alpha use A4R4G4B4
    // when the device offers it. A device with no A8R8G8B8 gets A4R4G4B4 even without the flag.
    const Case CASES[] = {
        {"opaque", 0xFF102030, 0, 15, Ovra::PixelFormat_R5G6B5},
        {"opaque, flag 8", 0xFF102030, 8, 15, Ovra::PixelFormat_A8R8G8B8},
        {"opaque, no R5G6B5", 0xFF102030, 0, 3, Ovra::PixelFormat_A8R8G8B8},
        {"transparent", 0x00000000, 0, 15, Ovra::PixelFormat_A8R8G8B8},
        {"partial", 0x80FFFFFF, 0, 15, Ovra::PixelFormat_A8R8G8B8},
        {"partial, flag 4", 0x80FFFFFF, 4, 15, Ovra::PixelFormat_A4R4G4B4},
        {"partial, flag 4, no A4R4G4B4", 0x80FFFFFF, 4, 13, Ovra::PixelFormat_A8R8G8B8},
        {"partial, no alpha format", 0x80FFFFFF, 0, 12, Ovra::PixelFormat_A4R4G4B4},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.mName);
        gD3DGlobals.mSupportedPixelFormats = c.mSupported;
        Ovra::MemoryImage* anImage = MakeImage(20, 10, 0xFF102030);
        anImage->GetBits()[57] = c.mOddPixel;
        anImage->mTextureFlags = c.mFlags;
        anImage->MarkBitsChanged();
        EXPECT_EQ(Textures(anImage), c.mExpected);
    }
}

TEST_F(TextureTest, PalettisedImagesAndAFailedPalette)
{
    Ovra::MemoryImage* anImage = MakeImage(16, 16, 0xFF0000FF);
    anImage->GetBits()[3] = 0xFF00FF00;
    anImage->MarkBitsChanged();
    ASSERT_TRUE(anImage->ConvertToPalette());
    EXPECT_EQ(Textures(anImage), Ovra::PixelFormat_Palette8);
    // One byte for each of the 16 * 16 = 256 texels, plus 1024 more, gives the expected texture
    // memory.
    EXPECT_EQ(anImage->mTextureData->mTextureMemory, 16 * 16 + 1024);

    Ovra::MemoryImage* aSecond = MakeImage(16, 16, 0xFF0000FF);
    ASSERT_TRUE(aSecond->ConvertToPalette());
    // Injects a DDERR_GENERIC failure into CreatePalette for the next palettised texture.
    ASSERT_TRUE(platform::InjectDDrawFailure("CreatePalette", DDERR_GENERIC));
    EXPECT_NE(Textures(aSecond), Ovra::PixelFormat_Palette8);
    // After the failure the texture falls back to another format, and the Palette8 bit is cleared
    // from the global mask.
    EXPECT_EQ(gD3DGlobals.mSupportedPixelFormats & Ovra::PixelFormat_Palette8, 0);
    // Dropped for the run: no further palette is even asked for.
    Ovra::MemoryImage* aThird = MakeImage(16, 16, 0xFF0000FF);
    ASSERT_TRUE(aThird->ConvertToPalette());
    EXPECT_NE(Textures(aThird), Ovra::PixelFormat_Palette8);
}

TEST_F(TextureTest, ChangedColourTableReachesEveryPiece)
{
    SetLimits({1, 8, 65536}); // 16 x 8 → two pieces of 8 x 8
    Ovra::MemoryImage* anImage = MakeImage(16, 8, 0xFF0000FF);
    ASSERT_TRUE(anImage->ConvertToPalette());
    ASSERT_EQ(Textures(anImage), Ovra::PixelFormat_Palette8);
    TextureData* aData = anImage->mTextureData;
    ASSERT_EQ(aData->mPieces.size(), 2u);
    // Kept to show that a colour-table change reuses the same textures without taking more memory.
    const int aMemory = aData->mTextureMemory;
    IDirectDrawSurface7* aFirst = aData->mPieces[0].mTexture;

    const int anIndex = anImage->mColorIndices[0];
    // Recolours the entry used by pixel 0; with a one-colour image the test expects every pixel to
    // change.
    anImage->mColorTable[anIndex] = 0xFFFF0000;
    anImage->MarkBitsChanged();
    ASSERT_EQ(Textures(anImage), Ovra::PixelFormat_Palette8);
    EXPECT_EQ(aData->mPieces[0].mTexture, aFirst);
    EXPECT_EQ(aData->mTextureMemory, aMemory);

    // Drawn through the device, both pieces show the new colour.
    ASSERT_TRUE(mRenderer->BeginDraw());
    mRenderer->Blt(anImage, 0.0f, 0.0f, Ovra::TRectangle<int>(0, 0, 16, 8), Ovra::Color(255, 255, 255, 255),
                   0, false);
    mRenderer->Flush();
    const std::vector<uint32_t> aPixels = ReadSurface(mDisplay->mDrawSurface);
    // Pixel 0 lies in the first 8 by 8 piece and pixel 12 in the second, so both pieces must carry
    // the new palette.
    EXPECT_EQ(aPixels[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(aPixels[12] & 0xFFFFFF, 0xFF0000u);
}

TEST_F(TextureTest, ConversionsThereAndBack)
{
    struct Case
    {
        const char* mName;
        uint32_t mPixel;
        int mFlags;
        PixelFormat mFormat;
        uint32_t mTexel;
        uint32_t mReadBack;
    };
    // R5G6B5 row: red 0x12 >> 3 = 2, green 0x34 >> 2 = 13 and blue 0x56 >> 3 = 10 give 2 << 11 |
    // 13 << 5 | 10 = 0x11AA. On the way back each field is shifted up again, to 0x10, 0x34 and
    // 0x50. A4R4G4B4 keeps the top nibble of each channel, 0x8F40, and reads back with the low
    // nibbles zero.
    const Case CASES[] = {
        {"A8R8G8B8", 0x80123456, 0, Ovra::PixelFormat_A8R8G8B8, 0x80123456, 0x80123456},
        {"A4R4G4B4", 0x8FF74A0B, 4, Ovra::PixelFormat_A4R4G4B4, 0x8F40, 0x80F04000},
        {"R5G6B5", 0xFF123456, 0, Ovra::PixelFormat_R5G6B5, 0x11AA, 0xFF103450},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.mName);
        Ovra::MemoryImage* anImage = MakeImage(5, 3, c.mPixel);
        anImage->mTextureFlags = c.mFlags;
        ASSERT_EQ(Textures(anImage), c.mFormat);
        EXPECT_EQ(ReadTexture(anImage->mTextureData->mPieces[0].mTexture)[0], c.mTexel);
        // The textures stand in for the bits; reading the bits goes back through them.
        anImage->DiscardBits();
        ASSERT_EQ(anImage->mBits, nullptr);
        const uint32_t* aBits = anImage->GetBits();
        EXPECT_EQ(aBits[0], c.mReadBack);
        // Pixel 14 is the last one of the 5 by 3 image, so both ends are rebuilt from the
        // textures.
        EXPECT_EQ(aBits[14], c.mReadBack);
    }
}

TEST_F(TextureTest, EdgeTexelsRepeatRightAndBelow)
{
    Ovra::MemoryImage* anImage = MakeImage(3, 3, 0);
    for (int i = 0; i < 9; i++)
        anImage->GetBits()[i] = 0x80000000u | static_cast<uint32_t>(i + 1);
    anImage->MarkBitsChanged();
    ASSERT_EQ(Textures(anImage), Ovra::PixelFormat_A8R8G8B8);
    const std::vector<uint32_t> aTexels = ReadTexture(anImage->mTextureData->mPieces[0].mTexture);
    ASSERT_EQ(aTexels.size(), 16u);
    // The 3 by 3 image lies in a 4 by 4 texture: the fourth column repeats the third, and the
    // fourth row repeats the third row.
    const uint32_t EXPECTED[16] = {1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 7, 8, 9, 9};
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(aTexels[i], 0x80000000u | EXPECTED[i]) << i;
}

TEST_F(TextureTest, RefreshCopiesRebuildFollowsFlags)
{
    // A maximum side of 16 splits the 40 by 20 image into several pieces.
    SetLimits({1, 16, 65536});
    Ovra::MemoryImage* anImage = MakeImage(40, 20, 0xFF00FF00);
    ASSERT_EQ(Textures(anImage), Ovra::PixelFormat_R5G6B5);
    TextureData* aData = anImage->mTextureData;
    std::vector<IDirectDrawSurface7*> aBefore;
    for (const Ovra::TextureDataPiece& aPiece : aData->mPieces)
        aBefore.push_back(aPiece.mTexture);
    // Freshly made textures match the bits, so reading back from them is expected to succeed.
    EXPECT_TRUE(mRenderer->ReadBitsFromTextures(anImage));

    // One changed pixel: the textures are stale until the next textured draw.
    anImage->GetBits()[0] = 0xFFFF0000;
    anImage->MarkBitsChanged();
    // While the textures are stale, the read-back is refused.
    EXPECT_FALSE(mRenderer->ReadBitsFromTextures(anImage));
    ASSERT_EQ(Textures(anImage), Ovra::PixelFormat_R5G6B5);
    // The refresh keeps every piece's surface and only rewrites its contents; the red 0xFFFF0000
    // arrives as R5G6B5 0xF800.
    for (size_t i = 0; i < aBefore.size(); i++)
        EXPECT_EQ(aData->mPieces[i].mTexture, aBefore[i]);
    EXPECT_EQ(ReadTexture(aData->mPieces[0].mTexture)[0], 0xF800u);

    // Other flags: a new grid.
    anImage->mTextureFlags = Ovra::TEXTUREFLAG_64X64;
    ASSERT_EQ(Textures(anImage), Ovra::PixelFormat_R5G6B5);
    // With TEXTUREFLAG_64X64 the 40 by 20 image fits one 64 by 64 piece, taking 64 * 64 * 2 bytes
    // of R5G6B5.
    ASSERT_EQ(aData->mPieces.size(), 1u);
    EXPECT_EQ(aData->mPieces[0].mWidth, 64);
    EXPECT_EQ(aData->mTextureMemory, 64 * 64 * 2);
}

TEST_F(TextureTest, AnImageWithoutPixelsGetsNoTextures)
{
    Ovra::MemoryImage anImage(&mHost);
    // A zero width leaves no pixels, so CreateImageTexture is expected to refuse and leave
    // mTextureData null.
    anImage.Create(0, 10);
    EXPECT_FALSE(mRenderer->CreateImageTexture(&anImage));
    EXPECT_EQ(anImage.mTextureData, nullptr);
}
