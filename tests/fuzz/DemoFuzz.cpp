// A demo file of product version "1.0": read, then its command headers walked as playback
// walks them, one update after another, to the end of the stream.
#include "ovraappframework/app/OvraAppBase.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    Ovra::OvraAppBase anApp;
    anApp.mProductVersion = "1.0";
    anApp.mDemoFilePath = ovrafuzz::WriteInput("input.dmo", theData, theSize);
    std::string anError;
    if (!anApp.ReadDemoFile(anError))
        return 0;
    anApp.mDemoPlaying = true;
    for (int i = 0; i < 100000 && anApp.mDemoPlaying; ++i)
    {
        anApp.mUpdateCount = anApp.mLastDemoUpdateCnt;
        if (!anApp.ReadNextDemoCommand(false))
            break;
        anApp.mDemoNeedsHeader = true;
    }
    anApp.mDemoPlaying = false;
    return 0;
}
