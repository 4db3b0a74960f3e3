// SDL's text-input area: where an input method places its window, in the client
// coordinates of the window that has the keyboard focus.
#pragma once

#include "platform/win32/WinDefs.h"

namespace platform
{
// Does nothing with SDL while its video subsystem is down; the area is kept either way.
void SetTextInputArea(HWND theWindow, int32_t theX, int32_t theY, int32_t theWidth, int32_t theHeight);
// The last area set (left, top, right, bottom); all zero before any.
RECT GetTextInputArea();
} // namespace platform
