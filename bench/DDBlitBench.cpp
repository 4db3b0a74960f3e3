// The surface image's software blits onto R5G6B5 and X8R8G8B8 surfaces at 64 x 64,
// 256 x 256 and 800 x 600, in megapixels per second: run-length NormalBlt of a source with
// transparent, opaque and partial runs, the opaque copy, AdditiveBlt and the volatile path;
// beside pixman OVER and ADD, SDL_BlitSurface BLEND and ADD onto RGB565 and XRGB8888, and
// memcpy of the same bytes. The presenter's 565 widening is in PresenterBench.
// The stretches (2x up, nearest-sample and filtered) and the rotated blit, beside pixman
// transforms with nearest and bilinear filters and SDL_BlitScaled; rates count destination pixels.
//
//   build/release/bin/DDBlitBench
#include "bench/BenchDisplayHost.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/DisplayHost.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/ddraw/NullPresenter.h"
#include "platform/win32/Modules.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
using ovrabench::BenchHost;

enum Kind
{
    RUNS,   // transparent, opaque and partial runs
    OPAQUE, // opaque with transparent holes
    ADD,
    VOLATILE,
};

// A display on the given desktop format with a surface destination and an ARGB source.
struct Scene
{
    BenchHost mHost;
    std::unique_ptr<Ovra::DDInterface> mDisplay;
    std::unique_ptr<Ovra::DDImage> mDest;
    std::unique_ptr<Ovra::MemoryImage> mSource;
    int mWidth;
    int mHeight;

    Scene(platform::DesktopFormat theFormat, int theWidth, int theHeight, Kind theKind)
        : mWidth(theWidth), mHeight(theHeight)
    {
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule();
        platform::SetPresenterDriver("null");
        platform::OpenPresenter(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x300)), nullptr);
        platform::ForceDesktopFormat(theFormat);
        mDisplay = std::make_unique<Ovra::DDInterface>(&mHost);
        mHost.mDisplay = mDisplay.get();
        mDisplay->Init(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x300)), true);
        mDest = std::make_unique<Ovra::DDImage>(mDisplay.get());
        mDest->Create(theWidth, theHeight);
        mDest->ForceTransparencyMode(false, false);
        mDest->GetSurface();
        std::vector<uint32_t> aPixels(static_cast<size_t>(theWidth) * theHeight);
        std::mt19937 aRandom(106);
        for (size_t i = 0; i < aPixels.size(); i++)
        {
            const size_t x = i % static_cast<size_t>(theWidth);
            uint32_t anAlpha = 255;
            if (theKind == RUNS || theKind == VOLATILE)
                anAlpha = (x / 16) % 3 == 0 ? 0 : (x / 16) % 3 == 1 ? 255 : aRandom() & 0xFF;
            else if (theKind == OPAQUE)
                anAlpha = (x / 32) % 4 == 0 ? 0 : 255;
            aPixels[i] = (anAlpha << 24) | (aRandom() & 0xFFFFFF);
        }
        mSource = std::make_unique<Ovra::MemoryImage>(&mHost);
        mSource->SetBits(aPixels.data(), theWidth, theHeight, true);
        mSource->SetVolatile(theKind == VOLATILE);
    }

    ~Scene()
    {
        mSource.reset();
        mDest.reset();
        mDisplay.reset();
        platform::ResetDDrawStandIn();
    }
};

void SetRate(benchmark::State& theState, int theWidth, int theHeight)
{
    theState.counters["MP/s"] = benchmark::Counter(static_cast<double>(theWidth) * theHeight *
                                                       static_cast<double>(theState.iterations()) / 1.0e6,
                                                   benchmark::Counter::kIsRate);
}

void Sizes(benchmark::internal::Benchmark* theBenchmark)
{
    theBenchmark->Args({64, 64})->Args({256, 256})->Args({800, 600});
}

template <platform::DesktopFormat Format, Kind K> void BM_Blit(benchmark::State& theState)
{
    const int w = static_cast<int>(theState.range(0));
    const int h = static_cast<int>(theState.range(1));
    Scene aScene(Format, w, h, K);
    const Ovra::TRectangle<int> aRect(0, 0, w, h);
    for (auto _ : theState)
    {
        if (K == ADD)
            aScene.mDest->AdditiveBlt(aScene.mSource.get(), 0, 0, aRect, Ovra::Color::White);
        else
            aScene.mDest->NormalBlt(aScene.mSource.get(), 0, 0, aRect, Ovra::Color::White);
        benchmark::ClobberMemory();
    }
    SetRate(theState, w, h);
}

template <pixman_format_code_t Format, pixman_op_t Op> void BM_Pixman(benchmark::State& theState)
{
    const int w = static_cast<int>(theState.range(0));
    const int h = static_cast<int>(theState.range(1));
    std::vector<uint32_t> aSource(static_cast<size_t>(w) * h);
    std::mt19937 aRandom(106);
    for (uint32_t& aPixel : aSource)
        aPixel = aRandom();
    std::vector<uint32_t> aDest(static_cast<size_t>(w) * h);
    const int aDestStride = (PIXMAN_FORMAT_BPP(Format) / 8 * w + 3) / 4 * 4;
    pixman_image_t* aSrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, aSource.data(), w * 4);
    pixman_image_t* aDst = pixman_image_create_bits(Format, w, h, aDest.data(), aDestStride);
    for (auto _ : theState)
    {
        pixman_image_composite32(Op, aSrc, nullptr, aDst, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(aSrc);
    pixman_image_unref(aDst);
    SetRate(theState, w, h);
}

template <uint32_t DestFormat, SDL_BlendMode Mode> void BM_SDL(benchmark::State& theState)
{
    const int w = static_cast<int>(theState.range(0));
    const int h = static_cast<int>(theState.range(1));
    SDL_Surface* aSrc = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* aDst = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(DestFormat), DestFormat);
    std::mt19937 aRandom(106);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(aSrc->pixels) + y * aSrc->pitch)[x] = aRandom();
    SDL_SetSurfaceBlendMode(aSrc, Mode);
    for (auto _ : theState)
    {
        SDL_BlitSurface(aSrc, nullptr, aDst, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(aSrc);
    SDL_FreeSurface(aDst);
    SetRate(theState, w, h);
}

template <int Bytes> void BM_Memcpy(benchmark::State& theState)
{
    const int w = static_cast<int>(theState.range(0));
    const int h = static_cast<int>(theState.range(1));
    std::vector<uint8_t> aSource(static_cast<size_t>(w) * h * Bytes, 0x5A);
    std::vector<uint8_t> aDest(aSource.size());
    for (auto _ : theState)
    {
        std::memcpy(aDest.data(), aSource.data(), aSource.size());
        benchmark::ClobberMemory();
    }
    SetRate(theState, w, h);
}

enum StretchKind
{
    NEAREST,  // the nearest-sample loops
    FILTERED, // filtered into a temporary image, then the Blt slot
};

// Half the source stretched over the whole destination.
template <platform::DesktopFormat Format, StretchKind S> void BM_Stretch(benchmark::State& theState)
{
    const int w = static_cast<int>(theState.range(0));
    const int h = static_cast<int>(theState.range(1));
    Scene aScene(Format, w, h, RUNS);
    const Ovra::TRectangle<int> aRect(0, 0, w, h);
    const Ovra::TRectangle<int> aHalf(0, 0, w / 2, h / 2);
    for (auto _ : theState)
    {
        aScene.mDest->StretchBlt(aScene.mSource.get(), aRect, aHalf, aRect, Ovra::Color::White, 0,
                                 S == NEAREST);
        benchmark::ClobberMemory();
    }
    SetRate(theState, w, h);
}

constexpr double ROTATION = 0.3;

// Tinted: a colour other than white, through the tinted loops.
template <platform::DesktopFormat Format, bool Tinted = false> void BM_Rotate(benchmark::State& theState)
{
    const int w = static_cast<int>(theState.range(0));
    const int h = static_cast<int>(theState.range(1));
    Scene aScene(Format, w, h, RUNS);
    const Ovra::TRectangle<int> aRect(0, 0, w, h);
    for (auto _ : theState)
    {
        aScene.mDest->BltRotated(aScene.mSource.get(), 0, 0, aRect, aRect,
                                 Tinted ? Ovra::Color(200, 150, 100, 220) : Ovra::Color::White, 0, ROTATION,
                                 static_cast<float>(w) / 2, static_cast<float>(h) / 2);
        benchmark::ClobberMemory();
    }
    SetRate(theState, w, h);
}

enum TransformKind
{
    SCALE,  // 2x up, like BM_Stretch
    ROTATE, // about the centre, like BM_Rotate
};

template <pixman_format_code_t Format, pixman_filter_t Filter, TransformKind T>
void BM_PixmanStretchRotate(benchmark::State& theState)
{
    const int w = static_cast<int>(theState.range(0));
    const int h = static_cast<int>(theState.range(1));
    std::vector<uint32_t> aSource(static_cast<size_t>(w) * h);
    std::mt19937 aRandom(106);
    for (uint32_t& aPixel : aSource)
        aPixel = aRandom();
    std::vector<uint32_t> aDest(static_cast<size_t>(w) * h);
    const int aDestStride = (PIXMAN_FORMAT_BPP(Format) / 8 * w + 3) / 4 * 4;
    pixman_image_t* aSrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, aSource.data(), w * 4);
    pixman_image_t* aDst = pixman_image_create_bits(Format, w, h, aDest.data(), aDestStride);
    // The transform maps destination to source.
    pixman_f_transform aForward;
    pixman_f_transform_init_identity(&aForward);
    if (T == SCALE)
        pixman_f_transform_scale(&aForward, nullptr, 0.5, 0.5);
    else
    {
        pixman_f_transform_translate(&aForward, nullptr, -w / 2.0, -h / 2.0);
        pixman_f_transform_rotate(&aForward, nullptr, std::cos(ROTATION), std::sin(ROTATION));
        pixman_f_transform_translate(&aForward, nullptr, w / 2.0, h / 2.0);
    }
    pixman_transform aTransform;
    pixman_transform_from_pixman_f_transform(&aTransform, &aForward);
    pixman_image_set_transform(aSrc, &aTransform);
    pixman_image_set_filter(aSrc, Filter, nullptr, 0);
    for (auto _ : theState)
    {
        pixman_image_composite32(PIXMAN_OP_OVER, aSrc, nullptr, aDst, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(aSrc);
    pixman_image_unref(aDst);
    SetRate(theState, w, h);
}

// A half-size blended source scaled over the whole destination.
template <uint32_t DestFormat> void BM_SDLStretch(benchmark::State& theState)
{
    const int w = static_cast<int>(theState.range(0));
    const int h = static_cast<int>(theState.range(1));
    SDL_Surface* aSrc = SDL_CreateRGBSurfaceWithFormat(0, w / 2, h / 2, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* aDst = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(DestFormat), DestFormat);
    std::mt19937 aRandom(106);
    for (int y = 0; y < aSrc->h; y++)
        for (int x = 0; x < aSrc->w; x++)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(aSrc->pixels) + y * aSrc->pitch)[x] = aRandom();
    SDL_SetSurfaceBlendMode(aSrc, SDL_BLENDMODE_BLEND);
    for (auto _ : theState)
    {
        SDL_BlitScaled(aSrc, nullptr, aDst, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(aSrc);
    SDL_FreeSurface(aDst);
    SetRate(theState, w, h);
}

using platform::DesktopFormat;
BENCHMARK(BM_Stretch<DesktopFormat::R5G6B5, NEAREST>)->Apply(Sizes);
BENCHMARK(BM_Stretch<DesktopFormat::R5G6B5, FILTERED>)->Apply(Sizes);
BENCHMARK(BM_Rotate<DesktopFormat::R5G6B5>)->Apply(Sizes);
BENCHMARK(BM_Rotate<DesktopFormat::R5G6B5, true>)->Apply(Sizes);
BENCHMARK(BM_PixmanStretchRotate<PIXMAN_r5g6b5, PIXMAN_FILTER_NEAREST, SCALE>)->Apply(Sizes);
BENCHMARK(BM_PixmanStretchRotate<PIXMAN_r5g6b5, PIXMAN_FILTER_BILINEAR, SCALE>)->Apply(Sizes);
BENCHMARK(BM_PixmanStretchRotate<PIXMAN_r5g6b5, PIXMAN_FILTER_NEAREST, ROTATE>)->Apply(Sizes);
BENCHMARK(BM_PixmanStretchRotate<PIXMAN_r5g6b5, PIXMAN_FILTER_BILINEAR, ROTATE>)->Apply(Sizes);
BENCHMARK(BM_SDLStretch<SDL_PIXELFORMAT_RGB565>)->Apply(Sizes);
BENCHMARK(BM_Stretch<DesktopFormat::X8R8G8B8, NEAREST>)->Apply(Sizes);
BENCHMARK(BM_Stretch<DesktopFormat::X8R8G8B8, FILTERED>)->Apply(Sizes);
BENCHMARK(BM_Rotate<DesktopFormat::X8R8G8B8>)->Apply(Sizes);
BENCHMARK(BM_Rotate<DesktopFormat::X8R8G8B8, true>)->Apply(Sizes);
BENCHMARK(BM_PixmanStretchRotate<PIXMAN_x8r8g8b8, PIXMAN_FILTER_NEAREST, SCALE>)->Apply(Sizes);
BENCHMARK(BM_PixmanStretchRotate<PIXMAN_x8r8g8b8, PIXMAN_FILTER_BILINEAR, SCALE>)->Apply(Sizes);
BENCHMARK(BM_PixmanStretchRotate<PIXMAN_x8r8g8b8, PIXMAN_FILTER_NEAREST, ROTATE>)->Apply(Sizes);
BENCHMARK(BM_PixmanStretchRotate<PIXMAN_x8r8g8b8, PIXMAN_FILTER_BILINEAR, ROTATE>)->Apply(Sizes);
BENCHMARK(BM_SDLStretch<SDL_PIXELFORMAT_XRGB8888>)->Apply(Sizes);
BENCHMARK(BM_Blit<DesktopFormat::R5G6B5, RUNS>)->Apply(Sizes);
BENCHMARK(BM_Blit<DesktopFormat::R5G6B5, OPAQUE>)->Apply(Sizes);
BENCHMARK(BM_Blit<DesktopFormat::R5G6B5, ADD>)->Apply(Sizes);
BENCHMARK(BM_Blit<DesktopFormat::R5G6B5, VOLATILE>)->Apply(Sizes);
BENCHMARK(BM_Pixman<PIXMAN_r5g6b5, PIXMAN_OP_OVER>)->Apply(Sizes);
BENCHMARK(BM_Pixman<PIXMAN_r5g6b5, PIXMAN_OP_ADD>)->Apply(Sizes);
BENCHMARK(BM_SDL<SDL_PIXELFORMAT_RGB565, SDL_BLENDMODE_BLEND>)->Apply(Sizes);
BENCHMARK(BM_SDL<SDL_PIXELFORMAT_RGB565, SDL_BLENDMODE_ADD>)->Apply(Sizes);
BENCHMARK(BM_Memcpy<2>)->Apply(Sizes);
BENCHMARK(BM_Blit<DesktopFormat::X8R8G8B8, RUNS>)->Apply(Sizes);
BENCHMARK(BM_Blit<DesktopFormat::X8R8G8B8, OPAQUE>)->Apply(Sizes);
BENCHMARK(BM_Blit<DesktopFormat::X8R8G8B8, ADD>)->Apply(Sizes);
BENCHMARK(BM_Blit<DesktopFormat::X8R8G8B8, VOLATILE>)->Apply(Sizes);
BENCHMARK(BM_Pixman<PIXMAN_x8r8g8b8, PIXMAN_OP_OVER>)->Apply(Sizes);
BENCHMARK(BM_Pixman<PIXMAN_x8r8g8b8, PIXMAN_OP_ADD>)->Apply(Sizes);
BENCHMARK(BM_SDL<SDL_PIXELFORMAT_XRGB8888, SDL_BLENDMODE_BLEND>)->Apply(Sizes);
BENCHMARK(BM_SDL<SDL_PIXELFORMAT_XRGB8888, SDL_BLENDMODE_ADD>)->Apply(Sizes);
BENCHMARK(BM_Memcpy<4>)->Apply(Sizes);
} // namespace

BENCHMARK_MAIN();
