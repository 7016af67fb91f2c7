// One store operation that changes rows and files together, made all-or-nothing, with
// the database commit as the single moment at which it takes effect.
//
// Files are written under fresh names in the user folder's staging folder first. On
// Commit a move list (which staged file goes where, where the file it replaces is put
// aside, which folders are new) is written and synced beside them; then the files it
// replaces are renamed aside into the staging folder, the staged files renamed into
// place, the folders synced, and only then do the rows commit, together with a journal
// row that marks the move list as committed. So:
//   - a failure before or during the commit puts every file back where it was, rolls
//     the rows back and deletes the staged files: neither rows nor files change, and
//     the host is answered an error;
//   - a crash before the commit leaves a move list without its journal row, and
//     Recover (run at every start and before every transaction) puts the files back;
//   - once the commit has returned, nothing of the operation is left to do: the files
//     put aside wait in the staging folder until the next Recover deletes them.
// Putting a move back is safe to repeat, so recovery may be cut short and run again.
//
// Each transaction, and each recovery, runs while its session holds the store lock
// (StoreLock.h): so every move list in the staging folder that lacks its journal row
// belongs to a transaction that has ended without committing, never to the live one
// of another session of the same user.
//
// Paths given here are relative to the user folder and must already be checked. Moves
// run in the order they were staged; no removal may precede a file staged inside it.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <string>
#include <vector>

#include "StoreLock.h"

class StoreTransaction {
 public:
  // Waits for the store lock (see StoreLock), recovers, then begins the rows' transaction.
  StoreTransaction(SQLite::Database& database, StoreLock& lock, const std::string& userFolder);
  // Without a completed Commit: the files go back, the rows roll back and the staged
  // files are deleted.
  ~StoreTransaction();
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

  // `content` replaces the file at `finalPath` once the transaction commits.
  void StageFile(const std::string& finalPath, const std::string& content);
  // The file or folder at `finalPath` goes, with all its content, once it commits.
  void StageRemoval(const std::string& finalPath);
  // Moves the files into place, then commits the rows and the journal row.
  void Commit();

  // Puts back the files of transactions that did not commit, completes the moves an
  // earlier build's journal still owes, and empties the staging folder; holds the lock
  // meanwhile.
  static void Recover(SQLite::Database& database, StoreLock& lock, const std::string& userFolder);

  // One file move; every path is relative to the user folder.
  struct Move {
    std::string stagedPath;  // empty for a removal
    std::string finalPath;
    std::string asidePath;  // where the file it replaces waits until the commit
  };

 private:
  // Finishes an earlier transaction's business before this one begins.
  static SQLite::Database& Recovered(SQLite::Database& database, StoreLock& lock, const std::string& userFolder);

  SQLite::Database& mDatabase;
  std::string mUserFolder;
  // Before the rows' transaction, so that the lock is let go only after the rows have
  // committed or rolled back.
  StoreLock::Held mHeld;
  SQLite::Transaction mTransaction;
  std::vector<Move> mMoves;
  std::vector<std::string> mNewFolders;  // created for the moves, outermost first
  std::string mMoveListPath;             // set once the move list is on disk
  bool mCommitted = false;
};
