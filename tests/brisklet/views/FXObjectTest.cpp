/*
 * Checks FXObject frame playback, lifetime and events as FXObjectList runs them, and how a single
 * object draws. The life tests alternate DrawAll and UpdateAll on one listed object and read the
 * frame from each blit's source X. Add fixes an event's end delay and owner, and UpdateAll
 * advances every object by a step in seconds, returns an event id or 0, and drops objects that
 * end, so an object is read only while it is listed. Other tests set keyframe tracks or spawn
 * settings on an object and read its position, scale, angle or emitted copies after updates.
 */
#include "brisklet/views/FXObject.h"

#include "tests/ovraappframework/graphics/RecordingImage.h"

#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Ovra;

namespace
{
// An Image with only a size, cut by FXObject into frames along its width.
class StripImage : public Image
{
public:
    StripImage(int theWidth, int theHeight)
    {
        mWidth = theWidth;
        mHeight = theHeight;
    }
};

// One object's settings, the step per update, and what each update should show; -999 for
// mTimeToLive gives no life limit, as the end-delay test shows.
struct LifeCase
{
    const char* mName;
    int mFrames;
    float mTimePerFrame;
    bool mLoop;
    int mPlays;
    float mTimeToLive;
    int mEventId;
    // -1 places the event at the object's end, which Add works out.
    float mEventDelay;
    float mStep;
    int mUpdates;                     // at most; the run stops when the list is empty
    std::vector<int> mFramesDrawn;    // before each update; -1 = nothing drawn
    int mEndsOnUpdate;                // 0 = still in the list after every update
    std::vector<int> mEventsReturned; // UpdateAll's result per update
};

class FXObjectLifeTest : public testing::TestWithParam<LifeCase>
{
};

// Draws, then updates, until the object leaves its list.
TEST_P(FXObjectLifeTest, PlaysDrawsAndEndsAsSet)
{
    const LifeCase& c = GetParam();
    // Frames 10 wide laid side by side, matching the object's 10 x 8 size, so frame = source X /
    // 10.
    StripImage aStrip(c.mFrames * 10, 8);
    ovratest::RecordingImage aScreen(800, 600);
    Graphics g(&aScreen);
    FXObjectList aList;
    aList.Add(new FXObject(5, 6, 10, 8, &aStrip, c.mFrames, c.mTimePerFrame, c.mLoop, c.mPlays, c.mTimeToLive,
                           0, 0, 0, c.mEventId, c.mEventDelay));

    std::vector<int> aFrames;
    std::vector<int> aEvents;
    int anEnd = 0;
    // Stops after the first update that empties the list, so nothing is read from an object that
    // has left it.
    for (int i = 1; i <= c.mUpdates && anEnd == 0; ++i)
    {
        aScreen.mCalls.clear();
        aList.DrawAll(&g);
        // -1 marks a draw pass that blitted nothing.
        aFrames.push_back(aScreen.mCalls.empty() ? -1 : aScreen.mCalls.at(0).mSrcRect.mX / 10);
        aEvents.push_back(aList.UpdateAll(c.mStep));
        if (aList.mObjects.empty())
            anEnd = i;
    }
    // An empty expectation leaves that part unchecked.
    if (!c.mFramesDrawn.empty())
    {
        EXPECT_EQ(aFrames, c.mFramesDrawn);
    }
    EXPECT_EQ(anEnd, c.mEndsOnUpdate);
    if (!c.mEventsReturned.empty())
    {
        EXPECT_EQ(aEvents, c.mEventsReturned);
    }
}

// Concatenates theTimes copies of thePattern; each frame in these cases lasts two updates, hence
// patterns of pairs.
std::vector<int> Repeat(std::vector<int> thePattern, int theTimes)
{
    std::vector<int> aResult;
    for (int i = 0; i < theTimes; ++i)
        aResult.insert(aResult.end(), thePattern.begin(), thePattern.end());
    return aResult;
}

// theUpdates zeros with theEvent at the end; theUpdates must be at least 1 for back() to exist.
std::vector<int> EventOnLast(int theUpdates, int theEvent)
{
    std::vector<int> aResult(theUpdates, 0);
    aResult.back() = theEvent;
    return aResult;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FXObjectLifeTest,
    testing::Values(
        // The event waits for the end (delay 0.8 after Add) and is still pending when the second play ends.
        LifeCase{"TwoPlaysEventAtEnd", 4, 0.1f, false, 2, -999, 7, -1, 0.05f, 40,
                 Repeat({0, 0, 1, 1, 2, 2, 3, 3}, 2), 16, EventOnLast(16, 7)},
        // The life runs out before the play does.
        LifeCase{
            "LifeEndsFirst", 4, 0.125f, false, 1, 0.25f, 0, 0, 0.0625f, 40, {0, 0, 1, 1}, 4, {0, 0, 0, 0}},
        // Fired by its delay on the update that also ends it: reported once.
        LifeCase{"DelayFiresOnLastUpdate",
                 2,
                 0.25f,
                 false,
                 1,
                 -999,
                 9,
                 0.375f,
                 0.125f,
                 40,
                 {0, 0, 1, 1},
                 4,
                 {0, 0, 0, 9}},
        LifeCase{
            "LoopingForever", 2, 0.25f, true, -1, -999, 0, 0, 0.125f, 64, Repeat({0, 0, 1, 1}, 16), 0, {}},
        LifeCase{
            "LoopingWithNoPlaysPlaysOnce", 2, 0.25f, true, 0, -999, 0, 0, 0.125f, 40, {0, 0, 1, 1}, 4, {}},
        LifeCase{"NoPlaysIsInert", 2, 0.25f, false, 0, 0.25f, 3, 0.125f, 0.125f, 40, std::vector<int>(40, -1),
                 0, std::vector<int>(40, 0)}),
    [](const testing::TestParamInfo<LifeCase>& theInfo) { return std::string(theInfo.param.mName); });

TEST(FXObjectListTest, AddSetsTheEndDelayAndOwnerOnlyForEvents)
{
    FXObjectList aList;
    // No life limit, so the end is 4 frames x 0.1 s x 2 plays = 0.8 s.
    auto* aTimed = new FXObject(0, 0, 10, 10, nullptr, 4, 0.1f, false, 2, -999, 0, 0, 0, 7, -1);
    // A life of 0.3 s ends it first, so the event delay becomes 0.3.
    auto* aLived = new FXObject(0, 0, 10, 10, nullptr, 4, 0.1f, false, 2, 0.3f, 0, 0, 0, 7, -1);
    // Event id 0: Add leaves the delay at -1 and sets no owner.
    auto* aSilent = new FXObject(0, 0, 10, 10, nullptr, 4, 0.1f, false, 2, -999, 0, 0, 0, 0, -1);
    aList.Add(aTimed);
    aList.Add(aLived);
    aList.Add(aSilent);
    EXPECT_FLOAT_EQ(aTimed->mEventDelay, 0.8f);
    EXPECT_FLOAT_EQ(aLived->mEventDelay, 0.3f);
    EXPECT_FLOAT_EQ(aSilent->mEventDelay, -1);
    EXPECT_EQ(aTimed->mOwnerList, &aList);
    EXPECT_EQ(aSilent->mOwnerList, nullptr);
}

// A fired event beats one still pending on an object ending in the same update.
TEST(FXObjectListTest, FiredEventWinsOverPendingOneAndIsReportedOnce)
{
    FXObjectList aList;
    // Delay -1: its event waits for the end at 2 x 0.25 = 0.5 s, the 4th update of 0.125 s.
    auto* aPending = new FXObject(0, 0, 10, 10, nullptr, 2, 0.25f, false, 1, -999, 0, 0, 0, 5, -1);
    // Same end, with its own delay of 0.375 firing event 9 in that same update.
    auto* aFiring = new FXObject(0, 0, 10, 10, nullptr, 2, 0.25f, false, 1, -999, 0, 0, 0, 9, 0.375f);
    aList.Add(aPending);
    aList.Add(aFiring);
    std::vector<int> aResults;
    for (int i = 0; i < 5; ++i)
        aResults.push_back(aList.UpdateAll(0.125f));
    // Event 5 is never returned, and the fifth update, on an empty list, returns 0.
    EXPECT_EQ(aResults, (std::vector<int>{0, 0, 0, 9, 0}));
    EXPECT_TRUE(aList.mObjects.empty());
}

TEST(FXObjectListTest, RemoveDeletesOnlyTheFirstMatch)
{
    FXObjectList aList;
    auto* aFirst = new FXObject(0, 0, 10, 10, nullptr, 2, 0.25f, false, 1, -999, 0, 0, 0, 0, 0);
    auto* aSecond = new FXObject(0, 0, 10, 10, nullptr, 2, 0.25f, false, 1, -999, 0, 0, 0, 0, 0);
    aList.Add(aFirst);
    aList.Add(aSecond);
    aList.Remove(aFirst);
    ASSERT_EQ(aList.mObjects.size(), 1u);
    EXPECT_EQ(aList.mObjects[0], aSecond);
    // An object never added: Remove finds no match and the list keeps its one object.
    FXObject aStranger;
    aList.Remove(&aStranger);
    EXPECT_EQ(aList.mObjects.size(), 1u);
}

class FXObjectDrawTest : public testing::Test
{
protected:
    StripImage mStrip{80, 10};
    ovratest::RecordingImage mScreen{800, 600};
    Graphics mGraphics{&mScreen};

    // A 20 x 10 object at (100, 50) over the 80-wide strip, so 4 frames of 0.25 s; only the angle
    // varies, and (3, 4) is its turning centre, as the rotated draw shows.
    FXObject Make(double theAngle)
    {
        return FXObject(100, 50, 20, 10, &mStrip, 4, 0.25f, false, 1, -999, theAngle, 3, 4, 0, 0);
    }
};

TEST_F(FXObjectDrawTest, UnturnedScalesAboutTheFrameCentreAndRestoresTheScale)
{
    FXObject anObject = Make(0);
    anObject.mScale = 2;
    anObject.mElapsed = 0.5f; // frame 2
    anObject.Draw(&mGraphics);
    ASSERT_EQ(mScreen.mCalls.size(), 1u);
    const ovratest::ImageCall& aCall = mScreen.mCalls[0];
    EXPECT_EQ(aCall.mOp, "StretchBlt");
    // About (110, 55): the 20 x 10 cel grows to 40 x 20 from (90, 45).
    EXPECT_EQ(aCall.mRect, TRectangle<int>(90, 45, 40, 20));
    EXPECT_EQ(aCall.mSrcRect, TRectangle<int>(40, 0, 20, 10));
    // The scale on the Graphics is back at 1 after the stretched draw.
    EXPECT_EQ(mGraphics.mScaleX, 1);
    EXPECT_EQ(mGraphics.mScaleY, 1);
}

TEST_F(FXObjectDrawTest, TurnedDrawsRotatedUnscaledAboutItsCentre)
{
    // A non-zero angle takes the rotated path, where mScale 2 is not applied.
    FXObject anObject = Make(1.5);
    anObject.mScale = 2;
    // 0.25 s is frame 1, source X 20.
    anObject.mElapsed = 0.25f;
    anObject.Draw(&mGraphics);
    ASSERT_EQ(mScreen.mCalls.size(), 1u);
    const ovratest::ImageCall& aCall = mScreen.mCalls[0];
    EXPECT_EQ(aCall.mOp, "BltRotated");
    EXPECT_DOUBLE_EQ(aCall.mRot, 1.5);
    EXPECT_EQ(aCall.mX, 100);
    EXPECT_EQ(aCall.mY, 50);
    EXPECT_EQ(aCall.mRotCenterX, 3);
    EXPECT_EQ(aCall.mRotCenterY, 4);
    EXPECT_EQ(aCall.mSrcRect, TRectangle<int>(20, 0, 20, 10));
}

TEST_F(FXObjectDrawTest, TintOnlyWithAColourAndOffAfterwards)
{
    struct Case
    {
        bool mColored;
        Color mExpected;
    };
    // Without a colour the blit uses white whatever colour the Graphics held.
    for (const Case& c : {Case{true, Color(10, 20, 30)}, Case{false, Color::White}})
    {
        SCOPED_TRACE(c.mColored);
        mScreen.mCalls.clear();
        // A colour neither case expects, so the check shows which colour Draw chose.
        mGraphics.SetColor(Color(1, 2, 3));
        FXObject anObject = Make(0);
        if (c.mColored)
            anObject.SetColor(new Color(10, 20, 30));
        anObject.Draw(&mGraphics);
        ASSERT_EQ(mScreen.mCalls.size(), 1u);
        EXPECT_EQ(mScreen.mCalls[0].mColor, c.mExpected);
        // Tinting is off after either draw.
        EXPECT_FALSE(mGraphics.GetTintImages());
    }
}

TEST_F(FXObjectDrawTest, ReverseRunsTheFramesBackward)
{
    FXObject anObject = Make(0);
    anObject.mReverse = true;
    std::vector<int> aFrames;
    // Forward these times give frames 0 to 3; reversed, each becomes 3 minus the forward frame.
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f})
    {
        mScreen.mCalls.clear();
        anObject.mElapsed = t;
        anObject.Draw(&mGraphics);
        ASSERT_EQ(mScreen.mCalls.size(), 1u);
        aFrames.push_back(mScreen.mCalls[0].mSrcRect.mX / 20);
    }
    EXPECT_EQ(aFrames, (std::vector<int>{3, 2, 1, 0}));
}

FXObject* Looping()
{
    // Heap object for a list: 2 frames, looping with no play limit and no image, so it stays
    // listed while its tracks run.
    return new FXObject(0, 0, 10, 10, nullptr, 2, 0.25f, true, -1, -999, 0, 0, 0, 0, 0);
}

TEST(FXObjectTrackTest, PositionKeysInterpolateWholeValues)
{
    FXObjectList aList;
    FXObject* anObject = Looping();
    // Key values 10.9 and 20.9 act as 10 and 20, and results are truncated: t 0.75 gives 17.5,
    // stored as 17.
    anObject->mTracks[0] = {Keyframe{Keyframe::POSITION, Keyframe::TARGET_X, 0, 10.9f},
                            Keyframe{Keyframe::POSITION, Keyframe::TARGET_X, 1, 20.9f}};
    // A single key holds its value, so Y stays 100.
    anObject->mTracks[1] = {Keyframe{Keyframe::POSITION, Keyframe::TARGET_Y, 0, 100}};
    aList.Add(anObject);
    std::vector<int> aXs;
    for (int i = 0; i < 6; ++i)
    {
        aList.UpdateAll(0.25f);
        aXs.push_back(anObject->mX);
    }
    // 10 + 10 t, held at the last key (20) once past it.
    EXPECT_EQ(aXs, (std::vector<int>{12, 15, 17, 20, 20, 20}));
    EXPECT_EQ(anObject->mY, 100);
}

TEST(FXObjectTrackTest, LoopingTrackWrapsAroundItsLastKey)
{
    FXObjectList aList;
    FXObject* anObject = Looping();
    // Keys at t 0 and 1 with values 1 and 3; with looping on, t 1.25 is read as t 0.25, giving
    // scale 1.5 again.
    anObject->mTracks[2] = {Keyframe{Keyframe::SCALE, 0, 0, 1}, Keyframe{Keyframe::SCALE, 0, 1, 3}};
    anObject->mTrackLoop[2] = true;
    aList.Add(anObject);
    std::vector<float> aScales;
    for (int i = 0; i < 6; ++i)
    {
        aList.UpdateAll(0.25f);
        aScales.push_back(anObject->mScale);
    }
    EXPECT_EQ(aScales, (std::vector<float>{1.5f, 2, 2.5f, 3, 1.5f, 2}));
}

TEST(FXObjectTrackTest, RotationKeysGiveWholeRadiansInEitherSense)
{
    struct Case
    {
        int mTarget;
        double mAngle;
    };
    // 2.9 is taken as 2 radians; the reverse sense gives 6.28 - 2, with 6.28 as a full turn.
    for (const Case& c : {Case{Keyframe::TARGET_TURN, 2}, Case{Keyframe::TARGET_TURN_BACK, 6.28 - 2}})
    {
        SCOPED_TRACE(c.mTarget);
        FXObjectList aList;
        FXObject* anObject = Looping();
        anObject->mTracks[3] = {Keyframe{Keyframe::ROTATION, c.mTarget, 0, 2.9f}};
        aList.Add(anObject);
        aList.UpdateAll(0.25f);
        EXPECT_DOUBLE_EQ(anObject->mAngle, c.mAngle);
    }
}

// A spawn rate and the number of copies expected after ten updates.
struct SpawnCase
{
    int mRate;
    size_t mCopiesAfterTenUpdates;
};

class FXObjectSpawnTest : public testing::TestWithParam<SpawnCase>
{
};

// Copies are emitted every 50 / rate updates; a rate of 0 or above 50 emits none.
TEST_P(FXObjectSpawnTest, EmitsColouredCopiesOfTheTemplate)
{
    // Copies collect here; this list outlives the emitter's list, which the inner scope closes
    // before the checks.
    FXObjectList aCopies;
    FXObject aTemplate(0, 0, 10, 10, nullptr, 2, 0.25f, true, -1, -999, 0, 0, 0, 0, 0);
    aTemplate.SetColor(new Color(1, 2, 3));
    {
        FXObjectList aList;
        FXObject* anEmitter = Looping();
        // The track pins the emitter's X at 40, and spawn target X places each copy there.
        anEmitter->mTracks[0] = {Keyframe{Keyframe::POSITION, Keyframe::TARGET_X, 0, 40}};
        anEmitter->mSpawnEnabled = true;
        anEmitter->mSpawnTarget = Keyframe::TARGET_X;
        anEmitter->mSpawnRate = GetParam().mRate;
        anEmitter->mSpawnList = &aCopies;
        anEmitter->mSpawnTemplate = &aTemplate;
        // The emitter's colour, not the template's (1, 2, 3), is what each copy carries, in its
        // own allocation.
        anEmitter->SetColor(new Color(7, 8, 9));
        aList.Add(anEmitter);
        for (int i = 0; i < 10; ++i)
            aList.UpdateAll(0.01f);
    }
    ASSERT_EQ(aCopies.mObjects.size(), GetParam().mCopiesAfterTenUpdates);
    for (FXObject* aCopy : aCopies.mObjects)
    {
        EXPECT_EQ(aCopy->mX, 40);
        ASSERT_NE(aCopy->mColor, nullptr);
        EXPECT_NE(aCopy->mColor, aTemplate.mColor);
        EXPECT_EQ(*aCopy->mColor, Color(7, 8, 9));
    }
}

// With copies every 50 / rate updates: 25 gives one every 2nd update, so 5; 50 one every update,
// so 10; 10 one every 5th, so 2.
INSTANTIATE_TEST_SUITE_P(Rates, FXObjectSpawnTest,
                         testing::Values(SpawnCase{0, 0}, SpawnCase{51, 0}, SpawnCase{25, 5},
                                         SpawnCase{50, 10}, SpawnCase{10, 2}));

// An emitter without a colour: the copy must not share the template's.
TEST(FXObjectSpawnCopyTest, CopyOfAColouredTemplateOwnsItsColour)
{
    FXObjectList aCopies;
    auto aTemplate =
        std::make_unique<FXObject>(0, 0, 10, 10, nullptr, 2, 0.25f, true, -1, -999, 0, 0, 0, 0, 0);
    aTemplate->SetColor(new Color(1, 2, 3));
    FXObjectList aList;
    FXObject* anEmitter = Looping();
    // Y is the spawn target here; the emitter has no colour, so the copy's comes from the
    // template.
    anEmitter->mTracks[0] = {Keyframe{Keyframe::POSITION, Keyframe::TARGET_Y, 0, 40}};
    anEmitter->mSpawnEnabled = true;
    anEmitter->mSpawnTarget = Keyframe::TARGET_Y;
    anEmitter->mSpawnRate = 50;
    anEmitter->mSpawnList = &aCopies;
    anEmitter->mSpawnTemplate = aTemplate.get();
    aList.Add(anEmitter);
    aList.UpdateAll(0.01f);
    ASSERT_EQ(aCopies.mObjects.size(), 1u);
    FXObject* aCopy = aCopies.mObjects[0];
    ASSERT_NE(aCopy->mColor, nullptr);
    EXPECT_NE(aCopy->mColor, aTemplate->mColor);
    EXPECT_EQ(*aCopy->mColor, Color(1, 2, 3));
    // The template and its colour go first; clearing the copies afterwards frees only the copy's
    // own colour.
    aTemplate.reset();
    aCopies.Clear(); // with a shared colour, the sanitizer build fails here
}
} // namespace
