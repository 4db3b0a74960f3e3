/*
 * Places a bed's hit box centred on its point, builds its four species buttons, and tracks hover
 * and occupancy; Clear returns the bed to its empty state.
 */
#include "brisklet/stage/Bed.h"

#include "brisklet/stage/BedMenuLayout.h"

namespace
{
constexpr int BED_WIDTH = 80;
constexpr int BED_HEIGHT = 75;
} // namespace

// Integer halving centres the box: at (200, 100) it spans x 160..239 and y 63..137.
Bed::Bed(int theCell, int theAccessCell, int theX, int theY, int theFacing, int theFixedKind)
    : FloorObject(theCell, theAccessCell, theX, theY), mFacing(theFacing), mFixedKind(theFixedKind),
      mLeft(theX - BED_WIDTH / 2), mTop(theY - BED_HEIGHT / 2), mWidth(BED_WIDTH), mHeight(BED_HEIGHT)
{
    CreateSpeciesButtons();
}

void Bed::CreateSpeciesButtons()
{
    for (int anIndex = 0; anIndex < 4; ++anIndex)
    {
        const BedMenuOffset& anOffset = SPECIES_BUTTON_OFFSETS[anIndex];
        // Button 0 sits at (mX - 20, mY + 19); each button also gets its index and the bed centre.
        mSpeciesButtons.emplace_back(BED_MENU_BUTTON_SIZE, BED_MENU_BUTTON_SIZE, mX + anOffset.mDX,
                                     mY + anOffset.mDY, anIndex, mX, mY);
    }
}

bool Bed::Contains(int x, int y) const
{
    return mLeft <= x && x < mLeft + mWidth && mTop <= y && y < mTop + mHeight;
}

void Bed::UpdateHover(int x, int y)
{
    // Only NONE and OVER toggle here; any other hover value stays as it is.
    if (mHover == HOVER_NONE && Contains(x, y))
        mHover = HOVER_OVER;
    else if (mHover == HOVER_OVER && !Contains(x, y))
        mHover = HOVER_NONE;
}

void Bed::Clear()
{
    mMenuState = MENU_CLOSED;
    mHover = HOVER_NONE;
    mOccupied = false;
    mPet = nullptr;
}
