// A movie control for the tests: every interface the widget asks for on one object, each
// call logged with its arguments, references counted, answers scripted. It acts on its
// site and sink when a test tells it to, and paints one solid colour when asked to draw.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win32/OleControl.h"

#include <map>
#include <string>
#include <vector>

namespace ovratest
{
struct FakeScript
{
    VARIANT_BOOL mPlaying = -1;
    HRESULT mPlayResult = S_OK;
    LONG mFrame = 7;
    std::map<std::string, std::string> mLabels;    // by target
    std::map<std::string, std::string> mVariables; // by name
    LONG mVersion = 0x000A0000;
    bool mHasEvents = true;
    bool mKeepsSite = false; // Close leaves the client site referenced
    COLORREF mPaint = RGB(255, 0, 0);
    DWORD mCookie = 42;
};

class FakeFlashControl : public IOleObject,
                         public IShockwaveFlash,
                         public IOleInPlaceObjectWindowless,
                         public IViewObject,
                         public IConnectionPointContainer,
                         public IConnectionPoint
{
public:
    FakeFlashControl(std::vector<std::string>* theLog, FakeScript* theScript);

    // The live control made last; null once it is gone.
    static FakeFlashControl* sLast;

    std::vector<std::string>* mLog;
    FakeScript* mScript;
    int mRefCount = 1;
    IOleClientSite* mClientSite = nullptr;
    IDispatch* mSink = nullptr;
    std::string mMovie;

    // What the control does on its own.
    HRESULT Invalidate(const RECT* theRect);
    HRESULT InvalidateRegion();
    HRESULT FireCommand(const std::string& theCommand, const std::string& theArgs);
    void ReleaseSite();

    HRESULT QueryInterface(REFIID theIid, void** theObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT SetClientSite(IOleClientSite* theSite) override;
    HRESULT Close(DWORD theSaveOption) override;
    HRESULT DoVerb(LONG theVerb, const MSG* theMessage, IOleClientSite* theSite, LONG theIndex,
                   HWND theParent, const RECT* thePosRect) override;

    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, WCHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT put_Movie(BSTR theMovie) override;
    HRESULT put_WMode(BSTR theMode) override;
    HRESULT put_Quality2(BSTR theQuality) override;
    HRESULT Play() override;
    HRESULT StopPlay() override;
    HRESULT Rewind() override;
    HRESULT Back() override;
    HRESULT Forward() override;
    HRESULT GotoFrame(LONG theFrame) override;
    HRESULT IsPlaying(VARIANT_BOOL* thePlaying) override;
    HRESULT CurrentFrame(LONG* theFrame) override;
    HRESULT TCurrentLabel(BSTR theTarget, BSTR* theLabel) override;
    HRESULT TCallLabel(BSTR theTarget, BSTR theLabel) override;
    HRESULT GetVariable(BSTR theName, BSTR* theValue) override;
    HRESULT SetVariable(BSTR theName, BSTR theValue) override;
    HRESULT get_FlashVersion(LONG* theVersion) override;

    HRESULT SetObjectRects(const RECT* thePosRect, const RECT* theClipRect) override;
    HRESULT OnWindowMessage(UINT theMessage, WPARAM theWParam, LPARAM theLParam, LRESULT* theResult) override;

    HRESULT Draw(DWORD theAspect, LONG theIndex, void* theAspectData, void* theTargetDevice, HDC theTargetDC,
                 HDC theDrawDC, const RECT* theBounds, const RECT* theWBounds, void* theContinue,
                 uintptr_t theContinueArg) override;

    HRESULT FindConnectionPoint(REFIID theIid, IConnectionPoint** thePoint) override;
    HRESULT Advise(IUnknown* theSink, DWORD* theCookie) override;
    HRESULT Unadvise(DWORD theCookie) override;

private:
    ~FakeFlashControl();
    void Add(const std::string& theEntry);
};

// Makes fake controls; registered by class id or handed out by the "flash.ocx" module.
class FakeFlashFactory : public IClassFactory
{
public:
    FakeFlashFactory(std::vector<std::string>* theLog, FakeScript* theScript)
        : mLog(theLog), mScript(theScript)
    {
    }

    std::vector<std::string>* mLog;
    FakeScript* mScript;
    int mRefCount = 1;

    HRESULT QueryInterface(REFIID theIid, void** theObject) override;
    ULONG AddRef() override { return static_cast<ULONG>(++mRefCount); }
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* theOuter, REFIID theIid, void** theObject) override;
    HRESULT LockServer(BOOL) override { return S_OK; }
};

// The "flash.ocx" module: its DllGetClassObject hands out theFactory (null: the module's
// entry point fails).
void RegisterFlashModule(FakeFlashFactory* theFactory);
void UnregisterFlashModule();

// The name a test logs for a known interface identifier.
std::string IidName(REFIID theIid);
} // namespace ovratest
