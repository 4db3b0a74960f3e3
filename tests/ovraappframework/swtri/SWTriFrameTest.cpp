/*
 * Tests the scan-conversion template SWTri_Frame by driving it with tiny pixel steps in place of
 * real fillers. CountStep adds one to each pixel it visits, so a target's counts show exactly
 * which pixels a triangle covers and how often, and UStep writes an interpolated value. Count
 * draws one triangle with such a step and checks the target's guard, and Picture turns counts into
 * digit rows so a mismatch prints as an image. The cases cover the fill rule, vertex order, shared
 * edges in meshes and fans, interpolation, pitch and slivers, then the no-op draw-table entries
 * and Reciprocal against plain 64-bit division.
 */
#include "ovraappframework/swtri/SWTriFrame.inl"

#include "SWTriTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace swtritest;

namespace
{
// Counts how often the frame visits each pixel.
struct CountStep
{
    // No interpolants, so the step has no Load and never reads the value pointer it is handed.
    static constexpr int INTERPOLANTS = 0;
    CountStep(const SWTriTextureInfo*, const int32_t*) {}
    // Adds rather than stores, so a pixel drawn twice reads 2; the expected pictures take
    // untouched pixels as 0.
    void operator()(uint32_t* theDest, const uint32_t*) const { ++*theDest; }
};

// Writes the interpolated u into the pixel.
struct UStep
{
    static constexpr int INTERPOLANTS = 1;
    UStep(const SWTriTextureInfo*, const int32_t*) {}
    void Load(const SWTriScanVertex& theVertex, uint32_t* theValues) const
    {
        // Copies the 16.16 u bits unchanged, so the pixel receives the interpolated fixed-point u
        // as it stands.
        theValues[0] = static_cast<uint32_t>(theVertex.u);
    }
    void operator()(uint32_t* theDest, const uint32_t* theValues) const { *theDest = theValues[0]; }
};

// u is set to x, so a correctly interpolated u equals the pixel's column in 16.16, as the
// span-value test checks.
SWTriScanVertex P(double theX, double theY)
{
    SWTriScanVertex aVertex{};
    aVertex.x = Fixed(theX);
    aVertex.y = Fixed(theY);
    aVertex.u = aVertex.x;
    return aVertex;
}

// A thePitch of 0 means the target's own pitch; texture info and global colour go in as nullptr
// because CountStep ignores both.
void Count(TestTarget& theTarget, const SWTriScanVertex& theA, const SWTriScanVertex& theB,
           const SWTriScanVertex& theC, int32_t thePitch = 0)
{
    const SWTriScanVertex aVertices[3] = {theA, theB, theC};
    SWTri_Frame<uint32_t, CountStep>(aVertices, theTarget.Bits(),
                                     thePitch != 0 ? thePitch : theTarget.Pitch(), nullptr, nullptr);
    // Runs after every draw, so any test that draws through Count also checks the guard.
    EXPECT_TRUE(theTarget.GuardIntact());
}

// The target's counts as rows of digits, for readable failures.
std::vector<std::string> Picture(const TestTarget& theTarget)
{
    std::vector<std::string> aRows;
    for (int32_t y = 0; y < theTarget.Height(); ++y)
    {
        std::string aRow;
        for (int32_t x = 0; x < theTarget.Width(); ++x)
            aRow += static_cast<char>('0' + std::min<uint32_t>(theTarget.At(x, y), 9));
        aRows.push_back(aRow);
    }
    return aRows;
}
} // namespace

// The cases put samples at integer pixel coordinates, taking left and top edges and leaving right
// and bottom ones. In the first triangle row 0 covers x = 0..3 because x = 4 lies on the
// hypotenuse x + y = 4, a right edge there, while in its complement that line is a left edge and
// row 1 takes x = 3. In the border case row 3 has its left edge at 2 + 3 × 3 / 5 = 3.8, so the
// span is column 4 alone, ending before x = 5.
TEST(SWTriFrameTest, CoverageFollowsTheTopLeftRule)
{
    struct Case
    {
        const char* mName;
        double mPoints[3][2];
        std::vector<std::string> mPicture;
    };
    // clang-format off
    const Case aCases[] = {
        {"corner at the origin", {{0, 0}, {4, 0}, {0, 4}}, {"11110", "11100", "11000", "10000", "00000"}},
        {"its complement", {{4, 0}, {4, 4}, {0, 4}}, {"00000", "00010", "00110", "01110", "00000"}},
        {"between rows", {{0, 2.5}, {5, 2.7}, {2, 3.0}}, {"00000", "00000", "00000", "00000", "00000"}},
        {"top edge on a row", {{0, 3}, {3, 3}, {1, 3.5}}, {"00000", "00000", "00000", "11100", "00000"}},
        {"bottom edge on a row", {{1, 2.5}, {0, 3}, {3, 3}}, {"00000", "00000", "00000", "00000", "00000"}},
        {"diagonal", {{0, 0}, {1, 1}, {2, 2}}, {"00000", "00000", "00000", "00000", "00000"}},
        {"vertical line", {{1, 0}, {1, 2}, {1, 4.5}}, {"00000", "00000", "00000", "00000", "00000"}},
        {"sub-pixel sliver", {{0.2, 0.5}, {0.8, 0.5}, {0.5, 3.5}}, {"00000", "00000", "00000", "00000", "00000"}},
        {"right edge on the target border", {{2, 0}, {5, 0}, {5, 5}}, {"00111", "00011", "00001", "00001", "00000"}},
        {"fractional corners", {{0.5, 0.5}, {3.5, 1.5}, {1.5, 4.5}}, {"00000", "01000", "01110", "00100", "00000"}},
    };
    // clang-format on
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        // A fresh target per case, since Count adds to whatever the pixels already hold.
        TestTarget aTarget(5, 5);
        Count(aTarget, P(aCase.mPoints[0][0], aCase.mPoints[0][1]),
              P(aCase.mPoints[1][0], aCase.mPoints[1][1]), P(aCase.mPoints[2][0], aCase.mPoints[2][1]));
        EXPECT_EQ(Picture(aTarget), aCase.mPicture);
    }
}

// Every order of the same three vertices must give the same picture pixel for pixel, not only the
// same pixel count.
TEST(SWTriFrameTest, VertexOrderDoesNotChangeCoverage)
{
    std::mt19937 aRandom(20240611);
    // Raw 16.16 coordinates from 0 to 24.0, so triangles stay inside the 25 x 25 target, with 24.0
    // itself on its last column.
    std::uniform_int_distribution<int32_t> aCoordinate(0, 24 * 65536);
    for (int aRound = 0; aRound < 200; ++aRound)
    {
        SWTriScanVertex aVertices[3] = {};
        for (SWTriScanVertex& aVertex : aVertices)
        {
            aVertex.x = aCoordinate(aRandom);
            aVertex.y = aCoordinate(aRandom);
        }
        int anOrder[3] = {0, 1, 2};
        TestTarget aFirst(25, 25);
        Count(aFirst, aVertices[0], aVertices[1], aVertices[2]);
        // Starting from the ascending order {0, 1, 2}, next_permutation yields the five other
        // orders and then returns false.
        while (std::next_permutation(anOrder, anOrder + 3))
        {
            TestTarget aTarget(25, 25);
            Count(aTarget, aVertices[anOrder[0]], aVertices[anOrder[1]], aVertices[anOrder[2]]);
            ASSERT_EQ(Picture(aTarget), Picture(aFirst)) << "round " << aRound;
        }
    }
}

TEST(SWTriFrameTest, MeshOfSharedEdgesCoversEachPixelOnce)
{
    // A jittered grid over the rectangle (8, 8) to (56, 40), each cell split into two
    // triangles with the vertices in random order: every pixel of the rectangle is
    // drawn exactly once, nothing outside it.
    std::mt19937 aRandom(7321);
    // 3 × 16384 raw units is 0.75 pixel either way, far below the 8-pixel cell, so jittered cells
    // never fold over their neighbours.
    std::uniform_int_distribution<int32_t> aJitter(-3 * 16384, 3 * 16384);
    // The grid spans x 8 to 56 and y 8 to 40 inside a 64 x 48 target, leaving a blank margin on
    // every side for the outside check.
    const int32_t CELL = 8, COLUMNS = 6, ROWS = 4, LEFT = 8, TOP = 8;
    for (int aRound = 0; aRound < 20; ++aRound)
    {
        SWTriScanVertex aGrid[ROWS + 1][COLUMNS + 1];
        for (int32_t r = 0; r <= ROWS; ++r)
            for (int32_t c = 0; c <= COLUMNS; ++c)
            {
                SWTriScanVertex& aVertex = aGrid[r][c];
                aVertex = SWTriScanVertex{};
                aVertex.x = Fixed(LEFT + c * CELL);
                aVertex.y = Fixed(TOP + r * CELL);
                // Border points move only along the border.
                if (c != 0 && c != COLUMNS)
                    aVertex.x += aJitter(aRandom);
                if (r != 0 && r != ROWS)
                    aVertex.y += aJitter(aRandom);
            }
        TestTarget aTarget(64, 48);
        for (int32_t r = 0; r < ROWS; ++r)
            for (int32_t c = 0; c < COLUMNS; ++c)
            {
                // Alternate the diagonal from cell to cell.
                SWTriScanVertex aQuad[4] = {aGrid[r][c], aGrid[r][c + 1], aGrid[r + 1][c + 1],
                                            aGrid[r + 1][c]};
                // aSplit 0 cuts along corners 0 and 2, giving triangles {0,1,2} and {2,3,0};
                // aSplit 1 cuts along 1 and 3, giving {1,2,3} and {3,0,1}, since (1 + 3) & 3 wraps
                // to 0.
                const int aSplit = (r + c) & 1;
                SWTriScanVertex aTriangles[2][3] = {
                    {aQuad[aSplit], aQuad[aSplit + 1], aQuad[aSplit + 2]},
                    {aQuad[aSplit + 2], aQuad[(aSplit + 3) & 3], aQuad[aSplit]}};
                for (auto& aTriangle : aTriangles)
                {
                    std::shuffle(aTriangle, aTriangle + 3, aRandom);
                    Count(aTarget, aTriangle[0], aTriangle[1], aTriangle[2]);
                }
            }
        for (int32_t y = 0; y < aTarget.Height(); ++y)
            for (int32_t x = 0; x < aTarget.Width(); ++x)
            {
                // Left and top borders inclusive, right and bottom exclusive, as the fill rule has
                // it: x runs 8 to 55 and y 8 to 39.
                const bool anInside =
                    x >= LEFT && x < LEFT + COLUMNS * CELL && y >= TOP && y < TOP + ROWS * CELL;
                ASSERT_EQ(aTarget.At(x, y), anInside ? 1u : 0u)
                    << "round " << aRound << " pixel " << x << "," << y;
            }
    }
}

TEST(SWTriFrameTest, FanOfAPolygonHasNoSeams)
{
    // Random convex polygons (points on a circle) fanned around their first vertex
    // draw no pixel twice, and the two possible diagonals of a quadrilateral cover the
    // same pixels.
    std::mt19937 aRandom(99);
    std::uniform_real_distribution<double> anAngle(0.0, 6.283185307179586);
    for (int aRound = 0; aRound < 100; ++aRound)
    {
        std::vector<double> anAngles(4);
        for (double& a : anAngles)
            a = anAngle(aRandom);
        // Sorted angles place the four points in order around the ellipse, so the quadrilateral is
        // convex and both fans triangulate it.
        std::sort(anAngles.begin(), anAngles.end());
        SWTriScanVertex aPoints[4];
        for (int i = 0; i < 4; ++i)
            aPoints[i] = P(20 + 18.3 * std::cos(anAngles[i]), 20 + 17.7 * std::sin(anAngles[i]));
        TestTarget aOne(40, 40), aTwo(40, 40);
        // aOne splits along the 0 to 2 diagonal and aTwo along 1 to 3.
        Count(aOne, aPoints[0], aPoints[1], aPoints[2]);
        Count(aOne, aPoints[0], aPoints[2], aPoints[3]);
        Count(aTwo, aPoints[1], aPoints[2], aPoints[3]);
        Count(aTwo, aPoints[1], aPoints[3], aPoints[0]);
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x)
                ASSERT_LE(aOne.At(x, y), 1u) << "round " << aRound << " pixel " << x << "," << y;
        ASSERT_EQ(Picture(aOne), Picture(aTwo)) << "round " << aRound;
    }
}

TEST(SWTriFrameTest, SpanValuesAreCarriedBackFromALongEdgeOnTheRight)
{
    // u equals x at every vertex, so every covered pixel gets u = column exactly.
    TestTarget aTarget(5, 5, 0xDEADBEEF);
    const SWTriScanVertex aVertices[3] = {P(4, 0), P(0, 2), P(4, 4)};
    SWTri_Frame<uint32_t, UStep>(aVertices, aTarget.Bits(), aTarget.Pitch(), nullptr, nullptr);
    EXPECT_TRUE(aTarget.GuardIntact());
    int aCovered = 0;
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x)
            if (aTarget.At(x, y) != 0xDEADBEEF)
            {
                EXPECT_EQ(aTarget.At(x, y), static_cast<uint32_t>(x) << 16) << x << "," << y;
                ++aCovered;
            }
    // The left edge runs x = 4 − 2y above the vertex (0, 2) and x = 2(y − 2) below it, and the
    // right edge x = 4 is excluded: row 1 takes columns 2 and 3, row 2 columns 0 to 3, row 3
    // columns 2 and 3.
    EXPECT_EQ(aCovered, 0 + 2 + 4 + 2); // rows 0 to 3
}

// Adding 1 to 3 to the pitch must leave the picture unchanged, so those extra units are dropped
// rather than used to step rows.
TEST(SWTriFrameTest, PitchIsUsedAsItsLowerMultipleOfFour)
{
    TestTarget aPlain(8, 8), anOdd(8, 8);
    Count(aPlain, P(0.5, 0), P(7, 1.5), P(2, 7.25));
    for (int32_t anExtra = 1; anExtra < 4; ++anExtra)
    {
        // Count adds to the pixels, so anOdd is zeroed before each pass.
        anOdd.Fill(0);
        Count(anOdd, P(0.5, 0), P(7, 1.5), P(2, 7.25), anOdd.Pitch() + anExtra);
        EXPECT_EQ(Picture(anOdd), Picture(aPlain)) << "pitch + " << anExtra;
    }
}

TEST(SWTriFrameTest, SliverBeyondTheSlopeLimitStaysInItsOwnColumns)
{
    // Edges less than one row high but many pixels wide have no representable slope;
    // their spans are held to the triangle's own columns.
    std::mt19937 aRandom(4242);
    std::uniform_int_distribution<int32_t> aColumn(0, 200 * 65536);
    // Each y sits at most 3 raw units off an integer row, so the triangle is far less than one row
    // high.
    std::uniform_int_distribution<int32_t> aNudge(-3, 3);
    for (int aRound = 0; aRound < 2000; ++aRound)
    {
        const int32_t aRow = Fixed(1 + aRound % 3);
        SWTriScanVertex aVertices[3] = {};
        for (SWTriScanVertex& aVertex : aVertices)
        {
            aVertex.x = aColumn(aRandom);
            aVertex.y = aRow + aNudge(aRandom);
        }
        TestTarget aTarget(201, 6);
        Count(aTarget, aVertices[0], aVertices[1], aVertices[2]);
        const int32_t aLow =
            SWTri_FixedFloor(std::min({aVertices[0].x, aVertices[1].x, aVertices[2].x})) >> 16;
        // Rounds up to the next whole column: a largest x of 5.25 is 344064, and (344064 + 65535)
        // >> 16 = 6, so only columns below 6 may be drawn.
        const int32_t aHigh =
            (std::max({aVertices[0].x, aVertices[1].x, aVertices[2].x}) + 0xFFFF) >> 16; // exclusive
        for (int32_t y = 0; y < aTarget.Height(); ++y)
            for (int32_t x = 0; x < aTarget.Width(); ++x)
                if (aTarget.At(x, y) != 0)
                {
                    ASSERT_TRUE(x >= aLow && x < aHigh) << "round " << aRound << " pixel " << x << "," << y;
                    // Only the row at aRow may hold samples; a triangle lying wholly just above or
                    // below it draws nothing, which also passes.
                    ASSERT_EQ(y, aRow >> 16) << "round " << aRound;
                    ASSERT_EQ(aTarget.At(x, y), 1u);
                }
    }
}

TEST(SWTriFrameTest, NoOpFillerWalksButStoresNothing)
{
    // Fills the table that DrawEntry reads; ClearTable at the end empties it again.
    SWTri_AddAllDrawTriFuncs();
    TestTarget aTarget(16, 16, 0x13579BDF);
    SWTriScanVertex aVertices[3] = {P(0, 0), P(16, 1), P(3, 16)};
    const int32_t aGlobal[4] = {10, 20, 30, 40};
    // Each listed entry draws the same triangle with the same global colour and must leave every
    // pixel at the fill value.
    for (int32_t anEntry : {0, 1, 2, 3, 8, 9, 10, 11, 32, 33, 34, 35, 40, 41, 42, 43})
        DrawEntry(anEntry, aVertices, aTarget, nullptr, aGlobal);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(aTarget.At(x, y), 0x13579BDFu);
    ClearTable();
}

// The set-up's reciprocal through a division in double against the 64-bit division it stands
// for: every length up to a few pixels either way, lengths on and either side of powers of two
// and the ends of the range, and seeded ones from the whole range.
TEST(SWTriReciprocalTest, IsTheIntegerQuotientTowardZero)
{
    auto anExpect = [](int32_t theLength)
    { ASSERT_EQ(swtri::Reciprocal(theLength), swtri::RECIPROCAL_ONE / theLength) << "length " << theLength; };
    // Every length within five pixels of zero in 16.16, zero skipped; HasFatalFailure ends the
    // loop because an ASSERT inside the lambda returns only from the lambda.
    for (int32_t aLength = -0x50000; aLength <= 0x50000 && !HasFatalFailure(); ++aLength)
        if (aLength != 0)
            anExpect(aLength);
    for (int aShift = 0; aShift < 31; ++aShift)
        for (int64_t aDelta = -3; aDelta <= 3; ++aDelta)
            for (int64_t aSign : {1, -1})
            {
                const int64_t aLength = aSign * ((int64_t(1) << aShift) + aDelta);
                // Skips zero, which shift 0 with delta −1 and shift 1 with delta −2 both produce.
                if (aLength != 0 && aLength >= INT32_MIN && aLength <= INT32_MAX)
                    anExpect(static_cast<int32_t>(aLength));
            }
    // The ends of the int32 range, including INT32_MIN, whose magnitude has no int32 counterpart.
    for (int32_t aLength : {INT32_MAX, INT32_MIN, INT32_MIN + 1, INT32_MAX - 1})
        anExpect(aLength);
    std::mt19937 aRandom(9001);
    for (int i = 0; i < 1000000; ++i)
    {
        const int32_t aLength = static_cast<int32_t>(aRandom());
        if (aLength != 0)
            anExpect(aLength);
        // Stops at the first failing length instead of reporting up to a million.
        if (HasFatalFailure())
            return;
    }
}
