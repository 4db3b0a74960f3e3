/*
 * Loads images by trying format loaders chosen by file extension, and can merge a separate alpha
 * image into the result. The pixel buffers come from two allocators that reject empty or oversized
 * images and add one element past the last pixel. AllocateDecodedBits fills unwritten pixels only
 * when the global fill value is not negative, and SetUnwrittenPixelFill swaps that value.
 */
#include "ovraappframework/media/ImageLib.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/media/ImageLibPrivate.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace ImageLib
{
// Per thread; only its low 24 bits are used, as the colour of an image built from an alpha image
// alone.
thread_local int gAlphaComposeColor = 0xFFFFFF;
bool gAutoLoadAlpha = true;
bool gIgnoreJPEG2000Alpha = true;

Image::Image() : mWidth(0), mHeight(0), mBits(nullptr) {}

Image::~Image()
{
    delete[] mBits;
}

namespace
{
#if defined(__SANITIZE_ADDRESS__)
// Under an address sanitizer a non-negative fill is used, so decoded buffers start with a fixed
// pattern instead of left as allocated; -1 means no fill.
constexpr int64_t DEFAULT_UNWRITTEN_FILL = 0xA5C3E1F0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int64_t DEFAULT_UNWRITTEN_FILL = 0xA5C3E1F0;
#else
constexpr int64_t DEFAULT_UNWRITTEN_FILL = -1;
#endif
#else
constexpr int64_t DEFAULT_UNWRITTEN_FILL = -1;
#endif
std::atomic<int64_t> gUnwrittenFill{DEFAULT_UNWRITTEN_FILL};

// Rejects a zero width or height, and bounds each side and the pixel count by MAX_IMAGE_PIXELS.
bool IsAllowedSize(uint64_t theWidth, uint64_t theHeight)
{
    return theWidth != 0 && theHeight != 0 && theWidth <= MAX_IMAGE_PIXELS && theHeight <= MAX_IMAGE_PIXELS &&
           theWidth * theHeight <= MAX_IMAGE_PIXELS;
}
} // namespace

int64_t SetUnwrittenPixelFill(int64_t theFill)
{
    // Returns the previous value; any negative value turns the fill off.
    return gUnwrittenFill.exchange(theFill);
}

uint32_t* AllocateImageBits(uint64_t theWidth, uint64_t theHeight)
{
    if (!IsAllowedSize(theWidth, theHeight))
        return nullptr;
    // Value-initialised, so every pixel and the extra element start at zero; for example, a 2×3
    // image gets 7 zeroed elements.
    return new (std::nothrow) uint32_t[theWidth * theHeight + 1]();
}

uint32_t* AllocateDecodedBits(uint64_t theWidth, uint64_t theHeight)
{
    if (!IsAllowedSize(theWidth, theHeight))
        return nullptr;
    const size_t aCount = static_cast<size_t>(theWidth * theHeight);
    // Not value-initialised: the pixels are only filled when the fill is on, while the extra
    // element at index aCount is always zeroed.
    auto* aBits = new (std::nothrow) uint32_t[aCount + 1];
    if (aBits == nullptr)
        return nullptr;
    if (const int64_t aFill = gUnwrittenFill; aFill >= 0)
        std::fill(aBits, aBits + aCount, static_cast<uint32_t>(aFill));
    aBits[aCount] = 0;
    return aBits;
}

// The caller takes ownership; the destructor then deletes nothing.
uint32_t* Image::TakeBits()
{
    uint32_t* aBits = mBits;
    mBits = nullptr;
    return aBits;
}

Image* MakeImage(int theWidth, int theHeight, uint32_t* theBits)
{
    Image* anImage = new Image;
    anImage->mWidth = theWidth;
    anImage->mHeight = theHeight;
    anImage->mBits = theBits;
    return anImage;
}

namespace
{
struct Loader
{
    const char* mExtension;
    Image* (*mLoad)(const std::string& theFileName);
};

// Order matters when the name has no extension: each loader is tried in this order and the first
// image found wins.
const Loader LOADERS[] = {
    {".tga", GetTGAImage}, {".jpg", GetJPEGImage},     {".png", GetPNGImage},
    {".gif", GetGIFImage}, {".j2k", GetJPEG2000Image}, {".jp2", GetJPEG2000Image},
};

// Blue channel of theAlpha becomes the alpha of theImage, or of an image in the compose
// colour when there is only the alpha image. Deletes what is not returned.
Image* MergeAlpha(Image* theImage, Image* theAlpha)
{
    // With no alpha image, the colour image is returned unchanged.
    if (!theAlpha)
        return theImage;
    size_t aCount = static_cast<size_t>(theAlpha->mWidth) * static_cast<size_t>(theAlpha->mHeight);
    if (!theImage)
    {
        // For example, an alpha pixel 0x00000080 with the default colour becomes 0x80FFFFFF.
        uint32_t aColor = static_cast<uint32_t>(gAlphaComposeColor) & 0xFFFFFF;
        for (size_t i = 0; i < aCount; ++i)
            theAlpha->mBits[i] = ((theAlpha->mBits[i] & 0xFF) << 24) | aColor;
        return theAlpha;
    }
    // When the sizes differ, the alpha image is dropped and the colour image keeps its own alpha.
    if (theImage->mWidth == theAlpha->mWidth && theImage->mHeight == theAlpha->mHeight)
    {
        for (size_t i = 0; i < aCount; ++i)
            theImage->mBits[i] = (theImage->mBits[i] & 0xFFFFFF) | ((theAlpha->mBits[i] & 0xFF) << 24);
    }
    delete theAlpha;
    return theImage;
}
} // namespace

Image* GetImage(const std::string& theFileName, bool theLookForAlpha)
{
    if (!gAutoLoadAlpha)
        theLookForAlpha = false;

    size_t aSeparator = theFileName.find_last_of("\\/");
    size_t aDot = theFileName.rfind('.');
    std::string anExtension;
    std::string aBase = theFileName;
    // Only a dot after the last separator starts an extension, so "dir.v2/file" has none and is
    // tried with every loader.
    if (aDot != std::string::npos && (aSeparator == std::string::npos || aDot > aSeparator))
    {
        anExtension = theFileName.substr(aDot);
        aBase = theFileName.substr(0, aDot);
    }

    Image* anImage = nullptr;
    for (const Loader& aLoader : LOADERS)
    {
        if (anImage)
            break;
        // The extension compare ignores case, and a name with an extension no loader knows gives
        // null here.
        if (anExtension.empty() || Ovra::StrCompareNoCase(anExtension.c_str(), aLoader.mExtension) == 0)
            anImage = aLoader.mLoad(aBase + aLoader.mExtension);
    }

    if (theLookForAlpha)
    {
        size_t aRestStart = aSeparator == std::string::npos ? 0 : aSeparator + 1;
        // The alpha names for "dir/ship" are "dir/_ship" and then "dir/ship_". They are loaded
        // with alpha lookup off, so the search cannot recurse further.
        std::string anAlphaName = theFileName.substr(0, aRestStart) + "_" + theFileName.substr(aRestStart);
        Image* anAlpha = GetImage(anAlphaName, false);
        if (!anAlpha)
            anAlpha = GetImage(theFileName + "_", false);
        anImage = MergeAlpha(anImage, anAlpha);
    }
    return anImage;
}
} // namespace ImageLib
