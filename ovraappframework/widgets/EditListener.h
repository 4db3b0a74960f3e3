// What an edit field tells its owner, and the owner's vetoes: an Allow operation that
// returns false makes the field drop the key, the character or the change.
#pragma once

#include <string>

namespace Ovra
{
class EditListener
{
public:
    virtual void EditTextEntered(int, const std::string&) {}
    virtual bool AllowKey(int, int) { return true; }
    virtual bool AllowChar(int, char) { return true; }
    virtual bool AllowText(int, const std::string&) { return true; }

protected:
    ~EditListener() = default;
};
} // namespace Ovra
