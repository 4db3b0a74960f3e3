// Loading image records: the shared image, its alpha image or alpha grid, and the settings
// the manifest gives the loaded image.
#include "ovraappframework/media/ResourceManager.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/graphics/SharedImage.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/media/ImageLib.h"
#include "ovraappframework/media/ResourceManagerException.h"

#include <memory>

namespace Ovra
{
// Copies the low byte of each pixel of the record's alpha image into the top byte of the matching
// pixel of theImage and keeps that pixel's color bytes. For example, a pixel 0x00336699 under an
// alpha pixel 0x00A0B0C0 becomes 0xC0336699. Both images must have the same width and height,
// because one index walks both buffers. On any failure Fail records the error, false comes back
// and theImage is left unchanged.
bool ResourceManager::LoadAlphaImage(ImageRes* theRes, MemoryImage* theImage)
{
    // The unique_ptr frees the loaded alpha image on every return path.
    std::unique_ptr<ImageLib::Image> anAlpha(ImageLib::GetImage(theRes->mAlphaImage, true));
    if (anAlpha == nullptr)
        return Fail(StrFormat("Failed to load image: %s", theRes->mAlphaImage.c_str()));
    if (anAlpha->mWidth != theImage->mWidth || anAlpha->mHeight != theImage->mHeight)
        return Fail(StrFormat("AlphaImage size mismatch between %s and %s", theRes->mPath.c_str(),
                              theRes->mAlphaImage.c_str()));

    uint32_t* aBits = theImage->GetBits();
    const uint32_t* anAlphaBits = anAlpha->mBits;
    int aCount = theImage->mWidth * theImage->mHeight;
    for (int i = 0; i < aCount; ++i)
        aBits[i] = (aBits[i] & 0x00FFFFFF) | ((anAlphaBits[i] & 0xFF) << 24);
    theImage->MarkBitsChanged();
    return true;
}

// Applies one alpha tile to every cel of a cel sheet. The tile must be exactly one cel in size,
// where a cel is the image divided by mCols across and mRows down, using integer division. For a
// 256x128 image with 4 columns and 2 rows, each cel is 64x64, so the tile must be 64x64. Pixels
// past the last whole cel on the right or bottom keep their alpha.
bool ResourceManager::LoadAlphaGridImage(ImageRes* theRes, MemoryImage* theImage)
{
    std::unique_ptr<ImageLib::Image> aGrid(ImageLib::GetImage(theRes->mAlphaGridImage, true));
    if (aGrid == nullptr)
        return Fail(StrFormat("Failed to load image: %s", theRes->mAlphaGridImage.c_str()));

    // The parser holds mRows and mCols to at least 1, which keeps these divisions from dividing by
    // zero.
    int aCelWidth = theImage->mWidth / theRes->mCols;
    int aCelHeight = theImage->mHeight / theRes->mRows;
    if (aGrid->mWidth != aCelWidth || aGrid->mHeight != aCelHeight)
        return Fail(StrFormat("GridAlphaImage size mismatch between %s and %s", theRes->mPath.c_str(),
                              theRes->mAlphaGridImage.c_str()));

    uint32_t* aBits = theImage->GetBits();
    const uint32_t* aGridBits = aGrid->mBits;
    for (int aRow = 0; aRow < theRes->mRows; ++aRow)
    {
        for (int aCol = 0; aCol < theRes->mCols; ++aCol)
        {
            for (int y = 0; y < aCelHeight; ++y)
            {
                // This is row y of the cel at (aRow, aCol); in the 256-wide example, row 1, column
                // 2 and y 5 start at pixel (64 + 5) * 256 + 128.
                uint32_t* aDest = aBits + (aRow * aCelHeight + y) * theImage->mWidth + aCol * aCelWidth;
                // Every cel reads the same tile row, so all cels get identical alpha.
                const uint32_t* aSrc = aGridBits + y * aCelWidth;
                for (int x = 0; x < aCelWidth; ++x)
                    aDest[x] = (aDest[x] & 0x00FFFFFF) | ((aSrc[x] & 0xFF) << 24);
            }
        }
    }
    theImage->MarkBitsChanged();
    return true;
}

void ResourceManager::ImageRes::DeleteResource()
{
    mImage.Release();
}

// Loaded means the handle holds a shared image that itself holds an image; an empty handle and an
// emptied shared image both count as not loaded.
bool ResourceManager::ImageIsLoaded(const ImageRes* theRes)
{
    return theRes->mImage.mSharedImage != nullptr && theRes->mImage.mSharedImage->mImage != nullptr;
}

// Fetches the shared image for the record's path and variant and applies the alpha overlays only
// when this call created that image. It then applies the record's surface, palette, texture,
// animation and cel settings to the image. These settings are written on every call, so when
// several records name one file, each of them writes them and the last one wins.
bool ResourceManager::LoadImageResource(ImageRes* theRes)
{
    // The request always lets the image loader look for the "_" alpha image, even for
    // "noalpha" records: the shared-image cache keys only by name and variant.
    bool isNew = false;
    // The image loader reads this global while composing alpha, so it is set only for this
    // request. It is then put back to 0xFFFFFF, which is also the default the parser gives
    // mAlphaColor.
    ImageLib::gAlphaComposeColor = theRes->mAlphaColor;
    SharedImageHandle aHandle = mApp->GetSharedImage(theRes->mPath, theRes->mVariant, &isNew);
    ImageLib::gAlphaComposeColor = 0xFFFFFF;

    DDImage* anImage = aHandle.GetDDImage();
    if (anImage == nullptr)
        return Fail(StrFormat("Failed to load image: %s", theRes->mPath.c_str()));

    // An image already in the shared cache had its overlays applied by whichever record created
    // it.
    if (isNew)
    {
        if (!theRes->mAlphaImage.empty() && !LoadAlphaImage(theRes, anImage))
            return false;
        if (!theRes->mAlphaGridImage.empty() && !LoadAlphaGridImage(theRes, anImage))
            return false;
    }

    anImage->ScanTransparency();
    // From here on ImageIsLoaded reports true for this record, so LoadImage will not load it
    // again.
    theRes->mImage = aHandle;
    anImage->mWantsNoBits = theRes->mNoBits;
    if (theRes->mDDSurface)
    {
        anImage->ScanTransparency();
        // Only images found without alpha are moved to a surface and lose their bits.
        if (!anImage->mHasAlpha)
        {
            anImage->mWantDDSurface = true;
            anImage->mWantsNoBits = true;
        }
    }
    // If the image has no surface yet, the conversion happens now; otherwise it is only requested
    // through mWantsPalette.
    if (theRes->mWantPalette)
    {
        if (anImage->mSurface == nullptr)
            anImage->ConvertToPalette();
        else
            anImage->mWantsPalette = true;
    }
    if (theRes->mA4R4G4B4)
        anImage->mTextureFlags |= 4;
    if (theRes->mA8R8G8B8)
        anImage->mTextureFlags |= 8;
    if (theRes->mMinSubdivide)
        anImage->mTextureFlags |= 1;
    if (theRes->mAnimInfo.mKind != CelAnimNone)
    {
        // Another record of the same file may have animated the shared image already.
        delete anImage->mCelAnimation;
        anImage->mCelAnimation = new CelAnimation(theRes->mAnimInfo);
    }
    anImage->mNumRows = theRes->mRows;
    anImage->mNumCols = theRes->mCols;
    // Discarding comes last, after the alpha overlays and the palette conversion above have used
    // the bits.
    if (anImage->mWantsNoBits)
        anImage->DiscardBits();

    // The hook runs only after a successful load.
    ResourceLoadedHook(theRes);
    return true;
}

// Returns an already loaded image without reloading it. An unknown id, a "!program" record (which
// has no file to load) or a failed load gives an empty handle.
SharedImageHandle ResourceManager::LoadImage(const std::string& theId)
{
    ImageRes* aRes = FindRes<ImageRes>(mImageMap, theId);
    if (aRes == nullptr)
        return SharedImageHandle();
    if (ImageIsLoaded(aRes))
        return aRes->mImage;
    if (aRes->mFromProgram || !LoadImageResource(aRes))
        return SharedImageHandle();
    return aRes->mImage;
}

// Never loads anything: an unknown or unloaded id gives an empty handle.
SharedImageHandle ResourceManager::GetImage(const std::string& theId)
{
    ImageRes* aRes = FindRes<ImageRes>(mImageMap, theId);
    return aRes != nullptr && aRes->mImage.GetImage() != nullptr ? aRes->mImage : SharedImageHandle();
}

// Throws for an unknown id or an unloaded image. The one exception is an unloaded "!program"
// image, which gives an empty handle when mAllowMissingProgramResources is set. Fail keeps the
// first error recorded, so the text of an earlier failure stays in place of this one.
SharedImageHandle ResourceManager::GetImageThrow(const std::string& theId)
{
    ImageRes* aRes = FindRes<ImageRes>(mImageMap, theId);
    if (aRes != nullptr)
    {
        if (aRes->mImage.GetImage() != nullptr)
            return aRes->mImage;
        if (aRes->mFromProgram && mAllowMissingProgramResources)
            return SharedImageHandle();
    }
    Fail(StrFormat("Image resource not found: %s", theId.c_str()));
    throw ResourceManagerException(GetErrorText());
}

// Drops whatever the record held and makes it hold theImage, with the handle marked as owning the
// unshared image. A null theImage simply empties the record. An unknown id gives false and leaves
// theImage untouched.
bool ResourceManager::ReplaceImage(const std::string& theId, MemoryImage* theImage)
{
    ImageRes* aRes = FindRes<ImageRes>(mImageMap, theId);
    if (aRes == nullptr)
        return false;
    aRes->DeleteResource();
    aRes->mImage = theImage;
    aRes->mImage.mOwnsUnshared = true;
    return true;
}

bool ResourceManager::DeleteImage(const std::string& theId)
{
    return ReplaceImage(theId, nullptr);
}

// An empty group name covers every image record; records with no loaded image are skipped.
void ResourceManager::DeleteExtraImageBuffers(const std::string& theGroup)
{
    for (ResMap::value_type& anEntry : mImageMap)
    {
        ImageRes* aRes = static_cast<ImageRes*>(anEntry.second);
        MemoryImage* anImage = aRes->mImage.GetImage();
        if ((theGroup.empty() || aRes->mResGroup == theGroup) && anImage != nullptr)
            anImage->DeleteDerivedBuffers();
    }
}
} // namespace Ovra
