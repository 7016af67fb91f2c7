// Name and relative-path checks of the local store.
#include "PathChecks.h"

#include <algorithm>
#include <charconv>

#include "util/CommonError.h"
#include "util/PathUtil.h"

namespace path_checks {

void RequireUserRelativePath(const std::string& path, const std::string& what) {
  if (path.find('\0') != std::string::npos) {
    common_throw_error(kCommonStatusInvalidParameter, "Invalid " + what + ": it contains a NUL character", "");
  }
  size_t start = 0;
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

void RequireSingleComponent(const std::string& name, const std::string& what) {
  if (!PathUtil::IsSafePathComponent(name)) {
    common_throw_error(kCommonStatusInvalidParameter, "Invalid " + what + ": it must be a single path component",
                       "");
  }
}

std::vector<std::string> ListEntryNames(const std::string& folder) {
  std::vector<std::string> paths;
  PathUtil::GetAllFilesInPath(folder, paths);
  std::vector<std::string> names;
  const std::string prefix = folder + "/";
  for (const std::string& path : paths) {
    if (path.compare(0, prefix.size(), prefix) == 0) names.push_back(path.substr(prefix.size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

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
