/*
 * Tests DDImage, an image that can keep its pixels as 32-bit ARGB bits, as a DirectDraw surface,
 * or as both. The tests cover how transparent pixels become a source colour key, how pixels read
 * back from a 16-bit or 32-bit surface, how storage moves between bits and surface, and the
 * reference-counted surface lock. A RecordingImage subclass logs which software drawing routine a
 * call reaches, so the routing of each operation can be checked. Every test first initialises a
 * windowed display in a chosen desktop format through the DisplayTest fixture.
 */
#include "DisplayFixture.h"

#include "ovraappframework/graphics/Graphics.h"
#include "tests/support/TempDir.h"

#include <string>
#include <vector>

namespace displaytest
{
namespace
{
using Ovra::DDImage;
using Ovra::TRectangle;
using platform::DesktopFormat;

// 16-bit R5G6B5 value of an ARGB pixel, as the surface keeps it.
uint16_t To565(uint32_t p)
{
    // Keeps the top 5, 6 and 5 bits of red, green and blue and drops alpha. For example,
    // 0x00102030 becomes 0x1000 | 0x0100 | 0x0006 = 0x1106.
    return static_cast<uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
}

// Adds two helpers: one builds an image from ARGB pixels, and the other reads back the colour key
// of an image's surface.
class DDImageTest : public DisplayTest
{
protected:
    // The height is the pixel count divided by the width, so the count should be a multiple of the
    // width; for example, 4 pixels at width 2 give a 2x2 image. SetBits gets a scratch copy, not
    // the caller's vector.
    std::unique_ptr<DDImage> MakeImage(const std::vector<uint32_t>& thePixels, int theWidth)
    {
        auto anImage = std::make_unique<DDImage>(mDisplay.get());
        std::vector<uint32_t> aCopy = thePixels;
        anImage->SetBits(aCopy.data(), theWidth, static_cast<int>(thePixels.size()) / theWidth, true);
        return anImage;
    }

    // Both key fields start as 0xDEAD, so a GetColorKey that wrote nothing does not pass as a real
    // key. The low and high values must match, because the image sets a single-value key.
    static DWORD KeyOf(DDImage* theImage)
    {
        DDCOLORKEY aKey = {0xDEAD, 0xDEAD};
        EXPECT_EQ(theImage->mSurface->GetColorKey(DDCKEY_SRCBLT, &aKey), DD_OK);
        EXPECT_EQ(aKey.dwColorSpaceLowValue, aKey.dwColorSpaceHighValue);
        return aKey.dwColorSpaceLowValue;
    }
};

// The key is the converted value of the first transparent pixel, unless an opaque pixel also
// converts to that value. In that case it is the lowest value that no opaque pixel uses.
TEST_F(DDImageTest, ColourKeyIsTheFirstTransparentValueOrTheLowestFreeOne)
{
    InitWindowed(DesktopFormat::R5G6B5);
    // No collision: the first transparent pixel's converted value.
    auto aPlain = MakeImage({0xFFFF0000, 0x00102030, 0xFF0000FF, 0x00FFFFFF}, 2);
    ASSERT_TRUE(aPlain->CreateSurfaceFromBits());
    const uint16_t aKey = To565(0x00102030);
    EXPECT_EQ(KeyOf(aPlain.get()), aKey);
    // Every transparent pixel is stored as the key, including 0x00FFFFFF, whose own colour differs
    // from the key.
    EXPECT_EQ(ReadSurface(aPlain->mSurface), (std::vector<uint32_t>{0xF800, aKey, 0x001F, aKey}));

    // Collision: an opaque pixel meets the key; the lowest value no visible pixel uses.
    auto aClash = MakeImage({0x00FF0000, 0xFFFF0000, 0xFF000000, 0xFF000008}, 2);
    ASSERT_TRUE(aClash->CreateSurfaceFromBits());
    // The transparent red and the opaque red both convert to 0xF800. Opaque black uses 0 and
    // 0xFF000008 uses 1, so 2 is the lowest free value.
    EXPECT_EQ(KeyOf(aClash.get()), 2u);
    EXPECT_EQ(ReadSurface(aClash->mSurface), (std::vector<uint32_t>{2, 0xF800, 0, 1}));

    // Every 16-bit value is an opaque colour: no surface, the bits stay.
    std::vector<uint32_t> aAll;
    // Places each 16-bit value v as an opaque ARGB pixel whose top channel bits are v's fields, so
    // To565 of pixel v gives back v.
    for (uint32_t v = 0; v < 0x10000; v++)
        aAll.push_back(0xFF000000 | ((v >> 11) << 19) | (((v >> 5) & 63) << 10) | ((v & 31) << 3));
    // The one transparent pixel sits at index 0x10000, after all 65536 opaque values.
    aAll.push_back(0x00000000);
    // Pads to whole rows of width 256. The opaque black padding converts to 0, a value already
    // taken.
    aAll.resize(256 * 257, 0xFF000000);
    auto aFull = MakeImage(aAll, 256);
    EXPECT_FALSE(aFull->CreateSurfaceFromBits());
    EXPECT_EQ(aFull->mSurface, nullptr);
    ASSERT_NE(aFull->mBits, nullptr);
    // With no free key value, the transparent pixel stays 0 in the bits.
    EXPECT_EQ(aFull->mBits[0x10000], 0u);
}

TEST_F(DDImageTest, ThirtyTwoBitKeyIsJudgedInTheSurfaceFormat)
{
    // On X8B8G8R8 an opaque red and a transparent blue share no ARGB value but would
    // share 0x0000FF if the key were the unconverted value.
    InitWindowed(DesktopFormat::X8B8G8R8);
    // On this format red sits at shift 0 and blue at shift 16. The opaque red therefore converts
    // to 0x0000FF and the transparent blue to 0xFF0000.
    auto anImage = MakeImage({0x000000FF, 0xFFFF0000, 0xFF00FF00}, 3);
    ASSERT_TRUE(anImage->CreateSurfaceFromBits());
    // The key is the transparent blue in native layout, which no opaque pixel converts to.
    EXPECT_EQ(KeyOf(anImage.get()), 0xFF0000u);
    anImage->DeleteNonSurfaceData();
    const uint32_t* aBits = anImage->GetBits();
    ASSERT_NE(aBits, nullptr);
    // After the surface-only round trip, the keyed pixel reads back as 0 and the opaque pixels
    // read back with full alpha.
    EXPECT_EQ(aBits[0], 0u);
    EXPECT_EQ(aBits[1], 0xFFFF0000u);
    EXPECT_EQ(aBits[2], 0xFF00FF00u);

    InitWindowed(DesktopFormat::X8R8G8B8);
    auto aClash = MakeImage({0x00000000, 0xFF000000}, 2);
    ASSERT_TRUE(aClash->CreateSurfaceFromBits());
    // On X8R8G8B8 transparent black and opaque black both convert to 0, so the key moves to 1.
    EXPECT_EQ(KeyOf(aClash.get()), 1u);
}

TEST_F(DDImageTest, ReadBackIsOpaqueExceptKeyedPixels)
{
    InitWindowed(DesktopFormat::R5G6B5);
    auto anImage = MakeImage({0xFFFFFFFF, 0x00000000, 0xFF123456}, 3);
    // GetSurface builds a surface for an image that so far holds only bits.
    ASSERT_NE(anImage->GetSurface(), nullptr);
    anImage->DeleteNonSurfaceData();
    const uint32_t* aBits = anImage->GetBits();
    ASSERT_NE(aBits, nullptr);
    // White is stored as 0xFFFF in 5-6-5, and the dropped low bits read back as zeros.
    EXPECT_EQ(aBits[0], 0xFFF8FCF8u); // 248, 252, 248, 255
    EXPECT_EQ(aBits[1], 0u);
    // 0x12, 0x34 and 0x56 keep their top 5, 6 and 5 bits, which gives 0x10, 0x34 and 0x50.
    EXPECT_EQ(aBits[2], 0xFF103450u);
    // The read-back buffer holds one more element past the three pixels, and that element is set
    // to MEMORYCHECK_ID.
    EXPECT_EQ(aBits[3], Ovra::MEMORYCHECK_ID);

    // The screen image has no key: everything reads back opaque.
    Ovra::DDImage* aScreen = mDisplay->GetScreenImage();
    ASSERT_NE(aScreen->GetBits(), nullptr);
    // The fresh screen reads as opaque black.
    EXPECT_EQ(aScreen->GetBits()[0], 0xFF000000u);
}

TEST_F(DDImageTest, PartialAlphaNeverGetsASurface)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    // Alpha 0x80 is neither fully opaque nor fully transparent, which a colour key cannot express.
    auto anImage = MakeImage({0xFFFFFFFF, 0x80FFFFFF}, 2);
    EXPECT_EQ(anImage->GetSurface(), nullptr);
    EXPECT_FALSE(anImage->mWantDDSurface);
    // Even with the wish set again, DiscardBits leaves such an image on its bits.
    anImage->mWantDDSurface = true;
    anImage->DiscardBits();
    EXPECT_EQ(anImage->mSurface, nullptr);
    EXPECT_NE(anImage->GetBits(), nullptr);
}

TEST_F(DDImageTest, FailedLockReleasesTheNewSurfaceAndKeepsTheBits)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    auto anImage = MakeImage({0xFF112233, 0xFF445566}, 2);
    // The injected failure hits only this first Lock, as the successful retry at the end of the
    // test shows.
    ASSERT_TRUE(platform::InjectDDrawFailure("Lock", DDERR_SURFACEBUSY));
    EXPECT_FALSE(anImage->CreateSurfaceFromBits());
    EXPECT_EQ(anImage->mSurface, nullptr);
    ASSERT_NE(anImage->mBits, nullptr);
    EXPECT_EQ(anImage->mBits[1], 0xFF445566u);
    // A failed creation must not leave the lock count raised.
    EXPECT_EQ(anImage->mLockCount, 0);
    EXPECT_TRUE(anImage->CreateSurfaceFromBits());
}

TEST_F(DDImageTest, StorageMovesBetweenBitsAndSurface)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    // The destination is 4x4 opaque black and the source is 2x2 opaque green.
    auto aDest = MakeImage(std::vector<uint32_t>(16, 0xFF000000), 4);
    auto aSource = MakeImage(std::vector<uint32_t>(4, 0xFF00FF00), 2);
    ASSERT_NE(aDest->GetSurface(), nullptr);

    // A surface route leaves the surface as the only copy.
    aDest->Blt(aSource.get(), 1, 1, TRectangle<int>(0, 0, 2, 2), Ovra::Color::White, Ovra::DrawMode_Normal);
    // After a blit through the surfaces, the bits are dropped and the surface is the only copy.
    EXPECT_EQ(aDest->mBits, nullptr);
    ASSERT_NE(aDest->mSurface, nullptr);
    // Index 5 is row 1, column 1, where the source was placed at (1, 1).
    EXPECT_EQ(ReadSurface(aDest->mSurface)[5], 0xFF00FF00u);
    EXPECT_TRUE(aSource->mDrawn);

    // A change of the bits releases the surface; the read-back keeps the drawing.
    uint32_t* aBits = aDest->GetBits();
    ASSERT_NE(aBits, nullptr);
    EXPECT_EQ(aBits[5], 0xFF00FF00u);
    // Once the bits are the authority, the surface is stale and is released.
    aDest->MarkBitsChanged();
    EXPECT_EQ(aDest->mSurface, nullptr);

    // Native buffers go before a re-initialisation and come back after it.
    aDest->mWantDDSurface = true;
    ASSERT_NE(aDest->GetSurface(), nullptr);
    // The bits are dropped first, so the read-back during DeleteNativeBuffers is what brings them
    // back with the green pixel.
    aDest->DeleteNonSurfaceData();
    aDest->DeleteNativeBuffers();
    EXPECT_EQ(aDest->mSurface, nullptr);
    ASSERT_NE(aDest->mBits, nullptr);
    EXPECT_EQ(aDest->mBits[5], 0xFF00FF00u);
    // Reinitialize builds the surface again from the kept bits.
    aDest->Reinitialize();
    EXPECT_NE(aDest->mSurface, nullptr);

    // DiscardBits in 2-D keeps only the surface.
    aDest->GetBits();
    aDest->DiscardBits();
    EXPECT_NE(aDest->mSurface, nullptr);
    EXPECT_EQ(aDest->mBits, nullptr);

    // The screen image keeps its adopted surface through all of it.
    Ovra::DDImage* aScreen = mDisplay->GetScreenImage();
    IDirectDrawSurface* aSurface = aScreen->mSurface;
    // None of these calls may release or replace a surface the image did not create.
    aScreen->DeleteNativeBuffers();
    aScreen->DiscardBits();
    aScreen->MarkBitsChanged();
    EXPECT_EQ(aScreen->mSurface, aSurface);
}

TEST_F(DDImageTest, NestedLocksShareOneLockAndTheEighthAsserts)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    auto anImage = MakeImage(std::vector<uint32_t>(4, 0xFF000000), 2);
    // The catcher collects assertion messages, so the test can check them instead of aborting.
    ovratest::AssertCatcher aCatcher;
    // Seven nested locks share one real lock and raise no assertion.
    for (int i = 0; i < 7; i++)
        ASSERT_TRUE(anImage->LockSurface());
    EXPECT_TRUE(aCatcher.Records().empty());
    void* anAddress = anImage->mLockedSurfaceDesc.lpSurface;
    EXPECT_NE(anAddress, nullptr);
    // The eighth nested lock trips the limit assertion.
    anImage->LockSurface();
    EXPECT_TRUE(aCatcher.Saw("mLockCount < 8"));
    for (int i = 0; i < 8; i++)
        anImage->UnlockSurface();
    // Eight unlocks bring the count back to zero.
    EXPECT_EQ(anImage->mLockCount, 0);
    // Unlocked for real: DirectDraw can lock it again.
    DDSURFACEDESC aDesc = {};
    aDesc.dwSize = sizeof(aDesc);
    // A direct Lock only succeeds if the image has released its real lock.
    ASSERT_EQ(anImage->mSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DD_OK);
    anImage->mSurface->Unlock(nullptr);

    aCatcher.Clear();
    // An unlock at count zero asserts and leaves the count at zero. A later lock still works
    // normally.
    anImage->UnlockSurface();
    EXPECT_TRUE(aCatcher.Saw("mLockCount >= 0"));
    EXPECT_EQ(anImage->mLockCount, 0);
    ASSERT_TRUE(anImage->LockSurface());
    EXPECT_NE(anImage->mLockedSurfaceDesc.lpSurface, nullptr);
    anImage->UnlockSurface();
}

// Records which software routine a drawing operation reached.
class RecordingImage : public DDImage
{
public:
    using DDImage::DDImage;
    // The routine names reached, in call order.
    std::vector<std::string> mCalls;
    // The rectangle handed to the last fill routine, which lets line-to-fill conversion be
    // checked.
    TRectangle<int> mFillRect;

    void NormalFillRect(const TRectangle<int>& theRect, const Ovra::Color&) override
    {
        mCalls.push_back("NormalFillRect");
        mFillRect = theRect;
    }
    void AdditiveFillRect(const TRectangle<int>& theRect, const Ovra::Color&) override
    {
        mCalls.push_back("AdditiveFillRect");
        mFillRect = theRect;
    }
    void NormalBlt(Image*, int, int, const TRectangle<int>&, const Ovra::Color&) override
    {
        mCalls.push_back("NormalBlt");
    }
    void AdditiveBlt(Image*, int, int, const TRectangle<int>&, const Ovra::Color&) override
    {
        mCalls.push_back("AdditiveBlt");
    }
    void NormalDrawLine(double, double, double, double, const Ovra::Color&) override
    {
        mCalls.push_back("NormalDrawLine");
    }
    void AdditiveDrawLine(double, double, double, double, const Ovra::Color&) override
    {
        mCalls.push_back("AdditiveDrawLine");
    }
    void NormalDrawLineAA(double, double, double, double, const Ovra::Color&) override
    {
        mCalls.push_back("NormalDrawLineAA");
    }
    void AdditiveDrawLineAA(double, double, double, double, const Ovra::Color&) override
    {
        mCalls.push_back("AdditiveDrawLineAA");
    }
    void NormalBltMirror(Image*, int, int, const TRectangle<int>&, const Ovra::Color&) override
    {
        mCalls.push_back("NormalBltMirror");
    }
    void AdditiveBltMirror(Image*, int, int, const TRectangle<int>&, const Ovra::Color&) override
    {
        mCalls.push_back("AdditiveBltMirror");
    }
};

TEST_F(DDImageTest, EachSlotReachesItsRoutineOrTheBase)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    Ovra::MemoryImage aSource(&mHost);
    aSource.Create(2, 2);
    const TRectangle<int> aRect(0, 0, 2, 2);
    const Ovra::Color aWhite = Ovra::Color::White;
    // A table case that pairs one drawing call with the routine it must reach.
    struct Case
    {
        const char* mName;
        bool mTransparentDest;
        std::function<void(DDImage*)> mDraw;
        const char* mExpected; // "" = the base route, no routine
    };
    // A mode argument of 0 reaches the Normal routine and 1 reaches the Additive one. On a
    // transparent destination, fill, blit and line reach no routine. Mirror blits reach their
    // routines even there.
    const Case CASES[] = {
        {"fill normal", false, [&](DDImage* d) { d->FillRect(aRect, aWhite, 0); }, "NormalFillRect"},
        {"fill additive", false, [&](DDImage* d) { d->FillRect(aRect, aWhite, 1); }, "AdditiveFillRect"},
        {"fill on transparent", true, [&](DDImage* d) { d->FillRect(aRect, aWhite, 0); }, ""},
        {"blt normal", false, [&](DDImage* d) { d->Blt(&aSource, 0, 0, aRect, aWhite, 0); }, "NormalBlt"},
        {"blt additive", false, [&](DDImage* d) { d->Blt(&aSource, 0, 0, aRect, aWhite, 1); }, "AdditiveBlt"},
        {"blt on transparent", true, [&](DDImage* d) { d->Blt(&aSource, 0, 0, aRect, aWhite, 0); }, ""},
        {"line normal", false, [&](DDImage* d) { d->DrawLine(0, 0, 3, 2, aWhite, 0); }, "NormalDrawLine"},
        {"line additive", false, [&](DDImage* d) { d->DrawLine(0, 0, 3, 2, aWhite, 1); }, "AdditiveDrawLine"},
        {"line on transparent", true, [&](DDImage* d) { d->DrawLine(0, 0, 3, 2, aWhite, 0); }, ""},
        {"aa normal", false, [&](DDImage* d) { d->DrawLineAA(0, 0, 3, 2, aWhite, 0); }, "NormalDrawLineAA"},
        {"aa additive", false, [&](DDImage* d) { d->DrawLineAA(0, 0, 3, 2, aWhite, 1); },
         "AdditiveDrawLineAA"},
        {"mirror normal", true, [&](DDImage* d) { d->BltMirror(&aSource, 0, 0, aRect, aWhite, 0); },
         "NormalBltMirror"},
        {"mirror additive", true, [&](DDImage* d) { d->BltMirror(&aSource, 0, 0, aRect, aWhite, 1); },
         "AdditiveBltMirror"},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        // A fresh image per case keeps each case's call log separate from the others.
        RecordingImage aDest(mDisplay.get());
        aDest.Create(4, 4);
        // The first argument chooses whether the destination counts as transparent.
        aDest.ForceTransparencyMode(aCase.mTransparentDest, false);
        aCase.mDraw(&aDest);
        if (*aCase.mExpected == 0)
            EXPECT_TRUE(aDest.mCalls.empty());
        else
            EXPECT_EQ(aDest.mCalls, std::vector<std::string>{aCase.mExpected});
    }

    // In 3-D mode the surface routes are closed to every image but the cursor areas.
    mDisplay->mIs3D = true;
    RecordingImage aDest(mDisplay.get());
    aDest.Create(4, 4);
    aDest.ForceTransparencyMode(false, false);
    aDest.Blt(&aSource, 0, 0, aRect, aWhite, 0);
    aDest.FillRect(aRect, aWhite, 0);
    // Neither the blit nor the fill reached a software routine.
    EXPECT_TRUE(aDest.mCalls.empty());
    // Restored so that later tests in the fixture do not run in 3-D mode.
    mDisplay->mIs3D = false;
}

TEST_F(DDImageTest, StraightLinesBecomeFillRectExtents)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    struct Case
    {
        double mX1, mY1, mX2, mY2;
        TRectangle<int> mRect;
    };
    // The ends are truncated to integers and ordered, and the extent includes both ends. For
    // example, 7.9 to 2.2 at y 3.5 gives x 2 to 7, which is width 6 at y 3 with height 1. A point
    // gives a 1x1 rectangle.
    const Case CASES[] = {
        {7.9, 3.5, 2.2, 3.5, {2, 3, 6, 1}},
        {2.0, 1.0, 2.0, 1.0, {2, 1, 1, 1}},
        {4.7, 9.9, 4.7, 1.1, {4, 1, 1, 9}},
        {0.0, 0.0, 0.0, 5.0, {0, 0, 1, 6}},
    };
    for (const Case& aCase : CASES)
    {
        RecordingImage aDest(mDisplay.get());
        aDest.Create(16, 16);
        aDest.ForceTransparencyMode(false, false);
        aDest.DrawLine(aCase.mX1, aCase.mY1, aCase.mX2, aCase.mY2, Ovra::Color::White, 0);
        EXPECT_EQ(aDest.mCalls, std::vector<std::string>{"NormalFillRect"});
        EXPECT_EQ(aDest.mFillRect, aCase.mRect);
    }
}

TEST_F(DDImageTest, DefaultConstructorUsesTheCurrentDisplay)
{
    {
        // With no current display set, the image has no interface, and drawing falls back to the
        // bits.
        DDImage aLoose;
        EXPECT_EQ(aLoose.mDDInterface, nullptr);
        std::vector<uint32_t> aPixels(4, 0xFF336699);
        aLoose.SetBits(aPixels.data(), 2, 2, true);
        EXPECT_EQ(aLoose.GetSurface(), nullptr);
        aLoose.FillRect(TRectangle<int>(0, 0, 1, 1), Ovra::Color(255, 0, 0), 0);
        // Red with full alpha, drawn into the bits because no surface exists.
        EXPECT_EQ(aLoose.GetBits()[0], 0xFFFF0000u); // the base route drew
    }
    InitWindowed(DesktopFormat::X8R8G8B8);
    // A default-constructed image takes the current display and registers itself with the host.
    Ovra::DDInterface::SetCurrent(mDisplay.get());
    DDImage anImage;
    EXPECT_EQ(anImage.mDDInterface, mDisplay.get());
    EXPECT_EQ(mHost.mImages.count(&anImage), 1u);
    // Clears the current display so that it does not outlive this test's display.
    Ovra::DDInterface::SetCurrent(nullptr);
}

TEST_F(DDImageTest, ThreeDimensionalTargetIsTheDrawSurfaceImage)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    Ovra::Image* aScreen = mDisplay->GetScreenImage();
    auto anOther = MakeImage({0xFF000000}, 1);
    ASSERT_NE(anOther->GetSurface(), nullptr);
    // The screen image only counts as a 3-D target while the display is in 3-D mode.
    EXPECT_FALSE(Ovra::IsImage3DTarget(aScreen));
    mDisplay->mIs3D = true;
    EXPECT_TRUE(Ovra::IsImage3DTarget(aScreen));
    EXPECT_FALSE(Ovra::IsImage3DTarget(anOther.get()));
    Ovra::MemoryImage aPlain(&mHost);
    EXPECT_FALSE(DDImage::Is3DTarget(&aPlain));
    // A 3-D target is never locked for the software routines.
    EXPECT_FALSE(mDisplay->GetScreenImage()->LockSurface());
    mDisplay->mIs3D = false;
}

TEST_F(DDImageTest, AdoptedSurfaceDrawnThroughTheBitsIsWrittenBack)
{
    InitWindowed(DesktopFormat::R5G6B5);
    DDImage* aScreen = mDisplay->GetScreenImage();
    // Transparent destination: the fill goes through the bits and back into the surface.
    aScreen->ForceTransparencyMode(true, false);
    aScreen->FillRect(TRectangle<int>(1, 0, 2, 1), Ovra::Color(255, 255, 255), 0);
    // After the fill, the bits are written back into the adopted surface and dropped.
    EXPECT_EQ(aScreen->mBits, nullptr);
    const std::vector<uint32_t> aPixels = ReadSurface(aScreen->mSurface);
    EXPECT_EQ(aPixels[0], 0u);
    // The rectangle is 2 wide from x 1, so pixels 1 and 2 become white (0xFFFF in 5-6-5), and
    // pixels 0 and 3 stay black.
    EXPECT_EQ(aPixels[1], 0xFFFFu);
    EXPECT_EQ(aPixels[2], 0xFFFFu);
    EXPECT_EQ(aPixels[3], 0u);
}
} // namespace
} // namespace displaytest
