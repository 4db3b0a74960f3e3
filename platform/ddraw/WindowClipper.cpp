/*
 * Implements the clipper's COM methods. Each one except AddRef and Release holds the shared
 * DirectDraw recursive mutex and returns whatever TakeDDrawFailure reports before doing any other
 * check. SetHWnd stores the window that GetHWnd returns.
 */
#include "platform/ddraw/WindowClipper.h"

#include "platform/ddraw/DDrawShared.h"

namespace platform
{
HRESULT WindowClipper::QueryInterface(REFIID theIid, void** theObject)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("QueryInterface", &aResult))
        return aResult;
    if (theObject == nullptr)
        return DDERR_INVALIDPARAMS;
    if (IsEqualGUID(theIid, IID_IUnknown) || IsEqualGUID(theIid, IID_IDirectDrawClipper))
    {
        // The reference is added before the pointer is handed out, so the caller owns it and must
        // Release it.
        AddRef();
        *theObject = static_cast<IDirectDrawClipper*>(this);
        return DD_OK;
    }
    *theObject = nullptr;
    return E_NOINTERFACE;
}

ULONG WindowClipper::AddRef()
{
    return ++mRefCount;
}

ULONG WindowClipper::Release()
{
    ULONG aCount = --mRefCount;
    // The destructor is private, so reaching zero here is the only way the clipper is deleted.
    if (aCount == 0)
        delete this;
    return aCount;
}

HRESULT WindowClipper::GetHWnd(HWND* theWindow)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("GetHWnd", &aResult))
        return aResult;
    if (theWindow == nullptr)
        return DDERR_INVALIDPARAMS;
    *theWindow = mWindow;
    return DD_OK;
}

HRESULT WindowClipper::SetHWnd(DWORD theFlags, HWND theWindow)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("SetHWnd", &aResult))
        return aResult;
    // Any nonzero flag is refused. A null window is accepted and clears the stored window.
    if (theFlags != 0)
        return DDERR_INVALIDPARAMS;
    mWindow = theWindow;
    return DD_OK;
}
} // namespace platform
