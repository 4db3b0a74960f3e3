// Minimal COM vocabulary: GUIDs and the IUnknown shape that the DirectX stand-ins derive from;
// class factories and class creation over a table of registered classes (empty unless a
// caller registers one, so creating a foreign control fails); IDispatch with BSTR texts and
// VARIANT arguments.
#pragma once

#include "platform/win32/WinDefs.h"

#include <string>
#include <string_view>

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

#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define CLSCTX_INPROC_SERVER 0x1

typedef GUID CLSID;
typedef const CLSID& REFCLSID;

inline constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IClassFactory : public IUnknown
{
public:
    virtual HRESULT CreateInstance(IUnknown* theOuter, REFIID theIid, void** theObject) = 0;
    virtual HRESULT LockServer(BOOL theLock) = 0;
};

// A length-prefixed UTF-16 text: the 32-bit byte length sits before the first character.
typedef WCHAR* BSTR;

// Null for a null text.
BSTR SysAllocString(const WCHAR* theText);
BSTR SysAllocStringLen(const WCHAR* theText, uint32_t theLength);
void SysFreeString(BSTR theText);
// Characters, not bytes; 0 for null.
uint32_t SysStringLen(BSTR theText);

typedef uint16_t VARTYPE;
#define VT_EMPTY 0
#define VT_BSTR 8

struct VARIANT
{
    VARTYPE vt = VT_EMPTY;
    BSTR bstrVal = nullptr;
};
typedef VARIANT VARIANTARG;

typedef LONG DISPID;
struct DISPPARAMS
{
    VARIANTARG* rgvarg; // the arguments, last to first
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};
typedef DWORD LCID;
struct EXCEPINFO;
class ITypeInfo;

class IDispatch : public IUnknown
{
public:
    virtual HRESULT GetTypeInfoCount(UINT* theCount) = 0;
    virtual HRESULT GetTypeInfo(UINT theIndex, LCID theLocale, ITypeInfo** theInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID theIid, WCHAR** theNames, UINT theCount, LCID theLocale,
                                  DISPID* theIds) = 0;
    virtual HRESULT Invoke(DISPID theId, REFIID theIid, LCID theLocale, WORD theFlags, DISPPARAMS* theParams,
                           VARIANT* theResult, EXCEPINFO* theException, UINT* theArgError) = 0;
};

// S_OK on a thread's first call, S_FALSE on later ones.
HRESULT CoInitialize(void* theReserved);
// Through the class factory registered for theClass; REGDB_E_CLASSNOTREG when there is none.
HRESULT CoCreateInstance(REFCLSID theClass, IUnknown* theOuter, DWORD theContext, REFIID theIid,
                         void** theObject);

namespace platform
{
// Registers (or replaces, null removes) the factory for a class; the table holds a reference.
void RegisterClassFactory(REFCLSID theClass, IClassFactory* theFactory);
void ClearClassFactories();

// Byte strings are Windows-1252.
BSTR AllocBstr(std::string_view theText);
std::string BstrToString(BSTR theText);
} // namespace platform
