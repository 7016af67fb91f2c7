// Well-known folders under the XDG base-directory and user-dirs conventions.
#include "platform/Folders.h"

#include <cstdlib>
#include <fstream>

namespace platform {
namespace {

// Works out per-user folders from environment variables and, for the desktop, from user-dirs.dirs.
// An unset variable reads the same as an empty one, and an empty result means that no folder could
// be determined, so callers must test for it before appending to it. Paths are only composed here;
// nothing checks that they exist or creates them.
std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Reads XDG_DESKTOP_DIR="$HOME/Somewhere" from user-dirs.dirs; empty when absent.
std::string DesktopFromUserDirs(const std::string& home) {
  std::string configHome = EnvironmentValue("XDG_CONFIG_HOME");
  if (configHome.empty()) configHome = home + "/.config";
  std::ifstream file(configHome + "/user-dirs.dirs");
  const std::string key = "XDG_DESKTOP_DIR=";
  for (std::string line; std::getline(file, line);) {
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // The 5 is the length of "$HOME": with home "/home/u", "$HOME/Work" becomes "/home/u/Work".
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    // The convention says a desktop equal to the home folder means "no desktop".
    if (value.empty() || value == home || value == home + "/") return {};
    return value;
  }
  return {};
}

}  // namespace

std::string HomeFolder() { return EnvironmentValue("HOME"); }

std::string ApplicationSupportFolder() {
  const std::string dataHome = EnvironmentValue("XDG_DATA_HOME");
  // Returned before HOME is looked at, so this works even where HOME is unset.
  if (!dataHome.empty()) return dataHome;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.local/share";
}

std::string ApplicationsFolder() {
  const std::string dataHome = ApplicationSupportFolder();
  return dataHome.empty() ? std::string() : dataHome + "/applications";
}

std::string DesktopFolder() {
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  const std::string fromUserDirs = DesktopFromUserDirs(home);
  return fromUserDirs.empty() ? home + "/Desktop" : fromUserDirs;
}

}  // namespace platform
