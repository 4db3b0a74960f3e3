// A resource manifest, parsed into a fresh resource manager, then parsed again over it.
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/media/ResourceManager.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    std::string aPath = ovrafuzz::WriteInput("resources.xml", theData, theSize);
    Ovra::OvraAppBase anApp;
    Ovra::ResourceManager aManager(&anApp);
    if (aManager.ParseResourcesFile(aPath))
        aManager.ReparseResourcesFile(aPath);
    return 0;
}
