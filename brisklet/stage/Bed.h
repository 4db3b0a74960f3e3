// A bed on the shop floor: where the player places a pet, with the two-level menu of species and
// animal buttons by which the pet is chosen. The pet belongs to the stage's pet list.
#pragma once

#include "brisklet/stage/FloorObject.h"
#include "brisklet/stage/SelectSpeciesButton.h"
#include "brisklet/stage/ShopVocabulary.h"

#include <vector>

class Pet;

class Bed : public FloorObject
{
public:
    int mFacing = 0;    // handed to the pet: 1 puts its need bubble on the right
    int mFixedKind = 0; // 0: the player chooses the species
    int mMenuState = MENU_CLOSED;
    int mHover = HOVER_NONE;
    bool mOccupied = false;
    Pet* mPet = nullptr;
    std::vector<SelectSpeciesButton> mSpeciesButtons;
    int mLeft = 0;
    int mTop = 0;
    int mWidth = 0;
    int mHeight = 0;

    // No buttons; the cages build on this.
    Bed() {}
    Bed(int theCell, int theAccessCell, int theX, int theY, int theFacing, int theFixedKind);
    ~Bed() {}

    void CreateSpeciesButtons();
    // The left and top edges lie inside, the right and bottom ones outside.
    bool Contains(int x, int y) const;
    // Hover 2 (pressed) is left for the click handler to reset.
    void UpdateHover(int x, int y);
    // Empties the bed; the pet itself is not touched.
    void Clear();
};
