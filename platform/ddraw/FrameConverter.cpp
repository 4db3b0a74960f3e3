/*
 * Turns each row of a 16-bit frame into 32-bit pixels, with red, green and blue in bytes 2, 1 and
 * 0 and byte 3 zero. Convert16 first calls BuildTable whenever the masks differ from the cached
 * ones; BuildTable rebuilds the 65536-entry lookup table and the three lane plans. Then, for each
 * row, the vector form chosen by mIsa converts as many whole groups as it can, and TableRow
 * converts the rest of the row. The vector forms run only while mLanesFit is true. The constructor
 * asks SetIsa for the highest form, and SetIsa steps down until it reaches one the processor
 * supports.
 */
#include "platform/ddraw/FrameConverter.h"

#include "platform/ddraw/PixelBlit.h"
#include "platform/ddraw/SurfaceFormat.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define OVRA_CONVERT_X86 1
#endif

namespace platform
{
namespace
{
// The pixels of one row the table widens, from theFirst on.
void TableRow(const uint8_t* theSource, uint8_t* theDest, int32_t theFirst, int32_t theWidth,
              const uint32_t* theTable)
{
    // Starts at theFirst so it can finish a vector form's tail. Every 16-bit value is a valid
    // index into the 65536-entry table, and memcpy reads and writes pixels that need not be
    // aligned.
    for (int32_t x = theFirst; x < theWidth; ++x)
    {
        uint16_t aValue;
        std::memcpy(&aValue, theSource + 2 * x, 2);
        std::memcpy(theDest + 4 * x, &theTable[aValue], 4);
    }
}

#ifdef OVRA_CONVERT_X86
// Each channel's 8 bits in the top byte of its lane: masked, moved to the top, then ORed with
// copies of itself shifted down by its width until the top byte is filled.
struct LaneShifts
{
    __m128i mMask;
    __m128i mUp;
    __m128i mDown[8]; // by 1, 2, ... copies' widths
    // mDown[k] shifts by k times the run's bit count; index 0 is never set or read, because every
    // loop starts at k = 1.
    int mCopies;
};

// Puts each shift count in the low bits of a vector, as the _mm_sll and _mm_srl forms expect. A
// one-bit channel needs 8 copies, so k reaches 7 and eight slots in mDown are enough.
void MakeShifts(const FrameConverter::LanePlan& thePlan, LaneShifts& theShifts)
{
    theShifts.mMask = _mm_set1_epi16(static_cast<short>(thePlan.mMask));
    theShifts.mUp = _mm_cvtsi32_si128(thePlan.mUpShift);
    theShifts.mCopies = thePlan.mCopies;
    for (int k = 1; k < thePlan.mCopies && k < 8; ++k)
        theShifts.mDown[k] = _mm_cvtsi32_si128(k * thePlan.mRunBits);
}

// Example for green in R5G6B5 (mask 0x07E0, up shift 5, 6 run bits, 2 copies): a green of 0b101011
// lands in bits 15-10. ORing in a copy shifted down by 6 puts its top two bits in bits 9-8, so the
// top byte reads 0b10101110.
inline __m128i WidenLanes(__m128i theValues, const LaneShifts& theShifts)
{
    const __m128i aTop = _mm_sll_epi16(_mm_and_si128(theValues, theShifts.mMask), theShifts.mUp);
    __m128i aFilled = aTop;
    for (int k = 1; k < theShifts.mCopies; ++k)
        aFilled = _mm_or_si128(aFilled, _mm_srl_epi16(aTop, theShifts.mDown[k]));
    return aFilled;
}

// 8 pixels: the green and blue bytes in each lane's low half, red in its high half.
inline void Widen8(const uint8_t* theSource, uint8_t* theDest, const LaneShifts* theShifts)
{
    const __m128i aValues = _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSource));
    // Red and blue are moved down into the low byte of their lanes, while green keeps the high
    // byte. So aLow holds green then blue for each pixel, and red's lane has a zero high byte,
    // which becomes byte 3 of the pixel.
    const __m128i aRed = _mm_srli_epi16(WidenLanes(aValues, theShifts[0]), 8);
    const __m128i aGreen = _mm_and_si128(WidenLanes(aValues, theShifts[1]), _mm_set1_epi16(static_cast<short>(0xFF00)));
    const __m128i aBlue = _mm_srli_epi16(WidenLanes(aValues, theShifts[2]), 8);
    const __m128i aLow = _mm_or_si128(aGreen, aBlue);
    // unpacklo pairs the low four lanes of aLow and aRed into pixels 0-3, laid out in memory as
    // blue, green, red, zero; unpackhi does the same for pixels 4-7.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(theDest), _mm_unpacklo_epi16(aLow, aRed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(theDest + 16), _mm_unpackhi_epi16(aLow, aRed));
}

// The pixels of a row in whole groups of 8; returns how many.
int32_t RowSSE2(const uint8_t* theSource, uint8_t* theDest, int32_t theWidth, const LaneShifts* theShifts)
{
    // The returned count is where TableRow must start; a width under 8 returns 0.
    int32_t x = 0;
    for (; x + 8 <= theWidth; x += 8)
        Widen8(theSource + 2 * x, theDest + 4 * x, theShifts);
    return x;
}

// Only the functions marked with this attribute are compiled for AVX2. They run only when mIsa is
// ISA_AVX2, which SetIsa grants only after a runtime check of the processor.
#define OVRA_AVX2 __attribute__((target("avx2")))

// The 256-bit form of WidenLanes. The 128-bit mask is broadcast to both halves, while the shift
// counts stay in 128-bit registers, which is how _mm256_sll_epi16 and _mm256_srl_epi16 take them.
OVRA_AVX2 inline __m256i WidenLanes16(__m256i theValues, const LaneShifts& theShifts)
{
    const __m256i aTop =
        _mm256_sll_epi16(_mm256_and_si256(theValues, _mm256_broadcastsi128_si256(theShifts.mMask)), theShifts.mUp);
    __m256i aFilled = aTop;
    for (int k = 1; k < theShifts.mCopies; ++k)
        aFilled = _mm256_or_si256(aFilled, _mm256_srl_epi16(aTop, theShifts.mDown[k]));
    return aFilled;
}

// As RowSSE2 in groups of 16, the rest of the row's groups of 8 by SSE2.
OVRA_AVX2 int32_t RowAVX2(const uint8_t* theSource, uint8_t* theDest, int32_t theWidth,
                          const LaneShifts* theShifts)
{
    const __m256i aGreenByte = _mm256_set1_epi16(static_cast<short>(0xFF00));
    int32_t x = 0;
    for (; x + 16 <= theWidth; x += 16)
    {
        const __m256i aValues = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSource + 2 * x));
        const __m256i aRed = _mm256_srli_epi16(WidenLanes16(aValues, theShifts[0]), 8);
        const __m256i aGreen = _mm256_and_si256(WidenLanes16(aValues, theShifts[1]), aGreenByte);
        const __m256i aBlue = _mm256_srli_epi16(WidenLanes16(aValues, theShifts[2]), 8);
        const __m256i aLow = _mm256_or_si256(aGreen, aBlue);
        // The unpacks work within each 128-bit half: pixels 0-3 | 8-11 and 4-7 | 12-15.
        const __m256i aFirst = _mm256_unpacklo_epi16(aLow, aRed);
        const __m256i aSecond = _mm256_unpackhi_epi16(aLow, aRed);
        // Selector 0x20 joins the low halves of aFirst and aSecond into pixels 0-7; selector 0x31
        // joins their high halves into pixels 8-15.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(theDest + 4 * x),
                            _mm256_permute2x128_si256(aFirst, aSecond, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(theDest + 4 * x + 32),
                            _mm256_permute2x128_si256(aFirst, aSecond, 0x31));
    }
    // Clears the upper halves of the AVX registers before the SSE2 code below, which avoids the
    // cost of mixing AVX and SSE instructions. Example: a width of 30 converts 16 pixels here and
    // 8 more through Widen8, then returns 24 so TableRow finishes pixels 24-29.
    _mm256_zeroupper();
    for (; x + 8 <= theWidth; x += 8)
        Widen8(theSource + 2 * x, theDest + 4 * x, theShifts);
    return x;
}
#endif

// A channel's lane plan; false when its mask is not one run of bits inside the low 16.
bool PlanLane(uint32_t theMask, FrameConverter::LanePlan& thePlan)
{
    // The plan is reset first, so a zero mask keeps mMask 0 and one copy. Its lane then widens to
    // 0, the channel stays zero, and the mask still counts as fitting.
    thePlan = FrameConverter::LanePlan();
    if (theMask == 0)
        return true;
    const ChannelLayout aChannel = SurfaceFormat::Channel(theMask);
    // Rejects masks above the low 16 bits, and masks with gaps, whose rebuilt run would not equal
    // the mask. Example: 0xF800 has 5 bits at shift 11, giving an up shift of 0 and (8 + 4) / 5 =
    // 2 copies.
    if (theMask > 0xFFFF || (((1u << aChannel.mBits) - 1) << aChannel.mShift) != theMask)
        return false;
    thePlan.mMask = static_cast<uint16_t>(theMask);
    thePlan.mUpShift = 16 - static_cast<int>(aChannel.mShift + aChannel.mBits);
    thePlan.mRunBits = static_cast<int>(aChannel.mBits);
    thePlan.mCopies = (8 + thePlan.mRunBits - 1) / thePlan.mRunBits;
    return true;
}
} // namespace

FrameConverter::FrameConverter()
{
    SetIsa(ISA_AVX2);
}

bool FrameConverter::IsIsaSupported(Isa theIsa)
{
#ifdef OVRA_CONVERT_X86
    if (theIsa == ISA_AVX2)
        return __builtin_cpu_supports("avx2");
    return true;
#else
    return theIsa == ISA_PLAIN;
#endif
}

void FrameConverter::SetIsa(Isa theIsa)
{
    mIsa = theIsa;
    // Relies on the enum's order. ISA_PLAIN ends the loop without being checked. On a processor
    // without the x86 forms, a request for AVX2 falls through SSE2 down to ISA_PLAIN.
    while (mIsa != ISA_PLAIN && !IsIsaSupported(mIsa))
        mIsa = static_cast<Isa>(mIsa - 1);
}

void FrameConverter::BuildTable(uint32_t theRedMask, uint32_t theGreenMask, uint32_t theBlueMask)
{
    mTable.resize(65536);
    mMasks[0] = theRedMask;
    mMasks[1] = theGreenMask;
    mMasks[2] = theBlueMask;
    const ChannelLayout aChannels[3] = {SurfaceFormat::Channel(theRedMask),
                                        SurfaceFormat::Channel(theGreenMask),
                                        SurfaceFormat::Channel(theBlueMask)};
    for (uint32_t v = 0; v < 65536; ++v)
    {
        // Each channel is rescaled to 8 bits and placed at bits 23-16, 15-8 and 7-0 for c = 0, 1
        // and 2, which leaves byte 3 zero.
        uint32_t aPixel = 0;
        for (int c = 0; c < 3; ++c)
            aPixel |= RescaleChannel((v & aChannels[c].mMask) >> aChannels[c].mShift, aChannels[c].mBits, 8)
                      << (16 - 8 * c);
        mTable[v] = aPixel;
    }
    mLanesFit = true;
    // PlanLane is called before the && so that every channel's plan is rebuilt, even after an
    // earlier channel fails to fit.
    for (int c = 0; c < 3; ++c)
        mLanesFit = PlanLane(mMasks[c], mPlans[c]) && mLanesFit;
}

void FrameConverter::Convert16(const uint8_t* theSource, int32_t theSourcePitch, uint8_t* theDest,
                               int32_t theDestPitch, int32_t theWidth, int32_t theHeight, uint32_t theRedMask,
                               uint32_t theGreenMask, uint32_t theBlueMask)
{
    // The empty check matters on the first call. The cached masks start at zero and would
    // otherwise match all-zero masks while no table exists yet.
    if (mTable.empty() || mMasks[0] != theRedMask || mMasks[1] != theGreenMask || mMasks[2] != theBlueMask)
        BuildTable(theRedMask, theGreenMask, theBlueMask);
    const uint32_t* aTable = mTable.data();
#ifdef OVRA_CONVERT_X86
    LaneShifts aShifts[3];
    // The shift vectors are built once per call rather than once per row.
    const bool isVector = mIsa != ISA_PLAIN && mLanesFit;
    if (isVector)
        for (int c = 0; c < 3; ++c)
            MakeShifts(mPlans[c], aShifts[c]);
#endif
    for (int32_t y = 0; y < theHeight; ++y)
    {
        // Row offsets are computed in ptrdiff_t, so the row number times the pitch cannot overflow
        // a 32-bit int.
        const uint8_t* aSource = theSource + static_cast<ptrdiff_t>(y) * theSourcePitch;
        uint8_t* aDest = theDest + static_cast<ptrdiff_t>(y) * theDestPitch;
        int32_t aDone = 0;
#ifdef OVRA_CONVERT_X86
        if (isVector)
            aDone = mIsa == ISA_AVX2 ? RowAVX2(aSource, aDest, theWidth, aShifts)
                                     : RowSSE2(aSource, aDest, theWidth, aShifts);
#endif
        // Finishes the row from aDone. When no vector form ran, aDone stays 0 and the table
        // converts the whole row.
        TableRow(aSource, aDest, aDone, theWidth, aTable);
    }
}
} // namespace platform
