// The COM stand-in: initialisation per thread, class creation through registered factories
// only, and BSTR texts.
#include "platform/win32/Com.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// An id made up for these tests, so it cannot clash with a real class.
constexpr CLSID CLASS = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};

class CountingFactory : public IClassFactory
{
public:
    // Starts at 1 for the test that owns the factory on the stack; Release never deletes it, so
    // the count only shows how many references others hold.
    int mRefCount = 1;
    int mCreated = 0;
    HRESULT QueryInterface(REFIID, void** theObject) override
    {
        *theObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++mRefCount); }
    ULONG Release() override { return static_cast<ULONG>(--mRefCount); }
    HRESULT CreateInstance(IUnknown*, REFIID, void** theObject) override
    {
        mCreated++;
        *theObject = this;
        return S_OK;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

TEST(ComTest, InitialiseAnswersOncePerThread)
{
    HRESULT aFirst = E_FAIL;
    HRESULT aSecond = E_FAIL;
    // A fresh thread has not been initialised, so its first call gives S_OK and its second
    // S_FALSE, whatever the main thread did.
    std::thread aThread(
        [&]
        {
            aFirst = CoInitialize(nullptr);
            aSecond = CoInitialize(nullptr);
        });
    aThread.join();
    EXPECT_EQ(aFirst, S_OK);
    EXPECT_EQ(aSecond, S_FALSE);
}

TEST(ComTest, OnlyRegisteredClassesCanBeCreated)
{
    // Starts non-null so the test can see that a failed create writes null into it.
    void* anObject = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CLASS, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &anObject),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(anObject, nullptr);

    CountingFactory aFactory;
    platform::RegisterClassFactory(CLASS, &aFactory);
    // Registering takes one reference (1 to 2) and clearing releases it (back to 1).
    EXPECT_EQ(aFactory.mRefCount, 2);
    EXPECT_EQ(CoCreateInstance(CLASS, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &anObject), S_OK);
    EXPECT_EQ(anObject, &aFactory);
    EXPECT_EQ(aFactory.mCreated, 1);
    platform::ClearClassFactories();
    EXPECT_EQ(aFactory.mRefCount, 1);
    EXPECT_EQ(CoCreateInstance(CLASS, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &anObject),
              REGDB_E_CLASSNOTREG);
}

TEST(ComTest, BstrsKeepTheirLengthAndConvertThroughWindows1252)
{
    // The embedded NUL checks that the length comes from the stored count and not from a
    // terminator.
    const std::string TEXTS[] = {"", "plain", std::string("with\0nul", 8), "caf\xE9 \x80"};
    for (const std::string& aText : TEXTS)
    {
        BSTR aBstr = platform::AllocBstr(aText);
        ASSERT_NE(aBstr, nullptr);
        EXPECT_EQ(SysStringLen(aBstr), aText.size());
        // A terminating zero follows the text even though the length is stored.
        EXPECT_EQ(aBstr[aText.size()], 0);
        EXPECT_EQ(platform::BstrToString(aBstr), aText);
        SysFreeString(aBstr);
    }
    BSTR anEuro = platform::AllocBstr("\x80");
    // The byte is widened through Windows-1252 and not as its raw value: 0x80 becomes 0x20AC.
    EXPECT_EQ(anEuro[0], 0x20AC);
    SysFreeString(anEuro);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
}
} // namespace
