/*
 * Exercises the ddraw.dll module and the objects it hands out: its two exports and how they refuse
 * bad arguments, one COM identity behind the first-version and version-7 interfaces, a
 * registration of the module without DirectDrawCreateEx, failures armed by operation name through
 * platform::InjectDDrawFailure, and surfaces marked lost by platform::LoseDDrawSurfaces. The
 * DDrawTest fixture supplies mDD, mPresenter and the helpers that build descriptions and surfaces.
 * Tests that load the module themselves call FreeLibrary at the end. An armed failure stays in
 * place until a call of the named operation uses it up or ClearDDrawFailures drops it.
 */
#include "DDrawFixture.h"

#include "platform/win32/Modules.h"

#include <functional>
#include <string>

namespace ddrawtest
{
namespace
{
class StandInTest : public DDrawTest
{
};

// Returns the IUnknown pointer that COM uses as an object's identity: two interface pointers
// belong to one object exactly when these match. The reference QueryInterface adds is dropped at
// once, so the result only serves for comparison while the caller still holds theObject.
IUnknown* IdentityOf(IUnknown* theObject)
{
    void* anUnknown = nullptr;
    // EXPECT rather than ASSERT, as ASSERT_* can only be used in functions returning void.
    EXPECT_EQ(theObject->QueryInterface(IID_IUnknown, &anUnknown), DD_OK);
    // The object lives on through the caller's reference.
    static_cast<IUnknown*>(anUnknown)->Release();
    return static_cast<IUnknown*>(anUnknown);
}

TEST_F(StandInTest, TheModuleOffersBothEntriesAndOneObjectBehindBothInterfaces)
{
    HMODULE aModule = LoadLibraryA("ddraw.dll");
    ASSERT_NE(aModule, nullptr);
    auto aCreate = reinterpret_cast<LPDIRECTDRAWCREATE>(GetProcAddress(aModule, "DirectDrawCreate"));
    auto aCreateEx = reinterpret_cast<LPDIRECTDRAWCREATEEX>(GetProcAddress(aModule, "DirectDrawCreateEx"));
    ASSERT_NE(aCreate, nullptr);
    ASSERT_NE(aCreateEx, nullptr);

    void* anObject = nullptr;
    // DirectDrawCreateEx answers DD_OK for IID_IDirectDraw7; asked for the first-version IID
    // further down, it answers DDERR_INVALIDPARAMS.
    ASSERT_EQ(aCreateEx(nullptr, &anObject, IID_IDirectDraw7, nullptr), DD_OK);
    Ref<IDirectDraw7> aDD7(static_cast<IDirectDraw7*>(anObject));
    // anObject is reused as the out-value of each QueryInterface, and each result is wrapped in a
    // Ref straight away so it is released when the test ends.
    ASSERT_EQ(aDD7->QueryInterface(IID_IDirectDraw, &anObject), DD_OK);
    Ref<IDirectDraw> aDD(static_cast<IDirectDraw*>(anObject));
    // Both interfaces must reduce to the same IUnknown, proving QueryInterface returned a view of
    // the same object rather than a second DirectDraw.
    IUnknown* anIdentity = IdentityOf(aDD7.get());
    EXPECT_EQ(IdentityOf(aDD.get()), anIdentity);

    // A surface made through IDirectDraw7 answers for the first-version interface too.
    DDSURFACEDESC2 aDesc = SurfaceDesc2();
    aDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    aDesc.dwWidth = aDesc.dwHeight = 2;
    aDesc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface7* aSurface7 = nullptr;
    ASSERT_EQ(aDD7->CreateSurface(&aDesc, &aSurface7, nullptr), DD_OK);
    Ref<IDirectDrawSurface7> aSurface7Ref(aSurface7);
    ASSERT_EQ(aSurface7->QueryInterface(IID_IDirectDrawSurface, &anObject), DD_OK);
    SurfaceRef aSurface(static_cast<IDirectDrawSurface*>(anObject));
    // Surfaces follow the same identity rule, and the first-version view reads the same
    // description, width 2.
    EXPECT_EQ(IdentityOf(aSurface.get()), IdentityOf(aSurface7));
    EXPECT_EQ(Describe(aSurface.get()).dwWidth, 2u);

    EXPECT_EQ(aCreateEx(nullptr, &anObject, IID_IDirectDraw, nullptr), DDERR_INVALIDPARAMS);
    // A non-null device GUID, which DirectDrawCreate rejects with DDERR_INVALIDDIRECTDRAWGUID.
    GUID aDevice = {1, 2, 3, {4}};
    IDirectDraw* aDirectDraw = nullptr;
    EXPECT_EQ(aCreate(&aDevice, &aDirectDraw, nullptr), DDERR_INVALIDDIRECTDRAWGUID);
    // Passing an outer unknown asks for COM aggregation, which is refused; the out-pointer must
    // still be null after both failures.
    EXPECT_EQ(aCreate(nullptr, &aDirectDraw, aDD.get()), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(aDirectDraw, nullptr);
    FreeLibrary(aModule);
}

TEST_F(StandInTest, AModuleWithoutDirectDrawCreateExHasNoVersion7)
{
    // Registers the module without the DirectDrawCreateEx export, so the LoadLibraryA below gets a
    // module with no such export and objects with no version-7 interface.
    platform::RegisterDDrawModule(false);
    HMODULE aModule = LoadLibraryA("ddraw.dll");
    ASSERT_NE(aModule, nullptr);
    EXPECT_EQ(GetProcAddress(aModule, "DirectDrawCreateEx"), nullptr);
    auto aCreate = reinterpret_cast<LPDIRECTDRAWCREATE>(GetProcAddress(aModule, "DirectDrawCreate"));
    ASSERT_NE(aCreate, nullptr);
    IDirectDraw* aDirectDraw = nullptr;
    ASSERT_EQ(aCreate(nullptr, &aDirectDraw, nullptr), DD_OK);
    Ref<IDirectDraw> aDD(aDirectDraw);
    // Seeded with a non-null value so the check below proves a failed QueryInterface writes null
    // rather than leaving the out-pointer alone.
    void* anObject = reinterpret_cast<void*>(1);
    EXPECT_EQ(aDD->QueryInterface(IID_IDirectDraw7, &anObject), E_NOINTERFACE);
    EXPECT_EQ(anObject, nullptr);

    DDSURFACEDESC aDesc = SurfaceDesc();
    // No DDSD_CAPS: a first-version description giving only a size still yields a surface.
    aDesc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    aDesc.dwWidth = aDesc.dwHeight = 2;
    IDirectDrawSurface* aSurface = nullptr;
    ASSERT_EQ(aDD->CreateSurface(&aDesc, &aSurface, nullptr), DD_OK);
    SurfaceRef aSurfaceRef(aSurface);
    EXPECT_EQ(aSurface->QueryInterface(IID_IDirectDrawSurface7, &anObject), E_NOINTERFACE);
    FreeLibrary(aModule);
}

TEST_F(StandInTest, AnInjectedFailureHitsTheNamedCallOnceAndDoesNothingElse)
{
    mPresenter->SetClientSize(4, 4);
    SurfaceRef aPrimary = MakePrimary();
    SurfaceRef aSurface = MakeSurface(4, 4);
    SurfaceRef aSource = MakeSurface(4, 4);
    // Every source pixel is 0x123456, so a Blt that went through would leave aSurface non-zero;
    // the Blt row's check expects all 16 pixels of aSurface to be 0.
    Fill(aSource.get(), [](int, int) { return 0x123456u; });
    DDSURFACEDESC aDesc = SurfaceDesc();
    DDCOLORKEY aKey = {1, 1};
    IDirectDrawClipper* aClipper = nullptr;
    ASSERT_EQ(mDD->CreateClipper(0, &aClipper, nullptr), DD_OK);
    Ref<IDirectDrawClipper> aClipperRef(aClipper);

    // One row per operation: mOperation is the name handed to InjectDDrawFailure, mCall performs
    // that operation once, and mUnchanged checks afterwards that the failing call left no trace;
    // rows with nothing to observe return true.
    struct Case
    {
        const char* mOperation;
        std::function<HRESULT()> mCall;
        // Holds when the failed call changed nothing.
        std::function<bool()> mUnchanged;
    };
    // "Blt" appears twice because each armed failure is used up by a single call: once on an
    // off-screen target, once on the primary, whose check is that nothing was presented.
    const Case CASES[] = {
        {"DirectDrawCreate",
         []
         {
             IDirectDraw* aDD = nullptr;
             // Calls the module's DirectDrawCreate directly rather than mDD, and releases whatever
             // it returns so a call that wrongly succeeds leaks nothing.
             HRESULT aResult = DirectDrawCreate(nullptr, &aDD, nullptr);
             if (aDD != nullptr)
                 aDD->Release();
             return aResult;
         },
         [] { return true; }},
        {"CreateSurface",
         [&]
         {
             IDirectDrawSurface* aNew = nullptr;
             // Reset on every call because the Lock and GetSurfaceDesc rows write into the same
             // aDesc.
             aDesc = SurfaceDesc();
             aDesc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
             aDesc.dwWidth = aDesc.dwHeight = 2;
             HRESULT aResult = mDD->CreateSurface(&aDesc, &aNew, nullptr);
             if (aNew != nullptr)
                 aNew->Release();
             return aResult;
         },
         [] { return true; }},
        {"Lock", [&] { return aSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr); },
         [&] { return aSurface->Unlock(nullptr) == DDERR_NOTLOCKED; }},
        {"Blt", [&] { return aSurface->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT, nullptr); },
         [&] { return Read(aSurface.get()) == std::vector<uint32_t>(16, 0); }},
        {"Blt", [&] { return aPrimary->Blt(nullptr, aSource.get(), nullptr, DDBLT_WAIT, nullptr); },
         [&] { return mPresenter->GetPresentCount() == 0; }},
        {"SetColorKey", [&] { return aSurface->SetColorKey(DDCKEY_SRCBLT, &aKey); },
         [&] { return aSurface->GetColorKey(DDCKEY_SRCBLT, &aKey) == DDERR_NOCOLORKEY; }},
        {"SetCooperativeLevel",
         [&] { return mDD->SetCooperativeLevel(Window(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE); },
         [&] { return mDD->SetDisplayMode(640, 480, 16) == DDERR_NOEXCLUSIVEMODE; }},
        {"GetMonitorFrequency",
         [&]
         {
             DWORD aFrequency = 0;
             return mDD->GetMonitorFrequency(&aFrequency);
         },
         [] { return true; }},
        {"SetHWnd", [&] { return aClipper->SetHWnd(0, Window()); },
         [&]
         {
             // The check needs GetHWnd to succeed and report no window, showing the failed SetHWnd
             // did not attach Window().
             HWND aWindow = Window(7);
             return aClipper->GetHWnd(&aWindow) == DD_OK && aWindow == nullptr;
         }},
        {"GetSurfaceDesc", [&] { return aSurface->GetSurfaceDesc(&aDesc); }, [] { return true; }},
        {"QueryInterface",
         [&]
         {
             void* anObject = nullptr;
             HRESULT aResult = aSurface->QueryInterface(IID_IDirectDrawSurface7, &anObject);
             if (anObject != nullptr)
                 static_cast<IUnknown*>(anObject)->Release();
             return aResult;
         },
         [] { return true; }},
    };
    for (const Case& aCase : CASES)
    {
        // Arms one DDERR_GENERIC failure for the named operation; the call must return exactly
        // that code and the row's check must still hold.
        ASSERT_TRUE(platform::InjectDDrawFailure(aCase.mOperation, DDERR_GENERIC)) << aCase.mOperation;
        EXPECT_EQ(aCase.mCall(), DDERR_GENERIC) << aCase.mOperation;
        EXPECT_TRUE(aCase.mUnchanged()) << aCase.mOperation;
    }
    // Consumed: the same calls succeed now.
    for (const Case& aCase : CASES)
    {
        // The first loop used up every armed failure, so each call now takes its normal path and
        // returns DD_OK.
        EXPECT_EQ(aCase.mCall(), DD_OK) << aCase.mOperation;
        // The successful Lock is released here so the Blt rows that follow meet an unlocked
        // aSurface.
        if (std::string(aCase.mOperation) == "Lock")
            aSurface->Unlock(nullptr);
    }
    // An operation name the injector does not know is refused with false.
    EXPECT_FALSE(platform::InjectDDrawFailure("Paint", DDERR_GENERIC));
}

TEST_F(StandInTest, AnInjectedFailureCanWaitForALaterCall)
{
    // The count 2 lets two CreateSurface calls through before the third returns
    // DDERR_OUTOFVIDEOMEMORY; the fourth succeeds because the failure is spent.
    ASSERT_TRUE(platform::InjectDDrawFailure("CreateSurface", DDERR_OUTOFVIDEOMEMORY, 2));
    DDSURFACEDESC aDesc = SurfaceDesc();
    aDesc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    aDesc.dwWidth = aDesc.dwHeight = 2;
    const HRESULT EXPECTED[] = {DD_OK, DD_OK, DDERR_OUTOFVIDEOMEMORY, DD_OK};
    for (HRESULT anExpected : EXPECTED)
    {
        IDirectDrawSurface* aSurface = nullptr;
        EXPECT_EQ(mDD->CreateSurface(&aDesc, &aSurface, nullptr), anExpected);
        SurfaceRef aHolder(aSurface);
    }

    ASSERT_TRUE(platform::InjectDDrawFailure("Unlock", DDERR_GENERIC));
    // ClearDDrawFailures drops the armed Unlock failure unused, so the Lock and Unlock below both
    // succeed.
    platform::ClearDDrawFailures();
    SurfaceRef aSurface = MakeSurface(2, 2);
    ASSERT_EQ(aSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(aSurface->Unlock(nullptr), DD_OK);
}

TEST_F(StandInTest, LostSurfacesRefuseLockBltAndFlipUntilNewOnesAreMade)
{
    // Exclusive full-screen mode is taken first, since SetDisplayMode answers
    // DDERR_NOEXCLUSIVEMODE without it, as the injection test relies on.
    ASSERT_EQ(mDD->SetCooperativeLevel(Window(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    ASSERT_EQ(mDD->SetDisplayMode(8, 8, 32), DD_OK);
    DDSURFACEDESC aDesc = SurfaceDesc();
    aDesc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    aDesc.dwBackBufferCount = 1;
    // A complex flipping primary with one back buffer, so Flip has a chain to work on.
    aDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    IDirectDrawSurface* aSurface = nullptr;
    ASSERT_EQ(mDD->CreateSurface(&aDesc, &aSurface, nullptr), DD_OK);
    SurfaceRef aPrimary(aSurface);
    SurfaceRef anOld = MakeSurface(8, 8);

    // A lock taken before the loss can still be given back.
    DDSURFACEDESC aLocked = SurfaceDesc();
    SurfaceRef aLockedSurface = MakeSurface(8, 8);
    ASSERT_EQ(aLockedSurface->Lock(nullptr, &aLocked, DDLOCK_WAIT, nullptr), DD_OK);
    // Marks the surfaces made so far lost: aPrimary, anOld and aLockedSurface, but none made
    // afterwards.
    platform::LoseDDrawSurfaces();
    EXPECT_EQ(aLockedSurface->Unlock(nullptr), DD_OK);

    SurfaceRef aNew = MakeSurface(8, 8);
    aLocked = SurfaceDesc();
    // Lock, Blt in either direction between a lost and a sound surface, and Flip all answer
    // DDERR_SURFACELOST, and nothing reaches the presenter.
    EXPECT_EQ(anOld->Lock(nullptr, &aLocked, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(anOld->Blt(nullptr, aNew.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(aNew->Blt(nullptr, anOld.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(aPrimary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(mPresenter->GetPresentCount(), 0);
    // Descriptions still answer; new surfaces are sound.
    EXPECT_EQ(Describe(anOld.get()).dwWidth, 8u);
    SurfaceRef anotherNew = MakeSurface(8, 8);
    EXPECT_EQ(anotherNew->Blt(nullptr, aNew.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // aLocked was reset above and is reused here: aNew, made after the loss, locks and unlocks
    // normally.
    ASSERT_EQ(aNew->Lock(nullptr, &aLocked, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(aNew->Unlock(nullptr), DD_OK);
}
} // namespace
} // namespace ddrawtest
