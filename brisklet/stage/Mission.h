// One mission of a stage: its section of the level file and the 35 integer settings, named
// after the level file's keys.
#pragma once

namespace StageManagement
{
class Stage;

class Mission
{
public:
    Stage* mOwner;
    int mSection = 0; // 1..5 in the level file; 0 for the default mission
#define MISSION_KEY(NAME, DEFAULT) int NAME = 0;
#include "brisklet/stage/MissionKeys.def"

    explicit Mission(Stage* theOwner) : mOwner(theOwner) {}

    // The field of a key, by its exact name; null for any other name.
    int* FindKey(const char* theKey);
    // The default mission of a stage: section 0, number 0, the built-in values.
    static Mission MakeDefault(Stage* theOwner, int theDefaultBeds);
};
} // namespace StageManagement
