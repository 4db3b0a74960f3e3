/*
 * Tests Color's constructors, packed int and byte forms, subscripts and equality, then
 * TRectangle's containment, intersection, union, offset and RECT conversion, including edges at
 * the int limits and a double instantiation. Most tests run a table of named cases under
 * SCOPED_TRACE, so a failure reports which case broke. ExpectColor checks all four channels at
 * once.
 */
#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/Rect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace Ovra;

namespace
{
// Compares channel by channel, so a failure shows which channel differs rather than two whole
// colours.
void ExpectColor(const Color& theColor, int theRed, int theGreen, int theBlue, int theAlpha)
{
    EXPECT_EQ(theColor.mRed, theRed);
    EXPECT_EQ(theColor.mGreen, theGreen);
    EXPECT_EQ(theColor.mBlue, theBlue);
    EXPECT_EQ(theColor.mAlpha, theAlpha);
}
} // namespace

TEST(ColorTest, Constructors)
{
    const uint8_t aBytes[] = {10, 20, 30};
    const int anInts[] = {300, -1, 5};
    // Alpha is set to 0 here to show that the PackedRGBA constructor keeps a zero alpha, unlike
    // the int constructors.
    PackedRGBA aPacked;
    aPacked.mBlue = 3;
    aPacked.mGreen = 2;
    aPacked.mRed = 1;
    aPacked.mAlpha = 0;
    struct Case
    {
        const char* mName;
        Color mColor;
        int mRed, mGreen, mBlue, mAlpha;
    };
    // The int constructors read a zero top byte as opaque (0x00FF0000 gives alpha 255). An
    // explicit alpha argument overrides the top byte: 0xFF102030 with 7 gives alpha 7.
    const Case aCases[] = {
        {"default", Color(), 0, 0, 0, 255},
        {"packed int without alpha is opaque", Color(0x00FF0000), 255, 0, 0, 255},
        {"packed int with alpha", Color(static_cast<int>(0x80102030)), 16, 32, 48, 128},
        {"packed int, alpha 0", Color(0x00FF0000, 0), 255, 0, 0, 0},
        {"packed int, top byte ignored", Color(static_cast<int>(0xFF102030), 7), 16, 32, 48, 7},
        {"three channels", Color(1, 2, 3), 1, 2, 3, 255},
        {"four channels, not clamped", Color(256, -5, 0, 999), 256, -5, 0, 999},
        {"packed bytes keep alpha 0", Color(aPacked), 1, 2, 3, 0},
        {"three bytes", Color(aBytes), 10, 20, 30, 255},
        {"three ints", Color(anInts), 300, -1, 5, 255},
        {"White", Color::White, 255, 255, 255, 255},
        {"Black", Color::Black, 0, 0, 0, 255},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        ExpectColor(aCase.mColor, aCase.mRed, aCase.mGreen, aCase.mBlue, aCase.mAlpha);
    }
}

TEST(ColorTest, PackedForms)
{
    EXPECT_EQ(Color(1, 2, 3, 4).ToInt(), 0x04010203);
    // All four channels are 255, so the packed word is 0xFFFFFFFF, which is -1 as an int.
    EXPECT_EQ(Color::White.ToInt(), -1);
    // Out-of-range channels are not masked.
    EXPECT_EQ(Color(0x100, 0, 0, 0).ToInt(), 0x01000000);

    // In a round trip through ToInt, alpha 0 comes back as 255 because the int constructor treats
    // a zero top byte as opaque. The other alphas survive unchanged.
    for (int anAlpha : {0, 1, 128, 255})
    {
        Color aColor(12, 34, 56, anAlpha);
        Color aBack(aColor.ToInt());
        ExpectColor(aBack, 12, 34, 56, anAlpha == 0 ? 255 : anAlpha);
    }

    // The bytes in memory run blue, green, red, alpha.
    PackedRGBA aPacked = Color(1, 2, 3, 4).ToPackedRGBA();
    unsigned char aBytes[4];
    static_assert(sizeof(aPacked) == 4);
    std::memcpy(aBytes, &aPacked, 4);
    EXPECT_EQ(aBytes[0], 3);
    EXPECT_EQ(aBytes[1], 2);
    EXPECT_EQ(aBytes[2], 1);
    EXPECT_EQ(aBytes[3], 4);
    EXPECT_EQ(Color(aPacked), Color(1, 2, 3, 4));
    // Only the low byte of each channel is kept.
    EXPECT_EQ(Color(Color(0x1FF, -1, 256, 0x104).ToPackedRGBA()), Color(255, 255, 0, 4));
}

TEST(ColorTest, SubscriptsAndEquality)
{
    const Color aConst(1, 2, 3, 4);
    EXPECT_EQ(aConst[0], 1);
    EXPECT_EQ(aConst[3], 4);
    // On a const Color, reads outside 0..3 return 0.
    EXPECT_EQ(aConst[4], 0);
    EXPECT_EQ(aConst[-1], 0);

    Color aColor(1, 2, 3, 4);
    aColor[2] = 9;
    // Writes at bad indexes leave all four channels untouched. The later write of 98 replaces the
    // earlier 99.
    aColor[7] = 99;
    aColor[-1] = 98;
    ExpectColor(aColor, 1, 2, 9, 4);
    EXPECT_EQ(aColor[7], 98); // the spare slot, shared by every bad index

    EXPECT_TRUE(Color(1, 2, 3, 4) == Color(1, 2, 3, 4));
    EXPECT_FALSE(Color(1, 2, 3, 4) != Color(1, 2, 3, 4));
    // Zeroing each channel in turn shows that equality compares all four channels, alpha included.
    for (int i = 0; i < 4; i++)
    {
        Color aDiffer(1, 2, 3, 4);
        aDiffer[i] = 0;
        EXPECT_TRUE(aDiffer != Color(1, 2, 3, 4)) << "channel " << i;
        EXPECT_FALSE(aDiffer == Color(1, 2, 3, 4)) << "channel " << i;
    }
}

TEST(RectTest, ContainsWithExclusiveEdges)
{
    // Right and bottom edges are exclusive, so a 10x10 rectangle at the origin holds 0..9 on each
    // axis.
    TRectangle<int> aRect(0, 0, 10, 10);
    EXPECT_TRUE(aRect.Contains(0, 0));
    EXPECT_TRUE(aRect.Contains(9, 9));
    EXPECT_FALSE(aRect.Contains(10, 0));
    EXPECT_FALSE(aRect.Contains(0, 10));
    EXPECT_FALSE(aRect.Contains(-1, 5));
    // A zero-width rectangle contains nothing, not even its own origin.
    EXPECT_FALSE(TRectangle<int>(5, 5, 0, 3).Contains(5, 5));
}

TEST(RectTest, IntersectsAndIntersection)
{
    typedef TRectangle<int> Rect;
    struct Case
    {
        const char* mName;
        Rect mA, mB;
        bool mIntersects;
        Rect mIntersection;
    };
    // Touching rectangles do not intersect, yet Intersection still returns the zero-width or
    // zero-height strip along the shared edge. Fully apart rectangles give the all-zero Rect. In
    // "one column", x runs 9..10 and y runs 0..10, giving {9, 0, 1, 10}.
    const Case aCases[] = {
        {"shared vertical edge", {0, 0, 10, 10}, {10, 0, 5, 5}, false, {10, 0, 0, 5}},
        {"shared horizontal edge", {0, 0, 10, 10}, {2, 10, 5, 5}, false, {2, 10, 5, 0}},
        {"shared corner", {0, 0, 10, 10}, {10, 10, 5, 5}, false, {10, 10, 0, 0}},
        {"apart", {0, 0, 10, 10}, {20, 20, 5, 5}, false, {0, 0, 0, 0}},
        {"apart in x only", {0, 0, 10, 10}, {11, 2, 5, 5}, false, {0, 0, 0, 0}},
        {"overlap", {0, 0, 10, 10}, {5, 5, 10, 10}, true, {5, 5, 5, 5}},
        {"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},
        {"one column", {0, 0, 10, 10}, {9, -5, 5, 20}, true, {9, 0, 1, 10}},
        {"empty operand inside, judged by its edges alone", {0, 0, 10, 10}, {3, 3, 0, 0}, true, {3, 3, 0, 0}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        EXPECT_EQ(aCase.mA.Intersects(aCase.mB), aCase.mIntersects);
        // Both operand orders are checked, so each case also tests symmetry.
        EXPECT_EQ(aCase.mB.Intersects(aCase.mA), aCase.mIntersects);
        EXPECT_TRUE(aCase.mA.Intersection(aCase.mB) == aCase.mIntersection);
        EXPECT_TRUE(aCase.mB.Intersection(aCase.mA) == aCase.mIntersection);
    }
}

TEST(RectTest, UnionOffsetAndRECT)
{
    typedef TRectangle<int> Rect;
    EXPECT_TRUE(Rect(0, 0, 10, 10).Union(Rect(20, 20, 5, 5)) == Rect(0, 0, 25, 25));
    EXPECT_TRUE(Rect(20, 20, 5, 5).Union(Rect(0, 0, 10, 10)) == Rect(0, 0, 25, 25));
    // An empty rectangle at the origin still counts in a union, so {0,0,0,0} with {5,5,2,2} gives
    // {0,0,7,7}.
    EXPECT_TRUE(Rect(0, 0, 0, 0).Union(Rect(5, 5, 2, 2)) == Rect(0, 0, 7, 7));
    EXPECT_TRUE(Rect(-5, 2, 10, 3).Union(Rect(0, 0, 2, 10)) == Rect(-5, 0, 10, 10));

    Rect aRect(3, 4, 10, 20);
    // Width and height become right and bottom edges: 3+10=13 and 4+20=24.
    RECT aWin = aRect.ToRECT();
    EXPECT_EQ(aWin.left, 3);
    EXPECT_EQ(aWin.top, 4);
    EXPECT_EQ(aWin.right, 13);
    EXPECT_EQ(aWin.bottom, 24);
    aRect.Offset(-3, 1);
    EXPECT_TRUE(aRect == Rect(0, 5, 10, 20));
}

// Edges past the int range saturate instead of wrapping, so a far rectangle never
// seems to overlap a near one.
TEST(RectTest, HugeRectanglesSaturateInsteadOfWrapping)
{
    typedef TRectangle<int> Rect;
    const int MAX = INT32_MAX;
    const int MIN = INT32_MIN;
    struct Case
    {
        const char* mName;
        Rect mA, mB;
        bool mIntersects;
        Rect mIntersection;
        Rect mUnion;
    };
    // In "meeting near zero", A spans MIN..-1 and B spans -2..MAX-2, so they share -2..-1, width
    // 1. In "wide from the far left", MIN+MAX is -1, so A ends before 0. The union's true width,
    // 640-MIN, saturates to MAX.
    const Case aCases[] = {
        {"far right of a screen", {MAX, 0, 20, 10}, {0, 0, 640, 480}, false, {}, {0, 0, MAX, 480}},
        {"far below a screen", {0, MAX, 20, 10}, {0, 0, 640, 480}, false, {}, {0, 0, 640, MAX}},
        {"wide from the far left", {MIN, MIN, MAX, MAX}, {0, 0, 640, 480}, false, {}, {MIN, MIN, MAX, MAX}},
        {"meeting near zero", {MIN, 0, MAX, 10}, {-2, 0, MAX, 10}, true, {-2, 0, 1, 10}, {MIN, 0, MAX, 10}},
        {"huge but starting inside",
         {600, 400, MAX, MAX},
         {0, 0, 640, 480},
         true,
         {600, 400, 40, 80},
         {0, 0, MAX, MAX}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        EXPECT_EQ(aCase.mA.Intersects(aCase.mB), aCase.mIntersects);
        EXPECT_EQ(aCase.mB.Intersects(aCase.mA), aCase.mIntersects);
        EXPECT_EQ(aCase.mA.Intersection(aCase.mB), aCase.mIntersection);
        EXPECT_EQ(aCase.mB.Intersection(aCase.mA), aCase.mIntersection);
        EXPECT_EQ(aCase.mA.Union(aCase.mB), aCase.mUnion);
    }

    // A rectangle starting at MAX does not wrap around to cover small points, while a point at MAX
    // itself counts as inside.
    EXPECT_FALSE(Rect(MAX, MAX, 20, 20).Contains(5, 5));
    EXPECT_FALSE(Rect(MAX - 5, 0, 20, 20).Contains(0, 5));
    EXPECT_TRUE(Rect(MAX - 5, 0, 20, 20).Contains(MAX, 5));
    // The right edge MAX-5+20 saturates to MAX, and the bottom edge MIN plus a height of -20
    // saturates to MIN.
    RECT aWin = Rect(MAX - 5, MIN, 20, -20).ToRECT();
    EXPECT_EQ(aWin.right, MAX);
    EXPECT_EQ(aWin.bottom, MIN);
    Rect anOffset(MAX - 5, MIN + 5, 1, 1);
    // Offset saturates as well: MAX-5+10 gives MAX and MIN+5-10 gives MIN, with the size
    // unchanged.
    anOffset.Offset(10, -10);
    EXPECT_EQ(anOffset, Rect(MAX, MIN, 1, 1));
}

TEST(RectTest, DoubleIntersection)
{
    typedef TRectangle<double> Rect;
    // Spans 0.5..1.5 and 1.0..3.0 overlap on 1.0..1.5, giving width and height 0.5.
    Rect aResult = Rect(0.5, 0.5, 1.0, 1.0).Intersection(Rect(1.0, 1.0, 2.0, 2.0));
    EXPECT_DOUBLE_EQ(aResult.mX, 1.0);
    EXPECT_DOUBLE_EQ(aResult.mY, 1.0);
    EXPECT_DOUBLE_EQ(aResult.mWidth, 0.5);
    EXPECT_DOUBLE_EQ(aResult.mHeight, 0.5);
    // Touching at x=1.5 gives a zero-width strip whose height covers 0.25..1, i.e. 0.75.
    EXPECT_TRUE(Rect(0, 0, 1.5, 1).Intersection(Rect(1.5, 0.25, 1, 1)) == Rect(1.5, 0.25, 0, 0.75));
    // A gap of 0.25 gives the default Rect.
    EXPECT_TRUE(Rect(0, 0, 1, 1).Intersection(Rect(1.25, 0, 1, 1)) == Rect());
}
