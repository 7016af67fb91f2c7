// The user's well-known folders, as the desktop platform's search-path call gives them.
#pragma once

#include <string>

namespace platform {

// Per-user application data: ${XDG_DATA_HOME:-$HOME/.local/share}. Empty when neither
// variable is set.
std::string ApplicationSupportFolder();

// The user's desktop: XDG_DESKTOP_DIR from user-dirs.dirs when it names one, else
// $HOME/Desktop. Empty when HOME is not set.
std::string DesktopFolder();

// Where the user's own applications are registered: the "applications" folder of the
// per-user application data. Empty when neither variable is set.
std::string ApplicationsFolder();

// The user's home folder ($HOME), or empty.
std::string HomeFolder();

}  // namespace platform
