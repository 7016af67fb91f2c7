// Every file, folder, table and column name of the local store, in one place. SQL
// statements are joined only from these constants; values always travel as named
// parameters (":" + the column name), so no outside text ever becomes SQL.
#pragma once

#include <string>

namespace Files {
inline const std::string LocalDataDirectoryName = "LocalData";
inline const std::string LastLoggedInUserFileName = "LastLoggedInUser";
// Beside each user folder: the file LocalData/{id}.lock whose lock the sessions of that
// user take around every change (see StoreLock.h).
inline const std::string StoreLockFileSuffix = ".lock";
inline const std::string DefaultDatabaseFilename = "metadata.db";
// Files staged by a store transaction wait here, inside the user folder (and so on
// its file system, where a rename is atomic), until their rows have committed.
inline const std::string StagingDirectoryName = ".Staging";

namespace UserSession {
inline const std::string DirectoryName = "UserSessionData";
inline const std::string UserPacketFileName = "UserPacket";
inline const std::string SessionDataFileName = "SessionData";
inline const std::string LoggedInUserDataFileName = "LoggedInUserData";
inline const std::string PensFileName = "Pens";
inline const std::string PensV2FileName = "PensV2";
inline const std::string UserPreferencesFileName = "UserPreferences";
inline const std::string UserSettingsFileName = "UserSettings";
inline const std::string PatternSearchFiltersFileName = "PatternSearchFilters";
inline const std::string MachineFamiliesFileName = "MachineFamilies";
inline const std::string CountriesFileName = "Countries";
inline const std::string UserEventsFileName = "UserEvents";
inline const std::string ProfilesDirectoryName = "UserProfiles";
}  // namespace UserSession

namespace Canvas {
inline const std::string DirectoryName = "Canvases";
inline const std::string JSONFileName = "JSON";
inline const std::string DetailsFileName = "Details";
inline const std::string PreviewImageFileName = "Preview.png";
}  // namespace Canvas

namespace Images {
inline const std::string DirectoryName = "Images";
inline const std::string DataFileName = "Data";
inline const std::string DetailsFileName = "Details";
inline const std::string PreviewImageFileName = "Preview.png";
inline const std::string BitmapImagesDirectoryName = "BitmapImages";
}  // namespace Images

namespace Fonts {
inline const std::string DirectoryName = "Fonts";
// Families live one level down so that no family name can meet "FontIDs".
inline const std::string FamiliesDirectoryName = "Families";
inline const std::string FamilyDataFileName = "FontFamilyData";
inline const std::string FamilyPreviewFileName = "FontFamilyPreview.png";
// Inside a family folder: one empty file per linked font id, and the OTF files.
inline const std::string LinkedFontIDsDirectoryName = "LinkedFontIDs";
inline const std::string FontFilesDirectoryName = "FontFiles";
inline const std::string OTFFileExtension = ".otf";
inline const std::string FontIDsDirectoryName = "FontIDs";
inline const std::string MetricsFileName = "Metrics";
inline const std::string CharactersFileName = "Characters";
inline const std::string FontImagesDirectoryName = "FontImages";
}  // namespace Fonts

namespace Materials {
inline const std::string DirectoryName = "MaterialSettings";
inline const std::string MaterialSizesFileName = "MaterialSizes";
inline const std::string MaterialSettingsFileName = "MaterialSettings";
inline const std::string PressureSettingsFileName = "PressureSettings";
inline const std::string CalibrationSettingsDirectoryName = "CalibrationSettings";
}  // namespace Materials

namespace Tags {
inline const std::string DirectoryName = "Tags";
}  // namespace Tags
}  // namespace Files

namespace Tables {
inline const std::string TextFieldValueName = "TEXT";
inline const std::string BoolFieldValueName = "BOOL";
inline const std::string IntegerFieldValueName = "INTEGER";

// One column definition: its name and SQL type.
struct DatabaseColumn {
  std::string name;
  std::string type;
};

namespace Images {
inline const std::string TableName = "Images";
namespace Columns {
inline const DatabaseColumn ImageID{"ImageID", TextFieldValueName};
inline const DatabaseColumn PathToImageDirectory{"PathToImageDetails", TextFieldValueName};
inline const DatabaseColumn FontID{"FontID", IntegerFieldValueName};
inline const DatabaseColumn FontFamilyName{"FontFamilyName", TextFieldValueName};
inline const DatabaseColumn IsPatternImage{"IsPatternImage", BoolFieldValueName};
inline const DatabaseColumn CanvasCacheTimestamp{"CanvasCacheTimestamp", IntegerFieldValueName};
inline const DatabaseColumn EntityID{"EntityID", IntegerFieldValueName};
}  // namespace Columns
}  // namespace Images

namespace Fonts {
inline const std::string TableName = "FontFamilies";
namespace Columns {
inline const DatabaseColumn FontFamilyName{"FontFamilyName", TextFieldValueName};
inline const DatabaseColumn PathToFontFamilyDirectory{"PathToFontFamilyDetails", TextFieldValueName};
inline const DatabaseColumn CanvasCacheTimestamp{"CanvasCacheTimestamp", IntegerFieldValueName};
}  // namespace Columns
}  // namespace Fonts

namespace Canvas {
inline const std::string TableName = "Canvases";
namespace Columns {
inline const DatabaseColumn CanvasID{"CanvasID", IntegerFieldValueName};
inline const DatabaseColumn PathToCanvasDirectory{"PathToCanvasDetails", TextFieldValueName};
}  // namespace Columns
}  // namespace Canvas

namespace CanvasEntityIDs {
inline const std::string TableName = "CanvasEntityIDs";
namespace Columns {
inline const DatabaseColumn CanvasID{"CanvasID", IntegerFieldValueName};
inline const DatabaseColumn EntityID{"EntityID", IntegerFieldValueName};
}  // namespace Columns
// The links are looked up by either column; without these every lookup reads them all.
inline const std::string CanvasIDIndexName = "CanvasEntityIDsByCanvasID";
inline const std::string EntityIDIndexName = "CanvasEntityIDsByEntityID";
}  // namespace CanvasEntityIDs

// The store transaction's journal: file moves that must happen once the rows of the
// same transaction have committed (see StoreTransaction.h).
namespace PendingFileMoves {
inline const std::string TableName = "PendingFileMoves";
namespace Columns {
inline const DatabaseColumn Sequence{"Sequence", IntegerFieldValueName};
inline const DatabaseColumn StagedPath{"StagedPath", TextFieldValueName};
inline const DatabaseColumn FinalPath{"FinalPath", TextFieldValueName};
}  // namespace Columns
}  // namespace PendingFileMoves
}  // namespace Tables
