// A JPEG 2000 codestream or JP2 file, decoded through the stand-in codec module and freed.
#include "ovraappframework/media/ImageLib.h"
#include "platform/j2k/J2KCodec.h"
#include "tests/fuzz/FuzzInput.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    static const bool sLoaded = []
    {
        platform::RegisterJ2KCodecModule();
        ImageLib::LoadJPEG2000Codec();
        return true;
    }();
    (void)sLoaded;
    std::string aPath = ovrafuzz::WriteInput("input.j2k", theData, theSize);
    std::unique_ptr<ImageLib::Image> anImage(ImageLib::GetJPEG2000Image(aPath));
    return 0;
}
