// A GIF image, decoded and freed.
#include "ovraappframework/media/ImageLib.h"
#include "tests/fuzz/FuzzInput.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    std::string aPath = ovrafuzz::WriteInput("input.gif", theData, theSize);
    // The unique_ptr frees whatever image the decoder returns once the target returns.
    std::unique_ptr<ImageLib::Image> anImage(ImageLib::GetGIFImage(aPath));
    return 0;
}
