// The font store. A family is a row of "FontFamilies" and a folder
// Fonts/Families/{name} (FontFamilyData, FontFamilyPreview.png, FontFiles/{font id}.otf
// and one empty LinkedFontIDs/{font id} file per font of the family); a font is a
// folder Fonts/FontIDs/{font id} (Metrics, Characters, and FontImages/{image id} with
// the glyph images, each also a row of "Images" that names its font and family).
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <set>

#include "LocalDataUtil.h"
#include "PathChecks.h"
#include "StoreTransaction.h"
#include "TraceScope.h"
#include "util/CommonError.h"
#include "util/PathUtil.h"

namespace {

namespace Fonts = Tables::Fonts;

// This text stands both in the SQL and in the bind calls. SQLite matches a named parameter by its
// whole text, colon included, so both sides must use the same string.
const std::string kFamilyParameter = ":" + Fonts::Columns::FontFamilyName.name;

// The path is relative to the user's folder. The name is joined in as it comes, so the methods
// that receive names in a request run RequireSingleComponent on them first; a name holding a
// separator could otherwise lead out of the Families folder.
std::string FamilyFolder(const std::string& familyName) {
  return PathUtil::CombinePath({Files::Fonts::DirectoryName, Files::Fonts::FamiliesDirectoryName, familyName});
}

// The id is written in plain decimal, so font 12 lives in Fonts/FontIDs/12 under the user's
// folder. Code that touches the disk directly must pass the result through ResolveUserRelative
// first, while the staging calls take it as it is.
std::string FontFolder(uint32_t fontId) {
  return PathUtil::CombinePath(
      {Files::Fonts::DirectoryName, Files::Fonts::FontIDsDirectoryName, std::to_string(fontId)});
}

std::string FontImagesFolder(uint32_t fontId) {
  return PathUtil::CombinePath(FontFolder(fontId), Files::Fonts::FontImagesDirectoryName);
}

// The cast carries a status of this store through the shared throw function, whose parameter is a
// CommonStatus.
[[noreturn]] void UnexpectedFiles(const std::string& message) {
  common_throw_error(static_cast<CommonStatus>(kLocalDataStatusUnexpectedFiles), message, "");
}

}  // namespace

// The file names are the data here: each link file is empty and is named after a font id. Names
// that do not parse as an id are skipped without an error, so a stray file in the folder does not
// block the removal of a family.
std::vector<uint32_t> LocalDataUtil::LinkedFontIDs(const std::string& familyName) const {
  std::vector<uint32_t> ids;
  const std::string links =
      ResolveUserRelative(PathUtil::CombinePath(FamilyFolder(familyName), Files::Fonts::LinkedFontIDsDirectoryName));
  for (const std::string& name : path_checks::ListEntryNames(links)) {
    uint32_t id = 0;
    if (path_checks::ParseCanonicalUInt32(name, id)) ids.push_back(id);
  }
  return ids;
}

// Works inside the caller's transaction and does not commit, so that several families can go in
// one change. The caller must also have checked the name if it came from a request.
void LocalDataUtil::RemoveFontFamily(StoreTransaction& transaction, const std::string& familyName) {
  // The links are kept inside the family folder, so they are read before the removal of that
  // folder is staged. They are the only way from a family to its font folders, which lie outside
  // it.
  for (const uint32_t fontId : LinkedFontIDs(familyName)) transaction.StageRemoval(FontFolder(fontId));
  transaction.StageRemoval(FamilyFolder(familyName));
  // One statement text serves both tables, so the family column must have the same name in each.
  // The second pass deletes the rows of the family's glyph images, whose files go with the font
  // folders.
  for (const std::string* table : {&Fonts::TableName, &Tables::Images::TableName}) {
    SQLite::Statement remove(Database(), "DELETE FROM " + *table + " WHERE " + Fonts::Columns::FontFamilyName.name +
                                             " = " + kFamilyParameter);
    remove.bind(kFamilyParameter, familyName);
    remove.exec();
  }
}

// Makes the "Images" rows of a font agree with the image folders found on disk, and assigns them
// to the given family. Rows whose folder is gone are not deleted. With strictNames a folder entry
// that is not an image id ends the call with an error; without it the entry is passed over.
void LocalDataUtil::RebuildFontImageRows(uint32_t fontId, const std::string& familyName, bool strictNames) {
  namespace Columns = Tables::Images::Columns;
  const std::string folder = FontImagesFolder(fontId);
  for (const std::string& name : path_checks::ListEntryNames(ResolveUserRelative(folder))) {
    uint32_t imageId = 0;
    // The parsed number serves only as a check. The statements below bind the name itself, which
    // for an accepted entry such as "12" is the same text that WriteImageRow binds.
    if (!path_checks::ParseCanonicalUInt32(name, imageId)) {
      if (!strictNames) continue;
      UnexpectedFiles("Invalid filename found in user FontID/FontImages directory");
    }
    try {
      // A row that exists keeps its pattern flag, cache mark and entity.
      SQLite::Statement insert(Database(), "INSERT OR IGNORE INTO " + Tables::Images::TableName + " (" +
                                               Columns::ImageID.name + ") VALUES ( :" + Columns::ImageID.name + " )");
      // Only the id is given, so a new row starts with the table's defaults in its other columns.
      // The update that follows fills in path, font and family for new and old rows alike, which
      // INSERT OR REPLACE could not do without losing the rest of an old row.
      insert.bind(":" + Columns::ImageID.name, name);
      insert.exec();
      SQLite::Statement update(Database(), "UPDATE " + Tables::Images::TableName + " SET " +
                                               Columns::PathToImageDirectory.name +
                                               " = :" + Columns::PathToImageDirectory.name + ", " +
                                               Columns::FontID.name + " = :" + Columns::FontID.name + ", " +
                                               Columns::FontFamilyName.name + " = :" + Columns::FontFamilyName.name +
                                               " WHERE " + Columns::ImageID.name + " = :" + Columns::ImageID.name);
      update.bind(":" + Columns::PathToImageDirectory.name, PathUtil::CombinePath({mUserDirectory, folder, name}));
      update.bind(":" + Columns::FontID.name, fontId);
      update.bind(":" + Columns::FontFamilyName.name, familyName);
      update.bind(":" + Columns::ImageID.name, name);
      update.exec();
    } catch (const SQLite::Exception&) {
      // Only database errors are turned into this status; the details of the SQLite error are not
      // passed on.
      UnexpectedFiles("Unknown error when rebuilding Font Images");
    }
  }
}

// Reads the rows first and then, for each one, the family's two files from the folder its row
// names. With includeCanvasCache false only families saved to stay are returned, those whose cache
// timestamp is NULL or 0; a family with timestamp 500 is left out.
std::vector<NativeLocalData::PBFontFamilyData> LocalDataUtil::GetAllFontFamilies(bool includeCanvasCache) {
  TraceScope trace(mLogName, "GetAllFontFamilies");
  namespace Columns = Fonts::Columns;
  std::string sql = "SELECT " + Columns::FontFamilyName.name + ", " + Columns::PathToFontFamilyDirectory.name +
                    " FROM " + Fonts::TableName;
  if (!includeCanvasCache) {
    sql +=
        " WHERE " + Columns::CanvasCacheTimestamp.name + " IS NULL OR " + Columns::CanvasCacheTimestamp.name + " = 0";
  }
  SQLite::Statement select(Database(), sql);
  std::vector<NativeLocalData::PBFontFamilyData> families;
  while (select.executeStep()) {
    // The stored path is resolved before use, and the result is a full path, hence FullPath in the
    // reads below where other methods pass UserRelative.
    const std::string folder = ResolveStoredPath(select.getColumn(1).getString());
    // The reference is good only until the next emplace_back, which may move the vector's
    // elements, so it must not be kept beyond this pass of the loop.
    NativeLocalData::PBFontFamilyData& family = families.emplace_back();
    family.set_font_family_name(select.getColumn(0).getString());
    family.set_font_family_data(GetRawFileWithDirectoryCheck(folder, Files::Fonts::FamilyDataFileName, FullPath));
    family.set_font_family_preview(GetRawFileWithDirectoryCheck(folder, Files::Fonts::FamilyPreviewFileName, FullPath));
    family.set_font_family_preview_url(PathUtil::CombinePath(folder, Files::Fonts::FamilyPreviewFileName));
  }
  return families;
}

namespace {

// Stages the family's own files and writes its row; shared by both font kinds.
void StageFamily(SQLite::Database& db, StoreTransaction& transaction, const std::string& userDirectory,
                 const NativeLocalData::PBFontFamilyData& family, uint32_t timestamp) {
  namespace Columns = Fonts::Columns;
  // Staged files take this path relative to the user's folder, while the row below stores it
  // joined to userDirectory. Mixing up the two forms would put the files and the row's path in
  // different places.
  const std::string folder = FamilyFolder(family.font_family_name());
  transaction.StageFile(PathUtil::CombinePath(folder, Files::Fonts::FamilyDataFileName), family.font_family_data());
  transaction.StageFile(PathUtil::CombinePath(folder, Files::Fonts::FamilyPreviewFileName),
                        family.font_family_preview());
  // A family that already has a row gets a whole new one, so a column added to the table later
  // must be listed here too or each save would reset it to its default.
  SQLite::Statement upsert(db, "INSERT OR REPLACE INTO " + Fonts::TableName + " (" + Columns::FontFamilyName.name +
                                   ", " + Columns::PathToFontFamilyDirectory.name + ", " +
                                   Columns::CanvasCacheTimestamp.name + ") VALUES ( " + kFamilyParameter +
                                   ", :" + Columns::PathToFontFamilyDirectory.name +
                                   ", :" + Columns::CanvasCacheTimestamp.name + " )");
  upsert.bind(kFamilyParameter, family.font_family_name());
  upsert.bind(":" + Columns::PathToFontFamilyDirectory.name, PathUtil::CombinePath(userDirectory, folder));
  // 0 marks a family that stays. A value above 0 marks a cached one, which ClearCanvasCache
  // removes and GetAllFontFamilies can leave out.
  upsert.bind(":" + Columns::CanvasCacheTimestamp.name, timestamp);
  upsert.exec();
}

// Stages the two documents in the font's own folder and an empty link file in the family's folder.
// For font 12 the link is LinkedFontIDs/12, and without it LinkedFontIDs would not report the font
// and RemoveFontFamily would leave its folder behind.
void StageFontDocuments(StoreTransaction& transaction, const std::string& familyName, uint32_t fontId,
                        const std::string& metrics, const std::string& characters) {
  transaction.StageFile(PathUtil::CombinePath(FontFolder(fontId), Files::Fonts::MetricsFileName), metrics);
  transaction.StageFile(PathUtil::CombinePath(FontFolder(fontId), Files::Fonts::CharactersFileName), characters);
  transaction.StageFile(PathUtil::CombinePath({FamilyFolder(familyName), Files::Fonts::LinkedFontIDsDirectoryName,
                                               std::to_string(fontId)}),
                        "");
}

}  // namespace

// Saves a family whose glyphs are images. All files and rows go through one transaction, and an
// exception on the way leaves the method before Commit. No removal is staged, so a font linked by
// an earlier save and missing from this one keeps its link.
void LocalDataUtil::SetFontFamily(const NativeLocalData::PBFontFamilyData& family,
                                  const std::vector<NativeLocalData::PBSingleFontData>& fonts,
                                  uint32_t canvasCacheTimestamp) {
  TraceScope trace(mLogName, "SetFontFamily");
  const std::string& name = family.font_family_name();
  // Checked before the change begins, so a bad name is refused before a file is staged or a row
  // written.
  path_checks::RequireSingleComponent(name, "font family name");
  // Declared before the transaction because C++ destroys locals in reverse order: the transaction
  // is finished, or dropped after an exception, while the change scope is still open.
  const ChangeScope change(*this);
  StoreTransaction transaction(Database(), mStoreLock, UserFolder());
  StageFamily(Database(), transaction, mUserDirectory, family, canvasCacheTimestamp);
  for (const NativeLocalData::PBSingleFontData& font : fonts) {
    StageFontDocuments(transaction, name, font.font_id(), font.metrics(), font.all_characters());
    for (const NativeLocalData::PBCanvasImageData& image : font.images()) {
      const std::string folder =
          PathUtil::CombinePath(FontImagesFolder(font.font_id()), std::to_string(image.image_id()));
      StageImageFiles(transaction, folder, image);
      // WriteImageRow takes a pointer so that null can mean "no font"; the getter returns a value,
      // so a local is needed to point at.
      const uint32_t fontId = font.font_id();
      // The glyph image gets the family's timestamp, so ClearCanvasCache picks up both together.
      // Its font id keeps it out of GetAllImageIDs when font images are not wanted.
      WriteImageRow(image.image_id(), PathUtil::CombinePath(mUserDirectory, folder), &fontId, &name, image.is_pattern(),
                    canvasCacheTimestamp, image.entity_id());
    }
  }
  transaction.Commit();
}

// The counterpart of SetFontFamily for fonts that come as a font file. It writes no "Images" rows,
// since such fonts bring no glyph images.
void LocalDataUtil::SetFontFamilyOTF(const NativeLocalData::PBFontFamilyData& family,
                                     const std::vector<NativeLocalData::PBSingleFontDataOTF>& fonts,
                                     uint32_t canvasCacheTimestamp) {
  TraceScope trace(mLogName, "SetFontFamilyOTF");
  const std::string& name = family.font_family_name();
  path_checks::RequireSingleComponent(name, "font family name");
  const ChangeScope change(*this);
  StoreTransaction transaction(Database(), mStoreLock, UserFolder());
  StageFamily(Database(), transaction, mUserDirectory, family, canvasCacheTimestamp);
  for (const NativeLocalData::PBSingleFontDataOTF& font : fonts) {
    StageFontDocuments(transaction, name, font.font_id(), font.metrics(), font.all_characters());
    // The font file lies in the family's folder, not in the font's, named by its id: font 12 gives
    // 12.otf. It is therefore removed together with the family folder, and GetOTFFontFilePaths can
    // find it from the family name alone.
    transaction.StageFile(PathUtil::CombinePath({FamilyFolder(name), Files::Fonts::FontFilesDirectoryName,
                                                 std::to_string(font.font_id()) + Files::Fonts::OTFFileExtension}),
                          font.otf_file_data());
  }
  transaction.Commit();
}

// One transaction covers the whole list, so the families are removed together or, after an error,
// not at all.
void LocalDataUtil::DeleteFontFamiliesByFontFamilyNames(const std::vector<std::string>& familyNames) {
  TraceScope trace(mLogName, "DeleteFontFamiliesByFontFamilyNames");
  // The whole list is checked up front, so one bad name refuses the request before work on the
  // good ones starts.
  for (const std::string& name : familyNames) path_checks::RequireSingleComponent(name, "font family name");
  const ChangeScope change(*this);
  StoreTransaction transaction(Database(), mStoreLock, UserFolder());
  for (const std::string& name : familyNames) RemoveFontFamily(transaction, name);
  transaction.Commit();
}

// Attaches fonts already in the store to families. It writes link files and updates image rows,
// but neither creates nor changes a "FontFamilies" row.
void LocalDataUtil::LinkFontFamilyToFontIDs(const std::vector<NativeLocalData::PBFontFamilyLinkData>& links) {
  TraceScope trace(mLogName, "LinkFontFamilyToFontIDs");
  for (const auto& link : links) path_checks::RequireSingleComponent(link.font_family_name(), "font family name");
  const ChangeScope change(*this);
  StoreTransaction transaction(Database(), mStoreLock, UserFolder());
  for (const auto& link : links) {
    for (const uint32_t fontId : link.font_ids()) {
      // A missing font ends the whole request before Commit, including links staged for earlier
      // fonts in the list.
      if (!PathUtil::Exists(ResolveUserRelative(FontFolder(fontId)))) {
        UnexpectedFiles("Font with ID " + std::to_string(fontId) + " was not found.");
      }
      transaction.StageFile(PathUtil::CombinePath({FamilyFolder(link.font_family_name()),
                                                   Files::Fonts::LinkedFontIDsDirectoryName, std::to_string(fontId)}),
                            "");
      // An image row holds a single family name. If font 12 is linked to two families in one
      // request, both get a link file, but the rows of its glyph images name the later one.
      RebuildFontImageRows(fontId, link.font_family_name(), true);
    }
  }
  transaction.Commit();
}

// Answers from the folders alone, without the database. Each requested name gets a key in the map,
// and one bad name throws, which drops the paths gathered so far.
std::map<std::string, std::vector<std::string>> LocalDataUtil::GetOTFFontFilePaths(
    const std::vector<std::string>& familyNames) {
  TraceScope trace(mLogName, "GetOTFFontFilePaths");
  std::map<std::string, std::vector<std::string>> paths;
  for (const std::string& name : familyNames) {
    path_checks::RequireSingleComponent(name, "font family name");
    std::vector<std::string>& files = paths[name];
    // A name given twice reaches the same list again through paths[name]; emptying it first keeps
    // each file from being listed twice.
    files.clear();
    const std::string folder =
        ResolveUserRelative(PathUtil::CombinePath(FamilyFolder(name), Files::Fonts::FontFilesDirectoryName));
    for (const std::string& file : path_checks::ListEntryNames(folder)) {
      files.push_back(PathUtil::CombinePath(folder, file));
    }
  }
  return paths;
}

// UserRelative tells the reader that the path starts at the user's folder, unlike the full paths
// used in GetAllFontFamilies.
std::string LocalDataUtil::GetFontMetrics(uint32_t fontId) {
  TraceScope trace(mLogName, "GetFontMetrics");
  return GetRawFileWithDirectoryCheck(FontFolder(fontId), Files::Fonts::MetricsFileName, UserRelative);
}

// Replaces the same file that StageFontDocuments writes. One file changes and no row does, so the
// method opens no StoreTransaction of its own.
void LocalDataUtil::SetFontMetrics(uint32_t fontId, const std::string& bytes) {
  TraceScope trace(mLogName, "SetFontMetrics");
  PutRawFileWithDirectoryCheck(FontFolder(fontId), Files::Fonts::MetricsFileName, bytes, UserRelative);
}

std::string LocalDataUtil::GetFontCharacters(uint32_t fontId) {
  TraceScope trace(mLogName, "GetFontCharacters");
  return GetRawFileWithDirectoryCheck(FontFolder(fontId), Files::Fonts::CharactersFileName, UserRelative);
}

// Touches only the characters file; the font's metrics, links and image rows stay as they are.
void LocalDataUtil::SetFontCharacters(uint32_t fontId, const std::string& bytes) {
  TraceScope trace(mLogName, "SetFontCharacters");
  PutRawFileWithDirectoryCheck(FontFolder(fontId), Files::Fonts::CharactersFileName, bytes, UserRelative);
}
