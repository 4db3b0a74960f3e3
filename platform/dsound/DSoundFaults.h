// Fault injection of the DirectSound stand-in, as seen from its objects.
#pragma once

#include "platform/win32/WinDefs.h"

namespace platform
{
// True when a failure was injected for the operation; it is consumed and its result given.
bool TakeDSoundFailure(const char* theOperation, HRESULT* theResult);
} // namespace platform
