// The local store of one user for one session: the encrypted database metadata.db,
// the user packet that holds its key, and the file tree of the user folder
// {app-data}/LocalData/{id} (canvases, images, fonts, settings documents, events).
//
// Operations fail by throwing CommonError* (status 3 files and folders, 4 database
// checks and schema, 10 and 11 bad or missing arguments and objects, 101 to 103 user
// packet and shared key); the database library's exceptions pass through. Every
// operation that changes rows and files together runs as one StoreTransaction, so a
// failure or a crash never leaves a row without its files or files without their row.
// Every change of rows, with or without files, holds the store lock (StoreLock.h), so
// that other sessions of the same user wait for it instead of undoing or refusing it.
#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LocalDataNames.h"
#include "NativeLocalData.pb.h"
#include "StaticValues.h"
#include "StoreLock.h"

class StoreTransaction;

// The store's own statuses above the shared numbering.
enum LocalDataStatus : int32_t {
  kLocalDataStatusEmptySharedKey = 101,
  kLocalDataStatusUnexpectedFiles = 102,
  kLocalDataStatusInvalidUserPacket = 103,
};

class LocalDataUtil {
 public:
  // How the directory argument of the raw-file members is read.
  enum DirectoryPathType : int32_t {
    UserRelative = 0,  // inside the user folder; "" is the user folder itself
    FullPath = 1,      // a folder the store itself recorded, used unchanged
  };

  // Opens (or, with `rebuild`, rebuilds) the user's store; throws when it cannot.
  LocalDataUtil(uint32_t userId, const std::string& logName, const std::string& appDataPath,
                const std::string& localDataDirectoryName, const std::string& sharedKey, bool rebuild);
  ~LocalDataUtil();
  LocalDataUtil(const LocalDataUtil&) = delete;
  LocalDataUtil& operator=(const LocalDataUtil&) = delete;

  // --- Database, user key and schema ---
  void StartDatabase();
  // `length` characters drawn uniformly from "!" (0x21) to "}" (0x7D), from the
  // system's cryptographically secure random source.
  static std::string GenerateUserKey(uint32_t length);
  void ValidateUserKey(const std::string& key) const;
  void KeyAndValidateDatabase(const std::string& userKey);
  void BuildImagesTable();
  void BuildFontsTable();
  void BuildCanvasesTable();
  void BuildCanvasEntityIDsTable();
  void BuildPendingFileMovesTable();
  std::string GetDefaultDatabasePathForUser(const std::string& folder);
  void CreateTableIfNotExist(const std::string& table, const std::string& columnsText);
  void CreateTableIfNotExistWithPrimaryKey(const std::string& table, const Tables::DatabaseColumn& key,
                                           const std::string& clause);
  void AddColumnToTable(const std::string& table, const Tables::DatabaseColumn& column);
  // An index changes nothing a statement answers, and sessions of earlier builds keep
  // it up to date as they write.
  void CreateIndexIfNotExist(const std::string& index, const std::string& table, const Tables::DatabaseColumn& column);
  bool ColumnExistsInTable(const std::string& column, const std::string& table);
  void CloseDatabase();
  void DeleteDatabase();
  void RefreshDatabase();
  void RebuildDatabaseFromFiles();
  // When another session of the user has rebuilt or deleted the store since this one
  // opened its database, opens the store as it is now, as a start would: otherwise this
  // session would go on in a database file that no longer is the user's.
  void FollowReplacedDatabase();
  bool VersionsCompatible() const { return mLocalDataVersion < 3; }
  bool VersionsMatch() const { return mLocalDataVersion == StaticValues::LocalDataVersion; }

  // --- User packet ---
  NativeLocalData::PBUserReturnPacket GetStoredUserPacket();
  void PutUserKeyPacket(const std::string& userKey);

  // --- Raw files of the user folder ---
  void PutRawFileWithDirectoryCheck(const std::string& directory, const std::string& fileName,
                                    const std::string& content, DirectoryPathType type);
  void AppendToFileWithDirectoryCheck(const std::string& directory, const std::string& fileName,
                                      const std::string& content, DirectoryPathType type);
  std::string GetRawFileWithDirectoryCheck(const std::string& directory, const std::string& fileName,
                                           DirectoryPathType type);
  void DeleteFileOrDirectoryInLocalData(const std::string& relativePath);
  // The file at a path relative to the user folder, written or read whole. No folder
  // is created; a path naming one of the store's own files is refused (status 10) for
  // writing. Missing files and folders fail as the file service reports them.
  void PutRawFile(const std::string& relativePath, const std::vector<unsigned char>& bytes);
  void GetRawFile(const std::string& relativePath, std::vector<unsigned char>& bytes);

  // --- Canvas catalogue ---
  std::vector<int64_t> GetAllCanvasIDs();
  std::vector<NativeLocalData::PBOfflineCanvasData> GetCanvasData(const std::vector<int64_t>& canvasIds);
  int32_t SetCanvasData(const NativeLocalData::PBOfflineCanvasData& canvas);
  void DeleteCanvasesByIDs(const std::vector<int64_t>& canvasIds);
  int64_t CommitByTimestamp(int64_t timestamp);
  std::vector<NativeLocalData::PBEntityIDToCanvasesData> GetCanvasesForEntityIDs(
      const std::vector<uint32_t>& entityIds);
  void SetEntityIDsByCanvasID(const std::vector<NativeLocalData::PBCanvasIDToEntityIDsData>& links);
  std::vector<NativeLocalData::PBCanvasDetailsFileData> GetCanvasDetailsAndSize(const std::vector<int64_t>& canvasIds);

  // --- Images ---
  std::vector<uint32_t> GetAllImageIDs(bool includeFontImages, bool onlyPatternImages);
  std::vector<NativeLocalData::PBCanvasImageData> GetImagesByIDs(const std::vector<uint32_t>& imageIds);
  void SetImagesByIDs(const std::vector<NativeLocalData::PBCanvasImageData>& images, uint32_t canvasCacheTimestamp);
  void DeleteImagesByIDs(const std::vector<uint32_t>& imageIds);
  void SetEntityIDsByImageIDs(const std::vector<NativeLocalData::PBCanvasImageData>& images);
  void UpdateImagesArePatternImages(const std::vector<NativeLocalData::PBImageIsPattern>& images);
  std::string GetBitmapFillById(uint32_t imageId, const std::string& fillId);
  std::vector<uint32_t> ClearCanvasCache();

  // --- Fonts ---
  std::vector<NativeLocalData::PBFontFamilyData> GetAllFontFamilies(bool includeCanvasCache);
  void SetFontFamily(const NativeLocalData::PBFontFamilyData& family,
                     const std::vector<NativeLocalData::PBSingleFontData>& fonts, uint32_t canvasCacheTimestamp);
  void SetFontFamilyOTF(const NativeLocalData::PBFontFamilyData& family,
                        const std::vector<NativeLocalData::PBSingleFontDataOTF>& fonts, uint32_t canvasCacheTimestamp);
  void DeleteFontFamiliesByFontFamilyNames(const std::vector<std::string>& familyNames);
  void LinkFontFamilyToFontIDs(const std::vector<NativeLocalData::PBFontFamilyLinkData>& links);
  std::map<std::string, std::vector<std::string>> GetOTFFontFilePaths(const std::vector<std::string>& familyNames);
  std::string GetFontMetrics(uint32_t fontId);
  void SetFontMetrics(uint32_t fontId, const std::string& bytes);
  std::string GetFontCharacters(uint32_t fontId);
  void SetFontCharacters(uint32_t fontId, const std::string& bytes);

  // --- Settings documents, profiles, tags and events ---
  std::string GetSessionData();
  void SetSessionData(const std::string& bytes);
  std::string GetLoggedInUserData();
  void SetLoggedInUserData(const std::string& bytes);
  std::string GetPensData();
  void SetPensData(const std::string& bytes);
  std::string GetPensV2Data();
  void SetPensV2Data(const std::string& bytes);
  std::string GetUserPreferences();
  void SetUserPreferences(const std::string& bytes);
  std::string GetUserSettings();
  void SetUserSettings(const std::string& bytes);
  std::string GetPatternSearchFiltersData();
  void SetPatternSearchFiltersData(const std::string& bytes);
  std::string GetMachineFamiliesData();
  void SetMachineFamiliesData(const std::string& bytes);
  std::string GetCountriesData();
  void SetCountriesData(const std::string& bytes);
  std::string GetProfileByID(uint32_t profileId);
  void SetProfileByID(uint32_t profileId, const std::string& bytes);
  std::string GetMaterialSizes();
  void SetMaterialSizes(const std::string& bytes);
  std::string GetMaterialSettings(const std::string& machineSerial);
  void SetMaterialSettings(const std::string& machineSerial, const std::string& bytes);
  std::string GetMachinePressureSettings(const std::string& machineSerial);
  void SetMachinePressureSettings(const std::string& machineSerial, const std::string& bytes);
  std::string GetCalibrationMaterialSettings(const std::string& machineSerial, const std::string& toolType);
  void SetCalibrationMaterialSettings(const std::string& machineSerial, const std::string& toolType,
                                      const std::string& bytes);
  std::string GetTagsByType(const std::string& tagType);
  void SetTagsByType(const std::string& tagType, const std::string& bytes);
  void AppendEventData(const std::string& text);
  std::string GetEventData();
  void DeleteEventData();
  void DeleteUserInfo();

 private:
  // Held for one change of rows, with or without files: the store lock, and the user's
  // database as it is now (FollowReplacedDatabase, under the lock, so that no other
  // session can replace it before the change is done).
  class ChangeScope {
   public:
    explicit ChangeScope(LocalDataUtil& store);

   private:
    StoreLock::Held mHeld;
  };

  // The open database is the file now at the user's database path.
  bool DatabaseIsCurrent() const;
  // {app-data}/LocalData/{id}.
  std::string UserFolder() const;
  // The user folder joined with a checked user-relative path.
  std::string ResolveUserRelative(const std::string& relativePath) const;
  // The folder a write goes to, after user-relative names passed their checks; created
  // when missing.
  std::string CheckedWritableFolder(const std::string& directory, const std::string& fileName,
                                    DirectoryPathType type) const;
  // A path the database recorded: relative ones are relative to {app-data}.
  std::string ResolveStoredPath(const std::string& storedPath) const;
  // The stored path made relative to the user folder; empty when it lies elsewhere.
  std::string UserRelativeFromStored(const std::string& storedPath) const;
  SQLite::Database& Database();

  // Store helpers shared by the image and font members.
  void StageImageFiles(StoreTransaction& transaction, const std::string& imageFolder,
                       const NativeLocalData::PBCanvasImageData& image);
  void WriteImageRow(uint32_t imageId, const std::string& storedFolder, const uint32_t* fontId,
                     const std::string* familyName, bool isPattern, uint32_t timestamp, uint32_t entityId);
  void RemoveImageRowAndFiles(StoreTransaction& transaction, const std::string& imageIdText);
  void RemoveFontFamily(StoreTransaction& transaction, const std::string& familyName);
  std::vector<uint32_t> LinkedFontIDs(const std::string& familyName) const;
  void RebuildFontImageRows(uint32_t fontId, const std::string& familyName, bool strictNames);

  std::unique_ptr<SQLite::Database> mDatabase;
  // Which file mDatabase opened: a rebuild or deletion elsewhere puts another file, or
  // none, at its path.
  uint64_t mDatabaseDevice = 0;
  uint64_t mDatabaseInode = 0;
  uint32_t mLocalDataVersion = StaticValues::LocalDataVersion;
  uint32_t mUserId = 0;
  std::string mSharedKey;
  std::string mLogName;
  std::string mUserDirectory;  // LocalData/{id}, relative to {app-data}
  std::string mAppDataPath;
  StoreLock mStoreLock;
};
