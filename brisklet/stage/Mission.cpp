/*
 * Maps the level file's key names onto Mission fields and fills a default mission, both expanded
 * from MissionKeys.def.
 */
#include "brisklet/stage/Mission.h"

#include <cstring>

namespace StageManagement
{
int* Mission::FindKey(const char* theKey)
{
// Each key expands to one exact, case-sensitive comparison, tried in the list's order.
#define MISSION_KEY(NAME, DEFAULT)                                                                           \
    if (std::strcmp(theKey, #NAME) == 0)                                                                     \
        return &NAME;
#include "brisklet/stage/MissionKeys.def"
    return nullptr;
}

Mission Mission::MakeDefault(Stage* theOwner, int theDefaultBeds)
{
    Mission aMission(theOwner);
#define MISSION_KEY(NAME, DEFAULT) aMission.NAME = DEFAULT;
#include "brisklet/stage/MissionKeys.def"
    // The caller's bed count replaces the listed default.
    aMission.NumberOfBed = theDefaultBeds;
    return aMission;
}
} // namespace StageManagement
