// The game application: the framework's application object with the game's identity, its
// start-up ("Init" and "TitleScreen" groups, the logo sound, the opening track, the title
// screen, the profiles), the loading procedure that fills the game's images and sounds on
// the loading thread, and the music tracks. The rest of the game reaches the shared game
// objects through it.
// Sources: GameApp.cpp (construction, Init, hand-overs, destruction), GameAppLoading.cpp
// (the loading procedure and the pet image names), GameAppMusic.cpp (the track table),
// GameAppSeams.cpp (the title screen, the profiles, and the steps that wait for the Board
// and the dialogs).
#pragma once

#include "brisklet/shell/ImageCache.h"
#include "brisklet/shell/LoadingList.h"
#include "brisklet/shell/ProfileStore.h"
#include "brisklet/shell/YesNoDlg.h"
#include "ovraappframework/app/OvraAppBase.h"

#include <climits>
#include <string>

class User;

namespace ViewManagement
{
class GameView;
}

namespace Ovra
{
class Board;
class Image;
class ImageFont;
class InputNameDialog;
class StartGameDialog;
class SysFont;
class TitleScreen;
class GameApp;
class Widget;
class YesNoDlg;

constexpr int NUM_PLAYER_SLOTS = 5;
constexpr int NUM_MUSIC_TRACKS = 21;
// mCurTrack before the first request: no number a caller passes.
constexpr int NO_TRACK = INT_MIN;

class GameApp : public OvraAppBase
{
public:
    SysFont* mScriptFont;
    int mCurTrack;
    Image* mBlessImage; // the image cache's
    YesNoDlg* mYesNoDlg;
    StartGameDialog* mStartGameDialog;
    TitleScreen* mTitleScreen;
    Board* mBoard;
    User* mUser;
    ImageCache mImageCache;
    std::string mPlayerNames[NUM_PLAYER_SLOTS];
    int mCurPlayer;
    ImageFont* mSummaryFont;
    // Parts A and C are owned here; part B belongs to the image cache.
    Image* mImages[LOADING_IMAGE_COUNT];
    // The keeper's 35 images, which lead part A.
    Image** const mKeeperImages = mImages + IMG_CHAR_0001;
    Image* mCustomerImages[CUSTOMER_ROWS][CUSTOMER_STRIPS]; // the image cache's
    InputNameDialog* mInputNameDialog;
    ProfileStore mProfiles{this, this, &mImageCache};
    // The slot mUser was loaded from or last saved to as a new player; -1 before any.
    int mUserSlot = -1;

    GameApp();
    ~GameApp() override;

    void Init() override;
    void LoadingThreadCompleted() override;
    void LoadingThreadProc() override;
    void PlaySample(int theSoundId) override;
    using OvraAppBase::PlaySample;

    static GameApp* GetApp();

    Image* LoadImage(const std::string& thePath);
    Image* LoadPetImage(const std::string& thePath);
    // theBuffer holds at least 100 characters.
    static void BuildPetImageName(char* theBuffer, int theGroup, int theIndex, int theAction, int theSize);
    // The file of a track 0..20; null for 16 and for any other number.
    static const char* TrackFile(int theTrack);
    void PlayTrack(int theTrack);

    // The profile files (see ProfileStore), read into and written from mCurPlayer,
    // mPlayerNames and mUser; false, reported in the log, when a file could not be used.
    bool LoadPlayerList();
    bool SavePlayerList();
    // mUser becomes the slot's player, or a new player's profile.
    bool LoadUser(int theSlot);
    bool SaveUser(int theSlot);

    // The title screen's link: the Board goes on screen; a player without a name gets the
    // name entry over it.
    void TitleScreenDone(Board* theBoard);
    // The Board starts the current player's mission.
    void StartCurrentLevel();
    // Takes the Board off the screen without deleting it.
    void RemoveBoard();
    // The game's dialogs, each replacing (destroying) the previous one of its kind.
    // theToFront: the yes/no dialog goes in front of everything.
    virtual void OpenYesNoDlg(const std::string& theMessage, YesNoCallback theCallback, bool theToFront);
    // Mode 0 main menu, 1 pause menu, 2 bankrupt (made in mode 1). Callers halt the stage.
    virtual void OpenStartGameDialog(ViewManagement::GameView* theOwner, int theMode);
    // New-player mode takes theSlot; theCancelLeaves takes Cancel out of the dialog. In front
    // unless theOwner is null (start-up).
    virtual void OpenInputNameDialog(Widget* theOwner, bool theNewPlayer, int theSlot,
                                     const std::string& theText, bool theCancelLeaves);

protected:
    // Steps that other parts of the game fill in (GameAppSeams.cpp).
    void CreateTitleScreen();
    int TitleScreenLogoPhase();
    void MarkTitleScreenDirty();
    void TitleScreenLoadingComplete();
    void ReadProfiles();
    void ReleaseScreensAndProfile();

private:
    // Init's failure path: the resource error ends the process.
    void FailResources();
    // Sets the cel grid of an image of the lists; a missing image is reported once.
    void SetCels(Image* theImage, const char* thePath, int theColumns);
};
} // namespace Ovra
