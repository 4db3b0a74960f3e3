/*
 * Edge cases of DDImage blits: where a mirrored blit puts its columns, dark grey colours on 16-bit
 * formats, which path a video-memory source takes, blits made while the destination is locked,
 * colour channels outside 0..255, and mNoLock. Each test sets up a windowed display in one desktop
 * format, builds images with the Surface helper, blits, and reads the destination surface back
 * with ReadSurface. InjectDDrawFailure makes a named DirectDraw call fail, which shows whether a
 * blit went through that call. ClearDDrawFailures removes the injected failures again.
 */
#include "DisplayFixture.h"

namespace displaytest
{
namespace
{
using Ovra::Color;
using Ovra::DDImage;
using Ovra::TRectangle;
using platform::DesktopFormat;

class DDImageBltEdgeTest : public DisplayTest
{
protected:
    // Builds an image of theWidth x theHeight pixels, all set to theFill. mVideoMemory is set
    // before GetSurface is first called, so the flag is already in place when the surface is
    // requested. A null surface fails the test.
    std::unique_ptr<DDImage> Surface(int theWidth, int theHeight, uint32_t theFill, bool videoMemory = false)
    {
        auto anImage = std::make_unique<DDImage>(mDisplay.get());
        // The pixel count is multiplied in size_t, not int.
        std::vector<uint32_t> aPixels(static_cast<size_t>(theWidth) * theHeight, theFill);
        anImage->SetBits(aPixels.data(), theWidth, theHeight, true);
        anImage->mVideoMemory = videoMemory;
        EXPECT_NE(anImage->GetSurface(), nullptr);
        return anImage;
    }
};

TEST_F(DDImageBltEdgeTest, MirrorPutsColumnZeroOnTheRight)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    auto aDest = Surface(16, 1, 0xFF000000);
    std::vector<uint32_t> aPixels = {0xFF000001, 0xFF000002, 0xFF000003};
    Ovra::MemoryImage aSource(&mHost);
    aSource.SetBits(aPixels.data(), 3, 1, true);
    // Mirrored, source column i lands at 10 + 3 - 1 - i: column 0 at x 12, column 2 at x 10.
    aDest->NormalBltMirror(&aSource, 10, 0, TRectangle<int>(0, 0, 3, 1), Color::White);
    const std::vector<uint32_t> aResult = ReadSurface(aDest->mSurface);
    EXPECT_EQ(aResult[12], 0xFF000001u);
    EXPECT_EQ(aResult[11], 0xFF000002u);
    EXPECT_EQ(aResult[10], 0xFF000003u);
    EXPECT_EQ(aResult[13], 0u); // the surface keeps no alpha
}

TEST_F(DDImageBltEdgeTest, DarkGreyOnSixteenBitsTurnsOpaqueRunsBlack)
{
    // Both 16-bit formats are spread forms in DDImageBltTest's table. There the grey-colour
    // formula multiplies by the grey level shifted right by 3, so 7 >> 3 = 0 blacks out an opaque
    // run, while 64 >> 3 = 8 keeps it.
    for (DesktopFormat aFormat : {DesktopFormat::R5G6B5, DesktopFormat::X1R5G5B5})
    {
        Open(true);
        InitWindowed(aFormat);
        auto aDest = Surface(4, 1, 0xFFFFFFFF);
        std::vector<uint32_t> aPixels(4, 0xFFFFFFFF);
        Ovra::MemoryImage aSource(&mHost);
        aSource.SetBits(aPixels.data(), 4, 1, true);
        aDest->NormalBlt(&aSource, 0, 0, TRectangle<int>(0, 0, 2, 1), Color(7, 7, 7, 255));
        aDest->NormalBlt(&aSource, 2, 0, TRectangle<int>(0, 0, 2, 1), Color(64, 64, 64, 255));
        const std::vector<uint32_t> aResult = ReadSurface(aDest->mSurface);
        // Pixels 0 and 1 got grey 7, pixel 2 got grey 64.
        EXPECT_EQ(aResult[0], 0u);
        EXPECT_EQ(aResult[1], 0u);
        EXPECT_NE(aResult[2], 0u);
    }
}

TEST_F(DDImageBltEdgeTest, VideoMemorySourceGoesBySoftwareOrByBltAsTheDestinationLies)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    auto aSource = Surface(2, 1, 0xFF00FF00, true);
    aSource->DeleteNonSurfaceData();

    // Onto system memory: the software copy, which an injected Blt failure cannot stop.
    auto aSystem = Surface(4, 1, 0xFF000000);
    ASSERT_TRUE(platform::InjectDDrawFailure("Blt", DDERR_SURFACEBUSY));
    aSystem->NormalBlt(aSource.get(), 1, 0, TRectangle<int>(0, 0, 2, 1), Color::White);
    // Pixel 1 is the blit's first destination column, so it holds the source green.
    EXPECT_EQ(ReadSurface(aSystem->mSurface)[1], 0xFF00FF00u);

    // Onto video memory: DirectDraw's Blt, which the injected failure does stop.
    auto aVideo = Surface(4, 1, 0xFF000000, true);
    aVideo->NormalBlt(aSource.get(), 1, 0, TRectangle<int>(0, 0, 2, 1), Color::White);
    // Only the RGB bits are compared; pixel 1 still holding the black fill shows that the Blt did
    // not happen.
    EXPECT_EQ(ReadSurface(aVideo->mSurface)[1] & 0xFFFFFF, 0u);
    // Clears the injected failure so that the keyed blits below, which also target video memory,
    // reach Blt.
    platform::ClearDDrawFailures();

    // The source key is honoured only when the source has transparent pixels.
    auto aKeyed = std::make_unique<DDImage>(mDisplay.get());
    // Pixel 0 is fully transparent and pixel 1 is opaque blue, so the source has transparent
    // pixels.
    std::vector<uint32_t> aPixels = {0x00000000, 0xFF0000FF};
    aKeyed->SetBits(aPixels.data(), 2, 1, true);
    aKeyed->mVideoMemory = true;
    ASSERT_NE(aKeyed->GetSurface(), nullptr);
    auto aTarget = Surface(2, 1, 0xFFFF0000, true);
    aTarget->NormalBlt(aKeyed.get(), 0, 0, TRectangle<int>(0, 0, 2, 1), Color::White);
    std::vector<uint32_t> aResult = ReadSurface(aTarget->mSurface);
    // The transparent pixel left the red target showing, and the opaque one copied blue.
    EXPECT_EQ(aResult[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(aResult[1] & 0xFFFFFF, 0x0000FFu);
    // With mHasTrans cleared the key is not used, so pixel 0 no longer shows the red target.
    aKeyed->mHasTrans = false;
    aTarget->NormalBlt(aKeyed.get(), 0, 0, TRectangle<int>(0, 0, 2, 1), Color::White);
    aResult = ReadSurface(aTarget->mSurface);
    EXPECT_NE(aResult[0] & 0xFFFFFF, 0xFF0000u);
}

TEST_F(DDImageBltEdgeTest, SurfaceBltInsideALockRefreshesOrDropsTheAddress)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    auto aSource = Surface(2, 1, 0xFF00FF00, true);
    auto aDest = Surface(4, 1, 0xFF000000, true);
    ASSERT_TRUE(aDest->LockSurface());
    aDest->NormalBlt(aSource.get(), 0, 0, TRectangle<int>(0, 0, 2, 1), Color::White);
    // The blit made inside the lock must leave a current address in mLockedSurfaceDesc, which is
    // read directly below.
    ASSERT_NE(aDest->mLockedSurfaceDesc.lpSurface, nullptr);
    EXPECT_EQ(static_cast<uint32_t*>(aDest->mLockedSurfaceDesc.lpSurface)[1] & 0xFFFFFF, 0x00FF00u);

    // A failed re-lock leaves no stale address; the software routines then draw nothing.
    ASSERT_TRUE(platform::InjectDDrawFailure("Lock", DDERR_SURFACELOST));
    aDest->NormalBlt(aSource.get(), 2, 0, TRectangle<int>(0, 0, 2, 1), Color::White);
    // The Lock failure during the blit leaves lpSurface null.
    EXPECT_EQ(aDest->mLockedSurfaceDesc.lpSurface, nullptr);
    Ovra::MemoryImage aSoft(&mHost);
    std::vector<uint32_t> aPixels(2, 0x80FFFFFF);
    aSoft.SetBits(aPixels.data(), 2, 1, true);
    aDest->NormalBlt(&aSoft, 0, 0, TRectangle<int>(0, 0, 2, 1), Color::White);
    aDest->AdditiveBlt(&aSoft, 0, 0, TRectangle<int>(0, 0, 2, 1), Color::White);
    // The blits leave mLockCount at the one lock LockSurface took; UnlockSurface below releases
    // it.
    EXPECT_EQ(aDest->mLockCount, 1);
    aDest->UnlockSurface();
}

TEST_F(DDImageBltEdgeTest, ColourChannelsOutsideTheByteAreClamped)
{
    InitWindowed(DesktopFormat::R5G6B5);
    auto aDest = Surface(2, 1, 0xFF000000);
    std::vector<uint32_t> aPixels(2, 0xFFFFFFFF);
    Ovra::MemoryImage aSource(&mHost);
    aSource.SetBits(aPixels.data(), 2, 1, true);
    // The source is opaque white over black, so each output field is the clamped colour channel
    // cut to its 5 or 6 bits.
    Color aWild(255, 255, 255, 255);
    aWild.mRed = 100000;
    aWild.mGreen = -5;
    aDest->AdditiveBlt(&aSource, 0, 0, TRectangle<int>(0, 0, 2, 1), aWild);
    // Red as if 255 (31 * 255 >> 8 = 30), green as if 0, blue 30.
    EXPECT_EQ(ReadSurface(aDest->mSurface)[0], (30u << 11) | 30u);
}

TEST_F(DDImageBltEdgeTest, NoLockDrawsNothingButTheSurfaceCopy)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    auto aDest = Surface(4, 1, 0xFF000000);
    // With mNoLock set, the three blits from a memory image draw nothing, so pixel 0 still reads
    // 0.
    aDest->mNoLock = true;
    std::vector<uint32_t> aPixels(2, 0xFFFFFFFF);
    Ovra::MemoryImage aSoft(&mHost);
    aSoft.SetBits(aPixels.data(), 2, 1, true);
    aDest->NormalBlt(&aSoft, 0, 0, TRectangle<int>(0, 0, 2, 1), Color::White);
    aDest->AdditiveBlt(&aSoft, 0, 0, TRectangle<int>(0, 0, 2, 1), Color::White);
    aDest->NormalBltMirror(&aSoft, 0, 0, TRectangle<int>(0, 0, 2, 1), Color::White);
    EXPECT_EQ(ReadSurface(aDest->mSurface)[0], 0u);
    auto aSource = Surface(2, 1, 0xFF00FF00);
    // A source that has its own surface still copies, landing at x 2.
    aDest->NormalBlt(aSource.get(), 2, 0, TRectangle<int>(0, 0, 2, 1), Color::White);
    EXPECT_EQ(ReadSurface(aDest->mSurface)[2] & 0xFFFFFF, 0x00FF00u);
}
} // namespace
} // namespace displaytest
