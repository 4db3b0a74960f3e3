#include "platform/sdl/SdlClipboard.h"

#include <SDL.h>

#include <mutex>

namespace platform
{
namespace
{
// The clipboard lives with SDL's video; a process without windows starts it once and keeps it.
bool EnsureVideo()
{
    static std::mutex sMutex;
    static bool sStartedHere = false;
    std::lock_guard<std::mutex> aLock(sMutex);
    if (sStartedHere || SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    sStartedHere = true;
    return true;
}
} // namespace

bool SdlSetClipboardUtf8(const std::string& theText)
{
    if (!EnsureVideo())
        return false;
    return SDL_SetClipboardText(theText.c_str()) == 0;
}

std::optional<std::string> SdlGetClipboardUtf8()
{
    if (!EnsureVideo())
        return std::nullopt;
    if (!SDL_HasClipboardText())
        return std::string();
    char* aText = SDL_GetClipboardText();
    if (!aText)
        return std::nullopt;
    std::string aResult = aText;
    SDL_free(aText);
    return aResult;
}
} // namespace platform
