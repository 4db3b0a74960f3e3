// The software Direct3D device against its peers, in one run: the framework's own triangle
// fillers (SWTri_DrawTriangleStrip, 32- and 16-bit), pixman (the same transform composited
// OVER) and memcpy over the target's bytes. Textured, alpha-blended quads: a 256 x 256
// texture rotated by 30 degrees about the target's centre, and the same texture stretched
// over the whole 800 x 600 target; point and bilinear; white and tinted; onto X8R8G8B8 and
// R5G6B5. Every benchmark reports megapixels per second, counted as the pixels the quads
// cover; pixman's rotated quad is clipped to the pixels it covers, so that it draws only them.
//
//   build/release/bin/D3DDeviceBench
#include "bench/QuadRegion.h"
#include "ovraappframework/swtri/SWTriStrip.inl"
#include "platform/d3d7/D3D7.h"
#include "platform/ddraw/DDrawStandIn.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The render target's size in pixels.
constexpr int32_t TARGET_WIDTH = 800;
constexpr int32_t TARGET_HEIGHT = 600;
// The texture is square, and the rotated quad has the texture's size.
constexpr int32_t TEXTURE_SIZE = 256;
constexpr double ANGLE = 30.0 * 3.14159265358979323846 / 180.0;
constexpr uint32_t TINT = 0xC8FFC080; // alpha 200, a warm colour

// ROTATED is a texture-sized quad turned by ANGLE about the target's centre. FULL is the texture
// stretched over the whole target.
enum class Shape
{
    ROTATED,
    FULL,
};

// One target format as each contender names it, plus mBytes, its bytes per pixel, which sizes
// buffers and pitches.
struct Format
{
    const char* mName;
    DDPIXELFORMAT mPixelFormat;
    int32_t mSWTriCode;
    pixman_format_code_t mPixman;
    int32_t mBytes;
};

// 32-bit RGB masks with no alpha mask.
const Format X8R8G8B8 = {"X8R8G8B8",
                         {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0},
                         SWTRI_FORMAT_X8R8G8B8,
                         PIXMAN_x8r8g8b8,
                         4};
// 16-bit masks: 5 bits red, 6 green, 5 blue.
const Format R5G6B5 = {"R5G6B5",
                       {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0},
                       SWTRI_FORMAT_R5G6B5,
                       PIXMAN_r5g6b5,
                       2};

// A colour gradient under an alpha ramp.
std::vector<uint32_t> RampTexels()
{
    // Alpha equals x (0 at the left, 255 at the right), red equals y, green is 255 - x and blue is
    // 0x40. For example, texel (10, 20) is 0x0A14F540.
    std::vector<uint32_t> aTexels(TEXTURE_SIZE * TEXTURE_SIZE);
    for (int32_t y = 0; y < TEXTURE_SIZE; ++y)
        for (int32_t x = 0; x < TEXTURE_SIZE; ++x)
            aTexels[y * TEXTURE_SIZE + x] = (static_cast<uint32_t>(x) << 24) |
                                            (static_cast<uint32_t>(y) << 16) | ((255u - x) << 8) | 0x40;
    return aTexels;
}

// The quad's corners in strip order (top-left, top-right, bottom-left, bottom-right) and
// their texture coordinates.
void Corners(Shape theShape, float theX[4], float theY[4], float theU[4], float theV[4])
{
    // Strip order makes the two triangles (0, 1, 2) and (1, 2, 3). Each corner's texture
    // coordinate is its unit position.
    const float aCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        theU[i] = aCorners[i][0];
        theV[i] = aCorners[i][1];
        if (theShape == Shape::FULL)
        {
            theX[i] = aCorners[i][0] * TARGET_WIDTH;
            theY[i] = aCorners[i][1] * TARGET_HEIGHT;
            continue;
        }
        // Offsets of ±128 from the quad's centre.
        const double aX = (aCorners[i][0] - 0.5) * TEXTURE_SIZE;
        const double aY = (aCorners[i][1] - 0.5) * TEXTURE_SIZE;
        // Turns each offset by ANGLE and moves it to the target's centre. The top-right corner
        // (128, -128) lands near (574.9, 253.1).
        theX[i] = static_cast<float>(TARGET_WIDTH / 2.0 + std::cos(ANGLE) * aX - std::sin(ANGLE) * aY);
        theY[i] = static_cast<float>(TARGET_HEIGHT / 2.0 + std::sin(ANGLE) * aX + std::cos(ANGLE) * aY);
    }
}

double Pixels(Shape theShape)
{
    // Turning keeps the area, so the rotated quad covers 65536 pixels and the full quad covers
    // 480000.
    return theShape == Shape::FULL ? double(TARGET_WIDTH) * TARGET_HEIGHT
                                   : double(TEXTURE_SIZE) * TEXTURE_SIZE;
}

void SetRate(benchmark::State& theState, double thePixels)
{
    theState.counters["MP/s"] = benchmark::Counter(
        thePixels * static_cast<double>(theState.iterations()) / 1.0e6, benchmark::Counter::kIsRate);
}

// Releases only a set pointer and clears it, so a second call does nothing.
template <typename T> void Release(T*& theObject)
{
    if (theObject != nullptr)
        theObject->Release();
    theObject = nullptr;
}

// Ours -----------------------------------------------------------------------------

void BM_Device(benchmark::State& theState, const Format& theFormat, Shape theShape, bool isLinear,
               bool isTinted)
{
    platform::ResetDDrawStandIn();
    IDirectDraw7* aDraw = nullptr;
    DirectDrawCreateEx(nullptr, reinterpret_cast<LPVOID*>(&aDraw), IID_IDirectDraw7, nullptr);
    DDSURFACEDESC2 aDesc = {};
    aDesc.dwSize = sizeof(aDesc);
    // The target surface is offscreen with 3-D device caps, so a device can render into it.
    aDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    aDesc.dwWidth = TARGET_WIDTH;
    aDesc.dwHeight = TARGET_HEIGHT;
    aDesc.ddpfPixelFormat = theFormat.mPixelFormat;
    aDesc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    IDirectDrawSurface7* aTarget = nullptr;
    aDraw->CreateSurface(&aDesc, &aTarget, nullptr);
    // The texture reuses aDesc with the same flags: 256 square, 32-bit with an alpha mask, texture
    // caps.
    aDesc.dwWidth = aDesc.dwHeight = TEXTURE_SIZE;
    aDesc.ddpfPixelFormat = {
        sizeof(DDPIXELFORMAT), DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    aDesc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    IDirectDrawSurface7* aTexture = nullptr;
    aDraw->CreateSurface(&aDesc, &aTexture, nullptr);
    DDSURFACEDESC2 aLock = {};
    aLock.dwSize = sizeof(aLock);
    // Copied row by row because lPitch may exceed 1024 bytes. If the lock fails, the texture stays
    // unfilled.
    if (aTexture->Lock(nullptr, &aLock, DDLOCK_WAIT, nullptr) == DD_OK)
    {
        const std::vector<uint32_t> aTexels = RampTexels();
        for (int32_t y = 0; y < TEXTURE_SIZE; ++y)
            std::memcpy(static_cast<uint8_t*>(aLock.lpSurface) + y * aLock.lPitch, &aTexels[y * TEXTURE_SIZE],
                        TEXTURE_SIZE * 4);
        aTexture->Unlock(nullptr);
    }
    IDirect3D7* aDirect3D = nullptr;
    // Direct3D comes from QueryInterface on the DirectDraw object, as in DirectX 7.
    aDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&aDirect3D));
    IDirect3DDevice7* aDevice = nullptr;
    if (aDirect3D == nullptr || aDirect3D->CreateDevice(IID_IDirect3DHALDevice, aTarget, &aDevice) != D3D_OK)
    {
        theState.SkipWithError("no device");
        return;
    }
    // No culling, so the strip's winding cannot drop a triangle.
    aDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    aDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    // Source alpha over inverse source alpha blends unpremultiplied texels over the target.
    aDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    aDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Modulate multiplies the texel's alpha by the vertex colour's alpha, which is how TINT's 200
    // applies.
    aDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    aDevice->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
    aDevice->SetTextureStageState(0, D3DTSS_MINFILTER, isLinear ? D3DTFN_LINEAR : D3DTFN_POINT);
    aDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, isLinear ? D3DTFG_LINEAR : D3DTFG_POINT);
    aDevice->SetTexture(0, aTexture);
    // One scene spans every timed draw, and EndScene comes after the loop.
    aDevice->BeginScene();
    float aX[4], aY[4], aU[4], aV[4];
    Corners(theShape, aX, aY, aU, aV);
    D3DTLVERTEX aVertices[4];
    for (int i = 0; i < 4; ++i)
        aVertices[i] = {aX[i] - 0.5f, aY[i] - 0.5f, 0.0f, 1.0f, isTinted ? TINT : 0xFFFFFFFF, 0,
                        aU[i],        aV[i]};
    for (auto _ : theState)
    {
        aDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, aVertices, 4, 0);
        benchmark::ClobberMemory();
    }
    aDevice->EndScene();
    SetRate(theState, Pixels(theShape));
    // Released in the reverse order of creation.
    Release(aDevice);
    Release(aDirect3D);
    Release(aTexture);
    Release(aTarget);
    Release(aDraw);
}

// The framework's triangle fillers -------------------------------------------------

struct BenchTexture
{
    int32_t mWidth = TEXTURE_SIZE;
    int32_t mHeight = TEXTURE_SIZE;
    // Both flags are true because the ramp's alpha spans 0 to 255.
    bool mHasTrans = true;
    bool mHasAlpha = true;
    std::vector<uint32_t> mBits = RampTexels();
    // Does nothing, since the flags are already set.
    void ScanTransparency() {}
    uint32_t* GetBits() { return mBits.data(); }
};

void BM_SWTri(benchmark::State& theState, const Format& theFormat, Shape theShape, bool isLinear,
              bool isTinted)
{
    // Called inside each benchmark before its first draw.
    SWTri_AddAllDrawTriFuncs();
    BenchTexture aTexture;
    // Every byte starts at 0x40, in either format.
    std::vector<uint8_t> aTarget(static_cast<size_t>(TARGET_WIDTH) * TARGET_HEIGHT * theFormat.mBytes, 0x40);
    float aX[4], aY[4], aU[4], aV[4];
    Corners(theShape, aX, aY, aU, aV);
    Ovra::TexturedVertex aVertices[4];
    for (int i = 0; i < 4; ++i)
        aVertices[i] = {aX[i], aY[i], aU[i], aV[i], 0xFFFFFFFF};
    // The same channels as TINT: red 255, green 192, blue 128, alpha 200.
    const Ovra::Color aTint = isTinted ? Ovra::Color(0xFF, 0xC0, 0x80, 0xC8) : Ovra::Color::White;
    const Ovra::TRectangle<int> aClip(0, 0, TARGET_WIDTH, TARGET_HEIGHT);
    for (auto _ : theState)
    {
        // The pitch is the tight row, width times bytes per pixel.
        SWTri_DrawTriangleStrip(aVertices, 4, &aTexture, aTint, 0, aClip, aTarget.data(),
                                TARGET_WIDTH * theFormat.mBytes, theFormat.mSWTriCode, isLinear, false);
        benchmark::ClobberMemory();
    }
    SetRate(theState, Pixels(theShape));
}

// pixman ---------------------------------------------------------------------------

void BM_Pixman(benchmark::State& theState, const Format& theFormat, Shape theShape, bool isLinear,
               bool isTinted)
{
    // Word count is bytes / 4: 120000 words for R5G6B5 and 480000 for X8R8G8B8. Every byte is
    // 0x40, as in BM_SWTri.
    std::vector<uint32_t> aTarget(static_cast<size_t>(TARGET_WIDTH) * TARGET_HEIGHT * theFormat.mBytes / 4,
                                  0x40404040);
    std::vector<uint32_t> aTexels = RampTexels();
    for (uint32_t& aTexel : aTexels)
    {
        // pixman takes premultiplied texels.
        const uint32_t anAlpha = aTexel >> 24;
        uint32_t aWord = anAlpha << 24;
        for (int aShift = 0; aShift < 24; aShift += 8)
            aWord |= ((((aTexel >> aShift) & 0xFF) * anAlpha + 127) / 255) << aShift;
        aTexel = aWord;
    }
    pixman_image_t* aDest = pixman_image_create_bits(theFormat.mPixman, TARGET_WIDTH, TARGET_HEIGHT,
                                                     aTarget.data(), TARGET_WIDTH * theFormat.mBytes);
    pixman_image_t* aSource = pixman_image_create_bits(PIXMAN_a8r8g8b8, TEXTURE_SIZE, TEXTURE_SIZE,
                                                       aTexels.data(), TEXTURE_SIZE * 4);
    pixman_image_t* aMask = nullptr;
    if (isTinted)
    {
        const double anAlpha = (TINT >> 24) / 255.0;
        // Premultiplied 16-bit channels. For example, red is 255 * 257 * 200 / 255 = 51400, and
        // alpha is 200 * 257 = 51400.
        pixman_color_t aColor = {static_cast<uint16_t>(((TINT >> 16) & 0xFF) * 257 * anAlpha),
                                 static_cast<uint16_t>(((TINT >> 8) & 0xFF) * 257 * anAlpha),
                                 static_cast<uint16_t>((TINT & 0xFF) * 257 * anAlpha),
                                 static_cast<uint16_t>((TINT >> 24) * 257)};
        aMask = pixman_image_create_solid_fill(&aColor);
    }
    // Destination points to texture points: the inverse of the quad's placement.
    pixman_f_transform_t aForward;
    int32_t aLeft = 0, aTop = 0, aWidth = TARGET_WIDTH, aHeight = TARGET_HEIGHT;
    if (theShape == Shape::FULL)
        aForward = {{{double(TEXTURE_SIZE) / TARGET_WIDTH, 0, 0},
                     {0, double(TEXTURE_SIZE) / TARGET_HEIGHT, 0},
                     {0, 0, 1}}};
    else
    {
        const double aCos = std::cos(ANGLE), aSin = std::sin(ANGLE);
        const double aCx = TARGET_WIDTH / 2.0, aCy = TARGET_HEIGHT / 2.0, aHalf = TEXTURE_SIZE / 2.0;
        // The same inverse as in BlitBench: subtract the target centre, undo the turn, add the
        // texture centre of 128.
        aForward = {{{aCos, aSin, -(aCos * aCx + aSin * aCy) + aHalf},
                     {-aSin, aCos, aSin * aCx - aCos * aCy + aHalf},
                     {0, 0, 1}}};
        // Half the rotated square's bounding box: ceil(128 * (0.866 + 0.5)) = 175. The box then
        // starts at (225, 125) and is 350 pixels on a side.
        const int32_t aReach = static_cast<int32_t>(std::ceil(aHalf * (aCos + aSin)));
        aLeft = static_cast<int32_t>(aCx) - aReach;
        aTop = static_cast<int32_t>(aCy) - aReach;
        aWidth = aHeight = 2 * aReach;
        float aX[4], aY[4], aU[4], aV[4];
        Corners(theShape, aX, aY, aU, aV);
        // Reorders the corners from strip order into going round the outline: top-left, top-right,
        // bottom-right, bottom-left.
        const double aRoundX[4] = {aX[0], aX[1], aX[3], aX[2]}, aRoundY[4] = {aY[0], aY[1], aY[3], aY[2]};
        std::vector<pixman_box32_t> aRows =
            ovrabench::QuadRows(aRoundX, aRoundY, TARGET_WIDTH, TARGET_HEIGHT);
        // The rows of the quad's outline, within the target, become the destination's clip.
        ovrabench::ClipToBoxes(aDest, aRows);
    }
    pixman_transform_t aTransform;
    // Converts to pixman's 16.16 fixed point.
    pixman_transform_from_pixman_f_transform(&aTransform, &aForward);
    pixman_image_set_transform(aSource, &aTransform);
    pixman_image_set_filter(aSource, isLinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(aSource, PIXMAN_REPEAT_NONE);
    for (auto _ : theState)
    {
        // The source origin equals the destination origin, so the transform receives destination
        // coordinates. The solid mask needs no offset. FULL composites the whole target from 0.
        pixman_image_composite32(PIXMAN_OP_OVER, aSource, aMask, aDest, aLeft, aTop, 0, 0, aLeft, aTop,
                                 aWidth, aHeight);
        benchmark::ClobberMemory();
    }
    SetRate(theState, Pixels(theShape));
    // The images are released; their buffers are vectors that free themselves.
    pixman_image_unref(aDest);
    pixman_image_unref(aSource);
    if (aMask != nullptr)
        pixman_image_unref(aMask);
}

// memcpy over the target's bytes -----------------------------------------------------

void BM_Memcpy(benchmark::State& theState, const Format& theFormat)
{
    // Counted as 480000 pixels, the same as the FULL quad.
    const size_t aBytes = static_cast<size_t>(TARGET_WIDTH) * TARGET_HEIGHT * theFormat.mBytes;
    std::vector<uint8_t> aSource(aBytes, 0x55);
    std::vector<uint8_t> aDest(aBytes);
    for (auto _ : theState)
    {
        std::memcpy(aDest.data(), aSource.data(), aBytes);
        benchmark::ClobberMemory();
    }
    SetRate(theState, double(TARGET_WIDTH) * TARGET_HEIGHT);
}

// Twelve cases per contender: four rotated combinations of filter and tint in each format, plus
// FULL point untinted and FULL bilinear tinted in each. NAME is pasted into labels such as
// device_r5g6b5_full_point.
#define OVRA_CASES(NAME, FUNCTION)                                                                           \
    BENCHMARK_CAPTURE(FUNCTION, NAME##_x8r8g8b8_rotated_point, X8R8G8B8, Shape::ROTATED, false, false);      \
    BENCHMARK_CAPTURE(FUNCTION, NAME##_x8r8g8b8_rotated_point_tinted, X8R8G8B8, Shape::ROTATED, false,       \
                      true);                                                                                 \
    BENCHMARK_CAPTURE(FUNCTION, NAME##_x8r8g8b8_rotated_bilinear, X8R8G8B8, Shape::ROTATED, true, false);    \
    BENCHMARK_CAPTURE(FUNCTION, NAME##_x8r8g8b8_rotated_bilinear_tinted, X8R8G8B8, Shape::ROTATED, true,     \
                      true);                                                                                 \
    BENCHMARK_CAPTURE(FUNCTION, NAME##_x8r8g8b8_full_point, X8R8G8B8, Shape::FULL, false, false);            \
    BENCHMARK_CAPTURE(FUNCTION, NAME##_x8r8g8b8_full_bilinear_tinted, X8R8G8B8, Shape::FULL, true, true);    \
    BENCHMARK_CAPTURE(FUNCTION, NAME##_r5g6b5_rotated_point, R5G6B5, Shape::ROTATED, false, false);          \
    BENCHMARK_CAPTURE(FUNCTION, NAME##_r5g6b5_rotated_point_tinted, R5G6B5, Shape::ROTATED, false, true);    \
    BENCHMARK_CAPTURE(FUNCTION, NAME##_r5g6b5_rotated_bilinear, R5G6B5, Shape::ROTATED, true, false);        \
    BENCHMARK_CAPTURE(FUNCTION, NAME##_r5g6b5_rotated_bilinear_tinted, R5G6B5, Shape::ROTATED, true, true);  \
    BENCHMARK_CAPTURE(FUNCTION, NAME##_r5g6b5_full_point, R5G6B5, Shape::FULL, false, false);                \
    BENCHMARK_CAPTURE(FUNCTION, NAME##_r5g6b5_full_bilinear_tinted, R5G6B5, Shape::FULL, true, true);

// Device, SWTri and pixman each get the same twelve cases; memcpy gets one case per format.
OVRA_CASES(device, BM_Device)
OVRA_CASES(swtri, BM_SWTri)
OVRA_CASES(pixman, BM_Pixman)
BENCHMARK_CAPTURE(BM_Memcpy, x8r8g8b8, X8R8G8B8);
BENCHMARK_CAPTURE(BM_Memcpy, r5g6b5, R5G6B5);
} // namespace

// Defines main, which initialises the library and runs every benchmark registered above.
BENCHMARK_MAIN();
