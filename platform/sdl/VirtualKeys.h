// SDL keys to Windows virtual-key codes.
#pragma once

#include <cstdint>

namespace platform
{
// The VK code of an SDL key code; keys the table lacks (punctuation of other layouts) go by
// their place on the keyboard (the scan code). Left and right modifiers give the shared code
// (VK_SHIFT, VK_CONTROL, VK_MENU). 0 when the key has none.
int32_t SdlKeyToVirtualKey(int32_t theKeyCode, int32_t theScanCode);
} // namespace platform
