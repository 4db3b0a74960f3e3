// The 3-D acceleration test on the software device: its verdicts, its registry cache, the
// adapter lists and driver age, demo playback, and how the display acts on it.
#include "DisplayFixture.h"

#include "ovraappframework/display/D3DTester.h"
#include "platform/d3d7/D3DStandIn.h"
#include "platform/win32/Registry.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/time.h>
#include <unistd.h>

using namespace displaytest;
using platform::DesktopFormat;

namespace
{
// Fixture giving each test its own working folder, home folder and registry key. The tester's
// adapter lists, cache and files start empty and do not clash with tests in other processes.
class TesterTest : public DisplayTest
{
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // The adapter lists are read from the working folder.
        mOldFolder = std::filesystem::current_path();
        // The name joins the process id and the test name, for example
        // ovra-tester-4242-VerdictTexts. Any leftover folder from an earlier run is removed before
        // it is made again.
        mFolder = std::filesystem::temp_directory_path() /
                  ("ovra-tester-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        // Tests write vhw.dat and vhwb.dat by relative path, so these files land in this folder.
        std::filesystem::current_path(mFolder);
        // A registry of its own: tests run side by side in other processes.
        const char* anOldHome = getenv("OVRA_HOME");
        // The old value, or its absence, is kept so TearDown can restore or unset it.
        mOldHome = anOldHome != nullptr ? std::optional<std::string>(anOldHome) : std::nullopt;
        setenv("OVRA_HOME", (mFolder / "home").c_str(), 1);
        // A key of its own per test: the registry file outlives the test.
        mHost.mRegistryKey =
            std::string("OvraTests\\") + testing::UnitTest::GetInstance()->current_test_info()->name();
        // Starts with no cached verdict, so the first RunTester runs the full test.
        RegDeleteKeyA(HKEY_CURRENT_USER, CacheKey().c_str());
        // 1024 x 768 at 4 bytes per pixel is 3145728 bytes, the 3 MB that VerdictTexts adds to its
        // 880 MB.
        mPresenter->SetDesktopSize(1024, 768);
    }

    void TearDown() override
    {
        // The working folder is restored before the temp folder is removed, so the process is not
        // left in a deleted folder.
        std::filesystem::current_path(mOldFolder);
        if (mOldHome)
            setenv("OVRA_HOME", mOldHome->c_str(), 1);
        else
            unsetenv("OVRA_HOME");
        std::filesystem::remove_all(mFolder);
        DisplayTest::TearDown();
    }

    // Under HKEY_CURRENT_USER, for example SOFTWARE\OvraTests\VerdictTexts\Test3D.
    std::string CacheKey() const { return "SOFTWARE\\" + mHost.mRegistryKey + "\\Test3D"; }

    // The desktop the tester's surfaces take.
    void Prepare(DesktopFormat theFormat)
    {
        // Both the platform and the presenter are set, so the tester's surfaces and the presented
        // desktop agree.
        platform::ForceDesktopFormat(theFormat);
        mPresenter->SetDesktopFormat(theFormat);
    }

    // The limits are megabytes of video memory: in VerdictTexts, 2 MB fails the minimum of 6 and
    // 10 MB warns under the 14 recommended. OpenDirectDraw7 must have set mDD7 first.
    std::unique_ptr<Ovra::D3DTester> RunTester(int theMin = 6, int theRecommended = 14)
    {
        auto aTester = std::make_unique<Ovra::D3DTester>(&mHost);
        aTester->SetVidMemoryConstraints(theMin, theRecommended);
        aTester->Run(Window(), mDD7);
        return aTester;
    }

    void OpenDirectDraw7()
    {
        IDirectDraw7* aDraw = nullptr;
        // On failure the assert returns from this helper with mDD7 still null.
        ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<LPVOID*>(&aDraw), IID_IDirectDraw7, nullptr),
                  DD_OK);
        mDD7 = aDraw;
    }

    void TearDownDraw()
    {
        if (mDD7 != nullptr)
            mDD7->Release();
        // Nulled so that a second call does nothing.
        mDD7 = nullptr;
    }

    // Returns false when the key is missing; otherwise it reads theName's type and bytes.
    bool ReadCache(const char* theName, DWORD* theType, std::vector<uint8_t>* theData)
    {
        HKEY aKey = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, CacheKey().c_str(), 0, KEY_READ, &aKey) != ERROR_SUCCESS)
            return false;
        DWORD aSize = 0;
        // The first query passes no buffer and learns only the size; the buffer is then sized to
        // it and the second query fills it.
        bool isRead = RegQueryValueExA(aKey, theName, nullptr, theType, nullptr, &aSize) == ERROR_SUCCESS;
        // If the first query failed, aSize is still 0 and theData ends up empty.
        theData->assign(aSize, 0);
        isRead = isRead &&
                 RegQueryValueExA(aKey, theName, nullptr, theType, theData->data(), &aSize) == ERROR_SUCCESS;
        RegCloseKey(aKey);
        return isRead;
    }

    void WriteCacheDword(const char* theName, DWORD theValue)
    {
        HKEY aKey = nullptr;
        // The key must already exist, so this is called only after a tester has written the cache.
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, CacheKey().c_str(), 0, KEY_ALL_ACCESS, &aKey),
                  ERROR_SUCCESS);
        RegSetValueExA(aKey, theName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&theValue),
                       sizeof(theValue));
        RegCloseKey(aKey);
    }

    // A driver file last written in theYear.
    std::string DriverFile(int theYear)
    {
        const std::string aPath = (mFolder / ("driver" + std::to_string(theYear) + ".sys")).string();
        std::ofstream(aPath) << "driver";
        // tm_mon counts from zero, so 5 with tm_mday 15 is 15 June. timegm reads the fields as
        // UTC, and a mid-year date keeps the same year in any time zone.
        std::tm aTime = {};
        aTime.tm_year = theYear - 1900;
        aTime.tm_mon = 5;
        aTime.tm_mday = 15;
        const time_t aSeconds = timegm(&aTime);
        const struct timeval aTimes[2] = {{aSeconds, 0}, {aSeconds, 0}};
        // Sets both access and modification time; the tester's mDriverYear is expected to equal
        // theYear.
        utimes(aPath.c_str(), aTimes);
        return aPath;
    }

    std::filesystem::path mOldFolder;
    std::optional<std::string> mOldHome;
    std::filesystem::path mFolder;
    IDirectDraw7* mDD7 = nullptr;
};
} // namespace

// On each 16- and 32-bit desktop, a fresh run without a cache must pass with neither a failure nor
// a warning.
TEST_F(TesterTest, RenderTestsPassUniformOnEveryUsableDesktop)
{
    OpenDirectDraw7();
    for (DesktopFormat aFormat :
         {DesktopFormat::R5G6B5, DesktopFormat::X1R5G5B5, DesktopFormat::X8R8G8B8, DesktopFormat::X8B8G8R8})
    {
        Prepare(aFormat);
        // Cleared per format so each format is really tested rather than reusing the previous
        // verdict.
        RegDeleteKeyA(HKEY_CURRENT_USER, CacheKey().c_str());
        auto aTester = RunTester();
        EXPECT_EQ(aTester->mFailureReason, "") << static_cast<int>(aFormat);
        EXPECT_EQ(aTester->mWarning, "") << static_cast<int>(aFormat);
        EXPECT_TRUE(aTester->Is3DRecommended());
        EXPECT_EQ(aTester->mRenderSurface, nullptr); // released after the run
    }
    TearDownDraw();
}

TEST_F(TesterTest, VerdictTexts)
{
    struct Case
    {
        const char* mName;
        DesktopFormat mFormat;
        uint32_t mTextureFormats;
        uint32_t mVideoMemory;
        int mMin, mRecommended;
        const char* mFailure;
        const char* mWarning;
    };
    const uint32_t ALL = 15;
    const uint32_t MB = 1u << 20;
    const Case CASES[] = {
        {"24 bits", DesktopFormat::R8G8B8, ALL, 256 * MB, 6, 14, "Can't test 24-bit mode.", ""},
        {"no A8R8G8B8", DesktopFormat::X8R8G8B8,
         platform::D3D_TEXTURE_A4R4G4B4 | platform::D3D_TEXTURE_R5G6B5, 256 * MB, 6, 14, "",
         "A8R8G8B8 texture format not supported."},
        {"no alpha format", DesktopFormat::X8R8G8B8, platform::D3D_TEXTURE_R5G6B5, 256 * MB, 6, 14,
         "A4R4G4B4 and A8R8G8B8 texture formats not supported.", "A8R8G8B8 texture format not supported."},
        {"2 MB", DesktopFormat::X8R8G8B8, ALL, 2 * MB, 6, 14, "Not enough video memory.", ""},
        {"10 MB", DesktopFormat::X8R8G8B8, ALL, 10 * MB, 6, 14, "", "Low video memory."},
        // 880 MB and the 1024 x 768 x 32 desktop's 3 MB: 883.
        {"880 MB, 883 asked", DesktopFormat::X8R8G8B8, ALL, 880 * MB, 883, 883, "", ""},
        {"880 MB, 884 asked", DesktopFormat::X8R8G8B8, ALL, 880 * MB, 884, 884, "Not enough video memory.",
         ""},
    };
    OpenDirectDraw7();
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.mName);
        Prepare(c.mFormat);
        platform::D3DCapabilities aCaps;
        aCaps.mTextureFormats = c.mTextureFormats;
        platform::SetD3DCapabilities(aCaps);
        platform::SetAvailableVideoMemory(c.mVideoMemory, c.mVideoMemory);
        // Cleared so that the verdict comes from this case's run, not from the previous case's
        // cache.
        RegDeleteKeyA(HKEY_CURRENT_USER, CacheKey().c_str());
        auto aTester = RunTester(c.mMin, c.mRecommended);
        EXPECT_EQ(aTester->mFailureReason, c.mFailure);
        EXPECT_EQ(aTester->mWarning, c.mWarning);
        // Supported exactly when the failure text is empty: a warning alone still leaves 3-D
        // supported.
        EXPECT_EQ(aTester->Is3DSupported(), std::string(c.mFailure).empty());
    }
    TearDownDraw();
}

TEST_F(TesterTest, AdapterListsAndDriverAge)
{
    OpenDirectDraw7();
    Prepare(DesktopFormat::X8R8G8B8);
    // Driver files dated 2001 and 2005; each case's device reports one of them.
    const std::string OLD = DriverFile(2001);
    const std::string NEW = DriverFile(2005);
    struct Case
    {
        const char* mDenied; // null: no file
        const char* mAllowed;
        const char* mDescription;
        const std::string* mDriver;
        bool mSupported;
    };
    // Entries match ignoring case and surrounding spaces: "  Rage 128  " and "rage 128" both match
    // "ATI RAGE 128 PRO". A denied match or a missing allowed match warns, and an allowed card
    // passes even with a 2001 driver. Without lists, a 2001 driver warns for Matrox G400 and
    // SATIRE but not for the other three names.
    const Case CASES[] = {
        {"\n  Rage 128  \nOther\n", nullptr, "ATI RAGE 128 PRO", &NEW, false},
        {"Other\n", nullptr, "ATI RAGE 128 PRO", &NEW, true},
        {nullptr, "Some Card\n\n", "ATI RAGE 128 PRO", &NEW, false},
        {nullptr, "rage 128\n", "ATI RAGE 128 PRO", &OLD, true},
        {nullptr, nullptr, "Matrox G400", &OLD, false},
        {nullptr, nullptr, "Matrox G400", &NEW, true},
        {nullptr, nullptr, "NVIDIA GeForce2", &OLD, true},
        {nullptr, nullptr, "Mobility Radeon", &OLD, true},
        {nullptr, nullptr, "ATI Rage", &OLD, true},
        {nullptr, nullptr, "SATIRE", &OLD, false},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(testing::Message() << c.mDescription << " " << (c.mDriver == &OLD ? 2001 : 2005));
        // Both lists are removed before each case so an earlier case's file cannot apply.
        std::filesystem::remove("vhwb.dat");
        std::filesystem::remove("vhw.dat");
        if (c.mDenied != nullptr)
            std::ofstream("vhwb.dat") << c.mDenied;
        if (c.mAllowed != nullptr)
            std::ofstream("vhw.dat") << c.mAllowed;
        platform::SetDeviceIdentity(c.mDescription, *c.mDriver);
        RegDeleteKeyA(HKEY_CURRENT_USER, CacheKey().c_str());
        auto aTester = RunTester();
        // In every case here the failure stays empty; the lists and the driver age affect only the
        // warning.
        EXPECT_EQ(aTester->mFailureReason, "");
        EXPECT_EQ(aTester->mWarning,
                  c.mSupported ? "" : std::string("Unsupported video card: ") + c.mDescription);
        EXPECT_EQ(aTester->mDriverYear, c.mDriver == &OLD ? 2001 : 2005);
    }
    TearDownDraw();
}

TEST_F(TesterTest, CacheIsWrittenAndReused)
{
    OpenDirectDraw7();
    Prepare(DesktopFormat::X8R8G8B8);
    // With no cache, the first run tests and writes the values read below.
    auto aFirst = RunTester();
    EXPECT_TRUE(aFirst->HasNewResults());
    DWORD aType = 0;
    std::vector<uint8_t> aData;
    // REG_DWORD data is 4 little-endian bytes, so 14 is {14, 0, 0, 0}. An empty REG_SZ is the
    // single terminating zero byte.
    const struct
    {
        const char* mName;
        DWORD mType;
        std::vector<uint8_t> mData;
    } VALUES[] = {{"Version", REG_DWORD, {2, 0, 0, 0}},
                  {"MinVidMemory", REG_DWORD, {6, 0, 0, 0}},
                  {"RecVidMemory", REG_DWORD, {14, 0, 0, 0}},
                  {"FailureReason", REG_SZ, {0}},
                  {"Warning", REG_SZ, {0}}};
    for (const auto& aValue : VALUES)
    {
        ASSERT_TRUE(ReadCache(aValue.mName, &aType, &aData)) << aValue.mName;
        EXPECT_EQ(aType, aValue.mType) << aValue.mName;
        EXPECT_EQ(aData, aValue.mData) << aValue.mName;
    }
    ASSERT_TRUE(ReadCache("DisplayGUID", &aType, &aData));
    EXPECT_EQ(aType, static_cast<DWORD>(REG_BINARY));
    ASSERT_EQ(aData.size(), 16u);
    // The stored GUID equals the tester's mDisplayGUID byte for byte.
    EXPECT_EQ(std::memcmp(aData.data(), &aFirst->mDisplayGUID, 16), 0);

    // The second run makes no device (one would fail here) and has no new results.
    ASSERT_TRUE(platform::InjectD3DFailure("CreateDevice", DDERR_GENERIC));
    // A run that made a device would hit the injected failure, so this passing verdict comes from
    // the cache.
    auto aSecond = RunTester();
    EXPECT_FALSE(aSecond->HasNewResults());
    EXPECT_TRUE(aSecond->Is3DRecommended());
    // Clears the injected failure for the runs below.
    platform::ResetD3DStandIn();

    // Another version, other limits or another adapter: tested again.
    WriteCacheDword("Version", 1);
    // Version 1 differs from the stored 2, so the tester retests and rewrites the cache with
    // limits 6 and 14. Next, 6 and 15 force a retest, then the new adapter identity does, and the
    // last identical call reuses its cache.
    EXPECT_TRUE(RunTester()->HasNewResults());
    EXPECT_TRUE(RunTester(6, 15)->HasNewResults());
    platform::SetDeviceIdentity("Another Adapter", "");
    EXPECT_TRUE(RunTester(6, 15)->HasNewResults());
    EXPECT_FALSE(RunTester(6, 15)->HasNewResults());
    TearDownDraw();
}

// A cached failure does not prevent a retest, yet the retest's passing result is not reported as
// new.
TEST_F(TesterTest, ACachedFailureIsTestedAgainButIsNotNew)
{
    OpenDirectDraw7();
    Prepare(DesktopFormat::X8R8G8B8);
    platform::D3DCapabilities aCaps;
    // Only R5G6B5 textures: as in VerdictTexts, lacking both alpha formats is a failure.
    aCaps.mTextureFormats = platform::D3D_TEXTURE_R5G6B5;
    platform::SetD3DCapabilities(aCaps);
    auto aFirst = RunTester();
    EXPECT_TRUE(aFirst->HasNewResults());
    EXPECT_FALSE(aFirst->Is3DSupported());
    // The adapter now works: the test runs again and finds it so, still not new.
    platform::ResetD3DStandIn();
    auto aSecond = RunTester();
    EXPECT_TRUE(aSecond->Is3DRecommended());
    EXPECT_FALSE(aSecond->HasNewResults());
    TearDownDraw();
}

// While recording, the verdict is synced to the host; during playback the recorded verdict
// replaces the real test.
TEST_F(TesterTest, PlaybackTakesTheRecordedVerdict)
{
    OpenDirectDraw7();
    Prepare(DesktopFormat::X8R8G8B8);
    auto aRecording = RunTester();
    // A passing recorded run syncs two empty strings and one true.
    EXPECT_EQ(mHost.mSyncedStrings, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(mHost.mSyncedBools, (std::vector<bool>{true}));

    mHost.mPlayingDemo = true;
    mHost.mRecordedStrings = {"Not enough video memory.", ""};
    mHost.mRecordedBool = true;
    // A real test would hit this device failure. The played run instead takes the recorded failure
    // text and reports it as new.
    ASSERT_TRUE(platform::InjectD3DFailure("CreateDevice", DDERR_GENERIC));
    auto aPlayed = RunTester();
    EXPECT_EQ(aPlayed->mFailureReason, "Not enough video memory.");
    EXPECT_TRUE(aPlayed->HasNewResults());
    TearDownDraw();
}

// With the host's test-3D request, Init makes one tester, tests unless a cached verdict exists,
// and sets mIs3D from the outcome.
TEST_F(TesterTest, DisplayRunsTheTestOnceAndFollowsTheVerdict)
{
    // Without the test-3D request no test runs.
    mDisplay->mIs3D = true;
    InitWindowed(DesktopFormat::X8R8G8B8);
    EXPECT_EQ(mDisplay->mD3DTester, nullptr);
    EXPECT_EQ(mHost.mTestsFinished, 0);

    struct Case
    {
        const char* mName;
        uint32_t mVideoMemory;
        bool mCached; // a previous display ran the same test
        bool mIs3D;
        int mFinished;
    };
    const uint32_t MB = 1u << 20;
    // Each cached case follows its uncached twin with the same video memory, so the registry holds
    // that twin's verdict. A cached not-recommended verdict leaves 3-D on where a fresh one turns
    // it off, and a cached case finishes no test.
    const Case CASES[] = {
        {"supported", 256 * MB, false, true, 1},       {"supported, cached", 256 * MB, true, true, 0},
        {"unsupported", 2 * MB, false, false, 1},      {"unsupported, cached", 2 * MB, true, false, 0},
        {"not recommended", 10 * MB, false, false, 1}, {"not recommended, cached", 10 * MB, true, true, 0},
    };
    mHost.mTest3D = true;
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.mName);
        // A fresh display for each case, so the desktop size is set again.
        Open(true);
        mPresenter->SetDesktopSize(1024, 768);
        platform::SetAvailableVideoMemory(c.mVideoMemory, c.mVideoMemory);
        // Only uncached cases clear the registry.
        if (!c.mCached)
            RegDeleteKeyA(HKEY_CURRENT_USER, CacheKey().c_str());
        mHost.mTestsFinished = 0;
        mDisplay->mIs3D = true;
        InitWindowed(DesktopFormat::X8R8G8B8);
        ASSERT_NE(mDisplay->mD3DTester, nullptr);
        EXPECT_EQ(mDisplay->mIs3D, c.mIs3D);
        EXPECT_EQ(mHost.mTestsFinished, c.mFinished);
        // A second Init keeps the tester and tests nothing.
        Ovra::D3DTester* aTester = mDisplay->mD3DTester;
        InitWindowed(DesktopFormat::X8R8G8B8);
        EXPECT_EQ(mDisplay->mD3DTester, aTester);
        EXPECT_EQ(mHost.mTestsFinished, c.mFinished);
    }
}
