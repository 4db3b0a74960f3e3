// The triangle rasterizer against its peers, in one run: pixman (an affine transform
// composited OVER), SDL2's software renderer (SDL_RenderGeometry on an ARGB8888 or an
// RGB565 surface) and memcpy over the target's bytes, on 32-bit targets and on R5G6B5
// and X1R5G5B5 ones. Every benchmark reports megapixels per second written, counted as
// the pixels the drawn shapes cover; pixman's rotated quad is clipped to those pixels, so
// that it too draws only them.
//
// The Pair benchmarks draw ours and pixman's turn about in short blocks, so that a busy
// machine slows both alike, and report the ratio of their rates (ours / pixman).
//
//   build/release/bin/SWTriBench --benchmark_counters_tabular=true
#include "bench/PairTiming.h"
#include "bench/QuadRegion.h"
#include "ovraappframework/swtri/SWTriStrip.inl"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// The target is 800 x 600 pixels; every scene draws into its own buffer of this size.
constexpr int32_t TARGET_WIDTH = 800;
constexpr int32_t TARGET_HEIGHT = 600;
constexpr int32_t TEXTURE_SIZE = 256;
// 30 degrees in radians; times SCALE its cosine and sine give the 1.386 and 0.8 that RotatedQuad
// uses.
constexpr double ANGLE = 30.0 * 3.14159265358979323846 / 180.0;
// The 256-texel texture grows to about 409.6 pixels a side, which still fits inside the 800 x 600
// target once rotated.
constexpr double SCALE = 1.6;
// 500 quads of 32 x 32 pixels give the 512000 pixels counted for the default particle scenes.
constexpr int32_t PARTICLE_COUNT = 500;
constexpr int32_t PARTICLE_SIZE = 32;

// What the strip entry reads of a texture.
struct BenchTexture
{
    int32_t mWidth;
    int32_t mHeight;
    // Both flags start true and nothing in this file clears them.
    bool mHasTrans = true;
    bool mHasAlpha = true;
    // Texels as 32-bit words with alpha in the top byte, row-major, mWidth to a row.
    std::vector<uint32_t> mBits;

    // mBits starts zeroed, as width * height transparent black texels.
    BenchTexture(int32_t theWidth, int32_t theHeight)
        : mWidth(theWidth), mHeight(theHeight), mBits(theWidth * theHeight)
    {
    }
    // Does nothing, so mHasTrans and mHasAlpha keep their defaults.
    void ScanTransparency() {}
    uint32_t* GetBits() { return mBits.data(); }
};

// A colour gradient under an alpha ramp from left (transparent) to right (opaque).
BenchTexture MakeRampTexture()
{
    BenchTexture aTexture(TEXTURE_SIZE, TEXTURE_SIZE);
    // Alpha is x, red is y, green is 255 - x and blue is fixed. For example, texel (0, 0) is
    // 0x0000FF40 and texel (255, 255) is 0xFFFF0040; the 256-texel size keeps x and y within a
    // byte.
    for (int32_t y = 0; y < TEXTURE_SIZE; ++y)
        for (int32_t x = 0; x < TEXTURE_SIZE; ++x)
            aTexture.mBits[y * TEXTURE_SIZE + x] = (static_cast<uint32_t>(x) << 24) |
                                                   (static_cast<uint32_t>(y) << 16) | ((255u - x) << 8) |
                                                   0x40;
    return aTexture;
}

// A round particle, opaque in the middle and fading out to its rim.
BenchTexture MakeParticleTexture()
{
    BenchTexture aTexture(PARTICLE_SIZE, PARTICLE_SIZE);
    for (int32_t y = 0; y < PARTICLE_SIZE; ++y)
        for (int32_t x = 0; x < PARTICLE_SIZE; ++x)
        {
            // Distance from the texel's centre to the texture's centre. For texel (15, 15) that is
            // hypot(-0.5, -0.5) ≈ 0.707.
            const double aDistance = std::hypot(x + 0.5 - PARTICLE_SIZE / 2.0, y + 0.5 - PARTICLE_SIZE / 2.0);
            // Alpha falls linearly from 1 at the centre to 0 at a radius of 16 texels. Texel (15,
            // 15) gets about 0.956, so 243 after truncation, and corner texels beyond the radius
            // clamp to 0.
            const double anAlpha = std::clamp(1.0 - aDistance / (PARTICLE_SIZE / 2.0), 0.0, 1.0);
            aTexture.mBits[y * PARTICLE_SIZE + x] = (static_cast<uint32_t>(anAlpha * 255.0) << 24) | 0xFFE0A0;
        }
    return aTexture;
}

// pixman and SDL take the texture premultiplied or straight; both get the same texels.
std::vector<uint32_t> Premultiplied(const BenchTexture& theTexture)
{
    // One output texel per input texel, in the same order.
    std::vector<uint32_t> aResult(theTexture.mBits.size());
    for (size_t i = 0; i < aResult.size(); ++i)
    {
        const uint32_t aTexel = theTexture.mBits[i];
        const uint32_t anAlpha = aTexel >> 24;
        uint32_t aWord = anAlpha << 24;
        for (int aShift = 0; aShift < 24; aShift += 8)
            aWord |= ((((aTexel >> aShift) & 0xFF) * anAlpha + 127) / 255) << aShift;
        aResult[i] = aWord;
    }
    return aResult;
}

// Four vertices in strip order; AppendQuad and RotatedRows rely on that order.
struct Quad
{
    Ovra::TexturedVertex mVertices[4]; // strip order: top-left, top-right, bottom-left, bottom-right
};

// The ramp texture rotated and scaled about the target's centre.
Quad RotatedQuad()
{
    // Rotation and scale folded together: 1.386 for the cosine and 0.8 for the sine.
    const double aCos = std::cos(ANGLE) * SCALE;
    const double aSin = std::sin(ANGLE) * SCALE;
    const double aHalf = TEXTURE_SIZE / 2.0;
    Quad aQuad;
    const float aCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        // Corner offsets from the texture's centre, ±128 texels.
        const double aX = aCorners[i][0] * TEXTURE_SIZE - aHalf;
        const double aY = aCorners[i][1] * TEXTURE_SIZE - aHalf;
        // Rotates the offset about the target's centre (400, 300). The top-left corner (-128,
        // -128) lands at about (325.0, 20.2) and the bottom-right corner at about (475.0, 579.8),
        // so all four corners stay inside the target. The uv coordinates map the whole texture,
        // and the vertex colour is opaque white.
        aQuad.mVertices[i] = {static_cast<float>(TARGET_WIDTH / 2.0 + aCos * aX - aSin * aY),
                              static_cast<float>(TARGET_HEIGHT / 2.0 + aSin * aX + aCos * aY), aCorners[i][0],
                              aCorners[i][1], 0xFFFFFFFF};
    }
    return aQuad;
}

std::vector<Quad> ParticleQuads(int32_t theSize = PARTICLE_SIZE)
{
    // The fixed seed gives every call the same positions for a given size, so ours, pixman and SDL
    // place their particles alike.
    std::mt19937 aRandom(1234);
    // Left edges fall in [0, 800 - size) and top edges in [0, 600 - size), so every quad lies
    // wholly inside the target.
    std::uniform_real_distribution<float> aX(0, TARGET_WIDTH - theSize), aY(0, TARGET_HEIGHT - theSize);
    std::vector<Quad> aQuads(PARTICLE_COUNT);
    for (Quad& aQuad : aQuads)
    {
        // Whole-pixel corners; PixmanParticles relies on this when it casts vertex 0 to an integer
        // destination.
        const float aLeft = std::floor(aX(aRandom)), aTop = std::floor(aY(aRandom));
        const float aCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i)
            aQuad.mVertices[i] = {aLeft + aCorners[i][0] * theSize, aTop + aCorners[i][1] * theSize,
                                  aCorners[i][0], aCorners[i][1], 0xFFFFFFFF};
    }
    return aQuads;
}

// A target pixel format as each contender names it.
struct TargetFormat
{
    // The rasterizer's SWTRI_FORMAT_ code, passed as the strip entry's format argument.
    int32_t mCode;
    // Bytes per pixel: 4 for A8R8G8B8, 2 for both 16-bit formats.
    int32_t mBytes;
    // The same layout as pixman names it, for the destination image.
    pixman_format_code_t mPixman;
};

const TargetFormat A8R8G8B8 = {SWTRI_FORMAT_A8R8G8B8, 4, PIXMAN_a8r8g8b8};
const TargetFormat R5G6B5 = {SWTRI_FORMAT_R5G6B5, 2, PIXMAN_r5g6b5};
const TargetFormat X1R5G5B5 = {SWTRI_FORMAT_X1R5G5B5, 2, PIXMAN_x1r5g5b5};

// A word of the target's pixels, every one the same dark blue-grey (two pixels to a word
// in 16-bit formats).
uint32_t TargetWord(const TargetFormat& theFormat)
{
    // Shared 8-bit channels, reduced to each format's bit depth below.
    const uint32_t aRed = 0x30, aGreen = 0x40, aBlue = 0x50;
    uint32_t aWord = 0xFF000000 | (aRed << 16) | (aGreen << 8) | aBlue;
    if (theFormat.mCode == SWTRI_FORMAT_R5G6B5)
        aWord = ((aRed >> 3) << 11) | ((aGreen >> 2) << 5) | (aBlue >> 3);
    else if (theFormat.mCode == SWTRI_FORMAT_X1R5G5B5)
        aWord = ((aRed >> 3) << 10) | ((aGreen >> 3) << 5) | (aBlue >> 3);
    // Two 16-bit pixels fill one word, so 0x320A becomes 0x320A320A.
    if (theFormat.mBytes == 2)
        aWord |= aWord << 16;
    return aWord;
}

// The target's pixels.
struct Target
{
    std::vector<uint32_t> mWords;
    int32_t mPitch;

    // Holds 480000 words for 32-bit formats or 240000 for 16-bit ones, all set to the background,
    // with a row pitch of 3200 or 1600 bytes.
    explicit Target(const TargetFormat& theFormat)
        : mWords(static_cast<size_t>(TARGET_WIDTH) * TARGET_HEIGHT * theFormat.mBytes / 4,
                 TargetWord(theFormat)),
          mPitch(TARGET_WIDTH * theFormat.mBytes)
    {
    }
    void* Bits() { return mWords.data(); }
    // The buffer's byte size, which BM_Memcpy copies.
    size_t Bytes() const { return mWords.size() * 4; }
};

// Used only by BM_SDLParticles, which always draws 32-pixel particles.
const double PARTICLE_PIXELS = double(PARTICLE_COUNT) * PARTICLE_SIZE * PARTICLE_SIZE;
// Quads this small cost mostly their per-triangle set-up.
constexpr int32_t SMALL_PARTICLE_SIZE = 4;
const Ovra::Color TINT(255, 255, 255, 200);
const Ovra::Color PARTICLE_TINT(255, 200, 120, 180);

// The counter holds megapixels times iterations, and kIsRate divides it by elapsed time to give
// megapixels per second.
void SetRate(benchmark::State& theState, double thePixels)
{
    theState.counters["MP/s"] = benchmark::Counter(
        thePixels * static_cast<double>(theState.iterations()) / 1.0e6, benchmark::Counter::kIsRate);
}

// The rotated quad's covered pixels, one box a row, corners taken round the quad.
std::vector<pixman_box32_t> RotatedRows()
{
    const Quad aQuad = RotatedQuad();
    // Strip order zigzags (top-left, top-right, bottom-left, bottom-right). Swapping the last two
    // gives the corners in order round the edge.
    const int anOrder[4] = {0, 1, 3, 2};
    double aX[4], aY[4];
    for (int i = 0; i < 4; ++i)
    {
        aX[i] = aQuad.mVertices[anOrder[i]].x;
        aY[i] = aQuad.mVertices[anOrder[i]].y;
    }
    return ovrabench::QuadRows(aX, aY, TARGET_WIDTH, TARGET_HEIGHT);
}

// A drawing to time: what it needs, kept alive, and the call that draws it once.
struct Scene
{
    // Owns whatever the draw call points at. Copies of a Scene share it, so the captured raw
    // pointers stay valid while any copy lives.
    std::shared_ptr<void> mKeep;
    // Draws one frame into the scene's own target.
    std::function<void()> mDraw;
};

// Makes theObject the scene's single kept object, replacing any earlier one, and returns a raw
// pointer for the draw lambda. SameParticles casts mKeep back to the type given here.
template <class T> T* Keep(Scene& theScene, std::shared_ptr<T> theObject)
{
    theScene.mKeep = theObject;
    return theObject.get();
}

// Times mDraw alone; set-up happened when the Scene was built. Nothing clears the target between
// iterations, so each frame blends over the ones before it.
void RunScene(benchmark::State& theState, const Scene& theScene, double thePixels)
{
    for (auto _ : theState)
    {
        theScene.mDraw();
        // Keeps the compiler from treating the target writes as dead.
        benchmark::ClobberMemory();
    }
    SetRate(theState, thePixels);
}

void RunPair(benchmark::State& theState, const Scene& theOurs, const Scene& thePeer, double thePixels)
{
    // The pair runner times both draws in turn and records the pixel count for both rates.
    ovrabench::RunPairTimed(theState, theOurs.mDraw, thePeer.mDraw, thePixels);
}

// Ours -----------------------------------------------------------------------------

struct OursSetup
{
    BenchTexture mTexture;
    Target mTarget;
    std::vector<Quad> mQuads;
};

Scene OursScene(const TargetFormat& theFormat, BenchTexture theTexture, std::vector<Quad> theQuads,
                const Ovra::Color& theTint, bool theLinear)
{
    // Called on every scene build, before any strip is drawn.
    SWTri_AddAllDrawTriFuncs();
    Scene aScene;
    // The texture, target and quads live in one block owned by the scene, so the lambda can hold a
    // plain pointer.
    OursSetup* aSetup = Keep(aScene, std::make_shared<OursSetup>(OursSetup{
                                         std::move(theTexture), Target(theFormat), std::move(theQuads)}));
    const int32_t aCode = theFormat.mCode;
    // Each frame draws every quad as a 4-vertex strip, clipped to the whole target, in the
    // target's format.
    aScene.mDraw = [aSetup, aCode, theTint, theLinear]()
    {
        const Ovra::TRectangle<int> aClip(0, 0, TARGET_WIDTH, TARGET_HEIGHT);
        for (const Quad& aQuad : aSetup->mQuads)
            SWTri_DrawTriangleStrip(aQuad.mVertices, 4, &aSetup->mTexture, theTint, 0, aClip,
                                    aSetup->mTarget.Bits(), aSetup->mTarget.mPitch, aCode, theLinear, false);
    };
    return aScene;
}

Scene OursRotated(const TargetFormat& theFormat, bool theLinear, bool theTint)
{
    // A one-quad scene. With no tint, Ovra::Color::White is used.
    return OursScene(theFormat, MakeRampTexture(), {RotatedQuad()}, theTint ? TINT : Ovra::Color::White,
                     theLinear);
}

Scene OursParticles(const TargetFormat& theFormat, int32_t theSize)
{
    // Particles always sample nearest and always use PARTICLE_TINT.
    return OursScene(theFormat, MakeParticleTexture(), ParticleQuads(theSize), PARTICLE_TINT, false);
}

void BM_SWTriRotated(benchmark::State& theState, const TargetFormat& theFormat, bool theLinear, bool theTint)
{
    // The rate counts only the pixels the rotated quad covers, the same rows that pixman is
    // clipped to.
    RunScene(theState, OursRotated(theFormat, theLinear, theTint), ovrabench::BoxPixels(RotatedRows()));
}
BENCHMARK_CAPTURE(BM_SWTriRotated, entry24_nearest, A8R8G8B8, false, false);
BENCHMARK_CAPTURE(BM_SWTriRotated, entry26_nearest_tinted, A8R8G8B8, false, true);
BENCHMARK_CAPTURE(BM_SWTriRotated, entry25_bilinear, A8R8G8B8, true, false);
BENCHMARK_CAPTURE(BM_SWTriRotated, entry27_bilinear_tinted, A8R8G8B8, true, true);
BENCHMARK_CAPTURE(BM_SWTriRotated, r5g6b5_entry88_nearest, R5G6B5, false, false);
BENCHMARK_CAPTURE(BM_SWTriRotated, r5g6b5_entry90_nearest_tinted, R5G6B5, false, true);
BENCHMARK_CAPTURE(BM_SWTriRotated, r5g6b5_entry89_bilinear, R5G6B5, true, false);
BENCHMARK_CAPTURE(BM_SWTriRotated, r5g6b5_entry91_bilinear_tinted, R5G6B5, true, true);
BENCHMARK_CAPTURE(BM_SWTriRotated, x1r5g5b5_entry120_nearest, X1R5G5B5, false, false);
BENCHMARK_CAPTURE(BM_SWTriRotated, x1r5g5b5_entry122_nearest_tinted, X1R5G5B5, false, true);
BENCHMARK_CAPTURE(BM_SWTriRotated, x1r5g5b5_entry121_bilinear, X1R5G5B5, true, false);
BENCHMARK_CAPTURE(BM_SWTriRotated, x1r5g5b5_entry123_bilinear_tinted, X1R5G5B5, true, true);

void BM_SWTriParticles(benchmark::State& theState, const TargetFormat& theFormat,
                       int32_t theSize = PARTICLE_SIZE)
{
    // Counts size² pixels per particle. For size 4 that is 500 * 16 = 8000 pixels a frame.
    RunScene(theState, OursParticles(theFormat, theSize), double(PARTICLE_COUNT) * theSize * theSize);
}
BENCHMARK_CAPTURE(BM_SWTriParticles, entry26, A8R8G8B8);
BENCHMARK_CAPTURE(BM_SWTriParticles, r5g6b5_entry90, R5G6B5);
BENCHMARK_CAPTURE(BM_SWTriParticles, x1r5g5b5_entry122, X1R5G5B5);
BENCHMARK_CAPTURE(BM_SWTriParticles, small_entry26, A8R8G8B8, SMALL_PARTICLE_SIZE);
BENCHMARK_CAPTURE(BM_SWTriParticles, small_r5g6b5_entry90, R5G6B5, SMALL_PARTICLE_SIZE);

// pixman ---------------------------------------------------------------------------

struct PixmanScene
{
    // Declared before the images, so it exists before mDest is made over its bits and outlives
    // nothing that uses it.
    Target mTarget;
    // The premultiplied texels that mSource reads in place. With a tint, they also carry the
    // tint's colour.
    std::vector<uint32_t> mTexels;
    pixman_image_t* mDest;
    pixman_image_t* mSource;
    // Non-null only when a tint was given. pixman takes a null mask as no mask.
    pixman_image_t* mMask = nullptr;

    PixmanScene(const TargetFormat& theFormat, const BenchTexture& theTexture, const Ovra::Color* theTint)
        : mTarget(theFormat), mTexels(Premultiplied(theTexture))
    {
        // The destination image reads and writes mTarget's words directly, with the same pitch.
        mDest = pixman_image_create_bits(theFormat.mPixman, TARGET_WIDTH, TARGET_HEIGHT,
                                         static_cast<uint32_t*>(mTarget.Bits()), mTarget.mPitch);
        if (theTint != nullptr)
        {
            // A solid mask modulates by its alpha alone (component alpha is pixman's slow path), so the
            // tint's colour goes into the texels once, outside the timing: every quad has the same tint.
            const uint32_t aFactors[3] = {static_cast<uint32_t>(theTint->mBlue),
                                          static_cast<uint32_t>(theTint->mGreen),
                                          static_cast<uint32_t>(theTint->mRed)};
            for (uint32_t& aTexel : mTexels)
                for (int aChannel = 0; aChannel < 3; ++aChannel)
                {
                    const uint32_t aShift = aChannel * 8;
                    // Scales premultiplied colour without changing alpha, so the texel stays
                    // premultiplied. For example, channel 200 times factor 120 gives (24000 + 127)
                    // / 255 = 94.
                    const uint32_t aValue = (((aTexel >> aShift) & 0xFF) * aFactors[aChannel] + 127) / 255;
                    aTexel = (aTexel & ~(0xFFu << aShift)) | (aValue << aShift);
                }
            // Widens 0..255 to pixman's 0..65535: 200 * 257 = 51400.
            const uint16_t anAlpha = static_cast<uint16_t>(theTint->mAlpha * 257);
            pixman_color_t aColor = {anAlpha, anAlpha, anAlpha, anAlpha};
            mMask = pixman_image_create_solid_fill(&aColor);
        }
        // Created after the tint pass, over the final texels, with a stride of 4 bytes per texel.
        mSource = pixman_image_create_bits(PIXMAN_a8r8g8b8, theTexture.mWidth, theTexture.mHeight,
                                           mTexels.data(), theTexture.mWidth * 4);
    }
    // The images point into this object's own buffers, so a copy would alias them and unref each
    // image twice.
    PixmanScene(const PixmanScene&) = delete;
    ~PixmanScene()
    {
        pixman_image_unref(mDest);
        pixman_image_unref(mSource);
        if (mMask != nullptr)
            pixman_image_unref(mMask);
    }
};

Scene PixmanRotated(const TargetFormat& theFormat, pixman_filter_t theFilter, bool theTint)
{
    Scene aScene;
    PixmanScene* aPixman =
        Keep(aScene, std::make_shared<PixmanScene>(theFormat, MakeRampTexture(), theTint ? &TINT : nullptr));
    // pixman maps destination points to the source: the inverse of rotate-and-scale.
    const double aCos = std::cos(ANGLE) / SCALE, aSin = std::sin(ANGLE) / SCALE;
    const double aCx = TARGET_WIDTH / 2.0, aCy = TARGET_HEIGHT / 2.0, aHalf = TEXTURE_SIZE / 2.0;
    // Maps each destination pixel back to a source texel. For example, the target's centre (400,
    // 300) maps to the texture's centre (128, 128).
    pixman_f_transform_t aForward = {{{aCos, aSin, -(aCos * aCx + aSin * aCy) + aHalf},
                                      {-aSin, aCos, aSin * aCx - aCos * aCy + aHalf},
                                      {0, 0, 1}}};
    pixman_transform_t aTransform;
    // pixman composites with the fixed-point form of the matrix.
    pixman_transform_from_pixman_f_transform(&aTransform, &aForward);
    pixman_image_set_transform(aPixman->mSource, &aTransform);
    pixman_image_set_filter(aPixman->mSource, theFilter, nullptr, 0);
    // Samples outside the texture are transparent, so OVER leaves those destination pixels as they
    // are.
    pixman_image_set_repeat(aPixman->mSource, PIXMAN_REPEAT_NONE);

    // Only the pixels the quad covers, as ours draws them.
    std::vector<pixman_box32_t> aRows = RotatedRows();
    ovrabench::ClipToBoxes(aPixman->mDest, aRows);
    // The composite covers the full width over the rows from the first box's top to the last box's
    // bottom. An empty row list gives a height of 0.
    const int32_t aLeft = 0, aTop = aRows.empty() ? 0 : aRows.front().y1;
    const int32_t aBottom = aRows.empty() ? 0 : aRows.back().y2;
    aScene.mDraw = [aPixman, aLeft, aTop, aBottom]()
    {
        // Source and destination origins are equal, so the transform works in target coordinates.
        pixman_image_composite32(PIXMAN_OP_OVER, aPixman->mSource, aPixman->mMask, aPixman->mDest, aLeft,
                                 aTop, 0, 0, aLeft, aTop, TARGET_WIDTH, aBottom - aTop);
    };
    return aScene;
}

Scene PixmanParticles(const TargetFormat& theFormat, int32_t theSize)
{
    Scene aScene;
    PixmanScene* aPixman =
        Keep(aScene, std::make_shared<PixmanScene>(theFormat, MakeParticleTexture(), &PARTICLE_TINT));
    // The whole texture fills each quad, as ours maps it: smaller quads sample it nearest.
    if (theSize != PARTICLE_SIZE)
    {
        // Texels per destination pixel in fixed point. For size 4 that is 32 / 4 = 8.0.
        const pixman_fixed_t aStep = pixman_int_to_fixed(PARTICLE_SIZE) / theSize;
        pixman_transform_t aScale;
        pixman_transform_init_scale(&aScale, aStep, aStep);
        // pixman samples nearest at the pixel's centre, just below the point; ours at its corner.
        aScale.matrix[0][2] = aScale.matrix[1][2] = pixman_fixed_e - aStep / 2;
        pixman_image_set_transform(aPixman->mSource, &aScale);
        pixman_image_set_filter(aPixman->mSource, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    // The same seed and size give the same positions as OursParticles.
    const std::vector<Quad> aQuads = ParticleQuads(theSize);
    // The lambda holds its own copy of the quads.
    aScene.mDraw = [aPixman, aQuads, theSize]()
    {
        for (const Quad& aQuad : aQuads)
            pixman_image_composite32(PIXMAN_OP_OVER, aPixman->mSource, aPixman->mMask, aPixman->mDest, 0, 0,
                                     0, 0, static_cast<int32_t>(aQuad.mVertices[0].x),
                                     static_cast<int32_t>(aQuad.mVertices[0].y), theSize, theSize);
    };
    return aScene;
}

void BM_PixmanRotated(benchmark::State& theState, const TargetFormat& theFormat, pixman_filter_t theFilter,
                      bool theTint)
{
    // Uses the same pixel count as BM_SWTriRotated, so the two rates compare directly.
    RunScene(theState, PixmanRotated(theFormat, theFilter, theTint), ovrabench::BoxPixels(RotatedRows()));
}
BENCHMARK_CAPTURE(BM_PixmanRotated, nearest, A8R8G8B8, PIXMAN_FILTER_NEAREST, false);
BENCHMARK_CAPTURE(BM_PixmanRotated, nearest_tinted, A8R8G8B8, PIXMAN_FILTER_NEAREST, true);
BENCHMARK_CAPTURE(BM_PixmanRotated, bilinear, A8R8G8B8, PIXMAN_FILTER_BILINEAR, false);
BENCHMARK_CAPTURE(BM_PixmanRotated, bilinear_tinted, A8R8G8B8, PIXMAN_FILTER_BILINEAR, true);
BENCHMARK_CAPTURE(BM_PixmanRotated, r5g6b5_nearest, R5G6B5, PIXMAN_FILTER_NEAREST, false);
BENCHMARK_CAPTURE(BM_PixmanRotated, r5g6b5_nearest_tinted, R5G6B5, PIXMAN_FILTER_NEAREST, true);
BENCHMARK_CAPTURE(BM_PixmanRotated, r5g6b5_bilinear, R5G6B5, PIXMAN_FILTER_BILINEAR, false);
BENCHMARK_CAPTURE(BM_PixmanRotated, r5g6b5_bilinear_tinted, R5G6B5, PIXMAN_FILTER_BILINEAR, true);
BENCHMARK_CAPTURE(BM_PixmanRotated, x1r5g5b5_nearest, X1R5G5B5, PIXMAN_FILTER_NEAREST, false);
BENCHMARK_CAPTURE(BM_PixmanRotated, x1r5g5b5_nearest_tinted, X1R5G5B5, PIXMAN_FILTER_NEAREST, true);
BENCHMARK_CAPTURE(BM_PixmanRotated, x1r5g5b5_bilinear, X1R5G5B5, PIXMAN_FILTER_BILINEAR, false);
BENCHMARK_CAPTURE(BM_PixmanRotated, x1r5g5b5_bilinear_tinted, X1R5G5B5, PIXMAN_FILTER_BILINEAR, true);

void BM_PixmanParticles(benchmark::State& theState, const TargetFormat& theFormat,
                        int32_t theSize = PARTICLE_SIZE)
{
    RunScene(theState, PixmanParticles(theFormat, theSize), double(PARTICLE_COUNT) * theSize * theSize);
}
BENCHMARK_CAPTURE(BM_PixmanParticles, a8r8g8b8, A8R8G8B8);
BENCHMARK_CAPTURE(BM_PixmanParticles, r5g6b5, R5G6B5);
BENCHMARK_CAPTURE(BM_PixmanParticles, x1r5g5b5, X1R5G5B5);
BENCHMARK_CAPTURE(BM_PixmanParticles, small_a8r8g8b8, A8R8G8B8, SMALL_PARTICLE_SIZE);
BENCHMARK_CAPTURE(BM_PixmanParticles, small_r5g6b5, R5G6B5, SMALL_PARTICLE_SIZE);

// Ours and pixman in turn ------------------------------------------------------------

void BM_PairRotated(benchmark::State& theState, const TargetFormat& theFormat, bool theLinear, bool theTint)
{
    // theLinear picks pixman's bilinear or nearest filter, so both sides sample alike.
    RunPair(theState, OursRotated(theFormat, theLinear, theTint),
            PixmanRotated(theFormat, theLinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, theTint),
            ovrabench::BoxPixels(RotatedRows()));
}
BENCHMARK_CAPTURE(BM_PairRotated, nearest, A8R8G8B8, false, false);
BENCHMARK_CAPTURE(BM_PairRotated, nearest_tinted, A8R8G8B8, false, true);
BENCHMARK_CAPTURE(BM_PairRotated, bilinear, A8R8G8B8, true, false);
BENCHMARK_CAPTURE(BM_PairRotated, bilinear_tinted, A8R8G8B8, true, true);
BENCHMARK_CAPTURE(BM_PairRotated, r5g6b5_nearest, R5G6B5, false, false);
BENCHMARK_CAPTURE(BM_PairRotated, r5g6b5_bilinear_tinted, R5G6B5, true, true);

// Whether one frame of each scene left the 32-bit targets alike: every pixel ours drew the
// peer drew too, each channel within theTolerance (the blends round apart, and ours skips
// texels of the faintest alphas).
bool SameParticles(const Scene& theOurs, const Scene& thePeer, int theTolerance)
{
    // One frame each into fresh targets. Both targets keep these pixels under the frames timed
    // afterwards.
    theOurs.mDraw();
    thePeer.mDraw();
    // Valid only for scenes from OursScene and PixmanScene, whose mKeep holds exactly these types.
    const Target& anOurs = static_cast<const OursSetup*>(theOurs.mKeep.get())->mTarget;
    const Target& aPeer = static_cast<const PixmanScene*>(thePeer.mKeep.get())->mTarget;
    const uint32_t aBackground = TargetWord(A8R8G8B8);
    for (size_t i = 0; i < anOurs.mWords.size(); ++i)
    {
        // Fails where ours changed a word that the peer left as background. The reverse case is
        // caught only by the tolerance test below.
        if (anOurs.mWords[i] != aBackground && aPeer.mWords[i] == aBackground)
            return false;
        // Compares all four bytes, alpha included, so this suits only the 32-bit target.
        for (int aShift = 0; aShift < 32; aShift += 8)
            if (std::abs(int((anOurs.mWords[i] >> aShift) & 0xFF) - int((aPeer.mWords[i] >> aShift) & 0xFF)) >
                theTolerance)
                return false;
    }
    return true;
}

void BM_PairParticles(benchmark::State& theState, const TargetFormat& theFormat, int32_t theSize)
{
    const Scene anOurs = OursParticles(theFormat, theSize), aPeer = PixmanParticles(theFormat, theSize);
    // The check runs only for 4-byte targets; 16-bit pairs are timed without it.
    if (theFormat.mBytes == 4 && !SameParticles(anOurs, aPeer, 16))
    {
        theState.SkipWithError("the peer draws other pixels than ours");
        return;
    }
    RunPair(theState, anOurs, aPeer, double(PARTICLE_COUNT) * theSize * theSize);
}
BENCHMARK_CAPTURE(BM_PairParticles, a8r8g8b8, A8R8G8B8, PARTICLE_SIZE);
BENCHMARK_CAPTURE(BM_PairParticles, r5g6b5, R5G6B5, PARTICLE_SIZE);
BENCHMARK_CAPTURE(BM_PairParticles, small_a8r8g8b8, A8R8G8B8, SMALL_PARTICLE_SIZE);
BENCHMARK_CAPTURE(BM_PairParticles, small_r5g6b5, R5G6B5, SMALL_PARTICLE_SIZE);

// SDL2's software renderer -------------------------------------------------------------

struct SDLScene
{
    Target mTarget;
    // The surface wraps mTarget's pixels, so SDL draws straight into them.
    SDL_Surface* mSurface = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mTexture = nullptr;

    SDLScene(const TargetFormat& theFormat, BenchTexture& theTexture, SDL_ScaleMode theScaleMode)
        : mTarget(theFormat)
    {
        // Any 2-byte target is given to SDL as RGB565.
        mSurface = SDL_CreateRGBSurfaceWithFormatFrom(
            mTarget.Bits(), TARGET_WIDTH, TARGET_HEIGHT, theFormat.mBytes * 8, mTarget.mPitch,
            theFormat.mBytes == 4 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB565);
        mRenderer = mSurface != nullptr ? SDL_CreateSoftwareRenderer(mSurface) : nullptr;
        // If the surface or renderer fails, mTexture stays null and RunSDL skips the benchmark
        // with SDL's error.
        if (mRenderer == nullptr)
            return;
        SDL_Surface* aTexels =
            SDL_CreateRGBSurfaceWithFormatFrom(theTexture.mBits.data(), theTexture.mWidth, theTexture.mHeight,
                                               32, theTexture.mWidth * 4, SDL_PIXELFORMAT_ARGB8888);
        // Once the texture exists, the temporary surface is freed.
        mTexture = SDL_CreateTextureFromSurface(mRenderer, aTexels);
        SDL_FreeSurface(aTexels);
        SDL_SetTextureBlendMode(mTexture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(mTexture, theScaleMode);
    }
    // Frees in reverse order of creation: the texture, then the renderer that owns it, then the
    // surface it draws into.
    ~SDLScene()
    {
        if (mTexture != nullptr)
            SDL_DestroyTexture(mTexture);
        if (mRenderer != nullptr)
            SDL_DestroyRenderer(mRenderer);
        if (mSurface != nullptr)
            SDL_FreeSurface(mSurface);
    }
};

void AppendQuad(const Quad& theQuad, const Ovra::Color& theColor, std::vector<SDL_Vertex>& theVertices,
                std::vector<int>& theIndices)
{
    // Indices are offset past the vertices already present, so many quads can share one buffer.
    const int aBase = static_cast<int>(theVertices.size());
    for (const Ovra::TexturedVertex& aVertex : theQuad.mVertices)
        theVertices.push_back({{aVertex.x, aVertex.y},
                               {static_cast<Uint8>(theColor.mRed), static_cast<Uint8>(theColor.mGreen),
                                static_cast<Uint8>(theColor.mBlue), static_cast<Uint8>(theColor.mAlpha)},
                               {aVertex.u, aVertex.v}});
    // Two triangles from strip order: (TL, TR, BL) and (TR, BR, BL).
    for (int anIndex : {0, 1, 2, 1, 3, 2})
        theIndices.push_back(aBase + anIndex);
}

void RunSDL(benchmark::State& theState, SDLScene& theScene, const std::vector<SDL_Vertex>& theVertices,
            const std::vector<int>& theIndices, double thePixels)
{
    if (theScene.mTexture == nullptr)
    {
        theState.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : theState)
    {
        SDL_RenderGeometry(theScene.mRenderer, theScene.mTexture, theVertices.data(),
                           static_cast<int>(theVertices.size()), theIndices.data(),
                           static_cast<int>(theIndices.size()));
        // Makes SDL carry out the batched geometry inside the timed loop.
        SDL_RenderFlush(theScene.mRenderer);
        benchmark::ClobberMemory();
    }
    SetRate(theState, thePixels);
}

// SDL's software renderer samples geometry nearest; it has no bilinear triangle path.
void BM_SDLRotated(benchmark::State& theState, const TargetFormat& theFormat, bool theTint)
{
    // A local texture that must outlive aScene's construction; SDL keeps its own texture after
    // that.
    BenchTexture aTexture = MakeRampTexture();
    SDLScene aScene(theFormat, aTexture, SDL_ScaleModeNearest);
    std::vector<SDL_Vertex> aVertices;
    std::vector<int> anIndices;
    AppendQuad(RotatedQuad(), theTint ? TINT : Ovra::Color::White, aVertices, anIndices);
    RunSDL(theState, aScene, aVertices, anIndices, ovrabench::BoxPixels(RotatedRows()));
}
BENCHMARK_CAPTURE(BM_SDLRotated, nearest, A8R8G8B8, false);
BENCHMARK_CAPTURE(BM_SDLRotated, nearest_tinted, A8R8G8B8, true);
BENCHMARK_CAPTURE(BM_SDLRotated, rgb565_nearest, R5G6B5, false);
BENCHMARK_CAPTURE(BM_SDLRotated, rgb565_nearest_tinted, R5G6B5, true);

void BM_SDLParticles(benchmark::State& theState, const TargetFormat& theFormat)
{
    BenchTexture aTexture = MakeParticleTexture();
    SDLScene aScene(theFormat, aTexture, SDL_ScaleModeNearest);
    std::vector<SDL_Vertex> aVertices;
    std::vector<int> anIndices;
    // ParticleQuads at its default size gives the same 32-pixel positions as the other particle
    // scenes.
    for (const Quad& aQuad : ParticleQuads())
        AppendQuad(aQuad, PARTICLE_TINT, aVertices, anIndices);
    RunSDL(theState, aScene, aVertices, anIndices, PARTICLE_PIXELS);
}
BENCHMARK_CAPTURE(BM_SDLParticles, argb8888, A8R8G8B8);
BENCHMARK_CAPTURE(BM_SDLParticles, rgb565, R5G6B5);

// memcpy over the target's bytes ---------------------------------------------------------

void BM_Memcpy(benchmark::State& theState, const TargetFormat& theFormat)
{
    // Two separate buffers of the target's size, both filled with the background word.
    Target aSource(theFormat), aTarget(theFormat);
    for (auto _ : theState)
    {
        // Copies 1920000 bytes for 32-bit formats or 960000 for 16-bit ones.
        std::memcpy(aTarget.Bits(), aSource.Bits(), aSource.Bytes());
        benchmark::ClobberMemory();
    }
    // Counts 800 x 600 pixels whatever the format, so the rate compares to the draws in pixels,
    // not bytes.
    SetRate(theState, static_cast<double>(TARGET_WIDTH) * TARGET_HEIGHT);
}
BENCHMARK_CAPTURE(BM_Memcpy, 32bit, A8R8G8B8);
BENCHMARK_CAPTURE(BM_Memcpy, 16bit, R5G6B5);
} // namespace

BENCHMARK_MAIN();
