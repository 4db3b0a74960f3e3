/*
 * Checks that SDL-style input events become the Win32 window messages the game expects. Events are
 * built by small helpers or by the SdlEventSamples functions, then passed one by one to
 * TranslateEvent. Translate feeds the HeldKeys state returned by each call into the next, so
 * modifiers pressed earlier shape later messages. Sent keeps only the message and wParam for the
 * table comparisons, while lParam packing is checked separately on full WindowMessage values.
 */
#include "ovraappframework/foundation/KeyCodes.h"
#include "platform/sdl/EventTranslator.h"
#include "platform/sdl/SdlEventSamples.h"
#include "platform/sdl/VirtualKeys.h"
#include "platform/win32/VirtualKeys.h"

#include <gtest/gtest.h>

using platform::InputEvent;
using Kind = platform::InputEvent::Kind;

namespace
{
// Builds a key event for a virtual key, by default a left-side first press.
InputEvent Key(int32_t theKey, bool theDown = true, bool theRight = false, bool theRepeat = false)
{
    InputEvent anEvent;
    anEvent.mKind = theDown ? Kind::KeyDown : Kind::KeyUp;
    anEvent.mVirtualKey = theKey;
    anEvent.mRightSide = theRight;
    anEvent.mRepeat = theRepeat;
    return anEvent;
}

InputEvent Text(const char* theUtf8)
{
    InputEvent anEvent;
    anEvent.mKind = Kind::Text;
    anEvent.mText = theUtf8;
    return anEvent;
}

// theClicks is the click count: 2 gives a double-click message, while 1 or 3 gives a plain press.
InputEvent Button(int32_t theButton, bool theDown, int32_t theClicks = 1)
{
    InputEvent anEvent;
    anEvent.mKind = theDown ? Kind::ButtonDown : Kind::ButtonUp;
    anEvent.mButton = theButton;
    anEvent.mClicks = theClicks;
    return anEvent;
}

InputEvent Plain(Kind theKind)
{
    InputEvent anEvent;
    anEvent.mKind = theKind;
    return anEvent;
}

// Each notch becomes 120 in the high word of wParam, signed.
InputEvent Wheel(int32_t theNotches)
{
    InputEvent anEvent = Plain(Kind::Wheel);
    anEvent.mWheelNotches = theNotches;
    return anEvent;
}

// Holds the message and wParam only. The defaulted equality lets EXPECT_EQ compare whole lists.
struct Sent
{
    UINT mMessage;
    WPARAM mWParam;
    bool operator==(const Sent&) const = default;
};

// Prints in hex, so a failing comparison shows message numbers the way the Win32 headers write
// them.
std::ostream& operator<<(std::ostream& theStream, const Sent& theSent)
{
    return theStream << std::hex << "{0x" << theSent.mMessage << ", 0x" << theSent.mWParam << "}";
}

// The messages of a run of events, the held keys carried from one to the next.
std::vector<platform::WindowMessage> Translate(const std::vector<InputEvent>& theEvents)
{
    // A fresh HeldKeys on each call keeps modifiers from carrying over from one test case to the
    // next.
    platform::HeldKeys aHeld;
    std::vector<platform::WindowMessage> aMessages;
    for (const InputEvent& anEvent : theEvents)
    {
        platform::Translation aTranslation = platform::TranslateEvent(anEvent, aHeld);
        // Without this copy back, each event would see nothing held, and Alt or Ctrl would never
        // turn keys into system keys or control codes.
        aHeld = aTranslation.mHeld;
        aMessages.insert(aMessages.end(), aTranslation.mMessages.begin(), aTranslation.mMessages.end());
    }
    return aMessages;
}

std::vector<Sent> Sents(const std::vector<InputEvent>& theEvents)
{
    std::vector<Sent> aSents;
    for (const platform::WindowMessage& aMessage : Translate(theEvents))
        aSents.push_back({aMessage.mMessage, aMessage.mWParam});
    return aSents;
}

const int32_t LEFT = InputEvent::BUTTON_LEFT;
const int32_t MIDDLE = InputEvent::BUTTON_MIDDLE;
} // namespace

// The table expects these rules. F10, Alt, and keys or text typed while the left Alt is held give
// system messages. Ctrl with a letter adds a WM_CHAR of the letter minus 0x40, so 'C' (0x43) gives
// 3 and 'Z' gives 26. Backspace, Tab, Return and Escape add their own character codes. Button 4
// and key 0 give nothing.
TEST(EventTranslator, TurnsEventsIntoWindowsMessages)
{
    struct Case
    {
        const char* mName;
        std::vector<InputEvent> mEvents;
        std::vector<Sent> mExpected;
    };
    const Case CASES[] = {
        {"a", {Key('A'), Text("a"), Key('A', false)}, {{WM_KEYDOWN, 0x41}, {WM_CHAR, 0x61}, {WM_KEYUP, 0x41}}},
        {"shift a", {Key(VK_SHIFT), Key('A'), Text("A")}, {{WM_KEYDOWN, 0x10}, {WM_KEYDOWN, 0x41}, {WM_CHAR, 0x41}}},
        {"F10", {Key(VK_F10), Key(VK_F10, false)}, {{WM_SYSKEYDOWN, 0x79}, {WM_SYSKEYUP, 0x79}}},
        {"alt", {Key(VK_MENU), Key(VK_MENU, false)}, {{WM_SYSKEYDOWN, 0x12}, {WM_SYSKEYUP, 0x12}}},
        {"alt enter, then plain a",
         {Key(VK_MENU), Key(VK_RETURN), Key(VK_RETURN, false), Key(VK_MENU, false), Key('A')},
         {{WM_SYSKEYDOWN, 0x12},
          {WM_SYSKEYDOWN, 0x0D},
          {WM_SYSCHAR, 13},
          {WM_SYSKEYUP, 0x0D},
          {WM_SYSKEYUP, 0x12},
          {WM_KEYDOWN, 0x41}}},
        // The right Alt is AltGr: its text is ordinary text, as is text typed with Ctrl and Alt.
        {"alt text", {Key(VK_MENU, true, true), Text("@"), Text("\xE2\x82\xAC")},
         {{WM_SYSKEYDOWN, 0x12}, {WM_CHAR, '@'}, {WM_CHAR, 0x80}}},
        {"ctrl alt text", {Key(VK_CONTROL), Key(VK_MENU), Text("@")},
         {{WM_KEYDOWN, 0x11}, {WM_SYSKEYDOWN, 0x12}, {WM_CHAR, '@'}}},
        {"left alt text", {Key(VK_MENU), Text("r"), Key(VK_MENU, false), Text("r")},
         {{WM_SYSKEYDOWN, 0x12}, {WM_SYSCHAR, 'r'}, {WM_SYSKEYUP, 0x12}, {WM_CHAR, 'r'}}},
        {"editing keys",
         {Key(VK_BACK), Key(VK_TAB), Key(VK_RETURN), Key(VK_ESCAPE)},
         {{WM_KEYDOWN, 0x08}, {WM_CHAR, 8}, {WM_KEYDOWN, 0x09}, {WM_CHAR, 9},
          {WM_KEYDOWN, 0x0D}, {WM_CHAR, 13}, {WM_KEYDOWN, 0x1B}, {WM_CHAR, 27}}},
        {"ctrl c", {Key(VK_CONTROL, true, true), Key('C')}, {{WM_KEYDOWN, 0x11}, {WM_KEYDOWN, 0x43}, {WM_CHAR, 3}}},
        {"ctrl z repeats", {Key(VK_CONTROL), Key('Z'), Key('Z', true, false, true)},
         {{WM_KEYDOWN, 0x11}, {WM_KEYDOWN, 0x5A}, {WM_CHAR, 26}, {WM_KEYDOWN, 0x5A}, {WM_CHAR, 26}}},
        // Both Ctrl keys down, one let go: Ctrl is still held.
        {"two ctrls", {Key(VK_CONTROL), Key(VK_CONTROL, true, true), Key(VK_CONTROL, false), Key('A')},
         {{WM_KEYDOWN, 0x11}, {WM_KEYDOWN, 0x11}, {WM_KEYUP, 0x11}, {WM_KEYDOWN, 0x41}, {WM_CHAR, 1}}},
        {"text in the code page", {Text("\xC3\xA9"), Text("\xE2\x82\xAC"), Text("\xE6\xBC\xA2"), Text("ok")},
         {{WM_CHAR, 0xE9}, {WM_CHAR, 0x80}, {WM_CHAR, 'o'}, {WM_CHAR, 'k'}}},
        {"double click", {Button(LEFT, true, 1), Button(LEFT, false), Button(LEFT, true, 2), Button(LEFT, false)},
         {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}, {WM_LBUTTONDBLCLK, MK_LBUTTON}, {WM_LBUTTONUP, 0}}},
        {"middle clicks", {Button(MIDDLE, true, 2), Button(MIDDLE, false), Button(MIDDLE, true, 3)},
         {{WM_MBUTTONDBLCLK, MK_MBUTTON}, {WM_MBUTTONUP, 0}, {WM_MBUTTONDOWN, MK_MBUTTON}}},
        {"right with shift", {Key(VK_SHIFT), Button(InputEvent::BUTTON_RIGHT, true)},
         {{WM_KEYDOWN, 0x10}, {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT}}},
        {"side button", {Button(4, true)}, {}},
        {"wheel", {Wheel(-2), Wheel(1)}, {{WM_MOUSEWHEEL, 0xFF10u << 16}, {WM_MOUSEWHEEL, 120u << 16}}},
        {"focus loss forgets alt", {Key(VK_MENU), Plain(Kind::FocusLost), Key('A'), Plain(Kind::FocusGained)},
         {{WM_SYSKEYDOWN, 0x12}, {WM_ACTIVATEAPP, 0}, {WM_KEYDOWN, 0x41}, {WM_ACTIVATEAPP, 1}}},
        {"window states",
         {Plain(Kind::Minimized), Plain(Kind::Restored), Plain(Kind::Maximized), Plain(Kind::Exposed),
          Plain(Kind::Close), Plain(Kind::DisplayChanged)},
         {{WM_SIZE, SIZE_MINIMIZED}, {WM_SIZE, SIZE_RESTORED}, {WM_SIZE, SIZE_MAXIMIZED}, {WM_PAINT, 0},
          {WM_CLOSE, 0}, {WM_DISPLAYCHANGE, 32}}},
        {"key without a code", {Key(0)}, {}},
    };
    // Wheel(-2) is -240, which as 16 bits is 0xFF10 in the high word. In the code-page case, four
    // texts yield four WM_CHARs and "ok" takes two of them, so the third text gives no message.
    for (const Case& aCase : CASES)
        EXPECT_EQ(Sents(aCase.mEvents), aCase.mExpected) << aCase.mName;
}

// lParam packs x in the low word and y in the high word, each as 16 bits, so x -3 becomes 0xFFFD.
// The Restored size packs the width low and the height high. Key messages carry a repeat count of
// 1 in the low bits.
TEST(EventTranslator, PacksPositionsAndKeyStateIntoLParam)
{
    InputEvent aMove = Plain(Kind::MouseMove);
    aMove.mX = -3;
    aMove.mY = 600;
    InputEvent aMoved = Plain(Kind::Moved);
    aMoved.mX = 40;
    aMoved.mY = -20;
    InputEvent aRestored = Plain(Kind::Restored);
    aRestored.mWidth = 800;
    aRestored.mHeight = 600;
    std::vector<platform::WindowMessage> aMessages =
        Translate({Button(LEFT, true), aMove, aMoved, aRestored, Key(VK_MENU), Key('X'), Key('X', true, false, true),
             Key('X', false)});
    // There is one message per event: the button press, the mouse move, the window move, the
    // restore, Alt, X down, X repeat and X up.
    ASSERT_EQ(aMessages.size(), 8u);
    EXPECT_EQ(aMessages[1].mLParam, (600 << 16) | 0xFFFD);
    EXPECT_EQ(GET_X_LPARAM(aMessages[1].mLParam), -3);
    // The left button pressed earlier is still held, so the move reports MK_LBUTTON.
    EXPECT_EQ(aMessages[1].mWParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(GET_Y_LPARAM(aMessages[2].mLParam), -20);
    EXPECT_EQ(GET_X_LPARAM(aMessages[2].mLParam), 40);
    EXPECT_EQ(aMessages[3].mLParam, (600 << 16) | 800);
    // Alt context (bit 29), previous state (bit 30) and transition (bit 31).
    EXPECT_EQ(aMessages[4].mLParam, (1 << 29) | 1);
    EXPECT_EQ(aMessages[5].mLParam, (1 << 29) | 1);
    EXPECT_EQ(aMessages[6].mLParam, (1 << 29) | (1 << 30) | 1);
    // Alt is still held, so releasing X gives a system key-up.
    EXPECT_EQ(aMessages[7].mMessage, static_cast<UINT>(WM_SYSKEYUP));
    EXPECT_EQ(static_cast<uint32_t>(aMessages[7].mLParam), (1u << 31) | (1u << 30) | (1u << 29) | 1u);
}

// Each SDL key name is sampled as a press and must give this virtual key, whose name comes from
// the framework's key-name table. ';' maps to 0xBA, named ':', and both Ctrl keys map to 0x11.
TEST(EventTranslator, SdlKeysMapToVirtualKeysAndTheirNames)
{
    struct Case
    {
        const char* mSdlName;
        int32_t mVirtualKey;
        const char* mKeyName;
    };
    const Case CASES[] = {
        {"F12", 0x7B, "F12"},       {"A", 0x41, "A"},           {"5", 0x35, "5"},
        {"[", 0xDB, "["},           {";", 0xBA, ":"},           {"Keypad 0", 0x60, "NUMPAD0"},
        {"Return", 0x0D, "RETURN"}, {"Right Ctrl", 0x11, "CONTROL"}, {"Left Alt", 0x12, "MENU"},
        {"Escape", 0x1B, "ESCAPE"}, {"Left Shift", 0x10, "SHIFT"}, {"PageUp", 0x21, "PRIOR"},
    };
    for (const Case& aCase : CASES)
    {
        InputEvent anEvent;
        ASSERT_TRUE(platform::SampleSdlKey(aCase.mSdlName, true, false, &anEvent)) << aCase.mSdlName;
        EXPECT_EQ(anEvent.mKind, Kind::KeyDown);
        EXPECT_EQ(anEvent.mVirtualKey, aCase.mVirtualKey) << aCase.mSdlName;
        EXPECT_EQ(Ovra::GetKeyNameFromCode(anEvent.mVirtualKey), aCase.mKeyName) << aCase.mSdlName;
    }
    // A key another layout puts on the semicolon's place goes by that place.
    EXPECT_EQ(platform::SdlKeyToVirtualKey(0xF6, platform::SdlScanCodeFromName(";")), VK_OEM_1);
    // With scan code 0 this key gives 0, meaning no virtual key.
    EXPECT_EQ(platform::SdlKeyToVirtualKey(0xF6, 0), 0);
}

// The sample helpers fill an InputEvent from SDL-style inputs. They return false for inputs that
// give no event, as button 4 and a resize show.
TEST(EventTranslator, ReadsSdlEvents)
{
    InputEvent anEvent;
    ASSERT_TRUE(platform::SampleSdlKey("Right Shift", false, false, &anEvent));
    EXPECT_EQ(anEvent.mKind, Kind::KeyUp);
    EXPECT_TRUE(anEvent.mRightSide);
    ASSERT_TRUE(platform::SampleSdlKey("X", true, true, &anEvent));
    EXPECT_TRUE(anEvent.mRepeat);

    ASSERT_TRUE(platform::SampleSdlText("\xE2\x82\xAC", &anEvent));
    EXPECT_EQ(Sents({anEvent}), (std::vector<Sent>{{WM_CHAR, 0x80}}));

    ASSERT_TRUE(platform::SampleSdlButton(1, true, 2, 10, 20, &anEvent));
    EXPECT_EQ(Sents({anEvent}), (std::vector<Sent>{{WM_LBUTTONDBLCLK, MK_LBUTTON}}));
    EXPECT_EQ(anEvent.mX, 10);
    EXPECT_EQ(anEvent.mY, 20);
    ASSERT_TRUE(platform::SampleSdlButton(3, false, 1, 0, 0, &anEvent));
    EXPECT_EQ(Sents({anEvent}), (std::vector<Sent>{{WM_RBUTTONUP, 0}}));
    EXPECT_FALSE(platform::SampleSdlButton(4, true, 1, 0, 0, &anEvent));

    ASSERT_TRUE(platform::SampleSdlMotion(-1, 7, &anEvent));
    // Motion with x -1 packs as 0xFFFF in the low word.
    EXPECT_EQ(Translate({anEvent})[0].mLParam, (7 << 16) | 0xFFFF);

    // The second argument flips the direction: -2 notches give -240, and flipped they give +240.
    ASSERT_TRUE(platform::SampleSdlWheel(-2, false, &anEvent));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Translate({anEvent})[0].mWParam), -240);
    ASSERT_TRUE(platform::SampleSdlWheel(-2, true, &anEvent));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Translate({anEvent})[0].mWParam), 240);

    ASSERT_TRUE(platform::SampleSdlQuit(&anEvent));
    EXPECT_EQ(Sents({anEvent}), (std::vector<Sent>{{WM_CLOSE, 0}}));

    using platform::SdlWindowSample;
    struct Case
    {
        SdlWindowSample mSample;
        Sent mExpected;
    };
    const Case CASES[] = {
        {SdlWindowSample::FocusGained, {WM_ACTIVATEAPP, 1}}, {SdlWindowSample::FocusLost, {WM_ACTIVATEAPP, 0}},
        {SdlWindowSample::Minimized, {WM_SIZE, SIZE_MINIMIZED}}, {SdlWindowSample::Moved, {WM_MOVE, 0}},
        {SdlWindowSample::Exposed, {WM_PAINT, 0}},            {SdlWindowSample::Close, {WM_CLOSE, 0}},
    };
    for (const Case& aCase : CASES)
    {
        ASSERT_TRUE(platform::SampleSdlWindowEvent(aCase.mSample, 5, 6, &anEvent));
        EXPECT_EQ(Sents({anEvent}), std::vector<Sent>{aCase.mExpected});
    }
    // Moved keeps its coordinates in lParam, with x 5 in the low word and y 6 in the high word.
    ASSERT_TRUE(platform::SampleSdlWindowEvent(SdlWindowSample::Moved, 5, 6, &anEvent));
    EXPECT_EQ(Translate({anEvent})[0].mLParam, (6 << 16) | 5);
    EXPECT_FALSE(platform::SampleSdlWindowEvent(SdlWindowSample::Resized, 5, 6, &anEvent));
}
