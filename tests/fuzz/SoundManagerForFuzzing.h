// One sound manager for the process, on the rendering audio output, so that sounds are
// decoded into real device buffers and nothing is played.
#pragma once

#include "ovraappframework/media/DSoundManager.h"
#include "platform/dsound/DSound.h"

#include <cstdlib>

namespace ovrafuzz
{
inline Ovra::DSoundManager& SoundManager()
{
    static Ovra::DSoundManager* sManager = []
    {
        if (!platform::SetAudioOutputDriver("render"))
            std::abort();
        platform::RegisterDSoundModule();
        auto* aManager = new Ovra::DSoundManager(reinterpret_cast<HWND>(0x5000), false);
        if (!aManager->Initialized())
            std::abort();
        return aManager;
    }();
    return *sManager;
}
} // namespace ovrafuzz
