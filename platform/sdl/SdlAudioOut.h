// Audio out through SDL2: a device at 44100 Hz, stereo, signed 16-bit, whose callback pulls
// the mixer of one DirectSound stand-in device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
class SoftMixer;

class SdlAudioOut
{
public:
    explicit SdlAudioOut(std::shared_ptr<SoftMixer> theMixer);
    ~SdlAudioOut();
    SdlAudioOut(const SdlAudioOut&) = delete;
    SdlAudioOut& operator=(const SdlAudioOut&) = delete;

    // Opens the default device and starts pulling; false, with the reason in
    // GetError, when no device opens.
    bool Open();
    void Close();
    bool IsOpen() const { return mDevice != 0; }
    const std::string& GetError() const { return mError; }

    // The callback's work: fills theLength bytes of output from the mixer.
    void Fill(uint8_t* theStream, int theLength);

    // Devices open in the process, for tests.
    static int OpenCount();

private:
    std::shared_ptr<SoftMixer> mMixer;
    uint32_t mDevice = 0;
    std::string mError;
};
} // namespace platform
