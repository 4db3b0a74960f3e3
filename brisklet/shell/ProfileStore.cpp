/*
 * Saves and loads the player list and each player's profile as bit-packed Buffers in the user data
 * folder. ForEachSavedField fixes the profile layout once, and writing, reading into a User and
 * reading just the score all go through it. A field added there changes every file and the
 * PROFILE_BITS the length checks use. The read functions check lengths and ranges first, then fall
 * back to defaults with a debug message and return false. The Load and Save calls wrap them with
 * file reads and writes through mFiles.
 */
#include "brisklet/shell/ProfileStore.h"

#include "brisklet/shell/User.h"
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/foundation/Buffer.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/Debug.h"
#include "platform/win32/UserFolders.h"

#include <type_traits>

namespace
{

// Visits the saved fields of a profile in file order with (value, width in bits, signed).
template <class TheUser, class TheVisit> void ForEachSavedField(TheUser& theUser, TheVisit theVisit)
{
    // File order, not numeric order: stock 4 follows stock 1. Reordering makes existing files read
    // wrongly.
    theVisit(theUser.mSupplyStock1, 32, true);
    theVisit(theUser.mSupplyStock4, 32, true);
    theVisit(theUser.mSupplyStock6, 32, true);
    theVisit(theUser.mSupplyStock5, 32, true);
    theVisit(theUser.mSupplyStock2, 32, true);
    theVisit(theUser.mSupplyStock3, 32, true);
    // The 16-bit unsigned fields read back as 0..65535.
    theVisit(theUser.mBonusDays, 16, false);
    theVisit(theUser.mCustomersLost, 16, false);
    theVisit(theUser.mPetsLost, 16, false);
    theVisit(theUser.mComboCount, 16, false);
    theVisit(theUser.mIsNewUser, 16, false);
    // Signed, so -1 for no newly unlocked mission survives the round trip.
    theVisit(theUser.mNewlyUnlockedMission, 32, true);
    for (auto& aSold : theUser.mPetsSold)
        theVisit(aSold, 16, false);
    theVisit(theUser.mScore, 32, false);
    // Eight unsigned bits read back as 0..255; ReadUser resets anything above LAST_MISSION.
    theVisit(theUser.mMissionNumber, 8, false);
    for (auto& anItem : theUser.mRewardItems)
        theVisit(anItem.mAvailable, 2, false);
    for (auto& aState : theUser.mMissionStates)
        theVisit(aState, 2, false);
    for (auto& aState : theUser.mAwardStates)
        theVisit(aState, 3, false);
    for (auto& aFlag : theUser.mTutorialShown)
        theVisit(aFlag, 3, false);
}

// The saved fields alone, named as User's, for reading a profile without making a player.
struct SavedFields
{
    // Gives mRewardItems[i].mAvailable the same shape as User's, so one visitor compiles for both.
    struct Item
    {
        bool mAvailable;
    };
    // The declaration order here does not matter; the file order comes only from
    // ForEachSavedField.
    int32_t mSupplyStock1, mSupplyStock4, mSupplyStock6, mSupplyStock5, mSupplyStock2, mSupplyStock3;
    int32_t mBonusDays, mCustomersLost, mPetsLost, mComboCount, mIsNewUser, mNewlyUnlockedMission;
    int32_t mPetsSold[User::NUM_PET_KINDS];
    int32_t mScore;
    int32_t mMissionNumber;
    Item mRewardItems[User::NUM_REWARD_ITEMS];
    int32_t mMissionStates[User::NUM_MISSIONS];
    int32_t mAwardStates[User::NUM_AWARDS];
    int32_t mTutorialShown[User::NUM_TUTORIAL_FLAGS];
};

// Reads every saved field of theFields from theBuffer, which holds at least PROFILE_BITS.
template <class TheFields> void ReadSavedFields(Ovra::Buffer* theBuffer, TheFields& theFields)
{
    ForEachSavedField(theFields,
                      [theBuffer](auto& theValue, int theBits, bool isSigned)
                      {
                          // A bool field takes nonzero as true; any other field takes the number
                          // as read.
                          int aValue = theBuffer->ReadNumBits(theBits, isSigned);
                          if constexpr (std::is_same_v<std::remove_reference_t<decltype(theValue)>, bool>)
                              theValue = aValue != 0;
                          else
                              theValue = aValue;
                      });
}

// Bits of a string at the read position, or -1 when its length field is cut off or bad.
int StringBitsAt(Ovra::Buffer* theBuffer)
{
    // Example: with 10 bits left, the length field cannot fit and -1 comes back.
    int aLeft = theBuffer->GetDataLenBits() - theBuffer->mReadBitPos;
    if (aLeft < 16)
        return -1;
    int32_t aStart = theBuffer->mReadBitPos;
    // The length is only peeked at: the position is restored so ReadString starts from the length
    // field.
    int aLength = theBuffer->ReadNumBits(16, false);
    theBuffer->mReadBitPos = aStart;
    if (aLength > Ovra::Buffer::MAX_STRING_LENGTH)
        return -1;
    // Example: a 5-byte name takes 16 + 5 * 8 = 56 bits.
    return 16 + aLength * 8;
}
} // namespace

ProfileStore::ProfileStore(Ovra::OvraAppBase* theFiles, Ovra::GameApp* theGameApp,
                           ItemImageSource* theItemImages)
    : mFiles(theFiles), mGameApp(theGameApp), mItemImages(theItemImages)
{
}

std::string ProfileStore::GetFolder()
{
    return platform::GetUserDataFolder() + "/Wombly/";
}

std::string ProfileStore::GetPlayerListPath()
{
    return GetFolder() + "playerList.dat";
}

std::string ProfileStore::GetUserPath(int theSlot)
{
    // Slot 2 gives player2.dat in the folder.
    return GetFolder() + Ovra::StrFormat("player%d.dat", theSlot);
}

void ProfileStore::WritePlayerList(Ovra::Buffer* theBuffer, int theCurPlayer,
                                   const std::string* thePlayerNames)
{
    // The current slot in SLOT_BITS, then NUM_SLOTS strings; thePlayerNames must hold NUM_SLOTS
    // entries.
    theBuffer->WriteNumBits(theCurPlayer, SLOT_BITS);
    for (int i = 0; i < NUM_SLOTS; ++i)
        theBuffer->WriteString(thePlayerNames[i]);
}

bool ProfileStore::ReadPlayerList(Ovra::Buffer* theBuffer, int* theCurPlayer, std::string* thePlayerNames)
{
    *theCurPlayer = 0;
    // Everything is reset first; on a cut-off list the names before the cut stay filled.
    for (int i = 0; i < NUM_SLOTS; ++i)
        thePlayerNames[i].clear();

    if (theBuffer->GetDataLenBits() - theBuffer->mReadBitPos < SLOT_BITS)
    {
        Ovra::OutputDebug("Player list: too short to hold a slot; starting with no players\n");
        return false;
    }
    bool aWhole = true;
    int aSlot = theBuffer->ReadNumBits(SLOT_BITS, false);
    // A bad slot falls back to 0 but the names are still read; the result is then false.
    if (IsValidSlot(aSlot))
    {
        *theCurPlayer = aSlot;
    }
    else
    {
        Ovra::OutputDebug("Player list: current slot %d is out of range; using slot 0\n", aSlot);
        aWhole = false;
    }
    for (int i = 0; i < NUM_SLOTS; ++i)
    {
        int aBits = StringBitsAt(theBuffer);
        // The whole string must fit in what is left before ReadString is called.
        if (aBits < 0 || aBits > theBuffer->GetDataLenBits() - theBuffer->mReadBitPos)
        {
            Ovra::OutputDebug(
                "Player list: cut off in the name of slot %d; it and the later slots are free\n", i);
            return false;
        }
        thePlayerNames[i] = theBuffer->ReadString();
    }
    return aWhole;
}

void ProfileStore::WriteUser(Ovra::Buffer* theBuffer, const User& theUser)
{
    // The signed flag is not needed for writing; every value, bools included, is cast to int.
    ForEachSavedField(theUser, [theBuffer](const auto& theValue, int theBits, bool)
                      { theBuffer->WriteNumBits(static_cast<int>(theValue), theBits); });
}

bool ProfileStore::ReadUser(Ovra::Buffer* theBuffer, User* theUser)
{
    // A short buffer leaves the user untouched.
    if (theBuffer->GetDataLenBits() - theBuffer->mReadBitPos < PROFILE_BITS)
        return false;
    ReadSavedFields(theBuffer, *theUser);

    // Both numbers index the mission states elsewhere.
    if (theUser->mMissionNumber > User::LAST_MISSION)
    {
        Ovra::OutputDebug("Profile: mission number %d is out of range; using mission 0\n",
                          theUser->mMissionNumber);
        theUser->mMissionNumber = 0;
    }
    // -1 is allowed and means none.
    if (theUser->mNewlyUnlockedMission < -1 || theUser->mNewlyUnlockedMission > User::LAST_MISSION)
    {
        Ovra::OutputDebug("Profile: newly unlocked mission %d is out of range; none\n",
                          theUser->mNewlyUnlockedMission);
        theUser->mNewlyUnlockedMission = -1;
    }
    return true;
}

int ProfileStore::ReadScore(Ovra::Buffer* theBuffer)
{
    if (theBuffer->GetDataLenBits() - theBuffer->mReadBitPos < PROFILE_BITS)
        return 0;
    // Zero-initialised; a short buffer also returns 0, the same as a score of 0.
    SavedFields aFields = {};
    ReadSavedFields(theBuffer, aFields);
    return aFields.mScore;
}

bool ProfileStore::LoadPlayerList(int* theCurPlayer, std::string* thePlayerNames)
{
    std::string aPath = GetPlayerListPath();
    Ovra::Buffer aBuffer;
    // An unreadable file gives an empty list with slot 0.
    if (!mFiles->ReadBufferFromFile(aPath, &aBuffer))
    {
        Ovra::OutputDebug("Player list \"%s\" could not be read; starting with no players\n", aPath.c_str());
        *theCurPlayer = 0;
        for (int i = 0; i < NUM_SLOTS; ++i)
            thePlayerNames[i].clear();
        return false;
    }
    return ReadPlayerList(&aBuffer, theCurPlayer, thePlayerNames);
}

bool ProfileStore::SavePlayerList(int theCurPlayer, const std::string* thePlayerNames)
{
    // An out-of-range current slot is refused, so no file is written.
    if (!IsValidSlot(theCurPlayer))
    {
        Ovra::OutputDebug("Player list not saved: current slot %d is out of range\n", theCurPlayer);
        return false;
    }
    Ovra::Buffer aBuffer;
    WritePlayerList(&aBuffer, theCurPlayer, thePlayerNames);
    std::string aPath = GetPlayerListPath();
    if (mFiles->WriteBufferToFile(aPath, &aBuffer))
        return true;
    Ovra::OutputDebug("Player list \"%s\" could not be written\n", aPath.c_str());
    return false;
}

bool ProfileStore::LoadUser(int theSlot, const std::string* thePlayerNames, User** theUser)
{
    if (!IsValidSlot(theSlot))
    {
        Ovra::OutputDebug("Profile not loaded: slot %d is out of range\n", theSlot);
        return false;
    }
    std::string aPath = GetUserPath(theSlot);
    Ovra::Buffer aBuffer;
    bool aRead = mFiles->ReadBufferFromFile(aPath, &aBuffer);

    // The old user is always replaced by a new named one, so on false the caller holds a default
    // profile.
    delete *theUser;
    *theUser = new User(mGameApp, mItemImages);
    (*theUser)->mName = thePlayerNames[theSlot];
    // The short case reports bytes, rounding up; for example, 100 bits need (100 + 7) / 8 = 13
    // bytes.
    if (aRead && ReadUser(&aBuffer, *theUser))
        return true;
    if (!aRead)
        Ovra::OutputDebug("Profile \"%s\" could not be read; starting a new profile\n", aPath.c_str());
    else
        Ovra::OutputDebug("Profile \"%s\" is too short (%d of %d bytes); starting a new profile\n",
                          aPath.c_str(), aBuffer.GetDataLen(), (PROFILE_BITS + 7) / 8);
    return false;
}

bool ProfileStore::SaveUser(int theSlot, const User& theUser)
{
    if (!IsValidSlot(theSlot))
    {
        Ovra::OutputDebug("Profile not saved: slot %d is out of range\n", theSlot);
        return false;
    }
    Ovra::Buffer aBuffer;
    WriteUser(&aBuffer, theUser);
    std::string aPath = GetUserPath(theSlot);
    if (mFiles->WriteBufferToFile(aPath, &aBuffer))
        return true;
    Ovra::OutputDebug("Profile \"%s\" could not be written\n", aPath.c_str());
    return false;
}
