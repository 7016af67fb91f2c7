// The offline canvas catalogue: a row of "Canvases", a folder of three files and the
// entity links of each canvas the host keeps for use without a connection.
#include <sys/stat.h>

#include <SQLiteCpp/Statement.h>

#include <limits>
#include <set>

#include "DatabaseSteps.h"
#include "LocalDataUtil.h"
#include "StoreTransaction.h"
#include "TraceScope.h"
#include "util/CommonError.h"
#include "util/PathUtil.h"

namespace {

namespace Canvas = Tables::Canvas;
namespace Links = Tables::CanvasEntityIDs;

// Keeps each canvas in two places that have to agree: rows in the canvas and link tables, and a
// folder named after the canvas id. SetCanvasData and DeleteCanvasesByIDs change both through one
// StoreTransaction, staging the file work beside the SQL and committing last, while changes to
// tables alone use a plain SQLite transaction. GetCanvasData and GetCanvasDetailsAndSize find the
// folder through the path stored in the row and leave out a canvas whose folder is gone.
const std::string kCanvasIdParameter = ":" + Canvas::Columns::CanvasID.name;
const std::string kEntityIdParameter = ":" + Links::Columns::EntityID.name;

// The result is relative to the user's folder. Staging uses it in this form, while the row stores
// it with mUserDirectory in front.
std::string CanvasFolder(int64_t canvasId) {
  return PathUtil::CombinePath(Files::Canvas::DirectoryName, std::to_string(canvasId));
}

// The catalogue's identifiers are 32-bit; a wider one would be stored as another.
int32_t RequireCanvasId32(int64_t canvasId) {
  // Without this check 4294967297 would narrow to 1, and the call would change canvas 1.
  if (canvasId < std::numeric_limits<int32_t>::min() || canvasId > std::numeric_limits<int32_t>::max()) {
    common_throw_error(kCommonStatusInvalidParameter, "Invalid canvas id given: " + std::to_string(canvasId), "");
  }
  return static_cast<int32_t>(canvasId);
}

// Local canvases count down from -1, below every identifier stored. Once the lowest
// stored is the lowest 32-bit value, no identifier is left below it: the canvas is
// refused before anything is written.
int32_t NewLocalCanvasId(SQLite::Database& db) {
  SQLite::Statement lowest(db, "SELECT MIN(" + Canvas::Columns::CanvasID.name + ") FROM " + Canvas::TableName);
  // MIN without GROUP BY gives one row even for an empty table, so the result of the step needs no
  // check. The value is then NULL, which getInt reads as 0.
  lowest.executeStep();
  const int32_t minimum = lowest.getColumn(0).getInt();
  if (minimum > 0) return -1;
  if (minimum == std::numeric_limits<int32_t>::min()) {
    common_throw_error(kCommonStatusInvalidParameter,
                       "No canvas id is left below " + std::to_string(minimum) + " for a canvas without one", "");
  }
  // A lowest id of 0, or an empty table, gives -1, and a lowest of -3 gives -4. A lowest of 5 has
  // already returned -1 above.
  return minimum - 1;
}

// Makes ids the whole set of links of the canvas: the old rows go first, so an empty list leaves
// the canvas with none. It opens no transaction of its own. Callers must hold one, or a failed
// insert would leave the old links deleted and only part of the new ones stored.
void ReplaceEntityLinks(SQLite::Database& db, int32_t canvasId, const google::protobuf::RepeatedField<uint32_t>& ids) {
  SQLite::Statement remove(
      db, "DELETE FROM " + Links::TableName + " WHERE " + Links::Columns::CanvasID.name + " = " + kCanvasIdParameter);
  remove.bind(kCanvasIdParameter, canvasId);
  remove.exec();
  for (const uint32_t entityId : ids) {
    SQLite::Statement insert(db, "INSERT INTO " + Links::TableName + "(" + Links::Columns::CanvasID.name + ", " +
                                     Links::Columns::EntityID.name + ")" + " VALUES ( " + kCanvasIdParameter + ", " +
                                     kEntityIdParameter + ")");
    insert.bind(kCanvasIdParameter, canvasId);
    insert.bind(kEntityIdParameter, entityId);
    insert.exec();
  }
}

}  // namespace

// Lists the rows as they stand, in no promised order and without looking at the folders, so an id
// given here can still be left out by GetCanvasData.
std::vector<int64_t> LocalDataUtil::GetAllCanvasIDs() {
  TraceScope trace(mLogName, "GetAllCanvasIDs");
  SQLite::Statement select(Database(), "SELECT " + Canvas::Columns::CanvasID.name + " FROM " + Canvas::TableName);
  std::vector<int64_t> ids;
  while (select.executeStep()) ids.push_back(select.getColumn(0).getInt());
  return ids;
}

// The answer can be shorter than the request, so callers should match entries by canvas id and not
// by position. An id without a row throws and gives up the whole answer, while a row whose folder
// is gone is only skipped.
std::vector<NativeLocalData::PBOfflineCanvasData> LocalDataUtil::GetCanvasData(const std::vector<int64_t>& canvasIds) {
  TraceScope trace(mLogName, "GetCanvasData");
  std::vector<NativeLocalData::PBOfflineCanvasData> canvases;
  for (const int64_t canvasId : canvasIds) {
    SQLite::Statement select(Database(), "SELECT " + Canvas::Columns::PathToCanvasDirectory.name + " FROM " +
                                             Canvas::TableName + " WHERE " + Canvas::Columns::CanvasID.name + " = " +
                                             kCanvasIdParameter);
    select.bind(kCanvasIdParameter, canvasId);
    if (!select.executeStep()) {
      common_throw_error(kCommonStatusInvalidParameter, "Invalid canvas id given: " + std::to_string(canvasId), "");
    }
    const std::string folder = ResolveStoredPath(select.getColumn(0).getString());
    if (!PathUtil::Exists(folder)) continue;

    // The reference stays valid because nothing more is added to the vector until the next round
    // of the loop.
    NativeLocalData::PBOfflineCanvasData& canvas = canvases.emplace_back();
    canvas.set_canvas_id(canvasId);
    canvas.set_canvas_json(GetRawFileWithDirectoryCheck(folder, Files::Canvas::JSONFileName, FullPath));
    canvas.set_canvas_details(GetRawFileWithDirectoryCheck(folder, Files::Canvas::DetailsFileName, FullPath));
    // The preview goes out as a path and not as bytes, although SetCanvasData takes in the image
    // itself.
    canvas.set_preview_image_url(PathUtil::CombinePath(folder, Files::Canvas::PreviewImageFileName));

    SQLite::Statement links(Database(), "SELECT " + Links::Columns::EntityID.name + " FROM " + Links::TableName +
                                            " WHERE " + Links::Columns::CanvasID.name + " = " + kCanvasIdParameter);
    links.bind(kCanvasIdParameter, canvasId);
    while (links.executeStep()) canvas.add_entity_ids(links.getColumn(0).getUInt());
  }
  return canvases;
}

// Stores a new canvas or replaces the one with the same id. An id of 0 asks for a new local id,
// and the return value is how the caller learns which one was chosen.
int32_t LocalDataUtil::SetCanvasData(const NativeLocalData::PBOfflineCanvasData& canvas) {
  TraceScope trace(mLogName, "SetCanvasData");
  // The id is checked before the transaction is opened, so one that is too wide is refused with
  // nothing begun.
  int32_t canvasId = RequireCanvasId32(canvas.canvas_id());
  const ChangeScope change(*this);
  SQLite::Database& db = Database();
  StoreTransaction transaction(db, mStoreLock, UserFolder());
  // Chosen with the transaction already open, so that reading the lowest id and writing the new
  // row belong to the same change.
  if (canvasId == 0) canvasId = NewLocalCanvasId(db);
  const std::string folder = CanvasFolder(canvasId);

  // VALUES names no columns, so the statement relies on the table having exactly the id and the
  // path, in that order. A column added to this table would make SQLite refuse the insert.
  SQLite::Statement upsert(db, "INSERT OR REPLACE INTO " + Canvas::TableName + " VALUES " + "( " + kCanvasIdParameter +
                                   " , :" + Canvas::Columns::PathToCanvasDirectory.name + " )");
  upsert.bind(kCanvasIdParameter, canvasId);
  upsert.bind(":" + Canvas::Columns::PathToCanvasDirectory.name, PathUtil::CombinePath(mUserDirectory, folder));
  upsert.exec();

  // The three files are staged whatever the fields hold, so an empty field is not taken to mean
  // that the earlier file should be kept.
  transaction.StageFile(PathUtil::CombinePath(folder, Files::Canvas::JSONFileName), canvas.canvas_json());
  transaction.StageFile(PathUtil::CombinePath(folder, Files::Canvas::DetailsFileName), canvas.canvas_details());
  transaction.StageFile(PathUtil::CombinePath(folder, Files::Canvas::PreviewImageFileName), canvas.preview_image());
  ReplaceEntityLinks(db, canvasId, canvas.entity_ids());
  // Rows, files and links are all prepared by now. An exception on the way here skips the commit.
  transaction.Commit();
  return canvasId;
}

void LocalDataUtil::DeleteCanvasesByIDs(const std::vector<int64_t>& canvasIds) {
  TraceScope trace(mLogName, "DeleteCanvasesByIDs");
  const ChangeScope change(*this);
  SQLite::Database& db = Database();
  StoreTransaction transaction(db, mStoreLock, UserFolder());
  // An empty list means every canvas, not none. A caller whose selection came out empty must not
  // pass it on unless it wants the whole catalogue removed.
  if (canvasIds.empty()) {
    db.exec("DELETE FROM " + Canvas::TableName);
    db.exec("DELETE FROM " + Links::TableName);
    transaction.StageRemoval(Files::Canvas::DirectoryName);
  }
  for (const int64_t canvasId : canvasIds) {
    // One column name serves both deletes, which relies on the link table calling its canvas
    // column the same as the canvas table does.
    for (const std::string* table : {&Canvas::TableName, &Links::TableName}) {
      SQLite::Statement remove(
          db, "DELETE FROM " + *table + " WHERE " + Canvas::Columns::CanvasID.name + " = " + kCanvasIdParameter);
      remove.bind(kCanvasIdParameter, canvasId);
      remove.exec();
    }
    // Staged whether or not a row was found, so an id without a row still has its folder removed.
    transaction.StageRemoval(CanvasFolder(canvasId));
  }
  transaction.Commit();
}

// Resets to 0 the cache timestamp of the images and fonts that carry exactly this value, and
// returns the rows touched in both tables together: 3 images and 2 fonts give 5.
int64_t LocalDataUtil::CommitByTimestamp(int64_t timestamp) {
  TraceScope trace(mLogName, "CommitByTimestamp");
  const ChangeScope change(*this);
  SQLite::Database& db = Database();
  // IMMEDIATE takes the write lock at the start, so a conflict with another writer shows before
  // any row is updated.
  SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
  int64_t changed = 0;
  for (const auto* table : {&Tables::Images::TableName, &Tables::Fonts::TableName}) {
    // The column name comes from the image table but is used for fonts too, so the two tables must
    // keep the same name for it.
    const std::string& column = Tables::Images::Columns::CanvasCacheTimestamp.name;
    SQLite::Statement update(db, "UPDATE " + *table + " SET " + column + " = 0" + " WHERE " + column + " = :" + column);
    update.bind(":" + column, timestamp);
    changed += update.exec();
  }
  // If the seam fails this step it throws, and the transaction's destructor rolls both updates
  // back.
  BeforeDatabaseStep("commit");
  transaction.commit();
  return changed;
}

// Gives one entry for each requested entity, in the order asked. An entity without links gets an
// entry with no canvas ids.
std::vector<NativeLocalData::PBEntityIDToCanvasesData> LocalDataUtil::GetCanvasesForEntityIDs(
    const std::vector<uint32_t>& entityIds) {
  TraceScope trace(mLogName, "GetCanvasesForEntityIDs");
  std::vector<NativeLocalData::PBEntityIDToCanvasesData> answers;
  for (const uint32_t entityId : entityIds) {
    SQLite::Statement select(Database(), "SELECT " + Links::Columns::CanvasID.name + " FROM " + Links::TableName +
                                             " WHERE " + Links::Columns::EntityID.name + " = " + kEntityIdParameter);
    select.bind(kEntityIdParameter, entityId);
    // The set drops repeated links and puts the canvas ids in ascending order.
    std::set<int32_t> canvasIds;
    while (select.executeStep()) canvasIds.insert(select.getColumn(0).getInt());
    NativeLocalData::PBEntityIDToCanvasesData& answer = answers.emplace_back();
    answer.set_entity_id(entityId);
    for (const int32_t canvasId : canvasIds) answer.add_canvas_ids(canvasId);
  }
  return answers;
}

// Replaces the links of each listed canvas and leaves the others alone. All of it is one
// transaction: if the third id is out of range, the new links of the first two are rolled back as
// well. Whether a canvas has a row is not checked.
void LocalDataUtil::SetEntityIDsByCanvasID(const std::vector<NativeLocalData::PBCanvasIDToEntityIDsData>& links) {
  TraceScope trace(mLogName, "SetEntityIDsByCanvasID");
  const ChangeScope change(*this);
  SQLite::Database& db = Database();
  SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
  for (const auto& link : links) ReplaceEntityLinks(db, RequireCanvasId32(link.canvas_id()), link.entity_ids());
  BeforeDatabaseStep("commit");
  transaction.commit();
}

std::vector<NativeLocalData::PBCanvasDetailsFileData> LocalDataUtil::GetCanvasDetailsAndSize(
    const std::vector<int64_t>& canvasIds) {
  TraceScope trace(mLogName, "GetCanvasDetailsAndSize");
  std::vector<NativeLocalData::PBCanvasDetailsFileData> answers;
  for (const int64_t canvasId : canvasIds) {
    SQLite::Statement select(Database(), "SELECT " + Canvas::Columns::PathToCanvasDirectory.name + " FROM " +
                                             Canvas::TableName + " WHERE " + Canvas::Columns::CanvasID.name + " = " +
                                             kCanvasIdParameter);
    select.bind(kCanvasIdParameter, canvasId);
    // Unlike GetCanvasData, an id without a row is skipped here and does not throw.
    if (!select.executeStep()) continue;
    const std::string folder = ResolveStoredPath(select.getColumn(0).getString());
    if (!PathUtil::Exists(folder)) continue;
    NativeLocalData::PBCanvasDetailsFileData& answer = answers.emplace_back();
    answer.set_canvas_details(GetRawFileWithDirectoryCheck(folder, Files::Canvas::DetailsFileName, FullPath));
    struct stat info;
    const std::string json = PathUtil::CombinePath(folder, Files::Canvas::JSONFileName);
    // Only the size of the JSON is looked up, without reading the file. If that fails the field
    // stays unset and the rest of the entry is still returned.
    if (PathUtil::GetFileStats(json, info)) answer.set_canvas_json_file_size(static_cast<uint32_t>(info.st_size));
    answer.set_preview_image_url(PathUtil::CombinePath(folder, Files::Canvas::PreviewImageFileName));
  }
  return answers;
}
