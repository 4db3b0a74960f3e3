// The system caret: one per program, owned by a window, placed in its client coordinates.
// Nothing draws it here; it keeps its state and moves the text-input area (where an input
// method opens its window) to itself while shown. Main thread only.
#pragma once

#include "platform/win32/WinDefs.h"

typedef struct OvraBitmap* HBITMAP;

// Replaces any caret; the new one is hidden at (0, 0). FALSE for a null window.
BOOL CreateCaret(HWND theWindow, HBITMAP theBitmap, int32_t theWidth, int32_t theHeight);
// FALSE without a caret.
BOOL SetCaretPos(int32_t theX, int32_t theY);
// Hiding counts: a caret hidden twice needs two ShowCaret calls. FALSE without a caret or
// when theWindow does not own it.
BOOL ShowCaret(HWND theWindow);
BOOL HideCaret(HWND theWindow);
// FALSE without a caret.
BOOL DestroyCaret();

namespace platform
{
struct CaretState
{
    bool mExists = false;
    HWND mWindow = nullptr;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mVisible = false;
};

CaretState GetCaretState();
} // namespace platform
