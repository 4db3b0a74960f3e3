// The pictures and placements the shop floor's keeper, pet, customer and effect drawing read,
// as data: image ids of the application's loading list (-1 for none).
#pragma once

#include "brisklet/shell/LoadingList.h"
#include "brisklet/stage/ShopVocabulary.h"

namespace ViewManagement
{
using Ovra::LoadingImageId;
constexpr int NO_IMAGE = -1;

// Supply kinds 1..6 in order; a hand value 7 is a mess.
constexpr int SUPPLY_ICONS[6] = {Ovra::IMG_ITEM_0033, Ovra::IMG_ITEM_0034, Ovra::IMG_ITEM_0035,
                                 Ovra::IMG_ITEM_0036, Ovra::IMG_ITEM_0037, Ovra::IMG_ITEM_0038};
constexpr int MESS_ITEM = 7;

// --- Keeper ---

enum KeeperHands
{
    HANDS_EMPTY,
    HANDS_RIGHT,
    HANDS_LEFT,
    HANDS_BOTH,
    NUM_KEEPER_HANDS
};

// What is drawn, in order, for a walking direction.
enum KeeperLayer
{
    LAYER_BODY,
    LAYER_RIGHT,
    LAYER_LEFT
};

struct KeeperDirection
{
    int mAngle;
    int mRightX, mRightY;
    bool mRightAfter; // drawn over the body
    int mLeftX, mLeftY;
    bool mLeftAfter;
    KeeperLayer mBothOrder[3];   // both hands full
    int mWalk[NUM_KEEPER_HANDS]; // body strip by hands
};

// Directions 1..8.
constexpr KeeperDirection KEEPER_DIRECTIONS[8] = {
    {180,
     14,
     -80,
     true,
     8,
     -90,
     false,
     {LAYER_LEFT, LAYER_BODY, LAYER_RIGHT},
     {Ovra::IMG_CHAR_0001_WALK_180, Ovra::IMG_CHAR_0001_WALK_R_180, Ovra::IMG_CHAR_0001_WALK_L_180,
      Ovra::IMG_CHAR_0001_WALK_LR_180}},
    {135,
     24,
     -88,
     false,
     -40,
     -90,
     false,
     {LAYER_LEFT, LAYER_RIGHT, LAYER_BODY},
     {Ovra::IMG_CHAR_0001_WALK_135, Ovra::IMG_CHAR_0001_WALK_R_135, Ovra::IMG_CHAR_0001_WALK_L_135,
      Ovra::IMG_CHAR_0001_WALK_LR_135}},
    {90,
     16,
     -88,
     false,
     -56,
     -88,
     false,
     {LAYER_RIGHT, LAYER_LEFT, LAYER_BODY},
     {Ovra::IMG_CHAR_0001_WALK_90, Ovra::IMG_CHAR_0001_WALK_R_90, Ovra::IMG_CHAR_0001_WALK_L_90,
      Ovra::IMG_CHAR_0001_WALK_LR_90}},
    {45,
     -40,
     -88,
     false,
     -56,
     -88,
     false,
     {LAYER_RIGHT, LAYER_LEFT, LAYER_BODY},
     {Ovra::IMG_CHAR_0001_WALK_45, Ovra::IMG_CHAR_0001_WALK_R_45, Ovra::IMG_CHAR_0001_WALK_L_45,
      Ovra::IMG_CHAR_0001_WALK_LR_45}},
    {0,
     -44,
     -88,
     false,
     -50,
     -80,
     true,
     {LAYER_RIGHT, LAYER_BODY, LAYER_LEFT},
     {Ovra::IMG_CHAR_0001_WALK_0, Ovra::IMG_CHAR_0001_WALK_R_0, Ovra::IMG_CHAR_0001_WALK_L_0,
      Ovra::IMG_CHAR_0001_WALK_LR_0}},
    {315,
     -50,
     -70,
     true,
     -2,
     -60,
     true,
     {LAYER_BODY, LAYER_RIGHT, LAYER_LEFT},
     {Ovra::IMG_CHAR_0001_WALK_315, Ovra::IMG_CHAR_0001_WALK_R_315, Ovra::IMG_CHAR_0001_WALK_L_315,
      Ovra::IMG_CHAR_0001_WALK_LR_315}},
    {270,
     -52,
     -80,
     true,
     20,
     -80,
     true,
     {LAYER_BODY, LAYER_RIGHT, LAYER_LEFT},
     {Ovra::IMG_CHAR_0001_WALK_270, Ovra::IMG_CHAR_0001_WALK_R_270, Ovra::IMG_CHAR_0001_WALK_L_270,
      Ovra::IMG_CHAR_0001_WALK_LR_270}},
    {225,
     -30,
     -60,
     true,
     24,
     -70,
     true,
     {LAYER_BODY, LAYER_LEFT, LAYER_RIGHT},
     {Ovra::IMG_CHAR_0001_WALK_225, Ovra::IMG_CHAR_0001_WALK_R_225, Ovra::IMG_CHAR_0001_WALK_L_225,
      Ovra::IMG_CHAR_0001_WALK_LR_225}},
};
// Standing with items, and walking without a direction, face 270 degrees.
constexpr int KEEPER_STILL_DIRECTION = 7;
// The left icon of a keeper walking without a direction, left hand only.
constexpr int KEEPER_NO_DIRECTION_LEFT_X = 8;
constexpr int KEEPER_NO_DIRECTION_LEFT_Y = -20;

// --- Pets ---

// By kind 1..4 and breed index 0..3.
constexpr int SPECIES_IMAGES[4][4] = {
    {Ovra::IMG_ITEM_0135, Ovra::IMG_ITEM_0136, Ovra::IMG_ITEM_0134, Ovra::IMG_ITEM_0133},
    {Ovra::IMG_ITEM_0144, Ovra::IMG_ITEM_0143, Ovra::IMG_ITEM_0142, Ovra::IMG_ITEM_0141},
    {Ovra::IMG_ITEM_0137, Ovra::IMG_ITEM_0139, Ovra::IMG_ITEM_0140, Ovra::IMG_ITEM_0138},
    {Ovra::IMG_ITEM_0146, Ovra::IMG_ITEM_0145, Ovra::IMG_ITEM_0147, Ovra::IMG_ITEM_0148},
};
// A bed's species menu by button 0..3 (BUTTON_KIND gives the kind whose breeds its animal menu
// shows).
constexpr int SPECIES_MENU_IMAGES[4] = {Ovra::IMG_ITEM_0129, Ovra::IMG_ITEM_0132, Ovra::IMG_ITEM_0131,
                                        Ovra::IMG_ITEM_0130};
// The supply a need 3..8 asks for.
constexpr int NEED_SUPPLIES[6] = {1, 2, 3, 5, 6, 4};

struct GrowthRange
{
    int mFrom, mTo; // growth, inclusive
    int mStage;
};
constexpr GrowthRange GROWTH_RANGES[3] = {{34, 65, 1}, {66, 99, 2}, {100, 0x7fffffff, 3}};

// --- Customers ---

// What a customer shows in a state.
enum CustomerRole
{
    ROLE_NONE,
    ROLE_WAITING, // angry at patience 3000 or below, else stand
    ROLE_STAND,
    ROLE_WALK,
    ROLE_HAPPY,
    ROLE_ANGRY,
    ROLE_ACTING,
    ROLE_STILL,
    ROLE_LOOK0_STILL, // the still picture, for look 0 only
    ROLE_BESIDE_PET,  // the acting strip in the cell beside the pet acted on
};

// By type 0..5 and state 0..8.
constexpr CustomerRole CUSTOMER_ROLES[NUM_CUSTOMER_TYPES][NUM_CUSTOMER_STATES] = {
    {ROLE_WAITING, ROLE_WALK, ROLE_NONE, ROLE_ANGRY, ROLE_NONE, ROLE_NONE, ROLE_NONE, ROLE_HAPPY, ROLE_NONE},
    {ROLE_WAITING, ROLE_WALK, ROLE_NONE, ROLE_ANGRY, ROLE_LOOK0_STILL, ROLE_NONE, ROLE_NONE, ROLE_HAPPY,
     ROLE_NONE},
    {ROLE_WAITING, ROLE_WALK, ROLE_NONE, ROLE_ANGRY, ROLE_NONE, ROLE_STAND, ROLE_NONE, ROLE_STAND,
     ROLE_BESIDE_PET},
    {ROLE_WAITING, ROLE_WALK, ROLE_NONE, ROLE_ANGRY, ROLE_NONE, ROLE_STAND, ROLE_NONE, ROLE_STAND,
     ROLE_BESIDE_PET},
    {ROLE_WAITING, ROLE_WALK, ROLE_NONE, ROLE_ANGRY, ROLE_NONE, ROLE_STILL, ROLE_NONE, ROLE_STAND,
     ROLE_ACTING},
    {ROLE_WAITING, ROLE_WALK, ROLE_NONE, ROLE_ANGRY, ROLE_NONE, ROLE_ACTING, ROLE_ACTING, ROLE_STILL,
     ROLE_NONE},
};

struct CustomerSprites
{
    int mStand, mWalk, mHappy, mAngry, mActing, mStill;
    bool mAllStill; // every role is one still picture, drawn whole
};

// The built-in looks 0, 1 and 9 of types 0 and 1.
constexpr CustomerSprites LOOK0_SPRITES = {Ovra::IMG_CHAR_0007,
                                           Ovra::IMG_CHAR_0007,
                                           Ovra::IMG_CHAR_0007,
                                           Ovra::IMG_CHAR_0007,
                                           NO_IMAGE,
                                           Ovra::IMG_CHAR_0007,
                                           true};
constexpr CustomerSprites LOOK1_SPRITES = {Ovra::IMG_CHAR_0002_STAND,
                                           Ovra::IMG_CHAR_0002_WALK,
                                           Ovra::IMG_CHAR_0002_HAPPY,
                                           Ovra::IMG_CHAR_0002_ANGRY,
                                           NO_IMAGE,
                                           NO_IMAGE,
                                           false};
constexpr CustomerSprites LOOK9_SPRITES = {Ovra::IMG_CHAR_0011_STAND,
                                           Ovra::IMG_CHAR_0011_WALK,
                                           Ovra::IMG_CHAR_0011_HAPPY,
                                           Ovra::IMG_CHAR_0011_ANGRY,
                                           NO_IMAGE,
                                           NO_IMAGE,
                                           false};
// Types 2..5, whatever their look.
constexpr CustomerSprites SPECIAL_SPRITES[4] = {
    {Ovra::IMG_CHAR_0010_STAND, Ovra::IMG_CHAR_0010_WALK, NO_IMAGE, Ovra::IMG_CHAR_0010_ANGRY,
     Ovra::IMG_CHAR_0010_SPEC, NO_IMAGE, false},
    {Ovra::IMG_CHAR_0008_STAND, Ovra::IMG_CHAR_0008_WALK, NO_IMAGE, Ovra::IMG_CHAR_0008_ANGRY,
     Ovra::IMG_CHAR_0008_SPEC, NO_IMAGE, false},
    {Ovra::IMG_CHAR_0009_STAND, Ovra::IMG_CHAR_0009_WALK, NO_IMAGE, Ovra::IMG_CHAR_0009_ANGRY,
     Ovra::IMG_CHAR_0009_SPEC, Ovra::IMG_CHAR_0009, false},
    {Ovra::IMG_CHAR_0011_STAND, Ovra::IMG_CHAR_0011_WALK, NO_IMAGE, Ovra::IMG_CHAR_0011_ANGRY,
     Ovra::IMG_CHAR_0011_SPEC, Ovra::IMG_CHAR_0011, false},
};

// --- Effect lists ---

constexpr int FX_IMAGES[10] = {
    Ovra::IMG_FX_PETTYPE,      Ovra::IMG_FX_PETKIND_DOG, Ovra::IMG_FX_PETKIND_WILD, Ovra::IMG_FX_PETKIND_FISH,
    Ovra::IMG_FX_PETKIND_BIRD, Ovra::IMG_CHAR_0011_FX,   Ovra::IMG_FX_EARNMONEY,    Ovra::IMG_FX_EVENTCLICK,
    Ovra::IMG_CHAR_0009_FX,    Ovra::IMG_TUT_CLICK_A};
constexpr int CARFX_IMAGES[2] = {Ovra::IMG_CHAR_0029, Ovra::IMG_CHAR_0012};

struct PetFXImage
{
    int mImage;
    bool mMirrors; // drawn mirrored when the record asks; else not drawn then
};
constexpr PetFXImage PETFX_IMAGES[21] = {
    {Ovra::IMG_FOOD_DOG, true},        {Ovra::IMG_FOOD_WILD, true},      {Ovra::IMG_FOOD_FISH, true},
    {Ovra::IMG_FOOD_BIRD, true},       {Ovra::IMG_TOY_DOG, true},        {Ovra::IMG_TOY_WILD, true},
    {Ovra::IMG_TOY_FISH, true},        {Ovra::IMG_TOY_BIRD, true},       {Ovra::IMG_SHOWER, false},
    {Ovra::IMG_MEDICATION, false},     {Ovra::IMG_TOILET_DOG, false},    {Ovra::IMG_TOILET_FISH, false},
    {Ovra::IMG_TOILET_BIRD, false},    {Ovra::IMG_TOILET_SNAKE, false},  {Ovra::IMG_TOILET_CLIMB, false},
    {Ovra::IMG_TOILET_TORTIES, false}, {Ovra::IMG_TOILET_FISH_2, false}, {Ovra::IMG_OUTLOOK_DOG, true},
    {Ovra::IMG_OUTLOOK_WILD, true},    {Ovra::IMG_OUTLOOK_FISH, true},   {Ovra::IMG_OUTLOOK_BIRD, true},
};
} // namespace ViewManagement
