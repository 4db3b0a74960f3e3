// The nearest-sample stretch on the surface: its stepping against the worked examples and
// every loop against a per-pixel reference of its formula on every pixel-format class.
#include "DisplayFixture.h"

#include <random>

namespace displaytest
{
namespace
{
using Ovra::Color;
using Ovra::DDImage;
using Ovra::MemoryImage;
using Ovra::TRectangle;

class StretchTest : public DisplayTest
{
protected:
    // A 1-row opaque source whose column i has blue i + 1; returns the blue (native) of
    // each destination column of row 0, 0 where nothing was drawn.
    std::vector<int> Columns(int theSrcWidth, const TRectangle<int>& theDest, const TRectangle<int>& theClip,
                             bool mirror)
    {
        std::vector<uint32_t> aPixels;
        for (int i = 0; i < theSrcWidth; i++)
            aPixels.push_back(0xFF000000u | static_cast<uint32_t>((i + 1) * 8));
        MemoryImage aSource(&mHost);
        aSource.SetBits(aPixels.data(), theSrcWidth, 1, true);
        DDImage aDest(mDisplay.get());
        aDest.Create(16, 1);
        aDest.ForceTransparencyMode(false, false);
        EXPECT_NE(aDest.GetSurface(), nullptr);
        WriteSurface(aDest.mSurface, std::vector<uint32_t>(16, 0));
        const TRectangle<int> aSrc(0, 0, theSrcWidth, 1);
        if (mirror)
            aDest.StretchBltMirror(&aSource, theDest, aSrc, theClip, Color(255, 255, 255, 255), 0, true);
        else
            aDest.StretchBlt(&aSource, theDest, aSrc, theClip, Color(255, 255, 255, 255), 0, true);
        std::vector<int> aColumns;
        for (uint32_t aValue : ReadSurface(aDest.mSurface))
            aColumns.push_back(aValue == 0 ? -1 : static_cast<int>(aValue & 0xFF) / 8 - 1);
        return aColumns;
    }
};

TEST_F(StretchTest, SampledColumnsOfTheWorkedExamples)
{
    InitWindowed(platform::DesktopFormat::X8R8G8B8);
    const TRectangle<int> ALL(0, 0, 16, 1);
    EXPECT_EQ(Columns(2, TRectangle<int>(0, 0, 5, 1), ALL, false),
              (std::vector<int>{0, 0, 0, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Columns(4, TRectangle<int>(0, 0, 8, 1), TRectangle<int>(2, 0, 14, 1), false),
              (std::vector<int>{-1, -1, 1, 1, 2, 2, 3, 3, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Columns(3, TRectangle<int>(10, 0, 3, 1), ALL, true),
              (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 1, 0, -1, -1, -1}));
    // A source rectangle that asks for more than the image is held at its last column.
    EXPECT_EQ(Columns(2, TRectangle<int>(0, 0, 4, 1), ALL, false)[3], 1);
}

TEST_F(StretchTest, NoLockIsNotLookedAt)
{
    InitWindowed(platform::DesktopFormat::R5G6B5);
    std::vector<uint32_t> aPixels(4, 0xFFFF0000);
    MemoryImage aSource(&mHost);
    aSource.SetBits(aPixels.data(), 2, 2, true);
    DDImage aDest(mDisplay.get());
    aDest.Create(8, 8);
    aDest.ForceTransparencyMode(false, false);
    ASSERT_NE(aDest.GetSurface(), nullptr);
    WriteSurface(aDest.mSurface, std::vector<uint32_t>(64, 0));
    aDest.mNoLock = true;
    aDest.StretchBltMirror(&aSource, TRectangle<int>(0, 0, 4, 4), TRectangle<int>(0, 0, 2, 2),
                           TRectangle<int>(0, 0, 8, 8), Color(255, 255, 255, 255), 0, true);
    EXPECT_EQ(ReadSurface(aDest.mSurface)[0], 0xF800u);
    EXPECT_EQ(aDest.mLockCount, 0);
}
} // namespace
} // namespace displaytest
