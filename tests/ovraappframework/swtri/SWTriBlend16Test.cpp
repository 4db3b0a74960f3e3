// The 16-bit packing and the packed blend against plain field-by-field formulas.
#include "ovraappframework/swtri/SWTriBlend16.inl"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace
{
// One format's fields: position and width, red, green, blue.
struct Field
{
    // Bit position of the field's lowest bit within the 16-bit pixel.
    int mShift;
    // Width of the field in bits; the field's largest value is (1 << mBits) - 1.
    int mBits;
};

// The three fields go in red, green, blue order, and PlainPack and the blend check pair mFields[i]
// with channel i by that order.
struct Layout
{
    const char* mName;
    Field mFields[3];
};

// Red sits in bits 11-15, green in 5-10 and blue in 0-4; X1R5G5B5 moves red to 10-14 and leaves
// bit 15 outside every field.
constexpr Layout R5G6B5 = {"R5G6B5", {{11, 5}, {5, 6}, {0, 5}}};
constexpr Layout X1R5G5B5 = {"X1R5G5B5", {{10, 5}, {5, 5}, {0, 5}}};

// Shifts the field down and masks it to its width: 0x8324 with red {11, 5} gives 0x10, that is 16.
uint32_t FieldOf(uint32_t thePixel, const Field& theField)
{
    return (thePixel >> theField.mShift) & ((1u << theField.mBits) - 1);
}

// The packed pixel of three 8-bit channels: each keeps its top bits.
uint32_t PlainPack(const Layout& theLayout, const uint32_t (&theChannels)[3])
{
    // Each channel drops its low 8 - mBits bits: 0x80, 0x64, 0x20 give 16, 25 and 4, packed as
    // 0x8324 in R5G6B5.
    uint32_t aPixel = 0;
    for (int i = 0; i < 3; ++i)
        aPixel |= (theChannels[i] >> (8 - theLayout.mFields[i].mBits)) << theLayout.mFields[i].mShift;
    return aPixel;
}

// Exhaustive check: every alpha, every source channel and every value of each destination field,
// against the per-field formula, so any carry from one field into the next fails.
template <int32_t FORMAT> void CheckBlendNeverCarries(const Layout& theLayout, bool thePremultiplied)
{
    typedef swtri::Pack16<FORMAT> Pack;
    SCOPED_TRACE(theLayout.mName);
    // Every alpha and channel value; every value of every destination field, the other
    // fields full so that a carry out of any field would show.
    for (uint32_t anAlpha = 0; anAlpha < 256; ++anAlpha)
    {
        // Destination weight in 32nds, from 31 at alpha 0 down to 0 at alpha 248 and above; alpha
        // 240 gives 15 >> 3 = 1.
        const uint32_t aWeight = (255 - anAlpha) >> 3;
        for (uint32_t aChannel = 0; aChannel < 256; ++aChannel)
        {
            // A premultiplied source channel never exceeds its alpha.
            if (thePremultiplied && aChannel > anAlpha)
                break;
            const uint32_t aColor = (aChannel << 16) | (aChannel << 8) | aChannel;
            // Truncated source weighting, the expected source part for a non-premultiplied colour.
            const uint32_t aWeighted = (aChannel * anAlpha) >> 8;
            const uint32_t aSource = thePremultiplied ? aChannel : aWeighted;
            // A premultiplied colour is packed as it is; any other colour is first weighted by
            // alpha.
            const uint32_t aPacked = Pack::Color(thePremultiplied ? aColor : Pack::Weighted(aColor, anAlpha));
            for (int aVaried = 0; aVaried < 3; ++aVaried)
            {
                const Field& aField = theLayout.mFields[aVaried];
                for (uint32_t aValue = 0; aValue < (1u << aField.mBits); ++aValue)
                {
                    // Sets bit 15, which X1R5G5B5 keeps outside its fields, so the last check sees
                    // whether the blend lets it through.
                    uint32_t aDest = 0x8000;
                    for (int i = 0; i < 3; ++i)
                    {
                        const Field& anOther = theLayout.mFields[i];
                        // The varied field takes aValue and the others are full, the worst case
                        // for a carry.
                        aDest |= (i == aVaried ? aValue : (1u << anOther.mBits) - 1) << anOther.mShift;
                    }
                    const uint32_t aResult = Pack::Blend(static_cast<uint16_t>(aDest), aPacked, anAlpha);
                    for (int i = 0; i < 3; ++i)
                    {
                        const Field& aCheck = theLayout.mFields[i];
                        // Source top bits plus the destination field scaled by weight / 32,
                        // truncated. At alpha 240, white over white, green is 239 >> 2 = 59 plus
                        // 63 >> 5 = 1, which gives 60.
                        const uint32_t anExpected =
                            (aSource >> (8 - aCheck.mBits)) + ((FieldOf(aDest, aCheck) * aWeight) >> 5);
                        // Also fails if the formula itself overflows the field, since a packed sum
                        // that passes the field's width would carry.
                        if (FieldOf(aResult, aCheck) != anExpected || anExpected >= (1u << aCheck.mBits))
                            FAIL() << "alpha " << anAlpha << " channel " << aChannel << " dest 0x" << std::hex
                                   << aDest << " gives 0x" << aResult << std::dec << ", field " << i
                                   << " expected " << anExpected;
                    }
                    // The result has to stay within 16 bits, and in X1R5G5B5 bit 15 has to come
                    // back clear.
                    if ((aResult & 0xFFFF) != aResult ||
                        (FORMAT == SWTRI_FORMAT_X1R5G5B5 && aResult >= 0x8000))
                        FAIL() << "bits beyond the pixel: 0x" << std::hex << aResult;
                }
            }
        }
    }
}
} // namespace

TEST(SWTriBlend16Test, PackingKeepsTheTopBitsOfEachChannel)
{
    // A fixed seed makes every run use the same alpha bytes and fractions.
    std::mt19937 aRandom(565);
    for (uint32_t aChannel = 0; aChannel < 256; ++aChannel)
    {
        // Red rises, green falls and blue steps by 37 mod 256, so the three channels differ on
        // most passes.
        const uint32_t aChannels[3] = {aChannel, 255 - aChannel, (aChannel * 37) & 0xFF};
        // A random top byte checks that Color ignores everything above blue, green and red.
        const uint32_t aWord =
            (aRandom() & 0xFF000000) | (aChannels[0] << 16) | (aChannels[1] << 8) | aChannels[2];
        // 8.16 channels with any fraction pack like their whole parts.
        const uint32_t aFraction = aRandom() & 0xFFFF;
        // Green takes the complement of the fraction, so a small fraction on one channel meets a
        // large one on another.
        const uint32_t aRed = (aChannels[0] << 16) | aFraction,
                       aGreen = (aChannels[1] << 16) | (aFraction ^ 0xFFFF),
                       aBlue = (aChannels[2] << 16) | aFraction;
        EXPECT_EQ(swtri::Pack16<SWTRI_FORMAT_R5G6B5>::Color(aWord), PlainPack(R5G6B5, aChannels)) << aChannel;
        EXPECT_EQ(swtri::Pack16<SWTRI_FORMAT_X1R5G5B5>::Color(aWord), PlainPack(X1R5G5B5, aChannels))
            << aChannel;
        EXPECT_EQ(swtri::Pack16<SWTRI_FORMAT_R5G6B5>::Channels(aRed, aGreen, aBlue),
                  PlainPack(R5G6B5, aChannels));
        EXPECT_EQ(swtri::Pack16<SWTRI_FORMAT_X1R5G5B5>::Channels(aRed, aGreen, aBlue),
                  PlainPack(X1R5G5B5, aChannels));
    }
    EXPECT_EQ(swtri::Pack16<SWTRI_FORMAT_R5G6B5>::Color(0x00806420), 0x8324u);
    // Packing drops the top byte and X1R5G5B5 leaves bit 15 clear, so all ones becomes 0x7FFF.
    EXPECT_EQ(swtri::Pack16<SWTRI_FORMAT_X1R5G5B5>::Color(0xFFFFFFFF), 0x7FFFu);
}

TEST(SWTriBlend16Test, PackedBlendNeverCarriesBetweenFieldsR5G6B5)
{
    // Colour and premultiplied forms of the blend.
    CheckBlendNeverCarries<SWTRI_FORMAT_R5G6B5>(R5G6B5, false);
    CheckBlendNeverCarries<SWTRI_FORMAT_R5G6B5>(R5G6B5, true);
}

TEST(SWTriBlend16Test, PackedBlendNeverCarriesBetweenFieldsX1R5G5B5)
{
    CheckBlendNeverCarries<SWTRI_FORMAT_X1R5G5B5>(X1R5G5B5, false);
    CheckBlendNeverCarries<SWTRI_FORMAT_X1R5G5B5>(X1R5G5B5, true);
}

TEST(SWTriBlend16Test, WorkedBlends)
{
    typedef swtri::Pack16<SWTRI_FORMAT_R5G6B5> P565;
    typedef swtri::Pack16<SWTRI_FORMAT_X1R5G5B5> P555;
    // White at alpha 240 over white: k = 1, never full white.
    EXPECT_EQ(P565::Blend(0xFFFF, P565::Color(P565::Weighted(0xFFFFFF, 240)), 240), 0xEF9D);
    // Green has only 5 bits here, so 31 >> 5 = 0 and each field is 29: 0x77BD.
    EXPECT_EQ(P555::Blend(0xFFFF, P555::Color(P555::Weighted(0xFFFFFF, 240)), 240), 0x77BD);
    // Nothing at alpha 0 still takes the destination to 31/32: 31 -> 30, 63 -> 61, 1 -> 0.
    EXPECT_EQ(P565::Blend(0xFFFF, 0, 0), (30u << 11) | (61u << 5) | 30u);
    // 0x0821 puts 1 in each field, and 1 * 31 >> 5 = 0.
    EXPECT_EQ(P565::Blend(0x0821, 0, 0), 0);
    EXPECT_EQ(P555::Blend(0xFFFF, 0, 0), (30u << 10) | (30u << 5) | 30u);
}
