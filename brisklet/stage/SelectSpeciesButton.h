// A species button of a bed menu, with its four animal buttons placed around the bed.
#pragma once

#include "brisklet/stage/SelectAnimalButton.h"

#include <vector>

class SelectSpeciesButton
{
public:
    int mIndex = 0; // 0..3: pet kind 1, 4, 2, 3
    int mHover = 0;
    std::vector<SelectAnimalButton> mAnimalButtons;
    int mWidth = 0;
    int mHeight = 0;
    int mLeft = 0;
    int mTop = 0;
    int mX = 0; // centre
    int mY = 0;
    bool mShown = true;
    bool mDisabled = false;
    int mBedX = 0; // centre of the bed the button belongs to
    int mBedY = 0;

    SelectSpeciesButton() {}
    SelectSpeciesButton(int theWidth, int theHeight, int theX, int theY, int theIndex, int theBedX,
                        int theBedY);

    void CreateAnimalButtons();
    // All four edges lie outside the button.
    bool Contains(int x, int y) const;
    void UpdateHover(int x, int y);
};
