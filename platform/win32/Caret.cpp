/*
 * Keeps the single caret in file-scope state, with a hide count that starts at 1 when the caret is
 * created, so a new caret stays hidden until ShowCaret. Each change ends in FollowCaret, which
 * recomputes visibility and, only while the caret is visible, moves the text-input area to it.
 */
#include "platform/win32/Caret.h"

#include "platform/sdl/SdlTextInput.h"

#include <algorithm>

namespace
{
platform::CaretState gCaret;
int32_t gHideCount = 0;

void FollowCaret()
{
    // The text-input area is given at least 1 x 1, because CreateCaret allows a width or height of
    // 0.
    gCaret.mVisible = gCaret.mExists && gHideCount == 0;
    if (gCaret.mVisible)
        platform::SetTextInputArea(gCaret.mWindow, gCaret.mX, gCaret.mY, std::max(gCaret.mWidth, 1),
                                   std::max(gCaret.mHeight, 1));
}
} // namespace

BOOL CreateCaret(HWND theWindow, HBITMAP, int32_t theWidth, int32_t theHeight)
{
    if (theWindow == nullptr)
        return FALSE;
    gCaret = platform::CaretState{};
    gCaret.mExists = true;
    gCaret.mWindow = theWindow;
    gCaret.mWidth = std::max(theWidth, 0);
    gCaret.mHeight = std::max(theHeight, 0);
    gHideCount = 1;
    FollowCaret();
    return TRUE;
}

BOOL SetCaretPos(int32_t theX, int32_t theY)
{
    if (!gCaret.mExists)
        return FALSE;
    gCaret.mX = theX;
    gCaret.mY = theY;
    FollowCaret();
    return TRUE;
}

BOOL ShowCaret(HWND theWindow)
{
    if (!gCaret.mExists || theWindow != gCaret.mWindow)
        return FALSE;
    if (gHideCount > 0)
        gHideCount--;
    FollowCaret();
    return TRUE;
}

BOOL HideCaret(HWND theWindow)
{
    if (!gCaret.mExists || theWindow != gCaret.mWindow)
        return FALSE;
    gHideCount++;
    FollowCaret();
    return TRUE;
}

BOOL DestroyCaret()
{
    if (!gCaret.mExists)
        return FALSE;
    // The text-input area is left where FollowCaret last put it.
    gCaret = platform::CaretState{};
    gHideCount = 0;
    return TRUE;
}

namespace platform
{
CaretState GetCaretState()
{
    return gCaret;
}
} // namespace platform
