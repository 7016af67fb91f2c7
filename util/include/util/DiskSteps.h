// A seam before every step that changes disk (creating, writing, syncing, renaming and
// deleting files and folders, committing a database), so that a test can make the
// k-th step fail as a full disk or an I/O error would, fill the disk in the middle of
// a write, or end the process right there, and prove that every outcome leaves a
// consistent store.
//
// Nothing happens unless a program installs a hook. Only the test builds' programs
// with seams (plugins/localdata/seams/) and the util tests install one; the shipped
// programs never do, and each step then simply runs.
#pragma once

#include <cstddef>

namespace disk_steps {

// Decides the fate of one step: 0 lets it run, an errno value makes it fail with that
// error. A step that writes passes the `size` bytes it is about to write and a count,
// 0 on entry, that a hook failing the step may raise to the number of them that still
// reach the file first, as when a disk fills up in the middle of a write; other steps
// pass 0 and null. A hook may also end the process itself.
using Hook = int (*)(const char* step, int usualError, size_t size, size_t* partial);

// Installs the hook for the whole process (null removes it). Call before any file work
// starts; the hook is read without a lock.
void SetHook(Hook hook);

// Called just before the step named `step`, which would fail with `usualError` were
// the disk full or broken: 0 to go on, else the error the step must report.
int Before(const char* step, int usualError);

// Writes `size` bytes of `data` to `fd` as the step `step` (which fails as a full disk
// would): 0 when all of them were written, else the error, after which the file may
// hold a part of them.
int Write(const char* step, int fd, const void* data, size_t size);

}  // namespace disk_steps
