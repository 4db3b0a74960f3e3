// The world map, the Board's state 2: the eight countries, a marker per mission the player has
// reached, and the current country and mission in the header. A mission opened by the last
// success is revealed with particles and a sound; a milestone first opens the award album.
// Every showing saves the profile. A marker or go selects the mission and shows its day's hits;
// menu asks before returning to the main menu.
//
// The markers and the two buttons are made by each Activate and released to the safe-delete
// queue by Deactivate. The particle systems live from Activate to Deactivate (one made while the
// album takes over lives until the next Activate). The album views it opens are its own: all
// but the last are deleted before another is made (the last may be inside its Next click), the
// destructor deletes the rest.
#pragma once

#include "brisklet/shell/User.h"
#include "brisklet/views/GameView.h"

#include <cstdint>
#include <vector>

namespace Ovra
{
class ButtonWidget;
class GameApp;
class Image;
} // namespace Ovra

namespace ViewManagement
{
class AwardView;
class ParticleSystem;

// Milliseconds since the first Draw after Activate.
extern int gMapElapsed;
// The mission whose marker is being revealed.
extern int gMapUnlockMission;

class WorldMapView : public GameView
{
public:
    static constexpr int NUM_AWARD_PHOTOS = 15;
    static constexpr int MARKER_SIZE = 28;
    enum
    {
        BUTTON_MENU = 17,
        BUTTON_GO = 18,
        BUTTON_FIRST_MARKER = 200
    };

    Ovra::ButtonWidget* mMarkers[::User::NUM_MISSIONS] = {};
    Ovra::Image* mMapImage = nullptr; // these from the image cache
    Ovra::Image* mGoImage = nullptr;
    Ovra::Image* mGoOverImage = nullptr;
    Ovra::Image* mMenuImage = nullptr;
    Ovra::Image* mMenuOverImage = nullptr;
    Ovra::Image* mCountryDotImage = nullptr;
    Ovra::Image* mMarkerOverImage = nullptr;
    Ovra::Image* mMarkerImage = nullptr;
    Ovra::Image* mLevelMapImage = nullptr;
    Ovra::Image* mStageLabelImage = nullptr;
    Ovra::Image* mLevelLabelImage = nullptr;
    int mHeaderStep = 0; // 0..3: how far the header numbers are revealed
    Ovra::Image* mCountryImages2[::User::NUM_COUNTRIES] = {};
    Ovra::Image* mCountryImages1[::User::NUM_COUNTRIES] = {};
    uint32_t mLastTick = 0;            // 0: not drawn since Activate
    int mUnlockState = 0;              // 1 while a newly opened mission is revealed
    Ovra::Image* mStarImage = nullptr; // owned, as are the other particle pictures
    Ovra::Image* mUnlockImage = nullptr;
    ParticleSystem* mExploreParticles = nullptr; // owned
    ParticleSystem* mUnlockParticles = nullptr;
    Ovra::Image* mBallImage = nullptr;
    ParticleSystem* mHeaderParticles = nullptr;
    std::vector<AwardView*> mAwardViews; // the albums it opened, oldest first

    // The Board makes one, with theFlag false; the flag is not used.
    WorldMapView(Ovra::GameApp* theApp, Ovra::Board* theBoard, bool theFlag);
    ~WorldMapView() override;

    void Activate() override;
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override { return mMapImage; }
    void ButtonClicked(int theId) override;
    void ButtonMouseEnter(int theId) override;

    // The menu question's answer: yes returns to the main menu.
    static void ReturnToMenuCallback(Ovra::GameApp* theApp, bool theYes);
    // The first award photo reached and not yet given; -1 for none.
    int NextAwardPhoto() const;

    // Where mission theMission's marker sits (0..39).
    static int MarkerX(int theMission);
    static int MarkerY(int theMission);
    static int MarkerId(int theMission)
    {
        return BUTTON_FIRST_MARKER + 10 * (theMission / 5 + 1) + theMission % 5 + 1;
    }
    // The mission whose reaching earns award photo theIndex (0..14).
    static int AwardMission(int theIndex);

private:
    void DeleteParticles();
    void LoadParticles();
    void OpenAwardView(int thePhoto);
    void PlayMission(int theCountry, int theLevel);
    void DrawParticles(Ovra::Graphics* g, ParticleSystem* theFirst);
};
} // namespace ViewManagement
