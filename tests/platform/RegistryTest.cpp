/*
 * Tests the registry emulation, which keeps HKEY_CURRENT_USER in config/ovra-registry.txt under
 * the folder named by OVRA_HOME. Each key is a "K<tab>path" line and each value a
 * "V<tab>key<tab>name<tab>type<tab>hex" line, with tab, CR, LF and % in names written as %XX. The
 * fixture points OVRA_HOME at a fresh temporary folder per test and restores it afterwards. Values
 * are read back through newly opened handles, so results reflect the store. A malformed file makes
 * every call fail without being touched, and a failed write keeps the old file.
 */
#include "platform/win32/Registry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using ovratest::TempDir;

namespace
{
// Points the per-user folders at a fresh temporary home.
class RegistryTest : public ::testing::Test
{
protected:
    // Whether OVRA_HOME was set, and its value, are saved so TearDown can restore or unset it.
    void SetUp() override
    {
        const char* anOld = std::getenv("OVRA_HOME");
        mHadHome = anOld != nullptr;
        mOldHome = anOld ? anOld : "";
        setenv("OVRA_HOME", mHome.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (mHadHome)
            setenv("OVRA_HOME", mOldHome.c_str(), 1);
        else
            unsetenv("OVRA_HOME");
    }

    // The store's raw text, read straight from disk.
    std::string StoreText() const { return mHome.Read("config/ovra-registry.txt"); }

    // EXPECT is used because gtest's fatal assertions need a void function; on failure aKey stays
    // nullptr.
    HKEY Create(const char* thePath)
    {
        HKEY aKey = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, thePath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &aKey, nullptr),
                  ERROR_SUCCESS);
        return aKey;
    }

    static LSTATUS Set(HKEY theKey, const char* theName, DWORD theType, const std::vector<uint8_t>& theBytes)
    {
        return RegSetValueExA(theKey, theName, 0, theType, theBytes.data(), static_cast<DWORD>(theBytes.size()));
    }

    // Type and bytes of a value, read through a fresh handle.
    static LSTATUS Get(const char* thePath, const char* theName, DWORD& theType, std::vector<uint8_t>& theBytes)
    {
        HKEY aKey = nullptr;
        LSTATUS aResult = RegOpenKeyExA(HKEY_CURRENT_USER, thePath, 0, KEY_READ, &aKey);
        if (aResult != ERROR_SUCCESS)
            return aResult;
        // The buffer is pre-filled with 64 bytes of 0xCC; on success aSize becomes the value's
        // length and the vector is cut to it, and on failure it is emptied.
        theBytes.assign(64, 0xCC);
        DWORD aSize = 64;
        aResult = RegQueryValueExA(aKey, theName, nullptr, &theType, theBytes.data(), &aSize);
        theBytes.resize(aResult == ERROR_SUCCESS ? aSize : 0);
        RegCloseKey(aKey);
        return aResult;
    }

    TempDir mHome;
    bool mHadHome = false;
    std::string mOldHome;
};

// Bytes for REG_SZ without terminator, a little-endian DWORD 0x37, and binary data with a zero
// byte.
const std::vector<uint8_t> SZ_BYTES = {'h', 'e', 'l', 'l', 'o'};
const std::vector<uint8_t> DWORD_BYTES = {0x37, 0, 0, 0};
const std::vector<uint8_t> BINARY_BYTES = {0x00, 0x01, 0xFF};
} // namespace

TEST_F(RegistryTest, TypedValuesRoundTripThroughTheFile)
{
    DWORD aDisposition = 0;
    HKEY aKey = nullptr;
    // Creating a three-level path also writes a K line for each ancestor, parents first.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Ostrel\\App", 0, const_cast<char*>("Key"),
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &aKey, &aDisposition),
              ERROR_SUCCESS);
    // A key absent from the store reports REG_CREATED_NEW_KEY.
    EXPECT_EQ(aDisposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    // The new key is on disk before the call returns.
    EXPECT_EQ(StoreText(), "K\tSOFTWARE\nK\tSOFTWARE\\Ostrel\nK\tSOFTWARE\\Ostrel\\App\n");
    EXPECT_EQ(Set(aKey, "Name", REG_SZ, SZ_BYTES), ERROR_SUCCESS);
    EXPECT_EQ(Set(aKey, "MusicVolume", REG_DWORD, DWORD_BYTES), ERROR_SUCCESS);
    EXPECT_EQ(Set(aKey, "Blob", REG_BINARY, BINARY_BYTES), ERROR_SUCCESS);
    EXPECT_EQ(Set(aKey, "Empty", REG_SZ, {}), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(aKey), ERROR_SUCCESS);
    // Values follow in the order first set, with the type as a number (REG_SZ 1, REG_DWORD 4,
    // REG_BINARY 3) and lower-case hex: "hello" is 68656c6c6f. The empty string leaves nothing
    // after the last tab.
    EXPECT_EQ(StoreText(), "K\tSOFTWARE\nK\tSOFTWARE\\Ostrel\nK\tSOFTWARE\\Ostrel\\App\n"
                           "V\tSOFTWARE\\Ostrel\\App\tName\t1\t68656c6c6f\n"
                           "V\tSOFTWARE\\Ostrel\\App\tMusicVolume\t4\t37000000\n"
                           "V\tSOFTWARE\\Ostrel\\App\tBlob\t3\t0001ff\n"
                           "V\tSOFTWARE\\Ostrel\\App\tEmpty\t1\t\n");

    struct Case
    {
        const char* mName;
        DWORD mType;
        std::vector<uint8_t> mBytes;
    };
    const Case CASES[] = {{"Name", REG_SZ, SZ_BYTES},
                          {"MusicVolume", REG_DWORD, DWORD_BYTES},
                          {"Blob", REG_BINARY, BINARY_BYTES},
                          {"Empty", REG_SZ, {}}};
    // Reading back returns the stored type and exactly the bytes set, zero bytes for Empty.
    for (const Case& aCase : CASES)
    {
        DWORD aType = 0;
        std::vector<uint8_t> aBytes;
        ASSERT_EQ(Get("SOFTWARE\\Ostrel\\App", aCase.mName, aType, aBytes), ERROR_SUCCESS) << aCase.mName;
        EXPECT_EQ(aType, aCase.mType) << aCase.mName;
        EXPECT_EQ(aBytes, aCase.mBytes) << aCase.mName;
    }

    // Overwriting keeps one line, in place.
    aKey = Create("SOFTWARE\\Ostrel\\App");
    EXPECT_EQ(Set(aKey, "Name", REG_DWORD, DWORD_BYTES), ERROR_SUCCESS);
    RegCloseKey(aKey);
    // Name keeps its line, still before MusicVolume, now with type 4 and the DWORD bytes.
    EXPECT_NE(StoreText().find("V\tSOFTWARE\\Ostrel\\App\tName\t4\t37000000\nV\tSOFTWARE\\Ostrel\\App\tMusicVolume"),
              std::string::npos);
}

TEST_F(RegistryTest, QueryAnswersLikeWindows)
{
    HKEY aKey = Create("SOFTWARE\\App");
    ASSERT_EQ(Set(aKey, "Name", REG_SZ, SZ_BYTES), ERROR_SUCCESS);

    DWORD aType = 0;
    DWORD aSize = 0;
    // With a null data pointer the query reports only the size and type.
    EXPECT_EQ(RegQueryValueExA(aKey, "Name", nullptr, &aType, nullptr, &aSize), ERROR_SUCCESS);
    EXPECT_EQ(aSize, 5u);
    EXPECT_EQ(aType, static_cast<DWORD>(REG_SZ));

    uint8_t aSmall[4] = {9, 9, 9, 9};
    aSize = 4;
    // A 4-byte buffer for a 5-byte value gives ERROR_MORE_DATA and the size needed.
    EXPECT_EQ(RegQueryValueExA(aKey, "Name", nullptr, &aType, aSmall, &aSize), ERROR_MORE_DATA);
    EXPECT_EQ(aSize, 5u);
    EXPECT_EQ(RegQueryValueExA(aKey, "Missing", nullptr, &aType, nullptr, &aSize), ERROR_FILE_NOT_FOUND);

    HKEY anOther = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Nothing", 0, KEY_READ, &anOther), ERROR_FILE_NOT_FOUND);
    // HKEY_LOCAL_MACHINE has nothing to open and refuses creation.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\App", 0, KEY_READ, &anOther), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\App", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &anOther,
                              nullptr),
              ERROR_ACCESS_DENIED);

    // A read handle cannot write.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\App", 0, KEY_READ, &anOther), ERROR_SUCCESS);
    EXPECT_EQ(Set(anOther, "Name", REG_DWORD, DWORD_BYTES), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCloseKey(anOther), ERROR_SUCCESS);
    // A second close of the same handle fails as invalid.
    EXPECT_EQ(RegCloseKey(anOther), ERROR_INVALID_HANDLE);

    // "NAME" finds "Name" since names ignore case; afterwards only key lines remain.
    EXPECT_EQ(RegDeleteValueA(aKey, "NAME"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(aKey, "Name"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(StoreText(), "K\tSOFTWARE\nK\tSOFTWARE\\App\n");
    RegCloseKey(aKey);
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheirFirstSpelling)
{
    HKEY aKey = Create("SOFTWARE\\Ostrel\\App");
    ASSERT_EQ(Set(aKey, "MusicVolume", REG_DWORD, DWORD_BYTES), ERROR_SUCCESS);
    RegCloseKey(aKey);

    aKey = Create("software\\OSTREL\\app");
    EXPECT_EQ(Set(aKey, "MUSICVOLUME", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
    RegCloseKey(aKey);
    // The key path and value name keep their first spellings; only the bytes change, to 01000000.
    EXPECT_EQ(StoreText(), "K\tSOFTWARE\nK\tSOFTWARE\\Ostrel\nK\tSOFTWARE\\Ostrel\\App\n"
                           "V\tSOFTWARE\\Ostrel\\App\tMusicVolume\t4\t01000000\n");
    DWORD aType = 0;
    std::vector<uint8_t> aBytes;
    EXPECT_EQ(Get("Software\\ostrel\\APP", "musicvolume", aType, aBytes), ERROR_SUCCESS);
    EXPECT_EQ(aBytes, (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST_F(RegistryTest, EscapesTabsLineBreaksAndPercentInNames)
{
    HKEY aKey = Create("SOFTWARE\\a%b\tc");
    const char* NAME = "x\ty\r\nz%";
    ASSERT_EQ(Set(aKey, NAME, REG_BINARY, BINARY_BYTES), ERROR_SUCCESS);
    RegCloseKey(aKey);
    // Escapes use upper-case %XX: % becomes %25, tab %09, CR %0D, LF %0A; the backslash between
    // key levels stays literal.
    EXPECT_EQ(StoreText(), "K\tSOFTWARE\nK\tSOFTWARE\\a%25b%09c\n"
                           "V\tSOFTWARE\\a%25b%09c\tx%09y%0D%0Az%25\t3\t0001ff\n");
    DWORD aType = 0;
    std::vector<uint8_t> aBytes;
    EXPECT_EQ(Get("SOFTWARE\\a%b\tc", NAME, aType, aBytes), ERROR_SUCCESS);
    EXPECT_EQ(aBytes, BINARY_BYTES);

    // A hand-written file: upper-case hex, CRLF line ends, a value before its key line.
    mHome.Write("config/ovra-registry.txt", "V\tS\\k\tn%41\t4\t0A0B0C0D\r\nK\tS\\k\r\n");
    // %41 reads as 'A', so the value is nA, and s\K finds S\k ignoring case.
    EXPECT_EQ(Get("s\\K", "nA", aType, aBytes), ERROR_SUCCESS);
    EXPECT_EQ(aBytes, (std::vector<uint8_t>{0x0A, 0x0B, 0x0C, 0x0D}));
}

TEST_F(RegistryTest, SubkeysEnumerateInNameOrderAndDeleteLeafFirst)
{
    // Creating S\a\b\x also creates S\a\b, so S\a ends up with the children b, C and A2.
    for (const char* aPath : {"S\\a\\b", "S\\a\\C", "S\\a\\b\\x", "S\\a\\A2"})
        RegCloseKey(Create(aPath));
    HKEY aKey = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "S\\a", 0, KEY_READ, &aKey), ERROR_SUCCESS);
    std::vector<std::string> aNames;
    char aName[1024];
    for (DWORD anIndex = 0; RegEnumKeyA(aKey, anIndex, aName, sizeof(aName)) == ERROR_SUCCESS; ++anIndex)
        aNames.push_back(aName);
    // Subkeys are ordered ignoring case, A2 < b < C, although byte order would put 'C' (0x43)
    // before 'b' (0x62).
    EXPECT_EQ(aNames, (std::vector<std::string>{"A2", "b", "C"}));
    EXPECT_EQ(RegEnumKeyA(aKey, 3, aName, sizeof(aName)), ERROR_NO_MORE_ITEMS);
    DWORD aSize = 2;
    // A size of 2 cannot hold "A2" with its terminator, which needs 3.
    EXPECT_EQ(RegEnumKeyExA(aKey, 0, aName, &aSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    HKEY aLeaf = Create("S\\a\\b\\x");
    ASSERT_EQ(Set(aLeaf, "v", REG_DWORD, DWORD_BYTES), ERROR_SUCCESS);
    // b still has the subkey x, so it cannot be deleted; B\X, matched ignoring case, can.
    EXPECT_EQ(RegDeleteKeyA(aKey, "b"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(aKey, "B\\X"), ERROR_SUCCESS);
    EXPECT_EQ(StoreText().find("\\x"), std::string::npos);
    // A handle to a deleted key fails.
    EXPECT_EQ(Set(aLeaf, "v", REG_DWORD, DWORD_BYTES), ERROR_KEY_DELETED);
    RegCloseKey(aLeaf);
    EXPECT_EQ(RegDeleteKeyA(aKey, "b"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(aKey, "b"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(aKey);
    // The file keeps creation order, C before A2, unlike the enumeration.
    EXPECT_EQ(StoreText(), "K\tS\nK\tS\\a\nK\tS\\a\\C\nK\tS\\a\\A2\n");
}

TEST_F(RegistryTest, UnparsableFileIsLeftAloneAndEveryCallFails)
{
    struct Case
    {
        const char* mText;
        int mLine;
    };
    // Each text has one bad line, numbered from 1 with blank lines counted: an unknown record X,
    // an odd hex digit count, non-hex digits, a missing field, a non-numeric type, a cut-off
    // escape, an extra field on a K line.
    const Case CASES[] = {
        {"K\tS\nX\tS\n", 2},
        {"K\tS\n\nV\tS\tn\t4\t0102030\n", 3},
        {"V\tS\tn\t4\t01zz\n", 1},
        {"V\tS\tn\t4\n", 1},
        {"V\tS\tn\tfour\t01\n", 1},
        {"V\tS\tn%4\t4\t01\n", 1},
        {"K\tS\textra\n", 1},
    };
    for (const Case& aCase : CASES)
    {
        std::string aPath = mHome.Write("config/ovra-registry.txt", aCase.mText);
        testing::internal::CaptureStderr();
        HKEY aKey = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "S", 0, KEY_READ, &aKey), ERROR_BADDB) << aCase.mText;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "T", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &aKey, nullptr),
                  ERROR_BADDB);
        // Setting a value on the root handle also reads the store, so it fails the same way.
        EXPECT_EQ(Set(HKEY_CURRENT_USER, "n", REG_DWORD, DWORD_BYTES), ERROR_BADDB);
        DWORD aSize = 0;
        EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "n", nullptr, nullptr, nullptr, &aSize), ERROR_BADDB);
        std::string anError = testing::internal::GetCapturedStderr();
        // The error names the store path and the bad line as "path:line:".
        EXPECT_NE(anError.find(aPath + ":" + std::to_string(aCase.mLine) + ":"), std::string::npos) << anError;
        EXPECT_EQ(StoreText(), aCase.mText);
    }
}

TEST_F(RegistryTest, FailedWriteKeepsTheOldFileAndValue)
{
    HKEY aKey = Create("SOFTWARE\\App");
    ASSERT_EQ(Set(aKey, "MusicVolume", REG_DWORD, DWORD_BYTES), ERROR_SUCCESS);
    std::string anOld = StoreText();

    // The temporary file cannot be made (a folder in its place stops even root).
    std::filesystem::create_directory(platform::GetRegistryFilePath() + ".tmp");
    testing::internal::CaptureStderr();
    // The temporary file next to the store cannot be made, so both the value update and the key
    // creation fail, and the error names ovra-registry.txt.tmp.
    EXPECT_EQ(Set(aKey, "MusicVolume", REG_DWORD, {1, 0, 0, 0}), ERROR_REGISTRY_IO_FAILED);
    HKEY aNew = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &aNew, nullptr),
              ERROR_REGISTRY_IO_FAILED);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ovra-registry.txt.tmp"), std::string::npos);
    EXPECT_EQ(StoreText(), anOld);
    DWORD aType = 0;
    std::vector<uint8_t> aBytes;
    EXPECT_EQ(Get("SOFTWARE\\App", "MusicVolume", aType, aBytes), ERROR_SUCCESS);
    EXPECT_EQ(aBytes, DWORD_BYTES);
    // Other was never stored, and MusicVolume keeps its old bytes.
    EXPECT_EQ(Get("Other", "x", aType, aBytes), ERROR_FILE_NOT_FOUND);
    RegCloseKey(aKey);

    // A config folder that cannot be made: reads see an empty store, writes fail.
    std::string aFileHome = mHome.Write("plainfile", "x");
    // OVRA_HOME now names a regular file, so no config folder can be made under it; TearDown
    // restores OVRA_HOME afterwards.
    setenv("OVRA_HOME", aFileHome.c_str(), 1);
    testing::internal::CaptureStderr();
    // The read finds no store and answers as for an empty one.
    EXPECT_EQ(Get("SOFTWARE\\App", "MusicVolume", aType, aBytes), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &aNew, nullptr),
              ERROR_REGISTRY_IO_FAILED);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be made"), std::string::npos);
}
