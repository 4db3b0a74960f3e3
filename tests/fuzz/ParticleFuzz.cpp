// A particle file, loaded with its records, fired and drawn a few frames in software onto a
// small image whose border lies outside the clip rectangle. The shared generator is seeded
// from the input, so an input always draws the same.
#include "brisklet/views/ParticleRandom.h"
#include "brisklet/views/ParticleSystem.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdlib>

namespace
{
constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;
constexpr uint32_t BORDER = 0x5A3C1E0F;

// A soft disc with every alpha from clear to opaque, as the game's particle images are.
void MakeParticleImage(Ovra::MemoryImage& theImage)
{
    theImage.Create(8, 8);
    uint32_t* aBits = theImage.GetBits();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const int aDistance = std::abs(2 * x - 7) + std::abs(2 * y - 7);
            const uint32_t anAlpha = aDistance >= 14 ? 0 : static_cast<uint32_t>(255 - aDistance * 18);
            aBits[y * 8 + x] = (anAlpha << 24) | 0xFFD040;
        }
    theImage.MarkBitsChanged();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    const std::string aPath = ovrafuzz::WriteInput("input.psi", theData, theSize);
    uint32_t aSeed = 2166136261u;
    for (size_t i = 0; i < theSize; ++i)
        aSeed = (aSeed ^ theData[i]) * 16777619u;

    Ovra::MemoryImage aParticleImage;
    MakeParticleImage(aParticleImage);
    Ovra::MemoryImage aScreen;
    aScreen.Create(WIDTH, HEIGHT);
    uint32_t* aPixels = aScreen.GetBits();
    for (int i = 0; i < WIDTH * HEIGHT; ++i)
        aPixels[i] = BORDER;
    aScreen.MarkBitsChanged();

    ViewManagement::ParticleSystem aSystem(aPath.c_str(), &aParticleImage, 100.0f, true);
    ViewManagement::ParticleRandomSeed(aSeed | 1);
    aSystem.FireAt(WIDTH / 2.0f, HEIGHT / 2.0f);
    aSystem.StartPath(3);
    {
        Ovra::Graphics g(&aScreen);
        g.SetClipRect(2, 2, WIDTH - 4, HEIGHT - 4);
        for (int aFrame = 0; aFrame < 4; ++aFrame)
        {
            aSystem.Update(0.02f);
            aSystem.Render(&g);
        }
    }

    // Nothing may reach the border outside the clip rectangle.
    aPixels = aScreen.GetBits();
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if ((x < 2 || y < 2 || x >= WIDTH - 2 || y >= HEIGHT - 2) && aPixels[y * WIDTH + x] != BORDER)
                std::abort();
    return 0;
}
