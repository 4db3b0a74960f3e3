/*
 * Owns the stage's missions: the destructor deletes every listed mission and the default.
 */
#include "brisklet/stage/MissionList.h"

#include "brisklet/stage/Mission.h"

namespace StageManagement
{
MissionList::~MissionList()
{
    for (Mission* aMission : mMissions)
        delete aMission;
    delete mDefault;
}

void MissionList::SetDefault(Mission* theMission)
{
    // Without this check, setting the current default again would delete the mission being kept.
    if (theMission == mDefault)
        return;
    delete mDefault;
    mDefault = theMission;
}

Mission* MissionList::FindBySection(int theSection) const
{
    for (Mission* aMission : mMissions)
        if (aMission->mSection == theSection)
            return aMission;
    return nullptr;
}
} // namespace StageManagement
