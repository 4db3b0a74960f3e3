/*
 * Tests the caret: at most one exists at a time and it belongs to the window that created it.
 * ShowCaret and HideCaret keep a hide count that only the owner may change, and the text input
 * area follows the caret's position only while the caret is shown.
 */
#include "platform/win32/Caret.h"
#include "platform/sdl/SdlTextInput.h"

#include <gtest/gtest.h>

namespace
{
HWND FakeWindow(uintptr_t theId)
{
    return reinterpret_cast<HWND>(theId);
}
} // namespace

TEST(Caret, HidingCountsAndOnlyTheOwnerShowsIt)
{
    const HWND anOwner = FakeWindow(0x100);
    EXPECT_FALSE(SetCaretPos(1, 1)) << "no caret yet";
    EXPECT_FALSE(DestroyCaret());
    // Creating a caret for a null window is refused.
    EXPECT_FALSE(CreateCaret(nullptr, nullptr, 2, 2));

    ASSERT_TRUE(CreateCaret(anOwner, nullptr, 2, 16));
    EXPECT_FALSE(platform::GetCaretState().mVisible) << "a new caret is hidden";
    // A window other than the owner cannot show the caret.
    EXPECT_FALSE(ShowCaret(FakeWindow(0x200)));
    EXPECT_FALSE(platform::GetCaretState().mVisible);
    EXPECT_TRUE(ShowCaret(anOwner));
    EXPECT_TRUE(platform::GetCaretState().mVisible);

    // Each hide adds one to the count and each show takes one away; the caret is visible only at
    // zero. Two hides and one show leave the count at 1.
    EXPECT_TRUE(HideCaret(anOwner));
    EXPECT_TRUE(HideCaret(anOwner));
    EXPECT_TRUE(ShowCaret(anOwner));
    EXPECT_FALSE(platform::GetCaretState().mVisible) << "hidden twice, shown once";
    EXPECT_TRUE(ShowCaret(anOwner));
    EXPECT_TRUE(platform::GetCaretState().mVisible);

    // A new caret replaces the old one, hidden again.
    ASSERT_TRUE(CreateCaret(FakeWindow(0x200), nullptr, 0, 0));
    EXPECT_EQ(platform::GetCaretState().mWindow, FakeWindow(0x200));
    EXPECT_FALSE(platform::GetCaretState().mVisible);
    EXPECT_TRUE(DestroyCaret());
    EXPECT_FALSE(platform::GetCaretState().mExists);
    EXPECT_FALSE(ShowCaret(FakeWindow(0x200)));
}

TEST(Caret, TheTextInputAreaFollowsAShownCaret)
{
    const HWND anOwner = FakeWindow(0x100);
    ASSERT_TRUE(CreateCaret(anOwner, nullptr, 0, 0));
    ASSERT_TRUE(SetCaretPos(40, 50));
    EXPECT_EQ(platform::GetCaretState().mX, 40);
    const RECT aBefore = platform::GetTextInputArea();
    // Placing a hidden caret does not move the text input area.
    EXPECT_NE(aBefore.left, 40) << "a hidden caret leaves the area";

    ASSERT_TRUE(ShowCaret(anOwner));
    RECT anArea = platform::GetTextInputArea();
    EXPECT_EQ(anArea.left, 40);
    EXPECT_EQ(anArea.top, 50);
    // A zero-width caret still gives an area one unit wide and tall: (40,50) becomes right 41,
    // bottom 51.
    EXPECT_EQ(anArea.right, 41) << "a caret without width still marks a point";
    EXPECT_EQ(anArea.bottom, 51);

    ASSERT_TRUE(SetCaretPos(70, 80));
    anArea = platform::GetTextInputArea();
    EXPECT_EQ(anArea.left, 70);
    EXPECT_EQ(anArea.top, 80);
    EXPECT_TRUE(DestroyCaret());
}
