/*
 * Exercises cel-sheet geometry on Image, the CelAnimation timing record, Image copying and
 * CopyAttributes, the base Image operations, CreateGraphics, and NativeDisplay's initial state. An
 * image is a grid of mNumCols by mNumRows cels; a CelAnimation turns a time into a cel index, and
 * GetAnimCel and GetAnimCelRect combine the two. Compute derives frame order, per-frame delays,
 * cel count and total duration from the kind, delay and order fields, so those must be set before
 * it runs, as MakeAnimation does. GetCel then reads only the computed fields.
 */
#include "RecordingImage.h"

#include "ovraappframework/graphics/CelAnimation.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/NativeDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Returns a new record owned by the caller: cases wrap it in a unique_ptr or store it in an
// image's mCelAnimation.
CelAnimation* MakeAnimation(int theKind, int theDelay, int theCels, int theBeginDelay = 0,
                            int theEndDelay = 0, std::vector<int> theOrder = {})
{
    CelAnimation* anAnim = new CelAnimation();
    anAnim->mKind = theKind;
    anAnim->mFrameDelay = theDelay;
    anAnim->mFrameOrder = theOrder;
    anAnim->Compute(theCels, theBeginDelay, theEndDelay);
    return anAnim;
}

void ExpectRect(const TRectangle<int>& theRect, int theX, int theY, int theWidth, int theHeight)
{
    EXPECT_EQ(theRect, TRectangle<int>(theX, theY, theWidth, theHeight))
        << "got (" << theRect.mX << ", " << theRect.mY << ", " << theRect.mWidth << ", " << theRect.mHeight
        << ")";
}
} // namespace

// Cel sizes truncate: 100 / 3 = 33 and 30 / 2 = 15. Index 4 is column 4 % 3 = 1, row 4 / 3 = 1, so
// (33, 15). GetCelRect(2, 1) takes column then row.
TEST(ImageTest, CelGrid)
{
    RecordingImage anImage(100, 30);
    anImage.mNumCols = 3;
    anImage.mNumRows = 2;
    EXPECT_EQ(anImage.GetCelWidth(), 33);
    EXPECT_EQ(anImage.GetCelHeight(), 15);
    ExpectRect(anImage.GetCelRect(4), 33, 15, 33, 15);
    ExpectRect(anImage.GetCelRect(2, 1), 66, 15, 33, 15);
    ExpectRect(anImage.GetCelRect(0), 0, 0, 33, 15);
}

// Column or row counts below 1 are treated as 1. A single column stacks cels downward with no
// bound on the index: cel 2 sits at y 40, below the 20-pixel image. At time 15 the 10-tick loop is
// on cel 1, y 20.
TEST(ImageTest, CelGridBelowOneCountsAsOne)
{
    struct Case
    {
        int mCols, mRows;
    };
    for (Case aCase : {Case{0, 0}, Case{-2, 1}, Case{1, -3}})
    {
        SCOPED_TRACE(aCase.mCols * 10 + aCase.mRows);
        RecordingImage anImage(40, 20);
        anImage.mNumCols = aCase.mCols;
        anImage.mNumRows = aCase.mRows;
        anImage.mCelAnimation = MakeAnimation(CelAnimLoop, 10, 4);
        EXPECT_EQ(anImage.GetCelWidth(), 40);
        EXPECT_EQ(anImage.GetCelHeight(), 20);
        ExpectRect(anImage.GetCelRect(0), 0, 0, 40, 20);
        ExpectRect(anImage.GetCelRect(2), 0, 40, 40, 20);
        ExpectRect(anImage.GetAnimCelRect(15), 0, 20, 40, 20);
    }
}

// Ping-pong over 4 cels runs 0 1 2 3 2 1, six frames, 60 ticks, and wraps: 95 % 60 = 35 is frame
// 3. Once holds its last cel from 50 on. A begin delay becomes the first frame's delay, so the
// total is 50 + 3 * 10 = 80 and 85 wraps to 5, cel 0. A frame order longer than the strip sets the
// cel count to its length. CelAnimNone repeats like a loop. A delay and count of 0 are raised to
// 1.
TEST(CelAnimationTest, ComputeAndCelsOverTime)
{
    struct Case
    {
        const char* mName;
        int mKind, mDelay, mCels, mBeginDelay;
        std::vector<int> mOrder;
        std::vector<int> mExpectedOrder;
        std::vector<int> mExpectedDelays;
        int mExpectedCount, mExpectedTotal;
        std::vector<std::pair<int, int>> mTimesAndCels;
    };
    const Case aCases[] = {
        {"ping-pong",
         CelAnimPingPong,
         10,
         4,
         0,
         {},
         {0, 1, 2, 3, 2, 1},
         {},
         6,
         60,
         {{0, 0}, {10, 1}, {35, 3}, {45, 2}, {55, 1}, {60, 0}, {95, 3}}},
        {"once", CelAnimOnce, 10, 5, 0, {}, {}, {}, 5, 50, {{0, 0}, {49, 4}, {50, 4}, {1000, 4}}},
        {"loop with begin delay",
         CelAnimLoop,
         10,
         4,
         50,
         {},
         {},
         {50, 10, 10, 10},
         4,
         80,
         {{49, 0}, {50, 1}, {60, 2}, {79, 3}, {85, 0}}},
        {"frame order",
         CelAnimLoop,
         10,
         3,
         0,
         {2, 0, 1},
         {2, 0, 1},
         {},
         3,
         30,
         {{0, 2}, {10, 0}, {20, 1}, {30, 2}}},
        {"frame order longer than the strip",
         CelAnimLoop,
         5,
         3,
         0,
         {0, 1, 2, 1, 0},
         {0, 1, 2, 1, 0},
         {},
         5,
         25,
         {{15, 1}, {20, 0}}},
        {"once over a frame order",
         CelAnimOnce,
         10,
         3,
         0,
         {2, 0, 1},
         {2, 0, 1},
         {},
         3,
         30,
         {{29, 1}, {500, 1}}},
        {"no animation kind repeats", CelAnimNone, 10, 2, 0, {}, {}, {}, 2, 20, {{25, 0}, {35, 1}}},
        {"delay and count below 1 are raised", CelAnimLoop, 0, 0, 0, {}, {}, {}, 1, 1, {{0, 0}, {7, 0}}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        std::unique_ptr<CelAnimation> anAnim(
            MakeAnimation(aCase.mKind, aCase.mDelay, aCase.mCels, aCase.mBeginDelay, 0, aCase.mOrder));
        EXPECT_EQ(anAnim->mFrameOrder, aCase.mExpectedOrder);
        EXPECT_EQ(anAnim->mFrameDelays, aCase.mExpectedDelays);
        EXPECT_EQ(anAnim->mCelCount, aCase.mExpectedCount);
        EXPECT_EQ(anAnim->mTotalDuration, aCase.mExpectedTotal);
        // Each listed time must map to its cel.
        for (auto [aTime, aCel] : aCase.mTimesAndCels)
            EXPECT_EQ(anAnim->GetCel(aTime), aCel) << "at time " << aTime;
    }
}

// SetFrameDelay sets one frame; the unset frames before it are raised to the frame delay. The end
// delay becomes the last frame's delay, so 10 + 10 + 30 + 40 = 90, with frame 2 covering ticks
// 20..49.
TEST(CelAnimationTest, PerFrameDelays)
{
    CelAnimation anAnim;
    anAnim.mFrameDelay = 10;
    anAnim.SetFrameDelay(2, 30); // frames 0 and 1 get 0, raised to the frame delay
    anAnim.Compute(4, 0, 40);
    EXPECT_EQ(anAnim.mFrameDelays, (std::vector<int>{10, 10, 30, 40}));
    EXPECT_EQ(anAnim.mTotalDuration, 90);
    EXPECT_EQ(anAnim.GetCel(19), 1);
    EXPECT_EQ(anAnim.GetCel(20), 2);
    EXPECT_EQ(anAnim.GetCel(49), 2);
    EXPECT_EQ(anAnim.GetCel(50), 3);
    // GetPerFrameCel does not wrap: a time past the total gives the last frame.
    EXPECT_EQ(anAnim.GetPerFrameCel(1000), 3) << "past every delay: the last frame";
}

// Negative times give cel 0, with or without per-frame delays. A record never computed acts as one
// frame of delay 1.
TEST(CelAnimationTest, NegativeTimesAndUncomputedRecordsAreSafe)
{
    std::unique_ptr<CelAnimation> aLoop(MakeAnimation(CelAnimLoop, 10, 4));
    EXPECT_EQ(aLoop->GetCel(-1), 0);
    EXPECT_EQ(aLoop->GetCel(-35), 0);
    std::unique_ptr<CelAnimation> aPerFrame(MakeAnimation(CelAnimLoop, 10, 4, 50));
    EXPECT_EQ(aPerFrame->GetCel(-100), 0);

    // Never computed: one frame of delay 1.
    CelAnimation aRaw;
    EXPECT_EQ(aRaw.mTotalDuration, 1);
    EXPECT_EQ(aRaw.GetCel(0), 0);
    EXPECT_EQ(aRaw.GetCel(12345), 0);
    aRaw.mKind = CelAnimOnce;
    EXPECT_EQ(aRaw.GetCel(5), 0);
}

// Delays whose sum passes INT_MAX are held there instead of wrapping, and a record whose total
// is 0 or below (filled by hand) shows its first cel rather than dividing by it.
TEST(CelAnimationTest, HugeDelaysAndEmptyTotals)
{
    struct Case
    {
        const char* mName;
        std::vector<int> mDelays;
        int mBeginDelay;
        int mExpectedTotal;
    };
    const Case CASES[] = {
        {"begin delay INT_MAX", {}, INT_MAX, INT_MAX},
        {"two halves of INT_MAX and more", {INT_MAX / 2 + 1, INT_MAX / 2 + 1, 5}, 0, INT_MAX},
        // 2^32 in all: a 32-bit sum wraps to exactly 0.
        {"a sum of 2^32", {1 << 30, 1 << 30, 1 << 30, 1 << 30}, 0, INT_MAX},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        CelAnimation anAnim;
        anAnim.mKind = CelAnimLoop;
        anAnim.mFrameDelays = aCase.mDelays;
        // At least three cels, so the case with no listed delays still has frames for Compute to
        // time.
        anAnim.Compute(std::max<int>(static_cast<int>(aCase.mDelays.size()), 3), aCase.mBeginDelay, 0);
        EXPECT_EQ(anAnim.mTotalDuration, aCase.mExpectedTotal);
        EXPECT_EQ(anAnim.GetCel(0), 0);
        // A time near INT_MAX must still give an index inside the cel count.
        const int aLate = anAnim.GetCel(INT_MAX - 1);
        EXPECT_TRUE(aLate >= 0 && aLate < anAnim.mCelCount) << aLate;
    }

    // A total of 0 or below, set by hand, gives the first entry of the frame order if there is one
    // (2 here), and cel 0 otherwise.
    for (int aTotal : {0, -1, INT_MIN})
    {
        CelAnimation anAnim;
        anAnim.mKind = CelAnimLoop;
        anAnim.mCelCount = 4;
        anAnim.mTotalDuration = aTotal;
        EXPECT_EQ(anAnim.GetCel(7), 0) << aTotal;
        anAnim.mFrameOrder = {2, 3, 1};
        EXPECT_EQ(anAnim.GetCel(7), 2) << aTotal;
    }
    CelAnimation aNoDelay;
    aNoDelay.mFrameDelay = 0;
    EXPECT_EQ(aNoDelay.GetCel(3), 0);
}

// With no animation the cel is always 0. The same 4-cel loop on a 4-row and a 4-column sheet gives
// the same cel. Only the rectangle moves down or across, 32 pixels a cel.
TEST(ImageTest, AnimatedCelRectangles)
{
    RecordingImage aStill(32, 32);
    EXPECT_EQ(aStill.GetAnimCel(0), 0);
    EXPECT_EQ(aStill.GetAnimCel(12345), 0);

    RecordingImage aColumn(32, 128);
    aColumn.mNumRows = 4;
    aColumn.mCelAnimation = MakeAnimation(CelAnimLoop, 10, 4);
    RecordingImage aRow(128, 32);
    aRow.mNumCols = 4;
    aRow.mCelAnimation = MakeAnimation(CelAnimLoop, 10, 4);
    for (int aCel = 0; aCel < 4; aCel++)
    {
        SCOPED_TRACE(aCel);
        EXPECT_EQ(aColumn.GetAnimCel(aCel * 10 + 5), aCel);
        ExpectRect(aColumn.GetAnimCelRect(aCel * 10 + 5), 0, 32 * aCel, 32, 32);
        ExpectRect(aRow.GetAnimCelRect(aCel * 10 + 5), 32 * aCel, 0, 32, 32);
    }
}

// A copy keeps size, grid and animation, but not the file path or drawn flag. The animation is its
// own object, yet gives the same cel at the same time.
TEST(ImageTest, CopiesKeepGridAndAnimationButNotFileOrDrawnFlag)
{
    RecordingImage anImage(100, 30);
    anImage.mNumCols = 3;
    anImage.mNumRows = 2;
    anImage.mFilePath = "images/sheet.png";
    anImage.mDrawn = true;
    anImage.mCelAnimation = MakeAnimation(CelAnimPingPong, 10, 3);

    RecordingImage aCopy(anImage);
    EXPECT_EQ(aCopy.mWidth, 100);
    EXPECT_EQ(aCopy.mHeight, 30);
    EXPECT_EQ(aCopy.mNumCols, 3);
    EXPECT_EQ(aCopy.mNumRows, 2);
    EXPECT_TRUE(aCopy.mFilePath.empty());
    EXPECT_FALSE(aCopy.mDrawn);
    ASSERT_NE(aCopy.mCelAnimation, nullptr);
    EXPECT_NE(aCopy.mCelAnimation, anImage.mCelAnimation);
    EXPECT_EQ(aCopy.mCelAnimation->mFrameOrder, anImage.mCelAnimation->mFrameOrder);
    EXPECT_EQ(aCopy.GetAnimCel(25), anImage.GetAnimCel(25));

    // CopyAttributes takes grid and animation; a source without one removes it.
    RecordingImage aTarget(10, 10);
    aTarget.mFilePath = "kept.png";
    // CopyAttributes takes grid and animation, not the file path. Ping-pong over 3 cels runs 0 1 2
    // 1, hence a cel count of 4. A source without animation clears it and resets the grid. Copying
    // from itself keeps the animation intact.
    aTarget.CopyAttributes(&anImage);
    EXPECT_EQ(aTarget.mNumCols, 3);
    EXPECT_EQ(aTarget.mNumRows, 2);
    EXPECT_EQ(aTarget.mFilePath, "kept.png");
    ASSERT_NE(aTarget.mCelAnimation, nullptr);
    EXPECT_EQ(aTarget.mCelAnimation->mCelCount, 4);
    RecordingImage aPlain(5, 5);
    aTarget.CopyAttributes(&aPlain);
    EXPECT_EQ(aTarget.mCelAnimation, nullptr);
    EXPECT_EQ(aTarget.mNumCols, 1);
    aCopy.CopyAttributes(&aCopy);
    ASSERT_NE(aCopy.mCelAnimation, nullptr);
    EXPECT_EQ(aCopy.mCelAnimation->mCelCount, 4);
}

// The base DrawRect outline is inclusive: (2, 3, 10, 5) becomes rows 3 and 3 + 5 = 8, 11 wide, and
// columns 2 and 12 over rows 4..7. The draw mode passes to each fill.
TEST(ImageTest, BaseOperationsReduceToFillRect)
{
    RecordingImage anImage(40, 40);
    anImage.Image::DrawRect(TRectangle<int>(2, 3, 10, 5), Color(1, 2, 3), DrawMode_Additive);
    ASSERT_EQ(anImage.mCalls.size(), 4u);
    ExpectRect(anImage.mCalls[0].mRect, 2, 3, 11, 1);
    ExpectRect(anImage.mCalls[1].mRect, 2, 8, 11, 1);
    ExpectRect(anImage.mCalls[2].mRect, 2, 4, 1, 4);
    ExpectRect(anImage.mCalls[3].mRect, 12, 4, 1, 4);
    for (const ImageCall& aCall : anImage.mCalls)
    {
        EXPECT_EQ(aCall.mOp, "FillRect");
        EXPECT_EQ(aCall.mDrawMode, DrawMode_Additive);
    }

    anImage.mCalls.clear();
    // Each span is {y, x, width} and becomes a one-row FillRect: {5, 1, 3} gives (1, 5, 3, 1).
    Span aSpans[] = {{5, 1, 3}, {6, 2, 4}};
    anImage.Image::FillScanLines(aSpans, 2, Color(1, 2, 3), DrawMode_Normal);
    ASSERT_EQ(anImage.mCalls.size(), 2u);
    ExpectRect(anImage.mCalls[0].mRect, 1, 5, 3, 1);
    ExpectRect(anImage.mCalls[1].mRect, 2, 6, 4, 1);

    // The base image takes no 3-D polygon path and returns false.
    EXPECT_FALSE(anImage.Image::FillPolygon3D(nullptr, 0, nullptr, Color(), 0, 0, 0, true));
}

// The returned context targets the image, with the clip set to the whole image; the caller owns
// it.
TEST(ImageTest, CreateGraphicsDrawsOnTheImage)
{
    RecordingImage anImage(30, 20);
    std::unique_ptr<Graphics> g(anImage.CreateGraphics());
    EXPECT_EQ(g->mDestImage, &anImage);
    EXPECT_EQ(g->mClipRect, TRectangle<int>(0, 0, 30, 20));
}

// A fresh NativeDisplay holds zero in all ten pixel-format fields listed.
TEST(NativeDisplayTest, StartsEmpty)
{
    NativeDisplay aDisplay;
    const int aFields[] = {aDisplay.mBitCount,   aDisplay.mRedMask,   aDisplay.mGreenMask, aDisplay.mBlueMask,
                           aDisplay.mRedBits,    aDisplay.mGreenBits, aDisplay.mBlueBits,  aDisplay.mRedShift,
                           aDisplay.mGreenShift, aDisplay.mBlueShift};
    for (int aField : aFields)
        EXPECT_EQ(aField, 0);
}
