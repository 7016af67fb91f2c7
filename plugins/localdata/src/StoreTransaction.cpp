// The staged-files journal of the local store (see StoreTransaction.h).
#include "StoreTransaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SQLiteCpp/Statement.h>

#include <atomic>
#include <cerrno>
#include <set>

#include "LocalDataNames.h"
#include "util/CommonError.h"
#include "util/PathUtil.h"

namespace {

namespace Journal = Tables::PendingFileMoves;

std::string StagingFolder(const std::string& userFolder) {
  return PathUtil::CombinePath(userFolder, Files::StagingDirectoryName);
}

// A name no other staged file of this or an earlier run carries.
std::string NewStagedName() {
  static std::atomic<unsigned long> counter{0};
  return Files::StagingDirectoryName + "/" + std::to_string(::getpid()) + "-" + std::to_string(::time(nullptr)) +
         "-" + std::to_string(counter++);
}

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// Makes the renames of a folder durable before the journal row that owns them goes.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Carries out one journal entry; safe to repeat. Returns the folder it changed.
std::string ApplyMove(const std::string& userFolder, const std::string& stagedPath, const std::string& finalPath) {
  const std::string target = PathUtil::CombinePath(userFolder, finalPath);
  if (stagedPath.empty()) {
    PathUtil::_DeleteFile(target, false);
    return ParentOf(target);
  }
  const std::string staged = PathUtil::CombinePath(userFolder, stagedPath);
  if (!PathUtil::Exists(staged)) return std::string();  // moved by an earlier run
  const std::string parent = ParentOf(target);
  if (!parent.empty() && !PathUtil::CreateFolder(parent)) {
    common_throw_error(kCommonStatusNativeOSCall, "Unable To Create Directory '" + parent + "'", finalPath);
  }
  if (::rename(staged.c_str(), target.c_str()) != 0) {
    // A folder where the file belongs: the file wins, as a write would have it.
    if (errno != EISDIR && errno != ENOTEMPTY && errno != EEXIST) {
      common_throw_error(kCommonStatusNativeOSCall, "", finalPath);
    }
    PathUtil::_DeleteFile(target, false);
    if (::rename(staged.c_str(), target.c_str()) != 0) common_throw_error(kCommonStatusNativeOSCall, "", finalPath);
  }
  return parent;
}

void InsertJournalRow(SQLite::Database& database, const std::string& stagedPath, const std::string& finalPath) {
  SQLite::Statement insert(database, "INSERT INTO " + Journal::TableName + " (" + Journal::Columns::StagedPath.name +
                                         ", " + Journal::Columns::FinalPath.name + ") VALUES ( :" +
                                         Journal::Columns::StagedPath.name + ", :" +
                                         Journal::Columns::FinalPath.name + " )");
  insert.bind(":" + Journal::Columns::StagedPath.name, stagedPath);
  insert.bind(":" + Journal::Columns::FinalPath.name, finalPath);
  insert.exec();
}

}  // namespace

StoreTransaction::StoreTransaction(SQLite::Database& database, const std::string& userFolder)
    : database_(database), userFolder_(userFolder), transaction_(Recovered(database, userFolder)) {}

SQLite::Database& StoreTransaction::Recovered(SQLite::Database& database, const std::string& userFolder) {
  Recover(database, userFolder);
  return database;
}

StoreTransaction::~StoreTransaction() {
  if (committed_) return;
  // The rows roll back with transaction_; the staged files are ours alone to delete.
  for (const Move& move : moves_) {
    if (!move.stagedPath.empty()) ::unlink(PathUtil::CombinePath(userFolder_, move.stagedPath).c_str());
  }
  ::rmdir(StagingFolder(userFolder_).c_str());
}

void StoreTransaction::StageFile(const std::string& finalPath, const std::string& content) {
  const std::string staging = StagingFolder(userFolder_);
  if (!PathUtil::CreateFolder(staging)) {
    common_throw_error(kCommonStatusNativeOSCall, "Unable To Create Directory '" + staging + "'", finalPath);
  }
  Move move{NewStagedName(), finalPath};
  // Recorded first, so that a failed write still has its partial file deleted.
  moves_.push_back(move);
  PathUtil::WriteFileContents(PathUtil::CombinePath(userFolder_, move.stagedPath), content);
}

void StoreTransaction::StageRemoval(const std::string& finalPath) { moves_.push_back(Move{"", finalPath}); }

void StoreTransaction::Commit() {
  for (const Move& move : moves_) InsertJournalRow(database_, move.stagedPath, move.finalPath);
  transaction_.commit();
  committed_ = true;
  // From here on the transaction has happened; should a move fail now, the journal
  // keeps it for the next Recover.
  Recover(database_, userFolder_);
}

void StoreTransaction::Recover(SQLite::Database& database, const std::string& userFolder) {
  SQLite::Statement select(database, "SELECT " + Journal::Columns::StagedPath.name + ", " +
                                         Journal::Columns::FinalPath.name + " FROM " + Journal::TableName +
                                         " ORDER BY " + Journal::Columns::Sequence.name);
  std::set<std::string> changedFolders;
  bool any = false;
  while (select.executeStep()) {
    any = true;
    const std::string folder =
        ApplyMove(userFolder, select.getColumn(0).getString(), select.getColumn(1).getString());
    if (!folder.empty()) changedFolders.insert(folder);
  }
  select.reset();
  for (const std::string& folder : changedFolders) SyncFolder(folder);
  if (any) database.exec("DELETE FROM " + Journal::TableName);
  // Whatever is still staged belongs to a transaction that never committed.
  const std::string staging = StagingFolder(userFolder);
  if (PathUtil::Exists(staging)) PathUtil::_DeleteFile(staging, false);
}
