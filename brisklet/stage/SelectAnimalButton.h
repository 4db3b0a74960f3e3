// One of the four animal buttons of a bed menu's species button; the breed is mBreedIndex + 1.
#pragma once

class SelectAnimalButton
{
public:
    int mBreedIndex = 0;
    int mSpeciesIndex = 0;
    int mHover = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mShown = true;
    bool mDisabled = false;
    int mLeft = 0;
    int mTop = 0;
    int mX = 0; // centre
    int mY = 0;

    SelectAnimalButton() {}
    SelectAnimalButton(int theWidth, int theHeight, int theX, int theY, int theBreedIndex,
                       int theSpeciesIndex);

    // All four edges lie outside the button.
    bool Contains(int x, int y) const;
    void UpdateHover(int x, int y);
};
