// A customer: walks in from the door to its chair, waits while its patience drains and is
// served by its type (0 supply buyer, 1 pet buyer, 2 and 3 target bar, 4 click count, 5 prize
// wheel). Customers are plain values: the spawner holds them in a vector and copies them.
#pragma once

#include "brisklet/stage/ShopVocabulary.h"

#include <cstdint>
#include <utility>
#include <vector>

class FloorGrid;
struct CustomerStep;
struct FrameStep;

namespace Ovra
{
class GameApp;
}

namespace StageManagement
{
class Mission;
}

class NPC
{
public:
    // A customer looks angry at or below this patience.
    static constexpr int ANGRY_PATIENCE = 3000;
    // Looks with a set of strips of their own, and the wheel customer's look.
    static constexpr int FIRST_LOOK_SET = 20;
    static constexpr int LAST_LOOK_SET = 31;
    static constexpr int WHEEL_LOOK = 9;

    int mType = CUSTOMER_SUPPLY_BUYER;
    int mWantedSupply = 0;  // 1..6, type 0 only
    int mWantedPetKind = 0; // 1..4, a pet buyer's (type 5: what the wheel won)
    int mWantedBreed = 0;   // 1..4, as mWantedPetKind
    int mX = 0;             // feet
    int mY = 0;
    int mLeft = 0; // sprite corner
    int mTop = 0;
    int mBubbleX = 0; // wish bubble above the head
    int mBubbleY = 0;
    int mIconX = 0;
    int mIconY = 0;
    int mWidth = 130;
    int mHeight = 182;
    int mFrame = 0;
    int mLook = 1; // 1, 9 (the wheel customer), or 21 and above
    int mTick = 0;
    int mRemoveTime = 0; // a customer in state 4 is removed from this tick on
    int mRemoveDelay = 100;
    int mPauseUntil = -1; // a resting animation holds until this tick
    int mPauseLength = 300;
    int mState = CUSTOMER_WALKING;
    int mNextState = 0; // CUSTOMER_LEAVING: leave when the current step ends
    int mHover = HOVER_NONE;
    int mMaxPatience = 25000;
    int mPatience = 25000;
    int mSpeed = 3; // walk points per update
    int mChairCell = -1;
    int mPointIndex = 0;
    int mBarWidth = 120;
    int mBarHeight = 20;
    int mBarLeft = 0;
    int mBarTop = 0;
    int mBarX = 0; // bar centre
    int mBarY = 0;
    int mNeedleX = 0; // needle centre
    int mNeedleY = 0;
    int mNeedleLeft = 0;
    int mNeedleTop = 0;
    int mNeedleWidth = 10;
    int mNeedleHeight = 20;
    int mPayTime = -1; // states 3 and 7 leave at this tick
    int mPayDelay = 300;
    int mActTime = -1; // state 8 ends at this tick
    int mActDelay = 200;
    std::vector<int> mTargets; // target centres as offsets from mBarLeft, in drawing order
    int mTargetWidth = 30;
    bool mNeedleRight = true;
    int mNeedleSpeed = 2;
    int mChosenPetCell = -1; // the pet a type-2 or type-3 customer takes away
    int mChosenPetCageSpot = -1;
    int mClicksNeeded = 20;
    int mClicks = 0;
    double mWheelAngle = 0; // radians, as drawn
    double mSpinAngle = 0;  // where the wheel stops
    int mWalkFromX = 0;
    int mWalkFromY = 0;
    int mWalkToX = 0;
    int mWalkToY = 0;
    uint32_t mLastSecond = 0;                 // millisecond tick of the last patience step; 0 not started
    std::vector<std::pair<int, int>> mPoints; // the walk's pixel points

    NPC() {}
    // A customer walking from (theX, theY) to the centre of theChairCell. theMissionNumber widens
    // the choice of looks. Draws from the game's generator for the look and the type-2 targets.
    NPC(int theX, int theY, int theWidth, int theHeight, int theSpeed, int theType, int theWantedSupply,
        int theWantedPetKind, int theWantedBreed, int theChairCell, const FloorGrid& theGrid,
        int theMissionNumber);

    // The straight walk from mWalkFrom to mWalkTo, restarted: walking, at its first point.
    void SetPath();
    // Sprite, bubble and icon around the point (theX, theY).
    void PlaceAround(int theX, int theY);

    // One tick: the patience clock, then by type and state the animation, the walk, the needle,
    // the wheel and the drain. theDecorLevel 0..5 slows the drain; the mouse moves a dragged pet
    // buyer's sprite and a waiting one's hover; theApp plays the acting customers' sound.
    void Update(int theDecorLevel, int theMouseX, int theMouseY, StageManagement::Mission* theMission,
                Ovra::GameApp* theApp);
    // The sprite narrowed by 30 pixels on each side; left and top edges inside.
    bool HitTest(int x, int y) const;
    // Every second eighth of the wheel wins a pet kind (breed 1); false leaves the outputs alone.
    static bool WheelSectorKind(float theAngle, int* theBreed, int* theKind);
    // Frames of a look's animation in column 0 waiting, 1 walking, 2, or 3 angry and leaving.
    static int FrameCount(int theLook, int theColumn);

private:
    // The frame rules of a step for this customer's look, null where its look has none.
    const FrameStep* FramesFor(const CustomerStep& theStep, int theState, bool theCalm) const;
    // Moves the frame on by theStep's rule.
    void Animate(const FrameStep& theStep);
    void FollowBar();
    void FreeSpin();
    void PlaceBar();
    void PlaceNeedle();
    void Walk();
    void SweepNeedle();
    void SlowWheel();
    void Drain(int theDrop, int theDecorLevel);
    // The animation rules, each up to last frame theLast: a cycle then a rest, a plain cycle, a
    // cycle that waits out an earlier rest without starting one, and one run that holds its end.
    void Rest(int theLast);
    void Cycle(int theLast);
    void Loop(int theLast);
    void RunOnce(int thePeriod, int theLast);
};
