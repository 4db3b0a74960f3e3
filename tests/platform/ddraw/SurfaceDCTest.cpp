// Device contexts over surfaces: the surface stays locked while one is out, fills stay
// inside the clip and the surface, and failures can be injected.
#include "DDrawFixture.h"

#include "platform/gdi/Gdi.h"

#include <cstring>

namespace ddrawtest
{
namespace
{
// Fixture adding a pixel reader used once the device context has been released.
class SurfaceDCTest : public DDrawTest
{
protected:
    // The pixel at (x, y) of a 16- or 32-bit surface.
    static uint32_t PixelAt(IDirectDrawSurface* theSurface, int x, int y)
    {
        // Locks the whole surface to read one pixel; if the lock fails it returns 0xDEADBEEF,
        // which matches none of the expected values, so the comparison fails.
        DDSURFACEDESC aDesc = SurfaceDesc();
        if (theSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr) != DD_OK)
            return 0xDEADBEEF;
        // Bytes per pixel, 2 or 4; memcpy copies only those bytes, from y * lPitch + x * aBytes,
        // into a zeroed 32-bit value, so a 16-bit pixel lands in the low half on a little-endian
        // host.
        const uint32_t aBytes = aDesc.ddpfPixelFormat.dwRGBBitCount / 8;
        uint32_t aValue = 0;
        std::memcpy(&aValue, static_cast<uint8_t*>(aDesc.lpSurface) + y * aDesc.lPitch + x * aBytes, aBytes);
        theSurface->Unlock(nullptr);
        return aValue;
    }
};

TEST_F(SurfaceDCTest, FillsStayInsideTheClipAndTheSurfaceInTheSurfaceFormat)
{
    struct Case
    {
        const DDPIXELFORMAT* mFormat;
        uint32_t mRed;
    };
    const Case CASES[] = {{&RGB565, 0xF800}, {&XRGB8888, 0xFF0000}};
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mFormat->dwRGBBitCount);
        SurfaceRef aSurface = MakeSurface(8, 6, aCase.mFormat);
        HDC aDC = nullptr;
        ASSERT_EQ(aSurface->GetDC(&aDC), DD_OK);
        DDSURFACEDESC aDesc = SurfaceDesc();
        // While the DC is out the surface counts as locked: Lock and a second GetDC both answer
        // DDERR_SURFACEBUSY.
        EXPECT_EQ(aSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
        HDC aSecond = nullptr;
        EXPECT_EQ(aSurface->GetDC(&aSecond), DDERR_SURFACEBUSY);

        // Clips to x 2 to 4 and y 1 to 2, right and bottom exclusive; deleting the region straight
        // after selecting it must not undo the clip, so the DC keeps its own copy.
        HRGN aRegion = CreateRectRgn(2, 1, 5, 3);
        EXPECT_EQ(SelectClipRgn(aDC, aRegion), SIMPLEREGION);
        EXPECT_TRUE(DeleteObject(aRegion));
        HBRUSH aBrush = CreateSolidBrush(RGB(255, 0, 0));
        // A rectangle far past all four edges: the fill is cut to both the clip and the 8x6
        // surface, leaving exactly 3x2 red pixels.
        const RECT anAll = {-10, -10, 100, 100};
        EXPECT_EQ(FillRect(aDC, &anAll, aBrush), 1);
        EXPECT_TRUE(DeleteObject(aBrush));
        // A second delete of the same brush fails, and so does a second ReleaseDC, with
        // DDERR_NODC.
        EXPECT_FALSE(DeleteObject(aBrush));
        EXPECT_EQ(aSurface->ReleaseDC(aDC), DD_OK);
        EXPECT_EQ(aSurface->ReleaseDC(aDC), DDERR_NODC);

        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 8; x++)
                EXPECT_EQ(PixelAt(aSurface.get(), x, y),
                          (x >= 2 && x < 5 && y >= 1 && y < 3) ? aCase.mRed : 0u)
                    << x << "," << y;
    }
}

TEST_F(SurfaceDCTest, HandlesThatAreNoDeviceContextDrawNothing)
{
    HBRUSH aBrush = CreateSolidBrush(RGB(1, 2, 3));
    const RECT aRect = {0, 0, 1, 1};
    // A brush handle passed as a DC: both GDI calls reject it without drawing.
    HDC aForeign = reinterpret_cast<HDC>(aBrush);
    EXPECT_EQ(FillRect(aForeign, &aRect, aBrush), 0);
    EXPECT_EQ(SelectClipRgn(aForeign, nullptr), RGN_ERROR);
    DeleteObject(aBrush);
}

TEST_F(SurfaceDCTest, InjectedFailures)
{
    SurfaceRef aSurface = MakeSurface(4, 4, &XRGB8888);
    HDC aDC = nullptr;
    ASSERT_TRUE(platform::InjectDDrawFailure("GetDC", DDERR_GENERIC));
    EXPECT_EQ(aSurface->GetDC(&aDC), DDERR_GENERIC);
    // The failed GetDC leaves the out-handle null, and the spent failure lets the retry succeed.
    EXPECT_EQ(aDC, nullptr);
    ASSERT_EQ(aSurface->GetDC(&aDC), DD_OK);
    ASSERT_TRUE(platform::InjectDDrawFailure("ReleaseDC", DDERR_GENERIC));
    EXPECT_EQ(aSurface->ReleaseDC(aDC), DDERR_GENERIC);
    // The failed ReleaseDC kept the DC out, so this second release succeeds instead of answering
    // DDERR_NODC.
    EXPECT_EQ(aSurface->ReleaseDC(aDC), DD_OK);
}
} // namespace
} // namespace ddrawtest
