// Screen-saver mode: the window procedure's filter that closes the saver on input, and the
// windowed game resting while the system's screen saver runs, through the whole loop.
#include "WindowFixture.h"

#include "platform/win32/VirtualKeys.h"

using namespace Ovra;
using namespace ovratest;

namespace
{
class ScreenSaverModeTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        OvraAppBase::ResetScreenSaverFilter();
        POINT aStart = {100, 100};
        platform::SetFakeCursorPos(&aStart);
        mApp->mIsScreenSaver = true;
        StartApp();
    }
    void TearDown() override
    {
        OvraAppBase::ResetScreenSaverFilter();
        WindowTest::TearDown();
    }

    LRESULT MoveTo(int x, int y)
    {
        POINT aPoint = {x, y};
        platform::SetFakeCursorPos(&aPoint);
        return Send(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }

    // Whether the saver asked its window to close (a WM_CLOSE posted), which shuts it down.
    bool Closed()
    {
        Drain();
        return mApp->mShuttingDown;
    }
};

TEST_F(ScreenSaverModeTest, ThreeMovesAreSwallowedTheFourthCloses)
{
    EXPECT_EQ(MoveTo(100, 100), 0) << "no move: not counted";
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_EQ(MoveTo(100 + i, 100), 0);
        EXPECT_EQ(MoveTo(100 + i, 100), 0) << "the same place again: not counted";
        EXPECT_TRUE(Queued().empty()) << i;
    }
    EXPECT_FALSE(Closed());
    MoveTo(200, 100);
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(mApp->mClosedByUser);
}

TEST_F(ScreenSaverModeTest, SystemCommandsThatWouldLeaveAreSwallowed)
{
    for (WPARAM aCommand : {SC_SCREENSAVE, SC_CLOSE, SC_NEXTWINDOW, SC_PREVWINDOW})
    {
        DefaultProcessed().clear();
        EXPECT_EQ(Send(WM_SYSCOMMAND, aCommand), 0);
        EXPECT_FALSE(ReachedDefault(WM_SYSCOMMAND)) << aCommand;
    }
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_FALSE(Closed()) << "activation is no closing request";
}

TEST_F(ScreenSaverModeTest, ClosingRequests)
{
    struct Case
    {
        UINT mMessage;
        WPARAM mWParam;
    } kCases[] = {{WM_KEYDOWN, 'A'},   {WM_SYSKEYDOWN, VK_MENU}, {WM_LBUTTONDOWN, 0},
                  {WM_RBUTTONDOWN, 0}, {WM_MBUTTONDOWN, 0},      {WM_ACTIVATEAPP, 0},
                  {WM_ACTIVATE, 0},    {WM_NCACTIVATE, 0},       {WM_CLOSE, 0}};
    for (const Case& aCase : kCases)
    {
        OvraAppBase::ResetScreenSaverFilter();
        NewApp();
        mApp->mIsScreenSaver = true;
        StartApp();
        Send(aCase.mMessage, aCase.mWParam);
        EXPECT_TRUE(Closed()) << aCase.mMessage;
    }
}

TEST_F(ScreenSaverModeTest, WithinASecondOfMonitorPowerOnlyDeliberateInputCloses)
{
    mApp->mAllowMonitorPowersave = false;
    Send(WM_SYSCOMMAND, SC_MONITORPOWER, 2);
    for (int i = 1; i <= 5; ++i)
        MoveTo(100 + 10 * i, 100);
    Send(WM_NCACTIVATE, 0);
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_FALSE(Closed());

    mClock.Advance(999);
    Send(WM_KEYDOWN, VK_SPACE);
    EXPECT_TRUE(Closed());
}

TEST_F(ScreenSaverModeTest, AMoveASecondAfterMonitorPowerCloses)
{
    Send(WM_SYSCOMMAND, SC_MONITORPOWER, 2);
    for (int i = 1; i <= 4; ++i)
        MoveTo(100 + 10 * i, 100);
    EXPECT_FALSE(Closed());
    mClock.Advance(1000);
    MoveTo(300, 300);
    EXPECT_TRUE(Closed());
}

// The system's screen saver over the windowed game, through the main loop: 60 s time-out.
class ScreenSaverLoopTest : public WindowTest
{
protected:
    // Loop steps until theEnd; time moves by a millisecond a step, as it does while a resting
    // loop spins.
    void RunTo(uint32_t theEnd)
    {
        while (static_cast<int32_t>(timeGetTime() - theEnd) < 0)
        {
            mApp->LoopStep(nullptr);
            mClock.Advance(1);
        }
    }

    void TearDown() override
    {
        platform::SetScreenSaverSettings(platform::ScreenSaverSettings());
        gScreenSaverRunning = false;
        WindowTest::TearDown();
    }
};

TEST_F(ScreenSaverLoopTest, TheGameRestsFiftyEightSecondsAfterTheLastInputThenRepaintsFully)
{
    platform::ScreenSaverSettings aSettings;
    aSettings.mEnabled = true;
    aSettings.mTimeoutSeconds = 60;
    platform::SetScreenSaverSettings(aSettings);
    StartApp();
    mApp->mLoadingCompleteHandled = true;
    uint32_t aLastInput = timeGetTime();
    platform::SetLastInputTick(aLastInput);

    RunTo(aLastInput + 57000);
    EXPECT_FALSE(gScreenSaverRunning);
    RunTo(aLastInput + 60000);
    ASSERT_TRUE(gScreenSaverRunning);

    // Resting: neither updates nor presents.
    int anUpdates = mApp->mUpdateCount;
    size_t aPresents = mApp->mPresentTicks.size();
    RunTo(aLastInput + 90000);
    EXPECT_EQ(mApp->mUpdateCount, anUpdates);
    EXPECT_EQ(mApp->mPresentTicks.size(), aPresents);

    // Input after the saver has gone: the game goes on.
    platform::SetLastInputTick(timeGetTime());
    RunTo(aLastInput + 92000);
    EXPECT_FALSE(gScreenSaverRunning);
    EXPECT_GT(mApp->mUpdateCount, anUpdates);
    EXPECT_GT(mApp->mPresentTicks.size(), aPresents);
}
} // namespace
