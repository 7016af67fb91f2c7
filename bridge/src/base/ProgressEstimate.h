// What a long job tells the host of its progress: the percentage of a count that is
// done, and from a percentage and the time it took so far the estimate of the time
// left. The mat cut counts its draw vectors (the totals come with the plan, cutpath/
// MatCutExecutionPlan.cpp; the counting is interaction/MatCutProgress.cpp), the
// firmware update its blocks.
#pragma once

#include "NativeModel.Bridge.pb.h"
#include "base/Stopwatch.h"

// part / whole as a percentage cut to two decimals; 0 for a part of 0 or less, and for
// a whole of 0 or less (nothing to measure against).
double PercentOf(double part, double whole);

// Fills the envelope's progress: percentage, seconds per percent, elapsed and left
// seconds, and the "m:ss" display of the time left. At 0 percent nothing can be
// estimated yet: per-percent and left are 0.
void UpdateProgressEstimate(int percentage, const Stopwatch& stopwatch, NativeModel::Bridge::PBCommonBridge& envelope);
