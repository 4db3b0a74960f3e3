/*
 * Makes a dialog's image button, sized after its normal picture, and adds it as a child of the
 * dialog, which draws it.
 */
#include "brisklet/shell/DialogButton.h"

#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/ButtonWidget.h"

namespace Ovra
{
ButtonWidget* AddDialogButton(Widget* theDialog, ButtonListener* theListener, int theId, Image* theImage,
                              Image* theOverImage, Image* theDownImage, int x, int y)
{
    ButtonWidget* aButton = new ButtonWidget(theId, theListener);
    aButton->mButtonImage = theImage;
    aButton->mOverImage = theOverImage;
    aButton->mDownImage = theDownImage;
    aButton->mWantsHandCursor = true;
    // Without an image the button is 0 x 0 and cannot be clicked.
    aButton->Resize(x, y, theImage ? theImage->GetWidth() : 0, theImage ? theImage->GetHeight() : 0);
    // No-draw leaves the drawing to the dialog, so the button scales with the dialog's box.
    aButton->mNoAutoDraw = true;
    theDialog->AddWidget(aButton);
    return aButton;
}
} // namespace Ovra
