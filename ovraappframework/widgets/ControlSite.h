// The windowless control's client site and in-place site: it tells the control its
// rectangle and records the areas the control reports changed into its widget.
#pragma once

#include "platform/win32/OleControl.h"

namespace Ovra
{
class FlashWidget;

// A COM site for a windowless in-place control. One object serves both interfaces and keeps one
// reference count.
class ControlSite : public IOleInPlaceSiteWindowless, public IOleClientSite
{
public:
    // Starts at zero rather than one.
    int mRefCount = 0;
    // Not owned; null until it is set, and Init is the method that takes the widget.
    FlashWidget* mFlashWidget = nullptr;

    ControlSite() = default;
    // Not copyable, so a site is only ever handled by pointer.
    ControlSite(const ControlSite&) = delete;
    ControlSite& operator=(const ControlSite&) = delete;

    void Init(FlashWidget* theFlashWidget);

    // These three implement IUnknown once for both base interfaces, as COM requires a single
    // identity for each object.
    HRESULT QueryInterface(REFIID theIid, void** theObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // The IOleWindow, IOleInPlaceSite, IOleInPlaceSiteEx and IOleInPlaceSiteWindowless methods
    // follow in inheritance order.
    HRESULT GetWindow(HWND* theWindow) override;
    HRESULT ContextSensitiveHelp(BOOL theEnterMode) override;
    HRESULT CanInPlaceActivate() override;
    HRESULT OnInPlaceActivate() override;
    HRESULT OnUIActivate() override;
    HRESULT GetWindowContext(IOleInPlaceFrame** theFrame, IOleInPlaceUIWindow** theDoc, RECT* thePosRect,
                             RECT* theClipRect, OLEINPLACEFRAMEINFO* theFrameInfo) override;
    HRESULT Scroll(SIZE theExtent) override;
    HRESULT OnUIDeactivate(BOOL theUndoable) override;
    HRESULT OnInPlaceDeactivate() override;
    HRESULT DiscardUndoState() override;
    HRESULT DeactivateAndUndo() override;
    HRESULT OnPosRectChange(const RECT* thePosRect) override;
    HRESULT OnInPlaceActivateEx(BOOL* theNoRedraw, DWORD theFlags) override;
    HRESULT OnInPlaceDeactivateEx(BOOL theNoRedraw) override;
    HRESULT RequestUIActivate() override;
    // The windowless methods through which the control asks its container for capture, focus, a
    // drawing context, invalidation and default message handling.
    HRESULT CanWindowlessActivate() override;
    HRESULT GetCapture() override;
    HRESULT SetCapture(BOOL theCapture) override;
    HRESULT GetFocus() override;
    HRESULT SetFocus(BOOL theFocus) override;
    HRESULT GetDC(const RECT* theRect, DWORD theFlags, HDC* theDC) override;
    HRESULT ReleaseDC(HDC theDC) override;
    HRESULT InvalidateRect(const RECT* theRect, BOOL theErase) override;
    HRESULT InvalidateRgn(HRGN theRegion, BOOL theErase) override;
    HRESULT ScrollRect(int32_t theDx, int32_t theDy, const RECT* theScroll, const RECT* theClip) override;
    HRESULT AdjustRect(RECT* theRect) override;
    HRESULT OnDefWindowMessage(UINT theMessage, WPARAM theWParam, LPARAM theLParam,
                               LRESULT* theResult) override;

    // The IOleClientSite methods, which the control reaches through this same object.
    HRESULT SaveObject() override;
    HRESULT GetMoniker(DWORD theAssign, DWORD theWhich, IMoniker** theMoniker) override;
    HRESULT GetContainer(IOleContainer** theContainer) override;
    HRESULT ShowObject() override;
    HRESULT OnShowWindow(BOOL theShow) override;
    HRESULT RequestNewObjectLayout() override;

protected:
    // Only Release deletes.
    ~ControlSite() override;
};
} // namespace Ovra
