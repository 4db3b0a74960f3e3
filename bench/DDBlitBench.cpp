// The surface image's software blits onto R5G6B5 and X8R8G8B8 surfaces at 64 x 64,
// 256 x 256 and 800 x 600, in megapixels per second: run-length NormalBlt of a source with
// transparent, opaque and partial runs, the opaque copy, AdditiveBlt and the volatile path;
// beside pixman OVER and ADD, SDL_BlitSurface BLEND and ADD onto RGB565 and XRGB8888, and
// memcpy of the same bytes. The presenter's 565 widening is in PresenterBench. Every
// contender draws the same source pixels (premultiplied for pixman). The opaque fill runs
// beside memset and pixman_fill.
// The stretches (2x up, nearest-sample and filtered) and the rotated blit, beside pixman
// transforms with nearest and bilinear filters and SDL_BlitScaled; rates count destination pixels.
// The Pair benchmarks draw ours and pixman's turn about in one loop and report the ratio.
//
//   build/release/bin/DDBlitBench --benchmark_filter=Pair --benchmark_counters_tabular=true
#include "bench/BenchDisplayHost.h"
#include "bench/PairTiming.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/DisplayHost.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/ddraw/NullPresenter.h"
#include "platform/win32/Modules.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
using ovrabench::BenchHost;

// Picks the source pattern and the blit. BM_Blit calls AdditiveBlt for ADD, and Scene marks the
// source volatile for VOLATILE.
enum Kind
{
    RUNS,   // transparent, opaque and partial runs
    OPAQUE, // opaque with transparent holes
    ADD,
    VOLATILE,
};

// The source of every contender, as straight (not premultiplied) ARGB: columns of 16 in
// turn transparent, opaque and translucent (RUNS, VOLATILE), opaque with transparent
// columns (OPAQUE) or opaque throughout (ADD).
std::vector<uint32_t> SourcePixels(int theWidth, int theHeight, Kind theKind)
{
    std::vector<uint32_t> aPixels(static_cast<size_t>(theWidth) * theHeight);
    // A fixed seed, so every contender built with the same size and kind gets identical pixels.
    std::mt19937 aRandom(106);
    for (size_t i = 0; i < aPixels.size(); i++)
    {
        // For RUNS and VOLATILE, (x/16)%3 repeats every 48 columns: 0 to 15 transparent, 16 to 31
        // opaque, 32 to 47 random alpha 0 to 255. For OPAQUE, columns 0 to 31 of every 128 are
        // transparent. Translucent columns draw one extra random value, so colours differ between
        // kinds.
        const size_t x = i % static_cast<size_t>(theWidth);
        uint32_t anAlpha = 255;
        if (theKind == RUNS || theKind == VOLATILE)
            anAlpha = (x / 16) % 3 == 0 ? 0 : (x / 16) % 3 == 1 ? 255 : aRandom() & 0xFF;
        else if (theKind == OPAQUE)
            anAlpha = (x / 32) % 4 == 0 ? 0 : 255;
        // Alpha in the top byte, then 24 random colour bits.
        aPixels[i] = (anAlpha << 24) | (aRandom() & 0xFFFFFF);
    }
    return aPixels;
}

// The same pixels premultiplied, as pixman takes them: every channel at most its alpha.
std::vector<uint32_t> Premultiplied(const std::vector<uint32_t>& theBits)
{
    std::vector<uint32_t> aResult(theBits.size());
    for (size_t i = 0; i < theBits.size(); ++i)
    {
        const uint32_t anAlpha = theBits[i] >> 24;
        uint32_t aWord = anAlpha << 24;
        for (int aShift = 0; aShift < 24; aShift += 8)
            aWord |= ((((theBits[i] >> aShift) & 0xFF) * anAlpha + 127) / 255) << aShift;
        aResult[i] = aWord;
    }
    return aResult;
}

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
        // The same handle literal is passed to Init below.
        platform::OpenPresenter(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x300)), nullptr);
        platform::ForceDesktopFormat(theFormat);
        mDisplay = std::make_unique<Ovra::DDInterface>(&mHost);
        mHost.mDisplay = mDisplay.get();
        mDisplay->Init(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x300)), true);
        mDest = std::make_unique<Ovra::DDImage>(mDisplay.get());
        // The destination has the same size as the source, so each blit covers it exactly.
        mDest->Create(theWidth, theHeight);
        mDest->ForceTransparencyMode(false, false);
        // Called once during setup, before any timing starts.
        mDest->GetSurface();
        std::vector<uint32_t> aPixels = SourcePixels(theWidth, theHeight, theKind);
        mSource = std::make_unique<Ovra::MemoryImage>(&mHost);
        mSource->SetBits(aPixels.data(), theWidth, theHeight, true);
        // Only the VOLATILE kind marks the source volatile. Every other kind draws the same pixels
        // through the normal path.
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
    // Counts w*h pixels per iteration; kIsRate divides by elapsed seconds. A 64 x 64 blit over
    // 1000 iterations in 0.01 s gives 409.6 MP/s.
    theState.counters["MP/s"] = benchmark::Counter(static_cast<double>(theWidth) * theHeight *
                                                       static_cast<double>(theState.iterations()) / 1.0e6,
                                                   benchmark::Counter::kIsRate);
}

void Sizes(benchmark::internal::Benchmark* theBenchmark)
{
    // Each Args pair becomes range(0) as width and range(1) as height.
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
        // K is a template argument, so the choice of blit is fixed for each instantiation.
        if (K == ADD)
            aScene.mDest->AdditiveBlt(aScene.mSource.get(), 0, 0, aRect, Ovra::Color::White);
        else
            aScene.mDest->NormalBlt(aScene.mSource.get(), 0, 0, aRect, Ovra::Color::White);
        // ClobberMemory keeps the compiler from treating the destination writes as dead.
        benchmark::ClobberMemory();
    }
    SetRate(theState, w, h);
}

template <pixman_format_code_t Format, pixman_op_t Op, Kind K> void BM_Pixman(benchmark::State& theState)
{
    const int w = static_cast<int>(theState.range(0));
    const int h = static_cast<int>(theState.range(1));
    std::vector<uint32_t> aSource = Premultiplied(SourcePixels(w, h, K));
    std::vector<uint32_t> aDest(static_cast<size_t>(w) * h);
    // Row bytes rounded up to a multiple of 4. 565 at w = 64 gives 128, and w = 65 would give 132.
    // aDest holds w*h words, which covers this stride for either 16 or 32 bits per pixel.
    const int aDestStride = (PIXMAN_FORMAT_BPP(Format) / 8 * w + 3) / 4 * 4;
    // The source stride is w*4 because the premultiplied words are packed with no padding.
    pixman_image_t* aSrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, aSource.data(), w * 4);
    pixman_image_t* aDst = pixman_image_create_bits(Format, w, h, aDest.data(), aDestStride);
    for (auto _ : theState)
    {
        // No mask and every offset zero, so the whole w x h source composites onto the whole
        // destination.
        pixman_image_composite32(Op, aSrc, nullptr, aDst, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(aSrc);
    pixman_image_unref(aDst);
    SetRate(theState, w, h);
}

template <uint32_t DestFormat, SDL_BlendMode Mode, Kind K> void BM_SDL(benchmark::State& theState)
{
    const int w = static_cast<int>(theState.range(0));
    const int h = static_cast<int>(theState.range(1));
    // Each surface is created for its own format; the source is always ARGB8888.
    SDL_Surface* aSrc = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* aDst = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(DestFormat), DestFormat);
    const std::vector<uint32_t> aPixels = SourcePixels(w, h, K);
    // Copies row by row because the surface pitch need not equal w*4. SDL gets the straight
    // pixels, not the premultiplied ones.
    for (int y = 0; y < h; y++)
        std::memcpy(static_cast<uint8_t*>(aSrc->pixels) + y * aSrc->pitch, aPixels.data() + size_t(y) * w,
                    size_t(w) * 4);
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
    // Bytes is the destination pixel size, 2 or 4, so the copy moves as many bytes as one
    // destination frame.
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
    // The top-left quarter of the source. At 800 x 600 that is 400 x 300, drawn at 2x.
    const Ovra::TRectangle<int> aHalf(0, 0, w / 2, h / 2);
    for (auto _ : theState)
    {
        // The last argument is true only for NEAREST; FILTERED passes false.
        aScene.mDest->StretchBlt(aScene.mSource.get(), aRect, aHalf, aRect, Ovra::Color::White, 0,
                                 S == NEAREST);
        benchmark::ClobberMemory();
    }
    SetRate(theState, w, h);
}

// Radians, shared by BltRotated and the pixman rotation so both turn by the same angle.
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
        // Rotated about the destination centre. The tinted case passes (200, 150, 100, 220)
        // instead of white.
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
    std::vector<uint32_t> aSource = Premultiplied(SourcePixels(w, h, RUNS));
    std::vector<uint32_t> aDest(static_cast<size_t>(w) * h);
    const int aDestStride = (PIXMAN_FORMAT_BPP(Format) / 8 * w + 3) / 4 * 4;
    pixman_image_t* aSrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, aSource.data(), w * 4);
    pixman_image_t* aDst = pixman_image_create_bits(Format, w, h, aDest.data(), aDestStride);
    // The transform maps destination to source.
    pixman_f_transform aForward;
    pixman_f_transform_init_identity(&aForward);
    // Scaling by 0.5 makes destination pixel (x, y) sample source (x/2, y/2). An 800 x 600
    // destination reads the 400 x 300 top-left quarter, the same part BM_Stretch draws.
    if (T == SCALE)
        pixman_f_transform_scale(&aForward, nullptr, 0.5, 0.5);
    else
    {
        // Each call multiplies onto the transform built so far. A destination point is moved so
        // the centre is at the origin, rotated, and then moved back, which turns it about the
        // centre.
        pixman_f_transform_translate(&aForward, nullptr, -w / 2.0, -h / 2.0);
        pixman_f_transform_rotate(&aForward, nullptr, std::cos(ROTATION), std::sin(ROTATION));
        pixman_f_transform_translate(&aForward, nullptr, w / 2.0, h / 2.0);
    }
    pixman_transform aTransform;
    // Converts the double matrix to pixman's fixed-point form before it is set on the source.
    pixman_transform_from_pixman_f_transform(&aTransform, &aForward);
    pixman_image_set_transform(aSrc, &aTransform);
    // The filter and transform sit on the source image, so each composite below resamples through
    // them.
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
    // The half of ours that is stretched.
    const std::vector<uint32_t> aPixels = SourcePixels(w, h, RUNS);
    for (int y = 0; y < aSrc->h; y++)
        std::memcpy(static_cast<uint8_t*>(aSrc->pixels) + y * aSrc->pitch, aPixels.data() + size_t(y) * w,
                    size_t(aSrc->w) * 4);
    // Passing nullptr rectangles to BlitScaled stretches the whole half-size source over the whole
    // destination.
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

// Pairs: ours and the peer drawn turn about (PairTiming.h) --------------------------------

enum PairKind
{
    PAIR_RUNS,     // NormalBlt of RUNS against pixman OVER
    PAIR_ADD,      // AdditiveBlt against pixman ADD
    PAIR_VOLATILE, // the volatile NormalBlt against pixman OVER
    PAIR_NEAREST,  // 2x nearest stretch against a pixman NEAREST transform
    PAIR_FILTERED, // 2x filtered stretch against a pixman BILINEAR transform
    PAIR_FILL,     // opaque NormalFillRect against pixman_fill
};

// ADD and VOLATILE keep their own source kinds. Every other pair, the stretches and the fill
// included, uses RUNS.
Kind SourceKindOf(PairKind thePair)
{
    return thePair == PAIR_ADD ? ADD : thePair == PAIR_VOLATILE ? VOLATILE : RUNS;
}

// One contender: what it owns and one draw.
struct Contender
{
    std::shared_ptr<void> mKeep;
    std::function<void()> mDraw;
};

template <platform::DesktopFormat Format> Contender OursFor(PairKind thePair, int w, int h)
{
    // The draw lambdas capture only the raw pointer, so the returned Contender must keep aScene
    // alive as long as mDraw is used.
    auto aScene = std::make_shared<Scene>(Format, w, h, SourceKindOf(thePair));
    Scene* s = aScene.get();
    const Ovra::TRectangle<int> aRect(0, 0, w, h);
    const Ovra::TRectangle<int> aHalf(0, 0, w / 2, h / 2);
    std::function<void()> aDraw;
    switch (thePair)
    {
    case PAIR_RUNS:
    case PAIR_VOLATILE:
        aDraw = [=]() { s->mDest->NormalBlt(s->mSource.get(), 0, 0, aRect, Ovra::Color::White); };
        break;
    case PAIR_ADD:
        aDraw = [=]() { s->mDest->AdditiveBlt(s->mSource.get(), 0, 0, aRect, Ovra::Color::White); };
        break;
    case PAIR_NEAREST:
    case PAIR_FILTERED:
    {
        // True only for PAIR_NEAREST, so PAIR_FILTERED passes false, as BM_Stretch does.
        const bool isFast = thePair == PAIR_NEAREST;
        aDraw = [=]()
        { s->mDest->StretchBlt(s->mSource.get(), aRect, aHalf, aRect, Ovra::Color::White, 0, isFast); };
        break;
    }
    case PAIR_FILL:
        // The same fill colour as BM_Fill.
        aDraw = [=]() { s->mDest->NormalFillRect(aRect, Ovra::Color(0x30, 0x40, 0x50)); };
        break;
    }
    return {aScene, aDraw};
}

template <pixman_format_code_t Format> Contender PixmanFor(PairKind thePair, int w, int h)
{
    struct Images
    {
        std::vector<uint32_t> mSource, mDest;
        pixman_image_t* mSrc = nullptr;
        pixman_image_t* mDst = nullptr;
        // The destructor body runs before the members are destroyed, so both pixman images are
        // unreferenced while their vectors still hold the pixels.
        ~Images()
        {
            if (mSrc != nullptr)
                pixman_image_unref(mSrc);
            if (mDst != nullptr)
                pixman_image_unref(mDst);
        }
    };
    auto anImages = std::make_shared<Images>();
    Images* i = anImages.get();
    i->mSource = Premultiplied(SourcePixels(w, h, SourceKindOf(thePair)));
    // The destination starts zeroed. It holds w*h words, which is enough for the 16-bit or 32-bit
    // stride below.
    i->mDest.assign(static_cast<size_t>(w) * h, 0);
    const int aDestStride = (PIXMAN_FORMAT_BPP(Format) / 8 * w + 3) / 4 * 4;
    i->mSrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, i->mSource.data(), w * 4);
    i->mDst = pixman_image_create_bits(Format, w, h, i->mDest.data(), aDestStride);
    // The same 0.5 scale as BM_PixmanStretchRotate's SCALE case, so the stretch pairs read the
    // same quarter of the source as ours.
    if (thePair == PAIR_NEAREST || thePair == PAIR_FILTERED)
    {
        pixman_f_transform aForward;
        pixman_f_transform_init_identity(&aForward);
        pixman_f_transform_scale(&aForward, nullptr, 0.5, 0.5);
        pixman_transform aTransform;
        pixman_transform_from_pixman_f_transform(&aTransform, &aForward);
        pixman_image_set_transform(i->mSrc, &aTransform);
        pixman_image_set_filter(
            i->mSrc, thePair == PAIR_NEAREST ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    std::function<void()> aDraw;
    if (thePair == PAIR_FILL)
    {
        const int aBpp = PIXMAN_FORMAT_BPP(Format);
        const uint32_t aValue = aBpp == 16 ? 0x3A0Au : 0x00304050u;
        // pixman_fill takes its stride in 32-bit words, hence aDestStride/4. For 565 at w = 64
        // that is 128 bytes, or 32 words.
        aDraw = [=]() { pixman_fill(i->mDest.data(), aDestStride / 4, aBpp, 0, 0, w, h, aValue); };
    }
    else
    {
        // Every non-fill pair composites with OVER, except PAIR_ADD, which uses ADD.
        const pixman_op_t anOp = thePair == PAIR_ADD ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
        aDraw = [=]() { pixman_image_composite32(anOp, i->mSrc, nullptr, i->mDst, 0, 0, 0, 0, 0, 0, w, h); };
    }
    return {anImages, aDraw};
}

template <platform::DesktopFormat Format, pixman_format_code_t PixmanFormat, PairKind P>
void BM_Pair(benchmark::State& theState)
{
    const int w = static_cast<int>(theState.range(0));
    const int h = static_cast<int>(theState.range(1));
    // Both contenders are built from the same PairKind and size, so they draw the same source
    // before timing starts.
    const Contender anOurs = OursFor<Format>(P, w, h), aPeer = PixmanFor<PixmanFormat>(P, w, h);
    // w*h destination pixels are counted per draw.
    ovrabench::RunPairTimed(theState, anOurs.mDraw, aPeer.mDraw, double(w) * h);
}

// A 1-pixel opaque fill of the whole destination, beside memset of its bytes.
template <platform::DesktopFormat Format> void BM_Fill(benchmark::State& theState)
{
    const int w = static_cast<int>(theState.range(0));
    const int h = static_cast<int>(theState.range(1));
    Scene aScene(Format, w, h, RUNS);
    const Ovra::TRectangle<int> aRect(0, 0, w, h);
    for (auto _ : theState)
    {
        // The same colour as the fill pair, drawn once per iteration over the whole destination.
        aScene.mDest->NormalFillRect(aRect, Ovra::Color(0x30, 0x40, 0x50));
        benchmark::ClobberMemory();
    }
    SetRate(theState, w, h);
}

template <int Bytes> void BM_Memset(benchmark::State& theState)
{
    const int w = static_cast<int>(theState.range(0));
    const int h = static_cast<int>(theState.range(1));
    std::vector<uint8_t> aDest(static_cast<size_t>(w) * h * Bytes);
    for (auto _ : theState)
    {
        // Bytes matches the destination pixel size: 2 beside the R5G6B5 fill and 4 beside the
        // X8R8G8B8 fill.
        std::memset(aDest.data(), 0x5A, aDest.size());
        benchmark::ClobberMemory();
    }
    SetRate(theState, w, h);
}

using platform::DesktopFormat;
// Registers the six pair kinds for one format pair, each at the three sizes from Sizes.
#define OVRA_PAIRS(Format, PixmanFormat)                                                                     \
    BENCHMARK(BM_Pair<DesktopFormat::Format, PixmanFormat, PAIR_RUNS>)->Apply(Sizes);                        \
    BENCHMARK(BM_Pair<DesktopFormat::Format, PixmanFormat, PAIR_ADD>)->Apply(Sizes);                         \
    BENCHMARK(BM_Pair<DesktopFormat::Format, PixmanFormat, PAIR_VOLATILE>)->Apply(Sizes);                    \
    BENCHMARK(BM_Pair<DesktopFormat::Format, PixmanFormat, PAIR_NEAREST>)->Apply(Sizes);                     \
    BENCHMARK(BM_Pair<DesktopFormat::Format, PixmanFormat, PAIR_FILTERED>)->Apply(Sizes);                    \
    BENCHMARK(BM_Pair<DesktopFormat::Format, PixmanFormat, PAIR_FILL>)->Apply(Sizes)
OVRA_PAIRS(R5G6B5, PIXMAN_r5g6b5);
OVRA_PAIRS(X8R8G8B8, PIXMAN_x8r8g8b8);
#undef OVRA_PAIRS
// Each of ours is registered next to its reference, so they run one after another.
BENCHMARK(BM_Fill<DesktopFormat::R5G6B5>)->Apply(Sizes);
BENCHMARK(BM_Memset<2>)->Apply(Sizes);
BENCHMARK(BM_Fill<DesktopFormat::X8R8G8B8>)->Apply(Sizes);
BENCHMARK(BM_Memset<4>)->Apply(Sizes);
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
// R5G6B5 blits first, followed by pixman, SDL and memcpy on the 565 destination.
BENCHMARK(BM_Blit<DesktopFormat::R5G6B5, RUNS>)->Apply(Sizes);
BENCHMARK(BM_Blit<DesktopFormat::R5G6B5, OPAQUE>)->Apply(Sizes);
BENCHMARK(BM_Blit<DesktopFormat::R5G6B5, ADD>)->Apply(Sizes);
BENCHMARK(BM_Blit<DesktopFormat::R5G6B5, VOLATILE>)->Apply(Sizes);
BENCHMARK(BM_Pixman<PIXMAN_r5g6b5, PIXMAN_OP_OVER, RUNS>)->Apply(Sizes);
BENCHMARK(BM_Pixman<PIXMAN_r5g6b5, PIXMAN_OP_ADD, ADD>)->Apply(Sizes);
BENCHMARK(BM_SDL<SDL_PIXELFORMAT_RGB565, SDL_BLENDMODE_BLEND, RUNS>)->Apply(Sizes);
BENCHMARK(BM_SDL<SDL_PIXELFORMAT_RGB565, SDL_BLENDMODE_ADD, ADD>)->Apply(Sizes);
BENCHMARK(BM_Memcpy<2>)->Apply(Sizes);
// The same set repeated on X8R8G8B8 destinations.
BENCHMARK(BM_Blit<DesktopFormat::X8R8G8B8, RUNS>)->Apply(Sizes);
BENCHMARK(BM_Blit<DesktopFormat::X8R8G8B8, OPAQUE>)->Apply(Sizes);
BENCHMARK(BM_Blit<DesktopFormat::X8R8G8B8, ADD>)->Apply(Sizes);
BENCHMARK(BM_Blit<DesktopFormat::X8R8G8B8, VOLATILE>)->Apply(Sizes);
BENCHMARK(BM_Pixman<PIXMAN_x8r8g8b8, PIXMAN_OP_OVER, RUNS>)->Apply(Sizes);
BENCHMARK(BM_Pixman<PIXMAN_x8r8g8b8, PIXMAN_OP_ADD, ADD>)->Apply(Sizes);
BENCHMARK(BM_SDL<SDL_PIXELFORMAT_XRGB8888, SDL_BLENDMODE_BLEND, RUNS>)->Apply(Sizes);
BENCHMARK(BM_SDL<SDL_PIXELFORMAT_XRGB8888, SDL_BLENDMODE_ADD, ADD>)->Apply(Sizes);
BENCHMARK(BM_Memcpy<4>)->Apply(Sizes);
} // namespace

BENCHMARK_MAIN();
