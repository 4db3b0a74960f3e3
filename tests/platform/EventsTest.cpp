/*
 * Checks the event emulation: an auto-reset event lets one wait through per SetEvent, and a
 * manual-reset one stays signalled until ResetEvent. Closed or null handles make every call fail,
 * and an INFINITE wait returns once another thread signals.
 */
#include "platform/win32/Events.h"
#include "platform/win32/Files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(EventsTest, AutoResetEventsWakeOneWaitManualOnesStaySet)
{
    HANDLE anAuto = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE aManual = CreateEventA(nullptr, TRUE, TRUE, "named");
    ASSERT_NE(anAuto, nullptr);

    // A new auto-reset event starts unsignalled, so a zero timeout returns at once; the wait after
    // SetEvent consumes the signal.
    EXPECT_EQ(WaitForSingleObject(anAuto, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(SetEvent(anAuto));
    EXPECT_EQ(WaitForSingleObject(anAuto, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(anAuto, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // Created signalled and manual-reset, the event passes both waits untouched, so even INFINITE
    // returns immediately.
    EXPECT_EQ(WaitForSingleObject(aManual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(aManual, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(ResetEvent(aManual));
    EXPECT_EQ(WaitForSingleObject(aManual, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    EXPECT_TRUE(CloseHandle(anAuto));
    EXPECT_TRUE(CloseHandle(aManual));
    // After its close the handle value is unknown, so a second close, a wait and SetEvent all
    // fail.
    EXPECT_FALSE(CloseHandle(anAuto));
    EXPECT_EQ(WaitForSingleObject(anAuto, 0), static_cast<DWORD>(WAIT_FAILED));
    EXPECT_FALSE(SetEvent(anAuto));
    EXPECT_FALSE(ResetEvent(nullptr));
}

TEST(EventsTest, AnEndlessWaitReturnsWhenAnotherThreadSetsTheEvent)
{
    HANDLE anEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<bool> aWaiting{false};
    std::thread aSetter([&] {
        while (!aWaiting)
            std::this_thread::yield();
        SetEvent(anEvent);
    });
    // Whether SetEvent lands before or after this wait starts, the auto-reset event holds the
    // signal until one wait consumes it, so the check after join sees it unsignalled.
    aWaiting = true;
    EXPECT_EQ(WaitForSingleObject(anEvent, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    aSetter.join();
    EXPECT_EQ(WaitForSingleObject(anEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(anEvent);
}
