#include "DDrawFixture.h"

#include "platform/ddraw/FrameConverter.h"
#include "platform/sdl/SdlPresenter.h"
#include "platform/sdl/SdlTestWindow.h"
#include "platform/win32/Screen.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace ddrawtest
{
namespace
{
class PresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a video driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // Clears any driver choice left in the environment, so the default applies unless a test
        // sets one.
        unsetenv("OVRA_PRESENTER");
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule();
    }
    void TearDown() override
    {
        unsetenv("OVRA_PRESENTER");
        platform::ResetDDrawStandIn();
    }
};

// 5 and 6 bits widen by repeating their top bits.
uint32_t Expand565(uint32_t thePixel)
{
    // 0x8410 splits into r 16, g 32 and b 16. Repeating the top bits gives 16 << 3 | 16 >> 2 =
    // 0x84 and 32 << 2 | 32 >> 4 = 0x82, so the result is 0x848284.
    uint32_t r = (thePixel >> 11) & 31;
    uint32_t g = (thePixel >> 5) & 63;
    uint32_t b = thePixel & 31;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

TEST_F(PresenterTest, DriversAreChosenByNameAndAMissingOneIsNamed)
{
    EXPECT_EQ(platform::GetPresenterDriver(), "sdl");
    // An unknown name is refused and leaves the choice as it was.
    EXPECT_FALSE(platform::SetPresenterDriver("fake"));
    EXPECT_EQ(platform::GetPresenterDriver(), "sdl");

    // The environment variable picks the driver when nothing was set.
    setenv("OVRA_PRESENTER", "null", 1);
    EXPECT_EQ(platform::GetPresenterDriver(), "null");
    platform::DDPresenter* aPresenter = platform::OpenPresenter(Window(), nullptr);
    ASSERT_NE(aPresenter, nullptr);
    EXPECT_STREQ(aPresenter->GetDriverName(), "null");
    EXPECT_EQ(platform::FindPresenter(Window()), aPresenter);
    platform::ClosePresenter(Window());
    // Presenters are found by window, and closing one forgets it.
    EXPECT_EQ(platform::FindPresenter(Window()), nullptr);

    setenv("OVRA_PRESENTER", "mirror", 1);
    std::string anError;
    EXPECT_EQ(platform::OpenPresenter(Window(), nullptr, &anError), nullptr);
    // An unknown driver from the environment fails to open, and the error quotes its name.
    EXPECT_NE(anError.find("\"mirror\""), std::string::npos) << anError;

    // A setting wins over the environment.
    ASSERT_TRUE(platform::SetPresenterDriver("sdl"));
    EXPECT_EQ(platform::GetPresenterDriver(), "sdl");
    anError.clear();
    EXPECT_EQ(platform::OpenPresenter(Window(), nullptr, &anError), nullptr);
    // SDL is chosen but no SDL window was passed, so opening fails; rfind from 0 checks that the
    // error starts with "sdl:".
    EXPECT_EQ(anError.rfind("sdl:", 0), 0u) << anError;
}

TEST_F(PresenterTest, AnR5G6B5PrimaryReachesTheSdlWindowConverted)
{
    platform::SdlTestWindow aWindow(8, 6);
    ASSERT_NE(aWindow.GetWindow(), nullptr) << aWindow.GetError();
    ASSERT_TRUE(platform::SetPresenterDriver("sdl"));
    std::string anError;
    platform::DDPresenter* aPresenter = platform::OpenPresenter(Window(), aWindow.GetWindow(), &anError);
    ASSERT_NE(aPresenter, nullptr) << anError;
    // SDL's dummy display reports a desktop.
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);

    platform::ForceDesktopFormat(platform::DesktopFormat::R5G6B5);
    IDirectDraw* aDirectDraw = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &aDirectDraw, nullptr), DD_OK);
    Ref<IDirectDraw> aDD(aDirectDraw);
    ASSERT_EQ(aDD->SetCooperativeLevel(Window(), DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC aDesc = SurfaceDesc();
    aDesc.dwFlags = DDSD_CAPS;
    aDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* aSurface = nullptr;
    ASSERT_EQ(aDD->CreateSurface(&aDesc, &aSurface, nullptr), DD_OK);
    SurfaceRef aPrimary(aSurface);
    // The primary takes the 8 x 6 size of the SDL window.
    DDSURFACEDESC aPrimaryDesc = Describe(aPrimary.get());
    EXPECT_EQ(aPrimaryDesc.dwWidth, 8u);
    EXPECT_EQ(aPrimaryDesc.dwHeight, 6u);

    aDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    aDesc.dwWidth = 8;
    aDesc.dwHeight = 6;
    aDesc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    ASSERT_EQ(aDD->CreateSurface(&aDesc, &aSurface, nullptr), DD_OK);
    SurfaceRef aDraw(aSurface);
    // Red is x * 4 + 3 and green y * 10 + 7, so (7, 5) gives 31, 57 and blue 12, each within its
    // 565 field.
    auto aColour = [](int x, int y)
    { return static_cast<uint32_t>((x * 4 + 3) << 11 | (y * 10 + 7) << 5 | (x + y)); };
    Fill(aDraw.get(), aColour);
    ASSERT_EQ(aPrimary->Blt(nullptr, aDraw.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);

    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(aWindow.ReadPixel(x, y), Expand565(aColour(x, y))) << x << "," << y;
    // Only one primary may exist, so this one goes before the exclusive-mode primary is made.
    aPrimary.reset();

    // A 4 x 2 virtual mode fills the 8 x 6 window's width at twice the size, between black bars,
    // filtered: each shown pixel lies within the colours around its source point, and some are
    // blends of them.
    ASSERT_EQ(aDD->SetCooperativeLevel(Window(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    // A 4 x 2 mode in an 8 x 6 window scales by min(2, 3) = 2 to 8 x 4, centred at top (6 - 4) / 2
    // = 1. Rows 1 to 4 hold the picture, and rows 0 and 5 stay black.
    ASSERT_EQ(aDD->SetDisplayMode(4, 2, 16), DD_OK);
    aDesc.dwFlags = DDSD_CAPS;
    aDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(aDD->CreateSurface(&aDesc, &aSurface, nullptr), DD_OK);
    aPrimary.reset(aSurface);
    RECT aSmall = {0, 0, 4, 2};
    // Copies only the top-left 4 x 2 of the drawing surface onto the whole primary.
    ASSERT_EQ(aPrimary->Blt(nullptr, aDraw.get(), &aSmall, DDBLT_WAIT, nullptr), DD_OK);
    int aBlended = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint32_t aShown = aWindow.ReadPixel(x, y);
            if (y < 1 || y >= 5)
            {
                EXPECT_EQ(aShown, 0u) << x << "," << y;
                continue;
            }
            // The source pixel each shown pixel came from at scale 2, shifted down by the one-row
            // bar.
            const int aSourceX = x / 2;
            const int aSourceY = (y - 1) / 2;
            aBlended += aShown != Expand565(aColour(aSourceX, aSourceY)) ? 1 : 0;
            for (int aShift : {0, 8, 16})
            {
                int aLow = 255, aHigh = 0;
                // The 3 x 3 neighbourhood around the source point, clamped to the 4 x 2 mode.
                for (int sy = std::max(aSourceY - 1, 0); sy <= std::min(aSourceY + 1, 1); ++sy)
                    for (int sx = std::max(aSourceX - 1, 0); sx <= std::min(aSourceX + 1, 3); ++sx)
                    {
                        const int c = static_cast<int>((Expand565(aColour(sx, sy)) >> aShift) & 0xFF);
                        aLow = std::min(aLow, c);
                        aHigh = std::max(aHigh, c);
                    }
                const int c = static_cast<int>((aShown >> aShift) & 0xFF);
                // A margin of 1 on each side allows for rounding in the filter.
                EXPECT_GE(c, aLow - 1) << x << "," << y;
                EXPECT_LE(c, aHigh + 1) << x << "," << y;
            }
        }
    // At least one shown pixel must differ from its nearest source pixel, or no filtering took
    // place.
    EXPECT_GT(aBlended, 0) << "not filtered";
}

TEST_F(PresenterTest, SixteenBitFramesWidenByTheirMasks)
{
    struct Case
    {
        const char* mName;
        uint32_t mMasks[3];
        uint16_t mPixel;
        uint32_t mExpected;
    };
    // In "555 middle", bit 15 of 0xC210 lies outside all masks and is ignored. Each channel is 16,
    // which widens to 0x84, giving 0x848484. In bgr 565, red sits in the low 5 bits, so 1 widens
    // to 8, giving 0x080000.
    const Case CASES[] = {
        {"565 white", {0xF800, 0x07E0, 0x001F}, 0xFFFF, 0xFFFFFF},
        {"565 middle", {0xF800, 0x07E0, 0x001F}, 0x8410, 0x848284},
        {"555 white", {0x7C00, 0x03E0, 0x001F}, 0x7FFF, 0xFFFFFF},
        {"555 middle, top bit unused", {0x7C00, 0x03E0, 0x001F}, 0xC210, 0x848484},
        {"bgr 565 blue", {0x001F, 0x07E0, 0xF800}, 0xF800, 0x0000FF},
        {"bgr 565 red", {0x001F, 0x07E0, 0xF800}, 0x0001, 0x080000},
    };
    // One converter for all: a change of masks must rebuild its table.
    platform::FrameConverter aConverter;
    // One converter serves all cases, so each change of masks must take effect.
    for (const Case& aCase : CASES)
    {
        // Two rows of 2 pixels, the source padded to 6 bytes a row, the target to 12.
        uint16_t aSource[6] = {0, aCase.mPixel, 0xEEEE, aCase.mPixel, 0, 0xEEEE};
        uint32_t aTarget[6] = {1, 1, 0xDDDDDDDD, 1, 1, 0xDDDDDDDD};
        // Source pitch 6 and target pitch 12 leave one padding element per row, which must come
        // through unchanged.
        aConverter.Convert16(reinterpret_cast<const uint8_t*>(aSource), 6,
                             reinterpret_cast<uint8_t*>(aTarget), 12, 2, 2, aCase.mMasks[0], aCase.mMasks[1],
                             aCase.mMasks[2]);
        // A zero pixel widens to 0: no bits are set above the three channels.
        EXPECT_EQ(aTarget[0], 0u) << aCase.mName;
        EXPECT_EQ(aTarget[1], aCase.mExpected) << aCase.mName;
        EXPECT_EQ(aTarget[2], 0xDDDDDDDDu) << aCase.mName;
        EXPECT_EQ(aTarget[3], aCase.mExpected) << aCase.mName;
        EXPECT_EQ(aTarget[4], 0u) << aCase.mName;
        EXPECT_EQ(aTarget[5], 0xDDDDDDDDu) << aCase.mName;
    }
}

TEST_F(PresenterTest, FramesOfEightBitsAreNotShown)
{
    uint8_t aPixels[4] = {1, 2, 3, 4};
    platform::DDFrame aFrame;
    aFrame.mPixels = aPixels;
    aFrame.mWidth = 2;
    aFrame.mHeight = 2;
    aFrame.mPitch = 2;
    aFrame.mBitCount = 8;
    aFrame.mTarget = {0, 0, 2, 2};
    std::string anError;
    platform::SdlPresenter aPresenter(nullptr);
    // The SDL presenter refuses an 8-bit frame before using its null window, and the error names
    // the bit count.
    EXPECT_FALSE(aPresenter.BlitFrame(aFrame, nullptr, &anError));
    EXPECT_NE(anError.find("8 bits"), std::string::npos) << anError;
}
} // namespace
} // namespace ddrawtest
