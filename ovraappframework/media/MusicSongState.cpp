/*
 * Per-song fade state: the start calls set a signed step, and each Fade call moves the volume by
 * it, clamped between 0.0 and the maximum.
 */
#include "ovraappframework/media/MusicSongState.h"

namespace Ovra
{
void MusicSongState::PlayAtMaximum()
{
    mVolume = mMaxVolume;
    mFadeStep = 0.0;
}

void MusicSongState::StartFadeIn(double theSpeed)
{
    mFadeStep = theSpeed;
}

void MusicSongState::StartFadeOut(bool stopSong, double theSpeed)
{
    mFadeStep = -theSpeed;
    mStopWhenSilent = stopSong;
}

MusicSongState::FadeResult MusicSongState::Fade()
{
    if (mFadeStep == 0.0)
        return FADE_NONE;
    mVolume += mFadeStep;
    if (mVolume > mMaxVolume)
    {
        mVolume = mMaxVolume;
        mFadeStep = 0.0;
    }
    else if (mVolume < 0.0)
    {
        mVolume = 0.0;
        mFadeStep = 0.0;
        // Reaching silence stops the song only if the fade-out asked for it.
        if (mStopWhenSilent)
            return FADE_STOP_AND_APPLY;
    }
    return FADE_APPLY;
}
} // namespace Ovra
