// The entries directly inside a folder, for PathUtil's listings.
#pragma once

#include <dirent.h>

#include <string>
#include <vector>

namespace folder_entries {

// Calls `visit` with each entry's name, "." and ".." included, in the order the system
// reads them; nothing for a folder that cannot be read.
template <typename Visit>
inline void ForEachEntry(const std::string& folder, Visit visit) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing)) visit(std::string(entry->d_name));
  ::closedir(listing);
}

// Clears `out`, then adds folder + "/" + name for each entry not beginning with ".".
inline void ListVisibleEntries(const std::string& folder, std::vector<std::string>& out) {
  out.clear();
  ForEachEntry(folder, [&](const std::string& name) {
    if (name[0] != '.') out.push_back(folder + "/" + name);
  });
}

}  // namespace folder_entries
