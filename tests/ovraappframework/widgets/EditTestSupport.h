// An edit listener for the edit field's tests: it logs every call and can refuse one key,
// every character or every text.
#pragma once

#include "ovraappframework/widgets/EditListener.h"

#include <string>
#include <vector>

namespace ovratest
{
class EditLog : public Ovra::EditListener
{
public:
    std::vector<std::string> mCalls;
    int mRefusedKey = -1;
    bool mRefuseChars = false;
    bool mRefuseTexts = false;

    void EditTextEntered(int theId, const std::string& theText) override
    {
        mCalls.push_back("EditTextEntered(" + std::to_string(theId) + "," + theText + ")");
    }
    bool AllowKey(int theId, int theKey) override
    {
        mCalls.push_back("AllowKey(" + std::to_string(theId) + "," + std::to_string(theKey) + ")");
        return theKey != mRefusedKey;
    }
    bool AllowChar(int theId, char theChar) override
    {
        mCalls.push_back("AllowChar(" + std::to_string(theId) + "," +
                         std::to_string(static_cast<unsigned char>(theChar)) + ")");
        return !mRefuseChars;
    }
    bool AllowText(int theId, const std::string& theText) override
    {
        mCalls.push_back("AllowText(" + std::to_string(theId) + "," + theText + ")");
        return !mRefuseTexts;
    }

    // The calls whose text begins with thePrefix.
    std::vector<std::string> Of(const std::string& thePrefix) const
    {
        std::vector<std::string> aCalls;
        for (const std::string& aCall : mCalls)
            if (aCall.rfind(thePrefix, 0) == 0)
                aCalls.push_back(aCall);
        return aCalls;
    }
};
} // namespace ovratest
