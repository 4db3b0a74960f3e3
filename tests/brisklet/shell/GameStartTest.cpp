// The real game started headless on the generated sample data, run through its main loop
// until loading completes, then closed as a user closes the window.
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/TitleScreen.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/media/DSoundManager.h"
#include "ovraappframework/media/MusicInterface.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <cstdlib>
#include <memory>

using namespace ovratest;

namespace
{
class HeadlessGameStartTest : public GameStartTest
{
protected:
    void SetUp() override
    {
        // Both SDL drivers are set to dummy, overwriting any inherited value, before the base
        // SetUp runs. This lets the real game start with no display or audio device.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        GameStartTest::SetUp();
    }
};

void ExpectCels(const Ovra::Image* theImage, const char* thePath, int theColumns)
{
    ASSERT_NE(theImage, nullptr) << thePath;
    // A column count of zero or less means the image is a single cel. The width must split evenly,
    // so 20 columns need a width such as 400, which gives 20-pixel cels.
    int aColumns = theColumns > 0 ? theColumns : 1;
    EXPECT_EQ(theImage->mNumCols, aColumns) << thePath;
    EXPECT_GT(theImage->mWidth, 0) << thePath;
    EXPECT_EQ(theImage->mWidth % aColumns, 0) << thePath;
}
} // namespace

TEST_F(HeadlessGameStartTest, LoadsEverythingShowsTheLinkAndShutsDownCleanly)
{
    auto aGame = std::make_unique<StartedGame>();
    bool aTrackPlays = false;
    // Song id 0 is where PlayTrack loads a track, so this records whether the menu music is
    // actually playing when the first frame after loading is shown.
    aGame->mOnShownAfterLoading = [&](StartedGame& theGame)
    { aTrackPlays = theGame.mMusicInterface->IsPlaying(0); };
    aGame->Init();
    ASSERT_FALSE(aGame->mShuttingDown);
    ASSERT_NE(aGame->mHWnd, nullptr);
    // A running game marks itself in the registry, so a crash is seen at the next start.
    EXPECT_EQ(RegistryDword("InProgress"), 1);

    // Start returns only after the main loop has ended, which happens when the window is closed as
    // a user would close it.
    aGame->Start();

    EXPECT_EQ(aGame->mCompletions, 1);
    // Loading completes once, and exactly one frame is presented after completion before the
    // window closes.
    EXPECT_EQ(aGame->mPresentsAfterCompletion, 1);
    EXPECT_TRUE(aGame->mClosedByUser);
    EXPECT_EQ(aGame->mCompletedLoadingThreadTasks, 391);
    // The Board built at load completion started the main menu's track.
    EXPECT_EQ(aGame->mCurTrack, 9);
    EXPECT_TRUE(aTrackPlays);

    for (int i = 0; i < Ovra::LOADING_IMAGE_COUNT; ++i)
        ExpectCels(aGame->mImages[i], Ovra::gLoadingImages[i].mPath, Ovra::gLoadingImages[i].mColumns);
    for (int i = 0; i < Ovra::gLoadingCachedCount; ++i)
    {
        const Ovra::LoadingCachedEntry& anEntry = Ovra::gLoadingCached[i];
        const Ovra::Image* anImage =
            anEntry.mRow < 0 ? aGame->mBlessImage : aGame->mCustomerImages[anEntry.mRow][anEntry.mColumn];
        ExpectCels(anImage, anEntry.mPath, anEntry.mColumns);
    }

    auto* aSounds = dynamic_cast<Ovra::DSoundManager*>(aGame->mSoundManager);
    // The cast gives null if the game picked another sound manager. The assert stops here so the
    // fields below are never read through null.
    ASSERT_NE(aSounds, nullptr);
    int aLoaded = 0;
    // Every source id is counted, not just the listed ones. So 53 also proves that no id outside
    // the list and the logo holds a buffer.
    for (int anId = 0; anId < Ovra::DSoundManager::MAX_SOURCE_SOUNDS; ++anId)
        aLoaded += aSounds->mSoundBuffers[anId].load() != nullptr ? 1 : 0;
    EXPECT_EQ(aLoaded, 53); // the 52 of the list and the logo's
    for (int i = 0; i < Ovra::gLoadingSoundCount; ++i)
    {
        int anId = Ovra::gLoadingSounds[i].mId;
        EXPECT_NE(aSounds->mSoundBuffers[anId].load(), nullptr) << anId;
        EXPECT_EQ(aSounds->mSoundFileNames[anId], Ovra::gLoadingSounds[i].mPath) << anId;
    }
    // These are the three ids the list skips, and they must stay empty.
    for (int anId : {16, 17, 38})
        EXPECT_EQ(aSounds->mSoundBuffers[anId].load(), nullptr) << anId;
    EXPECT_EQ(aSounds->mSoundFileNames[Ovra::LOGO_SOUND_ID], "Sound/quorvin");

    Ovra::TitleScreen* aTitle = aGame->mTitleScreen;
    ASSERT_NE(aTitle, nullptr);
    EXPECT_EQ(aTitle->mParent, aGame->mWidgetManager);
    EXPECT_EQ(aTitle->mLogoPhase.load(), 0);
    EXPECT_TRUE(aTitle->mContinueLink->mVisible);
    EXPECT_FALSE(aTitle->mContinueLink->mDisabled);
    EXPECT_DOUBLE_EQ(aGame->GetLoadingThreadProgress(), 1.0);

    // Destroying the game writes its settings back. InProgress returns to 0, so the next start
    // does not see a crash.
    aGame.reset();
    EXPECT_EQ(RegistryDword("InProgress"), 0);
    EXPECT_EQ(RegistryDword("MusicVolume"), 85);
    EXPECT_GE(RegistryDword("ScreenMode"), 0);
    EXPECT_EQ(RegistryDword("CustomCursors"), 1);
}
