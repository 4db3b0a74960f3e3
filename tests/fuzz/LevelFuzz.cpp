// A stage's level file, read into missions, each section then looked up.
#include "brisklet/stage/LevelFile.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/MissionList.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    const std::string aPath = ovrafuzz::WriteInput("level.xml", theData, theSize);
    StageManagement::MissionList aMissions;
    // Whatever the file holds, sections 0 through 6 are looked up, and any mission found must
    // carry the very section it was found by.
    StageManagement::ReadLevelFile(aPath, nullptr, aMissions);
    for (int aSection = 0; aSection <= 6; ++aSection)
        if (StageManagement::Mission* aMission = aMissions.FindBySection(aSection))
            if (aMission->mSection != aSection)
                __builtin_trap();
    return 0;
}
