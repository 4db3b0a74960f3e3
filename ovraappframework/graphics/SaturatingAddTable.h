// Saturating addition of two 8-bit channels: the sum indexes the table directly and
// reads back at most 255. One constant table for the whole process.
#pragma once

#include <array>
#include <cstdint>

namespace Ovra
{
typedef std::array<uint8_t, 512> SaturatingAddTable;

constexpr SaturatingAddTable MakeSaturatingAddTable()
{
    SaturatingAddTable aTable{};
    for (int i = 0; i < 512; i++)
        aTable[i] = static_cast<uint8_t>(i < 256 ? i : 255);
    return aTable;
}

inline constexpr SaturatingAddTable gSaturatingAddTable = MakeSaturatingAddTable();
} // namespace Ovra
