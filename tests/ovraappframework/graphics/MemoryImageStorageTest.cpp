/*
 * Tests how MemoryImage makes, copies, discards and rebuilds its storage: the 32-bit pixel array,
 * the palette (colour table and indices), the premultiplied native data, the alpha and additive
 * run lengths, and texture data. RecordingImageHost plays the application: it logs Add, Remove,
 * Remove3DData and ReadBitsFromTextures calls, supplies the display format through mDisplay,
 * switches 3D on with mIs3D, and its mReadBits hook fills pixels back in from textures.
 * ScopedImageHost makes a host the process-wide one for default-constructed images. The guard word
 * MEMORYCHECK_ID after the last pixel is checked on each allocation path, and an overwritten one
 * is reported through AssertCatcher at the next MarkBitsChanged.
 */
#include "ImageTestUtil.h"
#include "RecordingImageHost.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace Ovra;
using namespace ovratest;

namespace
{
// The software image only tests texture data for null; any address stands for some.
int gTextureStandIn;
TextureData* SomeTextureData()
{
    // Every call gives the same non-null pointer; the tests set mTextureData back to nullptr
    // before the image goes away.
    return reinterpret_cast<TextureData*>(&gTextureStandIn);
}

std::vector<uint8_t> RunsOf(const uint8_t* theRuns, int theCount)
{
    // Copies theCount bytes, one run byte per pixel, so callers pass the pixel count.
    return std::vector<uint8_t>(theRuns, theRuns + theCount);
}

// 16 pixels of six colours, some translucent.
std::vector<uint32_t> FewColours()
{
    // Both alpha 0 and partial alphas occur, so a scan sets both mHasTrans and mHasAlpha, and the
    // six colours fit a palette.
    return {0xFF102030, 0x80FFFFFF, 0x00000000, 0xFF102030, 0xFFFFFFFF, 0x40112233, 0xFF000000, 0x80FFFFFF,
            0x00000000, 0xFF102030, 0xFFFFFFFF, 0xFFFFFFFF, 0x40112233, 0x80FFFFFF, 0xFF102030, 0xFF000000};
}

// Members are built in declaration order, so the host and display exist before mScope installs the
// host, and mScope is destroyed first.
class MemoryImageHostTest : public ::testing::Test
{
protected:
    RecordingImageHost mHost;
    NativeDisplay mDisplay = MakeDisplay32();
    ScopedImageHost mScope{&mHost};

    // Gives the host the 32-bit display; tests that need no display set it back to nullptr.
    void SetUp() override { mHost.mDisplay = &mDisplay; }

    std::unique_ptr<MemoryImage> Make(int theWidth, int theHeight, const std::vector<uint32_t>& theBits)
    {
        // Each image is made with the fixture's host and so logs its Add and Remove there.
        auto anImage = std::make_unique<MemoryImage>(&mHost);
        std::vector<uint32_t> aBits(theBits);
        // The local vector dies on return, so the image keeps only what SetBits took from it; true
        // scans transparency at once, as the SetBits test shows.
        anImage->SetBits(aBits.data(), theWidth, theHeight, true);
        return anImage;
    }
};
} // namespace

TEST(MemoryImageTest, NewImageIsEmpty)
{
    MemoryImage anImage(nullptr);
    EXPECT_EQ(anImage.mWidth, 0);
    EXPECT_EQ(anImage.mHeight, 0);
    EXPECT_EQ(anImage.mBits, nullptr);
    EXPECT_EQ(anImage.mColorTable, nullptr);
    EXPECT_EQ(anImage.mColorIndices, nullptr);
    EXPECT_EQ(anImage.mNativeAlphaData, nullptr);
    EXPECT_EQ(anImage.mRLAlphaData, nullptr);
    EXPECT_EQ(anImage.mRLAdditiveData, nullptr);
    EXPECT_EQ(anImage.mTextureData, nullptr);
    EXPECT_EQ(anImage.mBitsChangedCount, 0);
    EXPECT_EQ(anImage.mTextureFlags, 0);
    // The flags are read by value into the list, so this checks their state right after
    // construction.
    for (bool aFlag : {anImage.mForcedMode, anImage.mHasTrans, anImage.mHasAlpha, anImage.mIsVolatile,
                       anImage.mWantsNoBits, anImage.mWantsPalette, anImage.mBitsChanged})
        EXPECT_FALSE(aFlag);
}

TEST(MemoryImageTest, RegistersWithItsHost)
{
    RecordingImageHost aHost;
    // Raw new and delete fix the order of the four host calls.
    MemoryImage* anImage = new MemoryImage(&aHost);
    EXPECT_EQ(anImage->mApp, &aHost);
    MemoryImage* aCopy = new MemoryImage(*anImage);
    EXPECT_EQ(aCopy->mApp, &aHost);
    delete anImage;
    delete aCopy;
    // The deleted pointers are only compared as values here.
    const std::vector<HostCall> anExpected = {
        {"Add", anImage}, {"Add", aCopy}, {"Remove", anImage}, {"Remove", aCopy}};
    EXPECT_EQ(aHost.mCalls, anExpected);

    // The default constructor takes the process-wide host, when there is one.
    aHost.mCalls.clear();
    {
        ScopedImageHost aScope(&aHost);
        MemoryImage aDefault;
        EXPECT_EQ(aDefault.mApp, &aHost);
    }
    // Add and Remove of the default-constructed image.
    EXPECT_EQ(aHost.mCalls.size(), 2u);

    // Without a host everything still works.
    ASSERT_EQ(GetImageHost(), nullptr);
    MemoryImage aLoose;
    EXPECT_EQ(aLoose.mApp, nullptr);
    aLoose.Create(2, 2);
    aLoose.GetBits();
    MemoryImage aLooseCopy(aLoose);
    aLooseCopy.DeleteDerivedBuffers();
    aLooseCopy.DiscardBits();
    // With no display the pixels have nowhere else to live, so DiscardBits keeps them.
    EXPECT_NE(aLooseCopy.mBits, nullptr) << "no display to keep the pixels for";
}

TEST(MemoryImageTest, CreateMakesTransparentBlackWithTheGuardWord)
{
    MemoryImage anImage(nullptr);
    anImage.Create(4, 3);
    // Create only records the size; the array appears on the next GetBits.
    EXPECT_EQ(anImage.mBits, nullptr) << "made by the next GetBits";
    EXPECT_TRUE(anImage.mHasTrans);
    EXPECT_TRUE(anImage.mHasAlpha);
    const uint32_t* aBits = anImage.GetBits();
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(aBits[i], 0u);
    // The guard word sits at index width * height, here 12.
    EXPECT_EQ(aBits[12], MEMORYCHECK_ID);
    // The flags set by Create stay until a scan.
    EXPECT_TRUE(anImage.mHasTrans) << "no scan yet";

    anImage.FillRect(TRectangle<int>(0, 0, 4, 3), Color(1, 2, 3), 0);
    // An opaque fill then a scan clears both flags.
    anImage.ScanTransparency();
    EXPECT_FALSE(anImage.mHasTrans);
    EXPECT_FALSE(anImage.mHasAlpha);
}

TEST_F(MemoryImageHostTest, EveryAllocationPathWritesTheGuardWord)
{
    struct Case
    {
        const char* mName;
        std::function<std::unique_ptr<MemoryImage>()> mMake;
    };
    const std::vector<Case> aCases = {
        {"Create", [&] { auto i = std::make_unique<MemoryImage>(&mHost); i->Create(5, 3); return i; }},
        {"SetBits", [&] { return Make(4, 4, FewColours()); }},
        {"SetBits reusing",
         [&]
         {
             auto i = Make(4, 4, FewColours());
             // Overwrites the guard, so the same-size SetBits that reuses this allocation must
             // write it again.
             i->mBits[16] = 0;
             std::vector<uint32_t> aMore(16, 0xFF00FF00);
             i->SetBits(aMore.data(), 4, 4, false);
             return i;
         }},
        {"copy", [&] { auto i = Make(4, 4, FewColours()); return std::make_unique<MemoryImage>(*i); }},
        {"copy of a bitless image",
         [&]
         {
             auto i = Make(4, 4, FewColours());
             // The copy must build its own pixels from a source without bits.
             i->DiscardBits();
             return std::make_unique<MemoryImage>(*i);
         }},
        {"from the palette", [&] { auto i = Make(4, 4, FewColours()); i->ConvertToPalette(); return i; }},
        {"from native data", [&] { auto i = Make(4, 4, FewColours()); i->DiscardBits(); return i; }},
        {"from textures",
         [&]
         {
             // With 3D on and texture data present, DiscardBits drops the bits, and the hook fills
             // the 16 pixels when GetBits reads them back.
             auto i = Make(4, 4, FewColours());
             i->mTextureData = SomeTextureData();
             mHost.mIs3D = true;
             i->DiscardBits();
             mHost.mIs3D = false;
             mHost.mReadBits = [](MemoryImage* theImage)
             {
                 std::fill(theImage->mBits, theImage->mBits + 16, 0xFFABCDEFu);
                 return true;
             };
             return i;
         }},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        // Any assert raised while making or reading the image is recorded rather than fatal.
        AssertCatcher aCatcher;
        auto anImage = aCase.mMake();
        const uint32_t* aBits = anImage->GetBits();
        ASSERT_NE(aBits, nullptr);
        EXPECT_EQ(aBits[anImage->mWidth * anImage->mHeight], MEMORYCHECK_ID);
        // MarkBitsChanged checks the guard word, so a missing one shows up as a record.
        anImage->MarkBitsChanged();
        EXPECT_TRUE(aCatcher.Records().empty());
        // The pointer from SomeTextureData is cleared before the image is destroyed.
        anImage->mTextureData = nullptr;
    }
}

TEST(MemoryImageTest, AWriteBehindThePixelsIsReportedAtTheNextChange)
{
    auto anImage = MakeImage(3, 2, 0xFF000000);
    AssertCatcher aCatcher;
    // Index 6 = 3 x 2 is the guard word, not a pixel.
    anImage->mBits[6] = 0;
    anImage->MarkBitsChanged();
    // The report is the text of the failed condition.
    EXPECT_TRUE(aCatcher.Saw("mBits[mWidth*mHeight] == MEMORYCHECK_ID"));
}

TEST(MemoryImageTest, SetBits)
{
    auto anImage = MakeImage(4, 4, FewColours());
    ASSERT_TRUE(anImage->ConvertToPalette());
    std::vector<uint32_t> aPixels(16, 0xFF00FF00);
    anImage->SetBits(aPixels.data(), 4, 4, false);
    // New bits drop the palette that would no longer match them.
    EXPECT_EQ(anImage->mColorTable, nullptr) << "the palette is dropped";
    EXPECT_EQ(anImage->mColorIndices, nullptr);
    EXPECT_EQ(PixelsOf(*anImage), aPixels);

    // The image's own pixels: nothing at all happens.
    const int aCount = anImage->mBitsChangedCount;
    anImage->mBitsChanged = false;
    // The image's own array is a no-op: no count, no changed flag.
    anImage->SetBits(anImage->mBits, 4, 4, true);
    EXPECT_EQ(anImage->mBitsChangedCount, aCount);
    EXPECT_FALSE(anImage->mBitsChanged);

    // Same size reuses the allocation; every call counts one change.
    uint32_t* anAllocation = anImage->mBits;
    std::vector<uint32_t> aSecond(16, 0x80112233);
    anImage->SetBits(aSecond.data(), 4, 4, true);
    // Same size keeps the same allocation.
    EXPECT_EQ(anImage->mBits, anAllocation);
    EXPECT_EQ(anImage->mBitsChangedCount, aCount + 1);
    // Alpha 0x80 is partial, and no pixel is 0, so mHasTrans stays false.
    EXPECT_TRUE(anImage->mHasAlpha) << "committed: scanned at once";
    EXPECT_FALSE(anImage->mHasTrans);

    std::vector<uint32_t> aWide(6 * 5, 0xFF445566);
    anImage->SetBits(aWide.data(), 6, 5, false);
    EXPECT_EQ(anImage->mWidth, 6);
    EXPECT_EQ(anImage->mHeight, 5);
    EXPECT_EQ(anImage->mBitsChangedCount, aCount + 2);
    EXPECT_EQ(PixelsOf(*anImage), aWide);
    // The guard moves to index 30 = 6 x 5.
    EXPECT_EQ(anImage->mBits[30], MEMORYCHECK_ID);

    // Another shape of the same pixel count takes the new shape.
    std::vector<uint32_t> aTall(5 * 6, 0xFF000001);
    // 30 pixels again, but width and height follow the new shape.
    anImage->SetBits(aTall.data(), 5, 6, false);
    EXPECT_EQ(anImage->mWidth, 5);
    EXPECT_EQ(anImage->mHeight, 6);
}

TEST(MemoryImageTest, TakeBitsKeepsTheGivenArray)
{
    auto anImage = MakeImage(4, 4, FewColours());
    ASSERT_TRUE(anImage->ConvertToPalette());
    const int aCount = anImage->mBitsChangedCount;
    const std::vector<uint32_t> aPixels = {0xFF000001, 0x80000002, 0x00000000, 0xFF000004, 0xFF000005, 0xFF000006};
    // One slot more than the pixels, which TakeBits fills with the guard word.
    uint32_t* aBits = new uint32_t[aPixels.size() + 1];
    std::copy(aPixels.begin(), aPixels.end(), aBits);
    anImage->TakeBits(aBits, 3, 2, true);
    EXPECT_EQ(anImage->mBits, aBits) << "taken, not copied";
    EXPECT_EQ(anImage->mWidth, 3);
    EXPECT_EQ(anImage->mHeight, 2);
    EXPECT_EQ(PixelsOf(*anImage), aPixels);
    EXPECT_EQ(anImage->mBits[6], MEMORYCHECK_ID);
    EXPECT_EQ(anImage->mColorTable, nullptr) << "the palette is dropped";
    EXPECT_EQ(anImage->mBitsChangedCount, aCount + 1);
    EXPECT_TRUE(anImage->mHasTrans) << "committed: scanned at once";
    EXPECT_TRUE(anImage->mHasAlpha);

    // A size that cannot be held frees the array (the leak check sees it) and empties the image.
    anImage->TakeBits(new uint32_t[2], 46341, 46341, false);
    EXPECT_EQ(anImage->mWidth, 0);
    EXPECT_EQ(anImage->mHeight, 0);
    EXPECT_EQ(anImage->mBits, nullptr);
}

TEST(MemoryImageTest, SizesThatCannotBeHeldLeaveAnEmptyImage)
{
    // The cases fit the rule that width x height + 1 must fit in an int: 46340² = 2147395600 does,
    // while 46341² = 2147488281 and INT32_MAX + 1 do not; negatives always fail.
    EXPECT_TRUE(MemoryImage::IsValidSize(0, 0));
    EXPECT_TRUE(MemoryImage::IsValidSize(46340, 46340));
    EXPECT_FALSE(MemoryImage::IsValidSize(46341, 46341));
    EXPECT_FALSE(MemoryImage::IsValidSize(INT32_MAX, 1));
    EXPECT_FALSE(MemoryImage::IsValidSize(-1, 5));
    EXPECT_FALSE(MemoryImage::IsValidSize(5, -1));

    struct Case
    {
        int mWidth, mHeight;
    };
    for (Case aCase : {Case{-1, 5}, Case{5, -1}, Case{70000, 70000}, Case{INT32_MAX, 2}})
    {
        SCOPED_TRACE(aCase.mWidth);
        auto aCreated = MakeImage(3, 3, 0xFF112233);
        // Palettised first, so a failed Create must drop the palette too.
        ASSERT_TRUE(aCreated->ConvertToPalette());
        aCreated->Create(aCase.mWidth, aCase.mHeight);
        EXPECT_EQ(aCreated->mWidth, 0);
        EXPECT_EQ(aCreated->mHeight, 0);
        EXPECT_EQ(aCreated->mColorTable, nullptr);
        // An empty created image still gets an array holding just the guard word.
        EXPECT_EQ(aCreated->GetBits()[0], MEMORYCHECK_ID);

        auto aSet = MakeImage(3, 3, 0xFF112233);
        uint32_t aPixel = 0xFFFFFFFF;
        // SetBits with a size that cannot be held leaves no array at all, unlike Create.
        aSet->SetBits(&aPixel, aCase.mWidth, aCase.mHeight, true);
        EXPECT_EQ(aSet->mWidth, 0);
        EXPECT_EQ(aSet->mHeight, 0);
        EXPECT_EQ(aSet->mBits, nullptr);
    }
}

TEST(MemoryImageTest, CreateDropsThePaletteOfTheOldSize)
{
    auto anImage = MakeImage(4, 4, FewColours());
    ASSERT_TRUE(anImage->ConvertToPalette());
    anImage->Create(2, 2);
    EXPECT_EQ(anImage->mColorTable, nullptr);
    EXPECT_EQ(anImage->mColorIndices, nullptr);
    EXPECT_EQ(PixelsOf(*anImage), std::vector<uint32_t>(4, 0));
    EXPECT_EQ(anImage->mBits[4], MEMORYCHECK_ID);
}

TEST(MemoryImageTest, AlphaRunLengths)
{
    struct Case
    {
        const char* mName;
        int mWidth, mHeight;
        std::vector<uint32_t> mPixels;
        std::vector<uint8_t> mRuns;
    };
    // Each byte counts the pixels from it to the end of its run within the row, capped at 255. For
    // 300 opaque pixels that is 255 for pixels 0..45 (300 - 45 = 255), then 254 down to 1.
    std::vector<uint8_t> aLongRun(46, 255);
    for (int i = 254; i >= 1; i--)
        aLongRun.push_back(static_cast<uint8_t>(i));
    // The classes are opaque, alpha 0 and partial: {FF, FF, 00, 80} gives {2, 1, 1, 1}, and a run
    // never crosses a row end.
    const Case aCases[] = {
        {"three classes", 4, 1, {0xFF000000, 0xFFFFFFFF, 0x00FFFFFF, 0x80FFFFFF}, {2, 1, 1, 1}},
        {"300 opaque pixels", 300, 1, std::vector<uint32_t>(300, 0xFF000000), aLongRun},
        {"one pixel wide", 1, 4, std::vector<uint32_t>(4, 0xFF000000), {1, 1, 1, 1}},
        {"runs end with the row", 3, 2, std::vector<uint32_t>(6, 0x10000000), {3, 2, 1, 3, 2, 1}},
        {"partial alphas are one class", 4, 1, {0x01000000, 0xFE000000, 0x80000000, 0x00000000}, {3, 2, 1, 1}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        auto anImage = MakeImage(aCase.mWidth, aCase.mHeight, aCase.mPixels);
        const int aCount = aCase.mWidth * aCase.mHeight;
        // One run byte per pixel.
        EXPECT_EQ(RunsOf(anImage->GetAlphaRunLengths(), aCount), aCase.mRuns);

        // The palettised and the bitless image give the same runs.
        auto aPalettised = MakeImage(aCase.mWidth, aCase.mHeight, aCase.mPixels);
        ASSERT_TRUE(aPalettised->ConvertToPalette());
        EXPECT_EQ(RunsOf(aPalettised->GetAlphaRunLengths(), aCount), aCase.mRuns);
        // The runs come from the palette without expanding it into bits.
        EXPECT_EQ(aPalettised->mBits, nullptr);

        // So does an image whose pixels live only in its native data.
        RecordingImageHost aHost;
        NativeDisplay aDisplay = MakeDisplay32();
        aHost.mDisplay = &aDisplay;
        // A display is needed for DiscardBits to move the pixels into native data.
        ScopedImageHost aScope(&aHost);
        auto aBitless = MakeImage(aCase.mWidth, aCase.mHeight, aCase.mPixels);
        aBitless->DiscardBits();
        ASSERT_EQ(aBitless->mBits, nullptr);
        EXPECT_EQ(RunsOf(aBitless->GetAlphaRunLengths(), aCount), aCase.mRuns);
        // Building the runs does not bring the bits back.
        EXPECT_EQ(aBitless->mBits, nullptr);
    }
}

TEST_F(MemoryImageHostTest, AdditiveRunLengthsSeparatePremultipliedBlack)
{
    // Opaque black and a transparent red both add nothing; alpha 1 over white adds 1.
    auto anImage = Make(5, 1, {0xFF000000, 0x00FF0000, 0xFFFF0000, 0x01FFFFFF, 0x00000000});
    EXPECT_EQ(RunsOf(anImage->GetAdditiveRunLengths(&mDisplay), 5), (std::vector<uint8_t>{2, 1, 2, 1, 1}));
    ASSERT_NE(anImage->mNativeAlphaData, nullptr);
    EXPECT_EQ(anImage->mNativeAlphaData[3], 0x01010101u);

    auto aPalettised = Make(5, 1, {0xFF000000, 0x00FF0000, 0xFFFF0000, 0x01FFFFFF, 0x00000000});
    ASSERT_TRUE(aPalettised->ConvertToPalette());
    EXPECT_EQ(RunsOf(aPalettised->GetAdditiveRunLengths(&mDisplay), 5), (std::vector<uint8_t>{2, 1, 2, 1, 1}));
    // For a palettised image the premultiplied data is a table by colour index.
    EXPECT_TRUE(aPalettised->mNativeAlphaIsTable);

    // No display, nothing to build from.
    auto aPlain = Make(2, 1, {0xFF000000, 0xFFFFFFFF});
    // Without a display neither buffer can be built, and both calls return nullptr.
    EXPECT_EQ(aPlain->GetAdditiveRunLengths(nullptr), nullptr);
    EXPECT_EQ(aPlain->GetPremultipliedAlphaData(nullptr), nullptr);
}

TEST(MemoryImageTest, PremultipliedNativePixels)
{
    struct Case
    {
        const char* mName;
        NativeDisplay mDisplay;
        uint32_t mPixel, mNative, mBack;
    };
    const Case aCases[] = {
        // 255 x 129 >> 8 = 128; 128 x 256 / 129 = 254.
        {"8-bit channels, half alpha", MakeDisplay32(), 0x80FF0000, 0x80800000, 0x80FE0000},
        {"8-bit channels, opaque", MakeDisplay32(), 0xFF123456, 0xFF123456, 0xFF123456},
        {"8-bit channels, transparent", MakeDisplay32(), 0x00FFFFFF, 0x00000000, 0x00000000},
        {"R5G6B5, opaque white", MakeDisplay565(), 0xFFFFFFFF, 0xFF00FFFF, 0xFFF8FCF8},
        {"R5G6B5, opaque grey", MakeDisplay565(), 0xFF808080, 0xFF008410, 0xFF808080},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        EXPECT_EQ(MemoryImage::PixelToNative(aCase.mPixel, aCase.mDisplay), aCase.mNative);
        EXPECT_EQ(MemoryImage::NativeToPixel(aCase.mNative, aCase.mDisplay), aCase.mBack);

        // The image converts back with the format its data was built for.
        RecordingImageHost aHost;
        NativeDisplay aDisplay = aCase.mDisplay;
        aHost.mDisplay = &aDisplay;
        ScopedImageHost aScope(&aHost);
        auto anImage = MakeImage(2, 1, std::vector<uint32_t>(2, aCase.mPixel));
        anImage->DiscardBits();
        ASSERT_EQ(anImage->mBits, nullptr);
        EXPECT_EQ(anImage->mNativeAlphaData[1], aCase.mNative);
        // With no display, PixelsOf must convert using the format the data was built for.
        aHost.mDisplay = nullptr;
        EXPECT_EQ(PixelsOf(*anImage), std::vector<uint32_t>(2, aCase.mBack));
        EXPECT_NE(anImage->mNativeAlphaData, nullptr) << "converting back keeps the native data";
    }
}

TEST(MemoryImageTest, TransparencyScan)
{
    struct Case
    {
        const char* mName;
        std::vector<uint32_t> mPixels;
        bool mTrans, mAlpha;
    };
    const Case aCases[] = {
        {"opaque", {0xFF000000, 0xFFFFFFFF}, false, false},
        {"a transparent pixel", {0xFF000000, 0x00FFFFFF}, true, false},
        {"a partial pixel", {0xFE000000, 0xFFFFFFFF}, false, true},
        {"both", {0x01000000, 0x00000000}, true, true},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        auto anImage = MakeImage(2, 1, aCase.mPixels);
        // mHasTrans stands for some pixel at alpha 0 and mHasAlpha for some at 1..254.
        EXPECT_EQ(anImage->mHasTrans, aCase.mTrans);
        EXPECT_EQ(anImage->mHasAlpha, aCase.mAlpha);
        // MakeImage leaves the image scanned, with no pending change.
        EXPECT_FALSE(anImage->mBitsChanged);
        // The palettised image scans its table; entries no pixel uses do not count.
        ASSERT_TRUE(anImage->ConvertToPalette());
        // Wrong flags plus a pending change force the scan to recompute them from the table.
        anImage->mHasTrans = anImage->mHasAlpha = true;
        anImage->mBitsChanged = true;
        anImage->ScanTransparency();
        EXPECT_EQ(anImage->mHasTrans, aCase.mTrans);
        EXPECT_EQ(anImage->mHasAlpha, aCase.mAlpha);
    }

    // Nothing to scan: taken as transparent. No change since the last scan: no scan.
    MemoryImage anEmpty(nullptr);
    // An image with no pixels, marked changed, scans as transparent without alpha.
    anEmpty.mBitsChanged = true;
    anEmpty.ScanTransparency();
    EXPECT_TRUE(anEmpty.mHasTrans);
    EXPECT_FALSE(anEmpty.mHasAlpha);
    auto anImage = MakeImage(1, 1, 0xFF000000);
    // A direct write without MarkBitsChanged leaves no pending change, so the scan is skipped and
    // the flags stay stale.
    anImage->mBits[0] = 0x00000000;
    anImage->ScanTransparency();
    EXPECT_FALSE(anImage->mHasTrans);
}

TEST(MemoryImageTest, ForcedTransparencyMode)
{
    auto anImage = MakeImage(2, 1, std::vector<uint32_t>{0x00000000, 0x80FFFFFF});
    anImage->ForceTransparencyMode(false, false);
    anImage->MarkBitsChanged();
    anImage->ScanTransparency();
    EXPECT_TRUE(anImage->mForcedMode);
    // A forced mode wins over the pixels, and the pending change stays because no scan ran.
    EXPECT_FALSE(anImage->mHasTrans);
    EXPECT_FALSE(anImage->mHasAlpha);
    EXPECT_TRUE(anImage->mBitsChanged);

    // The copy is not forced: its next scan looks at the pixels.
    MemoryImage aCopy(*anImage);
    EXPECT_FALSE(aCopy.mForcedMode);
    // The copy takes the flags as they were, not the forced mode.
    EXPECT_FALSE(aCopy.mHasTrans);
    aCopy.ScanTransparency();
    EXPECT_TRUE(aCopy.mHasTrans);
    EXPECT_TRUE(aCopy.mHasAlpha);
}

TEST_F(MemoryImageHostTest, CopiesAreDeep)
{
    auto anImage = Make(4, 4, FewColours());
    anImage->mFilePath = "a.png";
    anImage->mNumCols = 2;
    anImage->SetVolatile(true);
    anImage->mTextureFlags = 5;
    // Texture data is not copied: the copy's stays nullptr.
    anImage->mTextureData = SomeTextureData();
    anImage->GetAlphaRunLengths();
    anImage->GetAdditiveRunLengths(&mDisplay);

    MemoryImage aCopy(*anImage);
    anImage->mTextureData = nullptr;
    EXPECT_EQ(aCopy.mTextureData, nullptr);
    EXPECT_TRUE(aCopy.mIsVolatile);
    EXPECT_EQ(aCopy.mTextureFlags, 5);
    EXPECT_EQ(aCopy.mNumCols, 2);
    // The file path is not copied; mNumCols, the volatile flag and the texture flags are.
    EXPECT_TRUE(aCopy.mFilePath.empty());
    EXPECT_EQ(aCopy.mBitsChangedCount, anImage->mBitsChangedCount);
    ASSERT_NE(aCopy.mBits, anImage->mBits);
    EXPECT_EQ(PixelsOf(aCopy), FewColours());
    // Equal runs, and below a separate native buffer with equal contents.
    EXPECT_EQ(RunsOf(aCopy.mRLAlphaData, 16), RunsOf(anImage->mRLAlphaData, 16));
    EXPECT_EQ(RunsOf(aCopy.mRLAdditiveData, 16), RunsOf(anImage->mRLAdditiveData, 16));
    ASSERT_NE(aCopy.mNativeAlphaData, nullptr);
    EXPECT_NE(aCopy.mNativeAlphaData, anImage->mNativeAlphaData);
    EXPECT_EQ(aCopy.mNativeAlphaData[5], anImage->mNativeAlphaData[5]);
    anImage->mBits[0] = 0;
    // A later change to the source does not reach the copy.
    EXPECT_EQ(PixelAt(aCopy, 0, 0), FewColours()[0]);

    // A palettised source gives a palettised copy with its premultiplied table.
    ASSERT_TRUE(anImage->ConvertToPalette());
    anImage->GetPremultipliedAlphaData(&mDisplay);
    MemoryImage aPalettised(*anImage);
    EXPECT_EQ(aPalettised.mBits, nullptr);
    ASSERT_NE(aPalettised.mColorTable, nullptr);
    EXPECT_NE(aPalettised.mColorTable, anImage->mColorTable);
    EXPECT_TRUE(aPalettised.mNativeAlphaIsTable);
    // The premultiplied table has an entry at index 255, past the six colours in use.
    EXPECT_EQ(aPalettised.mNativeAlphaData[255], anImage->mNativeAlphaData[255]);
    EXPECT_EQ(PixelsOf(aPalettised), PixelsOf(*anImage));

    // A bitless source lends its pixels to the copy and stays bitless.
    auto aBitless = Make(2, 1, {0xFF102030, 0xFF405060});
    aBitless->DiscardBits();
    MemoryImage aFromBitless(*aBitless);
    // The source stays bitless and keeps its native data.
    EXPECT_EQ(aBitless->mBits, nullptr);
    EXPECT_NE(aBitless->mNativeAlphaData, nullptr);
    EXPECT_EQ(PixelsOf(aFromBitless), (std::vector<uint32_t>{0xFF102030, 0xFF405060}));
}

TEST_F(MemoryImageHostTest, DiscardBitsInSoftware)
{
    // 32-bit: only the native data remains; opaque pixels come back exactly.
    auto anImage = Make(2, 1, {0xFF102030, 0xFF405060});
    anImage->DiscardBits();
    // The wish is recorded even where the bits cannot go.
    EXPECT_TRUE(anImage->mWantsNoBits);
    EXPECT_EQ(anImage->mBits, nullptr);
    ASSERT_NE(anImage->mNativeAlphaData, nullptr);
    EXPECT_EQ(PixelsOf(*anImage), (std::vector<uint32_t>{0xFF102030, 0xFF405060}));

    // Palettised, with or without texture data: table and indices stay, the premultiplied
    // table is read through them, and GetBits expands them exactly.
    for (bool aWithTextures : {false, true})
    {
        SCOPED_TRACE(aWithTextures);
        auto aPalettised = Make(4, 4, FewColours());
        ASSERT_TRUE(aPalettised->ConvertToPalette());
        if (aWithTextures)
            aPalettised->mTextureData = SomeTextureData();
        aPalettised->DiscardBits();
        EXPECT_NE(aPalettised->mColorTable, nullptr);
        EXPECT_NE(aPalettised->mColorIndices, nullptr);
        EXPECT_TRUE(aPalettised->mNativeAlphaIsTable);
        EXPECT_EQ(aPalettised->mBits, nullptr);
        // The runs are built from the palette.
        aPalettised->GetAdditiveRunLengths(&mDisplay);
        aPalettised->mTextureData = nullptr;
        EXPECT_EQ(PixelsOf(*aPalettised), FewColours());
        // GetBits expands the palette exactly and drops the table.
        EXPECT_EQ(aPalettised->mColorTable, nullptr);
    }

    // Without a display the bits are all there is: they stay.
    mHost.mDisplay = nullptr;
    auto aKept = Make(2, 1, {0xFF102030, 0xFF405060});
    aKept->DiscardBits();
    EXPECT_TRUE(aKept->mWantsNoBits);
    EXPECT_NE(aKept->mBits, nullptr);
}

TEST_F(MemoryImageHostTest, DiscardBitsIn3D)
{
    mHost.mIs3D = true;
    auto anImage = Make(4, 4, FewColours());
    anImage->DiscardBits();
    // In 3D the bits are kept until texture data exists.
    EXPECT_NE(anImage->mBits, nullptr) << "no textures hold the pixels yet";

    anImage->mTextureData = SomeTextureData();
    anImage->DiscardBits();
    EXPECT_EQ(anImage->mBits, nullptr);
    mHost.mCalls.clear();
    mHost.mReadBits = [](MemoryImage* theImage)
    {
        std::fill(theImage->mBits, theImage->mBits + 16, 0xFF0000FFu);
        return true;
    };
    EXPECT_EQ(PixelsOf(*anImage), std::vector<uint32_t>(16, 0xFF0000FF));
    // The bits come back through exactly one ReadBitsFromTextures call.
    EXPECT_EQ(mHost.mCalls, (std::vector<HostCall>{{"ReadBitsFromTextures", anImage.get()}}));

    // A palettised image loses table, indices and the premultiplied table read through
    // them; when the textures cannot give the pixels back it becomes transparent black.
    auto aPalettised = Make(20, 20, std::vector<uint32_t>(400, 0xFF123456));
    ASSERT_TRUE(aPalettised->ConvertToPalette());
    aPalettised->GetPremultipliedAlphaData(&mDisplay);
    aPalettised->mTextureData = SomeTextureData();
    aPalettised->DiscardBits();
    EXPECT_EQ(aPalettised->mColorTable, nullptr);
    EXPECT_EQ(aPalettised->mColorIndices, nullptr);
    // The premultiplied table read through the palette goes with it.
    EXPECT_EQ(aPalettised->mNativeAlphaData, nullptr);
    mHost.mReadBits = nullptr;
    EXPECT_EQ(PixelsOf(*aPalettised), std::vector<uint32_t>(400, 0));
    // Both pointers from SomeTextureData are cleared before the images go away.
    anImage->mTextureData = nullptr;
    aPalettised->mTextureData = nullptr;
}

// Changed pixels rebuild the native data. An image drawn into again and again fills the
// same buffer each time; one whose size changed gets a buffer of its size.
TEST_F(MemoryImageHostTest, NativeDataFollowsChangedPixelsInAReusedBuffer)
{
    auto anImage = Make(4, 4, FewColours());
    const uint32_t* aBefore = anImage->GetPremultipliedAlphaData(&mDisplay);
    ASSERT_NE(aBefore, nullptr);
    struct Step
    {
        const char* mName;
        int mWidth, mHeight;
        uint32_t mPixel;
        bool mSameBuffer;
    };
    const Step aSteps[] = {
        {"drawn into", 4, 4, 0x80FF0000, true},
        {"drawn into again", 4, 4, 0xFF123456, true},
        {"grown", 5, 7, 0x40112233, false},
        {"drawn into at the new size", 5, 7, 0xFFFFFFFF, true},
        {"shrunk", 2, 3, 0x80808080, false},
    };
    for (const Step& aStep : aSteps)
    {
        SCOPED_TRACE(aStep.mName);
        std::vector<uint32_t> aBits(static_cast<size_t>(aStep.mWidth * aStep.mHeight), aStep.mPixel);
        anImage->SetBits(aBits.data(), aStep.mWidth, aStep.mHeight, true);
        // New bits drop the native data at once; it is rebuilt on the next request.
        EXPECT_EQ(anImage->mNativeAlphaData, nullptr);
        const uint32_t* aNative = anImage->GetPremultipliedAlphaData(&mDisplay);
        ASSERT_NE(aNative, nullptr);
        if (aStep.mSameBuffer)
        {
            // Same size: the rebuilt data lands in the buffer of the previous step.
            EXPECT_EQ(aNative, aBefore);
        }
        EXPECT_FALSE(anImage->mNativeAlphaIsTable);
        // Every entry must be the single-pixel conversion of the fill colour.
        const uint32_t anExpected = MemoryImage::PixelToNative(aStep.mPixel, mDisplay);
        for (size_t i = 0; i < aBits.size(); ++i)
            ASSERT_EQ(aNative[i], anExpected) << i;
        EXPECT_EQ(PixelsOf(*anImage), aBits);
        // The next step compares against this buffer.
        aBefore = aNative;
    }
}

TEST_F(MemoryImageHostTest, DeletingDerivedBuffersKeepsThePixels)
{
    auto anImage = Make(4, 4, FewColours());
    auto BuildAll = [&]
    {
        anImage->GetAlphaRunLengths();
        anImage->GetAdditiveRunLengths(&mDisplay);
    };

    BuildAll();
    // Native buffers are the premultiplied data and the additive runs; the alpha runs stay.
    anImage->DeleteNativeBuffers();
    EXPECT_EQ(anImage->mNativeAlphaData, nullptr);
    EXPECT_EQ(anImage->mRLAdditiveData, nullptr);
    EXPECT_NE(anImage->mRLAlphaData, nullptr);

    BuildAll();
    // Software buffers include the alpha runs as well.
    anImage->DeleteSoftwareBuffers();
    EXPECT_EQ(anImage->mNativeAlphaData, nullptr);
    EXPECT_EQ(anImage->mRLAdditiveData, nullptr);
    EXPECT_EQ(anImage->mRLAlphaData, nullptr);
    // Only the Add from construction so far.
    EXPECT_TRUE(mHost.mCalls.size() == 1u) << "no texture call yet";

    anImage->DeleteDerivedBuffers();
    // DeleteDerivedBuffers also tells the host to drop the image's 3D data.
    EXPECT_EQ(mHost.mCalls.back(), (HostCall{"Remove3DData", anImage.get()}));
    anImage->DeleteTextureBuffers();
    // DeleteTextureBuffers makes one more host call.
    EXPECT_EQ(mHost.mCalls.size(), 3u);

    // A bitless image makes its pixels first, so that they survive.
    for (int aWhich = 0; aWhich < 2; aWhich++)
    {
        auto aBitless = Make(2, 1, {0xFF102030, 0xFF405060});
        aBitless->DiscardBits();
        // Either delete on a bitless image must rebuild the pixels before the native data goes.
        if (aWhich == 0)
            aBitless->DeleteSoftwareBuffers();
        else
            aBitless->DeleteNativeBuffers();
        EXPECT_EQ(aBitless->mNativeAlphaData, nullptr);
        EXPECT_EQ(PixelsOf(*aBitless), (std::vector<uint32_t>{0xFF102030, 0xFF405060}));
    }
}

TEST_F(MemoryImageHostTest, ReinitializeReappliesTheWishes)
{
    auto anImage = Make(4, 4, FewColours());
    anImage->mWantsPalette = true;
    // Reinitialize carries out mWantsPalette: palette made, bits and native data dropped.
    anImage->Reinitialize();
    EXPECT_NE(anImage->mColorTable, nullptr);
    EXPECT_EQ(anImage->mBits, nullptr);
    EXPECT_EQ(anImage->mNativeAlphaData, nullptr);

    anImage->mWantsNoBits = true;
    // GetBits brings the bits back, and Reinitialize must drop them again for mWantsNoBits.
    anImage->GetBits();
    anImage->Reinitialize();
    EXPECT_NE(anImage->mColorTable, nullptr);
    EXPECT_NE(anImage->mNativeAlphaData, nullptr);
    EXPECT_EQ(anImage->mBits, nullptr);
    // The palette and native data left behind still give the exact pixels.
    EXPECT_EQ(PixelsOf(*anImage), FewColours());
}

TEST(MemoryImageTest, ChangesDropTheDerivedBuffers)
{
    NativeDisplay aDisplay = MakeDisplay32();
    auto anImage = MakeImage(4, 4, FewColours());
    anImage->GetAlphaRunLengths();
    anImage->GetAdditiveRunLengths(&aDisplay);
    const int aCount = anImage->mBitsChangedCount;
    // Clearing counts one change, leaves it pending, drops all three derived buffers and zeroes
    // every pixel.
    anImage->ClearPixels();
    EXPECT_EQ(anImage->mBitsChangedCount, aCount + 1);
    EXPECT_TRUE(anImage->mBitsChanged);
    EXPECT_EQ(anImage->mNativeAlphaData, nullptr);
    EXPECT_EQ(anImage->mRLAlphaData, nullptr);
    EXPECT_EQ(anImage->mRLAdditiveData, nullptr);
    EXPECT_EQ(PixelsOf(*anImage), std::vector<uint32_t>(16, 0));
}
