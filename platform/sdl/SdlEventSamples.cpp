/*
 * Test helpers that build SDL events in memory. The Sample functions zero an SDL_Event, fill the
 * fields that one kind of event needs, and pass it straight to InputEventFromSdl. They return its
 * result along with the InputEvent it filled, and never touch SDL's queue. The Push functions fill
 * the same events, add the window's ID, and hand them to SDL_PushEvent, so the window's real event
 * pump reads them later; they need SDL's event system running. Key names go through SDL's own name
 * lookup, so the codes match what SDL reports.
 */
#include "platform/sdl/SdlEventSamples.h"

#include <SDL.h>

#include <cstring>

namespace platform
{
int32_t SdlKeyCodeFromName(const char* theName)
{
    return SDL_GetKeyFromName(theName);
}

int32_t SdlScanCodeFromName(const char* theName)
{
    return SDL_GetScancodeFromName(theName);
}

bool SampleSdlKey(const char* theName, bool theDown, bool theRepeat, InputEvent* theEvent)
{
    // Zeroing leaves every field not set below at 0, so there are no modifiers, no window ID and a
    // timestamp of 0.
    SDL_Event anEvent{};
    anEvent.type = theDown ? SDL_KEYDOWN : SDL_KEYUP;
    anEvent.key.state = theDown ? SDL_PRESSED : SDL_RELEASED;
    anEvent.key.repeat = theRepeat ? 1 : 0;
    // An unknown name gives SDLK_UNKNOWN and SDL_SCANCODE_UNKNOWN, and both are 0.
    anEvent.key.keysym.sym = SDL_GetKeyFromName(theName);
    anEvent.key.keysym.scancode = SDL_GetScancodeFromName(theName);
    return InputEventFromSdl(anEvent, theEvent);
}

bool SampleSdlText(const char* theUtf8, InputEvent* theEvent)
{
    SDL_Event anEvent{};
    anEvent.type = SDL_TEXTINPUT;
    // The event is zeroed, so copying one byte fewer than the buffer always leaves a terminator.
    // Longer text is cut at that byte count.
    std::strncpy(anEvent.text.text, theUtf8, sizeof(anEvent.text.text) - 1);
    return InputEventFromSdl(anEvent, theEvent);
}

bool SampleSdlButton(int32_t theButton, bool theDown, int32_t theClicks, int32_t theX, int32_t theY,
                     InputEvent* theEvent)
{
    SDL_Event anEvent{};
    anEvent.type = theDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    // The casts keep only the low 8 bits, so button and click numbers above 255 wrap.
    anEvent.button.button = static_cast<Uint8>(theButton);
    anEvent.button.clicks = static_cast<Uint8>(theClicks);
    anEvent.button.x = theX;
    anEvent.button.y = theY;
    return InputEventFromSdl(anEvent, theEvent);
}

bool SampleSdlMotion(int32_t theX, int32_t theY, InputEvent* theEvent)
{
    SDL_Event anEvent{};
    anEvent.type = SDL_MOUSEMOTION;
    anEvent.motion.x = theX;
    anEvent.motion.y = theY;
    return InputEventFromSdl(anEvent, theEvent);
}

bool SampleSdlWheel(int32_t theNotches, bool theFlipped, InputEvent* theEvent)
{
    SDL_Event anEvent{};
    anEvent.type = SDL_MOUSEWHEEL;
    // The notch count is passed as given. Only the direction field marks flipped input, and
    // InputEventFromSdl decides what that means.
    anEvent.wheel.y = theNotches;
    anEvent.wheel.direction = theFlipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return InputEventFromSdl(anEvent, theEvent);
}

bool SampleSdlQuit(InputEvent* theEvent)
{
    SDL_Event anEvent{};
    anEvent.type = SDL_QUIT;
    return InputEventFromSdl(anEvent, theEvent);
}

bool SampleSdlWindowEvent(SdlWindowSample theSample, int32_t theData1, int32_t theData2, InputEvent* theEvent)
{
    SDL_Event anEvent{};
    anEvent.type = SDL_WINDOWEVENT;
    // data1 and data2 are set for every kind of window event. SDL uses them as the position for
    // Moved and as the size for Resized.
    anEvent.window.data1 = theData1;
    anEvent.window.data2 = theData2;
    switch (theSample)
    {
    case SdlWindowSample::FocusGained:
        anEvent.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        break;
    case SdlWindowSample::FocusLost:
        anEvent.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    case SdlWindowSample::Minimized:
        anEvent.window.event = SDL_WINDOWEVENT_MINIMIZED;
        break;
    case SdlWindowSample::Moved:
        anEvent.window.event = SDL_WINDOWEVENT_MOVED;
        break;
    case SdlWindowSample::Exposed:
        anEvent.window.event = SDL_WINDOWEVENT_EXPOSED;
        break;
    case SdlWindowSample::Close:
        anEvent.window.event = SDL_WINDOWEVENT_CLOSE;
        break;
    case SdlWindowSample::Resized:
        anEvent.window.event = SDL_WINDOWEVENT_RESIZED;
        break;
    }
    return InputEventFromSdl(anEvent, theEvent);
}
} // namespace platform

namespace platform
{
bool PushSdlQuit()
{
    SDL_Event anEvent{};
    anEvent.type = SDL_QUIT;
    // SDL_PushEvent returns 1 once the event is queued. Both 0 (filtered) and a negative value
    // (error) read as false.
    return SDL_PushEvent(&anEvent) == 1;
}

bool PushSdlKey(SDL_Window* theWindow, const char* theName, bool theDown)
{
    SDL_Event anEvent{};
    anEvent.type = theDown ? SDL_KEYDOWN : SDL_KEYUP;
    // The window ID is what lets the pump match the event to theWindow.
    anEvent.key.windowID = SDL_GetWindowID(theWindow);
    anEvent.key.state = theDown ? SDL_PRESSED : SDL_RELEASED;
    anEvent.key.keysym.sym = SDL_GetKeyFromName(theName);
    anEvent.key.keysym.scancode = SDL_GetScancodeFromName(theName);
    return SDL_PushEvent(&anEvent) == 1;
}

bool PushSdlMotion(SDL_Window* theWindow, int32_t theX, int32_t theY)
{
    SDL_Event anEvent{};
    anEvent.type = SDL_MOUSEMOTION;
    anEvent.motion.windowID = SDL_GetWindowID(theWindow);
    anEvent.motion.x = theX;
    anEvent.motion.y = theY;
    return SDL_PushEvent(&anEvent) == 1;
}

bool PushSdlButton(SDL_Window* theWindow, int32_t theButton, bool theDown, int32_t theX, int32_t theY,
                   int32_t theClicks)
{
    SDL_Event anEvent{};
    anEvent.type = theDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    anEvent.button.windowID = SDL_GetWindowID(theWindow);
    anEvent.button.button = static_cast<Uint8>(theButton);
    // Unlike SampleSdlButton, this also sets the state field, as SDL fills it for real presses.
    anEvent.button.state = theDown ? SDL_PRESSED : SDL_RELEASED;
    anEvent.button.clicks = static_cast<Uint8>(theClicks);
    anEvent.button.x = theX;
    anEvent.button.y = theY;
    return SDL_PushEvent(&anEvent) == 1;
}

bool PushSdlWheel(SDL_Window* theWindow, int32_t theNotches)
{
    SDL_Event anEvent{};
    anEvent.type = SDL_MOUSEWHEEL;
    anEvent.wheel.windowID = SDL_GetWindowID(theWindow);
    anEvent.wheel.y = theNotches;
    anEvent.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return SDL_PushEvent(&anEvent) == 1;
}

bool PushSdlText(SDL_Window* theWindow, const char* theUtf8)
{
    SDL_Event anEvent{};
    anEvent.type = SDL_TEXTINPUT;
    anEvent.text.windowID = SDL_GetWindowID(theWindow);
    // This is the same copy as in SampleSdlText: the zeroed event keeps the last byte as a
    // terminator.
    std::strncpy(anEvent.text.text, theUtf8, sizeof(anEvent.text.text) - 1);
    return SDL_PushEvent(&anEvent) == 1;
}
} // namespace platform
