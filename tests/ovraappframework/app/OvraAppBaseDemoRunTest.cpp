// A scripted run recorded through Init and Start, then played back from its file with
// another start tick: everything the game saw must come again at the same updates.
// Input enters through DemoRecordMessage and a stand-in for the window code's handling of
// queued messages, one update after another.
#include "TestApp.h"

#include "tests/ovraappframework/app/DemoStream.h"

#include "ovraappframework/foundation/MTRand.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/CrtRand.h"
#include "platform/win32/Events.h"
#include "platform/win32/Files.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Registry.h"
#include "platform/win32/VirtualKeys.h"
#include "tests/ovraappframework/app/InputLogWidget.h"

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

    // The window code's display start takes the video data.
    void MakeWindow() override { RecordVideoData(); }
    // No display here to present to, nor to recover.
    void PresentFrame(TRectangle<int>*) override {}
    void LoadingThreadProc() override { WaitForSingleObject(mLoadingGate, INFINITE); }
    void LoadingThreadCompleted() override { Add("loading completed"); }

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

    // The queued messages of the recorded run, handled as the window code would.
    void Feed(UINT theMessage, WPARAM theWParam, LPARAM theLParam = 0)
    {
        DeferredMessage aMsg{mHWnd, theMessage, theWParam, theLParam};
        DemoRecordMessage(aMsg);
        int x = GET_X_LPARAM(theLParam);
        int y = GET_Y_LPARAM(theLParam);
        mWidgetManager->RemapMouse(x, y);
        switch (theMessage)
        {
        case WM_MOUSEMOVE:
            mWidgetManager->MouseMove(x, y);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            mWidgetManager->MouseMove(x, y);
            mWidgetManager->MouseDown(x, y, theMessage == WM_LBUTTONDOWN ? 1 : theMessage == WM_RBUTTONDOWN ? -1 : 2);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            mWidgetManager->MouseMove(x, y);
            mWidgetManager->MouseUp(x, y, theMessage == WM_LBUTTONUP ? 1 : -1);
            break;
        case WM_MOUSEWHEEL:
            mWidgetManager->MouseWheel(GET_WHEEL_DELTA_WPARAM(theWParam) / WHEEL_DELTA);
            break;
        case WM_KEYDOWN:
            mWidgetManager->KeyDown(static_cast<int>(theWParam));
            break;
        case WM_KEYUP:
            mWidgetManager->KeyUp(static_cast<int>(theWParam));
            break;
        case WM_CHAR:
            mWidgetManager->KeyChar(static_cast<char>(theWParam));
            break;
        case WM_ACTIVATEAPP:
            mAppActive = theWParam != 0;
            break;
        case WM_SIZE:
            if (!mShuttingDown && (theWParam == SIZE_MINIMIZED) != mWindowMinimized)
            {
                mWindowMinimized = theWParam == SIZE_MINIMIZED;
                if (mWindowMinimized)
                    Mute(true);
                else
                    Unmute(true);
            }
            break;
        case WM_CLOSE:
            mClosedByUser = true;
            Shutdown();
            break;
        default:
            break;
        }
    }

    void RunScript()
    {
        switch (mUpdateCount)
        {
        case 2:
            Feed(WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
            break;
        case 3:
            Feed(WM_MOUSEMOVE, 0, MAKELPARAM(110, 104));
            break;
        case 4:
            Feed(WM_MOUSEMOVE, 0, MAKELPARAM(700, 500));
            break;
        case 5:
            Feed(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(700, 500));
            break;
        case 6:
            Feed(WM_LBUTTONUP, 0, MAKELPARAM(701, 502));
            break;
        case 8:
            Feed(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 300));
            Feed(WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
            Feed(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 300));
            Feed(WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
            break;
        case 9:
            Feed(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(320, 310));
            Feed(WM_RBUTTONUP, 0, MAKELPARAM(320, 310));
            Feed(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint32_t>(-WHEEL_DELTA) << 16));
            break;
        case 11:
            Feed(WM_KEYDOWN, 'A');
            Feed(WM_CHAR, 'a');
            Feed(WM_KEYUP, 'A');
            break;
        case 13:
            Feed(WM_ACTIVATEAPP, 0);
            break;
        case 14:
            Feed(WM_ACTIVATEAPP, 1);
            break;
        case 16:
            Feed(WM_SIZE, SIZE_MINIMIZED);
            break;
        case 18:
            Feed(WM_SIZE, SIZE_RESTORED);
            break;
        case 20:
            // The loading ends now; its completion is handled by the next update.
            SetEvent(mLoadingGate);
            while (!mLoadingThreadCompleted)
                std::this_thread::yield();
            break;
        case 30:
            SetEvent(mJob);
            break;
        case LAST_UPDATE:
            Feed(WM_CLOSE, 0);
            break;
        default:
            break;
        }
    }
};

// The game: draws random numbers every update and asks for demo-aware answers.
class GameWidget : public InputLogWidget
{
public:
    RunApp* mRunApp;
    std::string mLevelPath;
    int mAssertOffset = 0;

    int mLastX = -1;
    int mLastY = -1;

    GameWidget(RunApp* theApp, Log* theLog) : InputLogWidget(theApp, theLog), mRunApp(theApp) {}

    // The window code moves the mouse for every mouse message, the stream only when the
    // position changed: moves that go nowhere are left out of the log.
    bool Moved(int x, int y)
    {
        bool aMoved = x != mLastX || y != mLastY;
        mLastX = x;
        mLastY = y;
        return aMoved;
    }
    using InputLogWidget::MouseDown;
    using InputLogWidget::MouseUp;
    void MouseMove(int x, int y) override
    {
        if (Moved(x, y))
            InputLogWidget::MouseMove(x, y);
    }
    void MouseDrag(int x, int y) override
    {
        if (Moved(x, y))
            InputLogWidget::MouseDrag(x, y);
    }
    void MouseDown(int x, int y, int theClickCount) override
    {
        Moved(x, y);
        InputLogWidget::MouseDown(x, y, theClickCount);
    }
    void MouseUp(int x, int y, int theClickCount) override
    {
        Moved(x, y);
        InputLogWidget::MouseUp(x, y, theClickCount);
    }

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
            Add("level read " + std::to_string(aRead) + " " + std::string(aBuffer.mData.begin(), aBuffer.mData.end()));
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

class DemoRunTest : public AppTest
{
protected:
    TempDir mWork{true};
    int mAssertOffset = 0;

    void TearDown() override
    {
        const char* const aNone[] = {"game"};
        platform::SetCommandLineArgs(1, aNone);
        AppTest::TearDown();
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
            anApp->Init();
            auto aGame = std::make_unique<GameWidget>(anApp.get(), &aLog);
            // Init made the program's folder the working directory.
            aGame->mLevelPath = mWork / "level.txt";
            aGame->mAssertOffset = mAssertOffset;
            anApp->Start();
            aGame.reset();
            aLog.push_back("end " + std::to_string(anApp->mUpdateCount) + " playing " +
                           std::to_string(anApp->mDemoPlaying) + " seed " + std::to_string(anApp->mRandomSeed));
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
    auto Has = [&aRecorded](const std::string& theEntry) {
        return std::find(aRecorded.begin(), aRecorded.end(), theEntry) != aRecorded.end();
    };
    EXPECT_TRUE(Has("2 MouseMove(100,100)"));
    EXPECT_TRUE(Has("3 MouseMove(110,104)"));
    EXPECT_TRUE(Has("8 MouseDown(300,300,2)"));
    EXPECT_TRUE(Has("9 MouseWheel(-1)"));
    EXPECT_TRUE(Has("11 KeyChar(97)"));
    EXPECT_TRUE(Has("10 score written 1"));
    EXPECT_TRUE(Has("12 score read 1 1234"));
    EXPECT_TRUE(Has("15 level read 1 level one"));
    EXPECT_TRUE(Has("15 missing exists 0"));
    EXPECT_TRUE(Has("20 loading completed"));
    EXPECT_TRUE(Has("22 clock recorded clock"));
    EXPECT_TRUE(Has("31 job done"));
    EXPECT_FALSE(Has("17 rand")) << "a minimised window updates no widgets";
    EXPECT_EQ(aRecorded.back(), "end " + std::to_string(LAST_UPDATE) + " playing 0 seed " + std::to_string(START_TICK));

    // Played with another start tick, the job done and the loading gate open from the start.
    std::map<std::string, std::string> aBefore = Snapshot();
    mClock.SetTick(START_TICK + 777777);
    Log aPlayed = Run("-play", true, true);

    Log aRecordedBody(aRecorded.begin(), aRecorded.end() - 1);
    Log aPlayedBody(aPlayed.begin(), aPlayed.end() - 1);
    EXPECT_EQ(aPlayedBody, aRecordedBody);
    EXPECT_EQ(aPlayed.back(), "end " + std::to_string(LAST_UPDATE) + " playing 1 seed " + std::to_string(START_TICK));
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
    EXPECT_EQ(aPlayed.back(), "end " + std::to_string(LAST_UPDATE + 20) + " playing 0 seed " + std::to_string(START_TICK));
    auto aUpTo24 = [](const Log& theLog) {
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
