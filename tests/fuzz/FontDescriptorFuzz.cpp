// A font descriptor beside a small glyph strip "strip.png": loaded through an application,
// then drawn with.
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/media/ImageLib.h"
#include "tests/fuzz/FontDrawing.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    // The strip is written once for the process, before the first descriptor naming "strip.png" is
    // read. It is 48 x 16 pixels, with every third pixel set differently from the rest.
    static const bool sStripWritten = []
    {
        ImageLib::Image aStrip;
        aStrip.mWidth = 48;
        aStrip.mHeight = 16;
        aStrip.mBits = new uint32_t[48 * 16];
        for (int i = 0; i < 48 * 16; ++i)
            aStrip.mBits[i] = i % 3 == 0 ? 0xFFFFFFFFu : 0x80FF0000u;
        return ImageLib::WritePNGImage(ovrafuzz::Folder() + "/strip.png", &aStrip);
    }();
    (void)sStripWritten;
    std::string aPath = ovrafuzz::WriteInput("font.txt", theData, theSize);
    Ovra::OvraAppBase anApp;
    {
        // The inner block destroys the font before anApp, which it was built with.
        Ovra::ImageFont aFont(&anApp, aPath);
        ovrafuzz::DrawWithFont(aFont);
    }
    return 0;
}
