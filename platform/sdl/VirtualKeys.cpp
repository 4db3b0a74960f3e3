/*
 * Turns an SDL key into a Windows virtual-key code in two passes. The key code is tried first:
 * letter, digit and function-key ranges, then a linear scan of KEY_TABLE. If that finds nothing,
 * the scan code is tried: US letter and digit places, then SCAN_TABLE. Both tables are searched in
 * order and the first match wins, so several SDL keys can share one code.
 */
#include "platform/sdl/VirtualKeys.h"

#include "platform/win32/VirtualKeys.h"

#include <SDL.h>

namespace platform
{
namespace
{
struct KeyEntry
{
    SDL_Keycode mKey;
    int32_t mVirtualKey;
};

// Both Return keys and keypad Enter give VK_RETURN. A shifted punctuation key gives the code of
// its unshifted key, so SDLK_COLON and SDLK_SEMICOLON both give VK_OEM_1.
const KeyEntry KEY_TABLE[] = {
    {SDLK_BACKSPACE, VK_BACK},      {SDLK_TAB, VK_TAB},           {SDLK_CLEAR, VK_CLEAR},
    {SDLK_RETURN, VK_RETURN},       {SDLK_RETURN2, VK_RETURN},    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},        {SDLK_RSHIFT, VK_SHIFT},      {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},       {SDLK_LALT, VK_MENU},         {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},         {SDLK_CAPSLOCK, VK_CAPITAL},  {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},         {SDLK_PAGEUP, VK_PRIOR},      {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},             {SDLK_HOME, VK_HOME},         {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},               {SDLK_RIGHT, VK_RIGHT},       {SDLK_DOWN, VK_DOWN},
    {SDLK_SELECT, VK_SELECT},       {SDLK_EXECUTE, VK_EXECUTE},   {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},       {SDLK_DELETE, VK_DELETE},     {SDLK_HELP, VK_HELP},
    {SDLK_LGUI, VK_LWIN},           {SDLK_RGUI, VK_RWIN},         {SDLK_APPLICATION, VK_APPS},
    {SDLK_KP_0, VK_NUMPAD0},        {SDLK_KP_1, VK_NUMPAD1},      {SDLK_KP_2, VK_NUMPAD2},
    {SDLK_KP_3, VK_NUMPAD3},        {SDLK_KP_4, VK_NUMPAD4},      {SDLK_KP_5, VK_NUMPAD5},
    {SDLK_KP_6, VK_NUMPAD6},        {SDLK_KP_7, VK_NUMPAD7},      {SDLK_KP_8, VK_NUMPAD8},
    {SDLK_KP_9, VK_NUMPAD9},        {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_COMMA, VK_SEPARATOR},  {SDLK_KP_MINUS, VK_SUBTRACT}, {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1},     {SDLK_COLON, VK_OEM_1},       {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_PLUS, VK_OEM_PLUS},       {SDLK_COMMA, VK_OEM_COMMA},   {SDLK_LESS, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},     {SDLK_UNDERSCORE, VK_OEM_MINUS}, {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_GREATER, VK_OEM_PERIOD},  {SDLK_SLASH, VK_OEM_2},       {SDLK_QUESTION, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},     {SDLK_LEFTBRACKET, VK_OEM_4}, {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},  {SDLK_QUOTE, VK_OEM_7},       {SDLK_QUOTEDBL, VK_OEM_7},
};

// Keys by place, for layouts whose key codes the table does not know.
struct ScanEntry
{
    SDL_Scancode mScan;
    int32_t mVirtualKey;
};

const ScanEntry SCAN_TABLE[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},  {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},        {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},   {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};
} // namespace

int32_t SdlKeyToVirtualKey(int32_t theKeyCode, int32_t theScanCode)
{
    // SDL letter key codes are the lowercase ASCII letters, so SDLK_c - SDLK_a + 'A' gives 'C',
    // the letter's VK code.
    if (theKeyCode >= SDLK_a && theKeyCode <= SDLK_z)
        return theKeyCode - SDLK_a + 'A';
    // SDL digit key codes are the ASCII digits, which are also the digits' VK codes, so they pass
    // through unchanged.
    if (theKeyCode >= SDLK_0 && theKeyCode <= SDLK_9)
        return theKeyCode;
    // SDL keeps F1..F12 and F13..F24 in two separate runs, so each run has its own range. For
    // example, SDLK_F5 gives VK_F1 + 4.
    if (theKeyCode >= SDLK_F1 && theKeyCode <= SDLK_F12)
        return VK_F1 + (theKeyCode - SDLK_F1);
    if (theKeyCode >= SDLK_F13 && theKeyCode <= SDLK_F24)
        return VK_F13 + (theKeyCode - SDLK_F13);
    for (const KeyEntry& anEntry : KEY_TABLE)
    {
        if (anEntry.mKey == theKeyCode)
            return anEntry.mVirtualKey;
    }
    // Letters and digits of another layout still sit on their US places.
    if (theScanCode >= SDL_SCANCODE_A && theScanCode <= SDL_SCANCODE_Z)
        return theScanCode - SDL_SCANCODE_A + 'A';
    // SDL scan codes run 1..9 and then 0, so '0' needs its own case. For example, SDL_SCANCODE_3 -
    // SDL_SCANCODE_1 + '1' gives '3'.
    if (theScanCode >= SDL_SCANCODE_1 && theScanCode <= SDL_SCANCODE_9)
        return theScanCode - SDL_SCANCODE_1 + '1';
    if (theScanCode == SDL_SCANCODE_0)
        return '0';
    // Punctuation is matched by place only after its key code missed in KEY_TABLE.
    for (const ScanEntry& anEntry : SCAN_TABLE)
    {
        if (anEntry.mScan == theScanCode)
            return anEntry.mVirtualKey;
    }
    // Neither code maps to anything here.
    return 0;
}
} // namespace platform
