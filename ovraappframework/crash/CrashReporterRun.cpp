/*
 * Runs the crash reporter's own process, which turns a hand-over file from the crashed program
 * into the report windows and an exit code. CrashReporterMain reads, deletes and parses the file,
 * and prints the report to stderr when there is no display. RunCrashReporter then loops: it
 * rebuilds the window descriptions from a CrashDialogMachine, pumps input, feeds buttons, closes,
 * text and timers to the machine, and carries out the actions the machine queues. The loop, the
 * poll timer and the Uploader share the globals gCrashUploadAbandoned and gCrashTransfer, which
 * are reset before the loop and again after it.
 */
#include "ovraappframework/crash/CrashReporterRun.h"

#include "ovraappframework/crash/CrashReporter.h"
#include "platform/crash/CrashFiles.h"
#include "platform/crash/ProgramWindows.h"
#include "platform/crash/ReportWindows.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/System.h"
#include "platform/win32/Threads.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

namespace Ovra
{
// Set by RunCrashReporter when the OS reports a platform other than NT; while true, ControlOf
// leaves every control's font at its default.
bool gCrashNoDialogFonts = false;

namespace
{
// Each pass waits this long for input when none is waiting; the poll timer is 20 ms.
constexpr uint32_t PASS_WAIT_MILLIS = 10;

// Maps kinds one to one; BUTTON, and any value outside the enum, falls through to the final return
// and becomes BUTTON.
platform::ReportControlKind KindOf(CrashControlKind theKind)
{
    switch (theKind)
    {
    case CrashControlKind::LABEL:
        return platform::ReportControlKind::LABEL;
    case CrashControlKind::SCROLLED:
        return platform::ReportControlKind::SCROLLED;
    case CrashControlKind::EDIT:
        return platform::ReportControlKind::EDIT;
    case CrashControlKind::BUTTON:
        break;
    }
    return platform::ReportControlKind::BUTTON;
}

// With noDialogFonts set, the control keeps a default-constructed font, so the platform windows
// choose the face, height and weight.
platform::ReportControl ControlOf(int theId, platform::ReportControlKind theKind, const std::string& theText,
                                  const CrashRect& theRect, const CrashFont& theFont, bool isEnabled,
                                  bool noDialogFonts)
{
    platform::ReportControl aControl;
    aControl.mId = theId;
    aControl.mKind = theKind;
    aControl.mText = theText;
    aControl.mX = theRect.mX;
    aControl.mY = theRect.mY;
    aControl.mWidth = theRect.mWidth;
    aControl.mHeight = theRect.mHeight;
    if (!noDialogFonts)
    {
        aControl.mFont.mFaceName = theFont.mFace;
        aControl.mFont.mHeight = theFont.mHeight;
        aControl.mFont.mWeight = theFont.mWeight;
    }
    aControl.mEnabled = isEnabled;
    // Every button of these windows is a default push button.
    aControl.mDefault = theKind == platform::ReportControlKind::BUTTON;
    return aControl;
}

// Used whenever no window can show the report: the title, a newline, the report and a newline go
// to stderr as one write.
void PrintReport(const CrashHandOver& theHandOver)
{
    const std::string aText = theHandOver.mTitle + "\n" + theHandOver.mReport + "\n";
    platform::WriteToStderr(aText.data(), aText.size());
}

// The upload thread of this process; at most one runs, and it only hands the request over.
class Uploader
{
public:
    // Joining matters here, because destroying a std::thread that is still joinable calls
    // std::terminate.
    ~Uploader() { Join(); }

    // Joining first blocks until any earlier submission returns, which keeps at most one thread.
    // The form is moved into the lambda, so the thread owns its data and does not depend on the
    // caller's scope.
    void Start(CrashReportForm theForm)
    {
        Join();
        mThread = platform::StartThread([aForm = std::move(theForm)] { SubmitCrashReportForm(aForm); });
    }

    // Does nothing when no thread was started or it has already been joined, so it may be called
    // repeatedly.
    void Join()
    {
        if (mThread.joinable())
            mThread.join();
    }

private:
    std::thread mThread;
};
} // namespace

// Rebuilds the full description on every pass. Focus is matched by address, so mFocus is set only
// when GetFocus points into the machine's own control storage; otherwise it keeps its default.
std::vector<platform::ReportWindowSpec> CrashReportWindowSpecs(const CrashDialogMachine& theMachine,
                                                               bool noDialogFonts)
{
    std::vector<platform::ReportWindowSpec> aSpecs;
    const CrashControl* aFocus = theMachine.GetFocus();
    for (const CrashWindow& aWindow : theMachine.GetWindows())
    {
        platform::ReportWindowSpec aSpec;
        aSpec.mId = static_cast<int>(aWindow.mId);
        aSpec.mClass = aWindow.mClass;
        aSpec.mTitle = aWindow.mTitle;
        aSpec.mX = aWindow.mX;
        aSpec.mY = aWindow.mY;
        aSpec.mClientWidth = aWindow.mClientWidth;
        aSpec.mClientHeight = aWindow.mClientHeight;
        aSpec.mVisible = aWindow.mVisible;
        for (const CrashControl& aControl : aWindow.mControls)
        {
            aSpec.mControls.push_back(ControlOf(static_cast<int>(aControl.mId), KindOf(aControl.mKind),
                                                aControl.mText, aControl.mRect, aControl.mFont,
                                                aControl.mEnabled, noDialogFonts));
            if (&aControl == aFocus)
                aSpec.mFocus = static_cast<int>(aControl.mId);
        }
        aSpecs.push_back(std::move(aSpec));
    }
    if (theMachine.IsConnectionFailedShown())
    {
        // The reporter's own box, so that the progress window's timers go on behind it.
        const CrashFont aFont{"Tahoma", -11, 400};
        platform::ReportWindowSpec aBox;
        aBox.mId = CRASH_BOX_WINDOW;
        aBox.mClass = "SEHMessageBox";
        aBox.mTitle = "Connection Failed";
        aBox.mX = 88;
        aBox.mY = 96;
        aBox.mClientWidth = 260;
        aBox.mClientHeight = 88;
        aBox.mControls.push_back(ControlOf(0, platform::ReportControlKind::LABEL, CRASH_CONNECT_FAILED_TEXT,
                                           {12, 12, 236, 32}, aFont, true, noDialogFonts));
        aBox.mControls.push_back(ControlOf(CRASH_BOX_RETRY, platform::ReportControlKind::BUTTON, "Retry",
                                           {40, 52, 80, 24}, aFont, true, noDialogFonts));
        aBox.mControls.push_back(ControlOf(CRASH_BOX_CANCEL, platform::ReportControlKind::BUTTON, "Cancel",
                                           {140, 52, 80, 24}, aFont, true, noDialogFonts));
        aBox.mFocus = CRASH_BOX_RETRY;
        aSpecs.push_back(std::move(aBox));
    }
    return aSpecs;
}

// Copies the fields one by one and reads the attachment only when mHasAttachment is set; otherwise
// mAttachment keeps its default value.
CrashReportForm CrashReportFormOf(const CrashHandOver& theHandOver, const std::string& theUserText)
{
    CrashReportForm aForm;
    aForm.mHost = theHandOver.mSubmitHost;
    for (const auto& [aName, aValue] : theHandOver.mFields)
        aForm.mFields[aName] = aValue;
    aForm.mProductName = theHandOver.mProductName;
    aForm.mProductVersion = theHandOver.mProductVersion;
    aForm.mUserText = theUserText;
    aForm.mTitle = theHandOver.mTitle;
    aForm.mReport = theHandOver.mReport;
    aForm.mHasAttachment = theHandOver.mHasAttachment;
    if (aForm.mHasAttachment)
        aForm.mAttachment = ReadCrashAttachment(theHandOver.mAttachmentPath);
    return aForm;
}

// Returns CRASH_REPORTER_DEBUG only when the machine finished and debugging was requested. If the
// first Update fails, the report is printed and the clipboard is never touched.
int RunCrashReporter(const CrashHandOver& theHandOver, const CrashReporterHook& theHook)
{
    CrashDialogMachine aMachine(theHandOver.mReport, theHandOver.mSubmitHost, theHandOver.mAllowSubmit,
                                theHandOver.mHasApp);
    OSVERSIONINFOA aVersion{};
    aVersion.dwOSVersionInfoSize = sizeof(aVersion);
    // If GetVersionExA fails, the flag stays false and the fonts are used.
    gCrashNoDialogFonts = GetVersionExA(&aVersion) && aVersion.dwPlatformId != VER_PLATFORM_WIN32_NT;
    platform::ReportWindows aWindows;
    if (!aWindows.Update(CrashReportWindowSpecs(aMachine, gCrashNoDialogFonts)))
    {
        PrintReport(theHandOver);
        return CRASH_REPORTER_CLOSED;
    }
    // The report stays on the clipboard while this process owns it, that is while the
    // windows are open.
    platform::SetClipboardText(theHandOver.mClipboardText);

    // Clearing the shared upload state here keeps an abandonment or transfer result from an
    // earlier run out of this one.
    gCrashUploadAbandoned = false;
    gCrashTransfer.Reset();
    Uploader anUploader;
    bool hasTimers = false;
    while (!aMachine.IsDone())
    {
        if (!aWindows.Update(CrashReportWindowSpecs(aMachine, gCrashNoDialogFonts)))
            break;
        // The timers are set once, on the first pass that finds the progress window. Timer 0 fires
        // every 20 ms and polls the transfer result; timer 1 fires every 1000 ms and ticks the
        // machine.
        if (!hasTimers && aMachine.FindWindow(CrashWindowId::PROGRESS) != nullptr)
        {
            const int aProgress = static_cast<int>(CrashWindowId::PROGRESS);
            aWindows.SetTimer(aProgress, 0, 20);
            aWindows.SetTimer(aProgress, 1, 1000);
            hasTimers = true;
        }
        // The hook runs on every pass, after the windows match the machine and before input is
        // read.
        if (theHook)
            theHook(aWindows, aMachine);
        // Pump waits at most 10 ms. Actions are drained after each input, so a press that starts
        // an upload starts it in the same pass.
        for (const platform::ReportInput& anInput : aWindows.Pump(PASS_WAIT_MILLIS))
        {
            const bool isBox = anInput.mWindow == CRASH_BOX_WINDOW;
            switch (anInput.mKind)
            {
            case platform::ReportInput::Kind::BUTTON:
                // In the box, any button other than Retry counts as Cancel, and closing the box is
                // also Cancel.
                if (isBox)
                    aMachine.AnswerConnectionFailed(anInput.mControl == CRASH_BOX_RETRY);
                else
                    aMachine.Press(static_cast<CrashControlId>(anInput.mControl));
                break;
            case platform::ReportInput::Kind::CLOSE:
                if (isBox)
                    aMachine.AnswerConnectionFailed(false);
                else
                    aMachine.Close(static_cast<CrashWindowId>(anInput.mWindow));
                break;
            case platform::ReportInput::Kind::TEXT:
                aMachine.SetUserText(anInput.mText);
                break;
            case platform::ReportInput::Kind::TIMER:
                // Timer inputs from any window other than the progress window are ignored.
                if (anInput.mWindow != static_cast<int>(CrashWindowId::PROGRESS))
                    break;
                if (anInput.mControl == 0)
                    aMachine.Poll(gCrashTransfer.GetResultCode());
                else
                    aMachine.Tick();
                break;
            }
            for (CrashDialogMachine::Action anAction : aMachine.TakeActions())
            {
                switch (anAction)
                {
                case CrashDialogMachine::ACTION_START_UPLOAD:
                    anUploader.Start(CrashReportFormOf(theHandOver, aMachine.GetSubmittedUserText()));
                    break;
                case CrashDialogMachine::ACTION_ABORT:
                    // The abandonment flag is raised before the transfer is aborted.
                    gCrashUploadAbandoned = true;
                    gCrashTransfer.Abort();
                    break;
                case CrashDialogMachine::ACTION_RESET:
                    // The upload thread may still be returning from the hand-over.
                    anUploader.Join();
                    gCrashTransfer.Reset();
                    break;
                }
            }
        }
    }
    // The join comes before the reset, so the upload thread has returned before the transfer state
    // is cleared.
    anUploader.Join();
    gCrashTransfer.Reset();
    // The machine is not done only when an Update failed and broke the loop; the report then goes
    // to stderr.
    if (!aMachine.IsDone())
    {
        PrintReport(theHandOver);
        return CRASH_REPORTER_CLOSED;
    }
    return aMachine.IsDebugRequested() ? CRASH_REPORTER_DEBUG : CRASH_REPORTER_CLOSED;
}

// Returns CRASH_REPORTER_REFUSED when the arguments are not exactly the program name plus one
// path, when the file cannot be opened, or when parsing fails.
int CrashReporterMain(int argc, char** argv)
{
    // A fault here must neither overwrite the game's report nor start another reporter.
    CrashReporter::Uninstall();
    if (argc != 2)
        return CRASH_REPORTER_REFUSED;
    std::string aBytes;
    {
        std::ifstream aFile(argv[1], std::ios::binary);
        if (!aFile)
            return CRASH_REPORTER_REFUSED;
        // Reads the whole file as raw bytes; the inner scope closes the stream before the file is
        // removed.
        aBytes.assign(std::istreambuf_iterator<char>(aFile), std::istreambuf_iterator<char>());
    }
    // The file is deleted before parsing, so it is gone even when the hand-over is refused; a
    // failed remove is ignored.
    std::remove(argv[1]);
    CrashHandOver aHandOver;
    if (!ParseCrashHandOver(aBytes, &aHandOver))
        return CRASH_REPORTER_REFUSED;
    if (!platform::ReportDisplayAvailable())
    {
        // Nobody could see the windows: the terminal gets the report, and the answer is
        // "Close Now".
        PrintReport(aHandOver);
        return CRASH_REPORTER_CLOSED;
    }
    // The crashed program's loop never comes back to hide its window, which may fill the
    // screen: it goes before the report is shown.
    platform::HideWindowsOfParent();
    return RunCrashReporter(aHandOver);
}
} // namespace Ovra
