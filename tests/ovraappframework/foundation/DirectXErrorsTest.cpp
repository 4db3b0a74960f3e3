/*
 * Checks GetDirectXErrorString, which returns a name for each known code. A code that several
 * names share gives one fixed name. Any other code is printed as its 32 bits in lowercase hex
 * without leading zeros. The second test expands the DirectDraw, Direct3D and DirectSound result
 * lists. It checks that each named entry maps back to its own name, that no alias entry does, and
 * how many named entries each family has.
 */
#include "ovraappframework/foundation/DirectXErrors.h"
#include "platform/d3d7/D3DErrors.h"
#include "platform/ddraw/DDrawErrors.h"
#include "platform/dsound/DSoundErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ovra;

TEST(DirectXErrorStringTest, NamesSharedCodesAndPrintsOthersAsTheir32BitPattern)
{
    struct Case
    {
        uint32_t mResult;
        const char* mExpected;
    } aCases[] = {
        {0x88760005, "DDERR_ALREADYINITIALIZED"},
        // Codes several names share give one fixed name.
        {0x80070057, "DDERR_INVALIDPARAMS"},
        {0x80004001, "DDERR_UNSUPPORTED"},
        {0x80004002, "DSERR_NOINTERFACE"},
        {0x80004005, "DSERR_GENERIC"},
        {0x80040110, "DSERR_NOAGGREGATION"},
        {0x800401F0, "DDERR_NOTINITIALIZED"},
        {0x8007000E, "E_OUTOFMEMORY"},
        // Published values, one per family and range.
        {0x887601C2, "DDERR_SURFACELOST"},
        {0x887602B7, "DDERR_VIDEONOTACTIVE"},
        {0x887602F8, "D3DERR_SCENE_IN_SCENE"},
        {0x88760821, "D3DERR_CONFLICTINGRENDERSTATE"},
        {0x8878000A, "DSERR_ALLOCATED"},
        {0x88780096, "DSERR_BUFFERLOST"},
        // Unnamed codes.
        {0x1234, "1234"},
        {0, "0"},
        {0x88760001, "88760001"},
        {0xFFFFFFFF, "ffffffff"},
    };
    for (const Case& aCase : aCases)
        EXPECT_EQ(GetDirectXErrorString(static_cast<HRESULT>(aCase.mResult)), aCase.mExpected);
}

TEST(DirectXErrorStringTest, EveryListedNameComesBackForItsOwnCode)
{
    std::vector<std::string> aWrong;
    // aFamily picks which counter the named entries of the list being expanded add to: 0, 1 or 2.
    int aCounts[3] = {};
    int aFamily = 0;
// theValue is not used. Only the code behind the name matters, so the result must be the name's
// own text.
#define CHECK_NAMED(theName, theValue)                                                                       \
    ++aCounts[aFamily];                                                                                      \
    if (GetDirectXErrorString(theName) != #theName)                                                          \
        aWrong.push_back(#theName " gives " + GetDirectXErrorString(theName));
// An alias must not come back under its own name, because its code already maps to the name that
// wins.
#define CHECK_ALIAS(theName, theValue)                                                                       \
    if (GetDirectXErrorString(theName) == #theName)                                                          \
        aWrong.push_back(#theName " is named although another name wins");
    OVRA_DDRAW_RESULTS(CHECK_NAMED, CHECK_ALIAS)
    aFamily = 1;
    OVRA_D3D_RESULTS(CHECK_NAMED, CHECK_ALIAS)
    aFamily = 2;
    OVRA_DSOUND_RESULTS(CHECK_NAMED, CHECK_ALIAS)
#undef CHECK_NAMED
#undef CHECK_ALIAS
    EXPECT_EQ(aWrong, std::vector<std::string>{});
    // These totals pin the size of each list, so adding or removing a named entry means changing
    // them here.
    EXPECT_EQ(aCounts[0], 108);
    EXPECT_EQ(aCounts[1], 70);
    EXPECT_EQ(aCounts[2], 13);
    // These codes are shared, so only one of each pair can be named.
    EXPECT_EQ(DDERR_OUTOFMEMORY, E_OUTOFMEMORY);
    EXPECT_EQ(DSERR_INVALIDPARAM, DDERR_INVALIDPARAMS);
}
