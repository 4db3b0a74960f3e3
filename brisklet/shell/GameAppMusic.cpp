// The music tracks: one song at a time, chosen by track number and faded in.
#include "brisklet/shell/GameApp.h"

#include "ovraappframework/media/MusicInterface.h"

#include <iterator>

namespace Ovra
{
namespace
{
const char* const TRACK_FILES[] = {
#define MUSIC_TRACK(NUMBER, PATH) PATH,
#include "brisklet/shell/MusicTracks.def"
#undef MUSIC_TRACK
};

constexpr int TRACK_NUMBERS[] = {
#define MUSIC_TRACK(NUMBER, PATH) NUMBER,
#include "brisklet/shell/MusicTracks.def"
#undef MUSIC_TRACK
};

constexpr bool TracksNumberedInOrder()
{
    for (size_t i = 0; i < std::size(TRACK_NUMBERS); ++i)
        if (TRACK_NUMBERS[i] != static_cast<int>(i))
            return false;
    return true;
}
static_assert(std::size(TRACK_FILES) == NUM_MUSIC_TRACKS && std::size(TRACK_NUMBERS) == NUM_MUSIC_TRACKS &&
                  TracksNumberedInOrder(),
              "MusicTracks.def lists the tracks 0 to NUM_MUSIC_TRACKS - 1 in order");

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
