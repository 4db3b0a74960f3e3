/*
 * Hands out ids per lowercased name from a map guarded by a mutex, so threads registering the same
 * name get one id.
 */
#include "platform/win32/ClipboardFormats.h"

#include <cctype>
#include <map>
#include <mutex>
#include <string>

namespace
{
std::mutex gFormatsLock;
std::map<std::string, UINT> gFormats;
} // namespace

UINT RegisterClipboardFormatA(LPCSTR theFormat)
{
    if (!theFormat || !*theFormat)
        return 0;
    std::string aKey = theFormat;
    for (char& aChar : aKey)
        aChar = static_cast<char>(std::tolower(static_cast<unsigned char>(aChar)));
    std::lock_guard<std::mutex> aLock(gFormatsLock);
    auto anItr = gFormats.find(aKey);
    if (anItr != gFormats.end())
        return anItr->second;
    // Ids follow the count of names seen, so the first name gets 0xC000 and the third gets 0xC002.
    // Entries are never removed, so ids stay distinct.
    UINT anId = 0xC000 + static_cast<UINT>(gFormats.size());
    gFormats.emplace(aKey, anId);
    return anId;
}

UINT RegisterWindowMessageA(LPCSTR theName)
{
    return RegisterClipboardFormatA(theName);
}
