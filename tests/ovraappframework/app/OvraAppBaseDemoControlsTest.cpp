// The demo playback keys and the two developer dialogs, driven by window messages.
#include "WindowFixture.h"

#include "ovraappframework/app/DevDialog.h"
#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/ScrollbarWidget.h"
#include "platform/win32/Registry.h"
#include "platform/win32/VirtualKeys.h"

#include <climits>
#include <memory>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Test app whose SetMusicVolume counts each call in mMusicSets before handing the volume to
// OvraAppBase. Its MakeWindow calls OvraAppBase's version by qualified name, which skips TestApp's
// own MakeWindow, so Init in DevDialogTest creates its window through the base class.
class ControlsApp : public TestApp
{
public:
    int mMusicSets = 0;
    void MakeWindow() override { OvraAppBase::MakeWindow(); }
    void SetMusicVolume(double theVolume) override
    {
        ++mMusicSets;
        OvraAppBase::SetMusicVolume(theVolume);
    }
};

TEST_F(AppTest, PlaybackKeysSteerSpeedPauseStepAndSeek)
{
    ControlsApp anApp;
    anApp.mDemoEndUpdate = 100000;
    anApp.mUpdateCount = 500;

    // Whatever '-' sets, the following '+' must land on exactly 1.0. A second '+' then adds 0.5,
    // and '=' returns the speed to 1.0.
    anApp.DemoPlaybackKey('-');
    anApp.DemoPlaybackKey('+');
    EXPECT_DOUBLE_EQ(anApp.mClockSpeed, 1.0);
    anApp.DemoPlaybackKey('+');
    EXPECT_DOUBLE_EQ(anApp.mClockSpeed, 1.5);
    anApp.DemoPlaybackKey('=');
    EXPECT_EQ(anApp.mClockSpeed, 1.0);

    // Digit keys seek a fixed distance before mDemoEndUpdate. With the end at 100000, '0' targets
    // the end itself and '4' goes 12000 updates back, two minutes at the 100 updates per second
    // implied by the next test's comment. '5' goes back 9000, '6' 6000, '7' 3000, '8' 1000 and '9'
    // 500.
    struct Case
    {
        char mKey;
        int mTarget;
    } kCases[] = {{'0', 100000}, {'4', 88000}, {'5', 91000}, {'6', 94000},
                  {'7', 97000},  {'8', 99000}, {'9', 99500}};
    for (const Case& aCase : kCases)
    {
        anApp.DemoPlaybackKey(aCase.mKey);
        EXPECT_EQ(anApp.mDemoSeekTarget, aCase.mTarget) << aCase.mKey;
    }

    anApp.mDemoSeekTarget = 0;
    // 'n' aims one update past mUpdateCount, 500 + 1 = 501, and turns on single stepping. The
    // target is cleared first, so 501 can only come from this key.
    anApp.DemoPlaybackKey('n');
    EXPECT_EQ(anApp.mDemoSeekTarget, 501);
    EXPECT_TRUE(anApp.mDemoSingleStep);
    anApp.DemoPlaybackKey('M');
    EXPECT_TRUE(anApp.mDemoSeekToMarker);

    // The accumulator is primed to 37 and the clock moved 1234 ticks, so pausing must visibly
    // reset both. mLastTimeCheck becomes the current time, START_TICK + 1234, and mUpdateFTimeAcc
    // drops to 0.
    anApp.mUpdateFTimeAcc = 37.0;
    mClock.Advance(1234);
    anApp.DemoPlaybackKey('p');
    EXPECT_TRUE(anApp.mPaused);
    EXPECT_EQ(anApp.mLastTimeCheck, START_TICK + 1234);
    EXPECT_EQ(anApp.mUpdateFTimeAcc, 0.0);
    // 'P' turns the same pause flag back off, so upper and lower case both toggle it.
    anApp.DemoPlaybackKey('P');
    EXPECT_FALSE(anApp.mPaused);

    // Other characters do nothing.
    anApp.DemoPlaybackKey('x');
    EXPECT_EQ(anApp.mDemoSeekTarget, 501);
    EXPECT_EQ(anApp.mClockSpeed, 1.0);
}

TEST_F(AppTest, SeekingTwoMinutesBackInAShorterDemoRunsNoUpdate)
{
    ControlsApp anApp;
    anApp.mDemoPlaying = true;
    anApp.mDemoEndUpdate = 5000; // 50 seconds
    anApp.mUpdateCount = 100;
    anApp.mLastDemoUpdateCnt = 100000;
    // In a 5000-update demo, '4' targets 5000 - 12000 = -7000, and the paused Process call must
    // leave mUpdateCount at 100.
    anApp.DemoPlaybackKey('4');
    anApp.mPaused = true;
    anApp.Process(false);
    EXPECT_EQ(anApp.mUpdateCount, 100);
    // The same key in a long demo does seek.
    anApp.mDemoEndUpdate = 12110;
    // With the end at 12110 the same key targets 12110 - 12000 = 110. Process then advances the
    // count from 100 to exactly 110, even though mPaused is still set.
    anApp.DemoPlaybackKey('4');
    anApp.mLoadingCompleteHandled = anApp.mDemoLoadingDone;
    anApp.Process(false);
    EXPECT_EQ(anApp.mUpdateCount, 110);
    anApp.mDemoPlaying = false;
}

TEST_F(AppTest, SoundKeyTwiceRestoresBothVolumes)
{
    ControlsApp anApp;
    anApp.mMusicVolume = 0.6;
    anApp.mSfxVolume = 0.3;
    // 's' and 'S' act alike: the first press zeroes both volumes and the second restores the 0.6
    // and 0.3 saved before it.
    anApp.DemoPlaybackKey('s');
    EXPECT_EQ(anApp.GetMusicVolume(), 0.0);
    EXPECT_EQ(anApp.GetSfxVolume(), 0.0);
    anApp.DemoPlaybackKey('S');
    EXPECT_EQ(anApp.GetMusicVolume(), 0.6);
    EXPECT_EQ(anApp.GetSfxVolume(), 0.3);
    // Each volume on its own: music already off comes back to what was saved.
    anApp.SetMusicVolume(0.0);
    // The same press zeroes the sfx volume, still 0.3 here, so one key press can turn one volume
    // on and the other off.
    anApp.DemoPlaybackKey('s');
    EXPECT_EQ(anApp.GetMusicVolume(), 0.6);
    EXPECT_EQ(anApp.GetSfxVolume(), 0.0);
}

// The dialogs on a real window; input arrives as posted window messages.
class DevDialogTest : public WindowEnvTest
{
protected:
    // StoredJumpTime reads the jump dialog's remembered text from this path, so it has to match
    // the mRegistryKey the app is given in SetUp.
    static constexpr const char* KEY = "SOFTWARE\\Ostrel\\DevDialog";
    std::unique_ptr<ControlsApp> mApp;
    // Full-window widget that holds focus. Its mLog must stay empty, which shows that input meant
    // for a dialog never reached the game.
    LoggingWidget mGame;

    void SetUp() override
    {
        WindowEnvTest::SetUp();
        HKEY aKey = nullptr;
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_CURRENT_USER, KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &aKey, nullptr),
            ERROR_SUCCESS);
        RegCloseKey(aKey);
        mApp = std::make_unique<ControlsApp>();
        mApp->mKeepWorkingDir = true;
        mApp->mRegistryKey = "Ostrel\\DevDialog";
        mApp->mWidth = 800;
        mApp->mHeight = 600;
        mApp->mWindowed = true;
        mApp->Init();
        mGame.Resize(0, 0, 800, 600);
        mApp->mWidgetManager->AddWidget(&mGame);
        mApp->mWidgetManager->SetFocus(&mGame);
        // Messages from window creation are processed and then cleared along with the log, so
        // later expectations see only what each test posts.
        mApp->ProcessMessages();
        mApp->mDeferredMessages.clear();
        mGame.mLog.clear();
        // Every dialog test starts 1000 updates into a 100000-update demo.
        mApp->mDemoEndUpdate = 100000;
        mApp->mUpdateCount = 1000;
    }

    void TearDown() override
    {
        // mApp is still null when an ASSERT in SetUp returned before the app was made. Otherwise
        // the game widget is removed before the app is destroyed, so the manager keeps no pointer
        // to it.
        if (mApp)
            mApp->mWidgetManager->RemoveWidget(&mGame);
        mApp.reset();
        RegDeleteKeyA(HKEY_CURRENT_USER, KEY);
        WindowEnvTest::TearDown();
    }

    // Messages are queued, not sent, so they wait until a dialog's message loop or ProcessMessages
    // takes them. Tests therefore post all input first and then open the dialog.
    void Post(UINT theMessage, WPARAM theWParam = 0, LPARAM theLParam = 0)
    {
        PostMessageA(mApp->mHWnd, theMessage, theWParam, theLParam);
    }
    void Type(const std::string& theText)
    {
        // Each char passes through unsigned char, so bytes above 127 do not sign-extend into a
        // huge WPARAM.
        for (char c : theText)
            Post(WM_CHAR, static_cast<unsigned char>(c));
    }
    void Enter() { Post(WM_KEYDOWN, VK_RETURN); }

    std::string StoredJumpTime()
    {
        HKEY aKey = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, KEY, 0, KEY_READ, &aKey) != ERROR_SUCCESS)
            return "<no key>";
        char aText[1000] = {};
        DWORD aSize = sizeof(aText);
        DWORD aType = 0;
        LSTATUS aStatus =
            RegQueryValueExA(aKey, "DemoJumpTime", nullptr, &aType, reinterpret_cast<BYTE*>(aText), &aSize);
        RegCloseKey(aKey);
        return aStatus == ERROR_SUCCESS ? std::string(aText) : "<none>";
    }
};

TEST_F(DevDialogTest, JumpToTimeSeeksBeforeTheEndAndRemembersTheText)
{
    // The target is mDemoEndUpdate - 100 * seconds - 100. "0:10" is 10 s, giving 100000 - 1000 -
    // 100. "1:30" and plain "90" both mean 90 s, and "abc" counts as 0 s. "1:0:0" is 3600 s,
    // giving the negative target 100000 - 360100.
    struct Case
    {
        const char* mText;
        int mTarget;
    } kCases[] = {
        {"0:10", 100000 - 1100}, {"1:30", 100000 - 9100},    {"90", 100000 - 9100},
        {"abc", 100000 - 100},   {"1:0:0", 100000 - 360100},
    };
    for (const Case& aCase : kCases)
    {
        mApp->mDemoSeekTarget = 0;
        // Typing replaces the remembered text, which opens selected.
        Type(aCase.mText);
        Enter();
        EXPECT_EQ(mApp->DemoJumpToTimeDialog(), 0);
        EXPECT_EQ(mApp->mDemoSeekTarget, aCase.mTarget) << aCase.mText;
        EXPECT_EQ(StoredJumpTime(), aCase.mText);
    }
    // The remembered text comes back as it was: Enter alone takes it again.
    mApp->mDemoSeekTarget = 0;
    Enter();
    EXPECT_EQ(mApp->DemoJumpToTimeDialog(), 0);
    EXPECT_EQ(mApp->mDemoSeekTarget, 100000 - 360100);
}

TEST_F(DevDialogTest, InPlaybackTheKeyJOpensTheDialogFromTheWindowProcedure)
{
    mApp->mDemoPlaying = true;
    // The 'j' reaches the window procedure, which opens the jump dialog during playback. The
    // remaining characters and Enter are taken by that dialog, and the empty game log shows that
    // none of them, not even the 'j', reached the focused widget.
    Type("j0:10");
    Enter();
    mApp->ProcessMessages();
    mApp->mDemoPlaying = false;
    EXPECT_EQ(mApp->mDemoSeekTarget, 100000 - 1100);
    EXPECT_EQ(StoredJumpTime(), "0:10");
    EXPECT_TRUE(mGame.mLog.empty());
}

TEST_F(DevDialogTest, HugeTimesSeekNowhere)
{
    // Each text holds more seconds than an int can, whether through a long digit run, a huge first
    // field or many fields of sixty. The target then comes out as INT_MIN.
    for (const char* aText : {"99999999999999999999", "2147483647:59", "1:1:1:1:1:1:1:1:1:1:1:1:1:1"})
    {
        mApp->mDemoSeekTarget = 0;
        Type(aText);
        Enter();
        EXPECT_EQ(mApp->DemoJumpToTimeDialog(), 0);
        EXPECT_EQ(mApp->mDemoSeekTarget, INT_MIN) << aText;
    }
}

TEST_F(DevDialogTest, CancelEscapeAndCloseLeaveTheTargetAndTheGameUntouched)
{
    // "Cancel" clicked: the button's middle, in window coordinates.
    JumpToTimeDialog aLayout;
    // The button's position is relative to the dialog, so the dialog's own origin is added. A
    // default-built JumpToTimeDialog supplies the layout the shown dialog is expected to share.
    int x = aLayout.mX + aLayout.mCancel->mX + aLayout.mCancel->mWidth / 2;
    int y = aLayout.mY + aLayout.mCancel->mY + aLayout.mCancel->mHeight / 2;
    // Each way out is preceded by a typed character, so a stored text or a changed target would
    // show if any of them accepted the input.
    Type("5");
    Post(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Post(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    EXPECT_EQ(mApp->DemoJumpToTimeDialog(), 0);

    Type("7");
    Post(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(mApp->DemoJumpToTimeDialog(), 0);

    // WM_CLOSE is taken by the marker list dialog, which ends on it as the jump dialog ends on
    // Cancel and on Escape.
    Type("8");
    Post(WM_CLOSE);
    // The clock is read just before the last dialog, which must stay open for at least mStepMillis
    // before the close message ends it.
    uint32_t aStart = timeGetTime();
    EXPECT_EQ(mApp->DemoMarkerListDialog(), 0);

    // Neither dialog stored text or moved the target. The update count still at 1000 shows that no
    // game update ran while they were open.
    EXPECT_EQ(mApp->mDemoSeekTarget, 0);
    EXPECT_EQ(StoredJumpTime(), "<none>");
    // The dialog drew and presented each pass while the game stood still.
    EXPECT_EQ(mApp->mUpdateCount, 1000);
    EXPECT_TRUE(mGame.mLog.empty());
    EXPECT_TRUE(mApp->mDeferredMessages.empty());
    EXPECT_FALSE(mApp->mInPopup);
    EXPECT_FALSE(mApp->mShuttingDown);
    EXPECT_GE(timeGetTime() - aStart, static_cast<uint32_t>(mApp->mStepMillis));
    EXPECT_FALSE(mApp->mPresentTicks.empty());
}

TEST_F(DevDialogTest, ShutdownEndsTheDialog)
{
    // Once the app is shut down, the dialog returns 0 with no message posted to end it.
    mApp->Shutdown();
    EXPECT_EQ(mApp->DemoJumpToTimeDialog(), 0);
}

TEST_F(AppTest, DialogsNeedAWindow)
{
    ControlsApp anApp;
    // Without Init there is no window, and both dialogs return -1 instead of 0.
    EXPECT_EQ(anApp.DemoJumpToTimeDialog(), -1);
    EXPECT_EQ(anApp.DemoMarkerListDialog(), -1);
}

TEST_F(DevDialogTest, MarkerListOffersLaterMarkersAndADoubleClickSeeks)
{
    // mUpdateCount is 1000 from SetUp. "now" at exactly 1000 is left out along with "start" at
    // 500, so a marker must lie strictly after the current update to be listed.
    mApp->mDemoMarkers = {{"start", 500}, {"now", 1000}, {"shop", 2000}, {"end", 6100}};
    // Row theRow's middle, in window coordinates.
    MarkerListDialog aLayout;
    ListWidget* aList = aLayout.mList;
    // The click lands 20 pixels in and halfway down row theRow: list origin, plus a 4-pixel top
    // inset, plus theRow font heights. The five messages follow the order of a double click.
    auto DoubleClickRow = [&](int theRow)
    {
        int x = aLayout.mX + aList->mX + 20;
        int y =
            aLayout.mY + aList->mY + 4 + aList->mFont->GetHeight() * theRow + aList->mFont->GetHeight() / 2;
        Post(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        Post(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Post(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
        Post(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };

    // Only "shop" and "end" are listed: the second row is "end".
    DoubleClickRow(1);
    EXPECT_EQ(mApp->DemoMarkerListDialog(), 0);
    // A picked marker seeks to its own update, 6100, with no offset, unlike the jump dialog's
    // extra 100.
    EXPECT_EQ(mApp->mDemoSeekTarget, 6100);

    mApp->mDemoSeekTarget = 0;
    DoubleClickRow(0);
    EXPECT_EQ(mApp->DemoMarkerListDialog(), 0);
    EXPECT_EQ(mApp->mDemoSeekTarget, 2000);

    // A third row does not exist: the double click picks nothing and Escape leaves.
    mApp->mDemoSeekTarget = 0;
    DoubleClickRow(2);
    Post(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(mApp->DemoMarkerListDialog(), 0);
    EXPECT_EQ(mApp->mDemoSeekTarget, 0);
}

TEST_F(AppTest, MarkerListFillsTheClientAreaLessTenPixels)
{
    // A default dialog has no lines and is 200 * 6 / 4 = 300 pixels plus two frames wide. Its
    // client area is 200 * 13 / 8 = 325 high. List and scrollbar keep a 10-pixel margin on each
    // side, so the list is 325 - 20 = 305 high.
    MarkerListDialog aDialog;
    EXPECT_EQ(aDialog.mList->GetLineCount(), 0);
    EXPECT_EQ(aDialog.mWidth, 200 * 6 / 4 + 2 * DevDialog::FRAME);
    TRectangle<int> aClient = aDialog.GetClientRect();
    EXPECT_EQ(aClient.mHeight, 200 * 13 / 8);
    EXPECT_EQ(aDialog.mList->mX, aClient.mX + 10);
    EXPECT_EQ(aDialog.mList->mY, aClient.mY + 10);
    EXPECT_EQ(aDialog.mScrollbar->mX + aDialog.mScrollbar->mWidth, aClient.mX + aClient.mWidth - 10);
    EXPECT_EQ(aDialog.mList->mHeight, aClient.mHeight - 20);
}
} // namespace
