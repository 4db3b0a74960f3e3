/*
 * Tests the path resolver and the Win32 file calls built on it, over a temporary tree that is also
 * the working folder. ResolvePath turns backslashes into slashes and maps each component, one at a
 * time, to an existing spelling. An exact match wins, then the first case variant in byte order,
 * and a missing component keeps the caller's spelling. OpenFile, FindFirstFileA, CreateDirectoryA,
 * DeleteFileA, MoveFileExA, CreateFileA and MappedFile all resolve through it. ListingCacheTest
 * checks that the resolver's cached folder listings are refreshed by folder time, by the program's
 * own changes and by the working folder.
 */
#include "platform/win32/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

using ovratest::TempDirTest;

// SetUp gives Data two folders, Images and images, and three files differing only in case, so most
// lookups below have several candidates; paths stay relative because the working folder is mDir's
// path, as FoldersAndDeletion checks.
class ResolverTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        mDir.Write("Data/Images/Foo.png", "foo");
        mDir.Write("Data/images/bar.png", "bar");
        mDir.Write("Data/ABC.txt", "upper");
        mDir.Write("Data/abc.txt", "lower");
        mDir.Write("Data/Abc.TXT", "mixed");
    }
};

TEST_F(ResolverTest, ResolvesSeparatorsAndCase)
{
    struct Case
    {
        const char* mInput;
        const char* mExpected;
    } aCases[] = {
        {"Data/Images/Foo.png", "Data/Images/Foo.png"},   // exact
        {"Data\\Images\\Foo.png", "Data/Images/Foo.png"}, // backslashes
        {"data\\IMAGES\\foo.PNG", "Data/Images/Foo.png"}, // every component in another case
        {"DATA/images/BAR.png", "Data/images/bar.png"},   // the exact folder wins over its variant
        {"Data/abc.txt", "Data/abc.txt"},                 // exact wins over variants
        {"Data/aBC.txt", "Data/ABC.txt"},                 // first variant in byte order
        {"Data/Missing/Foo.png", "Data/Missing/Foo.png"}, // a missing component stays as given
        {"nodir\\x\\y.txt", "nodir/x/y.txt"},
    };
    for (const Case& aCase : aCases)
        EXPECT_EQ(platform::ResolvePath(aCase.mInput), aCase.mExpected) << aCase.mInput;
}

// The mDir.Path() prefix already matches exactly; only data/IMAGES/FOO.PNG below it is re-cased.
TEST_F(ResolverTest, AbsolutePathsResolveToo)
{
    std::string anAbsolute = mDir.Path() + "/data/IMAGES/FOO.PNG";
    EXPECT_EQ(platform::ResolvePath(anAbsolute), mDir.Path() + "/Data/Images/Foo.png");
}

TEST_F(ResolverTest, OpenReadsThroughTheResolverAndCreatesAsGiven)
{
    // DATA resolves to Data; ABC.TXT has no exact file, and of its three variants ABC.txt comes
    // first in byte order, so the read gets "upper".
    FILE* aFile = platform::OpenFile("DATA\\ABC.TXT", "rb");
    ASSERT_NE(aFile, nullptr);
    char aBuffer[16] = {};
    // At most 15 bytes are read, so the zeroed last byte keeps the buffer terminated for
    // EXPECT_STREQ.
    fread(aBuffer, 1, sizeof(aBuffer) - 1, aFile);
    fclose(aFile);
    EXPECT_STREQ(aBuffer, "upper");

    // Read mode does not create a file whose name matches nothing; the call returns nullptr.
    EXPECT_EQ(platform::OpenFile("data\\nothere.txt", "rb"), nullptr);

    // The folders are resolved, images matching exactly, and the missing file name is created with
    // the caller's spelling New.TXT.
    aFile = platform::OpenFile("data\\images\\New.TXT", "wb");
    ASSERT_NE(aFile, nullptr);
    fclose(aFile);
    EXPECT_EQ(platform::ResolvePath("Data/Images/New.TXT"), "Data/Images/New.TXT");
    EXPECT_EQ(mDir.Read("Data/Images/New.TXT"), "");
}

// FILETIME counts 100 ns ticks since 1601; Unix second 0 lies 11644473600 seconds later, times
// 10^7 ticks, giving 116444736000000000.
TEST(FileTime, ConvertsBetweenUnixSecondsAndFileTime)
{
    FILETIME anEpoch = platform::UnixTimeToFileTime(0);
    uint64_t aValue = (uint64_t(anEpoch.dwHighDateTime) << 32) | anEpoch.dwLowDateTime;
    EXPECT_EQ(aValue, 116444736000000000ULL);
    EXPECT_EQ(platform::FileTimeToUnixTime(anEpoch), 0);
    FILETIME aLater = platform::UnixTimeToFileTime(1700000000);
    EXPECT_EQ(platform::FileTimeToUnixTime(aLater), 1700000000);
}

// Matching ignores case and must cover the whole name: "*.*" also matches a name without a dot,
// "*.txt" needs the literal ending, and "?" takes exactly one character.
TEST(Wildcards, MatchLikeWindows)
{
    struct Case
    {
        const char* mPattern;
        const char* mName;
        bool mMatch;
    } aCases[] = {
        {"*.*", "README", true},    {"*.*", "a.b", true},       {"*", "anything.x", true},
        {"*.png", "A.PNG", true},   {"*.png", "a.pngx", false}, {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false}, {"a*c", "abbbc", true},     {"a*c", "abcd", false},
        {"file", "FILE", true},     {"file", "files", false},   {"*.txt", "README", false},
    };
    for (const Case& aCase : aCases)
        EXPECT_EQ(platform::WildcardMatch(aCase.mPattern, aCase.mName), aCase.mMatch)
            << aCase.mPattern << " vs " << aCase.mName;
}

// The folder part data\IMAGES resolves to Data/Images, and each entry matching the wildcard is
// returned with its size, attributes and times.
TEST_F(ResolverTest, FindListsMatchesWithSizesAndFolders)
{
    mDir.Write("Data/Images/sub/x.bin", "12345");
    WIN32_FIND_DATAA aData;
    std::set<std::string> aNames;
    std::map<std::string, WIN32_FIND_DATAA> aByName;
    HANDLE aFind = FindFirstFileA("data\\IMAGES\\*.*", &aData);
    ASSERT_NE(aFind, INVALID_HANDLE_VALUE);
    do
    {
        aNames.insert(aData.cFileName);
        aByName[aData.cFileName] = aData;
    } while (FindNextFileA(aFind, &aData));
    EXPECT_TRUE(FindClose(aFind));

    // "*.*" also yields "." and ".."; bar.png lives in the other folder images, so it is absent
    // here.
    EXPECT_EQ(aNames, (std::set<std::string>{".", "..", "Foo.png", "sub"}));
    EXPECT_EQ(aByName["Foo.png"].nFileSizeLow, 3u);
    EXPECT_EQ(aByName["Foo.png"].dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_NE(aByName["sub"].dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // The write time, converted back to Unix seconds, must be above 10^9, which a zero or unfilled
    // time would not be.
    EXPECT_GT(platform::FileTimeToUnixTime(aByName["Foo.png"].ftLastWriteTime), 1000000000);

    // A pattern matching nothing and a folder that does not exist both give INVALID_HANDLE_VALUE
    // instead of an empty listing.
    EXPECT_EQ(FindFirstFileA("Data\\*.zip", &aData), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileA("NoSuchDir\\*.*", &aData), INVALID_HANDLE_VALUE);
}

TEST_F(ResolverTest, FoldersAndDeletion)
{
    // The second create fails because the folder exists; any case then finds it, and its
    // attributes are exactly FILE_ATTRIBUTE_DIRECTORY.
    EXPECT_TRUE(CreateDirectoryA("Data\\NewDir", nullptr));
    EXPECT_FALSE(CreateDirectoryA("Data\\NewDir", nullptr));
    EXPECT_EQ(GetFileAttributesA("data\\newdir"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_TRUE(RemoveDirectoryA("data\\newdir"));
    EXPECT_EQ(GetFileAttributesA("Data\\NewDir"), INVALID_FILE_ATTRIBUTES);

    EXPECT_FALSE(DeleteFileA("data\\images\\FOO.png")); // "images" exists exactly, without Foo.png
    // IMAGES has no exact folder; of Images and images, 'I' (0x49) sorts before 'i' (0x69), so
    // Images is chosen, and it holds Foo.png.
    EXPECT_TRUE(DeleteFileA("DATA\\IMAGES\\foo.png"));
    // The file is gone, so even its exact name now fails.
    EXPECT_FALSE(DeleteFileA("Data\\Images\\Foo.png"));
    EXPECT_FALSE(DeleteFileA("Data")); // folders are not files

    char aBuffer[4096];
    DWORD aLength = GetCurrentDirectoryA(sizeof(aBuffer), aBuffer);
    ASSERT_GT(aLength, 0u);
    EXPECT_EQ(std::string(aBuffer, aLength), mDir.Path());
    EXPECT_EQ(GetCurrentDirectoryA(2, aBuffer), aLength + 1); // too small: the size needed
    // The new working folder is reported in its resolved spelling, Data/images.
    EXPECT_TRUE(SetCurrentDirectoryA("DATA\\images"));
    EXPECT_EQ(std::string(aBuffer, GetCurrentDirectoryA(sizeof(aBuffer), aBuffer)),
              mDir.Path() + "/Data/images");
}

TEST_F(ResolverTest, MapsWholeFilesReadOnly)
{
    platform::MappedFile aMap;
    // data/abc.txt resolves to the exact file Data/abc.txt, whose five bytes are "lower".
    ASSERT_TRUE(aMap.Open("data/abc.txt"));
    ASSERT_EQ(aMap.Size(), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(aMap.Data()), 5), "lower");
    aMap.Close();
    EXPECT_FALSE(aMap.IsOpen());
    EXPECT_FALSE(aMap.Open("data/none.txt"));
    EXPECT_FALSE(aMap.Open("Data")); // a folder is no file

    // An empty file still maps, reporting size 0.
    mDir.Write("empty.bin", "");
    ASSERT_TRUE(aMap.Open("empty.bin"));
    EXPECT_EQ(aMap.Size(), 0u);
}

TEST_F(ResolverTest, FileHandlesGiveTheLastWriteTimeTo100Nanoseconds)
{
    // 2020-09-13 12:26:40.1234567 UTC
    std::filesystem::path aPath = mDir.Path() + "/Data/abc.txt";
    // The file gets 1600000000 seconds plus 123456789 ns; in 100 ns units that is 1234567 extra
    // ticks, the last two digits dropped.
    auto aTime =
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1600000000))) +
        std::chrono::nanoseconds(123456789);
    std::filesystem::last_write_time(aPath, aTime);

    HANDLE aFile = CreateFileA("Data\\abc.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(aFile, INVALID_HANDLE_VALUE);
    FILETIME aWrite = {0, 0}, aCreation = {0, 0};
    ASSERT_TRUE(GetFileTime(aFile, &aCreation, nullptr, &aWrite));
    uint64_t aValue = (uint64_t(aWrite.dwHighDateTime) << 32) | aWrite.dwLowDateTime;
    // Expected ticks: 1600000000 × 10^7, plus the 1601-to-1970 offset, plus the 1234567 sub-second
    // ticks.
    EXPECT_EQ(aValue, 1600000000ull * 10000000 + 116444736000000000ull + 1234567);
    // The check expects the creation time to share the write time's low word.
    EXPECT_EQ(aCreation.dwLowDateTime, aWrite.dwLowDateTime);
    EXPECT_TRUE(CloseHandle(aFile));
    // A closed or foreign handle is no file.
    EXPECT_FALSE(CloseHandle(aFile));
    EXPECT_FALSE(GetFileTime(aFile, nullptr, nullptr, &aWrite));

    EXPECT_EQ(CreateFileA("Data\\none.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA("Data\\Images", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // OPEN_EXISTING finds neither a missing file nor a folder, and the raw disposition 2 is
    // refused even for an existing file.
    EXPECT_EQ(CreateFileA("Data\\abc.txt", GENERIC_READ, 0, nullptr, 2, 0, nullptr), INVALID_HANDLE_VALUE);
}

TEST_F(ResolverTest, MoveReplacesOnlyWhenAsked)
{
    // The target data\abc.txt resolves to the existing Data/abc.txt, so without
    // MOVEFILE_REPLACE_EXISTING the move fails and "lower" stays; with the flag, ABC.txt replaces
    // it and leaves its own name.
    EXPECT_FALSE(MoveFileExA("Data\\ABC.txt", "data\\abc.txt", 0));
    EXPECT_EQ(mDir.Read("Data/abc.txt"), "lower");
    EXPECT_TRUE(MoveFileExA("Data\\ABC.txt", "data\\abc.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(mDir.Read("Data/abc.txt"), "upper");
    EXPECT_FALSE(std::filesystem::exists(mDir.Path() + "/Data/ABC.txt"));
    // The target folder resolves to Data\Images, and the new name moved.txt is kept as given.
    EXPECT_TRUE(MoveFileExA("data\\abc.txt", "Data\\Images\\moved.txt", 0));
    EXPECT_EQ(mDir.Read("Data/Images/moved.txt"), "upper");
    // A missing source fails even with the replace flag.
    EXPECT_FALSE(MoveFileExA("Data\\none.txt", "Data\\other.txt", MOVEFILE_REPLACE_EXISTING));
}

// The resolver keeps listings of folders; whatever changes a folder afterwards is seen.
class ListingCacheTest : public TempDirTest
{
protected:
    using Clock = std::filesystem::file_time_type::clock;

    void SetUp() override
    {
        mDir.Write("Old/Item.txt", "item");
        mDir.Write("Old/Keep.txt", "keep");
        // The folder is backdated ten seconds so its listing is old enough to be kept; a folder
        // changed within the last second is not kept.
        SetFolderTime("Old", Clock::now() - std::chrono::seconds(10));
        // Drops listings cached by earlier tests, so the counts and answers start from this tree.
        platform::ForgetDirectoryListings();
    }
    static void SetFolderTime(const std::string& theFolder, std::filesystem::file_time_type theTime)
    {
        std::filesystem::last_write_time(theFolder, theTime);
    }
    // Runs theChange, then puts the folder's time back as it was, as a change within the
    // same clock tick leaves it.
    static void ChangeKeepingTime(const std::string& theFolder, const std::function<void()>& theChange)
    {
        // Restoring the time means the folder time alone cannot reveal the change.
        std::filesystem::file_time_type aTime = std::filesystem::last_write_time(theFolder);
        theChange();
        SetFolderTime(theFolder, aTime);
    }
};

TEST_F(ListingCacheTest, AnUnchangedOldFolderIsListedOnce)
{
    EXPECT_EQ(platform::ResolvePath("Old/ITEM.txt"), "Old/Item.txt");
    // DirectoryListingsRead counts folder reads; once Old is listed, the following hits and the
    // miss must not raise it.
    uint64_t aListed = platform::DirectoryListingsRead();
    EXPECT_EQ(platform::ResolvePath("Old/keep.TXT"), "Old/Keep.txt");
    EXPECT_EQ(platform::ResolvePath("Old/none.txt"), "Old/none.txt");
    EXPECT_EQ(platform::ResolvePath("Old/iTEM.TXT"), "Old/Item.txt");
    EXPECT_EQ(platform::DirectoryListingsRead(), aListed);
}

// Each change goes through std::filesystem or a stream rather than the platform calls and moves
// the folder's time to now; that new time is all that can make the resolver list Old again.
TEST_F(ListingCacheTest, ChangesByOtherWritersAreSeenByTheFolderTime)
{
    struct Case
    {
        const char* mWhat;
        std::function<void()> mChange;
        const char* mLookup;
        const char* mExpected;
    } aCases[] = {
        {"a file created in another case", [] { std::ofstream("Old/NEW.txt") << "n"; }, "Old/new.txt",
         "Old/NEW.txt"},
        {"a renamed file's new name", [] { std::filesystem::rename("Old/Item.txt", "Old/Moved.TXT"); },
         "Old/moved.txt", "Old/Moved.TXT"},
        {"a renamed file's old name", [] { std::filesystem::rename("Old/Item.txt", "Old/Moved.TXT"); },
         "Old/ITEM.txt", "Old/ITEM.txt"},
        {"a deleted file", [] { std::filesystem::remove("Old/Item.txt"); }, "Old/ITEM.txt", "Old/ITEM.txt"},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mWhat);
        // Each case starts from a freshly written Old and an empty cache.
        std::filesystem::remove_all("Old");
        SetUp();
        EXPECT_EQ(platform::ResolvePath("Old/ITEM.txt"), "Old/Item.txt");
        // This primes the cache for the looked-up name: "Old/ITEM.txt"[4] is 'I', so Item.txt is
        // expected, while "Old/new.txt"[4] is 'n', so that name comes back as given.
        EXPECT_EQ(platform::ResolvePath(aCase.mLookup), aCase.mLookup[4] == 'I' ? "Old/Item.txt" : aCase.mLookup);
        aCase.mChange();
        // After a rename or deletion Item.txt is gone, so ITEM.txt comes back as given.
        EXPECT_EQ(platform::ResolvePath(aCase.mLookup), aCase.mExpected);
    }
}

// Here the platform calls make the change and the folder time is restored, so only the calls' own
// updates to the cache can make the new state visible.
TEST_F(ListingCacheTest, TheProgramsOwnChangesAreSeenEvenWithinTheSameTick)
{
    struct Case
    {
        const char* mWhat;
        std::function<void()> mChange;
        const char* mLookup;
        const char* mExpected;
    } aCases[] = {
        {"a file written", [] { fclose(platform::OpenFile("Old/MADE.txt", "wb")); }, "Old/made.txt", "Old/MADE.txt"},
        {"a renamed file", [] { EXPECT_TRUE(MoveFileExA("Old/Item.txt", "Old/Moved.TXT", 0)); }, "Old/moved.txt",
         "Old/Moved.TXT"},
        {"a deleted file", [] { EXPECT_TRUE(DeleteFileA("Old/Item.txt")); }, "Old/ITEM.txt", "Old/ITEM.txt"},
        {"a made folder", [] { EXPECT_TRUE(CreateDirectoryA("Old/Sub", nullptr)); }, "Old/SUB", "Old/Sub"},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mWhat);
        std::filesystem::remove_all("Old");
        SetUp();
        EXPECT_EQ(platform::ResolvePath("Old/ITEM.txt"), "Old/Item.txt");
        // Old is listed, with moved.txt recorded as absent, before the change; a correct answer
        // afterwards shows the cached listing was updated.
        EXPECT_EQ(platform::ResolvePath("Old/moved.txt"), "Old/moved.txt");
        ChangeKeepingTime("Old", aCase.mChange);
        EXPECT_EQ(platform::ResolvePath(aCase.mLookup), aCase.mExpected);
    }
}

TEST_F(ListingCacheTest, AFolderChangedInTheLastSecondIsNotKept)
{
    mDir.Write("New/Item.txt", "item");
    SetFolderTime("New", Clock::now());
    EXPECT_EQ(platform::ResolvePath("New/item.txt"), "New/Item.txt");
    EXPECT_EQ(platform::ResolvePath("New/other.txt"), "New/other.txt");
    // Because New was stamped with the current time its listing was not kept, so OTHER.txt is
    // found even with the time restored.
    ChangeKeepingTime("New", [] { std::ofstream("New/OTHER.txt") << "o"; });
    EXPECT_EQ(platform::ResolvePath("New/other.txt"), "New/OTHER.txt");
}

TEST_F(ListingCacheTest, ARelativeFolderIsListedAgainInAnotherWorkingFolder)
{
    mDir.Write("Elsewhere/Old/OTHER.txt", "other");
    SetFolderTime("Elsewhere/Old", Clock::now() - std::chrono::seconds(10));
    // The first Old, under the temporary folder, has no OTHER.txt, so the name comes back as
    // given.
    EXPECT_EQ(platform::ResolvePath("Old/other.txt"), "Old/other.txt");
    std::filesystem::path aPrevious = std::filesystem::current_path();
    std::filesystem::current_path("Elsewhere");
    // The same relative path now names Elsewhere/Old, which is listed afresh instead of reusing
    // the first listing.
    EXPECT_EQ(platform::ResolvePath("Old/other.txt"), "Old/OTHER.txt");
    std::filesystem::current_path(aPrevious);
}
