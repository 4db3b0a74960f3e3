// The shared frame as the 16-bit fillers run it: coverage, addressing by a byte pitch,
// stepping across skipped pixels, bit 15 of X1R5G5B5 and what a filler leaves alone.
#include "ovraappframework/swtri/SWTri.h"

#include "SWTriPixel16Fixture.h"
#include "SWTriTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace swtritest;

namespace
{
// The first entries of the two 16-bit halves of the table; an entry is base + flags (0 to 31). As
// DrawWhite's format choice shows, 64 draws R5G6B5 and 96 draws X1R5G5B5.
constexpr int32_t FORMAT_BASES[] = {64, 96};

// A vertex at (theX, theY) in 16.16 with every colour channel at FULL; u and v stay zero from the
// value initialisation.
SWTriScanVertex P(double theX, double theY)
{
    SWTriScanVertex aVertex{};
    aVertex.x = Fixed(theX);
    aVertex.y = Fixed(theY);
    aVertex.a = aVertex.r = aVertex.g = aVertex.b = FULL;
    return aVertex;
}

// Fills the draw-function table before each test and clears it after, because the table is shared
// state that the entries called by number go through.
class Frame16Test : public ::testing::Test
{
protected:
    Frame16Test() { SWTri_AddAllDrawTriFuncs(); }
    ~Frame16Test() override { ClearTable(); }

    // Opaque white vertex colours (entry 68 or 100), drawn with the destination moved
    // down by theRowOffset rows and the given pitch (the target's when 0).
    static void DrawWhite(int32_t theBase, TestTarget16& theTarget, const SWTriScanVertex (&theVertices)[3],
                          int32_t theRowOffset = 0, int32_t thePitch = 0)
    {
        // A pitch of 0 means the target's own pitch. Any other value changes only how the filler
        // steps from row to row.
        const int32_t aPitch = thePitch != 0 ? thePitch : theTarget.Pitch();
        const int32_t aGlobal[4] = {255, 255, 255, 255};
        // The row offset moves the start by the target's real pitch, not by aPitch, so an offset
        // and an odd pitch are tested apart.
        uint8_t* aDest = static_cast<uint8_t*>(theTarget.Bits()) + theRowOffset * theTarget.Pitch();
        SWTri_DrawTriangle(false, false, true, false, theVertices, aDest, aPitch, nullptr, aGlobal,
                           theBase == 64 ? SWTRI_FORMAT_R5G6B5 : SWTRI_FORMAT_X1R5G5B5, false);
        // Checked after every draw, so writes past the buffer fail at the draw that made them.
        EXPECT_TRUE(theTarget.GuardIntact());
    }

    // Covered pixels as 1, the rest as 0, for readable failures.
    static std::vector<std::string> Picture(const TestTarget16& theTarget)
    {
        // Any nonzero word counts as covered, which needs the target to start at 0 and the drawn
        // white to be nonzero (0xFFFF or 0x7FFF).
        std::vector<std::string> aRows;
        for (int32_t y = 0; y < theTarget.Height(); ++y)
        {
            std::string aRow;
            for (int32_t x = 0; x < theTarget.Width(); ++x)
                aRow += theTarget.At(x, y) != 0 ? '1' : '0';
            aRows.push_back(aRow);
        }
        return aRows;
    }
};
} // namespace

// The first two cases are complements that fill the 4 x 4 square exactly once, so a shared edge is
// claimed by one triangle only. A span must cross a row line: y 2.25 to 2.75 draws nothing, while
// y 2.0 to 2.9 draws row 2.
TEST_F(Frame16Test, CoverageFollowsTheTopLeftRule)
{
    struct Case
    {
        const char* mName;
        double mPoints[3][2];
        // The number of rows the destination pointer moves down before drawing, so negative y
        // lands inside the target: with 2, row -1 is target row 1.
        int32_t mRowOffset;
        std::vector<std::string> mPicture;
    };
    // clang-format off
    const Case aCases[] = {
        {"row Y draws columns 0 to 3 - Y", {{0, 0}, {4, 0}, {0, 4}}, 0, {"11110", "11100", "11000", "10000", "00000"}},
        {"its complement", {{4, 0}, {4, 4}, {0, 4}}, 0, {"00000", "00010", "00110", "01110", "00000"}},
        {"y 2.0 to 2.9 covers row 2 only", {{0, 2.0}, {4, 2.0}, {0, 2.9}}, 0, {"00000", "00000", "11110", "00000", "00000"}},
        {"y 2.25 to 2.75 covers nothing", {{0, 2.25}, {4.9, 2.5}, {0.5, 2.75}}, 0, {"00000", "00000", "00000", "00000", "00000"}},
        {"y -1.5 starts at row -1", {{0, -1.5}, {4, -1.5}, {0, 2.5}}, 2, {"00000", "11110", "11100", "11000", "10000"}},
        {"flat top: lower half only", {{0, 0}, {4, 0}, {2, 4}}, 0, {"11110", "01110", "01100", "00100", "00000"}},
        {"flat bottom: upper half only", {{2, 0}, {0, 4}, {4, 4}}, 0, {"00000", "00100", "01100", "01110", "00000"}},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}}, 0, {"00000", "00000", "00000", "00000", "00000"}},
        {"vertical line", {{1, 0}, {1, 2}, {1, 4.5}}, 0, {"00000", "00000", "00000", "00000", "00000"}},
        {"edges with one ceiling draw nothing", {{0.2, 0.5}, {0.8, 0.5}, {0.5, 3.5}}, 0, {"00000", "00000", "00000", "00000", "00000"}},
        {"ceilings 0x10000 apart draw one pixel", {{0.5, 0}, {1.5, 0}, {0.5, 1}}, 0, {"01000", "00000", "00000", "00000", "00000"}},
    };
    // clang-format on
    for (int32_t aBase : FORMAT_BASES)
        for (const Case& aCase : aCases)
        {
            SCOPED_TRACE(::testing::Message() << aCase.mName << ", entry " << aBase + 4);
            TestTarget16 aTarget(5, 5);
            const SWTriScanVertex aVertices[3] = {P(aCase.mPoints[0][0], aCase.mPoints[0][1]),
                                                  P(aCase.mPoints[1][0], aCase.mPoints[1][1]),
                                                  P(aCase.mPoints[2][0], aCase.mPoints[2][1])};
            DrawWhite(aBase, aTarget, aVertices, aCase.mRowOffset);
            EXPECT_EQ(Picture(aTarget), aCase.mPicture);
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 5; ++x)
                    ASSERT_TRUE(aTarget.At(x, y) == 0 || aTarget.At(x, y) == (aBase == 64 ? 0xFFFF : 0x7FFF))
                        << x << "," << y;
        }
}

TEST_F(Frame16Test, VertexOrderDoesNotChangeCoverage)
{
    // The fixed seed makes a failing round reproducible; corners fall anywhere in [0, 24] at
    // 1/65536 steps.
    std::mt19937 aRandom(1616);
    std::uniform_int_distribution<int32_t> aCoordinate(0, 24 * 65536);
    for (int aRound = 0; aRound < 100; ++aRound)
    {
        SWTriScanVertex aVertices[3];
        for (SWTriScanVertex& aVertex : aVertices)
            aVertex = P(aCoordinate(aRandom) / 65536.0, aCoordinate(aRandom) / 65536.0);
        for (int32_t aBase : FORMAT_BASES)
        {
            TestTarget16 aFirst(25, 25);
            DrawWhite(aBase, aFirst, aVertices);
            int anOrder[3] = {0, 1, 2};
            // Starting from the sorted order {0, 1, 2}, std::next_permutation visits the five
            // other orderings and then returns false, so each ordering is compared with the first
            // drawing.
            while (std::next_permutation(anOrder, anOrder + 3))
            {
                TestTarget16 aTarget(25, 25);
                const SWTriScanVertex aPermuted[3] = {aVertices[anOrder[0]], aVertices[anOrder[1]],
                                                      aVertices[anOrder[2]]};
                DrawWhite(aBase, aTarget, aPermuted);
                ASSERT_EQ(Picture(aTarget), Picture(aFirst)) << "round " << aRound;
            }
        }
    }
}

TEST_F(Frame16Test, RowLengthIsThePitchInBytesHalved)
{
    // An odd pitch gives pitch >> 1 pixels to a row.
    const SWTriScanVertex aVertices[3] = {P(0.5, 0), P(7, 1.5), P(2, 7.25)};
    for (int32_t aBase : FORMAT_BASES)
    {
        TestTarget16 aPlain(8, 8), anOdd(8, 8);
        DrawWhite(aBase, aPlain, aVertices);
        DrawWhite(aBase, anOdd, aVertices, 0, anOdd.Pitch() + 1);
        EXPECT_EQ(Picture(anOdd), Picture(aPlain));
        // The whole targets must match, not just their coverage, so the spare byte is dropped
        // rather than shifting each later row by one byte.
        EXPECT_EQ(anOdd, aPlain);
    }
}

// Flags 24 draw the nearest texel and 25 the filtered one. Even texels have alpha 0, so with
// texture alpha those pixels are skipped and keep 0x1234, yet each odd pixel must still show texel
// x.
TEST_F(Frame16Test, QuantitiesStepAcrossSkippedPixels)
{
    // An 8 x 1 texture of transparent even and opaque odd texels, u = x: every odd pixel
    // shows its own texel, whatever the pixels before it did.
    TestTexture aTexture(8, 1);
    for (int32_t c = 0; c < 8; ++c)
        aTexture.Texel(c, 0) = ARGB(c % 2 == 1 ? 255 : 0, 32 * c, 255 - 32 * c, 8 * c);
    const SWTriTextureInfo anInfo = MakeTextureInfo(aTexture);
    const int32_t aGlobal[4] = {255, 255, 255, 255};
    struct Case
    {
        int32_t mFlags;
        double mOffset; // nearest texel at u = x, the texel centre with the filter
        int32_t mKeep;  // of 256: the filtered colour's share
    };
    const Case aCases[] = {{24, 0.0, 256}, {25, 0.5, 254}};
    for (const Case& aCase : aCases)
        for (int32_t aBase : FORMAT_BASES)
        {
            const int32_t anEntry = aBase + aCase.mFlags;
            SWTriScanVertex aVertices[3] = {P(0, 0), P(8, 0), P(0, 8)};
            for (SWTriScanVertex& aVertex : aVertices)
            {
                // u follows x plus the offset, so the expected words take pixel x to sample texel
                // x: the floor of x, or the centre of texel x with the filter, where only that tap
                // counts.
                aVertex.u = aVertex.x + Fixed(aCase.mOffset);
                aVertex.v = Fixed(0.5);
            }
            TestTarget16 aTarget(8, 8, 0x1234);
            DrawEntry(anEntry, aVertices, aTarget, &anInfo, aGlobal);
            for (int32_t y = 0; y < 8; ++y)
                for (int32_t x = 0; x < 8; ++x)
                {
                    const uint32_t aTexel = aTexture.Texel(x, 0);
                    uint32_t aChannels[3];
                    for (int i = 0; i < 3; ++i)
                        aChannels[i] = (((aTexel >> (16 - 8 * i)) & 0xFF) * aCase.mKeep) >> 8;
                    const uint16_t anExpected =
                        aBase == 64 ? R5G6B5(aChannels[0] >> 3, aChannels[1] >> 2, aChannels[2] >> 3)
                                    : X1R5G5B5(aChannels[0] >> 3, aChannels[1] >> 3, aChannels[2] >> 3);
                    // x + y < 8 is this triangle's coverage from the first coverage case, with the
                    // diagonal pixel of each row left out.
                    const bool aDrawn = x + y < 8 && x % 2 == 1;
                    ASSERT_EQ(aTarget.At(x, y), aDrawn ? anExpected : 0x1234)
                        << "entry " << anEntry << " pixel " << x << "," << y;
                }
        }
}

namespace
{
// A triangle over a 16 x 16 target with everything varying: texel columns of alpha 0,
// 5, 128 and 255, vertex alphas from 0 to 255, a tinting global colour.
struct Scene
{
    // Its columns have alphas 0, 5, 128 and 255, and u = x / 4, v = y / 4 stretch them over the 16
    // x 16 target, about four pixels per column.
    TestTexture mTexture{4, 4};
    SWTriTextureInfo mInfo{};
    SWTriScanVertex mVertices[3];
    int32_t mGlobal[4] = {200, 255, 160, 90};

    Scene()
    {
        const uint32_t anAlphas[4] = {0, 5, 128, 255};
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t c = 0; c < 4; ++c)
                mTexture.Texel(c, r) = ARGB(anAlphas[c], 255 - 40 * c, 60 * r, 200);
        mInfo = MakeTextureInfo(mTexture);
        const double aCorners[3][2] = {{0.25, 0}, {16, 0.5}, {0, 15.75}};
        // Vertex alphas 0, 255 and 200 in 16.16 make the interpolated alpha run from none to full
        // across the triangle.
        const int32_t anAlphaOf[3] = {0, 255 << 16, 200 << 16};
        for (int i = 0; i < 3; ++i)
        {
            mVertices[i] = P(aCorners[i][0], aCorners[i][1]);
            mVertices[i].u = Fixed(aCorners[i][0] / 4);
            mVertices[i].v = Fixed(aCorners[i][1] / 4);
            mVertices[i].a = anAlphaOf[i];
            mVertices[i].r = (70 + 90 * i) << 16;
            mVertices[i].g = (250 - 100 * i) << 16;
        }
    }
};

bool IsNoOp(int32_t theFlags)
{
    // Entries with neither the texture nor the vertex colour flag; the tests below require them to
    // write no pixel.
    return (theFlags & (SWTRI_TEXTURED | SWTRI_VERTEX_COLORS)) == 0;
}
} // namespace

TEST_F(Frame16Test, X1R5G5B5WritesBit15AsZeroAndSkipsKeepIt)
{
    Scene aScene;
    TestTarget16 aCoverage(16, 16);
    // A plain white draw of the same triangle gives the coverage map; outside it, no entry may
    // change a pixel.
    DrawWhite(96, aCoverage, aScene.mVertices);
    for (int32_t aFlags = 0; aFlags < 32; ++aFlags)
    {
        const int32_t anEntry = 96 + aFlags;
        TestTarget16 aTarget(16, 16, 0xFFFF);
        DrawEntry(anEntry, aScene.mVertices, aTarget, &aScene.mInfo, aScene.mGlobal);
        int aWritten = 0, aKept = 0;
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
            {
                const uint16_t aPixel = aTarget.At(x, y);
                // Every write here clears bit 15, so a covered pixel still equal to 0xFFFF was
                // skipped, not written.
                if (aCoverage.At(x, y) == 0)
                    ASSERT_EQ(aPixel, 0xFFFF) << "entry " << anEntry << " outside at " << x << "," << y;
                else if (aPixel == 0xFFFF)
                    ++aKept;
                else
                {
                    ASSERT_EQ(aPixel & 0x8000, 0) << "entry " << anEntry << " at " << x << "," << y;
                    ++aWritten;
                }
            }
        // Texture alpha skips the two transparent columns; without it every textured
        // pixel is written, opaque or blended.
        if (IsNoOp(aFlags))
            EXPECT_EQ(aWritten, 0) << "entry " << anEntry;
        else
            EXPECT_GT(aWritten, 20) << "entry " << anEntry;
        // Only textured entries are checked for skips: with texture alpha some covered pixels must
        // be left alone, and without it none may be.
        if ((aFlags & SWTRI_TEXTURED) != 0)
        {
            if ((aFlags & SWTRI_TEXTURE_ALPHA) != 0)
                EXPECT_GT(aKept, 20) << "entry " << anEntry;
            else
                EXPECT_EQ(aKept, 0) << "entry " << anEntry;
        }
    }
}

TEST_F(Frame16Test, FillersLeaveTheirInputsAndRepeatThemselves)
{
    Scene aScene;
    // Every 16-bit entry, from 64 to the end of the table, draws twice onto the same fill. Its
    // vertices, texels and global colour must come back unchanged, and the second draw must match
    // the first word for word.
    for (int32_t anEntry = 64; anEntry < SWTRI_NUM_DRAW_TRI_FUNCS; ++anEntry)
    {
        SWTriScanVertex aBefore[3];
        std::memcpy(aBefore, aScene.mVertices, sizeof(aBefore));
        const std::vector<uint32_t> aTexels = aScene.mTexture.mBits;
        TestTarget16 aFirst(16, 16, 0x9C4E), aSecond(16, 16, 0x9C4E);
        DrawEntry(anEntry, aScene.mVertices, aFirst, &aScene.mInfo, aScene.mGlobal);
        ASSERT_EQ(std::memcmp(aBefore, aScene.mVertices, sizeof(aBefore)), 0) << "entry " << anEntry;
        DrawEntry(anEntry, aScene.mVertices, aSecond, &aScene.mInfo, aScene.mGlobal);
        EXPECT_TRUE(aFirst == aSecond) << "entry " << anEntry;
        EXPECT_EQ(aScene.mTexture.mBits, aTexels);
        EXPECT_EQ(aScene.mGlobal[0], 200);
        EXPECT_EQ(aScene.mGlobal[3], 90);
        // anEntry & 31 takes the flags, which are the same in either half. An entry that draws
        // must change at least one pixel of the 0x9C4E fill, while a no-op entry must leave all of
        // it.
        if (IsNoOp(anEntry & 31))
            EXPECT_TRUE(aFirst == TestTarget16(16, 16, 0x9C4E)) << "entry " << anEntry;
        else
            EXPECT_FALSE(aFirst == TestTarget16(16, 16, 0x9C4E)) << "entry " << anEntry;
    }
}
