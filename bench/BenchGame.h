// The game's pieces the whole-screen benches share: a Board without screens and the
// application's images loaded as the loading procedure leaves them.
#pragma once

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/LoadingList.h"
#include "ovraappframework/display/DDImage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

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

// Whole frames a second, as the benches report their rates.
inline void SetFrames(benchmark::State& theState)
{
    theState.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(theState.iterations()), benchmark::Counter::kIsRate);
}

// memcpy of an 800 x 600 screen's bytes: the yardstick a frame is measured against.
template <int BytesPerPixel> void BM_Memcpy(benchmark::State& theState)
{
    std::vector<uint8_t> aFrom(static_cast<size_t>(800) * 600 * BytesPerPixel, 0x5A);
    std::vector<uint8_t> aTo(aFrom.size());
    for (auto _ : theState)
    {
        std::memcpy(aTo.data(), aFrom.data(), aFrom.size());
        benchmark::ClobberMemory();
    }
    SetFrames(theState);
}

// The benches' main: the sample data's folder (OVRA_SAMPLE_DATA, else the working one) is
// where the game's pictures are found.
inline int RunBenchmarks(int argc, char** argv)
{
    std::error_code anError;
    if (const char* aData = std::getenv("OVRA_SAMPLE_DATA"))
        std::filesystem::current_path(aData, anError);
    // Without the pictures every frame would draw next to nothing and be timed as if it drew.
    if (anError || !std::filesystem::exists("main.pak") || !std::filesystem::is_directory("images"))
    {
        std::fprintf(stderr,
                     "%s: no sample data in %s; run it in the build's sample-data folder or name one in "
                     "OVRA_SAMPLE_DATA\n",
                     argv[0],
                     std::getenv("OVRA_SAMPLE_DATA") ? std::getenv("OVRA_SAMPLE_DATA")
                                                     : "the working folder");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace ovrabench
