// The presenter's widening of 16-bit R5G6B5 frames to X8R8G8B8 beside SDL's conversions and
// memcpy of the widened bytes, at 64 x 64, 256 x 256 and 800 x 600, in megapixels per second:
// our table alone, the whole present blit (table, then SDL_BlitScaled onto a window-like
// XRGB8888 surface), SDL_ConvertPixels and SDL_BlitSurface straight from RGB565.
//
//   build/release/bin/PresenterBench
#include "platform/ddraw/FrameConverter.h"
#include "platform/sdl/SdlPresenter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
struct Frame565
{
    int32_t mWidth;
    int32_t mHeight;
    std::vector<uint16_t> mPixels;
};

Frame565 MakeFrame(const benchmark::State& theState)
{
    // Width and height come from the benchmark's two arguments.
    Frame565 aFrame{static_cast<int32_t>(theState.range(0)), static_cast<int32_t>(theState.range(1)), {}};
    aFrame.mPixels.resize(static_cast<size_t>(aFrame.mWidth) * aFrame.mHeight);
    // A fixed seed gives every benchmark the same pixels at each size; each 32-bit draw is
    // truncated to its low 16 bits.
    std::mt19937 aRandom(565);
    for (uint16_t& aPixel : aFrame.mPixels)
        aPixel = static_cast<uint16_t>(aRandom());
    return aFrame;
}

void SetRate(benchmark::State& theState, const Frame565& theFrame)
{
    // Counts one frame's pixels per iteration; kIsRate turns the total into megapixels per second.
    theState.counters["MP/s"] = benchmark::Counter(static_cast<double>(theFrame.mWidth) * theFrame.mHeight *
                                                       static_cast<double>(theState.iterations()) / 1.0e6,
                                                   benchmark::Counter::kIsRate);
}

void Sizes(benchmark::internal::Benchmark* theBenchmark)
{
    // Each benchmark that applies this runs at 64 x 64, 256 x 256 and 800 x 600.
    theBenchmark->Args({64, 64})->Args({256, 256})->Args({800, 600});
}

void BM_PresenterConvert(benchmark::State& theState)
{
    Frame565 aFrame = MakeFrame(theState);
    std::vector<uint32_t> aTarget(aFrame.mPixels.size());
    platform::FrameConverter aConverter;
    for (auto _ : theState)
    {
        // Source pitch is two bytes a pixel and target pitch four, with R5G6B5's red, green and
        // blue masks.
        aConverter.Convert16(reinterpret_cast<const uint8_t*>(aFrame.mPixels.data()), aFrame.mWidth * 2,
                             reinterpret_cast<uint8_t*>(aTarget.data()), aFrame.mWidth * 4, aFrame.mWidth,
                             aFrame.mHeight, 0xF800, 0x07E0, 0x001F);
        benchmark::ClobberMemory();
    }
    SetRate(theState, aFrame);
}
BENCHMARK(BM_PresenterConvert)->Apply(Sizes);

void BM_PresenterBlitFrame(benchmark::State& theState)
{
    Frame565 aFrame = MakeFrame(theState);
    // SDL_PIXELFORMAT_RGB888 is SDL's 32-bit XRGB layout, the window-like target.
    SDL_Surface* aTarget =
        SDL_CreateRGBSurfaceWithFormat(0, aFrame.mWidth, aFrame.mHeight, 32, SDL_PIXELFORMAT_RGB888);
    platform::SdlPresenter aPresenter(nullptr);
    platform::DDFrame aDDFrame;
    aDDFrame.mPixels = reinterpret_cast<const uint8_t*>(aFrame.mPixels.data());
    aDDFrame.mWidth = aFrame.mWidth;
    aDDFrame.mHeight = aFrame.mHeight;
    aDDFrame.mPitch = aFrame.mWidth * 2;
    aDDFrame.mBitCount = 16;
    aDDFrame.mRedMask = 0xF800;
    aDDFrame.mGreenMask = 0x07E0;
    aDDFrame.mBlueMask = 0x001F;
    // The target rectangle covers the whole surface at the frame's own size.
    aDDFrame.mTarget = {0, 0, aFrame.mWidth, aFrame.mHeight};
    std::string anError;
    for (auto _ : theState)
    {
        // On failure the error is reported and the loop is left, as SkipWithError requires.
        if (!aPresenter.BlitFrame(aDDFrame, aTarget, &anError))
        {
            theState.SkipWithError(anError.c_str());
            break;
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(aTarget);
    SetRate(theState, aFrame);
}
BENCHMARK(BM_PresenterBlitFrame)->Apply(Sizes);

void BM_SDLConvertPixels(benchmark::State& theState)
{
    Frame565 aFrame = MakeFrame(theState);
    std::vector<uint32_t> aTarget(aFrame.mPixels.size());
    for (auto _ : theState)
    {
        // The whole frame is converted in one call, with the same pitches as the presenter's
        // table.
        SDL_ConvertPixels(aFrame.mWidth, aFrame.mHeight, SDL_PIXELFORMAT_RGB565, aFrame.mPixels.data(),
                          aFrame.mWidth * 2, SDL_PIXELFORMAT_RGB888, aTarget.data(), aFrame.mWidth * 4);
        benchmark::ClobberMemory();
    }
    SetRate(theState, aFrame);
}
BENCHMARK(BM_SDLConvertPixels)->Apply(Sizes);

void BM_SDLBlitSurface(benchmark::State& theState)
{
    Frame565 aFrame = MakeFrame(theState);
    // The source surface wraps the frame's pixels rather than allocating its own.
    SDL_Surface* aSource = SDL_CreateRGBSurfaceWithFormatFrom(
        aFrame.mPixels.data(), aFrame.mWidth, aFrame.mHeight, 16, aFrame.mWidth * 2, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* aTarget =
        SDL_CreateRGBSurfaceWithFormat(0, aFrame.mWidth, aFrame.mHeight, 32, SDL_PIXELFORMAT_RGB888);
    for (auto _ : theState)
    {
        // Null rectangles blit the whole source onto the whole target.
        SDL_BlitSurface(aSource, nullptr, aTarget, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(aTarget);
    SDL_FreeSurface(aSource);
    SetRate(theState, aFrame);
}
BENCHMARK(BM_SDLBlitSurface)->Apply(Sizes);

// memcpy over the widened frame's bytes.
void BM_Memcpy(benchmark::State& theState)
{
    // The frame is made only for its size; the copy moves pixels times 4 bytes, the widened
    // frame's size.
    Frame565 aFrame = MakeFrame(theState);
    std::vector<uint32_t> aSource(aFrame.mPixels.size(), 0x00123456);
    std::vector<uint32_t> aTarget(aSource.size());
    for (auto _ : theState)
    {
        std::memcpy(aTarget.data(), aSource.data(), aSource.size() * 4);
        benchmark::ClobberMemory();
    }
    SetRate(theState, aFrame);
}
BENCHMARK(BM_Memcpy)->Apply(Sizes);
} // namespace

BENCHMARK_MAIN();
