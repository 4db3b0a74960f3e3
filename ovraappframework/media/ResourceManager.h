// Resource groups loaded by name from the XML resource manifest, resources looked up by
// string id. The application makes one for itself and deletes it at the end of the run.
// So far only its life with the application: the manifest and the groups come later.
#pragma once

#include <string>

namespace Ovra
{
class OvraAppBase;

class ResourceManager
{
public:
    OvraAppBase* mApp;
    std::string mError;

    explicit ResourceManager(OvraAppBase* theApp);
    virtual ~ResourceManager();

    // The last failure's text; empty while nothing failed.
    std::string GetErrorText() const { return mError; }
};
} // namespace Ovra
