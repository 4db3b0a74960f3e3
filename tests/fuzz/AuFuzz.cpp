// An AU sound, read into a sound buffer and released.
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/SoundManagerForFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    Ovra::DSoundManager& aManager = ovrafuzz::SoundManager();
    std::string aPath = ovrafuzz::WriteInput("input.au", theData, theSize);
    aManager.ReadAuFile(0, aPath);
    aManager.ReleaseSound(0);
    return 0;
}
