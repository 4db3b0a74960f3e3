// The stand-in's clipper: it clips blits to the surface it is attached to once it has a
// window; without a window it has no clip list.
#pragma once

#include "platform/ddraw/DDraw.h"

#include <atomic>

namespace platform
{
class WindowClipper final : public IDirectDrawClipper
{
public:
    WindowClipper() = default;

    HRESULT QueryInterface(REFIID theIid, void** theObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetHWnd(HWND* theWindow) override;
    HRESULT SetHWnd(DWORD theFlags, HWND theWindow) override;

    bool HasWindow() const { return mWindow != nullptr; }

private:
    ~WindowClipper() override = default;

    std::atomic<ULONG> mRefCount{1};
    HWND mWindow = nullptr;
};
} // namespace platform
