// PathUtil as the plugin family, the device bridge and the canvas build it: failures
// throw, writes expand a leading "~", and the home folder, list joins, existence tests,
// appends and tolerant deletes are there.
#include <sys/stat.h>

#include <cerrno>
#include <initializer_list>

#include "Utf8Codec.h"
#include "WholeFiles.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "util/CommonError.h"
#include "util/PathUtil.h"

using whole_files::ErrorNumber;

namespace {

// Turns the error numbers that whole_files returns into the exception this build reports failures
// with; callers pass only a non-zero number.
[[noreturn]] void ThrowFileError(ErrorNumber error) {
  // common_throw_error describes the errno current at the call.
  errno = error;
  common_throw_error(kCommonStatusExceptionThrown, "", "");
}

// "~" and "~/..." name the home folder; any other text is taken as it is.
std::string ExpandTilde(const std::string& path) {
  // A "~" followed by anything but "/" is an ordinary name here, so "~bob/x" stays as it is.
  if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) return path;
  const std::string home = platform::HomeFolder();
  // Only the "~" is cut, so the slash after it joins the two parts: with the home folder
  // "/home/u", "~/a" becomes "/home/u/a" and "~" alone becomes "/home/u". With no home folder
  // known, the path keeps its "~".
  return home.empty() ? path : home + path.substr(1);
}

// One body serves narrow and wide text; Char(...) gives the slash in the list's own character
// type.
template <typename Text>
Text CombineList(const std::initializer_list<Text>& parts) {
  using Char = typename Text::value_type;
  // What is thrown is a plain string literal, so a handler for std::exception does not catch it.
  if (parts.size() < 2) throw "CombinePath from list requires 2 or more paths";
  Text joined;
  for (const Text& part : parts) {
    joined += part;
    // An empty part adds no slash, and a part that already ends in one gets no second: {"a/", "",
    // "b"} builds "a/b/", and the pop below leaves "a/b".
    if (!part.empty() && part.back() != Char('/')) joined.push_back(Char('/'));
  }
  if (!joined.empty()) joined.pop_back();
  return joined;
}

}  // namespace

// On failure the caller's text is still overwritten, with the empty string.
bool PathUtil::GetUserFolder(std::string& out) {
  out = platform::HomeFolder();
  return !out.empty();
}

bool PathUtil::GetUserFolder(std::wstring& out) {
  out = utf8_codec::Decode(platform::HomeFolder());
  return !out.empty();
}

void PathUtil::GetRunningAppPath(std::wstring& out) { out = utf8_codec::Decode(platform::ExecutablePath()); }

std::string PathUtil::CombinePath(const std::initializer_list<std::string>& parts) { return CombineList(parts); }
std::wstring PathUtil::CombinePath(const std::initializer_list<std::wstring>& parts) { return CombineList(parts); }

// stat follows symbolic links, so a link whose target is gone counts as missing, and so does a
// path that cannot be looked up, for example for want of permission.
bool PathUtil::Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

bool PathUtil::Exists(const std::wstring& path) { return Exists(utf8_codec::Encode(path)); }

// A failure leaves by exception, so a normal return is true in this build.
bool PathUtil::ReadFileContents(const std::string& path, std::string& out) {
  if (const ErrorNumber error = whole_files::ReadWholeFile(path, out)) ThrowFileError(error);
  return true;
}

bool PathUtil::ReadFileContents(const std::string& path, std::vector<unsigned char>& out) {
  if (const ErrorNumber error = whole_files::ReadWholeFile(path, out)) ThrowFileError(error);
  return true;
}

bool PathUtil::WriteFileContents(const std::string& path, const std::string& data) {
  if (const ErrorNumber error = whole_files::WriteWholeFile(ExpandTilde(path), data.data(), data.size())) {
    ThrowFileError(error);
  }
  return true;
}

bool PathUtil::WriteFileContents(const std::string& path, const std::vector<unsigned char>& data) {
  // The writer takes char pointers; viewing the bytes as char changes none of them, and the length
  // is passed separately, so zero bytes are kept.
  const auto* bytes = reinterpret_cast<const char*>(data.data());
  if (const ErrorNumber error = whole_files::WriteWholeFile(ExpandTilde(path), bytes, data.size())) {
    ThrowFileError(error);
  }
  return true;
}

bool PathUtil::AppendFileContents(const std::string& path, const std::string& data) {
  if (!Exists(path)) {
    // Created whole or not at all; when another writer created it first, the text is
    // appended to theirs instead of replacing it.
    const ErrorNumber error = whole_files::CreateWholeFile(ExpandTilde(path), data.data(), data.size());
    if (error == 0) return true;
    // EEXIST alone goes on to the append below; any other failure to create the file is final.
    if (error != EEXIST) ThrowFileError(error);
  }
  // This throws directly rather than through ThrowFileError because it carries its own message, so
  // it has to set errno itself first.
  if (const ErrorNumber error = whole_files::AppendWhole(path, data.data(), data.size())) {
    errno = error;
    common_throw_error(kCommonStatusExceptionThrown, "Unable to append to file", "");
  }
  return true;
}

bool PathUtil::CreateFolder(const std::string& path) { return whole_files::CreateFolderTree(path); }

bool PathUtil::_DeleteFile(const std::string& path, bool failIfMissing) {
  if (const ErrorNumber error = whole_files::DeleteItem(path, failIfMissing)) ThrowFileError(error);
  return true;
}

bool PathUtil::TryDeleteFile(const std::string& path, bool failIfMissing, unsigned int& /*errorCode*/) {
  return _DeleteFile(path, failIfMissing);
}

bool PathUtil::TryDeleteFile(const std::wstring& path, bool failIfMissing, unsigned int& errorCode) {
  return TryDeleteFile(utf8_codec::Encode(path), failIfMissing, errorCode);
}
