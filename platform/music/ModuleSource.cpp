/*
 * Plays a libopenmpt module as a stereo music source. Open reads the whole byte window into
 * memory, builds the module from it with logging and errors silenced, and sets it to play once and
 * stop at its last row. Read renders interleaved floats at the mixer's output rate and converts
 * them to 16-bit samples, scaled by the amplify setting. Positions are orders and rows; a frame
 * seek reaches only the start.
 */
#include "platform/music/ModuleSource.h"

#include "platform/dsound/SoftMixer.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>

namespace platform
{
std::unique_ptr<ModuleSource> ModuleSource::Open(MusicBytes& theBytes)
{
    std::vector<uint8_t> aData;
    // An empty window is refused before libopenmpt sees it.
    if (!theBytes.ReadAll(&aData) || aData.empty())
        return nullptr;
    std::unique_ptr<ModuleSource> aSource(new ModuleSource());
    aSource->mModule =
        openmpt_module_create_from_memory2(aData.data(), aData.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    // The half-built source is freed here; its destructor skips openmpt_module_destroy because
    // mModule is null.
    if (aSource->mModule == nullptr)
        return nullptr;
    // A repeat count of 0 plays the song once, so Read runs dry at the end and the channel does
    // the looping by rewinding.
    openmpt_module_set_repeat_count(aSource->mModule, 0);
    // The song ends at its last row, with no fade-out tail, so a loop joins without a gap.
    openmpt_module_ctl_set_text(aSource->mModule, "play.at_end", "stop");
    return aSource;
}

ModuleSource::~ModuleSource()
{
    if (mModule != nullptr)
        openmpt_module_destroy(mModule);
}

uint32_t ModuleSource::Rate() const
{
    return SoftMixer::OUTPUT_RATE;
}

uint32_t ModuleSource::Read(int16_t* theOut, uint32_t theFrames, bool)
{
    // Two floats per frame; the buffer keeps its largest size and is reused by later reads.
    mFloats.resize(static_cast<size_t>(theFrames) * 2);
    size_t aFrames = openmpt_module_read_interleaved_float_stereo(mModule, SoftMixer::OUTPUT_RATE, theFrames,
                                                                  mFloats.data());
    // Amplify 50 gives 32768, unity; 100 gives 65536, and a float of 0.5 then becomes 32768, which
    // the clamp below cuts to 32767.
    const float aGain = 32768.0f * static_cast<float>(mAmplify) / static_cast<float>(DEFAULT_AMPLIFY);
    for (size_t i = 0; i < aFrames * 2; ++i)
    {
        float aValue = std::nearbyint(mFloats[i] * aGain);
        theOut[i] = static_cast<int16_t>(std::clamp(aValue, -32768.0f, 32767.0f));
    }
    // Fewer frames than asked means the song ended; after that, 0.
    return static_cast<uint32_t>(aFrames);
}

bool ModuleSource::Rewind(uint64_t* theFrame)
{
    *theFrame = 0;
    return SetOrderRow(0, 0);
}

bool ModuleSource::SeekFrame(uint64_t theFrame)
{
    // Only the start is a frame position a module can go to exactly.
    return theFrame == 0 && SetOrderRow(0, 0);
}

uint32_t ModuleSource::OrderCount() const
{
    // A negative order count from libopenmpt is treated as no orders.
    return static_cast<uint32_t>(std::max<int32_t>(openmpt_module_get_num_orders(mModule), 0));
}

bool ModuleSource::SetOrderRow(uint32_t theOrder, uint32_t theRow)
{
    // Only the order is checked; the row goes to libopenmpt as given.
    if (theOrder >= OrderCount())
        return false;
    openmpt_module_set_position_order_row(mModule, static_cast<int32_t>(theOrder),
                                          static_cast<int32_t>(theRow));
    return true;
}

int32_t ModuleSource::CurrentOrder() const
{
    return openmpt_module_get_current_order(mModule);
}

int32_t ModuleSource::CurrentRow() const
{
    return openmpt_module_get_current_row(mModule);
}
} // namespace platform
