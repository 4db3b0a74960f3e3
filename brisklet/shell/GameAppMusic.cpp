// The music tracks: one song at a time, chosen by track number and faded in.
#include "brisklet/shell/GameApp.h"

#include "ovraappframework/media/MusicInterface.h"

namespace Ovra
{
namespace
{
const char* const TRACK_FILES[NUM_MUSIC_TRACKS] = {
    "Music/Opening.ogg",
    "Music/English_Town_full_mix.ogg",
    "Music/Spanish_Nights_full_mix.ogg",
    "Music/French_Country_full_mix.ogg",
    "Music/Italian_Passion_alternate_mix.ogg",
    "Music/German_Brass_full_mix.ogg",
    "Music/Finland_Polka_full_mix.ogg",
    "Music/Russian_Folk_full_mix.ogg",
    "Music/Greek_Delight_full_mix.ogg",
    "Music/[Main Menu UI BG Music] Brown_Sugar_120sec.ogg",
    "Music/gm_bgm4.ogg",
    "Music/Map.ogg",
    "Music/romancandle_b.ogg",
    "Music/LifeIntro_B.ogg",
    "Music/laydee_d.ogg",
    "Music/Edge_of_Sweetness_120sec.ogg",
    nullptr,
    "Music/smooth_steel_loop_02.ogg",
    "Music/smooth_steel_loop_02.ogg",
    "Music/smooth_steel_loop_02.ogg",
    "Music/card.ogg",
};

constexpr int SONG_ID = 0;
constexpr double FADE_IN_SPEED = 0.002;
} // namespace

const char* GameApp::TrackFile(int theTrack)
{
    if (theTrack < 0 || theTrack >= NUM_MUSIC_TRACKS)
        return nullptr;
    return TRACK_FILES[theTrack];
}

void GameApp::PlayTrack(int theTrack)
{
    if (theTrack == mCurTrack)
        return;
    if (mMusicInterface)
        mMusicInterface->UnloadAllMusic();
    // A number without a file, or one that fails to load, still becomes current.
    mCurTrack = theTrack;
    const char* aFile = TrackFile(theTrack);
    if (aFile == nullptr || mMusicInterface == nullptr)
        return;
    mMusicInterface->LoadMusic(SONG_ID, aFile);
    mMusicInterface->FadeIn(SONG_ID, 0, FADE_IN_SPEED, false);
}
} // namespace Ovra
