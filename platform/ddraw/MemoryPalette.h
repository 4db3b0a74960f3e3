// A stand-in palette: 256 entries whose flags byte carries alpha when made with
// DDPCAPS_ALPHA. Palettised surfaces (textures above all) hold one through SetPalette.
#pragma once

#include "platform/ddraw/DDraw.h"

#include <array>
#include <atomic>

namespace platform
{
class MemoryPalette final : public IDirectDrawPalette
{
public:
    MemoryPalette(DWORD theCaps, const PALETTEENTRY* theEntries);

    HRESULT QueryInterface(REFIID theIid, void** theObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetCaps(DWORD* theCaps) override;
    HRESULT GetEntries(DWORD theFlags, DWORD theBase, DWORD theCount, LPPALETTEENTRY theEntries) override;
    HRESULT SetEntries(DWORD theFlags, DWORD theBase, DWORD theCount, LPPALETTEENTRY theEntries) override;

    // The entries as 0xAARRGGBB; alpha 255 for a palette without DDPCAPS_ALPHA.
    std::array<uint32_t, 256> Colors() const;

private:
    ~MemoryPalette() override = default;

    std::atomic<ULONG> mRefCount{1};
    const DWORD mCaps;
    std::array<PALETTEENTRY, 256> mEntries;
};
} // namespace platform
