// The software image's blits against their peers, in one run: pixman (composite OVER and
// ADD of premultiplied a8r8g8b8, NEAREST and BILINEAR transforms), SDL2's surface blits
// (SDL_BlitSurface with BLEND and ADD, SDL_BlitScaled) and memcpy of the same bytes.
// Each blit is timed at 64 x 64, 256 x 256 and 800 x 600 and reports megapixels per
// second: the destination pixels of a stretch, the source pixels otherwise.
//
// The Pair benchmarks draw ours and pixman's turn about in short blocks, so that a busy
// machine slows both alike, and report the ratio of their rates (ours / pixman).
//
//   build/release/bin/BlitBench --benchmark_counters_tabular=true
#include "bench/PairTiming.h"
#include "ovraappframework/graphics/MemoryImage.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Thirty degrees in radians. RotatedSize, OursScene and PixmanScene all use this one value, so the
// box and the turn agree.
constexpr double ROTATION = 30.0 * 3.14159265358979323846 / 180.0;
const Ovra::Color TINT(255, 160, 80, 255);
// Opaque destination fill.
constexpr uint32_t BACKGROUND = 0xFF304050;
// The same colour at alpha 0x80, for white_onto_alpha, so that the destination's own alpha takes
// part in the blend.
constexpr uint32_t BACKGROUND_WITH_ALPHA = 0x80304050;

// A sprite as games draw them: an opaque disc with shading and holes, an anti-aliased
// rim and transparent corners. Colours come from a table of 200 and partial pixels are
// one colour at 16 alphas, so the sprite also converts to a palette.
std::vector<uint32_t> MakeSprite(int theWidth, int theHeight)
{
    // Row-major, one ARGB word per pixel, starting all zero.
    std::vector<uint32_t> aBits(static_cast<size_t>(theWidth) * theHeight);
    // The radius is 0.48 of the smaller side. For example, 64 x 64 gives a centre of 32 and a
    // radius of 30.72.
    const double aCx = theWidth / 2.0, aCy = theHeight / 2.0, aRadius = std::min(theWidth, theHeight) * 0.48;
    for (int y = 0; y < theHeight; ++y)
        for (int x = 0; x < theWidth; ++x)
        {
            // Scaling by the smaller side over each side's length turns the disc into an ellipse
            // whose semi-axes are 0.48 of each side. At 800 x 600 the radius is 288, and the rim
            // falls 384 pixels from the centre across and 288 down.
            const double dx = (x + 0.5 - aCx) / aRadius * std::min(theWidth, theHeight) / theWidth;
            const double dy = (y + 0.5 - aCy) / aRadius * std::min(theWidth, theHeight) / theHeight;
            // About the distance in pixels inside the rim: 1 or more is fully inside, between -1
            // and 1 is the anti-aliased band, and below -1 is outside.
            const double anEdge = (1.0 - std::sqrt(dx * dx + dy * dy)) * aRadius;
            // One 8 x 8 hole in every 40 x 40 block, where both cell indices modulo 5 are 2.
            const bool isHole = ((x / 8) % 5 == 2) && ((y / 8) % 5 == 2);
            // Holes and everything outside the rim stay 0. Corners are always outside: at 64 x 64,
            // pixel (0,0) has anEdge near -13.8.
            uint32_t aPixel = 0;
            if (isHole)
                aPixel = 0;
            else if (anEdge >= 1.0)
                aPixel = 0xFF000000 | ((((x / 3) * 7 + (y / 3) * 13) % 200) * 0x010305 & 0xFFFFFF);
            else if (anEdge > -1.0)
                aPixel = (static_cast<uint32_t>((anEdge + 1.0) / 2.0 * 15) * 16 + 8) << 24 | 0x00E0C0A0;
            aBits[static_cast<size_t>(y) * theWidth + x] = aPixel;
        }
    return aBits;
}

// A glow for additive drawing: partial alpha everywhere, brightest in the middle.
std::vector<uint32_t> MakeGlow(int theWidth, int theHeight)
{
    std::vector<uint32_t> aBits(static_cast<size_t>(theWidth) * theHeight);
    for (int y = 0; y < theHeight; ++y)
        for (int x = 0; x < theWidth; ++x)
        {
            const double dx = (x + 0.5) / theWidth - 0.5, dy = (y + 0.5) / theHeight - 0.5;
            // aFall is 1 at the centre and falls to 0 at half a side away; it is clamped to 0
            // beyond that, as in the corners.
            const double aFall = std::clamp(1.0 - 2.0 * std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
            // Alpha is 1 + aFall * 250, truncated, so it runs from 1 to 251: never 0 and never
            // 255.
            aBits[static_cast<size_t>(y) * theWidth + x] =
                (static_cast<uint32_t>(1 + aFall * 250) << 24) | 0x00FFA050;
        }
    return aBits;
}

// Returns a copy with each colour channel scaled by alpha / 255 and rounded by the +127, while
// alpha is kept. For example, channel 255 at alpha 128 gives (32640 + 127) / 255 = 128.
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

std::unique_ptr<Ovra::MemoryImage> MakeImage(int theWidth, int theHeight, std::vector<uint32_t> theBits)
{
    auto anImage = std::make_unique<Ovra::MemoryImage>(nullptr);
    anImage->SetBits(theBits.data(), theWidth, theHeight, true);
    return anImage;
}

// An image of theWidth x theHeight with every pixel set to theFill.
std::unique_ptr<Ovra::MemoryImage> MakeFilled(int theWidth, int theHeight, uint32_t theFill)
{
    return MakeImage(theWidth, theHeight,
                     std::vector<uint32_t>(static_cast<size_t>(theWidth) * theHeight, theFill));
}

// A stretch enlarges a source of two thirds the destination's size.
int StretchSource(int theSize)
{
    // Integer two thirds, never below 1. Sizes 64, 256, 800 and 600 give 42, 170, 533 and 400.
    return std::max(1, theSize * 2 / 3);
}

// The box that holds the sprite turned by ROTATION.
int RotatedSize(int theWidth, int theHeight, bool theHorizontal)
{
    // The bounding box of a w x h rectangle turned by ROTATION, rounded up, with 2 pixels of
    // margin. At 64 x 64 that is ceil(64 * (0.866 + 0.5)) + 2 = 90.
    const double c = std::cos(ROTATION), s = std::sin(ROTATION);
    return static_cast<int>(
               std::ceil(theHorizontal ? theWidth * c + theHeight * s : theWidth * s + theHeight * c)) +
           2;
}

void SetRate(benchmark::State& theState, double thePixels)
{
    // Megapixels per iteration times iterations. kIsRate makes the library divide by the elapsed
    // time.
    theState.counters["MP/s"] = benchmark::Counter(
        thePixels * static_cast<double>(theState.iterations()) / 1.0e6, benchmark::Counter::kIsRate);
}

// The order must match BLIT_NAMES, and BLIT_COUNT must stay last, because it sizes that array and
// bounds the registration loops.
enum Blit
{
    BLIT_RUN_LENGTH,
    BLIT_WHITE_ONTO_ALPHA,
    BLIT_TINT,
    BLIT_ADDITIVE,
    BLIT_PALETTISED,
    BLIT_FAST_STRETCH,
    BLIT_SLOW_STRETCH,
    BLIT_ROTATION,
    BLIT_COUNT
};

// Indexed by Blit, so entries follow the enum's order.
const char* const BLIT_NAMES[BLIT_COUNT] = {
    "run_length_onto_opaque", "white_onto_alpha", "colour_tint", "additive", "palettised",
    "fast_stretch",           "slow_stretch",     "rotation"};

// The three blits that sample through a transform. They get their own Geometry, and main registers
// a nearest and a bilinear pixman variant for them.
bool IsTransformed(Blit theBlit)
{
    return theBlit == BLIT_FAST_STRETCH || theBlit == BLIT_SLOW_STRETCH || theBlit == BLIT_ROTATION;
}

// One contender's set-up for one blit: what it owns and one draw.
struct Scene
{
    // Owns everything mDraw points at, type-erased. shared_ptr<void> keeps each object's own
    // deleter, so pixman images and SDL surfaces are still freed by their unref or free calls.
    std::vector<std::shared_ptr<void>> mKeep;
    // One draw, called once per timed iteration, with all set-up already done.
    std::function<void()> mDraw;
    // Non-empty when the scene cannot be drawn. RunScene and RunPair then skip the benchmark
    // instead of timing it.
    std::string mError;
};

// Adds a shared owner to the scene and returns the raw pointer. The pointer stays valid for as
// long as the scene lives.
template <class T> T* Keep(Scene& theScene, std::shared_ptr<T> theObject)
{
    theScene.mKeep.push_back(theObject);
    return theObject.get();
}

std::vector<uint32_t> SpriteFor(Blit theBlit, int theWidth, int theHeight)
{
    // The additive blit draws the glow; every other blit draws the disc sprite.
    return theBlit == BLIT_ADDITIVE ? MakeGlow(theWidth, theHeight) : MakeSprite(theWidth, theHeight);
}

struct Geometry
{
    // Sizes in pixels of the source sprite and of the destination it is drawn into.
    int mSrcWidth, mSrcHeight, mDestWidth, mDestHeight;
};

// A stretch enlarges two thirds of the size to it; a rotation draws into the turned box.
Geometry GeometryFor(Blit theBlit, int w, int h)
{
    // The rotation keeps the w x h sprite and grows the destination to the turned box. Stretches
    // shrink the source and keep a w x h destination, for example 170 x 170 onto 256 x 256. The
    // plain blits use w x h for both.
    if (theBlit == BLIT_ROTATION)
        return {w, h, RotatedSize(w, h, true), RotatedSize(w, h, false)};
    if (IsTransformed(theBlit))
        return {StretchSource(w), StretchSource(h), w, h};
    return {w, h, w, h};
}

// Ours --------------------------------------------------------------------------------

Scene OursScene(Blit theBlit, int w, int h)
{
    Scene aScene;
    const Geometry g = GeometryFor(theBlit, w, h);
    // The source is made at the Geometry's source size, so stretches start from the two-thirds
    // sprite.
    Ovra::MemoryImage* aSrc =
        Keep(aScene, std::shared_ptr<Ovra::MemoryImage>(MakeImage(
                         g.mSrcWidth, g.mSrcHeight, SpriteFor(theBlit, g.mSrcWidth, g.mSrcHeight))));
    Ovra::MemoryImage* aDest =
        Keep(aScene, std::shared_ptr<Ovra::MemoryImage>(
                         MakeFilled(g.mDestWidth, g.mDestHeight,
                                    theBlit == BLIT_WHITE_ONTO_ALPHA ? BACKGROUND_WITH_ALPHA : BACKGROUND)));
    const Ovra::TRectangle<int> aSrcRect(0, 0, g.mSrcWidth, g.mSrcHeight),
        aDestRect(0, 0, g.mDestWidth, g.mDestHeight);
    if (theBlit == BLIT_ROTATION)
        aScene.mDraw = [=]()
        {
            // Offsetting by half the difference centres the sprite in the box; at 64 x 64 the
            // offset is (90 - 64) / 2 = 13. Half the sprite's size is passed as the last two
            // arguments.
            aDest->BltRotated(aSrc, (g.mDestWidth - w) / 2.0f, (g.mDestHeight - h) / 2.0f, aSrcRect,
                              aDestRect, Ovra::Color::White, 0, ROTATION, w / 2.0f, h / 2.0f);
        };
    else if (IsTransformed(theBlit))
    {
        // The fast and slow stretches make the same call and differ only in this last argument.
        const bool isFast = theBlit == BLIT_FAST_STRETCH;
        aScene.mDraw = [=]()
        { aDest->StretchBlt(aSrc, aDestRect, aSrcRect, aDestRect, Ovra::Color::White, 0, isFast); };
    }
    else
    {
        // The sprite is turned into a palette in place before any draw. On failure the error is
        // recorded and the draw is never timed.
        if (theBlit == BLIT_PALETTISED && !aSrc->ConvertToPalette())
            aScene.mError = "the sprite has more than 256 colours";
        const Ovra::Color aColor = theBlit == BLIT_TINT ? TINT : Ovra::Color::White;
        // The additive blit passes mode 1; every other plain blit passes 0.
        const int aMode = theBlit == BLIT_ADDITIVE ? 1 : 0;
        aScene.mDraw = [=]() { aDest->Blt(aSrc, 0, 0, aSrcRect, aColor, aMode); };
    }
    return aScene;
}

// pixman -------------------------------------------------------------------------------

std::shared_ptr<pixman_image_t> PixmanBits(Scene& theScene, pixman_format_code_t theFormat, int theWidth,
                                           int theHeight, std::vector<uint32_t> theBits)
{
    // pixman draws into the caller's buffer rather than its own, so the pixels are kept in the
    // scene alongside the image that points at them.
    std::vector<uint32_t>* aBits =
        Keep(theScene, std::make_shared<std::vector<uint32_t>>(std::move(theBits)));
    return std::shared_ptr<pixman_image_t>(
        pixman_image_create_bits(theFormat, theWidth, theHeight, aBits->data(), theWidth * 4),
        pixman_image_unref);
}

// Transforms sample with theFilter; the plain blits composite OVER (ADD for the additive one).
Scene PixmanScene(Blit theBlit, int w, int h, pixman_filter_t theFilter)
{
    Scene aScene;
    const Geometry g = GeometryFor(theBlit, w, h);
    const std::vector<uint32_t> aSprite = SpriteFor(theBlit, g.mSrcWidth, g.mSrcHeight);
    const bool isAlphaDest = theBlit == BLIT_WHITE_ONTO_ALPHA;
    // x8r8g8b8 ignores the destination's alpha. Only white_onto_alpha uses a8r8g8b8, so its 0x80
    // alpha counts.
    pixman_image_t* aDest =
        Keep(aScene,
             PixmanBits(aScene, isAlphaDest ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, g.mDestWidth, g.mDestHeight,
                        std::vector<uint32_t>(size_t(g.mDestWidth) * g.mDestHeight,
                                              isAlphaDest ? BACKGROUND_WITH_ALPHA : BACKGROUND)));
    pixman_image_t* aSrc = nullptr;
    if (theBlit == BLIT_PALETTISED)
    {
        // The same pixels as an 8-bit image read through a premultiplied palette.
        auto aTwin = MakeImage(w, h, aSprite);
        // The palettised blit's Geometry equals w x h, so the twin has the same size as the
        // sprite.
        if (!aTwin->ConvertToPalette())
        {
            aScene.mError = "the sprite has more than 256 colours";
            return aScene;
        }
        pixman_indexed_t* aPalette = Keep(aScene, std::make_shared<pixman_indexed_t>());
        // Marks the palette as colour rather than grey.
        aPalette->color = 1;
        // All 256 table entries are premultiplied, matching the premultiplied pixels the other
        // pixman sources get.
        const std::vector<uint32_t> aTable =
            Premultiplied(std::vector<uint32_t>(aTwin->mColorTable, aTwin->mColorTable + 256));
        std::copy(aTable.begin(), aTable.end(), aPalette->rgba);
        // Rows rounded up to a multiple of 4 bytes. The sizes benched are all multiples of 4, so
        // the stride equals w.
        const int aStride = (w + 3) & ~3;
        // Stored as 32-bit words so the rows are word-aligned, with aStride / 4 words per row.
        std::vector<uint32_t>* anIndices =
            Keep(aScene, std::make_shared<std::vector<uint32_t>>(size_t(aStride / 4) * h));
        // Copies the twin's tightly packed w-byte rows of indices into the padded rows.
        for (int y = 0; y < h; ++y)
            std::memcpy(reinterpret_cast<uint8_t*>(anIndices->data()) + size_t(y) * aStride,
                        aTwin->mColorIndices + size_t(y) * w, w);
        aSrc = Keep(aScene, std::shared_ptr<pixman_image_t>(
                                pixman_image_create_bits(PIXMAN_c8, w, h, anIndices->data(), aStride),
                                pixman_image_unref));
        // The c8 image reads its indices through this premultiplied palette.
        pixman_image_set_indexed(aSrc, aPalette);
    }
    else
        aSrc = Keep(aScene,
                    PixmanBits(aScene, PIXMAN_a8r8g8b8, g.mSrcWidth, g.mSrcHeight, Premultiplied(aSprite)));

    if (IsTransformed(theBlit))
    {
        // pixman maps destination points to source points.
        pixman_f_transform_t aTransform;
        if (theBlit == BLIT_ROTATION)
        {
            const double c = std::cos(ROTATION), s = std::sin(ROTATION);
            const double aCx = g.mDestWidth / 2.0, aCy = g.mDestHeight / 2.0;
            // Maps a destination point to the source: subtract the box centre, undo the turn by
            // ROTATION, then add the sprite centre. The box centre therefore lands on (w / 2, h /
            // 2).
            aTransform = {
                {{c, s, -(c * aCx + s * aCy) + w / 2.0}, {-s, c, s * aCx - c * aCy + h / 2.0}, {0, 0, 1}}};
        }
        else
            aTransform = {{{double(g.mSrcWidth) / w, 0, 0}, {0, double(g.mSrcHeight) / h, 0}, {0, 0, 1}}};
        pixman_transform_t aFixed;
        // pixman takes its transform as 16.16 fixed point, converted from the float matrix.
        pixman_transform_from_pixman_f_transform(&aFixed, &aTransform);
        pixman_image_set_transform(aSrc, &aFixed);
        pixman_image_set_filter(aSrc, theFilter, nullptr, 0);
        // With no repeat, points outside the source read as transparent, so the box's corners are
        // left unchanged.
        pixman_image_set_repeat(aSrc, PIXMAN_REPEAT_NONE);
    }
    pixman_image_t* aMask = nullptr;
    if (theBlit == BLIT_TINT)
    {
        // The tint as a solid component-alpha mask: each channel scales its own.
        pixman_color_t aColor = {uint16_t(TINT.mRed * 257), uint16_t(TINT.mGreen * 257),
                                 uint16_t(TINT.mBlue * 257), uint16_t(TINT.mAlpha * 257)};
        aMask = Keep(aScene, std::shared_ptr<pixman_image_t>(pixman_image_create_solid_fill(&aColor),
                                                             pixman_image_unref));
        // With component alpha set, each source channel is multiplied by the mask's matching
        // channel, as a per-channel tint.
        pixman_image_set_component_alpha(aMask, 1);
    }
    const pixman_op_t anOp = theBlit == BLIT_ADDITIVE ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    // Composites the whole destination from origin 0 for source, mask and destination alike,
    // because the transform already maps destination points.
    aScene.mDraw = [=]()
    { pixman_image_composite32(anOp, aSrc, aMask, aDest, 0, 0, 0, 0, 0, 0, g.mDestWidth, g.mDestHeight); };
    return aScene;
}

// SDL2 surface blits ---------------------------------------------------------------------

std::shared_ptr<SDL_Surface> SDLBits(Scene& theScene, Uint32 theFormat, int theWidth, int theHeight,
                                     std::vector<uint32_t> theBits)
{
    // SDL surfaces made from pixels use the caller's memory, so the vector is kept in the scene.
    std::vector<uint32_t>* aBits =
        Keep(theScene, std::make_shared<std::vector<uint32_t>>(std::move(theBits)));
    return std::shared_ptr<SDL_Surface>(
        SDL_CreateRGBSurfaceWithFormatFrom(aBits->data(), theWidth, theHeight, 32, theWidth * 4, theFormat),
        SDL_FreeSurface);
}

// SDL has no rotated surface blit; its scaled blit samples nearest.
Scene SDLScene(Blit theBlit, int w, int h)
{
    Scene aScene;
    const Geometry g = GeometryFor(theBlit, w, h);
    const std::vector<uint32_t> aSprite = SpriteFor(theBlit, g.mSrcWidth, g.mSrcHeight);
    const bool isAlphaDest = theBlit == BLIT_WHITE_ONTO_ALPHA;
    // XRGB ignores the destination's alpha, except for white_onto_alpha, as with pixman.
    SDL_Surface* aDest =
        Keep(aScene, SDLBits(aScene, isAlphaDest ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_XRGB8888,
                             g.mDestWidth, g.mDestHeight,
                             std::vector<uint32_t>(size_t(g.mDestWidth) * g.mDestHeight,
                                                   isAlphaDest ? BACKGROUND_WITH_ALPHA : BACKGROUND)));
    SDL_Surface* aSrc = nullptr;
    if (theBlit == BLIT_PALETTISED)
    {
        // SDL blits 8-bit surfaces through a colour key, not blended: the transparent
        // entry is keyed and partial pixels are copied as they are.
        auto aTwin = MakeImage(w, h, aSprite);
        if (!aTwin->ConvertToPalette())
        {
            aScene.mError = "the sprite has more than 256 colours";
            return aScene;
        }
        // Unlike SDLBits, this surface is allocated by SDL and holds its own pixels.
        aSrc = Keep(aScene,
                    std::shared_ptr<SDL_Surface>(
                        SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8), SDL_FreeSurface));
        SDL_Color aColors[256];
        for (int i = 0; i < 256; ++i)
        {
            const uint32_t anEntry = aTwin->mColorTable[i];
            // Splits each ARGB table word into SDL's red, green, blue and alpha bytes.
            aColors[i] = {Uint8(anEntry >> 16), Uint8(anEntry >> 8), Uint8(anEntry), Uint8(anEntry >> 24)};
        }
        SDL_SetPaletteColors(aSrc->format->palette, aColors, 0, 256);
        // The first palette entry equal to 0 is the fully transparent one. The sprite's corners
        // and holes always produce it.
        const uint32_t* aTransparent = std::find(aTwin->mColorTable, aTwin->mColorTable + 256, 0u);
        SDL_SetColorKey(aSrc, SDL_TRUE, static_cast<Uint32>(aTransparent - aTwin->mColorTable));
        // Copies tight index rows into SDL's rows, which are aPitch bytes apart.
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(aSrc->pixels) + size_t(y) * aSrc->pitch,
                        aTwin->mColorIndices + size_t(y) * w, w);
    }
    else
        aSrc = Keep(aScene, SDLBits(aScene, SDL_PIXELFORMAT_ARGB8888, g.mSrcWidth, g.mSrcHeight, aSprite));
    // The palettised blit uses no blending because the colour key does its transparency. The
    // additive blit adds, and the rest blend.
    SDL_SetSurfaceBlendMode(aSrc, theBlit == BLIT_ADDITIVE     ? SDL_BLENDMODE_ADD
                                  : theBlit == BLIT_PALETTISED ? SDL_BLENDMODE_NONE
                                                               : SDL_BLENDMODE_BLEND);
    if (theBlit == BLIT_TINT)
        SDL_SetSurfaceColorMod(aSrc, Uint8(TINT.mRed), Uint8(TINT.mGreen), Uint8(TINT.mBlue));
    const bool isScaled = IsTransformed(theBlit);
    aScene.mDraw = [=]()
    {
        // The blits cut the rectangle they are given, so each call gets a fresh one.
        SDL_Rect aDestRect = {0, 0, g.mDestWidth, g.mDestHeight};
        const int aResult = isScaled ? SDL_BlitScaled(aSrc, nullptr, aDest, &aDestRect)
                                     : SDL_BlitSurface(aSrc, nullptr, aDest, &aDestRect);
        if (aResult != 0)
        {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            // Aborts rather than time a failed blit as if it had drawn.
            std::abort();
        }
    };
    return aScene;
}

// memcpy of the destination's bytes --------------------------------------------------------

Scene MemcpyScene(Blit theBlit, int w, int h)
{
    Scene aScene;
    const Geometry g = GeometryFor(theBlit, w, h);
    // The destination's pixel count, which for the rotation is the turned box rather than w x h.
    const size_t aCount = size_t(g.mDestWidth) * g.mDestHeight;
    std::vector<uint32_t>* aSource =
        Keep(aScene, std::make_shared<std::vector<uint32_t>>(aCount, BACKGROUND));
    std::vector<uint32_t>* aTarget = Keep(aScene, std::make_shared<std::vector<uint32_t>>(aCount));
    // Copies 4 bytes per pixel.
    aScene.mDraw = [=]() { std::memcpy(aTarget->data(), aSource->data(), aCount * 4); };
    return aScene;
}

// Running them ------------------------------------------------------------------------------

typedef std::function<Scene(Blit, int, int)> SceneMaker;

void RunScene(benchmark::State& theState, const SceneMaker& theMaker, Blit theBlit, int w, int h)
{
    // The scene is built before the timing loop, so set-up is never timed.
    Scene aScene = theMaker(theBlit, w, h);
    if (!aScene.mError.empty())
    {
        theState.SkipWithError(aScene.mError.c_str());
        return;
    }
    for (auto _ : theState)
    {
        // ClobberMemory after each draw keeps the writes from being optimised away.
        aScene.mDraw();
        benchmark::ClobberMemory();
    }
    // Counts w x h pixels per draw: the destination of a stretch and the source of a rotation,
    // where the Geometry's source and destination differ.
    SetRate(theState, double(w) * h);
}

// Ours and the peer drawn turn about.
void RunPair(benchmark::State& theState, const SceneMaker& thePeer, Blit theBlit, int w, int h)
{
    // Both scenes are built before timing; if either fails, the whole pair is skipped.
    Scene anOurs = OursScene(theBlit, w, h), aPeer = thePeer(theBlit, w, h);
    if (!anOurs.mError.empty() || !aPeer.mError.empty())
    {
        theState.SkipWithError("no scene");
        return;
    }
    // Both draws are passed with w x h pixels per draw, as RunScene counts them.
    ovrabench::RunPairTimed(theState, anOurs.mDraw, aPeer.mDraw, double(w) * h);
}

typedef std::function<void(benchmark::State&, Blit, int, int)> Runner;

void Register(const std::string& theName, Blit theBlit, const Runner& theRun)
{
    // Each blit is registered at all three sizes.
    const int aSizes[3][2] = {{64, 64}, {256, 256}, {800, 600}};
    for (const auto& aSize : aSizes)
    {
        const int w = aSize[0], h = aSize[1];
        // Names read like "Ours/additive/256x256".
        const std::string aName =
            theName + "/" + BLIT_NAMES[theBlit] + "/" + std::to_string(w) + "x" + std::to_string(h);
        // The lambda copies theRun, theBlit, w and h, so registration outlives this call.
        benchmark::RegisterBenchmark(aName.c_str(),
                                     [=](benchmark::State& theState) { theRun(theState, theBlit, w, h); });
    }
}

// Adapts a scene maker to a Runner that times it alone.
Runner Single(SceneMaker theMaker)
{
    return [=](benchmark::State& theState, Blit theBlit, int w, int h)
    { RunScene(theState, theMaker, theBlit, w, h); };
}

// Adapts a peer's scene maker to a Runner that times it against OursScene.
Runner Pair(SceneMaker thePeer)
{
    return [=](benchmark::State& theState, Blit theBlit, int w, int h)
    { RunPair(theState, thePeer, theBlit, w, h); };
}

SceneMaker PixmanWith(pixman_filter_t theFilter)
{
    // Binds the filter so PixmanScene fits the SceneMaker signature.
    return [theFilter](Blit theBlit, int w, int h) { return PixmanScene(theBlit, w, h, theFilter); };
}
} // namespace

int main(int argc, char** argv)
{
    // For each blit this registers Ours, Pixman (PixmanNearest when transformed), PixmanBilinear
    // only for transforms, SDL for all but rotation, and Memcpy.
    for (int b = 0; b < BLIT_COUNT; ++b)
    {
        const Blit aBlit = static_cast<Blit>(b);
        Register("Ours", aBlit, Single(OursScene));
        Register(IsTransformed(aBlit) ? "PixmanNearest" : "Pixman", aBlit,
                 Single(PixmanWith(PIXMAN_FILTER_NEAREST)));
        if (IsTransformed(aBlit))
            Register("PixmanBilinear", aBlit, Single(PixmanWith(PIXMAN_FILTER_BILINEAR)));
        if (aBlit != BLIT_ROTATION)
            Register("SDL", aBlit, Single(SDLScene));
        Register("Memcpy", aBlit, Single(MemcpyScene));
    }
    // The pairs are registered after all the single runs, so they come last in the output.
    for (int b = 0; b < BLIT_COUNT; ++b)
    {
        const Blit aBlit = static_cast<Blit>(b);
        Register(IsTransformed(aBlit) ? "PairNearest" : "Pair", aBlit,
                 Pair(PixmanWith(PIXMAN_FILTER_NEAREST)));
        if (IsTransformed(aBlit))
            Register("PairBilinear", aBlit, Pair(PixmanWith(PIXMAN_FILTER_BILINEAR)));
    }
    // Initialisation follows registration. Unknown arguments end the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
