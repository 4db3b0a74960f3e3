// Turns one input event of the window into the window messages Windows would send for it.
// The translation is a pure function of the event and the keys and buttons held before it;
// InputEventFromSdl fills the event from an SDL event.
#pragma once

#include "platform/win32/Messages.h"

#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;

namespace platform
{
struct InputEvent
{
    enum class Kind
    {
        None,
        KeyDown,
        KeyUp,
        Text,
        MouseMove,
        ButtonDown,
        ButtonUp,
        Wheel,
        FocusGained,
        FocusLost,
        Minimized,
        Restored,
        Maximized,
        Moved,
        Exposed,
        Close,
        DisplayChanged,
    };
    // Mouse buttons, numbered as SDL numbers them.
    static constexpr int32_t BUTTON_LEFT = 1;
    static constexpr int32_t BUTTON_MIDDLE = 2;
    static constexpr int32_t BUTTON_RIGHT = 3;

    Kind mKind = Kind::None;
    int32_t mVirtualKey = 0; // keys; 0 for a key without a code
    bool mRightSide = false; // the right one of a pair of modifiers
    bool mRepeat = false;
    std::string mText; // UTF-8
    int32_t mX = 0;    // client position (mouse), window position (move)
    int32_t mY = 0;
    int32_t mButton = 0;
    int32_t mClicks = 1;
    int32_t mWheelNotches = 0; // positive away from the user
    int32_t mWidth = 0;        // client size for restore and maximise
    int32_t mHeight = 0;
};

struct HeldKeys
{
    bool mLeftShift = false;
    bool mRightShift = false;
    bool mLeftCtrl = false;
    bool mRightCtrl = false;
    bool mLeftAlt = false;
    bool mRightAlt = false;
    uint32_t mButtons = 0; // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON

    bool Shift() const { return mLeftShift || mRightShift; }
    bool Ctrl() const { return mLeftCtrl || mRightCtrl; }
    bool Alt() const { return mLeftAlt || mRightAlt; }
    bool operator==(const HeldKeys&) const = default;
};

struct WindowMessage
{
    UINT mMessage = WM_NULL;
    WPARAM mWParam = 0;
    LPARAM mLParam = 0;
    bool operator==(const WindowMessage&) const = default;
};

struct Translation
{
    std::vector<WindowMessage> mMessages;
    HeldKeys mHeld; // after the event
};

// Keys give their VK code (WM_SYSKEYDOWN/UP while Alt is held, for F10 and for Alt itself;
// repeats are key-downs), then WM_CHAR 8, 9, 13, 27 for Backspace, Tab, Enter, Esc and 1-26
// for Ctrl+letter. Text gives WM_CHAR per Windows-1252 character (others are dropped).
// Text typed with the left Alt alone held is WM_SYSCHAR; with the right Alt (AltGr) or with
// Ctrl and Alt together it is WM_CHAR. Focus loss forgets the held keys.
Translation TranslateEvent(const InputEvent& theEvent, const HeldKeys& theHeld);

// False for SDL events that have no input meaning here.
bool InputEventFromSdl(const SDL_Event& theSdlEvent, InputEvent* theEvent);
} // namespace platform
