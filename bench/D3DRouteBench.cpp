// One 800 x 600 frame (an opaque background and 50 sprites of 130 x 182, 30 % transparent
// and 10 % partial pixels) drawn onto the screen image through the 3-D routes on the
// software device and through the 2-D surface routes, beside memcpy of the frame's bytes;
// and a 256 x 256 texture refresh (pixels changed, copied into the existing texture)
// beside memcpy of the image. Rates in megapixels per second of the frame (or image).
//
//   build/release/bin/D3DRouteBench
#include "bench/BenchDisplayHost.h"
#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/ddraw/NullPresenter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
using ovrabench::BenchHost;

// A fixed window handle, given both to OpenPresenter and to Init so the presenter and the display
// share one window.
const HWND WINDOW = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x300));
constexpr int SPRITES = 50;

// Fills the image from a Mersenne Twister seeded with theSeed, so every run draws the same pixels.
// Each pixel rolls 0 to 99. In a non-opaque image, a roll below 30 gives alpha 0 and a roll of 30
// to 39 gives alpha 1 to 254. Every other case gives 255.
std::unique_ptr<Ovra::MemoryImage> MakeImage(BenchHost& theHost, int theWidth, int theHeight, bool isOpaque,
                                             uint32_t theSeed)
{
    std::mt19937 aRandom(theSeed);
    std::vector<uint32_t> aPixels(static_cast<size_t>(theWidth) * theHeight);
    for (uint32_t& aPixel : aPixels)
    {
        uint32_t anAlpha = 255;
        // The roll is drawn even for opaque images, so for the same seed an opaque image consumes
        // a different random sequence than a non-opaque one.
        const uint32_t aRoll = aRandom() % 100;
        if (!isOpaque && aRoll < 30)
            anAlpha = 0;
        else if (!isOpaque && aRoll < 40)
            anAlpha = 1 + aRandom() % 254;
        // Alpha goes in the top byte and 24 random bits fill the colour. A transparent pixel is
        // 0x00 followed by its random colour bits.
        aPixel = (anAlpha << 24) | (aRandom() & 0xFFFFFF);
    }
    auto anImage = std::make_unique<Ovra::MemoryImage>(&theHost);
    anImage->SetBits(aPixels.data(), theWidth, theHeight, true);
    return anImage;
}

struct Scene
{
    BenchHost mHost;
    std::unique_ptr<Ovra::DDInterface> mDisplay;
    std::unique_ptr<Ovra::MemoryImage> mBackground;
    std::unique_ptr<Ovra::MemoryImage> mSprite;

    explicit Scene(bool is3D)
    {
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule();
        platform::SetPresenterDriver("null");
        platform::OpenPresenter(WINDOW, nullptr);
        platform::ForceDesktopFormat(platform::DesktopFormat::X8R8G8B8);
        mDisplay = std::make_unique<Ovra::DDInterface>(&mHost);
        mHost.mDisplay = mDisplay.get();
        mDisplay->mIs3D = is3D;
        mDisplay->Init(WINDOW, true);
        mBackground = MakeImage(mHost, 800, 600, true, 1);
        mSprite = MakeImage(mHost, 130, 182, false, 2);
    }

    ~Scene()
    {
        mBackground.reset();
        mSprite.reset();
        mDisplay.reset();
        platform::ResetDDrawStandIn();
    }

    // Sprite x is (i*97)%670, at most 669, and y is (i*53)%418, at most 417. A 130 x 182 sprite
    // therefore ends at x 799 and y 599 at most, inside the 800 x 600 screen. For i = 7 the sprite
    // lands at (9, 371).
    void DrawFrame()
    {
        Ovra::DDImage* aScreen = mDisplay->GetScreenImage();
        const Ovra::Color aWhite(255, 255, 255, 255);
        aScreen->Blt(mBackground.get(), 0, 0, Ovra::TRectangle<int>(0, 0, 800, 600), aWhite, 0);
        for (int i = 0; i < SPRITES; i++)
            aScreen->Blt(mSprite.get(), (i * 97) % 670, (i * 53) % 418, Ovra::TRectangle<int>(0, 0, 130, 182),
                         aWhite, 0);
        // Flush ends each frame, in the 2-D scene as well as the 3-D one.
        mDisplay->mD3DInterface->Flush();
    }
};

void SetRate(benchmark::State& theState, int64_t thePixels)
{
    // With kIsRate the counter is divided by elapsed seconds. 480000 pixels over 100 iterations
    // gives 48, and over 0.5 s that reports 96 MP/s.
    theState.counters["MP/s"] = benchmark::Counter(
        static_cast<double>(thePixels) * theState.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void BM_Frame3D(benchmark::State& theState)
{
    // The scene is built before the loop, so only DrawFrame is timed.
    Scene aScene(true);
    for (auto _ : theState)
        aScene.DrawFrame();
    SetRate(theState, 800 * 600);
}
BENCHMARK(BM_Frame3D)->Unit(benchmark::kMillisecond);

void BM_Frame2D(benchmark::State& theState)
{
    Scene aScene(false);
    for (auto _ : theState)
        aScene.DrawFrame();
    SetRate(theState, 800 * 600);
}
BENCHMARK(BM_Frame2D)->Unit(benchmark::kMillisecond);

void BM_FrameMemcpy(benchmark::State& theState)
{
    std::vector<uint32_t> aSource(800 * 600, 0x12345678), aDest(800 * 600);
    for (auto _ : theState)
    {
        // 480000 words, or 1920000 bytes. DoNotOptimize keeps the copy from being dropped.
        std::memcpy(aDest.data(), aSource.data(), aSource.size() * 4);
        benchmark::DoNotOptimize(aDest.data());
    }
    SetRate(theState, 800 * 600);
}
BENCHMARK(BM_FrameMemcpy);

void BM_TextureRefresh(benchmark::State& theState)
{
    Scene aScene(true);
    auto anImage = MakeImage(aScene.mHost, 256, 256, false, 3);
    Ovra::D3DInterface* aRenderer = aScene.mDisplay->mD3DInterface;
    // This first call, outside the loop, creates the texture, so the timed calls work on an
    // existing one.
    aRenderer->CreateImageTexture(anImage.get());
    for (auto _ : theState)
    {
        // Each iteration flags the bits as changed before the call.
        anImage->MarkBitsChanged();
        aRenderer->CreateImageTexture(anImage.get());
    }
    // Released while the scene's renderer still exists.
    anImage.reset();
    SetRate(theState, 256 * 256);
}
BENCHMARK(BM_TextureRefresh);

void BM_TextureMemcpy(benchmark::State& theState)
{
    std::vector<uint32_t> aSource(256 * 256, 0x12345678), aDest(256 * 256);
    for (auto _ : theState)
    {
        // 65536 words, or 262144 bytes.
        std::memcpy(aDest.data(), aSource.data(), aSource.size() * 4);
        benchmark::DoNotOptimize(aDest.data());
    }
    SetRate(theState, 256 * 256);
}
BENCHMARK(BM_TextureMemcpy);
} // namespace

BENCHMARK_MAIN();
