// Sound effects, the music and effect volumes, the master volume and nested muting. Muting
// never changes the stored volumes; it only changes what the players are given.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/media/MusicInterface.h"
#include "ovraappframework/media/SoundInstance.h"
#include "ovraappframework/media/SoundManager.h"

namespace Ovra
{
void OvraAppBase::PlaySample(int theSoundId)
{
    if (mSoundManager == nullptr)
        return;
    SoundInstance* anInstance = mSoundManager->GetSoundInstance(static_cast<unsigned int>(theSoundId));
    if (anInstance != nullptr)
        anInstance->Play(false, true);
}

void OvraAppBase::PlaySample(int theSoundId, int thePan)
{
    if (mSoundManager == nullptr)
        return;
    SoundInstance* anInstance = mSoundManager->GetSoundInstance(static_cast<unsigned int>(theSoundId));
    if (anInstance == nullptr)
        return;
    anInstance->SetPan(thePan);
    anInstance->Play(false, true);
}

bool OvraAppBase::IsMuted()
{
    return mMuteDepth > 0;
}

double OvraAppBase::GetMusicVolume()
{
    return mMusicVolume;
}

double OvraAppBase::GetSfxVolume()
{
    return mSfxVolume;
}

void OvraAppBase::SetMusicVolume(double theVolume)
{
    mMusicVolume = theVolume;
    if (mMusicInterface != nullptr)
        mMusicInterface->SetVolume(mMuteDepth > 0 ? 0.0 : mMusicVolume);
}

void OvraAppBase::SetSfxVolume(double theVolume)
{
    mSfxVolume = theVolume;
    if (mSoundManager != nullptr)
        mSoundManager->SetVolume(mMuteDepth > 0 ? 0.0 : mSfxVolume);
}

double OvraAppBase::GetMasterVolume()
{
    return mSoundManager != nullptr ? mSoundManager->GetMasterVolume() : 0.0;
}

void OvraAppBase::SetMasterVolume(double theVolume)
{
    // The effect volume takes the value too; the players hear of it at the next change.
    mSfxVolume = theVolume;
    if (mSoundManager != nullptr)
        mSoundManager->SetMasterVolume(theVolume);
}

void OvraAppBase::Mute(bool autoMute)
{
    ++mMuteDepth;
    if (autoMute)
        ++mAutoMuteDepth;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void OvraAppBase::Unmute(bool autoMute)
{
    // Each kind only undoes its own mutes, so an automatic unmute never lifts the user's mute
    // and neither count goes below what was muted.
    if (autoMute ? mAutoMuteDepth > 0 : mMuteDepth - mAutoMuteDepth > 0)
    {
        --mMuteDepth;
        if (autoMute)
            --mAutoMuteDepth;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}
} // namespace Ovra
