// Where the screen image's drawing goes: the renderer on the 3-D target, DirectDraw for
// opaque surface copies, the rasterizer straight into a 2-D surface.
#include "DisplayFixture.h"

#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/foundation/Transform2D.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/graphics/Span.h"
#include "ovraappframework/swtri/SWTri.h"
#include "platform/d3d7/D3DRecordingDevice.h"
#include "platform/d3d7/D3DStandIn.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace displaytest;
using platform::DesktopFormat;

namespace
{
const Ovra::Color WHITE(255, 255, 255, 255);

class RouteTest : public DisplayTest
{
protected:
    void TearDown() override
    {
        // Sprites are destroyed first, before the current interface is unset and the base fixture
        // torn down. The error text lives in the global gD3DGlobals, so clearing it keeps one
        // test's message out of the next.
        mImages.clear();
        Ovra::DDInterface::SetCurrent(nullptr);
        Ovra::gD3DGlobals.mErrorText.clear();
        DisplayTest::TearDown();
    }

    // A fresh windowed display on theFormat.
    void Reopen(DesktopFormat theFormat, bool is3D, const char* theDriver = "software")
    {
        Open(true);
        // An ASSERT failure here returns only from this helper, so the calling test carries on
        // with whatever display Open left.
        ASSERT_TRUE(platform::SetD3DDriver(theDriver));
        Ovra::DDInterface::SetCurrent(mDisplay.get());
        SWTri_AddAllDrawTriFuncs();
        // Set before InitWindowed so the display is initialised on the chosen route; tests call
        // Reopen rather than changing this flag afterwards.
        mDisplay->mIs3D = is3D;
        InitWindowed(theFormat);
    }

    // theAlpha(i) gives pixel i's alpha; colours vary per pixel.
    template <class AlphaOf> Ovra::MemoryImage* MakeSprite(int theWidth, int theHeight, AlphaOf theAlpha)
    {
        std::vector<uint32_t> aPixels;
        // Alpha goes in the top byte and a per-index colour in the low 24 bits. theAlpha should
        // return 0..255, because any higher bits are shifted out of the 32-bit value.
        for (int i = 0; i < theWidth * theHeight; i++)
            aPixels.push_back((static_cast<uint32_t>(theAlpha(i)) << 24) | ((i * 0x2F1B37u) & 0xFFFFFF));
        // mImages owns the image. The returned pointer stays valid until mImages is cleared, at
        // teardown or when a test clears it before the next format.
        mImages.push_back(std::make_unique<Ovra::MemoryImage>(&mHost));
        mImages.back()->SetBits(aPixels.data(), theWidth, theHeight, true);
        return mImages.back().get();
    }

    std::vector<std::unique_ptr<Ovra::MemoryImage>> mImages;
};

// The bytes of a pattern of theBytes-per-pixel values over the 800 x 600 draw buffer.
std::vector<uint8_t> Pattern(int theBytes)
{
    // 800 * 600 = 480000 pixels of theBytes each: 960000 bytes for a 16-bit format, 1920000 for a
    // 32-bit one.
    std::vector<uint8_t> aBytes(static_cast<size_t>(800) * 600 * theBytes);
    // Each byte depends only on its index, so two calls give identical buffers and a test can
    // compare against a fresh call.
    for (size_t i = 0; i < aBytes.size(); i++)
        aBytes[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
    return aBytes;
}

// Splits a byte buffer into one value per pixel. Each value starts at zero and takes
// theBytesPerPixel bytes from its offset, so with 2 bytes per pixel the other two bytes stay zero.
// A trailing partial pixel is dropped by the integer division.
std::vector<uint32_t> AsPixels(const std::vector<uint8_t>& theBytes, int theBytesPerPixel)
{
    std::vector<uint32_t> aPixels(theBytes.size() / theBytesPerPixel, 0);
    for (size_t i = 0; i < aPixels.size(); i++)
        std::memcpy(&aPixels[i], &theBytes[i * theBytesPerPixel], theBytesPerPixel);
    return aPixels;
}
} // namespace

// For each 32-bit desktop order, draws one sprite over one background by the 2-D route and then by
// the 3-D route, and requires the colours to match.
TEST_F(RouteTest, OpaqueAndTransparentSpriteMatchesThe2DRouteOn32BitTargets)
{
    for (DesktopFormat aFormat : {DesktopFormat::X8R8G8B8, DesktopFormat::X8B8G8R8})
    {
        std::vector<uint32_t> aResults[2];
        // is3D 0 is the 2-D route and 1 the 3-D route, and aResults is indexed the same way.
        for (int is3D = 0; is3D < 2; is3D++)
        {
            Reopen(aFormat, is3D == 1);
            mImages.clear();
            // Indices 0, 3, 6, ... have alpha 0 and the rest 255, so each sprite pixel is either
            // fully transparent or fully opaque.
            Ovra::MemoryImage* aSprite = MakeSprite(13, 9, [](int i) { return i % 3 == 0 ? 0 : 255; });
            Ovra::DDImage* aScreen = mDisplay->GetScreenImage();
            std::vector<uint32_t> aBackground(800 * 600);
            // The background varies per pixel, so a transparent sprite pixel that altered it would
            // show in the comparison.
            for (size_t i = 0; i < aBackground.size(); i++)
                aBackground[i] = static_cast<uint32_t>(i * 0x10101u) & 0xFFFFFF;
            WriteSurface(mDisplay->mDrawSurface, aBackground);
            // The 13 x 9 sprite lands on x 10..22, y 7..15.
            aScreen->Blt(aSprite, 10, 7, Ovra::TRectangle<int>(0, 0, 13, 9), WHITE, 0);
            // Flush runs on both routes before reading, so the two reads are taken at the same
            // point.
            mDisplay->mD3DInterface->Flush();
            aResults[is3D] = ReadSurface(mDisplay->mDrawSurface);
        }
        ASSERT_EQ(aResults[0].size(), aResults[1].size());
        // The colours; the unused byte is the routes' own business.
        for (std::vector<uint32_t>& aResult : aResults)
            for (uint32_t& aPixel : aResult)
                aPixel &= 0xFFFFFF;
        EXPECT_TRUE(aResults[0] == aResults[1]) << static_cast<int>(aFormat);
        // Pixel (11, 7) is sprite pixel 1, which is opaque because 1 % 3 != 0. Background pixel 0
        // is 0.
        EXPECT_NE(aResults[1][7 * 800 + 11], aResults[1][0]); // the sprite is there
    }
}

// On the recording device, an opaque surface-backed image blitted without a transform makes no
// DrawPrimitive call; the same blit under a translation makes exactly one.
TEST_F(RouteTest, OpaqueSurfaceImagesCopyWithDirectDrawUnlessTransformed)
{
    Reopen(DesktopFormat::X8R8G8B8, true, "recording");
    platform::D3DRecordingDevice* aRecorder = platform::GetLastRecordingDevice();
    ASSERT_NE(aRecorder, nullptr);
    // rfind from position 0 is a prefix test, so every recorded text that begins with
    // DrawPrimitive is counted.
    auto aDraws = [&]
    {
        const std::vector<std::string> aTexts = aRecorder->Texts();
        return std::count_if(aTexts.begin(), aTexts.end(),
                             [](const std::string& theText)
                             { return theText.rfind("DrawPrimitive", 0) == 0; });
    };

    Ovra::DDImage aSource(mDisplay.get());
    // Every pixel is fully opaque green, and the next assert requires the image to have a surface.
    std::vector<uint32_t> aPixels(16 * 16, 0xFF00FF00);
    aSource.SetBits(aPixels.data(), 16, 16, true);
    ASSERT_NE(aSource.GetSurface(), nullptr);
    Ovra::DDImage* aScreen = mDisplay->GetScreenImage();
    // Earlier calls are cleared so aDraws counts only this blit's calls.
    aRecorder->ClearCalls();
    aScreen->Blt(&aSource, 30, 20, Ovra::TRectangle<int>(0, 0, 16, 16), WHITE, 0);
    EXPECT_EQ(aDraws(), 0);
    // Read without a Flush: the DirectDraw copy is already on the draw surface.
    EXPECT_EQ(ReadSurface(mDisplay->mDrawSurface)[20 * 800 + 30] & 0xFFFFFF, 0x00FF00u);

    Ovra::Transform2D aMove;
    aMove.Translate(100.0f, 0.0f);
    // Shifting x by 100 moves the copy's top-left from (30, 20) to (130, 20), which the read after
    // Flush checks.
    mDisplay->mD3DInterface->PushTransform(aMove, false);
    aScreen->Blt(&aSource, 30, 20, Ovra::TRectangle<int>(0, 0, 16, 16), WHITE, 0);
    mDisplay->mD3DInterface->PopTransform();
    EXPECT_EQ(aDraws(), 1);
    mDisplay->mD3DInterface->Flush();
    EXPECT_EQ(ReadSurface(mDisplay->mDrawSurface)[20 * 800 + 130] & 0xFFFFFF, 0x00FF00u);
}

// For each 2-D target format, BltMatrix and BltTexturedTriangles on the screen must produce, byte
// for byte, what the rasterizer produces when run directly on a copy of the same starting bytes.
TEST_F(RouteTest, MatrixBlitAndTrianglesRasterizeIntoThe2DSurface)
{
    struct Case
    {
        DesktopFormat mFormat;
        int mBytes;
        int mRasterFormat;
    };
    // mRasterFormat is the format value passed to the Rasterize calls; mBytes sets the pattern's
    // bytes per pixel and its row pitch.
    const Case CASES[] = {{DesktopFormat::R5G6B5, 2, 0x565},
                          {DesktopFormat::X1R5G5B5, 2, 0x555},
                          {DesktopFormat::X8R8G8B8, 4, 0x888}};
    Ovra::Transform2D aTurn;
    aTurn.RotateRad(0.3f);
    const Ovra::TRectangle<int> aClip(0, 0, 800, 600);
    const Ovra::TexturedVertex TRIANGLES[1][3] = {
        {{300, 300, 0, 0, 0}, {340, 310, 1, 0, 0xC0FF8080}, {310, 350, 0, 1, 0}}};
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.mRasterFormat);
        Reopen(c.mFormat, false);
        mImages.clear();
        // Every fifth index has alpha 0, other multiples of 7 have 128, and the rest 255; for
        // example index 0 is 0, 7 is 128 and 35 is 0. This exercises clear, half and full alpha.
        Ovra::MemoryImage* aSprite =
            MakeSprite(20, 12, [](int i) { return i % 5 == 0 ? 0 : (i % 7 == 0 ? 128 : 255); });
        // aPlain serves only as the object whose Rasterize calls build the expected bytes.
        Ovra::MemoryImage aPlain(&mHost);

        std::vector<uint8_t> anExpected = Pattern(c.mBytes);
        // The screen starts from the same bytes anExpected holds, so both sides draw onto an
        // identical background.
        WriteSurface(mDisplay->mDrawSurface, AsPixels(anExpected, c.mBytes));
        Ovra::DDImage* aScreen = mDisplay->GetScreenImage();
        aScreen->BltMatrix(aSprite, 200.0f, 150.0f, aTurn, aClip, WHITE, 0,
                           Ovra::TRectangle<int>(0, 0, 20, 12), true);
        aScreen->BltTexturedTriangles(aSprite, TRIANGLES, 1, aClip, Ovra::Color(200, 255, 255, 200), 1, 5.0f,
                                      0.0f, false);
        // Same arguments as the screen calls, drawn into anExpected with a pitch of 800 times
        // mBytes: 1600 bytes per row at 16 bits, 3200 at 32.
        aPlain.RasterizeMatrixBlt(
            aSprite, 200.0f, 150.0f, aTurn, aClip, WHITE, 0, Ovra::TRectangle<int>(0, 0, 20, 12), true,
            reinterpret_cast<uint32_t*>(anExpected.data()), 800 * c.mBytes, c.mRasterFormat);
        aPlain.RasterizeTexturedTriangles(aSprite, TRIANGLES, 1, aClip, Ovra::Color(200, 255, 255, 200), 1,
                                          5.0f, 0.0f, false, reinterpret_cast<uint32_t*>(anExpected.data()),
                                          800 * c.mBytes, c.mRasterFormat);
        EXPECT_TRUE(ReadSurface(mDisplay->mDrawSurface) == AsPixels(anExpected, c.mBytes));
        // Because Pattern is deterministic, a fresh copy differing from anExpected shows that the
        // draws changed something.
        EXPECT_NE(anExpected, Pattern(c.mBytes));
        EXPECT_EQ(aScreen->mBits, nullptr); // nothing read back
    }

    // Another 16-bit layout, or a surface that cannot be locked: nothing is drawn.
    for (bool isLockFailing : {false, true})
    {
        // B5G6R5 is a 16-bit order that none of the cases above uses. The failing-lock case uses
        // X8R8G8B8, which draws when the lock works.
        Reopen(isLockFailing ? DesktopFormat::X8R8G8B8 : DesktopFormat::B5G6R5, false);
        mImages.clear();
        Ovra::MemoryImage* aSprite = MakeSprite(20, 12, [](int) { return 255; });
        const std::vector<uint32_t> aBefore = ReadSurface(mDisplay->mDrawSurface);
        if (isLockFailing)
        {
            // The failure is injected after aBefore is read, so that read is unaffected.
            ASSERT_TRUE(platform::InjectDDrawFailure("Lock", DDERR_SURFACEBUSY));
        }
        mDisplay->GetScreenImage()->BltMatrix(aSprite, 200.0f, 150.0f, aTurn, aClip, WHITE, 0,
                                              Ovra::TRectangle<int>(0, 0, 20, 12), true);
        // Cleared right after the blit, so the injected failure reaches only the blit.
        platform::ClearDDrawFailures();
        EXPECT_TRUE(ReadSurface(mDisplay->mDrawSurface) == aBefore) << isLockFailing;
    }
}

// With a 1280 x 800 desktop, Init with its second argument false gives the 3-D route a widened
// presentation with corrected aspect. The 2-D route stays 800 x 600.
TEST_F(RouteTest, FullScreen3DKeepsTheAspectOnAWideDesktop)
{
    Reopen(DesktopFormat::X8R8G8B8, false);
    mPresenter->SetDesktopSize(1280, 800);
    for (bool is3D : {true, false})
    {
        mDisplay->mIs3D = is3D;
        ASSERT_EQ(mDisplay->Init(Window(), false), Ovra::DDInterface::RESULT_OK) << mDisplay->mErrorString;
        // Scaling 800 x 600 to the desktop's 800 rows gives a width of 800 * 800 / 600, which
        // truncates to 1066, and a left edge of (1280 - 1066) / 2 = 107.
        const Ovra::TRectangle<int> anExpected =
            is3D ? Ovra::TRectangle<int>(107, 0, 1066, 800) : Ovra::TRectangle<int>(0, 0, 800, 600);
        EXPECT_EQ(mDisplay->mPresentationRect, anExpected) << is3D;
        // Only the 3-D route takes the desktop's width as its display width.
        EXPECT_EQ(mDisplay->mDisplayWidth, is3D ? 1280 : 800);
        EXPECT_EQ(mDisplay->mAspectCorrected, is3D);
        EXPECT_TRUE(mDisplay->Redraw(nullptr));
    }
}

// Checks BltF's draw count and primitive type according to how the sprite sits in the clip. Then
// checks a coverage fill on the 3-D screen and the pixels it leaves.
TEST_F(RouteTest, FloatBlitsAndCoverageFillsOnThe3DScreen)
{
    Reopen(DesktopFormat::X8R8G8B8, true, "recording");
    platform::D3DRecordingDevice* aRecorder = platform::GetLastRecordingDevice();
    ASSERT_NE(aRecorder, nullptr);
    Ovra::MemoryImage* aSprite = MakeSprite(10, 10, [](int) { return 255; });
    Ovra::DDImage* aScreen = mDisplay->GetScreenImage();
    // BltF: wholly inside the clip a plain filtered blit, partly inside a clipped fan, outside nothing.
    struct Case
    {
        Ovra::TRectangle<int> mClip;
        int mDraws;
        D3DPRIMITIVETYPE mType;
    };
    // The sprite at (20, 30) spans x 20..29. The first clip holds it wholly, the 25-wide clip cuts
    // it at x 25, and the clip at (100, 100) misses it.
    const Case CASES[] = {{{0, 0, 800, 600}, 1, D3DPT_TRIANGLESTRIP},
                          {{0, 0, 25, 600}, 1, D3DPT_TRIANGLEFAN},
                          {{100, 100, 50, 50}, 0, D3DPT_TRIANGLESTRIP}};
    for (const Case& c : CASES)
    {
        aRecorder->ClearCalls();
        aScreen->BltF(aSprite, 20.0f, 30.0f, Ovra::TRectangle<int>(0, 0, 10, 10), c.mClip, WHITE, 0);
        // Whole calls are kept, not just their texts, so the first draw's primitive type can be
        // checked.
        std::vector<platform::D3DRecordingDevice::Call> aDraws;
        for (const auto& aCall : aRecorder->Calls())
            if (aCall.mText.rfind("DrawPrimitive", 0) == 0)
                aDraws.push_back(aCall);
        ASSERT_EQ(static_cast<int>(aDraws.size()), c.mDraws) << c.mClip.mWidth;
        if (c.mDraws > 0)
        {
            EXPECT_EQ(aDraws[0].mType, c.mType);
        }
        // Checked for every case, including the clip that draws nothing.
        EXPECT_TRUE(aSprite->mDrawn);
    }
    // After the BltF calls the global linear-filter flag is on.
    EXPECT_TRUE(Ovra::gD3DGlobals.mLinearFilter);

    // A coverage fill goes through a temporary image drawn by the renderer.
    const Ovra::Span SPANS[] = {{50, 40, 6}, {51, 41, 4}};
    // Coverage is 8 columns by 2 rows, all full, and the fill call places it at x 40, y 50.
    const uint8_t COVERAGE[2 * 8] = {255, 255, 255, 255, 255, 255, 255, 255,
                                     255, 255, 255, 255, 255, 255, 255, 255};
    // Flushed first so the BltF draws are already on the surface before the fill.
    mDisplay->mD3DInterface->Flush();
    aScreen->FillScanLinesWithCoverage(const_cast<Ovra::Span*>(SPANS), 2, Ovra::Color(255, 0, 0, 255), 0,
                                       COVERAGE, 40, 50, 8, 2);
    mDisplay->mD3DInterface->Flush();
    const std::vector<uint32_t> aPixels = ReadSurface(mDisplay->mDrawSurface);
    // The software fill's full coverage gives 254 of 255.
    EXPECT_EQ(aPixels[50 * 800 + 40] & 0xFFFFFF, 0xFE0000u);
    EXPECT_EQ(aPixels[51 * 800 + 44] & 0xFFFFFF, 0xFE0000u);
    // (40, 51) stays black although the coverage there is full, so only pixels inside the spans
    // are filled.
    EXPECT_EQ(aPixels[51 * 800 + 40] & 0xFFFFFF, 0u);
}

// A destination that has bits but no surface gets BltMatrix drawn by the rasterizer into those
// bits.
TEST_F(RouteTest, AnImageWithoutASurfaceRasterizesIntoItsBits)
{
    Reopen(DesktopFormat::X8R8G8B8, false);
    Ovra::MemoryImage* aSprite = MakeSprite(20, 12, [](int) { return 255; });
    // Partial alpha keeps the destination off a surface.
    Ovra::DDImage aDest(mDisplay.get());
    // Every pixel is black with alpha 0x80, which is partial alpha.
    std::vector<uint32_t> aPixels(64 * 64, 0x80000000u);
    aDest.SetBits(aPixels.data(), 64, 64, true);
    ASSERT_EQ(aDest.GetSurface(), nullptr);
    Ovra::Transform2D anIdentity;
    // The check below expects the 20 x 12 sprite centred on (32, 32), covering x 22..41 and y
    // 26..37. Destination (32, 32) then holds sprite pixel (10, 6), index 6 * 20 + 10 = 126.
    aDest.BltMatrix(aSprite, 32.0f, 32.0f, anIdentity, Ovra::TRectangle<int>(0, 0, 64, 64), WHITE, 0,
                    Ovra::TRectangle<int>(0, 0, 20, 12), false);
    const uint32_t* aBits = aDest.GetBits();
    EXPECT_EQ(aBits[32 * 64 + 32] & 0xFFFFFF, aSprite->GetBits()[6 * 20 + 10] & 0xFFFFFF);
    // Pixel (0, 0) lies outside the sprite and keeps its starting value.
    EXPECT_EQ(aBits[0], 0x80000000u);
}
