/*
 * Plays one use of a loaded sound through its own duplicate of the manager's buffer. Volume and
 * pan are kept as a base part and an own part. Each setter stores its part and calls ApplyVolume
 * or ApplyPan, which combine the parts (volume also with the manager's effect volume) and push the
 * result to the buffer. An auto-release instance becomes released, checked lazily in IsReleased,
 * once it has played and stopped; the manager then deletes it to free its channel.
 */
#include "ovraappframework/media/DSoundInstance.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/Debug.h"
#include "ovraappframework/media/DSoundManager.h"

#include <algorithm>
#include <cmath>

namespace Ovra
{
namespace
{
const double SEMITONE = 1.0594630943592953;

std::string DuplicateErrorName(HRESULT theResult)
{
    // HRESULT is signed, so the cast lets case labels above 0x7FFFFFFF match. Unknown codes print
    // as eight hex digits, so 0x1 prints as "0x00000001".
    switch (static_cast<uint32_t>(theResult))
    {
    case 0x8878000A:
        return "DSERR_ALLOCATED";
    case 0x88780032:
        return "DSERR_INVALIDCALL";
    case 0x80070057:
        return "DSERR_INVALIDPARAM";
    case 0x8007000E:
        return "DSERR_OUTOFMEMORY";
    case 0x887800AA:
        return "DSERR_UNINITIALIZED";
    default:
        return StrFormat("0x%08X", static_cast<uint32_t>(theResult));
    }
}
} // namespace

DSoundInstance::DSoundInstance(DSoundManager* theSoundManager, LPDIRECTSOUNDBUFFER theSourceBuffer)
    : mSoundManager(theSoundManager), mSourceBuffer(theSourceBuffer), mBuffer(nullptr), mAutoRelease(false),
      mHasPlayed(false), mReleased(false), mBasePan(0), mBaseVolume(1.0), mPan(0), mVolume(1.0),
      mDefaultFrequency(44100)
{
    if (mSourceBuffer != nullptr)
    {
        HRESULT aResult = mSoundManager->mDirectSound->DuplicateSoundBuffer(mSourceBuffer, &mBuffer);
        if (aResult != DS_OK)
        {
            // A device that cannot duplicate now leaves this play silent; the game goes on.
            mBuffer = nullptr;
            OutputDebug("DSoundInstance: DuplicateSoundBuffer failed: %s\n",
                        DuplicateErrorName(aResult).c_str());
        }
        else
        {
            DWORD aFrequency = 0;
            // If the frequency cannot be read, 44100 stays as the pitch reference.
            if (mBuffer->GetFrequency(&aFrequency) == DS_OK)
                mDefaultFrequency = aFrequency;
        }
    }
    // Applies the effect volume at once; the manager sets base pan and base volume right after
    // construction.
    ApplyVolume();
}

DSoundInstance::~DSoundInstance()
{
    if (mBuffer != nullptr)
        mBuffer->Release();
}

void DSoundInstance::Release()
{
    Stop();
    mReleased = true;
}

void DSoundInstance::SetBaseVolume(double theBaseVolume)
{
    mBaseVolume = theBaseVolume;
    ApplyVolume();
}

void DSoundInstance::SetBasePan(int theBasePan)
{
    mBasePan = theBasePan;
    ApplyPan();
}

void DSoundInstance::AdjustPitch(double theNumSteps)
{
    if (mBuffer == nullptr)
        return;
    // Zero steps gives mDefaultFrequency itself. The result is held to the device's range, and the
    // negated test also sends a NaN to the minimum.
    double aFrequency = mDefaultFrequency * pow(SEMITONE, theNumSteps);
    if (!(aFrequency >= DSBFREQUENCY_MIN))
        aFrequency = DSBFREQUENCY_MIN;
    if (aFrequency > DSBFREQUENCY_MAX)
        aFrequency = DSBFREQUENCY_MAX;
    mBuffer->SetFrequency(static_cast<DWORD>(aFrequency));
}

void DSoundInstance::SetVolume(double theVolume)
{
    mVolume = theVolume;
    ApplyVolume();
}

void DSoundInstance::SetPan(int thePan)
{
    mPan = thePan;
    ApplyPan();
}

bool DSoundInstance::Play(bool looping, bool autoRelease)
{
    // Rewinds first, so every play starts at the beginning. A silent instance still records
    // mHasPlayed and mAutoRelease, so IsReleased releases it on the next query.
    Stop();
    mHasPlayed = true;
    mAutoRelease = autoRelease;
    if (mBuffer == nullptr)
        return false;
    return SUCCEEDED(mBuffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0));
}

void DSoundInstance::Stop()
{
    if (mBuffer == nullptr)
        return;
    mBuffer->Stop();
    mBuffer->SetCurrentPosition(0);
    // Clearing this keeps an explicitly stopped instance from being reclaimed.
    mAutoRelease = false;
}

bool DSoundInstance::IsPlaying()
{
    // A never-played instance reports false without asking the device.
    if (!mHasPlayed || mBuffer == nullptr)
        return false;
    DWORD aStatus = 0;
    if (FAILED(mBuffer->GetStatus(&aStatus)))
        return false;
    return (aStatus & DSBSTATUS_PLAYING) != 0;
}

bool DSoundInstance::IsReleased()
{
    // Release happens here, on the first query after playback has ended.
    if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying())
        Release();
    return mReleased;
}

double DSoundInstance::GetVolume()
{
    return mVolume;
}

void DSoundInstance::ApplyVolume()
{
    if (mBuffer == nullptr)
        return;
    // A base of 0.5, own volume of 1.0 and effect volume of 1.0 give VolumeToAttenuation(0.5),
    // which is -605.
    mBuffer->SetVolume(
        DSoundManager::VolumeToAttenuation(mBaseVolume * mVolume * mSoundManager->mEffectVolume));
}

void DSoundInstance::ApplyPan()
{
    if (mBuffer == nullptr)
        return;
    // The device refuses a pan outside its range and would keep the old one.
    int64_t aPan = static_cast<int64_t>(mBasePan) + mPan;
    mBuffer->SetPan(static_cast<LONG>(std::clamp<int64_t>(aPan, DSBPAN_LEFT, DSBPAN_RIGHT)));
}
} // namespace Ovra
