/*
 * Tests the filler table that SWTri_DrawTriangle dispatches through, where an entry is the five
 * feature bits plus a format offset of 0, 32, 64 or 96. TableTest builds a small triangle and its
 * texture info and empties the table before and after each test, and Dispatch routes a Flags set
 * through SWTri_DrawTriangle. The cases cover single registrations with SWTri_AddDrawTriFunc, the
 * shared fillers SWTri_AddAllDrawTriFuncs stores, the assertion raised by an empty entry, and
 * overwriting or clearing an entry.
 */
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/swtri/SWTriFillers.h"

#include "SWTriTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

using namespace swtritest;

namespace
{
// The assertion text an empty entry raises, looked for among the assertions the catcher records.
const char* const EMPTY_ENTRY_TEXT = "You need to call SWTri_AddDrawTriFunc or SWTri_AddAllDrawTriFuncs";

// A triangle that covers pixels (0,0) to (3,3) of a 4 x 4 target.
struct TableTest : public ::testing::Test
{
    SWTriScanVertex mVertices[3] = {};
    int32_t mGlobalDiffuse[4] = {255, 255, 255, 255};
    TestTexture mTexture{4, 4};
    SWTriTextureInfo mInfo{};

    TableTest()
    {
        // Corners in whole pixels; Fixed turns them into the 16.16 scan form, and u and v simply
        // copy x and y.
        const int32_t aCorners[3][2] = {{0, 0}, {8, 0}, {0, 8}};
        for (int i = 0; i < 3; ++i)
        {
            mVertices[i].x = Fixed(aCorners[i][0]);
            mVertices[i].y = Fixed(aCorners[i][1]);
            mVertices[i].u = mVertices[i].x;
            mVertices[i].v = mVertices[i].y;
            mVertices[i].a = mVertices[i].r = mVertices[i].g = mVertices[i].b = Fixed(255);
        }
        mInfo = MakeTextureInfo(mTexture);
        // Emptied here so the table starts empty whatever earlier tests left in it.
        ClearTable();
        SpyCalls().clear();
    }
    ~TableTest() override { ClearTable(); }

    // Passes the Flags fields as the separate booleans SWTri_DrawTriangle takes; the entry reached
    // follows from them and the format.
    void Dispatch(const Flags& theFlags, int32_t theFormat, TestTarget& theTarget)
    {
        SWTri_DrawTriangle(theFlags.mTextured, theFlags.mTextureAlpha, theFlags.mVertexColors,
                           theFlags.mGlobalColor, mVertices, theTarget.Bits(), theTarget.Pitch(), &mInfo,
                           mGlobalDiffuse, theFormat, theFlags.mLinearFilter);
        EXPECT_TRUE(theTarget.GuardIntact());
    }
};
} // namespace

TEST_F(TableTest, IndexIsFeatureBitsPlusFormatOffset)
{
    struct Code
    {
        int32_t mFormat;
        int32_t mOffset;
    };
    // Unknown codes count as A8R8G8B8.
    const Code aCodes[] = {{0x8888, 0}, {0x888, 32}, {0x565, 64}, {0x555, 96}, {0, 0}, {-1, 0}, {0x8889, 0}};
    TestTarget aTarget(4, 4);
    for (const Code& aCode : aCodes)
    {
        for (int32_t aBits = 0; aBits < 32; ++aBits)
        {
            SCOPED_TRACE(::testing::Message()
                         << "format 0x" << std::hex << aCode.mFormat << std::dec << " bits " << aBits);
            const Flags aFlags = FlagsOf(aBits);
            // The spy is picked by (bits x 7 + 3) mod the table size, so successive iterations
            // register different spies, e.g. bits 5 gives spy 38. A spy reports its own index as
            // mEntry, which proves the dispatch reached this spy.
            const SWTriDrawTriFunc aSpy = Spies()[(aBits * 7 + 3) % SWTRI_NUM_DRAW_TRI_FUNCS];
            SWTri_AddDrawTriFunc(aFlags.mTextured, aFlags.mTextureAlpha, aFlags.mVertexColors,
                                 aFlags.mGlobalColor, aCode.mFormat, aFlags.mLinearFilter, aSpy);
            const int32_t anExpected = aBits + aCode.mOffset;
            // Only the computed slot may be filled, so a registration touches nothing else.
            for (int32_t anEntry = 0; anEntry < SWTRI_NUM_DRAW_TRI_FUNCS; ++anEntry)
                ASSERT_EQ(gSWTriDrawTriFuncs[anEntry], anEntry == anExpected ? aSpy : nullptr) << anEntry;

            SpyCalls().clear();
            Dispatch(aFlags, aCode.mFormat, aTarget);
            ASSERT_EQ(SpyCalls().size(), 1u);
            EXPECT_EQ(SpyCalls()[0].mEntry, (aBits * 7 + 3) % SWTRI_NUM_DRAW_TRI_FUNCS);
            // Emptied again so the next iteration starts from an empty table and the scan above
            // stays exact.
            gSWTriDrawTriFuncs[anExpected] = nullptr;
        }
    }
}

TEST_F(TableTest, AddAllFillsTheFamilyWithSharedFillers)
{
    SWTri_AddAllDrawTriFuncs();
    const SWTriDrawTriFunc* aTable = gSWTriDrawTriFuncs;
    for (int32_t anEntry = 0; anEntry < SWTRI_NUM_DRAW_TRI_FUNCS; ++anEntry)
        EXPECT_NE(aTable[anEntry], nullptr) << anEntry;

    // One no-op for every untextured entry without vertex colours, on all four formats.
    for (int32_t anEntry : {0,  1,  2,  3,  8,  9,  10, 11, 32, 33, 34, 35, 40,  41,  42,  43,
                            64, 65, 66, 67, 72, 73, 74, 75, 96, 97, 98, 99, 104, 105, 106, 107})
        EXPECT_EQ(aTable[anEntry], aTable[0]) << anEntry;
    // Textured entries 16 and 17 (no alpha, no vertex colours, no global colour, with or without
    // linear) are shared by 0x8888 and 0x888.
    EXPECT_EQ(aTable[16], aTable[48]);
    EXPECT_EQ(aTable[17], aTable[49]);

    // Each vertex-colour group is one filler per format.
    const int32_t aGroups[][4] = {{4, 5, 12, 13},       {6, 7, 14, 15},      {36, 37, 44, 45},
                                  {38, 39, 46, 47},     {68, 69, 76, 77},    {70, 71, 78, 79},
                                  {100, 101, 108, 109}, {102, 103, 110, 111}};
    std::set<SWTriDrawTriFunc> aGroupFillers;
    for (const auto& aGroup : aGroups)
    {
        for (int32_t anEntry : aGroup)
            EXPECT_EQ(aTable[anEntry], aTable[aGroup[0]]) << anEntry;
        aGroupFillers.insert(aTable[aGroup[0]]);
    }
    EXPECT_EQ(aGroupFillers.size(), 8u);

    // Everything else is a filler of its own: per 32-bit pair of formats 1 no-op, 4
    // vertex-colour fillers and the 32 textured entries less the two shared ones; the
    // 16-bit formats add 4 vertex-colour fillers and 32 textured ones, none shared.
    std::set<SWTriDrawTriFunc> aDistinct(aTable, aTable + 64);
    EXPECT_EQ(aDistinct.size(), 35u);
    aDistinct.insert(aTable + 64, aTable + SWTRI_NUM_DRAW_TRI_FUNCS);
    EXPECT_EQ(aDistinct.size(), 35u + 36u);
    // The textured entries of 0x565 and 0x555 differ pair by pair.
    for (int32_t anEntry = 80; anEntry < 96; ++anEntry)
        EXPECT_NE(aTable[anEntry], aTable[anEntry + 32]) << anEntry;

    // Repeating it stores the same fillers.
    const std::vector<SWTriDrawTriFunc> aFirst(aTable, aTable + SWTRI_NUM_DRAW_TRI_FUNCS);
    SWTri_AddAllDrawTriFuncs();
    EXPECT_EQ(std::vector<SWTriDrawTriFunc>(aTable, aTable + SWTRI_NUM_DRAW_TRI_FUNCS), aFirst);
}

TEST_F(TableTest, EmptyEntryAssertsAndDrawsNothing)
{
    // Collects each assertion raised while it lives, so the count can be checked.
    ovratest::AssertCatcher aCatcher;
    TestTarget aTarget(8, 8, 0x12345678);
    int aCalls = 0;
    for (int32_t aFormat : {0x8888, 0x888, 0x565, 0x555})
    {
        for (int32_t aBits = 0; aBits < 32; ++aBits)
        {
            Dispatch(FlagsOf(aBits), aFormat, aTarget);
            ++aCalls;
        }
    }
    // One assertion per dispatch on the empty table: 4 formats x 32 bit patterns.
    ASSERT_EQ(aCatcher.Records().size(), static_cast<size_t>(aCalls));
    EXPECT_TRUE(aCatcher.Saw(EMPTY_ENTRY_TEXT));
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(aTarget.At(x, y), 0x12345678u) << x << "," << y;
    // Dispatching never fills an empty entry.
    for (int32_t anEntry = 0; anEntry < SWTRI_NUM_DRAW_TRI_FUNCS; ++anEntry)
        EXPECT_EQ(gSWTriDrawTriFuncs[anEntry], nullptr);
}

TEST_F(TableTest, ParticleRegistrationFillsItsFourEntries)
{
    // The particle system's four registrations: textured, texture alpha, global colour.
    const SWTriFuncTable& aFamily = SWTri_FamilyTable();
    const int32_t aFormats[] = {0x8888, 0x888, 0x565, 0x555};
    // 26 = textured 16 + texture alpha 8 + global colour 2, at format offsets 0, 32, 64 and 96.
    const int32_t anEntries[] = {26, 58, 90, 122};
    for (int i = 0; i < 4; ++i)
        SWTri_AddDrawTriFunc(true, true, false, true, aFormats[i], false, aFamily[anEntries[i]]);

    for (int32_t anEntry = 0; anEntry < SWTRI_NUM_DRAW_TRI_FUNCS; ++anEntry)
    {
        const bool aFilled = anEntry == 26 || anEntry == 58 || anEntry == 90 || anEntry == 122;
        EXPECT_EQ(gSWTriDrawTriFuncs[anEntry] != nullptr, aFilled) << anEntry;
    }

    // White texels under a white global colour come out 254: full fields on 16 bits.
    ovratest::AssertCatcher aCatcher;
    TestTarget aTarget(8, 8, ARGB(255, 0, 0, 0));
    Dispatch(FlagsOf(26), 0x8888, aTarget);
    EXPECT_EQ(aTarget.At(1, 1), ARGB(255, 254, 254, 254));
    TestTarget16 aTarget565(8, 8), aTarget555(8, 8);
    SWTri_DrawTriangle(true, true, false, true, mVertices, aTarget565.Bits(), aTarget565.Pitch(), &mInfo,
                       mGlobalDiffuse, 0x565, false);
    SWTri_DrawTriangle(true, true, false, true, mVertices, aTarget555.Bits(), aTarget555.Pitch(), &mInfo,
                       mGlobalDiffuse, 0x555, false);
    EXPECT_TRUE(aTarget565.GuardIntact());
    EXPECT_TRUE(aTarget555.GuardIntact());
    // 0xFFFF is every R5G6B5 field full; 0x7FFF is every X1R5G5B5 field full with the top bit
    // clear.
    EXPECT_EQ(aTarget565.At(1, 1), 0xFFFF);
    EXPECT_EQ(aTarget555.At(1, 1), 0x7FFF);
    EXPECT_TRUE(aCatcher.Records().empty());

    // Their neighbours stay empty.
    TestTarget16 anOther(8, 8);
    // Same bits without the global colour: entry 64 + 24 = 88, left empty.
    SWTri_DrawTriangle(true, true, false, false, mVertices, anOther.Bits(), anOther.Pitch(), &mInfo,
                       mGlobalDiffuse, 0x565, false);
    // Entry 24 on 0x8888, also empty: two assertions in all, and the 16-bit target keeps its 0.
    Dispatch(FlagsOf(24), 0x8888, aTarget);
    EXPECT_EQ(aCatcher.Records().size(), 2u);
    EXPECT_EQ(anOther.At(1, 1), 0);
}

TEST_F(TableTest, LaterRegistrationWinsAndNullEmpties)
{
    TestTarget aTarget(4, 4);
    const Flags aFlags = FlagsOf(20);
    // FlagsOf(20) is textured + vertex colours, which on 0x888 is entry 32 + 20 = 52.
    SWTri_AddDrawTriFunc(true, false, true, false, 0x888, false, Spies()[1]);
    // The second registration overwrites the first, so the dispatch reports spy 2.
    SWTri_AddDrawTriFunc(true, false, true, false, 0x888, false, Spies()[2]);
    Dispatch(aFlags, 0x888, aTarget);
    ASSERT_EQ(SpyCalls().size(), 1u);
    EXPECT_EQ(SpyCalls()[0].mEntry, 2);

    // The family table replaces a single registration...
    SWTri_AddAllDrawTriFuncs();
    EXPECT_EQ(gSWTriDrawTriFuncs[52], SWTri_FamilyTable()[52]);
    // ...and a single registration afterwards replaces that entry only.
    SWTri_AddDrawTriFunc(true, false, true, false, 0x888, false, Spies()[3]);
    for (int32_t anEntry = 0; anEntry < SWTRI_NUM_DRAW_TRI_FUNCS; ++anEntry)
        EXPECT_EQ(gSWTriDrawTriFuncs[anEntry], anEntry == 52 ? Spies()[3] : SWTri_FamilyTable()[anEntry]);

    // Registering null empties the entry again.
    SWTri_AddDrawTriFunc(true, false, true, false, 0x888, false, nullptr);
    ovratest::AssertCatcher aCatcher;
    SpyCalls().clear();
    Dispatch(aFlags, 0x888, aTarget);
    EXPECT_TRUE(SpyCalls().empty());
    EXPECT_TRUE(aCatcher.Saw(EMPTY_ENTRY_TEXT));
}
