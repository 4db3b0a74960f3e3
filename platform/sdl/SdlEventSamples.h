// Builds SDL events for tests and runs them through InputEventFromSdl, so tests see SDL's
// own key codes without including SDL.
#pragma once

#include "platform/sdl/EventTranslator.h"

#include <cstdint>

struct SDL_Window;

namespace platform
{
// SDL's key code and scan code for a key by its SDL name ("F12", "Keypad 0", "Right Ctrl").
int32_t SdlKeyCodeFromName(const char* theName);
int32_t SdlScanCodeFromName(const char* theName);

bool SampleSdlKey(const char* theName, bool theDown, bool theRepeat, InputEvent* theEvent);
bool SampleSdlText(const char* theUtf8, InputEvent* theEvent);
// theButton: 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
bool SampleSdlButton(int32_t theButton, bool theDown, int32_t theClicks, int32_t theX, int32_t theY,
                     InputEvent* theEvent);
bool SampleSdlMotion(int32_t theX, int32_t theY, InputEvent* theEvent);
bool SampleSdlWheel(int32_t theNotches, bool theFlipped, InputEvent* theEvent);
bool SampleSdlQuit(InputEvent* theEvent);

enum class SdlWindowSample
{
    FocusGained,
    FocusLost,
    Minimized,
    Moved,
    Exposed,
    Close,
    Resized,
};
bool SampleSdlWindowEvent(SdlWindowSample theSample, int32_t theData1, int32_t theData2,
                          InputEvent* theEvent);
} // namespace platform

namespace platform
{
// Puts an SDL quit event into SDL's queue (the video subsystem must be running).
bool PushSdlQuit();
// Puts input for theWindow into SDL's queue, as SDL would report it.
bool PushSdlKey(SDL_Window* theWindow, const char* theName, bool theDown);
bool PushSdlMotion(SDL_Window* theWindow, int32_t theX, int32_t theY);
// theButton as in SampleSdlButton; theClicks 2 for the press of a double click.
bool PushSdlButton(SDL_Window* theWindow, int32_t theButton, bool theDown, int32_t theX, int32_t theY,
                   int32_t theClicks = 1);
// theNotches away from the user (positive) or toward them.
bool PushSdlWheel(SDL_Window* theWindow, int32_t theNotches);
// Text as SDL reports it once typed (UTF-8, up to 31 bytes).
bool PushSdlText(SDL_Window* theWindow, const char* theUtf8);
} // namespace platform
