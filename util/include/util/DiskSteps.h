// A seam before every step that changes disk (creating, writing, syncing, renaming and
// deleting files and folders, committing a database), so that a test can make the
// k-th step fail as a full disk or an I/O error would, or end the process right there,
// and prove that every outcome leaves a consistent store.
//
// Nothing happens unless a program installs a hook; the plugin programs install one
// only from a test setting of their environment, never from a request.
#pragma once

namespace disk_steps {

// Decides the fate of one step: 0 lets it run, an errno value makes it fail with that
// error before it changes anything. A hook may also end the process itself.
using Hook = int (*)(const char* step, int usualError);

// Installs the hook for the whole process (null removes it). Call before any file work
// starts; the hook is read without a lock.
void SetHook(Hook hook);

// Called just before the step named `step`, which would fail with `usualError` were
// the disk full or broken: 0 to go on, else the error the step must report.
int Before(const char* step, int usualError);

}  // namespace disk_steps
