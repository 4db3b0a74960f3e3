// An underlined text link in one of two colours; it handles input as a button does and
// asks for the hand cursor.
#pragma once

#include "ovraappframework/widgets/ButtonWidget.h"

namespace Ovra
{
class HyperlinkWidget : public ButtonWidget
{
public:
    Color mColor;
    Color mOverColor;     // while hovered
    int mUnderlineSize;   // rows
    int mUnderlineOffset; // rows between the label's y and the first underline row

    HyperlinkWidget(int theId, ButtonListener* theButtonListener);
    ~HyperlinkWidget() override;

    // The same whether pressed, disabled or neither; nothing without a font.
    void Draw(Graphics* g) override;
    // The area behind the link is redrawn with it.
    void MouseEnter() override;
    void MouseLeave() override;
};
} // namespace Ovra
