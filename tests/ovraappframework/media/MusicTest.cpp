/*
 * Checks the music layer in two parts. The first is the base MusicInterface, which loads nothing
 * and reports nothing playing, whatever calls it gets. The second is MusicSongState, whose Fade
 * moves a song's volume one step per call and reports whether the new volume must be applied or
 * the song stopped. The fade tests trace exact double sums to pin down when clamping happens and
 * when a fade ends.
 */
#include "ovraappframework/media/MusicInterface.h"
#include "ovraappframework/media/MusicSongState.h"

#include <gtest/gtest.h>

using Ovra::MusicSongState;

namespace
{
TEST(MusicInterfaceTest, TheBaseIsSilentAndAcceptsEveryCall)
{
    Ovra::MusicInterface aMusic;
    EXPECT_FALSE(aMusic.LoadMusic(0, "Music/track.ogg"));
    aMusic.PlayMusic(0, 0, false);
    aMusic.FadeIn(0, 0, 0.002, false);
    aMusic.FadeOut(0, true, 0.01);
    aMusic.FadeOutAll(false, 0.01);
    aMusic.SetSongVolume(0, 0.5);
    aMusic.SetSongMaxVolume(0, 0.5);
    aMusic.SetVolume(0.3);
    aMusic.SetMusicAmplify(0, 2.0);
    aMusic.PauseMusic(0);
    aMusic.ResumeMusic(0);
    aMusic.PauseAllMusic();
    aMusic.ResumeAllMusic();
    aMusic.RestartPlayingSongs();
    aMusic.Update();
    EXPECT_FALSE(aMusic.IsPlaying(0));
    aMusic.StopMusic(0);
    aMusic.StopAllMusic();
    aMusic.UnloadMusic(0);
    aMusic.UnloadAllMusic();
    EXPECT_FALSE(aMusic.IsPlaying(0));
}

// StartFadeIn sets the step and each Fade adds it. From 0.0, call 1 gives 0.002, and calls 2 to
// 499 stay below 1.0 with the step unchanged.
TEST(MusicSongStateTest, AFiveSecondFadeInEndsExactlyAtTheMaximum)
{
    MusicSongState aSong;
    aSong.StartFadeIn(0.002);
    EXPECT_EQ(aSong.Fade(), MusicSongState::FADE_APPLY);
    EXPECT_EQ(aSong.mVolume, 0.002);
    for (int i = 2; i < 500; ++i)
        ASSERT_EQ(aSong.Fade(), MusicSongState::FADE_APPLY) << i;
    EXPECT_LT(aSong.mVolume, 1.0);
    EXPECT_EQ(aSong.mFadeStep, 0.002);
    // The 500th sum is 1.0000000000000007: clamped, and the fade ends.
    EXPECT_EQ(aSong.Fade(), MusicSongState::FADE_APPLY);
    EXPECT_EQ(aSong.mVolume, 1.0);
    EXPECT_EQ(aSong.mFadeStep, 0.0);
    EXPECT_EQ(aSong.Fade(), MusicSongState::FADE_NONE);
}

// 0.5 + 0.25 + 0.25 lands on 1.0 exactly, which is not past the maximum. So the step survives
// until the third Fade clamps the volume and zeroes the step.
TEST(MusicSongStateTest, ExactLandingsClampOneUpdateLater)
{
    MusicSongState anIn;
    anIn.mVolume = 0.5;
    anIn.StartFadeIn(0.25);
    EXPECT_EQ(anIn.Fade(), MusicSongState::FADE_APPLY);
    EXPECT_EQ(anIn.Fade(), MusicSongState::FADE_APPLY);
    EXPECT_EQ(anIn.mVolume, 1.0);
    EXPECT_EQ(anIn.mFadeStep, 0.25);
    EXPECT_EQ(anIn.Fade(), MusicSongState::FADE_APPLY);
    EXPECT_EQ(anIn.mVolume, 1.0);
    EXPECT_EQ(anIn.mFadeStep, 0.0);

    struct Case
    {
        bool mStopSong;
        MusicSongState::FadeResult mThird;
    } aCases[] = {{true, MusicSongState::FADE_STOP_AND_APPLY}, {false, MusicSongState::FADE_APPLY}};
    // A fade out that has reached 0.0 stops the song on the next Fade only when StartFadeOut was
    // given true. Otherwise that Fade just applies the silent volume.
    for (const Case& aCase : aCases)
    {
        MusicSongState anOut;
        anOut.mVolume = 0.5;
        anOut.StartFadeOut(aCase.mStopSong, 0.25);
        EXPECT_EQ(anOut.Fade(), MusicSongState::FADE_APPLY);
        EXPECT_EQ(anOut.Fade(), MusicSongState::FADE_APPLY); // exactly 0.0: still playing
        EXPECT_EQ(anOut.mVolume, 0.0);
        EXPECT_EQ(anOut.Fade(), aCase.mThird);
        EXPECT_EQ(anOut.mVolume, 0.0);
        EXPECT_EQ(anOut.mFadeStep, 0.0);
        EXPECT_EQ(anOut.Fade(), MusicSongState::FADE_NONE);
    }
}

TEST(MusicSongStateTest, TheLastFadeCallWinsAndPlayingEndsAFade)
{
    MusicSongState aSong;
    aSong.StartFadeIn(0.125);
    aSong.Fade();
    aSong.Fade();
    // The fade in has reached 0.25 after two steps. This fade out replaces it, so one step lowers
    // the volume to 0.125.
    aSong.StartFadeOut(false, 0.125);
    EXPECT_EQ(aSong.Fade(), MusicSongState::FADE_APPLY);
    EXPECT_EQ(aSong.mVolume, 0.125);
    EXPECT_FALSE(aSong.mStopWhenSilent);

    aSong.mMaxVolume = 0.75;
    aSong.PlayAtMaximum();
    EXPECT_EQ(aSong.mVolume, 0.75);
    EXPECT_EQ(aSong.mFadeStep, 0.0);
    EXPECT_EQ(aSong.Fade(), MusicSongState::FADE_NONE);
    EXPECT_EQ(aSong.mVolume, 0.75);

    // A fresh state has no fade to run and starts silent under a maximum of 1.0.
    MusicSongState anIdle;
    EXPECT_EQ(anIdle.Fade(), MusicSongState::FADE_NONE);
    EXPECT_EQ(anIdle.mVolume, 0.0);
    EXPECT_EQ(anIdle.mMaxVolume, 1.0);
}
} // namespace
