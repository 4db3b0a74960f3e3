/*
 * Stands in for the Flash ActiveX control and its class factory, so player code can be tested
 * without the real module. Every call the player makes is appended to a shared log as "control."
 * or "factory." entries, and the answers come from a FakeScript the test fills in: play result,
 * playing state, frame, labels, variables, version, paint colour, event cookie and whether events
 * or the site are offered. RegisterFlashModule installs a fake "flash.ocx" whose DllGetClassObject
 * hands out the registered factory; CreateInstance then builds a control, and sLast points at the
 * most recently built one so tests can fire commands or invalidations through it.
 */
#include "FakeFlashControl.h"

#include "platform/win32/Modules.h"

#include <cstdio>

namespace ovratest
{
namespace
{
// Set and cleared only by RegisterFlashModule and UnregisterFlashModule.
FakeFlashFactory* gModuleFactory = nullptr;

// The output is cleared before any check so that a failure leaves the caller a null pointer; only
// the Flash class id gets the factory.
HRESULT ModuleGetClassObject(REFCLSID theClass, REFIID theIid, void** theObject)
{
    *theObject = nullptr;
    if (gModuleFactory == nullptr || !IsEqualGUID(theClass, CLSID_ShockwaveFlash))
        return E_FAIL;
    gModuleFactory->mLog->push_back("module.DllGetClassObject");
    return gModuleFactory->QueryInterface(theIid, theObject);
}

std::string Str(BSTR theText)
{
    return platform::BstrToString(theText);
}

std::string RectText(const RECT* theRect)
{
    if (theRect == nullptr)
        return "null";
    return std::to_string(theRect->left) + "," + std::to_string(theRect->top) + "," +
           std::to_string(theRect->right) + "," + std::to_string(theRect->bottom);
}
} // namespace

// Points at the newest control; a test reaches the control made inside the player through it.
FakeFlashControl* FakeFlashControl::sLast = nullptr;

std::string IidName(REFIID theIid)
{
    // Only these interfaces are named in the log; any other becomes "other".
    static const std::pair<const IID*, const char*> NAMES[] = {
        {&IID_IUnknown, "IUnknown"},
        {&IID_IDispatch, "IDispatch"},
        {&IID_IOleObject, "IOleObject"},
        {&IID_IShockwaveFlash, "IShockwaveFlash"},
        {&IID_IOleInPlaceObject, "IOleInPlaceObject"},
        {&IID_IOleInPlaceObjectWindowless, "IOleInPlaceObjectWindowless"},
        {&IID_IViewObject, "IViewObject"},
        {&IID_IConnectionPointContainer, "IConnectionPointContainer"},
        {&IID_IOleClientSite, "IOleClientSite"},
        {&IID_IOleInPlaceSiteWindowless, "IOleInPlaceSiteWindowless"},
        {&IID_IClassFactory, "IClassFactory"},
        {&DIID__IShockwaveFlashEvents, "_IShockwaveFlashEvents"},
    };
    for (const auto& aName : NAMES)
        if (IsEqualGUID(*aName.first, theIid))
            return aName.second;
    return "other";
}

FakeFlashControl::FakeFlashControl(std::vector<std::string>* theLog, FakeScript* theScript)
    : mLog(theLog), mScript(theScript)
{
    sLast = this;
}

FakeFlashControl::~FakeFlashControl()
{
    Add("destroyed");
    // A newer control may already have taken sLast, so it is cleared only if it still points here.
    if (sLast == this)
        sLast = nullptr;
    ReleaseSite();
    if (mSink != nullptr)
        mSink->Release();
}

void FakeFlashControl::Add(const std::string& theEntry)
{
    mLog->push_back("control." + theEntry);
}

void FakeFlashControl::ReleaseSite()
{
    // Releases the reference SetClientSite took; clearing afterwards lets a later Close or
    // destructor call this again.
    if (mClientSite != nullptr)
        mClientSite->Release();
    mClientSite = nullptr;
}

// Reaches the site's windowless interface for each call and fails when no site is held or the site
// does not offer it.
HRESULT FakeFlashControl::Invalidate(const RECT* theRect)
{
    IOleInPlaceSiteWindowless* aSite = nullptr;
    if (mClientSite == nullptr ||
        mClientSite->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&aSite)) != S_OK)
        return E_FAIL;
    HRESULT aResult = aSite->InvalidateRect(theRect, TRUE);
    aSite->Release();
    return aResult;
}

HRESULT FakeFlashControl::InvalidateRegion()
{
    IOleInPlaceSiteWindowless* aSite = nullptr;
    if (mClientSite == nullptr ||
        mClientSite->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&aSite)) != S_OK)
        return E_FAIL;
    // A 1 x 1 region stands for any region; it is deleted once the site has returned.
    HRGN aRegion = CreateRectRgn(0, 0, 1, 1);
    HRESULT aResult = aSite->InvalidateRgn(aRegion, TRUE);
    DeleteObject(aRegion);
    aSite->Release();
    return aResult;
}

HRESULT FakeFlashControl::FireCommand(const std::string& theCommand, const std::string& theArgs)
{
    if (mSink == nullptr)
        return E_FAIL;
    // IDispatch takes arguments in reverse order, so the arguments go in slot 0 and the command in
    // slot 1.
    VARIANT anArgs[2];
    anArgs[0].vt = VT_BSTR;
    anArgs[0].bstrVal = platform::AllocBstr(theArgs);
    anArgs[1].vt = VT_BSTR;
    anArgs[1].bstrVal = platform::AllocBstr(theCommand);
    DISPPARAMS aParams = {anArgs, nullptr, 2, 0};
    HRESULT aResult = mSink->Invoke(ShockwaveFlashObjects::DISPID_FSCOMMAND, IID_IUnknown, 0, 1, &aParams,
                                    nullptr, nullptr, nullptr);
    // The strings are freed here after Invoke returns.
    SysFreeString(anArgs[0].bstrVal);
    SysFreeString(anArgs[1].bstrVal);
    return aResult;
}

HRESULT FakeFlashControl::QueryInterface(REFIID theIid, void** theObject)
{
    Add("QueryInterface(" + IidName(theIid) + ")");
    *theObject = nullptr;
    // IUnknown is answered through IOleObject, and IDispatch through IShockwaveFlash.
    if (IsEqualGUID(theIid, IID_IUnknown) || IsEqualGUID(theIid, IID_IOleObject))
        *theObject = static_cast<IOleObject*>(this);
    else if (IsEqualGUID(theIid, IID_IShockwaveFlash) || IsEqualGUID(theIid, IID_IDispatch))
        *theObject = static_cast<IShockwaveFlash*>(this);
    else if (IsEqualGUID(theIid, IID_IOleInPlaceObject) ||
             IsEqualGUID(theIid, IID_IOleInPlaceObjectWindowless))
        *theObject = static_cast<IOleInPlaceObjectWindowless*>(this);
    else if (IsEqualGUID(theIid, IID_IViewObject))
        *theObject = static_cast<IViewObject*>(this);
    else if (IsEqualGUID(theIid, IID_IConnectionPointContainer) && mScript->mHasEvents)
        *theObject = static_cast<IConnectionPointContainer*>(this);
    else
        return E_NOINTERFACE;
    // Each successful query adds a reference the caller must release.
    AddRef();
    return S_OK;
}

ULONG FakeFlashControl::AddRef()
{
    return static_cast<ULONG>(++mRefCount);
}

ULONG FakeFlashControl::Release()
{
    // Dropping to zero deletes the control, which logs "destroyed".
    const int aCount = --mRefCount;
    if (aCount == 0)
        delete this;
    return static_cast<ULONG>(aCount);
}

HRESULT FakeFlashControl::SetClientSite(IOleClientSite* theSite)
{
    Add(std::string("SetClientSite(") + (theSite != nullptr ? "site" : "null") + ")");
    // The new site gets its reference before the old one is released, so passing the same site
    // twice never frees it in between.
    if (theSite != nullptr)
        theSite->AddRef();
    ReleaseSite();
    mClientSite = theSite;
    return S_OK;
}

HRESULT FakeFlashControl::Close(DWORD theSaveOption)
{
    Add("Close(" + std::to_string(theSaveOption) + ")");
    // mKeepsSite lets a test keep the site held after Close.
    if (!mScript->mKeepsSite)
        ReleaseSite();
    return S_OK;
}

HRESULT FakeFlashControl::DoVerb(LONG theVerb, const MSG* theMessage, IOleClientSite* theSite, LONG theIndex,
                                 HWND theParent, const RECT* thePosRect)
{
    // "site" is logged only when the site given is the one already held.
    Add("DoVerb(" + std::to_string(theVerb) + "," + (theMessage != nullptr ? "msg" : "null") + "," +
        (theSite != nullptr && theSite == mClientSite ? "site" : "other") + "," + std::to_string(theIndex) +
        "," + (theParent != nullptr ? "window" : "null") + "," + RectText(thePosRect) + ")");
    return S_OK;
}

HRESULT FakeFlashControl::put_Movie(BSTR theMovie)
{
    // Kept in mMovie so tests can read which movie was loaded.
    mMovie = Str(theMovie);
    Add("put_Movie(" + mMovie + ")");
    return S_OK;
}

HRESULT FakeFlashControl::put_WMode(BSTR theMode)
{
    Add("put_WMode(" + Str(theMode) + ")");
    return S_OK;
}

HRESULT FakeFlashControl::put_Quality2(BSTR theQuality)
{
    Add("put_Quality2(" + Str(theQuality) + ")");
    return S_OK;
}

HRESULT FakeFlashControl::Play()
{
    Add("Play");
    // The test decides whether Play succeeds.
    return mScript->mPlayResult;
}

HRESULT FakeFlashControl::StopPlay()
{
    Add("StopPlay");
    return S_OK;
}

HRESULT FakeFlashControl::Rewind()
{
    Add("Rewind");
    return S_OK;
}

HRESULT FakeFlashControl::Back()
{
    Add("Back");
    return S_OK;
}

HRESULT FakeFlashControl::Forward()
{
    Add("Forward");
    return S_OK;
}

HRESULT FakeFlashControl::GotoFrame(LONG theFrame)
{
    Add("GotoFrame(" + std::to_string(theFrame) + ")");
    return S_OK;
}

HRESULT FakeFlashControl::IsPlaying(VARIANT_BOOL* thePlaying)
{
    Add("IsPlaying");
    *thePlaying = mScript->mPlaying;
    return S_OK;
}

HRESULT FakeFlashControl::CurrentFrame(LONG* theFrame)
{
    Add("CurrentFrame");
    *theFrame = mScript->mFrame;
    return S_OK;
}

HRESULT FakeFlashControl::TCurrentLabel(BSTR theTarget, BSTR* theLabel)
{
    Add("TCurrentLabel(" + Str(theTarget) + ")");
    *theLabel = platform::AllocBstr(mScript->mLabels[Str(theTarget)]);
    return S_OK;
}

HRESULT FakeFlashControl::TCallLabel(BSTR theTarget, BSTR theLabel)
{
    Add("TCallLabel(" + Str(theTarget) + "," + Str(theLabel) + ")");
    return S_OK;
}

HRESULT FakeFlashControl::GetVariable(BSTR theName, BSTR* theValue)
{
    Add("GetVariable(" + Str(theName) + ")");
    *theValue = platform::AllocBstr(mScript->mVariables[Str(theName)]);
    return S_OK;
}

HRESULT FakeFlashControl::SetVariable(BSTR theName, BSTR theValue)
{
    Add("SetVariable(" + Str(theName) + "," + Str(theValue) + ")");
    // The value written can be read back by GetVariable.
    mScript->mVariables[Str(theName)] = Str(theValue);
    return S_OK;
}

HRESULT FakeFlashControl::get_FlashVersion(LONG* theVersion)
{
    Add("get_FlashVersion");
    *theVersion = mScript->mVersion;
    return S_OK;
}

HRESULT FakeFlashControl::SetObjectRects(const RECT* thePosRect, const RECT* theClipRect)
{
    Add("SetObjectRects(" + RectText(thePosRect) + "|" + RectText(theClipRect) + ")");
    return S_OK;
}

HRESULT FakeFlashControl::OnWindowMessage(UINT theMessage, WPARAM theWParam, LPARAM theLParam, LRESULT*)
{
    char aText[64];
    // Message and parameters are logged in hexadecimal, the parameter cut to 32 bits.
    std::snprintf(aText, sizeof(aText), "OnWindowMessage(0x%X,%u,0x%08X)", theMessage,
                  static_cast<unsigned>(theWParam), static_cast<unsigned>(theLParam));
    Add(aText);
    return S_OK;
}

HRESULT FakeFlashControl::Draw(DWORD theAspect, LONG theIndex, void*, void*, HDC, HDC theDrawDC,
                               const RECT* theBounds, const RECT*, void*, uintptr_t)
{
    Add("Draw(" + std::to_string(theAspect) + "," + std::to_string(theIndex) + "," + RectText(theBounds) +
        ")");
    // Fills the bounds with the script's colour so tests can check where the control was drawn.
    HBRUSH aBrush = CreateSolidBrush(mScript->mPaint);
    FillRect(theDrawDC, theBounds, aBrush);
    DeleteObject(aBrush);
    return S_OK;
}

HRESULT FakeFlashControl::FindConnectionPoint(REFIID theIid, IConnectionPoint** thePoint)
{
    Add("FindConnectionPoint(" + IidName(theIid) + ")");
    *thePoint = nullptr;
    // Only the Flash event interface has a connection point, and the control acts as that point
    // itself.
    if (!IsEqualGUID(theIid, DIID__IShockwaveFlashEvents))
        return E_NOINTERFACE;
    *thePoint = this;
    AddRef();
    return S_OK;
}

HRESULT FakeFlashControl::Advise(IUnknown* theSink, DWORD* theCookie)
{
    Add("Advise");
    // A single sink is held; a second Advise fails while the first is in place.
    if (mSink != nullptr)
        return E_FAIL;
    // The sink's IDispatch reference is kept until Unadvise or the destructor; the cookie comes
    // from the script.
    theSink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&mSink));
    *theCookie = mScript->mCookie;
    return S_OK;
}

HRESULT FakeFlashControl::Unadvise(DWORD theCookie)
{
    Add("Unadvise(" + std::to_string(theCookie) + ")");
    // Only the cookie Advise handed out detaches the sink.
    if (mSink == nullptr || theCookie != mScript->mCookie)
        return E_FAIL;
    mSink->Release();
    mSink = nullptr;
    return S_OK;
}

HRESULT FakeFlashFactory::QueryInterface(REFIID theIid, void** theObject)
{
    // The factory answers only for itself as IUnknown or IClassFactory.
    if (IsEqualGUID(theIid, IID_IUnknown) || IsEqualGUID(theIid, IID_IClassFactory))
    {
        *theObject = this;
        AddRef();
        return S_OK;
    }
    *theObject = nullptr;
    return E_NOINTERFACE;
}

ULONG FakeFlashFactory::Release()
{
    const int aCount = --mRefCount;
    if (aCount == 0)
        delete this;
    return static_cast<ULONG>(aCount);
}

HRESULT FakeFlashFactory::CreateInstance(IUnknown* theOuter, REFIID theIid, void** theObject)
{
    mLog->push_back("factory.CreateInstance(" + IidName(theIid) + ")");
    *theObject = nullptr;
    // Aggregation is refused before any control is built.
    if (theOuter != nullptr)
        return CLASS_E_NOAGGREGATION;
    auto* aControl = new FakeFlashControl(mLog, mScript);
    HRESULT aResult = aControl->QueryInterface(theIid, theObject);
    // Drops the reference the factory held after building, leaving the caller's queried interface
    // to keep the control.
    aControl->Release();
    return aResult;
}

void RegisterFlashModule(FakeFlashFactory* theFactory)
{
    // The factory is set before the module is registered, so DllGetClassObject finds it as soon as
    // it can be called.
    gModuleFactory = theFactory;
    platform::RegisterModule("flash.ocx",
                             {{"DllGetClassObject", reinterpret_cast<FARPROC>(&ModuleGetClassObject)}});
}

void UnregisterFlashModule()
{
    // The module is removed before the factory is cleared, the reverse of registration.
    platform::UnregisterModule("flash.ocx");
    gModuleFactory = nullptr;
}
} // namespace ovratest
