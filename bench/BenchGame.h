// The game's pieces the whole-screen benches share: a Board without screens and the
// application's images loaded as the loading procedure leaves them.
#pragma once

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/LoadingList.h"
#include "ovraappframework/display/DDImage.h"

namespace ovrabench
{
// A Board without screens, as the stage needs one.
class BenchBoard : public Ovra::Board
{
public:
    explicit BenchBoard(Ovra::GameApp* theApp) : Ovra::Board(theApp, Bare{}) {}
};

// The application's images as the loading procedure leaves them, on the bench's display.
inline void LoadImages(Ovra::GameApp& theApp)
{
    theApp.mImageCache.Init(&theApp);
    for (int i = 0; i < Ovra::LOADING_IMAGE_COUNT; ++i)
    {
        const Ovra::LoadingImageEntry& anEntry = Ovra::gLoadingImages[i];
        Ovra::Image* anImage = anEntry.mPart == 'B' ? theApp.mImageCache.GetImageByPath(anEntry.mPath)
                                                    : theApp.GetImage(anEntry.mPath, true);
        if (anImage && anEntry.mColumns > 0)
            anImage->mNumCols = anEntry.mColumns;
        if (anEntry.mPart != 'B')
            theApp.mImages[i] = anImage;
    }
    for (int i = 0; i < Ovra::gLoadingCachedCount; ++i)
    {
        const Ovra::LoadingCachedEntry& anEntry = Ovra::gLoadingCached[i];
        Ovra::Image* anImage = theApp.mImageCache.GetImageByPath(anEntry.mPath);
        if (anImage && anEntry.mColumns > 0)
            anImage->mNumCols = anEntry.mColumns;
        if (anEntry.mRow >= 0)
            theApp.mCustomerImages[anEntry.mRow][anEntry.mColumn] = anImage;
        else
            theApp.mBlessImage = anImage;
    }
}
} // namespace ovrabench
