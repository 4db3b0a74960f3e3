// Links go to a fake opener placed first on PATH, which logs the arguments it got.
#include "platform/win32/Shell.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace
{
// Writes a fake xdg-open into a temporary bin directory and puts that directory first on PATH, so
// opening a link runs the script; TearDown restores the saved PATH.
class ShellTest : public ::testing::Test
{
protected:
    ovratest::TempDir mDir;
    std::string mOldPath;

    void SetUp() override
    {
        // getenv returns null when PATH is unset, and the empty string saved here is what TearDown
        // then restores.
        mOldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // One line with the argument count, then each argument between brackets.
        std::string aScript = "#!/bin/sh\nprintf '%s\\n' \"$#\" >> '" + (mDir / "log") +
                              "'\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" + (mDir / "log") +
                              "'; done\n";
        // Mode 0755 makes the script executable, so a PATH lookup can run it.
        chmod(mDir.Write("bin/xdg-open", aScript).c_str(), 0755);
        setenv("PATH", (mDir.Path() + "/bin:" + mOldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", mOldPath.c_str(), 1); }

    // ShellExecuteA returns its status as a handle-sized integer, where values above 32 mean
    // success. WaitForOpeners is called before returning because Log reads the file straight
    // afterwards.
    intptr_t Open(const std::string& theFile)
    {
        intptr_t aResult =
            reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", theFile.c_str(), nullptr, nullptr, 1));
        platform::WaitForOpeners();
        return aResult;
    }
    std::string Log()
    {
        struct stat aStat;
        // An empty string when no log exists, which means the opener never ran.
        return stat((mDir / "log").c_str(), &aStat) == 0 ? mDir.Read("log") : std::string();
    }
};

TEST_F(ShellTest, ALinkWithShellTextArrivesAsOneArgumentAndRunsNothing)
{
    // Command substitution, backticks, an ampersand and both kinds of quote must reach the opener
    // as one unchanged argument, and the file y must never be created.
    std::string aURL = "http://x/?a=$(touch " + (mDir / "y") + ");z `touch " + (mDir / "y") + "` & 'q\"";
    EXPECT_GT(Open(aURL), 32);
    EXPECT_EQ(Log(), "1\n[" + aURL + "]\n");
    struct stat aStat;
    EXPECT_NE(stat((mDir / "y").c_str(), &aStat), 0);
}

TEST_F(ShellTest, AllowedSchemesInAnyCaseOpenInUtf8)
{
    // Scheme names match in any case, and the non-ASCII byte reaches the opener re-encoded as
    // UTF-8, as the two bytes in the expected log show.
    EXPECT_GT(Open("HTTPS://example.org/caf\xE9"), 32);
    EXPECT_GT(Open("MailTo:a@b.c"), 32);
    EXPECT_EQ(Log(), "1\n[HTTPS://example.org/caf\xC3\xA9]\n1\n[MailTo:a@b.c]\n");
}

TEST_F(ShellTest, AnythingButAPlainWebOrMailLinkIsRefused)
{
    // Other schemes, no scheme, a malformed http link, the empty string, control characters, bytes
    // from 0x7F up, a leading space or dash, and a scheme that only starts with http; each one
    // must be refused before any opener runs.
    const char* kRefused[] = {
        "file:notes.txt",
        "notes.txt",
        "javascript:alert(1)",
        "ftp://x/",
        "http:/x",
        "",
        "http://x/\nrm -rf y",
        "http://x/\t",
        "http://x/\x7F",
        "http://x/\x81",
        " http://x/",
        "-http://x/",
        "httpx://x/",
    };
    for (const char* aFile : kRefused)
        EXPECT_EQ(Open(aFile), SE_ERR_NOASSOC) << aFile;
    // A null file and any verb other than open are refused too; the empty log proves that nothing
    // was launched.
    EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, 1)),
              SE_ERR_NOASSOC);
    EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "print", "http://x/", nullptr, nullptr, 1)),
              SE_ERR_NOASSOC);
    EXPECT_EQ(Log(), "");
}

TEST_F(ShellTest, WithoutAnOpenerTheFileIsNotFound)
{
    // With no opener anywhere on PATH, the result is file-not-found instead of success.
    setenv("PATH", (mDir / "nothing-here").c_str(), 1);
    EXPECT_EQ(Open("http://x/"), SE_ERR_FNF);
}
} // namespace
