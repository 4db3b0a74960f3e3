// The buffers derived from the software image's pixels for the display's blitters:
// premultiplied pixels in the display's format, and alpha and additive run lengths.
#include "ovraappframework/graphics/MemoryImage.h"

#include <algorithm>

namespace Ovra
{
namespace
{
// One colour channel of the display's native format: its mask, its width in bits and its shift.
struct Channel
{
    uint32_t mMask;
    int mBits;
    int mShift;
};

// Each of these three copies one channel's fields from the display format, narrowing the mask to
// 32 bits.
Channel RedChannel(const NativeDisplay& theFormat)
{
    return {static_cast<uint32_t>(theFormat.mRedMask), theFormat.mRedBits, theFormat.mRedShift};
}

Channel GreenChannel(const NativeDisplay& theFormat)
{
    return {static_cast<uint32_t>(theFormat.mGreenMask), theFormat.mGreenBits, theFormat.mGreenShift};
}

Channel BlueChannel(const NativeDisplay& theFormat)
{
    return {static_cast<uint32_t>(theFormat.mBlueMask), theFormat.mBlueBits, theFormat.mBlueShift};
}

// Widths beyond a byte and shifts beyond a word come from no real display; they are
// bounded only so that no shift is undefined.
int ChannelBits(const Channel& theChannel)
{
    return std::clamp(theChannel.mBits, 0, 8);
}

int ChannelShift(const Channel& theChannel)
{
    return std::clamp(theChannel.mShift, 0, 31);
}

// PixelToNative with the channels' widths and shifts bounded once, for whole images.
class NativePacker
{
public:
    // Each channel is bounded here, once, so that packing a pixel does no clamping.
    explicit NativePacker(const NativeDisplay& theFormat)
        : mChannels{Bounded(RedChannel(theFormat)), Bounded(GreenChannel(theFormat)),
                    Bounded(BlueChannel(theFormat))}
    {
    }
    // Each 8-bit component is premultiplied as value * (alpha + 1) >> 8, cut to the channel's
    // width by dropping low bits, shifted into place and masked; alpha stays unscaled in the top
    // byte. For 0x80FF4000, the scale is 129 and red is 255 * 129 >> 8 = 128; with 5 bits at shift
    // 11 that becomes 128 >> 3 = 16, then 0x8000 under mask 0xF800.
    uint32_t operator()(uint32_t thePixel) const
    {
        const uint32_t anAlpha = thePixel >> 24, aScale = anAlpha + 1;
        uint32_t aNative = anAlpha << 24;
        for (int c = 0; c < 3; c++)
        {
            // c = 0 reads red from bits 16 to 23, c = 1 green from bits 8 to 15, and c = 2 blue
            // from bits 0 to 7.
            const uint32_t aValue = (thePixel >> (16 - 8 * c)) & 0xFF;
            aNative |= ((((aValue * aScale) >> 8) >> mChannels[c].mDrop) << mChannels[c].mShift) &
                       mChannels[c].mMask;
        }
        return aNative;
    }

private:
    struct Packing
    {
        uint32_t mMask;
        // Number of low bits to discard: 8 minus the channel's width, so from 0 to 8.
        int mDrop;
        int mShift;
    };
    static Packing Bounded(const Channel& theChannel)
    {
        return {theChannel.mMask, 8 - ChannelBits(theChannel), ChannelShift(theChannel)};
    }
    Packing mChannels[3]; // red, green, blue
};

// Reverses the packing: the field is divided by the alpha scale (times 256 / (alpha + 1)), masked
// to the channel's width and moved back to the top of the byte. With the packed 16 above, 16 * 256
// / 129 = 31, which gives 31 << 3 = 248; the low bits lost in packing stay zero.
uint32_t UnpackChannel(uint32_t theNative, uint32_t theAlpha, const Channel& theChannel)
{
    const int aBits = ChannelBits(theChannel);
    const uint32_t aField = (theNative & theChannel.mMask) >> ChannelShift(theChannel);
    const uint32_t aValue = ((aField * 256) / (theAlpha + 1)) & ((1u << aBits) - 1);
    return aValue << (8 - aBits);
}

// One byte per pixel of a row: how many pixels from this one on share its class; at most 255.
template <class ClassOf> void RowRunLengths(int theCount, ClassOf theClassOf, uint8_t* theRuns)
{
    // The row is walked from right to left so that each pixel's run can extend the run to its
    // right. -1 matches no class, so the last pixel starts with a run of 1. The classes 0, 0, 1
    // give the runs 2, 1, 1.
    int aRun = 0;
    int aNextClass = -1;
    for (int x = theCount - 1; x >= 0; x--)
    {
        const int aClass = theClassOf(x);
        aRun = aClass == aNextClass ? aRun + 1 : 1;
        aNextClass = aClass;
        theRuns[x] = static_cast<uint8_t>(std::min(aRun, 255));
    }
}

// The same for every row of an image.
template <class ClassOf> uint8_t* BuildRunLengths(int theWidth, int theHeight, ClassOf theClassOf)
{
    // The caller owns this new[] buffer of width * height bytes. The product is taken in size_t,
    // and runs stop at the end of each row.
    uint8_t* aRuns = new uint8_t[static_cast<size_t>(theWidth) * theHeight];
    for (int y = 0; y < theHeight; y++)
    {
        const int aRowStart = y * theWidth;
        RowRunLengths(
            theWidth, [&](int x) { return theClassOf(aRowStart + x); }, aRuns + aRowStart);
    }
    return aRuns;
}

// 0 for fully transparent, 1 for fully opaque, 2 for anything in between.
int AlphaClass(uint32_t theWord)
{
    const uint32_t anAlpha = theWord >> 24;
    if (anAlpha == 0)
        return 0;
    return anAlpha == 255 ? 1 : 2;
}
} // namespace

// A packer is built on each call; PixelsToNative builds one for a whole array.
uint32_t MemoryImage::PixelToNative(uint32_t thePixel, const NativeDisplay& theFormat)
{
    return NativePacker(theFormat)(thePixel);
}

void MemoryImage::PixelsToNative(const uint32_t* thePixels, uint32_t* theNative, int theCount,
                                 const NativeDisplay& theFormat)
{
    const NativePacker aPacker(theFormat);
    for (int i = 0; i < theCount; i++)
        theNative[i] = aPacker(thePixels[i]);
}

void MemoryImage::AlphaRunLengthsOfRow(const uint32_t* theWords, uint8_t* theRuns, int theCount)
{
    RowRunLengths(
        theCount, [theWords](int x) { return AlphaClass(theWords[x]); }, theRuns);
}

// Alpha is copied from the top byte and each channel is un-premultiplied into its ARGB position;
// precision dropped by packing is not recovered.
uint32_t MemoryImage::NativeToPixel(uint32_t theNative, const NativeDisplay& theFormat)
{
    const uint32_t anAlpha = theNative >> 24;
    return (anAlpha << 24) | (UnpackChannel(theNative, anAlpha, RedChannel(theFormat)) << 16) |
           (UnpackChannel(theNative, anAlpha, GreenChannel(theFormat)) << 8) |
           UnpackChannel(theNative, anAlpha, BlueChannel(theFormat));
}

// Once built, the buffer is returned for any display passed, null included, and is not rebuilt for
// a different format. A palette image gets a 256-word table with one packed word per colour entry;
// any other image gets one packed word per pixel.
uint32_t* MemoryImage::GetPremultipliedAlphaData(NativeDisplay* theDisplay)
{
    if (mNativeAlphaData != nullptr)
        return mNativeAlphaData;
    if (theDisplay == nullptr)
        return nullptr;

    ScanTransparency();
    if (mColorTable != nullptr)
    {
        FreeNativeAlphaData();
        mNativeAlphaData = new uint32_t[256];
        mNativeAlphaCount = 256;
        for (int i = 0; i < 256; i++)
            mNativeAlphaData[i] = PixelToNative(mColorTable[i], *theDisplay);
        // Tells the run-length builders whether this buffer is indexed by colour index or by
        // pixel.
        mNativeAlphaIsTable = true;
    }
    else
    {
        const uint32_t* aBits = GetBits();
        const int aPixelCount = mWidth * mHeight;
        // Every word is written below, so a spare of the size serves as it is.
        if (mSpareNativeAlpha != nullptr && mSpareNativeAlphaCount == aPixelCount)
        {
            // The spare's ownership moves to the live buffer, and it is cleared so that it is not
            // handed out twice.
            mNativeAlphaData = mSpareNativeAlpha;
            mSpareNativeAlpha = nullptr;
            mSpareNativeAlphaCount = 0;
        }
        else
        {
            FreeNativeAlphaData();
            mNativeAlphaData = new uint32_t[aPixelCount];
        }
        mNativeAlphaCount = aPixelCount;
        const NativePacker aPacker(*theDisplay);
        for (int i = 0; i < aPixelCount; i++)
            mNativeAlphaData[i] = aPacker(aBits[i]);
        mNativeAlphaIsTable = false;
    }
    // Records the format this buffer was packed for.
    mNativeAlphaFormat = *theDisplay;
    return mNativeAlphaData;
}

uint8_t* MemoryImage::GetAlphaRunLengths()
{
    ScanTransparency();
    if (mRLAlphaData != nullptr)
        return mRLAlphaData;

    // A palette image is classified through its indices. Per-pixel native data can be used because
    // packing leaves alpha in the top byte unchanged. Native data in table form cannot be indexed
    // by pixel, so that case falls through to the raw bits.
    if (mColorTable != nullptr && mColorIndices != nullptr)
        mRLAlphaData = BuildRunLengths(mWidth, mHeight,
                                       [this](int i) { return AlphaClass(mColorTable[mColorIndices[i]]); });
    else if (mNativeAlphaData != nullptr && !mNativeAlphaIsTable)
        mRLAlphaData =
            BuildRunLengths(mWidth, mHeight, [this](int i) { return AlphaClass(mNativeAlphaData[i]); });
    else
    {
        const uint32_t* aBits = GetBits();
        mRLAlphaData = BuildRunLengths(mWidth, mHeight, [aBits](int i) { return AlphaClass(aBits[i]); });
    }
    return mRLAlphaData;
}

// A pixel is class 1 when any of its premultiplied colour bits is set. A fully transparent pixel
// has scale 1, so 255 * 1 >> 8 = 0 and it always counts as black. The result is null when nothing
// is cached and theDisplay is null.
uint8_t* MemoryImage::GetAdditiveRunLengths(NativeDisplay* theDisplay)
{
    if (mRLAdditiveData != nullptr)
        return mRLAdditiveData;

    const uint32_t* aNative = GetPremultipliedAlphaData(theDisplay);
    if (aNative == nullptr)
        return nullptr;
    // A pixel whose premultiplied colour is black adds nothing.
    if (mNativeAlphaIsTable)
        mRLAdditiveData = BuildRunLengths(mWidth, mHeight,
                                          [this, aNative](int i)
                                          { return (aNative[mColorIndices[i]] & 0xFFFFFF) == 0 ? 0 : 1; });
    else
        mRLAdditiveData = BuildRunLengths(mWidth, mHeight,
                                          [aNative](int i) { return (aNative[i] & 0xFFFFFF) == 0 ? 0 : 1; });
    return mRLAdditiveData;
}
} // namespace Ovra
