// The check box: an on/off state shown with two images, two parts of one image or a drawn
// box with a cross. Any mouse button toggles it on the press; it reports to an optional
// CheckboxListener under its id.
#pragma once

#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/Rect.h"
#include "ovraappframework/widgets/Widget.h"

namespace Ovra
{
class CheckboxListener;
class Image;

class Checkbox : public Widget
{
public:
    CheckboxListener* mListener; // not owned; may be null
    int mId;
    bool mChecked;
    // With mCheckedRect's width set, mUncheckedImage holds both looks. Not owned.
    Image* mUncheckedImage;
    Image* mCheckedImage;
    TRectangle<int> mCheckedRect;
    TRectangle<int> mUncheckedRect;
    Color mFrameColor;
    Color mFillColor;
    Color mCrossColor;

    Checkbox(Image* theUncheckedImage, Image* theCheckedImage, int theId, CheckboxListener* theListener);
    ~Checkbox() override;

    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int theBtnNum, int theClickCount) override;
    void MouseDown(int x, int y, int theClickCount) override;

    // Reports also when the state does not change.
    virtual void SetChecked(bool isChecked, bool tellListener = true);
    virtual bool IsChecked();
};
} // namespace Ovra
