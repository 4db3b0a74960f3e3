/*
 * Drives ScrollbarWidget through the widget manager and checks the values it reports, its enabled
 * and visible states, its layout and its pixels. ScrollRecorder acts as the listener and keeps
 * every (id, position) pair, while the fixture builds bars of id 7, 16 x 200 at x 50, so x 58
 * falls inside them. MakeScrolling sets range, page and value and then clears what was heard.
 * RunUpdates steps the manager's frames and tags each report with its frame, which the timed
 * repeat tests compare against.
 */
#include "PixelMap.h"
#include "WidgetTestSupport.h"

#include "ovraappframework/widgets/ScrollListener.h"
#include "ovraappframework/widgets/ScrollbarWidget.h"
#include "ovraappframework/widgets/ScrollbuttonWidget.h"

#include <cmath>
#include <map>
#include <utility>

using namespace Ovra;
using namespace ovratest;

namespace
{
const uint32_t BACKGROUND = 0xFF102030;
const uint32_t TRACK = 0xFFE8E8E8;
const uint32_t PAGING = 0xFF303030;
const uint32_t FACE = 0xFFD4D4D4;
const uint32_t INNER = 0xFF848484;
// Letters used by the pixel maps; W and K are plain white and black, the rest name the constants
// above.
const std::map<char, uint32_t> KEY = {{'.', BACKGROUND}, {'F', FACE},  {'W', 0xFFFFFFFF}, {'K', 0xFF000000},
                                      {'G', INNER},      {'T', TRACK}, {'P', PAGING}};

typedef std::vector<std::pair<int, double>> Heard;

class ScrollRecorder : public ScrollListener
{
public:
    Heard mHeard;
    void ScrollPositionChanged(int theId, double thePosition) override
    {
        mHeard.push_back({theId, thePosition});
    }

    std::vector<double> Values() const
    {
        std::vector<double> aValues;
        for (const auto& anEntry : mHeard)
            aValues.push_back(anEntry.second);
        return aValues;
    }
};

// Bars of id 7 reporting to mRecorder; placed at x 50 of the manager unless said otherwise.
class ScrollbarTest : public WidgetTest
{
protected:
    ScrollRecorder mRecorder;

    // No range is set here, so a bar from this helper starts disabled.
    ScrollbarWidget* MakeBar(int x = 50, int y = 0, int w = 16, int h = 200)
    {
        ScrollbarWidget* aBar = Make<ScrollbarWidget>(7, &mRecorder);
        aBar->LayoutBar(x, y, w, h);
        mManager.AddWidget(aBar);
        return aBar;
    }

    ScrollbarWidget* MakeScrolling(double theMax, double thePage, double theValue, int h = 200)
    {
        ScrollbarWidget* aBar = MakeBar(50, 0, 16, h);
        aBar->SetMaxValue(theMax);
        aBar->SetPageSize(thePage);
        aBar->SetValue(theValue);
        // Cleared last so a test hears only what its own actions cause.
        mRecorder.mHeard.clear();
        return aBar;
    }

    // The bar and both buttons are checked together because the tests expect enabling and
    // disabling to change all three.
    static bool AllDisabled(ScrollbarWidget* theBar)
    {
        return theBar->mDisabled && theBar->mUpButton->mDisabled && theBar->mDownButton->mDisabled;
    }
    static bool NoneDisabled(ScrollbarWidget* theBar)
    {
        return !theBar->mDisabled && !theBar->mUpButton->mDisabled && !theBar->mDownButton->mDisabled;
    }

    // The bar alone (not its buttons) drawn on a picture of its size.
    static std::unique_ptr<MemoryImage> DrawBar(ScrollbarWidget* theBar)
    {
        // Filled with BACKGROUND first, so any pixel the bar leaves unpainted reads as that
        // colour.
        auto anImage = MakeImage(theBar->mWidth, theBar->mHeight, BACKGROUND);
        Graphics g(anImage.get());
        theBar->Draw(&g);
        return anImage;
    }

    // Runs theCount updates; the values heard, each with the update it came in.
    std::vector<std::pair<int, double>> RunUpdates(int theCount)
    {
        std::vector<std::pair<int, double>> aTimeline;
        // Frames are numbered from 1 within each call, so a caller joining two calls must shift
        // the second.
        for (int i = 1; i <= theCount; i++)
        {
            const size_t aBefore = mRecorder.mHeard.size();
            mManager.UpdateFrame();
            // Only reports added during this frame are tagged with it; their ids are dropped.
            for (size_t j = aBefore; j < mRecorder.mHeard.size(); j++)
                aTimeline.push_back({i, mRecorder.mHeard[j].second});
        }
        return aTimeline;
    }
};
} // namespace

TEST_F(ScrollbarTest, NewBarIsDisabledAndSilentUntilThereIsSomethingToScroll)
{
    ScrollbarWidget* aBar = MakeBar();
    EXPECT_TRUE(AllDisabled(aBar));
    // The buttons are children of the bar, not of the manager.
    EXPECT_EQ(aBar->mUpButton->mParent, aBar);
    EXPECT_EQ(aBar->mDownButton->mParent, aBar);

    // A disabled bar takes no press.
    mManager.MouseDown(58, 100, 1);
    mManager.MouseUp(58, 100, 1);
    EXPECT_TRUE(mRecorder.mHeard.empty());

    // Giving a range enables all three; the value stays 0, so nothing is reported.
    aBar->SetMaxValue(100);
    EXPECT_TRUE(NoneDisabled(aBar));
    EXPECT_EQ(aBar->mValue, 0);
    EXPECT_TRUE(mRecorder.mHeard.empty());

    // A page as large as the maximum leaves nothing to scroll and disables everything again.
    aBar->SetPageSize(100);
    EXPECT_TRUE(AllDisabled(aBar));
    EXPECT_TRUE(mRecorder.mHeard.empty());
}

TEST_F(ScrollbarTest, SetValueClampsAndAlwaysReports)
{
    struct Case
    {
        double mStart, mSet, mValue;
        std::vector<double> mHeard;
    };
    // With maximum 100 and page 10 the highest value is 100 - 10 = 90; an out-of-range set is
    // reported twice, an in-range one once, even when unchanged.
    const Case aCases[] = {
        {0, 95, 90, {90, 90}}, // the clamp reports, then SetValue
        {50, -3, 0, {0, 0}},
        {20, 40, 40, {40}},
        {90, 90, 90, {90}}, // unchanged, still heard
    };
    ScrollbarWidget* aBar = MakeScrolling(100, 10, 0);
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mSet);
        aBar->mValue = aCase.mStart;
        mRecorder.mHeard.clear();
        aBar->SetValue(aCase.mSet);
        EXPECT_EQ(aBar->mValue, aCase.mValue);
        EXPECT_EQ(mRecorder.Values(), aCase.mHeard);
        // Every report carries the bar's id 7.
        EXPECT_EQ(mRecorder.mHeard.front().first, 7);
    }

    // A value counts as at the end once it is within 1 of 90: 89.0 does, 88.9 does not.
    for (auto [aValue, isAtEnd] : {std::pair{88.0, false}, {88.9, false}, {89.0, true}, {90.0, true}})
    {
        aBar->mValue = aValue;
        EXPECT_EQ(aBar->IsAtEnd(), isAtEnd) << aValue;
    }

    aBar->mValue = 3;
    mRecorder.mHeard.clear();
    aBar->ScrollToEnd();
    EXPECT_EQ(aBar->mValue, 90);
    EXPECT_EQ(mRecorder.Values(), std::vector<double>{90});
}

TEST_F(ScrollbarTest, ShrinkingTheRangeClampsAndReportsOnce)
{
    // Raising the page to 20 lowers the highest value to 80, pulling 90 down; maximum 50 then
    // gives 50 - 20 = 30.
    ScrollbarWidget* aBar = MakeScrolling(100, 10, 90);
    aBar->SetPageSize(20);
    EXPECT_EQ(aBar->mValue, 80);
    EXPECT_EQ(mRecorder.Values(), std::vector<double>{80});

    aBar->SetMaxValue(50);
    EXPECT_EQ(aBar->mValue, 30);
    aBar->SetMaxValue(200); // the value stays: nothing heard
    EXPECT_EQ(mRecorder.Values(), (std::vector<double>{80, 30}));
}

TEST_F(ScrollbarTest, ContentThatFitsDisablesAndHidesTheBar)
{
    ScrollbarWidget* aBar = MakeScrolling(100, 10, 50);
    aBar->SetMaxValue(5);
    EXPECT_EQ(aBar->mValue, 0);
    EXPECT_TRUE(AllDisabled(aBar));
    EXPECT_EQ(aBar->GetThumbLength(), 0);
    // With no thumb the bar draws only track.
    EXPECT_EQ(PixelsNot(*DrawBar(aBar), TRACK), (std::set<std::pair<int, int>>{}));

    auto Visible = [&] {
        return std::vector<bool>{aBar->mVisible, aBar->mUpButton->mVisible, aBar->mDownButton->mVisible};
    };
    // Hiding covers the bar and both buttons and follows the range each time it is set.
    aBar->SetHideWhenNoScroll(true);
    EXPECT_EQ(Visible(), std::vector<bool>(3, false));
    aBar->SetMaxValue(100);
    EXPECT_EQ(Visible(), std::vector<bool>(3, true));
    EXPECT_TRUE(NoneDisabled(aBar));
    aBar->SetMaxValue(5);
    EXPECT_EQ(Visible(), std::vector<bool>(3, false));

    // Asked to hide while scrolling is possible, the bar hides until the next check.
    aBar->SetMaxValue(100);
    aBar->SetHideWhenNoScroll(true);
    EXPECT_EQ(Visible(), std::vector<bool>(3, false));
    // SetValue runs the check again, and with something to scroll the bar shows.
    aBar->SetValue(3);
    EXPECT_EQ(Visible(), std::vector<bool>(3, true));
}

TEST_F(ScrollbarTest, PageAsLargeAsTheContentFillsTheTrackWithTheThumb)
{
    // Maximum equal to page disables the bar, yet unlike a maximum below the page the thumb spans
    // the whole track, starting 16 past the up button for 168 pixels.
    ScrollbarWidget* aBar = MakeScrolling(10, 10, 0);
    EXPECT_TRUE(AllDisabled(aBar));
    EXPECT_EQ(aBar->GetThumbOffset(), 16);
    EXPECT_EQ(aBar->GetThumbLength(), 168);

    auto anImage = DrawBar(aBar);
    // The bar paints its own button areas, 0 to 15 and 184 to 199, as track; the buttons
    // themselves are not drawn here.
    for (int y : {0, 15, 184, 199})
        EXPECT_EQ(PixelAt(*anImage, 0, y), TRACK) << y;
    // The thumb gets the raised bevel: face on the outer edge, white just inside, black on the far
    // edge.
    EXPECT_EQ(PixelAt(*anImage, 0, 16), FACE);
    EXPECT_EQ(PixelAt(*anImage, 1, 17), 0xFFFFFFFF);
    EXPECT_EQ(PixelAt(*anImage, 5, 183), 0xFF000000);
}

TEST_F(ScrollbarTest, LayoutPlacesSquareButtonsAtBothEnds)
{
    struct Case
    {
        bool mHorizontal;
        Rect mBar, mUp, mDown;
        int mTrack;
    };
    // Buttons are squares as thick as the bar, placed in the bar's own coordinates; the track is
    // the length minus both buttons, 200 - 2 x 16 = 168 or 100 - 2 x 12 = 76.
    const Case aCases[] = {
        {false, Rect(0, 0, 16, 200), Rect(0, 0, 16, 16), Rect(0, 184, 16, 16), 168},
        {true, Rect(10, 20, 200, 16), Rect(0, 0, 16, 16), Rect(184, 0, 16, 16), 168},
        {false, Rect(0, 0, 12, 100), Rect(0, 0, 12, 12), Rect(0, 88, 12, 12), 76},
    };
    for (const Case& aCase : aCases)
    {
        ScrollbarWidget* aBar = Make<ScrollbarWidget>(1, &mRecorder);
        aBar->SetHorizontal(aCase.mHorizontal);
        aBar->LayoutBar(aCase.mBar.mX, aCase.mBar.mY, aCase.mBar.mWidth, aCase.mBar.mHeight);
        EXPECT_EQ(aBar->GetRect(), aCase.mBar);
        EXPECT_EQ(aBar->mUpButton->GetRect(), aCase.mUp);
        EXPECT_EQ(aBar->mDownButton->GetRect(), aCase.mDown);
        EXPECT_EQ(aBar->mUpButton->mHorizontal, aCase.mHorizontal);
        EXPECT_EQ(aBar->mDownButton->mHorizontal, aCase.mHorizontal);
        EXPECT_EQ(aBar->GetTrackLength(), aCase.mTrack);
    }
}

TEST_F(ScrollbarTest, ThumbLengthAndOffsetRoundAndKeepTheirMinimum)
{
    struct Case
    {
        double mMax, mPage, mValue;
        int mLength, mOffset;
    };
    // Length is 168 x page / maximum, rounded, at least 8 unless the page exceeds the maximum;
    // offset is 16 plus (168 - length) x value / (maximum - page), rounded, so value 90 gives 16 +
    // 151 = 167.
    const Case aCases[] = {
        {100, 10, 0, 17, 16},    // 168 x 0.1 = 16.8 rounds up
        {100, 10, 90, 17, 167},  // the end of the track
        {100, 10, 45, 17, 92},   // 151 x 0.5 = 75.5 rounds up
        {1000, 1, 0, 8, 16},     // the minimum
        {0, 0, 0, 8, 16},        // no content: the minimum, not 0 / 0
        {5, 10, 0, 0, 16},       // no thumb
        {1000, 100, 450, 17, 92} // the same proportions
    };
    ScrollbarWidget* aBar = MakeBar(0, 0, 16, 200);
    EXPECT_EQ(aBar->GetTrackLength(), 168);
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(std::to_string(aCase.mMax) + " " + std::to_string(aCase.mPage));
        aBar->mMaxValue = aCase.mMax;
        aBar->mPageSize = aCase.mPage;
        aBar->mValue = aCase.mValue;
        EXPECT_EQ(aBar->GetThumbLength(), aCase.mLength);
        EXPECT_EQ(aBar->GetThumbOffset(), aCase.mOffset);
    }
}

TEST_F(ScrollbarTest, DraggingTheThumbFollowsThePointer)
{
    // y 100 lies on the thumb, so the press starts a drag without any report.
    ScrollbarWidget* aBar = MakeScrolling(100, 10, 45); // thumb 92 to 108
    mManager.MouseMove(58, 100);
    mManager.MouseDown(58, 100, 1);
    EXPECT_TRUE(aBar->mDragging);
    EXPECT_TRUE(mRecorder.mHeard.empty());

    mManager.MouseDrag(58, 110);
    // The thumb's top moves 10 pixels to 102, which is 86 pixels into the track; that is scaled
    // from the 168 - 17 = 151 free pixels to the range of 90.
    const double anExpected = (92 + 10 - 16) * 90.0 / (168 - 17);
    EXPECT_DOUBLE_EQ(aBar->mValue, anExpected);
    ASSERT_EQ(mRecorder.mHeard.size(), 1u);
    EXPECT_DOUBLE_EQ(mRecorder.mHeard[0].second, anExpected);

    // Dragging past either end clamps the value.
    mManager.MouseDrag(58, 400); // far below: the end
    EXPECT_EQ(aBar->mValue, 90);
    mManager.MouseDrag(58, -300);
    EXPECT_EQ(aBar->mValue, 0);

    mManager.MouseUp(58, -300, 1);
    EXPECT_FALSE(aBar->mDragging);
    mRecorder.mHeard.clear();
    // After release, moves no longer drag.
    mManager.MouseMove(58, 120);
    EXPECT_TRUE(mRecorder.mHeard.empty());
}

TEST_F(ScrollbarTest, ThumbThatFillsTheTrackCannotBeDragged)
{
    // Track 8 (or 4) pixels, thumb at its minimum of 8: no room to move.
    for (int aHeight : {40, 36})
    {
        SCOPED_TRACE(aHeight);
        // Maximum 1000 with page 1 keeps the bar enabled while forcing the minimum thumb; the
        // assert confirms y 18 lands on it.
        ScrollbarWidget* aBar = MakeScrolling(1000, 1, 500, aHeight);
        EXPECT_FALSE(aBar->mDisabled);
        mManager.MouseDown(58, 18, 1);
        ASSERT_TRUE(aBar->mDragging);
        mManager.MouseDrag(58, 22);
        mManager.MouseDrag(58, 10);
        mManager.MouseUp(58, 10, 1);
        // With no free track the drag cannot move the value, so 500 stays and nothing is reported.
        EXPECT_EQ(aBar->mValue, 500);
        EXPECT_TRUE(mRecorder.mHeard.empty());
        mManager.RemoveWidget(aBar);
    }
}

TEST_F(ScrollbarTest, BarWithoutListenerWorksSilently)
{
    // Standing alone, without manager or listener, the bar still clamps: 95 becomes 90, and page
    // 20 lowers it to 80.
    ScrollbarWidget aBar(3, nullptr);
    aBar.LayoutBar(0, 0, 16, 200);
    aBar.SetMaxValue(100);
    aBar.SetPageSize(10);
    aBar.SetValue(95);
    EXPECT_EQ(aBar.mValue, 90);
    aBar.SetPageSize(20);
    EXPECT_EQ(aBar.mValue, 80);
    // The button press and the track click at (8, 20) run with no listener to tell; ScrollToEnd
    // then sets the value to 100 - 20 = 80.
    aBar.ButtonPress(0);
    aBar.MouseDown(8, 20, 0, 1);
    aBar.ScrollToEnd();
    EXPECT_EQ(aBar.mValue, 80);
}

TEST_F(ScrollbarTest, HeldTrackPressPagesUntilTheThumbReachesThePointer)
{
    ScrollbarWidget* aBar = MakeScrolling(100, 10, 90);
    mManager.MouseMove(58, 20);
    // With value 90 the thumb starts at 167, so y 20 is above it: the press pages up at once to 80
    // and marks the press as above (1).
    mManager.MouseDown(58, 20, 1);
    EXPECT_EQ(mRecorder.Values(), std::vector<double>{80});
    EXPECT_EQ(aBar->mTrackPress, 1);
    mRecorder.mHeard.clear();

    // After the first page, the next comes on frame 25 and then every 5 frames, 10 each time,
    // until 0.
    const std::vector<std::pair<int, double>> anExpected = {{25, 70}, {30, 60}, {35, 50}, {40, 40},
                                                            {45, 30}, {50, 20}, {55, 10}, {60, 0}};
    EXPECT_EQ(RunUpdates(30), std::vector(anExpected.begin(), anExpected.begin() + 2));
    // Meanwhile the part being paged is dark.
    auto anImage = DrawBar(aBar);
    EXPECT_EQ(PixelAt(*anImage, 0, 0), PAGING);
    // The dark part runs from the bar's start to just before the thumb.
    EXPECT_EQ(PixelAt(*anImage, 0, aBar->GetThumbOffset() - 1), PAGING);
    EXPECT_EQ(PixelAt(*anImage, 0, aBar->GetThumbOffset() + aBar->GetThumbLength()), TRACK);

    // Frames of this second call are shifted by 30 to continue the first call's count.
    auto aRest = RunUpdates(40);
    for (auto& anEntry : aRest)
        anEntry.first += 30;
    EXPECT_EQ(aRest, std::vector(anExpected.begin() + 2, anExpected.end()));
    // The thumb covers the pointer: the press stopped and the track is light again.
    EXPECT_EQ(aBar->mTrackPress, 0);
    EXPECT_EQ(PixelAt(*DrawBar(aBar), 0, 0), TRACK);
    mManager.MouseUp(58, 20, 1);
}

TEST_F(ScrollbarTest, ReleaseEndsATrackPressBelowTheThumb)
{
    ScrollbarWidget* aBar = MakeScrolling(100, 10, 0);
    // Value 0 puts the thumb at 16 to 32; y 150 is below it, so the value pages down to 10 and the
    // press is marked below (2).
    mManager.MouseDown(58, 150, 1);
    EXPECT_EQ(aBar->mValue, 10);
    EXPECT_EQ(aBar->mTrackPress, 2);
    RunUpdates(3);
    auto anImage = DrawBar(aBar);
    // Below the thumb, the dark part is the stretch from the thumb to the far end.
    EXPECT_EQ(PixelAt(*anImage, 0, 199), PAGING);
    EXPECT_EQ(PixelAt(*anImage, 0, 0), TRACK);

    mManager.MouseUp(58, 150, 1);
    EXPECT_EQ(aBar->mTrackPress, 0);
    EXPECT_EQ(PixelAt(*DrawBar(aBar), 0, 199), TRACK);
    // Releasing stops the repeat before it ever fires.
    EXPECT_TRUE(RunUpdates(40).empty());
}

TEST_F(ScrollbarTest, EitherMouseButtonPagesAndArrowsStepByOne)
{
    struct Case
    {
        int mX, mY, mClickCount;
        double mPage;
        double mValue;
    };
    // Value 50 with page 10 puts the thumb at 100 to 116. Either sign of click count pages by the
    // page size in the track, while the arrows move by 1 whatever the page, so pages 30 and 0.5
    // both give 51.
    const Case aCases[] = {
        {58, 20, 1, 10, 40},    // track above the thumb, left button
        {58, 20, -1, 10, 40},   // right button
        {58, 180, -1, 10, 60},  // below the thumb
        {58, 5, 1, 10, 49},     // up arrow
        {58, 195, 1, 30, 51},   // down arrow, whatever the page
        {58, 195, -1, 0.5, 51}, // right button on the arrow
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(std::to_string(aCase.mY) + " " + std::to_string(aCase.mClickCount));
        ScrollbarWidget* aBar = MakeScrolling(100, aCase.mPage, 50);
        mManager.MouseDown(aCase.mX, aCase.mY, aCase.mClickCount);
        mManager.MouseUp(aCase.mX, aCase.mY, aCase.mClickCount);
        EXPECT_EQ(aBar->mValue, aCase.mValue);
        EXPECT_EQ(mRecorder.Values(), std::vector<double>{aCase.mValue});
        mManager.RemoveWidget(aBar);
    }
}

TEST_F(ScrollbarTest, HeldArrowRepeatsEveryUpdateAfterTheDelayAndPausesOffTheButton)
{
    ScrollbarWidget* aBar = MakeScrolling(100, 10, 50);
    mManager.MouseMove(58, 190);
    // The down button covers 184 to 199; one step comes on the press, then repeats start on frame
    // 25 and come every frame.
    mManager.MouseDown(58, 190, 1);
    EXPECT_EQ(aBar->mValue, 51);
    mRecorder.mHeard.clear();

    EXPECT_EQ(RunUpdates(27), (std::vector<std::pair<int, double>>{{25, 52}, {26, 53}, {27, 54}}));

    mManager.MouseDrag(58, 100); // off the button: no ticks
    EXPECT_TRUE(RunUpdates(10).empty());
    mManager.MouseDrag(58, 192); // back on it: the count goes on where it stopped
    EXPECT_EQ(RunUpdates(2), (std::vector<std::pair<int, double>>{{1, 55}, {2, 56}}));

    mManager.MouseUp(58, 192, 1);
    // After release the repeat never resumes.
    EXPECT_TRUE(RunUpdates(30).empty());
    EXPECT_EQ(aBar->mValue, 56);
}

TEST_F(ScrollbarTest, DeletingTheBarDeletesItsButtonsAndChildren)
{
    for (bool isStrippedFirst : {false, true})
    {
        SCOPED_TRACE(isStrippedFirst);
        int aDestroyed = 0;
        auto* aBar = new ScrollbarWidget(7, &mRecorder);
        // Swaps a button for a counted one with the same id and parent: the original is removed
        // and deleted, the copy added, and the caller updates the bar's pointer.
        auto Counted = [&](ScrollbuttonWidget* theButton)
        {
            auto* aCounted = new Logged<ScrollbuttonWidget>(theButton->mId, aBar, 0);
            aCounted->mDestroyCount = &aDestroyed;
            aBar->RemoveWidget(theButton);
            delete theButton;
            aBar->AddWidget(aCounted);
            return aCounted;
        };
        aBar->mUpButton = Counted(aBar->mUpButton);
        aBar->mDownButton = Counted(aBar->mDownButton);
        auto* anExtra = new Probe();
        anExtra->mDestroyCount = &aDestroyed;
        // A third, unrelated child, also counted.
        aBar->AddWidget(anExtra);

        if (isStrippedFirst)
        {
            // The buttons still belong to the bar; the extra child goes back to the owner.
            aBar->RemoveAllWidgets(false, false);
            delete anExtra;
        }
        // Three destructions either way: the bar deletes its buttons even when stripped from its
        // children, and the extra child when it still holds it; none is counted twice.
        delete aBar;
        EXPECT_EQ(aDestroyed, 3);
    }
}

TEST_F(ScrollbarTest, ThumbBoxIsARaisedBevel)
{
    ScrollbarWidget* aBar = MakeBar();
    auto anImage = MakeImage(8, 7, BACKGROUND);
    Graphics g(anImage.get());
    // A 6 x 5 box at (1, 1): outer top and left face, outer right and bottom black, inner top and
    // left white, inner right and bottom grey, centre face.
    aBar->DrawThumbBox(&g, 1, 1, 6, 5);
    // clang-format off
    ExpectPixelMap(*anImage,
                   {"........",
                    ".FFFFFK.",
                    ".FWWWGK.",
                    ".FWFFGK.",
                    ".FGGGGK.",
                    ".KKKKKK.",
                    "........"},
                   KEY);
    // clang-format on
}

TEST_F(ScrollbarTest, ArrowButtonsPointTheirWay)
{
    struct Case
    {
        const char* mName;
        int mId, mArrowType;
        bool mHorizontal, mPressed, mDisabled;
        std::vector<std::string> mRows;
    };
    const std::vector<std::string> anUp = {"FFFFFFFFFK", "FWWWWWWWGK", "FWFFFFFFGK", "FWFFKFFFGK",
                                           "FWFKKKFFGK", "FWKKKKKFGK", "FKKKKKKKGK", "FWFFFFFFGK",
                                           "FGGGGGGGGK", "KKKKKKKKKK"};
    const std::vector<std::string> aPressedDown = {"GGGGGGGGGG", "GFFFFFFFFG", "GFFFFFFFFG", "GFFFFFFFFG",
                                                   "GFKKKKKKKG", "GFFKKKKKFG", "GFFFKKKFFG", "GFFFFKFFFG",
                                                   "GFFFFFFFFG", "GGGGGGGGGG"};
    const std::vector<std::string> aLeft = {"FFFFFFFFFK", "FWWWWWKWGK", "FWFFFKKFGK", "FWFFKKKFGK",
                                            "FWFKKKKFGK", "FWFFKKKFGK", "FWFFFKKFGK", "FWFFFFKFGK",
                                            "FGGGGGGGGK", "KKKKKKKKKK"};
    const std::vector<std::string> aDisabledRight = {"FFFFFFFFFK", "FWWGWWWWGK", "FWFGGFFFGK", "FWFGGGFFGK",
                                                     "FWFGGGGFGK", "FWFGGGFFGK", "FWFGGFFFGK", "FWFGFFFFGK",
                                                     "FGGGGGGGGK", "KKKKKKKKKK"};
    // With arrow type 0, id 0 points up, or left when horizontal, and id 1 points down, or right;
    // types 1 and 3 point up and left whatever the id. Pressed buttons swap the bevel for a grey
    // frame, and disabled ones draw the arrow grey and stay raised even when held.
    const Case aCases[] = {
        {"up", 0, 0, false, false, false, anUp},
        {"type 1 turns up", 1, 1, false, false, false, anUp},
        {"pressed down", 1, 0, false, true, false, aPressedDown},
        {"left", 0, 0, true, false, false, aLeft},
        {"type 3 turns left", 1, 3, false, false, false, aLeft},
        {"disabled right", 1, 0, true, false, true, aDisabledRight},
        {"disabled and held looks up", 1, 0, true, true, true, aDisabledRight},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        ScrollbuttonWidget aButton(aCase.mId, nullptr, aCase.mArrowType);
        aButton.Resize(0, 0, 10, 10);
        aButton.mHorizontal = aCase.mHorizontal;
        // Both flags are set to give the held look.
        aButton.mIsDown = aButton.mIsOver = aCase.mPressed;
        aButton.mDisabled = aCase.mDisabled;
        auto anImage = MakeImage(10, 10, BACKGROUND);
        Graphics g(anImage.get());
        aButton.Draw(&g);
        ExpectPixelMap(*anImage, aCase.mRows, KEY);
    }
}
