/*
 * Checks how the Graphics drawing context turns each image-drawing form into calls on the
 * destination image. It draws onto a RecordingImage and inspects the ImageCall entries it records:
 * operation name, position, source and destination rectangles, clip, colour, draw mode, matrix and
 * triangles. Every test builds a fresh context on a fresh destination, sets its translation, clip,
 * scale or flags, draws a RecordingImage sprite and compares what was recorded, mostly from tables
 * of cases labelled with SCOPED_TRACE. Source-rectangle errors are seen through AssertCatcher,
 * which collects the assertion texts raised while it exists. One test installs a 3D-target hook
 * that reads a file-level pointer, and clears both before it can return.
 */
#include "RecordingImage.h"

#include "ovraappframework/foundation/Transform2D.h"
#include "ovraappframework/graphics/CelAnimation.h"
#include "ovraappframework/graphics/Graphics.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <tuple>

using namespace Ovra;
using namespace ovratest;

namespace
{
typedef TRectangle<int> Rect;

// Used in failure messages and traces, so a mismatched rectangle prints as "(x, y, width,
// height)".
std::string Str(const Rect& theRect)
{
    return "(" + std::to_string(theRect.mX) + ", " + std::to_string(theRect.mY) + ", " +
           std::to_string(theRect.mWidth) + ", " + std::to_string(theRect.mHeight) + ")";
}

// The one call the context made, which must be theOp.
ImageCall OnlyCall(const RecordingImage& theDest, const std::string& theOp)
{
    EXPECT_EQ(theDest.mCalls.size(), 1u);
    // On an empty record the count check above has already failed; returning a default ImageCall
    // lets the caller's comparisons fail on values instead of indexing an empty vector.
    if (theDest.mCalls.empty())
        return ImageCall();
    EXPECT_EQ(theDest.mCalls[0].mOp, theOp);
    return theDest.mCalls[0];
}

// The positions are doubles so one helper serves both the integer blits and the sub-pixel BltF
// ones.
void ExpectBlt(const ImageCall& theCall, double theX, double theY, const Rect& theSrcRect)
{
    EXPECT_EQ(theCall.mX, theX);
    EXPECT_EQ(theCall.mY, theY);
    EXPECT_EQ(theCall.mSrcRect, theSrcRect) << "source " << Str(theCall.mSrcRect);
}

// IsTarget3D must be a plain function to be handed to SetIs3DTargetHook, so the image it accepts
// lives in this pointer; it is null whenever no test has the hook installed.
Image* gTarget3D = nullptr;
bool IsTarget3D(Image* theImage)
{
    return theImage == gTarget3D;
}
} // namespace

TEST(GraphicsImageTest, DrawImageBlitsThePartInsideTheClipRect)
{
    // When mDrawn is false nothing may be recorded, and mDestX, mDestY and mSrc go unused.
    struct Case
    {
        float mTransX, mTransY;
        Rect mClip;
        int mX, mY;
        bool mDrawn;
        int mDestX, mDestY;
        Rect mSrc;
    };
    // Traced first case: the translation of 10 moves the point (-20, 0) to (-10, 10), so the
    // 32-pixel sprite spans x -10 to 22; the clip starts at 0 and cuts 10 columns, so the blit
    // lands at (0, 10) from source (10, 0, 22, 32). The last two cases only touch the clip at an
    // edge: x 100 starts where it ends and x -32 ends where it starts, so neither draws.
    const Case aCases[] = {
        {10, 10, Rect(0, 0, 100, 100), -20, 0, true, 0, 10, Rect(10, 0, 22, 32)},
        {0, 0, Rect(0, 0, 100, 100), 90, 95, true, 90, 95, Rect(0, 0, 10, 5)},
        {0, 0, Rect(5, 6, 10, 10), 0, 0, true, 5, 6, Rect(5, 6, 10, 10)},
        // -1 + 0.5 and 1 - 0.5 both truncate to 0.
        {0.5f, -0.5f, Rect(0, 0, 100, 100), -1, 1, true, 0, 0, Rect(0, 0, 32, 32)},
        {0, 0, Rect(0, 0, 100, 100), 100, 0, false, 0, 0, Rect()},
        {0, 0, Rect(0, 0, 100, 100), -32, 0, false, 0, 0, Rect()},
    };
    RecordingImage aSprite(32, 32);
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "at (" << c.mX << ", " << c.mY << ") clip " << Str(c.mClip));
        RecordingImage aDest(100, 100);
        Graphics g(&aDest);
        g.TranslateF(c.mTransX, c.mTransY);
        // Assigning the field takes the clip as given in destination pixels, without the
        // translation that SetClipRect applies in the next test.
        g.mClipRect = c.mClip;
        g.DrawImage(&aSprite, c.mX, c.mY);
        if (!c.mDrawn)
        {
            EXPECT_TRUE(aDest.mCalls.empty());
            continue;
        }
        ImageCall aCall = OnlyCall(aDest, "Blt");
        EXPECT_EQ(aCall.mSrcImage, &aSprite);
        ExpectBlt(aCall, c.mDestX, c.mDestY, c.mSrc);
    }
}

TEST(GraphicsImageTest, DrawImageOfASourceRectangleMovesItsCornerByTheClippedPart)
{
    RecordingImage aSprite(40, 40);
    RecordingImage aDest(100, 100);
    Graphics g(&aDest);
    g.Translate(5, 5);
    g.SetClipRect(0, 0, 20, 20); // (5, 5, 20, 20) in destination pixels
    // The bottom edge 17 + 15 = 32 passes the clip bottom 25 by seven rows, which only shortens
    // the height to 8; the three columns cut on the left also move the source x from 10 to 13.
    g.DrawImage(&aSprite, -3, 12, Rect(10, 20, 15, 15));
    // The destination (2, 17, 15, 15) cut to (5, 17, 12, 8): three columns off the left.
    ExpectBlt(OnlyCall(aDest, "Blt"), 5, 17, Rect(13, 20, 12, 8));
}

TEST(GraphicsImageTest, ScaledDrawImageStretchesAwayFromTheScaleOrigin)
{
    struct Case
    {
        float mScale, mOrigX, mOrigY;
        int mTrans;
        int mImageSize;
        int mX, mY;
        Rect mDest;
    };
    // Corner = translated origin + (point + translation - translated origin) × scale, floored;
    // size = image size × scale, ceiled. Third case: 15 + (0 + 5 - 15) × 2 = -5, and 10 × 2 = 20
    // wide.
    const Case aCases[] = {
        {2, 0, 0, 0, 10, 3, 4, Rect(6, 8, 20, 20)},
        // floor(1.5) = 1, ceil(4.5) = 5.
        {1.5f, 0, 0, 0, 3, 1, 1, Rect(1, 1, 5, 5)},
        // The origin (10, 10) set after a translation of 5 stays at (15, 15).
        {2, 10, 10, 5, 10, 0, 0, Rect(-5, -5, 20, 20)},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.mScale);
        RecordingImage aSprite(c.mImageSize, c.mImageSize);
        RecordingImage aDest(100, 100);
        Graphics g(&aDest);
        g.Translate(c.mTrans, c.mTrans);
        g.SetScale(c.mScale, c.mScale, c.mOrigX, c.mOrigY);
        // Set so the test can see the flag reach the StretchBlt call unchanged.
        g.SetFastStretch(true);
        g.DrawImage(&aSprite, c.mX, c.mY);
        ImageCall aCall = OnlyCall(aDest, "StretchBlt");
        EXPECT_EQ(aCall.mRect, c.mDest) << "got " << Str(aCall.mRect);
        EXPECT_EQ(aCall.mSrcRect, Rect(0, 0, c.mImageSize, c.mImageSize));
        EXPECT_EQ(aCall.mClipRect, g.mClipRect);
        EXPECT_TRUE(aCall.mFastStretch);
    }
}

TEST(GraphicsImageTest, SourceRectanglesOutsideTheImageAreReportedAndDrawNothing)
{
    struct Case
    {
        Rect mSrc;
        const char* mAssertion;
    };
    // Each rectangle breaks one bound of the 10 x 10 sprite, and mAssertion is the exact text the
    // draw must report. In the third, 1 + INT_MAX lies beyond int's range, yet the right-edge
    // check is still the one expected; in the negative-size cases x + width stays inside, so only
    // the sign check fires.
    const Case aCases[] = {
        {Rect(6, 0, 5, 5), "theSrcRect.mX + theSrcRect.mWidth <= theImage->GetWidth()"},
        {Rect(0, 6, 5, 5), "theSrcRect.mY + theSrcRect.mHeight <= theImage->GetHeight()"},
        {Rect(1, 0, INT_MAX, 1), "theSrcRect.mX + theSrcRect.mWidth <= theImage->GetWidth()"},
        {Rect(-1, 0, 5, 5), "theSrcRect.mX >= 0"},
        {Rect(0, -1, 5, 5), "theSrcRect.mY >= 0"},
        {Rect(2, 0, -1, 5), "theSrcRect.mWidth >= 0"},
        {Rect(0, 2, 5, -1), "theSrcRect.mHeight >= 0"},
    };
    // The four forms that take a source rectangle: plain, scaled (which takes the stretching
    // route), and mirrored with the mirror flag on and off.
    const std::function<void(Graphics&, Image*, const Rect&)> aDraws[] = {
        [](Graphics& g, Image* theImage, const Rect& theSrc) { g.DrawImage(theImage, 0, 0, theSrc); },
        [](Graphics& g, Image* theImage, const Rect& theSrc)
        {
            g.SetScale(2, 2, 0, 0);
            g.DrawImage(theImage, 0, 0, theSrc);
        },
        [](Graphics& g, Image* theImage, const Rect& theSrc)
        { g.DrawImageMirrored(theImage, 0, 0, theSrc, true); },
        [](Graphics& g, Image* theImage, const Rect& theSrc)
        { g.DrawImageMirrored(theImage, 0, 0, theSrc, false); },
    };
    RecordingImage aSprite(10, 10);
    for (const Case& c : aCases)
        for (size_t d = 0; d < std::size(aDraws); d++)
        {
            SCOPED_TRACE(testing::Message() << "source " << Str(c.mSrc) << ", draw " << d);
            // A fresh catcher per draw keeps assertions raised by earlier draws out of Saw.
            AssertCatcher anAsserts;
            RecordingImage aDest(100, 100);
            Graphics g(&aDest);
            aDraws[d](g, &aSprite, c.mSrc);
            EXPECT_TRUE(aDest.mCalls.empty());
            EXPECT_TRUE(anAsserts.Saw(c.mAssertion));
        }

    // Control run: a source covering the whole sprite raises no assertion and each form records
    // exactly one call, so the failures above come from the rectangles alone.
    AssertCatcher anAsserts;
    RecordingImage aDest(100, 100);
    Graphics g(&aDest);
    for (const auto& aDraw : aDraws)
        aDraw(g, &aSprite, Rect(0, 0, 10, 10));
    EXPECT_TRUE(anAsserts.Records().empty());
    EXPECT_EQ(aDest.mCalls.size(), std::size(aDraws));
}

TEST(GraphicsImageTest, DrawImageFDrawsThePartOfItsSourceInsideTheImage)
{
    // DrawImageF reports a source that leaves the image, yet still draws whatever part lies inside
    // it. Its origin is 1.5 + 5.5 = 7 and 2 + 3 = 5; source (4, 4, 10, 10) keeps only 4 x 4 and
    // stays at (7, 5), while (-2, -1, 10, 10) loses two columns and a row, so the position moves
    // to (9, 6).
    struct Case
    {
        Rect mSrc;
        bool mReported;
        bool mDrawn;
        float mX, mY;
        Rect mBltSrc;
    };
    // The context is translated by (1.5, 2); the image is 8 x 8 and drawn at (5.5, 3).
    const Case aCases[] = {
        {Rect(2, 2, 3, 3), false, true, 7, 5, Rect(2, 2, 3, 3)},
        {Rect(4, 4, 10, 10), true, true, 7, 5, Rect(4, 4, 4, 4)},
        // Two columns and a row before the image: the rest lands where it would have.
        {Rect(-2, -1, 10, 10), true, true, 9, 6, Rect(0, 0, 8, 8)},
        {Rect(10, 0, 2, 2), true, false, 0, 0, Rect()},
        {Rect(0, 0, -3, 4), true, false, 0, 0, Rect()},
    };
    RecordingImage aSprite(8, 8);
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(Str(c.mSrc));
        AssertCatcher anAsserts;
        RecordingImage aDest(100, 100);
        Graphics g(&aDest);
        g.TranslateF(1.5f, 2);
        // After the fractional translation this clip is recorded as (1, 2, 50, 60): the 1.5 is
        // truncated for the clip while the blit position keeps its fraction.
        g.SetClipRect(0, 0, 50, 60);
        g.DrawImageF(&aSprite, 5.5f, 3, c.mSrc);
        EXPECT_EQ(anAsserts.Records().empty(), !c.mReported);
        if (!c.mDrawn)
        {
            EXPECT_TRUE(aDest.mCalls.empty());
            continue;
        }
        ImageCall aCall = OnlyCall(aDest, "BltF");
        ExpectBlt(aCall, c.mX, c.mY, c.mBltSrc);
        EXPECT_EQ(aCall.mClipRect, Rect(1, 2, 50, 60));
    }

    RecordingImage aDest(100, 100);
    Graphics g(&aDest);
    g.TranslateF(0.25f, 0.5f);
    // Without a source the whole image is drawn at the point plus the unrounded translation,
    // (3.25, 4.5).
    g.DrawImageF(&aSprite, 3, 4);
    ExpectBlt(OnlyCall(aDest, "BltF"), 3.25, 4.5, Rect(0, 0, 8, 8));
}

TEST(GraphicsImageTest, MirroredDrawingCutsTheSourceFromTheMirroredSide)
{
    struct Case
    {
        int mImageWidth;
        Rect mSrc;
        Rect mClip;
        int mX;
        int mDestX;
        Rect mBltSrc;
    };
    // Vertical clipping is not mirrored: in the last case the clip top of 2 removes source rows 0
    // and 1 as usual. In the third, drawn at x -2, the two screen columns lost on the left are the
    // source's two rightmost, leaving (10, 0, 8, 10).
    const Case aCases[] = {
        // Screen columns clipped on the left come off the right of the source.
        {10, Rect(0, 0, 10, 10), Rect(3, 0, 100, 100), 0, 3, Rect(0, 0, 7, 10)},
        {10, Rect(0, 0, 10, 10), Rect(0, 0, 5, 100), 0, 0, Rect(5, 0, 5, 10)},
        {20, Rect(10, 0, 10, 10), Rect(0, 0, 100, 100), -2, 0, Rect(10, 0, 8, 10)},
        {20, Rect(10, 0, 10, 10), Rect(0, 2, 100, 100), 4, 4, Rect(10, 2, 10, 8)},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << Str(c.mSrc) << " clip " << Str(c.mClip));
        RecordingImage aSprite(c.mImageWidth, 10);
        RecordingImage aDest(100, 100);
        Graphics g(&aDest);
        g.mClipRect = c.mClip;
        g.SetScale(3, 3, 0, 0); // not applied to mirrored drawing
        g.DrawImageMirrored(&aSprite, c.mX, 0, c.mSrc, true);
        // Each case draws at y 0 and every clip top is at or below it, so the blit's y is the clip
        // top.
        ExpectBlt(OnlyCall(aDest, "BltMirror"), c.mDestX, c.mClip.mY, c.mBltSrc);
    }

    RecordingImage aSprite(10, 10);
    RecordingImage aDest(100, 100);
    Graphics g(&aDest);
    g.Translate(2, 3);
    g.DrawImageMirrored(&aSprite, 4, 5);
    ExpectBlt(OnlyCall(aDest, "BltMirror"), 6, 8, Rect(0, 0, 10, 10));
    // Cleared so OnlyCall sees only the next draw.
    aDest.mCalls.clear();
    // With the mirror flag false this form records a plain Blt.
    g.DrawImageMirrored(&aSprite, 4, 5, false);
    ExpectBlt(OnlyCall(aDest, "Blt"), 6, 8, Rect(0, 0, 10, 10));
}

TEST(GraphicsImageTest, StretchedDrawingPassesTheTranslatedDestinationAndTheClipRect)
{
    RecordingImage aSprite(10, 8);
    RecordingImage aDest(100, 100);
    Graphics g(&aDest);
    g.Translate(2, 3);
    g.SetClipRect(0, 0, 50, 50);
    g.SetFastStretch(true);

    // Every form here should give the destination (1, 1) + translation (2, 3) = (3, 4) at the full
    // 30 x 40 size, and the clip (0, 0, 50, 50) moved to (2, 3); only the operation and the source
    // differ, and the size-only form uses the whole 10 x 8 image as its source.
    g.DrawImageStretched(&aSprite, 1, 1, 30, 40);
    g.DrawImageStretched(&aSprite, Rect(1, 1, 30, 40), Rect(2, 2, 4, 4));
    g.DrawImageMirrored(&aSprite, Rect(1, 1, 30, 40), Rect(2, 2, 4, 4), true);
    g.DrawImageMirrored(&aSprite, Rect(1, 1, 30, 40), Rect(2, 2, 4, 4), false);
    const std::tuple<const char*, Rect> anExpected[] = {
        {"StretchBlt", Rect(0, 0, 10, 8)},
        {"StretchBlt", Rect(2, 2, 4, 4)},
        {"StretchBltMirror", Rect(2, 2, 4, 4)},
        {"StretchBlt", Rect(2, 2, 4, 4)},
    };
    ASSERT_EQ(aDest.mCalls.size(), std::size(anExpected));
    for (size_t i = 0; i < std::size(anExpected); i++)
    {
        const ImageCall& aCall = aDest.mCalls[i];
        EXPECT_EQ(aCall.mOp, std::get<0>(anExpected[i]));
        EXPECT_EQ(aCall.mRect, Rect(3, 4, 30, 40));
        EXPECT_EQ(aCall.mSrcRect, std::get<1>(anExpected[i]));
        EXPECT_EQ(aCall.mClipRect, Rect(2, 3, 50, 50));
        EXPECT_TRUE(aCall.mFastStretch);
    }
}

TEST(GraphicsImageTest, RotationCentresDefaultToTheMiddleOfTheSource)
{
    struct Case
    {
        std::function<void(Graphics&, Image*)> mDraw;
        float mX, mY;
        Rect mSrc;
        float mCenterX, mCenterY;
    };
    const Rect aSub(1, 2, 4, 3);
    // Default centres are half the source size: integer halves for DrawImageRotated (5 / 2 = 2, 7
    // / 2 = 3; for aSub 4 / 2 = 2, 3 / 2 = 1), float halves for DrawImageRotatedF (2.5, 3.5; for
    // aSub 2, 1.5). Explicit centres pass through. The position is the point plus the (0.25, 0.5)
    // translation, keeping the fraction even in the integer form.
    const Case aCases[] = {
        {[](Graphics& g, Image* i) { g.DrawImageRotated(i, 3, 4, 0.5); }, 3.25f, 4.5f, Rect(0, 0, 5, 7), 2,
         3},
        {[](Graphics& g, Image* i) { g.DrawImageRotatedF(i, 3.5f, 4, 0.5); }, 3.75f, 4.5f, Rect(0, 0, 5, 7),
         2.5f, 3.5f},
        {[&](Graphics& g, Image* i) { g.DrawImageRotated(i, 3, 4, 0.5, &aSub); }, 3.25f, 4.5f, aSub, 2, 1},
        {[&](Graphics& g, Image* i) { g.DrawImageRotatedF(i, 3, 4, 0.5, &aSub); }, 3.25f, 4.5f, aSub, 2,
         1.5f},
        {[](Graphics& g, Image* i) { g.DrawImageRotated(i, 3, 4, 0.5, 7, -1); }, 3.25f, 4.5f,
         Rect(0, 0, 5, 7), 7, -1},
        {[](Graphics& g, Image* i) { g.DrawImageRotatedF(i, 3, 4, 0.5, 0.75f, 1.25f); }, 3.25f, 4.5f,
         Rect(0, 0, 5, 7), 0.75f, 1.25f},
    };
    RecordingImage aSprite(5, 7);
    for (size_t i = 0; i < std::size(aCases); i++)
    {
        SCOPED_TRACE(i);
        const Case& c = aCases[i];
        RecordingImage aDest(100, 100);
        Graphics g(&aDest);
        g.TranslateF(0.25f, 0.5f);
        g.SetScale(2, 2, 0, 0); // rotation is never scaled
        c.mDraw(g, &aSprite);
        ImageCall aCall = OnlyCall(aDest, "BltRotated");
        ExpectBlt(aCall, c.mX, c.mY, c.mSrc);
        EXPECT_EQ(aCall.mRot, 0.5);
        EXPECT_EQ(aCall.mRotCenterX, c.mCenterX);
        EXPECT_EQ(aCall.mRotCenterY, c.mCenterY);
        EXPECT_EQ(aCall.mClipRect, g.mClipRect);
    }
}

TEST(GraphicsImageTest, MatrixAndTrianglesPassTheirGeometryAndTheFilter)
{
    RecordingImage aSprite(10, 8);
    RecordingImage aDest(100, 100);
    Graphics g(&aDest);
    g.TranslateF(1.5f, 2.5f);
    g.SetLinearFilter(true);
    Transform2D aMatrix;
    aMatrix.RotateRad(0.25f);
    aMatrix.Translate(3, 4);

    // The matrix goes through element by element; the translation (1.5, 2.5) is added only to the
    // point (10, 20), giving (11.5, 22.5).
    g.DrawImageMatrix(&aSprite, aMatrix, 10, 20);
    g.DrawImageMatrix(&aSprite, aMatrix, Rect(1, 1, 4, 4), 10, 20);
    ASSERT_EQ(aDest.mCalls.size(), 2u);
    for (const ImageCall& aCall : aDest.mCalls)
    {
        EXPECT_EQ(aCall.mOp, "BltMatrix");
        EXPECT_EQ(aCall.mX, 11.5);
        EXPECT_EQ(aCall.mY, 22.5);
        EXPECT_TRUE(std::equal(&aCall.mMatrix.m[0][0], &aCall.mMatrix.m[0][0] + 9, &aMatrix.m[0][0]));
        EXPECT_TRUE(aCall.mLinearFilter);
    }
    EXPECT_EQ(aDest.mCalls[0].mSrcRect, Rect(0, 0, 10, 8));
    EXPECT_EQ(aDest.mCalls[1].mSrcRect, Rect(1, 1, 4, 4));

    aDest.mCalls.clear();
    // Only a carries a colour, so the check on it shows vertex colours pass through.
    const TexturedVertex a{1, 2, 0, 0, 0xFF00FF00}, b{9, 2, 1, 0, 0}, c{1, 9, 0, 1, 0}, d{9, 9, 1, 1, 0};
    g.DrawTexturedTriangle(&aSprite, a, b, c);
    const TexturedVertex aTriangles[2][3] = {{a, b, c}, {b, d, c}};
    // Both triangles go out in one recorded call rather than one call each.
    g.DrawTexturedTriangles(&aSprite, aTriangles, 2);
    ASSERT_EQ(aDest.mCalls.size(), 2u);
    ASSERT_EQ(aDest.mCalls[0].mTriangles.size(), 1u);
    ASSERT_EQ(aDest.mCalls[1].mTriangles.size(), 2u);
    EXPECT_EQ(aDest.mCalls[0].mTriangles[0][0].x, 1); // the image adds the translation
    EXPECT_EQ(aDest.mCalls[0].mTriangles[0][0].color, 0xFF00FF00u);
    // mTriangles[1][1] is d, the middle vertex of the second triangle.
    EXPECT_EQ(aDest.mCalls[1].mTriangles[1][1].x, 9);
    EXPECT_EQ(aDest.mCalls[1].mTriangles[1][1].v, 1);
    for (const ImageCall& aCall : aDest.mCalls)
    {
        EXPECT_EQ(aCall.mOp, "BltTexturedTriangles");
        // The translation travels as separate values in the call and is not added to the vertices.
        EXPECT_EQ(aCall.mFloatTransX, 1.5f);
        EXPECT_EQ(aCall.mFloatTransY, 2.5f);
        EXPECT_TRUE(aCall.mLinearFilter);
    }
}

TEST(GraphicsImageTest, EveryImageFormTintsOnlyWhenAskedAndPassesTheDrawMode)
{
    // Eleven forms, each expected to record exactly one call.
    const std::function<void(Graphics&, Image*)> aDraws[] = {
        [](Graphics& g, Image* i) { g.DrawImage(i, 0, 0); },
        [](Graphics& g, Image* i) { g.DrawImage(i, 0, 0, Rect(0, 0, 4, 4)); },
        [](Graphics& g, Image* i)
        {
            g.SetScale(2, 2, 0, 0);
            g.DrawImage(i, 0, 0);
        },
        [](Graphics& g, Image* i) { g.DrawImageF(i, 0, 0); },
        [](Graphics& g, Image* i) { g.DrawImageMirrored(i, 0, 0); },
        [](Graphics& g, Image* i) { g.DrawImageMirrored(i, Rect(0, 0, 5, 5), Rect(0, 0, 4, 4)); },
        [](Graphics& g, Image* i) { g.DrawImageStretched(i, 0, 0, 5, 5); },
        [](Graphics& g, Image* i) { g.DrawImageRotated(i, 0, 0, 1.0); },
        [](Graphics& g, Image* i) { g.DrawImageMatrix(i, Transform2D(), 0, 0); },
        [](Graphics& g, Image* i) { g.DrawTexturedTriangle(i, {}, {}, {}); },
        [](Graphics& g, Image* i) { g.DrawImageCel(i, Rect(0, 0, 5, 5), 0); },
    };
    RecordingImage aSprite(8, 8);
    const Color aColor(10, 20, 30, 40);
    for (bool aTint : {false, true})
        for (size_t d = 0; d < std::size(aDraws); d++)
        {
            SCOPED_TRACE(testing::Message() << "draw " << d << (aTint ? " tinted" : ""));
            RecordingImage aDest(100, 100);
            Graphics g(&aDest);
            g.SetColor(aColor);
            g.SetTintImages(aTint);
            g.SetDrawMode(DrawMode_Additive);
            aDraws[d](g, &aSprite);
            ASSERT_EQ(aDest.mCalls.size(), 1u);
            // With tinting off the context colour is ignored and white is passed; the draw mode is
            // passed either way.
            EXPECT_EQ(aDest.mCalls[0].mColor, aTint ? aColor : Color::White);
            EXPECT_EQ(aDest.mCalls[0].mDrawMode, DrawMode_Additive);
            EXPECT_EQ(aDest.mCalls[0].mSrcImage, &aSprite);
        }
}

TEST(GraphicsImageTest, TiledBoxTilesEdgesAndCentreFromTheInnerCorners)
{
    RecordingImage aFrame(30, 30);
    RecordingImage aDest(200, 200);
    Graphics g(&aDest);
    g.Translate(7, 3);
    // The 30 x 30 frame is cut in thirds: 10-pixel corners, edge strips from source offset 10 and
    // a centre from (10, 10). The inner span is 95 - 20 = 75 wide, seven 10-pixel tiles and one of
    // 5, and 45 - 20 = 25 high, two tiles and one of 5; so the right corners sit at x 85 and the
    // bottom ones at y 35.
    g.DrawImageTiledBox(Rect(0, 0, 95, 45), &aFrame);

    typedef std::tuple<int, int, int, int, int, int> Piece; // destination x, y, source x, y, w, h
    std::vector<Piece> anExpected = {
        {0, 0, 0, 0, 10, 10}, {85, 0, 20, 0, 10, 10}, {0, 35, 0, 20, 10, 10}, {85, 35, 20, 20, 10, 10}};
    // Eight tiles across from x 10 (the last cut at 85), three down from y 10 (cut at 35).
    for (int i = 0; i < 8; i++)
    {
        const int w = i == 7 ? 5 : 10;
        anExpected.emplace_back(10 + 10 * i, 0, 10, 0, w, 10);
        anExpected.emplace_back(10 + 10 * i, 35, 10, 20, w, 10);
    }
    for (int j = 0; j < 3; j++)
    {
        const int h = j == 2 ? 5 : 10;
        anExpected.emplace_back(0, 10 + 10 * j, 0, 10, 10, h);
        anExpected.emplace_back(85, 10 + 10 * j, 20, 10, 10, h);
    }
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 3; j++)
            anExpected.emplace_back(10 + 10 * i, 10 + 10 * j, 10, 10, i == 7 ? 5 : 10, j == 2 ? 5 : 10);

    std::vector<Piece> aDrawn;
    for (const ImageCall& aCall : aDest.mCalls)
    {
        EXPECT_EQ(aCall.mOp, "Blt");
        EXPECT_EQ(aCall.mSrcImage, &aFrame);
        // Subtracting the translation (7, 3) puts the recorded pieces back in box coordinates.
        aDrawn.emplace_back(static_cast<int>(aCall.mX) - 7, static_cast<int>(aCall.mY) - 3, aCall.mSrcRect.mX,
                            aCall.mSrcRect.mY, aCall.mSrcRect.mWidth, aCall.mSrcRect.mHeight);
    }
    // Sorting both lists makes the check independent of the order the pieces are drawn in.
    std::sort(anExpected.begin(), anExpected.end());
    std::sort(aDrawn.begin(), aDrawn.end());
    EXPECT_EQ(aDrawn, anExpected);
    // After drawing, the context's clip equals the full 200 x 200 destination.
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 200, 200));
}

TEST(GraphicsImageTest, TiledBoxOfASourceRectangleAndOfNothing)
{
    RecordingImage aSheet(64, 64);
    RecordingImage aDest(100, 100);
    Graphics g(&aDest);
    // A 7 x 7 frame at (20, 30): corners 2 x 2, a middle piece of 3.
    g.DrawImageTiledBox(Rect(20, 30, 7, 7), Rect(0, 0, 7, 7), &aSheet);
    // The first rectangle is the frame on the sheet and the second the destination. Seven splits
    // into 2-pixel corners and a 3-pixel middle, so nine pieces: four corners, four edges of one
    // tile each and the centre; each source must lie inside (20, 30, 7, 7) and each destination
    // inside (0, 0, 7, 7).
    ASSERT_EQ(aDest.mCalls.size(), 9u);
    for (const ImageCall& aCall : aDest.mCalls)
    {
        EXPECT_TRUE(Rect(20, 30, 7, 7).Intersection(aCall.mSrcRect) == aCall.mSrcRect) << Str(aCall.mSrcRect);
        EXPECT_TRUE(Rect(0, 0, 7, 7)
                        .Intersection(Rect(static_cast<int>(aCall.mX), static_cast<int>(aCall.mY),
                                           aCall.mSrcRect.mWidth, aCall.mSrcRect.mHeight)) ==
                    Rect(static_cast<int>(aCall.mX), static_cast<int>(aCall.mY), aCall.mSrcRect.mWidth,
                         aCall.mSrcRect.mHeight));
    }
    // 20 + 7 - 2 = 25 and 30 + 7 - 2 = 35; this index assumes the four corners are drawn first.
    EXPECT_EQ(aDest.mCalls[3].mSrcRect, Rect(25, 35, 2, 2)); // bottom-right corner

    aDest.mCalls.clear();
    // A zero-width box records no call.
    g.DrawImageTiledBox(Rect(0, 0, 0, 5), Rect(0, 0, 50, 50), &aSheet);
    EXPECT_TRUE(aDest.mCalls.empty());
}

TEST(GraphicsImageTest, CelsComeFromTheGridAndOutsideItDrawNothing)
{
    struct Case
    {
        int mCols, mRows;
        int mCel; // or, when mCol is not -2, the column and row
        int mCol, mRow;
        bool mDrawn;
        Rect mSrc;
    };
    // 40 x 20 pixels.
    const Case aCases[] = {
        {4, 2, 5, -2, 0, true, Rect(10, 10, 10, 10)},
        {4, 2, 8, -2, 0, false, Rect()},
        {4, 2, -1, -2, 0, false, Rect()},
        {4, 2, 0, 3, 1, true, Rect(30, 10, 10, 10)},
        {4, 2, 0, 4, 0, false, Rect()},
        {4, 2, 0, 0, 2, false, Rect()},
        {4, 2, 0, -1, 0, false, Rect()},
        // A grid below 1 counts as 1.
        {0, 2, 1, -2, 0, true, Rect(0, 10, 40, 10)},
        {3, -1, 2, -2, 0, true, Rect(26, 0, 13, 20)},
        {3, -1, 3, -2, 0, false, Rect()},
    };
    // On the 40 x 20 sprite a 4 x 2 grid gives 10 x 10 cels counted row by row, so cel 5 is column
    // 1, row 1 at (10, 10). Three columns give 40 / 3 = 13 wide, putting cel 2 at x 26; with
    // columns 0 counted as 1, cel 1 is the whole second row.
    RecordingImage aSprite(40, 20);
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.mCols << " x " << c.mRows << " cel " << c.mCel << " col "
                                        << c.mCol << " row " << c.mRow);
        // One sprite serves every case, so its grid is set anew each time.
        aSprite.mNumCols = c.mCols;
        aSprite.mNumRows = c.mRows;
        RecordingImage aDest(100, 100);
        Graphics g(&aDest);
        // An mCol of -2 selects the forms taking a cel index; any other value gives column and
        // row.
        if (c.mCol == -2)
        {
            g.DrawImageCel(&aSprite, 50, 60, c.mCel);
            // The destination-rectangle form draws the same cel stretched into (1, 2, 3, 4).
            g.DrawImageCel(&aSprite, Rect(1, 2, 3, 4), c.mCel);
        }
        else
        {
            g.DrawImageCel(&aSprite, 50, 60, c.mCol, c.mRow);
            g.DrawImageCel(&aSprite, Rect(1, 2, 3, 4), c.mCol, c.mRow);
        }
        if (!c.mDrawn)
        {
            EXPECT_TRUE(aDest.mCalls.empty());
            continue;
        }
        ASSERT_EQ(aDest.mCalls.size(), 2u);
        EXPECT_EQ(aDest.mCalls[0].mOp, "Blt");
        ExpectBlt(aDest.mCalls[0], 50, 60, c.mSrc);
        EXPECT_EQ(aDest.mCalls[1].mOp, "StretchBlt");
        EXPECT_EQ(aDest.mCalls[1].mRect, Rect(1, 2, 3, 4));
        EXPECT_EQ(aDest.mCalls[1].mSrcRect, c.mSrc);
    }
}

TEST(GraphicsImageTest, AnimatedDrawingShowsTheCelOfTheTime)
{
    RecordingImage aStrip(80, 10);
    aStrip.mNumCols = 8;
    aStrip.mCelAnimation = new CelAnimation();
    aStrip.mCelAnimation->mKind = CelAnimLoop;
    aStrip.mCelAnimation->mFrameDelay = 10;
    aStrip.mCelAnimation->Compute(8, 0, 0);

    RecordingImage aDest(100, 100);
    Graphics g(&aDest);
    // With 10 time units per cel, 25 falls in cel 2 at source x 20; one loop lasts 8 × 10 = 80, so
    // 85 acts as 5 and shows cel 0.
    g.DrawImageAnimated(&aStrip, 0, 0, 25);
    g.DrawImageAnimated(&aStrip, 0, 0, 85); // wraps to 5
    ASSERT_EQ(aDest.mCalls.size(), 2u);
    EXPECT_EQ(aDest.mCalls[0].mSrcRect, Rect(20, 0, 10, 10));
    EXPECT_EQ(aDest.mCalls[1].mSrcRect, Rect(0, 0, 10, 10));
}

TEST(GraphicsImageTest, TransformsTakeTheMatchingBlit)
{
    struct Case
    {
        const char* mName;
        std::function<void(LazyTransform2D&)> mBuild;
        bool mSubPixel;
        const char* mOp;
        double mX, mY;            // position of the positioned blits
        Rect mRect;               // destination of the stretching blits
        float mCentreX, mCentreY; // rotation centre
    };
    // A 10 x 8 image placed with its centre at (20, 30).
    const Case aCases[] = {
        {"complex",
         [](LazyTransform2D& t)
         {
             t.RotateRad(0.5f);
             t.Scale(2, 2);
         },
         false, "BltMatrix", 20, 30, Rect(), 0, 0},
        // Centre (5 - 1, 4 - 2); corner (20 + 3 - 4 + 0.5, 30 + 4 - 2 + 0.5).
        {"rotation",
         [](LazyTransform2D& t)
         {
             t.Translate(1, 2);
             t.RotateRad(0.5f);
             t.Translate(3, 4);
         },
         false, "BltRotated", 19, 32, Rect(), 4, 2},
        {"rotation, sub-pixel",
         [](LazyTransform2D& t)
         {
             t.Translate(1, 2);
             t.RotateRad(0.5f);
             t.Translate(3, 4);
         },
         true, "BltRotated", 19.5, 32.5, Rect(), 4, 2},
        {"mirror",
         [](LazyTransform2D& t)
         {
             t.Scale(-1, 1);
             t.Translate(2, 0);
         },
         false, "BltMirror", 17, 26, Rect(), 0, 0},
        {"scale",
         [](LazyTransform2D& t)
         {
             t.Scale(2, 3);
             t.Translate(1, 1);
         },
         false, "StretchBlt", 0, 0, Rect(11, 19, 20, 24), 0, 0},
        // The mirror carries the sign: the destination keeps its width.
        {"mirror and scale", [](LazyTransform2D& t) { t.Scale(-1, 2); }, true, "StretchBltMirror", 0, 0,
         Rect(15, 22, 10, 16), 0, 0},
        {"translation", [](LazyTransform2D& t) { t.Translate(1.25f, 2); }, false, "Blt", 16, 28, Rect(), 0,
         0},
        {"translation, sub-pixel", [](LazyTransform2D& t) { t.Translate(1.25f, 2); }, true, "BltF", 16.75,
         28.5, Rect(), 0, 0},
        {"identity, sub-pixel", [](LazyTransform2D&) {}, true, "BltF", 15.5, 26.5, Rect(), 0, 0},
    };
    // Positioned blits start at centre (20, 30) minus half the image (5, 4) plus 0.5 plus the
    // transform's translation; sub-pixel forms keep it and whole-pixel ones truncate. Identity
    // gives (15.5, 26.5), translation (1.25, 2) gives (16.75, 28.5) or (16, 28), the mirror 17.5
    // truncated to 17. The scale (2, 3) case makes 20 x 24 around the centre moved to (21, 31), so
    // its corner is (11, 19).
    RecordingImage aSprite(10, 8);
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mName);
        LazyTransform2D aTransform;
        c.mBuild(aTransform);
        RecordingImage aDest(100, 100);
        Graphics g(&aDest);
        if (c.mSubPixel)
            g.DrawImageTransformF(&aSprite, aTransform, 20, 30);
        else
            g.DrawImageTransform(&aSprite, aTransform, 20, 30);
        ImageCall aCall = OnlyCall(aDest, c.mOp);
        EXPECT_EQ(aCall.mSrcRect, Rect(0, 0, 10, 8));
        // A non-zero expected width marks the stretching cases, which check only the destination
        // rectangle.
        if (c.mRect.mWidth != 0)
        {
            EXPECT_EQ(aCall.mRect, c.mRect) << "got " << Str(aCall.mRect);
            continue;
        }
        EXPECT_EQ(aCall.mX, c.mX);
        EXPECT_EQ(aCall.mY, c.mY);
        EXPECT_EQ(aCall.mRotCenterX, c.mCentreX);
        EXPECT_EQ(aCall.mRotCenterY, c.mCentreY);
        // Only the matrix route is compared with the transform's matrix.
        if (std::string(c.mOp) == "BltMatrix")
        {
            const OvraMatrix3& aMatrix = aTransform.GetMatrix();
            EXPECT_TRUE(std::equal(&aCall.mMatrix.m[0][0], &aCall.mMatrix.m[0][0] + 9, &aMatrix.m[0][0]));
        }
    }
}

TEST(GraphicsImageTest, SubPixelTransformsOntoA3DTargetGoThroughTheMatrix)
{
    RecordingImage aSprite(10, 8);
    RecordingImage aDest(100, 100);
    LazyTransform2D aTransform;
    aTransform.Translate(1, 1);

    // The hook makes aDest count as a 3D target for both draws below.
    gTarget3D = &aDest;
    SetIs3DTargetHook(&IsTarget3D);
    Graphics g(&aDest);
    g.DrawImageTransformF(&aSprite, aTransform, Rect(2, 2, 6, 4), 20, 30);
    g.DrawImageTransform(&aSprite, aTransform, 20, 30);
    // Hook and pointer are cleared before the ASSERT below, which returns from the test on failure
    // and would otherwise leave them set for later tests.
    SetIs3DTargetHook(nullptr);
    gTarget3D = nullptr;

    ASSERT_EQ(aDest.mCalls.size(), 2u);
    EXPECT_EQ(aDest.mCalls[0].mOp, "BltMatrix");
    EXPECT_EQ(aDest.mCalls[0].mSrcRect, Rect(2, 2, 6, 4));
    // Expected to hold the x translation of 1 from aTransform.
    EXPECT_EQ(aDest.mCalls[0].mMatrix.m[0][2], 1);
    // Whole-pixel placement needs no matrix.
    EXPECT_EQ(aDest.mCalls[1].mOp, "Blt");
}
