// A fixture that draws one pixel through a registered filler: the triangle (0,0),
// (1,0), (0,1) covers pixel (0,0) alone, and its three vertices carry the same
// interpolants, so the pixel step sees them exactly.
#pragma once

#include "ovraappframework/swtri/SWTri.h"

#include "SWTriTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace swtritest
{
struct PixelCase
{
    const char* mName;
    int32_t mEntry;
    uint32_t mTexel;               // of a 1 x 1 texture, sampled at its centre
    std::array<int32_t, 4> mColor; // a, r, g, b interpolants, 16.16
    uint32_t mDest;
    uint32_t mExpected;
};

class PixelTest : public ::testing::Test
{
protected:
    static constexpr uint32_t UNTOUCHED = 0x5A5A5A5A;

    PixelTest() { SWTri_AddAllDrawTriFuncs(); }
    ~PixelTest() override { ClearTable(); }

    uint32_t DrawPixelWith(const PixelCase& theCase, const std::array<int32_t, 4>& theGlobal,
                           const SWTriTextureInfo* theTexture, int32_t theU, int32_t theV)
    {
        SCOPED_TRACE(::testing::Message() << theCase.mName << ", entry " << theCase.mEntry);
        TestTarget aTarget(2, 2, UNTOUCHED);
        aTarget.At(0, 0) = theCase.mDest;
        SWTriScanVertex aVertices[3];
        const int32_t aCorners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
        for (int i = 0; i < 3; ++i)
        {
            aVertices[i].x = aCorners[i][0] << 16;
            aVertices[i].y = aCorners[i][1] << 16;
            aVertices[i].a = theCase.mColor[0];
            aVertices[i].r = theCase.mColor[1];
            aVertices[i].g = theCase.mColor[2];
            aVertices[i].b = theCase.mColor[3];
            aVertices[i].u = theU;
            aVertices[i].v = theV;
        }
        SWTriScanVertex aBefore[3];
        std::memcpy(aBefore, aVertices, sizeof(aVertices));
        std::array<int32_t, 4> aGlobal = theGlobal;
        DrawEntry(theCase.mEntry, aVertices, aTarget, theTexture, aGlobal.data());
        // Fillers leave their inputs as they found them and write only covered pixels.
        EXPECT_EQ(std::memcmp(aBefore, aVertices, sizeof(aVertices)), 0) << "vertex records changed";
        EXPECT_EQ(aGlobal, theGlobal);
        EXPECT_EQ(aTarget.At(1, 0), UNTOUCHED);
        EXPECT_EQ(aTarget.At(0, 1), UNTOUCHED);
        EXPECT_EQ(aTarget.At(1, 1), UNTOUCHED);
        return aTarget.At(0, 0);
    }

    uint32_t DrawPixel(const PixelCase& theCase, const std::array<int32_t, 4>& theGlobal)
    {
        TestTexture aTexture(1, 1, theCase.mTexel);
        const SWTriTextureInfo anInfo = MakeTextureInfo(aTexture);
        return DrawPixelWith(theCase, theGlobal, &anInfo, 0x8000, 0x8000);
    }

    template <size_t N> void Run(const PixelCase (&theCases)[N], const std::array<int32_t, 4>& theGlobal)
    {
        for (const PixelCase& aCase : theCases)
            EXPECT_EQ(DrawPixel(aCase, theGlobal), aCase.mExpected)
                << aCase.mName << ", entry " << aCase.mEntry;
    }
};
} // namespace swtritest
