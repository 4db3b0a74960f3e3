/*
 * Implements the MT19937 Mersenne Twister. The state is a block of MTRAND_N words with the read
 * index mti; the block is refilled in one twist whenever mti reaches MTRAND_N, and words are
 * tempered one by one. Seeding, serialising and drawing all work on that one state, and the free
 * functions use the shared generator gMTRand. gRandAllowed counts nested disallow requests, and
 * the asserting draws require it to be 0.
 */
#include "ovraappframework/foundation/MTRand.h"

#include "ovraappframework/foundation/Assert.h"

namespace Ovra
{
namespace
{
const int MTRAND_M = 397;
const uint32_t MATRIX_A = 0x9908B0DF;
const uint32_t UPPER_MASK = 0x80000000;
const uint32_t LOWER_MASK = 0x7FFFFFFF;
} // namespace

MTRand gMTRand;
int gRandAllowed = 0;

MTRand::MTRand()
{
    SRand(DEFAULT_SEED);
}

MTRand::MTRand(uint32_t theSeed)
{
    SRand(theSeed);
}

MTRand::MTRand(const std::string& theSerialData)
{
    SRand(theSerialData);
    // Restored words are the state before a twist: the first draw regenerates the block.
    mti = MTRAND_N + 1;
}

void MTRand::SRand(uint32_t theSeed)
{
    // Seed 0 is replaced by DEFAULT_SEED, so SRand(0) gives the default sequence.
    if (theSeed == 0)
        theSeed = DEFAULT_SEED;
    mt[0] = theSeed;
    for (int i = 1; i < MTRAND_N; ++i)
        mt[i] = 1812433253u * (mt[i - 1] ^ (mt[i - 1] >> 30)) + static_cast<uint32_t>(i);
    // Setting mti to MTRAND_N makes the first draw twist before reading.
    mti = MTRAND_N;
}

void MTRand::SRand(const std::string& theSerialData)
{
    if (theSerialData.size() != SERIAL_SIZE)
    {
        SRand(DEFAULT_SEED);
        return;
    }
    for (int i = 0; i < MTRAND_N; ++i)
    {
        uint32_t aWord = 0;
        // Words are stored low byte first, the layout Serialize writes, so a round trip restores
        // the same words.
        for (int aByte = 0; aByte < 4; ++aByte)
            aWord |= static_cast<uint32_t>(static_cast<unsigned char>(theSerialData[i * 4 + aByte]))
                     << (8 * aByte);
        mt[i] = aWord;
    }
}

std::string MTRand::Serialize() const
{
    std::string aData(SERIAL_SIZE, '\0');
    for (int i = 0; i < MTRAND_N; ++i)
        for (int aByte = 0; aByte < 4; ++aByte)
            aData[i * 4 + aByte] = static_cast<char>(mt[i] >> (8 * aByte));
    return aData;
}

uint32_t MTRand::NextNoAssert()
{
    if (mti >= MTRAND_N)
    {
        int i = 0;
        for (; i < MTRAND_N - MTRAND_M; ++i)
        {
            uint32_t y = (mt[i] & UPPER_MASK) | (mt[i + 1] & LOWER_MASK);
            mt[i] = mt[i + MTRAND_M] ^ (y >> 1) ^ ((y & 1) ? MATRIX_A : 0);
        }
        for (; i < MTRAND_N - 1; ++i)
        {
            uint32_t y = (mt[i] & UPPER_MASK) | (mt[i + 1] & LOWER_MASK);
            mt[i] = mt[i + (MTRAND_M - MTRAND_N)] ^ (y >> 1) ^ ((y & 1) ? MATRIX_A : 0);
        }
        uint32_t y = (mt[MTRAND_N - 1] & UPPER_MASK) | (mt[0] & LOWER_MASK);
        mt[MTRAND_N - 1] = mt[MTRAND_M - 1] ^ (y >> 1) ^ ((y & 1) ? MATRIX_A : 0);
        mti = 0;
    }
    uint32_t y = mt[mti++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    // The top bit is cleared, so draws lie in 0 to 0x7FFFFFFF.
    return y & 0x7FFFFFFFu;
}

uint32_t MTRand::NextRangeNoAssert(uint32_t theRange)
{
    uint32_t aValue = NextNoAssert();
    // A draw is taken even for range 0, so the sequence advances the same way; Rand(6) gives 0 to
    // 5.
    return theRange == 0 ? 0 : aValue % theRange;
}

float MTRand::NextFloatNoAssert(float theRange)
{
    // Dividing by 2147483647, the largest draw, makes the result run from 0 up to theRange
    // inclusive: a draw of 0x7FFFFFFF returns theRange itself.
    return static_cast<float>(static_cast<double>(NextNoAssert()) / 2147483647.0 * theRange);
}

uint32_t MTRand::Next()
{
    OVRA_ASSERT_TEXT(gRandAllowed == 0, "gRandAllowed==0");
    return NextNoAssert();
}

uint32_t MTRand::NextRange(uint32_t theRange)
{
    OVRA_ASSERT_TEXT(gRandAllowed == 0, "gRandAllowed==0");
    return NextRangeNoAssert(theRange);
}

float MTRand::NextFloat(float theRange)
{
    OVRA_ASSERT_TEXT(gRandAllowed == 0, "gRandAllowed==0");
    return NextFloatNoAssert(theRange);
}

void MTRand::SetRandAllowed(bool allowed)
{
    // Disallowing nests: two false calls need two true calls before the asserting draws pass. A
    // true call with the count at 0 asserts and changes nothing.
    if (!allowed)
    {
        ++gRandAllowed;
        return;
    }
    if (gRandAllowed == 0)
    {
        OVRA_ASSERT(false);
        return;
    }
    --gRandAllowed;
}

uint32_t Rand()
{
    return gMTRand.Next();
}

uint32_t Rand(int theRange)
{
    return gMTRand.NextRange(static_cast<uint32_t>(theRange));
}

float Rand(float theRange)
{
    return gMTRand.NextFloat(theRange);
}

void SRand(uint32_t theSeed)
{
    gMTRand.SRand(theSeed);
}
} // namespace Ovra
