/*
 * Tests the platform services: a per-thread linear random generator, the user data and config
 * folders chosen from environment variables, named mutexes with their already-exists status, and
 * the shared table of registered clipboard formats and window messages. EnvGuard saves each
 * variable before a test changes it and puts the saved values back in reverse order when it goes
 * out of scope, so a variable set twice ends with the value it had before the first set.
 */
#include "platform/win32/ClipboardFormats.h"
#include "platform/win32/CrtRand.h"
#include "platform/win32/Files.h"
#include "platform/win32/Mutex.h"
#include "platform/win32/UserFolders.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace
{
// Sets environment variables for one test and puts the old values back.
class EnvGuard
{
public:
    // The presence and the value are saved apart, because an unset variable and one set to an
    // empty string are restored differently. A null value unsets the variable.
    void Set(const char* theName, const char* theValue)
    {
        const char* anOld = std::getenv(theName);
        mSaved.push_back({theName, anOld != nullptr, anOld ? anOld : ""});
        if (theValue)
            setenv(theName, theValue, 1);
        else
            unsetenv(theName);
    }
    ~EnvGuard()
    {
        // Walking backwards restores the oldest saved value last, so repeated Set calls on one
        // name undo to the value from before the test.
        for (auto anItr = mSaved.rbegin(); anItr != mSaved.rend(); ++anItr)
        {
            if (anItr->mHad)
                setenv(anItr->mName.c_str(), anItr->mValue.c_str(), 1);
            else
                unsetenv(anItr->mName.c_str());
        }
    }

private:
    struct Saved
    {
        std::string mName;
        // True when the variable existed; mValue is then its text, otherwise empty and unused.
        bool mHad;
        std::string mValue;
    };
    std::vector<Saved> mSaved;
};
} // namespace

TEST(CrtRandTest, FollowsTheRuntimeSequencePerThread)
{
    // Each draw sets state = state * 214013 + 2531011 (mod 2^32) and returns bits 16 to 30. From
    // seed 1 the state becomes 2745024, and 2745024 >> 16 is 41.
    platform::CrtSRand(1);
    EXPECT_EQ(platform::CrtRand(), 41);
    EXPECT_EQ(platform::CrtRand(), 18467);
    EXPECT_EQ(platform::CrtRand(), 6334);
    // Reading the state draws nothing.
    platform::CrtSRand(12345);
    EXPECT_EQ(platform::CrtRandState(), 12345u);
    EXPECT_EQ(platform::CrtRandState(), 12345u);
    EXPECT_EQ(platform::CrtRand(), static_cast<int>(((12345u * 214013u + 2531011u) >> 16) & 0x7FFF));
    EXPECT_EQ(platform::CrtRandState(), 12345u * 214013u + 2531011u);
    // The product wraps in unsigned 32-bit arithmetic, and the expected value below wraps the same
    // way.
    platform::CrtSRand(0xFFFFFFFFu);
    uint32_t aState = 0xFFFFFFFFu * 214013u + 2531011u;
    EXPECT_EQ(platform::CrtRand(), static_cast<int>((aState >> 16) & 0x7FFF));

    // Another thread starts from 1, untouched by this thread's seed.
    int aFirst = -1;
    // A fresh thread has its own state, starting as if seeded with 1, so it draws 41 whatever this
    // thread seeded.
    std::thread([&aFirst] { aFirst = platform::CrtRand(); }).join();
    EXPECT_EQ(aFirst, 41);
}

TEST(UserFoldersTest, OvraHomeThenXdgThenHome)
{
    EnvGuard anEnv;
    // The trailing slash on OVRA_HOME still yields a single separator in "/x/ovra/data".
    anEnv.Set("OVRA_HOME", "/x/ovra/");
    anEnv.Set("XDG_DATA_HOME", "/x/data");
    anEnv.Set("XDG_CONFIG_HOME", "/x/config");
    anEnv.Set("HOME", "/x/home");
    EXPECT_EQ(platform::GetUserDataFolder(), "/x/ovra/data");
    EXPECT_EQ(platform::GetUserConfigFolder(), "/x/ovra/config");
    anEnv.Set("OVRA_HOME", nullptr);
    EXPECT_EQ(platform::GetUserDataFolder(), "/x/data");
    EXPECT_EQ(platform::GetUserConfigFolder(), "/x/config");
    anEnv.Set("XDG_DATA_HOME", nullptr);
    // A relative XDG_CONFIG_HOME is not used; the config folder falls back to HOME plus ".config".
    anEnv.Set("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(platform::GetUserDataFolder(), "/x/home/.local/share");
    EXPECT_EQ(platform::GetUserConfigFolder(), "/x/home/.config");
}

TEST(NamedMutexTest, ASecondHolderSeesAlreadyExistsUntilTheFirstCloses)
{
    ovratest::TempDir aHome;
    EnvGuard anEnv;
    // The guard restores OVRA_HOME when the test ends, so the temporary folder does not leak into
    // other tests.
    anEnv.Set("OVRA_HOME", aHome.Path().c_str());

    HANDLE aFirst = CreateMutexA(nullptr, TRUE, "GameMutex");
    ASSERT_NE(aFirst, nullptr);
    // A name not yet held leaves the last error at 0; a second create of the same name still
    // returns a handle but reports ERROR_ALREADY_EXISTS.
    EXPECT_EQ(GetLastError(), 0u);
    HANDLE aSecond = CreateMutexA(nullptr, TRUE, "GameMutex");
    ASSERT_NE(aSecond, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    HANDLE anOther = CreateMutexA(nullptr, TRUE, "OtherMutex");
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_TRUE(CloseHandle(aSecond));
    EXPECT_TRUE(CloseHandle(aFirst));
    // The handle is already closed, so a second close fails.
    EXPECT_FALSE(CloseHandle(aFirst));

    // Once both holders of "GameMutex" are closed, the name counts as new again.
    HANDLE aThird = CreateMutexA(nullptr, TRUE, "GameMutex");
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_TRUE(CloseHandle(aThird));
    EXPECT_TRUE(CloseHandle(anOther));

    // A name containing a slash, or an empty name, is refused with a null handle.
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "a/b"), nullptr);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, ""), nullptr);
}

TEST(ClipboardFormatTest, OneIdPerNameFromC000)
{
    UINT aFirst = RegisterClipboardFormatA("ProductNotifyTest1");
    EXPECT_GE(aFirst, 0xC000u);
    // Names are matched without regard to case, so the lower-case spelling gets the same id.
    EXPECT_EQ(RegisterClipboardFormatA("productnotifytest1"), aFirst);
    UINT aSecond = RegisterClipboardFormatA("ProductNotifyTest2");
    EXPECT_GE(aSecond, 0xC000u);
    EXPECT_NE(aSecond, aFirst);
    EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
    EXPECT_EQ(RegisterClipboardFormatA(nullptr), 0u);
    // Window messages share the table.
    EXPECT_EQ(RegisterWindowMessageA("PRODUCTNOTIFYTEST2"), aSecond);
}
