// Name and relative-path checks of the local store.
#include "PathChecks.h"

#include <algorithm>
#include <charconv>

#include "LocalDataNames.h"
#include "util/CommonError.h"
#include "util/PathUtil.h"
#include "util/StringUtil.h"

namespace path_checks {

// Only "/" separates components here, and each is compared whole, so "a/../b" is refused at its
// second component while "a..b" passes. An empty path counts as one empty component and passes.
void RequireUserRelativePath(const std::string& path, const std::string& what) {
  if (path.find('\0') != std::string::npos) {
    common_throw_error(kCommonStatusInvalidParameter, "Invalid " + what + ": it contains a NUL character", "");
  }
  size_t start = 0;
  // The bound includes path.size() so that a trailing "/" still yields its last, empty component:
  // "a/" puts start at 2, equal to the size, where find and compare are still valid.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    if (path.compare(start, end - start, "..") == 0) {
      common_throw_error(kCommonStatusInvalidParameter, "Invalid " + what + ": a \"..\" component is not allowed", "");
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
}

// ".." is already refused by the first check, so only the two spellings of a folder remain: "a/b/"
// leaves an empty last component and "a/." leaves ".". Folders before the name are allowed, as in
// "a/b.txt".
void RequireFileName(const std::string& name, const std::string& what) {
  RequireUserRelativePath(name, what);
  const size_t slash = name.rfind('/');
  const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  if (last.empty() || last == ".") {
    common_throw_error(kCommonStatusInvalidParameter, "Invalid " + what + ": it names a folder, not a file", "");
  }
}

namespace {

// The components of a user-relative path as the file system resolves them: empty
// components (doubled or leading "/") and "." name nothing.
std::vector<std::string> ResolvedComponents(const std::string& path) {
  std::vector<std::string> components;
  StringUtil::Split(path, "/", true, components);
  // Without this, "./" in front of a name would shift the components by one and slip past the
  // position tests in RequireNotStoreOwned.
  components.erase(std::remove(components.begin(), components.end(), "."), components.end());
  return components;
}

// The prefix comparison comes first because it fails for a name shorter than the database's, which
// keeps the index after it in range. If the database were called "x.db", "x.db" and "x.db-wal"
// would match but "x.db2" would not.
bool IsDatabaseFile(const std::string& name) {
  const std::string& database = Files::DefaultDatabaseFilename;
  // The library names its companions after the database: "-journal", "-wal", "-shm".
  return name.compare(0, database.size(), database) == 0 &&
         (name.size() == database.size() || name[database.size()] == '-');
}

}  // namespace

void RequireNotStoreOwned(const std::string& path, const std::string& what) {
  RequireUserRelativePath(path, what);
  const std::vector<std::string> components = ResolvedComponents(path);
  // Ownership depends on position: the database and staging names count only as the first
  // component, whatever follows them, and the packet only as the second one under its folder. That
  // folder itself, or an empty path, is not owned.
  const bool owned =
      !components.empty() && (IsDatabaseFile(components[0]) || components[0] == Files::StagingDirectoryName ||
                              (components.size() >= 2 && components[0] == Files::UserSession::DirectoryName &&
                               components[1] == Files::UserSession::UserPacketFileName));
  if (owned) {
    common_throw_error(kCommonStatusInvalidParameter,
                       "Invalid " + what + ": it names a file the store keeps for itself", "");
  }
}

void RequireSingleComponent(const std::string& name, const std::string& what) {
  if (!PathUtil::IsSafePathComponent(name)) {
    common_throw_error(kCommonStatusInvalidParameter, "Invalid " + what + ": it must be a single path component", "");
  }
}

std::vector<std::string> ListEntryNames(const std::string& folder) {
  std::vector<std::string> paths;
  PathUtil::GetAllFilesInPath(folder, paths);
  std::vector<std::string> names;
  const std::string prefix = folder + "/";
  for (const std::string& path : paths) {
    // Cutting the prefix turns "u/c/12" into "12" for the folder "u/c"; a path without the prefix
    // is left out rather than cut in the wrong place.
    if (path.compare(0, prefix.size(), prefix) == 0) names.push_back(path.substr(prefix.size()));
  }
  // The order is by bytes, not by number, so "10" comes before "9".
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// Empty text, a leading space or "+", trailing characters as in "12a", and values out of range for
// Number all fail in from_chars. Printing the value back then catches the rest: "007" parses to 7,
// prints as "7" and is refused. `out` is written only on success.
template <typename Number>
bool ParseCanonical(const std::string& text, Number& out) {
  Number value{};
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return false;
  // "007" or "-0" would name the same number as another folder.
  if (std::to_string(value) != text) return false;
  out = value;
  return true;
}

}  // namespace

bool ParseCanonicalUInt32(const std::string& text, uint32_t& out) { return ParseCanonical(text, out); }
bool ParseCanonicalInt32(const std::string& text, int32_t& out) { return ParseCanonical(text, out); }

}  // namespace path_checks
