// Writing, appending, reading and deleting the files of the user folder, for the
// host's raw-file requests and for every store that keeps documents on disk.
//
// User-relative arguments never leave the user folder: a ".." component or a NUL is
// refused before anything is touched, and a leading "/" is joined inside the folder.
// Their file names name a file: an empty one or "." is refused the same way.
// No host request reaches PutRawFile and GetRawFile.
#include "LocalDataUtil.h"
#include "PathChecks.h"
#include "TraceScope.h"
#include "util/CommonError.h"
#include "util/PathUtil.h"

namespace {

std::string JoinedForMessage(const std::string& directory, const std::string& fileName) {
  return PathUtil::CombinePath(directory, fileName);
}

}  // namespace

// The folder a write goes to, after the user-relative names passed their checks; created
// when missing.
std::string LocalDataUtil::CheckedWritableFolder(const std::string& directory, const std::string& fileName,
                                                 DirectoryPathType type) const {
  if (type == UserRelative) {
    path_checks::RequireUserRelativePath(directory, "directory");
    path_checks::RequireFileName(fileName, "file name");
  }
  const std::string folder = type == UserRelative ? ResolveUserRelative(directory) : directory;
  if (!PathUtil::Exists(folder) && !PathUtil::CreateFolder(folder)) {
    common_throw_error(kCommonStatusNativeOSCall, "Unable To Create Directory '" + folder + "'", fileName);
  }
  return folder;
}

void LocalDataUtil::PutRawFileWithDirectoryCheck(const std::string& directory, const std::string& fileName,
                                                 const std::string& content, DirectoryPathType type) {
  TraceScope trace(mLogName, "PutRawFileWithDirectoryCheck");
  const std::string folder = CheckedWritableFolder(directory, fileName, type);
  if (!PathUtil::WriteFileContents(PathUtil::CombinePath(folder, fileName), content)) {
    common_throw_error(kCommonStatusNativeOSCall,
                       "Unable To Write Local File: " + JoinedForMessage(directory, fileName), fileName);
  }
}

void LocalDataUtil::AppendToFileWithDirectoryCheck(const std::string& directory, const std::string& fileName,
                                                   const std::string& content, DirectoryPathType type) {
  TraceScope trace(mLogName, "AppendToFileWithDirectoryCheck");
  const std::string folder = CheckedWritableFolder(directory, fileName, type);
  if (!PathUtil::AppendFileContents(PathUtil::CombinePath(folder, fileName), content)) {
    common_throw_error(kCommonStatusNativeOSCall,
                       "Unable To Write Local File: " + JoinedForMessage(directory, fileName), "");
  }
}

std::string LocalDataUtil::GetRawFileWithDirectoryCheck(const std::string& directory, const std::string& fileName,
                                                        DirectoryPathType type) {
  TraceScope trace(mLogName, "GetRawFileWithDirectoryCheck");
  std::string path;
  if (type == FullPath) {
    path = PathUtil::CombinePath(directory, fileName);
  } else {
    path_checks::RequireUserRelativePath(directory, "directory");
    path_checks::RequireFileName(fileName, "file name");
    path = PathUtil::CombinePath(ResolveUserRelative(directory), fileName);
  }
  std::string content;
  if (!PathUtil::Exists(path)) return content;
  if (!PathUtil::ReadFileContents(path, content)) content.clear();
  return content;
}

void LocalDataUtil::DeleteFileOrDirectoryInLocalData(const std::string& relativePath) {
  TraceScope trace(mLogName, "DeleteFileOrDirectoryInLocalData");
  path_checks::RequireUserRelativePath(relativePath, "relative path");
  unsigned int errorCode = 0;
  if (!PathUtil::TryDeleteFile(ResolveUserRelative(relativePath), false, errorCode)) {
    common_throw_error(kCommonStatusNativeOSCall,
                       "Unable To Delete " + relativePath + " (error code: " + std::to_string(errorCode) + ")", "");
  }
}

void LocalDataUtil::PutRawFile(const std::string& relativePath, const std::vector<unsigned char>& bytes) {
  TraceScope trace(mLogName, "PutRawFile");
  path_checks::RequireNotStoreOwned(relativePath, "relative path");
  if (!PathUtil::WriteFileContents(ResolveUserRelative(relativePath), bytes)) {
    common_throw_error(kCommonStatusNativeOSCall, "Unable To Write Local File:", relativePath);
  }
}

void LocalDataUtil::GetRawFile(const std::string& relativePath, std::vector<unsigned char>& bytes) {
  TraceScope trace(mLogName, "GetRawFile");
  path_checks::RequireUserRelativePath(relativePath, "relative path");
  if (!PathUtil::ReadFileContents(ResolveUserRelative(relativePath), bytes)) {
    common_throw_error(kCommonStatusNativeOSCall, "Unable To Read Local File:", relativePath);
  }
}
