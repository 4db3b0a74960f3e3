/*
 * Builds a country's stage view from one row of a table that the country list fills in. Each
 * COUNTRY_STAGE entry gives its trailing arguments as one initialiser, so they must follow the
 * struct's field order. The constructor fetches that row's four pictures through the app's image
 * cache and copies its counter position and draw offsets.
 */
#include "brisklet/views/CountryView.h"

#include "brisklet/shell/GameApp.h"

namespace ViewManagement
{
namespace
{
// One row: a cache id and file name for each of four pictures, then the counter position and the
// drawing offset.
struct CountryPictures
{
    int mBackgroundId;
    const char* mBackground;
    int mTableId;
    const char* mTable;
    int mStandId;
    const char* mStand;
    int mBlogId;
    const char* mBlog;
    int mTableX, mTableY;
    int mOffsetX, mOffsetY;
};

// Row i comes from the i-th COUNTRY_STAGE line, and that row is what index i selects in the
// constructor.
const CountryPictures COUNTRY_PICTURES[] = {
#define COUNTRY_STAGE(INDEX, STAGE, VIEW, FILE, BEDS, ...) {__VA_ARGS__},
#include "brisklet/stage/CountryStages.def"
};
} // namespace

CountryView::CountryView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard,
                         int theCountryIndex)
    : StageView(theStage, theApp, theBoard), mCountryIndex(theCountryIndex)
{
    // theCountryIndex picks the row directly, so it must be one of the INDEX values the table
    // defines.
    const CountryPictures& aRow = COUNTRY_PICTURES[theCountryIndex];
    ImageCache& aCache = theApp->mImageCache;
    mBackgroundImage = aCache.GetImage(aRow.mBackgroundId, aRow.mBackground);
    mTableImage = aCache.GetImage(aRow.mTableId, aRow.mTable);
    mTable1Image = aCache.GetImage(aRow.mStandId, aRow.mStand);
    mBlogBackgroundImage = aCache.GetImage(aRow.mBlogId, aRow.mBlog);
    mTablePos = Ovra::TPoint<int>(aRow.mTableX, aRow.mTableY);
    mDrawOffsetX = aRow.mOffsetX;
    mDrawOffsetY = aRow.mOffsetY;
}
} // namespace ViewManagement
