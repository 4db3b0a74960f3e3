/*
 * Places a species button by its centre and, on construction, builds its four animal buttons at
 * fixed offsets around its bed's centre. It also keeps a 0/1 hover flag by strict containment.
 */
#include "brisklet/stage/SelectSpeciesButton.h"

#include "brisklet/stage/BedMenuLayout.h"

SelectSpeciesButton::SelectSpeciesButton(int theWidth, int theHeight, int theX, int theY, int theIndex,
                                         int theBedX, int theBedY)
    : mIndex(theIndex), mWidth(theWidth), mHeight(theHeight), mLeft(theX - theWidth / 2),
      mTop(theY - theHeight / 2), mX(theX), mY(theY), mBedX(theBedX), mBedY(theBedY)
{
    CreateAnimalButtons();
}

void SelectSpeciesButton::CreateAnimalButtons()
{
    // Each call appends four buttons, breeds 0..3, without clearing earlier ones. Each carries
    // this button's index, so its species can be worked out from the button alone.
    for (int aBreed = 0; aBreed < 4; ++aBreed)
    {
        const BedMenuOffset& anOffset = ANIMAL_BUTTON_OFFSETS[aBreed];
        mAnimalButtons.emplace_back(BED_MENU_BUTTON_SIZE, BED_MENU_BUTTON_SIZE, mBedX + anOffset.mDX,
                                    mBedY + anOffset.mDY, aBreed, mIndex);
    }
}

bool SelectSpeciesButton::Contains(int x, int y) const
{
    return mLeft < x && x < mLeft + mWidth && mTop < y && y < mTop + mHeight;
}

void SelectSpeciesButton::UpdateHover(int x, int y)
{
    mHover = Contains(x, y) ? 1 : 0;
}
