/*
 * Checks OvraAppBase's command-line handling: each test sets an argument vector through the
 * platform layer and calls ParseCommandLine, or feeds a parameter string to
 * HandleCommandLineParameter, then looks at the demo flags, demo path and other fields. Demo paths
 * resolve against an app-data folder that SetUp makes in a temporary directory and TearDown
 * unsets. An unknown option must show one error box and end through ExitCalled with code 1;
 * numbered demos are counted and pruned in the app-data folder only.
 */
#include "TestApp.h"

#include "ovraappframework/crash/CrashReporter.h"
#include "ovraappframework/foundation/Common.h"
#include "platform/win32/CommandLine.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Ovra;
using namespace ovratest;

namespace
{
class CommandLineTest : public AppTest
{
protected:
    TempDir mWork{true};
    std::string mAppData;

    void SetUp() override
    {
        AppTest::SetUp();
        mAppData = mWork / "appdata/";
        // Created first so that AppDataFiles can list it and the numbered demos can be written
        // into it.
        std::filesystem::create_directories(mAppData);
        SetAppDataFolder(mAppData);
    }
    void TearDown() override
    {
        // The empty path keeps this test's folder from being used by later tests.
        SetAppDataFolder("");
        AppTest::TearDown();
    }

    // The vector is taken by value and lives until ParseCommandLine returns, so the pointers
    // handed to the platform stay valid for the whole parse.
    static void Parse(OvraAppBase& theApp, std::vector<const char*> theArgs)
    {
        platform::SetCommandLineArgs(static_cast<int>(theArgs.size()), theArgs.data());
        theApp.ParseCommandLine();
    }

    std::vector<std::string> AppDataFiles() const
    {
        std::vector<std::string> aNames;
        for (const auto& anEntry : std::filesystem::directory_iterator(mAppData))
            aNames.push_back(anEntry.path().filename().string());
        std::sort(aNames.begin(), aNames.end());
        return aNames;
    }
};
} // namespace

TEST_F(CommandLineTest, OptionsSetTheDemoModeAndPaths)
{
    struct Case
    {
        const char* mName;
        std::vector<const char*> mArgs;
        bool mRecording;
        bool mPlaying;
        std::string mPath; // relative to the app-data folder when it starts with '+'
    };
    // Paths starting with '+' are joined to the app-data folder, so "+test.dmo" expects test.dmo
    // there, while drive, backslash-relative and absolute paths are kept as given. A program name
    // with an opening quote and no closing one leaves both flags off and the default path.
    const Case aCases[] = {
        {"quoted program, record to a file", {"/opt/my game/game", "-record", "-demofile=test.dmo"}, true, false,
         "+test.dmo"},
        {"argument with a blank", {"game", "-demofile=my demo.dmo", "-play"}, false, true, "+my demo.dmo"},
        {"the last mode wins", {"game", "-play", "-record"}, true, false, "+ovraapp.dmo"},
        {"and the other way", {"game", "-record", "-play"}, false, true, "+ovraapp.dmo"},
        {"a drive path stays", {"game", "-demofile=C:\\demos\\a.dmo"}, false, false, "C:\\demos\\a.dmo"},
        {"a backslash third stays", {"game", "-demofile=..\\a.dmo"}, false, false, "..\\a.dmo"},
        {"an absolute path stays", {"game", "-demofile=/var/demos/a.dmo"}, false, false, "/var/demos/a.dmo"},
        {"no parameters", {"game"}, false, false, "+ovraapp.dmo"},
        {"a quoted program without its closing quote", {"\"game", "-play"}, false, false, "+ovraapp.dmo"},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        OvraAppBase anApp;
        anApp.mDemoFilePath = mAppData + "ovraapp.dmo";
        Parse(anApp, aCase.mArgs);
        EXPECT_TRUE(anApp.mCmdLineParsed);
        EXPECT_EQ(anApp.mDemoRecording, aCase.mRecording);
        EXPECT_EQ(anApp.mDemoPlaying, aCase.mPlaying);
        std::string aPath = aCase.mPath[0] == '+' ? mAppData + aCase.mPath.substr(1) : aCase.mPath;
        EXPECT_EQ(anApp.mDemoFilePath, aPath);
        // Recording is switched off before the app goes out of scope, which is when a recording
        // app writes its demo file.
        anApp.mDemoRecording = false;
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(CommandLineTest, ParametersSplitAtBlanksOutsideQuotes)
{
    struct Logger : OvraAppBase
    {
        std::vector<std::string> mOptions;
        void HandleCommandLineOption(const std::string& theName, const std::string& theValue) override
        {
            mOptions.push_back(theName + "|" + theValue);
        }
    };
    struct Case
    {
        const char* mParams;
        std::vector<std::string> mOptions;
    };
    // Blanks inside quotes stay in the value and a closing quote also ends the parameter, so "x"
    // becomes its own; a second '=' is dropped, giving "12"; a parameter starting with '=' and an
    // empty quoted one give no option.
    const Case aCases[] = {
        {"-demofile=\"my demo.dmo\" -play", {"-demofile|my demo.dmo", "-play|"}},
        {"\"-changedir=a b\"x -y", {"-changedir|a b", "x|", "-y|"}},
        {"-a  -b=1=2 ", {"-a|", "-b|12"}},
        {"\"-q=x", {"-q|x"}},
        {"=v -n", {"-n|"}},
        {"\"\" -z", {"-z|"}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mParams);
        Logger anApp;
        anApp.HandleCommandLineParameter(aCase.mParams);
        EXPECT_EQ(anApp.mOptions, aCase.mOptions);
    }
}

TEST_F(CommandLineTest, OtherOptionsSetTheirFields)
{
    OvraAppBase anApp;
    Parse(anApp, {"game", "-screensaver", "-changedir=/tmp/run dir"});
    EXPECT_TRUE(anApp.IsScreenSaver());
    EXPECT_EQ(anApp.mChangeDirTo, "/tmp/run dir");
}

TEST_F(CommandLineTest, AnUnknownOptionStopsWithThePopupAndCodeOne)
{
    OvraAppBase anApp;
    // The error box is answered with OK in advance so the parse can go on to its exit.
    mBoxes.Answer(IDOK);
    try
    {
        // Options are matched by case: "-PLAY" is unknown, and the exit comes before the "-play"
        // after it, so playing stays off.
        Parse(anApp, {"game", "-record", "-PLAY", "-play"});
        ADD_FAILURE() << "no exit";
    }
    catch (const ExitCalled& anExit)
    {
        EXPECT_EQ(anExit.mCode, 1);
    }
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_EQ(mBoxes.Boxes()[0].mText, "Invalid command line parameter: -PLAY");
    EXPECT_EQ(mBoxes.Boxes()[0].mCaption, "FATAL ERROR");
    EXPECT_EQ(mBoxes.Boxes()[0].mType, static_cast<UINT>(MB_ICONERROR));
    EXPECT_FALSE(anApp.mDemoPlaying);
    anApp.mDemoRecording = false;
}

// Numbered demos are counted, pruned and played in the folder they are recorded to; the
// working directory's are not theirs.
TEST_F(CommandLineTest, NumberedDemosLiveInTheRecordingFolder)
{
    // The numbered demos here are 3, 7 and 12; the unnumbered, lettered and foreign names do not
    // count.
    for (const char* aName : {"ovraapp3.dmo", "ovraapp7.dmo", "ovraapp12.dmo", "ovraapp.dmo", "ovraappx.dmo",
                              "ovraapp4b.dmo", "other5.dmo"})
        mWork.Write(std::string("appdata/") + aName, "demo");
    // A higher number in the working directory; were it counted, recording would go to 41.
    mWork.Write("ovraapp40.dmo", "working directory");

    struct Case
    {
        const char* mOption;
        bool mRecording;
        const char* mFile;
        const char* mDeleted; // or null
    };
    // Recording always takes the next number after the highest, 13; playing takes the highest for
    // 1 or 0 and one below it for 2. Only -recnum=3 deletes a file, the lowest, ovraapp3.dmo,
    // while 5, 0 and x delete none.
    const Case aCases[] = {
        {"-recnum=5", true, "ovraapp13.dmo", nullptr},     {"-recnum=0", true, "ovraapp13.dmo", nullptr},
        {"-recnum=x", true, "ovraapp13.dmo", nullptr},     {"-playnum=1", false, "ovraapp12.dmo", nullptr},
        {"-playnum=0", false, "ovraapp12.dmo", nullptr},   {"-playnum=2", false, "ovraapp11.dmo", nullptr},
        {"-recnum=3", true, "ovraapp13.dmo", "ovraapp3.dmo"},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mOption);
        std::vector<std::string> aBefore = AppDataFiles();
        OvraAppBase anApp;
        Parse(anApp, {"game", aCase.mOption});
        EXPECT_EQ(anApp.mDemoRecording, aCase.mRecording);
        EXPECT_EQ(anApp.mDemoPlaying, !aCase.mRecording);
        EXPECT_EQ(anApp.mDemoFilePath, mAppData + aCase.mFile);
        // Removing the expected deletion from the earlier listing checks that exactly that file
        // went and that parsing added none.
        if (aCase.mDeleted)
            aBefore.erase(std::find(aBefore.begin(), aBefore.end(), aCase.mDeleted));
        EXPECT_EQ(AppDataFiles(), aBefore);
        anApp.mDemoRecording = false;
    }
    EXPECT_EQ(mWork.Read("ovraapp40.dmo"), "working directory");

    // The number below the highest names a demo that is not there.
    OvraAppBase anApp;
    anApp.mProductVersion = "1.0";
    Parse(anApp, {"game", "-playnum=2"});
    std::string anError;
    // Parsing names 11 although it is absent; only the read reports it missing.
    EXPECT_FALSE(anApp.ReadDemoFile(anError));
    EXPECT_EQ(anError, "Demo file not found: " + mAppData + "ovraapp11.dmo");
}

TEST_F(CommandLineTest, WithoutNumberedDemosNumberingStartsAtOne)
{
    // With no numbered demo the highest counts as 0, so playing the latest names ovraapp0.dmo and
    // recording names ovraapp1.dmo.
    OvraAppBase anApp;
    Parse(anApp, {"game", "-playnum=1"});
    EXPECT_EQ(anApp.mDemoFilePath, mAppData + "ovraapp0.dmo");
    Parse(anApp, {"game", "-recnum=2"});
    EXPECT_EQ(anApp.mDemoFilePath, mAppData + "ovraapp1.dmo");
    anApp.mDemoRecording = false;
}

TEST_F(CommandLineTest, CrashFaults)
{
    // The threadsafe style runs the death test in a freshly started child process, so the variable
    // set below is seen by that child from its start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child starts afresh: with the crash handler also where a sanitizer catches faults.
    setenv("OVRA_CRASH_HANDLER", "1", 1);
    OvraAppBase anApp;
    Ovra::gCrashShowDialog = false;
    // The crash handler reports, then the process dies by the fault's own signal.
    EXPECT_EXIT(anApp.HandleCommandLineOption("-crash", ""), testing::KilledBySignal(SIGSEGV), "");
    // Cleared so later tests run without the crash-handler variable.
    unsetenv("OVRA_CRASH_HANDLER");
}
