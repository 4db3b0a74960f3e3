// Tracker modules (MOD, XM, S3M, IT and the other formats libopenmpt reads), rendered as
// stereo at the output rate. The render does not loop by itself: the channel rewinds it to
// the first order. Amplification is 0 to 100, 50 by default, a gain of amplify / 50.
#pragma once

#include "platform/music/MusicBytes.h"
#include "platform/music/MusicSource.h"

#include <vector>

struct openmpt_module;

namespace platform
{
class ModuleSource final : public MusicSource
{
public:
    static constexpr uint32_t DEFAULT_AMPLIFY = 50;

    // Null when libopenmpt reads no module from the bytes.
    static std::unique_ptr<ModuleSource> Open(MusicBytes& theBytes);
    ~ModuleSource() override;

    uint32_t Rate() const override;
    uint32_t Channels() const override { return 2; }
    uint32_t Read(int16_t* theOut, uint32_t theFrames, bool theLooping) override;
    bool Rewind(uint64_t* theFrame) override;
    bool SeekFrame(uint64_t theFrame) override;
    uint64_t LengthFrames() const override { return 0; }

    bool IsModule() const override { return true; }
    uint32_t OrderCount() const override;
    bool SetOrderRow(uint32_t theOrder, uint32_t theRow) override;
    int32_t CurrentOrder() const override;
    int32_t CurrentRow() const override;
    // Takes effect from the next chunk decoded.
    void SetAmplify(uint32_t theAmplify) override { mAmplify = theAmplify; }
    uint32_t Amplify() const override { return mAmplify; }

private:
    ModuleSource() = default;

    openmpt_module* mModule = nullptr;
    uint32_t mAmplify = DEFAULT_AMPLIFY;
    std::vector<float> mFloats;
};
} // namespace platform
