// Lossless conversion of the software image to a colour table and index bytes.
#include "ovraappframework/graphics/MemoryImage.h"

#include <algorithm>

namespace Ovra
{
namespace
{
// Fills the table entries no pixel uses: opaque, so the transparency scan of the table
// reads only the colours that occur.
constexpr uint32_t UNUSED_TABLE_ENTRY = 0xFF000000;
} // namespace

bool QuantizeToPalette(const uint32_t* theBits, int theWidth, int theHeight, uint8_t* theIndices,
                       uint32_t* theColorTable)
{
    const int aPixelCount = theWidth * theHeight;
    if (aPixelCount <= 0)
        return true;

    // The colours found so far, sorted by value, and each one's place in the colour table.
    uint32_t aSearchTable[256];
    uint8_t aTranslationTable[256];
    int aCount = 1;
    aSearchTable[0] = theBits[0];
    aTranslationTable[0] = 0;
    theColorTable[0] = theBits[0];
    theIndices[0] = 0;

    for (int i = 1; i < aPixelCount; i++)
    {
        const uint32_t aValue = theBits[i];
        uint32_t* aFound = std::lower_bound(aSearchTable, aSearchTable + aCount, aValue);
        const int aPos = static_cast<int>(aFound - aSearchTable);
        if (aPos < aCount && *aFound == aValue)
        {
            theIndices[i] = aTranslationTable[aPos];
            continue;
        }
        if (aCount == 256)
            return false;
        std::copy_backward(aSearchTable + aPos, aSearchTable + aCount, aSearchTable + aCount + 1);
        std::copy_backward(aTranslationTable + aPos, aTranslationTable + aCount, aTranslationTable + aCount + 1);
        aSearchTable[aPos] = aValue;
        aTranslationTable[aPos] = static_cast<uint8_t>(aCount);
        theColorTable[aCount] = aValue;
        theIndices[i] = static_cast<uint8_t>(aCount);
        aCount++;
    }
    return true;
}

bool MemoryImage::ConvertToPalette()
{
    ScanTransparency();
    if (mColorTable != nullptr)
        return true;

    uint32_t* aBits = GetBits();
    if (aBits == nullptr)
        return false;

    mColorTable = new uint32_t[256];
    std::fill(mColorTable, mColorTable + 256, UNUSED_TABLE_ENTRY);
    mColorIndices = new uint8_t[static_cast<size_t>(mWidth) * mHeight];

    if (QuantizeToPalette(aBits, mWidth, mHeight, mColorIndices, mColorTable))
    {
        // The pixels did not change: the run lengths stay and the change count too.
        FreeBits();
        FreeNativeAlphaData();
        mWantsPalette = true;
        return true;
    }

    FreePalette();
    mWantsPalette = false;
    return false;
}
} // namespace Ovra
