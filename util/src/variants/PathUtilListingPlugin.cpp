// PathUtil's folder listings as the plugin family and the device bridge build them: one
// level for narrow paths, the whole tree for wide ones.
#include <sys/stat.h>

#include <deque>
#include <set>
#include <stdexcept>
#include <utility>

#include "FolderEntries.h"
#include "Utf8Codec.h"
#include "util/PathUtil.h"

bool PathUtil::GetAllFilesInPath(const std::string& folder, std::vector<std::string>& out) {
  folder_entries::ListVisibleEntries(folder, out);
  return true;
}

bool PathUtil::GetAllFilesInPath(const std::wstring& folder, std::vector<std::wstring>& out) {
  out.clear();
  // Breadth first. Each folder is read once, identified by device and inode, so a
  // symbolic link back up the tree cannot make the walk go round for ever.
  std::set<std::pair<dev_t, ino_t>> seen;
  std::deque<std::string> pending{utf8_codec::Encode(folder)};
  while (!pending.empty()) {
    std::string current = std::move(pending.front());
    pending.pop_front();
    struct stat info;
    if (::stat(current.c_str(), &info) != 0 || !seen.emplace(info.st_dev, info.st_ino).second) continue;
    if (current.empty() || current.back() != '/') current.push_back('/');
    folder_entries::ForEachEntry(current, [&](const std::string& name) {
      if (name == "." || name == "..") return;
      const std::string path = current + name;
      struct stat entryInfo;
      if (::stat(path.c_str(), &entryInfo) == 0 && S_ISDIR(entryInfo.st_mode)) {
        pending.push_back(path);
        return;
      }
      try {
        out.push_back(utf8_codec::Decode(path));
      } catch (const std::range_error&) {
        // A name that is not UTF-8 has no wide form; leave it out rather than lose the
        // whole listing over it.
      }
    });
  }
  return true;
}
