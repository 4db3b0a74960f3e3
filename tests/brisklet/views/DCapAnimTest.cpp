// Sprite strips in their manager: cycle timing, the two drawing passes, removal, templates,
// the transform path, replay, and strips that cannot play.
#include "tests/brisklet/views/ViewTestSupport.h"

#include "brisklet/views/DCapAnim.h"
#include "brisklet/views/DCapAnimManager.h"

#include <gtest/gtest.h>

using namespace ovratest;

namespace
{
// Drives DCapAnim instances through DCapAnimManager against a recording screen and reads what was
// drawn back from the blit source rectangles. Each test builds a template DCapAnim on the shared
// 1000 x 80 strip, lets AddAnim copy it into the manager at a centre point, then calls
// UpdateAndDraw with a fixed step and checks frames, draw positions and whether the copy is still
// in mAnims. The strip's cel grid is state shared by every template and copy built on it, so the
// order in which they are built matters. A copy that leaves the manager is gone, so a test stops
// reading it once it is out of the list.
typedef Ovra::TRectangle<int> Rect;

// What one UpdateAndDraw call drew (frames, in order) and whether the instance outlived it.
struct Checkpoint
{
    // How many UpdateAndDraw calls have run, counted from 1, when this checkpoint is read.
    int mCall;
    // Cel index of each blit made by that call alone, in draw order; empty when nothing was drawn.
    std::vector<int> mFrames;
    bool mPresent;
};

class DCapAnimTest : public ::testing::Test
{
protected:
    RecordingImage mScreen{800, 600};
    Ovra::Graphics mGraphics{&mScreen};
    SizedImage mStrip{1000, 80};
    DCapAnimManager mManager;

    // The frames drawn since the last call, read from the source rectangles.
    std::vector<int> DrawnFrames(int theCelWidth)
    {
        std::vector<int> aFrames;
        // Cels sit side by side on one row, so a blit whose source X is 300 with a cel width of
        // 100 is frame 3.
        for (const ImageCall& aCall : mScreen.mCalls)
            aFrames.push_back(aCall.mSrcRect.mX / theCelWidth);
        // Cleared so the next read holds only later draws.
        mScreen.mCalls.clear();
        return aFrames;
    }
};

TEST_F(DCapAnimTest, UpdateAndDrawAdvancesDrawsAndRemovesByTheTemplatesSettings)
{
    // One template's settings, the fixed step passed to every call, and checkpoints in rising call
    // order.
    struct Case
    {
        const char* mName;
        Ovra::Image* mImage;
        int mCelWidth, mDuration, mLoops;
        bool mRemove;
        // Step passed to each UpdateAndDraw; 5 against a duration of 500 gives 100 calls per
        // cycle.
        int mElapsed;
        std::vector<Checkpoint> mCheckpoints;
    };
    const Case aCases[] = {
        // Ten frames of 50 ms: a new frame every 10 calls; call 100 ends the cycle on frame 0,
        // drawn in pass 1 before pass 2 deletes it.
        {"loops 1, removed",
         &mStrip,
         100,
         500,
         1,
         true,
         5,
         {{1, {0}, true},
          {9, {0}, true},
          {10, {1}, true},
          {55, {5}, true},
          {99, {9}, true},
          {100, {0}, false}}},
        {"endless, removed: never deleted",
         &mStrip,
         100,
         500,
         -1,
         true,
         5,
         {{100, {0}, true}, {110, {1}, true}, {300, {0}, true}}},
        {"loops 0, removed: deleted unseen", &mStrip, 100, 500, 0, true, 5, {{1, {}, false}}},
        // Unfinished without the flag: drawn twice a call; finished: once, frozen on frame 0.
        {"loops 1, kept",
         &mStrip,
         100,
         500,
         1,
         false,
         5,
         {{10, {1, 1}, true}, {100, {0, 0}, true}, {101, {0}, true}, {150, {0}, true}}},
        {"loops 0, kept: frame 0 for ever",
         &mStrip,
         100,
         500,
         0,
         false,
         5,
         {{1, {0}, true}, {50, {0}, true}}},
        // However long the step, a call completes at most one cycle.
        {"elapsed above the duration",
         &mStrip,
         100,
         500,
         3,
         true,
         2000,
         {{1, {0}, true}, {2, {0}, true}, {3, {0}, false}}},
        // Strips that cannot play count as finished at once and are never drawn.
        {"cel width 0, removed", &mStrip, 0, 500, 1, true, 5, {{1, {}, false}}},
        {"cel width -5, kept", &mStrip, -5, 500, 1, false, 5, {{1, {}, true}, {2, {}, true}}},
        {"duration 0, removed", &mStrip, 100, 0, -1, true, 5, {{1, {}, false}}},
        {"duration 0, kept", &mStrip, 100, 0, 1, false, 5, {{1, {}, true}}},
        {"null image, removed", nullptr, 100, 500, -1, true, 5, {{1, {}, false}}},
        {"null image, kept", nullptr, 100, 500, -1, false, 5, {{1, {}, true}}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mName);
        // A fresh template per case; AddAnim copies it, so anAnim is a different object from
        // aTemplate.
        DCapAnim aTemplate(c.mImage, c.mCelWidth, 80, c.mDuration, c.mLoops, c.mRemove);
        DCapAnim* anAnim = mManager.AddAnim(&aTemplate, 400, 300);
        int aCall = 0;
        for (const Checkpoint& aCheck : c.mCheckpoints)
        {
            // Runs calls up to the checkpoint, clearing before each one so only the last call's
            // blits remain to be read.
            while (aCall < aCheck.mCall)
            {
                mScreen.mCalls.clear();
                mManager.UpdateAndDraw(&mGraphics, c.mElapsed);
                ++aCall;
            }
            SCOPED_TRACE(testing::Message() << "call " << aCall);
            // A cel width of 0 or below is replaced by 1 only to keep the division defined; those
            // cases expect no draws anyway.
            EXPECT_EQ(DrawnFrames(c.mCelWidth > 0 ? c.mCelWidth : 1), aCheck.mFrames);
            // The manager holds only this one instance, so it is present exactly when it is the
            // first element.
            const bool aPresent = !mManager.mAnims.empty() && mManager.mAnims[0] == anAnim;
            EXPECT_EQ(aPresent, aCheck.mPresent);
            // Once it has left the list the instance is gone, so later checkpoints are not read.
            if (!aPresent)
                break;
        }
        // Empties the manager so the next case starts with no instances.
        mManager.Clear();
    }
}

TEST_F(DCapAnimTest, TheCelIsDrawnWithItsCornerHalfACelFromTheCentre)
{
    DCapAnim aTemplate(&mStrip, 100, 80, 500, -1, true);
    // Centre (101, 41) for a 100 x 80 cel.
    mManager.AddAnim(&aTemplate, 101, 41);
    mManager.UpdateAndDraw(&mGraphics, 5);
    ASSERT_EQ(mScreen.mCalls.size(), 1u);
    EXPECT_EQ(mScreen.mCalls[0].mOp, "Blt");
    // 101 - 50 and 41 - 40.
    EXPECT_EQ(mScreen.mCalls[0].mX, 51);
    EXPECT_EQ(mScreen.mCalls[0].mY, 1);
    EXPECT_EQ(mScreen.mCalls[0].mSrcRect, Rect(0, 0, 100, 80));
}

TEST_F(DCapAnimTest, ATransformedInstanceDrawsItsCelThroughTheMatrixAtItsCentre)
{
    // Row-major 3 x 3 matrix, read back below as m[row][column].
    const float aMatrix[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    DCapAnim aTemplate(&mStrip, 100, 60, 500, -1, true);
    aTemplate.SetTransform(aMatrix);
    DCapAnim* anAnim = mManager.AddAnim(&aTemplate, 200, 150);
    // The template's transform is not copied.
    EXPECT_FALSE(anAnim->mUseTransform);
    anAnim->SetTransform(aMatrix);
    // 30 calls of 5 ms reach 150 ms; at 50 ms a frame that is frame 3, hence source X 300 and the
    // 60-high cel.
    for (int i = 0; i < 30; ++i)
    {
        mScreen.mCalls.clear();
        mManager.UpdateAndDraw(&mGraphics, 5);
    }
    ASSERT_EQ(mScreen.mCalls.size(), 1u);
    const ImageCall& aCall = mScreen.mCalls[0];
    EXPECT_EQ(aCall.mOp, "BltMatrix");
    EXPECT_EQ(aCall.mSrcImage, &mStrip);
    EXPECT_EQ(aCall.mSrcRect, Rect(300, 0, 100, 60));
    // Unlike the plain path, the position is the centre itself, with no half-cel offset.
    EXPECT_EQ(aCall.mX, 200.0);
    EXPECT_EQ(aCall.mY, 150.0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(aCall.mMatrix.m[i / 3][i % 3], aMatrix[i]) << i;
}

TEST_F(DCapAnimTest, TheCelGridBelongsToTheSharedImage)
{
    DCapAnim aTens(&mStrip, 100, 80, 500, -1, false);
    // 1000 / 100 gives 10 columns in one row.
    EXPECT_EQ(mStrip.mNumCols, 10);
    EXPECT_EQ(mStrip.mNumRows, 1);
    DCapAnim aFives(&mStrip, 200, 80, 500, -1, false);
    // The second template cuts the same image into 1000 / 200 = 5 columns; the last Init to run
    // decides the grid.
    EXPECT_EQ(mStrip.mNumCols, 5);
    // Copying a template sets the grid again.
    mManager.AddAnim(&aTens, 0, 0);
    EXPECT_EQ(mStrip.mNumCols, 10);
    // An Init that cannot play leaves the grid as it was.
    DCapAnim aBroken(&mStrip, 0, 80, 500, -1, false);
    EXPECT_EQ(mStrip.mNumCols, 10);
}

TEST_F(DCapAnimTest, RemoveAnimDeletesOnlyWhatTheManagerHolds)
{
    DCapAnim aTemplate(&mStrip, 100, 80, 500, -1, false);
    DCapAnim* aFirst = mManager.AddAnim(&aTemplate, 0, 0);
    DCapAnim* aSecond = mManager.AddAnim(&aTemplate, 0, 0);
    DCapAnimManager anOther;
    DCapAnim* aForeign = anOther.AddAnim(&aTemplate, 0, 0);

    // Neither the other manager's instance nor the template is held here, so both calls leave this
    // list unchanged and the foreign instance stays in its own manager.
    mManager.RemoveAnim(aForeign);
    mManager.RemoveAnim(&aTemplate);
    EXPECT_EQ(mManager.mAnims, (std::vector<DCapAnim*>{aFirst, aSecond}));
    EXPECT_EQ(anOther.mAnims, std::vector<DCapAnim*>{aForeign});

    mManager.RemoveAnim(aFirst);
    EXPECT_EQ(mManager.mAnims, std::vector<DCapAnim*>{aSecond});
}

TEST_F(DCapAnimTest, ReplayPlaysAFinishedInstanceAgainForTheGivenCycles)
{
    // Loops 0 and kept: finished after its first call, yet still held.
    DCapAnim aTemplate(&mStrip, 100, 80, 500, 0, false);
    DCapAnim* anAnim = mManager.AddAnim(&aTemplate, 400, 300);
    mManager.UpdateAndDraw(&mGraphics, 5);
    EXPECT_TRUE(anAnim->IsFinished());

    // Replay(1) grants one more cycle, 100 calls at this step.
    anAnim->Replay(1);
    EXPECT_FALSE(anAnim->IsFinished());
    for (int aCall = 1; aCall <= 100; ++aCall)
    {
        mScreen.mCalls.clear();
        mManager.UpdateAndDraw(&mGraphics, 5);
        if (aCall == 10)
        {
            // Unfinished and not removed, so both passes draw it: frame 1 twice.
            EXPECT_EQ(DrawnFrames(100), (std::vector<int>{1, 1}));
        }
    }
    EXPECT_EQ(anAnim->mCycles, 1);
    EXPECT_TRUE(anAnim->IsFinished());
    mScreen.mCalls.clear();
    mManager.UpdateAndDraw(&mGraphics, 5);
    // Finished again and kept, it is drawn once, on frame 0.
    EXPECT_EQ(DrawnFrames(100), std::vector<int>{0});
}
} // namespace
