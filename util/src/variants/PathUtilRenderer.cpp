// PathUtil as the image renderer's older build has it: failures answer false, paths are
// taken as given, the executable path widens byte by byte, and JSON files read and
// write whole.
#include <json/reader.h>
#include <json/value.h>

#include <memory>

#include "WholeFiles.h"
#include "platform/Process.h"
#include "util/PathUtil.h"
#include "util/StringUtil.h"

void PathUtil::GetRunningAppPath(std::wstring& out) {
  // This build has always widened the path byte by byte.
  out = StringUtil::NarrowToWide(platform::ExecutablePath());
}

bool PathUtil::ReadFileContents(const std::string& path, std::string& out) {
  return whole_files::ReadWholeFile(path, out) == 0;
}

bool PathUtil::ReadFileContents(const std::string& path, std::vector<unsigned char>& out) {
  return whole_files::ReadWholeFile(path, out) == 0;
}

bool PathUtil::WriteFileContents(const std::string& path, const std::string& data) {
  return whole_files::WriteWholeFile(path, data.data(), data.size()) == 0;
}

bool PathUtil::WriteFileContents(const std::string& path, const std::vector<unsigned char>& data) {
  return whole_files::WriteWholeFile(path, reinterpret_cast<const char*>(data.data()), data.size()) == 0;
}

bool PathUtil::ReadFileContents(const std::string& path, Json::Value& out) {
  std::string text;
  if (!ReadFileContents(path, text)) return false;
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  return reader->parse(text.data(), text.data() + text.size(), &out, nullptr);
}

bool PathUtil::WriteFileContents(const std::string& path, const Json::Value& value) {
  std::string text;
  StringUtil::FromJson(value, text);
  return WriteFileContents(path, text);
}

bool PathUtil::CreateFolder(const std::string& path) { return whole_files::CreateFolderTree(path); }

bool PathUtil::_DeleteFile(const std::string& path, bool failIfMissing) {
  return whole_files::DeleteItem(path, failIfMissing) == 0;
}
