/*
 * Checks that CreateSysFont, called through the WidgetHost interface of OvraAppBase, returns a
 * SysFont bound to that app whose log font carries the face, bold weight, underline and a height
 * scaled to the screen resolution.
 */
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/graphics/SysFont.h"
#include "platform/gdi/GdiFont.h"

#include <gtest/gtest.h>

#include <memory>

TEST(OvraAppBaseFontsTest, TheWidgetsSystemFontIsASysFontOnTheApplicationAtScreenResolution)
{
    Ovra::OvraAppBase anApp;
    Ovra::WidgetHost* aHost = &anApp;
    // At 120 dpi a 10-point size gives 10 × 120 / 72 ≈ 16.7, which rounds to the height of -17
    // checked below.
    platform::SetScreenLogPixelsY(120);
    std::unique_ptr<Ovra::Font> aFont(aHost->CreateSysFont("Arial Unicode MS", 10, 0, true, false, true));
    platform::SetScreenLogPixelsY(96);

    auto* aSysFont = dynamic_cast<Ovra::SysFont*>(aFont.get());
    ASSERT_NE(aSysFont, nullptr);
    EXPECT_EQ(aSysFont->mApp, &anApp);
    const platform::LogFont& aLogFont = aSysFont->mHFont->GetLogFont();
    EXPECT_EQ(aLogFont.mFaceName, "Arial Unicode MS");
    EXPECT_EQ(aLogFont.mHeight, -17);
    EXPECT_EQ(aLogFont.mWeight, FW_BOLD);
    EXPECT_FALSE(aLogFont.mItalic);
    EXPECT_TRUE(aLogFont.mUnderline);
    EXPECT_GT(aSysFont->StringWidth("OK"), 0);
}
