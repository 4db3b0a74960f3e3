/*
 * A reference-counted palette of 256 entries that answers IDirectDrawPalette calls. Every call
 * except AddRef and Release runs under the shared DDraw mutex. QueryInterface, GetEntries and
 * SetEntries first consume any failure injected for their own name. Colors packs the entries into
 * 0xAARRGGBB words for code that draws palettised pixels.
 */
#include "platform/ddraw/MemoryPalette.h"

#include "platform/ddraw/DDrawShared.h"

namespace platform
{
MemoryPalette::MemoryPalette(DWORD theCaps, const PALETTEENTRY* theEntries) : mCaps(theCaps)
{
    // theEntries must hold 256 entries, and all of them are copied.
    for (size_t i = 0; i < mEntries.size(); ++i)
        mEntries[i] = theEntries[i];
}

HRESULT MemoryPalette::QueryInterface(REFIID theIid, void** theObject)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    // An injected failure is returned before any argument is checked, even a null out pointer.
    if (TakeDDrawFailure("QueryInterface", &aResult))
        return aResult;
    if (theObject == nullptr)
        return DDERR_INVALIDPARAMS;
    *theObject = nullptr;
    if (!IsEqualGUID(theIid, IID_IUnknown) && !IsEqualGUID(theIid, IID_IDirectDrawPalette))
        return E_NOINTERFACE;
    AddRef();
    *theObject = static_cast<IDirectDrawPalette*>(this);
    return DD_OK;
}

ULONG MemoryPalette::AddRef()
{
    // AddRef and Release do not take the mutex, because the count is atomic. The destructor is
    // private, so Release reaching zero is the only way a palette is deleted.
    return ++mRefCount;
}

ULONG MemoryPalette::Release()
{
    ULONG aCount = --mRefCount;
    if (aCount == 0)
        delete this;
    return aCount;
}

HRESULT MemoryPalette::GetCaps(DWORD* theCaps)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    if (theCaps == nullptr)
        return DDERR_INVALIDPARAMS;
    *theCaps = mCaps;
    return DD_OK;
}

HRESULT MemoryPalette::GetEntries(DWORD theFlags, DWORD theBase, DWORD theCount, LPPALETTEENTRY theEntries)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("GetEntries", &aResult))
        return aResult;
    // The base must be below 256 and the count must fit in what remains: a base of 250 allows at
    // most 6 entries. The subtraction happens only after the base is known to be in range, so it
    // cannot wrap. A count of 0 succeeds and copies nothing.
    if (theFlags != 0 || theEntries == nullptr || theBase >= mEntries.size() ||
        theCount > mEntries.size() - theBase)
        return DDERR_INVALIDPARAMS;
    for (DWORD i = 0; i < theCount; ++i)
        theEntries[i] = mEntries[theBase + i];
    return DD_OK;
}

HRESULT MemoryPalette::SetEntries(DWORD theFlags, DWORD theBase, DWORD theCount, LPPALETTEENTRY theEntries)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("SetEntries", &aResult))
        return aResult;
    if (theFlags != 0 || theEntries == nullptr || theBase >= mEntries.size() ||
        theCount > mEntries.size() - theBase)
        return DDERR_INVALIDPARAMS;
    for (DWORD i = 0; i < theCount; ++i)
        mEntries[theBase + i] = theEntries[i];
    return DD_OK;
}

std::array<uint32_t, 256> MemoryPalette::Colors() const
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    std::array<uint32_t, 256> aColors;
    const bool hasAlpha = (mCaps & DDPCAPS_ALPHA) != 0;
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        const PALETTEENTRY& anEntry = mEntries[i];
        // Example: red 0x10, green 0x20, blue 0x30 and flags 0x80 give 0x80102030 with
        // DDPCAPS_ALPHA and 0xFF102030 without it.
        const uint32_t anAlpha = hasAlpha ? anEntry.peFlags : 0xFFu;
        aColors[i] = (anAlpha << 24) | (uint32_t(anEntry.peRed) << 16) | (uint32_t(anEntry.peGreen) << 8) |
                     anEntry.peBlue;
    }
    return aColors;
}
} // namespace platform
