// The file a crashed process hands to the reporter program: the report, the settings of the
// report windows and the application's form fields.
//
// Layout: records in a fixed order, each "name length\n", then length bytes, then "\n".
// Names, in order: title, report, clipboard, product, version, host, allowsubmit, hasapp,
// hasattachment, attachment; then any number of pairs "fieldname", "fieldvalue". Lengths
// are decimal digits only; flags are "0" or "1".
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Ovra
{
struct CrashHandOver
{
    std::string mTitle;
    std::string mReport;
    std::string mClipboardText;
    std::string mProductName;
    std::string mProductVersion;
    std::string mSubmitHost;
    bool mAllowSubmit = true;
    bool mHasApp = false;
    bool mHasAttachment = false;
    std::string mAttachmentPath;
    std::vector<std::pair<std::string, std::string>> mFields;
};

std::string WriteCrashHandOver(const CrashHandOver& theHandOver);
// False when any record is missing, out of order, malformed or runs past the end.
bool ParseCrashHandOver(const std::string& theBytes, CrashHandOver* theHandOver);
} // namespace Ovra
