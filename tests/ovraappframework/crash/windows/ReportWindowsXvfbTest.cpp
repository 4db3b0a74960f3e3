// The reporter's windows on a virtual X server (run under xvfb-run by CTest), in the test
// process: the reporter's run function with a script of steps, one per pass of its loop,
// that reads the windows and pushes SDL input. The first window is kept as a PNG beside
// the test program.
#include "ovraappframework/crash/CrashReporterRun.h"
#include "ovraappframework/media/ImageLib.h"
#include "platform/crash/ReportWindows.h"
#include "platform/sdl/SdlEventSamples.h"
#include "platform/sdl/SdlTestWindow.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Time.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

using namespace Ovra;

// SDL's X11 driver unloads the X libraries it loaded when video stops, and what they still
// hold then looks leaked to the leak checker; a hidden window kept to the end of the process
// keeps them loaded.
platform::SdlTestWindow* gKeepVideo = nullptr;

namespace
{
// Window ids as plain ints, the form ReportWindows takes them in.
constexpr int ERROR_WINDOW = static_cast<int>(CrashWindowId::ERROR_WINDOW);
constexpr int SUBMIT_INFO = static_cast<int>(CrashWindowId::SUBMIT_INFO);
constexpr int PROGRESS = static_cast<int>(CrashWindowId::PROGRESS);

// A step returns true when done; false means it is called again at the next pass.
typedef std::function<bool(platform::ReportWindows&, const CrashDialogMachine&)> Step;

// Runs the steps in order, each in a pass of its own: a step that answers false is asked
// again at the next pass. The fake clock moves 20 ms a pass, the poll timer's period.
class Script
{
public:
    // The fake clock is installed for the Script's lifetime and cleared in the destructor, so only
    // one Script should exist at a time.
    explicit Script(std::vector<Step> theSteps) : mSteps(std::move(theSteps)) { platform::SetClock(&mClock); }
    ~Script() { platform::SetClock(nullptr); }

    int Run(const CrashHandOver& theHandOver)
    {
        // RunCrashReporter calls the lambda once per pass of its loop and returns the reporter's
        // exit code.
        return RunCrashReporter(
            theHandOver,
            [this](platform::ReportWindows& theWindows, const CrashDialogMachine& theMachine)
            {
                mClock.Advance(20);
                // 2000 passes, 40 seconds of fake time, is the limit: a step that never finishes
                // throws with its index instead of hanging the test.
                if (++mPasses > 2000)
                    throw std::runtime_error("stuck at step " + std::to_string(mNext));
                // Once every step has finished, passes go on without steps until the reporter ends
                // by itself.
                if (mNext < mSteps.size() && mSteps[mNext](theWindows, theMachine))
                    ++mNext;
            });
    }

    size_t StepsDone() const { return mNext; }

private:
    platform::FakeClock mClock;
    std::vector<Step> mSteps;
    size_t mNext = 0;
    int mPasses = 0;
};

bool Shown(platform::ReportWindows& theWindows, int theWindow)
{
    int aWidth = 0;
    int aHeight = 0;
    // A window counts as shown once GetPicture returns any pixels.
    return !theWindows.GetPicture(theWindow, &aWidth, &aHeight).empty();
}

void Click(platform::ReportWindows& theWindows, int theWindow, int theX, int theY)
{
    // The pointer is moved to the point first, then button 1 is pressed and released there. A
    // failed push ends the helper early through ASSERT.
    SDL_Window* aWindow = theWindows.GetSdlWindow(theWindow);
    ASSERT_TRUE(platform::PushSdlMotion(aWindow, theX, theY));
    ASSERT_TRUE(platform::PushSdlButton(aWindow, 1, true, theX, theY));
    ASSERT_TRUE(platform::PushSdlButton(aWindow, 1, false, theX, theY));
}

// A click on the middle of a button of the machine's window.
void ClickButton(platform::ReportWindows& theWindows, const CrashDialogMachine& theMachine,
                 CrashWindowId theWindow, CrashControlId theButton)
{
    // FindWindow is expected to find the window; a missing button fails the test instead of being
    // dereferenced.
    const CrashControl* aButton = theMachine.FindWindow(theWindow)->Find(theButton);
    ASSERT_NE(aButton, nullptr);
    // The button's centre, e.g. x 10 and width 80 give 50.
    Click(theWindows, static_cast<int>(theWindow), aButton->mRect.mX + aButton->mRect.mWidth / 2,
          aButton->mRect.mY + aButton->mRect.mHeight / 2);
}

// Pixels of a rectangle of a picture that are near black.
int DarkPixels(const std::vector<uint32_t>& thePicture, int theWidth, const CrashRect& theRect)
{
    // Each of red (bits 16-23), green and blue must be below 0x60. The rectangle must lie inside
    // the picture, whose rows are theWidth pixels apart.
    int aCount = 0;
    for (int y = theRect.mY; y < theRect.mY + theRect.mHeight; ++y)
        for (int x = theRect.mX; x < theRect.mX + theRect.mWidth; ++x)
        {
            uint32_t aPixel = thePicture[static_cast<size_t>(y) * theWidth + x];
            if (((aPixel >> 16) & 0xFF) < 0x60 && ((aPixel >> 8) & 0xFF) < 0x60 && (aPixel & 0xFF) < 0x60)
                ++aCount;
        }
    return aCount;
}

// Each colour channel may differ by up to 8; the top byte is ignored, e.g. 0x102030 and 0x182030
// are near, 0x192030 is not.
bool Near(uint32_t theA, uint32_t theB)
{
    for (int aShift : {0, 8, 16})
        if (std::abs(static_cast<int>((theA >> aShift) & 0xFF) - static_cast<int>((theB >> aShift) & 0xFF)) >
            8)
            return false;
    return true;
}

CrashRect Inside(const CrashRect& theRect)
{
    // Shrinks by 3 pixels a side so control borders are not counted, e.g. width 100 becomes 94.
    return {theRect.mX + 3, theRect.mY + 3, theRect.mWidth - 6, theRect.mHeight - 6};
}

CrashHandOver HandOverWith(const std::string& theHost, bool hasApp)
{
    CrashHandOver aHandOver;
    aHandOver.mTitle = "Exception";
    // Forty report lines, more than the report box shows, so it can be scrolled.
    for (int i = 0; i < 40; ++i)
        aHandOver.mReport += "Report line " + std::to_string(i) + "\r\n";
    aHandOver.mClipboardText = "clipboard copy";
    // The first test expects an empty host to show no Send Report button.
    aHandOver.mSubmitHost = theHost;
    aHandOver.mHasApp = hasApp;
    return aHandOver;
}

class ReportWindowsXvfbTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skips, rather than fails, when the test runner reports no xvfb-run.
        if (std::getenv("OVRA_SMOKE_NO_XVFB") != nullptr)
            GTEST_SKIP()
                << "xvfb-run was not found; install xvfb and xauth (scripts/install-deps.sh) to run the "
                   "report window tests";
        // Made once and never deleted, so it lives to the end of the process as the global's
        // comment needs.
        if (gKeepVideo == nullptr)
            gKeepVideo = new platform::SdlTestWindow(1, 1);
        ASSERT_NE(gKeepVideo->GetWindow(), nullptr) << gKeepVideo->GetError();
    }
};
} // namespace

TEST_F(ReportWindowsXvfbTest, FatalErrorShowsTheReportScrollsAndCloseNowEnds)
{
    Script aScript({
        [](platform::ReportWindows& theWindows, const CrashDialogMachine& theMachine)
        {
            if (!Shown(theWindows, ERROR_WINDOW))
                return false;
            int aWidth = 0;
            int aHeight = 0;
            std::vector<uint32_t> aPicture = theWindows.GetPicture(ERROR_WINDOW, &aWidth, &aHeight);
            EXPECT_EQ(aWidth, 400);
            EXPECT_EQ(aHeight, 300);
            // The first picture is saved as a PNG at the path given by the build.
            ImageLib::WritePNGBits(OVRA_REPORT_WINDOW_PNG, aPicture.data(), aWidth, aHeight);
            // What is drawn is what the window shows.
            SDL_Window* aWindow = theWindows.GetSdlWindow(ERROR_WINDOW);
            // The screen pixel is compared with the picture's, with alpha masked off.
            for (auto [x, y] : {std::pair{2, 2}, {100, 40}, {200, 150}, {300, 280}, {390, 100}})
                EXPECT_PRED2(Near, platform::ReadWindowPixel(aWindow, x, y),
                             aPicture[static_cast<size_t>(y) * aWidth + x] & 0xFFFFFF)
                    << x << "," << y;
            const CrashWindow* aSpec = theMachine.FindWindow(CrashWindowId::ERROR_WINDOW);
            // The header and the report carry text; two buttons, "Close Now" in black and
            // the disabled "Debug" without black letters.
            EXPECT_GT(DarkPixels(aPicture, aWidth, Inside(aSpec->Find(CrashControlId::HEADER)->mRect)), 50);
            EXPECT_GT(DarkPixels(aPicture, aWidth, Inside(aSpec->Find(CrashControlId::REPORT)->mRect)), 200);
            EXPECT_EQ(aSpec->Find(CrashControlId::SEND_REPORT), nullptr);
            EXPECT_GT(DarkPixels(aPicture, aWidth, Inside(aSpec->Find(CrashControlId::CLOSE_NOW)->mRect)),
                      20);
            // With no application the Debug button is disabled and has no black letters at all.
            EXPECT_EQ(DarkPixels(aPicture, aWidth, Inside(aSpec->Find(CrashControlId::DEBUG)->mRect)), 0);
            // The kept text is on the clipboard while the windows are open.
            EXPECT_EQ(platform::GetClipboardText(), "clipboard copy");
            SDL_Window* aSdl = theWindows.GetSdlWindow(ERROR_WINDOW);
            // The pointer is moved over the report first, so the wheel notch reaches it.
            EXPECT_TRUE(platform::PushSdlMotion(aSdl, 200, 150));
            EXPECT_TRUE(platform::PushSdlWheel(aSdl, -1));
            return true;
        },
        [](platform::ReportWindows& theWindows, const CrashDialogMachine&)
        {
            // One notch toward the user scrolls three lines; the scroll bar's down arrow one more.
            EXPECT_EQ(theWindows.GetTopLine(ERROR_WINDOW, static_cast<int>(CrashControlId::REPORT)), 3);
            // The numbers take the report box as at (8, 92) and 384 by 168. Stepping back 2 for
            // its border and 8 into the arrow gives (382, 250), on the down arrow.
            Click(theWindows, ERROR_WINDOW, 8 + 384 - 2 - 8, 92 + 168 - 2 - 8);
            return true;
        },
        [](platform::ReportWindows& theWindows, const CrashDialogMachine& theMachine)
        {
            EXPECT_EQ(theWindows.GetTopLine(ERROR_WINDOW, static_cast<int>(CrashControlId::REPORT)), 4);
            ClickButton(theWindows, theMachine, CrashWindowId::ERROR_WINDOW, CrashControlId::CLOSE_NOW);
            return true;
        },
    });
    EXPECT_EQ(aScript.Run(HandOverWith("", false)), CRASH_REPORTER_CLOSED);
    EXPECT_EQ(aScript.StepsDone(), 3u);
}

// Each case clicks the listed buttons after the window shows. With no application, Debug does
// nothing and Close Now must still end the run. The close-box case ends through SDL's quit event.
TEST_F(ReportWindowsXvfbTest, ButtonsEndWithTheirAnswer)
{
    struct Case
    {
        const char* mName;
        bool mHasApp;
        std::vector<CrashControlId> mClicks;
        bool mQuit; // the window's close box
        int mExit;
    } CASES[] = {
        {"Debug with an application", true, {CrashControlId::DEBUG}, false, CRASH_REPORTER_DEBUG},
        {"Close Now with an application", true, {CrashControlId::CLOSE_NOW}, false, CRASH_REPORTER_CLOSED},
        {"Debug disabled without one",
         false,
         {CrashControlId::DEBUG, CrashControlId::CLOSE_NOW},
         false,
         CRASH_REPORTER_CLOSED},
        {"the close box", true, {}, true, CRASH_REPORTER_CLOSED},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        std::vector<Step> aSteps;
        // The first step waits for the error window before any input is pushed.
        aSteps.push_back([](platform::ReportWindows& theWindows, const CrashDialogMachine&)
                         { return Shown(theWindows, ERROR_WINDOW); });
        for (CrashControlId aButton : aCase.mClicks)
            aSteps.push_back(
                [aButton](platform::ReportWindows& theWindows, const CrashDialogMachine& theMachine)
                {
                    ClickButton(theWindows, theMachine, CrashWindowId::ERROR_WINDOW, aButton);
                    return true;
                });
        if (aCase.mQuit)
            aSteps.push_back(
                [](platform::ReportWindows&, const CrashDialogMachine&)
                {
                    // SDL's quit closes the program's first window.
                    EXPECT_TRUE(platform::PushSdlQuit());
                    return true;
                });
        Script aScript(aSteps);
        EXPECT_EQ(aScript.Run(HandOverWith("", aCase.mHasApp)), aCase.mExit);
        // Every step must have run, so no click was skipped by the reporter ending early.
        EXPECT_EQ(aScript.StepsDone(), aSteps.size());
    }
}

TEST_F(ReportWindowsXvfbTest, SendReportTypedTextReachesTheServerOrTheFailureBox)
{
    ovratest::TempDir aDir;
    // Seven bytes, with a NUL and control bytes, to show the attachment is sent unchanged.
    const std::string DEMO("DEMO\0\1\2", 7);
    const std::string aDemo = aDir.Write("demo.dmo", DEMO);
    struct Case
    {
        const char* mName;
        const char* mAnswer;
        bool mFails;
    } CASES[] = {
        {"server answers 200", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false},
        {"server answers 500", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n", true},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        // The server answers one request with mAnswer and holds it until Release.
        ovratest::LoopbackServer aServer({aCase.mAnswer}, ovratest::LoopbackServer::CLOSE, true);
        CrashHandOver aHandOver = HandOverWith("127.0.0.1:" + std::to_string(aServer.Port()), true);
        aHandOver.mProductName = "Brisklet";
        aHandOver.mProductVersion = "1.2";
        aHandOver.mFields = {{"player", "Ann"}};
        aHandOver.mHasAttachment = true;
        aHandOver.mAttachmentPath = aDemo;
        std::string aRequest;
        std::vector<Step> aSteps = {
            [](platform::ReportWindows& theWindows, const CrashDialogMachine& theMachine)
            {
                if (!Shown(theWindows, ERROR_WINDOW))
                    return false;
                ClickButton(theWindows, theMachine, CrashWindowId::ERROR_WINDOW, CrashControlId::SEND_REPORT);
                return true;
            },
            [](platform::ReportWindows& theWindows, const CrashDialogMachine&)
            {
                if (!Shown(theWindows, SUBMIT_INFO))
                    return false;
                // The user's field has the focus: typing goes there.
                EXPECT_EQ(theWindows.GetFocus(SUBMIT_INFO), static_cast<int>(CrashControlId::USER_TEXT));
                SDL_Window* aWindow = theWindows.GetSdlWindow(SUBMIT_INFO);
                // Typed input: "It froze", a Return for a line break, an "x" removed by Backspace,
                // then "ok é" in UTF-8. The next step expects CRLF and the single byte 0xE9.
                EXPECT_TRUE(platform::PushSdlText(aWindow, "It froze"));
                EXPECT_TRUE(platform::PushSdlKey(aWindow, "Return", true));
                EXPECT_TRUE(platform::PushSdlKey(aWindow, "Return", false));
                EXPECT_TRUE(platform::PushSdlText(aWindow, "x"));
                EXPECT_TRUE(platform::PushSdlKey(aWindow, "Backspace", true));
                EXPECT_TRUE(platform::PushSdlKey(aWindow, "Backspace", false));
                EXPECT_TRUE(platform::PushSdlText(aWindow, "ok \xC3\xA9"));
                return true;
            },
            [](platform::ReportWindows& theWindows, const CrashDialogMachine& theMachine)
            {
                EXPECT_EQ(theMachine.GetUserText(), "It froze\r\nok \xE9");
                ClickButton(theWindows, theMachine, CrashWindowId::SUBMIT_INFO, CrashControlId::CONTINUE);
                return true;
            },
            [&](platform::ReportWindows& theWindows, const CrashDialogMachine& theMachine)
            {
                // The server holds its answer until the progress window is seen.
                if (!Shown(theWindows, PROGRESS))
                    return false;
                EXPECT_FALSE(theMachine.FindWindow(CrashWindowId::SUBMIT_INFO)->mVisible);
                EXPECT_FALSE(theMachine.IsConnectionFailedShown());
                // The request is taken, the held answer released, and then the upload is waited
                // out, so the next pass sees its result.
                aRequest = aServer.WaitForRequest();
                aServer.Release();
                gCrashTransfer.WaitFor();
                return true;
            },
        };
        // A 500 answer brings up the connection-failed box, which this extra step checks and
        // dismisses.
        if (aCase.mFails)
        {
            aSteps.push_back(
                [](platform::ReportWindows& theWindows, const CrashDialogMachine& theMachine)
                {
                    if (!theMachine.IsConnectionFailedShown() || !Shown(theWindows, CRASH_BOX_WINDOW))
                        return false;
                    int aWidth = 0;
                    int aHeight = 0;
                    std::vector<uint32_t> aPicture =
                        theWindows.GetPicture(CRASH_BOX_WINDOW, &aWidth, &aHeight);
                    // The box's text area must hold dark letters; the click at (180, 64) is what
                    // the script uses to dismiss it.
                    EXPECT_GT(DarkPixels(aPicture, aWidth, {12, 12, 236, 32}), 20);
                    Click(theWindows, CRASH_BOX_WINDOW, 180, 64);
                    return true;
                });
        }
        Script aScript(aSteps);
        // Both a successful and a failed upload end as closed.
        EXPECT_EQ(aScript.Run(aHandOver), CRASH_REPORTER_CLOSED);
        EXPECT_EQ(aScript.StepsDone(), aSteps.size());
        // The form: the application's field first, the typed text, the attachment's bytes.
        size_t aField = aRequest.find("name=\"player\"\r\n\r\nAnn\r\n");
        EXPECT_NE(aField, std::string::npos) << aRequest;
        EXPECT_LT(aField, aRequest.find("name=\"prod\"\r\n\r\nBrisklet\r\n"));
        EXPECT_NE(aRequest.find("name=\"usertext\"\r\n\r\nIt froze\r\nok \xE9\r\n"), std::string::npos);
        EXPECT_NE(aRequest.find("filename=\"ostrel.dmo\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                                DEMO + "\r\n"),
                  std::string::npos);
    }
}

// Focus starts on the user's text. Tab moves it to Continue and then to Abort, and Return presses
// the focused button.
TEST_F(ReportWindowsXvfbTest, TabMovesTheFocusAndReturnPressesTheFocusedButton)
{
    Script aScript({
        [](platform::ReportWindows& theWindows, const CrashDialogMachine& theMachine)
        {
            if (!Shown(theWindows, ERROR_WINDOW))
                return false;
            ClickButton(theWindows, theMachine, CrashWindowId::ERROR_WINDOW, CrashControlId::SEND_REPORT);
            return true;
        },
        [](platform::ReportWindows& theWindows, const CrashDialogMachine&)
        {
            if (!Shown(theWindows, SUBMIT_INFO))
                return false;
            SDL_Window* aWindow = theWindows.GetSdlWindow(SUBMIT_INFO);
            EXPECT_TRUE(platform::PushSdlKey(aWindow, "Tab", true));
            EXPECT_TRUE(platform::PushSdlKey(aWindow, "Tab", false));
            return true;
        },
        [](platform::ReportWindows& theWindows, const CrashDialogMachine&)
        {
            EXPECT_EQ(theWindows.GetFocus(SUBMIT_INFO), static_cast<int>(CrashControlId::CONTINUE));
            SDL_Window* aWindow = theWindows.GetSdlWindow(SUBMIT_INFO);
            EXPECT_TRUE(platform::PushSdlKey(aWindow, "Tab", true));
            EXPECT_TRUE(platform::PushSdlKey(aWindow, "Tab", false));
            return true;
        },
        [](platform::ReportWindows& theWindows, const CrashDialogMachine&)
        {
            EXPECT_EQ(theWindows.GetFocus(SUBMIT_INFO), static_cast<int>(CrashControlId::ABORT));
            SDL_Window* aWindow = theWindows.GetSdlWindow(SUBMIT_INFO);
            EXPECT_TRUE(platform::PushSdlKey(aWindow, "Return", true));
            EXPECT_TRUE(platform::PushSdlKey(aWindow, "Return", false));
            return true;
        },
    });
    // "Abort" ends the windows without an upload.
    EXPECT_EQ(aScript.Run(HandOverWith("127.0.0.1:1", true)), CRASH_REPORTER_CLOSED);
    EXPECT_EQ(aScript.StepsDone(), 4u);
    // No upload was started, even though a submit host was given.
    EXPECT_EQ(gCrashTransfer.GetResultCode(), HTTPTransfer::RESULT_NOT_STARTED);
}
