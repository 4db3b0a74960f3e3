// Surface image storage: the surface made from the bits with its colour key, nested
// locks, read-back, and the buffer-management overrides that keep bits and surface apart.
#include "ovraappframework/display/DDImage.h"

#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/DisplayHost.h"
#include "ovraappframework/foundation/Assert.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace Ovra
{
namespace
{
// Zeroes the description and sets dwSize, which DirectDraw reads to learn the structure's size;
// every lock and GetSurfaceDesc here starts from one of these.
DDSURFACEDESC NewDesc()
{
    DDSURFACEDESC aDesc;
    std::memset(&aDesc, 0, sizeof(aDesc));
    aDesc.dwSize = sizeof(DDSURFACEDESC);
    return aDesc;
}

// An ARGB pixel in the surface's format: the display's channel widths and shifts, the
// surface's masks.
struct SurfaceConverter
{
    const NativeDisplay* mDisplay;
    uint32_t mRed;
    uint32_t mGreen;
    uint32_t mBlue;

    // Takes each channel's top bits from the ARGB word and moves them to the display's shift; the
    // mask drops what spills in from higher channels. With 5 red bits at shift 11 and mask 0xF800,
    // 0xFF804020 >> 19 is 0x1FF0, << 11 is 0xFF8000, and & 0xF800 leaves 0x8000.
    uint32_t operator()(uint32_t p) const
    {
        return (((p >> (24 - mDisplay->mRedBits)) << mDisplay->mRedShift) & mRed) |
               (((p >> (16 - mDisplay->mGreenBits)) << mDisplay->mGreenShift) & mGreen) |
               (((p >> (8 - mDisplay->mBlueBits)) << mDisplay->mBlueShift) & mBlue);
    }
};

// The lowest value below theLimit that no entry uses; theLimit when all are used.
uint32_t LowestFree(const std::vector<bool>& theUsed, uint32_t theLimit)
{
    // A linear scan: for used flags {true, true, false} and limit 3 the result is 2.
    for (uint32_t i = 0; i < theLimit; i++)
        if (!theUsed[i])
            return i;
    return theLimit;
}

template <class P> P* PixelAt(const DDSURFACEDESC& theDesc, int theX, int theY)
{
    // The row offset is in bytes (lPitch) and the column in units of P: for uint16_t, pitch 1280,
    // x 3 and y 2, the address is 2560 + 6 bytes past lpSurface.
    return reinterpret_cast<P*>(static_cast<uint8_t*>(theDesc.lpSurface) +
                                static_cast<std::ptrdiff_t>(theY) * theDesc.lPitch) +
           theX;
}
} // namespace

// With no display the image takes the image host in place of the display's app; mDDInterface stays
// null, so CreateSurfaceFromBits, GetBits' read-back and the software blits return early.
DDImage::DDImage(DDInterface* theDisplay)
    : MemoryImage(theDisplay != nullptr ? theDisplay->mApp : GetImageHost()), mDDInterface(theDisplay),
      mSurface(nullptr), mSurfaceSet(false), mNoLock(false), mVideoMemory(false), mWantDDSurface(false),
      mLockCount(0), mLockedSurfaceDesc(NewDesc())
{
}

DDImage::DDImage() : DDImage(DDInterface::GetCurrent()) {}

DDImage::~DDImage()
{
    // Releases the reference this image holds, whether it came from creation or from SetSurface's
    // AddRef.
    if (mSurface != nullptr)
        mSurface->Release();
    mSurface = nullptr;
    OVRA_ASSERT_TEXT(mLockCount == 0, "mLockCount == 0");
}

bool DDImage::Is3DTarget(Image* theImage)
{
    DDImage* anImage = dynamic_cast<DDImage*>(theImage);
    return anImage != nullptr && Is3DTarget(anImage);
}

// True only when the display is 3-D and this image's surface is the display's draw surface; such
// an image refuses locks, so the software routines never write into it.
bool DDImage::Is3DTarget(DDImage* theImage)
{
    DDInterface* aDisplay = theImage->mDDInterface;
    return aDisplay != nullptr && aDisplay->mIs3D && theImage->mSurface != nullptr &&
           theImage->mSurface == aDisplay->mDrawSurface;
}

IDirectDrawSurface* DDImage::GetSurface()
{
    // Builds the surface lazily; the result can still be null when creation fails.
    if (mSurface == nullptr)
        CreateSurfaceFromBits();
    return mSurface;
}

bool DDImage::LockSurface()
{
    if (Is3DTarget(this))
        return false;
    // Only the outermost lock calls Lock and refreshes mLockedSurfaceDesc, and nested locks reuse
    // that address and pitch. A failed Lock returns false without counting, so the caller must not
    // unlock after it.
    if (mLockCount == 0)
    {
        mLockedSurfaceDesc = NewDesc();
        IDirectDrawSurface* aSurface = GetSurface();
        if (aSurface == nullptr ||
            aSurface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT, nullptr) != DD_OK)
            return false;
    }
    mLockCount++;
    OVRA_ASSERT_TEXT(mLockCount < 8, "mLockCount < 8");
    return true;
}

bool DDImage::UnlockSurface()
{
    if (Is3DTarget(this))
        return false;
    // Only the unlock that brings the count back to 0 calls Unlock on the surface.
    mLockCount--;
    OVRA_ASSERT_TEXT(mLockCount >= 0, "mLockCount >= 0");
    // An unbalanced unlock must not leave the count below 0: the next lock would then
    // skip the real lock and hand out a stale address.
    if (mLockCount < 0)
        mLockCount = 0;
    else if (mLockCount == 0 && mSurface != nullptr)
        mSurface->Unlock(nullptr);
    return true;
}

void DDImage::SetSurface(IDirectDrawSurface* theSurface)
{
    // Set even for null, so DiscardBits, DeleteNativeBuffers and DeleteDerivedBuffers still leave
    // the image alone.
    mSurfaceSet = true;
    mSurface = theSurface;
    if (mSurface == nullptr)
        return;
    // Holds its own reference, which the destructor or ReleaseSurface gives up; the size then
    // follows the surface, not the former bits.
    mSurface->AddRef();
    DDSURFACEDESC aDesc = NewDesc();
    aDesc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    mSurface->GetSurfaceDesc(&aDesc);
    mWidth = static_cast<int>(aDesc.dwWidth);
    mHeight = static_cast<int>(aDesc.dwHeight);
    mNoLock = false;
}

bool DDImage::CreateSurfaceFromBits()
{
    if (mSurface != nullptr)
        return true;
    if (mDDInterface == nullptr)
        return false;
    // Only binary transparency fits in a colour key, so an image with partial alpha gets no
    // surface.
    ScanTransparency();
    if (mHasAlpha)
        return false;

    mWantDDSurface = true;
    // mSurface is still null at this point, so this call reaches MemoryImage::GetBits.
    if (mColorTable != nullptr)
        GetBits();

    DDSURFACEDESC2 aDesc;
    std::memset(&aDesc, 0, sizeof(aDesc));
    aDesc.dwSize = sizeof(DDSURFACEDESC2);
    aDesc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    aDesc.dwWidth = static_cast<DWORD>(mWidth);
    aDesc.dwHeight = static_cast<DWORD>(mHeight);
    aDesc.ddsCaps.dwCaps = mVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    {
        // Surface creation goes through the display's critical section.
        AutoCrit aLock(mDDInterface->mCritSect);
        if (mDDInterface->CreateSurface(&aDesc, &mSurface, nullptr) != DD_OK)
        {
            mSurface = nullptr;
            return false;
        }
    }

    // An unwritten surface would be drawn later in place of the bits.
    if (!LockSurface())
    {
        ReleaseSurface();
        return false;
    }

    const DDSURFACEDESC& aLocked = mLockedSurfaceDesc;
    const DDPIXELFORMAT& aFormat = aLocked.ddpfPixelFormat;
    const SurfaceConverter aConvert = {mDDInterface, aFormat.dwRBitMask, aFormat.dwGBitMask,
                                       aFormat.dwBBitMask};
    const bool is16 = aFormat.dwRGBBitCount == 16;
    // Converted values index the used table: 65536 entries for a 16-bit surface, 2^24 for any
    // other.
    const uint32_t aLimit = is16 ? 0x10000u : 0x1000000u;
    const uint32_t aValueMask = aLimit - 1;
    const int aCount = mWidth * mHeight;
    uint32_t aKey = 0;
    bool aKeyFound = true;

    // Keys and collisions are judged on the converted values: two colours that differ in
    // ARGB may meet in the surface's format.
    if (mBits != nullptr && mHasTrans)
    {
        bool aFirst = true;
        // The first pixel with alpha below 255 gives the candidate key.
        for (int i = 0; i < aCount && aFirst; i++)
            if ((mBits[i] >> 24) < 255)
            {
                aKey = aConvert(mBits[i]) & aValueMask;
                aFirst = false;
            }
        bool aCollision = false;
        for (int i = 0; i < aCount && !aCollision; i++)
            if ((mBits[i] >> 24) == 255 && (aConvert(mBits[i]) & aValueMask) == aKey)
                aCollision = true;
        if (aCollision)
        {
            // Marks the converted value of every pixel with nonzero alpha; if opaque values 0 and
            // 1 are taken and 2 is not, the key becomes 2.
            std::vector<bool> aUsed(aLimit, false);
            for (int i = 0; i < aCount; i++)
                if ((mBits[i] >> 24) > 0)
                    aUsed[aConvert(mBits[i]) & aValueMask] = true;
            aKey = LowestFree(aUsed, aLimit);
            aKeyFound = aKey < aLimit;
        }
    }

    if (!aKeyFound)
    {
        // Every value is some opaque colour: no key can mark the transparent pixels.
        UnlockSurface();
        ReleaseSurface();
        return false;
    }

    if (mBits != nullptr && aLocked.lpSurface != nullptr)
    {
        for (int y = 0; y < mHeight; y++)
        {
            const uint32_t* aRow = mBits + y * mWidth;
            for (int x = 0; x < mWidth; x++)
            {
                // Without transparency every pixel is converted; with it, only pixels of alpha 255
                // are converted and the rest are written as the key.
                const uint32_t aValue = (!mHasTrans || (aRow[x] >> 24) == 255) ? aConvert(aRow[x]) : aKey;
                if (is16)
                    *PixelAt<uint16_t>(aLocked, x, y) = static_cast<uint16_t>(aValue);
                else
                    *PixelAt<uint32_t>(aLocked, x, y) = aValue;
            }
        }
    }
    if (mHasTrans)
    {
        // Low and high are equal, so source-keyed blits skip exactly the key value.
        DDCOLORKEY aColorKey = {aKey, aKey};
        mSurface->SetColorKey(DDCKEY_SRCBLT, &aColorKey);
    }
    UnlockSurface();
    return true;
}

void DDImage::WriteBitsToSurface()
{
    // Copies every pixel through the converter, with no colour key, over the overlap of image and
    // surface; surfaces of other depths than 16 or 32 bits are left unchanged.
    if (mBits == nullptr || mDDInterface == nullptr || !LockSurface())
        return;
    const DDSURFACEDESC& aLocked = mLockedSurfaceDesc;
    const DDPIXELFORMAT& aFormat = aLocked.ddpfPixelFormat;
    const SurfaceConverter aConvert = {mDDInterface, aFormat.dwRBitMask, aFormat.dwGBitMask,
                                       aFormat.dwBBitMask};
    if (aLocked.lpSurface != nullptr && (aFormat.dwRGBBitCount == 16 || aFormat.dwRGBBitCount == 32))
        for (int y = 0; y < mHeight && y < static_cast<int>(aLocked.dwHeight); y++)
            for (int x = 0; x < mWidth && x < static_cast<int>(aLocked.dwWidth); x++)
            {
                const uint32_t aValue = aConvert(mBits[y * mWidth + x]);
                if (aFormat.dwRGBBitCount == 16)
                    *PixelAt<uint16_t>(aLocked, x, y) = static_cast<uint16_t>(aValue);
                else
                    *PixelAt<uint32_t>(aLocked, x, y) = aValue;
            }
    UnlockSurface();
}

void DDImage::ReleaseSurface()
{
    if (mSurface == nullptr)
        return;
    // Reads the surface back first when it holds the only copy of the pixels; Release must come
    // after, since GetBits locks mSurface.
    if (mBits == nullptr && mColorTable == nullptr && mTextureData == nullptr)
        GetBits();
    mSurface->Release();
    mSurface = nullptr;
}

void DDImage::DeleteNonSurfaceData()
{
    // Leaves the surface as the only copy of the pixels; callers write the surface first when the
    // bits are newer.
    delete[] mBits;
    mBits = nullptr;
    FreeNativeAlphaData();
    delete[] mRLAlphaData;
    mRLAlphaData = nullptr;
    delete[] mRLAdditiveData;
    mRLAdditiveData = nullptr;
    delete[] mColorTable;
    mColorTable = nullptr;
    delete[] mColorIndices;
    mColorIndices = nullptr;
}

uint32_t* DDImage::GetBits()
{
    // Existing bits win over the surface; without a surface the base produces them.
    if (mBits != nullptr)
        return mBits;
    if (mSurface == nullptr)
        return MemoryImage::GetBits();
    if (mNoLock || mDDInterface == nullptr || !LockSurface())
        return nullptr;

    const DDSURFACEDESC& aLocked = mLockedSurfaceDesc;
    if (aLocked.lpSurface == nullptr)
    {
        UnlockSurface();
        return nullptr;
    }
    DDCOLORKEY aColorKey = {0, 0};
    const bool isKeyed = mSurface->GetColorKey(DDCKEY_SRCBLT, &aColorKey) == DD_OK;
    const DDInterface* aDisplay = mDDInterface;
    // The converter's inverse: with shift 11 and 5 bits, 0x8000 >> 11 is 0x10 and << 3 is 0x80;
    // the 0xFF mask drops higher channels.
    auto aChannel = [](uint32_t q, int theShift, int theBits)
    { return ((q >> theShift) << (8 - theBits)) & 0xFF; };

    const int aCount = mWidth * mHeight;
    // One extra word after the pixels holds MEMORYCHECK_ID.
    uint32_t* aBits = new uint32_t[aCount + 1];
    aBits[aCount] = MEMORYCHECK_ID;
    const bool is16 = aLocked.ddpfPixelFormat.dwRGBBitCount == 16;
    for (int y = 0; y < mHeight; y++)
        for (int x = 0; x < mWidth; x++)
        {
            const uint32_t q = is16 ? *PixelAt<uint16_t>(aLocked, x, y) : *PixelAt<uint32_t>(aLocked, x, y);
            uint32_t aPixel = 0;
            // Transparency held only in the colour key comes back as transparent pixels.
            if (!isKeyed || q != aColorKey.dwColorSpaceLowValue)
                aPixel = 0xFF000000 | (aChannel(q, aDisplay->mRedShift, aDisplay->mRedBits) << 16) |
                         (aChannel(q, aDisplay->mGreenShift, aDisplay->mGreenBits) << 8) |
                         aChannel(q, aDisplay->mBlueShift, aDisplay->mBlueBits);
            aBits[y * mWidth + x] = aPixel;
        }
    mBits = aBits;
    UnlockSurface();
    return mBits;
}

void DDImage::MarkBitsChanged()
{
    MemoryImage::MarkBitsChanged();
    // The bits are newer than an image's own surface; an adopted one stays.
    if (mSurface != nullptr && !mSurfaceSet)
    {
        mSurface->Release();
        mSurface = nullptr;
    }
}

void DDImage::ScanTransparency()
{
    // While a surface exists the scan is skipped, so mHasTrans and mHasAlpha keep the values the
    // surface was made with; the bits may already be gone.
    if (mSurface == nullptr)
        MemoryImage::ScanTransparency();
}

void DDImage::Create(int theWidth, int theHeight)
{
    MemoryImage::Create(theWidth, theHeight);
}

void DDImage::DiscardBits()
{
    // An image with an adopted surface never discards its bits.
    if (mSurfaceSet)
        return;
    mWantsNoBits = true;
    ScanTransparency();
    // On a 3-D accelerated app the surface is read back and dropped before the base discard, so
    // the pixels survive in the bits.
    if (mApp != nullptr && mApp->Is3DAccelerated())
    {
        if (mSurface != nullptr)
        {
            GetBits();
            ReleaseSurface();
        }
        MemoryImage::DiscardBits();
        return;
    }
    // When the surface can be made it becomes the only copy, and this code frees the bits, indices
    // and colour table instead of the base.
    if (mWantDDSurface && CreateSurfaceFromBits())
    {
        delete[] mBits;
        mBits = nullptr;
        delete[] mColorIndices;
        mColorIndices = nullptr;
        delete[] mColorTable;
        mColorTable = nullptr;
        return;
    }
    MemoryImage::DiscardBits();
}

void DDImage::Reinitialize()
{
    MemoryImage::Reinitialize();
    // Rebuilds the surface after the base has restored its data, if one was wanted before.
    if (mWantDDSurface)
        CreateSurfaceFromBits();
}

void DDImage::DeleteNativeBuffers()
{
    // Nothing is deleted for an adopted surface; otherwise ReleaseSurface reads the surface back
    // if the base left no other copy.
    if (mSurfaceSet)
        return;
    MemoryImage::DeleteNativeBuffers();
    ReleaseSurface();
}

void DDImage::DeleteDerivedBuffers()
{
    // Same rule as DeleteNativeBuffers: an adopted surface stays, and otherwise the surface goes
    // after the base's buffers.
    if (mSurfaceSet)
        return;
    MemoryImage::DeleteDerivedBuffers();
    ReleaseSurface();
}

bool DDImage::ConvertToPalette()
{
    if (!MemoryImage::ConvertToPalette())
        return false;
    // After a conversion the colour table exists, so the surface is dropped without a read-back
    // and GetSurface rebuilds it from the palettised data.
    ReleaseSurface();
    return true;
}

void DDImage::SetVideoMemory(bool wantVideoMemory)
{
    if (wantVideoMemory == mVideoMemory)
        return;
    mVideoMemory = wantVideoMemory;
    // Reading the bits back first keeps the pixels when the surface goes; the next GetSurface
    // makes the surface in the chosen memory.
    GetBits();
    ReleaseSurface();
}

void DDImage::SetColorKeyFromFirstPixel()
{
    // Does nothing when a surface exists. Otherwise the key comes from the first pixel with alpha
    // below 255, or from the lowest free value when that one collides with an opaque colour.
    CreateSurfaceFromBits();
}
} // namespace Ovra
