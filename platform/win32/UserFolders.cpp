/*
 * Finds the per-user data and config folders from the environment. The first of these that applies
 * is taken: OVRA_HOME with a fixed subfolder, then an absolute XDG variable, then a folder under
 * the home directory. Trailing slashes are removed from each result, though a lone "/" stays.
 */
#include "platform/win32/UserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform
{
namespace
{
std::string Environment(const char* theName)
{
    const char* aValue = std::getenv(theName);
    return aValue ? std::string(aValue) : std::string();
}

std::string HomeFolder()
{
    // HOME wins. The password entry is consulted only when HOME is unset or empty.
    std::string aHome = Environment("HOME");
    if (aHome.empty())
    {
        if (const passwd* anEntry = getpwuid(getuid()))
            aHome = anEntry->pw_dir ? anEntry->pw_dir : "";
    }
    return aHome;
}

std::string WithoutTrailingSlash(std::string thePath)
{
    // The first character is always kept, so "/" stays "/" and "/a//" becomes "/a".
    while (thePath.size() > 1 && thePath.back() == '/')
        thePath.pop_back();
    return thePath;
}

std::string UserFolder(const char* theOvraSub, const char* theXdgName, const char* theHomeSub)
{
    std::string anOvraHome = Environment("OVRA_HOME");
    if (!anOvraHome.empty())
        return WithoutTrailingSlash(anOvraHome) + "/" + theOvraSub;
    // A relative XDG value is invalid by the XDG rules and is ignored.
    std::string anXdg = Environment(theXdgName);
    if (!anXdg.empty() && anXdg[0] == '/')
        return WithoutTrailingSlash(anXdg);
    // With no home found at all, HomeFolder is empty and this gives "/.config" or "/.local/share".
    return WithoutTrailingSlash(HomeFolder()) + "/" + theHomeSub;
}
} // namespace

std::string GetUserDataFolder()
{
    return UserFolder("data", "XDG_DATA_HOME", ".local/share");
}

std::string GetUserConfigFolder()
{
    return UserFolder("config", "XDG_CONFIG_HOME", ".config");
}
} // namespace platform
