/*
 * These tests check how a crash hands its report to a separate reporter program. RunReporter
 * writes the hand-over bytes to the file named by GetHandOverPath with mode 600. It runs the
 * program set by SetReporterPath with that path as its only argument, maps the exit status to a
 * ReporterOutcome and deletes the file. PrepareReporterLaunch must run first; the folder tests
 * show it picks and creates the folder the file goes in. ShowErrorDialog builds the hand-over from
 * the Ovra::gCrash globals and prints the report to stderr when the reporter fails. A shell-script
 * reporter records its arguments, a copy of the file and the file's mode for checking.
 */
#include "platform/crash/ReporterLaunch.h"
#include "ovraappframework/crash/CrashHandOver.h"
#include "ovraappframework/crash/CrashReporter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace
{
// A reporter that keeps its arguments, a copy of the hand-over and the file's mode, and
// exits with theCode.
std::string WriteTestReporter(const ovratest::TempDir& theDir, int theCode)
{
    // "$#:$1" records how many arguments came and the first. The copy and the mode are taken while
    // the hand-over file still exists, since RunReporter deletes it afterwards. Paths are
    // single-quoted so folders with blanks still work.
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
    // Owner execute permission is needed for the reporter to be run as a program.
    chmod(aPath.c_str(), 0700);
    return aPath;
}

// Environment variables set or removed until the object goes.
class ScopedEnvironment
{
public:
    // Restores in reverse order, so a name set twice ends at the value saved by its first Set, the
    // one from before the object existed.
    ~ScopedEnvironment()
    {
        for (auto anItr = mSaved.rbegin(); anItr != mSaved.rend(); ++anItr)
        {
            if (anItr->second)
                setenv(anItr->first.c_str(), anItr->second->c_str(), 1);
            else
                unsetenv(anItr->first.c_str());
        }
    }

    // theValue null: removed.
    void Set(const std::string& theName, const char* theValue)
    {
        // The old value is copied into a string before setenv or unsetenv can change what getenv
        // returned.
        const char* anOld = getenv(theName.c_str());
        mSaved.emplace_back(theName, anOld ? std::optional<std::string>(anOld) : std::nullopt);
        if (theValue)
            setenv(theName.c_str(), theValue, 1);
        else
            unsetenv(theName.c_str());
    }

private:
    // Each entry holds a name and its value before Set; nullopt means it was unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

bool IsFolder(const std::string& thePath)
{
    struct stat aStat;
    // stat follows links, so a link to a folder also counts as one.
    return stat(thePath.c_str(), &aStat) == 0 && S_ISDIR(aStat.st_mode);
}
} // namespace

// Exit codes 0 and 7 count as closed, 2 as debug, and 3 and 127 as failed; 127 is the shell's
// status when a command cannot be run.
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
    // The explicit length of 17 keeps the embedded NUL and the bytes after it: 8 + 2 + 1 + 6. The
    // copy must match all of them.
    const std::string HAND_OVER("title 1\nT\n\0binary", 17);
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mCode);
        // A fresh folder per case, so the args, copy and mode files can only come from this run.
        ovratest::TempDir aDir;
        platform::SetReporterPath(WriteTestReporter(aDir, aCase.mCode));
        EXPECT_EQ(platform::RunReporter(HAND_OVER.data(), HAND_OVER.size()), aCase.mOutcome);
        // Exactly one argument, the hand-over path.
        EXPECT_EQ(aDir.Read("args"), "1:" + std::string(platform::GetHandOverPath()) + "\n");
        EXPECT_EQ(aDir.Read("copy"), HAND_OVER);
        EXPECT_EQ(aDir.Read("mode"), "600\n");
        struct stat aStat;
        // The hand-over file must be gone once RunReporter returns.
        EXPECT_NE(stat(platform::GetHandOverPath(), &aStat), 0);
    }
    // Death by a signal.
    EXPECT_EQ(platform::ReporterOutcomeOf(SIGSEGV), platform::REPORTER_FAILED);
}

TEST(ReporterLaunchTest, ShowErrorDialogHandsOverOrFallsBackToStderr)
{
    platform::PrepareReporterLaunch();
    // A null app makes the hand-over's mHasApp false; the other globals must come through
    // unchanged.
    Ovra::gCrashReportApp = nullptr;
    Ovra::gCrashSubmitHost = "127.0.0.1:9";
    Ovra::gCrashClipboardText = "kept";
    Ovra::gCrashHasAttachment = true;
    Ovra::gCrashAttachmentFile = "/tmp/x.dmo";
    struct Case
    {
        const char* mName;
        // With -1 the reporter path names a file that is never created.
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
        // Reset each pass, since ShowErrorDialog sets both and a stale true would hide a missed
        // update.
        Ovra::gCrashDebugRequested = false;
        Ovra::gCrashDialogDone = false;
        testing::internal::CaptureStderr();
        Ovra::CrashReporter::ShowErrorDialog("Fault title", "Fault report\r\nline");
        std::string anErr = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Ovra::gCrashDialogDone);
        EXPECT_EQ(Ovra::gCrashDebugRequested, aCase.mDebug);
        // Only a refused or missing reporter leaves the report on stderr, as the way out when the
        // reporter cannot show it.
        EXPECT_EQ(anErr.find("Fault report\r\nline") != std::string::npos, aCase.mOnStderr) << anErr;
        // With no reporter there is no copy to parse.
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
    // Clears the globals this test set, so later tests in the process start without them.
    Ovra::gCrashSubmitHost.clear();
    Ovra::gCrashClipboardText.clear();
    Ovra::gCrashHasAttachment = false;
    Ovra::gCrashDebugRequested = false;
    Ovra::gCrashDialogDone = false;
}

// Runs the real reporter program named by the build. A valid hand-over is printed to stderr as
// title and report lines and ends closed. A truncated one ends failed and prints nothing. The file
// is deleted either way.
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

// Checks the folder order with HOME, XDG_RUNTIME_DIR and TMPDIR set per case, and OVRA_HOME and
// XDG_DATA_HOME removed. First comes HOME/.local/share, made level by level. Next
// XDG_RUNTIME_DIR/ovra-crash-<uid>, then TMPDIR/ovra-crash-<uid>. A link in place of that private
// folder gives no folder and a failed launch.
TEST(ReporterLaunchTest, HandOverFolderIsMadeOrAPrivateOneTaken)
{
    const std::string UID = std::to_string(geteuid());
    const std::string HAND_OVER = "title 1\nT\n";
    struct Case
    {
        const char* mName;
        bool mHomeIsAFile;
        bool mRuntimeFolder;
        bool mFallbackIsALink;
        bool mRemoveAfterPreparing; // the data folder goes between install and crash
        const char* mFolder;        // below the test's folder; empty: none to be had
    };
    const Case CASES[] = {
        // A new account: no ~/.local yet; every level is made.
        {"home without .local", false, true, false, false, "home/.local/share"},
        // HOME cannot hold folders: the runtime folder's private one.
        {"home is a file", true, true, false, false, "runtime/ovra-crash-"},
        {"no runtime folder", true, false, false, false, "tmp/ovra-crash-"},
        // A link in the shared folder is not ours to write through.
        {"fallback is a link", true, true, true, false, ""},
        // Made at install, gone at the crash with its parents: the fallback then.
        {"data folder gone", false, true, false, true, "runtime/ovra-crash-"},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        ovratest::TempDir aDir;
        // Writing and then removing .keep leaves "home" as an empty folder, like a new account's.
        aDir.Write("home/.keep", "");
        std::remove((aDir / "home/.keep").c_str());
        aDir.Write("runtime/.keep", "");
        aDir.Write("tmp/.keep", "");
        aDir.Write("elsewhere/.keep", "");
        if (aCase.mHomeIsAFile)
            aDir.Write("home-file", "");
        // Where the runtime fallback would be, named with the effective user id.
        const std::string aLink = aDir / ("runtime/ovra-crash-" + UID);
        if (aCase.mFallbackIsALink)
        {
            ASSERT_EQ(symlink((aDir / "elsewhere").c_str(), aLink.c_str()), 0);
        }
        ScopedEnvironment anEnvironment;
        anEnvironment.Set("HOME", (aDir / (aCase.mHomeIsAFile ? "home-file" : "home")).c_str());
        anEnvironment.Set("OVRA_HOME", nullptr);
        anEnvironment.Set("XDG_DATA_HOME", nullptr);
        // setenv copies the value, so passing the c_str of a temporary path is enough here.
        anEnvironment.Set("XDG_RUNTIME_DIR", aCase.mRuntimeFolder ? (aDir / "runtime").c_str() : nullptr);
        anEnvironment.Set("TMPDIR", (aDir / "tmp").c_str());

        platform::PrepareReporterLaunch();
        const std::string aPrepared = platform::GetHandOverPath();
        // An empty mFolder means no folder is expected; a trailing '-' gets the uid, e.g.
        // "runtime/ovra-crash-" becomes ".../runtime/ovra-crash-1000".
        std::string anExpected = aCase.mFolder[0] == '\0' ? std::string() : aDir / aCase.mFolder;
        if (!anExpected.empty() && anExpected.back() == '-')
            anExpected += UID;
        // The hand-over file name carries the process id.
        const std::string aName = "/crash-handover-" + std::to_string(getpid()) + ".txt";
        // PrepareReporterLaunch chose and made home/.local/share. Removing .local afterwards makes
        // RunReporter fall back to the runtime folder that anExpected names.
        if (aCase.mRemoveAfterPreparing)
        {
            EXPECT_EQ(aPrepared, aDir / "home/.local/share" + aName);
            EXPECT_TRUE(IsFolder(aDir / "home/.local/share"));
            std::filesystem::remove_all(aDir / "home/.local");
        }
        else
            EXPECT_EQ(aPrepared, anExpected.empty() ? anExpected : anExpected + aName);

        ovratest::TempDir aReporterDir;
        platform::SetReporterPath(WriteTestReporter(aReporterDir, 0));
        EXPECT_EQ(platform::RunReporter(HAND_OVER.data(), HAND_OVER.size()),
                  anExpected.empty() ? platform::REPORTER_FAILED : platform::REPORTER_CLOSED);
        if (anExpected.empty())
        {
            // An empty args file means the script never ran; nothing may have been written through
            // the link into "elsewhere".
            EXPECT_EQ(aReporterDir.Read("args"), "");
            EXPECT_FALSE(std::filesystem::exists(aDir / "elsewhere" + aName));
            continue;
        }
        EXPECT_EQ(aReporterDir.Read("args"), "1:" + anExpected + aName + "\n");
        EXPECT_EQ(aReporterDir.Read("copy"), HAND_OVER);
        EXPECT_EQ(aReporterDir.Read("mode"), "600\n");
        struct stat aStat;
        // lstat, so a link standing in for the folder would not pass as a real one; the folder
        // must be owner-only (0700).
        ASSERT_EQ(lstat(anExpected.c_str(), &aStat), 0);
        EXPECT_TRUE(S_ISDIR(aStat.st_mode));
        EXPECT_EQ(aStat.st_mode & 0777, 0700u);
        // The hand-over file itself is deleted after the run, while its folder stays.
        EXPECT_NE(stat((anExpected + aName).c_str(), &aStat), 0);
    }
}
