// A dialog's push button. With a component image it draws every look from that one image
// as a nine-part box (whole, or the state rectangles as source rectangles inside it) and
// shifts while pressed; without one it draws as a plain button.
#pragma once

#include "ovraappframework/widgets/ButtonWidget.h"

namespace Ovra
{
class DialogButton : public ButtonWidget
{
public:
    Image* mComponentImage; // not owned; may be null
    int mTranslateX;        // shift of the drawing while pressed
    int mTranslateY;
    int mTextOffsetX; // the label's offset from its centred place
    int mTextOffsetY;

    DialogButton(Image* theComponentImage, int theId, ButtonListener* theListener);
    ~DialogButton() override;

    void Draw(Graphics* g) override;
};
} // namespace Ovra
