/*
 * Builds one country's stage from the rows of CountryStages.def. Each row supplies a level file
 * and a default bed count, read by index, and a view class chosen in a switch. Load runs the base
 * load, then the missions, then the floor layout for the same index. CreateViews makes the
 * country's shop view and the shared phase views.
 */
#include "brisklet/stage/CountryStage.h"

#include "brisklet/stage/FloorLayout.h"
#include "brisklet/views/ComicView.h"
#include "brisklet/views/CountryView.h"
#include "brisklet/views/FailureView.h"
#include "brisklet/views/ItemCombinationView.h"
#include "brisklet/views/ItemSetupView.h"
#include "brisklet/views/PetShopView.h"
#include "brisklet/views/StageBlogView.h"
#include "brisklet/views/TodayHitsView.h"
#include "brisklet/views/TodaySummaryView.h"

namespace StageManagement
{
namespace
{
struct CountryRow
{
    const char* mLevelFile;
    int mDefaultBeds;
};

// Each COUNTRY_STAGE row becomes {FILE, BEDS} in the def file's order, while MakeCountryView
// switches on INDEX; a row's position must equal its INDEX for the two lookups to agree.
const CountryRow COUNTRY_ROWS[] = {
#define COUNTRY_STAGE(INDEX, STAGE, VIEW, FILE, BEDS, ...) {FILE, BEDS},
#include "brisklet/stage/CountryStages.def"
};
// The build fails if the row count differs from the floor layout count, because SetLayout is given
// the same index.
static_assert(sizeof(COUNTRY_ROWS) / sizeof(COUNTRY_ROWS[0]) == FLOOR_LAYOUT_COUNT,
              "one floor layout per stage of the country table");

ViewManagement::StageView* MakeCountryView(int theIndex, Stage* theStage, Ovra::GameApp* theApp,
                                           Ovra::Board* theBoard)
{
    switch (theIndex)
    {
// There is one case per row; an index with no row falls through to nullptr.
#define COUNTRY_STAGE(INDEX, STAGE, VIEW, ...)                                                               \
    case INDEX:                                                                                              \
        return new ViewManagement::VIEW(theStage, theApp, theBoard);
#define COUNTRY_STAGE_CLASSES
#include "brisklet/stage/CountryStages.def"
#undef COUNTRY_STAGE_CLASSES
    }
    return nullptr;
}
} // namespace

const char* CountryStage::LevelFile() const
{
    // mCountryIndex is not bounds-checked here, so it must be a valid row; DefaultBeds relies on
    // the same.
    return COUNTRY_ROWS[mCountryIndex].mLevelFile;
}

int CountryStage::DefaultBeds() const
{
    return COUNTRY_ROWS[mCountryIndex].mDefaultBeds;
}

void CountryStage::Load()
{
    Stage::Load();
    // The missions load after the base load and before the layout is set.
    LoadMissions(LevelFile(), DefaultBeds());
    SetLayout(mCountryIndex);
}

void CountryStage::CreateViews(Ovra::GameApp* theApp, Ovra::Board* theBoard)
{
    mShopView = MakeCountryView(mCountryIndex, this, theApp, theBoard);
    mBlogView = new ViewManagement::StageBlogView(this, mApp, mBoard);
    mTodayHitsView = new ViewManagement::TodayHitsView(this, mApp, mBoard);
    mPetShopView = new ViewManagement::PetShopView(this, mApp, mBoard);
    mItemCombinationView = new ViewManagement::ItemCombinationView(this, mApp, mBoard);
    mItemSetupView = new ViewManagement::ItemSetupView(this, mApp, mBoard);
    mTodaySummaryView = new ViewManagement::TodaySummaryView(this, mApp, mBoard);
    mFailureView = new ViewManagement::FailureView(this, mApp, mBoard);
    mComicView = new ViewManagement::ComicView(this, mApp, mBoard);
}
} // namespace StageManagement
