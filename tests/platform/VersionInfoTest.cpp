/*
 * Tests the three version-resource entries against a table of per-path resources. Query runs the
 * calls in the order a caller must use, size then block then value, and turns each failed step
 * into its own marker string so a case can say where the lookup stopped. RegisterVersionModule
 * gives the program's own path a version, SetVersionResource fills or empties the table for any
 * other path, and the DLL test checks that the same three entries can be reached through
 * LoadLibraryA and GetProcAddress.
 */
#include "platform/win32/VersionInfo.h"
#include "platform/win32/Modules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What a caller of the three entries gets for one query; nothing when a step fails.
std::string Query(const std::string& theFile, const char* theKey)
{
    // Starts at 7 so the check below proves that the call stores 0 in it.
    DWORD aHandle = 7;
    DWORD aSize = GetFileVersionInfoSizeA(theFile.c_str(), &aHandle);
    EXPECT_EQ(aHandle, 0u);
    if (aSize == 0)
        return "<no resource>";
    std::vector<char> aBlock(aSize);
    if (!GetFileVersionInfoA(theFile.c_str(), aHandle, aSize, aBlock.data()))
        return "<not read>";
    LPVOID aText = nullptr;
    UINT aLength = 0;
    if (!VerQueryValueA(aBlock.data(), theKey, &aText, &aLength))
        return "<not found>";
    std::string aResult = static_cast<const char*>(aText);
    // The reported length counts the terminating NUL, so "2.5" comes back with a length of 4.
    EXPECT_EQ(aLength, aResult.size() + 1);
    return aResult;
}

TEST(VersionInfoTest, TheTableAnswersByPathAndQuery)
{
    // The program's own version, answered only under the 040904B0 code page.
    platform::RegisterVersionModule("1.0.0");
    platform::SetVersionResource("/x/other.exe", {{"\\StringFileInfo\\040904E4\\ProductVersion", "2.5"},
                                                  {"\\StringFileInfo\\040904E4\\CompanyName", "Us"}});
    std::string anOwn = platform::GetProgramPath().substr(0, 255);
    const char* kB0 = "\\StringFileInfo\\040904B0\\ProductVersion";
    const char* kE4 = "\\StringFileInfo\\040904E4\\ProductVersion";
    struct Case
    {
        std::string mFile;
        const char* mKey;
        std::string mExpected;
    } kCases[] = {
        {anOwn, kB0, "1.0.0"},
        {anOwn, kE4, "<not found>"},
        {"ddraw.dll", kB0, "7.0.0"},
        {"dsound.dll", kB0, "7.0.0"},
        {"/x/other.exe", kB0, "<not found>"},
        {"/x/other.exe", kE4, "2.5"},
        {"/x/unknown.exe", kB0, "<no resource>"},
    };
    for (const Case& aCase : kCases)
        EXPECT_EQ(Query(aCase.mFile, aCase.mKey), aCase.mExpected) << aCase.mFile << " " << aCase.mKey;

    // An empty set of values removes the resource, so the size step fails again.
    platform::SetVersionResource("/x/other.exe", {});
    EXPECT_EQ(Query("/x/other.exe", kE4), "<no resource>");
}

TEST(VersionInfoTest, AShortBlockOrAForeignOneIsRefused)
{
    platform::SetVersionResource("/x/a.exe", {{"\\StringFileInfo\\040904B0\\ProductVersion", "3"}});
    // A null handle pointer is accepted here.
    DWORD aSize = GetFileVersionInfoSizeA("/x/a.exe", nullptr);
    std::vector<char> aBlock(aSize, 0);
    // A buffer one byte short of the reported size is refused, and the untouched, zeroed block is
    // not accepted as version data.
    EXPECT_FALSE(GetFileVersionInfoA("/x/a.exe", 0, aSize - 1, aBlock.data()));
    LPVOID aText = nullptr;
    UINT aLength = 0;
    EXPECT_FALSE(
        VerQueryValueA(aBlock.data(), "\\StringFileInfo\\040904B0\\ProductVersion", &aText, &aLength));
}

TEST(VersionInfoTest, TheModuleOffersItsThreeEntries)
{
    platform::RegisterVersionModule("1.0.0");
    // VERSION.DLL has to expose all three entries that Query calls.
    HMODULE aModule = LoadLibraryA("VERSION.DLL");
    ASSERT_NE(aModule, nullptr);
    for (const char* anEntry : {"GetFileVersionInfoSizeA", "GetFileVersionInfoA", "VerQueryValueA"})
        EXPECT_NE(GetProcAddress(aModule, anEntry), nullptr) << anEntry;
    FreeLibrary(aModule);
}
} // namespace
