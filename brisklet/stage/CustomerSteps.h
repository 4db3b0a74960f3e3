// What a customer does in one update, by type and state: how its frame moves on, when its tick
// counts, whether its patience drains, and the one thing it does besides. NPC::Update reads the
// row for the customer's type and state; a state a type never takes does nothing.
#pragma once

#include "brisklet/stage/ShopVocabulary.h"

#include <cstdint>

constexpr int WALK_LAST_FRAME = 14;

// How the frame moves on, up to a last frame.
enum class FrameRule : uint8_t
{
    NONE,
    REST,     // a cycle, then a rest of mPauseLength ticks
    CYCLE,    // a plain cycle
    LOOP,     // a cycle that waits out an earlier rest without starting one
    RUN_ONCE, // one run that holds its last frame
};

// A last frame taken from the look's row of the frame table: its waiting or its angry column.
constexpr int LOOK_WAITING_LAST = -1;
constexpr int LOOK_ANGRY_LAST = -2;

struct FrameStep
{
    FrameRule mRule = FrameRule::NONE;
    int mLast = 0;
    int mPeriod = FRAME_TICKS; // RUN_ONCE only
};

constexpr FrameStep NO_FRAMES = {};
constexpr FrameStep RestTo(int theLast)
{
    return {FrameRule::REST, theLast};
}
constexpr FrameStep CycleTo(int theLast)
{
    return {FrameRule::CYCLE, theLast};
}
constexpr FrameStep LoopTo(int theLast)
{
    return {FrameRule::LOOP, theLast};
}
constexpr FrameStep RunOnceTo(int thePeriod, int theLast)
{
    return {FrameRule::RUN_ONCE, theLast, thePeriod};
}
constexpr FrameStep WALK_FRAMES = CycleTo(WALK_LAST_FRAME);

// What else the customer does after its frame and tick.
enum class CustomerAction : uint8_t
{
    NONE,
    WALK,          // along its points to the chair
    WALK_WITH_BAR, // and the needle follows the bar
    HOVER,         // the mouse over it shows
    SWEEP_NEEDLE,
    FREE_SPIN, // the wheel turns until clicked
    SLOW_WHEEL,
};

enum CustomerStepFlag : unsigned
{
    TICK_BEFORE = 1, // the tick counts before the frame moves
    TICK_AFTER = 2,  // the tick counts after the frame moves
    ACT_SOUND = 4,   // the acting sound on frame 0, before anything moves
    DRAINS = 8,      // patience drains
    BY_LOOK = 16,    // frames for a look with its own row; the wheel look takes the wheel customer's
    LEAVE_NEXT = 32, // leaves when the current step ends
};

struct CustomerStep
{
    FrameStep mCalm; // patience above NPC::ANGRY_PATIENCE
    FrameStep mAngry;
    unsigned mFlags = 0; // no tick flag: the state does nothing for the type
    CustomerAction mAction = CustomerAction::NONE;
};

namespace customer_steps
{
using A = CustomerAction;
constexpr CustomerStep UNUSED = {};
constexpr CustomerStep LEAVING = {NO_FRAMES, NO_FRAMES, TICK_BEFORE | LEAVE_NEXT};
constexpr CustomerStep WALK = {WALK_FRAMES, WALK_FRAMES, TICK_BEFORE, A::WALK};
constexpr CustomerStep WALK_WITH_BAR = {WALK_FRAMES, WALK_FRAMES, TICK_BEFORE, A::WALK_WITH_BAR};
} // namespace customer_steps

// By customer type, then state: waiting, walking, (2), leaving later, leaving, attended, wheel
// slowing, paid, acting.
constexpr CustomerStep CUSTOMER_STEPS[NUM_CUSTOMER_TYPES][NUM_CUSTOMER_STATES] = {
    // supply buyer
    {
        {RestTo(LOOK_WAITING_LAST), RestTo(LOOK_ANGRY_LAST), TICK_AFTER | DRAINS},
        customer_steps::WALK,
        customer_steps::UNUSED,
        {CycleTo(LOOK_ANGRY_LAST), CycleTo(LOOK_ANGRY_LAST), TICK_AFTER | LEAVE_NEXT},
        customer_steps::LEAVING,
        customer_steps::UNUSED,
        customer_steps::UNUSED,
        {CycleTo(24), CycleTo(24), TICK_BEFORE},
        customer_steps::UNUSED,
    },
    // pet buyer
    {
        {RestTo(LOOK_WAITING_LAST), RestTo(LOOK_ANGRY_LAST), TICK_AFTER | DRAINS | BY_LOOK,
         CustomerAction::HOVER},
        customer_steps::WALK,
        customer_steps::UNUSED,
        {CycleTo(LOOK_ANGRY_LAST), CycleTo(LOOK_ANGRY_LAST), TICK_AFTER | LEAVE_NEXT | BY_LOOK},
        customer_steps::LEAVING,
        customer_steps::UNUSED,
        customer_steps::UNUSED,
        {CycleTo(24), CycleTo(24), TICK_BEFORE | LEAVE_NEXT},
        customer_steps::UNUSED,
    },
    // target bar
    {
        {RestTo(34), CycleTo(14), TICK_AFTER | DRAINS},
        customer_steps::WALK_WITH_BAR,
        customer_steps::UNUSED,
        {CycleTo(14), CycleTo(14), TICK_BEFORE | LEAVE_NEXT},
        customer_steps::LEAVING,
        {RestTo(34), RestTo(34), TICK_BEFORE, CustomerAction::SWEEP_NEEDLE},
        customer_steps::UNUSED,
        {RestTo(34), RestTo(34), TICK_BEFORE | LEAVE_NEXT},
        {RunOnceTo(7, 37), RunOnceTo(7, 37), TICK_BEFORE | ACT_SOUND | LEAVE_NEXT},
    },
    // three targets
    {
        {RestTo(39), RestTo(29), TICK_AFTER | DRAINS},
        customer_steps::WALK_WITH_BAR,
        customer_steps::UNUSED,
        {CycleTo(29), CycleTo(29), TICK_BEFORE | LEAVE_NEXT},
        customer_steps::LEAVING,
        {RestTo(39), RestTo(39), TICK_AFTER, CustomerAction::SWEEP_NEEDLE},
        customer_steps::UNUSED,
        {RestTo(39), RestTo(39), TICK_BEFORE | LEAVE_NEXT},
        {LoopTo(19), LoopTo(19), TICK_BEFORE | ACT_SOUND | LEAVE_NEXT},
    },
    // click count
    {
        {RestTo(34), CycleTo(14), TICK_AFTER | DRAINS},
        customer_steps::WALK_WITH_BAR,
        customer_steps::UNUSED,
        {CycleTo(14), CycleTo(14), TICK_AFTER | LEAVE_NEXT},
        customer_steps::LEAVING,
        {RestTo(34), RestTo(34), TICK_BEFORE},
        customer_steps::UNUSED,
        {RestTo(34), RestTo(34), TICK_AFTER | LEAVE_NEXT},
        {RunOnceTo(5, 19), RunOnceTo(5, 19), TICK_BEFORE | ACT_SOUND | LEAVE_NEXT},
    },
    // wheel
    {
        {RestTo(34), CycleTo(29), TICK_AFTER | DRAINS},
        customer_steps::WALK,
        customer_steps::UNUSED,
        {CycleTo(29), CycleTo(29), TICK_AFTER | LEAVE_NEXT},
        customer_steps::LEAVING,
        {CycleTo(29), CycleTo(29), TICK_BEFORE, CustomerAction::FREE_SPIN},
        {CycleTo(29), CycleTo(29), TICK_BEFORE, CustomerAction::SLOW_WHEEL},
        {NO_FRAMES, NO_FRAMES, TICK_BEFORE | LEAVE_NEXT},
        {NO_FRAMES, NO_FRAMES, TICK_BEFORE},
    },
};

// What a new customer of each type keeps of its wishes, how its look is chosen, its targets and
// how long its scene lasts.
enum class LookRule : uint8_t
{
    PLAIN,  // look 1
    RANDOM, // one of the mission's looks
    WHEEL,
};
enum class TargetRule : uint8_t
{
    NONE,
    DRAWN, // one to four distinct quarters of the bar
    THREE, // three fixed targets
};
struct CustomerKind
{
    bool mKeepsSupply;
    bool mKeepsPetWish;
    LookRule mLook;
    TargetRule mTargets;
    int mActDelay; // 0 keeps the customer's own
};
constexpr CustomerKind CUSTOMER_KINDS[NUM_CUSTOMER_TYPES] = {
    {true, false, LookRule::RANDOM, TargetRule::NONE, 0},    // supply buyer
    {false, true, LookRule::RANDOM, TargetRule::NONE, 0},    // pet buyer
    {false, false, LookRule::PLAIN, TargetRule::DRAWN, 300}, // target bar
    {false, false, LookRule::PLAIN, TargetRule::THREE, 0},   // three targets
    {false, false, LookRule::PLAIN, TargetRule::NONE, 0},    // click count
    {false, true, LookRule::WHEEL, TargetRule::NONE, 0},     // wheel
};
// A type out of range wishes for nothing.
constexpr CustomerKind UNKNOWN_CUSTOMER_KIND = {false, false, LookRule::PLAIN, TargetRule::NONE, 0};
