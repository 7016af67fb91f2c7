// Two small rules of the mat cut kept apart so that their numbers can be checked
// alone: where the carriage waits after a cut without a mat, and the material size
// the host's paths need.
#pragma once

#include "NativeModel.Bridge.pb.h"

// The carriage's y in inches after a matless cut: the material height less a custom
// delta when the host gave one, else less the machine's own distance to its front;
// 0 with a mat and on Lirret machines, which present the material themselves.
double MatlessFinishY(int machineType, int matMode, double materialHeight, double customDelta);

// The material (inches) that holds every path's box, with a margin of 26 points.
NativeModel::PBSize MaterialSizeForPaths(const NativeModel::Bridge::PBMatPathData& mat);
