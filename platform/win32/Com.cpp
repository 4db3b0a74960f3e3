/*
 * Backs the COM subset with plain heap memory and one process-wide class table. A BSTR is a single
 * malloc block: a 32-bit byte count, then the characters, then a zero terminator. The pointer
 * handed out points past the count, so SysStringLen and SysFreeString step back to find it.
 * CoCreateInstance calls the factory that RegisterClassFactory stored under gClassMutex, and
 * ClearClassFactories empties the table.
 */
#include "platform/win32/Com.h"

#include "platform/win32/CodePage1252.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// One registered class: its id and its factory, on which the table holds one reference taken at
// registration.
struct ClassEntry
{
    CLSID mClass;
    IClassFactory* mFactory;
};

std::mutex gClassMutex;
// A function-local static, so the table is built on first use, even when registration runs from
// another file's static initializer.
std::vector<ClassEntry>& Classes()
{
    static std::vector<ClassEntry> sClasses;
    return sClasses;
}

// Kept per thread and never cleared, which gives CoInitialize its S_OK on a thread's first call
// and S_FALSE afterwards.
thread_local bool tComInitialized = false;
} // namespace

BSTR SysAllocStringLen(const WCHAR* theText, uint32_t theLength)
{
    // The prefix counts bytes, not characters: 3 characters store 6, and the block is 4 + 6 + 2 =
    // 12 bytes with the terminator.
    const uint32_t aBytes = theLength * sizeof(WCHAR);
    auto* aBlock = static_cast<uint8_t*>(std::malloc(sizeof(uint32_t) + aBytes + sizeof(WCHAR)));
    if (aBlock == nullptr)
        return nullptr;
    std::memcpy(aBlock, &aBytes, sizeof(aBytes));
    auto* aText = reinterpret_cast<WCHAR*>(aBlock + sizeof(uint32_t));
    if (theText != nullptr)
        std::memcpy(aText, theText, aBytes);
    else
        std::memset(aText, 0, aBytes);
    // The terminator sits past the counted bytes and is not part of the length.
    aText[theLength] = 0;
    return aText;
}

BSTR SysAllocString(const WCHAR* theText)
{
    if (theText == nullptr)
        return nullptr;
    uint32_t aLength = 0;
    while (theText[aLength] != 0)
        aLength++;
    return SysAllocStringLen(theText, aLength);
}

void SysFreeString(BSTR theText)
{
    if (theText != nullptr)
        std::free(reinterpret_cast<uint8_t*>(theText) - sizeof(uint32_t));
}

uint32_t SysStringLen(BSTR theText)
{
    if (theText == nullptr)
        return 0;
    uint32_t aBytes = 0;
    std::memcpy(&aBytes, reinterpret_cast<uint8_t*>(theText) - sizeof(uint32_t), sizeof(aBytes));
    // 6 stored bytes give a length of 3.
    return aBytes / sizeof(WCHAR);
}

HRESULT CoInitialize(void*)
{
    if (tComInitialized)
        return S_FALSE;
    tComInitialized = true;
    return S_OK;
}

HRESULT CoCreateInstance(REFCLSID theClass, IUnknown* theOuter, DWORD, REFIID theIid, void** theObject)
{
    if (theObject == nullptr)
        return E_INVALIDARG;
    *theObject = nullptr;
    IClassFactory* aFactory = nullptr;
    {
        // The factory gets its own reference before the lock drops, so a concurrent replacement
        // cannot free it; CreateInstance then runs unlocked, so it may itself register classes.
        std::lock_guard<std::mutex> aLock(gClassMutex);
        for (const ClassEntry& anEntry : Classes())
            if (IsEqualGUID(anEntry.mClass, theClass))
            {
                aFactory = anEntry.mFactory;
                aFactory->AddRef();
            }
    }
    if (aFactory == nullptr)
        return REGDB_E_CLASSNOTREG;
    HRESULT aResult = aFactory->CreateInstance(theOuter, theIid, theObject);
    aFactory->Release();
    return aResult;
}

namespace platform
{
void RegisterClassFactory(REFCLSID theClass, IClassFactory* theFactory)
{
    IClassFactory* anOld = nullptr;
    {
        std::lock_guard<std::mutex> aLock(gClassMutex);
        auto& aClasses = Classes();
        for (auto anItr = aClasses.begin(); anItr != aClasses.end(); ++anItr)
            if (IsEqualGUID(anItr->mClass, theClass))
            {
                anOld = anItr->mFactory;
                // Erasing here, plus the push below, keeps at most one entry per class.
                aClasses.erase(anItr);
                break;
            }
        if (theFactory != nullptr)
        {
            theFactory->AddRef();
            aClasses.push_back({theClass, theFactory});
        }
    }
    // Released after the lock is dropped, so a Release that reaches back into this table does not
    // deadlock.
    if (anOld != nullptr)
        anOld->Release();
}

void ClearClassFactories()
{
    std::vector<ClassEntry> aClasses;
    {
        std::lock_guard<std::mutex> aLock(gClassMutex);
        // Swapping empties the table under the lock; the references are dropped afterwards,
        // outside it.
        aClasses.swap(Classes());
    }
    for (const ClassEntry& anEntry : aClasses)
        anEntry.mFactory->Release();
}

BSTR AllocBstr(std::string_view theText)
{
    std::vector<WCHAR> aChars;
    aChars.reserve(theText.size());
    // Each byte becomes exactly one UTF-16 unit, so a 5-byte text gives a BSTR of length 5.
    for (char aByte : theText)
        aChars.push_back(static_cast<WCHAR>(CodePage1252ToUnicode(static_cast<uint8_t>(aByte))));
    return SysAllocStringLen(aChars.data(), static_cast<uint32_t>(aChars.size()));
}

std::string BstrToString(BSTR theText)
{
    std::string aText;
    const uint32_t aLength = SysStringLen(theText);
    for (uint32_t i = 0; i < aLength; i++)
    {
        auto aByte = UnicodeToCodePage1252(theText[i]);
        // Each unit is converted on its own, so a character that needs two units (a surrogate
        // pair) gives two '?'.
        aText += aByte ? static_cast<char>(*aByte) : '?';
    }
    return aText;
}
} // namespace platform
