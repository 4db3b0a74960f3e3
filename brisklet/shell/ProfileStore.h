// The profile save files: "playerList.dat" (the current slot and the five player names)
// and "player<slot>.dat" (one player's progress), in the folder "Wombly" under the user's
// application-data folder. Files go through the application's demo-aware file access.
//
// Both are bit streams (Ovra::Buffer): values least significant bit first, bit k of the
// stream in bit k % 8 of byte k / 8, nothing byte-aligned; a string is a 16-bit length and
// its bytes; the high bits of the last byte are 0.
//   playerList.dat: current slot (3 bits), then the five names as strings.
//   player<slot>.dat, 684 bits (86 bytes):
//     six supply stocks in declared order (32 bits each, signed), bonus days,
//     customers lost, pets lost, combo count, new-player flag (16 each), newly unlocked
//     mission (32, signed), pets sold per kind (16 each), score (32), mission number (8),
//     62 reward items "still available" (2 each), 40 mission states (2 each), 16 award
//     states (3 each), 8 tutorial flags (3 each).
// No signature, version or checksum. A profile shorter than that is not read at all: the
// player starts afresh. Mission numbers and slots are checked before anything uses them.
#pragma once

#include <string>

namespace Ovra
{
class Buffer;
class GameApp;
class OvraAppBase;
} // namespace Ovra
class ItemImageSource;
class User;

class ProfileStore
{
public:
    static constexpr int NUM_SLOTS = 5;
    static constexpr int PROFILE_BITS = 684;
    static constexpr int SLOT_BITS = 3;

public:
    // theFiles reads and writes the files; theGameApp and theItemImages make the users.
    ProfileStore(Ovra::OvraAppBase* theFiles, Ovra::GameApp* theGameApp, ItemImageSource* theItemImages);

    static bool IsValidSlot(int theSlot) { return theSlot >= 0 && theSlot < NUM_SLOTS; }
    // The folder with a trailing '/', and the two file paths.
    static std::string GetFolder();
    static std::string GetPlayerListPath();
    static std::string GetUserPath(int theSlot);

    // Fills *theCurPlayer and the five names. A missing or damaged list, or a current slot
    // out of range, falls back to slot 0 and free slots (whole names read before the damage
    // stay) and is reported; false then.
    bool LoadPlayerList(int* theCurPlayer, std::string* thePlayerNames);
    // False, reported, when the slot is out of range or the file could not be written.
    bool SavePlayerList(int theCurPlayer, const std::string* thePlayerNames);
    // Replaces *theUser with the slot's profile named after the slot's entry of the five
    // names; a profile that cannot be read whole gives a new player's profile. A slot out of
    // range is refused: *theUser stays. False, reported, on any of these.
    bool LoadUser(int theSlot, const std::string* thePlayerNames, User** theUser);
    // False, reported, when the slot is out of range or the file could not be written.
    bool SaveUser(int theSlot, const User& theUser);

    // The streams themselves.
    static void WritePlayerList(Ovra::Buffer* theBuffer, int theCurPlayer, const std::string* thePlayerNames);
    static bool ReadPlayerList(Ovra::Buffer* theBuffer, int* theCurPlayer, std::string* thePlayerNames);
    static void WriteUser(Ovra::Buffer* theBuffer, const User& theUser);
    // False, with theUser untouched, when fewer than PROFILE_BITS are left; values out of
    // range take their new-player values and are reported.
    static bool ReadUser(Ovra::Buffer* theBuffer, User* theUser);
    // The score of a whole profile at the read position, as an int (2^31 and above negative);
    // 0 when fewer than PROFILE_BITS are left, as the loader then starts a new player.
    static int ReadScore(Ovra::Buffer* theBuffer);

private:
    Ovra::OvraAppBase* mFiles;
    Ovra::GameApp* mGameApp;
    ItemImageSource* mItemImages;
};
