/*
 * Plays a SoftMixer's output on SDL's default audio device. Open starts the audio subsystem, opens
 * a device whose callback passes each buffer to Fill, and unpauses it. Close stops the device and
 * ends the subsystem start that Open made. SDL runs the callback on its own audio thread, so Fill
 * pulls the mixer there while the owning thread only opens and closes. gOpenCount counts the
 * devices open across all instances.
 */
#include "platform/sdl/SdlAudioOut.h"

#include "platform/dsound/SoftMixer.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

namespace platform
{
namespace
{
std::atomic<int> gOpenCount{0};

void SDLCALL AudioCallback(void* theUserData, Uint8* theStream, int theLength)
{
    static_cast<SdlAudioOut*>(theUserData)->Fill(theStream, theLength);
}
} // namespace

SdlAudioOut::SdlAudioOut(std::shared_ptr<SoftMixer> theMixer) : mMixer(std::move(theMixer)) {}

SdlAudioOut::~SdlAudioOut()
{
    Close();
}

bool SdlAudioOut::Open()
{
    if (mDevice != 0)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        mError = SDL_GetError();
        return false;
    }
    SDL_AudioSpec aWanted;
    SDL_zero(aWanted);
    aWanted.freq = static_cast<int>(SoftMixer::OUTPUT_RATE);
    aWanted.format = AUDIO_S16SYS;
    aWanted.channels = static_cast<Uint8>(SoftMixer::OUTPUT_CHANNELS);
    aWanted.samples = 1024;
    aWanted.callback = AudioCallback;
    // The callback gets this pointer back, so the object must stay where it is and alive while the
    // device is open. The destructor closes the device first.
    aWanted.userdata = this;
    SDL_AudioSpec aGranted;
    // No changes allowed: SDL converts to whatever the hardware plays.
    SDL_AudioDeviceID aDevice = SDL_OpenAudioDevice(nullptr, 0, &aWanted, &aGranted, 0);
    if (aDevice == 0)
    {
        mError = SDL_GetError();
        // Each successful Open starts the subsystem once and each Close ends it once. This failure
        // path ends it too, so the starts and ends stay matched.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mDevice = aDevice;
    ++gOpenCount;
    // A new device starts paused, and 0 unpauses it so the callback begins.
    SDL_PauseAudioDevice(mDevice, 0);
    return true;
}

void SdlAudioOut::Close()
{
    if (mDevice == 0)
        return;
    // Waits for a running callback, so the mixer is no longer pulled afterwards.
    SDL_CloseAudioDevice(mDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mDevice = 0;
    --gOpenCount;
}

void SdlAudioOut::Fill(uint8_t* theStream, int theLength)
{
    const int aFrameBytes = static_cast<int>(SoftMixer::OUTPUT_CHANNELS * sizeof(int16_t));
    uint32_t aFrames = static_cast<uint32_t>(theLength / aFrameBytes);
    // The stream is 16-bit aligned: SDL allocates it for S16 samples.
    mMixer->Render(reinterpret_cast<int16_t*>(theStream), aFrames);
    // Bytes past the last whole frame get silence. For example, with two channels a frame is 4
    // bytes, so 4098 bytes give 1024 frames and 2 zeroed bytes.
    int aRest = theLength - static_cast<int>(aFrames) * aFrameBytes;
    if (aRest > 0)
        memset(theStream + theLength - aRest, 0, static_cast<size_t>(aRest));
}

int SdlAudioOut::OpenCount()
{
    return gOpenCount;
}
} // namespace platform
