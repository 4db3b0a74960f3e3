// A tweak site in an inline function that two units of the test program use.
#pragma once

#include "ovraappframework/foundation/ModVal.h"

inline int InlineTweak()
{
    return M(4);
}
const int INLINE_TWEAK_LINE = __LINE__ - 2;

int InlineTweakFromOtherUnit();
