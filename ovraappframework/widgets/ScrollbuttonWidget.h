// The arrow button at either end of a scroll bar: a grey bevelled face with a small
// triangle. Input and reports are the plain button's.
#pragma once

#include "ovraappframework/widgets/ButtonWidget.h"

namespace Ovra
{
class ScrollbuttonWidget : public ButtonWidget
{
public:
    bool mHorizontal; // the arrow points left or right
    // 3 and 4 force a horizontal arrow; 1 turns a vertical arrow up and 3 a horizontal
    // one left. Otherwise mHorizontal gives the axis and the id the direction (0 up or
    // left, anything else down or right).
    int mArrowType;

    ScrollbuttonWidget(int theId, ButtonListener* theListener, int theArrowType);
    ~ScrollbuttonWidget() override;

    void Draw(Graphics* g) override;
};
} // namespace Ovra
