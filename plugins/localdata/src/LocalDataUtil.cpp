// The store object's life: the user folder, the user key and packet, opening, keying
// and checking metadata.db, and the schema every start creates or extends.
#include "LocalDataUtil.h"

#include <openssl/rand.h>
#include <sys/stat.h>

#include <SQLiteCpp/Statement.h>

#include "DatabaseSteps.h"
#include "StoreTransaction.h"
#include "TraceScope.h"
#include "util/CommonError.h"
#include "util/PathUtil.h"

namespace {

// The user key's alphabet: the 93 characters from "!" to "}".
constexpr unsigned char kFirstKeyCharacter = 0x21;
constexpr unsigned kKeyAlphabetSize = 93;
// Bytes from this value on are drawn again, so that every character is equally likely.
constexpr unsigned kUnbiasedLimit = 256 - 256 % kKeyAlphabetSize;

}  // namespace

LocalDataUtil::LocalDataUtil(uint32_t userId, const std::string& logName, const std::string& appDataPath,
                             const std::string& localDataDirectoryName, const std::string& sharedKey, bool rebuild)
    : mUserId(userId),
      mSharedKey(sharedKey),
      mLogName(logName),
      mUserDirectory(PathUtil::CombinePath(localDataDirectoryName, std::to_string(userId))),
      mAppDataPath(appDataPath),
      mStoreLock(PathUtil::CombinePath(appDataPath, mUserDirectory + Files::StoreLockFileSuffix), UserFolder()) {
  TraceScope trace(mLogName, "LocalDataUtil");
  if (rebuild) {
    RefreshDatabase();
  } else {
    StartDatabase();
  }
}

LocalDataUtil::~LocalDataUtil() {
  // The last transaction's move list and the files it put aside are no longer needed;
  // should tidying fail, the next start does it. A database another session replaced
  // cannot tell which of the staged move lists committed: it is left alone, and a
  // deleted store is not made again by taking the lock on its folder.
  if (DatabaseIsCurrent()) {
    try {
      StoreLock::Held held(mStoreLock);
      if (DatabaseIsCurrent()) StoreTransaction::Recover(*mDatabase, mStoreLock, UserFolder());
    } catch (CommonError* error) {
      delete error;
    } catch (const std::exception&) {
    }
  }
  CloseDatabase();
}

std::string LocalDataUtil::UserFolder() const { return PathUtil::CombinePath(mAppDataPath, mUserDirectory); }

std::string LocalDataUtil::ResolveUserRelative(const std::string& relativePath) const {
  return relativePath.empty() ? UserFolder() : PathUtil::CombinePath(UserFolder(), relativePath);
}

std::string LocalDataUtil::ResolveStoredPath(const std::string& storedPath) const {
  // Rows hold paths relative to {app-data}; the working directory never takes part.
  if (!storedPath.empty() && storedPath[0] == '/') return storedPath;
  return PathUtil::CombinePath(mAppDataPath, storedPath);
}

std::string LocalDataUtil::UserRelativeFromStored(const std::string& storedPath) const {
  const std::string prefix = mUserDirectory + "/";
  if (storedPath.compare(0, prefix.size(), prefix) != 0) return std::string();
  return storedPath.substr(prefix.size());
}

LocalDataUtil::ChangeScope::ChangeScope(LocalDataUtil& store) : mHeld(store.mStoreLock) {
  store.FollowReplacedDatabase();
}

bool LocalDataUtil::DatabaseIsCurrent() const {
  struct stat info;
  return mDatabase && ::stat(mDatabase->getFilename().c_str(), &info) == 0 && info.st_dev == mDatabaseDevice &&
         info.st_ino == mDatabaseInode;
}

void LocalDataUtil::FollowReplacedDatabase() {
  if (DatabaseIsCurrent()) return;
  TraceScope trace(mLogName, "FollowReplacedDatabase");
  StartDatabase();
}

SQLite::Database& LocalDataUtil::Database() {
  if (!mDatabase) common_throw_error(kCommonStatusObjectMissing, "The user's database is not open", "");
  return *mDatabase;
}

void LocalDataUtil::StartDatabase() {
  TraceScope trace(mLogName, "StartDatabase");
  // Two first starts of one user would each seal a key of their own, and one database
  // would be left under the key the other's packet no longer holds.
  StoreLock::Held held(mStoreLock);
  const std::string packetPath =
      PathUtil::CombinePath({UserFolder(), Files::UserSession::DirectoryName, Files::UserSession::UserPacketFileName});
  if (PathUtil::Exists(packetPath)) {
    const NativeLocalData::PBUserReturnPacket stored = GetStoredUserPacket();
    mLocalDataVersion = stored.local_data_version();
    if (mSharedKey.empty()) mSharedKey = stored.shared_base64_key();
    ValidateUserKey(stored.user_key());
    // The packet is rewritten only when what it records changes: every rewrite of
    // the only copy of the key is a chance to lose it.
    const bool current =
        stored.local_data_version() == StaticValues::LocalDataVersion && stored.shared_base64_key() == mSharedKey;
    if (!current) PutUserKeyPacket(stored.user_key());
  } else {
    if (mSharedKey.empty()) {
      common_throw_error(static_cast<CommonStatus>(kLocalDataStatusEmptySharedKey), "Shared Key is empty.", "");
    }
    const std::string newKey = GenerateUserKey(StaticValues::UserKeyLength);
    ValidateUserKey(newKey);
    mLocalDataVersion = StaticValues::LocalDataVersion;
    PutUserKeyPacket(newKey);
  }

  const std::string userKey = GetStoredUserPacket().user_key();
  ValidateUserKey(userKey);

  const std::string databasePath = GetDefaultDatabasePathForUser(UserFolder());
  mDatabase.reset();
  if (!PathUtil::Exists(databasePath)) BeforeDatabaseStep("create database");
  // Another session's statement holds the database for moments only: wait for it
  // rather than refuse the request.
  mDatabase = std::make_unique<SQLite::Database>(databasePath, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                 static_cast<int>(StoreLock::kOtherSessionWait.count()));
  struct stat opened;
  if (::stat(databasePath.c_str(), &opened) == 0) {
    mDatabaseDevice = opened.st_dev;
    mDatabaseInode = opened.st_ino;
  }
  try {
    KeyAndValidateDatabase(userKey);
    BuildImagesTable();
    BuildFontsTable();
    BuildCanvasesTable();
    BuildCanvasEntityIDsTable();
    BuildPendingFileMovesTable();
    StoreTransaction::Recover(*mDatabase, mStoreLock, UserFolder());
  } catch (...) {
    // A database that is not keyed, checked and complete (a full disk stopped its schema
    // half-way) is not the session's: the next change opens the store again, as a start
    // would, instead of working on tables that are not there.
    mDatabase.reset();
    throw;
  }
}

std::string LocalDataUtil::GenerateUserKey(uint32_t length) {
  std::string key;
  key.reserve(length);
  unsigned char bytes[64];
  while (key.size() < length) {
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
      common_throw_error(kCommonStatusNativeLibraryCall, "The system's random source failed", "");
    }
    for (unsigned char byte : bytes) {
      if (byte >= kUnbiasedLimit || key.size() == length) continue;
      key.push_back(static_cast<char>(kFirstKeyCharacter + byte % kKeyAlphabetSize));
    }
  }
  return key;
}

void LocalDataUtil::ValidateUserKey(const std::string& key) const {
  if (key.size() != StaticValues::UserKeyLength || key.find('\0') != std::string::npos) {
    common_throw_error(kCommonStatusNativeOSCall, "Generated User Key contained only null characters", "");
  }
}

void LocalDataUtil::KeyAndValidateDatabase(const std::string& userKey) {
  TraceScope trace(mLogName, "KeyAndValidateDatabase");
  SQLite::Database& db = Database();
  const std::string fileName = db.getFilename();
  if (!PathUtil::Exists(fileName)) {
    common_throw_error(kCommonStatusNativeLibraryCall, fileName + "does not exist.", db.getErrorMsg());
  }
  if (!userKey.empty()) db.key(userKey);
  SQLite::Statement check(db, "PRAGMA integrity_check");
  std::string answer;
  if (check.executeStep()) answer = check.getColumn(0).getString();
  if (answer != "ok") {
    common_throw_error(kCommonStatusNativeLibraryCall, fileName + " is invalid, integrity check failed with: " + answer,
                       db.getErrorMsg());
  }
}

std::string LocalDataUtil::GetDefaultDatabasePathForUser(const std::string& folder) {
  if (!PathUtil::CreateFolder(folder)) {
    common_throw_error(kCommonStatusNativeOSCall, "Unable To Create Directory '" + folder + "'", "");
  }
  return PathUtil::CombinePath(folder, Files::DefaultDatabaseFilename);
}

void LocalDataUtil::BuildImagesTable() {
  TraceScope trace(mLogName, "BuildImagesTable");
  namespace Images = Tables::Images;
  CreateTableIfNotExistWithPrimaryKey(Images::TableName, Images::Columns::ImageID, "");
  for (const Tables::DatabaseColumn* column :
       {&Images::Columns::PathToImageDirectory, &Images::Columns::FontID, &Images::Columns::FontFamilyName,
        &Images::Columns::IsPatternImage, &Images::Columns::CanvasCacheTimestamp, &Images::Columns::EntityID}) {
    AddColumnToTable(Images::TableName, *column);
  }
}

void LocalDataUtil::BuildFontsTable() {
  TraceScope trace(mLogName, "BuildFontsTable");
  namespace Fonts = Tables::Fonts;
  CreateTableIfNotExistWithPrimaryKey(Fonts::TableName, Fonts::Columns::FontFamilyName, "");
  AddColumnToTable(Fonts::TableName, Fonts::Columns::PathToFontFamilyDirectory);
  AddColumnToTable(Fonts::TableName, Fonts::Columns::CanvasCacheTimestamp);
}

void LocalDataUtil::BuildCanvasesTable() {
  TraceScope trace(mLogName, "BuildCanvasesTable");
  namespace Canvas = Tables::Canvas;
  CreateTableIfNotExistWithPrimaryKey(Canvas::TableName, Canvas::Columns::CanvasID, "");
  AddColumnToTable(Canvas::TableName, Canvas::Columns::PathToCanvasDirectory);
}

void LocalDataUtil::BuildCanvasEntityIDsTable() {
  TraceScope trace(mLogName, "BuildCanvasEntityIDsTable");
  namespace Links = Tables::CanvasEntityIDs;
  CreateTableIfNotExist(Links::TableName, Links::Columns::CanvasID.name + " " + Links::Columns::CanvasID.type);
  AddColumnToTable(Links::TableName, Links::Columns::EntityID);
  CreateIndexIfNotExist(Links::CanvasIDIndexName, Links::TableName, Links::Columns::CanvasID);
  CreateIndexIfNotExist(Links::EntityIDIndexName, Links::TableName, Links::Columns::EntityID);
}

void LocalDataUtil::BuildPendingFileMovesTable() {
  TraceScope trace(mLogName, "BuildPendingFileMovesTable");
  namespace Journal = Tables::PendingFileMoves;
  CreateTableIfNotExistWithPrimaryKey(Journal::TableName, Journal::Columns::Sequence, "");
  AddColumnToTable(Journal::TableName, Journal::Columns::StagedPath);
  AddColumnToTable(Journal::TableName, Journal::Columns::FinalPath);
}

void LocalDataUtil::CloseDatabase() {
  TraceScope trace(mLogName, "CloseDatabase");
  mDatabase.reset();
}

void LocalDataUtil::DeleteDatabase() {
  TraceScope trace(mLogName, "DeleteDatabase");
  CloseDatabase();
  DeleteFileOrDirectoryInLocalData(Files::DefaultDatabaseFilename);
  // A rollback journal left by a crashed session would otherwise be played back into
  // the next database created under this name.
  DeleteFileOrDirectoryInLocalData(Files::DefaultDatabaseFilename + "-journal");
}

void LocalDataUtil::RefreshDatabase() {
  TraceScope trace(mLogName, "RefreshDatabase");
  StoreLock::Held held(mStoreLock);
  // Only the user's database as it is now knows which staged transactions committed.
  if (!DatabaseIsCurrent()) CloseDatabase();
  // The rebuilt store needs a new key sealed under the shared key: refused before
  // anything is deleted, rather than after the database and its key are gone.
  if (mSharedKey.empty()) {
    common_throw_error(static_cast<CommonStatus>(kLocalDataStatusEmptySharedKey), "Shared Key is empty.", "");
  }
  // Whether a transaction cut short by a crash committed is known only to the database
  // about to be deleted; it settles which files the rebuild reads. A store that does
  // not open is what a rebuild is for, so that failure is no reason to stop.
  if (!mDatabase && PathUtil::Exists(ResolveUserRelative(Files::DefaultDatabaseFilename)) &&
      PathUtil::Exists(ResolveUserRelative(
          PathUtil::CombinePath(Files::UserSession::DirectoryName, Files::UserSession::UserPacketFileName)))) {
    try {
      StartDatabase();
    } catch (CommonError* error) {
      delete error;
      CloseDatabase();
    } catch (const std::exception&) {
      CloseDatabase();
    }
  }
  if (mDatabase) StoreTransaction::Recover(*mDatabase, mStoreLock, UserFolder());
  DeleteDatabase();
  DeleteFileOrDirectoryInLocalData(Files::UserSession::DirectoryName);
  if (PathUtil::Exists(ResolveUserRelative(Files::DefaultDatabaseFilename))) {
    common_throw_error(kCommonStatusNativeLibraryCall, "Attempting to rebuild database when database still exists.",
                       "");
  }
  if (PathUtil::Exists(ResolveUserRelative(Files::UserSession::DirectoryName))) {
    common_throw_error(kCommonStatusNativeLibraryCall, "UserSession directory still exists.", "");
  }
  StartDatabase();
  RebuildDatabaseFromFiles();
}
