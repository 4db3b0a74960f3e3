/*
 * A sound instance whose only working call plays its stream on a free library channel; the other
 * calls do nothing or give fixed answers.
 */
#include "ovraappframework/media/FModSoundInstance.h"

#include "ovraappframework/media/FModLoader.h"

namespace Ovra
{
// The stream is set by whoever creates the instance; until then, Play returns false.
FModSoundInstance::FModSoundInstance() : mStream(nullptr) {}

FModSoundInstance::~FModSoundInstance()
{
    Release();
}

void FModSoundInstance::Release() {}

void FModSoundInstance::SetVolume(double) {}

void FModSoundInstance::SetPan(int) {}

bool FModSoundInstance::Play(bool, bool)
{
    if (mStream == nullptr)
        return false;
    // Channel -1 is passed, and the looping and autoRelease arguments are not used.
    gFModLibrary->FSOUND_Stream_Play(-1, mStream);
    return true;
}

void FModSoundInstance::Stop() {}

// Always true, whatever the stream is doing.
bool FModSoundInstance::IsPlaying()
{
    return true;
}

bool FModSoundInstance::IsReleased()
{
    return false;
}
} // namespace Ovra
