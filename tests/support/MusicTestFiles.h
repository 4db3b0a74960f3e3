// Small music files made by the tests, and a render-only sound device to hear them through.
#pragma once

#include "platform/dsound/DSound.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testmusic
{
// Frames of a module row at speed 1 and tempo 125, and of one order of MakeModule.
constexpr uint32_t ROW_FRAMES = 882;
constexpr uint32_t ORDER_FRAMES = 8 * ROW_FRAMES;

// A PCM WAV file; 8-bit samples are given as 0..255. An extra chunk of odd size comes
// before "data" when asked.
std::vector<uint8_t> MakeWav(uint16_t theChannels, uint32_t theRate, uint16_t theBits,
                             const std::vector<int16_t>& theSamples, bool withExtraChunk = false);
// theFrames frames of distinct 16-bit values; the right channel is the left negated.
std::vector<int16_t> Ramp(uint32_t theFrames, uint16_t theChannels, int16_t theStart = 100);
// A four-channel MOD with theOrders orders, pattern n at order n, each 8 rows at speed 1
// with a looped square-wave note at its first row and a pattern break at its last.
std::vector<uint8_t> MakeModule(int theOrders);
void WriteFile(const std::string& thePath, const std::vector<uint8_t>& theBytes);

// A sound device of the render-only driver; its mix includes the music engines.
class RenderDevice
{
public:
    RenderDevice();
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // theFrames stereo frames of the mix.
    std::vector<int16_t> Render(uint32_t theFrames);

private:
    IDirectSound* mDevice = nullptr;
};

// The left samples of a stereo render.
std::vector<int16_t> Left(const std::vector<int16_t>& theStereo);
// Whether every sample is 0.
bool IsSilent(const std::vector<int16_t>& theSamples);
double Rms(const std::vector<int16_t>& theSamples);
} // namespace testmusic
