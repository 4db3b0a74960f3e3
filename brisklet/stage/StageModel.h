// What the stage views see of the stage simulation: include this one header. It declares the
// stage and the stage set, the mission record and every model record the views draw from
// (keeper, pets, customers and their spawner, beds with their menus, cages, chairs, item tables,
// supply shelf, floor grid).
//
// Views read these fields freely. They write only:
//   Stage::mResultState (3 when the day's banner has finished), Stage::mDayOver (the in-game
//   menu sets and clears it), Stage::mMoney, SupplyStation::mStock (the pet-supplies shop),
//   the service streak through StageView::AddPetFX (Stage::mStreakCount and mLastActionKind),
//   Keeper::mTargetCell and Keeper::mTargets (cleared by the view and the travel blog),
//   Pet::mGrowthStage, Pet::mGrownAnim and Pet::mFrame (reset past a strip's end).
#pragma once

#include "brisklet/stage/Bed.h"
#include "brisklet/stage/BedList.h"
#include "brisklet/stage/BedMenuLayout.h"
#include "brisklet/stage/CountryStage.h"
#include "brisklet/stage/CustomerChair.h"
#include "brisklet/stage/CustomerChairList.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/ItemTable.h"
#include "brisklet/stage/ItemTableList.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/MissionList.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/stage/NPCSpawner.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/stage/PetList.h"
#include "brisklet/stage/PetStorage.h"
#include "brisklet/stage/PetStorageList.h"
#include "brisklet/stage/ShopVocabulary.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/stage/StageRecords.h"
#include "brisklet/stage/StageSet.h"
#include "brisklet/stage/TrashBin.h"
