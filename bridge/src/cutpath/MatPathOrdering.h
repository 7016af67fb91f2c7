// The cutting order of a mat's paths: material stretches one after another (quadrants),
// line types in a fixed order (scoring and drawing before cutting, the cut-off last),
// the first pen's colour first among pen lines, and short travel within that by
// visiting paths nearest-first inside a horizontal band that grows down the mat.
//
// A path whose box, first or last point is not a finite number, or whose quadrant could
// not be computed (kUnplaceableQuadrant), has no place on the mat: such paths go last,
// in the order they came.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "NativeModel.Bridge.pb.h"

inline constexpr int32_t kUnplaceableQuadrant = std::numeric_limits<int32_t>::max();

// Reorders the mat's paths: nearest-first for methods 7 (VTMS_CSI_Y_INCREASING) and 8
// (VTMS_CSI_Y_DECREASING, the result reversed) when the mat has at most 9999 paths,
// then a stable sort by MatPathPrecedes.
void SortMatPaths(NativeModel::Bridge::PBMatPathData& mat, const std::string& firstPen, int sortingMethod);
// Nearest-first inside the growing band; vertical distances count five times.
void OrderMatPathsByProximity(NativeModel::Bridge::PBMatPathData& mat);
// The strict weak ordering of the stable sort: true when `a` goes before `b`.
bool MatPathPrecedes(const std::string& firstPen, int sortingMethod, const NativeModel::Bridge::PBMatPathData& a,
                     const NativeModel::Bridge::PBMatPathData& b);
// The cutting rank of a line type (2147483647 for one without a rank).
int ArtTypeOrder(int lineType);
bool IsPlaceable(const NativeModel::Bridge::PBMatPathData& path);
