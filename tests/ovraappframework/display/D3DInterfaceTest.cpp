/*
 * Tests the 3-D renderer's life cycle against the recording device. It covers how device
 * capabilities become the shared texture limits, what the start and end of a frame send, how
 * failures become error text and registry writes, how images join and leave the texture set, and
 * how cleanup releases the interfaces. RendererTest picks the recording driver and makes the
 * display current in SetUp, but builds the renderer only in Init3D, so a test can change
 * capabilities or the display first. TearDown resets the shared error text and the render-target
 * flag. A final test builds a renderer by hand on a real window to check its viewport.
 */
#include "DisplayFixture.h"

#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/foundation/DirectXErrors.h"
#include "ovraappframework/foundation/Transform2D.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "platform/d3d7/D3DRecordingDevice.h"
#include "platform/d3d7/D3DStandIn.h"
#include "platform/sdl/SdlWindow.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace displaytest;

namespace
{
// These are the calls BeginDraw sends when it starts a frame: the render target, BeginScene, then
// the blend, filter, addressing, depth and cull states. Tests compare whole logs against this
// list, so its order must match the renderer's.
const std::vector<std::string> FRAME_START = {
    "SetRenderTarget(surface#1, 0)",         "BeginScene()",
    "SetRenderState(ALPHABLENDENABLE, 1)",   "SetRenderState(SRCBLEND, 5)",
    "SetRenderState(DESTBLEND, 6)",          "SetRenderState(LIGHTING, 0)",
    "SetTextureStageState(0, MINFILTER, 1)", "SetTextureStageState(0, MAGFILTER, 1)",
    "SetTextureStageState(0, MIPFILTER, 1)", "SetTextureStageState(0, ALPHAOP, 4)",
    "SetTextureStageState(0, ADDRESSU, 3)",  "SetTextureStageState(0, ADDRESSV, 3)",
    "SetRenderState(DITHERENABLE, 0)",       "SetRenderState(SPECULARENABLE, 0)",
    "SetRenderState(ZWRITEENABLE, 0)",       "SetRenderState(ZENABLE, 0)",
    "SetRenderState(CULLMODE, 1)",
};

// A windowed 3-D display over the recording device.
class RendererTest : public DisplayTest
{
protected:
    // Only the driver and the current display are set here. Init3D builds the renderer, so a test
    // can set capabilities or alter the display before that.
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_TRUE(platform::SetD3DDriver("recording"));
        Ovra::DDInterface::SetCurrent(mDisplay.get());
    }

    void TearDown() override
    {
        Ovra::DDInterface::SetCurrent(nullptr);
        // The error text and the render-target flag are process-wide, so they are reset here or
        // one test's failure would show in the next.
        gD3DGlobalsReset();
        DisplayTest::TearDown();
    }

    static void gD3DGlobalsReset()
    {
        Ovra::gD3DGlobals.mErrorText.clear();
        Ovra::gD3DRenderTargetFailed = false;
    }

    void Init3D()
    {
        // mIs3D must be set before InitWindowed so that the display builds a 3-D renderer.
        mDisplay->mIs3D = true;
        InitWindowed(platform::DesktopFormat::X8R8G8B8);
        mRenderer = mDisplay->mD3DInterface;
        mRecorder = platform::GetLastRecordingDevice();
        ASSERT_NE(mRecorder, nullptr);
        // The log is cleared after initialisation, so each test sees only the calls it triggers.
        mRecorder->ClearCalls();
    }

    Ovra::D3DInterface* mRenderer = nullptr;
    platform::D3DRecordingDevice* mRecorder = nullptr;
};

TEST_F(RendererTest, ConstructionResetsTheTextureLimits)
{
    Ovra::gD3DGlobals.mMinTextureWidth = 1;
    Ovra::gD3DGlobals.mMaxTextureHeight = 1024;
    Ovra::gD3DGlobals.mMaxTextureAspectRatio = 8;
    // Constructing a renderer overwrites whatever limits were left: 64 texels each way and aspect
    // 1. These are the same values used when a device reports no maximum width.
    Ovra::D3DInterface aRenderer;
    EXPECT_EQ(Ovra::gD3DGlobals.mMinTextureWidth, 64);
    EXPECT_EQ(Ovra::gD3DGlobals.mMinTextureHeight, 64);
    EXPECT_EQ(Ovra::gD3DGlobals.mMaxTextureWidth, 64);
    EXPECT_EQ(Ovra::gD3DGlobals.mMaxTextureHeight, 64);
    EXPECT_EQ(Ovra::gD3DGlobals.mMaxTextureAspectRatio, 1);
}

TEST_F(RendererTest, DeviceCapabilitiesBecomeTheTextureLimits)
{
    struct Case
    {
        const char* mName;
        DWORD mMinWidth, mMinHeight, mMaxWidth, mMaxHeight, mAspect;
        bool mAlphaPalette;
        int mExpected[5]; // min width, min height, max width, max height, aspect
        int mFormats;
    };
    // Each case feeds in capabilities and gives the limits Init3D should derive from them. Aspect
    // 0 becomes 65536. A zero maximum width makes all four sizes 64 and the aspect 1. Maxima above
    // 1024 are capped at 1024, and zero minima become 1. Without an alpha palette, the format mask
    // drops from 15 to 7.
    const Case CASES[] = {
        {"defaults", 1, 1, 1024, 1024, 0, true, {1, 1, 1024, 1024, 65536}, 15},
        {"no limits reported", 1, 1, 0, 2048, 4, true, {64, 64, 64, 64, 1}, 15},
        {"large maxima", 16, 16, 2048, 4096, 8, true, {16, 16, 1024, 1024, 8}, 15},
        {"zero minima", 0, 0, 256, 256, 2, true, {1, 1, 256, 256, 2}, 15},
        {"no alpha palette", 1, 1, 512, 512, 1, false, {1, 1, 512, 512, 1}, 7},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        // Each case opens the display again and repeats SetUp's driver choice and current display
        // before setting capabilities.
        Open(true);
        ASSERT_TRUE(platform::SetD3DDriver("recording"));
        Ovra::DDInterface::SetCurrent(mDisplay.get());
        platform::D3DCapabilities aCaps;
        aCaps.mMinTextureWidth = aCase.mMinWidth;
        aCaps.mMinTextureHeight = aCase.mMinHeight;
        aCaps.mMaxTextureWidth = aCase.mMaxWidth;
        aCaps.mMaxTextureHeight = aCase.mMaxHeight;
        aCaps.mMaxTextureAspectRatio = aCase.mAspect;
        aCaps.mTextureCaps = aCase.mAlphaPalette ? D3DPTEXTURECAPS_ALPHAPALETTE : 0;
        // The capabilities must be set before Init3D makes the device.
        platform::SetD3DCapabilities(aCaps);
        Init3D();
        const Ovra::D3DGlobals& aGlobals = Ovra::gD3DGlobals;
        const int aLimits[5] = {aGlobals.mMinTextureWidth, aGlobals.mMinTextureHeight,
                                aGlobals.mMaxTextureWidth, aGlobals.mMaxTextureHeight,
                                aGlobals.mMaxTextureAspectRatio};
        EXPECT_EQ(std::vector<int>(aLimits, aLimits + 5),
                  std::vector<int>(aCase.mExpected, aCase.mExpected + 5));
        EXPECT_EQ(aGlobals.mSupportedPixelFormats, aCase.mFormats);
    }
}

TEST_F(RendererTest, InitSetsTheViewportToTheDrawSizeOfAnUnreadableWindowAndClearsToBlack)
{
    mDisplay->mIs3D = true;
    InitWindowed(platform::DesktopFormat::R5G6B5);
    const std::vector<std::string> aTexts = platform::GetLastRecordingDevice()->Texts();
    // The host's window cannot be read, so the viewport takes the 800x600 draw size; the screen is
    // then cleared with ff000000.
    const std::vector<std::string> anExpected = {"GetCaps()", "EnumTextureFormats()",
                                                 "SetViewport(0, 0, 800, 600)",
                                                 "Clear(0, 1, ff000000, 1.000000, 0)"};
    EXPECT_EQ(aTexts, anExpected);
    EXPECT_TRUE(Ovra::DDImage::Is3DTarget(mDisplay->GetScreenImage()));
}

TEST_F(RendererTest, AFrameSendsTargetSceneAndStatesOnceAndAgainAfterFlush)
{
    Init3D();
    ASSERT_TRUE(mRenderer->BeginDraw());
    // A second BeginDraw in the same frame sends nothing, so the log still holds exactly one
    // FRAME_START.
    ASSERT_TRUE(mRenderer->BeginDraw());
    EXPECT_EQ(mRecorder->Texts(), FRAME_START);
    mRecorder->ClearCalls();
    // Flush sends EndScene alone. The next BeginDraw sends the whole frame start again, states
    // included.
    mRenderer->Flush();
    EXPECT_EQ(mRecorder->Texts(), std::vector<std::string>{"EndScene()"});
    mRecorder->ClearCalls();
    ASSERT_TRUE(mRenderer->BeginDraw());
    EXPECT_EQ(mRecorder->Texts(), FRAME_START);
}

TEST_F(RendererTest, AMinimisedWindowBeginsNoScene)
{
    Init3D();
    // mIconic marks the host window as minimised. BeginDraw then returns false before making any
    // device call.
    mHost.mIconic = true;
    EXPECT_FALSE(mRenderer->BeginDraw());
    EXPECT_TRUE(mRecorder->Calls().empty());
    EXPECT_FALSE(mRenderer->mSceneBegun);
}

TEST_F(RendererTest, AFailedRenderTargetIsFlaggedAndTheNextSuccessClearsIt)
{
    Init3D();
    // FailNext makes only the next SetRenderTarget call fail.
    ASSERT_TRUE(mRecorder->FailNext("SetRenderTarget", DDERR_SURFACELOST));
    EXPECT_FALSE(mRenderer->BeginDraw());
    EXPECT_TRUE(Ovra::gD3DRenderTargetFailed);
    // The failed frame stops at the target call. This failure sets only the flag and leaves the
    // error text and registry untouched; the next successful BeginDraw clears the flag.
    EXPECT_EQ(mRecorder->Texts(), std::vector<std::string>{"SetRenderTarget(surface#1, 0)"});
    EXPECT_TRUE(Ovra::gD3DGlobals.mErrorText.empty());
    EXPECT_TRUE(mHost.mRegistryWrites.empty());
    EXPECT_TRUE(mRenderer->BeginDraw());
    EXPECT_FALSE(Ovra::gD3DRenderTargetFailed);
}

TEST_F(RendererTest, DrawModesChooseTheDestinationBlend)
{
    Init3D();
    // Mode 0 sends DESTBLEND 6, the value the frame start uses, while modes 1 and 7 both send 2.
    // SRCBLEND is sent as 5 each time.
    const std::pair<int, std::string> CASES[] = {{0, "6"}, {1, "2"}, {7, "2"}};
    for (const auto& aCase : CASES)
    {
        SCOPED_TRACE(aCase.first);
        mRecorder->ClearCalls();
        mRenderer->SetDrawMode(aCase.first, Ovra::Color(1, 2, 3), nullptr);
        const std::vector<std::string> anExpected = {"SetRenderState(SRCBLEND, 5)",
                                                     "SetRenderState(DESTBLEND, " + aCase.second + ")"};
        EXPECT_EQ(mRecorder->Texts(), anExpected);
    }
}

TEST_F(RendererTest, TheFilterIsSentOnlyWhenItChangesAndBeginDrawResetsIt)
{
    Init3D();
    ASSERT_TRUE(mRenderer->BeginDraw());
    mRecorder->ClearCalls();
    // The first call sends the three filter states with value 2; the repeated identical call sends
    // nothing.
    Ovra::D3DInterface::SetLinearFilter(mRenderer->mD3DDevice, true);
    Ovra::D3DInterface::SetLinearFilter(mRenderer->mD3DDevice, true);
    const std::vector<std::string> aLinear = {"SetTextureStageState(0, MINFILTER, 2)",
                                              "SetTextureStageState(0, MAGFILTER, 2)",
                                              "SetTextureStageState(0, MIPFILTER, 2)"};
    EXPECT_EQ(mRecorder->Texts(), aLinear);
    mRenderer->Flush();
    // The frame start sets the filter states back to 1, so the cache is reset and the next linear
    // request is sent in full.
    ASSERT_TRUE(mRenderer->BeginDraw());
    mRecorder->ClearCalls();
    Ovra::D3DInterface::SetLinearFilter(mRenderer->mD3DDevice, true);
    EXPECT_EQ(mRecorder->Texts(), aLinear);
}

TEST_F(RendererTest, EveryFailureReplacesTheTextAndWritesTheRegistry)
{
    Init3D();
    ASSERT_TRUE(mRenderer->BeginDraw());
    ASSERT_TRUE(mRecorder->FailNext("SetTextureStageState", DDERR_SURFACEBUSY));
    Ovra::D3DInterface::SetLinearFilter(mRenderer->mD3DDevice, true);
    // The cache takes the new value even though a state call failed.
    EXPECT_TRUE(Ovra::gD3DGlobals.mLinearFilter);
    ASSERT_TRUE(mRecorder->FailNext("SetTextureStageState", DDERR_SURFACELOST));
    Ovra::D3DInterface::SetLinearFilter(mRenderer->mD3DDevice, false);
    // Each failure overwrites mErrorText, so only the last one remains. Every failure also adds
    // one write under Test3D\RuntimeError, with LINEAR or Point naming the filter being set.
    EXPECT_EQ(Ovra::gD3DGlobals.mErrorText, "SetTextureStageState Point: DDERR_SURFACELOST");
    const std::vector<std::pair<std::string, std::string>> anExpected = {
        {"Test3D\\RuntimeError", "SetTextureStageState LINEAR: DDERR_SURFACEBUSY"},
        {"Test3D\\RuntimeError", "SetTextureStageState Point: DDERR_SURFACELOST"}};
    EXPECT_EQ(mHost.mRegistryWrites, anExpected);
}

TEST_F(RendererTest, FlushClearsTheErrorTextOnlyAfterABegunScene)
{
    Init3D();
    // Without a begun scene, Flush sends no EndScene and keeps the error text. After BeginDraw,
    // Flush both ends the scene and clears the text.
    Ovra::D3DInterface::CheckDXError(DDERR_SURFACEBUSY, "Step");
    mRenderer->Flush();
    EXPECT_EQ(Ovra::gD3DGlobals.mErrorText, "Step: DDERR_SURFACEBUSY");
    EXPECT_TRUE(mRecorder->Calls().empty());
    ASSERT_TRUE(mRenderer->BeginDraw());
    mRenderer->Flush();
    EXPECT_TRUE(Ovra::gD3DGlobals.mErrorText.empty());
    // CheckDXError answers false for D3D_OK.
    EXPECT_FALSE(Ovra::D3DInterface::CheckDXError(D3D_OK, "Step"));
}

TEST_F(RendererTest, PushedTransformsConcatenateOnTheTop)
{
    Ovra::D3DInterface aRenderer;
    Ovra::Transform2D aMove;
    aMove.Translate(5.0f, 7.0f);
    Ovra::Transform2D aScale;
    aScale.Scale(2.0f, 3.0f);
    // With the second argument true, a pushed matrix is multiplied onto the current top. The first
    // push on an empty stack leaves aScale; the second leaves aMove * aScale.
    aRenderer.PushTransform(aScale, true);
    ASSERT_EQ(aRenderer.mTransformStack.size(), 1u);
    EXPECT_EQ(std::memcmp(aRenderer.mTransformStack.back().m, aScale.m, sizeof(aScale.m)), 0);
    aRenderer.PushTransform(aMove, true);
    const Ovra::OvraMatrix3 aProduct = aMove * aScale;
    EXPECT_EQ(std::memcmp(aRenderer.mTransformStack.back().m, aProduct.m, sizeof(aProduct.m)), 0);
    // With false, the matrix is pushed as it is and the top is ignored.
    aRenderer.PushTransform(aMove, false);
    EXPECT_EQ(std::memcmp(aRenderer.mTransformStack.back().m, aMove.m, sizeof(aMove.m)), 0);
    aRenderer.PopTransform();
    aRenderer.PopTransform();
    aRenderer.PopTransform();
    // The fourth pop runs on an empty stack and leaves it empty.
    aRenderer.PopTransform();
    EXPECT_TRUE(aRenderer.mTransformStack.empty());
}

TEST_F(RendererTest, ImagesJoinTheTextureSetOnTheirFirstTexturedDrawAndLeaveWithTheirData)
{
    Init3D();
    Ovra::MemoryImage aFirst(&mHost);
    Ovra::MemoryImage aSecond(&mHost);
    aFirst.Create(4, 4);
    aSecond.Create(4, 4);
    // A texture that cannot be made answers false, but the record exists.
    ASSERT_TRUE(platform::InjectDDrawFailure("CreateSurface", DDERR_OUTOFVIDEOMEMORY));
    // The injected CreateSurface failure makes this call answer false. Even so, it attaches
    // texture data and adds the image to mImageSet; the second image's texture is made normally.
    EXPECT_FALSE(mRenderer->CreateImageTexture(&aFirst));
    EXPECT_TRUE(mRenderer->CreateImageTexture(&aSecond));
    EXPECT_NE(aFirst.mTextureData, nullptr);
    EXPECT_EQ(mRenderer->mImageSet.size(), 2u);

    // Remove3DData drops the image's data and its set entry. A second call on an image without
    // data does nothing.
    mDisplay->Remove3DData(&aFirst);
    EXPECT_EQ(aFirst.mTextureData, nullptr);
    EXPECT_EQ(mRenderer->mImageSet.count(&aFirst), 0u);
    mDisplay->Remove3DData(&aFirst); // no data: nothing happens

    // Cleanup detaches texture data from every image still in the set.
    mDisplay->Cleanup();
    EXPECT_EQ(aSecond.mTextureData, nullptr);
    EXPECT_TRUE(mRenderer->mImageSet.empty());
}

TEST_F(RendererTest, CleanupReleasesTheDeviceDirect3DAndTheSurface)
{
    Init3D();
    IDirectDrawSurface7* aSurface = mRenderer->mDrawSurface;
    // AddRef returns the count including this extra reference, which the final Release drops
    // again.
    const ULONG aBefore = aSurface->AddRef();
    // Cleanup releases and nulls the device, Direct3D and the draw surface, and no recording
    // device is left afterwards.
    mDisplay->Cleanup();
    EXPECT_EQ(mRenderer->mD3DDevice, nullptr);
    EXPECT_EQ(mRenderer->mD3D, nullptr);
    EXPECT_EQ(mRenderer->mDrawSurface, nullptr);
    EXPECT_EQ(platform::GetLastRecordingDevice(), nullptr);
    // The display, the screen image, the device and the renderer held it; only ours is left.
    EXPECT_EQ(aSurface->Release(), 0u);
    EXPECT_GE(aBefore, 4u);
}

TEST_F(RendererTest, ARendererWithoutVersionSevenDirectDrawFailsAtTheDirect3DQuery)
{
    InitWindowed(platform::DesktopFormat::X8R8G8B8);
    // mDD7 is cleared only around Init and then restored, so the display's own cleanup still finds
    // its interface.
    IDirectDraw7* aDraw7 = mDisplay->mDD7;
    mDisplay->mDD7 = nullptr;
    Ovra::D3DInterface aRenderer;
    // Init fails at the QueryInterface for IID_IDirect3D7, records the E_NOINTERFACE text and
    // leaves no device.
    EXPECT_FALSE(aRenderer.Init(mDisplay.get()));
    mDisplay->mDD7 = aDraw7;
    EXPECT_EQ(Ovra::gD3DGlobals.mErrorText,
              "QueryInterface IID_IDirect3D7: " + Ovra::GetDirectXErrorString(E_NOINTERFACE));
    EXPECT_EQ(aRenderer.mD3DDevice, nullptr);
}

TEST_F(RendererTest, AnErrorTextFailsTheNextRedrawAndTurnsThreeDOff)
{
    Init3D();
    ASSERT_TRUE(mRenderer->BeginDraw());
    // With no error text, Redraw succeeds and ends the begun scene.
    EXPECT_TRUE(mDisplay->Redraw(nullptr));
    EXPECT_FALSE(mRenderer->mSceneBegun);
    ASSERT_TRUE(mRenderer->BeginDraw());
    // A recorded error text makes the next Redraw fail. The display then leaves 3-D mode and
    // mInRedraw is left false.
    Ovra::D3DInterface::CheckDXError(DDERR_SURFACEBUSY, "DrawPrimitive (Rect)");
    EXPECT_FALSE(mDisplay->Redraw(nullptr));
    EXPECT_FALSE(mDisplay->mIs3D);
    EXPECT_FALSE(mDisplay->mInRedraw);
}
} // namespace

namespace
{
LRESULT PlainProc(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam)
{
    // Every message goes to the default procedure; the window only has to exist so that it has a
    // client rectangle.
    return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
}

// On a real window the viewport is its client rectangle, not the draw size.
TEST(RendererWindowTest, TheViewportIsTheWindowsClientRectangle)
{
    // The last argument 0 keeps any SDL_VIDEODRIVER already set.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    platform::ResetDDrawStandIn();
    platform::RegisterDDrawModule(true);
    ASSERT_TRUE(platform::SetPresenterDriver("null"));
    ASSERT_TRUE(platform::SetD3DDriver("recording"));
    // The static flag registers the class only once per process, so later runs of this test in the
    // same process skip it.
    static bool sRegistered = false;
    if (!sRegistered)
    {
        WNDCLASSA aClass{0,       PlainProc, 0,       0,       nullptr,
                         nullptr, nullptr,   nullptr, nullptr, "D3DViewportWindow"};
        ASSERT_NE(RegisterClassA(&aClass), 0);
        sRegistered = true;
    }
    const DWORD aStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT aRect = {0, 0, 640, 400};
    // AdjustWindowRect grows the rectangle by the caption and borders, so the window's client area
    // is exactly 640x400.
    ASSERT_TRUE(AdjustWindowRect(&aRect, aStyle, FALSE));
    HWND aWindow = CreateWindowExA(0, "D3DViewportWindow", "", aStyle, 0, 0, aRect.right - aRect.left,
                                   aRect.bottom - aRect.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(aWindow, nullptr);

    IDirectDraw7* aDraw = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<LPVOID*>(&aDraw), IID_IDirectDraw7, nullptr),
              DD_OK);
    DDSURFACEDESC2 aDesc = {};
    aDesc.dwSize = sizeof(aDesc);
    aDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    aDesc.dwWidth = 800;
    aDesc.dwHeight = 600;
    // An 800x600 offscreen surface marked for 3-D use, so that a device can be made on it.
    aDesc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    IDirectDrawSurface7* aTarget = nullptr;
    ASSERT_EQ(aDraw->CreateSurface(&aDesc, &aTarget, nullptr), DD_OK);
    IDirect3D7* aDirect3D = nullptr;
    ASSERT_EQ(aDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&aDirect3D)), DD_OK);
    {
        Ovra::D3DInterface aRenderer;
        aRenderer.mHWnd = aWindow;
        aRenderer.mWidth = 800;
        aRenderer.mHeight = 600;
        // The device is made straight into the renderer's field without calling Init, so only
        // UpdateViewport is exercised.
        ASSERT_EQ(aDirect3D->CreateDevice(IID_IDirect3DHALDevice, aTarget, &aRenderer.mD3DDevice), D3D_OK);
        EXPECT_EQ(aRenderer.UpdateViewport(), D3D_OK);
        // The viewport is the 640x400 client rectangle, not the renderer's 800x600 size.
        EXPECT_EQ(platform::GetLastRecordingDevice()->Texts(),
                  std::vector<std::string>{"SetViewport(0, 0, 640, 400)"});
        EXPECT_EQ(aRenderer.mD3DViewport.dwWidth, 640u);
    }
    aDirect3D->Release();
    aTarget->Release();
    aDraw->Release();
    DestroyWindow(aWindow);
    platform::ResetDDrawStandIn();
}
} // namespace
