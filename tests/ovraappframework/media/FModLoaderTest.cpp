/*
 * Checks how the fmod.dll library is shared. AcquireFModLibrary fills gFModLibrary with one
 * function pointer per export and counts users in gFModLibraryUsers. ReleaseFModLibrary gives a
 * use back and frees the library with the last one. A missing library or entry ends the program
 * with code 1 and an error naming it. Tests register a module whose entries are distinct
 * functions, so each pointer read back can be matched to its export.
 */
#include "ovraappframework/media/FModLoader.h"
#include "platform/win32/Modules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using Ovra::FMOD_INSTANCE;

namespace
{
// Thirty distinct entries, so a test can tell which landed where.
template <int N> void Entry()
{
    // Each instantiation has its own counter, so the thirty functions have different bodies and
    // addresses.
    static volatile int sCalls = N;
    sCalls = sCalls + 1;
}

// The pack expansion yields Entry<0> to Entry<29> in order, matching EXPORT_NAMES by index.
template <int... Ns> std::vector<FARPROC> MakeEntries(std::integer_sequence<int, Ns...>)
{
    return {&Entry<Ns>...};
}

// The order matches the pointers read back in the first test, so index i names the export of entry
// i.
const char* const EXPORT_NAMES[] = {
    "_FSOUND_SetBufferSize@4",
    "_FSOUND_SetHWND@4",
    "_FSOUND_Init@12",
    "_FSOUND_Close@0",
    "_FSOUND_Sample_Load@16",
    "_FSOUND_Sample_Alloc@28",
    "_FSOUND_Sample_Free@4",
    "_FSOUND_Sample_Lock@28",
    "_FSOUND_Sample_Unlock@20",
    "_FSOUND_Sample_SetLoopPoints@12",
    "_FSOUND_Sample_GetLength@4",
    "_FSOUND_Sample_GetDefaults@20",
    "_FSOUND_Sample_GetMode@4",
    "_FSOUND_PlaySound@8",
    "_FSOUND_StopSound@4",
    "_FSOUND_SetVolume@8",
    "_FSOUND_SetPaused@8",
    "_FSOUND_SetLoopMode@8",
    "_FSOUND_IsPlaying@4",
    "_FSOUND_Stream_OpenFile@12",
    "_FSOUND_Stream_Close@4",
    "_FSOUND_Stream_Play@8",
    "_FMUSIC_LoadSong@4",
    "_FMUSIC_PlaySong@4",
    "_FMUSIC_StopSong@4",
    "_FMUSIC_SetLooping@8",
    "_FMUSIC_SetOrder@8",
    "_FMUSIC_SetPaused@8",
    "_FMUSIC_SetMasterVolume@8",
    "_FMUSIC_IsPlaying@4",
};

class FModLoaderTest : public ::testing::Test
{
protected:
    // The threadsafe style runs each death statement in a newly started copy of the test program.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // Releases until no library is left and zeroes the count, so a test that ended while holding
    // uses leaves nothing loaded for the next.
    void TearDown() override
    {
        while (Ovra::gFModLibrary != nullptr)
            Ovra::ReleaseFModLibrary();
        Ovra::gFModLibraryUsers = 0;
        platform::UnregisterModule("fmod.dll");
    }

    // Registers "fmod.dll" without the entries given by index.
    void RegisterWithout(const std::set<int>& theMissing)
    {
        platform::ModuleEntries anEntries;
        for (int i = 0; i < 30; ++i)
            if (theMissing.count(i) == 0)
                anEntries[EXPORT_NAMES[i]] = mEntries[i];
        platform::RegisterModule("fmod.dll", anEntries);
    }

    std::vector<FARPROC> mEntries = MakeEntries(std::make_integer_sequence<int, 30>());
};

TEST_F(FModLoaderTest, EveryEntryIsFoundUnderItsExportName)
{
    RegisterWithout({});
    Ovra::AcquireFModLibrary();
    FMOD_INSTANCE* aLibrary = Ovra::gFModLibrary;
    ASSERT_NE(aLibrary, nullptr);
    EXPECT_NE(aLibrary->mLibrary, nullptr);
    const FARPROC aFound[] = {
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_SetBufferSize),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_SetHWND),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_Init),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_Close),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_Sample_Load),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_Sample_Alloc),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_Sample_Free),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_Sample_Lock),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_Sample_Unlock),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_Sample_SetLoopPoints),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_Sample_GetLength),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_Sample_GetDefaults),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_Sample_GetMode),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_PlaySound),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_StopSound),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_SetVolume),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_SetPaused),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_SetLoopMode),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_IsPlaying),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_Stream_OpenFile),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_Stream_Close),
        reinterpret_cast<FARPROC>(aLibrary->FSOUND_Stream_Play),
        reinterpret_cast<FARPROC>(aLibrary->FMUSIC_LoadSong),
        reinterpret_cast<FARPROC>(aLibrary->FMUSIC_PlaySong),
        reinterpret_cast<FARPROC>(aLibrary->FMUSIC_StopSong),
        reinterpret_cast<FARPROC>(aLibrary->FMUSIC_SetLooping),
        reinterpret_cast<FARPROC>(aLibrary->FMUSIC_SetOrder),
        reinterpret_cast<FARPROC>(aLibrary->FMUSIC_SetPaused),
        reinterpret_cast<FARPROC>(aLibrary->FMUSIC_SetMasterVolume),
        reinterpret_cast<FARPROC>(aLibrary->FMUSIC_IsPlaying),
    };
    // Each pointer must be the entry registered under its export name.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(aFound[i], mEntries[i]) << EXPORT_NAMES[i];
}

TEST_F(FModLoaderTest, UsersShareOneLibraryUntilTheLastRelease)
{
    Ovra::ReleaseFModLibrary(); // none loaded: nothing changes
    EXPECT_EQ(Ovra::gFModLibraryUsers, 0);
    EXPECT_EQ(Ovra::gFModLibrary, nullptr);

    RegisterWithout({});
    Ovra::AcquireFModLibrary();
    FMOD_INSTANCE* aFirst = Ovra::gFModLibrary;
    // A second acquire keeps the same library and only raises the count.
    Ovra::AcquireFModLibrary();
    EXPECT_EQ(Ovra::gFModLibrary, aFirst);
    EXPECT_EQ(Ovra::gFModLibraryUsers, 2);
    Ovra::ReleaseFModLibrary();
    EXPECT_EQ(Ovra::gFModLibrary, aFirst);
    EXPECT_EQ(Ovra::gFModLibraryUsers, 1);
    Ovra::ReleaseFModLibrary();
    EXPECT_EQ(Ovra::gFModLibrary, nullptr);
    EXPECT_EQ(Ovra::gFModLibraryUsers, 0);
    // A release with no users keeps the count at 0 rather than going negative.
    Ovra::ReleaseFModLibrary();
    EXPECT_EQ(Ovra::gFModLibraryUsers, 0);

    // A present entry passes the check silently.
    Ovra::CheckFModFunction(mEntries[0], EXPORT_NAMES[0]);
}

// Only the first missing entry in export order is named. With indices 29 and 13 missing, 13 is
// found first.
TEST_F(FModLoaderTest, AMissingEntryEndsTheProgramNamingTheFirstOneDeathTest)
{
    struct Case
    {
        std::set<int> mMissing;
        const char* mReported;
    } aCases[] = {
        {{29}, "_FMUSIC_IsPlaying@4"},
        {{0}, "_FSOUND_SetBufferSize@4"},
        {{29, 13}, "_FSOUND_PlaySound@8"},
    };
    for (const Case& aCase : aCases)
    {
        RegisterWithout(aCase.mMissing);
        // Brackets and quotes are escaped because the pattern is a regular expression.
        std::string aPattern =
            std::string("\\[Error\\] \"") + aCase.mReported + "\" function not found in fmod.dll";
        EXPECT_EXIT(Ovra::AcquireFModLibrary(), ::testing::ExitedWithCode(1), aPattern) << aCase.mReported;
    }
}

TEST_F(FModLoaderTest, NoLibraryEndsTheProgramDeathTest)
{
    platform::UnregisterModule("fmod.dll");
    EXPECT_EXIT(Ovra::AcquireFModLibrary(), ::testing::ExitedWithCode(1),
                "\\[Error\\] Can't find fmod\\.dll\\.");
    // A null entry ends the program with the same message as a missing export.
    EXPECT_EXIT(Ovra::CheckFModFunction(nullptr, "_FSOUND_Init@12"), ::testing::ExitedWithCode(1),
                "\"_FSOUND_Init@12\" function not found in fmod.dll");
}
} // namespace
