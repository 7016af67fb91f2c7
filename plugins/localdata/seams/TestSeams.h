// The test settings of the local-data program with test seams, a second build of the
// program that only test builds make (CMake option BRIVEX_TEST_SEAMS; README.md). The
// shipped BrivexPluginLocalData holds none of this: it reads none of these settings and
// carries none of their names.
//
// BRIVEX_LOCALDATA_FAULT_AT holds one or more entries separated by ",", each
//   <k>:<kind>        the k-th step of the process, 1 first;
//   <n>.<k>:<kind>    the k-th step after the program's n-th answer (0: before the
//                     first), so that one request of a session can be aimed at;
// where the kind is
//   fail   the step fails as a full disk or broken device would make it fail;
//   exit   the program ends at once with status kDiskFaultExitStatus, as a crash or a
//          power cut would stop it;
//   full   the disk is full from this step until the program's next answer: each step
//          that needs room fails with ENOSPC, a write after half of its bytes reached
//          the file; the others (syncs, renames, deletions) go ahead.
// Steps are those that change disk (util/DiskSteps.h). At each fault the program
// writes one line to standard error,
//   disk step <k>: <step>: <fail, exit or full> (<n> answers written)
// with k counted from the start of the process.
//
// BRIVEX_LOCALDATA_SIGNALS names a folder in which the test has made two named pipes,
// "events" and "resume". The program writes a line to "events" whenever a change of
// its store is about to wait for another session of the user,
//   waiting for another session (<n> answers written)
// and, at the pause below,
//   paused at <step> (<n> answers written)
// after which it reads one byte from "resume" (or its end) before it takes the step.
//
// BRIVEX_LOCALDATA_PAUSE_AT=<n>.<step name>: the pause, at the first step of that name
// after the program's n-th answer; needs the signals folder.
//
// BRIVEX_LOCALDATA_LOCK_WAIT_MS: how many milliseconds a change waits for another
// session of the user before it is refused, in place of the store's own 5000.
//
// All are read once, before the program reads anything; a malformed value ends it with
// status 5 and a line naming the setting on standard error.
#pragma once

inline constexpr char kDiskFaultVariable[] = "BRIVEX_LOCALDATA_FAULT_AT";
inline constexpr char kSeamSignalsVariable[] = "BRIVEX_LOCALDATA_SIGNALS";
inline constexpr char kPauseVariable[] = "BRIVEX_LOCALDATA_PAUSE_AT";
inline constexpr char kLockWaitVariable[] = "BRIVEX_LOCALDATA_LOCK_WAIT_MS";
inline constexpr int kDiskFaultExitStatus = 86;
// The status of a program whose test settings do not read.
inline constexpr int kMalformedSeamSettingStatus = 5;

// Reads the settings and installs the seams' hooks (util/DiskSteps.h,
// ../src/StoreSeams.h); false, after a line on standard error, for a malformed value.
bool InstallTestSeams();
