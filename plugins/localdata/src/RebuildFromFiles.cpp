// Registers what the user folder holds in a fresh database: the canvases, font
// families with their glyph images, and images found on disk. What only rows knew
// (entity links, pattern flags, cache marks) starts over: links empty, flags false,
// every row kept.
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include "DatabaseSteps.h"
#include "LocalDataUtil.h"
#include "PathChecks.h"
#include "TraceScope.h"
#include "util/PathUtil.h"

// Walks three folders in turn and upserts a row for each usable entry, so running it over existing
// rows replaces them instead of failing on duplicates. A folder that is absent lists as empty and
// adds nothing.
void LocalDataUtil::RebuildDatabaseFromFiles() {
  TraceScope trace(mLogName, "RebuildDatabaseFromFiles");
  SQLite::Database& db = Database();
  // The transaction rolls back when it is destroyed without a commit, so an exception part way
  // leaves none of the rows written under it.
  SQLite::Transaction transaction(db);

  namespace Canvas = Tables::Canvas;
  for (const std::string& name : path_checks::ListEntryNames(ResolveUserRelative(Files::Canvas::DirectoryName))) {
    int32_t canvasId = 0;
    // Only canonical numbers are canvas folders: "7" is registered, while "007" or "notes" is
    // skipped without an error.
    if (!path_checks::ParseCanonicalInt32(name, canvasId)) continue;
    // With no column list, the two values must match the table's columns in number and order.
    SQLite::Statement upsert(db, "INSERT OR REPLACE INTO " + Canvas::TableName +
                                     " VALUES ( :" + Canvas::Columns::CanvasID.name +
                                     " , :" + Canvas::Columns::PathToCanvasDirectory.name + " )");
    upsert.bind(":" + Canvas::Columns::CanvasID.name, canvasId);
    // The row stores the path with the user directory in front, although the listing above works
    // from the relative one.
    upsert.bind(":" + Canvas::Columns::PathToCanvasDirectory.name,
                PathUtil::CombinePath({mUserDirectory, Files::Canvas::DirectoryName, name}));
    upsert.exec();
  }

  namespace Fonts = Tables::Fonts;
  // Kept relative because it is used twice: resolved for the listing and joined to the user
  // directory for the stored path.
  const std::string families = PathUtil::CombinePath(Files::Fonts::DirectoryName, Files::Fonts::FamiliesDirectoryName);
  for (const std::string& family : path_checks::ListEntryNames(ResolveUserRelative(families))) {
    SQLite::Statement upsert(
        db, "INSERT OR REPLACE INTO " + Fonts::TableName + " (" + Fonts::Columns::FontFamilyName.name + ", " +
                Fonts::Columns::PathToFontFamilyDirectory.name + ", " + Fonts::Columns::CanvasCacheTimestamp.name +
                ") VALUES ( :" + Fonts::Columns::FontFamilyName.name +
                ", :" + Fonts::Columns::PathToFontFamilyDirectory.name + ", 0 )");
    // Unlike canvases and images, a family is keyed by its folder name as it stands, so no entry
    // is skipped. Binding it keeps quotes in a name out of the SQL text.
    upsert.bind(":" + Fonts::Columns::FontFamilyName.name, family);
    upsert.bind(":" + Fonts::Columns::PathToFontFamilyDirectory.name,
                PathUtil::CombinePath({mUserDirectory, families, family}));
    upsert.exec();
    for (const uint32_t fontId : LinkedFontIDs(family)) RebuildFontImageRows(fontId, family, false);
  }

  for (const std::string& name : path_checks::ListEntryNames(ResolveUserRelative(Files::Images::DirectoryName))) {
    uint32_t imageId = 0;
    if (!path_checks::ParseCanonicalUInt32(name, imageId)) continue;
    // The arguments after the path stand for what the disk cannot tell, so they are passed as
    // null, false and zero.
    WriteImageRow(imageId, PathUtil::CombinePath({mUserDirectory, Files::Images::DirectoryName, name}), nullptr,
                  nullptr, false, 0, 0);
  }
  // This runs while the transaction is still open, so an exception from it also undoes the
  // rebuild.
  BeforeDatabaseStep("commit");
  transaction.commit();
}
