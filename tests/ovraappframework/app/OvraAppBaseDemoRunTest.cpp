// A scripted run recorded through Init and Start, then played back from its file with
// another start tick: everything the game saw must come again at the same updates.
// Input is posted to the real main window on SDL's dummy driver, one update after another,
// and takes the application's own path: window procedure, queue, queued-message handling.
#include "WindowFixture.h"

#include "tests/ovraappframework/app/DemoStream.h"

#include "ovraappframework/foundation/MTRand.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/CrtRand.h"
#include "platform/win32/Events.h"
#include "platform/win32/Files.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Registry.h"
#include "platform/win32/Screen.h"
#include "platform/win32/VirtualKeys.h"
#include "tests/ovraappframework/app/InputLogWidget.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Ovra;
using namespace ovratest;

namespace
{
typedef std::vector<std::string> Log;

constexpr int LAST_UPDATE = 60;
constexpr int MAX_UPDATES = 400;

class RunApp : public OvraAppBase
{
public:
    Log* mLog = nullptr;
    HANDLE mLoadingGate = nullptr;
    HANDLE mJob = nullptr;

    void Add(const std::string& theText) { mLog->push_back(std::to_string(mUpdateCount) + " " + theText); }

    void LoadingThreadProc() override { WaitForSingleObject(mLoadingGate, INFINITE); }
    void LoadingThreadCompleted() override { Add("loading completed"); }
    void GotFocus() override { Add("app GotFocus"); }
    void LostFocus() override { Add("app LostFocus"); }
    void Mute(bool autoMute) override
    {
        Add(autoMute ? "Mute(auto)" : "Mute");
        OvraAppBase::Mute(autoMute);
    }
    void Unmute(bool autoMute) override
    {
        Add(autoMute ? "Unmute(auto)" : "Unmute");
        OvraAppBase::Unmute(autoMute);
    }

    void UpdateFraction(float) override
    {
        if (mUpdateCount > MAX_UPDATES)
        {
            ADD_FAILURE() << "the run did not end";
            Shutdown();
        }
        // A playback that ended early goes on live; its user closes it.
        if (!mDemoRecording && !mDemoPlaying && mUpdateCount == LAST_UPDATE + 20)
            Shutdown();
        if (mDemoRecording)
            RunScript();
    }

    // Handled, and recorded, before the next update.
    void Post(UINT theMessage, WPARAM theWParam, LPARAM theLParam = 0)
    {
        PostMessageA(mHWnd, theMessage, theWParam, theLParam);
    }
    void PostMouse(UINT theMessage, int x, int y, WPARAM theButtons = 0)
    {
        Post(theMessage, theButtons, MAKELPARAM(x, y));
    }

    // The pointer's screen position for the step timer's inside check.
    void PointerAt(int x, int y)
    {
        POINT aPoint = {x, y};
        ClientToScreen(mHWnd, &aPoint);
        platform::SetFakeCursorPos(&aPoint);
    }

    // Mouse input as the event translator makes it: a move to a new position comes as its
    // own message and a button message carries the position of the last move.
    void RunScript()
    {
        switch (mUpdateCount)
        {
        case 2:
            PostMouse(WM_MOUSEMOVE, 100, 100);
            break;
        case 3:
            PostMouse(WM_MOUSEMOVE, 110, 104);
            break;
        case 4:
            PostMouse(WM_MOUSEMOVE, 700, 500);
            break;
        case 5:
            PostMouse(WM_LBUTTONDOWN, 700, 500, MK_LBUTTON);
            break;
        case 6:
            PostMouse(WM_MOUSEMOVE, 701, 502, MK_LBUTTON);
            PostMouse(WM_LBUTTONUP, 701, 502);
            break;
        case 7:
            // A move that goes nowhere: nothing recorded, nothing for the widgets.
            PostMouse(WM_MOUSEMOVE, 701, 502);
            break;
        case 8:
            PostMouse(WM_MOUSEMOVE, 300, 300);
            PostMouse(WM_LBUTTONDOWN, 300, 300, MK_LBUTTON);
            PostMouse(WM_LBUTTONUP, 300, 300);
            PostMouse(WM_LBUTTONDBLCLK, 300, 300, MK_LBUTTON);
            PostMouse(WM_LBUTTONUP, 300, 300);
            break;
        case 9:
            PostMouse(WM_MOUSEMOVE, 320, 310);
            PostMouse(WM_RBUTTONDOWN, 320, 310, MK_RBUTTON);
            PostMouse(WM_RBUTTONUP, 320, 310);
            Post(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint32_t>(-WHEEL_DELTA) << 16));
            break;
        case 11:
            Post(WM_KEYDOWN, 'A');
            Post(WM_CHAR, 'a');
            Post(WM_KEYUP, 'A');
            Post(WM_CHAR, 0xE9);
            break;
        case 13:
            Post(WM_ACTIVATEAPP, 0);
            break;
        case 14:
            Post(WM_ACTIVATEAPP, 1);
            break;
        case 16:
            Post(WM_SIZE, SIZE_MINIMIZED);
            break;
        case 18:
            Post(WM_SIZE, SIZE_RESTORED);
            break;
        case 20:
            // The loading ends now; its completion is handled by the next update.
            SetEvent(mLoadingGate);
            while (!mLoadingThreadCompleted)
                std::this_thread::yield();
            break;
        case 23:
            // A drag held past the window's top left corner.
            PostMouse(WM_MOUSEMOVE, 40, 40);
            PostMouse(WM_LBUTTONDOWN, 40, 40, MK_LBUTTON);
            PostMouse(WM_MOUSEMOVE, -30, -20, MK_LBUTTON);
            PostMouse(WM_LBUTTONUP, -30, -20);
            break;
        case 26:
            // The step timer finds the pointer gone.
            PointerAt(-50, 300);
            break;
        case 28:
            PointerAt(500, 400);
            PostMouse(WM_MOUSEMOVE, 500, 400);
            break;
        case 30:
            SetEvent(mJob);
            break;
        case LAST_UPDATE:
            Post(WM_CLOSE, 0);
            break;
        default:
            break;
        }
    }
};

// The game: logs every call the widget manager makes on it, draws random numbers every
// update and asks for demo-aware answers.
class GameWidget : public InputLogWidget
{
public:
    RunApp* mRunApp;
    std::string mLevelPath;
    int mAssertOffset = 0;

    GameWidget(RunApp* theApp, Log* theLog) : InputLogWidget(theApp, theLog), mRunApp(theApp) {}

    void MouseEnter() override { Add("MouseEnter"); }
    void GotFocus() override { Add("GotFocus"); }
    void LostFocus() override { Add("LostFocus"); }

    void Update() override
    {
        InputLogWidget::Update();
        int aCount = mApp->mUpdateCount;
        Add("rand " + std::to_string(platform::CrtRand()) + " " + std::to_string(Rand()));
        if (aCount == 1)
            mApp->DemoRegisterHandle(mRunApp->mJob);
        if (mApp->DemoCheckHandle(mRunApp->mJob))
            Add("job done");
        if (aCount == 10)
            Add("score written " + std::to_string(mApp->RegistryWriteInteger("Score", 1234)));
        if (aCount == 12)
        {
            int aScore = 0;
            bool aRead = mApp->RegistryReadInteger("Score", &aScore);
            Add("score read " + std::to_string(aRead) + " " + std::to_string(aScore));
        }
        if (aCount == 15)
        {
            Buffer aBuffer;
            bool aRead = mApp->ReadBufferFromFile(mLevelPath, &aBuffer);
            Add("level read " + std::to_string(aRead) + " " +
                std::string(aBuffer.mData.begin(), aBuffer.mData.end()));
            Add("missing exists " + std::to_string(mApp->FileExists("missing.txt")));
        }
        if (aCount == 22)
        {
            std::string aClock = mApp->mDemoPlaying ? "played clock" : "recorded clock";
            mApp->DemoSyncString(aClock);
            Add("clock " + aClock);
        }
        if (aCount == 24)
            mApp->DemoAssertIntEqual(aCount * 3 + mAssertOffset);
        if (aCount == 25)
            mApp->DemoAddMarker("middle");
    }
};

class DemoRunTest : public WindowEnvTest
{
protected:
    int mAssertOffset = 0;
    bool mRecordWindowed = true;

    void TearDown() override
    {
        const char* const aNone[] = {"game"};
        platform::SetCommandLineArgs(1, aNone);
        WindowEnvTest::TearDown();
    }

    // Runs the application from Init to its destruction with the given options.
    Log Run(const char* theMode, bool theGateOpen, bool theJobSet)
    {
        std::string aDemoOption = "-demofile=" + (mWork / "run.dmo");
        const char* const anArgs[] = {"game", theMode, aDemoOption.c_str()};
        platform::SetCommandLineArgs(3, anArgs);

        Log aLog;
        HANDLE aGate = CreateEventA(nullptr, TRUE, theGateOpen, nullptr);
        HANDLE aJob = CreateEventA(nullptr, FALSE, theJobSet, nullptr);
        {
            auto anApp = std::make_unique<RunApp>();
            anApp->mLog = &aLog;
            anApp->mLoadingGate = aGate;
            anApp->mJob = aJob;
            anApp->mRegistryKey = "Ostrel\\DemoRun";
            anApp->mWidth = 800;
            anApp->mHeight = 600;
            // A played demo takes the recording's screen mode.
            anApp->mWindowed = std::string(theMode) == "-record" && mRecordWindowed;
            anApp->Init();
            anApp->PointerAt(400, 300);
            auto aGame = std::make_unique<GameWidget>(anApp.get(), &aLog);
            // Init made the program's folder the working directory.
            aGame->mLevelPath = mWork / "level.txt";
            aGame->mAssertOffset = mAssertOffset;
            anApp->Start();
            aGame.reset();
            aLog.push_back("end " + std::to_string(anApp->mUpdateCount) + " playing " +
                           std::to_string(anApp->mDemoPlaying) + " seed " +
                           std::to_string(anApp->mRandomSeed) + " windowed " +
                           std::to_string(anApp->mWindowed));
        }
        CloseHandle(aGate);
        CloseHandle(aJob);
        return aLog;
    }

    // Every file below the home and working folders, with its bytes.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> aFiles;
        for (const std::string& aRoot : {mHome.Path(), mWork.Path()})
        {
            for (const auto& anEntry : std::filesystem::recursive_directory_iterator(aRoot))
            {
                if (!anEntry.is_regular_file())
                    continue;
                std::ifstream aFile(anEntry.path(), std::ios::binary);
                std::stringstream aBytes;
                aBytes << aFile.rdbuf();
                aFiles[anEntry.path().string()] = aBytes.str();
            }
        }
        return aFiles;
    }
};
} // namespace

TEST_F(DemoRunTest, APlayedRunRepeatsTheRecordedOne)
{
    mWork.Write("level.txt", "level one");
    Log aRecorded = Run("-record", false, false);
    ASSERT_TRUE(std::filesystem::exists(mWork / "run.dmo"));

    // What the recording saw, at the updates it saw it.
    auto Has = [&aRecorded](const std::string& theEntry)
    { return std::find(aRecorded.begin(), aRecorded.end(), theEntry) != aRecorded.end(); };
    EXPECT_TRUE(Has("2 MouseMove(100,100)"));
    EXPECT_TRUE(Has("3 MouseMove(110,104)"));
    EXPECT_TRUE(Has("5 MouseDown(700,500,1)"));
    EXPECT_TRUE(Has("6 MouseUp(701,502,1)"));
    EXPECT_FALSE(Has("7 MouseMove(701,502)"));
    EXPECT_TRUE(Has("8 MouseDown(300,300,2)"));
    EXPECT_TRUE(Has("8 MouseDrag(300,300)")) << "a release where the button went down drags first";
    EXPECT_TRUE(Has("9 MouseDown(320,310,-1)"));
    EXPECT_TRUE(Has("9 MouseWheel(-1)"));
    EXPECT_TRUE(Has("11 KeyChar(97)"));
    EXPECT_TRUE(Has("11 KeyChar(233)"));
    EXPECT_TRUE(Has("13 LostFocus"));
    EXPECT_TRUE(Has("14 GotFocus"));
    EXPECT_TRUE(Has("16 Mute(auto)"));
    EXPECT_TRUE(Has("18 GotFocus"));
    EXPECT_TRUE(Has("23 MouseDrag(0,0)")) << "acted on where the demo holds it";
    EXPECT_TRUE(Has("23 MouseUp(0,0,1)"));
    EXPECT_TRUE(Has("26 MouseLeave"));
    EXPECT_TRUE(Has("28 MouseEnter"));
    EXPECT_TRUE(Has("10 score written 1"));
    EXPECT_TRUE(Has("12 score read 1 1234"));
    EXPECT_TRUE(Has("15 level read 1 level one"));
    EXPECT_TRUE(Has("15 missing exists 0"));
    EXPECT_TRUE(Has("20 loading completed"));
    EXPECT_TRUE(Has("22 clock recorded clock"));
    EXPECT_TRUE(Has("31 job done"));
    EXPECT_FALSE(Has("17 rand")) << "a minimised window updates no widgets";
    EXPECT_EQ(aRecorded.back(), "end " + std::to_string(LAST_UPDATE) + " playing 0 seed " +
                                    std::to_string(START_TICK) + " windowed 1");

    // Played with another start tick, the job done and the loading gate open from the start.
    std::map<std::string, std::string> aBefore = Snapshot();
    mClock.SetTick(START_TICK + 777777);
    Log aPlayed = Run("-play", true, true);

    Log aRecordedBody(aRecorded.begin(), aRecorded.end() - 1);
    Log aPlayedBody(aPlayed.begin(), aPlayed.end() - 1);
    EXPECT_EQ(aPlayedBody, aRecordedBody);
    // The job, signalled from the start, is seen done at the recorded update only.
    EXPECT_EQ(std::count_if(aPlayed.begin(), aPlayed.end(),
                            [](const std::string& theEntry) { return theEntry.ends_with("job done"); }),
              1);
    EXPECT_EQ(aPlayed.back(), "end " + std::to_string(LAST_UPDATE) + " playing 1 seed " +
                                  std::to_string(START_TICK) + " windowed 1");
    EXPECT_EQ(Snapshot(), aBefore);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A played run that asks for another value than the recorded one ends its playback there,
// with a debug line, and runs on live.
TEST_F(DemoRunTest, APlaybackThatDivergesEndsThereAndRunsOn)
{
    mWork.Write("level.txt", "level one");
    Log aRecorded = Run("-record", false, false);

    mAssertOffset = 1;
    DebugOutputCatcher anOutput;
    Log aPlayed = Run("-play", true, true);
    EXPECT_NE(anOutput.Text().find("Demo playback diverged: anInt == theInt\n"), std::string::npos);
    EXPECT_EQ(aPlayed.back(), "end " + std::to_string(LAST_UPDATE + 20) + " playing 0 seed " +
                                  std::to_string(START_TICK) + " windowed 1");
    auto aUpTo24 = [](const Log& theLog)
    {
        Log aPart;
        for (const std::string& anEntry : theLog)
            if (std::isdigit(static_cast<unsigned char>(anEntry[0])) && std::stoi(anEntry) <= 24)
                aPart.push_back(anEntry);
        return aPart;
    };
    EXPECT_EQ(aUpTo24(aPlayed), aUpTo24(aRecorded));
    EXPECT_GT(aUpTo24(aPlayed).size(), 30u);
    // Live from there: the job, signalled all along, is done at once.
    EXPECT_NE(std::find(aPlayed.begin(), aPlayed.end(), "25 job done"), aPlayed.end());
}

// A full-screen window is active from its creation, before it knows its application, so no
// message tells the recording; the playback, in a window of its own, takes the activation the
// recording started in and so takes its input. (Before the first update the playback's own
// window still loses and regains the focus.)
TEST_F(DemoRunTest, AFullScreenRecordingPlaysBackFromTheActivationItStartedIn)
{
    mWork.Write("level.txt", "level one");
    mRecordWindowed = false;
    Log aRecorded = Run("-record", false, false);
    Log aPlayed = Run("-play", true, true);

    auto aFromUpdateOne = [](const Log& theLog)
    {
        Log aPart;
        for (const std::string& anEntry : theLog)
            if (!anEntry.starts_with("0 ") && !anEntry.starts_with("end "))
                aPart.push_back(anEntry);
        return aPart;
    };
    EXPECT_EQ(aFromUpdateOne(aPlayed), aFromUpdateOne(aRecorded));
    EXPECT_NE(std::find(aPlayed.begin(), aPlayed.end(), "5 MouseDown(700,500,1)"), aPlayed.end());
    EXPECT_TRUE(aPlayed.back().starts_with("end " + std::to_string(LAST_UPDATE) + " playing 1 "))
        << aPlayed.back();
}
