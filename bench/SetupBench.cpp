// One Draw of the store set-up page on the sample data (England, three items placed: a bed, the
// waiting area and a floor spot), onto 800 x 600 R5G6B5 and X8R8G8B8 screen images (null
// presenter), in 2-D with fast stretch, the surface locked once per frame. Each frame is timed
// three ways: the page under the list (backdrop, tabs, the reduced floor with its items) copied
// from the kept pixels (as the page runs), drawn anew and kept (the frame after a change), and
// drawn without keeping. Beside it in the same run: pixman's
// bilinear scaling of an 800 x 600 picture to 480 x 360 (the preview's size) and memcpy of the
// screen's bytes, alone and paired with each frame ("memcpys": the frame's time in memcpys of the
// screen, both timed in turn in one loop). Rates are frames per second.
//
//   cd build/release/sample-data && ../bin/SetupBench
// (the sample data's folder is the working directory; OVRA_SAMPLE_DATA names another one)
#include "bench/BenchDisplayHost.h"
#include "bench/BenchGame.h"
#include "bench/PairTiming.h"
#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/LoadingList.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/FXObject.h"
#include "brisklet/views/ItemSetupView.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/graphics/Graphics.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/ddraw/NullPresenter.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;

using ovrabench::BenchBoard;
using ovrabench::BenchHost;
using ovrabench::BM_Memcpy;
using ovrabench::LoadImages;
using ovrabench::SetFrames;

// The display, the application with its images, England's stage on its set-up page with three
// items placed. Kept for the process's life, as the application's teardown expects the program.
struct Scene
{
    BenchHost mHost;
    Ovra::DDInterface* mDisplay = nullptr;
    Ovra::GameApp* mApp = nullptr;
    BenchBoard* mBoard = nullptr;
    StageManagement::EnglandStage* mStage = nullptr;

    explicit Scene(platform::DesktopFormat theFormat)
    {
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule();
        platform::SetPresenterDriver("null");
        platform::OpenPresenter(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x300)), nullptr);
        platform::ForceDesktopFormat(theFormat);
        mDisplay = new Ovra::DDInterface(&mHost);
        mHost.mDisplay = mDisplay;
        mDisplay->Init(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x300)), true);
        mApp = new Ovra::GameApp();
        mApp->mDDInterface = mDisplay;
        LoadImages(*mApp);
        mBoard = new BenchBoard(mApp);
        mStage = new StageManagement::EnglandStage();
        mStage->Init(mApp, mBoard);
        mApp->mUser = new User(mApp, &mApp->mImageCache);
        mStage->StartMission(1);
        mStage->Load();
        User* aUser = mApp->mUser;
        for (RewardItem& anItem : aUser->mRewardItems)
            anItem.mAvailable = false;
        aUser->mTutorialShown[3] = 1;
        ViewManagement::ItemSetupView* aView = mStage->mItemSetupView;
        aView->Activate();
        for (std::vector<RewardItem*>* aList : {&aView->mBedList, &aView->mChairList, &aView->mFloorList})
        {
            aView->mCategory = aList == &aView->mBedList     ? ViewManagement::ItemSetupView::BEDS_TAB
                               : aList == &aView->mChairList ? ViewManagement::ItemSetupView::CHAIRS_TAB
                                                             : ViewManagement::ItemSetupView::FLOOR_TAB;
            aView->mListCount = static_cast<int>(aList->size());
            aView->mListScroll = 0;
            aView->MouseDown(590, 140, 1);
            aView->MouseUp(1, 0, 0);
        }
        // A steady page: no placement effects left playing.
        aView->mFXObjects->Clear();
        aView->mCategory = ViewManagement::ItemSetupView::BEDS_TAB;
        aView->mListCount = static_cast<int>(aView->mBedList.size());
    }
};

template <platform::DesktopFormat Format> Scene* SceneOf()
{
    static Scene* aScene = new Scene(Format);
    return aScene;
}

enum class Page
{
    KEPT,  // the page under the list copied from the kept pixels
    ANEW,  // drawn anew and kept: the frame after a change
    PLAIN, // drawn, nothing kept
};

void DrawFrame(Scene* theScene, Page thePage)
{
    ViewManagement::ItemSetupView* aView = theScene->mStage->mItemSetupView;
    Ovra::DDImage* aScreen = theScene->mDisplay->GetScreenImage();
    aView->mStill.mEnabled = thePage != Page::PLAIN;
    if (thePage == Page::ANEW)
        aView->mStill.Drop();
    const bool isLocked = aScreen->LockSurface();
    Ovra::Graphics g(aScreen);
    g.SetFastStretch(true);
    g.SetLinearFilter(false);
    aView->Draw(&g);
    if (isLocked)
        aScreen->UnlockSurface();
}

template <platform::DesktopFormat Format, Page ThePage> void BM_Setup(benchmark::State& theState)
{
    Scene* aScene = SceneOf<Format>();
    DrawFrame(aScene, ThePage);
    const int aCopies = aScene->mStage->mItemSetupView->mStill.mCopies;
    for (auto _ : theState)
    {
        DrawFrame(aScene, ThePage);
        benchmark::ClobberMemory();
    }
    SetFrames(theState);
    // The share of frames that copied the kept page.
    theState.counters["copied"] =
        static_cast<double>(aScene->mStage->mItemSetupView->mStill.mCopies - aCopies) /
        static_cast<double>(theState.iterations());
    theState.counters["placed"] = static_cast<double>(aScene->mApp->mUser->mPlacedEquipment.size());
}

// The frame and a memcpy of the screen's bytes in turn.
template <platform::DesktopFormat Format, Page ThePage> void BM_SetupVsMemcpy(benchmark::State& theState)
{
    constexpr size_t BYTES = Format == platform::DesktopFormat::R5G6B5 ? 2 : 4;
    Scene* aScene = SceneOf<Format>();
    DrawFrame(aScene, ThePage);
    std::vector<uint8_t> aFrom(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * BYTES, 0x5A);
    std::vector<uint8_t> aTo(aFrom.size());
    ovrabench::RunPairTimed(
        theState, [&] { DrawFrame(aScene, ThePage); },
        [&] { std::memcpy(aTo.data(), aFrom.data(), aFrom.size()); }, SCREEN_WIDTH * SCREEN_HEIGHT);
    theState.counters["memcpys"] = 1.0 / theState.counters["ratio"];
}

void BM_PixmanBilinearScale(benchmark::State& theState)
{
    std::vector<uint32_t> aFrom(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    for (size_t i = 0; i < aFrom.size(); ++i)
        aFrom[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    std::vector<uint32_t> aTo(480 * 360);
    pixman_image_t* aSrc = pixman_image_create_bits(PIXMAN_x8r8g8b8, SCREEN_WIDTH, SCREEN_HEIGHT,
                                                    aFrom.data(), SCREEN_WIDTH * 4);
    pixman_image_t* aDst = pixman_image_create_bits(PIXMAN_x8r8g8b8, 480, 360, aTo.data(), 480 * 4);
    pixman_transform_t aTransform;
    pixman_transform_init_scale(&aTransform, pixman_double_to_fixed(800.0 / 480.0),
                                pixman_double_to_fixed(600.0 / 360.0));
    pixman_image_set_transform(aSrc, &aTransform);
    pixman_image_set_filter(aSrc, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : theState)
    {
        pixman_image_composite32(PIXMAN_OP_SRC, aSrc, nullptr, aDst, 0, 0, 0, 0, 0, 0, 480, 360);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(aSrc);
    pixman_image_unref(aDst);
    SetFrames(theState);
}

} // namespace

using platform::DesktopFormat;
BENCHMARK(BM_Setup<DesktopFormat::R5G6B5, Page::KEPT>);
BENCHMARK(BM_Setup<DesktopFormat::R5G6B5, Page::ANEW>);
BENCHMARK(BM_Setup<DesktopFormat::R5G6B5, Page::PLAIN>);
BENCHMARK(BM_Memcpy<2>);
BENCHMARK(BM_SetupVsMemcpy<DesktopFormat::R5G6B5, Page::KEPT>);
BENCHMARK(BM_SetupVsMemcpy<DesktopFormat::R5G6B5, Page::ANEW>);
BENCHMARK(BM_SetupVsMemcpy<DesktopFormat::R5G6B5, Page::PLAIN>);
BENCHMARK(BM_Setup<DesktopFormat::X8R8G8B8, Page::KEPT>);
BENCHMARK(BM_Setup<DesktopFormat::X8R8G8B8, Page::ANEW>);
BENCHMARK(BM_Setup<DesktopFormat::X8R8G8B8, Page::PLAIN>);
BENCHMARK(BM_Memcpy<4>);
BENCHMARK(BM_SetupVsMemcpy<DesktopFormat::X8R8G8B8, Page::KEPT>);
BENCHMARK(BM_SetupVsMemcpy<DesktopFormat::X8R8G8B8, Page::PLAIN>);
BENCHMARK(BM_PixmanBilinearScale);

int main(int argc, char** argv)
{
    return ovrabench::RunBenchmarks(argc, argv);
}
