/*
 * Checks SysFont text drawn onto DDImage surfaces in five cases: where it lands compared with
 * software text, how it keeps to the clip and draws a shadow, a lock held across the drawing, its
 * order after queued 3-D drawing, and an image that has no surface. Each test starts a windowed
 * display in a chosen desktop format, fills an image, draws text and reads the pixels back through
 * GetBits or ReadSurface. MakeSurfaceImage ties an image to the fixture's display. DrawOn draws
 * with a fixed translation and a white colour. WhitePixels turns the result into coordinates that
 * two runs can compare.
 */
#include "DisplayFixture.h"

#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/SysFont.h"

#include <set>
#include <utility>
#include <vector>

namespace displaytest
{
namespace
{
using Ovra::Color;
using Ovra::DDImage;
using Ovra::Graphics;
using Ovra::MemoryImage;
using Ovra::SysFont;
using platform::DesktopFormat;

// Every read-back copies exactly WIDTH * HEIGHT pixels, so each image drawn here must have this
// size.
constexpr int WIDTH = 80;
constexpr int HEIGHT = 40;

class SysFontSurfaceTest : public DisplayTest
{
protected:
    // The vector only lends its theFill pixels to SetBits; the image is tied to the fixture's
    // display, unlike a display-less MemoryImage.
    std::unique_ptr<DDImage> MakeSurfaceImage(uint32_t theFill)
    {
        auto anImage = std::make_unique<DDImage>(mDisplay.get());
        std::vector<uint32_t> aPixels(WIDTH * HEIGHT, theFill);
        anImage->SetBits(aPixels.data(), WIDTH, HEIGHT, true);
        return anImage;
    }

    // The pixels of an image drawn on by theDraw, read back through GetBits.
    template <class Draw> static std::vector<uint32_t> DrawOn(MemoryImage& theImage, Draw theDraw)
    {
        Graphics g(&theImage);
        // Both images get the same translation and colour, so any difference between their pixels
        // comes from the drawing path alone.
        g.Translate(3, 2);
        g.SetColor(Color(255, 255, 255));
        theDraw(g);
        const uint32_t* aBits = theImage.GetBits();
        return std::vector<uint32_t>(aBits, aBits + WIDTH * HEIGHT);
    }

    static std::set<std::pair<int, int>> WhitePixels(const std::vector<uint32_t>& thePixels)
    {
        std::set<std::pair<int, int>> aWhite;
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < WIDTH; x++)
                if ((thePixels[y * WIDTH + x] & 0x00FFFFFF) == 0x00FFFFFF)
                    aWhite.insert({x, y});
        return aWhite;
    }
};

TEST_F(SysFontSurfaceTest, SurfaceTextStartsOneRowBelowSoftwareText)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    SysFont aFont("Tahoma", 12);
    auto aDraw = [&](Graphics& g)
    {
        g.SetFont(&aFont);
        g.DrawString("Height", 4, 20);
    };

    // Software reference: a plain MemoryImage with no display, filled black and drawn through the
    // same lambda.
    MemoryImage aSoftware(nullptr);
    std::vector<uint32_t> aBlack(WIDTH * HEIGHT, 0xFF000000);
    aSoftware.SetBits(aBlack.data(), WIDTH, HEIGHT, true);
    const std::set<std::pair<int, int>> aSoftwareWhite = WhitePixels(DrawOn(aSoftware, aDraw));

    auto aSurfaceImage = MakeSurfaceImage(0xFF000000);
    const std::set<std::pair<int, int>> aSurfaceWhite = WhitePixels(DrawOn(*aSurfaceImage, aDraw));
    ASSERT_NE(aSurfaceImage->mSurface, nullptr);

    // At least eleven white pixels are required, so two empty sets cannot pass as equal.
    ASSERT_GT(aSoftwareWhite.size(), 10u);
    // Example: a software pixel at (10, 15) is expected at (10, 16) on the surface image.
    std::set<std::pair<int, int>> aShifted;
    for (const auto& [x, y] : aSoftwareWhite)
        aShifted.insert({x, y + 1});
    EXPECT_EQ(aSurfaceWhite, aShifted);
}

TEST_F(SysFontSurfaceTest, SurfaceTextKeepsToTheClipRectAndShowsItsShadow)
{
    // In R5G6B5 each stored pixel is 16 bits: the blue fill reads back as 0x001F, white as 0xFFFF
    // and black as 0x0000.
    InitWindowed(DesktopFormat::R5G6B5);
    SysFont aFont("Tahoma", 12);
    aFont.mDrawShadow = true;
    auto anImage = MakeSurfaceImage(0xFF0000FF);
    Graphics g(anImage.get());
    g.SetFont(&aFont);
    g.SetColor(Color(255, 255, 255));
    // The clip (destination pixels, not translated) cuts the text off left of column 12.
    g.SetClipRect(12, 0, WIDTH, HEIGHT);
    // Called on the font directly, so the clip rectangle is handed in explicitly.
    aFont.DrawString(&g, 4, 20, "Shadow", Color(255, 255, 255), g.mClipRect);
    ASSERT_NE(anImage->mSurface, nullptr);
    EXPECT_EQ(anImage->mBits, nullptr) << "the surface is the only copy";
    const std::vector<uint32_t> aStored = ReadSurface(anImage->mSurface);

    int aWhite = 0;
    int aShadow = 0;
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++)
        {
            const uint32_t p = aStored[y * WIDTH + x];
            if (x < 12)
            {
                // Any pixel left of the clip that is not the blue fill stops the test with its
                // coordinates.
                ASSERT_EQ(p, 0x001Fu) << x << "," << y;
            }
            aWhite += p == 0xFFFF;
            // Black shadow where no text covers it.
            aShadow += p == 0x0000;
        }
    EXPECT_GT(aWhite, 5);
    EXPECT_GT(aShadow, 5);
}

TEST_F(SysFontSurfaceTest, ALockedImageIsLockedAgainAfterTheText)
{
    InitWindowed(DesktopFormat::X8R8G8B8);
    SysFont aFont("Tahoma", 12);
    auto anImage = MakeSurfaceImage(0xFF000000);
    ASSERT_TRUE(anImage->LockSurface());
    Graphics g(anImage.get());
    aFont.DrawString(&g, 2, 20, "Lock", Color(255, 255, 255), g.mClipRect);
    // The lock taken before the text is still the only one.
    EXPECT_EQ(anImage->mLockCount, 1);
    ASSERT_NE(anImage->mLockedSurfaceDesc.lpSurface, nullptr);
    // The lock is real again: the text is readable through it.
    const uint32_t* aPixels = static_cast<const uint32_t*>(anImage->mLockedSurfaceDesc.lpSurface);
    int anInk = 0;
    for (int i = 0; i < WIDTH * HEIGHT; i++)
        anInk += (aPixels[i] & 0xFF) != 0;
    EXPECT_GT(anInk, 10);
    EXPECT_TRUE(anImage->UnlockSurface());
}

TEST_F(SysFontSurfaceTest, TextOnThe3DScreenComesAfterTheQueuedDrawing)
{
    // Set before InitWindowed so the display starts in 3-D mode.
    mDisplay->mIs3D = true;
    InitWindowed(DesktopFormat::X8R8G8B8);
    SysFont aFont("Tahoma", 12);
    DDImage* aScreen = mDisplay->GetScreenImage();
    aScreen->FillRect(Ovra::TRectangle<int>(0, 0, 100, 40), Color(0, 0, 255), 0);
    // The fill is still queued in an open scene; drawing the text is expected to end that scene
    // first.
    ASSERT_TRUE(mDisplay->mD3DInterface->mSceneBegun);
    Graphics g(aScreen);
    aFont.DrawString(&g, 2, 20, "Flush", Color(255, 255, 255), g.mClipRect);
    EXPECT_FALSE(mDisplay->mD3DInterface->mSceneBegun);
    // The text lies on the fill, not under it.
    const std::vector<uint32_t> aPixels = ReadSurface(mDisplay->mDrawSurface);
    int anInk = 0;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 100; x++)
            anInk += (aPixels[y * 800 + x] & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(anInk, 10);
    // The bottom-right corner of the fill stays blue, which shows the fill itself reached the
    // surface.
    EXPECT_EQ(aPixels[39 * 800 + 99] & 0xFFFFFF, 0x0000FFu);
}

TEST_F(SysFontSurfaceTest, AnImageWithoutASurfaceGetsNoText)
{
    SysFont aFont("Tahoma", 12);
    // No display: the image cannot make a surface, and its bits stay as they are.
    DDImage anImage(nullptr);
    std::vector<uint32_t> aPixels(WIDTH * HEIGHT, 0xFF000000);
    anImage.SetBits(aPixels.data(), WIDTH, HEIGHT, true);
    Graphics g(&anImage);
    aFont.DrawString(&g, 2, 20, "None", Color(255, 255, 255), g.mClipRect);
    EXPECT_EQ(anImage.mSurface, nullptr);
    // The bits are compared with the untouched fill vector, pixel for pixel.
    EXPECT_EQ(std::vector<uint32_t>(anImage.mBits, anImage.mBits + WIDTH * HEIGHT), aPixels);
}
} // namespace
} // namespace displaytest
