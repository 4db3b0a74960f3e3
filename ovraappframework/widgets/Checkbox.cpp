/*
 * Keeps a check box's on/off state and draws it. MouseDown toggles the state on any press, and
 * SetChecked sets it from code. Either one can tell the listener and then repaints.
 */
#include "ovraappframework/widgets/Checkbox.h"

#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/widgets/CheckboxListener.h"

namespace Ovra
{
Checkbox::Checkbox(Image* theUncheckedImage, Image* theCheckedImage, int theId, CheckboxListener* theListener)
    : mListener(theListener), mId(theId), mChecked(false), mUncheckedImage(theUncheckedImage),
      mCheckedImage(theCheckedImage), mFrameColor(255, 255, 255), mFillColor(80, 80, 80),
      mCrossColor(255, 255, 0)
{
    mWantsHandCursor = true;
}

Checkbox::~Checkbox() = default;

void Checkbox::SetChecked(bool isChecked, bool tellListener)
{
    mChecked = isChecked;
    // With tellListener false, the state only changes and repaints.
    if (tellListener && mListener != nullptr)
        mListener->CheckboxChecked(mId, mChecked);
    MarkDirty();
}

bool Checkbox::IsChecked()
{
    return mChecked;
}

void Checkbox::Draw(Graphics* g)
{
    Widget::Draw(g);

    // Two whole images need both set with a zero rectangle width. A set width draws a part of the
    // unchecked image. With no images, the box is drawn. One image alone with a zero width draws
    // nothing.
    if (mCheckedRect.mWidth == 0 && mCheckedImage != nullptr && mUncheckedImage != nullptr)
        g->DrawImage(mChecked ? mCheckedImage : mUncheckedImage, 0, 0);
    else if (mCheckedRect.mWidth != 0 && mUncheckedImage != nullptr)
        g->DrawImage(mUncheckedImage, 0, 0, mChecked ? mCheckedRect : mUncheckedRect);
    else if (mUncheckedImage == nullptr && mCheckedImage == nullptr)
    {
        g->SetColor(mFrameColor);
        g->FillRect(0, 0, mWidth, mHeight);
        g->SetColor(mFillColor);
        g->FillRect(1, 1, mWidth - 2, mHeight - 2);
        if (mChecked)
        {
            g->SetColor(mCrossColor);
            // For a 10x10 box the diagonals run from (1,1) to (8,8) and from (9,1) to (1,8).
            g->DrawLine(1, 1, mWidth - 2, mHeight - 2);
            g->DrawLine(mWidth - 1, 1, 1, mHeight - 2);
        }
    }
}

void Checkbox::MouseDown(int x, int y, int theBtnNum, int theClickCount)
{
    Widget::MouseDown(x, y, theBtnNum, theClickCount);
    // Toggles on the press of any button, not on release.
    mChecked = !mChecked;
    if (mListener != nullptr)
        mListener->CheckboxChecked(mId, mChecked);
    MarkDirty();
}

void Checkbox::MouseDown(int x, int y, int theClickCount)
{
    Widget::MouseDown(x, y, theClickCount);
}
} // namespace Ovra
