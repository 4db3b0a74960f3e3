// A legacy font metrics file over a 48 x 16 glyph strip, then drawn with.
#include "tests/fuzz/FontDrawing.h"
#include "tests/fuzz/FuzzInput.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    std::string aPath = ovrafuzz::WriteInput("legacy.txt", theData, theSize);
    Ovra::MemoryImage aStrip;
    aStrip.Create(48, 16);
    std::fill(aStrip.GetBits(), aStrip.GetBits() + 48 * 16, 0xFFFFFFFFu);
    aStrip.MarkBitsChanged();
    Ovra::ImageFont aFont(&aStrip, aPath);
    ovrafuzz::DrawWithFont(aFont);
    return 0;
}
