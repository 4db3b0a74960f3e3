// The framework's random generator: MT19937 (2002 seeding) giving 31-bit values. Demos
// store its seed, so a replay draws the same numbers. gRandAllowed counts the scopes in
// which drawing is a programming error (AutoNoRand); a draw there trips an assertion.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Ovra
{
class MTRand
{
public:
    static constexpr int MTRAND_N = 624;
    // Size of Serialize's result: the state words, little-endian; mti is not stored.
    static constexpr size_t SERIAL_SIZE = MTRAND_N * 4;
    static constexpr uint32_t DEFAULT_SEED = 4357;

    uint32_t mt[MTRAND_N];
    int32_t mti;

public:
    MTRand();
    explicit MTRand(uint32_t theSeed);
    explicit MTRand(const std::string& theSerialData);

    void SRand(uint32_t theSeed);
    // Exactly SERIAL_SIZE bytes restore the words (mti is left as it is); anything else
    // seeds with DEFAULT_SEED.
    void SRand(const std::string& theSerialData);
    std::string Serialize() const;

    uint32_t Next();
    uint32_t NextRange(uint32_t theRange);
    float NextFloat(float theRange);
    uint32_t NextNoAssert();
    // A range of 0 gives 0, after drawing like any other call.
    uint32_t NextRangeNoAssert(uint32_t theRange);
    float NextFloatNoAssert(float theRange);

    static void SetRandAllowed(bool allowed);
};

// Forbids drawing from the generator while it lives.
class AutoNoRand
{
public:
    AutoNoRand() { MTRand::SetRandAllowed(false); }
    ~AutoNoRand() { MTRand::SetRandAllowed(true); }
    AutoNoRand(const AutoNoRand&) = delete;
    AutoNoRand& operator=(const AutoNoRand&) = delete;
};

extern MTRand gMTRand;
extern int gRandAllowed;

uint32_t Rand();
uint32_t Rand(int theRange);
float Rand(float theRange);
void SRand(uint32_t theSeed);
} // namespace Ovra
