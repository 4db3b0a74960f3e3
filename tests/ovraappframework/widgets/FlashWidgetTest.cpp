// The movie widget over the fake control and without one: the calls the control gets, the
// listener's events, the cursor, and the pixels of the offscreen image.
#include "FakeFlashControl.h"
#include "WidgetTestSupport.h"

#include "tests/ovraappframework/display/DisplayFixture.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/widgets/ControlSite.h"
#include "ovraappframework/widgets/FlashListener.h"
#include "ovraappframework/widgets/FlashSink.h"
#include "ovraappframework/widgets/FlashWidget.h"
#include "platform/sdl/SdlCursor.h"
#include "platform/win32/Modules.h"

#include <algorithm>

namespace ovratest
{
namespace
{
using Ovra::FlashWidget;

// Records each listener callback in the shared log with the widget's id, so a test can check the
// order of control calls and listener events together. A command is written as
// "listener.FlashCommand(5) quit|now": the command and its parameter are joined by "|".
class LoggingFlashListener : public Ovra::FlashListener
{
public:
    Log* mLog = nullptr;
    void FlashAnimationEnded(int theId) override
    {
        mLog->push_back(Fmt("listener.FlashAnimationEnded", {theId}));
    }
    void FlashCommand(int theId, const std::string& theCommand, const std::string& theParam) override
    {
        mLog->push_back(Fmt("listener.FlashCommand", {theId}) + " " + theCommand + "|" + theParam);
    }
};

// The drawing routines round channels by a step or two: each one counts as full or empty.
uint32_t Quantized(uint32_t thePixel)
{
    // Each of the three low channels becomes 0xFF at 0x80 or above and 0 below, and the top byte
    // is dropped. For example, 0xFF7F81FE gives blue 0xFE to 0xFF, green 0x81 to 0xFF00 and red
    // 0x7F to 0, so the result is 0x00FFFF.
    uint32_t aPixel = 0;
    for (int aShift : {0, 8, 16})
        if (((thePixel >> aShift) & 0xFF) >= 0x80)
            aPixel |= 0xFFu << aShift;
    return aPixel;
}

// Both colours are in the 0x00RRGGBB form that Quantized returns. RED is what the fake control
// paints with its scripted colour, and BLUE is the background colour most tests set.
constexpr uint32_t RED = 0xFF0000;
constexpr uint32_t BLUE = 0x0000FF;

// Gives each test a windowed display and a 200 x 200 widget manager whose host and listener write
// to one log. The class factories are cleared on both sides of the test, so no control can be
// created unless the test registers one.
class FlashTest : public displaytest::DisplayTest
{
protected:
    Log mLog;
    FakeScript mScript;
    RecordingHost mAppHost;
    AssertCatcher mAsserts;
    LoggingFlashListener mListener;
    std::unique_ptr<Ovra::WidgetManager> mManager;
    FlashWidget* mWidget = nullptr;

    void SetUp() override
    {
        displaytest::DisplayTest::SetUp();
        InitWindowed(platform::DesktopFormat::X8R8G8B8);
        mAppHost.mDisplay = mDisplay.get();
        mListener.mLog = &mLog;
        mManager = std::make_unique<Ovra::WidgetManager>(&mAppHost);
        mManager->Resize(Rect(0, 0, 200, 200), Rect(0, 0, 200, 200));
        platform::ClearClassFactories();
    }

    // The widget is destroyed while the manager still exists. Any assertion a test caught and did
    // not clear becomes a failure here. The flash module and the cursor are reset so the next test
    // starts without them.
    void TearDown() override
    {
        Destroy();
        mManager.reset();
        for (const AssertRecord& aRecord : mAsserts.Records())
            ADD_FAILURE() << "assertion " << aRecord.mExpression;
        platform::ClearClassFactories();
        UnregisterFlashModule();
        ::SetCursor(nullptr);
        displaytest::DisplayTest::TearDown();
    }

    void RegisterControl()
    {
        // The factory starts with a count of 1. The test gives up its own reference right after
        // registering it.
        auto* aFactory = new FakeFlashFactory(&mLog, &mScript);
        platform::RegisterClassFactory(CLSID_ShockwaveFlash, aFactory);
        aFactory->Release();
    }

    // A top-level widget at (30, 40) of 20 x 10; the log starts empty.
    FlashWidget* Make(bool withControl)
    {
        // Without a registered factory or module the widget is built with no control at all.
        if (withControl)
            RegisterControl();
        mWidget = new FlashWidget(5, &mListener);
        mManager->AddWidget(mWidget);
        mWidget->Resize(30, 40, 20, 10);
        // Cleared so construction and the first resize do not appear in what the test checks.
        mLog.clear();
        return mWidget;
    }

    void Destroy()
    {
        // A second call, or a call when no widget was made, does nothing, so TearDown can always
        // call it.
        if (mWidget == nullptr)
            return;
        // The widget is detached from the manager or its container before it is deleted.
        if (mWidget->mParent != nullptr)
            mWidget->mParent->RemoveWidget(mWidget);
        delete mWidget;
        mWidget = nullptr;
    }

    // sLast is null once the fake has been destroyed, so tests use it to see whether the last
    // release really happened.
    FakeFlashControl* Control() { return FakeFlashControl::sLast; }

    // The control's entries only, "control." left off.
    Log Calls()
    {
        Log aCalls;
        // rfind at position 0 is a prefix test, and substr(8) drops the eight characters of
        // "control.". Module, factory, listener and host entries are left out.
        for (const std::string& anEntry : mLog)
            if (anEntry.rfind("control.", 0) == 0)
                aCalls.push_back(anEntry.substr(8));
        return aCalls;
    }

    // The offscreen image's pixels without the unused top byte.
    std::vector<uint32_t> ImagePixels()
    {
        IDirectDrawSurface* aSurface = mWidget->mImage->GetSurface();
        // Returns nothing when the widget has no surface.
        if (aSurface == nullptr)
            return {};
        std::vector<uint32_t> aPixels = displaytest::ReadSurface(aSurface);
        for (uint32_t& aPixel : aPixels)
            aPixel = Quantized(aPixel);
        return aPixels;
    }

    // Draws the widget onto a fresh image and returns that image's pixels (RGB).
    std::vector<uint32_t> DrawOnto()
    {
        // The target is 20 x 10, the size Make gives the widget, so its 200 pixels are all copied.
        // The Graphics goes out of scope before the bits are read.
        Ovra::MemoryImage aTarget;
        aTarget.Create(20, 10);
        {
            Ovra::Graphics g(&aTarget);
            mWidget->Draw(&g);
        }
        std::vector<uint32_t> aPixels(aTarget.GetBits(), aTarget.GetBits() + 200);
        for (uint32_t& aPixel : aPixels)
            aPixel = Quantized(aPixel);
        return aPixels;
    }
};

// Where a rectangle of image coordinates is RED and BLUE elsewhere.
std::vector<uint32_t> Painted(int theLeft, int theTop, int theRight, int theBottom)
{
    // Row-major with a width of 20; right and bottom are exclusive. For example, Painted(2, 1, 12,
    // 7) makes x 2..11 on rows 1..6 red.
    std::vector<uint32_t> aPixels(200, BLUE);
    for (int y = theTop; y < theBottom; y++)
        for (int x = theLeft; x < theRight; x++)
            aPixels[y * 20 + x] = RED;
    return aPixels;
}

TEST_F(FlashTest, WithoutAControlEveryCallGivesItsDefault)
{
    Make(false);
    // With no control, only the site counts toward mCOMCount, each query returns its empty value,
    // and no assertion fires.
    EXPECT_EQ(mWidget->mOleObject, nullptr);
    EXPECT_EQ(mWidget->mFlashSink, nullptr);
    EXPECT_EQ(mWidget->mCOMCount, 1); // the site
    EXPECT_FALSE(mWidget->IsPlaying());
    EXPECT_EQ(mWidget->GetCurrentFrame(), -1);
    EXPECT_EQ(mWidget->GetCurrentLabel("/"), "");
    EXPECT_EQ(mWidget->GetFlashVariable("score"), "");
    EXPECT_FALSE(mWidget->StartAnimation("intro.swf"));
    EXPECT_EQ(mWidget->mState, 0);
    EXPECT_EQ(FlashWidget::GetFlashVersion(), 0.0);
    // Detecting the end needs IsPlaying from a control, so without one Update leaves the forced
    // state at 1.
    mWidget->mState = 1; // the end test needs a control
    mWidget->Update();
    EXPECT_EQ(mWidget->mState, 1);
    Destroy();
    EXPECT_TRUE(mAsserts.Records().empty());
}

TEST_F(FlashTest, WithoutAControlDrawPaintsTheBackground)
{
    Make(false);
    // A 4 x 4 green image with white at (1, 1). The source rectangle (1, 1, 2, 2) is drawn
    // unscaled at the widget's corner, so image pixel (0, 0) is white, pixels (1, 0), (0, 1) and
    // (1, 1) are green, and the rest shows the blue fill.
    Ovra::MemoryImage aBkg;
    aBkg.Create(4, 4);
    std::fill(aBkg.GetBits(), aBkg.GetBits() + 16, 0xFF00FF00u);
    aBkg.GetBits()[5] = 0xFFFFFFFFu; // (1, 1)
    aBkg.MarkBitsChanged();
    mWidget->mBkgColor = Ovra::Color(0, 0, 255, 255);
    mWidget->mBkgImage = &aBkg;
    mWidget->mBkgImageSrcRect = Rect(1, 1, 2, 2);

    std::vector<uint32_t> anExpected(200, BLUE);
    anExpected[0] = 0xFFFFFF;
    anExpected[1] = anExpected[20] = anExpected[21] = 0x00FF00;
    EXPECT_EQ(DrawOnto(), anExpected);
    EXPECT_FALSE(mWidget->mFlashDirty);
    // The offscreen image holds exactly what Draw copied out.
    EXPECT_EQ(ImagePixels(), anExpected);

    // A colour without alpha is not filled; an empty source rectangle means the whole image.
    mWidget->mBkgColor = Ovra::Color(255, 0, 0, 0);
    mWidget->mBkgImageSrcRect = Rect();
    mWidget->SysColorChanged();
    std::vector<uint32_t> aPixels = DrawOnto();
    EXPECT_EQ(aPixels[0], 0x00FF00u);
    EXPECT_EQ(aPixels[21], 0xFFFFFFu);
    EXPECT_EQ(aPixels[4], BLUE) << "outside the background image the old pixels stay";
}

TEST_F(FlashTest, DrawBeforeTheFirstResizeDrawsNothingAndKeepsTheChange)
{
    // Never resized and never added to the manager: Draw leaves the target untouched and keeps the
    // pending change. TearDown's Destroy only deletes it.
    mWidget = new FlashWidget(5, &mListener);
    Ovra::MemoryImage aTarget;
    aTarget.Create(4, 4);
    std::fill(aTarget.GetBits(), aTarget.GetBits() + 16, 0xFF123456u);
    Ovra::Graphics g(&aTarget);
    mWidget->Draw(&g);
    EXPECT_EQ(aTarget.GetBits()[0], 0xFF123456u);
    EXPECT_TRUE(mWidget->mFlashDirty);
}

TEST_F(FlashTest, ConstructionTalksToTheControlInOrder)
{
    RegisterControl();
    mWidget = new FlashWidget(5, &mListener);
    EXPECT_EQ(Calls(),
              (Log{"QueryInterface(IOleObject)", "SetClientSite(site)", "QueryInterface(IShockwaveFlash)",
                   "put_WMode(Transparent)", "DoVerb(-5,null,site,0,null,null)",
                   "QueryInterface(IOleInPlaceObjectWindowless)", "QueryInterface(IConnectionPointContainer)",
                   "FindConnectionPoint(_IShockwaveFlashEvents)", "Advise"}));
    // 42 is the cookie the fake's Advise returns by default. The count is one more than without a
    // control, where only the site counted.
    EXPECT_EQ(mWidget->mFlashSink->mCookie, 42u);
    EXPECT_EQ(mWidget->mCOMCount, 2);
    // Registered by class id only, so no library is loaded.
    EXPECT_EQ(mWidget->mFlashLibrary, nullptr);
}

TEST_F(FlashTest, TheLibraryIsPreferredAndFreedAtDestruction)
{
    // Both routes are available, and the log shows the module's DllGetClassObject and then its
    // factory being used first. The module stays loaded once while the widget lives and is
    // unloaded on destruction. The test keeps its own factory reference until the end.
    RegisterControl(); // by class id too: the library must win
    auto* aFactory = new FakeFlashFactory(&mLog, &mScript);
    RegisterFlashModule(aFactory);
    mWidget = new FlashWidget(5, &mListener);
    ASSERT_NE(mWidget->mFlashLibrary, nullptr);
    ASSERT_GE(mLog.size(), 2u);
    EXPECT_EQ(mLog[0], "module.DllGetClassObject");
    EXPECT_EQ(mLog[1], "factory.CreateInstance(IOleObject)");
    EXPECT_EQ(platform::GetModuleLoadCount("flash.ocx"), 1);
    Destroy();
    EXPECT_EQ(platform::GetModuleLoadCount("flash.ocx"), 0);
    aFactory->Release();
}

TEST_F(FlashTest, DestructionReleasesInOrder)
{
    Make(true);
    Destroy();
    // The sink is unadvised with its cookie before Close, and the final release destroys the fake,
    // which clears sLast.
    EXPECT_EQ(Calls(), (Log{"Unadvise(42)", "Close(1)", "destroyed"}));
    EXPECT_EQ(Control(), nullptr);
    EXPECT_TRUE(mAsserts.Records().empty());
}

TEST_F(FlashTest, AControlKeepingTheSiteTripsTheCountCheck)
{
    // With mKeepsSite, Close leaves the site referenced, so the widget's count does not reach zero
    // and its check fires. The test's extra reference keeps the fake alive past the widget so it
    // can still call the site. The assertions are cleared so TearDown does not report them.
    mScript.mKeepsSite = true;
    Make(true);
    FakeFlashControl* aControl = Control();
    aControl->AddRef();
    Destroy();
    EXPECT_TRUE(mAsserts.Saw("mCOMCount == 0"));
    // The site outlives the widget without reaching it.
    EXPECT_EQ(aControl->Invalidate(nullptr), S_OK);
    aControl->Release();
    mAsserts.Clear();
}

TEST_F(FlashTest, StartAnimation)
{
    Make(true);
    // The movie is passed as a full path, followed by Play, and the state becomes 1.
    EXPECT_TRUE(mWidget->StartAnimation("movies/intro.swf"));
    EXPECT_EQ(Calls(), (Log{"put_Movie(" + Ovra::GetFullPath("movies/intro.swf") + ")", "Play"}));
    EXPECT_EQ(mWidget->mState, 1);

    mWidget->mState = 0;
    // When Play returns S_FALSE, StartAnimation reports failure and the state stays 0.
    mScript.mPlayResult = S_FALSE;
    EXPECT_FALSE(mWidget->StartAnimation("a.swf"));
    EXPECT_EQ(mWidget->mState, 0);

    // Paused: no Play, started anyway.
    mWidget->PauseAnimation();
    mLog.clear();
    EXPECT_TRUE(mWidget->StartAnimation("a.swf"));
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_EQ(mWidget->mState, 1);
}

TEST_F(FlashTest, StartAnimationResendsThePointerOfAHoveredWidget)
{
    Make(true);
    // Manager point (35, 46) is widget point (5, 6). The move that is sent again carries the
    // manager coordinates, and 0x002E0023 packs y 46 in the high word and x 35 in the low word.
    mManager->MouseMove(35, 46);
    ASSERT_TRUE(mWidget->mIsOver);
    mLog.clear();
    ASSERT_TRUE(mWidget->StartAnimation("a.swf"));
    Log aCalls = Calls();
    EXPECT_NE(std::find(aCalls.begin(), aCalls.end(), "OnWindowMessage(0x200,0,0x002E0023)"), aCalls.end());
}

TEST_F(FlashTest, PausesNestAndAnEndedMovieStaysEnded)
{
    Make(true);
    ASSERT_TRUE(mWidget->StartAnimation("a.swf"));
    mLog.clear();
    // Pauses are counted. Two pauses stop the movie once, the first resume does nothing, and only
    // the last resume calls Play.
    mWidget->PauseAnimation();
    mWidget->PauseAnimation();
    mWidget->ResumeAnimation();
    EXPECT_EQ(Calls(), (Log{"StopPlay"}));
    EXPECT_EQ(mWidget->mState, 0);
    mWidget->ResumeAnimation();
    EXPECT_EQ(Calls(), (Log{"StopPlay", "Play"}));
    EXPECT_EQ(mWidget->mState, 1);

    // Once IsPlaying says no, two updates bring the state to 2 while the listener hears of it only
    // once. After that, pausing and resuming make no calls.
    mScript.mPlaying = 0;
    mLog.clear();
    mWidget->Update();
    mWidget->Update();
    EXPECT_EQ(mWidget->mState, 2);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "listener.FlashAnimationEnded(5)"), 1);
    mLog.clear();
    mWidget->PauseAnimation();
    mWidget->ResumeAnimation();
    EXPECT_EQ(mWidget->mState, 2);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(FlashTest, FocusLossPausesAndFocusGainResumes)
{
    // Runs once for a widget made with focus and once for one made without it.
    for (bool madeWithoutFocus : {false, true})
    {
        SCOPED_TRACE(madeWithoutFocus);
        mAppHost.mHasFocus = !madeWithoutFocus;
        Make(true);
        ASSERT_TRUE(mWidget->StartAnimation("a.swf"));
        mAppHost.mHasFocus = false;
        mScript.mPlaying = 0;
        mLog.clear();
        mWidget->mDirty = false;
        // While unfocused, Update stops the movie once and asks nothing else. It does not notice
        // the end either, even though the script says the movie is not playing, and it does not
        // mark the widget dirty.
        mWidget->Update();
        mWidget->Update();
        EXPECT_EQ(Calls(), (Log{"StopPlay"}));
        EXPECT_EQ(mWidget->mPauseCount, 1);
        EXPECT_FALSE(mWidget->mDirty) << "no dirty marking while unfocused";
        mAppHost.mHasFocus = true;
        mScript.mPlaying = -1;
        // Regaining focus resumes with Play, then the usual IsPlaying check runs. The pause count
        // goes back to 0, so a later pause stops the movie again.
        mWidget->Update();
        EXPECT_EQ(Calls(), (Log{"StopPlay", "Play", "IsPlaying"}));
        EXPECT_EQ(mWidget->mPauseCount, 0);
        EXPECT_EQ(mWidget->mState, 1);
        // Later pauses still stop the movie.
        mWidget->PauseAnimation();
        EXPECT_EQ(Calls().back(), "StopPlay");
        Destroy();
    }
}

// mLeftDown is copied into the manager's record of held buttons, which decides whether a drag is
// forwarded.
struct MouseCase
{
    const char* mName;
    std::function<void(FlashWidget*)> mAct;
    bool mLeftDown;
    Log mExpected;
};

TEST_F(FlashTest, MouseEventsReachTheControlAsWindowMessages)
{
    // Widget point (5, 6) at widget position (30, 40) is sent as (35, 46), packed as 0x002E0023.
    // wParam 1 marks the left button as held. Only button 0 reaches the control. A leave is sent
    // as a move to (29, 39), packed as 0x0027001D, one pixel up and left of the widget's corner.
    const MouseCase CASES[] = {
        {"left press",
         [](FlashWidget* w) { w->MouseDown(5, 6, 0, 1); },
         false,
         {"OnWindowMessage(0x201,1,0x002E0023)"}},
        {"left release",
         [](FlashWidget* w) { w->MouseUp(5, 6, 0, 1); },
         false,
         {"OnWindowMessage(0x202,0,0x002E0023)"}},
        {"right press", [](FlashWidget* w) { w->MouseDown(5, 6, 1, 1); }, false, {}},
        {"middle release", [](FlashWidget* w) { w->MouseUp(5, 6, 2, 1); }, false, {}},
        {"drag, left down",
         [](FlashWidget* w) { w->MouseDrag(5, 6); },
         true,
         {"OnWindowMessage(0x200,1,0x002E0023)"}},
        {"drag, left up", [](FlashWidget* w) { w->MouseDrag(5, 6); }, false, {}},
        {"move", [](FlashWidget* w) { w->MouseMove(5, 6); }, false, {"OnWindowMessage(0x200,0,0x002E0023)"}},
        {"leave", [](FlashWidget* w) { w->MouseLeave(); }, false, {"OnWindowMessage(0x200,0,0x0027001D)"}},
    };
    Make(true);
    for (const MouseCase& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        mManager->mActualDownButtons = aCase.mLeftDown ? 1 : 0;
        mLog.clear();
        aCase.mAct(mWidget);
        EXPECT_EQ(Calls(), aCase.mExpected);
    }
    mManager->mActualDownButtons = 0;
}

TEST_F(FlashTest, TheControlsCursorIsMirrored)
{
    Make(true);
    HCURSOR anArrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR aHand = LoadCursorA(nullptr, IDC_IBEAM);
    mAppHost.mLog = &mLog;

    ::SetCursor(aHand);
    mWidget->MouseDown(1, 1, 0, 1);
    EXPECT_EQ(mAppHost.mOverrideCursor, aHand);
    EXPECT_EQ(mWidget->mFlashCursor, 1);
    EXPECT_EQ(mLog.back(), "host.SetCursor(1)");

    ::SetCursor(anArrow);
    mWidget->MouseUp(1, 1, 0, 1);
    EXPECT_EQ(mAppHost.mOverrideCursor, nullptr);
    EXPECT_EQ(mWidget->mFlashCursor, 0);
    EXPECT_EQ(mLog.back(), "host.SetCursor(0)");

    mAppHost.mOverrideCursor = aHand;
    mWidget->mFlashCursor = 1;
    ::SetCursor(nullptr);
    mLog.clear();
    mWidget->MouseDown(1, 1, 0, 1);
    EXPECT_EQ(mAppHost.mOverrideCursor, aHand);
    EXPECT_EQ(mWidget->mFlashCursor, 1);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "host.SetCursor(0)"), 0);

    // Leaving restores the pointer whatever the control shows.
    ::SetCursor(aHand);
    mWidget->MouseLeave();
    EXPECT_EQ(mAppHost.mOverrideCursor, nullptr);
    EXPECT_EQ(mLog.back(), "host.SetCursor(0)");
}

TEST_F(FlashTest, TheControlRepaintsWhatItInvalidated)
{
    Make(true);
    mWidget->mBkgColor = Ovra::Color(0, 0, 255, 255);
    // The first draw covers the whole widget, so the control is asked to draw 20 x 10.
    EXPECT_EQ(DrawOnto(), Painted(0, 0, 20, 10));
    EXPECT_EQ(Calls().back(), "Draw(1,1,0,0,20,10)");

    // The two invalidations join into their bounding box (32, 41)-(42, 47), which is Rect(32, 41,
    // 10, 6). Less the widget's position (30, 40), that is image (2, 1)-(12, 7), and only there
    // does the control's red show over the blue.
    RECT aFirst = {32, 41, 36, 44};
    RECT aSecond = {40, 45, 42, 47};
    Control()->Invalidate(&aFirst);
    Control()->Invalidate(&aSecond);
    EXPECT_EQ(mWidget->mDirtyRect, Rect(32, 41, 10, 6));
    mWidget->mDirty = false;
    mWidget->Update();
    EXPECT_TRUE(mWidget->mDirty);
    EXPECT_EQ(DrawOnto(), Painted(2, 1, 12, 7));

    // A clean widget repaints nothing of the control.
    mWidget->mDirty = false;
    mWidget->Update();
    EXPECT_FALSE(mWidget->mDirty);

    // Each of these, after a small invalidation and a draw, makes the next draw repaint the
    // control over the whole widget.
    const std::pair<const char*, std::function<void()>> WHOLE[] = {
        {"no rectangle", [this] { Control()->Invalidate(nullptr); }},
        {"region", [this] { Control()->InvalidateRegion(); }},
        {"system colours", [this] { mWidget->SysColorChanged(); }},
    };
    for (const auto& aCase : WHOLE)
    {
        SCOPED_TRACE(aCase.first);
        RECT aSmall = {30, 40, 31, 41};
        Control()->Invalidate(&aSmall);
        DrawOnto();
        aCase.second();
        EXPECT_EQ(DrawOnto(), Painted(0, 0, 20, 10));
    }
}

TEST_F(FlashTest, TheClipIsTheDirtyRectangleMovedByTheAbsolutePosition)
{
    // A child widget: the control was told parent coordinates, the clip subtracts the
    // absolute position, so the two disagree by the parent's offset.
    Probe aParent;
    // The parent's absolute position (10, 20) puts the child at absolute (40, 60). The
    // whole-widget rectangle (30, 40)-(50, 50) minus (40, 60) is (-10, -20)-(10, -10), which lies
    // entirely off the image.
    aParent.Resize(10, 20, 100, 100);
    mManager->AddWidget(&aParent);
    RegisterControl();
    mWidget = new FlashWidget(5, &mListener);
    aParent.AddWidget(mWidget);
    mWidget->Resize(30, 40, 20, 10);
    mWidget->mBkgColor = Ovra::Color(0, 0, 255, 255);
    // The whole widget in parent coordinates, moved by the absolute position, misses it.
    EXPECT_EQ(DrawOnto(), Painted(0, 0, 0, 0));
    RECT aRect = {40, 60, 45, 65}; // absolute (40..45, 60..65) = image (0..5, 0..5)
    Control()->Invalidate(&aRect);
    EXPECT_EQ(DrawOnto(), Painted(0, 0, 5, 5));
    // Detached in this order so the stack-held parent leaves the manager before it is destroyed.
    aParent.RemoveWidget(mWidget);
    mManager->RemoveWidget(&aParent);
}

TEST_F(FlashTest, AFailingDeviceContextDrawsNothing)
{
    Make(true);
    // With GetDC failing, the target keeps its pixels, the change stays pending, and the control
    // is never asked to draw.
    ASSERT_TRUE(platform::InjectDDrawFailure("GetDC", DDERR_GENERIC));
    Ovra::MemoryImage aTarget;
    aTarget.Create(20, 10);
    std::fill(aTarget.GetBits(), aTarget.GetBits() + 200, 0xFF123456u);
    Ovra::Graphics g(&aTarget);
    mWidget->Draw(&g);
    EXPECT_EQ(aTarget.GetBits()[0], 0xFF123456u);
    EXPECT_TRUE(mWidget->mFlashDirty);
    Log aCalls = Calls();
    EXPECT_EQ(std::find(aCalls.begin(), aCalls.end(), "Draw(1,1,0,0,20,10)"), aCalls.end());
}

TEST_F(FlashTest, ResizeTellsTheControlItsRectangle)
{
    Make(true);
    // Resize passes the new rectangle, (3, 4)-(53, 64) as both position and clip, marks the whole
    // widget dirty, and sizes the offscreen image to match.
    mWidget->Resize(3, 4, 50, 60);
    EXPECT_EQ(Calls(), (Log{"QueryInterface(IOleInPlaceObject)", "SetObjectRects(3,4,53,64|3,4,53,64)"}));
    EXPECT_EQ(mWidget->mDirtyRect, Rect(3, 4, 50, 60));
    EXPECT_EQ(mWidget->mImage->GetWidth(), 50);
}

TEST_F(FlashTest, PlaybackControlsAndQueries)
{
    Make(true);
    mScript.mLabels["/"] = "intro";
    mScript.mVariables["score"] = "12";
    // Rewind, GotoFrame, Back and Forward are each followed by Play. Qualities -1 and 3 send
    // nothing, while 0, 1 and 2 send Low, Medium and High. The 0xE9 byte passes to the control and
    // comes back unchanged.
    mWidget->RewindAnimation();
    mWidget->GotoFrame(9);
    mWidget->Back();
    mWidget->Forward();
    for (int aQuality : {-1, 0, 1, 2, 3})
        mWidget->SetQuality(aQuality);
    mWidget->CallFrameLabel("/", "go");
    mWidget->SetFlashVariable("name", "B\xE9");
    EXPECT_EQ(mWidget->GetCurrentLabel("/"), "intro");
    EXPECT_EQ(mWidget->GetFlashVariable("score"), "12");
    EXPECT_EQ(mWidget->GetFlashVariable("name"), "B\xE9");
    EXPECT_EQ(mWidget->GetCurrentFrame(), 7);
    mScript.mPlaying = 1;
    EXPECT_TRUE(mWidget->IsPlaying());
    EXPECT_EQ(Calls(), (Log{"Rewind", "Play", "GotoFrame(9)", "Play", "Back", "Play", "Forward", "Play",
                            "put_Quality2(Low)", "put_Quality2(Medium)", "put_Quality2(High)",
                            "TCallLabel(/,go)", "SetVariable(name,B\xE9)", "TCurrentLabel(/)",
                            "GetVariable(score)", "GetVariable(name)", "CurrentFrame", "IsPlaying"}));
    mLog.clear();
    // The fake reports 0x000A0000, whose high word 10 becomes 10.0.
    EXPECT_EQ(FlashWidget::GetFlashVersion(), 10.0);
}

TEST_F(FlashTest, TheSinkPassesCommandsToTheListener)
{
    Make(true);
    // The fake fires through the sink it was advised, and the listener hears the command with the
    // widget's id 5.
    EXPECT_EQ(Control()->FireCommand("quit", "now"), S_OK);
    EXPECT_EQ(mLog.back(), "listener.FlashCommand(5) quit|now");
}
} // namespace
} // namespace ovratest
