// The event sink connected to the movie control: its command events reach the widget's
// listener.
#pragma once

#include "platform/win32/OleControl.h"

namespace Ovra
{
class FlashWidget;

// Implements the control's event dispatch interface directly. Only Invoke does real work; the
// type-information methods are not implemented.
class FlashSink : public ShockwaveFlashObjects::_IShockwaveFlashEvents
{
public:
    IConnectionPoint* mConnectionPoint = nullptr;
    DWORD mCookie = 0;
    // Starts at zero. The creator's AddRef makes it one, and Release deletes the sink when it
    // falls back to zero.
    int mRefCount = 0;
    // Not owned. The widget clears it when the sink outlives the widget.
    FlashWidget* mFlashWidget = nullptr;

    FlashSink() = default;
    FlashSink(const FlashSink&) = delete;
    FlashSink& operator=(const FlashSink&) = delete;

    HRESULT Init(FlashWidget* theFlashWidget);
    HRESULT DeInit();

    HRESULT QueryInterface(REFIID theIid, void** theObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* theCount) override;
    HRESULT GetTypeInfo(UINT theIndex, LCID theLocale, ITypeInfo** theInfo) override;
    HRESULT GetIDsOfNames(REFIID theIid, WCHAR** theNames, UINT theCount, LCID theLocale,
                          DISPID* theIds) override;
    HRESULT Invoke(DISPID theId, REFIID theIid, LCID theLocale, WORD theFlags, DISPPARAMS* theParams,
                   VARIANT* theResult, EXCEPINFO* theException, UINT* theArgError) override;

    HRESULT FSCommand(BSTR theCommand, BSTR theArgs);

protected:
    // Protected, so the sink can only be destroyed through Release.
    ~FlashSink() override;
};
} // namespace Ovra
