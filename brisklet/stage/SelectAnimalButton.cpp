/*
 * Places an animal button by its centre and reports whether a point lies strictly inside it,
 * keeping a 0/1 hover flag.
 */
#include "brisklet/stage/SelectAnimalButton.h"

// Halving truncates, so a width of 33 at x 100 gives a left edge of 84.
SelectAnimalButton::SelectAnimalButton(int theWidth, int theHeight, int theX, int theY, int theBreedIndex,
                                       int theSpeciesIndex)
    : mBreedIndex(theBreedIndex), mSpeciesIndex(theSpeciesIndex), mWidth(theWidth), mHeight(theHeight),
      mLeft(theX - theWidth / 2), mTop(theY - theHeight / 2), mX(theX), mY(theY)
{
}

bool SelectAnimalButton::Contains(int x, int y) const
{
    return mLeft < x && x < mLeft + mWidth && mTop < y && y < mTop + mHeight;
}

void SelectAnimalButton::UpdateHover(int x, int y)
{
    mHover = Contains(x, y) ? 1 : 0;
}
