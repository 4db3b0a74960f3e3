#include "ovraappframework/media/ResourceManager.h"

namespace Ovra
{
ResourceManager::ResourceManager(OvraAppBase* theApp) : mApp(theApp)
{
}

ResourceManager::~ResourceManager() = default;
} // namespace Ovra
