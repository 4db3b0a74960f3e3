/*
 * Turns SDL events into Windows-style window messages in two steps. InputEventFromSdl reduces an
 * SDL_Event to a platform InputEvent. TranslateEvent turns one InputEvent, plus the held modifiers
 * and buttons, into the messages a window procedure expects. TranslateEvent returns the new held
 * state with its messages, and the caller must pass that state into the next call so modifiers and
 * button flags carry across events. Key presses can add a character message after the key message.
 */
#include "platform/sdl/EventTranslator.h"

#include "platform/sdl/VirtualKeys.h"
#include "platform/win32/CodePage1252.h"
#include "platform/win32/VirtualKeys.h"

#include <SDL.h>

namespace platform
{
namespace
{
// Repeat count 1; bit 29 Alt held, bit 30 key was down, bit 31 key going up.
LPARAM KeyLParam(bool theAlt, bool theWasDown, bool theUp)
{
    uint32_t aValue = 1;
    if (theAlt)
        aValue |= 1u << 29;
    if (theWasDown)
        aValue |= 1u << 30;
    if (theUp)
        aValue |= 1u << 31;
    return static_cast<LPARAM>(aValue);
}

WPARAM MouseFlags(const HeldKeys& theHeld)
{
    // The held mouse buttons are kept as MK_ bits (see ButtonFlag), so they seed the flags; Shift
    // and Ctrl are added as MK_SHIFT and MK_CONTROL.
    WPARAM aFlags = theHeld.mButtons;
    if (theHeld.Shift())
        aFlags |= MK_SHIFT;
    if (theHeld.Ctrl())
        aFlags |= MK_CONTROL;
    return aFlags;
}

void SetModifier(HeldKeys& theHeld, const InputEvent& theEvent, bool theDown)
{
    // Only Shift, Ctrl and Alt are tracked, each side on its own as mRightSide picks; any other
    // key leaves the held state unchanged.
    switch (theEvent.mVirtualKey)
    {
    case VK_SHIFT: (theEvent.mRightSide ? theHeld.mRightShift : theHeld.mLeftShift) = theDown; break;
    case VK_CONTROL: (theEvent.mRightSide ? theHeld.mRightCtrl : theHeld.mLeftCtrl) = theDown; break;
    case VK_MENU: (theEvent.mRightSide ? theHeld.mRightAlt : theHeld.mLeftAlt) = theDown; break;
    default: break;
    }
}

// The character Windows makes of a key press itself; 0 for none.
int32_t KeyChar(int32_t theVirtualKey, const HeldKeys& theHeld)
{
    switch (theVirtualKey)
    {
    // These four keys give their ASCII control codes whatever modifiers are held.
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    default: break;
    }
    // Ctrl with a letter gives that letter's control code, Ctrl+A as 1 up to Ctrl+Z as 26; with
    // Alt also held no character is made, and printable text comes through Text events instead.
    if (theHeld.Ctrl() && !theHeld.Alt() && theVirtualKey >= 'A' && theVirtualKey <= 'Z')
        return theVirtualKey - 'A' + 1;
    return 0;
}

UINT ButtonMessage(int32_t theButton, bool theDown, bool theDouble)
{
    UINT aBase = 0;
    switch (theButton)
    {
    case InputEvent::BUTTON_LEFT: aBase = WM_LBUTTONDOWN; break;
    case InputEvent::BUTTON_RIGHT: aBase = WM_RBUTTONDOWN; break;
    case InputEvent::BUTTON_MIDDLE: aBase = WM_MBUTTONDOWN; break;
    default: return WM_NULL;
    }
    // DOWN, UP and DBLCLK follow one another for each button.
    return theDown ? (theDouble ? aBase + 2 : aBase) : aBase + 1;
}

uint32_t ButtonFlag(int32_t theButton)
{
    switch (theButton)
    {
    case InputEvent::BUTTON_LEFT: return MK_LBUTTON;
    case InputEvent::BUTTON_RIGHT: return MK_RBUTTON;
    case InputEvent::BUTTON_MIDDLE: return MK_MBUTTON;
    default: return 0;
    }
}
} // namespace

Translation TranslateEvent(const InputEvent& theEvent, const HeldKeys& theHeld)
{
    Translation aResult;
    // Changes go to the copy in the result, so theHeld still shows the state before this event for
    // the Alt and Ctrl checks below.
    aResult.mHeld = theHeld;
    HeldKeys& aHeld = aResult.mHeld;
    std::vector<WindowMessage>& anOut = aResult.mMessages;
    const LPARAM aPosition = MAKELPARAM(theEvent.mX, theEvent.mY);
    switch (theEvent.mKind)
    {
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp:
    {
        const bool aDown = theEvent.mKind == InputEvent::Kind::KeyDown;
        const int32_t aKey = theEvent.mVirtualKey;
        if (aKey == 0)
            break;
        // A key pressed or released while Alt is held, F10, and Alt itself produce the WM_SYS key
        // messages.
        const bool aSystem = theHeld.Alt() || aKey == VK_F10 || aKey == VK_MENU;
        // Alt's own press sets the Alt bit in lParam even though Alt was not held before it.
        const bool anAltContext = theHeld.Alt() || (aDown && aKey == VK_MENU);
        SetModifier(aHeld, theEvent, aDown);
        UINT aMessage = aDown ? (aSystem ? WM_SYSKEYDOWN : WM_KEYDOWN) : (aSystem ? WM_SYSKEYUP : WM_KEYUP);
        // The previous-state bit is set for every release and for auto-repeated presses; the
        // transition bit is set only for releases.
        anOut.push_back({aMessage, static_cast<WPARAM>(aKey), KeyLParam(anAltContext, !aDown || theEvent.mRepeat, !aDown)});
        if (aDown)
        {
            // The character uses the modifiers held before this key, and with Alt held it goes out
            // as WM_SYSCHAR: Alt+Enter gives WM_SYSKEYDOWN and then WM_SYSCHAR 13.
            if (int32_t aChar = KeyChar(aKey, theHeld); aChar != 0)
                anOut.push_back({theHeld.Alt() ? static_cast<UINT>(WM_SYSCHAR) : static_cast<UINT>(WM_CHAR),
                                 static_cast<WPARAM>(aChar), KeyLParam(theHeld.Alt(), theEvent.mRepeat, false)});
        }
        break;
    }
    case InputEvent::Kind::Text:
    {
        // AltGr (the right Alt, or Ctrl with Alt as Windows sees it) types ordinary text: '@'
        // and the euro sign on many layouts. Only the left Alt alone makes menu characters.
        const bool aMenuChar = theHeld.Alt() && !theHeld.mRightAlt && !theHeld.Ctrl();
        // Text is converted from UTF-8 to code page 1252 and sent as one message per byte; the
        // cast through uint8_t keeps bytes above 127 from being sign-extended into wParam.
        for (char aChar : Utf8ToCodePage1252(theEvent.mText, 0))
            anOut.push_back({aMenuChar ? static_cast<UINT>(WM_SYSCHAR) : static_cast<UINT>(WM_CHAR),
                             static_cast<WPARAM>(static_cast<uint8_t>(aChar)), KeyLParam(theHeld.Alt(), false, false)});
        break;
    }
    case InputEvent::Kind::MouseMove:
        anOut.push_back({WM_MOUSEMOVE, MouseFlags(theHeld), aPosition});
        break;
    case InputEvent::Kind::ButtonDown:
    case InputEvent::Kind::ButtonUp:
    {
        const bool aDown = theEvent.mKind == InputEvent::Kind::ButtonDown;
        // Every even click count from SDL becomes a double click, so clicks 1, 2, 3, 4 give DOWN,
        // DBLCLK, DOWN, DBLCLK.
        UINT aMessage = ButtonMessage(theEvent.mButton, aDown, aDown && theEvent.mClicks > 0 && theEvent.mClicks % 2 == 0);
        if (aMessage == WM_NULL)
            break;
        // The button's flag changes before the message is built, so its flags show the buttons as
        // they are after the event.
        if (aDown)
            aHeld.mButtons |= ButtonFlag(theEvent.mButton);
        else
            aHeld.mButtons &= ~ButtonFlag(theEvent.mButton);
        anOut.push_back({aMessage, MouseFlags(aHeld), aPosition});
        break;
    }
    case InputEvent::Kind::Wheel:
    {
        if (theEvent.mWheelNotches == 0)
            break;
        // The cast through int16_t keeps the sign in 16 bits: -2 notches give -240, which is
        // 0xFF10 in the high word of wParam, with the mouse flags in the low word.
        const auto aDelta = static_cast<uint16_t>(static_cast<int16_t>(theEvent.mWheelNotches * WHEEL_DELTA));
        anOut.push_back({WM_MOUSEWHEEL, (static_cast<WPARAM>(aDelta) << 16) | MouseFlags(theHeld), aPosition});
        break;
    }
    case InputEvent::Kind::FocusGained:
        anOut.push_back({WM_ACTIVATEAPP, 1, 0});
        break;
    case InputEvent::Kind::FocusLost:
        // Keys let go in another window never send their key-up here.
        aHeld = HeldKeys{};
        anOut.push_back({WM_ACTIVATEAPP, 0, 0});
        break;
    case InputEvent::Kind::Minimized:
        anOut.push_back({WM_SIZE, SIZE_MINIMIZED, 0});
        break;
    case InputEvent::Kind::Restored:
        anOut.push_back({WM_SIZE, SIZE_RESTORED, MAKELPARAM(theEvent.mWidth, theEvent.mHeight)});
        break;
    case InputEvent::Kind::Maximized:
        anOut.push_back({WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(theEvent.mWidth, theEvent.mHeight)});
        break;
    case InputEvent::Kind::Moved:
        anOut.push_back({WM_MOVE, 0, aPosition});
        break;
    case InputEvent::Kind::Exposed:
        anOut.push_back({WM_PAINT, 0, 0});
        break;
    case InputEvent::Kind::Close:
        anOut.push_back({WM_CLOSE, 0, 0});
        break;
    case InputEvent::Kind::DisplayChanged:
        anOut.push_back({WM_DISPLAYCHANGE, 32, MAKELPARAM(theEvent.mWidth, theEvent.mHeight)});
        break;
    case InputEvent::Kind::None:
        break;
    }
    return aResult;
}

bool InputEventFromSdl(const SDL_Event& theSdlEvent, InputEvent* theEvent)
{
    InputEvent& anEvent = *theEvent;
    // The event is reset first, so fields a kind does not set keep their defaults.
    anEvent = InputEvent{};
    using Kind = InputEvent::Kind;
    switch (theSdlEvent.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const SDL_Keysym& aKey = theSdlEvent.key.keysym;
        anEvent.mKind = theSdlEvent.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
        anEvent.mVirtualKey = SdlKeyToVirtualKey(aKey.sym, aKey.scancode);
        // Only right Shift, Ctrl and Alt are marked; every other key, the left modifiers included,
        // counts as the left side.
        anEvent.mRightSide = aKey.sym == SDLK_RSHIFT || aKey.sym == SDLK_RCTRL || aKey.sym == SDLK_RALT;
        anEvent.mRepeat = theSdlEvent.key.repeat != 0;
        // A key with no virtual-key mapping answers false, though the event is still filled in.
        return anEvent.mVirtualKey != 0;
    }
    case SDL_TEXTINPUT:
        anEvent.mKind = Kind::Text;
        anEvent.mText = theSdlEvent.text.text;
        return true;
    case SDL_MOUSEMOTION:
        anEvent.mKind = Kind::MouseMove;
        anEvent.mX = theSdlEvent.motion.x;
        anEvent.mY = theSdlEvent.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const SDL_MouseButtonEvent& aButton = theSdlEvent.button;
        anEvent.mKind = theSdlEvent.type == SDL_MOUSEBUTTONDOWN ? Kind::ButtonDown : Kind::ButtonUp;
        anEvent.mX = aButton.x;
        anEvent.mY = aButton.y;
        anEvent.mClicks = aButton.clicks;
        switch (aButton.button)
        {
        case SDL_BUTTON_LEFT: anEvent.mButton = InputEvent::BUTTON_LEFT; break;
        case SDL_BUTTON_MIDDLE: anEvent.mButton = InputEvent::BUTTON_MIDDLE; break;
        case SDL_BUTTON_RIGHT: anEvent.mButton = InputEvent::BUTTON_RIGHT; break;
        // Buttons other than these three answer false.
        default: return false;
        }
        return true;
    }
    case SDL_MOUSEWHEEL:
    {
        anEvent.mKind = Kind::Wheel;
        int32_t aNotches = theSdlEvent.wheel.y;
        // A flipped wheel reports reversed values, so they are negated back.
        if (theSdlEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            aNotches = -aNotches;
        anEvent.mWheelNotches = aNotches;
        // The position comes from SDL's current mouse state, not from the wheel event.
        SDL_GetMouseState(&anEvent.mX, &anEvent.mY);
        // A purely sideways scroll has a y of 0 and answers false.
        return aNotches != 0;
    }
    case SDL_QUIT:
        anEvent.mKind = Kind::Close;
        return true;
    case SDL_DISPLAYEVENT:
        anEvent.mKind = Kind::DisplayChanged;
        return true;
    case SDL_WINDOWEVENT:
    {
        const SDL_WindowEvent& aWindow = theSdlEvent.window;
        switch (aWindow.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED: anEvent.mKind = Kind::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: anEvent.mKind = Kind::FocusLost; break;
        case SDL_WINDOWEVENT_MINIMIZED: anEvent.mKind = Kind::Minimized; break;
        case SDL_WINDOWEVENT_RESTORED: anEvent.mKind = Kind::Restored; break;
        case SDL_WINDOWEVENT_MAXIMIZED: anEvent.mKind = Kind::Maximized; break;
        case SDL_WINDOWEVENT_MOVED: anEvent.mKind = Kind::Moved; break;
        case SDL_WINDOWEVENT_EXPOSED: anEvent.mKind = Kind::Exposed; break;
        case SDL_WINDOWEVENT_CLOSE: anEvent.mKind = Kind::Close; break;
        default: return false;
        }
        if (aWindow.event == SDL_WINDOWEVENT_MOVED)
        {
            // For a move, data1 and data2 hold the window's new position.
            anEvent.mX = aWindow.data1;
            anEvent.mY = aWindow.data2;
        }
        else if (aWindow.event == SDL_WINDOWEVENT_RESTORED || aWindow.event == SDL_WINDOWEVENT_MAXIMIZED)
        {
            // The size is read from the window itself; if the ID no longer names a window, it
            // stays zero.
            if (SDL_Window* aSdlWindow = SDL_GetWindowFromID(aWindow.windowID))
                SDL_GetWindowSize(aSdlWindow, &anEvent.mWidth, &anEvent.mHeight);
        }
        return true;
    }
    default:
        return false;
    }
}
} // namespace platform
