// What the widget toolkit asks of the application it runs in: the mouse cursor, whether
// the display is 3-D accelerated, and a system font for controls that were given none.
// The application implements it and hands it to the widget manager. Every caller treats
// a null host as "no cursor change, not accelerated, no font".
#pragma once

#include <string>

namespace Ovra
{
class Font;

enum CursorNum
{
    CURSOR_POINTER = 0,
    CURSOR_HAND = 1,
    CURSOR_DRAGGING = 2,
    CURSOR_TEXT = 3,
};

class WidgetHost
{
public:
    virtual ~WidgetHost() = default;

    // Selects the cursor by number and shows it at once.
    virtual void SetCursor(int theCursorNum) = 0;
    virtual bool Is3DAccelerated() = 0;
    // A new font the caller owns, or null when none can be made.
    virtual Font* CreateSysFont(const std::string& theFace, int thePointSize, int theCharSet, bool bold,
                                bool italic, bool underline) = 0;
};
} // namespace Ovra
