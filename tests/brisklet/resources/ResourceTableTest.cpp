/*
 * Checks the resource table that links each id 0..556 to a name and a global variable. It covers
 * lookups in both directions, the typed accessors for font, image and sound variables, and what a
 * miss returns. It also covers the reverse lookup from a stored value to its id, which is rebuilt
 * only when gResourceValueMapStale is set; when several variables hold the same value, the highest
 * id wins. A fixture with a real manager and a two-image manifest checks loading and replacing an
 * image by id, and how those stores refresh the reverse map.
 */
#include "brisklet/resources/Resources.h"
#include "tests/ovraappframework/app/TestApp.h"

#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/media/ImageLib.h"
#include "ovraappframework/media/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Selects the typed accessor that a boundary case checks.
enum Kind
{
    FONT,
    IMAGE,
    SOUND
};

// One id with its expected name, variable address and accessor kind.
struct BoundaryCase
{
    int mId;
    const char* mName;
    void* mVariable;
    Kind mKind;
};

// Every boundary of the runs by kind and by group.
const BoundaryCase BOUNDARIES[] = {
    {0, "FONT_DEFAULT", &FONT_DEFAULT, FONT},
    {16, "FONT_SHOW28", &FONT_SHOW28, FONT},
    {17, "IMAGE_CUSTOM_POINTER", &IMAGE_CUSTOM_POINTER, IMAGE},
    {20, "IMAGE_CUSTOM_TEXT", &IMAGE_CUSTOM_TEXT, IMAGE},
    {21, "IMAGE_LOADING_BAR", &IMAGE_LOADING_BAR, IMAGE},
    {24, "IMAGE_LOGO2", &IMAGE_LOGO2, IMAGE},
    {25, "SOUND_MENU_BUTTON_D", &SOUND_MENU_BUTTON_D, SOUND},
    {26, "SOUND_MENU_BUTTON_H", &SOUND_MENU_BUTTON_H, SOUND},
    {27, "IMAGE_MAIN_MENU_BG_1", &IMAGE_MAIN_MENU_BG_1, IMAGE},
    {128, "IMAGE_DLG_BUN_DONE_N", &IMAGE_DLG_BUN_DONE_N, IMAGE},
    {129, "IMAGE_DLG_BUN_START_H", &IMAGE_DLG_BUN_START_H, IMAGE},
    {528, "IMAGE_TUT_BUN_N", &IMAGE_TUT_BUN_N, IMAGE},
    {529, "SOUND_GM_PICK", &SOUND_GM_PICK, SOUND},
    {556, "SOUND_GM_PETGROW", &SOUND_GM_PETGROW, SOUND},
};

TEST(ResourceTableTest, IdsNamesAndVariablesMeetAtTheRunBoundaries)
{
    // Ids run from 0 to 556.
    EXPECT_EQ(RESOURCE_ID_COUNT, 557);
    for (const BoundaryCase& aCase : BOUNDARIES)
    {
        SCOPED_TRACE(aCase.mName);
        EXPECT_STREQ(ResourceNameFromId(aCase.mId), aCase.mName);
        EXPECT_EQ(ResourceIdFromName(aCase.mName), aCase.mId);
        EXPECT_EQ(gResourceVariables[aCase.mId], aCase.mVariable);
        // The typed accessor must give the same address as the untyped table.
        switch (aCase.mKind)
        {
        case FONT:
            EXPECT_EQ(static_cast<void*>(GetFontVariableById(aCase.mId)), aCase.mVariable);
            break;
        case IMAGE:
            EXPECT_EQ(static_cast<void*>(GetImageVariableById(aCase.mId)), aCase.mVariable);
            break;
        case SOUND:
            EXPECT_EQ(static_cast<void*>(GetSoundVariableById(aCase.mId)), aCase.mVariable);
            break;
        }
    }
}

TEST(ResourceTableTest, EveryNameIsDistinctAndFindsItsIdBack)
{
    for (int anId = 0; anId < RESOURCE_ID_COUNT; ++anId)
    {
        const char* aName = ResourceNameFromId(anId);
        EXPECT_EQ(ResourceIdFromName(aName), anId) << aName;
        // Fonts are 0..16, sounds are 25, 26 and 529 onward, and every other id is an image.
        const char* aPrefix = anId <= 16                                  ? "FONT_"
                              : (anId == 25 || anId == 26 || anId >= 529) ? "SOUND_"
                                                                          : "IMAGE_";
        EXPECT_EQ(std::strncmp(aName, aPrefix, std::strlen(aPrefix)), 0) << anId << " " << aName;
    }
}

TEST(ResourceTableTest, MissesAnswerTheCountOrTheEmptyName)
{
    // Name lookup is exact, so lowercase, surrounding spaces, a shortened name and a fragment all
    // miss and give RESOURCE_ID_COUNT.
    for (const char* aName : {"image_logo1", "IMAGE_LOGO1 ", " IMAGE_LOGO1", "", "IMAGE_LOGO", "LOGO1"})
        EXPECT_EQ(ResourceIdFromName(aName), RESOURCE_ID_COUNT) << '"' << aName << '"';
    EXPECT_EQ(ResourceIdFromName("IMAGE_LOGO1"), 23);
    // Ids below 0 or at the count and beyond give an empty name.
    for (int anId : {-1, 557, 1000, -557})
        EXPECT_STREQ(ResourceNameFromId(anId), "") << anId;
}

TEST(ResourceTableTest, StoredValuesReadBackThroughTheTable)
{
    // Writes go through the typed accessors and reads come back by name and by id, which shows
    // they reach the same variable.
    MemoryImage anImage;
    *GetImageVariableById(IMAGE_LOGO1_ID) = &anImage;
    *GetSoundVariableById(SOUND_GM_GOAL_ID) = 7;
    EXPECT_EQ(IMAGE_LOGO1, &anImage);
    EXPECT_EQ(GetImageById(23), &anImage);
    EXPECT_EQ(GetSoundById(SOUND_GM_GOAL_ID), 7);
    EXPECT_EQ(SOUND_GM_GOAL, 7);
    // A font that was never set reads as null.
    EXPECT_EQ(GetFontById(0), nullptr);
}

TEST(ResourceTableTest, LookupByValueIsEmptyUntilTheMapIsMadeStale)
{
    // Until the map is marked stale the reverse lookup finds nothing, even for the null and 0 that
    // every empty variable holds.
    EXPECT_EQ(ResourceIdFromImage(nullptr), RESOURCE_ID_COUNT);
    EXPECT_EQ(ResourceIdFromSound(0), RESOURCE_ID_COUNT);

    gResourceValueMapStale = true;
    // Every variable holds zero: the highest id wins, and sound id 0 shares the key.
    EXPECT_EQ(ResourceIdFromImage(nullptr), 556);
    EXPECT_EQ(ResourceIdFromSound(0), 556);
    // The lookup rebuilds the map and clears the flag.
    EXPECT_FALSE(gResourceValueMapStale);
}

TEST(ResourceTableTest, LookupByValueKeysOnTheWholeValueAndTheHighestIdWins)
{
    MemoryImage anImages[2];
    IMAGE_LOGO2 = &anImages[0];
    IMAGE_HELP1 = &anImages[1];
    // Two images share anImages[1], and the reverse lookup names the higher id, IMAGE_HELP2.
    IMAGE_HELP2 = &anImages[1];
    SOUND_GM_PICK = 5;
    gResourceValueMapStale = true;

    EXPECT_EQ(ResourceIdFromImage(&anImages[0]), IMAGE_LOGO2_ID);
    EXPECT_EQ(ResourceIdFromImage(&anImages[1]), IMAGE_HELP2_ID);
    EXPECT_EQ(ResourceIdFromSound(5), SOUND_GM_PICK_ID);
    // A value that no variable holds gives RESOURCE_ID_COUNT.
    EXPECT_EQ(ResourceIdFromSound(6), RESOURCE_ID_COUNT);
    // A value equal to a pointer's low 32 bits only is not that pointer.
    intptr_t aPointer = reinterpret_cast<intptr_t>(&anImages[0]);
    // This only applies when the pointer needs more than 32 bits.
    if (static_cast<intptr_t>(static_cast<int32_t>(aPointer)) != aPointer)
    {
        EXPECT_EQ(ResourceIdFromSound(static_cast<int32_t>(aPointer)), RESOURCE_ID_COUNT);
    }
    // The map keys on the raw value whatever the kind, so a Font* equal to an image pointer finds
    // that image's id.
    EXPECT_EQ(ResourceIdFromFont(reinterpret_cast<Font*>(&anImages[0])), IMAGE_LOGO2_ID);
}

// A real manager whose TitleScreen group lists IMAGE_LOGO1 at a 3×2 PNG and IMAGE_LOGO2 at a file
// that is never written, so one id loads and the other fails.
class ResourceByIdTest : public AppTest
{
protected:
    TempDir mDir{true};
    TestApp mApp;
    ResourceManager* mMgr = mApp.mResourceManager;

    void SetUp() override
    {
        AppTest::SetUp();
        ClearResourceVariables();
        ImageLib::Image anImage;
        anImage.mWidth = 3;
        anImage.mHeight = 2;
        anImage.mBits =
            new uint32_t[6]{0xFF112233, 0xFF112233, 0xFF112233, 0xFF112233, 0xFF112233, 0xFF112233};
        ASSERT_TRUE(ImageLib::WritePNGImage("logo1.png", &anImage));
        mDir.Write("res.xml", "<ResourceManifest>\n<Resources id=\"TitleScreen\">\n"
                              "<Image id=\"IMAGE_LOGO1\" path=\"logo1.png\"/>\n"
                              "<Image id=\"IMAGE_LOGO2\" path=\"missing.png\"/>\n"
                              "</Resources>\n</ResourceManifest>\n");
        ASSERT_TRUE(mMgr->ParseResourcesFile("res.xml")) << mMgr->GetErrorText();
    }
    void TearDown() override
    {
        ClearResourceVariables();
        AppTest::TearDown();
    }
};

TEST_F(ResourceByIdTest, LoadImageByIdStoresTheLoadedImageOrNull)
{
    MemoryImage aStale;
    IMAGE_LOGO2 = &aStale;
    gResourceValueMapStale = true;
    EXPECT_EQ(ResourceIdFromImage(&aStale), IMAGE_LOGO2_ID);

    // Loads through the manager, stores the image in the id's variable and returns it.
    MemoryImage* aLoaded = LoadImageById(mMgr, IMAGE_LOGO1_ID);
    ASSERT_NE(aLoaded, nullptr);
    EXPECT_EQ(aLoaded->GetWidth(), 3);
    EXPECT_EQ(IMAGE_LOGO1, aLoaded);
    EXPECT_EQ(aLoaded, mMgr->GetImage("IMAGE_LOGO1").GetImage());

    // A failed load stores null over the earlier value.
    EXPECT_EQ(LoadImageById(mMgr, IMAGE_LOGO2_ID), nullptr);
    EXPECT_EQ(IMAGE_LOGO2, nullptr);
    // The value map does not answer from before these stores.
    EXPECT_EQ(ResourceIdFromImage(&aStale), RESOURCE_ID_COUNT);
    // The stores marked the map stale again, so this lookup rebuilds it from the new values.
    EXPECT_EQ(ResourceIdFromImage(aLoaded), IMAGE_LOGO1_ID);
}

TEST_F(ResourceByIdTest, ReplaceImageByIdStoresTheImageWhetherTheManagerKnowsItOrNot)
{
    gResourceValueMapStale = true;
    // The map is rebuilt here, so the lookups below show that ReplaceImageById marks it stale
    // itself.
    EXPECT_EQ(ResourceIdFromImage(nullptr), 556);

    MemoryImage* aReplacement = new MemoryImage; // the manager's record owns it from here
    ReplaceImageById(mMgr, IMAGE_LOGO1_ID, aReplacement);
    EXPECT_EQ(IMAGE_LOGO1, aReplacement);
    // For an id the manager knows, its record now returns the replacement too.
    EXPECT_EQ(mMgr->GetImage("IMAGE_LOGO1").GetImage(), aReplacement);
    EXPECT_EQ(ResourceIdFromImage(aReplacement), IMAGE_LOGO1_ID);

    MemoryImage anUnknown; // no record for this id: the image stays ours
    // With no record for this id, only the global variable changes.
    ReplaceImageById(mMgr, IMAGE_HELP1_ID, &anUnknown);
    EXPECT_EQ(IMAGE_HELP1, &anUnknown);
    EXPECT_EQ(ResourceIdFromImage(&anUnknown), IMAGE_HELP1_ID);
    // Cleared before anUnknown goes out of scope, so the global does not point at a destroyed
    // image.
    IMAGE_HELP1 = nullptr;
}
} // namespace
