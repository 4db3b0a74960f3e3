/*
 * Exercises the Graphics drawing context against two kinds of destination: a RecordingImage that
 * logs each call it receives (operation, rectangle, colour, draw mode, spans, line ends), and a
 * software image from MakeImage whose changed pixels are read back through PixelsNot and PixelAt.
 * Each case builds a context on an image, sets translation, clip, colour or draw mode, draws, and
 * compares either the logged calls or the pixel set. The 3-D target hook and gTarget3D are
 * process-wide, so the case that installs them must set both back to null before it ends, or later
 * cases would see a 3-D target.
 */
#include "ImageTestUtil.h"
#include "RecordingImage.h"

#include "ovraappframework/graphics/Graphics.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Packed pixel the software image holds after a fill with Color(255, 0, 0) at full alpha; compared
// against PixelAt.
const uint32_t OPAQUE_RED = 0xFFFF0000;

// Compares whole rectangles but prints the four fields on failure, so a mismatch shows the
// rectangle actually received.
void ExpectRect(const TRectangle<int>& theRect, int theX, int theY, int theWidth, int theHeight)
{
    EXPECT_EQ(theRect, TRectangle<int>(theX, theY, theWidth, theHeight))
        << "got (" << theRect.mX << ", " << theRect.mY << ", " << theRect.mWidth << ", " << theRect.mHeight << ")";
}

// The one image the installed hook reports as a 3-D target; every other image, and null, is not.
Image* gTarget3D = nullptr;
bool IsTarget3D(Image* theImage)
{
    return theImage == gTarget3D;
}
} // namespace

// With no destination the context points at the shared gEmptyImage with a 0x0 clip, so every
// drawing call below must leave it at 0x0 and reach no real pixels.
TEST(GraphicsTest, NullDestinationDrawsIntoTheEmptyImage)
{
    Graphics g(nullptr);
    EXPECT_EQ(g.mDestImage, &gEmptyImage);
    ExpectRect(g.mClipRect, 0, 0, 0, 0);
    EXPECT_FALSE(g.Is3D());

    g.SetColor(Color(255, 0, 0));
    g.FillRect(0, 0, 10, 10);
    g.DrawRect(0, 0, 10, 10);
    g.DrawLine(0, 0, 10, 10);
    const TPoint<int> aSquare[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    g.FillPolygon(aSquare, 4, false);
    EXPECT_EQ(gEmptyImage.mWidth, 0);
    EXPECT_EQ(gEmptyImage.mHeight, 0);
}

// Is3D is fixed when the context is built: the first context is built before the hook is installed
// and reports false.
TEST(GraphicsTest, ThreeDTargetComesFromTheInstalledTest)
{
    RecordingImage anImage(8, 8);
    RecordingImage anOther(8, 8);
    EXPECT_FALSE(Graphics(&anImage).Is3D()) << "no display installed: nothing is a 3-D target";

    gTarget3D = &anImage;
    SetIs3DTargetHook(&IsTarget3D);
    Graphics g(&anImage);
    EXPECT_TRUE(g.Is3D());
    EXPECT_FALSE(Graphics(&anOther).Is3D());
    EXPECT_FALSE(Graphics(nullptr).Is3D());
    // Copies keep the flag; the stack does not travel.
    g.PushState();
    Graphics aCopy(g);
    EXPECT_TRUE(aCopy.Is3D());
    EXPECT_TRUE(aCopy.mStateStack.empty());
    std::unique_ptr<Graphics> aDuplicate(g.Duplicate());
    EXPECT_TRUE(aDuplicate->Is3D());
    EXPECT_EQ(aDuplicate->mDestImage, &anImage);
    // Both globals are cleared here so no later case builds a 3-D context by accident.
    SetIs3DTargetHook(nullptr);
    gTarget3D = nullptr;
}

// The float translation is added to the integer coordinate and the sum truncated toward zero, not
// floored: 0.5 + -1 = -0.5 gives 0, while -2.0 + 1 = -1.0 gives -1.
TEST(GraphicsTest, CoordinatesAreTranslatedAndTruncatedTowardZero)
{
    struct Case
    {
        float mTrans;
        int mCoord;
        int mExpected;
    };
    // -0.5 truncates to 0, 2.7 to 2, -1.5 to -1.
    const Case aCases[] = {{0.5f, -1, 0}, {0.7f, 2, 2}, {-0.5f, -1, -1}, {0.25f, 3, 3}, {-2.0f, 1, -1}};
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mTrans);
        RecordingImage anImage(20, 20);
        Graphics g(&anImage);
        g.TranslateF(aCase.mTrans, aCase.mTrans);
        // A clip reaching past the image shows negative results unclipped.
        g.mClipRect = TRectangle<int>(-50, -50, 100, 100);
        g.FillRect(aCase.mCoord, aCase.mCoord, 4, 3);
        ASSERT_EQ(anImage.mCalls.size(), 1u);
        ExpectRect(anImage.mCalls[0].mRect, aCase.mExpected, aCase.mExpected, 4, 3);
    }
}

// At +0.5 a fill from -1 lands at -0.5, truncated to 0, and keeps its 4x4 size rather than losing
// a row or column. The software image agrees pixel for pixel.
TEST(GraphicsTest, HalfPixelTranslationFillsFromTheCorner)
{
    RecordingImage aRecorder(20, 20);
    Graphics g(&aRecorder);
    g.TranslateF(0.5f, 0.5f);
    g.FillRect(-1, -1, 4, 4);
    ASSERT_EQ(aRecorder.mCalls.size(), 1u);
    ExpectRect(aRecorder.mCalls[0].mRect, 0, 0, 4, 4);

    auto anImage = MakeImage(10, 10);
    Graphics aReal(anImage.get());
    aReal.TranslateF(0.5f, 0.5f);
    aReal.SetColor(Color(255, 0, 0));
    aReal.FillRect(-1, -1, 4, 4);
    EXPECT_EQ(PixelsNot(*anImage, 0), RectPixels(0, 0, 4, 4));
}

// With the 20x20 clip, FillRect(15, -5, 10, 10) spans x 15..25 and y -5..5, cut to (15, 0, 5, 5).
// ClearRect(-5, 15, 10, 10) is cut the same way to (0, 15, 5, 5). Colour and draw mode pass
// through unchanged.
TEST(GraphicsTest, FillAndClearClipAndSkipTransparentColours)
{
    RecordingImage anImage(20, 20);
    Graphics g(&anImage);
    g.SetColor(Color(10, 20, 30, 40));
    g.SetDrawMode(DrawMode_Additive);
    g.FillRect(15, -5, 10, 10);
    g.ClearRect(TRectangle<int>(-5, 15, 10, 10));
    ASSERT_EQ(anImage.mCalls.size(), 2u);
    ExpectRect(anImage.mCalls[0].mRect, 15, 0, 5, 5);
    EXPECT_EQ(anImage.mCalls[0].mColor, Color(10, 20, 30, 40));
    EXPECT_EQ(anImage.mCalls[0].mDrawMode, DrawMode_Additive);
    ExpectRect(anImage.mCalls[1].mRect, 0, 15, 5, 5);

    // A transparent colour fills and outlines nothing, but clearing does not look at it.
    anImage.mCalls.clear();
    // Alpha 0: FillRect and DrawRect are skipped, so only ClearRect is logged.
    g.SetColor(Color(255, 255, 255, 0));
    g.FillRect(0, 0, 5, 5);
    g.DrawRect(0, 0, 5, 5);
    g.ClearRect(0, 0, 5, 5);
    ASSERT_EQ(anImage.mCalls.size(), 1u);
    EXPECT_EQ(anImage.mCalls[0].mOp, "ClearRect");

    // A rectangle clipped away entirely still reaches the image, empty.
    anImage.mCalls.clear();
    g.SetColor(Color(1, 2, 3));
    g.FillRect(30, 30, 5, 5);
    ASSERT_EQ(anImage.mCalls.size(), 1u);
    EXPECT_LE(anImage.mCalls[0].mRect.mWidth * anImage.mCalls[0].mRect.mHeight, 0);
}

// The software outline is inclusive of x + width and y + height, so DrawRect(0, 0, 10, 5) covers
// 11 columns and 6 rows.
TEST(GraphicsTest, DrawRectInsideTheClipIsOneCallOfTheImage)
{
    RecordingImage aRecorder(20, 20);
    Graphics g(&aRecorder);
    g.SetColor(Color(255, 0, 0));
    g.DrawRect(0, 0, 10, 5);
    ASSERT_EQ(aRecorder.mCalls.size(), 1u);
    EXPECT_EQ(aRecorder.mCalls[0].mOp, "DrawRect");
    ExpectRect(aRecorder.mCalls[0].mRect, 0, 0, 10, 5);

    // The software image's outline covers columns 0-10 and rows 0-5.
    auto anImage = MakeImage(20, 20);
    Graphics aReal(anImage.get());
    aReal.SetColor(Color(255, 0, 0));
    aReal.DrawRect(0, 0, 10, 5);
    std::set<std::pair<int, int>> anExpected;
    for (int x = 0; x <= 10; x++)
    {
        anExpected.insert({x, 0});
        anExpected.insert({x, 5});
    }
    for (int y = 0; y <= 5; y++)
    {
        anExpected.insert({0, y});
        anExpected.insert({10, y});
    }
    EXPECT_EQ(PixelsNot(*anImage, 0), anExpected);
}

// DrawRect(-5, 2, 10, 5) breaks into top, bottom, left and right fills. The top row x -5..5 is cut
// to x 0..5, width 6, and the bottom row sits at y 2 + 5 = 7. The left column at x -5 lies wholly
// outside. The right column is x 5 over rows 3..6.
TEST(GraphicsTest, DrawRectHalfOutsideTheClipIsFourClippedFills)
{
    RecordingImage anImage(20, 20);
    Graphics g(&anImage);
    g.SetColor(Color(255, 0, 0));
    g.DrawRect(-5, 2, 10, 5);
    ASSERT_EQ(anImage.mCalls.size(), 4u);
    for (const ImageCall& aCall : anImage.mCalls)
        EXPECT_EQ(aCall.mOp, "FillRect");
    ExpectRect(anImage.mCalls[0].mRect, 0, 2, 6, 1);
    ExpectRect(anImage.mCalls[1].mRect, 0, 7, 6, 1);
    EXPECT_LE(anImage.mCalls[2].mRect.mWidth, 0) << "the left side lies outside";
    ExpectRect(anImage.mCalls[3].mRect, 5, 3, 1, 4);

    // Touching the clip's right edge by one pixel is enough to go the clipped way.
    anImage.mCalls.clear();
    // The outline's right column is x + width = 20, one past the last clip column 19, so it
    // splits. At x 9 the right column is 19 and the whole outline goes as one call.
    g.DrawRect(10, 0, 10, 5);
    EXPECT_EQ(anImage.mCalls.size(), 4u);
    anImage.mCalls.clear();
    g.DrawRect(9, 0, 10, 5);
    ASSERT_EQ(anImage.mCalls.size(), 1u);
    EXPECT_EQ(anImage.mCalls[0].mOp, "DrawRect");
}

// Each PushState saves colour, translation, clip, draw mode and destination image. Each PopState
// restores the most recent save, so two pops return to the construction state: zero translation,
// whole-image clip, normal mode.
TEST(GraphicsTest, PopStateRestoresWhatPushStateSaved)
{
    RecordingImage anImage(20, 20);
    RecordingImage anOther(5, 5);
    Graphics g(&anImage);
    g.SetColor(Color(1, 2, 3));
    g.PushState();
    g.SetColor(Color(9, 9, 9, 9));
    g.Translate(3, 4);
    g.SetClipRect(0, 0, 5, 5);
    g.SetDrawMode(DrawMode_Additive);
    g.PushState();
    g.mDestImage = &anOther;
    g.TranslateF(0.5f, 0.5f);
    g.PopState();
    EXPECT_EQ(g.mDestImage, &anImage);
    EXPECT_EQ(g.mTransX, 3.0f);
    g.PopState();

    EXPECT_EQ(g.GetColor(), Color(1, 2, 3));
    EXPECT_EQ(g.mTransX, 0.0f);
    EXPECT_EQ(g.mTransY, 0.0f);
    ExpectRect(g.mClipRect, 0, 0, 20, 20);
    EXPECT_EQ(g.GetDrawMode(), DrawMode_Normal);
    EXPECT_TRUE(g.mStateStack.empty());

    // Popping an empty stack is reported and changes nothing.
    AssertCatcher aCatcher;
    g.SetColor(Color(7, 7, 7));
    g.PopState();
    EXPECT_TRUE(aCatcher.Saw("mStateStack.size() > 0"));
    EXPECT_EQ(g.GetColor(), Color(7, 7, 7));
}

// The scale origin takes the translation in force when SetScale runs: 10 + 5 = 15. The later
// Translate(7, 7) leaves it there.
TEST(GraphicsTest, ScaleOriginIsFixedWhenSet)
{
    RecordingImage anImage(20, 20);
    Graphics g(&anImage);
    g.Translate(5, 5);
    g.SetScale(2, 2, 10, 10);
    g.Translate(7, 7);
    EXPECT_EQ(g.mScaleX, 2.0f);
    EXPECT_EQ(g.mScaleY, 2.0f);
    EXPECT_EQ(g.mScaleOrigX, 15.0f);
    EXPECT_EQ(g.mScaleOrigY, 15.0f);
}

// SetClipRect is clamped to the image, so (-10, -10, 50, 50) becomes (0, 0, 20, 20). Intersecting
// with a rectangle wholly outside leaves an empty clip, through which FillRect still logs one call
// of zero area.
TEST(GraphicsTest, ClipRectangles)
{
    RecordingImage anImage(20, 20);
    Graphics g(&anImage);
    g.SetClipRect(-10, -10, 50, 50);
    ExpectRect(g.mClipRect, 0, 0, 20, 20);
    g.IntersectClipRect(30, 30, 5, 5);
    EXPECT_LE(g.mClipRect.mWidth * g.mClipRect.mHeight, 0);
    g.SetColor(Color(255, 0, 0));
    g.FillRect(0, 0, 20, 20);
    ASSERT_EQ(anImage.mCalls.size(), 1u);
    EXPECT_LE(anImage.mCalls[0].mRect.mWidth * anImage.mCalls[0].mRect.mHeight, 0);

    // Both take the translation; SetClipRect starts again from the whole image.
    g.Translate(5, 5);
    g.SetClipRect(TRectangle<int>(0, 0, 10, 10));
    ExpectRect(g.mClipRect, 5, 5, 10, 10);
    // Translated by (5, 5) the rectangle is x 3..13, y 8..18. Its overlap with the clip x 5..15, y
    // 5..15 gives (5, 8, 8, 7).
    g.IntersectClipRect(TRectangle<int>(-2, 3, 10, 10));
    ExpectRect(g.mClipRect, 5, 8, 8, 7);
    g.ClearClipRect();
    ExpectRect(g.mClipRect, 0, 0, 20, 20);

    // Nothing reaches a real image through an empty clip rectangle.
    auto aReal = MakeImage(20, 20);
    Graphics aRealContext(aReal.get());
    aRealContext.IntersectClipRect(30, 30, 5, 5);
    aRealContext.SetColor(Color(255, 0, 0));
    aRealContext.FillRect(0, 0, 20, 20);
    aRealContext.DrawRect(0, 0, 5, 5);
    EXPECT_TRUE(PixelsNot(*aReal, 0).empty());
}

namespace
{
// Five points 144 degrees apart, starting straight up, each rounded to the nearest pixel. Joining
// them in order draws a pentagram whose edges cross, so the inner pentagon lies inside two edge
// pairs.
std::vector<TPoint<int>> Star(int theCentre, int theRadius)
{
    std::vector<TPoint<int>> aPoints;
    for (int k = 0; k < 5; k++)
    {
        const double anAngle = (-90.0 + k * 144.0) * M_PI / 180.0;
        aPoints.emplace_back(static_cast<int>(std::lround(theCentre + theRadius * std::cos(anAngle))),
                             static_cast<int>(std::lround(theCentre + theRadius * std::sin(anAngle))));
    }
    return aPoints;
}
} // namespace

// Scan conversion fills a pixel when its centre (x + 0.5, y + 0.5) lies between edge crossings.
// For the square 0..10 the centres 0.5..9.5 give exactly 10x10 pixels.
TEST(GraphicsTest, FillPolygonFillsPixelCentresBetweenCrossings)
{
    const TPoint<int> aSquare[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    auto anImage = MakeImage(20, 20);
    Graphics g(anImage.get());
    g.SetColor(Color(255, 0, 0));
    g.FillPolygon(aSquare, 4, false);
    EXPECT_EQ(PixelsNot(*anImage, 0), RectPixels(0, 0, 10, 10));

    // Translated by half a pixel the centres of columns and rows 0-9 still lie inside.
    auto aShifted = MakeImage(20, 20);
    Graphics aShiftedContext(aShifted.get());
    aShiftedContext.SetColor(Color(255, 0, 0));
    aShiftedContext.Translate(3, 4);
    aShiftedContext.FillPolygon(aSquare, 4, false);
    EXPECT_EQ(PixelsNot(*aShifted, 0), RectPixels(3, 4, 10, 10));

    // A triangle: each row holds the centres between its two edges.
    const TPoint<int> aTriangle[] = {{0, 0}, {8, 8}, {0, 8}};
    auto aTriangleImage = MakeImage(10, 10);
    Graphics aTriangleContext(aTriangleImage.get());
    aTriangleContext.SetColor(Color(255, 0, 0));
    aTriangleContext.FillPolygon(aTriangle, 3, false);
    std::set<std::pair<int, int>> anExpected;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x <= y; x++)
            anExpected.insert({x, y});
    EXPECT_EQ(PixelsNot(*aTriangleImage, 0), anExpected);
}

// Even-odd fill leaves the doubly crossed centre empty while the spikes fill. Passing the convex
// flag to a software image yields identical pixels.
TEST(GraphicsTest, FillPolygonIsEvenOddAndConvexMakesNoDifferenceInSoftware)
{
    const std::vector<TPoint<int>> aStar = Star(50, 40);
    auto anImage = MakeImage(100, 100);
    Graphics g(anImage.get());
    g.SetColor(Color(255, 0, 0));
    g.FillPolygon(aStar.data(), 5, false);
    EXPECT_EQ(PixelAt(*anImage, 50, 50), 0u) << "the centre pentagon is crossed twice";
    EXPECT_EQ(PixelAt(*anImage, 50, 20), OPAQUE_RED) << "the top spike";
    EXPECT_EQ(PixelAt(*anImage, 20, 40), OPAQUE_RED) << "the left spike";

    auto aConvex = MakeImage(100, 100);
    Graphics aConvexContext(aConvex.get());
    aConvexContext.SetColor(Color(255, 0, 0));
    aConvexContext.FillPolygon(aStar.data(), 5, true);
    EXPECT_EQ(PixelsOf(*aConvex), PixelsOf(*anImage));
}

// With the convex flag the image's FillPolygon3D is tried first. It receives the points
// untranslated, the translation truncated to ints (2.7 to 2, -1.5 to -1) and the current clip.
TEST(GraphicsTest, FillPolygonAsksThe3DPathFirstWhenConvex)
{
    const TPoint<int> aSquare[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    RecordingImage anImage(20, 20);
    Graphics g(&anImage);
    g.SetColor(Color(1, 2, 3));
    g.TranslateF(2.7f, -1.5f);

    anImage.mPolygon3DResult = true;
    g.FillPolygon(aSquare, 4, true);
    ASSERT_EQ(anImage.mCalls.size(), 1u);
    const ImageCall& aCall = anImage.mCalls[0];
    EXPECT_EQ(aCall.mOp, "FillPolygon3D");
    ASSERT_EQ(aCall.mPoints.size(), 4u);
    EXPECT_EQ(aCall.mPoints[2].mX, 10);
    EXPECT_EQ(aCall.mTransX, 2);
    EXPECT_EQ(aCall.mTransY, -1);
    ExpectRect(aCall.mClipRect, 0, 0, 20, 20);

    // Refused, or not convex: scan conversion, one FillScanLines call.
    anImage.mPolygon3DResult = false;
    anImage.mCalls.clear();
    g.FillPolygon(aSquare, 4, true);
    ASSERT_EQ(anImage.mCalls.size(), 2u);
    EXPECT_EQ(anImage.mCalls[1].mOp, "FillScanLines");
    anImage.mCalls.clear();
    g.FillPolygon(aSquare, 4, false);
    ASSERT_EQ(anImage.mCalls.size(), 1u);
    EXPECT_EQ(anImage.mCalls[0].mOp, "FillScanLines");
    // Shifted up by 1.5, rows -2 to 7 hold centres inside; rows 0 to 7 are in the clip.
    ASSERT_EQ(anImage.mCalls[0].mSpans.size(), 8u);
    EXPECT_EQ(anImage.mCalls[0].mSpans[0].y, 0);
    EXPECT_EQ(anImage.mCalls[0].mSpans[0].x, 3); // centres 3.5 to 12.5 lie between 2.7 and 12.7
    EXPECT_EQ(anImage.mCalls[0].mSpans[0].width, 10);

    // No vertices: nothing at all; spans all clipped away: one empty call.
    anImage.mCalls.clear();
    // A vertex count of 0 returns before any call; a clip that misses every span still sends one
    // FillScanLines with no spans.
    g.FillPolygon(aSquare, 0, false);
    EXPECT_TRUE(anImage.mCalls.empty());
    g.SetClipRect(50, 50, 5, 5);
    g.FillPolygon(aSquare, 4, false);
    ASSERT_EQ(anImage.mCalls.size(), 1u);
    EXPECT_TRUE(anImage.mCalls[0].mSpans.empty());
}

TEST(GraphicsTest, FillPolygonWithMoreSpansThanTheStoreFillsEverything)
{
    // A comb: a bar on row 0 and 4100 one-pixel teeth hanging from it over rows 1-3,
    // 12301 spans in all, more than the span store holds at once.
    const int aTeeth = 4100;
    // The bar runs x 0..8199, so the last tooth, 2 * 4099 = 8198..8199, ends flush with it. The
    // vertices walk back from the right along the tooth bottoms at y 4 and the gaps at y 1.
    const int aWidth = 2 * aTeeth - 1;
    std::vector<TPoint<int>> aComb = {{0, 0}, {aWidth, 0}};
    for (int i = aTeeth - 1; i >= 0; i--)
    {
        aComb.emplace_back(2 * i + 1, 4);
        aComb.emplace_back(2 * i, 4);
        if (i > 0)
        {
            aComb.emplace_back(2 * i, 1);
            aComb.emplace_back(2 * i - 1, 1);
        }
    }
    // Row 4 holds no pixel centre inside (4.5 is past y 4), so teeth fill rows 1..3 only.
    std::set<std::pair<int, int>> anExpected = RectPixels(0, 0, aWidth, 1);
    for (int i = 0; i < aTeeth; i++)
        for (int y = 1; y < 4; y++)
            anExpected.insert({2 * i, y});

    RecordingImage aRecorder(aWidth + 1, 5);
    Graphics g(&aRecorder);
    g.FillPolygon(aComb.data(), static_cast<int>(aComb.size()), false);
    // The first batch is the full store of 8192 spans; the remainder, 3 * 4100 + 1 - 8192 = 4109,
    // goes in a second call.
    ASSERT_EQ(aRecorder.mCalls.size(), 2u);
    EXPECT_EQ(aRecorder.mCalls[0].mSpans.size(), 8192u);
    EXPECT_EQ(aRecorder.mCalls[1].mSpans.size(), 3u * aTeeth + 1 - 8192);

    auto anImage = MakeImage(aWidth + 1, 5);
    Graphics aReal(anImage.get());
    aReal.SetColor(Color(255, 0, 0));
    aReal.FillPolygon(aComb.data(), static_cast<int>(aComb.size()), false);
    EXPECT_EQ(PixelsNot(*anImage, 0), anExpected);
}

// The clip (0, 0, 20, 20) is treated as inclusive pixel bounds 0..19: a line at x 20 is dropped,
// one at x 19 is kept.
TEST(GraphicsTest, LinesAreClippedToInclusivePixelBounds)
{
    struct Case
    {
        const char* mName;
        int x1, y1, x2, y2;
        bool mDrawn;
        double mExpected[4]; // as the image receives them, in either order
    };
    const Case aCases[] = {
        {"horizontal through", -10, 5, 30, 5, true, {0, 5, 19, 5}},
        {"vertical on the right edge", 20, -5, 20, 25, false, {}},
        {"vertical inside the right edge", 19, -5, 19, 25, true, {19, 0, 19, 19}},
        {"wholly above", 0, -5, 10, -1, false, {}},
        {"wholly left", -5, 0, -1, 10, false, {}},
        {"diagonal through", -10, -10, 30, 30, true, {0, 0, 19, 19}},
        {"inside, reversed", 15, 12, 3, 4, true, {3, 4, 15, 12}},
        {"steep, cut at top and bottom", 10, -20, 12, 40, true, {10 + 20.0 / 30, 0, 10 + 39.0 / 30, 19}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        RecordingImage anImage(40, 40);
        Graphics g(&anImage);
        g.SetClipRect(0, 0, 20, 20);
        g.DrawLine(aCase.x1, aCase.y1, aCase.x2, aCase.y2);
        // DrawLine and DrawLineAA go through the same clipping, so both log identical ends.
        g.DrawLineAA(aCase.x1, aCase.y1, aCase.x2, aCase.y2);
        if (!aCase.mDrawn)
        {
            EXPECT_TRUE(anImage.mCalls.empty());
            continue;
        }
        ASSERT_EQ(anImage.mCalls.size(), 2u);
        EXPECT_EQ(anImage.mCalls[0].mOp, "DrawLine");
        EXPECT_EQ(anImage.mCalls[1].mOp, "DrawLineAA");
        for (const ImageCall& aCall : anImage.mCalls)
        {
            double aGot[4] = {aCall.mStartX, aCall.mStartY, aCall.mEndX, aCall.mEndY};
            // The image may receive the ends in either order, so both are ordered by x, then by y,
            // before comparing.
            if (aGot[0] > aGot[2] || (aGot[0] == aGot[2] && aGot[1] > aGot[3]))
            {
                std::swap(aGot[0], aGot[2]);
                std::swap(aGot[1], aGot[3]);
            }
            for (int i = 0; i < 4; i++)
                EXPECT_NEAR(aGot[i], aCase.mExpected[i], 1e-9) << "coordinate " << i;
        }
    }
}

// Unlike rectangles, line ends take the float translation without truncation: 1 + 0.25 = 1.25, 2 +
// 0.5 = 2.5.
TEST(GraphicsTest, LinesKeepTheTranslationAsDoubles)
{
    RecordingImage anImage(40, 40);
    Graphics g(&anImage);
    g.SetColor(Color(4, 5, 6, 7));
    g.SetDrawMode(DrawMode_Additive);
    g.TranslateF(0.25f, 0.5f);
    g.DrawLine(1, 2, 10, 20);
    ASSERT_EQ(anImage.mCalls.size(), 1u);
    const ImageCall& aCall = anImage.mCalls[0];
    EXPECT_EQ(aCall.mStartX, 1.25);
    EXPECT_EQ(aCall.mStartY, 2.5);
    EXPECT_EQ(aCall.mEndX, 10.25);
    EXPECT_EQ(aCall.mEndY, 20.5);
    EXPECT_EQ(aCall.mColor, Color(4, 5, 6, 7));
    EXPECT_EQ(aCall.mDrawMode, DrawMode_Additive);
}
