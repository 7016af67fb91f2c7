// The staged-files transactions of the local store (see StoreTransaction.h).
#include "StoreTransaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SQLiteCpp/Statement.h>

#include <atomic>
#include <cerrno>
#include <set>

#include "DatabaseSteps.h"
#include "LocalDataNames.h"
#include "PathChecks.h"
#include "util/CommonError.h"
#include "util/DiskSteps.h"
#include "util/PathUtil.h"

namespace {

namespace Journal = Tables::PendingFileMoves;

using Move = StoreTransaction::Move;

// A move list's file name ends so; staged files and files put aside carry no suffix.
const std::string kMoveListSuffix = ".moves";
const std::string kMoveListHeader = "store move list 1\n";
const std::string kMoveListEnd = "end\n";

std::string StagingFolder(const std::string& userFolder) {
  return PathUtil::CombinePath(userFolder, Files::StagingDirectoryName);
}

std::string InUserFolder(const std::string& userFolder, const std::string& relativePath) {
  return relativePath.empty() ? userFolder : PathUtil::CombinePath(userFolder, relativePath);
}

// A name no other staged file of this or an earlier run carries.
std::string NewStagedName() {
  static std::atomic<unsigned long> counter{0};
  return Files::StagingDirectoryName + "/" + std::to_string(::getpid()) + "-" + std::to_string(::time(nullptr)) + "-" +
         std::to_string(counter++);
}

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

bool Present(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

[[noreturn]] void FailWith(int error, const std::string& path) {
  errno = error;
  common_throw_error(kCommonStatusNativeOSCall, "", path);
}

// Asks the seam first; throws the step's error like the system call's own.
void Step(const char* step, int usualError, const std::string& path) {
  if (const int error = disk_steps::Before(step, usualError)) FailWith(error, path);
}

void Rename(const char* step, const std::string& from, const std::string& to) {
  Step(step, EIO, to);
  if (::rename(from.c_str(), to.c_str()) != 0) FailWith(errno, to);
}

// Makes the renames of a folder durable; a failure stops the transaction before its
// commit, since nothing else would tell that the files may not survive a power cut.
void SyncFolder(const std::string& folder, const char* step = "sync folder") {
  Step(step, EIO, folder);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return;  // gone with a removal: nothing in it to keep
    FailWith(errno, folder);
  }
  const int failed = ::fsync(fd) != 0 ? errno : 0;
  ::close(fd);
  if (failed) FailWith(failed, folder);
}

// A file under a fresh name, flushed to disk; the three names are its steps for the seam.
void WriteNewFile(const std::string& path, const std::string& content, const char* createStep, const char* writeStep,
                  const char* syncStep) {
  Step(createStep, ENOSPC, path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) FailWith(errno, path);
  int error = disk_steps::Write(writeStep, fd, content.data(), content.size());
  if (!error) error = disk_steps::Before(syncStep, EIO);
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (error) FailWith(error, path);
}

// --- Move lists: one line per entry, every path as its length, ":" and its bytes. ---

void AppendField(std::string& text, const std::string& field) { text += std::to_string(field.size()) + ":" + field; }

std::string EncodeMoveList(const std::vector<Move>& moves, const std::vector<std::string>& newFolders) {
  std::string text = kMoveListHeader;
  for (const Move& move : moves) {
    text += "move ";
    AppendField(text, move.stagedPath);
    AppendField(text, move.finalPath);
    AppendField(text, move.asidePath);
    text += "\n";
  }
  for (const std::string& folder : newFolders) {
    text += "folder ";
    AppendField(text, folder);
    text += "\n";
  }
  return text + kMoveListEnd;
}

class MoveListReader {
 public:
  explicit MoveListReader(const std::string& text) : mText(text) {}

  bool Literal(const std::string& expected) {
    if (mText.compare(mAt, expected.size(), expected) != 0) return false;
    mAt += expected.size();
    return true;
  }
  bool Field(std::string& out) {
    const size_t colon = mText.find(':', mAt);
    if (colon == std::string::npos || colon == mAt || colon - mAt > 9) return false;
    size_t length = 0;
    for (size_t i = mAt; i < colon; ++i) {
      if (mText[i] < '0' || mText[i] > '9') return false;
      length = length * 10 + static_cast<size_t>(mText[i] - '0');
    }
    if (mText.size() - (colon + 1) < length) return false;
    out = mText.substr(colon + 1, length);
    mAt = colon + 1 + length;
    return true;
  }
  bool AtEnd() const { return mAt == mText.size(); }

 private:
  const std::string& mText;
  size_t mAt = 0;
};

// The list, or nothing when it is incomplete: a list cut short by a crash was never
// synced, so none of its moves began.
bool DecodeMoveList(const std::string& text, std::vector<Move>& moves, std::vector<std::string>& newFolders) {
  MoveListReader reader(text);
  if (!reader.Literal(kMoveListHeader)) return false;
  for (;;) {
    if (reader.Literal(kMoveListEnd)) return reader.AtEnd();
    if (reader.Literal("move ")) {
      Move move;
      if (!reader.Field(move.stagedPath) || !reader.Field(move.finalPath) || !reader.Field(move.asidePath) ||
          !reader.Literal("\n")) {
        return false;
      }
      moves.push_back(move);
    } else if (reader.Literal("folder ")) {
      std::string folder;
      if (!reader.Field(folder) || !reader.Literal("\n")) return false;
      newFolders.push_back(folder);
    } else {
      return false;
    }
  }
}

// Puts back what the moves of an uncommitted transaction did, newest first. Each step
// looks at what is on disk, so that running it again after a crash part-way is safe:
//   a staged file that is gone was renamed into place: it goes back to its staged name;
//   a file put aside that is still there goes back to its place;
//   folders made for the moves go when they are empty again.
void PutBack(const std::string& userFolder, const std::vector<Move>& moves,
             const std::vector<std::string>& newFolders) {
  std::set<std::string> changedFolders{StagingFolder(userFolder)};
  for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
    const std::string target = InUserFolder(userFolder, move->finalPath);
    if (!move->stagedPath.empty()) {
      const std::string staged = InUserFolder(userFolder, move->stagedPath);
      if (!Present(staged) && Present(target)) {
        Rename("rename back to staged", target, staged);
        changedFolders.insert(ParentOf(target));
      }
    }
    const std::string aside = InUserFolder(userFolder, move->asidePath);
    if (Present(aside)) {
      // Only a folder this transaction made for a later file can stand there now.
      if (Present(target)) PathUtil::_DeleteFile(target, false);
      Rename("rename back into place", aside, target);
      changedFolders.insert(ParentOf(target));
    }
  }
  for (auto folder = newFolders.rbegin(); folder != newFolders.rend(); ++folder) {
    const std::string path = InUserFolder(userFolder, *folder);
    if (!Present(path)) continue;
    Step("delete folder", EIO, path);
    // A folder that is not empty holds something of someone else's: it stays.
    if (::rmdir(path.c_str()) == 0) changedFolders.insert(ParentOf(path));
  }
  for (const std::string& folder : changedFolders) SyncFolder(folder.empty() ? userFolder : folder);
}

bool IsMoveList(const std::string& name) {
  return name.size() > kMoveListSuffix.size() &&
         name.compare(name.size() - kMoveListSuffix.size(), kMoveListSuffix.size(), kMoveListSuffix) == 0;
}

// Empties the staging folder. The move lists go first, and for good, before the files
// they describe: a list left behind without its files would put back the wrong ones.
void ClearStaging(const std::string& userFolder) {
  const std::string staging = StagingFolder(userFolder);
  if (!PathUtil::Exists(staging)) return;
  bool listsRemoved = false;
  for (const std::string& name : path_checks::ListEntryNames(staging)) {
    if (!IsMoveList(name)) continue;
    PathUtil::_DeleteFile(PathUtil::CombinePath(staging, name), false);
    listsRemoved = true;
  }
  if (listsRemoved) SyncFolder(staging);
  PathUtil::_DeleteFile(staging, false);
}

// Carries out one journal entry of an earlier build, which renamed its staged files
// after the commit; safe to repeat. Returns the folder it changed.
std::string ApplyOwedMove(const std::string& userFolder, const std::string& stagedPath, const std::string& finalPath) {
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
  // A folder where the file belongs: the file wins, as a write would have it.
  struct stat info;
  if (::lstat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) PathUtil::_DeleteFile(target, false);
  Rename("rename into place", staged, target);
  return parent;
}

void InsertJournalRow(SQLite::Database& database, const std::string& stagedPath, const std::string& finalPath) {
  SQLite::Statement insert(database, "INSERT INTO " + Journal::TableName + " (" + Journal::Columns::StagedPath.name +
                                         ", " + Journal::Columns::FinalPath.name +
                                         ") VALUES ( :" + Journal::Columns::StagedPath.name +
                                         ", :" + Journal::Columns::FinalPath.name + " )");
  insert.bind(":" + Journal::Columns::StagedPath.name, stagedPath);
  insert.bind(":" + Journal::Columns::FinalPath.name, finalPath);
  insert.exec();
}

}  // namespace

// The rows' transaction takes the database's write lock at once: one that first read
// and then wrote could meet another session's writer half-way, where the database
// refuses at once instead of waiting.
StoreTransaction::StoreTransaction(SQLite::Database& database, StoreLock& lock, const std::string& userFolder)
    : mDatabase(database),
      mUserFolder(userFolder),
      mHeld(lock),
      mTransaction(Recovered(database, lock, userFolder), SQLite::TransactionBehavior::IMMEDIATE) {}

SQLite::Database& StoreTransaction::Recovered(SQLite::Database& database, StoreLock& lock,
                                              const std::string& userFolder) {
  Recover(database, lock, userFolder);
  return database;
}

StoreTransaction::~StoreTransaction() {
  if (mCommitted) return;
  // The rows roll back with mTransaction once this body is done.
  try {
    if (!mMoveListPath.empty()) PutBack(mUserFolder, mMoves, mNewFolders);
    ClearStaging(mUserFolder);
  } catch (CommonError* error) {
    // The move list stays behind, and the next Recover finishes putting back.
    delete error;
  } catch (...) {
  }
}

void StoreTransaction::StageFile(const std::string& finalPath, const std::string& content) {
  const std::string staging = StagingFolder(mUserFolder);
  if (!PathUtil::CreateFolder(staging)) {
    common_throw_error(kCommonStatusNativeOSCall, "Unable To Create Directory '" + staging + "'", finalPath);
  }
  Move move{NewStagedName(), finalPath, NewStagedName()};
  // Recorded first, so that a failed write still has its partial file deleted.
  mMoves.push_back(move);
  WriteNewFile(InUserFolder(mUserFolder, move.stagedPath), content, "create staged file", "write staged file",
               "sync staged file");
}

void StoreTransaction::StageRemoval(const std::string& finalPath) {
  mMoves.push_back(Move{"", finalPath, NewStagedName()});
}

void StoreTransaction::Commit() {
  // Folders the moves will need, outermost first, so that putting back can remove them.
  std::set<std::string> planned;
  for (const Move& move : mMoves) {
    if (move.stagedPath.empty()) continue;
    std::vector<std::string> missing;
    for (std::string folder = ParentOf(move.finalPath); !folder.empty(); folder = ParentOf(folder)) {
      if (planned.count(folder) || PathUtil::Exists(InUserFolder(mUserFolder, folder))) break;
      missing.push_back(folder);
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
      planned.insert(*folder);
      mNewFolders.push_back(*folder);
    }
  }

  const std::string staging = StagingFolder(mUserFolder);
  if (!PathUtil::CreateFolder(staging)) {
    common_throw_error(kCommonStatusNativeOSCall, "Unable To Create Directory '" + staging + "'", "");
  }
  // From here on the destructor puts back whatever the list says was moved.
  mMoveListPath = NewStagedName() + kMoveListSuffix;
  WriteNewFile(InUserFolder(mUserFolder, mMoveListPath), EncodeMoveList(mMoves, mNewFolders), "create move list",
               "write move list", "sync move list");
  // The staged files and the list must be on disk before anything they replace moves.
  SyncFolder(staging);

  std::set<std::string> changedFolders{staging};
  for (const std::string& folder : mNewFolders) changedFolders.insert(ParentOf(InUserFolder(mUserFolder, folder)));
  for (const Move& move : mMoves) {
    const std::string target = InUserFolder(mUserFolder, move.finalPath);
    if (Present(target)) {
      Rename("rename aside", target, InUserFolder(mUserFolder, move.asidePath));
      changedFolders.insert(ParentOf(target));
    }
    if (move.stagedPath.empty()) continue;
    const std::string parent = ParentOf(target);
    if (!parent.empty() && !PathUtil::CreateFolder(parent)) {
      common_throw_error(kCommonStatusNativeOSCall, "Unable To Create Directory '" + parent + "'", move.finalPath);
    }
    Rename("rename into place", InUserFolder(mUserFolder, move.stagedPath), target);
    changedFolders.insert(parent);
  }
  for (const std::string& folder : changedFolders) {
    SyncFolder(folder.empty() ? mUserFolder : folder, "sync folder after moves");
  }

  BeforeDatabaseStep("insert journal row");
  InsertJournalRow(mDatabase, mMoveListPath, "");
  BeforeDatabaseStep("commit");
  mTransaction.commit();
  mCommitted = true;
}

void StoreTransaction::Recover(SQLite::Database& database, StoreLock& lock, const std::string& userFolder) {
  StoreLock::Held held(lock);
  // Rows with a final path are moves an earlier build still owes after its commit; rows
  // without one mark a move list whose transaction committed.
  std::set<std::string> committedLists;
  std::vector<Move> owed;
  bool anyRows = false;
  {
    SQLite::Statement select(database, "SELECT " + Journal::Columns::StagedPath.name + ", " +
                                           Journal::Columns::FinalPath.name + " FROM " + Journal::TableName +
                                           " ORDER BY " + Journal::Columns::Sequence.name);
    while (select.executeStep()) {
      anyRows = true;
      const std::string stagedPath = select.getColumn(0).getString();
      const std::string finalPath = select.getColumn(1).getString();
      if (finalPath.empty()) {
        committedLists.insert(stagedPath);
      } else {
        owed.push_back(Move{stagedPath, finalPath, ""});
      }
    }
  }
  std::set<std::string> changedFolders;
  for (const Move& move : owed) {
    const std::string folder = ApplyOwedMove(userFolder, move.stagedPath, move.finalPath);
    if (!folder.empty()) changedFolders.insert(folder);
  }
  for (const std::string& folder : changedFolders) SyncFolder(folder);

  const std::string staging = StagingFolder(userFolder);
  for (const std::string& name : path_checks::ListEntryNames(staging)) {
    const std::string listPath = Files::StagingDirectoryName + "/" + name;
    if (!IsMoveList(name) || committedLists.count(listPath)) continue;
    std::string text;
    PathUtil::ReadFileContents(InUserFolder(userFolder, listPath), text);
    std::vector<Move> moves;
    std::vector<std::string> newFolders;
    if (DecodeMoveList(text, moves, newFolders)) PutBack(userFolder, moves, newFolders);
  }
  // Whatever is still staged is either put back or belongs to a committed transaction.
  ClearStaging(userFolder);
  if (anyRows) {
    BeforeDatabaseStep("delete journal rows");
    database.exec("DELETE FROM " + Journal::TableName);
  }
}
