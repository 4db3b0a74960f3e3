/*
 * Models the crash report windows as data rather than drawing them: each window is a list of
 * controls, and each control has its text, rectangle, font and enabled state. The constructor
 * builds the error window. "Send Report" hides that window and appends the details window, and
 * "Continue" there hides that one in turn and appends the progress window. Windows are only ever
 * added, and the last one takes presses. Work the caller must do, such as starting, aborting or
 * resetting the upload, is queued as actions and collected with TakeActions. Once Finish has run,
 * IsDone is true and Press, Close, Poll, Tick and AnswerConnectionFailed leave the state alone.
 */
#include "ovraappframework/crash/CrashDialogMachine.h"

namespace Ovra
{
const char* const CRASH_HEADER_TEXT = "An unexpected error has occured!";
const char* const CRASH_SUBMIT_INFO_TEXT =
    "Please help out by providing as much information as you can about this crash.";
const char* const CRASH_CONNECT_FAILED_TEXT = "Failed to connect to server.";

namespace
{
const CrashFont NORMAL_FONT{"Tahoma", -11, 400};
const CrashFont BOLD_FONT{"Tahoma", -13, 700};
const CrashFont HEADING_FONT{"Arial", -12, 700};
const CrashFont REPORT_FONT{"Courier New", -11, 400};

// Each 400x300 window puts its buttons in this row; the progress window sets its own smaller
// button rectangle.
constexpr int BUTTON_ROW_Y = 268;
constexpr int BUTTON_HEIGHT = 24;
} // namespace

// A linear scan that returns the first control with the id, or null; the windows built here give
// each id to one control only.
const CrashControl* CrashWindow::Find(CrashControlId theId) const
{
    for (const CrashControl& aControl : mControls)
        if (aControl.mId == theId)
            return &aControl;
    return nullptr;
}

CrashDialogMachine::CrashDialogMachine(const std::string& theReport, const std::string& theSubmitHost,
                                       bool allowSubmit, bool hasApp)
    : mHasApp(hasApp)
{
    // The error window: id, window class, title, position 64,64, client size 400x300, shown, with
    // its controls added below.
    CrashWindow aWindow{CrashWindowId::ERROR_WINDOW, "SEHWindow", "Fatal Error!", 64, 64, 400, 300, true, {}};
    aWindow.mControls.push_back({CrashControlId::HEADER,
                                 CrashControlKind::LABEL,
                                 CRASH_HEADER_TEXT,
                                 {8, 8, 384, 84},
                                 HEADING_FONT,
                                 true});
    aWindow.mControls.push_back({CrashControlId::REPORT,
                                 CrashControlKind::SCROLLED,
                                 theReport,
                                 {8, 92, 384, 168},
                                 REPORT_FONT,
                                 true});

    struct Button
    {
        CrashControlId mId;
        const char* mText;
        bool mEnabled;
    };
    std::vector<Button> aButtons;
    // Send Report exists only when submitting is allowed and a host is known, so the row holds two
    // or three buttons. Without an application, Send Report and Debug are disabled, while Close
    // Now always works.
    if (allowSubmit && !theSubmitHost.empty())
        aButtons.push_back({CrashControlId::SEND_REPORT, "Send Report", hasApp});
    aButtons.push_back({CrashControlId::DEBUG, "Debug", hasApp});
    aButtons.push_back({CrashControlId::CLOSE_NOW, "Close Now", true});
    const int aCount = static_cast<int>(aButtons.size());
    // The buttons share a 392-pixel span with 8-pixel gaps. Three buttons are each (392 - 24) / 3
    // = 122 wide at x 8, 138 and 268, ending at 390. Two buttons are each 188 wide at x 8 and 204,
    // the same layout as the details window.
    const int aWidth = (392 - 8 * aCount) / aCount;
    int aX = 8;
    for (const Button& aButton : aButtons)
    {
        aWindow.mControls.push_back({aButton.mId,
                                     CrashControlKind::BUTTON,
                                     aButton.mText,
                                     {aX, BUTTON_ROW_Y, aWidth, BUTTON_HEIGHT},
                                     HEADING_FONT,
                                     aButton.mEnabled});
        aX += aWidth + 8;
    }
    mWindows.push_back(std::move(aWindow));
}

CrashWindow* CrashDialogMachine::Window(CrashWindowId theId)
{
    for (CrashWindow& aWindow : mWindows)
        if (aWindow.mId == theId)
            return &aWindow;
    return nullptr;
}

const CrashWindow* CrashDialogMachine::FindWindow(CrashWindowId theId) const
{
    // Window changes nothing, so casting away const here only lets both lookups share one loop.
    return const_cast<CrashDialogMachine*>(this)->Window(theId);
}

const CrashControl* CrashDialogMachine::GetFocus() const
{
    const CrashWindow* aWindow = FindWindow(mFocusWindow);
    // Null until ShowSubmitInfo gives the user text field the focus, and null again once Continue
    // clears it.
    return mHasFocus && aWindow != nullptr ? aWindow->Find(mFocusControl) : nullptr;
}

// Appended only from the error window's Send Report, after that window is hidden, so the details
// window becomes the last one and takes presses.
void CrashDialogMachine::ShowSubmitInfo()
{
    CrashWindow aWindow{
        CrashWindowId::SUBMIT_INFO, "SubmitInfoWindow", "Error Details", 80, 80, 400, 300, true, {}};
    aWindow.mControls.push_back({CrashControlId::HEADER,
                                 CrashControlKind::LABEL,
                                 CRASH_SUBMIT_INFO_TEXT,
                                 {8, 8, 384, 84},
                                 HEADING_FONT,
                                 true});
    // Starts empty; SetUserText writes the user's text into this control.
    aWindow.mControls.push_back(
        {CrashControlId::USER_TEXT, CrashControlKind::EDIT, "", {8, 92, 384, 168}, NORMAL_FONT, true});
    // Continue is enabled only with an application, as Send Report was.
    aWindow.mControls.push_back({CrashControlId::CONTINUE,
                                 CrashControlKind::BUTTON,
                                 "Continue",
                                 {8, BUTTON_ROW_Y, 188, BUTTON_HEIGHT},
                                 HEADING_FONT,
                                 mHasApp});
    aWindow.mControls.push_back({CrashControlId::ABORT,
                                 CrashControlKind::BUTTON,
                                 "Abort",
                                 {204, BUTTON_ROW_Y, 188, BUTTON_HEIGHT},
                                 HEADING_FONT,
                                 true});
    mWindows.push_back(std::move(aWindow));
    mFocusWindow = CrashWindowId::SUBMIT_INFO;
    mFocusControl = CrashControlId::USER_TEXT;
    mHasFocus = true;
}

// The progress window has its own smaller client area; Tick rewrites controls[0], so the STATUS
// label must stay first.
void CrashDialogMachine::ShowSubmitting()
{
    CrashWindow aWindow{
        CrashWindowId::PROGRESS, "SEHProgressWindow", "Submitting Report", 64, 64, 240, 64, true, {}};
    aWindow.mControls.push_back(
        {CrashControlId::STATUS, CrashControlKind::LABEL, "Please Wait", {24, 10, 224, 24}, BOLD_FONT, true});
    aWindow.mControls.push_back(
        {CrashControlId::ABORT, CrashControlKind::BUTTON, "Abort", {72, 36, 96, 22}, NORMAL_FONT, true});
    mWindows.push_back(std::move(aWindow));
}

// Ends the dialog; a Debug request, once made, stays set even if a later call passes false.
void CrashDialogMachine::Finish(bool withDebugger)
{
    mDone = true;
    mDebugRequested = mDebugRequested || withDebugger;
}

// Marks the abort for Poll, which ends the dialog on its next call, and queues ACTION_ABORT so the
// caller stops the transfer.
void CrashDialogMachine::AbortUpload()
{
    mAbortRequested = true;
    mActions.push_back(ACTION_ABORT);
}

void CrashDialogMachine::Press(CrashControlId theButton)
{
    // Presses are dropped after the end and while the Connection Failed box waits for its answer.
    if (mDone || mConnectionFailedShown)
        return;
    // Only the visible topmost window takes presses, and only on enabled buttons.
    CrashWindow& aWindow = mWindows.back();
    // mWindows always holds at least the error window, so back() names a real window. A button
    // absent from it, a control that is not a button, or a disabled one is ignored.
    const CrashControl* aControl = aWindow.Find(theButton);
    if (!aWindow.mVisible || aControl == nullptr || aControl->mKind != CrashControlKind::BUTTON ||
        !aControl->mEnabled)
        return;

    switch (aWindow.mId)
    {
    case CrashWindowId::ERROR_WINDOW:
        // Send Report moves on to the details window; Debug and Close Now both end the dialog,
        // with the debug flag set only for Debug.
        if (theButton == CrashControlId::SEND_REPORT)
        {
            // Hidden before ShowSubmitInfo appends, because that push_back may reallocate mWindows
            // and leave aWindow referring to freed storage.
            aWindow.mVisible = false;
            ShowSubmitInfo();
        }
        else
            Finish(theButton == CrashControlId::DEBUG);
        break;
    case CrashWindowId::SUBMIT_INFO:
        if (theButton == CrashControlId::CONTINUE)
        {
            aWindow.mVisible = false;
            // The text as it stands when Continue is pressed is kept for the upload; later
            // SetUserText calls change only mUserText.
            mSubmittedUserText = mUserText;
            mHasFocus = false;
            ShowSubmitting();
            mActions.push_back(ACTION_START_UPLOAD);
        }
        else
            Finish(false);
        break;
    // Abort is the only button on the progress window, so any press there aborts the upload.
    case CrashWindowId::PROGRESS:
        AbortUpload();
        break;
    }
}

// Closing a hidden window, or one not yet added, does nothing. Closing the progress window aborts
// the upload; closing any other window ends the dialog without the debugger.
void CrashDialogMachine::Close(CrashWindowId theWindow)
{
    if (mDone || mConnectionFailedShown)
        return;
    const CrashWindow* aWindow = FindWindow(theWindow);
    if (aWindow == nullptr || !aWindow->mVisible)
        return;
    if (theWindow == CrashWindowId::PROGRESS)
        AbortUpload();
    else
        Finish(false);
}

void CrashDialogMachine::SetUserText(const std::string& theText)
{
    // substr counts bytes: a 10000-byte text keeps its first 8191 bytes, and a shorter one is kept
    // whole.
    mUserText = theText.substr(0, CRASH_USER_TEXT_MAX);
    // The field's control exists only once the details window is shown; before that the text is
    // kept in mUserText alone.
    if (CrashWindow* aWindow = Window(CrashWindowId::SUBMIT_INFO))
        for (CrashControl& aControl : aWindow->mControls)
            if (aControl.mId == CrashControlId::USER_TEXT)
                aControl.mText = mUserText;
}

void CrashDialogMachine::Poll(int theResultCode)
{
    // Results only matter once the progress window exists, that is, after Continue.
    if (mDone || FindWindow(CrashWindowId::PROGRESS) == nullptr)
        return;
    // An abort may come before the upload thread started the transfer, whose start then
    // resets it: the user's abort ends the windows whatever the transfer says.
    if (mAbortRequested)
    {
        Finish(false);
        return;
    }
    switch (theResultCode)
    {
    case 1: // idle, also before the upload thread started the transfer
    case 2: // in progress
        return;
    // Result codes 0 and 5 end the dialog without the debugger.
    case 0:
    case 5:
        Finish(false);
        return;
    // Any other code counts as a failed connection: the transfer is reset once and the box is
    // raised, and further polls while it is up add nothing.
    default:
        if (mConnectionFailedShown)
            return;
        mActions.push_back(ACTION_RESET);
        mConnectionFailedShown = true;
        return;
    }
}

// Runs only while the progress window exists and the dialog is not done. It counts a dot and
// rewrites the STATUS label that ShowSubmitting put first.
void CrashDialogMachine::Tick()
{
    if (mDone || FindWindow(CrashWindowId::PROGRESS) == nullptr)
        return;
    ++mDots;
    Window(CrashWindowId::PROGRESS)->mControls[0].mText = GetStatusText();
}

std::string CrashDialogMachine::GetStatusText() const
{
    std::string aText = "Please Wait";
    // The dot count wraps every ten ticks: mDots 13 gives three dots, "Please Wait . . .", and
    // mDots 10 gives the bare text again.
    for (int i = 0; i < mDots % 10; ++i)
        aText += " .";
    return aText;
}

// Acts only while the box is up. A retry clears the box and queues a fresh upload start; giving up
// ends the dialog.
void CrashDialogMachine::AnswerConnectionFailed(bool retry)
{
    if (!mConnectionFailedShown || mDone)
        return;
    mConnectionFailedShown = false;
    if (retry)
        mActions.push_back(ACTION_START_UPLOAD);
    else
        Finish(false);
}

// Swapping hands over the queue and leaves mActions empty, so each action is returned once.
std::vector<CrashDialogMachine::Action> CrashDialogMachine::TakeActions()
{
    std::vector<Action> anActions;
    anActions.swap(mActions);
    return anActions;
}
} // namespace Ovra
