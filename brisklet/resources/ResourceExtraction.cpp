/*
 * Fills the global resource variables from a resource manager, one named group at a time. Each
 * group is a contiguous range of ids in the enum's order. That range is sorted by name once, on
 * its first use, and cached. Extract then fetches each id from the manager with the accessor for
 * its kind. A failure stops at the first resource the manager cannot give, and
 * ExtractResourceGroup chooses the group by its exact name.
 */
#include "brisklet/resources/Resources.h"

#include "ovraappframework/graphics/SharedImageHandle.h"
#include "ovraappframework/media/ResourceManager.h"
#include "ovraappframework/media/ResourceManagerException.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Ovra
{
namespace
{
// The kind of each resource, which decides which manager call and which variable accessor Extract
// uses.
enum ResourceKind
{
    KIND_FONT,
    KIND_IMAGE,
    KIND_SOUND
};

#define RESOURCE_FONT(NAME) KIND_FONT,
#define RESOURCE_IMAGE(NAME) KIND_IMAGE,
#define RESOURCE_SOUND(NAME) KIND_SOUND,
// Expanded from the same list that builds the ResourceId enum, so entry n is the kind of id n.
const ResourceKind RESOURCE_KINDS[RESOURCE_ID_COUNT] = {
#include "brisklet/resources/ResourceIds.def"
};
#undef RESOURCE_FONT
#undef RESOURCE_IMAGE
#undef RESOURCE_SOUND

// The ids theFirst..theLast ordered by the bytes of their names.
std::vector<int> IdsByName(int theFirst, int theLast)
{
    // The range is inclusive: IdsByName(3, 5) yields 3, 4 and 5 before sorting. It yields nothing
    // when theFirst is greater than theLast.
    std::vector<int> anIds;
    for (int anId = theFirst; anId <= theLast; ++anId)
        anIds.push_back(anId);
    std::sort(anIds.begin(), anIds.end(), [](int theLeft, int theRight)
              { return std::strcmp(ResourceNameFromId(theLeft), ResourceNameFromId(theRight)) < 0; });
    return anIds;
}

// Variables filled before a failure keep their new values; nothing is rolled back.
bool Extract(ResourceManager* theManager, const std::vector<int>& theIds)
{
    // Set before any fetch, so the value map is rebuilt even when the loop stops partway.
    gResourceValueMapStale = true;
    try
    {
        for (int anId : theIds)
        {
            std::string aName = ResourceNameFromId(anId);
            switch (RESOURCE_KINDS[anId])
            {
            case KIND_FONT:
                *GetFontVariableById(anId) = theManager->GetFontThrow(aName);
                break;
            case KIND_IMAGE:
                *GetImageVariableById(anId) = theManager->GetImageThrow(aName).GetImage();
                break;
            case KIND_SOUND:
                *GetSoundVariableById(anId) = theManager->GetSoundThrow(aName);
                break;
            }
        }
    }
    catch (const ResourceManagerException&)
    {
        // The manager has recorded the error; the caller reports it.
        return false;
    }
    return true;
}
} // namespace

bool ExtractGameResources(ResourceManager* theManager)
{
    // Built on the first call only; every later call reuses the same sorted list.
    static const std::vector<int> GAME_IDS = IdsByName(IMAGE_DLG_BUN_START_H_ID, SOUND_GM_PETGROW_ID);
    return Extract(theManager, GAME_IDS);
}

bool ExtractInitResources(ResourceManager* theManager)
{
    static const std::vector<int> INIT_IDS = IdsByName(FONT_DEFAULT_ID, IMAGE_CUSTOM_TEXT_ID);
    return Extract(theManager, INIT_IDS);
}

// Fetches nothing and always succeeds, but still marks the value map for rebuilding.
bool ExtractMenuResources(ResourceManager*)
{
    gResourceValueMapStale = true;
    return true;
}

bool ExtractTitleScreenResources(ResourceManager* theManager)
{
    static const std::vector<int> TITLE_SCREEN_IDS = IdsByName(IMAGE_LOADING_BAR_ID, IMAGE_LOGO2_ID);
    return Extract(theManager, TITLE_SCREEN_IDS);
}

// theGroup must not be null, since strcmp reads it directly.
bool ExtractResourceGroup(ResourceManager* theManager, const char* theGroup)
{
    if (std::strcmp(theGroup, "Game") == 0)
        return ExtractGameResources(theManager);
    if (std::strcmp(theGroup, "Init") == 0)
        return ExtractInitResources(theManager);
    if (std::strcmp(theGroup, "Menu") == 0)
        return ExtractMenuResources(theManager);
    if (std::strcmp(theGroup, "TitleScreen") == 0)
        return ExtractTitleScreenResources(theManager);
    return false;
}
} // namespace Ovra
