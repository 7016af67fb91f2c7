// The image store: one row of "Images" and one folder of files per image
// (Images/{id}/Data, Details, Preview.png and BitmapImages/{fill id}); font glyph
// images use the same files inside their font's folder (FontStore.cpp).
#include <SQLiteCpp/Statement.h>

#include "DatabaseSteps.h"
#include "LocalDataUtil.h"
#include "PathChecks.h"
#include "StoreTransaction.h"
#include "TraceScope.h"
#include "util/Base64.h"
#include "util/CommonError.h"
#include "util/PathUtil.h"

namespace {

namespace Images = Tables::Images;

// Shared by the SQL texts and the bind calls in this file, which must agree to the letter, colon
// included.
const std::string kImageIdParameter = ":" + Images::Columns::ImageID.name;

// Holds only for ordinary images. Glyph images lie in their font's folder, so code that may meet
// either kind must take the folder from the row's stored path.
std::string ImageFolder(uint32_t imageId) {
  return PathUtil::CombinePath(Files::Images::DirectoryName, std::to_string(imageId));
}

// Raised when an asked-for id has no row, which is reported as a bad parameter of the request.
[[noreturn]] void InvalidImageId(uint32_t imageId) {
  common_throw_error(kCommonStatusInvalidParameter, "Invalid image id given: " + std::to_string(imageId), "");
}

}  // namespace

// Serves ordinary and glyph images alike; the caller chooses the folder, given relative to the
// user's folder. Nothing reaches its final state until the caller commits. Fills from an earlier
// save that are missing from this message are not staged for removal.
void LocalDataUtil::StageImageFiles(StoreTransaction& transaction, const std::string& imageFolder,
                                    const NativeLocalData::PBCanvasImageData& image) {
  // Each fill id becomes a file name below, so all of them are checked in a loop of their own
  // before the first file is staged.
  for (const NativeLocalData::PBFileLD& fill : image.bitmap_data()) {
    path_checks::RequireSingleComponent(fill.filename(), "bitmap fill id");
  }
  transaction.StageFile(PathUtil::CombinePath(imageFolder, Files::Images::DataFileName), image.image_data());
  transaction.StageFile(PathUtil::CombinePath(imageFolder, Files::Images::DetailsFileName), image.image_details());
  transaction.StageFile(PathUtil::CombinePath(imageFolder, Files::Images::PreviewImageFileName), image.image_preview());
  for (const NativeLocalData::PBFileLD& fill : image.bitmap_data()) {
    transaction.StageFile(
        PathUtil::CombinePath({imageFolder, Files::Images::BitmapImagesDirectoryName, fill.filename()}), fill.bytes());
  }
}

// Writes the complete row, replacing one with the same id, so the caller must supply every value.
// RebuildFontImageRows updates single columns instead because it does not know the others. Unlike
// the staged files, storedFolder is the path with the user directory in front.
void LocalDataUtil::WriteImageRow(uint32_t imageId, const std::string& storedFolder, const uint32_t* fontId,
                                  const std::string* familyName, bool isPattern, uint32_t timestamp,
                                  uint32_t entityId) {
  namespace Columns = Images::Columns;
  SQLite::Statement upsert(
      Database(), "INSERT OR REPLACE INTO " + Images::TableName + " (" + Columns::ImageID.name + ", " +
                      Columns::PathToImageDirectory.name + ", " + Columns::FontID.name + ", " +
                      Columns::FontFamilyName.name + ", " + Columns::IsPatternImage.name + ", " +
                      Columns::CanvasCacheTimestamp.name + ", " + Columns::EntityID.name + ") VALUES ( " +
                      kImageIdParameter + ", :" + Columns::PathToImageDirectory.name + ", :" + Columns::FontID.name +
                      ", :" + Columns::FontFamilyName.name + ", :" + Columns::IsPatternImage.name +
                      ", :" + Columns::CanvasCacheTimestamp.name + ", :" + Columns::EntityID.name + " )");
  // Ids are bound as text throughout, here and in the lookups, so that image 12 is stored and
  // searched as "12".
  upsert.bind(kImageIdParameter, std::to_string(imageId));
  upsert.bind(":" + Columns::PathToImageDirectory.name, storedFolder);
  if (fontId) {
    upsert.bind(":" + Columns::FontID.name, *fontId);
  } else {
    // Binding without a value stores NULL. GetAllImageIDs tells ordinary images from glyph images
    // by exactly this NULL, so a 0 in its place would make the image count as a font image.
    upsert.bind(":" + Columns::FontID.name);
  }
  if (familyName) {
    upsert.bind(":" + Columns::FontFamilyName.name, *familyName);
  } else {
    upsert.bind(":" + Columns::FontFamilyName.name);
  }
  upsert.bind(":" + Columns::IsPatternImage.name, isPattern ? 1 : 0);
  upsert.bind(":" + Columns::CanvasCacheTimestamp.name, timestamp);
  // An entity id of 0 means the same as none to ClearCanvasCache, which tests for NULL or 0.
  upsert.bind(":" + Columns::EntityID.name, entityId);
  upsert.exec();
}

// Works for both kinds of image, since the folder comes from the row and not from the id. It runs
// within the caller's transaction and leaves the commit to it.
void LocalDataUtil::RemoveImageRowAndFiles(StoreTransaction& transaction, const std::string& imageIdText) {
  SQLite::Statement select(Database(), "SELECT " + Images::Columns::PathToImageDirectory.name + " FROM " +
                                           Images::TableName + " WHERE " + Images::Columns::ImageID.name + " = " +
                                           kImageIdParameter);
  // The path must be read before the row is deleted, because afterwards nothing tells where a
  // glyph image's files are.
  select.bind(kImageIdParameter, imageIdText);
  std::string folder;
  // The stored path is turned back into one relative to the user's folder, the form that staging
  // works with. With no row the string stays empty.
  if (select.executeStep()) folder = UserRelativeFromStored(select.getColumn(0).getString());
  SQLite::Statement remove(Database(), "DELETE FROM " + Images::TableName + " WHERE " + Images::Columns::ImageID.name +
                                           " = " + kImageIdParameter);
  remove.bind(kImageIdParameter, imageIdText);
  remove.exec();
  // Without a row there is no path, and an empty one must not be staged because it names no image
  // folder.
  if (!folder.empty()) transaction.StageRemoval(folder);
}

// Lists the images that are not cached ones, narrowed by the two flags. Row ids that do not parse
// as a number are left out of the answer.
std::vector<uint32_t> LocalDataUtil::GetAllImageIDs(bool includeFontImages, bool onlyPatternImages) {
  TraceScope trace(mLogName, "GetAllImageIDs");
  namespace Columns = Images::Columns;
  // The parentheses are needed because AND binds tighter than OR. Without them a row with a NULL
  // timestamp would pass whatever its font id or pattern flag, as the added conditions would apply
  // only to the "= 0" half.
  std::string sql = "SELECT " + Columns::ImageID.name + " FROM " + Images::TableName + " WHERE (" +
                    Columns::CanvasCacheTimestamp.name + " IS NULL OR " + Columns::CanvasCacheTimestamp.name + " = 0)";
  if (!includeFontImages) sql += " AND " + Columns::FontID.name + " IS NULL";
  if (onlyPatternImages) sql += " AND " + Columns::IsPatternImage.name + " = 1";
  SQLite::Statement select(Database(), sql);
  std::vector<uint32_t> ids;
  while (select.executeStep()) {
    uint32_t id = 0;
    if (path_checks::ParseCanonicalUInt32(select.getColumn(0).getString(), id)) ids.push_back(id);
  }
  return ids;
}

// The answer follows the order of the request, and an id given twice yields two entries. A single
// unknown id fails the whole request, so callers never get a shorter list than they asked for.
std::vector<NativeLocalData::PBCanvasImageData> LocalDataUtil::GetImagesByIDs(const std::vector<uint32_t>& imageIds) {
  TraceScope trace(mLogName, "GetImagesByIDs");
  namespace Columns = Images::Columns;
  std::vector<NativeLocalData::PBCanvasImageData> images;
  for (const uint32_t imageId : imageIds) {
    SQLite::Statement select(Database(), "SELECT " + Columns::PathToImageDirectory.name + ", " +
                                             Columns::IsPatternImage.name + ", " + Columns::EntityID.name + " FROM " +
                                             Images::TableName + " WHERE " + Columns::ImageID.name + " = " +
                                             kImageIdParameter);
    select.bind(kImageIdParameter, std::to_string(imageId));
    if (!select.executeStep()) InvalidImageId(imageId);
    const std::string folder = ResolveStoredPath(select.getColumn(0).getString());
    NativeLocalData::PBCanvasImageData& image = images.emplace_back();
    image.set_image_id(imageId);
    // SQLite reads NULL as the number 0, so a row whose flag or entity was never set comes out as
    // "not a pattern" and entity 0.
    image.set_is_pattern(select.getColumn(1).getInt() != 0);
    image.set_entity_id(select.getColumn(2).getUInt());
    image.set_image_data(GetRawFileWithDirectoryCheck(folder, Files::Images::DataFileName, FullPath));
    image.set_image_details(GetRawFileWithDirectoryCheck(folder, Files::Images::DetailsFileName, FullPath));
    // The preview is handed over as a path only and its bytes are not loaded, which differs from
    // the families in GetAllFontFamilies.
    image.set_image_preview_url(PathUtil::CombinePath(folder, Files::Images::PreviewImageFileName));
    const std::string fills = PathUtil::CombinePath(folder, Files::Images::BitmapImagesDirectoryName);
    // The fill's file name is its id, the one GetBitmapFillById expects, so it is returned
    // unchanged beside the bytes.
    for (const std::string& name : path_checks::ListEntryNames(fills)) {
      NativeLocalData::PBFileLD& fill = *image.add_bitmap_data();
      fill.set_filename(name);
      fill.set_bytes(GetRawFileWithDirectoryCheck(fills, name, FullPath));
    }
  }
  return images;
}

// Saves ordinary images, files and rows together, in one transaction. A timestamp of 0 keeps them;
// one above 0 marks them as cached, so GetAllImageIDs leaves them out and ClearCanvasCache removes
// them.
void LocalDataUtil::SetImagesByIDs(const std::vector<NativeLocalData::PBCanvasImageData>& images,
                                   uint32_t canvasCacheTimestamp) {
  TraceScope trace(mLogName, "SetImagesByIDs");
  const ChangeScope change(*this);
  StoreTransaction transaction(Database(), mStoreLock, UserFolder());
  for (const NativeLocalData::PBCanvasImageData& image : images) {
    const std::string folder = ImageFolder(image.image_id());
    StageImageFiles(transaction, folder, image);
    // The two nulls mark the image as belonging to no font. The row gets the path with the user
    // directory in front, while the files above were staged under the relative one.
    WriteImageRow(image.image_id(), PathUtil::CombinePath(mUserDirectory, folder), nullptr, nullptr, image.is_pattern(),
                  canvasCacheTimestamp, image.entity_id());
  }
  transaction.Commit();
}

// Removes the whole list in one transaction. Font images can be deleted this way too, as their
// folder is found through their row.
void LocalDataUtil::DeleteImagesByIDs(const std::vector<uint32_t>& imageIds) {
  TraceScope trace(mLogName, "DeleteImagesByIDs");
  const ChangeScope change(*this);
  StoreTransaction transaction(Database(), mStoreLock, UserFolder());
  for (const uint32_t imageId : imageIds) {
    RemoveImageRowAndFiles(transaction, std::to_string(imageId));
    // Covers a folder left without a row, for which the call above stages nothing. For an ordinary
    // image that has a row, this can name the same folder a second time.
    transaction.StageRemoval(ImageFolder(imageId));
  }
  transaction.Commit();
}

// Changes rows only and no files, so a plain SQLite transaction is enough. Of each message only
// the image id and entity id are used, and an id without a row updates nothing and raises no
// error.
void LocalDataUtil::SetEntityIDsByImageIDs(const std::vector<NativeLocalData::PBCanvasImageData>& images) {
  TraceScope trace(mLogName, "SetEntityIDsByImageIDs");
  namespace Columns = Images::Columns;
  const ChangeScope change(*this);
  // IMMEDIATE takes SQLite's write lock at the start instead of at the first update, so a conflict
  // with another writer shows up before any work is done.
  SQLite::Transaction transaction(Database(), SQLite::TransactionBehavior::IMMEDIATE);
  for (const NativeLocalData::PBCanvasImageData& image : images) {
    SQLite::Statement update(Database(), "UPDATE " + Images::TableName + " SET " + Columns::EntityID.name +
                                             " = :" + Columns::EntityID.name + " WHERE " + Columns::ImageID.name +
                                             " = " + kImageIdParameter);
    update.bind(":" + Columns::EntityID.name, image.entity_id());
    update.bind(kImageIdParameter, std::to_string(image.image_id()));
    update.exec();
  }
  // Must come directly before the commit. If it throws, the transaction object is destroyed
  // uncommitted and SQLiteCpp rolls the updates back.
  BeforeDatabaseStep("commit");
  transaction.commit();
}

// Follows the same pattern as SetEntityIDsByImageIDs: rows only, one transaction for the list, and
// unknown ids passed over.
void LocalDataUtil::UpdateImagesArePatternImages(const std::vector<NativeLocalData::PBImageIsPattern>& images) {
  TraceScope trace(mLogName, "UpdateImagesArePatternImages");
  namespace Columns = Images::Columns;
  const ChangeScope change(*this);
  SQLite::Transaction transaction(Database(), SQLite::TransactionBehavior::IMMEDIATE);
  for (const NativeLocalData::PBImageIsPattern& image : images) {
    SQLite::Statement update(Database(), "UPDATE " + Images::TableName + " SET " + Columns::IsPatternImage.name +
                                             " = :" + Columns::IsPatternImage.name + " WHERE " + Columns::ImageID.name +
                                             " = " + kImageIdParameter);
    // Stored as exactly 1 or 0, since GetAllImageIDs selects pattern images with "= 1".
    update.bind(":" + Columns::IsPatternImage.name, image.is_pattern() ? 1 : 0);
    update.bind(kImageIdParameter, std::to_string(image.image_id()));
    update.exec();
  }
  BeforeDatabaseStep("commit");
  transaction.commit();
}

// Finds the image's folder through its row, so it also serves glyph images, and returns the fill
// as Base64 text, whereas GetImagesByIDs returns the raw bytes.
std::string LocalDataUtil::GetBitmapFillById(uint32_t imageId, const std::string& fillId) {
  TraceScope trace(mLogName, "GetBitmapFillById");
  // The fill id becomes the last part of a path below, so it must be a plain name without folders.
  path_checks::RequireSingleComponent(fillId, "bitmap fill id");
  SQLite::Statement select(Database(), "SELECT " + Images::Columns::PathToImageDirectory.name + " FROM " +
                                           Images::TableName + " WHERE " + Images::Columns::ImageID.name + " = " +
                                           kImageIdParameter);
  select.bind(kImageIdParameter, std::to_string(imageId));
  if (!select.executeStep()) InvalidImageId(imageId);
  const std::string fills = PathUtil::CombinePath(ResolveStoredPath(select.getColumn(0).getString()),
                                                  Files::Images::BitmapImagesDirectoryName);
  // An image without a fills folder gives an empty answer, while an image without a row was
  // already refused above.
  if (!PathUtil::Exists(fills)) return std::string();
  std::string bytes;
  PathUtil::ReadFileContents(PathUtil::CombinePath(fills, fillId), bytes);
  std::string text;
  // The length is passed along because the bytes are binary and may contain zeros. Three bytes
  // become four characters: "Man" gives "TWFu".
  Encoding::Base64::ToBase64(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text);
  return text;
}

// Drops all cached images and font families in one transaction and returns the ids of images that
// have no entity. The queries run in a fixed order: the returned list first, then the images, then
// the families.
std::vector<uint32_t> LocalDataUtil::ClearCanvasCache() {
  TraceScope trace(mLogName, "ClearCanvasCache");
  namespace Columns = Images::Columns;
  const ChangeScope change(*this);
  SQLite::Database& db = Database();
  StoreTransaction transaction(db, mStoreLock, UserFolder());

  // Filled before any row is deleted, and chosen by the entity id alone; the cache timestamp plays
  // no part in this list.
  std::vector<uint32_t> remaining;
  SQLite::Statement unlinked(db, "SELECT " + Columns::ImageID.name + " FROM " + Images::TableName + " WHERE " +
                                     Columns::EntityID.name + " IS NULL OR " + Columns::EntityID.name + " = 0");
  while (unlinked.executeStep()) {
    uint32_t id = 0;
    if (path_checks::ParseCanonicalUInt32(unlinked.getColumn(0).getString(), id)) remaining.push_back(id);
  }

  // The ids are gathered in full before the first removal, because RemoveImageRowAndFiles deletes
  // from the table this query is reading.
  std::vector<std::string> cachedImages;
  // A comparison with NULL is not true in SQL, so rows with a NULL timestamp are kept just like
  // those with 0; only a value such as 500 matches.
  SQLite::Statement images(db, "SELECT " + Columns::ImageID.name + " FROM " + Images::TableName + " WHERE " +
                                   Columns::CanvasCacheTimestamp.name + " > 0");
  while (images.executeStep()) cachedImages.push_back(images.getColumn(0).getString());
  for (const std::string& imageId : cachedImages) RemoveImageRowAndFiles(transaction, imageId);

  std::vector<std::string> cachedFamilies;
  SQLite::Statement families(db, "SELECT " + Tables::Fonts::Columns::FontFamilyName.name + " FROM " +
                                     Tables::Fonts::TableName + " WHERE " +
                                     Tables::Fonts::Columns::CanvasCacheTimestamp.name + " > 0");
  while (families.executeStep()) cachedFamilies.push_back(families.getColumn(0).getString());
  // Also deletes image rows that name the family but were not cached themselves, along with the
  // folders of its linked fonts.
  for (const std::string& family : cachedFamilies) RemoveFontFamily(transaction, family);

  transaction.Commit();
  return remaining;
}
