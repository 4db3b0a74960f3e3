/*
 * Connects a dispatch sink to the movie control's event connection point and passes its command
 * events to the owning widget's listener. Init counts the sink in the widget's mCOMCount, finds
 * the connection point and advises it with the sink's own IDispatch. DeInit unadvises and drops
 * the connection point, so the control stops calling in. Reference counting deletes the sink when
 * the count reaches zero, and the destructor gives back the widget's count. Invoke ignores
 * readiness and progress events and turns a two-string command event into FSCommand.
 */
#include "ovraappframework/widgets/FlashSink.h"

#include "ovraappframework/widgets/FlashListener.h"
#include "ovraappframework/widgets/FlashWidget.h"

namespace Ovra
{
HRESULT FlashSink::Init(FlashWidget* theFlashWidget)
{
    mFlashWidget = theFlashWidget;
    // Counted before anything can fail, so it always pairs with the destructor's decrement.
    mFlashWidget->mCOMCount++;

    HRESULT aResult = S_OK;
    IConnectionPointContainer* aContainer = nullptr;
    // Each step needs the one before it to succeed. A missing interface leaves the sink
    // unconnected but still returns S_OK, so only an Advise failure is reported.
    if (mFlashWidget->mFlashInterface != nullptr &&
        mFlashWidget->mFlashInterface->QueryInterface(IID_IConnectionPointContainer,
                                                      reinterpret_cast<void**>(&aContainer)) == S_OK &&
        aContainer != nullptr)
    {
        if (aContainer->FindConnectionPoint(DIID__IShockwaveFlashEvents, &mConnectionPoint) == S_OK &&
            mConnectionPoint != nullptr)
        {
            IDispatch* aDispatch = nullptr;
            // Taking the sink's own IDispatch adds a reference. That temporary reference is
            // dropped right after Advise, because the connection point keeps one of its own.
            QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&aDispatch));
            if (aDispatch != nullptr)
            {
                aResult = mConnectionPoint->Advise(aDispatch, &mCookie);
                aDispatch->Release();
            }
        }
    }
    if (aContainer != nullptr)
        aContainer->Release();
    return aResult;
}

HRESULT FlashSink::DeInit()
{
    HRESULT aResult = S_OK;
    if (mConnectionPoint != nullptr)
    {
        // A zero cookie means Advise never succeeded or DeInit already ran, so Unadvise is called
        // at most once.
        if (mCookie != 0)
        {
            aResult = mConnectionPoint->Unadvise(mCookie);
            mCookie = 0;
        }
        mConnectionPoint->Release();
        mConnectionPoint = nullptr;
    }
    return aResult;
}

FlashSink::~FlashSink()
{
    if (mFlashWidget != nullptr)
        mFlashWidget->mCOMCount--;
}

HRESULT FlashSink::QueryInterface(REFIID theIid, void** theObject)
{
    if (theObject == nullptr)
        return E_INVALIDARG;
    // All three interfaces are answered with the same pointer, since the event interface is itself
    // a dispatch interface.
    if (IsEqualGUID(theIid, IID_IUnknown) || IsEqualGUID(theIid, IID_IDispatch) ||
        IsEqualGUID(theIid, DIID__IShockwaveFlashEvents))
    {
        *theObject = this;
        AddRef();
        return S_OK;
    }
    *theObject = nullptr;
    return E_NOINTERFACE;
}

ULONG FlashSink::AddRef()
{
    return static_cast<ULONG>(++mRefCount);
}

ULONG FlashSink::Release()
{
    // The count is copied to a local before the possible delete, so nothing in the object is read
    // afterwards.
    const int aCount = --mRefCount;
    if (aCount == 0)
        delete this;
    return static_cast<ULONG>(aCount);
}

HRESULT FlashSink::GetTypeInfoCount(UINT*)
{
    return E_NOTIMPL;
}

HRESULT FlashSink::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT FlashSink::GetIDsOfNames(REFIID, WCHAR**, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT FlashSink::Invoke(DISPID theId, REFIID, LCID, WORD, DISPPARAMS* theParams, VARIANT*, EXCEPINFO*,
                          UINT*)
{
    switch (theId)
    {
    // Readiness and progress changes are acknowledged and ignored.
    case ShockwaveFlashObjects::DISPID_READYSTATECHANGE:
    case ShockwaveFlashObjects::DISPID_PROGRESS:
        return S_OK;
    case ShockwaveFlashObjects::DISPID_FSCOMMAND:
        // The arguments come last to first: the command is the second entry.
        if (theParams != nullptr && theParams->cArgs == 2 && theParams->rgvarg != nullptr &&
            theParams->rgvarg[0].vt == VT_BSTR && theParams->rgvarg[1].vt == VT_BSTR)
            FSCommand(theParams->rgvarg[1].bstrVal, theParams->rgvarg[0].bstrVal);
        return S_OK;
    default:
        // Any other event id is reported as unknown.
        return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT FlashSink::FSCommand(BSTR theCommand, BSTR theArgs)
{
    // A command is dropped when the widget has cut the sink off (mFlashWidget null) or has no
    // listener.
    if (mFlashWidget != nullptr && mFlashWidget->mFlashListener != nullptr)
        mFlashWidget->mFlashListener->FlashCommand(mFlashWidget->mId, platform::BstrToString(theCommand),
                                                   platform::BstrToString(theArgs));
    return S_OK;
}
} // namespace Ovra
