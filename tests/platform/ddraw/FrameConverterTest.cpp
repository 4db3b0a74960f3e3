// The presenter's 16 -> 32-bit widening: every vector form against the table, pixel for pixel,
// over seeded frames of every width around the vectors' sizes, odd pitches and offsets, and
// mask sets of every channel width.
#include "platform/ddraw/FrameConverter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using platform::FrameConverter;

struct Masks
{
    const char* mName;
    uint32_t mRed;
    uint32_t mGreen;
    uint32_t mBlue;
};

const Masks MASK_SETS[] = {
    {"565", 0xF800, 0x07E0, 0x001F},
    {"555", 0x7C00, 0x03E0, 0x001F},
    {"bgr 565", 0x001F, 0x07E0, 0xF800},
    {"444 high", 0x0F00, 0x00F0, 0x000F},
    {"332 and a 1-bit blue", 0x00E0, 0x001C, 0x0001},
    {"2-bit and 8-bit", 0xC000, 0x3FC0, 0x0030},
    {"10-bit red", 0xFFC0, 0x0030, 0x000C},
    {"no blue", 0xF800, 0x07E0, 0x0000},
    // Taken by the table alone: a mask with a hole, one above 16 bits.
    {"holed green", 0xF800, 0x05E0, 0x001F},
    {"red above the word", 0x1F0000, 0x07E0, 0x001F},
};

// The frame widened with theIsa forced; the target's bytes outside each row's pixels keep
// their fill.
std::vector<uint8_t> Widen(FrameConverter::Isa theIsa, const std::vector<uint8_t>& theSource, int32_t theOffset,
                           int32_t theSourcePitch, int32_t theDestPitch, int32_t theWidth, int32_t theHeight,
                           const Masks& theMasks)
{
    std::vector<uint8_t> aTarget(static_cast<size_t>(theDestPitch) * theHeight + 8, 0xA5);
    FrameConverter aConverter;
    aConverter.SetIsa(theIsa);
    aConverter.Convert16(theSource.data() + theOffset, theSourcePitch, aTarget.data() + theOffset % 4,
                         theDestPitch, theWidth, theHeight, theMasks.mRed, theMasks.mGreen, theMasks.mBlue);
    return aTarget;
}

TEST(FrameConverterTest, EveryFormWidensAsTheTable)
{
    const FrameConverter::Isa FORCED[] = {FrameConverter::ISA_SSE2, FrameConverter::ISA_AVX2};
    std::mt19937 aRandom(1616);
    for (const Masks& aMasks : MASK_SETS)
        for (int32_t aWidth : {1, 7, 8, 9, 15, 16, 17, 31, 33, 64, 101})
        {
            const int32_t aHeight = 3;
            const int32_t anOffset = static_cast<int32_t>(aRandom() % 3);
            const int32_t aSourcePitch = 2 * aWidth + 2 * static_cast<int32_t>(aRandom() % 5) + 1;
            const int32_t aDestPitch = 4 * aWidth + static_cast<int32_t>(aRandom() % 9);
            std::vector<uint8_t> aSource(static_cast<size_t>(aSourcePitch) * aHeight + 4);
            for (uint8_t& aByte : aSource)
                aByte = static_cast<uint8_t>(aRandom());
            // The extremes of every channel among the random values.
            const uint16_t EXTREMES[] = {0x0000, 0xFFFF};
            std::memcpy(aSource.data() + anOffset, &EXTREMES[0], 2);
            std::memcpy(aSource.data() + anOffset + aSourcePitch, &EXTREMES[1], 2);

            const std::vector<uint8_t> aPlain = Widen(FrameConverter::ISA_PLAIN, aSource, anOffset, aSourcePitch,
                                                      aDestPitch, aWidth, aHeight, aMasks);
            for (FrameConverter::Isa anIsa : FORCED)
            {
                if (!FrameConverter::IsIsaSupported(anIsa))
                    continue;
                const std::vector<uint8_t> aFast =
                    Widen(anIsa, aSource, anOffset, aSourcePitch, aDestPitch, aWidth, aHeight, aMasks);
                for (size_t i = 0; i < aPlain.size(); ++i)
                    if (aFast[i] != aPlain[i])
                    {
                        ADD_FAILURE() << aMasks.mName << ", width " << aWidth << ", isa " << anIsa << ": byte "
                                      << i << " (row " << (i - anOffset % 4) / aDestPitch << ") is "
                                      << int(aFast[i]) << ", the table gives " << int(aPlain[i]);
                        break;
                    }
            }
        }
}

// Every 16-bit value through each form, as one long row, against values worked out by hand
// for 565: each channel's top bits repeated below it.
TEST(FrameConverterTest, EveryValueOf565)
{
    std::vector<uint16_t> aSource(65536);
    for (uint32_t v = 0; v < 65536; ++v)
        aSource[v] = static_cast<uint16_t>(v);
    for (FrameConverter::Isa anIsa : {FrameConverter::ISA_PLAIN, FrameConverter::ISA_SSE2, FrameConverter::ISA_AVX2})
    {
        if (!FrameConverter::IsIsaSupported(anIsa))
            continue;
        FrameConverter aConverter;
        aConverter.SetIsa(anIsa);
        EXPECT_EQ(aConverter.GetIsa(), anIsa);
        std::vector<uint32_t> aTarget(65536, 0xDEADBEEF);
        aConverter.Convert16(reinterpret_cast<const uint8_t*>(aSource.data()), 2 * 65536,
                             reinterpret_cast<uint8_t*>(aTarget.data()), 4 * 65536, 65536, 1, 0xF800, 0x07E0,
                             0x001F);
        for (uint32_t v = 0; v < 65536; ++v)
        {
            const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
            const uint32_t anExpected = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
            if (aTarget[v] != anExpected)
            {
                ADD_FAILURE() << "isa " << anIsa << ": value " << v << " gives " << std::hex << aTarget[v]
                              << ", expected " << anExpected;
                break;
            }
        }
    }
}
} // namespace
