// The test setting that makes steps of the store's disk work fail or end the program:
// BRIVEX_LOCALDATA_FAULT_AT holds one or more entries separated by ",", each
//   <k>:fail  or  <k>:exit            the k-th step of the process, 1 first;
//   <n>.<k>:fail  or  <n>.<k>:exit    the k-th step after the program's n-th answer
//                                     (0: before the first), so that one request of a
//                                     session can be aimed at.
// Steps are those that change disk (see util/DiskSteps.h).
//
// At such a step the program writes one line to standard error,
//   disk step <k>: <step>: <fail or exit> (<n> answers written)
// with k counted from the start of the process, and then either fails the step with
// the error a full disk or broken device would give, or ends at once with status
// kDiskFaultExitStatus, as a crash or a power cut would stop it. Read only from the
// environment, never from a request.
//
// A second test setting, BRIVEX_LOCALDATA_SLOW_SYNC_MS=<ms>, widens the moments in
// which a change is on its way to disk, as a slow disk would: every step that syncs
// (its name begins with "sync ") first writes
//   disk step <k>: <step>: slowed (<n> answers written)
// to standard error and then waits that many milliseconds. Tests use it to let another
// session act while one session is in the middle of a change.
#pragma once

#include <string>

inline constexpr char kDiskFaultVariable[] = "BRIVEX_LOCALDATA_FAULT_AT";
inline constexpr char kSlowSyncVariable[] = "BRIVEX_LOCALDATA_SLOW_SYNC_MS";
inline constexpr int kDiskFaultExitStatus = 86;

// Installs the seam's hook when either variable is set; false (and a line on standard
// error) when a value is malformed.
bool InstallDiskFaultSetting();

// Counts one answer written to the host, for the line above.
void NoteAnswerWritten();
