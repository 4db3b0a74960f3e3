#include "TestFont.h"

#include "ovraappframework/graphics/Font.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Ovra;

namespace
{
// Supplies only what a font must: a width for whole strings, here depending on the
// letters so that a wrong route to it shows.
class WidthOnlyFont : public Font
{
public:
    std::vector<std::string> mMeasured;

    int StringWidth(const std::string& theString) override
    {
        mMeasured.push_back(theString);
        int aWidth = 0;
        for (char c : theString)
            aWidth += c == 'W' ? 17 : 6;
        return aWidth;
    }
    Font* Duplicate() override { return new WidthOnlyFont(*this); }
};
} // namespace

TEST(FontTest, LineMetricsFollowFromTheFourFields)
{
    WidthOnlyFont aFont;
    EXPECT_EQ(aFont.GetHeight(), 0);
    EXPECT_EQ(aFont.GetLineSpacing(), 0);

    aFont.mHeight = 20;
    aFont.mAscent = 16;
    aFont.mAscentPadding = 3;
    aFont.mLineSpacingOffset = -2;
    EXPECT_EQ(aFont.GetDescent(), 4);
    EXPECT_EQ(aFont.GetLineSpacing(), 18);
    EXPECT_EQ(aFont.GetAscent(), 16);
    EXPECT_EQ(aFont.GetAscentPadding(), 3);
    EXPECT_EQ(aFont.GetLineSpacingOffset(), -2);

    std::unique_ptr<Font> aCopy(aFont.Duplicate());
    EXPECT_EQ(aCopy->GetDescent(), 4);
    EXPECT_EQ(aCopy->GetLineSpacing(), 18);
    EXPECT_EQ(aCopy->GetAscentPadding(), 3);
}

TEST(FontTest, CharactersAreMeasuredThroughStringWidth)
{
    WidthOnlyFont aFont;
    EXPECT_EQ(aFont.CharWidth('W'), 17);
    EXPECT_EQ(aFont.CharWidth('i'), 6);
    EXPECT_EQ(aFont.CharWidthKern('W', 'A'), 17);
    EXPECT_EQ(aFont.mMeasured, (std::vector<std::string>{"W", "i", "W"}));

    // A font that kerns overrides CharWidthKern alone; CharWidth stays unkerned.
    ovratest::TestFont aKerning;
    aKerning.mKerns[{'W', 'A'}] = -3;
    EXPECT_EQ(aKerning.CharWidthKern('W', 'A'), 7);
    EXPECT_EQ(aKerning.CharWidth('W'), 10);
}
