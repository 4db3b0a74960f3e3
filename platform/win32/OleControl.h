// The OLE interfaces a windowless control and its container speak, in COM shape: the client
// site and the in-place site family on the container's side; the object, its in-place and
// view forms and its event connection points on the control's side; and the movie control's
// automation and event interfaces. Only the methods the framework calls or answers. No
// control is installed here: creating one fails unless a caller registers a class.
#pragma once

#include "platform/win32/Com.h"
#include "platform/win32/Messages.h"

// Only pointers to MSG are used here, so a declaration is enough.
struct MSG;

// Distinct incomplete struct types keep drawing-context and region handles from being mixed up.
typedef struct OvraDC* HDC;
typedef struct OvraRegion* HRGN;
// The 16-bit COM boolean: VARIANT_TRUE is -1 and VARIANT_FALSE is 0.
typedef int16_t VARIANT_BOOL;

struct SIZE
{
    LONG cx;
    LONG cy;
};

typedef struct OvraAccel* HACCEL;

// The container fills this in GetWindowContext; cb carries the structure's size.
struct OLEINPLACEFRAMEINFO
{
    UINT cb;
    BOOL fMDIApp;
    HWND hwndFrame;
    HACCEL haccel;
    UINT cAccelEntries;
};

// The verb that asks IOleObject::DoVerb to activate the control in place.
#define OLEIVERB_INPLACEACTIVATE (-5)
// Close option that discards unsaved changes.
#define OLECLOSE_NOSAVE 1
// Aspect for IViewObject::Draw that asks for the object's normal content.
#define DVASPECT_CONTENT 1

// Identifiers passed to QueryInterface to ask for the interfaces below; each must equal, byte for
// byte, the value the other side compares against.
inline constexpr IID IID_IOleWindow = {
    0x00000114, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IOleInPlaceSite = {
    0x00000119, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IOleInPlaceSiteEx = {
    0x9C2CAD80, 0x3424, 0x11CF, {0xB6, 0x70, 0x00, 0xAA, 0x00, 0x4C, 0xD6, 0xD8}};
inline constexpr IID IID_IOleInPlaceSiteWindowless = {
    0x922EADA0, 0x3424, 0x11CF, {0xB6, 0x70, 0x00, 0xAA, 0x00, 0x4C, 0xD6, 0xD8}};
inline constexpr IID IID_IOleClientSite = {
    0x00000118, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IOleInPlaceFrame = {
    0x00000116, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IOleObject = {
    0x00000112, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IOleInPlaceObject = {
    0x00000113, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IOleInPlaceObjectWindowless = {
    0x1C2056CC, 0x5EF4, 0x101B, {0x8B, 0xC8, 0x00, 0xAA, 0x00, 0x3E, 0x3B, 0x29}};
inline constexpr IID IID_IViewObject = {
    0x0000010D, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

// The movie control's class, automation interface and event interface.
inline constexpr CLSID CLSID_ShockwaveFlash = {
    0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// The event identifier below is what FindConnectionPoint is asked for to reach the control's
// events.
inline constexpr IID IID_IShockwaveFlash = {
    0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr IID DIID__IShockwaveFlashEvents = {
    0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Only pointers to these pass through the methods below.
class IMoniker;
class IOleContainer;
class IOleInPlaceUIWindow;

// Base of the site and frame interfaces; GetWindow reports the window the object lives in.
class IOleWindow : public IUnknown
{
public:
    virtual HRESULT GetWindow(HWND* theWindow) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL theEnterMode) = 0;
};

// Never provided by the framework; named for its identifier.
class IOleInPlaceFrame : public IOleWindow
{
};

// Implemented on the container's side; the control calls it as it activates and deactivates in
// place.
class IOleInPlaceSite : public IOleWindow
{
public:
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    virtual HRESULT OnUIActivate() = 0;
    // Hands the control its frame, document window, position and clip rectangles, and frame info
    // through the out pointers.
    virtual HRESULT GetWindowContext(IOleInPlaceFrame** theFrame, IOleInPlaceUIWindow** theDoc,
                                     RECT* thePosRect, RECT* theClipRect,
                                     OLEINPLACEFRAMEINFO* theFrameInfo) = 0;
    virtual HRESULT Scroll(SIZE theExtent) = 0;
    virtual HRESULT OnUIDeactivate(BOOL theUndoable) = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
    virtual HRESULT DiscardUndoState() = 0;
    virtual HRESULT DeactivateAndUndo() = 0;
    virtual HRESULT OnPosRectChange(const RECT* thePosRect) = 0;
};

class IOleInPlaceSiteEx : public IOleInPlaceSite
{
public:
    virtual HRESULT OnInPlaceActivateEx(BOOL* theNoRedraw, DWORD theFlags) = 0;
    virtual HRESULT OnInPlaceDeactivateEx(BOOL theNoRedraw) = 0;
    virtual HRESULT RequestUIActivate() = 0;
};

// The windowless extension: the container handles capture and focus and lends drawing contexts to
// a control that has no window of its own.
class IOleInPlaceSiteWindowless : public IOleInPlaceSiteEx
{
public:
    // S_OK lets the control activate without a window.
    virtual HRESULT CanWindowlessActivate() = 0;
    virtual HRESULT GetCapture() = 0;
    virtual HRESULT SetCapture(BOOL theCapture) = 0;
    virtual HRESULT GetFocus() = 0;
    virtual HRESULT SetFocus(BOOL theFocus) = 0;
    // Each context obtained here is given back with ReleaseDC.
    virtual HRESULT GetDC(const RECT* theRect, DWORD theFlags, HDC* theDC) = 0;
    virtual HRESULT ReleaseDC(HDC theDC) = 0;
    virtual HRESULT InvalidateRect(const RECT* theRect, BOOL theErase) = 0;
    virtual HRESULT InvalidateRgn(HRGN theRegion, BOOL theErase) = 0;
    virtual HRESULT ScrollRect(int32_t theDx, int32_t theDy, const RECT* theScroll, const RECT* theClip) = 0;
    virtual HRESULT AdjustRect(RECT* theRect) = 0;
    // The control passes back the messages it leaves unhandled, for default processing.
    virtual HRESULT OnDefWindowMessage(UINT theMessage, WPARAM theWParam, LPARAM theLParam,
                                       LRESULT* theResult) = 0;
};

// The container's side of the object link, given to the control through IOleObject::SetClientSite.
class IOleClientSite : public IUnknown
{
public:
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetMoniker(DWORD theAssign, DWORD theWhich, IMoniker** theMoniker) = 0;
    virtual HRESULT GetContainer(IOleContainer** theContainer) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL theShow) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;
};

class IOleObject : public IUnknown
{
public:
    virtual HRESULT SetClientSite(IOleClientSite* theSite) = 0;
    virtual HRESULT Close(DWORD theSaveOption) = 0;
    // With OLEIVERB_INPLACEACTIVATE, the control activates inside theParent at thePosRect and
    // talks to theSite.
    virtual HRESULT DoVerb(LONG theVerb, const MSG* theMessage, IOleClientSite* theSite, LONG theIndex,
                           HWND theParent, const RECT* thePosRect) = 0;
};

class IOleInPlaceObject : public IUnknown
{
public:
    virtual HRESULT SetObjectRects(const RECT* thePosRect, const RECT* theClipRect) = 0;
};

class IOleInPlaceObjectWindowless : public IOleInPlaceObject
{
public:
    // The container forwards window messages to a windowless control here; theResult receives what
    // a window procedure would have returned.
    virtual HRESULT OnWindowMessage(UINT theMessage, WPARAM theWParam, LPARAM theLParam,
                                    LRESULT* theResult) = 0;
};

// Bounds are in device pixels of the drawing context.
class IViewObject : public IUnknown
{
public:
    // The aspect is DVASPECT_CONTENT for ordinary drawing.
    virtual HRESULT Draw(DWORD theAspect, LONG theIndex, void* theAspectData, void* theTargetDevice,
                         HDC theTargetDC, HDC theDrawDC, const RECT* theBounds, const RECT* theWBounds,
                         void* theContinue, uintptr_t theContinueArg) = 0;
};

class IConnectionPoint : public IUnknown
{
public:
    // The returned cookie identifies this sink for a later Unadvise.
    virtual HRESULT Advise(IUnknown* theSink, DWORD* theCookie) = 0;
    virtual HRESULT Unadvise(DWORD theCookie) = 0;
};

class IConnectionPointContainer : public IUnknown
{
public:
    // Asked with an event interface identifier to reach the point where a sink is advised.
    virtual HRESULT FindConnectionPoint(REFIID theIid, IConnectionPoint** thePoint) = 0;
};

// The movie control's automation interface: the members the framework uses.
class IShockwaveFlash : public IDispatch
{
public:
    // BSTR arguments stay owned by the caller, per COM convention; out BSTRs such as theLabel and
    // theValue become the caller's to free.
    virtual HRESULT put_Movie(BSTR theMovie) = 0;
    virtual HRESULT put_WMode(BSTR theMode) = 0;
    virtual HRESULT put_Quality2(BSTR theQuality) = 0;
    virtual HRESULT Play() = 0;
    virtual HRESULT StopPlay() = 0;
    virtual HRESULT Rewind() = 0;
    virtual HRESULT Back() = 0;
    virtual HRESULT Forward() = 0;
    virtual HRESULT GotoFrame(LONG theFrame) = 0;
    // Writes VARIANT_TRUE or VARIANT_FALSE.
    virtual HRESULT IsPlaying(VARIANT_BOOL* thePlaying) = 0;
    virtual HRESULT CurrentFrame(LONG* theFrame) = 0;
    virtual HRESULT TCurrentLabel(BSTR theTarget, BSTR* theLabel) = 0;
    virtual HRESULT TCallLabel(BSTR theTarget, BSTR theLabel) = 0;
    virtual HRESULT GetVariable(BSTR theName, BSTR* theValue) = 0;
    virtual HRESULT SetVariable(BSTR theName, BSTR theValue) = 0;
    virtual HRESULT get_FlashVersion(LONG* theVersion) = 0;
};

namespace ShockwaveFlashObjects
{
// Events arrive through IDispatch::Invoke by dispatch id.
class _IShockwaveFlashEvents : public IDispatch
{
};

// Dispatch ids that the container's event sink receives as the first argument of Invoke.
inline constexpr DISPID DISPID_READYSTATECHANGE = -609;
inline constexpr DISPID DISPID_FSCOMMAND = 150;
inline constexpr DISPID DISPID_PROGRESS = 1958;
} // namespace ShockwaveFlashObjects

// The class-object entry point a control library exports.
typedef HRESULT (*DllGetClassObjectProc)(REFCLSID theClass, REFIID theIid, void** theObject);
