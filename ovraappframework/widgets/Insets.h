// Four margins: a widget's mouse insets, a dialog's borders.
#pragma once

namespace Ovra
{
class Insets
{
public:
    int mLeft = 0;
    int mTop = 0;
    int mRight = 0;
    int mBottom = 0;

    Insets() = default;
    Insets(int theLeft, int theTop, int theRight, int theBottom)
        : mLeft(theLeft), mTop(theTop), mRight(theRight), mBottom(theBottom)
    {
    }
};
} // namespace Ovra
