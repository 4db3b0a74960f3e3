// The per-user folders: data (the application-data folder) and config (the settings
// store and lock files). With OVRA_HOME set both live under it, so tests never touch
// the real home.
#pragma once

#include <string>

namespace platform
{
// $OVRA_HOME/data, else $XDG_DATA_HOME, else ~/.local/share; no trailing '/'.
std::string GetUserDataFolder();
// $OVRA_HOME/config, else $XDG_CONFIG_HOME, else ~/.config; no trailing '/'.
std::string GetUserConfigFolder();
} // namespace platform
