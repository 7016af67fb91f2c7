// The disk-step seam (util/DiskSteps.h) for the store's own database writes: a step
// the seam fails throws what the database library throws on a full or broken disk.
#pragma once

// Asks the seam before the database step `step`; throws SQLite::Exception when the
// seam fails it.
void BeforeDatabaseStep(const char* step);
