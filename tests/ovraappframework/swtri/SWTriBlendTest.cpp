// The packed blends against the plain per-channel formulas.
#include "ovraappframework/swtri/SWTriBlend32.inl"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

namespace
{
// The 8-bit channel whose lowest bit lies at theShift.
uint32_t Channel(uint32_t theWord, int theShift)
{
    return (theWord >> theShift) & 0xFF;
}

// A8R8G8B8, one channel at a time: p is the source channel already weighted by its
// alpha. A combined alpha of 0 keeps the destination; a channel is held to 255.
uint32_t PlainARGB(uint32_t theDest, uint32_t theSa, const uint32_t (&theP)[3])
{
    // Destination alpha, from the top byte.
    const uint32_t aDa = theDest >> 24;
    // Combined coverage on a 0-256 scale: sa 128 over da 255 gives 256 - (128 * 1 >> 8) = 256. It
    // reaches 0 only when both alphas are 0.
    const uint32_t aCa = 256 - (((256 - theSa) * (256 - aDa)) >> 8);
    if (aCa == 0)
        return theDest;
    // Stores coverage less one, so 256 becomes 255 and 1 becomes 0.
    uint32_t aResult = (aCa - 1) << 24;
    for (int i = 0; i < 3; ++i)
    {
        const int aShift = 16 - 8 * i;
        // Destination channel weighted by its own alpha, so the result is un-premultiplied below.
        const uint32_t aQ = (Channel(theDest, aShift) * aDa) >> 8;
        // Dividing by the combined coverage takes the sum out of premultiplied form. With sa 128
        // over opaque blue, blue is 128 * 254 / 256 = 127. The value can reach 256, so it is held
        // to 255 below.
        const uint32_t aValue = ((256 - theSa) * aQ + 256 * theP[i]) / aCa;
        aResult |= std::min(aValue, 255u) << aShift;
    }
    return aResult;
}

// Opaque form: the destination alpha is ignored, the result alpha is always 255, and the
// destination is weighted by 255 - sa. While p is at most sa, each sum stays below 255 without any
// clamp.
uint32_t PlainXRGB(uint32_t theDest, uint32_t theSa, const uint32_t (&theP)[3])
{
    uint32_t aResult = 0xFF000000;
    for (int i = 0; i < 3; ++i)
    {
        const int aShift = 16 - 8 * i;
        aResult |= (theP[i] + ((Channel(theDest, aShift) * (255 - theSa)) >> 8)) << aShift;
    }
    return aResult;
}

// Colour channels are masked to 8 bits, so callers can pass sums such as i * 91 + 13 that wrap;
// the alpha is not masked.
uint32_t Word(uint32_t theA, uint32_t theR, uint32_t theG, uint32_t theB)
{
    return (theA << 24) | ((theR & 0xFF) << 16) | ((theG & 0xFF) << 8) | (theB & 0xFF);
}
} // namespace

// Every numerator below 0x10000 against every divisor from 1 to 256 must equal plain integer
// division.
TEST(SWTriBlendTest, ReciprocalDivisionIsExact)
{
    for (uint32_t aDivisor = 1; aDivisor <= 256; ++aDivisor)
        for (uint32_t aNumerator = 0; aNumerator < 0x10000; ++aNumerator)
            if (swtri::DivideSmall(aNumerator, aDivisor) != aNumerator / aDivisor)
                FAIL() << aNumerator << " / " << aDivisor;
}

TEST(SWTriBlendTest, PackedARGBBlendEqualsThePerChannelFormula)
{
    // Every source alpha 0-240 over every destination alpha, each pair with 256 source
    // and destination colours that run every channel through 0-255.
    for (uint32_t aSa = 0; aSa <= 240; ++aSa)
        for (uint32_t aDa = 0; aDa <= 255; ++aDa)
            for (uint32_t i = 0; i < 256; ++i)
            {
                const uint32_t aSource = Word(0, i, 255 - i, i * 37);
                const uint32_t aDest = Word(aDa, i * 91 + 13, i, 255 - i);
                // p is the source channel weighted by alpha with truncation, as the colour blend
                // expects.
                const uint32_t aP[3] = {(Channel(aSource, 16) * aSa) >> 8, (Channel(aSource, 8) * aSa) >> 8,
                                        (Channel(aSource, 0) * aSa) >> 8};
                const uint32_t aPacked = swtri::BlendARGBColor(aDest, aSource, aSa);
                const uint32_t aPlain = PlainARGB(aDest, aSa, aP);
                if (aPacked != aPlain)
                    FAIL() << "sa " << aSa << " da " << aDa << " source " << std::hex << aSource << " dest "
                           << aDest << ": " << aPacked << " != " << aPlain;
            }
}

TEST(SWTriBlendTest, PremultipliedARGBBlendEqualsThePerChannelFormula)
{
    // A premultiplied channel lies from 0 to the alpha; over alpha 0 it can reach 256.
    int aHeld = 0;
    for (uint32_t aSa = 0; aSa <= 240; ++aSa)
        for (uint32_t aDa = 0; aDa <= 255; ++aDa)
            for (uint32_t aC = 0; aC <= aSa; ++aC)
            {
                // Each channel lies between 0 and aSa: aC, aSa - aC and aC / 2.
                const uint32_t aSource = Word(0, aC, aSa - aC, aC / 2);
                const uint32_t aDest = Word(aDa, aC * 7 + aDa, 255 - aC, aDa);
                const uint32_t aP[3] = {Channel(aSource, 16), Channel(aSource, 8), Channel(aSource, 0)};
                const uint32_t aPacked = swtri::BlendARGBPremultiplied(aDest, aSource, aSa);
                const uint32_t aPlain = PlainARGB(aDest, aSa, aP);
                if (aPacked != aPlain)
                    FAIL() << "sa " << aSa << " da " << aDa << " source " << std::hex << aSource << " dest "
                           << aDest << ": " << aPacked << " != " << aPlain;
                // Over alpha 0 the coverage equals sa, so a channel equal to sa divides out to 256
                // and is held to 255. This happens once for each sa from 1 to 240.
                if (aDa == 0 && aC == aSa && aSa > 0)
                {
                    ASSERT_EQ(Channel(aPacked, 16), 255u);
                    ++aHeld;
                }
            }
    EXPECT_EQ(aHeld, 240);
}

TEST(SWTriBlendTest, XRGBBlendsEqualThePerChannelFormula)
{
    // A fixed seed keeps the random colours the same on every run.
    std::mt19937 aRandom(5150);
    for (uint32_t aSa = 0; aSa <= 240; ++aSa)
        for (int i = 0; i < 2000; ++i)
        {
            const uint32_t aSource = aRandom();
            const uint32_t aDest = aRandom();
            const uint32_t aWeighted[3] = {(Channel(aSource, 16) * aSa) >> 8,
                                           (Channel(aSource, 8) * aSa) >> 8,
                                           (Channel(aSource, 0) * aSa) >> 8};
            ASSERT_EQ(swtri::BlendXRGBColor(aDest, aSource, aSa), PlainXRGB(aDest, aSa, aWeighted))
                << aSa << " " << std::hex << aSource << " " << aDest;
            // Premultiplied: channels up to the alpha, unweighted.
            const uint32_t aPremultiplied =
                Word(0, Channel(aSource, 16) % (aSa + 1), Channel(aSource, 8) % (aSa + 1),
                     Channel(aSource, 0) % (aSa + 1));
            // Premultiplied channels enter the formula unweighted.
            const uint32_t aP[3] = {Channel(aPremultiplied, 16), Channel(aPremultiplied, 8),
                                    Channel(aPremultiplied, 0)};
            ASSERT_EQ(swtri::BlendXRGBPremultiplied(aDest, aPremultiplied, aSa), PlainXRGB(aDest, aSa, aP))
                << aSa << " " << std::hex << aPremultiplied << " " << aDest;
        }
}

TEST(SWTriBlendTest, WorkedBlends)
{
    // (alpha, red, green, blue); source colour (red, green, blue).
    EXPECT_EQ(swtri::BlendARGBColor(Word(255, 0, 0, 255), Word(0, 255, 0, 0), 128), Word(255, 127, 0, 127));
    EXPECT_EQ(swtri::BlendXRGBColor(Word(255, 0, 0, 255), Word(0, 255, 0, 0), 128), Word(255, 127, 0, 126));
    // Over a transparent destination, coverage is 128 and stored alpha 127. Red is 256 * 127 / 128
    // = 254.
    EXPECT_EQ(swtri::BlendARGBColor(0, Word(0, 255, 0, 0), 128), Word(127, 254, 0, 0));
    // Coverage 256 and alpha 255: each channel is 247 * 254 / 256 = 245.
    EXPECT_EQ(swtri::BlendARGBColor(0xFFFFFFFF, 0, 9), Word(255, 245, 245, 245));
    // Alpha 0 over white gives coverage 255 and alpha 254, with each channel 256 * 254 / 255 =
    // 254.
    EXPECT_EQ(swtri::BlendARGBColor(0xFFFFFFFF, 0x123456, 0), Word(254, 254, 254, 254));
    EXPECT_EQ(swtri::BlendXRGBColor(0xFFFFFFFF, 0x123456, 0), Word(255, 254, 254, 254));
    // Both alphas 0 make the coverage 0, so the destination comes back unchanged.
    EXPECT_EQ(swtri::BlendARGBColor(0x00123456, 0xFFFFFF, 0), 0x00123456u);
    // Over an opaque destination, (256 - sa) * 1 >> 8 is 0, so the coverage is 256 and the alpha
    // stays 255.
    for (uint32_t aSa = 1; aSa < 240; ++aSa)
        EXPECT_EQ(swtri::BlendARGBColor(Word(255, 1, 2, 3), 0xFFFFFF, aSa) >> 24, 255u) << aSa;
}
