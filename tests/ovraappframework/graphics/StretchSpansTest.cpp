#include "ovraappframework/graphics/StretchSpans.h"
#include "SpanIsaTestUtil.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Ovra;
using namespace ovratest;

namespace
{
uint32_t Random(std::mt19937& theRandom, uint32_t theEnd)
{
    return std::uniform_int_distribution<uint32_t>(0, theEnd - 1)(theRandom);
}

// A weight as the stretch makes them: mostly 0 .. 257, sometimes the extremes, sometimes
// one from a source area before the image (up to 513, or 257 minus that, wrapped).
uint32_t RandomWeight(std::mt19937& theRandom)
{
    switch (Random(theRandom, 8))
    {
    case 0:
        return Random(theRandom, 2) * 257;
    case 1:
        return 257 - (257 + Random(theRandom, 257));
    case 2:
        return 257 + Random(theRandom, 257);
    default:
        return Random(theRandom, 258);
    }
}
} // namespace

// Random tap lists over rows of every width up to 40: taps onto one entry, onto neighbours
// and far apart, targets before and past the sums (whose sources lie outside the row, so a
// read of them shows in the sanitizer build), against the sums written out channel by channel.
TEST(StretchSpansTest, ColumnAccumulationMatchesTheChannelSums)
{
    for (BlitIsa anIsa : SupportedIsas())
    {
        std::mt19937 aRandom(7);
        for (int aTrial = 0; aTrial < 3000; aTrial++)
        {
            const int aWidth = 1 + aTrial % 40, aRowLength = 1 + static_cast<int>(Random(aRandom, 50));
            std::vector<uint32_t> aRow(aRowLength);
            for (uint32_t& aPixel : aRow)
                aPixel = aTrial % 4 == 0 ? 0xFFFFFFFF : Random(aRandom, 0xFFFFFFFF);
            std::vector<StretchTap> aTaps(Random(aRandom, 60));
            for (StretchTap& t : aTaps)
            {
                t.mTarget0 = static_cast<int>(Random(aRandom, aWidth + 6)) - 3;
                const uint32_t aKind = Random(aRandom, 3);
                t.mTarget1 = aKind == 0 ? t.mTarget0 : aKind == 1 ? t.mTarget0 + 1 : -1;
                t.mWeight0 = RandomWeight(aRandom);
                t.mWeight1 = RandomWeight(aRandom);
                const bool isIn0 = t.mTarget0 >= 0 && t.mTarget0 < aWidth;
                const bool isIn1 = t.mTarget1 >= 0 && t.mTarget1 < aWidth;
                t.mSource0 = isIn0 ? static_cast<int>(Random(aRandom, aRowLength)) : aRowLength + 1000;
                t.mSource1 = isIn1 ? static_cast<int>(Random(aRandom, aRowLength)) : -1000;
            }
            std::vector<uint32_t> aSums(static_cast<size_t>(aWidth) * 4);
            for (uint32_t& aSum : aSums)
                aSum = Random(aRandom, 0xFFFFFFFF);
            std::vector<uint32_t> anExpected = aSums;
            for (const StretchTap& t : aTaps)
                for (int k = 0; k < 2; k++)
                {
                    const int aTarget = k == 0 ? t.mTarget0 : t.mTarget1;
                    if (aTarget < 0 || aTarget >= aWidth)
                        continue;
                    const uint32_t aPixel = aRow[k == 0 ? t.mSource0 : t.mSource1];
                    for (int c = 0; c < 4; c++)
                        anExpected[aTarget * 4 + c] +=
                            ((aPixel >> (8 * c)) & 0xFF) * (k == 0 ? t.mWeight0 : t.mWeight1);
                }
            GetStretchSpanFuncs(anIsa).mAccumulateColumns(aSums.data(), aWidth, aRow.data(), aTaps.data(),
                                                          static_cast<int>(aTaps.size()));
            ASSERT_EQ(aSums, anExpected) << IsaName(anIsa) << ", trial " << aTrial;
        }
    }
}

// Rows of every length up to 70 at every offset, with weights and values that overflow
// 32 bits, against the wrapped products; nothing past the row changes.
TEST(StretchSpansTest, WeightedRowAdditionWrapsAsThePlainSum)
{
    for (BlitIsa anIsa : SupportedIsas())
    {
        std::mt19937 aRandom(11);
        for (int aTrial = 0; aTrial < 2000; aTrial++)
        {
            const int aCount = aTrial % 71, anOffset = aTrial % 5;
            std::vector<uint32_t> aTarget(aCount + anOffset + 3), aSource(aCount + anOffset);
            for (uint32_t& aValue : aTarget)
                aValue = Random(aRandom, 0xFFFFFFFF);
            for (uint32_t& aValue : aSource)
                aValue = aTrial % 3 == 0 ? Random(aRandom, 65536 * 257) : Random(aRandom, 0xFFFFFFFF);
            const uint32_t aWeight = aTrial % 3 == 2 ? Random(aRandom, 0xFFFFFFFF) : Random(aRandom, 257);
            std::vector<uint32_t> anExpected = aTarget;
            for (int i = anOffset; i < aCount + anOffset; i++)
                anExpected[i] += aSource[i] * aWeight;
            GetStretchSpanFuncs(anIsa).mAddWeightedRow(aTarget.data() + anOffset, aSource.data() + anOffset,
                                                       aCount, aWeight);
            ASSERT_EQ(aTarget, anExpected) << IsaName(anIsa) << ", trial " << aTrial;
        }
    }
}

// Sums of every size the passes make (and larger ones, whose alpha passes 256 and wraps the
// weights), a quarter of the pixels with an alpha sum below 65536, over random pixels.
TEST(StretchSpansTest, StoredSumsBlendAsTheirFormula)
{
    for (BlitIsa anIsa : SupportedIsas())
    {
        std::mt19937 aRandom(5);
        for (int aTrial = 0; aTrial < 3000; aTrial++)
        {
            const int aCount = aTrial % 41, anOffset = aTrial % 3;
            std::vector<uint32_t> aDest(aCount + anOffset + 2), aSums(static_cast<size_t>(aCount) * 4);
            for (uint32_t& aPixel : aDest)
                aPixel = Random(aRandom, 0xFFFFFFFF);
            const uint32_t aLimit = aTrial % 5 == 4 ? 0xFFFFFFFF : 256 * 257 * 255 + 1;
            for (size_t i = 0; i < aSums.size(); i++)
                aSums[i] =
                    i % 4 == 3 && Random(aRandom, 4) == 0 ? Random(aRandom, 65536) : Random(aRandom, aLimit);
            std::vector<uint32_t> anExpected = aDest;
            for (int i = 0; i < aCount; i++)
            {
                const uint32_t a = aSums[i * 4 + 3] >> 16, d = aDest[anOffset + i];
                if (a == 0)
                    continue;
                uint32_t aPixel = ((((255 - (d >> 24)) * a) / 255 + (d >> 24)) & 0xFF) << 24;
                for (int c = 0; c < 3; c++)
                {
                    const uint32_t aChannel = (d >> (8 * c)) & 0xFF, v = aSums[i * 4 + c] >> 16;
                    aPixel |= (((aChannel * (256 - a) >> 8) + (v * a >> 8)) & 0xFF) << (8 * c);
                }
                anExpected[anOffset + i] = aPixel;
            }
            GetStretchSpanFuncs(anIsa).mStoreSums(aDest.data() + anOffset, aSums.data(), aCount);
            ASSERT_EQ(aDest, anExpected) << IsaName(anIsa) << ", trial " << aTrial;
        }
    }
}

// Tap lists of every length up to 40 (so every vector step and tail) with weights of every
// kind, sources anywhere in the row: each entry is set to its tap's two products, whatever
// it held, and nothing past the entries changes.
TEST(StretchSpansTest, ColumnInterpolationSetsEachEntryFromItsTap)
{
    for (BlitIsa anIsa : SupportedIsas())
    {
        std::mt19937 aRandom(13);
        for (int aTrial = 0; aTrial < 3000; aTrial++)
        {
            const int aCount = aTrial % 41, aRowLength = 1 + static_cast<int>(Random(aRandom, 50));
            std::vector<uint32_t> aRow(aRowLength);
            for (uint32_t& aPixel : aRow)
                aPixel = aTrial % 4 == 0 ? 0xFFFFFFFF : Random(aRandom, 0xFFFFFFFF);
            std::vector<StretchTap> aTaps(aCount);
            for (StretchTap& t : aTaps)
            {
                t = {static_cast<int>(Random(aRandom, aRowLength)), -5,      RandomWeight(aRandom),
                     static_cast<int>(Random(aRandom, aRowLength)), 1 << 30, RandomWeight(aRandom)};
                if (aTrial % 2 == 0)
                    t.mWeight1 = 257 - t.mWeight0;
            }
            std::vector<uint32_t> aSums(static_cast<size_t>(aCount) * 4 + 3);
            for (uint32_t& aSum : aSums)
                aSum = Random(aRandom, 0xFFFFFFFF);
            std::vector<uint32_t> anExpected = aSums;
            for (int i = 0; i < aCount; i++)
                for (int c = 0; c < 4; c++)
                    anExpected[i * 4 + c] =
                        ((aRow[aTaps[i].mSource0] >> (8 * c)) & 0xFF) * aTaps[i].mWeight0 +
                        ((aRow[aTaps[i].mSource1] >> (8 * c)) & 0xFF) * aTaps[i].mWeight1;
            GetStretchSpanFuncs(anIsa).mInterpolateColumns(aSums.data(), aRow.data(), aTaps.data(), aCount);
            ASSERT_EQ(aSums, anExpected) << IsaName(anIsa) << ", trial " << aTrial;
        }
    }
}

// Two rows of sums of every size the passes make (and wrapping ones), under weights of
// 0 .. 256 and wrapped ones: the pixels come out as the stored sums of the combined rows,
// a quarter of them with an alpha below 1 that leaves them.
TEST(StretchSpansTest, StoredRowsBlendAsTheirCombinedSums)
{
    for (BlitIsa anIsa : SupportedIsas())
    {
        std::mt19937 aRandom(17);
        for (int aTrial = 0; aTrial < 3000; aTrial++)
        {
            const int aCount = aTrial % 41, anOffset = aTrial % 3;
            std::vector<uint32_t> aDest(aCount + anOffset + 2), aFirst(static_cast<size_t>(aCount) * 4),
                aSecond(aFirst.size());
            for (uint32_t& aPixel : aDest)
                aPixel = Random(aRandom, 0xFFFFFFFF);
            const uint32_t aLimit = aTrial % 5 == 4 ? 0xFFFFFFFF : 257 * 255 + 1;
            for (std::vector<uint32_t>* aRow : {&aFirst, &aSecond})
                for (size_t i = 0; i < aRow->size(); i++)
                    (*aRow)[i] = i % 4 == 3 && Random(aRandom, 4) == 0 ? Random(aRandom, 256)
                                                                       : Random(aRandom, aLimit);
            const uint32_t aFirstWeight =
                aTrial % 7 == 6 ? Random(aRandom, 0xFFFFFFFF) : Random(aRandom, 257);
            const uint32_t aSecondWeight = aTrial % 2 == 0 ? 256 - aFirstWeight : Random(aRandom, 257);
            std::vector<uint32_t> aSums(aFirst.size());
            for (size_t i = 0; i < aSums.size(); i++)
                aSums[i] = aFirst[i] * aFirstWeight + aSecond[i] * aSecondWeight;
            std::vector<uint32_t> anExpected = aDest;
            GetStretchSpanFuncs(BLIT_ISA_PLAIN)
                .mStoreSums(anExpected.data() + anOffset, aSums.data(), aCount);
            GetStretchSpanFuncs(anIsa).mStoreRows(aDest.data() + anOffset, aFirst.data(), aFirstWeight,
                                                  aSecond.data(), aSecondWeight, aCount);
            ASSERT_EQ(aDest, anExpected) << IsaName(anIsa) << ", trial " << aTrial;
        }
    }
}

// The narrow column form over every length up to 40, weights of every pair that sums to at
// most 257 (the extremes often) and the brightest and darkest pixels: each entry holds its
// tap's channel sums less 32768, and nothing past the entries changes.
TEST(StretchSpansTest, NarrowColumnInterpolationKeepsTheSumsLess32768)
{
    for (BlitIsa anIsa : SupportedIsas())
    {
        std::mt19937 aRandom(19);
        for (int aTrial = 0; aTrial < 3000; aTrial++)
        {
            const int aCount = aTrial % 41, aRowLength = 1 + static_cast<int>(Random(aRandom, 50));
            std::vector<uint32_t> aRow(aRowLength);
            for (uint32_t& aPixel : aRow)
                aPixel = aTrial % 4 == 0 ? 0xFFFFFFFF * Random(aRandom, 2) : Random(aRandom, 0xFFFFFFFF);
            std::vector<StretchTap> aTaps(aCount);
            for (StretchTap& t : aTaps)
            {
                const uint32_t aWeight =
                    Random(aRandom, 4) == 0 ? 257 * Random(aRandom, 2) : Random(aRandom, 258);
                t = {static_cast<int>(Random(aRandom, aRowLength)),
                     0,
                     aWeight,
                     static_cast<int>(Random(aRandom, aRowLength)),
                     0,
                     aTrial % 3 == 0 ? Random(aRandom, 258 - aWeight) : 257 - aWeight};
            }
            std::vector<int16_t> aSums(static_cast<size_t>(aCount) * 4 + 3, 0x1234);
            std::vector<int16_t> anExpected = aSums;
            for (int i = 0; i < aCount; i++)
                for (int c = 0; c < 4; c++)
                    anExpected[i * 4 + c] = static_cast<int16_t>(
                        static_cast<int32_t>(
                            ((aRow[aTaps[i].mSource0] >> (8 * c)) & 0xFF) * aTaps[i].mWeight0 +
                            ((aRow[aTaps[i].mSource1] >> (8 * c)) & 0xFF) * aTaps[i].mWeight1) -
                        32768);
            std::vector<int32_t> aSources;
            std::vector<uint32_t> aWeights;
            for (const StretchTap& t : aTaps)
            {
                aSources.insert(aSources.end(), {t.mSource0, t.mSource1});
                aWeights.push_back(t.mWeight0 | (t.mWeight1 << 16));
            }
            GetStretchSpanFuncs(anIsa).mInterpolateColumns16(aSums.data(), aRow.data(), aSources.data(),
                                                             aWeights.data(), aCount);
            ASSERT_EQ(aSums, anExpected) << IsaName(anIsa) << ", trial " << aTrial;
        }
    }
}

// The narrow row store over every length up to 40 at each offset, any 16-bit sums (the
// extremes often) and weights that come to at most 256: the pixels of the wide store of
// the same sums plus 32768, onto the destination and onto zeros.
TEST(StretchSpansTest, NarrowStoredRowsBlendAsTheWideOnes)
{
    for (BlitIsa anIsa : SupportedIsas())
    {
        std::mt19937 aRandom(23);
        for (int aTrial = 0; aTrial < 3000; aTrial++)
        {
            const int aCount = aTrial % 41, anOffset = aTrial % 5;
            std::vector<uint32_t> aDest(aCount + anOffset + 4);
            for (uint32_t& aPixel : aDest)
                aPixel = Random(aRandom, 0xFFFFFFFF);
            std::vector<int16_t> aFirst(static_cast<size_t>(aCount) * 4), aSecond(aFirst.size());
            std::vector<uint32_t> aWideFirst(aFirst.size()), aWideSecond(aFirst.size());
            for (size_t i = 0; i < aFirst.size(); i++)
            {
                auto aSum = [&]()
                {
                    const uint32_t aKind = Random(aRandom, 5);
                    return aKind == 0   ? 0u
                           : aKind == 1 ? 65535u
                           : aKind == 2 ? Random(aRandom, 256)
                                        : Random(aRandom, 65536);
                };
                aWideFirst[i] = aSum();
                aWideSecond[i] = aSum();
                aFirst[i] = static_cast<int16_t>(static_cast<int32_t>(aWideFirst[i]) - 32768);
                aSecond[i] = static_cast<int16_t>(static_cast<int32_t>(aWideSecond[i]) - 32768);
            }
            const uint32_t aFirstWeight =
                Random(aRandom, 4) == 0 ? 256 * Random(aRandom, 2) : Random(aRandom, 257);
            const uint32_t aSecondWeight =
                aTrial % 3 == 0 ? Random(aRandom, 257 - aFirstWeight) : 256 - aFirstWeight;
            std::vector<uint32_t> anExpected = aDest;
            GetStretchSpanFuncs(BLIT_ISA_PLAIN)
                .mStoreRows(anExpected.data() + anOffset, aWideFirst.data(), aFirstWeight, aWideSecond.data(),
                            aSecondWeight, aCount);
            std::vector<uint32_t> aCleared = aDest;
            GetStretchSpanFuncs(anIsa).mStoreRows16(aDest.data() + anOffset, aFirst.data(), aFirstWeight,
                                                    aSecond.data(), aSecondWeight, aCount);
            ASSERT_EQ(aDest, anExpected) << IsaName(anIsa) << ", trial " << aTrial;

            // Onto pixels of 0, written whole whatever they held: the wide store onto zeros.
            std::vector<uint32_t> anExpectedCleared = aCleared;
            std::fill_n(anExpectedCleared.begin() + anOffset, aCount, 0u);
            GetStretchSpanFuncs(BLIT_ISA_PLAIN)
                .mStoreRows(anExpectedCleared.data() + anOffset, aWideFirst.data(), aFirstWeight,
                            aWideSecond.data(), aSecondWeight, aCount);
            GetStretchSpanFuncs(anIsa).mStoreRows16OntoClear(aCleared.data() + anOffset, aFirst.data(),
                                                             aFirstWeight, aSecond.data(), aSecondWeight,
                                                             aCount);
            ASSERT_EQ(aCleared, anExpectedCleared) << IsaName(anIsa) << " onto clear, trial " << aTrial;
        }
    }
}
