// What the crash report windows show and how they react, without drawing: the reporter's
// windows render this state and feed it button presses, close requests and timer ticks.
#pragma once

#include <string>
#include <vector>

namespace Ovra
{
extern const char* const CRASH_HEADER_TEXT;
extern const char* const CRASH_SUBMIT_INFO_TEXT;
extern const char* const CRASH_CONNECT_FAILED_TEXT;
// The user's text field holds at most this many characters.
constexpr int CRASH_USER_TEXT_MAX = 8191;

struct CrashFont
{
    std::string mFace;
    int mHeight = 0;
    int mWeight = 400;
};

struct CrashRect
{
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool operator==(const CrashRect&) const = default;
};

enum class CrashControlId
{
    HEADER,
    REPORT,
    USER_TEXT,
    STATUS,
    SEND_REPORT,
    DEBUG,
    CLOSE_NOW,
    CONTINUE,
    ABORT,
};

enum class CrashControlKind
{
    LABEL,    // read-only multi-line text
    SCROLLED, // read-only multi-line text with a border and a vertical scroll bar
    EDIT,     // editable multi-line text with a border and a vertical scroll bar
    BUTTON,   // default push button
};

struct CrashControl
{
    CrashControlId mId;
    CrashControlKind mKind;
    std::string mText;
    CrashRect mRect;
    CrashFont mFont;
    bool mEnabled = true;
};

enum class CrashWindowId
{
    ERROR_WINDOW,
    SUBMIT_INFO,
    PROGRESS,
};

struct CrashWindow
{
    CrashWindowId mId;
    std::string mClass;
    std::string mTitle;
    int mX = 0;
    int mY = 0;
    int mClientWidth = 0;
    int mClientHeight = 0;
    bool mVisible = true;
    std::vector<CrashControl> mControls;

    const CrashControl* Find(CrashControlId theId) const;
};

class CrashDialogMachine
{
public:
    enum Action
    {
        // Start the upload thread.
        ACTION_START_UPLOAD,
        // Abandon the upload (gCrashUploadAbandoned) and abort gCrashTransfer.
        ACTION_ABORT,
        // Reset gCrashTransfer.
        ACTION_RESET,
    };

    CrashDialogMachine(const std::string& theReport, const std::string& theSubmitHost, bool allowSubmit,
                       bool hasApp);

    // Inputs.
    void Press(CrashControlId theButton);
    void Close(CrashWindowId theWindow);
    // The user's text field; longer text is cut to CRASH_USER_TEXT_MAX characters.
    void SetUserText(const std::string& theText);
    // The 20 ms poll with gCrashTransfer's result code, and the one-second tick.
    void Poll(int theResultCode);
    void Tick();
    // The answer of the "Connection Failed" box.
    void AnswerConnectionFailed(bool retry);

    // Outputs.
    const std::vector<CrashWindow>& GetWindows() const { return mWindows; }
    const CrashWindow* FindWindow(CrashWindowId theId) const;
    // The control with the keyboard focus, if any was given it.
    const CrashControl* GetFocus() const;
    bool IsConnectionFailedShown() const { return mConnectionFailedShown; }
    const std::string& GetUserText() const { return mUserText; }
    // The user text as taken by "Continue", for gCrashUserText.
    const std::string& GetSubmittedUserText() const { return mSubmittedUserText; }
    std::string GetStatusText() const;
    bool IsDone() const { return mDone; }
    bool IsDebugRequested() const { return mDebugRequested; }
    // The actions since the last call, in order.
    std::vector<Action> TakeActions();

private:
    CrashWindow* Window(CrashWindowId theId);
    void ShowSubmitInfo();
    void ShowSubmitting();
    void Finish(bool withDebugger);
    void AbortUpload();

    std::vector<CrashWindow> mWindows;
    std::vector<Action> mActions;
    CrashWindowId mFocusWindow = CrashWindowId::ERROR_WINDOW;
    CrashControlId mFocusControl = CrashControlId::HEADER;
    bool mHasFocus = false;
    bool mHasApp;
    std::string mUserText;
    std::string mSubmittedUserText;
    int mDots = 0;
    bool mConnectionFailedShown = false;
    bool mAbortRequested = false;
    bool mDone = false;
    bool mDebugRequested = false;
};
} // namespace Ovra
