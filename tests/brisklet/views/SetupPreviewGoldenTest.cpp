// The store set-up's reduced shop floor with three items placed, drawn in software on 32-bit
// pixels, against a checked-in crop. The pictures are made here.
#include "tests/brisklet/views/GoldenCrop.h"
#include "tests/brisklet/views/StageScreenTestSupport.h"

#include "brisklet/shell/User.h"
#include "brisklet/views/FXObject.h"
#include "brisklet/views/ItemSetupView.h"
#include "ovraappframework/swtri/SWTri.h"

namespace ovratest
{
namespace
{
// Makes a synthetic opaque picture with a white 3-pixel frame around 16-pixel squares. The squares
// alternate between the color and the color plus 0x202020. For example, at (20, 5), 20/16 + 5/16 =
// 1 is odd, so the square is lighter. For the colors used here each channel stays below 0x100, so
// no channel carries into the next.
std::unique_ptr<Ovra::MemoryImage> Checkers(int theWidth, int theHeight, uint32_t theColor)
{
    auto anImage = std::make_unique<Ovra::MemoryImage>();
    std::vector<uint32_t> aBits(static_cast<size_t>(theWidth) * theHeight);
    for (int y = 0; y < theHeight; ++y)
        for (int x = 0; x < theWidth; ++x)
        {
            const bool aFrame = x < 3 || y < 3 || x >= theWidth - 3 || y >= theHeight - 3;
            const uint32_t aBand = ((x / 16 + y / 16) % 2) * 0x202020u;
            aBits[static_cast<size_t>(y) * theWidth + x] =
                0xFF000000u | (aFrame ? 0xFFFFFFu : theColor + aBand);
        }
    anImage->SetBits(aBits.data(), theWidth, theHeight, true);
    return anImage;
}

class SetupPreviewGoldenTest : public StageScreenTest
{
};

TEST_F(SetupPreviewGoldenTest, PreviewWithThreeItemsMatchesItsGoldenCrop)
{
    // Registered before anything is shown or drawn, so the view is drawn in software into the
    // test's screen.
    SWTri_AddAllDrawTriFuncs();
    ViewManagement::ItemSetupView* aView = mStage->mItemSetupView;
    User& aUser = TheUser();
    // Every reward item is made unavailable and the set-up hint (index 3) is marked seen before
    // state 5, the item set-up, is entered. This leaves only the three items placed below in the
    // picture.
    for (RewardItem& anItem : aUser.mRewardItems)
        anItem.mAvailable = false;
    aUser.mTutorialShown[3] = 1;
    mStage->SetState(5);

    std::vector<std::unique_ptr<Ovra::MemoryImage>> aPictures;
    aPictures.push_back(Checkers(800, 600, 0x304050));
    Ovra::Image* aFloor = aPictures.back().get();
    ViewManagement::StageView* aCountry = mStage->GetCountryView();
    // The country view's own background is swapped for a checkered floor and restored after
    // drawing.
    Ovra::Image* aPreviousFloor = aCountry->mBackgroundImage;
    aCountry->mBackgroundImage = aFloor;
    // One item each from the bed, chair and floor lists, so all three categories are placed.
    const int anItems[3] = {aView->mBedList[0]->mId, aView->mChairList[0]->mId, aView->mFloorList[0]->mId};
    const uint32_t aColors[3] = {0x802020, 0x208020, 0x202080};
    Ovra::Image* aPrevious[3];
    for (int i = 0; i < 3; ++i)
    {
        aPictures.push_back(Checkers(64, 48, aColors[i]));
        aPrevious[i] = aUser.mRewardItems[anItems[i]].mImage;
        aUser.mRewardItems[anItems[i]].mImage = aPictures.back().get();
    }
    // For each item, the view selects its category and scrolls its row to the top of the list. A
    // press at (590, 140) and then a release place that item on the floor.
    for (int anItem : anItems)
    {
        int aCategory = -1, aRow = -1;
        aView->FindItemCategory(anItem, &aCategory, &aRow);
        aView->mCategory = aCategory;
        aView->mListCount = static_cast<int>(aView->ListOf(aCategory)->size());
        aView->mListScroll = aRow;
        aView->MouseDown(590, 140, 1);
        aView->MouseUp(1, 0, 0);
    }
    ASSERT_EQ(aUser.mPlacedEquipment.size(), 3u);
    // The placement effects are left out of the picture.
    aView->mFXObjects->Clear();

    // The Graphics lives in its own scope, so it is gone before the screen is compared.
    auto aScreen = BlackScreen();
    {
        Ovra::Graphics g(aScreen.get());
        aView->Draw(&g);
    }
    // The item pictures and the floor are put back before the state leaves the set-up.
    for (int i = 0; i < 3; ++i)
        aUser.mRewardItems[anItems[i]].mImage = aPrevious[i];
    aCountry->mBackgroundImage = aPreviousFloor;
    mStage->SetState(6);
    // Compares the 480 by 360 area at (45, 150) with the stored crop named setup-preview-crop.
    EXPECT_TRUE(MatchesGoldenCrop(*aScreen, 45, 150, 480, 360, "setup-preview-crop"));
}
} // namespace
} // namespace ovratest
