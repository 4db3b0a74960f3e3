#include "DDrawFixture.h"

#include "platform/win32/Screen.h"

#include <functional>
#include <string>
#include <thread>

namespace ddrawtest
{
namespace
{
class DisplayTest : public DDrawTest
{
protected:
    // Full screen on the test window with a virtual mode.
    void EnterMode(DWORD theWidth, DWORD theHeight, DWORD theBitCount)
    {
        // An ASSERT in a void helper only returns from the helper, so a failed level or mode is
        // recorded but the calling test carries on.
        ASSERT_EQ(mDD->SetCooperativeLevel(Window(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
        ASSERT_EQ(mDD->SetDisplayMode(theWidth, theHeight, theBitCount), DD_OK);
    }

    // Builds a primary with a chain of one back buffer; without the exclusive level this fails
    // with DDERR_NOEXCLUSIVEMODE, as FlipSwapsThePrimaryWithItsBackBuffer checks.
    SurfaceRef MakeFlippingPrimary()
    {
        DDSURFACEDESC aDesc = SurfaceDesc();
        aDesc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        aDesc.dwBackBufferCount = 1;
        aDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        IDirectDrawSurface* aSurface = nullptr;
        // ASSERT cannot be used in a function returning a value, so failure is only recorded here;
        // callers that need the surface check it with ASSERT_NE.
        EXPECT_EQ(mDD->CreateSurface(&aDesc, &aSurface, nullptr), DD_OK);
        return SurfaceRef(aSurface);
    }

    static SurfaceRef BackBufferOf(IDirectDrawSurface* thePrimary)
    {
        // Asks the chain for the surface whose caps include DDSCAPS_BACKBUFFER, the one back
        // buffer MakeFlippingPrimary attaches.
        DDSCAPS aCaps = {DDSCAPS_BACKBUFFER};
        IDirectDrawSurface* aBack = nullptr;
        EXPECT_EQ(thePrimary->GetAttachedSurface(&aCaps, &aBack), DD_OK);
        return SurfaceRef(aBack);
    }
};

struct FormatCase
{
    platform::DesktopFormat mFormat;
    DWORD mBits;
    DWORD mFlags;
    DWORD mRed;
    DWORD mGreen;
    DWORD mBlue;
};

// Later tests index this table: 0 is R5G6B5, 1 X1R5G5B5, 3 X8R8G8B8 and 4 X8B8G8R8, so reordering
// rows changes what they expect.
const FormatCase FORMATS[] = {
    {platform::DesktopFormat::R5G6B5, 16, DDPF_RGB, 0xF800, 0x07E0, 0x001F},
    {platform::DesktopFormat::X1R5G5B5, 16, DDPF_RGB, 0x7C00, 0x03E0, 0x001F},
    {platform::DesktopFormat::B5G6R5, 16, DDPF_RGB, 0x001F, 0x07E0, 0xF800},
    {platform::DesktopFormat::X8R8G8B8, 32, DDPF_RGB, 0xFF0000, 0xFF00, 0xFF},
    {platform::DesktopFormat::X8B8G8R8, 32, DDPF_RGB, 0xFF, 0xFF00, 0xFF0000},
    {platform::DesktopFormat::R8G8B8, 24, DDPF_RGB, 0xFF0000, 0xFF00, 0xFF},
    {platform::DesktopFormat::P8, 8, DDPF_PALETTEINDEXED8, 0, 0, 0},
};

// EXPECT rather than ASSERT, so every mismatching field is reported; flags are compared whole, so
// any extra flag fails.
void ExpectFormat(const DDPIXELFORMAT& theFormat, const FormatCase& theCase)
{
    EXPECT_EQ(theFormat.dwRGBBitCount, theCase.mBits);
    EXPECT_EQ(theFormat.dwFlags, theCase.mFlags);
    EXPECT_EQ(theFormat.dwRBitMask, theCase.mRed);
    EXPECT_EQ(theFormat.dwGBitMask, theCase.mGreen);
    EXPECT_EQ(theFormat.dwBBitMask, theCase.mBlue);
}

TEST_F(DisplayTest, TheWindowedPrimaryIsTheClientAreaInTheDesktopFormat)
{
    mPresenter->SetClientSize(320, 200);
    for (const FormatCase& aCase : FORMATS)
    {
        SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(aCase.mFormat));
        // The forced format overrides the presenter's desktop until ClearForcedDesktopFormat, and
        // each pass overwrites the previous one.
        platform::ForceDesktopFormat(aCase.mFormat);
        // The previous pass's primary is released at the end of its loop body, which matters
        // because only one primary may exist at a time.
        SurfaceRef aPrimary = MakePrimary();
        ASSERT_NE(aPrimary, nullptr);
        DDSURFACEDESC aDesc = Describe(aPrimary.get());
        EXPECT_EQ(aDesc.dwWidth, 320u);
        EXPECT_EQ(aDesc.dwHeight, 200u);
        EXPECT_TRUE(aDesc.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE);
        ExpectFormat(aDesc.ddpfPixelFormat, aCase);
        // Off-screen surfaces take the display's format too.
        SurfaceRef anOffScreen = MakeSurface(8, 8);
        ExpectFormat(Describe(anOffScreen.get()).ddpfPixelFormat, aCase);
    }

    // Unforced, the presenter's desktop decides.
    platform::ClearForcedDesktopFormat();
    // With nothing forced, the presenter's own desktop format applies, so X1R5G5B5 must give the
    // second FORMATS row.
    mPresenter->SetDesktopFormat(platform::DesktopFormat::X1R5G5B5);
    SurfaceRef aPrimary = MakePrimary();
    ExpectFormat(Describe(aPrimary.get()).ddpfPixelFormat, FORMATS[1]);
}

TEST_F(DisplayTest, APrimaryNeedsALevelAWindowWithAPresenterAndNoOtherPrimary)
{
    IDirectDraw* aFresh = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &aFresh, nullptr), DD_OK);
    Ref<IDirectDraw> aFreshRef(aFresh);
    DDSURFACEDESC aDesc = SurfaceDesc();
    aDesc.dwFlags = DDSD_CAPS;
    aDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* aSurface = nullptr;
    // A DirectDraw object with no cooperative level yet cannot make a primary.
    EXPECT_EQ(aFresh->CreateSurface(&aDesc, &aSurface, nullptr), DDERR_NOCOOPERATIVELEVELSET);
    // Window(0x200) is a different window from the fixture's, one with no presenter behind it, so
    // the level succeeds but the primary has nothing to show on.
    ASSERT_EQ(aFresh->SetCooperativeLevel(Window(0x200), DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(aFresh->CreateSurface(&aDesc, &aSurface, nullptr), DDERR_NOHWND);

    SurfaceRef aPrimary = MakePrimary();
    // The fixture's primary still exists, so a second one from the same object is refused.
    EXPECT_EQ(mDD->CreateSurface(&aDesc, &aSurface, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
    aDesc.dwFlags |= DDSD_WIDTH;
    aDesc.dwWidth = 10;
    aPrimary.reset();
    // With the first primary gone, the failure now comes from DDSD_WIDTH: a primary takes its size
    // from the window and may not be given one.
    EXPECT_EQ(mDD->CreateSurface(&aDesc, &aSurface, nullptr), DDERR_INVALIDPARAMS);
    // The failed calls left no primary behind, so a new one can be made; the temporary is released
    // at once.
    EXPECT_NE(MakePrimary(), nullptr);
}

TEST_F(DisplayTest, ABltOntoThePrimaryPresentsItAtOnce)
{
    mPresenter->SetClientSize(4, 3);
    platform::ForceDesktopFormat(platform::DesktopFormat::R5G6B5);
    SurfaceRef aPrimary = MakePrimary();
    SurfaceRef aDraw = MakeSurface(4, 3);
    // Pixel (x, y) holds 0x100 * y + x + 1, so (3, 2) is 0x204; every value fits in 16 bits and is
    // compared raw, unconverted.
    Fill(aDraw.get(), [](int x, int y) { return 0x100u * y + x + 1; });
    ASSERT_EQ(aPrimary->Blt(nullptr, aDraw.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // On the main thread a Blt onto the primary presents synchronously, once.
    ASSERT_EQ(mPresenter->GetPresentCount(), 1);

    const platform::DDFrame& aFrame = mPresenter->GetLastFrame();
    EXPECT_EQ(aFrame.mWidth, 4);
    EXPECT_EQ(aFrame.mHeight, 3);
    EXPECT_EQ(aFrame.mBitCount, 16u);
    EXPECT_EQ(aFrame.mRedMask, 0xF800u);
    // The target spans the whole 4 x 3 client area, since the windowed primary is the client area
    // itself.
    EXPECT_EQ(aFrame.mTarget.left, 0);
    EXPECT_EQ(aFrame.mTarget.right, 4);
    EXPECT_EQ(aFrame.mTarget.bottom, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(mPresenter->GetLastPixel(x, y), 0x100u * y + x + 1);

    // Blts elsewhere and failed ones show nothing.
    SurfaceRef anOther = MakeSurface(4, 3);
    // A Blt onto an ordinary surface does not present.
    ASSERT_EQ(anOther->Blt(nullptr, aDraw.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // The rectangle is 5 wide on a 4-wide primary, so it is rejected, and a rejected Blt presents
    // nothing.
    RECT aBad = {0, 0, 5, 3};
    EXPECT_EQ(aPrimary->Blt(&aBad, aDraw.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    EXPECT_EQ(mPresenter->GetPresentCount(), 1);
}

// The null presenter reads a frame where the primary holds it and copies it only when that
// memory is about to change or go away before the next frame is shown.
TEST_F(DisplayTest, TheLastFrameStaysAsShownWhenThePixelsChangeUnshown)
{
    const uint32_t SHOWN = 0x00123456;
    const uint32_t LATER = 0x00ABCDEF;
    // Three ways the shown primary's memory can change without a new presentation; each must make
    // the presenter copy the frame first.
    const struct
    {
        const char* mName;
        // Changes the shown primary's memory to LATER without presenting.
        std::function<void(SurfaceRef& thePrimary, IDirectDrawSurface* theLater)> mChange;
    } CASES[] = {
        {"a lock", [&](SurfaceRef& p, IDirectDrawSurface*) { Fill(p.get(), [&](int, int) { return LATER; }); }},
        {"a blt from another thread",
         [&](SurfaceRef& p, IDirectDrawSurface* theLater)
         {
             // Run on another thread, the Blt only marks the primary pending, yet it still
             // overwrites the memory the last frame points into.
             std::thread aThread([&] { EXPECT_EQ(p->Blt(nullptr, theLater, nullptr, DDBLT_WAIT, nullptr), DD_OK); });
             aThread.join();
         }},
        {"the primary's release", [&](SurfaceRef& p, IDirectDrawSurface*) { p.reset(); }},
    };
    mPresenter->SetClientSize(4, 3);
    platform::ForceDesktopFormat(platform::DesktopFormat::X8R8G8B8);
    for (const auto& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        SurfaceRef aPrimary = MakePrimary();
        SurfaceRef aShown = MakeSurface(4, 3);
        SurfaceRef aLater = MakeSurface(4, 3);
        Fill(aShown.get(), [&](int, int) { return SHOWN; });
        Fill(aLater.get(), [&](int, int) { return LATER; });
        // Present counts accumulate across cases, so each case measures from its own starting
        // count.
        const int aCount = mPresenter->GetPresentCount();
        ASSERT_EQ(aPrimary->Blt(nullptr, aShown.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
        ASSERT_EQ(mPresenter->GetPresentCount(), aCount + 1);
        // Shown at once on the main thread: nothing copied.
        EXPECT_FALSE(mPresenter->OwnsLastFrame());
        EXPECT_EQ(mPresenter->GetLastPixel(3, 2), SHOWN);

        aCase.mChange(aPrimary, aLater.get());
        EXPECT_EQ(mPresenter->GetPresentCount(), aCount + 1);
        // After the change, the presenter holds its own copy of the frame rather than pointing
        // into the primary.
        EXPECT_TRUE(mPresenter->OwnsLastFrame());
        EXPECT_EQ(mPresenter->GetLastPixel(0, 0), SHOWN);
        EXPECT_EQ(mPresenter->GetLastPixel(3, 2), SHOWN);
        // The copy's pitch is 16, which is 4 pixels times 4 bytes of X8R8G8B8.
        EXPECT_EQ(mPresenter->GetLastFrame().mPitch, 16);
        // Presents whatever the case left pending, so it does not carry into the next case.
        platform::PresentPendingFrames();
    }

    // A flip on another thread swaps the shown memory into the back buffer before the main
    // loop presents; drawing into the back buffer leaves the last frame as it was.
    EnterMode(4, 2, 32);
    SurfaceRef aPrimary = MakeFlippingPrimary();
    SurfaceRef aBack = BackBufferOf(aPrimary.get());
    Fill(aBack.get(), [&](int, int) { return SHOWN; });
    // The first Flip is on the main thread and presents at once, so the frame still points into
    // the primary's memory.
    ASSERT_EQ(aPrimary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_FALSE(mPresenter->OwnsLastFrame());
    // This Flip, from another thread, swaps the shown SHOWN memory into the back buffer without
    // presenting; the presenter must copy it before the Fill below overwrites it.
    std::thread aThread([&] { EXPECT_EQ(aPrimary->Flip(nullptr, DDFLIP_WAIT), DD_OK); });
    aThread.join();
    Fill(aBack.get(), [&](int, int) { return LATER; });
    EXPECT_EQ(mPresenter->GetLastPixel(3, 1), SHOWN);
    // The other thread's Flip left exactly one pending frame; once it is presented the frame
    // points into surface memory again.
    EXPECT_EQ(platform::PresentPendingFrames(), 1);
    EXPECT_FALSE(mPresenter->OwnsLastFrame());
}

TEST_F(DisplayTest, FromAnotherThreadABltMarksThePrimaryForTheMainLoop)
{
    mPresenter->SetClientSize(4, 4);
    SurfaceRef aPrimary = MakePrimary();
    SurfaceRef aDraw = MakeSurface(4, 4);
    Fill(aDraw.get(), [](int, int) { return 0x00FF8040u; });
    HRESULT aResult = E_FAIL;
    std::thread aThread([&] { aResult = aPrimary->Blt(nullptr, aDraw.get(), nullptr, DDBLT_WAIT, nullptr); });
    aThread.join();
    ASSERT_EQ(aResult, DD_OK);
    // A Blt from another thread is not presented there; the primary waits for the main loop.
    EXPECT_EQ(mPresenter->GetPresentCount(), 0);
    // PresentPendingFrames returns how many pending primaries it presented.
    EXPECT_EQ(platform::PresentPendingFrames(), 1);
    EXPECT_EQ(mPresenter->GetPresentCount(), 1);
    EXPECT_EQ(mPresenter->GetLastPixel(3, 3), 0x00FF8040u);
    // Presenting clears the mark, so a second call finds nothing.
    EXPECT_EQ(platform::PresentPendingFrames(), 0);

    // A primary released before the main loop presents is forgotten.
    std::thread aSecond([&] { aPrimary->Blt(nullptr, aDraw.get(), nullptr, DDBLT_WAIT, nullptr); });
    aSecond.join();
    // Releasing the marked primary drops its pending mark, so nothing is presented afterwards.
    aPrimary.reset();
    EXPECT_EQ(platform::PresentPendingFrames(), 0);
}

TEST_F(DisplayTest, VirtualModes)
{
    // Only the exclusive level may change the mode, and only to 16 or 32 bits.
    EXPECT_EQ(mDD->SetDisplayMode(640, 480, 16), DDERR_NOEXCLUSIVEMODE);
    // FULLSCREEN without EXCLUSIVE, or a null window with both flags, is rejected.
    EXPECT_EQ(mDD->SetCooperativeLevel(Window(), DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
    EXPECT_EQ(mDD->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
    ASSERT_EQ(mDD->SetCooperativeLevel(Window(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    // Even 8 and 24 bits are refused, although FORMATS lists them as desktop formats.
    for (DWORD aBits : {0u, 8u, 15u, 24u, 64u})
        EXPECT_EQ(mDD->SetDisplayMode(640, 480, aBits), DDERR_INVALIDMODE) << aBits;
    EXPECT_EQ(mDD->SetDisplayMode(0, 480, 16), DDERR_INVALIDMODE);

    // mForce says whether mDesktop is forced; when it is false, mDesktop only appears in the
    // trace. mExpected refers to a FORMATS row.
    struct Case
    {
        bool mForce;
        platform::DesktopFormat mDesktop;
        DWORD mBits;
        const FormatCase& mExpected;
    };
    // The mode's bit count chooses the format. 16 bits gives R5G6B5 unless the desktop is
    // X1R5G5B5, and 32 bits gives X8R8G8B8 unless the desktop is X8B8G8R8. The unforced cases come
    // first because the force is never cleared inside the loop.
    const Case CASES[] = {
        {false, platform::DesktopFormat::X8R8G8B8, 16, FORMATS[0]},
        {false, platform::DesktopFormat::X8R8G8B8, 32, FORMATS[3]},
        {true, platform::DesktopFormat::X1R5G5B5, 16, FORMATS[1]},
        {true, platform::DesktopFormat::B5G6R5, 32, FORMATS[3]},
        {true, platform::DesktopFormat::X8B8G8R8, 32, FORMATS[4]},
        {true, platform::DesktopFormat::R8G8B8, 16, FORMATS[0]},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(testing::Message()
                     << aCase.mBits << " bits on desktop " << static_cast<int>(aCase.mDesktop));
        if (aCase.mForce)
            platform::ForceDesktopFormat(aCase.mDesktop);
        // The same object switches repeatedly between 640 x 480 modes of different depths; the
        // previous pass's primary is already released.
        ASSERT_EQ(mDD->SetDisplayMode(640, 480, aCase.mBits), DD_OK);
        SurfaceRef aPrimary = MakeFlippingPrimary();
        ASSERT_NE(aPrimary, nullptr);
        DDSURFACEDESC aDesc = Describe(aPrimary.get());
        EXPECT_EQ(aDesc.dwWidth, 640u);
        EXPECT_EQ(aDesc.dwHeight, 480u);
        ExpectFormat(aDesc.ddpfPixelFormat, aCase.mExpected);
        ExpectFormat(Describe(BackBufferOf(aPrimary.get()).get()).ddpfPixelFormat, aCase.mExpected);
        // Back buffers and off-screen surfaces follow the mode's format as well as the primary.
        ExpectFormat(Describe(MakeSurface(2, 2).get()).ddpfPixelFormat, aCase.mExpected);
    }

    // Back to the normal level: the desktop again.
    platform::ClearForcedDesktopFormat();
    // Under the normal level the primary is sized from the client area again, not from the 640 x
    // 480 mode.
    ASSERT_EQ(mDD->SetCooperativeLevel(Window(), DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC aDesc = Describe(MakePrimary().get());
    EXPECT_EQ(aDesc.dwWidth, 800u);
    EXPECT_EQ(aDesc.dwHeight, 600u);
    EXPECT_EQ(aDesc.ddpfPixelFormat.dwRGBBitCount, 32u);
}

TEST_F(DisplayTest, AVirtualModeIsLetterboxedIntoTheWindow)
{
    struct Case
    {
        DWORD mWidth;
        DWORD mHeight;
        int32_t mClientWidth;
        int32_t mClientHeight;
        RECT mTarget;
    };
    // The mode is scaled to fit and centred. For 800 x 600 into 1280 x 800 the scale is min(1.6,
    // 1.333) = 1.333, giving 1066.7 wide, left 106.7 rounded to 107 and right 1173. For 640 x 800
    // the scale is 0.8, giving 480 high at top 160. 640 x 480 into 1600 x 1200 fills exactly at
    // 2.5.
    const Case CASES[] = {
        {800, 600, 1280, 800, {107, 0, 1173, 800}},
        {800, 600, 800, 600, {0, 0, 800, 600}},
        {800, 600, 640, 800, {0, 160, 640, 640}},
        {640, 480, 1600, 1200, {0, 0, 1600, 1200}},
    };
    for (const Case& aCase : CASES)
    {
        mPresenter->SetClientSize(aCase.mClientWidth, aCase.mClientHeight);
        // Each case sets the level and its own mode again; the previous case's primary was
        // released at the end of its loop body.
        EnterMode(aCase.mWidth, aCase.mHeight, 16);
        SurfaceRef aPrimary = MakeFlippingPrimary();
        // The Flip presents, which records the target rectangle being checked.
        ASSERT_EQ(aPrimary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        const RECT& aTarget = mPresenter->GetLastFrame().mTarget;
        EXPECT_EQ(aTarget.left, aCase.mTarget.left) << aCase.mClientWidth << "x" << aCase.mClientHeight;
        EXPECT_EQ(aTarget.top, aCase.mTarget.top) << aCase.mClientWidth << "x" << aCase.mClientHeight;
        EXPECT_EQ(aTarget.right, aCase.mTarget.right) << aCase.mClientWidth << "x" << aCase.mClientHeight;
        EXPECT_EQ(aTarget.bottom, aCase.mTarget.bottom) << aCase.mClientWidth << "x" << aCase.mClientHeight;
    }
}

TEST_F(DisplayTest, FlipSwapsThePrimaryWithItsBackBuffer)
{
    // A flipping chain needs the exclusive level.
    DDSURFACEDESC aDesc = SurfaceDesc();
    aDesc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    aDesc.dwBackBufferCount = 1;
    aDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    IDirectDrawSurface* aSurface = nullptr;
    // The same description MakeFlippingPrimary uses, refused here because no exclusive level is
    // set yet.
    EXPECT_EQ(mDD->CreateSurface(&aDesc, &aSurface, nullptr), DDERR_NOEXCLUSIVEMODE);

    EnterMode(4, 2, 32);
    SurfaceRef aPrimary = MakeFlippingPrimary();
    SurfaceRef aBack = BackBufferOf(aPrimary.get());
    ASSERT_NE(aBack, nullptr);
    EXPECT_TRUE(Describe(aBack.get()).ddsCaps.dwCaps & DDSCAPS_BACKBUFFER);
    EXPECT_EQ(Describe(aPrimary.get()).dwBackBufferCount, 1u);
    Fill(aPrimary.get(), [](int, int) { return 0x000000AAu; });
    // Back buffer pixel (x, y) is 0xBB0000 + 0x10 * y + x, so the 4 x 2 buffer runs 0xBB0000 to
    // 0xBB0003, then 0xBB0010 to 0xBB0013.
    Fill(aBack.get(), [](int x, int y) { return 0x00BB0000u + 0x10u * y + x; });
    // Drawing into either surface presents nothing; only the Flip does.
    EXPECT_EQ(mPresenter->GetPresentCount(), 0);

    ASSERT_EQ(aPrimary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // The Flip swaps contents: the primary now holds the back buffer's pattern, and the back
    // buffer holds the primary's 0xAA.
    EXPECT_EQ(Read(aPrimary.get()), (std::vector<uint32_t>{0xBB0000, 0xBB0001, 0xBB0002, 0xBB0003, 0xBB0010,
                                                           0xBB0011, 0xBB0012, 0xBB0013}));
    EXPECT_EQ(Read(aBack.get()), std::vector<uint32_t>(8, 0xAA));
    ASSERT_EQ(mPresenter->GetPresentCount(), 1);
    EXPECT_EQ(mPresenter->GetLastPixel(3, 1), 0xBB0013u);
    // Naming the back buffer as the target swaps them back, and that presents too.
    EXPECT_EQ(aPrimary->Flip(aBack.get(), DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(mPresenter->GetLastPixel(3, 1), 0xAAu);

    DDSURFACEDESC aLocked = SurfaceDesc();
    ASSERT_EQ(aBack->Lock(nullptr, &aLocked, DDLOCK_WAIT, nullptr), DD_OK);
    // A locked back buffer cannot take part in a Flip.
    EXPECT_EQ(aPrimary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
    ASSERT_EQ(aBack->Unlock(nullptr), DD_OK);
    // The target must be another surface in the chain, not the primary itself; only the primary
    // can flip, and the back buffer has no back buffer of its own.
    EXPECT_EQ(aPrimary->Flip(aPrimary.get(), DDFLIP_WAIT), DDERR_INVALIDPARAMS);
    EXPECT_EQ(aBack->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    DDSCAPS aCaps = {DDSCAPS_BACKBUFFER};
    EXPECT_EQ(aBack->GetAttachedSurface(&aCaps, &aSurface), DDERR_NOTFOUND);
    // Only the two successful Flips presented; the refused calls added nothing.
    EXPECT_EQ(mPresenter->GetPresentCount(), 2);
}

TEST_F(DisplayTest, MonitorFrequencyComesFromThePresenter)
{
    const struct
    {
        uint32_t mPresenter;
        HRESULT mResult;
    } CASES[] = {{60, DD_OK}, {75, DD_OK}, {144, DD_OK}, {0, DDERR_UNSUPPORTED}};
    for (const auto& aCase : CASES)
    {
        mPresenter->SetMonitorFrequency(aCase.mPresenter);
        // A sentinel that shows whether a failing call left the output untouched.
        DWORD aFrequency = 12345;
        EXPECT_EQ(mDD->GetMonitorFrequency(&aFrequency), aCase.mResult) << aCase.mPresenter;
        // On success the presenter's rate comes through unchanged; a rate of 0 gives
        // DDERR_UNSUPPORTED and leaves the sentinel.
        EXPECT_EQ(aFrequency, aCase.mResult == DD_OK ? aCase.mPresenter : 12345u);
    }
}

TEST_F(DisplayTest, VideoMemoryIsConfigured)
{
    void* anObject = nullptr;
    // GetAvailableVidMem is reached through the IDirectDraw7 interface, queried from the fixture's
    // object and released by Ref.
    ASSERT_EQ(mDD->QueryInterface(IID_IDirectDraw7, &anObject), DD_OK);
    Ref<IDirectDraw7> aDD7(static_cast<IDirectDraw7*>(anObject));
    DDSCAPS2 aCaps = {DDSCAPS_VIDEOMEMORY, 0, 0, 0};
    DWORD aTotal = 0;
    DWORD aFree = 0;
    ASSERT_EQ(aDD7->GetAvailableVidMem(&aCaps, &aTotal, &aFree), DD_OK);
    // With nothing configured, the total is 256 MiB.
    EXPECT_EQ(aTotal, 256u << 20);
    // Sets the total and free amounts reported, here 32 MiB and 5 MiB.
    platform::SetAvailableVideoMemory(32u << 20, 5u << 20);
    ASSERT_EQ(aDD7->GetAvailableVidMem(&aCaps, &aTotal, &aFree), DD_OK);
    EXPECT_EQ(aTotal, 32u << 20);
    EXPECT_EQ(aFree, 5u << 20);
    // The caps argument is required.
    EXPECT_EQ(aDD7->GetAvailableVidMem(nullptr, &aTotal, &aFree), DDERR_INVALIDPARAMS);
}

TEST_F(DisplayTest, SystemMetricsGiveThePresentersDesktop)
{
    // The null presenter knows no desktop until told.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    mPresenter->SetDesktopSize(1280, 800);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
    // Any index other than the two screen sizes gives 0.
    EXPECT_EQ(GetSystemMetrics(2), 0);

    // The most recently opened presenter speaks for the desktop.
    auto* aSecond = dynamic_cast<platform::NullPresenter*>(platform::OpenPresenter(Window(0x300), nullptr));
    ASSERT_NE(aSecond, nullptr);
    aSecond->SetDesktopSize(1920, 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    // With every presenter closed, the metrics fall back to the 1024 x 768 default.
    platform::CloseAllPresenters();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);

    POINT anOrigin = {0, 0};
    // The client origin maps to screen (0, 0), and a null point fails.
    EXPECT_EQ(ClientToScreen(Window(), &anOrigin), TRUE);
    EXPECT_EQ(anOrigin.x, 0);
    EXPECT_EQ(anOrigin.y, 0);
    EXPECT_EQ(ClientToScreen(Window(), nullptr), FALSE);
}
} // namespace
} // namespace ddrawtest
