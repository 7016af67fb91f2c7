// Database steps through the disk-step seam (see DatabaseSteps.h).
#include "DatabaseSteps.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cerrno>

#include "util/DiskSteps.h"

void BeforeDatabaseStep(const char* step) {
  const int error = disk_steps::Before(step, ENOSPC);
  if (error == 0) return;
  // The database library's own words for the two ways a disk refuses a write.
  if (error == ENOSPC) throw SQLite::Exception("database or disk is full", SQLITE_FULL);
  throw SQLite::Exception("disk I/O error", SQLITE_IOERR);
}
