/*
 * Keeps the last text-input area in gArea as a RECT and, while video is running, hands it to SDL
 * as x, y, width and height; the window handle is ignored.
 */
#include "platform/sdl/SdlTextInput.h"

#include <SDL.h>

namespace platform
{
namespace
{
RECT gArea = {0, 0, 0, 0};
}

void SetTextInputArea(HWND, int32_t theX, int32_t theY, int32_t theWidth, int32_t theHeight)
{
    gArea = {theX, theY, theX + theWidth, theY + theHeight};
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_Rect aRect = {theX, theY, theWidth, theHeight};
    SDL_SetTextInputRect(&aRect);
}

RECT GetTextInputArea()
{
    return gArea;
}
} // namespace platform
