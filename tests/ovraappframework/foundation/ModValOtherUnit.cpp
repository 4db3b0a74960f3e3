/*
 * Second unit calling the shared inline site, plus one macro site of its own.
 */
#include "tests/ovraappframework/foundation/ModValInlineSite.h"

int InlineTweakFromOtherUnit()
{
    return InlineTweak() + M(10);
}
