// What every music back end keeps per song for fading, and the fade rule they share. Fade
// speeds are volume units per Update; a fade-in and a fade-out share the step, so the last
// call wins and a fade-out during a fade-in reverses it at the current volume.
#pragma once

namespace Ovra
{
struct MusicSongState
{
    enum FadeResult
    {
        FADE_NONE,          // no fade runs: no library call at all
        FADE_APPLY,         // apply the volume
        FADE_STOP_AND_APPLY // stop the song, then apply the volume
    };

    double mVolume = 0.0;
    // Change of the volume at each Update; 0.0 when no fade runs.
    double mFadeStep = 0.0;
    double mMaxVolume = 1.0;
    bool mStopWhenSilent = false;

    // Playing ends any fade at the maximum.
    void PlayAtMaximum();
    void StartFadeIn(double theSpeed);
    void StartFadeOut(bool stopSong, double theSpeed);
    // One Update. The comparisons are strict: a volume landing exactly on the maximum or on
    // 0.0 keeps its step for one more Update, which clamps it and ends the fade.
    FadeResult Fade();
};
} // namespace Ovra
