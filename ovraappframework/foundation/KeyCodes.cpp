/*
 * Converts between key names and Windows virtual-key codes in both directions. Single characters
 * are handled arithmetically before the table is searched. The table is scanned linearly, and name
 * matching ignores case through ASCII upper-casing.
 */
#include "ovraappframework/foundation/KeyCodes.h"

#include "platform/win32/VirtualKeys.h"

#include <cstdint>

namespace Ovra
{
namespace
{
// Array size of a table name, including its terminator. GetKeyCodeFromName accepts names of at
// most 10 characters, which fits the longest entries, such as NONCONVERT.
const int MAX_KEYNAME_LEN = 12;

struct KeyNameEntry
{
    char mKeyName[MAX_KEYNAME_LEN];
    int32_t mKeyCode;
};

// Searched from the start, so of names sharing a code the first one wins.
const KeyNameEntry gKeyCodes[] = {
    {"UNKNOWN", 0},
    {"LBUTTON", VK_LBUTTON},
    {"RBUTTON", VK_RBUTTON},
    {"CANCEL", VK_CANCEL},
    {"MBUTTON", VK_MBUTTON},
    {"BACK", VK_BACK},
    {"TAB", VK_TAB},
    {"CLEAR", VK_CLEAR},
    {"RETURN", VK_RETURN},
    {"SHIFT", VK_SHIFT},
    {"CONTROL", VK_CONTROL},
    {"MENU", VK_MENU},
    {"PAUSE", VK_PAUSE},
    {"CAPITAL", VK_CAPITAL},
    {"KANA", VK_KANA},
    {"HANGEUL", VK_HANGEUL},
    {"HANGUL", VK_HANGUL},
    {"JUNJA", VK_JUNJA},
    {"FINAL", VK_FINAL},
    {"HANJA", VK_HANJA},
    {"KANJI", VK_KANJI},
    {"ESCAPE", VK_ESCAPE},
    {"CONVERT", VK_CONVERT},
    {"NONCONVERT", VK_NONCONVERT},
    {"ACCEPT", VK_ACCEPT},
    {"MODECHANGE", VK_MODECHANGE},
    {"SPACE", VK_SPACE},
    {"PRIOR", VK_PRIOR},
    {"NEXT", VK_NEXT},
    {"END", VK_END},
    {"HOME", VK_HOME},
    {"LEFT", VK_LEFT},
    {"UP", VK_UP},
    {"RIGHT", VK_RIGHT},
    {"DOWN", VK_DOWN},
    {"SELECT", VK_SELECT},
    {"PRINT", VK_PRINT},
    {"EXECUTE", VK_EXECUTE},
    {"SNAPSHOT", VK_SNAPSHOT},
    {"INSERT", VK_INSERT},
    {"DELETE", VK_DELETE},
    {"HELP", VK_HELP},
    {"LWIN", VK_LWIN},
    {"RWIN", VK_RWIN},
    {"APPS", VK_APPS},
    {"NUMPAD0", VK_NUMPAD0},
    {"NUMPAD1", VK_NUMPAD1},
    {"NUMPAD2", VK_NUMPAD2},
    {"NUMPAD3", VK_NUMPAD3},
    {"NUMPAD4", VK_NUMPAD4},
    {"NUMPAD5", VK_NUMPAD5},
    {"NUMPAD6", VK_NUMPAD6},
    {"NUMPAD7", VK_NUMPAD7},
    {"NUMPAD8", VK_NUMPAD8},
    {"NUMPAD9", VK_NUMPAD9},
    {"MULTIPLY", VK_MULTIPLY},
    {"ADD", VK_ADD},
    {"SEPARATOR", VK_SEPARATOR},
    {"SUBTRACT", VK_SUBTRACT},
    {"DECIMAL", VK_DECIMAL},
    {"DIVIDE", VK_DIVIDE},
    {"F1", VK_F1},
    {"F2", VK_F2},
    {"F3", VK_F3},
    {"F4", VK_F4},
    {"F5", VK_F5},
    {"F6", VK_F6},
    {"F7", VK_F7},
    {"F8", VK_F8},
    {"F9", VK_F9},
    {"F10", VK_F10},
    {"F11", VK_F11},
    {"F12", VK_F12},
    {"F13", VK_F13},
    {"F14", VK_F14},
    {"F15", VK_F15},
    {"F16", VK_F16},
    {"F17", VK_F17},
    {"F18", VK_F18},
    {"F19", VK_F19},
    {"F20", VK_F20},
    {"F21", VK_F21},
    {"F22", VK_F22},
    {"F23", VK_F23},
    {"F24", VK_F24},
    {"NUMLOCK", VK_NUMLOCK},
    {"SCROLL", VK_SCROLL},
};

// Upper-cases a to z only, independent of the C locale, so all other bytes pass through unchanged.
char ToUpperAscii(char theChar)
{
    unsigned char aChar = static_cast<unsigned char>(theChar);
    return (aChar >= 'a' && aChar <= 'z') ? static_cast<char>(aChar - 'a' + 'A') : theChar;
}
} // namespace

int GetKeyCodeFromName(const std::string& theKeyName)
{
    if (theKeyName.length() >= MAX_KEYNAME_LEN - 1)
        return 0;

    std::string aName = theKeyName;
    for (char& aChar : aName)
        aChar = ToUpperAscii(aChar);

    if (aName.length() == 1)
    {
        // Examples: "a" is upper-cased to 'A' and returns 0x41; "[" (0x5B) returns 0xDB, and "`"
        // (0x60) returns 0xE0.
        unsigned char aChar = static_cast<unsigned char>(aName[0]);
        // Digits and letters are their own codes; the punctuation keys '[' to '`' lie 0x80 above.
        if (aChar >= '0' && aChar <= 'Z')
            return aChar;
        if (aChar >= '[' && aChar <= '`')
            return aChar + 0x80;
    }

    // Longer names, and single characters outside the two ranges, go to the table; "unknown"
    // matches the 0 entry, the same result as a miss.
    for (const KeyNameEntry& anEntry : gKeyCodes)
    {
        if (aName == anEntry.mKeyName)
            return anEntry.mKeyCode;
    }
    return 0;
}

std::string GetKeyNameFromCode(int theKeyCode)
{
    // Letters, digits and the characters between them name themselves; 0xDB comes back as "[",
    // reversing GetKeyCodeFromName.
    if (theKeyCode >= '0' && theKeyCode <= 'Z')
        return std::string(1, static_cast<char>(theKeyCode));
    if (theKeyCode >= 0xB3 && theKeyCode <= 0xE0)
        return std::string(1, static_cast<char>(theKeyCode - 0x80));

    for (const KeyNameEntry& anEntry : gKeyCodes)
    {
        if (anEntry.mKeyCode == theKeyCode)
            return anEntry.mKeyName;
    }
    // Code 0 and codes with no entry both give "UNKNOWN", which maps back to 0.
    return "UNKNOWN";
}
} // namespace Ovra
