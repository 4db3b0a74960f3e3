/*
 * Hosts an OLE control windowless for a FlashWidget. QueryInterface hands out its site interfaces
 * with COM reference counting. Between Init and destruction it is counted in the widget's
 * mCOMCount. InvalidateRect and InvalidateRgn become the widget's dirty rectangle and flag. Most
 * other calls get fixed answers. Init must come before GetWindowContext, which uses mFlashWidget
 * unchecked.
 */
#include "ovraappframework/widgets/ControlSite.h"

#include "ovraappframework/widgets/FlashWidget.h"

namespace Ovra
{
void ControlSite::Init(FlashWidget* theFlashWidget)
{
    mFlashWidget = theFlashWidget;
    mFlashWidget->mCOMCount++;
}

ControlSite::~ControlSite()
{
    if (mFlashWidget != nullptr)
        mFlashWidget->mCOMCount--;
}

HRESULT ControlSite::QueryInterface(REFIID theIid, void** theObject)
{
    if (theObject == nullptr)
        return E_INVALIDARG;
    // One pointer serves IUnknown and every in-place site interface, because
    // IOleInPlaceSiteWindowless derives from each of them in turn; IOleClientSite is a separate
    // base.
    if (IsEqualGUID(theIid, IID_IUnknown) || IsEqualGUID(theIid, IID_IOleWindow) ||
        IsEqualGUID(theIid, IID_IOleInPlaceSite) || IsEqualGUID(theIid, IID_IOleInPlaceSiteEx) ||
        IsEqualGUID(theIid, IID_IOleInPlaceSiteWindowless))
        *theObject = static_cast<IOleInPlaceSiteWindowless*>(this);
    else if (IsEqualGUID(theIid, IID_IOleClientSite))
        *theObject = static_cast<IOleClientSite*>(this);
    else
    {
        *theObject = nullptr;
        return E_NOINTERFACE;
    }
    // COM requires a returned interface to carry its own reference.
    AddRef();
    return S_OK;
}

ULONG ControlSite::AddRef()
{
    return static_cast<ULONG>(++mRefCount);
}

ULONG ControlSite::Release()
{
    const int aCount = --mRefCount;
    // After delete this no member may be read, so the count is returned from the local.
    if (aCount == 0)
        delete this;
    return static_cast<ULONG>(aCount);
}

HRESULT ControlSite::GetWindow(HWND*)
{
    // No window to report: the site is windowless.
    return E_FAIL;
}

HRESULT ControlSite::ContextSensitiveHelp(BOOL)
{
    return S_OK;
}

HRESULT ControlSite::CanInPlaceActivate()
{
    return S_OK;
}

HRESULT ControlSite::OnInPlaceActivate()
{
    return S_OK;
}

HRESULT ControlSite::OnUIActivate()
{
    return S_OK;
}

HRESULT ControlSite::GetWindowContext(IOleInPlaceFrame** theFrame, IOleInPlaceUIWindow** theDoc,
                                      RECT* thePosRect, RECT* theClipRect, OLEINPLACEFRAMEINFO* theFrameInfo)
{
    const TRectangle<int> aRect = mFlashWidget->GetRect();
    // x, y, width and height become edges: (10, 20, 100, 50) gives {10, 20, 110, 70}.
    const RECT aWinRect = {aRect.mX, aRect.mY, aRect.mX + aRect.mWidth, aRect.mY + aRect.mHeight};
    *thePosRect = aWinRect;
    *theClipRect = aWinRect;
    *theFrame = nullptr;
    // QueryInterface does not hand out IOleInPlaceFrame, so *theFrame stays null.
    QueryInterface(IID_IOleInPlaceFrame, reinterpret_cast<void**>(theFrame));
    *theDoc = nullptr;
    theFrameInfo->fMDIApp = FALSE;
    theFrameInfo->hwndFrame = nullptr;
    theFrameInfo->haccel = nullptr;
    theFrameInfo->cAccelEntries = 0;
    return S_OK;
}

HRESULT ControlSite::Scroll(SIZE)
{
    return S_OK;
}

HRESULT ControlSite::OnUIDeactivate(BOOL)
{
    return S_OK;
}

HRESULT ControlSite::OnInPlaceDeactivate()
{
    return S_OK;
}

HRESULT ControlSite::DiscardUndoState()
{
    return S_OK;
}

HRESULT ControlSite::DeactivateAndUndo()
{
    return S_OK;
}

HRESULT ControlSite::OnPosRectChange(const RECT*)
{
    return S_OK;
}

HRESULT ControlSite::OnInPlaceActivateEx(BOOL*, DWORD)
{
    return S_OK;
}

HRESULT ControlSite::OnInPlaceDeactivateEx(BOOL)
{
    return S_OK;
}

HRESULT ControlSite::RequestUIActivate()
{
    // S_FALSE refuses UI activation.
    return S_FALSE;
}

HRESULT ControlSite::CanWindowlessActivate()
{
    return S_OK;
}

HRESULT ControlSite::GetCapture()
{
    // S_FALSE here reports that the site does not hold capture.
    return S_FALSE;
}

HRESULT ControlSite::SetCapture(BOOL)
{
    return S_FALSE;
}

HRESULT ControlSite::GetFocus()
{
    return S_OK;
}

HRESULT ControlSite::SetFocus(BOOL)
{
    return S_OK;
}

HRESULT ControlSite::GetDC(const RECT*, DWORD, HDC*)
{
    return E_INVALIDARG;
}

HRESULT ControlSite::ReleaseDC(HDC)
{
    return E_INVALIDARG;
}

HRESULT ControlSite::InvalidateRect(const RECT* theRect, BOOL)
{
    if (mFlashWidget == nullptr)
        return S_OK;
    FlashWidget* aWidget = mFlashWidget;
    // A null rectangle means the whole control.
    if (theRect == nullptr)
    {
        aWidget->mDirtyRect = aWidget->GetRect();
        aWidget->mFlashDirty = true;
        return S_OK;
    }
    const TRectangle<int> aRect(theRect->left, theRect->top, theRect->right - theRect->left,
                                theRect->bottom - theRect->top);
    // While a repaint is pending, further rectangles widen it by union; the first one after a
    // clean state replaces it.
    if (aWidget->mFlashDirty)
        aWidget->mDirtyRect = aWidget->mDirtyRect.Union(aRect);
    else
    {
        aWidget->mDirtyRect = aRect;
        aWidget->mFlashDirty = true;
    }
    return S_OK;
}

HRESULT ControlSite::InvalidateRgn(HRGN, BOOL)
{
    if (mFlashWidget != nullptr)
    {
        // The region is not read; the whole control is marked dirty.
        mFlashWidget->mDirtyRect = mFlashWidget->GetRect();
        mFlashWidget->mFlashDirty = true;
    }
    return S_OK;
}

HRESULT ControlSite::ScrollRect(int32_t, int32_t, const RECT*, const RECT*)
{
    return S_OK;
}

HRESULT ControlSite::AdjustRect(RECT* theRect)
{
    // Accepts any non-null rectangle and leaves it unchanged.
    return theRect == nullptr ? E_INVALIDARG : S_OK;
}

HRESULT ControlSite::OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*)
{
    return S_FALSE;
}

HRESULT ControlSite::SaveObject()
{
    return S_OK;
}

HRESULT ControlSite::GetMoniker(DWORD, DWORD, IMoniker** theMoniker)
{
    *theMoniker = nullptr;
    return E_NOTIMPL;
}

HRESULT ControlSite::GetContainer(IOleContainer** theContainer)
{
    *theContainer = nullptr;
    return E_NOINTERFACE;
}

HRESULT ControlSite::ShowObject()
{
    return E_NOTIMPL;
}

HRESULT ControlSite::OnShowWindow(BOOL)
{
    return E_NOTIMPL;
}

HRESULT ControlSite::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}
} // namespace Ovra
