/*
 * Tests the checkbox and slider widgets through the widget-manager fixture, checking what they
 * draw and what they report. ControlListener implements both listener interfaces and turns every
 * callback into a string in the fixture's log. Host cursor calls land in the same log, so tests
 * compare whole logs in order. Drawing is checked pixel by pixel on memory images, or through the
 * Blt calls a RecordingImage keeps. Most tests clear the log and call CleanAll just before the
 * step under test, so that only that step's entries and dirty flags are seen.
 */
#include "WidgetTestSupport.h"

#include "tests/ovraappframework/graphics/ImageTestUtil.h"
#include "tests/ovraappframework/graphics/RecordingImage.h"

#include "ovraappframework/widgets/Checkbox.h"
#include "ovraappframework/widgets/CheckboxListener.h"
#include "ovraappframework/widgets/Slider.h"
#include "ovraappframework/widgets/SliderListener.h"

#include <cmath>
#include <limits>
#include <map>

using namespace Ovra;
using namespace ovratest;

namespace
{
const uint32_t BACKGROUND = 0xFF102030;
const uint32_t WHITE = 0xFFFFFFFF;
const uint32_t GREY = 0xFF505050;
const uint32_t YELLOW = 0xFFFFFF00;
// Lines draw full channels as 254.
const uint32_t CROSS = 0xFFFEFE00;

// One object serves as both the checkbox and the slider listener. Each callback becomes one log
// entry in the form the tests compare against, such as "listener.CheckboxChecked(7,1)".
class ControlListener : public CheckboxListener, public SliderListener
{
public:
    // Not owned: it points at the fixture's log, so listener entries interleave with the host
    // entries in call order.
    Log* mLog;
    explicit ControlListener(Log* theLog) : mLog(theLog) {}

    void CheckboxChecked(int theId, bool isChecked) override
    {
        mLog->push_back(Fmt("listener.CheckboxChecked", {theId, isChecked ? 1 : 0}));
    }
    void SliderValueChanged(int theId, double theValue) override
    {
        // std::to_string prints six decimals, for example 0.25 as "0.250000", so expected entries
        // must be built the same way, as Reported does.
        mLog->push_back("listener.SliderValueChanged(" + std::to_string(theId) + "," +
                        std::to_string(theValue) + ")");
    }
};

class ControlTest : public WidgetTest
{
protected:
    // WidgetTest is a base class and is built first, so the log this points at already exists when
    // the member is initialised.
    ControlListener mListener{&mLog};
    // The default thumb is 20 wide on a 200-wide slider, which leaves 180 pixels of travel: a
    // value of 0.5 puts the thumb at x 90, and 179 / 180 appears in the drag test.
    std::unique_ptr<MemoryImage> mThumb = MakeImage(20, 10, 0xFF00FF00);

    Checkbox* MakeCheckbox(Image* theUnchecked = nullptr, Image* theChecked = nullptr)
    {
        // Id 7 is the first number in every expected checkbox entry. The box at (10, 10), 20 x 20,
        // contains the point (15, 15) that the tests press.
        Checkbox* aBox = Make<Checkbox>(theUnchecked, theChecked, 7, &mListener);
        aBox->Resize(10, 10, 20, 20);
        mManager.AddWidget(aBox);
        return aBox;
    }

    // A horizontal slider at (0, 50), 200 x 20, with the 20 x 10 thumb.
    Slider* MakeSlider(Image* theThumb, SliderListener* theListener)
    {
        // No track image is given, so Draw makes only the thumb's Blt call. Id 9 matches the id
        // that Reported builds in.
        Slider* aSlider = Make<Slider>(nullptr, theThumb, 9, theListener);
        aSlider->Resize(0, 50, 200, 20);
        mManager.AddWidget(aSlider);
        return aSlider;
    }

    Slider* MakeSlider() { return MakeSlider(mThumb.get(), &mListener); }

    // The expected entry for slider 9 reporting theValue. It uses the listener's own formatting,
    // so the values compare as printed text.
    static std::string Reported(double theValue)
    {
        return "listener.SliderValueChanged(9," + std::to_string(theValue) + ")";
    }
};
} // namespace

TEST_F(ControlTest, CheckboxTogglesOnThePressOfAnyButton)
{
    Checkbox* aBox = MakeCheckbox();
    EXPECT_TRUE(aBox->mWantsHandCursor);

    // The move comes first so the manager knows which widget is under the mouse before the press.
    // The log is cleared after it because a move may log a cursor call.
    mManager.MouseMove(15, 15);
    mLog.clear();
    // The box toggles on the press, not on the release, with a count of -1 just as with 1 or 3.
    mManager.MouseDown(15, 15, -1);
    EXPECT_TRUE(aBox->IsChecked());
    EXPECT_EQ(mLog, Log{"listener.CheckboxChecked(7,1)"});
    mManager.MouseUp(15, 15, -1);
    EXPECT_EQ(mLog.size(), 1u) << "the release does nothing";

    for (int aClickCount : {1, 3})
    {
        mLog.clear();
        // CleanAll resets the dirty flags, so the mDirty check proves that each press marks the
        // box for a redraw.
        CleanAll();
        mManager.MouseDown(15, 15, aClickCount);
        mManager.MouseUp(15, 15, aClickCount);
        EXPECT_EQ(mLog.size(), 1u);
        EXPECT_TRUE(aBox->mDirty);
    }
    // The first press plus these two makes three toggles: checked, unchecked, checked.
    EXPECT_TRUE(aBox->IsChecked()) << "three presses";

    // Without a listener, a press still toggles the box from checked to unchecked but logs
    // nothing.
    aBox->mListener = nullptr;
    mLog.clear();
    mManager.MouseDown(15, 15, 1);
    EXPECT_FALSE(aBox->IsChecked());
    EXPECT_TRUE(mLog.empty());
}

TEST_F(ControlTest, SetCheckedReportsOnlyWhenAskedAndAlsoWithoutAChange)
{
    Checkbox* aBox = MakeCheckbox();
    // The second argument decides whether the listener hears of the change.
    aBox->SetChecked(true, false);
    EXPECT_TRUE(mLog.empty());

    CleanAll();
    // The box is already checked, so this call reports even though the value does not change.
    aBox->SetChecked(true, true);
    EXPECT_EQ(mLog, Log{"listener.CheckboxChecked(7,1)"});
    EXPECT_TRUE(aBox->mDirty);

    mLog.clear();
    CleanAll();
    // Unchecking without a report still marks the box dirty.
    aBox->SetChecked(false, false);
    EXPECT_TRUE(mLog.empty());
    EXPECT_FALSE(aBox->IsChecked());
    EXPECT_TRUE(aBox->mDirty);
}

TEST_F(ControlTest, CheckboxWithoutImagesDrawsABoxAndACross)
{
    Checkbox* aBox = MakeCheckbox();
    for (bool isChecked : {false, true})
    {
        SCOPED_TRACE(isChecked ? "checked" : "unchecked");
        aBox->SetChecked(isChecked, false);
        // The screen is 22 x 22 while the box is 20 x 20. Draw works in the box's own coordinates,
        // since nothing here offsets it to (10, 10). The two spare rows and columns prove nothing
        // is drawn outside.
        auto aScreen = MakeImage(22, 22, BACKGROUND);
        Graphics g(aScreen.get());
        aBox->Draw(&g);
        for (int y = 0; y < 22; y++)
            for (int x = 0; x < 22; x++)
            {
                const bool isOutside = x >= 20 || y >= 20;
                const bool isFrame = !isOutside && (x == 0 || y == 0 || x == 19 || y == 19);
                const uint32_t aPixel = PixelAt(*aScreen, x, y);
                // Expected per pixel: background outside; the main diagonal in CROSS when checked;
                // CROSS nowhere else unless checked; otherwise a white one-pixel frame around
                // grey.
                if (isOutside)
                    ASSERT_EQ(aPixel, BACKGROUND) << x << "," << y;
                else if (isChecked && x == y && x >= 1 && x <= 18)
                    ASSERT_EQ(aPixel, CROSS) << x << "," << y;
                else if (aPixel == CROSS)
                    ASSERT_TRUE(isChecked) << x << "," << y;
                else
                    ASSERT_EQ(aPixel, isFrame ? WHITE : GREY) << x << "," << y;
            }
        if (isChecked)
        {
            // The second line runs from (19, 1) to (1, 18), so it is not an exact diagonal. It is
            // checked below by column rather than pixel by pixel.
            EXPECT_EQ(PixelAt(*aScreen, 19, 1), CROSS);
            EXPECT_EQ(PixelAt(*aScreen, 1, 18), CROSS);
            // The second line crosses every column beside its ideal course.
            for (int x = 1; x <= 19; x++)
            {
                // The straight line through the two ends. For x 19 it gives 1, and for x 1 it
                // gives 1 + 17 * 18 / 18 = 18. Any CROSS pixel less than one row from it counts.
                const double anIdealY = 1 + 17.0 * (19 - x) / 18;
                bool isCrossed = false;
                for (int y = 1; y <= 18; y++)
                    isCrossed |= std::abs(y - anIdealY) < 1 && PixelAt(*aScreen, x, y) == CROSS;
                EXPECT_TRUE(isCrossed) << "column " << x;
            }
        }
    }
}

TEST_F(ControlTest, CheckboxImageLooks)
{
    auto anUnchecked = MakeImage(4, 4, 0xFFFF0000);
    auto aChecked = MakeImage(4, 4, 0xFF00FF00);
    // Left half blue, right half yellow.
    std::vector<uint32_t> aBits(8 * 4);
    // Rows are 8 wide, so i % 8 picks the column: columns 0 to 3 are blue and 4 to 7 are yellow.
    for (int i = 0; i < 32; i++)
        aBits[i] = i % 8 < 4 ? 0xFF0000FF : YELLOW;
    auto aStrip = MakeImage(8, 4, aBits);

    struct Case
    {
        const char* mName;
        MemoryImage* mUnchecked;
        MemoryImage* mChecked;
        bool mRects;
        uint32_t mUncheckedLook, mCheckedLook; // the pixel at (0, 0)
    };
    // With only one of the two images, nothing is drawn in either state and the background shows.
    // With two source rectangles, the checked look is the right half of the strip and the
    // unchecked look is the left half.
    const Case aCases[] = {
        {"two images", anUnchecked.get(), aChecked.get(), false, 0xFFFF0000, 0xFF00FF00},
        {"only the checked image", nullptr, aChecked.get(), false, BACKGROUND, BACKGROUND},
        {"only the unchecked image", anUnchecked.get(), nullptr, false, BACKGROUND, BACKGROUND},
        {"one image in two parts", aStrip.get(), aChecked.get(), true, 0xFF0000FF, YELLOW},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        Checkbox* aBox = MakeCheckbox(aCase.mUnchecked, aCase.mChecked);
        if (aCase.mRects)
        {
            aBox->mCheckedRect = Rect(4, 0, 4, 4);
            aBox->mUncheckedRect = Rect(0, 0, 4, 4);
        }
        for (bool isChecked : {false, true})
        {
            aBox->SetChecked(isChecked, false);
            // The screen is only 4 x 4 of the 20 x 20 box, so the two corners compared are both
            // inside the drawn image.
            auto aScreen = MakeImage(4, 4, BACKGROUND);
            Graphics g(aScreen.get());
            aBox->Draw(&g);
            EXPECT_EQ(PixelAt(*aScreen, 0, 0), isChecked ? aCase.mCheckedLook : aCase.mUncheckedLook);
            EXPECT_EQ(PixelAt(*aScreen, 3, 3), PixelAt(*aScreen, 0, 0)) << "one look over the whole box";
        }
    }
}

TEST_F(ControlTest, SetValueClampsAndTellsNoOne)
{
    const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
    const double INFINITE = std::numeric_limits<double>::infinity();
    // Pairs of value set and value expected. Out-of-range values clamp into 0 to 1, but NaN and
    // both infinities all become 0.0, even positive infinity.
    const std::pair<double, double> aCases[] = {{1.5, 1.0},          {-2.0, 0.0},     {0.3, 0.3},
                                                {NOT_A_NUMBER, 0.0}, {INFINITE, 0.0}, {-INFINITE, 0.0}};
    Slider* aSlider = MakeSlider();
    for (const auto& [aValue, anExpected] : aCases)
    {
        CleanAll();
        aSlider->SetValue(aValue);
        EXPECT_EQ(aSlider->mVal, anExpected) << aValue;
        EXPECT_TRUE(aSlider->mDirty);
        // The thumb is placed from the value: a NaN here would be an invalid conversion.
        RecordingImage aScreen(200, 20);
        Graphics g(&aScreen);
        aSlider->Draw(&g);
    }
    // SetValue never calls the listener, for any of the cases.
    EXPECT_TRUE(mLog.empty());
}

TEST_F(ControlTest, APressOnTheTrackMovesTheThumbAndTheReleaseReports)
{
    Slider* aSlider = MakeSlider();
    aSlider->SetValue(0.5);
    // Draws the slider and returns the x of its one Blt call. The y of 5 centres the 10-high thumb
    // in the 20-high slider.
    auto aThumbX = [&]
    {
        RecordingImage aScreen(200, 20);
        Graphics g(&aScreen);
        aSlider->Draw(&g);
        EXPECT_EQ(aScreen.CallsOf("Blt").size(), 1u);
        EXPECT_EQ(aScreen.CallsOf("Blt").at(0).mY, 5);
        return static_cast<int>(aScreen.CallsOf("Blt").at(0).mX);
    };
    // 0.5 of the 180 pixels of travel is 90.
    EXPECT_EQ(aThumbX(), 90);

    mManager.MouseMove(50, 55);
    mLog.clear();
    // x 50 is on the track, left of the thumb at 90 to 109. The press jumps the value to 0.25,
    // matching 50 of 200 pixels, and the thumb is redrawn at 0.25 * 180 = 45. Nothing is reported
    // until the release.
    mManager.MouseDown(50, 55, 1);
    EXPECT_EQ(aSlider->mVal, 0.25);
    EXPECT_EQ(aThumbX(), 45);
    EXPECT_TRUE(mLog.empty());
    mManager.MouseUp(50, 55, 1);
    EXPECT_EQ(mLog, (Log{"host.SetCursor(0)", Reported(0.25)}));
}

TEST_F(ControlTest, ThumbPressAndDrag)
{
    Slider* aSlider = MakeSlider();
    aSlider->SetValue(0.5); // the thumb spans x 90 to 109

    // Released unmoved: the value is reported once.
    mManager.MouseMove(95, 55);
    mLog.clear();
    // A press on the thumb starts a drag and sets cursor 2.
    mManager.MouseDown(95, 55, 1);
    EXPECT_TRUE(aSlider->mDragging);
    EXPECT_EQ(mLog, Log{"host.SetCursor(2)"});
    mManager.MouseUp(95, 55, 1);
    EXPECT_FALSE(aSlider->mDragging);
    // The release resets the cursor and reports the value even though it did not change.
    EXPECT_EQ(mLog, (Log{"host.SetCursor(2)", "host.SetCursor(0)", Reported(0.5)}));

    // Dragged past either end; steps that keep the value report nothing.
    mManager.MouseDown(95, 55, 1);
    // The press at 95 grabs the thumb 5 pixels from its left edge, and drags keep that offset. x
    // 184 puts the thumb at 179, giving 179 / 180. x 185 gives 180 / 180 = 1.0, which equals the
    // value already held, so it reports nothing. -50 and 400 clamp to the ends.
    const std::pair<int, Log> aSteps[] = {
        {-50, {Reported(0.0)}},         {-60, {}}, {400, {Reported(1.0)}}, {500, {}}, {185, {}},
        {184, {Reported(179.0 / 180)}},
    };
    for (const auto& [x, anExpected] : aSteps)
    {
        mLog.clear();
        mManager.MouseDrag(x, 55);
        EXPECT_EQ(mLog, anExpected) << x;
    }
    mManager.MouseDrag(-1000, 55);
    EXPECT_EQ(aSlider->mVal, 0.0);
    mManager.MouseDrag(1000, 55);
    EXPECT_EQ(aSlider->mVal, 1.0);
    mManager.MouseUp(1000, 55, 1);
}

TEST_F(ControlTest, SliderCursorOnAndOffTheThumb)
{
    Slider* aSlider = MakeSlider();
    aSlider->SetValue(0.5);
    // The slider's own MouseMove takes slider coordinates. Cursor 2 is set from x 90 to 109
    // inclusive, the thumb's span at 0.5, and cursor 0 elsewhere. Each move logs exactly one
    // cursor call.
    const std::pair<int, int> aMoves[] = {{89, 0}, {90, 2}, {109, 2}, {110, 0}};
    for (const auto& [x, aCursor] : aMoves)
    {
        mLog.clear();
        aSlider->MouseMove(x, 5);
        EXPECT_EQ(mLog, Log{Fmt("host.SetCursor", {aCursor})}) << x;
    }
    mLog.clear();
    aSlider->MouseLeave();
    EXPECT_EQ(mLog, Log{"host.SetCursor(0)"});
    // While dragging, leaving the slider keeps the cursor as it is.
    aSlider->mDragging = true;
    mLog.clear();
    aSlider->MouseLeave();
    EXPECT_TRUE(mLog.empty());
}

TEST_F(ControlTest, TrackSlices)
{
    auto aTrack = MakeImage(30, 10, 0xFF808080);
    struct Case
    {
        const char* mName;
        bool mHorizontal;
        int mWidth, mHeight;
        std::vector<std::string> mExpected; // "x,y src x,y,w,h"
    };
    // The 30 x 10 track is cut into three 10-pixel parts: left end, middle and right end.
    // Horizontally, the left end is drawn at 0 and the right end at width - 10, and the middle
    // source is tiled between them. The y of 5 centres the 10-high track in 20 pixels.
    const Case aCases[] = {
        {"horizontal",
         true,
         100,
         20,
         {"0,5 0,0,10,10", "10,5 10,0,10,10", "20,5 10,0,10,10", "30,5 10,0,10,10", "40,5 10,0,10,10",
          "50,5 10,0,10,10", "60,5 10,0,10,10", "70,5 10,0,10,10", "80,5 10,0,10,10", "90,5 20,0,10,10"}},
        // The middle stops where the right end begins.
        {"clipped",
         true,
         45,
         10,
         {"0,0 0,0,10,10", "10,0 10,0,10,10", "20,0 10,0,10,10", "30,0 10,0,5,10", "35,0 20,0,10,10"}},
        // Three rows of 30 x 3 (the last image row unused), at x 0 however wide the slider.
        {"vertical", false, 60, 12, {"0,0 0,0,30,3", "0,3 0,3,30,3", "0,6 0,3,30,3", "0,9 0,6,30,3"}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        // No thumb is given, so every Blt call recorded comes from the track.
        Slider* aSlider = Make<Slider>(aTrack.get(), nullptr, 9, &mListener);
        // Set before Resize, so the size change sees the orientation in use.
        aSlider->mHorizontal = aCase.mHorizontal;
        aSlider->Resize(0, 0, aCase.mWidth, aCase.mHeight);
        RecordingImage aScreen(200, 200);
        Graphics g(&aScreen);
        aSlider->Draw(&g);
        std::vector<std::string> aDrawn;
        for (const ImageCall& aCall : aScreen.CallsOf("Blt"))
            aDrawn.push_back(std::to_string(static_cast<int>(aCall.mX)) + "," +
                             std::to_string(static_cast<int>(aCall.mY)) + " " +
                             std::to_string(aCall.mSrcRect.mX) + "," + std::to_string(aCall.mSrcRect.mY) +
                             "," + std::to_string(aCall.mSrcRect.mWidth) + "," +
                             std::to_string(aCall.mSrcRect.mHeight));
        EXPECT_EQ(aDrawn, aCase.mExpected);
    }
}

TEST_F(ControlTest, SlidersWithoutThumbTrackOrTravel)
{
    auto aThinTrack = MakeImage(2, 10, 0xFF808080);
    auto aWideThumb = MakeImage(200, 10, 0xFF00FF00);
    struct Case
    {
        const char* mName;
        Image* mTrack;
        Image* mThumb;
        double mValueAfter; // after a press at x 30 and a drag
    };
    // "no thumb": nothing is drawn and the value stays. "track under three pixels": the 2-wide
    // track is not drawn, the press at 30 on the track sets 0.15 (30 of 200), and the drag does
    // not move it because the press missed the thumb. "no travel": a thumb as wide as the slider
    // leaves no travel, so the value stays at 0.5.
    const Case aCases[] = {
        {"no thumb", nullptr, nullptr, 0.5},
        {"track under three pixels", aThinTrack.get(), mThumb.get(), 0.15},
        {"no travel", nullptr, aWideThumb.get(), 0.5},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        // Each case starts with an empty manager, so the mouse events reach only the new slider.
        mManager.RemoveAllWidgets();
        Slider* aSlider = MakeSlider(aCase.mThumb, &mListener);
        aSlider->mTrackImage = aCase.mTrack;
        aSlider->mVal = 0.5;
        RecordingImage aScreen(200, 20);
        Graphics g(&aScreen);
        aSlider->Draw(&g);
        // Only the thumb, when there is one.
        EXPECT_EQ(aScreen.CallsOf("Blt").size(), aCase.mThumb != nullptr ? 1u : 0u);

        mManager.MouseMove(30, 55);
        mManager.MouseDown(30, 55, 1);
        mManager.MouseDrag(150, 55);
        mManager.MouseUp(150, 55, 1);
        EXPECT_EQ(aSlider->mVal, aCase.mValueAfter);
        EXPECT_FALSE(aSlider->mDragging);
    }
}

TEST_F(ControlTest, ASliderWithoutListenerStillMoves)
{
    Slider* aSlider = MakeSlider(mThumb.get(), nullptr);
    aSlider->SetValue(0.5);
    mManager.MouseMove(95, 55);
    mManager.MouseDown(95, 55, 1);
    // The grab is 5 pixels into the thumb, so dragging to x 5 puts the thumb at 0, and the value
    // becomes 0.0 with no listener at all.
    mManager.MouseDrag(5, 55);
    mManager.MouseUp(5, 55, 1);
    EXPECT_EQ(aSlider->mVal, 0.0);
}

TEST_F(ControlTest, ADragAfterTheTravelIsGoneLeavesTheValue)
{
    Slider* aSlider = MakeSlider();
    aSlider->SetValue(0.5);
    mManager.MouseMove(95, 55);
    mManager.MouseDown(95, 55, 1);
    ASSERT_TRUE(aSlider->mDragging);
    // The slider shrinks to the thumb's own width during the drag, leaving no travel. The drag
    // must then keep 0.5 and report nothing.
    aSlider->Resize(0, 50, 20, 20);
    mLog.clear();
    mManager.MouseDrag(150, 55);
    EXPECT_EQ(aSlider->mVal, 0.5);
    EXPECT_TRUE(mLog.empty());
    mManager.MouseUp(150, 55, 1);
}
