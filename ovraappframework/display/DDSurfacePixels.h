// The four pixel-format classes of a locked surface as types, so that each software loop
// is instantiated per class and the class is chosen once per call.
#pragma once

#include "platform/ddraw/DDraw.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ovra
{
namespace surf
{
enum class PixelClass
{
    R5G6B5,
    X1R5G5B5,
    Other16,
    Bits32,
    None,
};

inline PixelClass ClassOf(const DDSURFACEDESC& theDesc)
{
    const DDPIXELFORMAT& aFormat = theDesc.ddpfPixelFormat;
    if (aFormat.dwRGBBitCount == 32)
        return PixelClass::Bits32;
    if (aFormat.dwRGBBitCount != 16)
        return PixelClass::None;
    if (aFormat.dwGBitMask == 0x07E0)
        return PixelClass::R5G6B5;
    if (aFormat.dwGBitMask == 0x03E0)
        return PixelClass::X1R5G5B5;
    return PixelClass::Other16;
}

// SPREAD: the class has the spread form with constant K.
struct C565
{
    typedef uint16_t Pixel;
    static constexpr bool IS32 = false;
    static constexpr bool SPREAD = true;
    static constexpr uint32_t K = 0x07E0F81F;
};
struct C555
{
    typedef uint16_t Pixel;
    static constexpr bool IS32 = false;
    static constexpr bool SPREAD = true;
    static constexpr uint32_t K = 0x03E07C1F;
};
struct C16
{
    typedef uint16_t Pixel;
    static constexpr bool IS32 = false;
    static constexpr bool SPREAD = false;
    static constexpr uint32_t K = 0;
};
struct C32
{
    typedef uint32_t Pixel;
    static constexpr bool IS32 = true;
    static constexpr bool SPREAD = false;
    static constexpr uint32_t K = 0;
};

// Calls theFunc with the class's tag; false (nothing called) for a bit count other than 16 or 32.
template <class Func> bool WithPixelClass(PixelClass theClass, Func&& theFunc)
{
    switch (theClass)
    {
    case PixelClass::R5G6B5:
        theFunc(C565{});
        return true;
    case PixelClass::X1R5G5B5:
        theFunc(C555{});
        return true;
    case PixelClass::Other16:
        theFunc(C16{});
        return true;
    case PixelClass::Bits32:
        theFunc(C32{});
        return true;
    case PixelClass::None:
        break;
    }
    return false;
}

inline uint32_t Spread(uint32_t p, uint32_t K)
{
    p &= 0xFFFF;
    return (p | (p << 16)) & K;
}

inline uint32_t Fold(uint32_t q)
{
    return (q >> 16) | q;
}

// Colour channels outside 0..255 would index past the saturation tables.
inline uint32_t ClampChannel(int theValue)
{
    return static_cast<uint32_t>(std::clamp(theValue, 0, 255));
}

template <class P> inline P* PixelAt(const DDSURFACEDESC& theDesc, int theX, int theY)
{
    return reinterpret_cast<P*>(static_cast<uint8_t*>(theDesc.lpSurface) +
                                static_cast<std::ptrdiff_t>(theY) * theDesc.lPitch) +
           theX;
}

// The display's add tables are made once by its set-up and not written after; the last few
// found saturating are remembered, so that small blits do not scan them each time.
inline bool IsSaturatingTable(const int* theTable, int theBits)
{
    constexpr int KNOWN = 4;
    thread_local const int* sKnown[KNOWN] = {};
    thread_local int sKnownBits[KNOWN] = {};
    thread_local int sNext = 0;
    for (int i = 0; i < KNOWN; i++)
        if (sKnown[i] == theTable && sKnownBits[i] == theBits)
            return true;
    const int aMax = (1 << theBits) - 1;
    for (int i = 0; i <= 2 * aMax; i++)
        if (theTable[i] != std::min(i, aMax))
            return false;
    sKnown[sNext] = theTable;
    sKnownBits[sNext] = theBits;
    sNext = (sNext + 1) % KNOWN;
    return true;
}

// Whether a channel's mask is theBits wide at its shift and its table (theLast its last
// index) saturates there: entry i is min(i, 2^theBits - 1) up to twice that.
inline bool IsSaturatingChannel(const int* theTable, uint32_t theLast, uint32_t theMask, int theShift,
                                int theBits)
{
    const uint32_t aMax = (1u << theBits) - 1;
    return theTable != nullptr && theShift >= 0 && theShift + theBits <= 32 && theMask == aMax << theShift &&
           theLast >= 2 * aMax && IsSaturatingTable(theTable, theBits);
}

// The display's saturating add per channel: entry ((d & M) >> S) + addend, shifted back.
struct AddTables
{
    uint32_t mMask[3];
    int mShift[3];
    int mBits[3];
    const int* mTable[3];
    uint32_t mLast[3]; // index of the last entry

    uint32_t Channel(int c, uint32_t theIndex) const
    {
        return static_cast<uint32_t>(mTable[c][std::min(theIndex, mLast[c])]) << mShift[c];
    }
    bool Valid() const { return mTable[0] != nullptr && mTable[1] != nullptr && mTable[2] != nullptr; }
    bool Saturates(int c, int theBits) const
    {
        return IsSaturatingChannel(mTable[c], mLast[c], mMask[c], mShift[c], theBits);
    }
};

template <class Display> AddTables MakeAddTables(const Display& theDisplay, const DDSURFACEDESC& theDesc)
{
    AddTables t;
    t.mMask[0] = theDesc.ddpfPixelFormat.dwRBitMask;
    t.mMask[1] = theDesc.ddpfPixelFormat.dwGBitMask;
    t.mMask[2] = theDesc.ddpfPixelFormat.dwBBitMask;
    t.mShift[0] = theDisplay.mRedShift;
    t.mShift[1] = theDisplay.mGreenShift;
    t.mShift[2] = theDisplay.mBlueShift;
    t.mBits[0] = theDisplay.mRedBits;
    t.mBits[1] = theDisplay.mGreenBits;
    t.mBits[2] = theDisplay.mBlueBits;
    const std::vector<int>* aTables[3] = {&theDisplay.mRedAddTable, &theDisplay.mGreenAddTable,
                                          &theDisplay.mBlueAddTable};
    for (int c = 0; c < 3; c++)
    {
        t.mTable[c] = aTables[c]->empty() ? nullptr : aTables[c]->data();
        t.mLast[c] = aTables[c]->empty() ? 0 : static_cast<uint32_t>(aTables[c]->size() - 1);
    }
    return t;
}
} // namespace surf
} // namespace Ovra
