// A pet on a bed or in a cage: its needs, happiness, growth, timers, hover state and animation
// frame. Ticks count the pet's own updates, 100 a second. The stage owns every pet (PetList) and
// decides when one is served, sold, caged or removed; the shop view writes mGrowthStage,
// mGrownAnim and mFrame.
#pragma once

#include "brisklet/stage/ShopVocabulary.h"

#include <cstdint>

class DCapAnim;

namespace Ovra
{
class GameApp;
}

namespace StageManagement
{
class Mission;
}

class Pet
{
public:
    // Sellable, and no longer growing, from this growth on.
    static constexpr int FULL_GROWTH = 100;
    // The hit rectangle of a pet on a bed.
    static constexpr int WIDTH = 80;
    static constexpr int HEIGHT = 75;

    int mKind = 0;  // 1..4
    int mBreed = 0; // 1..4
    int mCell = -1;
    int mCageSpot = 0; // 0..2 inside a cage
    int mGrowth = 0;   // sellable from 100
    int mHappiness = 1000;
    int mState = PET_IDLE;
    int mHover = HOVER_NONE;
    bool mToiletPending = false;
    bool mOnBed = true;
    int mNeedChances[6] = {}; // percent chances of needs 3..8
    int mPatienceDrop = 3;    // happiness lost per patience step while hungry
    int mGrowthStep = 0;
    int mGrowthStage = 0; // 0..3, as last announced by the shop view
    int mTick = 0;
    int mNextNeedTick = 1000;
    int mPatienceTick = -1;
    int mServiceEndTick = -1;
    int mToiletTick = -1;
    int mLeaveTick = -1;
    int mIdleTime = 1000;
    int mPatienceStep = 500;
    int mServiceTime = 500;
    int mToiletDelay = 1000;
    int mLeaveDelay = 300;
    int mAnimPauseTick = -1;
    int mAnimPauseLength = 300;
    int mCenterX = 0;
    int mCenterY = 0;
    int mBubbleX = 0; // need bubble's top-left
    int mBubbleY = 0;
    int mBubbleIconX = 0;
    int mBubbleIconY = 0;
    int mLeft = 0; // hit rectangle
    int mTop = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mAnimMode = 1; // idle animation mode 1..3
    int mFrame = 0;
    uint32_t mLastDrainTime = 0;    // millisecond tick of the last per-second drain; 0 none yet
    int mSide = 0;                  // 1 puts the need bubble right of the pet, anything else left
    DCapAnim* mGrownAnim = nullptr; // the shop view's, shown once the pet is grown
    DCapAnim* mMarkAnim = nullptr;  // the shop view's; a marked pet sells for more

    // The timings of level 0 and no kind.
    Pet() {}
    // theLevel is the player's mission number: higher levels ask sooner and lose patience faster.
    Pet(int theCell, int theKind, int theBreedIndex, int theSide, int theCenterX, int theCenterY,
        int theWidth, int theHeight, int theLevel, int theGrowthStep);

    // Kinds and breeds outside 1..4 leave the chances as they are.
    void SetNeedChances(int theKind, int theBreed);
    // The rectangle and the bubble around (theX, theY); the centre itself is not moved.
    void PlaceAround(int theX, int theY);

    // Rolls the next need from the chances; a roll past their sum keeps the state.
    void ChooseNeed();
    // Starts the service of the current need (the clean-up ends at once) and adds theReward to the
    // happiness, uncapped until the service ends.
    void FinishService(int theReward);
    // The left and top edges lie inside, the right and bottom ones outside.
    bool HitTest(int x, int y) const;
    // One tick at the mouse position: the drain, hover, needs, services and animation. The need's
    // sound goes through theApp when there is one.
    void Update(int theMouseX, int theMouseY, const StageManagement::Mission& theMission,
                Ovra::GameApp* theApp);

private:
    void AdvanceIdleFrame();
    void AdvancePlainFrame();
    void Pause() { mAnimPauseTick = mTick + mAnimPauseLength; }
    // theKindTwoPauses: kind 2 also pauses on its wrap. theHoldsModeTwo: a kind-1 pet in mode 2
    // leaves it only after frame 6.
    void WrapIdleFrame(bool theKindTwoPauses, bool theHoldsModeTwo);
    void Animate();
    int NeedSound() const;
};
