// A cached wave in the sound cache, found and read by the sound loader for its source name;
// its dependency chunk names a source whose time is checked.
#include "ovraappframework/foundation/Common.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/SoundManagerForFuzzing.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    static const std::string CACHED = []
    {
        Ovra::SetAppDataFolder(ovrafuzz::Folder() + "/");
        std::string aName = Ovra::DSoundManager::GetCachedWaveName("fuzzsound");
        // Never a file outside the fuzzing folder.
        if (aName.rfind(ovrafuzz::Folder(), 0) != 0)
            std::abort();
        std::replace(aName.begin(), aName.end(), '\\', '/');
        return aName.substr(ovrafuzz::Folder().size() + 1);
    }();
    Ovra::DSoundManager& aManager = ovrafuzz::SoundManager();
    ovrafuzz::WriteInput(CACHED, theData, theSize);
    aManager.LoadSoundIntoId(0, "fuzzsound");
    aManager.ReleaseSound(0);
    return 0;
}
