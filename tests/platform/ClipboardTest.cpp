// The clipboard needs no window: these run without one, as the crash reporter would.
#include "platform/win32/Clipboard.h"
#include "platform/sdl/SdlClipboard.h"

#include <gtest/gtest.h>

namespace
{
TEST(ClipboardTest, Windows1252TextRoundTripsThroughUtf8)
{
    const std::string kText = "\xE9\x80 tab\there\r\nnext";
    ASSERT_TRUE(platform::SetClipboardText(kText));
    EXPECT_EQ(platform::SdlGetClipboardUtf8(),
              std::optional<std::string>("\xC3\xA9\xE2\x82\xAC tab\there\r\nnext"));
    EXPECT_EQ(platform::GetClipboardText(), std::optional<std::string>(kText));
}

TEST(ClipboardTest, CharactersTheCodePageLacksReadAsQuestionMarks)
{
    // "a", a Greek alpha, a broken sequence, a Euro sign.
    ASSERT_TRUE(platform::SdlSetClipboardUtf8("a\xCE\xB1\xFF\xE2\x82\xAC"));
    EXPECT_EQ(platform::GetClipboardText(), std::optional<std::string>("a??\x80"));
}

TEST(ClipboardTest, AnEmptyClipboardGivesEmptyText)
{
    ASSERT_TRUE(platform::SetClipboardText(""));
    EXPECT_EQ(platform::GetClipboardText(), std::optional<std::string>(""));
}
} // namespace
