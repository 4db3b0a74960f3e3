// Minimal COM vocabulary: GUIDs and the IUnknown shape that the DirectX stand-ins derive from.
#pragma once

#include "platform/win32/WinDefs.h"

struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef GUID IID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const GUID* LPCGUID;

inline bool IsEqualGUID(REFGUID theFirst, REFGUID theSecond)
{
    if (theFirst.Data1 != theSecond.Data1 || theFirst.Data2 != theSecond.Data2 ||
        theFirst.Data3 != theSecond.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (theFirst.Data4[i] != theSecond.Data4[i])
            return false;
    return true;
}

inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Objects go away through Release when their count reaches 0, never through delete.
class IUnknown
{
public:
    virtual HRESULT QueryInterface(REFIID theIid, void** theObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;
