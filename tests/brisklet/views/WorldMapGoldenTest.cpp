// The world map after the reveal of a new mission, drawn in software on 32-bit pixels with its
// open markers over it, against a checked-in crop. The pictures are made here.
#include "tests/brisklet/views/GoldenCrop.h"
#include "tests/brisklet/views/StageScreenTestSupport.h"

#include "brisklet/shell/User.h"
#include "brisklet/views/WorldMapView.h"
#include "ovraappframework/widgets/ButtonWidget.h"

namespace ovratest
{
namespace
{
// A framed block of colour with diagonal bands, so a misplaced or mis-sized picture shows.
std::unique_ptr<Ovra::MemoryImage> Picture(int theWidth, int theHeight, uint32_t theColor)
{
    // Each pixel is opaque. A 2-pixel border is white, and the inside is the colour plus 0x181818
    // on every other 8-wide diagonal band. For example, at (9, 3), (9+3)/8 = 1 is odd, so 0x204060
    // becomes 0x385878.
    auto anImage = std::make_unique<Ovra::MemoryImage>();
    std::vector<uint32_t> aBits(static_cast<size_t>(theWidth) * theHeight);
    for (int y = 0; y < theHeight; ++y)
        for (int x = 0; x < theWidth; ++x)
        {
            const bool aFrame = x < 2 || y < 2 || x >= theWidth - 2 || y >= theHeight - 2;
            const uint32_t aBand = (((x + y) / 8) % 2) * 0x181818u;
            aBits[static_cast<size_t>(y) * theWidth + x] =
                0xFF000000u | (aFrame ? 0xFFFFFFu : (theColor + aBand) & 0xFFFFFFu);
        }
    anImage->SetBits(aBits.data(), theWidth, theHeight, true);
    return anImage;
}

class WorldMapGoldenTest : public StageScreenTest
{
protected:
    std::vector<std::unique_ptr<Ovra::MemoryImage>> mPictures;

    // The fixture keeps ownership until TearDown, and the view gets only the raw pointer.
    Ovra::Image* Keep(std::unique_ptr<Ovra::MemoryImage> thePicture)
    {
        mPictures.push_back(std::move(thePicture));
        return mPictures.back().get();
    }

    // The view is deactivated and the board's digit pointers are cleared before the pictures they
    // point to are freed.
    void TearDown() override
    {
        if (mBoard->mCurrentView)
            mBoard->SetCurrentView(nullptr);
        for (Ovra::Image*& aDigit : mBoard->mDigitImages)
            aDigit = nullptr;
        mPictures.clear();
        StageScreenTest::TearDown();
    }
};

// Missions 0 to 6 are done and 7 is newly unlocked. The map is drawn at 0, 600, 1300 and 2000 ms.
// The markers that are not hidden are then drawn at their own positions. The header must be at
// step 3 and the unlock state at 0 before the full 800 by 600 screen is compared with the
// world-map crop.
TEST_F(WorldMapGoldenTest, MapAfterItsRevealMatchesItsGoldenCrop)
{
    ViewManagement::WorldMapView* aMap = mBoard->mViewCache->GetWorldMapView(false);
    aMap->mMapImage = Keep(Picture(800, 600, 0x204060));
    for (int c = 0; c < ::User::NUM_COUNTRIES; ++c)
    {
        // The colours step with the country index, so each country's two pictures differ from
        // every other country's.
        aMap->mCountryImages1[c] = Keep(Picture(90, 60, 0x406020 + 0x100010u * c));
        aMap->mCountryImages2[c] = Keep(Picture(60, 24, 0x603020 + 0x001010u * c));
    }
    aMap->mCountryDotImage = Keep(Picture(20, 20, 0xC04040));
    aMap->mMarkerImage = Keep(Picture(28, 28, 0xE0C020));
    aMap->mMarkerOverImage = Keep(Picture(28, 28, 0xF0F080));
    aMap->mLevelMapImage = Keep(Picture(420, 70, 0x505050));
    aMap->mStageLabelImage = Keep(Picture(96, 44, 0x805030));
    aMap->mLevelLabelImage = Keep(Picture(96, 44, 0x308050));
    for (int d = 0; d < Ovra::NUM_DIGIT_IMAGES; ++d)
        mBoard->mDigitImages[d] = Keep(Picture(27, 34, 0x101010u * (d + 2)));

    User& aUser = TheUser();
    for (int i = 0; i <= 6; ++i)
        aUser.mMissionStates[i] = 1;
    aUser.mAwardStates[0] = aUser.mAwardStates[1] = 1;
    aUser.mMissionNumber = 7;
    aUser.mNewlyUnlockedMission = 7;
    mBoard->SetState(Ovra::Board::STATE_WORLD_MAP);
    // The bursts are the particle tests' to check; the picture is the layout.
    for (ViewManagement::ParticleSystem** aSystem :
         {&aMap->mExploreParticles, &aMap->mUnlockParticles, &aMap->mHeaderParticles})
    {
        // The particle systems are deleted and set to null, so the map draws without them.
        delete *aSystem;
        *aSystem = nullptr;
    }
    auto aScreen = BlackScreen();
    {
        Ovra::Graphics g(aScreen.get());
        // Advance is relative, so the draws fall at 0, 600, 1300 and 2000 ms.
        for (uint32_t aStep : {0u, 600u, 700u, 700u})
        {
            mClock.Advance(aStep);
            aMap->Draw(&g);
        }
        for (Ovra::ButtonWidget* aMarker : aMap->mMarkers)
            if (!aMarker->mNoAutoDraw)
                aMarker->DrawAtOwnPosition(&g);
    }
    ASSERT_EQ(aMap->mHeaderStep, 3);
    ASSERT_EQ(aMap->mUnlockState, 0);
    EXPECT_TRUE(MatchesGoldenCrop(*aScreen, 0, 0, 800, 600, "world-map"));
}
} // namespace
} // namespace ovratest
