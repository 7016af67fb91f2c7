// Stand-ins for the frame's hooks in the channel tests: a notice sink that keeps what
// the channel posts, and running-flag callbacks over the process-wide flag
// (RunningFlagHook.h).
#pragma once

#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "RunningFlagHook.h"

void InstallNoticeRecorder();
std::vector<NativeModel::Bridge::PBCommonBridge> RecordedNotices();
void ClearRecordedNotices();
// The interaction values of the recorded notices, in order.
std::vector<int> RecordedNoticeInteractions();

// What every channel and device test starts from: the running flag set, notices
// recorded (none yet), the fake machine's opening key, multiplier 1, counters zero.
void PrepareChannelTest();
