// Command numbers of the demo stream and the demo file's id. Each command starts with a
// 4-bit update delta and a short flag; short commands then take a 1-bit number, long ones
// a 5-bit number. Files and demos store these values: keep them stable.
#pragma once

#include <cstdint>

namespace Ovra
{
enum DemoShortCommand
{
    DEMO_SHORT_MOUSE_DELTA = 0,
    DEMO_SHORT_BUTTON = 1,
};

enum DemoCommand
{
    DEMO_MOUSE_MOVE_ABS = 0,
    DEMO_APP_ACTIVATED = 1,
    DEMO_MINIMIZED = 2,
    DEMO_KEY_PRESSED = 3,
    DEMO_KEY_RELEASED = 4,
    DEMO_CHAR_TYPED = 5,
    DEMO_WINDOW_CLOSED = 6,
    DEMO_CURSOR_ENTERED = 7,
    DEMO_CURSOR_LEFT = 8,
    DEMO_LOADING_DONE = 9,
    DEMO_REGISTRY_GETSUBKEYS = 10,
    DEMO_REGISTRY_READ = 11,
    DEMO_REGISTRY_WRITE = 12,
    DEMO_REGISTRY_ERASE = 13,
    DEMO_FILE_EXISTS = 14,
    DEMO_FILE_READ = 15,
    DEMO_FILE_WRITE = 16,
    DEMO_HTTP_TRANSFER = 17,
    DEMO_SYNC = 18,
    DEMO_ASSERT_STRING_EQUAL = 19,
    DEMO_ASSERT_INT_EQUAL = 20,
    DEMO_WHEEL = 21,
    DEMO_HANDLE_SIGNALLED = 22,
    DEMO_VIDEO_DATA = 23,
    DEMO_NOOP = 31,
};

constexpr uint32_t DEMO_FILE_ID = 0x42BEEF78;
// The version the writer writes; the reader also takes version 1 (no marker block).
constexpr uint32_t DEMO_FILE_VERSION = 2;
} // namespace Ovra
