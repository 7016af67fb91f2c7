// PathUtil: well-known folders, path texts, path-component checks and process facts.
#include "util/PathUtil.h"

#include <cstdlib>

#include "Utf8Codec.h"
#include "platform/Folders.h"
#include "platform/Process.h"

namespace {

// The output is overwritten even on failure: an empty folder text is the sign that the platform
// gave no folder, and the caller then holds an empty string.
bool AnswerFolder(const std::string& folder, std::string& out) {
  out = folder;
  return !out.empty();
}

bool AnswerFolder(const std::string& folder, std::wstring& out) {
  out = utf8_codec::Decode(folder);
  return !out.empty();
}

// Puts one slash at the joint: "/a" and "//b" give "/a/b", and "a" and "/" give "a/". An absolute
// second part does not replace the first. With an empty first part the leading slashes of the
// second are dropped, so "/b" becomes "b".
template <typename Text>
Text CombineTwo(const Text& first, const Text& second) {
  using Char = typename Text::value_type;
  Text joined = first;
  if (!joined.empty() && joined.back() != Char('/')) joined.push_back(Char('/'));
  const size_t firstKept = second.find_first_not_of(Char('/'));
  if (firstKept != Text::npos) joined.append(second, firstKept, Text::npos);
  return joined;
}

// The separator itself is cut off too, so "/a/b" gives "/a", while "/b" gives an empty text, just
// as a bare "b" does.
template <typename Text>
Text FolderOf(const Text& path) {
  using Char = typename Text::value_type;
  // find_last_of takes this as a zero-terminated set, so the closing zero must stay.
  const Char separators[] = {Char('/'), Char('\\'), Char(0)};
  const size_t last = path.find_last_of(separators);
  return last == Text::npos ? Text() : path.substr(0, last);
}

// The parameter is unsigned so that the bytes of UTF-8 names from 0x80 up pass; as negative chars
// they would compare below 0x20.
bool IsUnsafeCharacter(unsigned char c) { return c < 0x20 || c == 0x7F || c == '/' || c == '\\'; }

}  // namespace

bool PathUtil::GetAppDataFolder(std::string& out) { return AnswerFolder(platform::ApplicationSupportFolder(), out); }
bool PathUtil::GetAppDataFolder(std::wstring& out) { return AnswerFolder(platform::ApplicationSupportFolder(), out); }
bool PathUtil::GetUserDesktopFolder(std::string& out) { return AnswerFolder(platform::DesktopFolder(), out); }
bool PathUtil::GetUserDesktopFolder(std::wstring& out) { return AnswerFolder(platform::DesktopFolder(), out); }
bool PathUtil::GetAppApplicationFolder(std::string& out) { return AnswerFolder(platform::ApplicationsFolder(), out); }

// The variable's text is handed on as it stands, with or without a trailing slash; CombinePath
// copes with both.
bool PathUtil::GetTempFolder(std::string& out) {
  const char* folder = std::getenv("TMPDIR");
  out = folder ? folder : "/tmp";
  return true;
}

void PathUtil::GetRunningAppPath(std::string& out) { out = platform::ExecutablePath(); }

std::string PathUtil::CombinePath(const std::string& first, const std::string& second) {
  return CombineTwo(first, second);
}
std::wstring PathUtil::CombinePath(const std::wstring& first, const std::wstring& second) {
  return CombineTwo(first, second);
}

std::string PathUtil::GetFolderFromFilePath(const std::string& path) { return FolderOf(path); }
std::wstring PathUtil::GetFolderFromFilePath(const std::wstring& path) { return FolderOf(path); }

bool PathUtil::IsSafePathComponent(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (IsUnsafeCharacter(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Replaces byte for byte, so the length stays and the result passes IsSafePathComponent: "../x"
// becomes ".._x". Different names can meet in one result, as "a/b" and "a_b" do.
std::string PathUtil::SanitizePathComponent(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return "_";
  std::string safe = name;
  for (char& c : safe) {
    if (IsUnsafeCharacter(static_cast<unsigned char>(c))) c = '_';
  }
  return safe;
}

int ProcessInfo_GetProcessID() { return static_cast<int>(platform::CurrentProcessId()); }
std::string ProcessInfo_GetProcessRunPath() { return platform::ExecutablePath(); }
