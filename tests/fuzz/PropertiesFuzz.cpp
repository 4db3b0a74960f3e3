// A properties file, parsed into a fresh application.
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/foundation/PropertiesParser.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    // The input is parsed once into a fresh application, and the result is not checked. Only that
    // parsing finishes matters.
    std::string aPath = ovrafuzz::WriteInput("input.xml", theData, theSize);
    Ovra::OvraAppBase anApp;
    Ovra::PropertiesParser aParser(&anApp);
    aParser.ParsePropertiesFile(aPath);
    return 0;
}
