/*
 * Checks how OvraAppBase turns window messages into demo-stream commands and how
 * ReplayDemoCommands feeds them back. Recording tests call DemoRecordMessage directly with made-up
 * DeferredMessages, then use ReadBack to read the bits against expected field layouts. Replay
 * tests record at chosen update counts and switch to playback with PlayRecording. They then
 * alternate ReplayDemoCommands and UpdateStep while an InputLogWidget logs what reaches the
 * widgets. Each expected command starts with an update delta and a one-bit form flag, which is set
 * for the short mouse-delta and button forms and clear for a long form that carries a five-bit
 * command number.
 */
#include "ovraappframework/app/OvraAppBase.h"
#include "platform/win32/Messages.h"
#include "tests/ovraappframework/app/DemoStream.h"
#include "tests/ovraappframework/app/InputLogWidget.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace Ovra;
using ovratest::DebugOutputCatcher;

namespace
{
typedef std::vector<std::string> Log;

// Distinct handle values installed as the app's main and hidden windows in SetUp; OTHER_WINDOW
// matches neither, so messages addressed to it exercise the window filter.
HWND const MAIN_WINDOW = reinterpret_cast<HWND>(0x10);
HWND const HIDDEN_WINDOW = reinterpret_cast<HWND>(0x20);
HWND const OTHER_WINDOW = reinterpret_cast<HWND>(0x30);

// One expected field of the stream: its width in bits, its value, and whether ReadBack reads it
// sign-extended.
struct Field
{
    int mBits;
    int mValue;
    bool mSigned;
    bool operator==(const Field&) const = default;
};

// Lets gtest print a Field in failure messages as value/width, for example -31/6.
void PrintTo(const Field& theField, std::ostream* theStream)
{
    *theStream << theField.mValue << "/" << theField.mBits;
}

// Form flag: 1 marks a short command, 0 a long one.
const Field SHORT_FLAG{1, 1, false};
const Field LONG_FLAG{1, 0, false};
// The update delta every recording case expects first: four zero bits, as those cases never change
// mUpdateCount.
const Field DELTA_0{4, 0, false};

// Signedness follows the value, so Bits(6, -31) is read back sign-extended while Bits(6, 31) is
// not.
Field Bits(int theBits, int theValue)
{
    return Field{theBits, theValue, theValue < 0};
}

// A mouse message to the main window with x in the low word of lParam and y in the high word.
DeferredMessage Mouse(UINT theMessage, int x, int y)
{
    return DeferredMessage{MAIN_WINDOW, theMessage, 0, MAKELPARAM(x, y)};
}

// A message with only wParam set, sent to the main window unless another is given.
DeferredMessage Msg(UINT theMessage, WPARAM theWParam, HWND theWindow = MAIN_WINDOW)
{
    return DeferredMessage{theWindow, theMessage, theWParam, 0};
}

class DemoInputTest : public ::testing::Test
{
protected:
    OvraAppBase mApp;

    // Every test starts recording, with the fake handles as the app's own windows.
    void SetUp() override
    {
        ovratest::StartRecording(mApp);
        mApp.mHWnd = MAIN_WINDOW;
        mApp.mInvisHWnd = HIDDEN_WINDOW;
    }
    void TearDown() override { mApp.mDemoRecording = false; }

    // The recorded stream read back as the given field widths.
    std::vector<Field> ReadBack(const std::vector<Field>& theShape)
    {
        // Reads a copy rewound to its front rather than mApp's own buffer.
        Buffer aBuffer = mApp.mDemoBuffer;
        aBuffer.SeekFront();
        std::vector<Field> aFields;
        for (const Field& aField : theShape)
            aFields.push_back(Field{aField.mBits, aBuffer.ReadNumBits(aField.mBits, aField.mSigned), aField.mSigned});
        return aFields;
    }
};
} // namespace

TEST_F(DemoInputTest, MessagesAreWrittenAsTheirCommands)
{
    // One recording: the position the app last recorded, the message, and the fields expected from
    // an empty stream.
    struct Case
    {
        const char* mName;
        int mMouseX, mMouseY; // recorded position before the message
        DeferredMessage mMsg;
        std::vector<Field> mFields;
    };
    // Worked values: a move from 100,100 to 131,69 is a delta of +31,-31, which fits six signed
    // bits and so takes the short form. A move to 132 is +32, too wide for six signed bits, so it
    // becomes an absolute long command with 12-bit coordinates. Button fields are a down bit and a
    // three-bit signed button: 1 left, -1 right, 3 middle, and 2 or -2 for a left or right double
    // click.
    const Case aCases[] = {
        {"short move", 100, 100, Mouse(WM_MOUSEMOVE, 131, 69),
         {DELTA_0, SHORT_FLAG, Bits(1, DEMO_SHORT_MOUSE_DELTA), Bits(6, 31), Bits(6, -31)}},
        {"absolute move", 100, 100, Mouse(WM_MOUSEMOVE, 132, 100),
         {DELTA_0, LONG_FLAG, Bits(5, DEMO_MOUSE_MOVE_ABS), Bits(12, 132), Bits(12, 100)}},
        {"unchanged position", 100, 100, Mouse(WM_MOUSEMOVE, 100, 100), {}},
        {"left down", 5, 6, Mouse(WM_LBUTTONDOWN, 5, 6),
         {DELTA_0, SHORT_FLAG, Bits(1, DEMO_SHORT_BUTTON), Bits(1, 1), Bits(3, 1)}},
        {"left up", 5, 6, Mouse(WM_LBUTTONUP, 5, 6),
         {DELTA_0, SHORT_FLAG, Bits(1, DEMO_SHORT_BUTTON), Bits(1, 0), Bits(3, 1)}},
        {"left double", 5, 6, Mouse(WM_LBUTTONDBLCLK, 5, 6),
         {DELTA_0, SHORT_FLAG, Bits(1, DEMO_SHORT_BUTTON), Bits(1, 1), Bits(3, 2)}},
        {"right down", 5, 6, Mouse(WM_RBUTTONDOWN, 5, 6),
         {DELTA_0, SHORT_FLAG, Bits(1, DEMO_SHORT_BUTTON), Bits(1, 1), Bits(3, -1)}},
        {"right up", 5, 6, Mouse(WM_RBUTTONUP, 5, 6),
         {DELTA_0, SHORT_FLAG, Bits(1, DEMO_SHORT_BUTTON), Bits(1, 0), Bits(3, -1)}},
        {"right double", 5, 6, Mouse(WM_RBUTTONDBLCLK, 5, 6),
         {DELTA_0, SHORT_FLAG, Bits(1, DEMO_SHORT_BUTTON), Bits(1, 1), Bits(3, -2)}},
        {"middle down", 5, 6, Mouse(WM_MBUTTONDOWN, 5, 6),
         {DELTA_0, SHORT_FLAG, Bits(1, DEMO_SHORT_BUTTON), Bits(1, 1), Bits(3, 3)}},
        {"middle up", 5, 6, Mouse(WM_MBUTTONUP, 5, 6),
         {DELTA_0, SHORT_FLAG, Bits(1, DEMO_SHORT_BUTTON), Bits(1, 0), Bits(3, 3)}},
        {"press elsewhere: move, then button", 0, 0, Mouse(WM_LBUTTONDOWN, 3, 2),
         {DELTA_0, SHORT_FLAG, Bits(1, DEMO_SHORT_MOUSE_DELTA), Bits(6, 3), Bits(6, 2), DELTA_0, SHORT_FLAG,
          Bits(1, DEMO_SHORT_BUTTON), Bits(1, 1), Bits(3, 1)}},
        {"clamped far outside", 100, 100, Mouse(WM_MOUSEMOVE, -300, -7),
         {DELTA_0, LONG_FLAG, Bits(5, DEMO_MOUSE_MOVE_ABS), Bits(12, 0), Bits(12, 0)}},
        {"clamped at 4095", 10, 10, DeferredMessage{MAIN_WINDOW, WM_MOUSEMOVE, 0, MAKELPARAM(30000, 4095)},
         {DELTA_0, LONG_FLAG, Bits(5, DEMO_MOUSE_MOVE_ABS), Bits(12, 4095), Bits(12, 4095)}},
        {"wheel down two", 0, 0, Msg(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint32_t>(-240) << 16)),
         {DELTA_0, LONG_FLAG, Bits(5, DEMO_WHEEL), Bits(8, -2)}},
        {"wheel up one", 0, 0, Msg(WM_MOUSEWHEEL, 120u << 16), {DELTA_0, LONG_FLAG, Bits(5, DEMO_WHEEL), Bits(8, 1)}},
        {"key down", 0, 0, Msg(WM_KEYDOWN, 0x41), {DELTA_0, LONG_FLAG, Bits(5, DEMO_KEY_PRESSED), Bits(8, 0x41)}},
        {"system key down", 0, 0, Msg(WM_SYSKEYDOWN, 0x12),
         {DELTA_0, LONG_FLAG, Bits(5, DEMO_KEY_PRESSED), Bits(8, 0x12)}},
        {"key up", 0, 0, Msg(WM_KEYUP, 0x41), {DELTA_0, LONG_FLAG, Bits(5, DEMO_KEY_RELEASED), Bits(8, 0x41)}},
        {"system key up", 0, 0, Msg(WM_SYSKEYUP, 0x12),
         {DELTA_0, LONG_FLAG, Bits(5, DEMO_KEY_RELEASED), Bits(8, 0x12)}},
        {"character", 0, 0, Msg(WM_CHAR, 0xE9),
         {DELTA_0, LONG_FLAG, Bits(5, DEMO_CHAR_TYPED), Bits(1, 0), Bits(8, 0xE9)}},
        {"minimised", 0, 0, Msg(WM_SIZE, SIZE_MINIMIZED), {DELTA_0, LONG_FLAG, Bits(5, DEMO_MINIMIZED), Bits(8, 1)}},
        {"restored", 0, 0, Msg(WM_SIZE, SIZE_RESTORED), {DELTA_0, LONG_FLAG, Bits(5, DEMO_MINIMIZED), Bits(8, 0)}},
        {"size of another window", 0, 0, Msg(WM_SIZE, SIZE_MINIMIZED, OTHER_WINDOW), {}},
        {"close main", 0, 0, Msg(WM_CLOSE, 0), {DELTA_0, LONG_FLAG, Bits(5, DEMO_WINDOW_CLOSED)}},
        {"close hidden", 0, 0, Msg(WM_CLOSE, 0, HIDDEN_WINDOW), {DELTA_0, LONG_FLAG, Bits(5, DEMO_WINDOW_CLOSED)}},
        {"close another window", 0, 0, Msg(WM_CLOSE, 0, OTHER_WINDOW), {}},
        {"activated", 0, 0, Msg(WM_ACTIVATEAPP, 7), {DELTA_0, LONG_FLAG, Bits(5, DEMO_APP_ACTIVATED), Bits(1, 1)}},
        {"deactivated", 0, 0, Msg(WM_ACTIVATEAPP, 0), {DELTA_0, LONG_FLAG, Bits(5, DEMO_APP_ACTIVATED), Bits(1, 0)}},
        {"activation of another window", 0, 0, Msg(WM_ACTIVATEAPP, 1, OTHER_WINDOW), {}},
        {"timer", 0, 0, Msg(WM_TIMER, 100), {}},
        {"move of the window", 0, 0, Msg(WM_MOVE, 0), {}},
    };
    // Other layouts: the wheel field is the high word of wParam over 120 (-240 gives -2). A
    // character carries a zero wide-form bit before its eight bits. WM_ACTIVATEAPP's nonzero
    // wParam 7 becomes a one-bit 1. Timers, window moves and messages for OTHER_WINDOW write
    // nothing.
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        // Restarting per case makes every expected length count from an empty stream.
        ovratest::StartRecording(mApp);
        // The recorded position decides between the short-delta, absolute and no-move forms, and
        // whether a button pressed elsewhere first records a move.
        mApp.mDemoMouseX = aCase.mMouseX;
        mApp.mDemoMouseY = aCase.mMouseY;
        mApp.DemoRecordMessage(aCase.mMsg);
        int aBits = 0;
        for (const Field& aField : aCase.mFields)
            aBits += aField.mBits;
        // The total width shows nothing was written beyond the expected fields, which also covers
        // the cases that expect no fields.
        EXPECT_EQ(mApp.mDemoBuffer.GetDataLenBits(), aBits);
        EXPECT_EQ(ReadBack(aCase.mFields), aCase.mFields);
    }
    // The recorded position is the clamped one.
    EXPECT_EQ(mApp.mDemoMouseX, 0);
    EXPECT_EQ(mApp.mDemoMouseY, 0);
}

TEST_F(DemoInputTest, NothingIsRecordedOnceShuttingDownOrWhenNotRecording)
{
    // Shutting down blocks both message and cursor recording even while recording is on.
    mApp.mShuttingDown = true;
    mApp.DemoRecordMessage(Msg(WM_KEYDOWN, 0x41));
    mApp.DemoRecordCursorInWindow(true);
    mApp.mShuttingDown = false;
    mApp.mDemoRecording = false;
    // With recording off, even a button away from the recorded position writes nothing and leaves
    // mDemoMouseX as it was.
    mApp.DemoRecordMessage(Mouse(WM_LBUTTONDOWN, 300, 300));
    EXPECT_EQ(mApp.mDemoBuffer.GetDataLenBits(), 0);
    EXPECT_EQ(mApp.mDemoMouseX, 0);
}

// A replayed move of the mouse, short or long, wakes the cursor thread, which sleeps until
// the pointer it follows moves; other commands leave it asleep.
TEST_F(DemoInputTest, ReplayedMovesWakeTheCursorThread)
{
    // Records a message as if it arrived during the given update.
    auto At = [this](int theUpdate, const DeferredMessage& theMsg) {
        mApp.mUpdateCount = theUpdate;
        mApp.DemoRecordMessage(theMsg);
    };
    // Worked: update 2 presses at the recorded 103,98, so no move is recorded and the thread stays
    // asleep. Update 4 releases at 300,200, which records a move first and so wakes it.
    At(0, Mouse(WM_MOUSEMOVE, 100, 100));
    At(1, Mouse(WM_MOUSEMOVE, 103, 98));
    At(2, Mouse(WM_LBUTTONDOWN, 103, 98));
    At(3, Msg(WM_KEYDOWN, 0x41));
    At(4, Mouse(WM_LBUTTONUP, 300, 200));

    Log aLog;
    ovratest::InputLogWidget aWidget(&mApp, &aLog);
    ovratest::PlayRecording(mApp);
    Log aWakes;
    for (int i = 0; i < 5; ++i)
    {
        // Cleared before each replay so every entry shows only what that update's commands did.
        mApp.mCursorThreadWake = false;
        mApp.ReplayDemoCommands();
        aWakes.push_back(std::to_string(mApp.mUpdateCount) +
                         (mApp.mCursorThreadWake ? " woken at " : " asleep at ") +
                         std::to_string(mApp.mDemoMouseX) + "," + std::to_string(mApp.mDemoMouseY));
        // Advances mUpdateCount, so the next replay reaches the next recorded update.
        mApp.UpdateStep();
    }
    EXPECT_EQ(aWakes, (Log{"0 woken at 100,100", "1 woken at 103,98", "2 asleep at 103,98",
                           "3 asleep at 103,98", "4 woken at 300,200"}));
}

// Recorded at given updates, replayed by ReplayDemoCommands before the updates.
TEST_F(DemoInputTest, ReplayFeedsTheWidgetManagerAtTheRecordedUpdates)
{
    auto At = [this](int theUpdate, const DeferredMessage& theMsg) {
        mApp.mUpdateCount = theUpdate;
        mApp.DemoRecordMessage(theMsg);
    };
    At(0, Mouse(WM_MOUSEMOVE, 100, 100));
    At(0, Mouse(WM_LBUTTONDOWN, 100, 100));
    At(2, Mouse(WM_MOUSEMOVE, 110, 95));
    At(2, Mouse(WM_LBUTTONUP, 110, 95));
    At(3, Mouse(WM_LBUTTONDBLCLK, 110, 95));
    At(3, Mouse(WM_LBUTTONUP, 110, 95));
    At(4, Mouse(WM_RBUTTONDOWN, 400, 300));
    At(4, Mouse(WM_RBUTTONUP, 400, 300));
    At(5, Mouse(WM_MBUTTONDOWN, 400, 300));
    At(5, Mouse(WM_MBUTTONUP, 400, 300));
    At(6, Msg(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint32_t>(-240) << 16)));
    At(7, Msg(WM_KEYDOWN, 0x41));
    At(7, Msg(WM_CHAR, 'a'));
    At(7, Msg(WM_KEYUP, 0x41));
    // A screen-mode switch while recording: full screen at 60 Hz.
    mApp.mUpdateCount = 20;
    mApp.mWindowed = false;
    mApp.mRefreshRate = 60;
    mApp.RecordVideoData();
    mApp.mUpdateCount = 30;
    mApp.DemoRecordCursorInWindow(false);
    // A character in the wide form, as other writers may store it: its low byte is typed.
    mApp.WriteDemoUpdateDelta();
    // A long command by hand: flag 0, DEMO_CHAR_TYPED, a wide-form bit of 1 and sixteen bits; the
    // low byte 0xE9 of 0x1E9 is replayed as KeyChar(233).
    mApp.mDemoBuffer.WriteNumBits(0, 1);
    mApp.mDemoBuffer.WriteNumBits(DEMO_CHAR_TYPED, 5);
    mApp.mDemoBuffer.WriteNumBits(1, 1);
    mApp.mDemoBuffer.WriteNumBits(0x1E9, 16);
    At(31, Msg(WM_SIZE, SIZE_MINIMIZED));
    At(31, Msg(WM_ACTIVATEAPP, 0));
    At(32, Msg(WM_CLOSE, 0));
    At(40, Msg(WM_KEYDOWN, 0x42));

    Log aLog;
    ovratest::InputLogWidget aWidget(&mApp, &aLog);
    ovratest::PlayRecording(mApp);
    // Live values set after PlayRecording, so aVideo holds them at update 19 (1*1000+100 = 1100)
    // and the recorded full-screen 60 Hz at update 20 (0*1000+60 = 60).
    mApp.mWindowed = true;
    mApp.mRefreshRate = 100;
    std::vector<int> aStates;
    std::vector<int> aVideo;
    // Ends early once the replayed WM_CLOSE sets mShuttingDown; 60 steps bound it otherwise.
    for (int i = 0; i < 60 && !mApp.mShuttingDown; ++i)
    {
        mApp.ReplayDemoCommands();
        // By update 31 both the minimise and the deactivation were replayed: 1*10+0 gives the
        // expected 10.
        if (mApp.mUpdateCount == 31)
            aStates.push_back(mApp.mWindowMinimized * 10 + mApp.mAppActive);
        if (mApp.mUpdateCount == 19 || mApp.mUpdateCount == 20)
            aVideo.push_back(mApp.mWindowed * 1000 + mApp.mRefreshRate);
        mApp.UpdateStep();
    }

    // Each button is routed as the window code routes its message: a move to the position
    // first, which drags while a button is held, so a release drags even where it pressed.
    EXPECT_EQ(aLog, (Log{"0 MouseMove(100,100)", "0 MouseDown(100,100,1)", "2 MouseDrag(110,95)",
                         "2 MouseDrag(110,95)", "2 MouseUp(110,95,1)", "3 MouseDown(110,95,2)",
                         "3 MouseDrag(110,95)", "3 MouseUp(110,95,1)", "4 MouseMove(400,300)",
                         "4 MouseDown(400,300,-1)", "4 MouseDrag(400,300)", "4 MouseUp(400,300,-1)",
                         "5 MouseDown(400,300,3)", "5 MouseDrag(400,300)", "5 MouseUp(400,300,3)",
                         "6 MouseWheel(-2)", "7 KeyDown(65)", "7 KeyChar(97)", "7 KeyUp(65)", "30 MouseLeave",
                         "30 KeyChar(233)"}));
    EXPECT_FALSE(mApp.mCursorInWindow);
    EXPECT_EQ(aStates, (std::vector<int>{10}));
    EXPECT_EQ(aVideo, (std::vector<int>{1100, 60})) << "the video data comes before update 21";
    // The close at update 32 shut the run down; the key press after it never came.
    EXPECT_TRUE(mApp.mShuttingDown);
    EXPECT_EQ(mApp.mUpdateCount, 32);
    EXPECT_TRUE(mApp.mDemoPlaying);
}

TEST_F(DemoInputTest, AStreamOutOfCommandsStopsUpdating)
{
    mApp.mUpdateCount = 3;
    mApp.DemoRecordMessage(Msg(WM_KEYDOWN, 0x41));
    ovratest::PlayRecording(mApp);
    for (int i = 0; i < 20; ++i)
    {
        mApp.ReplayDemoCommands();
        mApp.UpdateStep();
    }
    // Over 20 steps the count stays at 3, the update of the last command, and running out of
    // commands does not clear mDemoPlaying.
    EXPECT_EQ(mApp.mUpdateCount, 3);
    EXPECT_TRUE(mApp.mDemoPlaying);
}

// An edited or cut stream ends playback with a debug line; what came before it was replayed.
TEST_F(DemoInputTest, AWrongCommandInTheStreamEndsPlayback)
{
    struct Case
    {
        const char* mName;
        int mCmdNum;  // long command written at update 2
        int mPayload; // bits of payload written after it
        int mKeepBytes; // bytes of the stream kept, 0 all
        const char* mCheck;
    };
    // DEMO_FILE_READ with a one-bit payload is a command that input replay rejects, and 27 has no
    // command. The last two cases keep only the first 5 or 4 bytes, cutting off the long command's
    // payload.
    const Case aCases[] = {
        {"an operation's outcome", DEMO_FILE_READ, 1, 0, "\"Invalid Demo Command\" == 0"},
        {"an unused number", 27, 0, 0, "\"Invalid Demo Command\" == 0"},
        {"a cut payload", DEMO_MOUSE_MOVE_ABS, 24, 5, "mouse position"},
        {"a cut key code", DEMO_KEY_PRESSED, 8, 4, "key code"},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        ovratest::StartRecording(mApp);
        mApp.mUpdateCount = 1;
        // A valid key press at update 1 comes first; it must be the only entry logged.
        mApp.DemoRecordMessage(Msg(WM_KEYDOWN, 0x41));
        mApp.mUpdateCount = 2;
        mApp.WriteDemoUpdateDelta();
        mApp.mDemoBuffer.WriteNumBits(0, 1);
        mApp.mDemoBuffer.WriteNumBits(aCase.mCmdNum, 5);
        mApp.mDemoBuffer.WriteNumBits(0, aCase.mPayload);
        // With the stream kept whole, the good key press after the bad command must never be
        // replayed.
        if (aCase.mKeepBytes == 0)
        {
            mApp.mUpdateCount = 3;
            mApp.DemoRecordMessage(Msg(WM_KEYDOWN, 0x42));
        }
        // As a file holds it: whole bytes.
        std::vector<uint8_t> aBytes = mApp.mDemoBuffer.mData;
        if (aCase.mKeepBytes != 0)
            aBytes.resize(static_cast<size_t>(aCase.mKeepBytes));
        // The stream is replaced by the byte-rounded data, as if loaded from a file.
        mApp.mDemoBuffer.Clear();
        mApp.mDemoBuffer.SetData(aBytes);

        Log aLog;
        ovratest::InputLogWidget aWidget(&mApp, &aLog);
        ovratest::PlayRecording(mApp);
        DebugOutputCatcher anOutput;
        for (int i = 0; i < 10; ++i)
        {
            mApp.ReplayDemoCommands();
            mApp.UpdateStep();
        }
        EXPECT_EQ(aLog.front(), "1 KeyDown(65)");
        EXPECT_EQ(aLog.size(), 1u);
        EXPECT_FALSE(mApp.mDemoPlaying);
        EXPECT_EQ(anOutput.Text(), std::string("Demo playback diverged: ") + aCase.mCheck + "\n");
    }
}
