// A pak archive: mounted, then every file in it opened and read to its end, whole and by lines.
#include "ovraappframework/foundation/PakInterface.h"
#include "tests/fuzz/FuzzInput.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    // One interface for the process: it publishes itself for good.
    static PakInterface* sPak = new PakInterface();
    std::string aPath = ovrafuzz::WriteInput("input.pak", theData, theSize);
    if (sPak->AddPakFile(aPath))
    {
        std::vector<std::string> aNames;
        for (const auto& aRecord : sPak->mPakRecordMap)
            aNames.push_back(aRecord.second.mFileName);
        char aBuffer[512];
        for (const std::string& aName : aNames)
        {
            std::string aFull = ovrafuzz::Folder() + "/" + aName;
            if (PakFile* aFile = sPak->FOpen(aFull.c_str(), "rb"))
            {
                while (sPak->FRead(aBuffer, 1, sizeof(aBuffer), aFile) > 0)
                {
                }
                sPak->FSeek(aFile, 0, SEEK_SET);
                while (sPak->FGetS(aBuffer, sizeof(aBuffer), aFile) != nullptr)
                {
                }
                sPak->FClose(aFile);
            }
        }
    }
    sPak->mPakRecordMap.clear();
    sPak->mPakCollectionList.clear();
    return 0;
}
