// Particle drawing in 2-D onto 800 x 600 R5G6B5 and X8R8G8B8 screen images (null presenter),
// with the context as the screen draw sets it up without 3-D: fast stretch, the surface locked
// once per frame. Two loads: a full pool of 500 and the day-end burst at its peak, each drawn
// additively (stretched quads) and normally (turned and scaled through the matrix blit).
// Beside them in the same run: pixman compositing the same tinted, scaled quads (ADD and OVER;
// each particle's tint mask and transform made before the timing, as ours has its colours at
// hand) and memcpy of the screen's bytes. Rates are frames per second.
//
//   build/release/bin/ParticleBench
#include "bench/BenchDisplayHost.h"
#include "brisklet/views/ParticleRandom.h"
#include "brisklet/views/ParticleSystem.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/DisplayHost.h"
#include "ovraappframework/graphics/Graphics.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/ddraw/NullPresenter.h"
#include "platform/win32/Modules.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
using ViewManagement::ParticleParams;
using ViewManagement::ParticleSystem;

constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;
// Side of the square sprite; both the pixman transform and the centre used by SpritePixels depend
// on it.
constexpr int SPRITE_SIZE = 32;

using ovrabench::BenchHost;

// A soft disc: opaque in the middle, fading to its rim.
std::vector<uint32_t> SpritePixels()
{
    std::vector<uint32_t> aPixels(SPRITE_SIZE * SPRITE_SIZE);
    for (int y = 0; y < SPRITE_SIZE; y++)
        for (int x = 0; x < SPRITE_SIZE; x++)
        {
            // Distance from the pixel centre to the sprite centre at (16, 16).
            const double aDistance = std::hypot(x + 0.5 - SPRITE_SIZE / 2.0, y + 0.5 - SPRITE_SIZE / 2.0);
            // Alpha falls linearly from 1 at the centre to 0 at radius 16; a distance of 8 gives
            // 0.5, stored as 127.
            const double anAlpha = std::clamp(1.0 - aDistance / (SPRITE_SIZE / 2.0), 0.0, 1.0);
            // Colour is not premultiplied here; BM_Pixman premultiplies its own copy before
            // compositing.
            aPixels[y * SPRITE_SIZE + x] = (static_cast<uint32_t>(anAlpha * 255.0) << 24) | 0xFFE0A0;
        }
    return aPixels;
}

// The day-end burst's values.
ParticleParams BurstParams()
{
    ParticleParams p;
    p.mEmission = 200;
    p.mLifetime = 0.5f;
    p.mParticleLifeMin = 0.3f;
    p.mParticleLifeMax = 0.6f;
    // A spread of a full turn in radians.
    p.mSpread = 2.0f * 3.14159265f;
    p.mSpeedMin = 1.0f;
    p.mSpeedMax = 3.0f;
    p.mSizeStart = 0.8f;
    p.mSizeEnd = 0.2f;
    p.mSpinEnd = 4.0f;
    p.mColorStart = ViewManagement::ParticleColor(1.0f, 0.9f, 0.4f, 1.0f);
    p.mColorEnd = ViewManagement::ParticleColor(1.0f, 0.5f, 0.1f, 0.0f);
    p.mColorVar = 0.2f;
    return p;
}

enum Load
{
    FULL_POOL,
    BURST_PEAK,
};

// Fills theSystem with the load's particles.
void MakeLoad(ParticleSystem& theSystem, Load theLoad)
{
    if (theLoad == BURST_PEAK)
    {
        // A first run finds the step with the most particles, a second stops there.
        int aPeakStep = 0;
        // Each pass seeds the particle random source with 106 and restarts the system at the
        // screen centre, so both passes start alike and pass 1 repeats pass 0's steps.
        for (int aPass = 0; aPass < 2; aPass++)
        {
            ViewManagement::ParticleRandomSeed(106);
            theSystem.Stop(true);
            theSystem.FireAt(SCREEN_WIDTH / 2.0f, SCREEN_HEIGHT / 2.0f);
            int aPeak = 0;
            // Pass 0 runs 100 steps of 0.01; the first step that reaches the highest alive count
            // wins ties, and if none is alive aPeakStep stays 0 and pass 1 runs no steps.
            for (int aStep = 1; aStep <= (aPass == 0 ? 100 : aPeakStep); aStep++)
            {
                theSystem.Update(0.01f);
                if (aPass == 0 && theSystem.GetParticlesAlive() > aPeak)
                {
                    aPeak = theSystem.GetParticlesAlive();
                    aPeakStep = aStep;
                }
            }
        }
        return;
    }
    // A fixed seed gives the same full pool on every run, in both BM_Particles and BM_Pixman.
    std::mt19937 aRandom(500);
    std::uniform_real_distribution<float> aUnit(0.0f, 1.0f);
    // The pool is filled by writing the alive count and every particle slot directly, without
    // emitting.
    theSystem.mParticlesAlive = ParticleSystem::MAX_PARTICLES;
    for (ViewManagement::Particle& aParticle : theSystem.mParticles)
    {
        // Each slot gets a location anywhere on screen, size 0.5 to 1.5, spin 0 to 4, age 0.1 to
        // 0.5 of a lifetime of 1, and alpha 0.3 to 1.
        aParticle.mLocation =
            ViewManagement::ParticleVector(aUnit(aRandom) * SCREEN_WIDTH, aUnit(aRandom) * SCREEN_HEIGHT);
        aParticle.mSize = 0.5f + aUnit(aRandom);
        aParticle.mSpin = aUnit(aRandom) * 4.0f;
        aParticle.mAge = 0.1f + aUnit(aRandom) * 0.4f;
        aParticle.mLifetime = 1.0f;
        aParticle.mColor =
            ViewManagement::ParticleColor(1.0f, aUnit(aRandom), 0.5f, 0.3f + 0.7f * aUnit(aRandom));
    }
}

// Owns everything one BM_Particles run draws with: host, display, sprite image and particle
// system.
struct Scene
{
    BenchHost mHost;
    std::unique_ptr<Ovra::DDInterface> mDisplay;
    std::unique_ptr<Ovra::MemoryImage> mSprite;
    std::unique_ptr<ParticleSystem> mSystem;

    Scene(platform::DesktopFormat theFormat, Load theLoad, bool theAdditive)
    {
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule();
        platform::SetPresenterDriver("null");
        platform::OpenPresenter(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x300)), nullptr);
        // The desktop format is forced before Init, so the display is initialised under the format
        // this benchmark asks for.
        platform::ForceDesktopFormat(theFormat);
        mDisplay = std::make_unique<Ovra::DDInterface>(&mHost);
        mHost.mDisplay = mDisplay.get();
        mDisplay->Init(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x300)), true);
        std::vector<uint32_t> aPixels = SpritePixels();
        mSprite = std::make_unique<Ovra::MemoryImage>(&mHost);
        mSprite->SetBits(aPixels.data(), SPRITE_SIZE, SPRITE_SIZE, true);
        // Burst values with the sprite as the particle image, computed once by an immediately
        // called lambda.
        const ParticleParams aParams = [this]
        {
            ParticleParams p = BurstParams();
            p.mImage = mSprite.get();
            return p;
        }();
        // Made as the game makes them, from a file, which registers the triangle fillers; the
        // file is missing, and the burst's values go in afterwards.
        mSystem = std::make_unique<ParticleSystem>("", nullptr, 0.0f, false);
        // The parameters and additive flag are set after construction and before MakeLoad, which
        // fires and updates the system under them.
        mSystem->mParams = aParams;
        mSystem->mAdditive = theAdditive;
        MakeLoad(*mSystem, theLoad);
    }

    ~Scene()
    {
        mSystem.reset();
        mSprite.reset();
        mDisplay.reset();
        platform::ResetDDrawStandIn();
    }
};

void SetFrames(benchmark::State& theState, int theParticles)
{
    theState.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(theState.iterations()), benchmark::Counter::kIsRate);
    theState.counters["particles"] = theParticles;
}

template <platform::DesktopFormat Format, Load L, bool Additive> void BM_Particles(benchmark::State& theState)
{
    Scene aScene(Format, L, Additive);
    Ovra::DDImage* aScreen = aScene.mDisplay->GetScreenImage();
    for (auto _ : theState)
    {
        // The context is rebuilt every frame with fast stretch on and linear filtering off, and
        // Render runs even when locking fails; unlock happens only after a successful lock.
        const bool isLocked = aScreen->LockSurface();
        Ovra::Graphics g(aScreen);
        g.SetFastStretch(true);
        g.SetLinearFilter(false);
        aScene.mSystem->Render(&g);
        if (isLocked)
            aScreen->UnlockSurface();
        benchmark::ClobberMemory();
    }
    // The reported particle count is read after the timing loop.
    SetFrames(theState, aScene.mSystem->GetParticlesAlive());
}

// The same quads through pixman: the sprite premultiplied, scaled (and turned when not
// additive) about its centre, masked by the particle's alpha and tinted by its colour.
template <pixman_format_code_t Format, Load L, bool Additive> void BM_Pixman(benchmark::State& theState)
{
    BenchHost aHost;
    ParticleParams aParams = BurstParams();
    // Built from the burst values directly, and MakeLoad's seeds give it the same particles as the
    // matching BM_Particles run.
    ParticleSystem aSystem(&aParams, 0.0f);
    MakeLoad(aSystem, L);

    std::vector<uint32_t> aSprite = SpritePixels();
    // Premultiplies each channel by alpha: 0xE0 under alpha 127 becomes 224 * 127 / 255 = 111.
    for (uint32_t& aPixel : aSprite)
    {
        const uint32_t a = aPixel >> 24;
        auto aChannel = [a, aPixel](int theShift)
        { return (((aPixel >> theShift) & 0xFF) * a / 255) << theShift; };
        aPixel = (a << 24) | aChannel(16) | aChannel(8) | aChannel(0);
    }
    pixman_image_t* aSource =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, SPRITE_SIZE, SPRITE_SIZE, aSprite.data(), SPRITE_SIZE * 4);
    // Row stride in bytes rounded up to a multiple of 4: 1600 for r5g6b5 and 3200 for x8r8g8b8.
    const int aStride = (PIXMAN_FORMAT_BPP(Format) / 8 * SCREEN_WIDTH + 3) / 4 * 4;
    // Sized in 32-bit words, stride times height over 4.
    std::vector<uint32_t> aScreen(static_cast<size_t>(aStride) * SCREEN_HEIGHT / 4);
    pixman_image_t* aDest =
        pixman_image_create_bits(Format, SCREEN_WIDTH, SCREEN_HEIGHT, aScreen.data(), aStride);
    // Nearest sampling, as the BM_Particles runs turn linear filtering off.
    pixman_image_set_filter(aSource, PIXMAN_FILTER_NEAREST, nullptr, 0);

    // Each particle's placement, transform and tint mask, made before the timing: the game
    // makes none of them per frame either.
    struct Draw
    {
        pixman_transform_t mTransform;
        pixman_image_t* mMask;
        int mX;
        int mY;
        int mSize;
    };
    std::vector<Draw> aDraws;
    for (int i = 0; i < aSystem.GetParticlesAlive(); i++)
    {
        const ViewManagement::Particle& p = aSystem.mParticles[i];
        // Sizes are floored at 0.05 so that 1 / aSize below stays finite and the box never shrinks
        // to nothing.
        const float aSize = std::max(p.mSize, 0.05f);
        // Half the side of the destination box, with a pixel of margin: size 1.0 gives 32 / 2 + 1
        // = 17 and a 34-pixel box.
        const int aHalf = static_cast<int>(SPRITE_SIZE * aSize / 2.0f) + 1;
        Draw aDraw;
        aDraw.mX = static_cast<int>(p.mLocation.x) - aHalf;
        aDraw.mY = static_cast<int>(p.mLocation.y) - aHalf;
        aDraw.mSize = 2 * aHalf;
        // The transform maps box pixels to sprite pixels, its steps applied in call order: shift
        // the box centre to the origin, turn, shrink by 1 / aSize, then move to the sprite centre,
        // so box pixel 17 at size 1 samples sprite pixel 16.
        pixman_transform_init_identity(&aDraw.mTransform);
        pixman_transform_translate(&aDraw.mTransform, nullptr, pixman_int_to_fixed(-aHalf),
                                   pixman_int_to_fixed(-aHalf));
        if (!Additive)
        {
            // Pixman samples the source through this transform, from destination to source, so the
            // negated angle draws the sprite turned by spin * age.
            const double anAngle = -p.mSpin * p.mAge;
            pixman_transform_rotate(&aDraw.mTransform, nullptr, pixman_double_to_fixed(std::cos(anAngle)),
                                    pixman_double_to_fixed(std::sin(anAngle)));
        }
        pixman_transform_scale(&aDraw.mTransform, nullptr, pixman_double_to_fixed(1.0 / aSize),
                               pixman_double_to_fixed(1.0 / aSize));
        pixman_transform_translate(&aDraw.mTransform, nullptr, pixman_int_to_fixed(SPRITE_SIZE / 2),
                                   pixman_int_to_fixed(SPRITE_SIZE / 2));
        // The alpha byte is widened by 257 and each colour byte is scaled by it over 255, giving
        // premultiplied 16-bit channels: red 255 at alpha byte 128 gives 32896.
        const uint16_t anAlpha =
            static_cast<uint16_t>(ViewManagement::ParticleColor::ToByte(p.mColor.a) * 257);
        const pixman_color_t aTint = {
            static_cast<uint16_t>(ViewManagement::ParticleColor::ToByte(p.mColor.r) * anAlpha / 255),
            static_cast<uint16_t>(ViewManagement::ParticleColor::ToByte(p.mColor.g) * anAlpha / 255),
            static_cast<uint16_t>(ViewManagement::ParticleColor::ToByte(p.mColor.b) * anAlpha / 255),
            anAlpha};
        aDraw.mMask = pixman_image_create_solid_fill(&aTint);
        // With component alpha, each sprite channel is multiplied by the matching tint channel,
        // which tints and fades the sprite in one step.
        pixman_image_set_component_alpha(aDraw.mMask, true);
        aDraws.push_back(aDraw);
    }

    for (auto _ : theState)
    {
        for (const Draw& aDraw : aDraws)
        {
            // The one source image is shared by all draws, so each draw's transform must be set
            // just before its composite.
            pixman_image_set_transform(aSource, &aDraw.mTransform);
            pixman_image_composite32(Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, aSource, aDraw.mMask, aDest,
                                     0, 0, 0, 0, aDraw.mX, aDraw.mY, aDraw.mSize, aDraw.mSize);
        }
        benchmark::ClobberMemory();
    }
    // Masks are released only after the timing loop.
    for (const Draw& aDraw : aDraws)
        pixman_image_unref(aDraw.mMask);
    pixman_image_unref(aDest);
    pixman_image_unref(aSource);
    SetFrames(theState, aSystem.GetParticlesAlive());
}

template <int BytesPerPixel> void BM_Memcpy(benchmark::State& theState)
{
    // One screen's bytes: 960000 at 2 bytes a pixel, 1920000 at 4.
    std::vector<uint8_t> aFrom(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * BytesPerPixel, 0x5A);
    std::vector<uint8_t> aTo(aFrom.size());
    for (auto _ : theState)
    {
        std::memcpy(aTo.data(), aFrom.data(), aFrom.size());
        benchmark::ClobberMemory();
    }
    SetFrames(theState, 0);
}
} // namespace

using platform::DesktopFormat;
// Registered by screen depth, each depth followed by its memcpy of the same byte count.
BENCHMARK(BM_Particles<DesktopFormat::R5G6B5, FULL_POOL, true>);
BENCHMARK(BM_Particles<DesktopFormat::R5G6B5, FULL_POOL, false>);
BENCHMARK(BM_Particles<DesktopFormat::R5G6B5, BURST_PEAK, true>);
BENCHMARK(BM_Particles<DesktopFormat::R5G6B5, BURST_PEAK, false>);
BENCHMARK(BM_Pixman<PIXMAN_r5g6b5, FULL_POOL, true>);
BENCHMARK(BM_Pixman<PIXMAN_r5g6b5, FULL_POOL, false>);
BENCHMARK(BM_Pixman<PIXMAN_r5g6b5, BURST_PEAK, true>);
BENCHMARK(BM_Pixman<PIXMAN_r5g6b5, BURST_PEAK, false>);
BENCHMARK(BM_Memcpy<2>);
BENCHMARK(BM_Particles<DesktopFormat::X8R8G8B8, FULL_POOL, true>);
BENCHMARK(BM_Particles<DesktopFormat::X8R8G8B8, FULL_POOL, false>);
BENCHMARK(BM_Particles<DesktopFormat::X8R8G8B8, BURST_PEAK, true>);
BENCHMARK(BM_Particles<DesktopFormat::X8R8G8B8, BURST_PEAK, false>);
BENCHMARK(BM_Pixman<PIXMAN_x8r8g8b8, FULL_POOL, true>);
BENCHMARK(BM_Pixman<PIXMAN_x8r8g8b8, FULL_POOL, false>);
BENCHMARK(BM_Pixman<PIXMAN_x8r8g8b8, BURST_PEAK, true>);
BENCHMARK(BM_Pixman<PIXMAN_x8r8g8b8, BURST_PEAK, false>);
BENCHMARK(BM_Memcpy<4>);

BENCHMARK_MAIN();
