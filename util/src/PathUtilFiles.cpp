// The whole-file operations every family's PathUtil is built on (WholeFiles.h), stat,
// and the wide forms of folder creation and deletion. How failures are answered differs
// by family: variants/PathUtilPlugin.cpp and variants/PathUtilRenderer.cpp.
//
// Whole-file writes go to a fresh name in the target's folder, are flushed to disk and
// then renamed over the target, so that a crash or a full disk leaves either the old
// file or the new one, never a torn mixture; an append either lands whole or is cut
// back off. Every step that changes disk first asks the disk-step seam
// (util/DiskSteps.h), which tests use to fail or stop at it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "Utf8Codec.h"
#include "WholeFiles.h"
#include "util/DiskSteps.h"
#include "util/PathUtil.h"

namespace whole_files {
namespace {

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

template <typename Bytes>
ErrorNumber ReadWholeFileAs(const std::string& path, Bytes& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  Bytes contents;
  struct stat info;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) contents.reserve(static_cast<size_t>(info.st_size));
  // Read to the end rather than trusting the size: files may grow, and some report 0.
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const ErrorNumber error = errno;
      ::close(fd);
      return error;
    }
    if (got == 0) break;
    contents.insert(contents.end(), buffer, buffer + got);
  }
  ::close(fd);
  out.swap(contents);
  return 0;
}

// A name beside `target` that no one else is using: hidden, and tagged with our pid
// and a counter so that concurrent writers never share one.
int CreateTemporaryBeside(const std::string& target, std::string& temporaryPath) {
  static std::atomic<unsigned long> counter{0};
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  // Keep the temporary name within the file system's name limit.
  const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 200);
  for (;;) {
    temporaryPath = folder + "." + base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
}

}  // namespace

ErrorNumber ReadWholeFile(const std::string& path, std::string& out) { return ReadWholeFileAs(path, out); }

ErrorNumber ReadWholeFile(const std::string& path, std::vector<unsigned char>& out) {
  return ReadWholeFileAs(path, out);
}

namespace {

// `data` in a fresh file beside `target`, flushed to disk; its name in `temporaryPath`.
// `mode`, when not 0, becomes the new file's permissions.
ErrorNumber WriteSyncedTemporary(const std::string& target, const char* data, size_t size, mode_t mode,
                                 std::string& temporaryPath) {
  if (const ErrorNumber refused = disk_steps::Before("create file", ENOSPC)) return refused;
  const int fd = CreateTemporaryBeside(target, temporaryPath);
  if (fd < 0) return errno;
  ErrorNumber error = 0;
  if (mode != 0 && ::fchmod(fd, mode) != 0) error = errno;
  if (!error) error = disk_steps::Write("write file", fd, data, size);
  if (!error) error = disk_steps::Before("sync file", EIO);
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (error) ::unlink(temporaryPath.c_str());
  return error;
}

// Makes a new name in the target's folder durable. The file is in place by then and
// cannot be taken back, so a folder that cannot be synced is no failure of the write
// (the database library treats its folder syncs the same way).
void SyncFolderOf(const std::string& target, const char* step) {
  if (disk_steps::Before(step, EIO) != 0) return;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
}

}  // namespace

ErrorNumber WriteWholeFile(const std::string& path, const char* data, size_t size) {
  std::string target = path;
  struct stat info;
  // Through a symbolic link to the file it names, as writing in place would.
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  // A replaced file keeps its permissions: a private file must not become readable.
  const bool replacing = ::stat(target.c_str(), &info) == 0;
  std::string temporaryPath;
  if (const ErrorNumber error =
          WriteSyncedTemporary(target, data, size, replacing ? info.st_mode & 07777 : 0, temporaryPath)) {
    return error;
  }
  ErrorNumber error = disk_steps::Before("rename file", EIO);
  if (!error && ::rename(temporaryPath.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temporaryPath.c_str());
    return error;
  }
  SyncFolderOf(target, "sync folder after rename");
  return 0;
}

ErrorNumber CreateWholeFile(const std::string& path, const char* data, size_t size) {
  std::string temporaryPath;
  if (const ErrorNumber error = WriteSyncedTemporary(path, data, size, 0, temporaryPath)) return error;
  // A link, unlike a rename, refuses a name that is taken: a file someone else created
  // meanwhile is never replaced.
  ErrorNumber error = disk_steps::Before("link file", EIO);
  if (!error && ::link(temporaryPath.c_str(), path.c_str()) != 0) error = errno;
  ::unlink(temporaryPath.c_str());
  if (error) return error;
  SyncFolderOf(path, "sync folder after link");
  return 0;
}

ErrorNumber AppendWhole(const std::string& path, const char* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return errno;
  // Another writer's append must not land between the end we note and a cut back to it.
  ErrorNumber error = 0;
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  struct stat before;
  if (!error && ::fstat(fd, &before) != 0) error = errno;
  if (!error) {
    error = disk_steps::Write("append file", fd, data, size);
    // An append that returned is on disk: a power cut afterwards keeps it.
    if (!error) error = disk_steps::Before("sync appended file", EIO);
    if (!error && ::fdatasync(fd) != 0) error = errno;
    // A refused append takes its part back, so that the next one does not fuse onto it.
    if (error && ::ftruncate(fd, before.st_size) == 0) ::fdatasync(fd);
  }
  // Closing also lets the lock go. After a synced append its failure cannot lose the
  // text, and reporting one would tell the caller that the text is not there.
  ::close(fd);
  return error;
}

namespace {

// Removes a file, or a folder with everything in it, never following symbolic links.
ErrorNumber RemoveTree(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) {
    if (const ErrorNumber refused = disk_steps::Before("delete file", EIO)) return refused;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
  }
  DIR* folder = ::opendir(path.c_str());
  if (!folder) return errno;
  ErrorNumber error = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if ((error = RemoveTree(path + "/" + name)) != 0) break;
  }
  ::closedir(folder);
  if (error) return error;
  if (const ErrorNumber refused = disk_steps::Before("delete folder", EIO)) return refused;
  return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

}  // namespace

// 0 when the item is gone (or was never there and that is allowed), else the failure.
ErrorNumber DeleteItem(const std::string& path, bool failIfMissing) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) {
    const ErrorNumber error = errno;
    return error == ENOENT && !failIfMissing ? 0 : error;
  }
  return RemoveTree(path);
}

bool CreateFolderTree(const std::string& path) {
  if (path.empty()) return false;
  if (IsFolder(path)) return true;
  const size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return false;  // only slashes, and "/" was no folder
  const size_t slash = path.rfind('/', end);
  if (slash != std::string::npos && slash > 0) {
    const std::string parent = path.substr(0, slash);
    if (!CreateFolderTree(parent)) return false;
  }
  if (const ErrorNumber refused = disk_steps::Before("create folder", ENOSPC)) {
    errno = refused;
    return false;
  }
  // Another thread or process may make it at the same moment; that is success too.
  ::mkdir(path.c_str(), 0777);
  return IsFolder(path);
}

}  // namespace whole_files

using whole_files::ErrorNumber;

bool PathUtil::GetFileStats(const std::string& path, struct stat& info) {
  const bool found = ::stat(path.c_str(), &info) == 0;
  errno = 0;
  return found;
}

bool PathUtil::CreateFolder(const std::wstring& path) { return CreateFolder(utf8_codec::Encode(path)); }

bool PathUtil::_DeleteFile(const std::wstring& path, bool failIfMissing) {
  return _DeleteFile(utf8_codec::Encode(path), failIfMissing);
}
