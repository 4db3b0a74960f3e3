// Resource groups loaded by name from the XML resource manifest, resources looked up by
// string id. The application makes one for itself and deletes it at the end of the run.
// So far only its life with the application: the manifest and the groups come later.
#pragma once

namespace Ovra
{
class OvraAppBase;

class ResourceManager
{
public:
    OvraAppBase* mApp;

    explicit ResourceManager(OvraAppBase* theApp);
    virtual ~ResourceManager();
};
} // namespace Ovra
