// The surface blit kernels of every instruction set against a per-channel reference, over
// seeded random rows: runs of each alpha class of random lengths, odd widths and start
// offsets, every colour bit set at random (alpha-0 words with colour too). The buffers are
// exactly the row's size, so the sanitizer build catches any access past either end.
#include "ovraappframework/display/SurfaceBlitSpans.h"
#include "tests/ovraappframework/graphics/SpanIsaTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace Ovra;
using namespace ovratest;

namespace
{
// A row of runs of one alpha class each (0, 255, between), with the run lengths an image
// builds: from each pixel to its run's end, at most 255.
struct Row
{
    std::vector<uint32_t> mWords;
    std::vector<uint8_t> mRuns;
};

Row RandomRow(std::mt19937& theRandom, int theWidth, int theLongestRun)
{
    Row r;
    std::vector<int> aClasses;
    while (static_cast<int>(r.mWords.size()) < theWidth)
    {
        const int aClass = Random(theRandom, 0, 2);
        const int aLength =
            std::min(Random(theRandom, 1, theLongestRun), theWidth - static_cast<int>(r.mWords.size()));
        for (int i = 0; i < aLength; i++)
        {
            const uint32_t anAlpha = aClass == 0   ? 0
                                     : aClass == 1 ? 255
                                                   : static_cast<uint32_t>(Random(theRandom, 1, 254));
            r.mWords.push_back((anAlpha << 24) | (static_cast<uint32_t>(theRandom()) & 0xFFFFFF));
            aClasses.push_back(aClass);
        }
    }
    r.mRuns.resize(r.mWords.size());
    int aRun = 0;
    for (int x = theWidth - 1; x >= 0; x--)
    {
        aRun = x + 1 < theWidth && aClasses[x] == aClasses[x + 1] ? aRun + 1 : 1;
        r.mRuns[x] = static_cast<uint8_t>(std::min(aRun, 255));
    }
    return r;
}

// Each 32-bit channel times 256 - a, >> 8, then the whole source word added.
uint32_t Expected32(uint32_t d, uint32_t s)
{
    const uint32_t a = s >> 24;
    if (a == 0)
        return d;
    if (a == 255)
        return s;
    uint32_t aKept = 0;
    for (int aShift : {0, 8, 16})
        aKept |= ((((d >> aShift) & 0xFF) * (256 - a)) >> 8) << aShift;
    return aKept + s;
}

// Each 16-bit channel times (256 - a) >> 3, >> 5, then the word's low half added.
uint16_t Expected16(uint16_t d, uint32_t s, int theGreenBits)
{
    const uint32_t a = s >> 24;
    if (a == 0)
        return d;
    if (a == 255)
        return static_cast<uint16_t>(s);
    const uint32_t m = (256 - a) >> 3;
    const int aBits[3] = {5, theGreenBits, 5};
    const int aShifts[3] = {5 + theGreenBits, 5, 0};
    uint32_t aKept = 0;
    for (int c = 0; c < 3; c++)
    {
        const uint32_t aChannel = (d >> aShifts[c]) & ((1u << aBits[c]) - 1);
        aKept |= ((aChannel * m) >> 5) << aShifts[c];
    }
    return static_cast<uint16_t>(aKept + s);
}

// The first mismatch, or -1.
template <class P> int FirstMismatch(const std::vector<P>& theActual, const std::vector<P>& theExpected)
{
    for (size_t i = 0; i < theActual.size(); i++)
        if (theActual[i] != theExpected[i])
            return static_cast<int>(i);
    return -1;
}

struct Case
{
    int mWidth;
    int mStart; // first pixel of the source row drawn, so runs are entered mid-way
    int mCount;
};

Case RandomCase(std::mt19937& theRandom, int theSeed)
{
    // Mostly short rows around the vector widths, some whole screen rows.
    const int aWidth = theSeed % 5 == 0 ? Random(theRandom, 100, 800) : Random(theRandom, 1, 70);
    const int aStart = Random(theRandom, 0, aWidth - 1);
    return {aWidth, aStart, Random(theRandom, 1, aWidth - aStart)};
}

TEST(SurfaceBlitSpansTest, RunsMatchTheChannelReferenceOnEachFormatAndIsaBothWays)
{
    for (BlitIsa anIsa : SupportedIsas())
    {
        SCOPED_TRACE(IsaName(anIsa));
        const SurfaceBlitSpanFuncs& f = GetSurfaceBlitSpanFuncs(anIsa);
        for (int aSeed = 1; aSeed <= 1200; aSeed++)
        {
            std::mt19937 aRandom(aSeed);
            const bool isMirror = aSeed % 2 == 0;
            const Case c = RandomCase(aRandom, aSeed);
            const Row aRow = RandomRow(aRandom, c.mWidth, aSeed % 3 == 0 ? 300 : 12);
            // The kernel sees exactly the drawn part of the row.
            const std::vector<uint32_t> aSrc(aRow.mWords.begin() + c.mStart,
                                             aRow.mWords.begin() + c.mStart + c.mCount);
            const std::vector<uint8_t> aRuns(aRow.mRuns.begin() + c.mStart,
                                             aRow.mRuns.begin() + c.mStart + c.mCount);

            std::vector<uint32_t> aDest32(c.mCount);
            std::vector<uint16_t> aDest16(c.mCount);
            for (int i = 0; i < c.mCount; i++)
            {
                aDest32[i] = static_cast<uint32_t>(aRandom());
                aDest16[i] = static_cast<uint16_t>(aRandom());
            }

            // Source pixel i lands on destination pixel i, or count - 1 - i mirrored.
            std::vector<uint32_t> anExpected32(aDest32);
            std::vector<uint16_t> anExpected565(aDest16), anExpected555(aDest16);
            for (int i = 0; i < c.mCount; i++)
            {
                const int d = isMirror ? c.mCount - 1 - i : i;
                anExpected32[d] = Expected32(aDest32[d], aSrc[i]);
                anExpected565[d] = Expected16(aDest16[d], aSrc[i], 6);
                anExpected555[d] = Expected16(aDest16[d], aSrc[i], 5);
            }

            std::vector<uint32_t> anActual32(aDest32);
            std::vector<uint16_t> anActual565(aDest16), anActual555(aDest16);
            const int aFirst = isMirror ? c.mCount - 1 : 0;
            (isMirror ? f.mRunsMirror32 : f.mRuns32)(anActual32.data() + aFirst, aSrc.data(), aRuns.data(),
                                                     c.mCount);
            (isMirror ? f.mRunsMirror565 : f.mRuns565)(anActual565.data() + aFirst, aSrc.data(), aRuns.data(),
                                                       c.mCount);
            (isMirror ? f.mRunsMirror555 : f.mRuns555)(anActual555.data() + aFirst, aSrc.data(), aRuns.data(),
                                                       c.mCount);
            ASSERT_EQ(FirstMismatch(anActual32, anExpected32), -1) << "32-bit, seed " << aSeed;
            ASSERT_EQ(FirstMismatch(anActual565, anExpected565), -1) << "R5G6B5, seed " << aSeed;
            ASSERT_EQ(FirstMismatch(anActual555, anExpected555), -1) << "X1R5G5B5, seed " << aSeed;
        }
    }
}

TEST(SurfaceBlitSpansTest, CopyStoresLowBitsAndSkipsClearWordsOnlyWhenAsked)
{
    for (BlitIsa anIsa : SupportedIsas())
    {
        SCOPED_TRACE(IsaName(anIsa));
        const SurfaceBlitSpanFuncs& f = GetSurfaceBlitSpanFuncs(anIsa);
        for (int aSeed = 1; aSeed <= 300; aSeed++)
        {
            std::mt19937 aRandom(aSeed);
            const Case c = RandomCase(aRandom, aSeed);
            const Row aRow = RandomRow(aRandom, c.mCount, 20);
            const bool skipClear = aSeed % 2 == 0;
            std::vector<uint32_t> aDest32(c.mCount);
            std::vector<uint16_t> aDest16(c.mCount);
            for (int i = 0; i < c.mCount; i++)
            {
                aDest32[i] = static_cast<uint32_t>(aRandom());
                aDest16[i] = static_cast<uint16_t>(aRandom());
            }
            std::vector<uint32_t> anExpected32(aDest32), anActual32(aDest32);
            std::vector<uint16_t> anExpected16(aDest16), anActual16(aDest16);
            for (int i = 0; i < c.mCount; i++)
                if (!skipClear || (aRow.mWords[i] >> 24) != 0)
                {
                    anExpected32[i] = aRow.mWords[i];
                    anExpected16[i] = static_cast<uint16_t>(aRow.mWords[i] & 0xFFFF);
                }
            f.mCopy32(anActual32.data(), aRow.mWords.data(), c.mCount, skipClear);
            f.mCopy16(anActual16.data(), aRow.mWords.data(), c.mCount, skipClear);
            ASSERT_EQ(FirstMismatch(anActual32, anExpected32), -1) << "32-bit, seed " << aSeed;
            ASSERT_EQ(FirstMismatch(anActual16, anExpected16), -1) << "16-bit, seed " << aSeed;
        }
    }
}
} // namespace
