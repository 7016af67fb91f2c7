// The test setting that makes one step of the store's disk work fail or end the
// program: BRIVEX_LOCALDATA_FAULT_AT="k:fail" or "k:exit", where k counts the steps
// that change disk (see util/DiskSteps.h) from the start of the process, 1 first.
//
// At step k the program writes one line to standard error,
//   disk step <k>: <step>: <fail or exit> (<n> answers written)
// and then either fails the step with the error a full disk or broken device would
// give, or ends at once with status kDiskFaultExitStatus, as a crash or a power cut
// would stop it. The count of answers already written tells which request the step
// belonged to. Read only from the environment, never from a request.
#pragma once

#include <string>

inline constexpr char kDiskFaultVariable[] = "BRIVEX_LOCALDATA_FAULT_AT";
inline constexpr int kDiskFaultExitStatus = 86;

// Installs the seam's hook when the variable is set; false (and a line on standard
// error) when its value is malformed.
bool InstallDiskFaultSetting();

// Counts one answer written to the host, for the line above.
void NoteAnswerWritten();
