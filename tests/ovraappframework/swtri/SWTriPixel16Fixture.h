// Draws one 16-bit pixel through a registered filler in both formats: the triangle
// (0,0), (1,0), (0,1) covers pixel (0,0) alone and its three vertices carry the same
// interpolants, so the pixel step sees them exactly. Expected pixels are written as
// fields (red, green, blue).
#pragma once

#include "ovraappframework/swtri/SWTri.h"

#include "SWTriTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace swtritest
{
constexpr uint16_t R5G6B5(uint32_t theRed, uint32_t theGreen, uint32_t theBlue)
{
    return static_cast<uint16_t>((theRed << 11) | (theGreen << 5) | theBlue);
}

constexpr uint16_t X1R5G5B5(uint32_t theRed, uint32_t theGreen, uint32_t theBlue)
{
    return static_cast<uint16_t>((theRed << 10) | (theGreen << 5) | theBlue);
}

// Destinations: black, and white, which on X1R5G5B5 also has bit 15 set.
constexpr uint16_t BLACK16 = 0x0000;
constexpr uint16_t WHITE16 = 0xFFFF;
constexpr int32_t FULL = 0xFF0000; // a colour interpolant of 255.0
const std::array<int32_t, 4> NO_COLOR = {};
const std::array<int32_t, 4> WHITE_VERTICES = {FULL, FULL, FULL, FULL};
const std::array<int32_t, 4> WHITE_GLOBAL = {255, 255, 255, 255};

struct Case16
{
    const char* mName;
    int32_t mFlags;                 // the entry less its format base
    uint32_t mTexel;                // every texel of a 4 x 4 texture
    double mU, mV;                  // texel positions
    std::array<int32_t, 4> mColor;  // a, r, g, b interpolants, 16.16
    std::array<int32_t, 4> mGlobal; // a, r, g, b
    uint16_t mDest;
    uint16_t mR5G6B5;
    uint16_t mX1R5G5B5;
};

class PixelTest16 : public ::testing::Test
{
protected:
    static constexpr uint16_t UNTOUCHED = 0x5A5A;

    PixelTest16() { SWTri_AddAllDrawTriFuncs(); }
    ~PixelTest16() override { ClearTable(); }

    uint16_t DrawPixel(int32_t theEntry, const Case16& theCase, const SWTriTextureInfo* theTexture)
    {
        SCOPED_TRACE(::testing::Message() << theCase.mName << ", entry " << theEntry);
        TestTarget16 aTarget(2, 2, UNTOUCHED);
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
            aVertices[i].u = Fixed(theCase.mU);
            aVertices[i].v = Fixed(theCase.mV);
        }
        SWTriScanVertex aBefore[3];
        std::memcpy(aBefore, aVertices, sizeof(aVertices));
        std::array<int32_t, 4> aGlobal = theCase.mGlobal;
        DrawEntry(theEntry, aVertices, aTarget, theTexture, aGlobal.data());
        EXPECT_EQ(std::memcmp(aBefore, aVertices, sizeof(aVertices)), 0) << "vertex records changed";
        EXPECT_EQ(aGlobal, theCase.mGlobal);
        EXPECT_EQ(aTarget.At(1, 0), UNTOUCHED);
        EXPECT_EQ(aTarget.At(0, 1), UNTOUCHED);
        EXPECT_EQ(aTarget.At(1, 1), UNTOUCHED);
        return aTarget.At(0, 0);
    }

    // Each case through entry 64 + flags and entry 96 + flags.
    template <size_t N> void Run(const Case16 (&theCases)[N])
    {
        for (const Case16& aCase : theCases)
        {
            TestTexture aTexture(4, 4, aCase.mTexel);
            const SWTriTextureInfo anInfo = MakeTextureInfo(aTexture);
            EXPECT_EQ(DrawPixel(64 + aCase.mFlags, aCase, &anInfo), aCase.mR5G6B5)
                << aCase.mName << ", entry " << 64 + aCase.mFlags;
            EXPECT_EQ(DrawPixel(96 + aCase.mFlags, aCase, &anInfo), aCase.mX1R5G5B5)
                << aCase.mName << ", entry " << 96 + aCase.mFlags;
        }
    }
};
} // namespace swtritest
