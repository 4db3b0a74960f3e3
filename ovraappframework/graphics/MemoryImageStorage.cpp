// Storage states of the software image: construction, sizing, the 32-bit pixels and
// their guard word, transparency flags, discarding and rebuilding.
#include "ovraappframework/graphics/MemoryImage.h"

#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/graphics/ImageHost.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

namespace Ovra
{
namespace
{
// A null source gives null, so absent optional buffers copy as absent. theCount must match the
// source's length.
template <class T> T* CopyArray(const T* theSource, int theCount)
{
    if (theSource == nullptr)
        return nullptr;
    T* aCopy = new T[theCount];
    std::copy(theSource, theSource + theCount, aCopy);
    return aCopy;
}

// Serials start at 1 and, being atomic, stay distinct across threads.
uint64_t NextSerial()
{
    static std::atomic<uint64_t> theLast{0};
    return ++theLast;
}
} // namespace

// Delegates with the global image host, which may be null, in which case no host registration
// happens.
MemoryImage::MemoryImage() : MemoryImage(GetImageHost()) {}

MemoryImage::MemoryImage(ImageHost* theApp)
{
    mApp = theApp;
    Init();
}

// Resets every buffer pointer and flag to the empty state, takes a new serial and registers with
// the host if there is one.
void MemoryImage::Init()
{
    mBits = nullptr;
    mBitsChangedCount = 0;
    mSerial = NextSerial();
    mTextureData = nullptr;
    mTextureFlags = 0;
    mColorTable = nullptr;
    mColorIndices = nullptr;
    mForcedMode = false;
    mHasTrans = false;
    mHasAlpha = false;
    mIsVolatile = false;
    mWantsNoBits = false;
    mWantsPalette = false;
    mNativeAlphaData = nullptr;
    mRLAlphaData = nullptr;
    mRLAdditiveData = nullptr;
    mBitsChanged = false;
    mNativeAlphaIsTable = false;
    if (mApp != nullptr)
        mApp->AddMemoryImage(this);
}

// Copies pixels, palette, run lengths and native alpha into new buffers. Texture data and the
// spare native alpha are not carried over, forced mode is reset, and the copy gets its own serial.
MemoryImage::MemoryImage(const MemoryImage& theImage)
    : Image(theImage), mBits(nullptr), mBitsChangedCount(theImage.mBitsChangedCount), mSerial(NextSerial()),
      mTextureData(nullptr), mTextureFlags(theImage.mTextureFlags), mColorTable(nullptr),
      mColorIndices(nullptr), mForcedMode(false), mHasTrans(theImage.mHasTrans),
      mHasAlpha(theImage.mHasAlpha), mIsVolatile(theImage.mIsVolatile), mWantsNoBits(theImage.mWantsNoBits),
      mWantsPalette(theImage.mWantsPalette), mNativeAlphaData(nullptr), mRLAlphaData(nullptr),
      mRLAdditiveData(nullptr), mBitsChanged(theImage.mBitsChanged), mApp(theImage.mApp),
      mNativeAlphaIsTable(false)
{
    // A bitless source makes its bits for the copy and drops them again afterwards.
    MemoryImage& aSource = const_cast<MemoryImage&>(theImage);
    // Only a source with neither pixels nor a palette needs pixels made; GetBits builds them from
    // native alpha, textures or zeros.
    const bool aTemporaryBits = aSource.mBits == nullptr && aSource.mColorTable == nullptr;
    if (aTemporaryBits)
        aSource.GetBits();

    const int aPixelCount = mWidth * mHeight;
    if (aSource.mBits != nullptr)
    {
        mBits = AllocBits();
        // aPixelCount + 1 words, so the guard word is copied too.
        std::copy(aSource.mBits, aSource.mBits + aPixelCount + 1, mBits);
    }

    if (aTemporaryBits)
        aSource.FreeBits();

    mColorTable = CopyArray(theImage.mColorTable, 256);
    mColorIndices = CopyArray(theImage.mColorIndices, aPixelCount);
    mRLAlphaData = CopyArray(theImage.mRLAlphaData, aPixelCount);
    mRLAdditiveData = CopyArray(theImage.mRLAdditiveData, aPixelCount);
    // A table holds 256 entries; per-pixel data holds one per pixel.
    mNativeAlphaData = CopyArray(theImage.mNativeAlphaData, theImage.mNativeAlphaIsTable ? 256 : aPixelCount);
    if (mNativeAlphaData != nullptr)
    {
        mNativeAlphaIsTable = theImage.mNativeAlphaIsTable;
        mNativeAlphaFormat = theImage.mNativeAlphaFormat;
        mNativeAlphaCount = theImage.mNativeAlphaIsTable ? 256 : aPixelCount;
    }

    if (mApp != nullptr)
        mApp->AddMemoryImage(this);
}

// Unregisters from the host before freeing the buffers.
MemoryImage::~MemoryImage()
{
    if (mApp != nullptr)
        mApp->RemoveMemoryImage(this);
    FreeBits();
    FreeNativeAlphaData();
    FreeRunLengths();
    FreePalette();
}

// The pixel count plus the guard word must fit in an int, and zero sizes pass. E.g. 46341 x 46341
// = 2147488281 fails.
bool MemoryImage::IsValidSize(int theWidth, int theHeight)
{
    if (theWidth < 0 || theHeight < 0)
        return false;
    return static_cast<int64_t>(theWidth) * theHeight + 1 <= INT32_MAX;
}

// One word past the pixels holds MEMORYCHECK_ID, which MarkBitsChanged checks. The pixels
// themselves are left uninitialised.
uint32_t* MemoryImage::AllocBits() const
{
    const int aPixelCount = mWidth * mHeight;
    uint32_t* aBits = new uint32_t[aPixelCount + 1];
    aBits[aPixelCount] = MEMORYCHECK_ID;
    return aBits;
}

void MemoryImage::FreeBits()
{
    delete[] mBits;
    mBits = nullptr;
}

void MemoryImage::FreePalette()
{
    delete[] mColorIndices;
    mColorIndices = nullptr;
    delete[] mColorTable;
    mColorTable = nullptr;
}

void MemoryImage::FreeNativeAlphaData()
{
    delete[] mNativeAlphaData;
    mNativeAlphaData = nullptr;
    mNativeAlphaIsTable = false;
    mNativeAlphaCount = 0;
    // The spare per-pixel buffer kept by RetireNativeAlphaData goes as well.
    delete[] mSpareNativeAlpha;
    mSpareNativeAlpha = nullptr;
    mSpareNativeAlphaCount = 0;
}

// Per-pixel native data is moved to the spare slot instead of being deleted, replacing any
// previous spare. A table, or nothing at all, is freed outright.
void MemoryImage::RetireNativeAlphaData()
{
    if (mNativeAlphaData == nullptr || mNativeAlphaIsTable)
    {
        FreeNativeAlphaData();
        return;
    }
    delete[] mSpareNativeAlpha;
    mSpareNativeAlpha = mNativeAlphaData;
    mSpareNativeAlphaCount = mNativeAlphaCount;
    mNativeAlphaData = nullptr;
    mNativeAlphaCount = 0;
}

void MemoryImage::FreeRunLengths()
{
    delete[] mRLAlphaData;
    mRLAlphaData = nullptr;
    delete[] mRLAdditiveData;
    mRLAdditiveData = nullptr;
}

// Drops every pixel form and sets a 0 x 0 size; the transparency flags are left as they are.
void MemoryImage::SetEmpty()
{
    FreeBits();
    FreePalette();
    FreeNativeAlphaData();
    FreeRunLengths();
    mWidth = 0;
    mHeight = 0;
}

// No pixels are allocated here: GetBits builds them on first use. An invalid size empties the
// image. Both transparency flags are set, and the change mark lets ScanTransparency recompute
// them.
void MemoryImage::Create(int theWidth, int theHeight)
{
    // The old pixels in any form belong to the old size.
    FreeBits();
    FreePalette();
    if (IsValidSize(theWidth, theHeight))
    {
        mWidth = theWidth;
        mHeight = theHeight;
    }
    else
        SetEmpty();
    mHasTrans = true;
    mHasAlpha = true;
    MarkBitsChanged();
}

// Copies theBits into this image's own buffer, and the caller keeps ownership. Passing the current
// buffer changes nothing.
void MemoryImage::SetBits(uint32_t* theBits, int theWidth, int theHeight, bool commit)
{
    if (theBits == mBits)
        return;

    FreePalette();
    if (!IsValidSize(theWidth, theHeight))
        SetEmpty();
    else
    {
        // Reallocates only when the pixel count differs or no buffer exists; e.g. going from 4x6
        // to 8x3 reuses the 25-word buffer.
        if (static_cast<int64_t>(theWidth) * theHeight != static_cast<int64_t>(mWidth) * mHeight ||
            mBits == nullptr)
        {
            FreeBits();
            mWidth = theWidth;
            mHeight = theHeight;
            mBits = AllocBits();
        }
        // Same pixel count, other shape: the allocation fits, the size still changes.
        mWidth = theWidth;
        mHeight = theHeight;
        // These products cannot overflow, because IsValidSize passed.
        std::copy(theBits, theBits + theWidth * theHeight, mBits);
        mBits[theWidth * theHeight] = MEMORYCHECK_ID;
    }
    MarkBitsChanged();
    // commit rescans transparency now instead of leaving it to a later call.
    if (commit)
        ScanTransparency();
}

// Takes ownership of theBits, which must come from new[] and hold width*height + 1 words, because
// the guard is written past the last pixel. A null or invalid buffer is freed and leaves the image
// empty.
void MemoryImage::TakeBits(uint32_t* theBits, int theWidth, int theHeight, bool commit)
{
    if (theBits == mBits)
        return;

    FreePalette();
    FreeBits();
    if (theBits == nullptr || !IsValidSize(theWidth, theHeight))
    {
        delete[] theBits;
        SetEmpty();
    }
    else
    {
        mWidth = theWidth;
        mHeight = theHeight;
        mBits = theBits;
        mBits[theWidth * theHeight] = MEMORYCHECK_ID;
    }
    MarkBitsChanged();
    if (commit)
        ScanTransparency();
}

// Rebuilds pixels in priority order: palette, per-pixel native alpha, the host's textures, and
// otherwise transparent black. The palette path then frees the palette and native data, while the
// others keep their sources. Rebuilding does not count as a change.
uint32_t* MemoryImage::GetBits()
{
    if (mBits != nullptr)
        return mBits;

    const int aPixelCount = mWidth * mHeight;
    mBits = AllocBits();

    if (mColorTable != nullptr && mColorIndices != nullptr)
    {
        for (int i = 0; i < aPixelCount; i++)
            mBits[i] = mColorTable[mColorIndices[i]];
        FreePalette();
        FreeNativeAlphaData();
    }
    else if (mNativeAlphaData != nullptr && !mNativeAlphaIsTable)
    {
        for (int i = 0; i < aPixelCount; i++)
            mBits[i] = NativeToPixel(mNativeAlphaData[i], mNativeAlphaFormat);
    }
    else if (mTextureData != nullptr && mApp != nullptr && mApp->ReadBitsFromTextures(this))
    {
    }
    else
        std::fill(mBits, mBits + aPixelCount, 0u);
    return mBits;
}

// Every pixel write must end here: the change count moves, derived native and run-length data
// become stale, and the guard word is checked for overruns.
void MemoryImage::MarkBitsChanged()
{
    mBitsChanged = true;
    mBitsChangedCount++;
    RetireNativeAlphaData();
    FreeRunLengths();
    if (mBits != nullptr)
        OVRA_ASSERT_TEXT(mBits[mWidth * mHeight] == MEMORYCHECK_ID,
                         "mBits[mWidth*mHeight] == MEMORYCHECK_ID");
}

// Runs only after a change and never in forced mode. The change mark is cleared whichever source
// was scanned.
void MemoryImage::ScanTransparency()
{
    if (!mBitsChanged || mForcedMode)
        return;

    // Alpha 0 sets mHasTrans, alpha 1 to 254 sets mHasAlpha, and 255 sets neither.
    auto aScan = [this](const uint32_t* theWords, int theCount)
    {
        mHasTrans = false;
        mHasAlpha = false;
        // Done once both are found: no pixel can change either again.
        for (int i = 0; i < theCount && !(mHasTrans && mHasAlpha); i++)
        {
            const uint32_t anAlpha = theWords[i] >> 24;
            if (anAlpha == 0)
                mHasTrans = true;
            else if (anAlpha != 255)
                mHasAlpha = true;
        }
    };

    // A palettised image scans all 256 of its table entries.
    if (mBits != nullptr)
        aScan(mBits, mWidth * mHeight);
    else if (mColorTable != nullptr)
        aScan(mColorTable, 256);
    else
    {
        // With no pixels and no palette, transparency is assumed but partial alpha is not.
        mHasTrans = true;
        mHasAlpha = false;
    }
    mBitsChanged = false;
}

// From here on, ScanTransparency leaves both flags as given.
void MemoryImage::ForceTransparencyMode(bool hasTrans, bool hasAlpha)
{
    mForcedMode = true;
    mHasTrans = hasTrans;
    mHasAlpha = hasAlpha;
}

void MemoryImage::SetVolatile(bool isVolatile)
{
    mIsVolatile = isVolatile;
}

void MemoryImage::ClearPixels()
{
    uint32_t* aBits = GetBits();
    if (aBits == nullptr)
        return;
    std::fill(aBits, aBits + mWidth * mHeight, 0u);
    MarkBitsChanged();
}

// The wish is recorded first, so Reinitialize repeats the discard even when nothing is freed now.
void MemoryImage::DiscardBits()
{
    mWantsNoBits = true;

    // With 3D acceleration, the pixels can go only once texture data exists.
    if (mApp != nullptr && mApp->Is3DAccelerated())
    {
        if (mTextureData == nullptr)
            return;
        // The textures hold the pixels. A premultiplied colour table is of no use
        // without the indices it is read through.
        FreeBits();
        FreePalette();
        if (mNativeAlphaIsTable)
            FreeNativeAlphaData();
        return;
    }

    if (mBits == nullptr && mColorIndices == nullptr)
        return;
    ImageHost* aHost = GetImageHost();
    NativeDisplay* aDisplay = aHost != nullptr ? aHost->GetNativeDisplay() : nullptr;
    // Without native premultiplied data built for the display, the pixels are kept.
    if (aDisplay == nullptr || GetPremultipliedAlphaData(aDisplay) == nullptr)
        return;
    // A palettised image keeps its table and indices: its native data is read through them.
    FreeBits();
}

// Pixels are rebuilt first when the image has neither bits nor indices, because the native data
// dropped next may be their only source.
void MemoryImage::DeleteSoftwareBuffers()
{
    if (mBits == nullptr && mColorIndices == nullptr)
        GetBits();
    FreeNativeAlphaData();
    FreeRunLengths();
}

// Like DeleteSoftwareBuffers, but the alpha run lengths stay; only the additive ones go.
void MemoryImage::DeleteNativeBuffers()
{
    if (mBits == nullptr && mColorIndices == nullptr)
        GetBits();
    FreeNativeAlphaData();
    delete[] mRLAdditiveData;
    mRLAdditiveData = nullptr;
}

void MemoryImage::DeleteTextureBuffers()
{
    if (mApp != nullptr)
        mApp->Remove3DData(this);
}

void MemoryImage::DeleteDerivedBuffers()
{
    DeleteSoftwareBuffers();
    DeleteTextureBuffers();
}

// Palette conversion comes before discarding, because ConvertToPalette reads the pixels that
// DiscardBits may free.
void MemoryImage::Reinitialize()
{
    if (mWantsPalette)
        ConvertToPalette();
    if (mWantsNoBits)
        DiscardBits();
}
} // namespace Ovra
