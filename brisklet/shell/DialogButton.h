// The game dialogs' image buttons: made, placed and sized after their picture, reporting to
// the dialog, drawn only by it (scaled with its box).
#pragma once

namespace Ovra
{
class ButtonListener;
class ButtonWidget;
class Image;
class Widget;

// A button theId with the three looks, the hand cursor, at (x, y) as large as theImage (0 x 0
// without one), added as a child of theDialog; no-draw set.
ButtonWidget* AddDialogButton(Widget* theDialog, ButtonListener* theListener, int theId, Image* theImage,
                              Image* theOverImage, Image* theDownImage, int x, int y);
} // namespace Ovra
