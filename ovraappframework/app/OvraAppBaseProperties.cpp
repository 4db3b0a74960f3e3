// Loading properties files into the typed maps, and the resource error report.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/foundation/PropertiesParser.h"
#include "ovraappframework/media/ResourceManager.h"

namespace Ovra
{
bool OvraAppBase::LoadProperties(const std::string& theFilename, bool required, bool checkSig)
{
    // A missing file counts as success when it is not required. A signature or parse failure shows
    // a popup and returns false; the parser, given this app, fills its maps.
    Buffer aBuffer;
    if (!ReadBufferFromFile(theFilename, &aBuffer))
    {
        if (!required)
            return true;
        Popup(GetString("UNABLE_OPEN_PROPERTIES", "Unable to open properties file ") + theFilename);
        return false;
    }

    if (checkSig && !CheckSignature(aBuffer, theFilename))
    {
        Popup(GetString("PROPERTIES_SIG_FAILED", "Signature check failed on ") + theFilename + "'");
        return false;
    }

    PropertiesParser aParser(this);
    if (!aParser.ParsePropertiesBuffer(aBuffer))
    {
        Popup(aParser.GetErrorText());
        return false;
    }
    return true;
}

bool OvraAppBase::LoadDefaultProperties()
{
    return LoadProperties("properties\\default.xml", true, false);
}

void OvraAppBase::LoadResourceManifest()
{
    // If the manifest cannot be parsed, the error is shown and the run ends with code 1.
    if (!mResourceManager->ParseResourcesFile("properties\\resources.xml"))
        ShowResourceError(true);
}

void OvraAppBase::ShowResourceError(bool doExit)
{
    Popup(mResourceManager->GetErrorText());
    // A run that cannot load its resources has failed.
    if (doExit)
        ExitNow(1);
}
} // namespace Ovra
