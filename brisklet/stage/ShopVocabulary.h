// The shop's states and kinds, one name each, with the numbers the stage, its customers, pets
// and beds store. The members that hold them stay int (saved files, demos and tests read those
// bytes); these plain enums compare and assign with them as they are.
#pragma once

#include <numbers>

// Stage::mPhase: which view the stage shows. Only the playing day runs the simulation.
enum StagePhase : int
{
    PHASE_NONE = 0, // the phase-0 view slot, which nothing fills
    PHASE_BLOG = 1, // the travel-blog hub between days
    PHASE_TODAY_HITS = 2,
    PHASE_PET_SHOP = 3, // the pet-supplies shop
    PHASE_ITEM_COMBINATION = 4,
    PHASE_ITEM_SETUP = 5,
    PHASE_PLAYING = 6,
    PHASE_DAY_SUMMARY = 7,
    PHASE_START_OF_LEVEL = 8,
    PHASE_COMIC = 9,
};

// Stage::mResultState: the day's end, from the click that ends it to the summary.
enum ResultState : int
{
    RESULT_NONE = 0,
    RESULT_DAY_ENDED = 1,
    RESULT_ACKNOWLEDGED = 2, // clicked; the shop view shows the result
    RESULT_SCREEN_DUE = 3,   // the banner has finished: the summary comes next
};

// NPC::mHover, Pet::mHover and Bed::mHover.
enum HoverState : int
{
    HOVER_NONE = 0,
    HOVER_OVER = 1,    // under the mouse
    HOVER_DRAGGED = 2, // a customer or pet dragged, a bed pressed with a grown pet on it
};

// Stage::mLastActionKind: what the service streak last counted.
enum ActionKind : int
{
    ACTION_NONE = 0,
    ACTION_PET_SALE = 1,
    ACTION_CUSTOMER_SERVED = 2,
    ACTION_PET_SERVICE = 3,
};

// NPC::mType: how a customer is served.
enum CustomerType : int
{
    CUSTOMER_SUPPLY_BUYER = 0,
    CUSTOMER_PET_BUYER = 1,
    CUSTOMER_TARGET_BAR = 2,   // one to four targets
    CUSTOMER_THREE_TARGETS = 3, // a target bar with three targets
    CUSTOMER_CLICK_COUNT = 4,  // makes a scene when out of patience
    CUSTOMER_WHEEL = 5,
    NUM_CUSTOMER_TYPES = 6,
};

// NPC::mState. State 2 is never used.
enum CustomerState : int
{
    CUSTOMER_WAITING = 0, // on the chair, patience draining
    CUSTOMER_WALKING = 1,
    CUSTOMER_LEAVING_LATER = 3, // after another customer's scene
    CUSTOMER_LEAVING = 4,       // the spawner removes it
    CUSTOMER_ATTENDED = 5,      // at the counter with the keeper
    CUSTOMER_WHEEL_SLOWING = 6,
    CUSTOMER_PAID = 7, // leaves after a delay
    CUSTOMER_ACTING = 8, // a scene, or about to take a pet away
    NUM_CUSTOMER_STATES = 9,
};

// Pet::mKind, NPC::mWantedPetKind; 0 is no kind.
enum PetKind : int
{
    NO_PET_KIND = 0,
    FIRST_PET_KIND = 1,
    LAST_PET_KIND = 4,
};

// Pet::mState: a need (3..8), its service (need + 7) and the rest. States 1 and 2 are never used.
enum PetState : int
{
    PET_IDLE = 0,
    PET_NEED_FOOD = 3,
    PET_NEED_TOILET = 4,
    PET_NEED_TOY = 5,
    PET_NEED_MEDICINE = 6,
    PET_NEED_WASH = 7,
    PET_NEED_CARE = 8,
    PET_CLEAN_UP = 9, // the mess after the toilet waits for an empty hand
    PET_EATING = 10,
    PET_ON_TOILET = 11,
    PET_PLAYING = 12,
    PET_TAKING_MEDICINE = 13,
    PET_BEING_WASHED = 14,
    PET_CARED_FOR = 15,
    PET_LEAVING = 16,
};
constexpr int FIRST_PET_NEED = PET_NEED_FOOD;
constexpr int LAST_PET_NEED = PET_NEED_CARE;
constexpr int FIRST_PET_SERVICE = PET_EATING;
constexpr int LAST_PET_SERVICE = PET_CARED_FOR;
// A need's state plus this is its service's.
constexpr int SERVICE_OF_NEED = FIRST_PET_SERVICE - FIRST_PET_NEED;

// Bed::mMenuState: the bed's menu, open on an empty bed, or the pet it holds.
enum BedMenuState : int
{
    MENU_CLOSED = 0,
    MENU_SPECIES = 1,
    MENU_ANIMAL = 2, // 2..5: the animal menu of species button 0..3
    MENU_LAST_ANIMAL = 5,
    MENU_PET = 7, // a pet stands on the bed
};

// Customers' and pets' animations move on a frame every this many ticks.
constexpr int FRAME_TICKS = 5;

// A whole turn in radians: the day dial's hand and a customer's spinning wheel.
constexpr double TWO_PI = 2.0 * std::numbers::pi;
