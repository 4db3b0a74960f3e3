// A program without a single tweak site: its site list is empty, yet it links and runs.
#include "tests/support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include "ovraappframework/foundation/ModVal.h"

TEST(ModValNoSitesTest, ReparseFindsNothingAndSaysSo)
{
    ovratest::MessageBoxScript aBoxes;
    Ovra::FindModValMarkers();
    EXPECT_TRUE(Ovra::GetModValFiles().empty());
    aBoxes.Answer(IDOK);
    EXPECT_FALSE(Ovra::ReparseModValues());
    EXPECT_TRUE(Ovra::GetModValFiles().empty());
    std::vector<ovratest::MessageBoxRecord> aRecords = aBoxes.Boxes();
    ASSERT_EQ(aRecords.size(), 1u);
    EXPECT_EQ(aRecords[0].mCaption, "MODVAL WARNING!");
    EXPECT_EQ(aRecords[0].mText, "WARNING: No file changes detected.  Files parsed: \r\n  none");
    EXPECT_EQ(aRecords[0].mType, UINT(MB_OK | MB_ICONEXCLAMATION));
}
