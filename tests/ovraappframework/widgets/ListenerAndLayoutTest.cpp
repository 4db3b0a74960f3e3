/*
 * Checks the defaults of two listener interfaces and the rectangle arithmetic of Layout. A button
 * owner that overrides only the one-argument press must still hear every click and any call of the
 * two-argument form, and an edit listener that overrides nothing must allow any key, char or text.
 * The layout table builds a fresh parent, reference and probe for each case, runs one Layout call
 * and compares both the resulting rectangle and the single Resize it logs. A null reference
 * changes nothing.
 */
#include "WidgetTestSupport.h"

#include "ovraappframework/widgets/EditListener.h"

using namespace Ovra;
using namespace ovratest;

namespace
{
class ListenerAndLayoutTest : public WidgetTest
{
};

// Overrides only the one-argument form.
class PressOwner : public ButtonListener
{
public:
    std::vector<int> mPresses;
    void ButtonPress(int theId) override { mPresses.push_back(theId); }
};
} // namespace

TEST_F(ListenerAndLayoutTest, AnOwnerOfTheOneArgumentPressHearsEveryClickCount)
{
    PressOwner anOwner;
    LoggedButton* b = MakeLogged<LoggedButton>("b", &mManager, 0, 0, 40, 30, 9, &anOwner);
    for (int aClickCount : {1, 2, -1, -2, 3})
    {
        mManager.MouseDown(5, 5, aClickCount);
        // The release is sent with 2 turned into 1 and -2 into -1; other counts are unchanged.
        mManager.MouseUp(5, 5, aClickCount == 2 ? 1 : aClickCount == -2 ? -1 : aClickCount);
    }
    // Called through the base so the two-argument form from ButtonListener runs; the trailing 4 in
    // the expected list shows it passes just the id on to the one-argument override.
    static_cast<ButtonListener&>(anOwner).ButtonPress(4, 2);
    EXPECT_EQ(anOwner.mPresses, (std::vector<int>{9, 9, 9, 9, 9, 4}));
    mManager.RemoveWidget(b); // it tells its owner it was left
}

TEST_F(ListenerAndLayoutTest, AnEditListenerThatOverridesNothingAllowsEverything)
{
    struct Owner : EditListener
    {
    } anOwner;
    EditListener& aListener = anOwner;
    EXPECT_TRUE(aListener.AllowKey(1, 0));
    EXPECT_TRUE(aListener.AllowKey(1, 255));
    EXPECT_TRUE(aListener.AllowChar(1, '\0'));
    EXPECT_TRUE(aListener.AllowChar(1, static_cast<char>(0xE9)));
    EXPECT_TRUE(aListener.AllowText(1, ""));
    EXPECT_TRUE(aListener.AllowText(1, std::string(1000, 'x')));
}

TEST_F(ListenerAndLayoutTest, LayoutAgainstASiblingOrTheParent)
{
    struct Case
    {
        const char* mName;
        int mFlags;
        bool mAgainstParent;
        Rect mRef;
        Rect mStart;
        int mLeft, mTop, mWidth, mHeight;
        Rect mExpected;
    };
    // Worked against aRef: below gives y 20 + 30 + 5 = 55; above with top -2 gives 20 - 10 - 2 =
    // 8; right aligned with left -1 gives 10 + 100 - 40 - 1 = 69; left of uses the width already
    // set, so x = 10 - 40 + 3 = -27.
    const Rect aRef(10, 20, 100, 30);
    const Rect aStart(1, 2, 40, 10);
    // Centring halves truncate toward zero: (101 - 106) / 2 = -2 gives x 8. Growing starts from
    // the placed edge: x 50 grows to 110 - 50 + 5 = 65, and align top puts y at 20 before growing
    // to the top, leaving height 0.
    const Case aCases[] = {
        {"below, left aligned", LAYOUT_BELOW | LAYOUT_ALIGN_LEFT, false, aRef, aStart, 0, 5, 0, 0,
         Rect(10, 55, 40, 10)},
        {"left of, set width", LAYOUT_SET_WIDTH | LAYOUT_LEFT_OF, false, aRef, Rect(1, 2, 7, 10), 3, 0, 40, 0,
         Rect(-27, 2, 40, 10)},
        {"centred", LAYOUT_CENTER_X, false, Rect(10, 0, 101, 10), aStart, 0, 0, 0, 0, Rect(40, 2, 40, 10)},
        {"centred, wider", LAYOUT_CENTER_X, false, Rect(10, 0, 101, 10), Rect(1, 2, 106, 10), 0, 0, 0, 0,
         Rect(8, 2, 106, 10)},
        {"fill the parent", LAYOUT_MATCH_WIDTH | LAYOUT_MATCH_HEIGHT | LAYOUT_SET_X | LAYOUT_SET_Y, true,
         Rect(30, 40, 200, 100), aStart, 0, 0, 0, 0, Rect(0, 0, 200, 100)},
        {"centred in the parent", LAYOUT_CENTER_X | LAYOUT_CENTER_Y, true, Rect(30, 40, 200, 100), aStart, 0,
         0, 0, 0, Rect(80, 45, 40, 10)},
        {"unused bits", 0x4 | 0x8, false, aRef, aStart, 7, 7, 7, 7, aStart},
        {"above, right aligned", LAYOUT_ABOVE | LAYOUT_ALIGN_RIGHT, false, aRef, aStart, -1, -2, 0, 0,
         Rect(69, 8, 40, 10)},
        {"right of, bottom aligned", LAYOUT_RIGHT_OF | LAYOUT_ALIGN_BOTTOM, false, aRef, aStart, 4, 0, 0, 0,
         Rect(114, 40, 40, 10)},
        {"grow to the right edge after placing",
         LAYOUT_SET_X | LAYOUT_GROW_TO_REF_RIGHT | LAYOUT_MATCH_HEIGHT, false, aRef, aStart, 50, 0, 5, 1,
         Rect(50, 2, 65, 31)},
        {"grow down to the top edge", LAYOUT_GROW_TO_REF_TOP | LAYOUT_ALIGN_TOP, false, aRef, aStart, 0, 0, 0,
         0, Rect(1, 20, 40, 0)},
        {"a later bit wins", LAYOUT_SET_X | LAYOUT_ALIGN_LEFT, false, aRef, aStart, 3, 0, 0, 0,
         Rect(13, 2, 40, 10)},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        Probe* aParent = MakeProbe("parent", &mManager, 30, 40, 200, 100);
        if (aCase.mAgainstParent)
            aParent->Resize(aCase.mRef);
        // Against the parent its own position is ignored, so fill gives (0, 0, 200, 100) and
        // centring gives ((200 - 40) / 2, (100 - 10) / 2) = (80, 45).
        Probe* aRefWidget = aCase.mAgainstParent ? aParent : MakeProbe("ref", aParent, 0, 0, 0, 0);
        if (!aCase.mAgainstParent)
            aRefWidget->Resize(aCase.mRef);
        Probe* w = MakeProbe("w", aParent, 0, 0, 0, 0);
        w->Resize(aCase.mStart);
        // Cleared so only the Layout call's Resize is compared; even unused flag bits produce one
        // Resize with the start rectangle.
        mLog.clear();

        w->Layout(aCase.mFlags, aRefWidget, aCase.mLeft, aCase.mTop, aCase.mWidth, aCase.mHeight);
        EXPECT_EQ(w->GetRect(), aCase.mExpected);
        EXPECT_EQ(mLog, (Log{Fmt("w.Resize", {aCase.mExpected.mX, aCase.mExpected.mY, aCase.mExpected.mWidth,
                                              aCase.mExpected.mHeight})}));
        EXPECT_EQ(w->Left(), aCase.mExpected.mX);
        EXPECT_EQ(w->Height(), aCase.mExpected.mHeight);
        mManager.RemoveWidget(aParent);
    }
}

TEST_F(ListenerAndLayoutTest, LayoutWithoutAReferenceDoesNothing)
{
    Probe* w = MakeProbe("w", &mManager, 1, 2, 3, 4);
    mLog.clear();
    w->Layout(LAYOUT_SET_X | LAYOUT_MATCH_WIDTH, nullptr, 50, 0, 0, 0);
    EXPECT_EQ(w->GetRect(), Rect(1, 2, 3, 4));
    EXPECT_EQ(mLog, Log{});
}
