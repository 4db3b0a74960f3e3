/*
 * Checks MTRand against fixed first draws and against std::mt19937 with the top bit cleared, then
 * covers the float and range helpers, the serialized state string and the AutoNoRand guard.
 * WithNextWord plants a chosen next word by serializing a generator, overwriting the bytes tied to
 * mt[1] and reseeding from the string, so it relies on the layout the serialization test pins
 * down. The guard tests depend on the global gRandAllowed counter starting at 0, and the free
 * functions share the global gMTRand.
 */
#include "ovraappframework/foundation/MTRand.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using Ovra::MTRand;

namespace
{
// Uses the NoAssert variant so that collecting draws does not trip the gRandAllowed check,
// whatever guard is active.
std::vector<uint32_t> Draws(MTRand& theRand, int theCount)
{
    std::vector<uint32_t> aDraws;
    for (int i = 0; i < theCount; ++i)
        aDraws.push_back(theRand.NextNoAssert());
    return aDraws;
}

// These are the first five NextNoAssert values for seeds 5489 and 4357. The tests below show that
// seed 0 and the default constructor both give the 4357 sequence.
const std::vector<uint32_t> SEED_5489 = {1351727964, 581869302, 1742863086, 1438850937, 545404204};
const std::vector<uint32_t> SEED_4357 = {2146374468, 699692587, 1213834231, 1920714022, 994957275};

// Inverse of the output tempering, to plant a chosen draw in the state.
uint32_t Untemper(uint32_t theValue)
{
    // Undoes the four tempering steps in reverse order. Each loop rebuilds x from y 32 times, and
    // every pass fixes more bits from the top (right shifts) or the bottom (left shifts), so 32
    // passes reach the exact inverse.
    uint32_t y = theValue;
    uint32_t x = y;
    for (int i = 0; i < 32; ++i)
        x = y ^ (x >> 18);
    y = x;
    for (int i = 0; i < 32; ++i)
        x = y ^ ((x << 15) & 0xEFC60000u);
    y = x;
    for (int i = 0; i < 32; ++i)
        x = y ^ ((x << 7) & 0x9D2C5680u);
    y = x;
    for (int i = 0; i < 32; ++i)
        x = y ^ (x >> 11);
    return x;
}

// A generator whose next draw tempers theWord (the index is not at a block boundary).
MTRand WithNextWord(uint32_t theWord)
{
    // One draw moves the index off the block boundary, so after SRand with the edited string the
    // next draw tempers word 1 as planted rather than regenerating the block.
    MTRand aRand(1u);
    aRand.NextNoAssert();
    std::string aState = aRand.Serialize();
    // Writes theWord low byte first into bytes 4 to 7, the slot the serialization test ties to
    // mt[1].
    for (int aByte = 0; aByte < 4; ++aByte)
        aState[4 + aByte] = static_cast<char>(theWord >> (8 * aByte));
    aRand.SRand(aState);
    return aRand;
}
} // namespace

TEST(MTRandTest, FirstDrawsOfKnownSeeds)
{
    MTRand aRand(5489u);
    EXPECT_EQ(Draws(aRand, 5), SEED_5489);

    // The default constructor, seed 0, SRand(0) and SRand(4357) must all produce the same
    // sequence.
    MTRand aDefault;
    EXPECT_EQ(Draws(aDefault, 5), SEED_4357);
    MTRand aZero(0u);
    EXPECT_EQ(Draws(aZero, 5), SEED_4357);
    aRand.SRand(0);
    EXPECT_EQ(Draws(aRand, 5), SEED_4357);
    aRand.SRand(4357);
    EXPECT_EQ(Draws(aRand, 5), SEED_4357);
}

// Across several blocks the values are the reference generator's without the top bit.
TEST(MTRandTest, MatchesTheReferenceGeneratorOverSeveralBlocks)
{
    for (uint32_t aSeed : {1u, 5489u, 4357u, 123456789u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(aSeed);
        MTRand aRand(aSeed);
        std::mt19937 aReference(aSeed);
        for (int i = 0; i < 2000; ++i)
        {
            // MTRand yields 31-bit values, the reference output with bit 31 masked off. For
            // example, a reference draw of 0x80000005 must come out as 5.
            uint32_t anExpected = static_cast<uint32_t>(aReference()) & 0x7FFFFFFFu;
            ASSERT_EQ(aRand.NextNoAssert(), anExpected) << "draw " << i;
        }
    }
}

TEST(MTRandTest, NextFloatScalesTheDrawInclusive)
{
    // Planting the untempered 0xFFFFFFFF makes the tempered word all ones, which the mask turns
    // into 2147483647, the largest draw. Dividing that by 2147483647 gives exactly 1.0, so 1.0
    // itself can be returned.
    MTRand aTop = WithNextWord(Untemper(0xFFFFFFFFu));
    // The copy checks the planted draw without advancing aTop.
    MTRand aTopCopy = aTop;
    EXPECT_EQ(aTopCopy.NextNoAssert(), 2147483647u);
    EXPECT_EQ(aTop.NextFloatNoAssert(1.0f), 1.0f);

    MTRand aBottom = WithNextWord(0);
    EXPECT_EQ(aBottom.NextFloatNoAssert(1.0f), 0.0f);

    MTRand aRand(77u);
    MTRand aReference(77u);
    for (float aRange : {1.0f, 0.5f, 360.0f, -3.0f})
    {
        float aValue = aRand.NextFloatNoAssert(aRange);
        // The float is the draw divided in double by 2147483647, times the range, then narrowed. A
        // draw of 1073741823 with range 360 gives just under 180 before narrowing, and negative
        // ranges give values between the range and 0.
        EXPECT_EQ(aValue, static_cast<float>(aReference.NextNoAssert() / 2147483647.0 * aRange));
        EXPECT_LE(std::abs(aValue), std::abs(aRange));
    }
}

TEST(MTRandTest, NextRangeIsTheDrawModuloTheRange)
{
    MTRand aRand(99u);
    MTRand aReference(99u);
    // The result is a plain modulo with no rejection. A range of 1 gives 0, and 0xFFFFFFFF exceeds
    // every 31-bit draw, so the draw comes back unchanged.
    for (uint32_t aRange : {1u, 2u, 6u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        EXPECT_EQ(aRand.NextRangeNoAssert(aRange), aReference.NextNoAssert() % aRange) << aRange;

    // A range of 0 gives 0 and still uses up a draw.
    EXPECT_EQ(aRand.NextRange(0), 0u);
    // Skips the reference past the draw that NextRange(0) used up, so both generators line up
    // again.
    aReference.NextNoAssert();
    EXPECT_EQ(aRand.NextNoAssert(), aReference.NextNoAssert());
}

TEST(MTRandTest, SerializedStateContinuesTheSequence)
{
    MTRand aRand(5489u);
    std::string aState = aRand.Serialize();
    // 2496 bytes is 624 words of four bytes each.
    ASSERT_EQ(aState.size(), 2496u);
    EXPECT_EQ(aState.substr(0, 4), std::string("\x71\x15\x00\x00", 4)); // the seed word, low byte first
    // Bytes 4 to 7, reassembled low byte first, must equal mt[1]; WithNextWord writes to exactly
    // these bytes.
    EXPECT_EQ(static_cast<uint8_t>(aState[4]) | static_cast<uint8_t>(aState[5]) << 8 |
                  static_cast<uint8_t>(aState[6]) << 16 |
                  static_cast<uint32_t>(static_cast<uint8_t>(aState[7])) << 24,
              aRand.mt[1]);

    MTRand aRestored(aState);
    MTRand aFresh; // index at a block boundary, as after seeding
    aFresh.SRand(aState);
    std::vector<uint32_t> anExpected = Draws(aRand, 700);
    EXPECT_EQ(Draws(aRestored, 700), anExpected);
    EXPECT_EQ(Draws(aFresh, 700), anExpected);

    // At a later block boundary too.
    MTRand aLater(42u);
    // 624 draws use up one whole block, leaving the index at a boundary again before serializing.
    Draws(aLater, 624);
    MTRand aLaterRestored(aLater.Serialize());
    EXPECT_EQ(Draws(aLaterRestored, 10), Draws(aLater, 10));
}

TEST(MTRandTest, SerialDataOfAnyOtherLengthSeedsTheDefault)
{
    // Only a 2496-byte string is read as state. Empty, shorter and longer data all seed 4357, both
    // in the constructor and in SRand on a generator already in use.
    for (size_t aLength : {0u, 4u, 2495u, 2497u})
    {
        SCOPED_TRACE(aLength);
        std::string aData(aLength, '\x5A');
        MTRand aConstructed(aData);
        EXPECT_EQ(Draws(aConstructed, 5), SEED_4357);
        MTRand aReseeded(5489u);
        Draws(aReseeded, 3);
        aReseeded.SRand(aData);
        EXPECT_EQ(Draws(aReseeded, 5), SEED_4357);
    }
}

TEST(MTRandTest, AutoNoRandNestsAndGuardsEveryDraw)
{
    // Assertions raised during the test are read back through aCatcher's Records and Saw.
    ovratest::AssertCatcher aCatcher;
    // gRandAllowed counts active AutoNoRand guards. Each guard raises it by one and lowers it
    // again on destruction, so nesting must bring it back to 0.
    EXPECT_EQ(Ovra::gRandAllowed, 0);
    {
        Ovra::AutoNoRand anOuter;
        EXPECT_EQ(Ovra::gRandAllowed, 1);
        {
            Ovra::AutoNoRand anInner;
            EXPECT_EQ(Ovra::gRandAllowed, 2);
        }
        EXPECT_EQ(Ovra::gRandAllowed, 1);
    }
    EXPECT_EQ(Ovra::gRandAllowed, 0);
    EXPECT_TRUE(aCatcher.Records().empty());

    MTRand aRand(5489u);
    MTRand aReference(5489u);
    {
        Ovra::AutoNoRand aGuard;
        // The draws still happen after the assertion.
        EXPECT_EQ(aRand.Next(), aReference.NextNoAssert());
        EXPECT_EQ(aRand.NextRange(10), aReference.NextNoAssert() % 10);
        EXPECT_EQ(aRand.NextFloat(2.0f), static_cast<float>(aReference.NextNoAssert() / 2147483647.0 * 2.0));
        ASSERT_EQ(aCatcher.Records().size(), 3u);
        for (const ovratest::AssertRecord& aRecord : aCatcher.Records())
            EXPECT_EQ(aRecord.mExpression, "gRandAllowed==0");

        aCatcher.Clear();
        // The NoAssert variants skip the check even while the guard is active.
        aRand.NextNoAssert();
        aRand.NextRangeNoAssert(10);
        aRand.NextFloatNoAssert(2.0f);
        EXPECT_TRUE(aCatcher.Records().empty());
    }
    // After the guard is destroyed, Next no longer asserts.
    aRand.Next();
    EXPECT_TRUE(aCatcher.Records().empty());
}

TEST(MTRandTest, ReleasingANeverTakenProhibitionAsserts)
{
    ovratest::AssertCatcher aCatcher;
    // Allowing draws while no guard is active asserts false and leaves the counter at 0 instead of
    // taking it below zero.
    MTRand::SetRandAllowed(true);
    EXPECT_TRUE(aCatcher.Saw("false"));
    EXPECT_EQ(Ovra::gRandAllowed, 0);
}

TEST(MTRandTest, FreeFunctionsDrawFromTheGlobalGenerator)
{
    // The free functions share gMTRand: Rand() gives the draw, Rand(n) the draw modulo n, and
    // Rand(float) the scaled float. The four calls therefore take the first four SEED_5489 values
    // in turn.
    Ovra::SRand(5489);
    EXPECT_EQ(Ovra::Rand(), SEED_5489[0]);
    EXPECT_EQ(Ovra::Rand(1000), SEED_5489[1] % 1000);
    EXPECT_EQ(Ovra::Rand(1.0f), static_cast<float>(SEED_5489[2] / 2147483647.0));
    EXPECT_EQ(Ovra::gMTRand.Next(), SEED_5489[3]);

    Ovra::SRand(0);
    EXPECT_EQ(Ovra::Rand(), SEED_4357[0]);

    ovratest::AssertCatcher aCatcher;
    // The free Rand checks the guard just as MTRand::Next does.
    Ovra::AutoNoRand aGuard;
    Ovra::Rand();
    EXPECT_TRUE(aCatcher.Saw("gRandAllowed==0"));
}
