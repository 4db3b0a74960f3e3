/*
 * Checks the span kernels of BlitSpanFuncs for each instruction set from SupportedIsas against
 * per-pixel reference formulas. Each test builds destination and source pixels, computes the
 * expected row with the reference, runs the kernel from GetBlitSpanFuncs in place and compares
 * whole vectors, so pixels outside the span are checked too. Random inputs come from fixed seeds,
 * so a failing trial repeats on every run. Several tests cover all 65536 pairs of alpha values or
 * channel values. Kernels are reached through pointers to members, so one loop drives several
 * kernels with their references.
 */
#include "BlitTestUtil.h"
#include "SpanIsaTestUtil.h"

#include "ovraappframework/graphics/BlitSpans.h"

#include <gtest/gtest.h>

#include <string>

using namespace Ovra;
using namespace ovratest;

namespace
{
// A random pixel: the alpha is 0, 255 or partial about equally often.
uint32_t RandomPixel(std::mt19937& theRandom)
{
    // The word modulo 3 picks transparent (alpha cleared), opaque (alpha set) or the raw word,
    // whose alpha is usually partial; the colour bits stay random in every case.
    const uint32_t aWord = std::uniform_int_distribution<uint32_t>()(theRandom);
    switch (aWord % 3)
    {
    case 0:
        return aWord & 0xFFFFFF;
    case 1:
        return aWord | 0xFF000000;
    default:
        return aWord;
    }
}

uint32_t AddReference(uint32_t theDest, uint32_t theSrc, bool withAlpha)
{
    // Additive reference: each colour channel adds src*a/256 to the destination and clamps at 255,
    // and the destination alpha is kept. a is the source alpha, or 256 for full weight. With dest
    // 200, src 100 and a 128 the result is 250; with a 256 it is 300, clamped to 255.
    const uint32_t a = withAlpha ? ChA(theSrc) : 256;
    return Argb(ChA(theDest), std::min(255u, ChR(theDest) + ChR(theSrc) * a / 256),
                std::min(255u, ChG(theDest) + ChG(theSrc) * a / 256),
                std::min(255u, ChB(theDest) + ChB(theSrc) * a / 256));
}

typedef uint32_t (*Reference)(uint32_t theDest, uint32_t theSrc);

struct SpanCase
{
    const char* mName;
    // Pointer to the BlitSpanFuncs member that holds the kernel, so each ISA's table is fetched
    // and then indexed by the same member.
    void (*BlitSpanFuncs::*mKernel)(uint32_t*, const uint32_t*, int);
    Reference mReference;
};

// Plain add uses full weight; add with alpha weights each source by its own alpha.
const SpanCase SPAN_CASES[] = {
    {"blend white", &BlitSpanFuncs::mBlendWhite, WhiteOver},
    {"add", &BlitSpanFuncs::mAdd, [](uint32_t d, uint32_t s) { return AddReference(d, s, false); }},
    {"add with alpha", &BlitSpanFuncs::mAddAlpha,
     [](uint32_t d, uint32_t s) { return AddReference(d, s, true); }},
};
} // namespace

// Thousands of spans of every length up to 40 at every alignment, some with opaque sources,
// over destinations that are opaque throughout, transparent throughout or mixed.
TEST(BlitSpansTest, SpanKernelsMatchTheirFormulas)
{
    for (BlitIsa anIsa : SupportedIsas())
        for (const SpanCase& aCase : SPAN_CASES)
        {
            // Reseeded for each ISA and case, so every ISA and case gets the same inputs.
            std::mt19937 aRandom(42);
            for (int aTrial = 0; aTrial < 3000; aTrial++)
            {
                // 41 and 7 share no factor, so every count from 0 to 40 meets every offset from 0
                // to 6 within 287 trials, zero-length spans included.
                const int aCount = aTrial % 41, anOffset = aTrial % 7;
                std::vector<uint32_t> aDest(aCount + anOffset), aSrc(aCount + anOffset);
                for (size_t i = 0; i < aDest.size(); i++)
                {
                    aSrc[i] = RandomPixel(aRandom);
                    aDest[i] = RandomPixel(aRandom);
                    // The trial modulo 3 leaves the destination mixed, or makes it all opaque or
                    // all transparent.
                    if (aTrial % 3 == 1)
                        aDest[i] |= 0xFF000000;
                    else if (aTrial % 3 == 2)
                        aDest[i] &= 0xFFFFFF;
                    // Opaque sources over destinations with alpha.
                    if (aTrial % 5 == 4)
                        aSrc[i] |= 0xFF000000;
                }
                // Only the span that starts at anOffset may change; the pixels before it must stay
                // as they were copied.
                std::vector<uint32_t> anExpected = aDest;
                for (int i = anOffset; i < aCount + anOffset; i++)
                    anExpected[i] = aCase.mReference(aDest[i], aSrc[i]);
                (GetBlitSpanFuncs(anIsa).*aCase.mKernel)(aDest.data() + anOffset, aSrc.data() + anOffset,
                                                         aCount);
                ASSERT_EQ(aDest, anExpected) << IsaName(anIsa) << " " << aCase.mName << ", trial " << aTrial;
            }
        }
}

// Run lengths as the image builds them: from each pixel, how many of the row share its
// alpha class (0, 255, other), at most 255.
std::vector<uint8_t> RunLengthsOf(const std::vector<uint32_t>& theRow)
{
    // Class 0 is transparent, 1 is opaque and 2 is partial alpha.
    auto aClass = [](uint32_t thePixel) { return ChA(thePixel) == 0 ? 0 : ChA(thePixel) == 255 ? 1 : 2; };
    std::vector<uint8_t> aRuns(theRow.size());
    int aRun = 0;
    // Walks from the end so that each length builds on the next pixel's: classes 0, 0, 1 give runs
    // 2, 1, 1. aRun keeps counting past 255 and only the stored value is capped, so a run of 300
    // pixels stores 255 for its first 46.
    for (size_t i = theRow.size(); i-- > 0;)
    {
        aRun = i + 1 < theRow.size() && aClass(theRow[i]) == aClass(theRow[i + 1]) ? aRun + 1 : 1;
        aRuns[i] = static_cast<uint8_t>(std::min(aRun, 255));
    }
    return aRuns;
}

// The run-length row against the per-pixel formula: rows of long and short runs of each
// class at every length and alignment, walked from their start or from inside a run,
// over destinations whose alpha is not always what the flags promised.
TEST(BlitSpansTest, RunLengthRowsMatchTheirFormula)
{
    for (BlitIsa anIsa : SupportedIsas())
        for (int aTrial = 0; aTrial < 3000; aTrial++)
        {
            // Span lengths from 1 to 97. The row is 300 pixels longer, so any start from 0 to 299
            // leaves room for the whole span.
            const int aLength = 1 + aTrial % 97;
            const std::vector<uint32_t> aRow = MakeSprite(aTrial, aLength + 300, 1, aTrial % 20);
            const std::vector<uint8_t> aRuns = RunLengthsOf(aRow);
            // A start up to 299 pixels in often falls inside a run, where the stored length counts
            // only what is left of that run.
            const int aStart = aTrial % 300;
            std::vector<uint32_t> aDest = RandomPixels(aTrial, aLength, aTrial % 5 == 0 ? -1 : 255);
            std::vector<uint32_t> anExpected(aLength);
            // The reference is OpaqueOver of each row pixel and takes no account of the run
            // lengths.
            for (int i = 0; i < aLength; i++)
                anExpected[i] = OpaqueOver(aDest[i], aRow[aStart + i]);
            GetBlitSpanFuncs(anIsa).mRunLengthRow(aDest.data(), aRow.data() + aStart, aRuns.data() + aStart,
                                                  aLength);
            ASSERT_EQ(aDest, anExpected) << IsaName(anIsa) << ", trial " << aTrial;
        }
}

// The white blend's division-free alpha and its float weight, over every (a, Da) pair
// with random colours.
TEST(BlitSpansTest, WhiteBlendHoldsForEveryAlphaPair)
{
    std::mt19937 aRandom(7);
    std::vector<uint32_t> aDest(65536), aSrc(65536);
    for (uint32_t aDestAlpha = 0; aDestAlpha < 256; aDestAlpha++)
        for (uint32_t anAlpha = 0; anAlpha < 256; anAlpha++)
        {
            // The index packs the pair as Da*256 + a, e.g. Da 3 and a 200 give 968; the colour
            // bits are random.
            const size_t i = aDestAlpha * 256 + anAlpha;
            aDest[i] = (aDestAlpha << 24) | (aRandom() & 0xFFFFFF);
            aSrc[i] = (anAlpha << 24) | (aRandom() & 0xFFFFFF);
        }
    std::vector<int32_t> aColumns(65536);
    // 7919 is odd, so i*7919 mod 65536 permutes 0..65535 and the gather reads every source pixel
    // once, in scattered order. The largest product, about 5.2e8, stays below 2^31.
    for (int32_t i = 0; i < 65536; i++)
        aColumns[i] = (i * 7919) % 65536;
    for (BlitIsa anIsa : SupportedIsas())
    {
        // Separate copies let both kernels start from the same destinations.
        std::vector<uint32_t> aBlended = aDest, aGathered = aDest, anExpected(65536), anExpectedGather(65536);
        for (size_t i = 0; i < 65536; i++)
        {
            anExpected[i] = WhiteOver(aDest[i], aSrc[i]);
            anExpectedGather[i] = WhiteOver(aDest[i], aSrc[aColumns[i]]);
        }
        GetBlitSpanFuncs(anIsa).mBlendWhite(aBlended.data(), aSrc.data(), 65536);
        GetBlitSpanFuncs(anIsa).mBlendWhiteGather(aGathered.data(), aSrc.data(), 65536, aColumns.data(),
                                                  65536);
        for (size_t i = 0; i < 65536; i++)
        {
            ASSERT_EQ(aBlended[i], anExpected[i])
                << IsaName(anIsa) << " a " << (i & 255) << ", Da " << (i >> 8);
            ASSERT_EQ(aGathered[i], anExpectedGather[i]) << IsaName(anIsa) << " gathered at " << i;
        }
    }
}

// Opaque sources over every pair of source and destination channel values, onto
// destinations with and without alpha.
TEST(BlitSpansTest, WhiteBlendFromOpaqueSourcesHoldsForEveryChannelPair)
{
    std::vector<uint32_t> aDest(65536), aSrc(65536);
    for (uint32_t i = 0; i < 65536; i++)
    {
        // s and d run through all 256x256 pairs. The source channels are s, 255-s and s and the
        // destination channels d, d and 255-d, so both ends of every channel meet.
        const uint32_t s = i & 255, d = i >> 8;
        aSrc[i] = Argb(255, s, 255 - s, s);
        // Every third destination is opaque; the rest take a scrambled alpha.
        aDest[i] = Argb(i % 3 == 0 ? 255 : (i * 37) & 255, d, d, 255 - d);
    }
    for (BlitIsa anIsa : SupportedIsas())
    {
        std::vector<uint32_t> aBlended = aDest;
        GetBlitSpanFuncs(anIsa).mBlendWhite(aBlended.data(), aSrc.data(), 65536);
        for (size_t i = 0; i < 65536; i++)
            ASSERT_EQ(aBlended[i], WhiteOver(aDest[i], aSrc[i]))
                << IsaName(anIsa) << " s " << (i & 255) << ", d " << (i >> 8);
    }
}

TEST(BlitSpansTest, GatheredWhiteBlendReadsTheGivenColumns)
{
    for (BlitIsa anIsa : SupportedIsas())
    {
        std::mt19937 aRandom(5);
        for (int aTrial = 0; aTrial < 2000; aTrial++)
        {
            // Counts from 0 to 36 over rows of 1 to 29 pixels, so columns repeat and an empty span
            // is covered.
            const int aCount = aTrial % 37, aRowLength = 1 + aTrial % 29;
            std::vector<uint32_t> aRow(aRowLength), aDest(aCount);
            std::vector<int32_t> aColumns(aCount);
            for (uint32_t& aPixel : aRow)
                aPixel = RandomPixel(aRandom);
            // Odd trials step through the row as an enlarging stretch does, a column at a time.
            int32_t aColumn = std::uniform_int_distribution<int32_t>(0, aRowLength - 1)(aRandom);
            for (int i = 0; i < aCount; i++)
            {
                // In the first two of every four trials the destinations are opaque.
                aDest[i] = RandomPixel(aRandom) | (aTrial % 4 < 2 ? 0xFF000000 : 0);
                if (aTrial % 2 == 0)
                    aColumn = std::uniform_int_distribution<int32_t>(0, aRowLength - 1)(aRandom);
                else if (aRandom() % 3 == 0)
                    aColumn = std::min(aColumn + 1, aRowLength - 1);
                aColumns[i] = aColumn;
            }
            std::vector<uint32_t> anExpected(aCount);
            for (int i = 0; i < aCount; i++)
                anExpected[i] = WhiteOver(aDest[i], aRow[aColumns[i]]);
            GetBlitSpanFuncs(anIsa).mBlendWhiteGather(aDest.data(), aRow.data(), aRowLength, aColumns.data(),
                                                      aCount);
            ASSERT_EQ(aDest, anExpected) << IsaName(anIsa) << ", trial " << aTrial;
        }
    }
}

// Rotated samples along random steps, every one with its taps inside the source; the
// destinations carry alpha so that sums of 250 and below take the blended store.
TEST(BlitSpansTest, RotatedSamplesMatchTheFormula)
{
    const int W = 24, H = 20;
    for (BlitIsa anIsa : SupportedIsas())
    {
        std::mt19937 aRandom(3);
        std::vector<uint32_t> aSource(W * H);
        int aBlendedStores = 0;
        for (int aTrial = 0; aTrial < 4000; aTrial++)
        {
            for (uint32_t& aPixel : aSource)
                aPixel = aTrial % 4 == 0 ? (RandomPixel(aRandom) | 0xFF000000) : RandomPixel(aRandom);
            const int aCount = 1 + aTrial % 17;
            // Steps are 16.16 fixed point and move at most one pixel per sample either way. Every
            // fifth trial has no u step, and every seventh a v step of exactly one pixel.
            std::uniform_int_distribution<int32_t> aStep(-65536, 65536);
            const int32_t cu = aTrial % 5 == 0 ? 0 : aStep(aRandom),
                          sv = aTrial % 7 == 0 ? 65536 : aStep(aRandom);
            // Start positions that keep all samples at least one tap from the far edges.
            auto aRange = [&](int32_t theStep, int theSize)
            {
                const int64_t aMax = static_cast<int64_t>(theSize - 1) * 65536 - 1;
                const int64_t aLow = std::max<int64_t>(0, -int64_t(aCount - 1) * theStep);
                const int64_t aHigh = std::min(aMax, aMax - int64_t(aCount - 1) * theStep);
                return std::pair<int64_t, int64_t>(aLow, aHigh);
            };
            const auto [aLowU, aHighU] = aRange(cu, W);
            const auto [aLowV, aHighV] = aRange(sv, H);
            // A range is empty when the steps carry the samples further than the image allows;
            // such trials are skipped.
            if (aLowU > aHighU || aLowV > aHighV)
                continue;
            const int32_t u =
                static_cast<int32_t>(std::uniform_int_distribution<int64_t>(aLowU, aHighU)(aRandom));
            const int32_t v =
                static_cast<int32_t>(std::uniform_int_distribution<int64_t>(aLowV, aHighV)(aRandom));
            std::vector<uint32_t> aDest(aCount), anExpected(aCount);
            for (int i = 0; i < aCount; i++)
            {
                aDest[i] = RandomPixel(aRandom);
                // 64-bit so that start plus i*step cannot overflow; the taps are the 2x2 block at
                // the integer position.
                const int64_t aU = u + int64_t(i) * cu, aV = v + int64_t(i) * sv;
                uint32_t aTaps[4];
                const int x = static_cast<int>(aU >> 16), y = static_cast<int>(aV >> 16);
                aTaps[0] = aSource[y * W + x];
                aTaps[1] = aSource[y * W + x + 1];
                aTaps[2] = aSource[(y + 1) * W + x];
                aTaps[3] = aSource[(y + 1) * W + x + 1];
                anExpected[i] = RotatedSample(aDest[i], aTaps, aU, aV, Color::White, 0);
                // Counts samples stored as a partial-alpha blend; the check after the loop demands
                // more than 1000 of them, so the blended path is exercised.
                aBlendedStores += anExpected[i] != aDest[i] && ChA(anExpected[i]) != 255;
            }
            // The kernel gets only the start, the steps and the source width, and must find the
            // same taps on its own.
            GetBlitSpanFuncs(anIsa).mRotateWhite(aDest.data(), aCount, aSource.data(), W, u, v, cu, sv);
            ASSERT_EQ(aDest, anExpected) << IsaName(anIsa) << ", trial " << aTrial;
        }
        EXPECT_GT(aBlendedStores, 1000) << IsaName(anIsa);
    }
}

// Samples at whole positions take only P00, with weight 65534: tap alpha t gives the sum
// t - 1. A row of every alpha is drawn over destinations of every alpha and every
// channel value, so that each stored form, and the blended one's division, meets every
// (sum, Da) pair.
TEST(BlitSpansTest, RotatedSamplesHoldForEveryAlphaPair)
{
    // With W 257, the tap at x + 1 exists for every x up to 255; the second row gives the lower
    // taps.
    const int W = 257;
    std::mt19937 aRandom(17);
    std::vector<uint32_t> aSource(W * 2);
    for (BlitIsa anIsa : SupportedIsas())
        for (uint32_t aDestAlpha = 0; aDestAlpha < 256; aDestAlpha++)
            for (uint32_t aStep = 0; aStep < 86; aStep++)
            {
                for (int x = 0; x < W * 2; x++)
                    aSource[x] = (static_cast<uint32_t>(x % W) << 24) | (aRandom() & 0xFFFFFF);
                std::vector<uint32_t> aDest(256), anExpected(256);
                for (uint32_t x = 0; x < 256; x++)
                {
                    // The channels move by 3 per step, so across the 86 steps each (tap alpha, Da)
                    // pair meets 86 distinct colour values.
                    aDest[x] = Argb(aDestAlpha, (aStep * 3 + x) & 255, (aStep * 3 + 1 + x) & 255,
                                    (aStep * 3 + 2 + x) & 255);
                    const uint32_t aTaps[4] = {aSource[x], aSource[x + 1], aSource[W + x],
                                               aSource[W + x + 1]};
                    anExpected[x] = RotatedSample(aDest[x], aTaps, int64_t(x) << 16, 0, Color::White, 0);
                }
                // u and v start at 0 with a one-pixel step in u, so sample x lies exactly on
                // column x.
                GetBlitSpanFuncs(anIsa).mRotateWhite(aDest.data(), 256, aSource.data(), W, 0, 0, 65536, 0);
                for (uint32_t x = 0; x < 256; x++)
                    ASSERT_EQ(aDest[x], anExpected[x]) << IsaName(anIsa) << " tap alpha " << x << ", Da "
                                                       << aDestAlpha << ", step " << aStep;
            }
}

namespace
{
// mIsGrey marks the kernel that takes a grey tint, so the tints made for it have equal red, green
// and blue.
struct TintCase
{
    const char* mName;
    void (*BlitSpanFuncs::*mKernel)(uint32_t*, const uint32_t*, int, uint32_t);
    uint32_t (*mReference)(uint32_t theDest, uint32_t theSrc, const Color& theColor);
    bool mIsGrey;
};

const TintCase TINT_CASES[] = {
    {"grey tint", &BlitSpanFuncs::mBlendGreyTint, GreyOver, true},
    {"colour tint", &BlitSpanFuncs::mBlendColourTint, ColourOver, false},
};

// A tint whose channels and alpha are 0, 255 or anything about equally often.
Color RandomTint(std::mt19937& theRandom, bool isGrey)
{
    // Each channel is 0, 255 or a random value, each about one time in three.
    auto aChannel = [&]()
    {
        const int aPick = static_cast<int>(theRandom() % 3);
        return aPick == 0 ? 0 : aPick == 1 ? 255 : static_cast<int>(theRandom() % 256);
    };
    const int aRed = aChannel();
    // A grey tint copies red into green and blue; only its alpha is drawn separately.
    return isGrey ? Color(aRed, aRed, aRed, aChannel()) : Color(aRed, aChannel(), aChannel(), aChannel());
}

// Packs the tint in Argb order, the form in which the kernels take it.
uint32_t Packed(const Color& theColor)
{
    return Argb(theColor.mAlpha, theColor.mRed, theColor.mGreen, theColor.mBlue);
}
} // namespace

// Spans of every length up to 40 at every alignment with random tints, over opaque,
// transparent and mixed destinations; the pixels either side of the span stay as they were.
TEST(BlitSpansTest, TintKernelsMatchTheirFormulas)
{
    for (BlitIsa anIsa : SupportedIsas())
        for (const TintCase& aCase : TINT_CASES)
        {
            std::mt19937 aRandom(11);
            for (int aTrial = 0; aTrial < 4000; aTrial++)
            {
                // Three spare pixels after the span are checked unchanged, as well as those before
                // it. 41 and 9 share no factor, so every count meets every offset within 369
                // trials.
                const int aCount = aTrial % 41, anOffset = aTrial % 9, aSize = aCount + anOffset + 3;
                const Color aTint = RandomTint(aRandom, aCase.mIsGrey);
                std::vector<uint32_t> aDest(aSize), aSrc(aSize);
                for (int i = 0; i < aSize; i++)
                {
                    aSrc[i] = RandomPixel(aRandom);
                    aDest[i] = RandomPixel(aRandom);
                    if (aTrial % 3 == 1)
                        aDest[i] |= 0xFF000000;
                    else if (aTrial % 3 == 2)
                        aDest[i] &= 0xFFFFFF;
                    // Opaque sources over destinations with alpha.
                    if (aTrial % 5 == 4)
                        aSrc[i] |= 0xFF000000;
                }
                std::vector<uint32_t> anExpected = aDest;
                for (int i = anOffset; i < aCount + anOffset; i++)
                    anExpected[i] = aCase.mReference(aDest[i], aSrc[i], aTint);
                (GetBlitSpanFuncs(anIsa).*aCase.mKernel)(aDest.data() + anOffset, aSrc.data() + anOffset,
                                                         aCount, Packed(aTint));
                ASSERT_EQ(aDest, anExpected) << IsaName(anIsa) << " " << aCase.mName << ", trial " << aTrial
                                             << ", tint " << std::hex << Packed(aTint);
            }
        }
}

// Every (Sa, Da) pair under tints whose alpha, grey level and channels sit at the ends
// of their ranges and between, with random colours.
TEST(BlitSpansTest, TintKernelsHoldForEveryAlphaPair)
{
    std::mt19937 aRandom(13);
    std::vector<uint32_t> aDest(65536), aSrc(65536);
    for (uint32_t aDestAlpha = 0; aDestAlpha < 256; aDestAlpha++)
        for (uint32_t anAlpha = 0; anAlpha < 256; anAlpha++)
        {
            const size_t i = aDestAlpha * 256 + anAlpha;
            aDest[i] = (aDestAlpha << 24) | (aRandom() & 0xFFFFFF);
            aSrc[i] = (anAlpha << 24) | (aRandom() & 0xFFFFFF);
        }
    // Tints at the ends of their ranges and in between: opaque white, near-black with alpha 254,
    // mid grey at half alpha, pure channels, an almost transparent colour and an uneven one.
    const Color aColours[] = {Color(255, 255, 255, 255), Color(1, 1, 1, 254),   Color(160, 160, 160, 128),
                              Color(255, 0, 128, 255),   Color(7, 255, 250, 1), Color(250, 120, 30, 200)};
    for (BlitIsa anIsa : SupportedIsas())
        for (const TintCase& aCase : TINT_CASES)
            for (const Color& aColour : aColours)
            {
                // The grey kernel's tint repeats the colour's red as its grey level in all three
                // channels.
                const Color aTint =
                    aCase.mIsGrey ? Color(aColour.mRed, aColour.mRed, aColour.mRed, aColour.mAlpha) : aColour;
                std::vector<uint32_t> aBlended = aDest;
                (GetBlitSpanFuncs(anIsa).*aCase.mKernel)(aBlended.data(), aSrc.data(), 65536, Packed(aTint));
                for (size_t i = 0; i < 65536; i++)
                    ASSERT_EQ(aBlended[i], aCase.mReference(aDest[i], aSrc[i], aTint))
                        << IsaName(anIsa) << " " << aCase.mName << ", tint " << std::hex << Packed(aTint)
                        << std::dec << ", a " << (i & 255) << ", Da " << (i >> 8);
            }
}
