// The game's resources by number: one id, one name and one global variable per resource,
// the lookups between them, and the extraction of a loaded group into the variables.
// The list itself lives in ResourceIds.def.
#pragma once

#include <cstdint>

namespace Ovra
{
class Font;
class MemoryImage;
class ResourceManager;

enum ResourceId
{
#define RESOURCE_FONT(NAME) NAME##_ID,
#define RESOURCE_IMAGE(NAME) NAME##_ID,
#define RESOURCE_SOUND(NAME) NAME##_ID,
#include "brisklet/resources/ResourceIds.def"
#undef RESOURCE_FONT
#undef RESOURCE_IMAGE
#undef RESOURCE_SOUND
    RESOURCE_ID_COUNT
};

#define RESOURCE_FONT(NAME) extern Font* NAME;
#define RESOURCE_IMAGE(NAME) extern MemoryImage* NAME;
#define RESOURCE_SOUND(NAME) extern int NAME;
#include "brisklet/resources/ResourceIds.def"
#undef RESOURCE_FONT
#undef RESOURCE_IMAGE
#undef RESOURCE_SOUND

// Entry n is the address of the variable of id n.
extern void* const gResourceVariables[RESOURCE_ID_COUNT];
// Set by every extraction and by the operations that store one image; the next lookup by
// value rebuilds its map.
extern bool gResourceValueMapStale;

// Empties every variable: its resources go with the manager that held them.
void ClearResourceVariables();

// The name of an id 0-556; "" for any other value.
const char* ResourceNameFromId(int theId);
// The id of exactly that name; RESOURCE_ID_COUNT when there is none.
int ResourceIdFromName(const char* theName);

MemoryImage* GetImageById(int theId);
Font* GetFontById(int theId);
int GetSoundById(int theId);
MemoryImage** GetImageVariableById(int theId);
Font** GetFontVariableById(int theId);
int* GetSoundVariableById(int theId);

// The id whose variable holds the value (the highest such id); RESOURCE_ID_COUNT when none.
// Keyed on the whole pointer, or on the sound id widened.
int ResourceIdFromVariable(intptr_t theValue);
int ResourceIdFromImage(MemoryImage* theImage);
int ResourceIdFromFont(Font* theFont);
int ResourceIdFromSound(int theSound);

// Loads the id's image through the manager on demand and stores it (null on failure).
MemoryImage* LoadImageById(ResourceManager* theManager, int theId);
// The manager takes the image for the id's record (when it knows the id; otherwise the image
// stays the caller's); the variable takes it whatever the manager answered.
void ReplaceImageById(ResourceManager* theManager, int theId, MemoryImage* theImage);

// Each fetches its group's resources from the manager, in byte order of their names, into
// their variables; false at the first one the manager cannot give.
bool ExtractGameResources(ResourceManager* theManager);
bool ExtractInitResources(ResourceManager* theManager);
bool ExtractMenuResources(ResourceManager* theManager);
bool ExtractTitleScreenResources(ResourceManager* theManager);
// The extraction of "Game", "Init", "Menu" or "TitleScreen" (case counts); false otherwise.
bool ExtractResourceGroup(ResourceManager* theManager, const char* theGroup);
} // namespace Ovra
