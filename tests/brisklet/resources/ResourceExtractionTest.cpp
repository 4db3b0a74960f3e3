/*
 * Tests how named groups of resources are fetched from a resource manager into global variables. A
 * recording manager logs each fetch and returns distinct fake values, or throws for chosen names.
 * This lets the tests check the fetch order, which variables get written, that a missing resource
 * stops the run with earlier stores kept, and that other exceptions pass through. A second fixture
 * runs the real manager on a written manifest of system fonts and a small PNG, showing the same
 * stop on a missing font from start to finish.
 */
#include "brisklet/resources/Resources.h"
#include "tests/ovraappframework/app/TestApp.h"

#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/media/ImageLib.h"
#include "ovraappframework/media/ResourceManager.h"
#include "ovraappframework/media/ResourceManagerException.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Records each fetch; answers with distinct fake values, or throws for the names in mMissing.
class RecordingManager : public ResourceManager
{
public:
    // Every id asked for, in order. The fake sound and font values are taken from its size.
    std::vector<std::string> mFetched;
    // Names whose fetch throws ResourceManagerException.
    std::set<std::string> mMissing;
    MemoryImage mImages[4];
    // Images are handed out in turn through these four, so the first image fetched is mImages[0].
    int mNextImage = 0;

    RecordingManager() : ResourceManager(nullptr) {}

    void Fetch(const std::string& theId)
    {
        // The id is recorded before the check, so a missing id still appears as the last entry.
        mFetched.push_back(theId);
        if (mMissing.count(theId))
            throw ResourceManagerException("missing " + theId);
    }
    SharedImageHandle GetImageThrow(const std::string& theId) override
    {
        Fetch(theId);
        SharedImageHandle aHandle;
        aHandle = &mImages[mNextImage++ % 4];
        return aHandle;
    }
    int GetSoundThrow(const std::string& theId) override
    {
        Fetch(theId);
        // A sound's value is its 1-based position in the fetch order, so the 401st fetch gives
        // 401.
        return static_cast<int>(mFetched.size());
    }
    Font* GetFontThrow(const std::string& theId) override
    {
        Fetch(theId);
        // A fake pointer of 0x1000 plus the fetch position: distinct, not null, and only compared
        // by these tests.
        return reinterpret_cast<Font*>(static_cast<intptr_t>(0x1000 + mFetched.size()));
    }
};

// The variables are globals: each test starts and ends with them empty.
class ResourceExtractionTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearResourceVariables(); }
    void TearDown() override { ClearResourceVariables(); }
};

std::vector<int> IdsOf(const std::vector<std::string>& theNames)
{
    // Names the table does not know map to RESOURCE_ID_COUNT.
    std::vector<int> anIds;
    for (const std::string& aName : theNames)
        anIds.push_back(ResourceIdFromName(aName.c_str()));
    return anIds;
}

TEST_F(ResourceExtractionTest, GroupsFetchTheirResourcesInByteOrderOfNames)
{
    // The names are in byte order, which is the order the group fetches them. FONT_SHOW28 has the
    // last font id, 16, yet sorts before FONT_STAGE1_NO and FONT_STARTLEVEL.
    const std::vector<std::string> INIT_ORDER = {"FONT_DEFAULT",      "FONT_GAMING_1",
                                                 "FONT_GAMING_2",     "FONT_HELLO",
                                                 "FONT_MINIGAME",     "FONT_RESULT_16",
                                                 "FONT_RESULT_18",    "FONT_RESULT_20",
                                                 "FONT_RESULT_26",    "FONT_SEQ",
                                                 "FONT_SHOP",         "FONT_SHOW24",
                                                 "FONT_SHOW28",       "FONT_STAGE1_NO",
                                                 "FONT_STAGE2_NO",    "FONT_STAGE5_NO",
                                                 "FONT_STARTLEVEL",   "IMAGE_CUSTOM_DRAGGING",
                                                 "IMAGE_CUSTOM_HAND", "IMAGE_CUSTOM_POINTER",
                                                 "IMAGE_CUSTOM_TEXT"};
    const std::vector<std::string> TITLE_ORDER = {"IMAGE_LOADING_BAR", "IMAGE_LOADING_BG", "IMAGE_LOGO1",
                                                  "IMAGE_LOGO2"};
    struct
    {
        const char* mGroup;
        std::vector<std::string> mOrder;
    } CASES[] = {{"Init", INIT_ORDER}, {"TitleScreen", TITLE_ORDER}, {"Menu", {}}};
    for (const auto& aCase : CASES)
    {
        RecordingManager aManager;
        gResourceValueMapStale = false;
        EXPECT_TRUE(ExtractResourceGroup(&aManager, aCase.mGroup)) << aCase.mGroup;
        EXPECT_EQ(aManager.mFetched, aCase.mOrder) << aCase.mGroup;
        // Every successful extraction marks the value map stale so that lookups by value rebuild
        // it.
        EXPECT_TRUE(gResourceValueMapStale) << aCase.mGroup;
    }
}

TEST_F(ResourceExtractionTest, GameFetchesIds129To556SortedAndLeavesTheRestAlone)
{
    MemoryImage aMarker;
    IMAGE_DLG_BUN_DONE_N = &aMarker;
    // Id 128 and a sound just outside the range are preset, to show the extraction leaves them
    // alone.
    SOUND_MENU_BUTTON_H = 77;
    RecordingManager aManager;
    EXPECT_TRUE(ExtractResourceGroup(&aManager, "Game"));

    // 556 - 129 + 1 = 428, so every id in the range is fetched once.
    ASSERT_EQ(aManager.mFetched.size(), 428u);
    EXPECT_EQ(aManager.mFetched.front(), "IMAGE_BED_LV1");
    EXPECT_EQ(aManager.mFetched[399], "IMAGE_UNLOCK_WINDOW");
    // Sorting puts the 400 image names before the 28 sound names, because 'I' sorts before 'S'.
    EXPECT_EQ(aManager.mFetched[400], "SOUND_GM_CAT_UNHAPPY");
    EXPECT_EQ(aManager.mFetched.back(), "SOUND_GM_TRASH");
    for (size_t i = 1; i < aManager.mFetched.size(); ++i)
        EXPECT_LT(aManager.mFetched[i - 1], aManager.mFetched[i]);
    std::set<int> anIds;
    for (int anId : IdsOf(aManager.mFetched))
        anIds.insert(anId);
    EXPECT_EQ(*anIds.begin(), 129);
    EXPECT_EQ(*anIds.rbegin(), 556);
    EXPECT_EQ(anIds.size(), 428u);

    // Each variable holds what the getter gave for its name.
    EXPECT_EQ(SOUND_GM_TRASH, 428);
    EXPECT_EQ(SOUND_GM_CAT_UNHAPPY, 401);
    // The first fetch got the first image in the rotation.
    EXPECT_EQ(IMAGE_BED_LV1, &aManager.mImages[0]);
    EXPECT_EQ(IMAGE_DLG_BUN_DONE_N, &aMarker);
    EXPECT_EQ(SOUND_MENU_BUTTON_H, 77);
    // Fonts are outside this group and stay cleared.
    EXPECT_EQ(FONT_DEFAULT, nullptr);
}

TEST_F(ResourceExtractionTest, AMissingResourceStopsTheExtractionWithEarlierOnesStored)
{
    Font* const PREVIOUS = reinterpret_cast<Font*>(static_cast<intptr_t>(0x42));
    // All font ids 0..16 start at a marker, which shows which ones the failed run overwrote.
    for (int anId = 0; anId <= 16; ++anId)
        *GetFontVariableById(anId) = PREVIOUS;
    RecordingManager aManager;
    aManager.mMissing = {"FONT_HELLO"};
    // FONT_HELLO throws, and fetching stops there. The three fonts before it are stored, it and
    // every later font keep the marker, and the images that follow are never fetched.
    EXPECT_FALSE(ExtractInitResources(&aManager));

    EXPECT_EQ(aManager.mFetched,
              (std::vector<std::string>{"FONT_DEFAULT", "FONT_GAMING_1", "FONT_GAMING_2", "FONT_HELLO"}));
    EXPECT_NE(FONT_DEFAULT, PREVIOUS);
    EXPECT_NE(FONT_GAMING_2, PREVIOUS);
    EXPECT_EQ(FONT_HELLO, PREVIOUS);
    EXPECT_EQ(FONT_MINIGAME, PREVIOUS);
    EXPECT_EQ(IMAGE_CUSTOM_POINTER, nullptr);
}

TEST_F(ResourceExtractionTest, UnknownGroupNamesDoNothing)
{
    // Group names must match exactly, so case changes, an empty name and a trailing space all fail
    // without fetching or marking the map stale.
    for (const char* aGroup : {"init", "GAME", "titlescreen", "menu", "", "Init "})
    {
        RecordingManager aManager;
        gResourceValueMapStale = false;
        EXPECT_FALSE(ExtractResourceGroup(&aManager, aGroup)) << '"' << aGroup << '"';
        EXPECT_TRUE(aManager.mFetched.empty()) << aGroup;
        EXPECT_FALSE(gResourceValueMapStale) << aGroup;
    }
}

TEST_F(ResourceExtractionTest, OtherExceptionsPassToTheCaller)
{
    struct Throwing : RecordingManager
    {
        Font* GetFontThrow(const std::string&) override { throw std::runtime_error("other"); }
    } aManager;
    // Only the manager's own exception is caught; the runtime_error from the first font fetch
    // reaches the caller.
    EXPECT_THROW(ExtractInitResources(&aManager), std::runtime_error);
}

// The real manager on a manifest of system fonts and small images: every "Init" font but
// one, so the extraction fails at that font.
class InitManifestTest : public AppTest
{
protected:
    TempDir mDir{true};
    TestApp mApp;
    ResourceManager* mMgr = mApp.mResourceManager;

    void SetUp() override
    {
        AppTest::SetUp();
        ClearResourceVariables();
    }
    void TearDown() override
    {
        ClearResourceVariables();
        AppTest::TearDown();
    }

    // Writes an Init group with every font from FONT_DEFAULT to FONT_SHOW28 except theLeftOut,
    // plus the four cursor images sharing one 2×2 PNG. It then parses the manifest and loads the
    // group. Loading succeeds even with a font left out, so the gap shows up only in the
    // extraction.
    void WriteManifest(const std::string& theLeftOut)
    {
        std::string aBody = "<ResourceManifest>\n<Resources id=\"Init\">\n";
        for (int anId = FONT_DEFAULT_ID; anId <= FONT_SHOW28_ID; ++anId)
            if (theLeftOut != ResourceNameFromId(anId))
                aBody += std::string("<Font id=\"") + ResourceNameFromId(anId) +
                         "\" path=\"!sys:Tahoma\" size=\"10\"/>\n";
        for (int anId = IMAGE_CUSTOM_POINTER_ID; anId <= IMAGE_CUSTOM_TEXT_ID; ++anId)
            aBody += std::string("<Image id=\"") + ResourceNameFromId(anId) + "\" path=\"cursor.png\"/>\n";
        mDir.Write("res.xml", aBody + "</Resources>\n</ResourceManifest>\n");

        ImageLib::Image aCursor;
        aCursor.mWidth = 2;
        aCursor.mHeight = 2;
        aCursor.mBits = new uint32_t[4]{0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
        ASSERT_TRUE(ImageLib::WritePNGImage("cursor.png", &aCursor));
        ASSERT_TRUE(mMgr->ParseResourcesFile("res.xml")) << mMgr->GetErrorText();
        ASSERT_TRUE(mMgr->LoadResources("Init")) << mMgr->GetErrorText();
    }
};

TEST_F(InitManifestTest, EveryFontPresentExtracts)
{
    WriteManifest("");
    EXPECT_TRUE(ExtractInitResources(mMgr));
    // Ids 0..20 cover the fonts and cursor images, each held as a pointer, so each one is read
    // through void* to check it was set.
    for (int anId = 0; anId <= IMAGE_CUSTOM_TEXT_ID; ++anId)
        EXPECT_NE(*static_cast<void**>(gResourceVariables[anId]), nullptr) << ResourceNameFromId(anId);
    // A font whose path is "!sys:" comes back as a SysFont.
    EXPECT_NE(dynamic_cast<SysFont*>(FONT_SEQ), nullptr);
}

TEST_F(InitManifestTest, OneFontMissingFailsTheExtraction)
{
    WriteManifest("FONT_SEQ");
    EXPECT_FALSE(ExtractInitResources(mMgr));
    EXPECT_EQ(mMgr->GetErrorText(), "Font resource not found: FONT_SEQ");
    // FONT_RESULT_26 sorts before FONT_SEQ and was stored. FONT_SHOP sorts after it and the cursor
    // images come last, so neither was reached.
    EXPECT_NE(FONT_RESULT_26, nullptr);
    EXPECT_EQ(FONT_SEQ, nullptr);
    EXPECT_EQ(FONT_SHOP, nullptr);
    EXPECT_EQ(IMAGE_CUSTOM_TEXT, nullptr);
}
} // namespace
