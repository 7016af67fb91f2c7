// Folders, path texts and whole-file operations for every util-based program.
//
// Narrow paths are UTF-8 std::string, wide paths UTF-32 std::wstring; the wide forms
// convert with StringUtil and behave as the narrow ones. Nothing is kept open between
// calls. Reading, writing, appending and deleting throw CommonError* status 5 with
// the system's description of the failure (the renderer's build answers false
// instead); lookups, queries, folder creation and unzipping answer through their
// result. Every build declares every function; one that only some families' builds
// have says so, and the others do not define it.
#pragma once

#include <sys/stat.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace Json {
class Value;
}

class PathUtil {
 public:
  PathUtil() {}
  ~PathUtil() {}

  // Folder lookups: true with the folder in `out`; false with `out` empty when the
  // environment names no such folder. Nothing is appended to the folder.
  static bool GetAppDataFolder(std::string& out);
  static bool GetAppDataFolder(std::wstring& out);
  static bool GetUserDesktopFolder(std::string& out);
  static bool GetUserDesktopFolder(std::wstring& out);
  static bool GetAppApplicationFolder(std::string& out);
  // Every build but the renderer's.
  static bool GetUserFolder(std::string& out);
  static bool GetUserFolder(std::wstring& out);
  // $TMPDIR unchanged, or "/tmp" when it is not set.
  static bool GetTempFolder(std::string& out);
  // The running executable's full path; empty when the system does not tell it.
  static void GetRunningAppPath(std::string& out);
  static void GetRunningAppPath(std::wstring& out);

  // `first`, one "/" unless `first` is empty or already ends with one, then `second`
  // without its leading slashes. Nothing else is normalised.
  static std::string CombinePath(const std::string& first, const std::string& second);
  static std::wstring CombinePath(const std::wstring& first, const std::wstring& second);
  // Every build but the renderer's: each part followed by "/" unless empty or ending
  // with one, then the last character dropped. Throws the C string "CombinePath from
  // list requires 2 or more paths" for fewer than two parts.
  static std::string CombinePath(const std::initializer_list<std::string>& parts);
  static std::wstring CombinePath(const std::initializer_list<std::wstring>& parts);
  // The text before the last "/" or "\"; empty when there is none or it is the first
  // character.
  static std::string GetFolderFromFilePath(const std::string& path);
  static std::wstring GetFolderFromFilePath(const std::wstring& path);

  // Every build but the renderer's: whether anything exists at the path exactly as
  // given (no "~" expansion).
  static bool Exists(const std::string& path);
  static bool Exists(const std::wstring& path);
  // POSIX stat into `info`; leaves errno at 0 whatever happened.
  static bool GetFileStats(const std::string& path, struct stat& info);

  // Clears `out`, then adds folder + "/" + name for every entry directly inside the
  // folder whose name does not begin with "." (files and folders alike), in the order
  // the system reads them. A folder that cannot be read gives an empty list. Always
  // true.
  // The canvas and renderer builds only: `unused` is accepted for their callers and
  // ignored.
  static bool GetAllFilesInPath(const std::string& folder, const std::string& unused, std::vector<std::string>& out);
  // The plugin family and the device bridge only, as are the wide form below and the
  // wide ReadFileContents.
  static bool GetAllFilesInPath(const std::string& folder, std::vector<std::string>& out);
  // Clears `out`, then adds every entry at any depth below the folder that is not a
  // folder, hidden ones included, each once. Names that are not UTF-8 are left out.
  static bool GetAllFilesInPath(const std::wstring& folder, std::vector<std::wstring>& out);

  // Whole files, bytes as they are.
  static bool ReadFileContents(const std::string& path, std::string& out);
  static bool ReadFileContents(const std::string& path, std::vector<unsigned char>& out);
  static bool ReadFileContents(const std::wstring& path, std::vector<unsigned char>& out);
  // Creates or replaces the whole file; a leading "~" means the home folder. The data
  // reaches the disk under a temporary name beside the file and then replaces it, so
  // a failure never leaves a half-written file behind.
  static bool WriteFileContents(const std::string& path, const std::string& data);
  static bool WriteFileContents(const std::string& path, const std::vector<unsigned char>& data);
  // The renderer's build only: reads and parses JSON; false when the file cannot be
  // read, else the reader's answer.
  static bool ReadFileContents(const std::string& path, Json::Value& out);
  static bool WriteFileContents(const std::string& path, const Json::Value& value);
  // Every build but the renderer's: appends to the file at the path as given, or
  // creates it with `data` whole when nothing is there (never replacing a file another
  // writer created meanwhile). The text is on disk when the call returns; a crash
  // during the call may leave a part of it. A failed append throws "Unable to append
  // to file".
  static bool AppendFileContents(const std::string& path, const std::string& data);

  // Creates the folder and its missing parents; true when the folder exists afterwards.
  // Never throws.
  static bool CreateFolder(const std::string& path);
  static bool CreateFolder(const std::wstring& path);

  // Removes the file, or the folder with everything in it. A missing item counts as
  // removed unless `failIfMissing`.
  static bool _DeleteFile(const std::string& path, bool failIfMissing);
  static bool _DeleteFile(const std::wstring& path, bool failIfMissing);
  // Every build but the renderer's: as _DeleteFile; `errorCode` is left as the caller
  // set it.
  static bool TryDeleteFile(const std::string& path, bool failIfMissing, unsigned int& errorCode);
  static bool TryDeleteFile(const std::wstring& path, bool failIfMissing, unsigned int& errorCode);

  // Runs "/usr/bin/unzip -o <zipFile> -d <folder>" and waits for it; true exactly when
  // it exits with status 0. The tool's output never reaches our standard output.
  static bool UnzipToPath(const std::string& zipFile, const std::string& folder);

  // For names from outside (ids, serials, device names) that become one path
  // component: false for "", ".", "..", and any text holding "/", "\", NUL or another
  // control character.
  static bool IsSafePathComponent(const std::string& name);
  // The name with each such character replaced by "_"; "", "." and ".." become "_".
  static std::string SanitizePathComponent(const std::string& name);
};

// The running process's identifier and executable path.
int ProcessInfo_GetProcessID();
std::string ProcessInfo_GetProcessRunPath();
