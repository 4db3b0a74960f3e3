/*
 * Checks that ProfileStore writes each slot's player profile and the player list as exact byte
 * images and reads them back, using a temporary folder named by OVRA_HOME. The fixture points
 * OVRA_HOME at that folder and routes debug output into mLog in SetUp, then restores both in
 * TearDown, so each test sees only its own files and can look for the logged message. SetPlayed
 * gives every saved User field a distinct value and SavedFields flattens those fields, so two
 * users compare in one assertion. Short, damaged, out-of-range and unwritable cases check that
 * loads fall back to new-player values and that a failed write leaves the old file.
 */
#include "brisklet/shell/ProfileStore.h"
#include "brisklet/shell/User.h"
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/foundation/Buffer.h"
#include "platform/win32/DebugOutput.h"
#include "tests/brisklet/shell/FakeItemImages.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace ovratest;

namespace
{
typedef std::vector<uint8_t> Bytes;

// A new player's profile: stocks and counters 0, new-player flag 1 (byte 32), no newly
// unlocked mission (-1, bytes 34..37), all 62 items available (2 bits "01" each from bit
// 408), mission 0 unlocked (bit 532), everything else 0.
const Bytes NEW_PROFILE = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
    0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// A played profile with a distinct value in every field; see SetPlayed.
const Bytes PLAYED_PROFILE = {
    0x07, 0x00, 0x00, 0x00, 0xFD, 0xFF, 0xFF, 0xFF, 0x40, 0xE2, 0x01, 0x00, 0x1F, 0x00, 0x00,
    0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80, 0xF4, 0x01, 0x0B, 0x00, 0x2C, 0x01,
    0xFF, 0xFF, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x15, 0x00, 0x47, 0x00, 0x1F, 0x00, 0x01,
    0x00, 0x06, 0x12, 0x0F, 0x00, 0x10, 0x14, 0x45, 0x51, 0x14, 0x45, 0x51, 0x14, 0x45, 0x51,
    0x14, 0x45, 0x51, 0x14, 0x45, 0x51, 0x54, 0x55, 0x55, 0x55, 0x15, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x10, 0x20, 0x00, 0x00, 0x00, 0x00, 0x92, 0x20, 0x09, 0x02,
};
// Offset the range cases overwrite with a single byte; since 255 written there is logged as
// mission 255, the value is read as an unsigned byte.
constexpr size_t MISSION_NUMBER_BYTE = 50;
// Start of the four bytes of the newly unlocked mission; FE FF FF FF there is logged as -2, so the
// field is read as a signed little-endian 32-bit value.
constexpr size_t UNLOCKED_MISSION_BYTE = 34;

// Gives each saved field a value unlike a new player's, including INT32_MAX, INT32_MIN, 300 and
// 65535, so the width and sign of every field show in PLAYED_PROFILE. The arrays get patterns
// rather than one repeated value, so a field read from the wrong bit position changes the result.
void SetPlayed(User* theUser)
{
    theUser->mSupplyStock1 = 7;
    theUser->mSupplyStock4 = -3;
    theUser->mSupplyStock6 = 123456;
    theUser->mSupplyStock5 = 31;
    theUser->mSupplyStock2 = INT32_MAX;
    theUser->mSupplyStock3 = INT32_MIN;
    theUser->mBonusDays = 500;
    theUser->mCustomersLost = 11;
    theUser->mPetsLost = 300;
    theUser->mComboCount = 65535;
    theUser->mIsNewUser = 0;
    theUser->mNewlyUnlockedMission = 17;
    // One count per pet kind; the loop reads NUM_PET_KINDS entries from this four-element list, as
    // the tutorial loop below reads from its eight-element list.
    const int32_t SOLD[] = {21, 71, 31, 1};
    for (int i = 0; i < User::NUM_PET_KINDS; ++i)
        theUser->mPetsSold[i] = SOLD[i];
    theUser->mScore = 987654;
    theUser->mMissionNumber = 16;
    // i % 3 != 0 leaves items 0, 3, 6 and so on unavailable and all others available.
    for (int i = 0; i < User::NUM_REWARD_ITEMS; ++i)
        theUser->mRewardItems[i].mAvailable = i % 3 != 0;
    for (int i = 0; i < User::NUM_MISSIONS; ++i)
        theUser->mMissionStates[i] = i < 17 ? 1 : 0;
    for (int i = 0; i < User::NUM_AWARDS; ++i)
        theUser->mAwardStates[i] = i == 0 || i == 3 || i == 15 ? 1 : 0;
    const int32_t SHOWN[] = {1, 1, 0, 1, 1, 1, 0, 1};
    for (int i = 0; i < User::NUM_TUTORIAL_FLAGS; ++i)
        theUser->mTutorialShown[i] = SHOWN[i];
}

// Every saved field, for comparing two users.
std::vector<int32_t> SavedFields(const User& theUser)
{
    // Flattening into one vector lets a single EXPECT_EQ compare two users and print both lists;
    // the order need only agree between the two calls, not with the file layout.
    std::vector<int32_t> aFields = {
        theUser.mSupplyStock1, theUser.mSupplyStock4, theUser.mSupplyStock6, theUser.mSupplyStock5,
        theUser.mSupplyStock2, theUser.mSupplyStock3, theUser.mBonusDays,    theUser.mCustomersLost,
        theUser.mPetsLost,     theUser.mComboCount,   theUser.mIsNewUser,    theUser.mNewlyUnlockedMission,
        theUser.mScore,        theUser.mMissionNumber};
    aFields.insert(aFields.end(), std::begin(theUser.mPetsSold), std::end(theUser.mPetsSold));
    // For reward items only the availability flag is compared, as 0 or 1.
    for (const RewardItem& anItem : theUser.mRewardItems)
        aFields.push_back(anItem.mAvailable ? 1 : 0);
    aFields.insert(aFields.end(), std::begin(theUser.mMissionStates), std::end(theUser.mMissionStates));
    aFields.insert(aFields.end(), std::begin(theUser.mAwardStates), std::end(theUser.mAwardStates));
    aFields.insert(aFields.end(), std::begin(theUser.mTutorialShown), std::end(theUser.mTutorialShown));
    return aFields;
}

// Converting each char to uint8_t keeps byte values above 127 as 128..255 even where char is
// signed, so file text compares equal to the Bytes tables.
Bytes ToBytes(const std::string& theText)
{
    return Bytes(theText.begin(), theText.end());
}

// A store over a fresh application-data folder, with the debug output collected.
class ProfileStoreTest : public ::testing::Test
{
protected:
    // Temporary application-data folder; SetUp names it in OVRA_HOME and the store's files go to
    // data/Wombly inside it.
    TempDir mHome;
    // Value of OVRA_HOME before the test, kept only when mHadHome is set, so TearDown can put it
    // back or unset the variable.
    std::string mPreviousHome;
    bool mHadHome = false;
    Ovra::OvraAppBase mApp;
    FakeItemImages mImages;
    // Declared after mApp and mImages, so both exist when the store is built from their addresses;
    // members are initialised in declaration order.
    ProfileStore mStore{&mApp, nullptr, &mImages};
    // Collects every debug message the store writes; tests clear it right before the calls whose
    // messages they check.
    std::string mLog;
    platform::DebugSink mPreviousSink;
    std::string mNames[ProfileStore::NUM_SLOTS];
    // Filled by LoadUser through its address and deleted in TearDown; deleting null when no test
    // loaded a user does nothing.
    User* mUser = nullptr;

    void SetUp() override
    {
        // getenv returns null for an unset variable, which mHadHome keeps apart from a variable
        // set to some value.
        if (const char* aHome = std::getenv("OVRA_HOME"))
        {
            mHadHome = true;
            mPreviousHome = aHome;
        }
        // Overwrite flag 1 replaces any value already set, so the store's paths, built from
        // OVRA_HOME, point into mHome.
        setenv("OVRA_HOME", mHome.Path().c_str(), 1);
        // The lambda captures this and appends to mLog, so the returned previous sink has to be
        // put back in TearDown before mLog is destroyed.
        mPreviousSink = platform::SetDebugOutputSink([this](const char* theText) { mLog += theText; });
    }

    void TearDown() override
    {
        delete mUser;
        platform::SetDebugOutputSink(mPreviousSink);
        if (mHadHome)
            setenv("OVRA_HOME", mPreviousHome.c_str(), 1);
        else
            unsetenv("OVRA_HOME");
    }

    std::string FileName(const std::string& theName) const { return "data/Wombly/" + theName; }
    Bytes ReadFile(const std::string& theName) const { return ToBytes(mHome.Read(FileName(theName))); }
    void WriteFile(const std::string& theName, const Bytes& theBytes) const
    {
        mHome.Write(FileName(theName), std::string(theBytes.begin(), theBytes.end()));
    }
    bool Exists(const std::string& theName) const
    {
        return std::filesystem::exists(mHome / FileName(theName));
    }
};

TEST_F(ProfileStoreTest, FilesLiveInTheGamesFolderUnderTheApplicationData)
{
    EXPECT_EQ(ProfileStore::GetPlayerListPath(), mHome.Path() + "/data/Wombly/playerList.dat");
    EXPECT_EQ(ProfileStore::GetUserPath(4), mHome.Path() + "/data/Wombly/player4.dat");
}

TEST_F(ProfileStoreTest, ANewPlayersProfileIsWrittenAndReadBackByteForByte)
{
    User aNewUser(nullptr, &mImages);
    // A freshly constructed User holds the new-player values, so its file must equal NEW_PROFILE
    // byte for byte.
    ASSERT_TRUE(mStore.SaveUser(0, aNewUser));
    EXPECT_EQ(ReadFile("player0.dat"), NEW_PROFILE);

    // The name is not in the profile file; LoadUser takes it from the names array entry of the
    // loaded slot.
    mNames[0] = "Anna";
    ASSERT_TRUE(mStore.LoadUser(0, mNames, &mUser));
    ASSERT_NE(mUser, nullptr);
    EXPECT_EQ(mUser->mName, "Anna");
    EXPECT_EQ(SavedFields(*mUser), SavedFields(aNewUser));
    EXPECT_EQ(mLog, "");
}

TEST_F(ProfileStoreTest, EveryFieldOfAPlayedProfileKeepsItsPlaceAndWidth)
{
    User aPlayed(nullptr, &mImages);
    SetPlayed(&aPlayed);
    // Nonzero here, so reading 0 after the load shows these values did not travel through the
    // file.
    aPlayed.mMoney = 999;
    aPlayed.mSuppliesBought = 4;
    aPlayed.mBedItems[2] = 40;
    ASSERT_TRUE(mStore.SaveUser(3, aPlayed));
    EXPECT_EQ(ReadFile("player3.dat"), PLAYED_PROFILE);

    mNames[3] = "Bob";
    ASSERT_TRUE(mStore.LoadUser(3, mNames, &mUser));
    EXPECT_EQ(mUser->mName, "Bob");
    EXPECT_EQ(SavedFields(*mUser), SavedFields(aPlayed));
    // Fields the file does not hold start as for a new player.
    EXPECT_EQ(mUser->mMoney, 0);
    EXPECT_EQ(mUser->mSuppliesBought, 0);
    EXPECT_EQ(mUser->mBedItems[2], 0);

    // A longer file is read as far as the profile goes.
    Bytes aLonger = PLAYED_PROFILE;
    // Two bytes past the 86 the profile needs; the load must still succeed and ignore them.
    aLonger.insert(aLonger.end(), {0xAB, 0xCD});
    WriteFile("player1.dat", aLonger);
    // Slot 1 was never saved by the store, so this reads the file written directly above.
    ASSERT_TRUE(mStore.LoadUser(1, mNames, &mUser));
    EXPECT_EQ(SavedFields(*mUser), SavedFields(aPlayed));
    EXPECT_EQ(mLog, "");
}

TEST_F(ProfileStoreTest, AProfileThatCannotBeReadWholeStartsAsANewPlayer)
{
    User aNewUser(nullptr, &mImages);
    // Each case leaves player2.dat missing or cut to mSize bytes of PLAYED_PROFILE; 85 is the
    // longest file that is still one byte short of the 86 a profile needs.
    struct Case
    {
        const char* mName;
        int mSize; // -1: no file
        const char* mLogged;
    };
    const Case CASES[] = {{"missing", -1, "player2.dat\" could not be read;"},
                          {"empty", 0, "player2.dat\" is too short (0 of 86 bytes)"},
                          {"one byte", 1, "player2.dat\" is too short (1 of 86 bytes)"},
                          {"one byte short", 85, "player2.dat\" is too short (85 of 86 bytes)"}};
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        // Removing first keeps the previous case's file from being read; remove on an absent file
        // only returns false.
        std::filesystem::remove(mHome / FileName("player2.dat"));
        if (aCase.mSize >= 0)
            WriteFile("player2.dat", Bytes(PLAYED_PROFILE.begin(), PLAYED_PROFILE.begin() + aCase.mSize));
        mNames[2] = "Cleo";
        mLog.clear();
        // A false result still leaves a new user with the slot's name in mUser, so the caller can
        // go on with a fresh player.
        EXPECT_FALSE(mStore.LoadUser(2, mNames, &mUser));
        ASSERT_NE(mUser, nullptr);
        EXPECT_EQ(mUser->mName, "Cleo");
        EXPECT_EQ(SavedFields(*mUser), SavedFields(aNewUser));
        EXPECT_NE(mLog.find(aCase.mLogged), std::string::npos) << mLog;
    }
}

TEST_F(ProfileStoreTest, MissionNumbersOutOfRangeTakeTheirNewPlayerValues)
{
    // Each case writes one value into a copy of PLAYED_PROFILE. 39 is accepted and 40 rejected in
    // both fields; a rejected field takes its new-player value (mission 0, unlocked -1) while the
    // other keeps its saved 16 or 17 and the score stays 987654.
    struct Case
    {
        const char* mName;
        size_t mByte;
        Bytes mValue;
        int32_t mMission;
        int32_t mUnlocked;
        const char* mLogged;
    };
    const Case CASES[] = {
        {"last mission", MISSION_NUMBER_BYTE, {39}, 39, 17, ""},
        {"mission 40", MISSION_NUMBER_BYTE, {40}, 0, 17, "mission number 40 is out of range"},
        {"mission 255", MISSION_NUMBER_BYTE, {255}, 0, 17, "mission number 255 is out of range"},
        {"unlocked 39", UNLOCKED_MISSION_BYTE, {39, 0, 0, 0}, 16, 39, ""},
        {"unlocked 40",
         UNLOCKED_MISSION_BYTE,
         {40, 0, 0, 0},
         16,
         -1,
         "newly unlocked mission 40 is out of range"},
        {"unlocked -2", UNLOCKED_MISSION_BYTE, {0xFE, 0xFF, 0xFF, 0xFF}, 16, -1, "newly unlocked mission -2"},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        Bytes aFile = PLAYED_PROFILE;
        // Overwrites as many bytes as the case value has, starting at its offset: one for the
        // mission number, four for the unlocked mission.
        std::copy(aCase.mValue.begin(), aCase.mValue.end(), aFile.begin() + aCase.mByte);
        WriteFile("player4.dat", aFile);
        mLog.clear();
        // A reset field only logs a message; the load itself still reports success.
        EXPECT_TRUE(mStore.LoadUser(4, mNames, &mUser));
        EXPECT_EQ(mUser->mMissionNumber, aCase.mMission);
        EXPECT_EQ(mUser->mNewlyUnlockedMission, aCase.mUnlocked);
        EXPECT_EQ(mUser->mScore, 987654);
        if (*aCase.mLogged == '\0')
            EXPECT_EQ(mLog, "");
        else
            EXPECT_NE(mLog.find(aCase.mLogged), std::string::npos) << mLog;
    }
}

TEST_F(ProfileStoreTest, PlayerListsAreWrittenAndReadBackByteForByte)
{
    struct Case
    {
        const char* mName;
        int mCurPlayer;
        std::vector<std::string> mNames;
        Bytes mBytes;
    };
    // With no names the list is the 3-bit slot plus five 16-bit zero lengths, 83 bits, padded to
    // 11 bytes.
    const Case CASES[] = {
        {"no players", 0, {"", "", "", "", ""}, Bytes(11, 0)},
        // Slot 2 in 3 bits, then the length 3 in 16 bits and "abc", all shifted by 3 bits.
        {"one player",
         2,
         {"abc", "", "", "", ""},
         {0x1A, 0x00, 0x08, 0x13, 0x1B, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"two players",
         3,
         {"Anna", "", "", "Bob", ""},
         {0x23, 0x00, 0x08, 0x72, 0x73, 0x0B, 0x03, 0x00, 0x00, 0x00, 0x18, 0x00, 0x10, 0x7A, 0x13, 0x03,
          0x00, 0x00}},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        std::string aNames[ProfileStore::NUM_SLOTS];
        std::copy(aCase.mNames.begin(), aCase.mNames.end(), aNames);
        ASSERT_TRUE(mStore.SavePlayerList(aCase.mCurPlayer, aNames));
        EXPECT_EQ(ReadFile("playerList.dat"), aCase.mBytes);

        int aCurPlayer = -1;
        // Prefilling with "stale" shows that the load overwrites every slot, setting empty names
        // as well as real ones.
        std::fill(std::begin(mNames), std::end(mNames), "stale");
        EXPECT_TRUE(mStore.LoadPlayerList(&aCurPlayer, mNames));
        EXPECT_EQ(aCurPlayer, aCase.mCurPlayer);
        EXPECT_EQ(std::vector<std::string>(std::begin(mNames), std::end(mNames)), aCase.mNames);
    }
    EXPECT_EQ(mLog, "");
}

TEST_F(ProfileStoreTest, AMissingOrDamagedPlayerListKeepsOnlyWhatWasReadWhole)
{
    // The "two players" list from the round-trip test: slot 3, "Anna" in slot 0 and "Bob" in slot
    // 3.
    const Bytes TWO_PLAYERS = {0x23, 0x00, 0x08, 0x72, 0x73, 0x0B, 0x03, 0x00, 0x00,
                               0x00, 0x18, 0x00, 0x10, 0x7A, 0x13, 0x03, 0x00, 0x00};
    struct Case
    {
        const char* mName;
        int mSize; // -1: no file
        int mCurPlayer;
        std::vector<std::string> mNames;
        const char* mLogged;
    };
    // Each cut fails the load; from four bytes on the slot 3 is kept, each name read whole is
    // kept, and every other slot becomes empty instead of "stale". A missing or empty file leaves
    // slot 0.
    const Case CASES[] = {
        {"missing", -1, 0, {"", "", "", "", ""}, "could not be read"},
        {"empty", 0, 0, {"", "", "", "", ""}, "too short"},
        {"cut in the first name", 4, 3, {"", "", "", "", ""}, "name of slot 0"},
        {"cut in the fourth name", 14, 3, {"Anna", "", "", "", ""}, "name of slot 3"},
        {"cut before the last length", 16, 3, {"Anna", "", "", "Bob", ""}, "name of slot 4"},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        std::filesystem::remove(mHome / FileName("playerList.dat"));
        if (aCase.mSize >= 0)
            WriteFile("playerList.dat", Bytes(TWO_PLAYERS.begin(), TWO_PLAYERS.begin() + aCase.mSize));
        int aCurPlayer = -1;
        std::fill(std::begin(mNames), std::end(mNames), "stale");
        mLog.clear();
        EXPECT_FALSE(mStore.LoadPlayerList(&aCurPlayer, mNames));
        EXPECT_EQ(aCurPlayer, aCase.mCurPlayer);
        EXPECT_EQ(std::vector<std::string>(std::begin(mNames), std::end(mNames)), aCase.mNames);
        EXPECT_NE(mLog.find(aCase.mLogged), std::string::npos) << mLog;
    }
}

TEST_F(ProfileStoreTest, SlotsOutsideZeroToFourAreRefused)
{
    // A list naming slot 5 or 7 (3 bits hold up to 7) keeps its names and uses slot 0.
    for (uint8_t aSlot : {5, 7})
    {
        // Eleven zero bytes is the no-players list; only its first byte is changed, to the slot
        // under test.
        Bytes aList(11, 0);
        aList[0] = aSlot;
        WriteFile("playerList.dat", aList);
        int aCurPlayer = -1;
        mLog.clear();
        EXPECT_FALSE(mStore.LoadPlayerList(&aCurPlayer, mNames));
        // The out-of-range slot is replaced by 0 and the load reports failure.
        EXPECT_EQ(aCurPlayer, 0);
        EXPECT_NE(mLog.find("current slot " + std::to_string(aSlot) + " is out of range"), std::string::npos)
            << mLog;
    }

    // aKept is a valid user to try saving; mUser starts as a known object so the failed loads can
    // be shown to leave the pointer alone.
    User aKept(nullptr, &mImages);
    mUser = new User(nullptr, &mImages);
    User* aCurrent = mUser;
    // -1 lies below the range and 5 and 8 above it; load, profile save and list save each refuse
    // and log the slot.
    for (int aSlot : {-1, 5, 8})
    {
        SCOPED_TRACE(aSlot);
        mLog.clear();
        EXPECT_FALSE(mStore.LoadUser(aSlot, mNames, &mUser));
        EXPECT_EQ(mUser, aCurrent);
        EXPECT_FALSE(mStore.SaveUser(aSlot, aKept));
        EXPECT_FALSE(mStore.SavePlayerList(aSlot, mNames));
        EXPECT_NE(mLog.find("slot " + std::to_string(aSlot) + " is out of range"), std::string::npos) << mLog;
    }
    // The list written last (slot 7) is still there.
    EXPECT_EQ(ReadFile("playerList.dat")[0], 7);
    EXPECT_FALSE(Exists("player5.dat"));
    EXPECT_FALSE(Exists("player-1.dat"));
}

// Saves go through a copy named after the target plus .tmp; a folder in that place makes the write
// fail, and the target must stay as it was.
TEST_F(ProfileStoreTest, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    User aUser(nullptr, &mImages);
    ASSERT_TRUE(mStore.SaveUser(1, aUser));
    ASSERT_TRUE(mStore.SavePlayerList(1, mNames));

    // A folder where the files' temporary copies go makes every write fail.
    mHome.Write(FileName("player1.dat.tmp/blocker"), "");
    mHome.Write(FileName("playerList.dat.tmp/blocker"), "");
    SetPlayed(&aUser);
    mLog.clear();
    EXPECT_FALSE(mStore.SaveUser(1, aUser));
    mNames[1] = "Dora";
    EXPECT_FALSE(mStore.SavePlayerList(1, mNames));
    EXPECT_NE(mLog.find("player1.dat\" could not be written"), std::string::npos) << mLog;
    EXPECT_NE(mLog.find("playerList.dat\" could not be written"), std::string::npos) << mLog;
    // player1.dat still holds the new profile saved first, not the played one.
    EXPECT_EQ(ReadFile("player1.dat"), NEW_PROFILE);
    // Still the list saved first, with slot 1 and no names; the name Dora was not written.
    EXPECT_EQ(ReadFile("playerList.dat"), Bytes({0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// WriteUser fills the stream with exactly PROFILE_BITS bits, which take the 86 bytes that the
// short-file messages name.
TEST_F(ProfileStoreTest, TheStreamFormCountsTheProfilesBits)
{
    User aUser(nullptr, &mImages);
    Ovra::Buffer aBuffer;
    ProfileStore::WriteUser(&aBuffer, aUser);
    EXPECT_EQ(aBuffer.GetDataLenBits(), ProfileStore::PROFILE_BITS);
    EXPECT_EQ(aBuffer.GetDataLen(), 86);
}
} // namespace
