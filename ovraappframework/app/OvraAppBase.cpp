#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/foundation/Common.h"

namespace Ovra
{
OvraAppBase::OvraAppBase()
{
    SetString("DIALOG_BUTTON_OK", L"OK");
    SetString("DIALOG_BUTTON_CANCEL", L"CANCEL");
    SetString("UPDATE_CHECK_TITLE", L"Update Check");
    SetString("UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ...");
    SetString("UP_TO_DATE_TITLE", L"Up to Date");
    SetString("UP_TO_DATE_BODY", L"There are no updates available for this product at this time.");
    SetString("NEW_VERSION_TITLE", L"New Version");
    SetString("NEW_VERSION_BODY",
              L"There is an update available for this product.  Would you like to visit the "
              L"web site to download it?");
}

OvraAppBase::~OvraAppBase() = default;

bool OvraAppBase::GetBoolean(const std::string& theId) const
{
    auto anItr = mBoolProperties.find(theId);
    OVRA_ASSERT(anItr != mBoolProperties.end());
    return anItr != mBoolProperties.end() ? anItr->second : false;
}

bool OvraAppBase::GetBoolean(const std::string& theId, bool theDefault) const
{
    auto anItr = mBoolProperties.find(theId);
    return anItr != mBoolProperties.end() ? anItr->second : theDefault;
}

int OvraAppBase::GetInteger(const std::string& theId) const
{
    auto anItr = mIntProperties.find(theId);
    OVRA_ASSERT(anItr != mIntProperties.end());
    return anItr != mIntProperties.end() ? anItr->second : 0;
}

int OvraAppBase::GetInteger(const std::string& theId, int theDefault) const
{
    auto anItr = mIntProperties.find(theId);
    return anItr != mIntProperties.end() ? anItr->second : theDefault;
}

double OvraAppBase::GetDouble(const std::string& theId) const
{
    auto anItr = mDoubleProperties.find(theId);
    OVRA_ASSERT(anItr != mDoubleProperties.end());
    return anItr != mDoubleProperties.end() ? anItr->second : 0.0;
}

double OvraAppBase::GetDouble(const std::string& theId, double theDefault) const
{
    auto anItr = mDoubleProperties.find(theId);
    return anItr != mDoubleProperties.end() ? anItr->second : theDefault;
}

std::string OvraAppBase::GetString(const std::string& theId) const
{
    auto anItr = mStringProperties.find(theId);
    OVRA_ASSERT(anItr != mStringProperties.end());
    return anItr != mStringProperties.end() ? WStringToOvraString(anItr->second) : std::string();
}

std::string OvraAppBase::GetString(const std::string& theId, const std::string& theDefault) const
{
    auto anItr = mStringProperties.find(theId);
    return anItr != mStringProperties.end() ? WStringToOvraString(anItr->second) : theDefault;
}

std::vector<std::string> OvraAppBase::GetStringVector(const std::string& theId) const
{
    auto anItr = mStringVectorProperties.find(theId);
    OVRA_ASSERT(anItr != mStringVectorProperties.end());
    return anItr != mStringVectorProperties.end() ? anItr->second : std::vector<std::string>();
}

void OvraAppBase::SetString(const std::string& theId, const std::wstring& theValue)
{
    mStringProperties[theId] = theValue;
}

void OvraAppBase::SetBoolean(const std::string& theId, bool theValue)
{
    mBoolProperties[theId] = theValue;
}

void OvraAppBase::SetInteger(const std::string& theId, int theValue)
{
    mIntProperties[theId] = theValue;
}

void OvraAppBase::SetDouble(const std::string& theId, double theValue)
{
    mDoubleProperties[theId] = theValue;
}
} // namespace Ovra
