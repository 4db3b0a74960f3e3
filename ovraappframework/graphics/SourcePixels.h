// How the software image's blits read a source image: straight from its 32-bit pixels,
// or through its colour table when it is palettised, so that it is never expanded.
#pragma once

#include "ovraappframework/graphics/MemoryImage.h"

#include <cstddef>
#include <cstdint>

namespace Ovra
{
struct DirectPixels
{
    const uint32_t* mBits;
    uint32_t operator[](ptrdiff_t theOffset) const { return mBits[theOffset]; }
};

struct TablePixels
{
    const uint8_t* mIndices;
    const uint32_t* mTable;
    uint32_t operator[](ptrdiff_t theOffset) const { return mTable[mIndices[theOffset]]; }
};

// Calls theBody with the reader that fits theImage's storage, chosen once per call.
template <class BODY> void WithSourcePixels(MemoryImage* theImage, BODY&& theBody)
{
    if (theImage->mColorTable != nullptr && theImage->mColorIndices != nullptr)
        theBody(TablePixels{theImage->mColorIndices, theImage->mColorTable});
    else
        theBody(DirectPixels{theImage->GetBits()});
}
} // namespace Ovra
