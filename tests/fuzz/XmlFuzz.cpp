// An XML file, read element by element to its end or its first fault.
#include "ovraappframework/foundation/XMLElement.h"
#include "ovraappframework/foundation/XMLParser.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    std::string aPath = ovrafuzz::WriteInput("input.xml", theData, theSize);
    for (bool allowComments : {false, true})
    {
        Ovra::XMLParser aParser;
        aParser.mAllowComments = allowComments;
        if (!aParser.OpenFile(aPath))
            break;
        Ovra::XMLElement anElement;
        while (aParser.NextElement(&anElement))
        {
        }
    }
    return 0;
}
