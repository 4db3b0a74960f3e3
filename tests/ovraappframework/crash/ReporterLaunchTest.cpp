#include "platform/crash/ReporterLaunch.h"
#include "ovraappframework/crash/CrashHandOver.h"
#include "ovraappframework/crash/CrashReporter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

namespace
{
// A reporter that keeps its arguments, a copy of the hand-over and the file's mode, and
// exits with theCode.
std::string WriteTestReporter(const ovratest::TempDir& theDir, int theCode)
{
    std::string aPath = theDir.Write("reporter.sh", "#!/bin/sh\n"
                                                    "echo \"$#:$1\" > '" +
                                                        theDir.Path() +
                                                        "/args'\n"
                                                        "cp \"$1\" '" +
                                                        theDir.Path() +
                                                        "/copy'\n"
                                                        "stat -c %a \"$1\" > '" +
                                                        theDir.Path() +
                                                        "/mode'\n"
                                                        "exit " +
                                                        std::to_string(theCode) + "\n");
    chmod(aPath.c_str(), 0700);
    return aPath;
}
} // namespace

TEST(ReporterLaunchTest, ExitCodesBecomeOutcomes)
{
    struct Case
    {
        int mCode;
        platform::ReporterOutcome mOutcome;
    } CASES[] = {
        {0, platform::REPORTER_CLOSED}, {2, platform::REPORTER_DEBUG},    {7, platform::REPORTER_CLOSED},
        {3, platform::REPORTER_FAILED}, {127, platform::REPORTER_FAILED},
    };
    platform::PrepareReporterLaunch();
    const std::string HAND_OVER("title 1\nT\n\0binary", 17);
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mCode);
        ovratest::TempDir aDir;
        platform::SetReporterPath(WriteTestReporter(aDir, aCase.mCode));
        EXPECT_EQ(platform::RunReporter(HAND_OVER.data(), HAND_OVER.size()), aCase.mOutcome);
        EXPECT_EQ(aDir.Read("args"), "1:" + std::string(platform::GetHandOverPath()) + "\n");
        EXPECT_EQ(aDir.Read("copy"), HAND_OVER);
        EXPECT_EQ(aDir.Read("mode"), "600\n");
        struct stat aStat;
        EXPECT_NE(stat(platform::GetHandOverPath(), &aStat), 0);
    }
    // Death by a signal.
    EXPECT_EQ(platform::ReporterOutcomeOf(SIGSEGV), platform::REPORTER_FAILED);
}

TEST(ReporterLaunchTest, ShowErrorDialogHandsOverOrFallsBackToStderr)
{
    platform::PrepareReporterLaunch();
    Ovra::gCrashReportApp = nullptr;
    Ovra::gCrashSubmitHost = "127.0.0.1:9";
    Ovra::gCrashClipboardText = "kept";
    Ovra::gCrashHasAttachment = true;
    Ovra::gCrashAttachmentFile = "/tmp/x.dmo";
    struct Case
    {
        const char* mName;
        int mCode; // -1: no reporter
        bool mDebug;
        bool mOnStderr;
    } CASES[] = {
        {"closed", 0, false, false},
        {"debug", 2, true, false},
        {"refused", 3, false, true},
        {"missing reporter", -1, false, true},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        ovratest::TempDir aDir;
        platform::SetReporterPath(aCase.mCode < 0 ? aDir / "missing" : WriteTestReporter(aDir, aCase.mCode));
        Ovra::gCrashDebugRequested = false;
        Ovra::gCrashDialogDone = false;
        testing::internal::CaptureStderr();
        Ovra::CrashReporter::ShowErrorDialog("Fault title", "Fault report\r\nline");
        std::string anErr = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Ovra::gCrashDialogDone);
        EXPECT_EQ(Ovra::gCrashDebugRequested, aCase.mDebug);
        EXPECT_EQ(anErr.find("Fault report\r\nline") != std::string::npos, aCase.mOnStderr) << anErr;
        if (aCase.mCode >= 0)
        {
            Ovra::CrashHandOver aHandOver;
            ASSERT_TRUE(Ovra::ParseCrashHandOver(aDir.Read("copy"), &aHandOver));
            EXPECT_EQ(aHandOver.mTitle, "Fault title");
            EXPECT_EQ(aHandOver.mReport, "Fault report\r\nline");
            EXPECT_EQ(aHandOver.mClipboardText, "kept");
            EXPECT_EQ(aHandOver.mSubmitHost, "127.0.0.1:9");
            EXPECT_FALSE(aHandOver.mHasApp);
            EXPECT_TRUE(aHandOver.mHasAttachment);
            EXPECT_EQ(aHandOver.mAttachmentPath, "/tmp/x.dmo");
        }
    }
    Ovra::gCrashSubmitHost.clear();
    Ovra::gCrashClipboardText.clear();
    Ovra::gCrashHasAttachment = false;
    Ovra::gCrashDebugRequested = false;
    Ovra::gCrashDialogDone = false;
}

TEST(ReporterLaunchTest, RealReporterPrintsTheReportAndDeletesTheFile)
{
    struct Case
    {
        const char* mName;
        bool mValid;
        platform::ReporterOutcome mOutcome;
    } CASES[] = {
        {"valid hand-over", true, platform::REPORTER_CLOSED},
        {"damaged hand-over", false, platform::REPORTER_FAILED},
    };
    platform::PrepareReporterLaunch();
    platform::SetReporterPath(CRASH_REPORTER_PROGRAM);
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        Ovra::CrashHandOver aHandOver;
        aHandOver.mTitle = "Title";
        aHandOver.mReport = "Report line";
        std::string aBytes = Ovra::WriteCrashHandOver(aHandOver);
        if (!aCase.mValid)
            aBytes.resize(aBytes.size() - 3);
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::RunReporter(aBytes.data(), aBytes.size()), aCase.mOutcome);
        std::string anErr = testing::internal::GetCapturedStderr();
        EXPECT_EQ(anErr.find("Title\nReport line\n") != std::string::npos, aCase.mValid) << anErr;
        struct stat aStat;
        EXPECT_NE(stat(platform::GetHandOverPath(), &aStat), 0);
    }
}
