// Loading image records: the shared image, its alpha image or alpha grid, and the settings
// the manifest gives the loaded image.
#include "ovraappframework/media/ResourceManager.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/media/ImageLib.h"

#include <memory>

namespace Ovra
{
bool ResourceManager::LoadAlphaImage(ImageRes* theRes, MemoryImage* theImage)
{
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

bool ResourceManager::LoadAlphaGridImage(ImageRes* theRes, MemoryImage* theImage)
{
    std::unique_ptr<ImageLib::Image> aGrid(ImageLib::GetImage(theRes->mAlphaGridImage, true));
    if (aGrid == nullptr)
        return Fail(StrFormat("Failed to load image: %s", theRes->mAlphaGridImage.c_str()));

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
                uint32_t* aDest = aBits + (aRow * aCelHeight + y) * theImage->mWidth + aCol * aCelWidth;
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
}

bool ResourceManager::ImageIsLoaded(ImageRes*)
{
    return false;
}

bool ResourceManager::LoadImageResource(ImageRes* theRes)
{
    // TODO(images): loading through the application's shared images comes with the handle.
    return Fail(StrFormat("Failed to load image: %s", theRes->mPath.c_str()));
}
} // namespace Ovra
