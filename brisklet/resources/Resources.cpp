/*
 * Defines one global variable per resource in ResourceIds.def. Alongside them it defines tables
 * indexed by id: each variable's address, name and whether it is a sound. All of these come from
 * repeated expansions of that one list, so every table agrees on the order. Name lookups use a map
 * built on the first call. Value lookups use a map rebuilt only while gResourceValueMapStale is
 * set, which every store into the variables sets.
 */
#include "brisklet/resources/Resources.h"

#include "ovraappframework/graphics/SharedImageHandle.h"
#include "ovraappframework/media/ResourceManager.h"

#include <map>
#include <string>

namespace Ovra
{
// Every variable starts empty: fonts and images null, sounds 0.
#define RESOURCE_FONT(NAME) Font* NAME = nullptr;
#define RESOURCE_IMAGE(NAME) MemoryImage* NAME = nullptr;
#define RESOURCE_SOUND(NAME) int NAME = 0;
#include "brisklet/resources/ResourceIds.def"
#undef RESOURCE_FONT
#undef RESOURCE_IMAGE
#undef RESOURCE_SOUND

#define RESOURCE_FONT(NAME) &NAME,
#define RESOURCE_IMAGE(NAME) &NAME,
#define RESOURCE_SOUND(NAME) &NAME,
// The void pointers drop the variable's type. A caller must cast to the kind the id really has, as
// the typed accessors below do.
void* const gResourceVariables[RESOURCE_ID_COUNT] = {
#include "brisklet/resources/ResourceIds.def"
};
#undef RESOURCE_FONT
#undef RESOURCE_IMAGE
#undef RESOURCE_SOUND

// Until some store or extraction sets this, ResourceIdFromVariable never builds its map and finds
// no id for any value.
bool gResourceValueMapStale = false;

void ClearResourceVariables()
{
#define RESOURCE_FONT(NAME) NAME = nullptr;
#define RESOURCE_IMAGE(NAME) NAME = nullptr;
#define RESOURCE_SOUND(NAME) NAME = 0;
#include "brisklet/resources/ResourceIds.def"
#undef RESOURCE_FONT
#undef RESOURCE_IMAGE
#undef RESOURCE_SOUND
    // Marked stale so a later lookup by value does not still map the old pointers to their ids.
    gResourceValueMapStale = true;
}

namespace
{
// Stringizing gives each id the exact identifier of its variable as its name.
#define RESOURCE_FONT(NAME) #NAME,
#define RESOURCE_IMAGE(NAME) #NAME,
#define RESOURCE_SOUND(NAME) #NAME,
const char* const RESOURCE_NAMES[RESOURCE_ID_COUNT] = {
#include "brisklet/resources/ResourceIds.def"
};
#undef RESOURCE_FONT
#undef RESOURCE_IMAGE
#undef RESOURCE_SOUND

#define RESOURCE_FONT(NAME) false,
#define RESOURCE_IMAGE(NAME) false,
#define RESOURCE_SOUND(NAME) true,
// A sound variable holds an int; every other variable holds a pointer.
const bool RESOURCE_IS_SOUND[RESOURCE_ID_COUNT] = {
#include "brisklet/resources/ResourceIds.def"
};
#undef RESOURCE_FONT
#undef RESOURCE_IMAGE
#undef RESOURCE_SOUND

// Sounds are read as int and widened, so the flag must match the variable's real type; reading an
// int variable as a pointer would read past it.
intptr_t VariableContents(int theId)
{
    if (RESOURCE_IS_SOUND[theId])
        return *static_cast<int*>(gResourceVariables[theId]);
    return reinterpret_cast<intptr_t>(*static_cast<void**>(gResourceVariables[theId]));
}
} // namespace

const char* ResourceNameFromId(int theId)
{
    // Only this lookup checks its range. The Get*ById accessors index the table unchecked, so
    // their id must lie in 0 to RESOURCE_ID_COUNT minus one.
    if (theId < 0 || theId >= RESOURCE_ID_COUNT)
        return "";
    return RESOURCE_NAMES[theId];
}

int ResourceIdFromName(const char* theName)
{
    // Filled on the first call. The lookup is exact and case-sensitive, and if two ids shared a
    // name, the later one would win.
    static std::map<std::string, int> aNameMap;
    if (aNameMap.empty())
        for (int anId = 0; anId < RESOURCE_ID_COUNT; ++anId)
            aNameMap[RESOURCE_NAMES[anId]] = anId;
    std::map<std::string, int>::const_iterator anItr = aNameMap.find(theName);
    return anItr == aNameMap.end() ? RESOURCE_ID_COUNT : anItr->second;
}

MemoryImage* GetImageById(int theId)
{
    return *GetImageVariableById(theId);
}

Font* GetFontById(int theId)
{
    return *GetFontVariableById(theId);
}

int GetSoundById(int theId)
{
    return *GetSoundVariableById(theId);
}

// The cast does not check the kind: an id of a font or sound here yields a pointer to the wrong
// type of variable.
MemoryImage** GetImageVariableById(int theId)
{
    return static_cast<MemoryImage**>(gResourceVariables[theId]);
}

Font** GetFontVariableById(int theId)
{
    return static_cast<Font**>(gResourceVariables[theId]);
}

int* GetSoundVariableById(int theId)
{
    return static_cast<int*>(gResourceVariables[theId]);
}

int ResourceIdFromVariable(intptr_t theValue)
{
    static std::map<intptr_t, int> aValueMap;
    // Rebuilt from the current contents of every variable, so it reflects all extractions and
    // replacements made since the last lookup.
    if (gResourceValueMapStale)
    {
        gResourceValueMapStale = false;
        aValueMap.clear();
        // Later ids overwrite earlier ones holding the same value.
        for (int anId = 0; anId < RESOURCE_ID_COUNT; ++anId)
            aValueMap[VariableContents(anId)] = anId;
    }
    std::map<intptr_t, int>::const_iterator anItr = aValueMap.find(theValue);
    return anItr == aValueMap.end() ? RESOURCE_ID_COUNT : anItr->second;
}

int ResourceIdFromImage(MemoryImage* theImage)
{
    return ResourceIdFromVariable(reinterpret_cast<intptr_t>(theImage));
}

int ResourceIdFromFont(Font* theFont)
{
    return ResourceIdFromVariable(reinterpret_cast<intptr_t>(theFont));
}

int ResourceIdFromSound(int theSound)
{
    return ResourceIdFromVariable(theSound);
}

MemoryImage* LoadImageById(ResourceManager* theManager, int theId)
{
    // Stores whatever the manager returns, null included, and then marks the value map for
    // rebuilding.
    MemoryImage* anImage = theManager->LoadImage(ResourceNameFromId(theId)).GetImage();
    *GetImageVariableById(theId) = anImage;
    gResourceValueMapStale = true;
    return anImage;
}

void ReplaceImageById(ResourceManager* theManager, int theId, MemoryImage* theImage)
{
    // The variable is overwritten whether or not the manager knew the name.
    theManager->ReplaceImage(ResourceNameFromId(theId), theImage);
    *GetImageVariableById(theId) = theImage;
    gResourceValueMapStale = true;
}
} // namespace Ovra
