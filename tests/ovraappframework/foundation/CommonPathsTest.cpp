/*
 * Tests the path and folder helpers from Common.h. These cover the pure text functions that
 * resolve, split and trim paths, the app data folder setting, the current-folder and full-path
 * helpers, folder creation and deletion, and file existence and dates, plus
 * GrantEveryoneFullAccess. The filesystem tests derive from TempDirTest, and mDir paths and bare
 * relative paths name the same files, so they rely on mDir being the current folder. The access
 * tests register a fake advapi32 table through platform::RegisterModule. Its fake functions log
 * each call and argument into the shared gCalls, which SetUp resets and each test then inspects.
 */
#include "ovraappframework/foundation/Common.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Security.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace Ovra;
using ovratest::TempDir;
using ovratest::TempDirTest;
namespace fs = std::filesystem;

// Each row resolves mRelPath against mBaseDir. In row one the two leading ".." drop "b" and then
// "a", leaving "C:", and "c\d" is appended. The rows pin several rules. A '\' in either input
// switches the whole result to '\' (see the "a\\b" on "/base/c" row). A drive letter or a leading
// separator overrides the base. ".." stops at a root, and it is kept once the working path runs
// out, so "../../../x" on "a/b" gives "../x".
TEST(ResolveRelativePathTest, Table)
{
    struct Case
    {
        const char* mRelPath;
        const char* mBaseDir;
        const char* mExpected;
    } aCases[] = {
        {"..\\..\\c\\d", "C:\\a\\b", "C:\\c\\d"},
        {"fonts/x.txt", "C:\\game", "C:\\game\\fonts\\x.txt"}, // a '\' in the base chooses '\'
        {"\\data\\y", "C:\\games\\x", "C:\\data\\y"},
        {"D:\\z", "C:\\a", "D:\\z"},
        {"D:", "/base", "D:"},
        {"a/../b", "/base", "/base/a/../b"}, // only leading components resolve
        {"./x", "/base/", "/base/x"},
        {"././x/y", "/base", "/base/x/y"},
        {"../x", "/base/sub", "/base/x"},
        {"x.txt", "/base", "/base/x.txt"},
        {"..", "/base", "/base/.."},   // without a separator the text is appended unchanged
        {"/etc/x", "/base", "/etc/x"}, // a leading separator goes to the root
        {"a\\b", "/base/c", "\\base\\c\\a\\b"},
        {"x//y", "/base", "/base/x//y"},
        {"x", "", "x"},
        {"../../../x", "C:\\a\\b", "C:\\x"}, // ".." stops at the root
        {"../../x", "/a", "/x"},
        {"../x", "", "../x"}, // ".." on an empty working path stays
        {"../../../x", "a/b", "../x"},
        {"../../x", "..", "../../../x"},
    };
    // The streamed inputs name the failing row, since the two compared strings alone do not.
    for (const Case& aCase : aCases)
        EXPECT_EQ(ResolveRelativePath(aCase.mRelPath, aCase.mBaseDir), aCase.mExpected)
            << aCase.mRelPath << " on " << aCase.mBaseDir;
}

TEST(PathTextTest, FileNameDirAndTrailingSlashes)
{
    // With true only the last extension is cut, so "name.ext.bak" becomes "name.ext". Both '\' and
    // '/' count as separators.
    EXPECT_EQ(GetFileName("dir\\sub/name.ext.bak", true), "name.ext");
    EXPECT_EQ(GetFileName("dir\\sub/name.ext.bak"), "name.ext.bak");
    EXPECT_EQ(GetFileName("dir/sub\\name"), "name");
    // A dot in a folder name is no extension: only the part after the last separator is looked at.
    EXPECT_EQ(GetFileName("a.b\\c", true), "c");
    EXPECT_EQ(GetFileName("name", true), "name");
    EXPECT_EQ(GetFileName("name.txt", true), "name");
    EXPECT_EQ(GetFileName("dir/", false), "");

    // GetFileDir cuts at the last separator of either kind and keeps that separator only when the
    // second argument is true. A bare name has no folder, so it gives an empty result.
    EXPECT_EQ(GetFileDir("dir\\file"), "dir");
    EXPECT_EQ(GetFileDir("dir\\file", true), "dir\\");
    EXPECT_EQ(GetFileDir("a/b\\c/file", true), "a/b\\c/");
    EXPECT_EQ(GetFileDir("file", true), "");

    // One trailing separator is removed per call, so "dir//" keeps one '/'.
    EXPECT_EQ(RemoveTrailingSlash("dir//"), "dir/");
    EXPECT_EQ(RemoveTrailingSlash("dir\\"), "dir");
    EXPECT_EQ(RemoveTrailingSlash("dir"), "dir");
    EXPECT_EQ(RemoveTrailingSlash(""), "");

    // The second argument picks '\' over '/' for the added separator. A trailing separator of
    // either kind is kept as it is, and empty text stays empty instead of becoming a lone
    // separator.
    EXPECT_EQ(AddTrailingSlash("dir"), "dir/");
    EXPECT_EQ(AddTrailingSlash("dir", true), "dir\\");
    EXPECT_EQ(AddTrailingSlash("dir/", true), "dir/");
    EXPECT_EQ(AddTrailingSlash("dir\\"), "dir\\");
    EXPECT_EQ(AddTrailingSlash("", true), "");
}

// The setter appends '\' to a folder without a trailing separator, even on a '/' path. It keeps an
// existing '/' and leaves an empty folder empty.
TEST(AppDataFolderTest, StoredWithATrailingSeparatorOnThisSystem)
{
    SetAppDataFolder("/home/u/data");
    EXPECT_EQ(GetAppDataFolder(), "/home/u/data\\");
    SetAppDataFolder("/home/u/other/");
    EXPECT_EQ(GetAppDataFolder(), "/home/u/other/");
    SetAppDataFolder("");
    EXPECT_EQ(GetAppDataFolder(), "");
}

class CurrentDirTest : public TempDirTest
{
};

TEST_F(CurrentDirTest, HasNoLengthLimitAndFeedsGetFullPath)
{
    // Well beyond 256 bytes.
    std::string aDeep = "d";
    // The relative part is "d" plus twelve runs of "/" and forty letters, 1 + 12 * 41 = 493 bytes.
    // With the temporary folder in front, this passes the 500-byte check below.
    for (int i = 0; i < 12; ++i)
        aDeep += "/" + std::string(40, static_cast<char>('a' + i));
    fs::create_directories(aDeep);
    fs::current_path(aDeep);
    std::string anExpected = fs::current_path().string();
    ASSERT_GT(anExpected.size(), 500u);
    EXPECT_EQ(GetCurrentDir(), anExpected);
    // GetFullPath joins relative text to the current folder with '/', and a leading ".." climbs to
    // the parent folder.
    EXPECT_EQ(GetFullPath("x/y.txt"), anExpected + "/x/y.txt");
    EXPECT_EQ(GetFullPath("../y.txt"), fs::current_path().parent_path().string() + "/y.txt");
}

class FolderTest : public TempDirTest
{
protected:
    // Both helpers use symlink_status, so a link is judged as itself and never by following it.
    static bool IsDir(const std::string& thePath) { return fs::is_directory(fs::symlink_status(thePath)); }
    static bool Exists(const std::string& thePath) { return fs::exists(fs::symlink_status(thePath)); }
};

TEST_F(FolderTest, CreateDirectoriesMakesEachComponentAFolder)
{
    // The check below finds no entry literally named "a\b", so the backslashes were split into
    // three nested folders rather than kept inside one name.
    CreateDirectories("a\\b\\c");
    EXPECT_TRUE(IsDir("a/b/c"));
    EXPECT_FALSE(Exists("a\\b"));

    // A trailing separator adds no empty last component.
    CreateDirectories("x/y/");
    EXPECT_TRUE(IsDir("x/y"));

    // Existing folders are passed through, and an existing folder in another case is used.
    mDir.Write("Data/keep.txt", "k");
    // "data" matches the existing "Data" regardless of case, so New and Deeper go under it and no
    // second folder appears. keep.txt shows the existing folder was left intact.
    CreateDirectories("data\\New\\Deeper");
    EXPECT_TRUE(IsDir("Data/New/Deeper"));
    EXPECT_FALSE(Exists("data"));
    EXPECT_EQ(mDir.Read("Data/keep.txt"), "k");

    // An absolute path works too. It lands in abs/olute here because mDir is the current folder.
    CreateDirectories(mDir.Path() + "/abs/olute");
    EXPECT_TRUE(IsDir("abs/olute"));
}

TEST_F(FolderTest, DeleteTreeRemovesEverythingBelow)
{
    mDir.Write("tree/a.txt", "a");
    mDir.Write("tree/noext", "n");
    mDir.Write("tree/sub/b.txt", "b");
    mDir.Write("tree/sub/deeper/c.txt", "c");
    fs::create_directories("tree/empty");
    mDir.Write("other.txt", "o");

    // The tree holds plain files, a file without an extension, nested folders and an empty folder,
    // and the sibling other.txt must survive.
    EXPECT_TRUE(DeleteTree("tree"));
    EXPECT_FALSE(Exists("tree"));
    EXPECT_EQ(mDir.Read("other.txt"), "o");

    mDir.Write("Tree2/Sub/x.txt", "x");
    // The argument differs in case and separator style from the stored Tree2/Sub, yet only Sub
    // goes, and its parent stays.
    EXPECT_TRUE(DeleteTree("tree2\\SUB\\")); // through the resolver, trailing separator
    EXPECT_FALSE(Exists("Tree2/Sub"));
    EXPECT_TRUE(IsDir("Tree2"));
}

// Links to a folder at two depths, to a file and to a missing target must each be removed as
// links. If DeleteTree followed a link, the files under outside would be lost.
TEST_F(FolderTest, DeleteTreeRemovesLinksWithoutEnteringThem)
{
    mDir.Write("outside/keep.txt", "keep");
    mDir.Write("outside/inner/keep2.txt", "keep2");
    mDir.Write("outsidefile.txt", "file");
    mDir.Write("tree/own.txt", "own");
    fs::create_directories("tree/sub");
    fs::create_directory_symlink(mDir.Path() + "/outside", "tree/dirlink");
    fs::create_directory_symlink(mDir.Path() + "/outside", "tree/sub/dirlink2");
    fs::create_symlink(mDir.Path() + "/outsidefile.txt", "tree/filelink");
    fs::create_symlink(mDir.Path() + "/nowhere", "tree/dangling");

    EXPECT_TRUE(DeleteTree("tree"));
    EXPECT_FALSE(Exists("tree"));
    EXPECT_EQ(mDir.Read("outside/keep.txt"), "keep");
    EXPECT_EQ(mDir.Read("outside/inner/keep2.txt"), "keep2");
    EXPECT_EQ(mDir.Read("outsidefile.txt"), "file");
}

TEST_F(FolderTest, DeleteTreeFailuresTouchNothing)
{
    mDir.Write("a/x.txt", "x");
    fs::current_path("a");
    // Neither "." nor an empty path may delete the folder the process is standing in.
    EXPECT_FALSE(DeleteTree("."));
    EXPECT_FALSE(DeleteTree(""));
    fs::current_path("..");
    // Asked again from the parent folder, the call is still expected to fail, and x.txt survives
    // all three attempts.
    EXPECT_FALSE(DeleteTree("a"));
    EXPECT_EQ(mDir.Read("a/x.txt"), "x");

    // A missing path and a plain file both give false, and the file is kept.
    EXPECT_FALSE(DeleteTree("missing"));
    mDir.Write("plain.txt", "p");
    EXPECT_FALSE(DeleteTree("plain.txt"));
    EXPECT_EQ(mDir.Read("plain.txt"), "p");
}

TEST_F(FolderTest, FileExistsAndFileDate)
{
    mDir.Write("Dir/file.txt", "f");
    const int64_t A_TIME = 1000000000; // 2001-09-09 01:46:40 UTC
    fs::last_write_time("Dir/file.txt",
                        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(A_TIME))));

    // FileExists ignores case, counts a folder as existing, and accepts a wildcard in the last
    // component, which is true only when some file matches it.
    EXPECT_TRUE(FileExists("Dir/file.txt"));
    EXPECT_TRUE(FileExists("dir\\FILE.TXT"));
    EXPECT_TRUE(FileExists("Dir"));
    EXPECT_TRUE(FileExists("Dir\\*.txt"));
    EXPECT_FALSE(FileExists("Dir\\*.png"));
    EXPECT_FALSE(FileExists("Dir/missing.txt"));

    // The time set above is read back in whole seconds. A missing file or a missing folder gives
    // 0.
    EXPECT_EQ(GetFileDate("dir\\file.txt"), A_TIME);
    EXPECT_EQ(GetFileDate("Dir/missing.txt"), 0);
    EXPECT_EQ(GetFileDate("nodir/missing.txt"), 0);
}

namespace
{
// A fake advapi32 that records what it is asked.
struct SecurityCalls
{
    // Each fake appends its function name, so the tests can compare the exact call order.
    std::vector<std::string> mCalls;
    SID_IDENTIFIER_AUTHORITY mAuthority = {};
    // These defaults differ from what the success test expects (count 1, sub-authority 0, no old
    // list, a present and non-defaulted DACL). So a check passes only if the matching fake really
    // ran.
    int mSubAuthorityCount = -1;
    DWORD mSubAuthority = 0xFFFFFFFF;
    EXPLICIT_ACCESS_A mAccess = {};
    ULONG mEntryCount = 0;
    bool mHadOldAcl = true;
    DWORD mRevision = 0;
    BOOL mDaclPresent = FALSE;
    BOOL mDaclDefaulted = TRUE;
    bool mDaclIsNewList = false;
    std::string mPath;
    SECURITY_INFORMATION mInformation = 0;
    bool mDescriptorHasDacl = false;
    bool mFreedEveryone = false;
    // A test sets this to make FakeSetFileSecurityA report failure.
    bool mFileSecurityFails = false;
};
// Shared by all fakes, because they are plain functions with no context; SetUp resets it.
SecurityCalls gCalls;
// Handed out as the SID, so the later fakes can check by address that this same SID was used and
// freed.
char gEveryone[12];
// Handed out as the new list, so the descriptor fakes can check by address that this list was
// attached.
ACL gAcl;

// Only the authority, the count and the first sub-authority are recorded; the other seven are
// ignored.
BOOL FakeAllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY theAuthority, BYTE theCount, DWORD theSub0, DWORD,
                                  DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, PSID* theSid)
{
    gCalls.mCalls.push_back("AllocateAndInitializeSid");
    gCalls.mAuthority = *theAuthority;
    gCalls.mSubAuthorityCount = theCount;
    gCalls.mSubAuthority = theSub0;
    *theSid = gEveryone;
    return TRUE;
}

DWORD FakeSetEntriesInAclA(ULONG theCount, PEXPLICIT_ACCESS_A theEntries, PACL theOldAcl, PACL* theNewAcl)
{
    gCalls.mCalls.push_back("SetEntriesInAclA");
    gCalls.mEntryCount = theCount;
    // Only the first entry is copied. The success test checks separately that exactly one was
    // passed.
    gCalls.mAccess = theEntries[0];
    gCalls.mHadOldAcl = theOldAcl != nullptr;
    *theNewAcl = &gAcl;
    return ERROR_SUCCESS;
}

BOOL FakeInitializeSecurityDescriptor(PSECURITY_DESCRIPTOR theDescriptor, DWORD theRevision)
{
    gCalls.mCalls.push_back("InitializeSecurityDescriptor");
    gCalls.mRevision = theRevision;
    static_cast<SECURITY_DESCRIPTOR*>(theDescriptor)->Revision = static_cast<BYTE>(theRevision);
    return TRUE;
}

BOOL FakeSetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR theDescriptor, BOOL thePresent, PACL theDacl,
                                   BOOL theDefaulted)
{
    gCalls.mCalls.push_back("SetSecurityDescriptorDacl");
    gCalls.mDaclPresent = thePresent;
    gCalls.mDaclDefaulted = theDefaulted;
    gCalls.mDaclIsNewList = theDacl == &gAcl;
    // Storing the list in the caller's descriptor lets FakeSetFileSecurityA see later that the
    // same descriptor went through both steps.
    static_cast<SECURITY_DESCRIPTOR*>(theDescriptor)->Dacl = theDacl;
    return TRUE;
}

BOOL FakeSetFileSecurityA(LPCSTR theFileName, SECURITY_INFORMATION theInformation, PSECURITY_DESCRIPTOR theDescriptor)
{
    gCalls.mCalls.push_back("SetFileSecurityA");
    gCalls.mPath = theFileName;
    gCalls.mInformation = theInformation;
    gCalls.mDescriptorHasDacl = static_cast<SECURITY_DESCRIPTOR*>(theDescriptor)->Dacl == &gAcl;
    return gCalls.mFileSecurityFails ? FALSE : TRUE;
}

LPVOID FakeFreeSid(PSID theSid)
{
    gCalls.mCalls.push_back("FreeSid");
    gCalls.mFreedEveryone = theSid == gEveryone;
    return nullptr;
}

// Builds a fresh table on each call, so a test can erase one entry from its own copy.
platform::ModuleEntries FakeAdvapi()
{
    return {
        {"AllocateAndInitializeSid", reinterpret_cast<FARPROC>(&FakeAllocateAndInitializeSid)},
        {"SetEntriesInAclA", reinterpret_cast<FARPROC>(&FakeSetEntriesInAclA)},
        {"InitializeSecurityDescriptor", reinterpret_cast<FARPROC>(&FakeInitializeSecurityDescriptor)},
        {"SetSecurityDescriptorDacl", reinterpret_cast<FARPROC>(&FakeSetSecurityDescriptorDacl)},
        {"SetFileSecurityA", reinterpret_cast<FARPROC>(&FakeSetFileSecurityA)},
        {"FreeSid", reinterpret_cast<FARPROC>(&FakeFreeSid)},
    };
}
} // namespace

class GrantAccessTest : public ::testing::Test
{
protected:
    void SetUp() override { gCalls = SecurityCalls(); }
    // Removes the fake table so it cannot reach the next test.
    void TearDown() override { platform::UnregisterModule("advapi32.dll"); }
};

TEST_F(GrantAccessTest, WithoutTheModuleNothingIsOpened)
{
    platform::UnregisterModule("advapi32.dll");
    EXPECT_FALSE(GrantEveryoneFullAccess("some\\folder"));
}

TEST_F(GrantAccessTest, AModuleMissingAnyEntryIsRefused)
{
    // Each pass drops one of the six entries. The function must refuse before making any call, so
    // the log stays empty.
    for (const auto& aMissing : FakeAdvapi())
    {
        platform::ModuleEntries anEntries = FakeAdvapi();
        anEntries.erase(aMissing.first);
        platform::RegisterModule("ADVAPI32.DLL", anEntries);
        // Reset on every pass, since SetUp runs once for the whole loop.
        gCalls = SecurityCalls();
        EXPECT_FALSE(GrantEveryoneFullAccess("some\\folder")) << aMissing.first;
        EXPECT_TRUE(gCalls.mCalls.empty()) << aMissing.first;
    }
}

TEST_F(GrantAccessTest, SetsAnAccessListOfEveryoneWithAllRights)
{
    platform::RegisterModule("advapi32.dll", FakeAdvapi());
    EXPECT_TRUE(GrantEveryoneFullAccess("some\\folder"));

    // All six calls must happen, in this order, with FreeSid last.
    const std::vector<std::string> anOrder = {"AllocateAndInitializeSid", "SetEntriesInAclA",
                                              "InitializeSecurityDescriptor", "SetSecurityDescriptorDacl",
                                              "SetFileSecurityA", "FreeSid"};
    EXPECT_EQ(gCalls.mCalls, anOrder);
    // The authority bytes, rights, mode, inheritance, trustee form and type, revision and
    // information flags are compared with fixed expected values.
    const BYTE aWorld[6] = {0, 0, 0, 0, 0, 1};
    EXPECT_EQ(memcmp(gCalls.mAuthority.Value, aWorld, 6), 0);
    EXPECT_EQ(gCalls.mSubAuthorityCount, 1);
    EXPECT_EQ(gCalls.mSubAuthority, 0u);
    EXPECT_EQ(gCalls.mEntryCount, 1u);
    EXPECT_FALSE(gCalls.mHadOldAcl);
    EXPECT_EQ(gCalls.mAccess.grfAccessPermissions, 0x1FFFFFu);
    EXPECT_EQ(gCalls.mAccess.grfAccessMode, 2);
    EXPECT_EQ(gCalls.mAccess.grfInheritance, 3u);
    EXPECT_EQ(gCalls.mAccess.Trustee.TrusteeForm, 0);
    EXPECT_EQ(gCalls.mAccess.Trustee.TrusteeType, 5);
    // The trustee name must be the SID address that the first fake handed out.
    EXPECT_EQ(static_cast<void*>(gCalls.mAccess.Trustee.ptstrName), static_cast<void*>(gEveryone));
    EXPECT_EQ(gCalls.mRevision, 1u);
    EXPECT_TRUE(gCalls.mDaclPresent);
    EXPECT_FALSE(gCalls.mDaclDefaulted);
    EXPECT_TRUE(gCalls.mDaclIsNewList);
    EXPECT_EQ(gCalls.mPath, "some\\folder");
    EXPECT_EQ(gCalls.mInformation, 4u);
    EXPECT_TRUE(gCalls.mDescriptorHasDacl);
    EXPECT_TRUE(gCalls.mFreedEveryone);
}

TEST_F(GrantAccessTest, AFailedCallGivesFalseAndStillFreesTheSid)
{
    platform::RegisterModule("advapi32.dll", FakeAdvapi());
    // Only the fifth call fails. The function must still end with FreeSid on the same SID and
    // return false.
    gCalls.mFileSecurityFails = true;
    EXPECT_FALSE(GrantEveryoneFullAccess("some\\folder"));
    ASSERT_FALSE(gCalls.mCalls.empty());
    EXPECT_EQ(gCalls.mCalls.back(), "FreeSid");
    EXPECT_TRUE(gCalls.mFreedEveryone);
}
