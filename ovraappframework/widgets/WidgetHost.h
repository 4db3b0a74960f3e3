// What the widget toolkit asks of the application it runs in: the mouse cursor, whether
// the display is 3-D accelerated, and a system font for controls that were given none.
// The application implements it and hands it to the widget manager. Every caller treats
// a null host as "no cursor change, not accelerated, no font".
#pragma once

#include <string>

namespace Ovra
{
class Font;

// The cursor numbers the application shows (an image or a system cursor each).
enum CursorNumber
{
    CURSOR_ARROW = 0,
    CURSOR_HAND = 1,
    CURSOR_DRAG = 2,
    CURSOR_IBEAM = 3,
    CURSOR_NO = 4,
    CURSOR_SIZE_ALL = 5,
    CURSOR_SIZE_NESW = 6,
    CURSOR_SIZE_NS = 7,
    CURSOR_SIZE_NWSE = 8,
    CURSOR_SIZE_WE = 9,
    CURSOR_WAIT = 10,
    CURSOR_HIDDEN = 11,
    CURSOR_CUSTOM = 12,
    // Older names of three of them.
    CURSOR_POINTER = CURSOR_ARROW,
    CURSOR_DRAGGING = CURSOR_DRAG,
    CURSOR_TEXT = CURSOR_IBEAM,
};
using CursorNum = CursorNumber;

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
