// The application's window on a real X server (run under xvfb-run by CTest): a real
// window of the logical size and title, SDL input reaching the window procedure and the
// widgets, and a quit ending Start.
#include "tests/ovraappframework/app/WindowFixture.h"

#include "platform/ddraw/DDPresenter.h"
#include "platform/sdl/SdlEventSamples.h"

#include <cstdlib>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Skips the whole test when OVRA_SMOKE_NO_XVFB is set. Otherwise it uses AppTest's environment
// with freshly reset DDraw state.
class SmokeTest : public AppTest
{
protected:
    void SetUp() override
    {
        if (std::getenv("OVRA_SMOKE_NO_XVFB") != nullptr)
            GTEST_SKIP() << "xvfb-run was not found; install xvfb and xauth (scripts/install-deps.sh) to run the "
                            "window smoke test";
        AppTest::SetUp();
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule();
    }

    void TearDown() override
    {
        // gtest still runs TearDown after a skip in SetUp. Returning here avoids restoring state
        // that AppTest::SetUp never saved.
        if (std::getenv("OVRA_SMOKE_NO_XVFB") != nullptr)
            return;
        platform::ResetDDrawStandIn();
        AppTest::TearDown();
    }
};
} // namespace

TEST_F(SmokeTest, ARealWindowTakesInputAndQuitEndsStart)
{
    TempDir aWork(true);
    // Declared outside the application's scope so that it outlives the app. It is removed from the
    // widget manager before the app is destroyed.
    LoggingWidget aWidget;
    {
        WindowApp anApp;
        anApp.mKeepWorkingDir = true;
        anApp.mNoSoundNeeded = true;
        anApp.mTitle = "Ovra Smoke";
        anApp.mWidth = 800;
        anApp.mHeight = 600;
        anApp.mWindowed = true;
        anApp.Init();
        ASSERT_NE(anApp.mHWnd, nullptr);
        // Stops at once under any driver other than x11, so a run without a real display cannot
        // pass by accident.
        ASSERT_EQ(platform::GetVideoDriverName(), "x11") << "expected a real X server";
        SDL_Window* aWindow = platform::GetSdlWindow(anApp.mHWnd);
        ASSERT_NE(aWindow, nullptr);
        platform::DDPresenter* aPresenter = platform::FindPresenter(anApp.mHWnd);
        ASSERT_NE(aPresenter, nullptr);
        EXPECT_STREQ(aPresenter->GetDriverName(), "sdl");
        char aTitle[64];
        GetWindowTextA(anApp.mHWnd, aTitle, sizeof(aTitle));
        EXPECT_STREQ(aTitle, "Ovra Smoke");
        RECT aClient;
        GetClientRect(anApp.mHWnd, &aClient);
        EXPECT_EQ(aClient.right, 800);
        EXPECT_EQ(aClient.bottom, 600);

        aWidget.Resize(0, 0, 800, 600);
        anApp.mWidgetManager->AddWidget(&aWidget);
        anApp.mWidgetManager->SetFocus(&aWidget);

        // The events are queued before Start, so the loop Start runs handles them in order, and
        // the final quit ends that loop.
        ASSERT_TRUE(platform::PushSdlMotion(aWindow, 30, 40));
        ASSERT_TRUE(platform::PushSdlButton(aWindow, 1, true, 30, 40));
        ASSERT_TRUE(platform::PushSdlButton(aWindow, 1, false, 30, 40));
        ASSERT_TRUE(platform::PushSdlKey(aWindow, "A", true));
        ASSERT_TRUE(platform::PushSdlKey(aWindow, "A", false));
        ASSERT_TRUE(platform::PushSdlQuit());
        anApp.Start();

        EXPECT_TRUE(anApp.mClosedByUser);
        EXPECT_FALSE(anApp.mRunning);
        // Checks for the presence of each entry rather than comparing the whole log, so other
        // entries in it do not fail the test.
        auto aHas = [&](const std::string& theEntry) {
            return std::find(aWidget.mLog.begin(), aWidget.mLog.end(), theEntry) != aWidget.mLog.end();
        };
        EXPECT_TRUE(aHas("Down(30,40,1)"));
        EXPECT_TRUE(aHas("Up(30,40,1)"));
        // The "A" key arrives as 65, the character code of 'A'.
        EXPECT_TRUE(aHas("KeyDown(65)"));
        EXPECT_TRUE(aHas("KeyUp(65)"));
        anApp.mWidgetManager->RemoveWidget(&aWidget);
    }
}
