// Helpers of the rasterizer tests: a 32-bit target with a guard band around its
// pixels, a texture that counts the strip entry's calls, and spy fillers that record
// what the dispatcher hands them.
#pragma once

#include "ovraappframework/swtri/SWTri.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace swtritest
{
constexpr uint32_t GUARD_WORD = 0xA5C3E1F7;

// width x height pixels of 32 or 16 bits, with guard words in the rows above and below
// and in a padding of GUARD_COLUMNS at the end of every row (which also guards the next
// row's left edge). Draw through Pitch() and Bits().
template <class PIXEL> class BasicTestTarget
{
public:
    static constexpr int32_t GUARD_ROWS = 2;
    static constexpr int32_t GUARD_COLUMNS = 3;
    static constexpr PIXEL GUARD = static_cast<PIXEL>(GUARD_WORD);

    BasicTestTarget(int32_t theWidth, int32_t theHeight, PIXEL theFill = 0)
        : mWidth(theWidth), mHeight(theHeight), mStride(theWidth + GUARD_COLUMNS),
          mWords(static_cast<size_t>(mStride) * (theHeight + 2 * GUARD_ROWS) + 1, GUARD)
    {
        Fill(theFill);
    }

    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }
    int32_t Pitch() const { return mStride * static_cast<int32_t>(sizeof(PIXEL)); }
    void* Bits() { return &mWords[static_cast<size_t>(mStride) * GUARD_ROWS]; }
    PIXEL& At(int32_t theX, int32_t theY) { return mWords[Index(theX, theY)]; }
    PIXEL At(int32_t theX, int32_t theY) const { return mWords[Index(theX, theY)]; }

    void Fill(PIXEL theValue)
    {
        for (int32_t y = 0; y < mHeight; ++y)
            for (int32_t x = 0; x < mWidth; ++x)
                At(x, y) = theValue;
    }

    // Every word outside the width x height pixels still holds the guard word.
    ::testing::AssertionResult GuardIntact() const
    {
        for (size_t i = 0; i < mWords.size(); ++i)
        {
            const int32_t aRow = static_cast<int32_t>(i / mStride) - GUARD_ROWS;
            const int32_t aColumn = static_cast<int32_t>(i % mStride);
            const bool aPixel = aRow >= 0 && aRow < mHeight && aColumn < mWidth;
            if (!aPixel && mWords[i] != GUARD)
                return ::testing::AssertionFailure()
                       << "guard word " << i << " (row " << aRow << ", column " << aColumn
                       << ") overwritten with 0x" << std::hex << static_cast<uint32_t>(mWords[i]);
        }
        return ::testing::AssertionSuccess();
    }

    bool operator==(const BasicTestTarget& theOther) const { return mWords == theOther.mWords; }

private:
    int32_t mWidth;
    int32_t mHeight;
    int32_t mStride;
    std::vector<PIXEL> mWords;

    size_t Index(int32_t theX, int32_t theY) const
    {
        return static_cast<size_t>(mStride) * (theY + GUARD_ROWS) + theX;
    }
};

typedef BasicTestTarget<uint32_t> TestTarget;
typedef BasicTestTarget<uint16_t> TestTarget16;

// What the strip entry reads of a software image, counting its two operations. Its
// pixels end with a guard word, as a software image's do.
struct TestTexture
{
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mHasTrans = false;
    bool mHasAlpha = false;
    bool mNoBits = false;
    int mScanCalls = 0;
    int mGetBitsCalls = 0;
    std::vector<uint32_t> mBits;

    TestTexture(int32_t theWidth, int32_t theHeight, uint32_t theFill = 0xFFFFFFFF)
        : mWidth(theWidth), mHeight(theHeight),
          mBits(static_cast<size_t>(std::max(theWidth, 0)) * std::max(theHeight, 0) + 1, theFill)
    {
        mBits.back() = GUARD_WORD;
    }

    void ScanTransparency() { ++mScanCalls; }
    uint32_t* GetBits()
    {
        ++mGetBitsCalls;
        return mNoBits ? nullptr : mBits.data();
    }
    uint32_t& Texel(int32_t theX, int32_t theY) { return mBits[static_cast<size_t>(theY) * mWidth + theX]; }
};

inline SWTriTextureInfo MakeTextureInfo(TestTexture& theTexture)
{
    SWTriTextureInfo anInfo;
    SWTri_FillTextureInfo(&anInfo, theTexture.mBits.data(), theTexture.mWidth, theTexture.mHeight);
    return anInfo;
}

// The five feature switches of a table index, in the dispatcher's argument order.
struct Flags
{
    bool mTextured;
    bool mTextureAlpha;
    bool mVertexColors;
    bool mGlobalColor;
    bool mLinearFilter;
};

inline Flags FlagsOf(int32_t theBits)
{
    return {(theBits & 16) != 0, (theBits & 8) != 0, (theBits & 4) != 0, (theBits & 2) != 0,
            (theBits & 1) != 0};
}

inline int32_t FormatOfSlot(int32_t theEntry)
{
    static const int32_t FORMATS[4] = {SWTRI_FORMAT_A8R8G8B8, SWTRI_FORMAT_X8R8G8B8, SWTRI_FORMAT_R5G6B5,
                                       SWTRI_FORMAT_X1R5G5B5};
    return FORMATS[(theEntry >> 5) & 3];
}

// Empties every entry through the registration operation.
inline void ClearTable()
{
    for (int32_t anEntry = 0; anEntry < SWTRI_NUM_DRAW_TRI_FUNCS; ++anEntry)
    {
        Flags aFlags = FlagsOf(anEntry);
        SWTri_AddDrawTriFunc(aFlags.mTextured, aFlags.mTextureAlpha, aFlags.mVertexColors,
                             aFlags.mGlobalColor, FormatOfSlot(anEntry), aFlags.mLinearFilter, nullptr);
    }
}

// Dispatches one triangle by table entry (feature bits and format taken from it).
template <class TARGET>
void DrawEntry(int32_t theEntry, const SWTriScanVertex* theVertices, TARGET& theTarget,
               const SWTriTextureInfo* theTexture, const int32_t* theGlobalDiffuse)
{
    Flags aFlags = FlagsOf(theEntry);
    SWTri_DrawTriangle(aFlags.mTextured, aFlags.mTextureAlpha, aFlags.mVertexColors, aFlags.mGlobalColor,
                       theVertices, theTarget.Bits(), theTarget.Pitch(), theTexture, theGlobalDiffuse,
                       FormatOfSlot(theEntry), aFlags.mLinearFilter);
    EXPECT_TRUE(theTarget.GuardIntact()) << "entry " << theEntry;
}

constexpr int32_t Fixed(double theValue)
{
    return static_cast<int32_t>(theValue * 65536.0);
}

// (alpha, red, green, blue) packed.
constexpr uint32_t ARGB(uint32_t theA, uint32_t theR, uint32_t theG, uint32_t theB)
{
    return (theA << 24) | (theR << 16) | (theG << 8) | theB;
}

// One dispatch as a spy filler saw it. Only the fields its entry's features fill are
// copied; the others hold no defined value.
struct SpyCall
{
    int32_t mEntry;
    std::array<SWTriScanVertex, 3> mVertices;
    SWTriTextureInfo mTexture;
    std::array<int32_t, 4> mGlobalDiffuse;
};

inline std::vector<SpyCall>& SpyCalls()
{
    static std::vector<SpyCall> gCalls;
    return gCalls;
}

template <int32_t ENTRY>
void SpyFiller(const SWTriScanVertex* theVertices, void*, int32_t, const SWTriTextureInfo* theTexture,
               const int32_t* theGlobalDiffuse)
{
    SpyCall aCall{};
    aCall.mEntry = ENTRY;
    for (int i = 0; i < 3; ++i)
    {
        SWTriScanVertex& aCopy = aCall.mVertices[i];
        aCopy.x = theVertices[i].x;
        aCopy.y = theVertices[i].y;
        if (ENTRY & SWTRI_VERTEX_COLORS)
        {
            aCopy.a = theVertices[i].a;
            aCopy.r = theVertices[i].r;
            aCopy.g = theVertices[i].g;
            aCopy.b = theVertices[i].b;
        }
        if (ENTRY & SWTRI_TEXTURED)
        {
            aCopy.u = theVertices[i].u;
            aCopy.v = theVertices[i].v;
        }
    }
    if (ENTRY & SWTRI_TEXTURED)
        aCall.mTexture = *theTexture;
    for (int i = 0; i < 4; ++i)
        aCall.mGlobalDiffuse[i] = theGlobalDiffuse[i];
    SpyCalls().push_back(aCall);
}

template <size_t... ENTRIES>
constexpr std::array<SWTriDrawTriFunc, sizeof...(ENTRIES)> MakeSpies(std::index_sequence<ENTRIES...>)
{
    return {&SpyFiller<static_cast<int32_t>(ENTRIES)>...};
}

// One spy per entry, each recording its own entry number.
inline const std::array<SWTriDrawTriFunc, SWTRI_NUM_DRAW_TRI_FUNCS>& Spies()
{
    static constexpr auto gSpies = MakeSpies(std::make_index_sequence<SWTRI_NUM_DRAW_TRI_FUNCS>{});
    return gSpies;
}

inline void RegisterSpies()
{
    SpyCalls().clear();
    for (int32_t anEntry = 0; anEntry < SWTRI_NUM_DRAW_TRI_FUNCS; ++anEntry)
    {
        Flags aFlags = FlagsOf(anEntry);
        SWTri_AddDrawTriFunc(aFlags.mTextured, aFlags.mTextureAlpha, aFlags.mVertexColors,
                             aFlags.mGlobalColor, FormatOfSlot(anEntry), aFlags.mLinearFilter,
                             Spies()[anEntry]);
    }
}
} // namespace swtritest
