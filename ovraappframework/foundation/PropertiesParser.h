// Reads a properties document into the application's property maps.
// Depends on the XML parser, the bit buffer (UTF-8 text) and the application object.
//
// Format (read with the XML parser's dialect): any number of top-level <Properties>
// elements holding <String id=...>, <Boolean>, <Integer>, <Double> (one text each) and
// <StringArray id=...> of <String> texts. Booleans are 1/YES/ON/TRUE or 0/NO/OFF/FALSE in
// any case; integers may be hexadecimal after "0x". A later String, Boolean, Integer or
// Double of the same id wins; a later StringArray of the same id is ignored.
// The parse stops at the first error; values stored before it stay.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Ovra
{
class Buffer;
class OvraAppBase;
class XMLParser;

class PropertiesParser
{
public:
    OvraAppBase* mApp;
    std::unique_ptr<XMLParser> mXMLParser; // lives for one parse
    std::string mError;
    bool mHasFailed;

public:
    explicit PropertiesParser(OvraAppBase* theApp);
    virtual ~PropertiesParser();
    PropertiesParser(const PropertiesParser&) = delete;
    PropertiesParser& operator=(const PropertiesParser&) = delete;

    // The buffer holds UTF-8 text (a leading byte-order mark is skipped).
    bool ParsePropertiesBuffer(const Buffer& theBuffer);
    bool ParsePropertiesFile(const std::string& theFileName);
    // The first failure, with " on Line %d" and, for files, " in File '%s'".
    std::string GetErrorText() const { return mError; }

protected:
    bool DoParseProperties();
    bool ParseProperties();
    bool ParseStringArray(std::vector<std::string>* theStringVector);
    bool ParseSingleElement(std::string* theString);
    void Fail(const std::string& theErrorText);
};
} // namespace Ovra
