/*
 * Tests a crash-report dialog machine that models its windows and controls as data and is driven
 * by direct calls instead of a message loop. Press and Close act on controls and windows, Poll
 * feeds in an upload result code, Tick advances the waiting text once per call, and
 * AnswerConnectionFailed answers the failure box. Work the machine needs done elsewhere, such as
 * starting, resetting or aborting an upload, is queued as actions that TakeActions returns and
 * clears. The tests follow the error window, then Error Details, then the progress window, with
 * IsDone and IsDebugRequested as the outcomes.
 */
#include "ovraappframework/crash/CrashDialogMachine.h"

#include <gtest/gtest.h>

using Ovra::CrashControlId;
using Ovra::CrashDialogMachine;
using Ovra::CrashRect;
using Ovra::CrashWindowId;
using Action = CrashDialogMachine::Action;

namespace
{
// One expected button: its id, caption, rectangle as x, y, width and height, and enabled flag.
struct ButtonRow
{
    CrashControlId mId;
    const char* mText;
    CrashRect mRect;
    bool mEnabled;
};

// Compares the window's buttons, in mControls order, with theRow; other kinds of control are
// ignored. The size ASSERT returns before the loop could index past the end of either list.
void ExpectButtons(const Ovra::CrashWindow& theWindow, const std::vector<ButtonRow>& theRow)
{
    std::vector<const Ovra::CrashControl*> aButtons;
    for (const Ovra::CrashControl& aControl : theWindow.mControls)
        if (aControl.mKind == Ovra::CrashControlKind::BUTTON)
            aButtons.push_back(&aControl);
    ASSERT_EQ(aButtons.size(), theRow.size());
    for (size_t i = 0; i < theRow.size(); ++i)
    {
        SCOPED_TRACE(theRow[i].mText);
        EXPECT_EQ(aButtons[i]->mId, theRow[i].mId);
        EXPECT_EQ(aButtons[i]->mText, theRow[i].mText);
        EXPECT_EQ(aButtons[i]->mRect, theRow[i].mRect);
        EXPECT_EQ(aButtons[i]->mEnabled, theRow[i].mEnabled);
    }
}

// A machine in the progress window, upload started.
CrashDialogMachine Submitting(const std::string& theUserText = "")
{
    // A host is given and both flags are true, so Send Report is present and enabled.
    CrashDialogMachine aMachine("report", "example.org", true, true);
    aMachine.Press(CrashControlId::SEND_REPORT);
    aMachine.SetUserText(theUserText);
    aMachine.Press(CrashControlId::CONTINUE);
    // Taking the actions here empties the queue, so each caller starts with no pending actions.
    EXPECT_EQ(aMachine.TakeActions(), std::vector<Action>{CrashDialogMachine::ACTION_START_UPLOAD});
    return aMachine;
}
} // namespace

TEST(CrashDialogMachineTest, ErrorWindowLayout)
{
    const CrashControlId SEND = CrashControlId::SEND_REPORT, DEBUG = CrashControlId::DEBUG,
                         CLOSE = CrashControlId::CLOSE_NOW;
    // Send Report appears only when there is a host and submitting is allowed. Without an
    // application it is still shown but disabled, as is Debug, while Close Now stays enabled in
    // every case.
    struct Case
    {
        const char* mName;
        std::string mHost;
        bool mAllowSubmit;
        bool mHasApp;
        std::vector<ButtonRow> mRow;
    } CASES[] = {
        {"no host",
         "",
         true,
         true,
         {{DEBUG, "Debug", {8, 268, 188, 24}, true}, {CLOSE, "Close Now", {204, 268, 188, 24}, true}}},
        {"host and application",
         "example.org",
         true,
         true,
         {{SEND, "Send Report", {8, 268, 122, 24}, true},
          {DEBUG, "Debug", {138, 268, 122, 24}, true},
          {CLOSE, "Close Now", {268, 268, 122, 24}, true}}},
        {"host without application",
         "example.org",
         true,
         false,
         {{SEND, "Send Report", {8, 268, 122, 24}, false},
          {DEBUG, "Debug", {138, 268, 122, 24}, false},
          {CLOSE, "Close Now", {268, 268, 122, 24}, true}}},
        {"host but submitting not allowed",
         "example.org",
         false,
         true,
         {{DEBUG, "Debug", {8, 268, 188, 24}, true}, {CLOSE, "Close Now", {204, 268, 188, 24}, true}}},
    };
    // The client width of 400, less 8 on each side, leaves 384. Three buttons get 122 each with
    // 8-pixel gaps, at x 8, 138 and 268. Two buttons get 188 each, at x 8 and 204, the second
    // ending at 392.
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        CrashDialogMachine aMachine("the report", aCase.mHost, aCase.mAllowSubmit, aCase.mHasApp);
        ASSERT_EQ(aMachine.GetWindows().size(), 1u);
        const Ovra::CrashWindow& aWindow = aMachine.GetWindows()[0];
        EXPECT_EQ(aWindow.mTitle, "Fatal Error!");
        EXPECT_EQ(aWindow.mClass, "SEHWindow");
        EXPECT_EQ((CrashRect{aWindow.mX, aWindow.mY, aWindow.mClientWidth, aWindow.mClientHeight}),
                  (CrashRect{64, 64, 400, 300}));
        EXPECT_EQ(aWindow.Find(CrashControlId::HEADER)->mRect, (CrashRect{8, 8, 384, 84}));
        EXPECT_EQ(aWindow.Find(CrashControlId::HEADER)->mText, "An unexpected error has occured!");
        EXPECT_EQ(aWindow.Find(CrashControlId::REPORT)->mRect, (CrashRect{8, 92, 384, 168}));
        EXPECT_EQ(aWindow.Find(CrashControlId::REPORT)->mText, "the report");
        EXPECT_EQ(aWindow.Find(CrashControlId::REPORT)->mFont.mFace, "Courier New");
        ExpectButtons(aWindow, aCase.mRow);
    }
}

TEST(CrashDialogMachineTest, WaysOutOfTheFirstTwoWindows)
{
    // DEBUG and DISABLED_DEBUG press the same button; they differ only in what each case expects.
    enum Step
    {
        SEND,
        CLOSE_NOW,
        DEBUG,
        CLOSE_ERROR,
        ABORT_DETAILS,
        CLOSE_DETAILS,
        DISABLED_DEBUG,
    };
    // The last case shows that once Send Report hides the error window, neither its Close Now
    // button nor its close box ends the machine.
    struct Case
    {
        const char* mName;
        bool mHasApp;
        std::vector<Step> mSteps;
        bool mDone;
        bool mDebug;
    } CASES[] = {
        {"Close Now", true, {CLOSE_NOW}, true, false},
        {"close box", true, {CLOSE_ERROR}, true, false},
        {"Debug", true, {DEBUG}, true, true},
        {"Debug disabled without application", false, {DISABLED_DEBUG}, false, false},
        {"Abort in Error Details", true, {SEND, ABORT_DETAILS}, true, false},
        {"closing Error Details", true, {SEND, CLOSE_DETAILS}, true, false},
        {"hidden Fatal Error! ignores its buttons", true, {SEND, CLOSE_NOW, CLOSE_ERROR}, false, false},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        CrashDialogMachine aMachine("report", "example.org", true, aCase.mHasApp);
        for (Step aStep : aCase.mSteps)
        {
            switch (aStep)
            {
            case SEND:
                aMachine.Press(CrashControlId::SEND_REPORT);
                break;
            case CLOSE_NOW:
                aMachine.Press(CrashControlId::CLOSE_NOW);
                break;
            case DEBUG:
            case DISABLED_DEBUG:
                aMachine.Press(CrashControlId::DEBUG);
                break;
            case CLOSE_ERROR:
                aMachine.Close(CrashWindowId::ERROR_WINDOW);
                break;
            case ABORT_DETAILS:
                aMachine.Press(CrashControlId::ABORT);
                break;
            case CLOSE_DETAILS:
                aMachine.Close(CrashWindowId::SUBMIT_INFO);
                break;
            }
        }
        EXPECT_EQ(aMachine.IsDone(), aCase.mDone);
        EXPECT_EQ(aMachine.IsDebugRequested(), aCase.mDebug);
        // None of these ways out queues an action. A debug request shows only through
        // IsDebugRequested.
        EXPECT_TRUE(aMachine.TakeActions().empty());
    }
}

TEST(CrashDialogMachineTest, SendReportOpensErrorDetailsThenProgress)
{
    CrashDialogMachine aMachine("report", "example.org", true, true);
    aMachine.Press(CrashControlId::SEND_REPORT);
    // Send Report hides the error window rather than removing it, and moves the focus to the user
    // text box in Error Details.
    EXPECT_FALSE(aMachine.FindWindow(CrashWindowId::ERROR_WINDOW)->mVisible);
    const Ovra::CrashWindow* aDetails = aMachine.FindWindow(CrashWindowId::SUBMIT_INFO);
    ASSERT_NE(aDetails, nullptr);
    EXPECT_EQ(aDetails->mTitle, "Error Details");
    EXPECT_EQ((CrashRect{aDetails->mX, aDetails->mY, aDetails->mClientWidth, aDetails->mClientHeight}),
              (CrashRect{80, 80, 400, 300}));
    ASSERT_NE(aMachine.GetFocus(), nullptr);
    EXPECT_EQ(aMachine.GetFocus()->mId, CrashControlId::USER_TEXT);
    ExpectButtons(*aDetails, {{CrashControlId::CONTINUE, "Continue", {8, 268, 188, 24}, true},
                              {CrashControlId::ABORT, "Abort", {204, 268, 188, 24}, true}});

    // Longer text is cut at 8191 characters, so 9000 x's keep only 8191.
    aMachine.SetUserText(std::string(9000, 'x'));
    EXPECT_EQ(aMachine.GetUserText().size(), 8191u);
    // CR LF line breaks pass into the submitted text unchanged.
    aMachine.SetUserText("It froze\r\nat the shop");
    aMachine.Press(CrashControlId::CONTINUE);
    EXPECT_EQ(aMachine.GetSubmittedUserText(), "It froze\r\nat the shop");
    EXPECT_EQ(aMachine.TakeActions(), std::vector<Action>{CrashDialogMachine::ACTION_START_UPLOAD});
    // Continue hides Error Details, queues the upload start and opens the progress window, but the
    // machine is not done until a poll ends it.
    EXPECT_FALSE(aMachine.FindWindow(CrashWindowId::SUBMIT_INFO)->mVisible);
    const Ovra::CrashWindow* aProgress = aMachine.FindWindow(CrashWindowId::PROGRESS);
    ASSERT_NE(aProgress, nullptr);
    EXPECT_EQ(aProgress->mTitle, "Submitting Report");
    EXPECT_EQ((CrashRect{aProgress->mX, aProgress->mY, aProgress->mClientWidth, aProgress->mClientHeight}),
              (CrashRect{64, 64, 240, 64}));
    EXPECT_EQ(aProgress->Find(CrashControlId::STATUS)->mText, "Please Wait");
    EXPECT_EQ(aProgress->Find(CrashControlId::STATUS)->mRect, (CrashRect{24, 10, 224, 24}));
    EXPECT_EQ(aProgress->Find(CrashControlId::ABORT)->mRect, (CrashRect{72, 36, 96, 22}));
    EXPECT_FALSE(aMachine.IsDone());
}

TEST(CrashDialogMachineTest, PollReactsToEachResultCode)
{
    // The expected groups are as follows. Codes 1 and 2 keep waiting with nothing queued, and
    // codes 0 and 5 finish the machine. Every other code from 0 to 10 shows the connection-failed
    // box and queues a reset; for example, 4 gives the box plus ACTION_RESET.
    for (int aCode = 0; aCode <= 10; ++aCode)
    {
        SCOPED_TRACE(aCode);
        CrashDialogMachine aMachine = Submitting();
        aMachine.Poll(aCode);
        const bool isWaiting = aCode == 1 || aCode == 2;
        const bool isDone = aCode == 0 || aCode == 5;
        EXPECT_EQ(aMachine.IsDone(), isDone);
        EXPECT_EQ(aMachine.IsConnectionFailedShown(), !isWaiting && !isDone);
        EXPECT_EQ(aMachine.TakeActions(), isWaiting || isDone
                                              ? std::vector<Action>{}
                                              : std::vector<Action>{CrashDialogMachine::ACTION_RESET});
    }
}

TEST(CrashDialogMachineTest, ConnectionFailedRetryAndCancel)
{
    CrashDialogMachine aMachine = Submitting("text");
    aMachine.Poll(4);
    EXPECT_EQ(aMachine.TakeActions(), std::vector<Action>{CrashDialogMachine::ACTION_RESET});
    EXPECT_EQ(std::string(Ovra::CRASH_CONNECT_FAILED_TEXT), "Failed to connect to server.");
    // The box is modal, but the timers go on: the reset transfer answers 1.
    aMachine.Press(CrashControlId::ABORT);
    aMachine.Poll(1);
    aMachine.Tick();
    EXPECT_TRUE(aMachine.IsConnectionFailedShown());
    EXPECT_EQ(aMachine.GetStatusText(), "Please Wait .");
    EXPECT_TRUE(aMachine.TakeActions().empty());

    // A retry restarts the upload with the text that was first submitted. A second failure shows
    // the box again, and declining it ends the machine without a debug request.
    aMachine.AnswerConnectionFailed(true);
    EXPECT_EQ(aMachine.TakeActions(), std::vector<Action>{CrashDialogMachine::ACTION_START_UPLOAD});
    EXPECT_FALSE(aMachine.IsDone());
    EXPECT_EQ(aMachine.GetSubmittedUserText(), "text");
    aMachine.Poll(8);
    EXPECT_TRUE(aMachine.IsConnectionFailedShown());
    aMachine.AnswerConnectionFailed(false);
    EXPECT_TRUE(aMachine.IsDone());
    EXPECT_FALSE(aMachine.IsDebugRequested());
}

TEST(CrashDialogMachineTest, DotsCountSecondsModuloTen)
{
    CrashDialogMachine aMachine = Submitting();
    const std::pair<int, const char*> CASES[] = {{0, "Please Wait"},
                                                 {1, "Please Wait ."},
                                                 {9, "Please Wait . . . . . . . . ."},
                                                 {10, "Please Wait"},
                                                 {12, "Please Wait . ."}};
    // Ticks accumulate across cases, so each case adds only the difference. The number of dots is
    // the seconds modulo 10, each written as " .", so 12 seconds give two dots and 10 seconds give
    // none.
    int aTicks = 0;
    for (const auto& [aSeconds, aText] : CASES)
    {
        for (; aTicks < aSeconds; ++aTicks)
            aMachine.Tick();
        EXPECT_EQ(aMachine.FindWindow(CrashWindowId::PROGRESS)->Find(CrashControlId::STATUS)->mText, aText);
    }
}

TEST(CrashDialogMachineTest, AbortIsRememberedUntilThePoll)
{
    struct Case
    {
        const char* mName;
        bool mByCloseBox;
        int mCodeAtPoll; // 1: the upload thread's start reset the transfer, losing the abort
    } CASES[] = {
        {"Abort before the transfer started", false, 1},
        {"close box before the transfer started", true, 1},
        {"Abort while the transfer runs", false, 2},
        {"Abort after a failure came in", false, 9},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        CrashDialogMachine aMachine = Submitting();
        if (aCase.mByCloseBox)
            aMachine.Close(CrashWindowId::PROGRESS);
        else
            aMachine.Press(CrashControlId::ABORT);
        // An abort, whether by button or by close box, is queued at once but does not finish the
        // machine. The next Poll finishes it whatever the code. Even 9, which otherwise brings up
        // the failure box, then shows no box and queues nothing.
        EXPECT_EQ(aMachine.TakeActions(), std::vector<Action>{CrashDialogMachine::ACTION_ABORT});
        EXPECT_FALSE(aMachine.IsDone());
        aMachine.Poll(aCase.mCodeAtPoll);
        EXPECT_TRUE(aMachine.IsDone());
        EXPECT_FALSE(aMachine.IsConnectionFailedShown());
        EXPECT_TRUE(aMachine.TakeActions().empty());
    }
}
