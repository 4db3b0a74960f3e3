// Widens the rows of a 16-bit frame to X8R8G8B8 through a table of every 16-bit value, made
// once per set of masks. Channels widen by repeating their bits (as Blt does), so the
// darkest and brightest values stay black and white.
//
// On x86 the rows go through SSE2 or AVX2 forms (the best the processor runs, picked at
// construction) that repeat the bits in 16-bit lanes; they give exactly the table's pixels and
// serve masks that are each one run of bits inside the low 16. Other masks, and the pixels
// after a row's last full vector, take the table.
#pragma once

#include <cstdint>
#include <vector>

namespace platform
{
class FrameConverter
{
public:
    enum Isa
    {
        ISA_PLAIN,
        ISA_SSE2,
        ISA_AVX2,
    };

    FrameConverter();

    // theDest rows are theDestPitch bytes apart.
    void Convert16(const uint8_t* theSource, int32_t theSourcePitch, uint8_t* theDest, int32_t theDestPitch,
                   int32_t theWidth, int32_t theHeight, uint32_t theRedMask, uint32_t theGreenMask,
                   uint32_t theBlueMask);

    static bool IsIsaSupported(Isa theIsa);
    // The forms of theIsa from now on; one this processor cannot run gives the next below it.
    void SetIsa(Isa theIsa);
    Isa GetIsa() const { return mIsa; }

    // How one channel widens in a 16-bit lane: masked, moved up to the lane's top bit, then
    // copies of itself mRunBits apart until 8 bits are filled.
    struct LanePlan
    {
        uint16_t mMask = 0;
        int mUpShift = 0;
        int mRunBits = 0;
        int mCopies = 1;
    };

private:
    void BuildTable(uint32_t theRedMask, uint32_t theGreenMask, uint32_t theBlueMask);

    std::vector<uint32_t> mTable;
    uint32_t mMasks[3] = {0, 0, 0};
    LanePlan mPlans[3];
    bool mLanesFit = false; // the masks suit the vector forms
    Isa mIsa = ISA_PLAIN;
};
} // namespace platform
