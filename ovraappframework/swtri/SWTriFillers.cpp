// The filler family: every entry of the table is the frame around the pixel step made
// for its feature bits and format, generated at compile time. Entries that draw alike
// resolve to one canonical entry and so hold the very same function.
#include "ovraappframework/swtri/SWTriFillers.h"

#include "ovraappframework/swtri/SWTriFrame.inl"
#include "ovraappframework/swtri/SWTriPixel16.inl"
#include "ovraappframework/swtri/SWTriPixel32.inl"

#include <algorithm>
#include <utility>

namespace
{
// Picks the frame for one entry: bits 0 to 4 are the feature flags and bits 5 and 6 the format
// slot, matching SWTri_TableIndex's offsets of 32, 64 and 96. For example, entry 70 is slot 2
// (R5G6B5) with flags 6 (vertex and global colours).
template <int32_t ENTRY> constexpr SWTriDrawTriFunc FillerOf()
{
    constexpr int32_t FLAGS = ENTRY & 31;
    constexpr int32_t FORMAT_SLOT = ENTRY >> 5;
    if constexpr (FORMAT_SLOT == 0)
        return &SWTri_Frame<uint32_t, SWTriPixelStep32<FLAGS, SWTRI_FORMAT_A8R8G8B8>>;
    else if constexpr (FORMAT_SLOT == 1)
        return &SWTri_Frame<uint32_t, SWTriPixelStep32<FLAGS, SWTRI_FORMAT_X8R8G8B8>>;
    else if constexpr (FORMAT_SLOT == 2)
        return &SWTri_Frame<uint16_t, SWTriPixelStep16<FLAGS, SWTRI_FORMAT_R5G6B5>>;
    else
        return &SWTri_Frame<uint16_t, SWTriPixelStep16<FLAGS, SWTRI_FORMAT_X1R5G5B5>>;
}

// Does the same split as FillerOf, but yields the quad form of the entry.
template <int32_t ENTRY> constexpr SWTriDrawQuadFunc QuadOf()
{
    constexpr int32_t FLAGS = ENTRY & 31;
    constexpr int32_t FORMAT_SLOT = ENTRY >> 5;
    if constexpr (FORMAT_SLOT == 0)
        return &SWTri_Quad<uint32_t, SWTriPixelStep32<FLAGS, SWTRI_FORMAT_A8R8G8B8>>;
    else if constexpr (FORMAT_SLOT == 1)
        return &SWTri_Quad<uint32_t, SWTriPixelStep32<FLAGS, SWTRI_FORMAT_X8R8G8B8>>;
    else if constexpr (FORMAT_SLOT == 2)
        return &SWTri_Quad<uint16_t, SWTriPixelStep16<FLAGS, SWTRI_FORMAT_R5G6B5>>;
    else
        return &SWTri_Quad<uint16_t, SWTriPixelStep16<FLAGS, SWTRI_FORMAT_X1R5G5B5>>;
}

template <int32_t ENTRY> constexpr SWTriDrawTriFunc EntryOf()
{
    // Going through SWTri_CanonicalEntry makes entries that draw alike share one function. For
    // example, entry 34 (X8R8G8B8, untextured, global colour only) becomes entry 0.
    return FillerOf<SWTri_CanonicalEntry(ENTRY)>();
}

template <size_t... ENTRIES> constexpr SWTriFuncTable MakeTable(std::index_sequence<ENTRIES...>)
{
    // The pack expansion fills the array in index order, so element i holds entry i's filler.
    return SWTriFuncTable{EntryOf<static_cast<int32_t>(ENTRIES)>()...};
}

template <size_t... ENTRIES> constexpr SWTriQuadTable MakeQuadTable(std::index_sequence<ENTRIES...>)
{
    // Canonicalises here too, so each quad matches its triangle filler.
    return SWTriQuadTable{QuadOf<SWTri_CanonicalEntry(static_cast<int32_t>(ENTRIES))>()...};
}
} // namespace

// Being constexpr, both tables are built at compile time.
constexpr SWTriFuncTable gSWTriFamilyTable = MakeTable(std::make_index_sequence<SWTRI_NUM_DRAW_TRI_FUNCS>{});
constexpr SWTriQuadTable gSWTriQuadFamilyTable =
    MakeQuadTable(std::make_index_sequence<SWTRI_NUM_DRAW_TRI_FUNCS>{});

const SWTriQuadTable& SWTri_QuadFamilyTable()
{
    return gSWTriQuadFamilyTable;
}

const SWTriFuncTable& SWTri_FamilyTable()
{
    return gSWTriFamilyTable;
}

void SWTri_AddAllDrawTriFuncs()
{
    // Overwrites all 128 entries, including any stored earlier by SWTri_AddDrawTriFunc.
    std::copy(gSWTriFamilyTable.begin(), gSWTriFamilyTable.end(), gSWTriDrawTriFuncs);
}
