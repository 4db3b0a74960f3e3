// The crash reporter's windows over the window stand-in: each window is a captioned SDL
// window whose controls (read-only text, the edit field, push buttons) are drawn here into a
// 32-bit picture and shown through the window's presenter. The caller describes the windows
// it wants and reads back what the user did; texts are Windows-1252.
#pragma once

#include "platform/gdi/GdiFont.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace platform
{
enum class ReportControlKind
{
    LABEL,    // read-only multi-line text
    SCROLLED, // read-only multi-line text with a border and a vertical scroll bar
    EDIT,     // editable multi-line text with a border and a vertical scroll bar
    BUTTON,   // push button
};

struct ReportControl
{
    int mId = 0;
    ReportControlKind mKind = ReportControlKind::LABEL;
    std::string mText; // an edit field's text is taken only when it is made
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    LogFont mFont;
    bool mEnabled = true;
    bool mDefault = false;
};

struct ReportWindowSpec
{
    int mId = 0;
    std::string mClass;
    std::string mTitle;
    int mX = 0; // window position on the screen
    int mY = 0;
    int mClientWidth = 0;
    int mClientHeight = 0;
    bool mVisible = true;
    std::vector<ReportControl> mControls;
    int mFocus = -1; // the control given the keyboard focus when the window is made; -1: none
};

struct ReportInput
{
    enum class Kind
    {
        BUTTON, // a button was pressed (mControl)
        CLOSE,  // the window's close box
        TIMER,  // mControl holds the timer's id
        TEXT,   // the edit field mControl changed to mText
    };
    Kind mKind = Kind::BUTTON;
    int mWindow = 0;
    int mControl = 0;
    std::string mText;
};

// Lines of a text as byte ranges: "\r\n" or "\n" ends a line, and a line wider than
// theWidth breaks after its last space that fits, or where it must when there is none.
struct ReportTextLine
{
    size_t mStart = 0;
    size_t mEnd = 0;
    bool operator==(const ReportTextLine&) const = default;
};
std::vector<ReportTextLine> WrapReportText(std::string_view theText, int theWidth,
                                           const std::function<int(std::string_view)>& theMeasure);

// The edit field's text and caret. A new line is "\r\n"; the text never holds more than
// theMax bytes.
class ReportEditText
{
public:
    explicit ReportEditText(size_t theMax) : mMax(theMax) {}

    // A printable character, or '\r' for a new line; false when it does not fit or is not typed.
    bool Type(uint8_t theChar);
    bool Backspace();
    bool Delete();
    void Left();
    void Right();
    void Home();
    void End();

    const std::string& GetText() const { return mText; }
    size_t GetCaret() const { return mCaret; }

private:
    std::string mText;
    size_t mCaret = 0;
    size_t mMax;
};

// True when a person can see windows here: DISPLAY or WAYLAND_DISPLAY is set and SDL is
// not asked for its dummy or offscreen driver.
bool ReportDisplayAvailable();

class ReportWindows
{
public:
    ReportWindows();
    ~ReportWindows();
    ReportWindows(const ReportWindows&) = delete;
    ReportWindows& operator=(const ReportWindows&) = delete;

    // Makes the windows not made yet and brings the others' visibility, texts and enabled
    // states up to date. False when a window cannot be made, or only on a driver that
    // shows nothing.
    bool Update(const std::vector<ReportWindowSpec>& theSpecs);
    // Repeats every theMillis on the clock, as TIMER inputs.
    bool SetTimer(int theWindow, int theTimer, unsigned theMillis);
    // One pass of the message loop: dispatches what is waiting, else waits for input up to
    // theWaitMillis; then draws what changed. Returns what the user did.
    std::vector<ReportInput> Pump(uint32_t theWaitMillis);

    SDL_Window* GetSdlWindow(int theWindow) const;
    // The picture last shown in a window, 0xFFRRGGBB rows of its client width; empty when none.
    std::vector<uint32_t> GetPicture(int theWindow, int* theWidth, int* theHeight) const;
    // The first line shown of a scrolled control, and the control with the focus (-1: none).
    int GetTopLine(int theWindow, int theControl) const;
    int GetFocus(int theWindow) const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};
} // namespace platform
