// Schema statements of the store: tables are created when missing and gain their
// missing columns, so a database only ever grows.
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include "DatabaseSteps.h"
#include "LocalDataUtil.h"
#include "TraceScope.h"
#include "util/CommonError.h"

namespace {

// SQLite's general error code: what a statement naming a missing table or column gets.
constexpr int kSqliteGeneralError = 1;

}  // namespace

// Brings tables, columns and indexes into being by joining the given names into SQL text, since
// SQLite can bind values but not names. Each change first looks whether its target exists and asks
// BeforeDatabaseStep only when something will be written, so a complete database passes through
// without counting a disk step. That call sits inside the try blocks, so a failure from the seam
// is reported the same way as a real SQLite error.
void LocalDataUtil::CreateTableIfNotExist(const std::string& table, const std::string& columnsText) {
  TraceScope trace(mLogName, "CreateTableIfNotExist");
  SQLite::Database& db = Database();
  try {
    // Only a table that is missing makes the statement write.
    if (!db.tableExists(table)) BeforeDatabaseStep("create table");
    db.exec("CREATE TABLE IF NOT EXISTS " + table + " (" + columnsText + ")");
  } catch (const SQLite::Exception& error) {
    common_throw_error(kCommonStatusNativeLibraryCall, "Failed to create " + table + ": " + error.what(),
                       db.getErrorMsg());
  }
}

// The clause lands after PRIMARY KEY: a key "ID" of type "INTEGER" with "AUTOINCREMENT" becomes
// "ID INTEGER PRIMARY KEY AUTOINCREMENT".
void LocalDataUtil::CreateTableIfNotExistWithPrimaryKey(const std::string& table, const Tables::DatabaseColumn& key,
                                                        const std::string& clause) {
  TraceScope trace(mLogName, "CreateTableIfNotExistWithPrimaryKey");
  CreateTableIfNotExist(table, key.name + " " + key.type + " PRIMARY KEY " + clause);
}

bool LocalDataUtil::ColumnExistsInTable(const std::string& column, const std::string& table) {
  TraceScope trace(mLogName, "ColumnExistsInTable");
  try {
    // An unknown column already fails while the statement is prepared, so an empty table still
    // answers true.
    SQLite::Statement probe(Database(), "SELECT " + column + " FROM " + table);
    probe.executeStep();
    return true;
  } catch (const SQLite::Exception& error) {
    // A missing table gets this code too and also answers false. Other codes, such as a busy
    // database, are thrown on, so that they are not mistaken for a missing column.
    if (error.getErrorCode() == kSqliteGeneralError) return false;
    common_throw_error(kCommonStatusNativeLibraryCall,
                       "Checking " + table + " that " + column + " exists failed: " + error.what(), "");
  }
}

void LocalDataUtil::AddColumnToTable(const std::string& table, const Tables::DatabaseColumn& column) {
  TraceScope trace(mLogName, "AddColumnToTable");
  // SQLite has no IF NOT EXISTS for ADD COLUMN, and adding a column twice is an error, so the
  // check has to come first.
  if (ColumnExistsInTable(column.name, table)) return;
  SQLite::Database& db = Database();
  try {
    BeforeDatabaseStep("add column");
    db.exec("ALTER TABLE " + table + " ADD COLUMN " + column.name + " " + column.type);
  } catch (const SQLite::Exception& error) {
    common_throw_error(kCommonStatusNativeLibraryCall, "Failed to alter " + table + ": " + error.what(),
                       db.getErrorMsg());
  }
}

void LocalDataUtil::CreateIndexIfNotExist(const std::string& index, const std::string& table,
                                          const Tables::DatabaseColumn& column) {
  TraceScope trace(mLogName, "CreateIndexIfNotExist");
  SQLite::Database& db = Database();
  try {
    // Only the name is compared, so an index of this name on another column counts as present and
    // is left as it is.
    SQLite::Statement existing(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND name = :name");
    existing.bind(":name", index);
    if (existing.executeStep()) return;
    // The lookup is still in scope, so it is reset to end its read of the schema table before the
    // schema changes.
    existing.reset();
    BeforeDatabaseStep("create index");
    db.exec("CREATE INDEX IF NOT EXISTS " + index + " ON " + table + " (" + column.name + ")");
  } catch (const SQLite::Exception& error) {
    common_throw_error(kCommonStatusNativeLibraryCall, "Failed to index " + table + ": " + error.what(),
                       db.getErrorMsg());
  }
}
