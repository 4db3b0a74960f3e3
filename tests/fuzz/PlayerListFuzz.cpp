// The player list stream: the current slot and the five names.
#include "brisklet/shell/ProfileStore.h"
#include "ovraappframework/foundation/Buffer.h"
#include "tests/fuzz/FuzzInput.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    ovrafuzz::Folder();
    Ovra::Buffer aBuffer;
    aBuffer.SetData(std::vector<uint8_t>(theData, theData + theSize));
    int aCurPlayer = 0;
    std::string aNames[ProfileStore::NUM_SLOTS];
    ProfileStore::ReadPlayerList(&aBuffer, &aCurPlayer, aNames);
    return 0;
}
