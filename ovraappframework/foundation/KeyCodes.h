// Names of the Windows virtual-key codes, for settings and developer keys: the named keys
// come from a fixed table; letters, digits and punctuation keys are named by their character.
#pragma once

#include <string>

namespace Ovra
{
// 0 for a name that is too long or unknown.
int GetKeyCodeFromName(const std::string& theKeyName);
// "UNKNOWN" for a code without a name; the first name where several share a code.
std::string GetKeyNameFromCode(int theKeyCode);
} // namespace Ovra
