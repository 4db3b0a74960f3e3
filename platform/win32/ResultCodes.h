// Helpers for the result-code lists of the DirectX stand-ins. Each list is one macro
// that applies NAMED or ALIAS to every (name, value) pair, so the constants and the
// name table of GetDirectXErrorString expand from the same text. A NAMED code is the
// one name its value is reported under; an ALIAS shares the value of a NAMED code.
#pragma once

#include "platform/win32/WinDefs.h"

#define OVRA_DECLARE_RESULT(theName, theValue) inline constexpr HRESULT theName = theValue;
#define OVRA_SKIP_RESULT(theName, theValue)
