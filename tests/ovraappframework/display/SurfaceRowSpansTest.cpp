// The surface row kernels of every instruction set (the additive ones onto 32-bit and
// R5G6B5 pixels) against per-channel references, over
// seeded random rows: words of alpha 0, 255 and between with any colour bits (black ones
// too), runs entered mid-way, odd widths around the vector widths and whole screen rows.
// The buffers are exactly the row's size, so the sanitizer build catches any access past
// either end.
#include "ovraappframework/display/SurfaceRowSpans.h"
#include "tests/ovraappframework/graphics/SpanIsaTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace Ovra;
using namespace ovratest;

namespace
{
uint32_t Byte(uint32_t theWord, int theShift)
{
    return (theWord >> theShift) & 0xFF;
}

// Alpha 0 leaves d; else each low byte times 256 - a, >> 8, and the word added in 32 bits.
uint32_t ExpectedBlend(uint32_t d, uint32_t s)
{
    const uint32_t a = s >> 24;
    if (a == 0)
        return d;
    uint32_t aKept = 0;
    for (int aShift : {0, 8, 16})
        aKept |= ((Byte(d, aShift) * (256 - a)) >> 8) << aShift;
    return aKept + s;
}

// Each channel times a + 1, >> 8, the alpha kept.
uint32_t Premultiplied(uint32_t p)
{
    const uint32_t a = p >> 24;
    uint32_t s = a << 24;
    for (int aShift : {0, 8, 16})
        s |= ((Byte(p, aShift) * (a + 1)) >> 8) << aShift;
    return s;
}

// Onto a 16-bit pixel of channels theMasks: alpha 0 leaves d; else each channel times
// 256 - a, >> 8, and the word added, the low 16 bits kept.
uint16_t ExpectedBlend16(uint16_t d, uint32_t s, const uint32_t theMasks[3])
{
    const uint32_t a = s >> 24;
    if (a == 0)
        return d;
    uint32_t aKept = 0;
    for (int c = 0; c < 3; c++)
        aKept |= (((d & theMasks[c]) * (256 - a)) >> 8) & theMasks[c];
    return static_cast<uint16_t>(aKept + s);
}

// A black word leaves d; else each low byte saturated at 255, the top byte 0.
uint32_t ExpectedAdd(uint32_t d, uint32_t s, bool isWhite, uint32_t k)
{
    if ((s & 0xFFFFFF) == 0)
        return d;
    uint32_t r = 0;
    for (int aShift : {0, 8, 16})
    {
        const uint32_t anAdded = isWhite ? Byte(s, aShift) : (Byte(s, aShift) * Byte(k, aShift)) >> 8;
        r |= std::min(Byte(d, aShift) + anAdded, 255u) << aShift;
    }
    return r;
}

// The stretch's additive step: a word of 0 leaves d; any other gives the sums, top byte 0
// (a black word with an alpha too: d's channels alone).
uint32_t ExpectedAddGathered(uint32_t d, uint32_t s, bool isWhite, uint32_t k)
{
    if (s == 0)
        return d;
    return ExpectedAdd(d & 0xFFFFFF, s, isWhite, k);
}

// R5G6B5: a black word leaves d; else each field of the word's low 16 bits (times its byte of
// k, >> 8, when tinted) added to d's, held to the field's largest value.
uint16_t ExpectedAdd565(uint16_t d, uint32_t s, bool isWhite, uint32_t k)
{
    if ((s & 0xFFFFFF) == 0)
        return d;
    struct Field
    {
        int mShift;
        uint32_t mMax;
        int mFactorShift;
    };
    uint32_t r = 0;
    for (const Field& f : {Field{11, 31, 16}, Field{5, 63, 8}, Field{0, 31, 0}})
    {
        const uint32_t aSource = (s >> f.mShift) & f.mMax;
        const uint32_t anAdded = isWhite ? aSource : (aSource * Byte(k, f.mFactorShift)) >> 8;
        r |= std::min(((d >> f.mShift) & f.mMax) + anAdded, f.mMax) << f.mShift;
    }
    return static_cast<uint16_t>(r);
}

// Red and blue as one 32-bit pair, so a negative blue difference borrows from red.
uint32_t ExpectedVolatile(uint32_t d, uint32_t c)
{
    const uint32_t a = c >> 24;
    uint32_t r = 0;
    for (uint32_t aMask : {0x00FF00FFu, 0x0000FF00u})
        r |= (((((c & aMask) - (d & aMask)) * a) >> 8) + (d & aMask)) & aMask;
    return r;
}

// The additive run lengths (black or not) from each word, at most 255.
std::vector<uint8_t> AddRuns(const std::vector<uint32_t>& theWords)
{
    const int aWidth = static_cast<int>(theWords.size());
    std::vector<uint8_t> aRuns(theWords.size());
    int aRun = 0;
    for (int x = aWidth - 1; x >= 0; x--)
    {
        const bool isBlack = (theWords[x] & 0xFFFFFF) == 0;
        aRun = x + 1 < aWidth && isBlack == ((theWords[x + 1] & 0xFFFFFF) == 0) ? aRun + 1 : 1;
        aRuns[x] = static_cast<uint8_t>(std::min(aRun, 255));
    }
    return aRuns;
}

// Runs of one kind each: alpha 0, 255 or between, a tenth of the words black; the additive
// run lengths (black or not) from each word, at most 255.
struct Row
{
    std::vector<uint32_t> mWords;
    std::vector<uint8_t> mAddRuns;
};

Row RandomRow(std::mt19937& theRandom, int theWidth, int theLongestRun)
{
    Row r;
    while (static_cast<int>(r.mWords.size()) < theWidth)
    {
        const int aClass = Random(theRandom, 0, 3);
        const int aLength =
            std::min(Random(theRandom, 1, theLongestRun), theWidth - static_cast<int>(r.mWords.size()));
        for (int i = 0; i < aLength; i++)
        {
            const uint32_t anAlpha = aClass == 0   ? 0
                                     : aClass == 1 ? 255
                                                   : static_cast<uint32_t>(Random(theRandom, 1, 254));
            const uint32_t aColour = aClass == 3 || Random(theRandom, 0, 9) == 0
                                         ? 0
                                         : static_cast<uint32_t>(theRandom()) & 0xFFFFFF;
            r.mWords.push_back((anAlpha << 24) | aColour);
        }
    }
    r.mAddRuns = AddRuns(r.mWords);
    return r;
}

template <class P> int FirstMismatch(const std::vector<P>& theActual, const std::vector<P>& theExpected)
{
    for (size_t i = 0; i < theActual.size(); i++)
        if (theActual[i] != theExpected[i])
            return static_cast<int>(i);
    return -1;
}

TEST(SurfaceRowSpansTest, EveryKernelMatchesItsChannelReferenceOnEachIsa)
{
    for (BlitIsa anIsa : SupportedIsas())
    {
        SCOPED_TRACE(IsaName(anIsa));
        const SurfaceRowSpanFuncs& f = GetSurfaceRowSpanFuncs(anIsa);
        EXPECT_EQ(f.mVector, anIsa != BLIT_ISA_PLAIN);
        for (int aSeed = 1; aSeed <= 1000; aSeed++)
        {
            std::mt19937 aRandom(aSeed);
            const int aWidth = aSeed % 5 == 0 ? Random(aRandom, 100, 800) : Random(aRandom, 1, 70);
            const int aStart = Random(aRandom, 0, aWidth - 1);
            const int aCount = Random(aRandom, 1, aWidth - aStart);
            const Row aRow = RandomRow(aRandom, aWidth, aSeed % 3 == 0 ? 300 : 12);
            const std::vector<uint32_t> aSrc(aRow.mWords.begin() + aStart,
                                             aRow.mWords.begin() + aStart + aCount);
            const std::vector<uint8_t> aRuns(aRow.mAddRuns.begin() + aStart,
                                             aRow.mAddRuns.begin() + aStart + aCount);
            std::vector<int32_t> aColumns(static_cast<size_t>(aCount));
            for (int32_t& aColumn : aColumns)
                aColumn = Random(aRandom, 0, aWidth - 1);
            std::vector<uint32_t> aDest(static_cast<size_t>(aCount));
            for (uint32_t& d : aDest)
                d = static_cast<uint32_t>(aRandom());
            const uint32_t k = static_cast<uint32_t>(aRandom());
            // R5G6B5 words carry nothing above their low 16 bits but the alpha; every other
            // seed keeps stray bits there, which the fields must not take in.
            std::vector<uint32_t> aSrc565(aSrc);
            for (uint32_t& w : aSrc565)
                w &= aSeed % 2 == 0 ? 0xFF00FFFFu : 0xFFFFFFFFu;
            const std::vector<uint8_t> aRuns565 = AddRuns(aSrc565);
            std::vector<uint16_t> aDest16(static_cast<size_t>(aCount));
            for (uint16_t& d : aDest16)
                d = static_cast<uint16_t>(aRandom());
            std::vector<uint16_t> anAdd565(aDest16), aTint565(aDest16);
            f.mAdd565(anAdd565.data(), aSrc565.data(), aRuns565.data(), aCount);
            f.mAddTint565(aTint565.data(), aSrc565.data(), aRuns565.data(), aCount, k);
            std::vector<uint16_t> eAdd565(aDest16), eTint565(aDest16);
            for (int i = 0; i < aCount; i++)
            {
                eAdd565[i] = ExpectedAdd565(aDest16[i], aSrc565[i], true, 0);
                eTint565[i] = ExpectedAdd565(aDest16[i], aSrc565[i], false, k);
            }
            ASSERT_EQ(FirstMismatch(anAdd565, eAdd565), -1) << "additive R5G6B5, seed " << aSeed;
            ASSERT_EQ(FirstMismatch(aTint565, eTint565), -1) << "tinted additive R5G6B5, seed " << aSeed;
            // The nearest stretch onto R5G6B5 and X1R5G5B5, from the row at the columns.
            const uint32_t MASKS_16[2][3] = {{0xF800, 0x07E0, 0x001F}, {0x7C00, 0x03E0, 0x001F}};
            for (const uint32_t* aMasks : MASKS_16)
            {
                std::vector<uint16_t> aGather16(aDest16), eGather16(aDest16);
                f.mBlendGather16(aGather16.data(), aRow.mWords.data(), aColumns.data(), aCount, aMasks);
                for (int i = 0; i < aCount; i++)
                    eGather16[i] = ExpectedBlend16(aDest16[i], aRow.mWords[aColumns[i]], aMasks);
                ASSERT_EQ(FirstMismatch(aGather16, eGather16), -1)
                    << "gathered 16-bit blend, masks " << aMasks[0] << ", seed " << aSeed;
            }

            std::vector<uint32_t> aPremultiplied(aDest);
            f.mPremultiplyBlend32(aPremultiplied.data(), aSrc.data(), aCount);
            std::vector<uint32_t> aBlend(aDest), aGather(aDest), anAdd(aDest), aTint(aDest), aVolatile(aDest);
            f.mBlend32(aBlend.data(), aSrc.data(), aCount);
            f.mBlendGather32(aGather.data(), aRow.mWords.data(), aColumns.data(), aCount);
            f.mAdd32(anAdd.data(), aSrc.data(), aRuns.data(), aCount);
            f.mAddTint32(aTint.data(), aSrc.data(), aRuns.data(), aCount, k);
            f.mVolatile32(aVolatile.data(), aSrc.data(), aCount);
            std::vector<uint32_t> anAddGather(aDest), aTintGather(aDest);
            f.mAddGather32(anAddGather.data(), aRow.mWords.data(), aColumns.data(), aCount);
            f.mAddTintGather32(aTintGather.data(), aRow.mWords.data(), aColumns.data(), aCount, k);

            std::vector<uint32_t> eAddGather(aDest), eTintGather(aDest);
            for (int i = 0; i < aCount; i++)
            {
                eAddGather[i] = ExpectedAddGathered(aDest[i], aRow.mWords[aColumns[i]], true, 0);
                eTintGather[i] = ExpectedAddGathered(aDest[i], aRow.mWords[aColumns[i]], false, k);
            }
            ASSERT_EQ(FirstMismatch(anAddGather, eAddGather), -1) << "gathered additive, seed " << aSeed;
            ASSERT_EQ(FirstMismatch(aTintGather, eTintGather), -1)
                << "gathered tinted additive, seed " << aSeed;
            std::vector<uint32_t> ePremultiplied(aDest);
            std::vector<uint32_t> eBlend(aDest), eGather(aDest), eAdd(aDest), eTint(aDest), eVolatile(aDest);
            for (int i = 0; i < aCount; i++)
            {
                eBlend[i] = ExpectedBlend(aDest[i], aSrc[i]);
                ePremultiplied[i] = ExpectedBlend(aDest[i], Premultiplied(aSrc[i]));
                eGather[i] = ExpectedBlend(aDest[i], aRow.mWords[aColumns[i]]);
                eAdd[i] = ExpectedAdd(aDest[i], aSrc[i], true, 0);
                eTint[i] = ExpectedAdd(aDest[i], aSrc[i], false, k);
                eVolatile[i] = ExpectedVolatile(aDest[i], aSrc[i]);
            }
            ASSERT_EQ(FirstMismatch(aBlend, eBlend), -1) << "blend, seed " << aSeed;
            ASSERT_EQ(FirstMismatch(aPremultiplied, ePremultiplied), -1)
                << "premultiplied blend, seed " << aSeed;
            ASSERT_EQ(FirstMismatch(aGather, eGather), -1) << "gathered blend, seed " << aSeed;
            ASSERT_EQ(FirstMismatch(anAdd, eAdd), -1) << "additive, seed " << aSeed;
            ASSERT_EQ(FirstMismatch(aTint, eTint), -1) << "tinted additive, seed " << aSeed;
            ASSERT_EQ(FirstMismatch(aVolatile, eVolatile), -1) << "volatile, seed " << aSeed;
        }
    }
}

// Each vector block's shortcuts: a block all transparent, all opaque, all black, and one
// word of another kind at each place in it.
TEST(SurfaceRowSpansTest, UniformBlocksAndOneOddWordAtEachPlace)
{
    const uint32_t KINDS[] = {0x00000000u, 0x00123456u, 0xFF000000u, 0xFF89ABCDu, 0x80402010u, 0x7F000000u};
    for (BlitIsa anIsa : SupportedIsas())
    {
        SCOPED_TRACE(IsaName(anIsa));
        const SurfaceRowSpanFuncs& f = GetSurfaceRowSpanFuncs(anIsa);
        for (uint32_t aBase : KINDS)
            for (uint32_t anOdd : KINDS)
                for (int aPlace = 0; aPlace < 16; aPlace++)
                {
                    std::vector<uint32_t> aSrc(16, aBase);
                    aSrc[aPlace] = anOdd;
                    std::vector<uint8_t> aRuns(16);
                    for (int x = 15; x >= 0; x--)
                        aRuns[x] = x < 15 && ((aSrc[x] & 0xFFFFFF) == 0) == ((aSrc[x + 1] & 0xFFFFFF) == 0)
                                       ? static_cast<uint8_t>(aRuns[x + 1] + 1)
                                       : 1;
                    const std::vector<uint32_t> aDest(16, 0xC0F08010u);
                    std::vector<uint32_t> aBlend(aDest), anAdd(aDest);
                    f.mBlend32(aBlend.data(), aSrc.data(), 16);
                    f.mAdd32(anAdd.data(), aSrc.data(), aRuns.data(), 16);
                    // A light and a dark R5G6B5 pixel: near saturation and far from it.
                    const std::vector<uint16_t> aDest16 = {0xF7DE, 0x0841, 0xF7DE, 0x0841, 0xF7DE, 0x0841,
                                                           0xF7DE, 0x0841, 0xF7DE, 0x0841, 0xF7DE, 0x0841,
                                                           0xF7DE, 0x0841, 0xF7DE, 0x0841};
                    std::vector<uint16_t> anAdd565(aDest16), aTint565(aDest16);
                    f.mAdd565(anAdd565.data(), aSrc.data(), aRuns.data(), 16);
                    f.mAddTint565(aTint565.data(), aSrc.data(), aRuns.data(), 16, 0x00FF8040u);
                    for (int i = 0; i < 16; i++)
                    {
                        ASSERT_EQ(anAdd565[i], ExpectedAdd565(aDest16[i], aSrc[i], true, 0))
                            << std::hex << aBase << " " << anOdd << std::dec << " at " << aPlace;
                        ASSERT_EQ(aTint565[i], ExpectedAdd565(aDest16[i], aSrc[i], false, 0x00FF8040u))
                            << std::hex << aBase << " " << anOdd << std::dec << " at " << aPlace;
                        ASSERT_EQ(aBlend[i], ExpectedBlend(aDest[i], aSrc[i]))
                            << std::hex << aBase << " " << anOdd << std::dec << " at " << aPlace;
                        ASSERT_EQ(anAdd[i], ExpectedAdd(aDest[i], aSrc[i], true, 0))
                            << std::hex << aBase << " " << anOdd << std::dec << " at " << aPlace;
                    }
                }
    }
}
} // namespace
