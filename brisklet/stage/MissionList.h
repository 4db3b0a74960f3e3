// A stage's missions as read from its level file, in load order, and its default mission.
// The list owns them; they stay valid while the stage exists.
#pragma once

#include <list>

namespace StageManagement
{
class Mission;

class MissionList
{
public:
    std::list<Mission*> mMissions;
    Mission* mDefault = nullptr;

    MissionList() {}
    ~MissionList();
    MissionList(const MissionList&) = delete;
    MissionList& operator=(const MissionList&) = delete;

    void Add(Mission* theMission) { mMissions.push_back(theMission); }
    // Takes ownership; the previous default mission is deleted.
    void SetDefault(Mission* theMission);
    Mission* GetDefault() const { return mDefault; }
    // The first mission of that section; null for none.
    Mission* FindBySection(int theSection) const;
};
} // namespace StageManagement
