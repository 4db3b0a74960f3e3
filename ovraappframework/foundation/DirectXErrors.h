// Symbolic names of the DirectDraw, Direct3D and DirectSound result codes, for logs.
#pragma once

#include "platform/win32/WinDefs.h"

#include <string>

namespace Ovra
{
// The code's name as the stand-in headers list it ("DDERR_SURFACELOST"); any other code
// as its 32-bit pattern in lower-case hexadecimal without prefix ("88760001", "0").
std::string GetDirectXErrorString(HRESULT theResult);
} // namespace Ovra
