// What the widget toolkit asks of the application it runs in: the mouse cursor, whether
// the display is 3-D accelerated, and a system font for controls that were given none.
// The application implements it and hands it to the widget manager. Every caller treats
// a null host as "no cursor change, not accelerated, no font", and as the defaults of the
// text-entry services below: no clipboard, no Tablet PC, extended characters allowed.
#pragma once

#include "platform/win32/WinDefs.h"

#include <string>

namespace Ovra
{
class DDInterface;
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

    // What text entry asks for. The clipboard's text is Windows-1252.
    virtual void CopyToClipboard(const std::string&) {}
    virtual std::string GetClipboard() { return std::string(); }
    // The system caret is driven only on a Tablet PC, for its handwriting panel.
    virtual bool IsTabletPC() { return false; }
    // Typed codes above 127 are accepted while this holds.
    virtual bool AllowsExtendedChars() { return true; }
    virtual HWND GetMainWindow() { return nullptr; }
    virtual int GetAppWidth() { return 0; }
    virtual int GetAppHeight() { return 0; }
    // What an embedded control asks for: whether the application window has the focus, a
    // cursor shown in place of the numbered one (null clears it) and the display its
    // offscreen images belong to (null: the current one).
    virtual bool HasFocus() { return true; }
    virtual void SetOverrideCursor(HCURSOR) {}
    virtual DDInterface* GetDDInterface() { return nullptr; }
};
} // namespace Ovra
