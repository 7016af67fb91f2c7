// One store operation that changes rows and files together, made all-or-nothing.
//
// Files are written under fresh names in the user folder's staging folder first; the
// rows, together with a journal row per pending file move, commit in one database
// transaction; only then are the staged files renamed into place (and removals
// carried out), and the journal rows cleared. So:
//   - a failure before the commit rolls the rows back and deletes the staged files:
//     neither rows nor files change;
//   - a crash after the commit leaves the journal behind, and Recover (run at every
//     start and before every transaction) finishes the moves: the files arrive.
// Every journal entry is idempotent (a staged file that is gone was already moved), so
// recovery may run any number of times.
//
// Paths given here are relative to the user folder and must already be checked. Moves
// run in the order they were staged; no removal may precede a file staged inside it.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <string>
#include <vector>

class StoreTransaction {
 public:
  StoreTransaction(SQLite::Database& database, const std::string& userFolder);
  // Without Commit: the rows roll back and the staged files are deleted.
  ~StoreTransaction();
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

  // `content` replaces the file at `finalPath` once the transaction commits.
  void StageFile(const std::string& finalPath, const std::string& content);
  // The file or folder at `finalPath` goes, with all its content, once it commits.
  void StageRemoval(const std::string& finalPath);
  // Commits the rows and the journal, then moves the files into place.
  void Commit();

  // Completes the moves of transactions that committed but did not finish, then
  // deletes whatever staged files no committed transaction owns.
  static void Recover(SQLite::Database& database, const std::string& userFolder);

 private:
  // Finishes an earlier transaction's moves before this one begins.
  static SQLite::Database& Recovered(SQLite::Database& database, const std::string& userFolder);

  struct Move {
    std::string stagedPath;  // relative to the user folder; empty for a removal
    std::string finalPath;
  };

  SQLite::Database& database_;
  std::string userFolder_;
  SQLite::Transaction transaction_;
  std::vector<Move> moves_;
  bool committed_ = false;
};
