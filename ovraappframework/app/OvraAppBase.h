// The application object. So far only its typed properties: five maps keyed by id
// (exact case), filled by the properties parser and read by id with or without a default.
// The string map is also the string table of every text the framework shows.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Ovra
{
class OvraAppBase
{
public:
    // Strings are kept wide and handed out narrow.
    std::map<std::string, std::wstring> mStringProperties;
    std::map<std::string, bool> mBoolProperties;
    std::map<std::string, int> mIntProperties;
    std::map<std::string, double> mDoubleProperties;
    std::map<std::string, std::vector<std::string>> mStringVectorProperties;

public:
    OvraAppBase();
    virtual ~OvraAppBase();

    // The forms without a default raise a debug assertion for a missing id.
    bool GetBoolean(const std::string& theId) const;
    bool GetBoolean(const std::string& theId, bool theDefault) const;
    int GetInteger(const std::string& theId) const;
    int GetInteger(const std::string& theId, int theDefault) const;
    double GetDouble(const std::string& theId) const;
    double GetDouble(const std::string& theId, double theDefault) const;
    std::string GetString(const std::string& theId) const;
    std::string GetString(const std::string& theId, const std::string& theDefault) const;
    std::vector<std::string> GetStringVector(const std::string& theId) const;

    // Insert, or overwrite the value of an id that exists.
    void SetString(const std::string& theId, const std::wstring& theValue);
    void SetBoolean(const std::string& theId, bool theValue);
    void SetInteger(const std::string& theId, int theValue);
    void SetDouble(const std::string& theId, double theValue);
};
} // namespace Ovra
