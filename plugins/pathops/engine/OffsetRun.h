// The offset step of OffsetPath: each closed contour offset on its own
// (SingleContourOffset.cpp), then the offset contours merged into one region
// (OffsetMerge.cpp). It owns what only the offset reads: its distances, the area of the
// source contour being offset, and the fill and hole contours waiting for the merge.
// The engine's tables, vertices and boolean operation serve it; it sets the operands of
// the unions it runs (the engine's pathA and pathB).
#pragma once

#include <cstdint>

#include "BooleanOperation.h"
#include "PathEngineRecords.h"

class PathBooleanEngine;

class OffsetRun {
 public:
  OffsetRun(PathBooleanEngine& engine, double distance, double miterDistance, double joinThreshold);
  OffsetRun(const OffsetRun&) = delete;
  OffsetRun& operator=(const OffsetRun&) = delete;

  // The region of chain's oriented contours each moved by the distance, merged, as a
  // chain of cleaned contours (also left in the engine's pathA).
  ClipVertex* OffsetContours(ClipVertex* chain, OffsetJoin join);

 private:
  void OffsetContour(ClipVertex* contour, OffsetJoin join);
  ClipVertex* OffsetVertex(ClipVertex* previous, ClipVertex* vertex, ClipVertex* next);
  ClipVertex* AddRoundJoin(ClipVertex* vertex);
  ClipVertex* AddMiterJoin(ClipVertex* vertex);
  void KeepOffsetContours(ClipVertex* chain);
  void SortOffsetContours(ClipVertex* chain);
  ClipVertex* PrepareOffsetSource(ClipVertex* contour);
  ClipVertex* SplitAtSelfPartners(ClipVertex* contour);
  void PrepareContours(ClipVertex* chain);
  ClipVertex* SubtractByText(ClipVertex* holes, BooleanOperation operation);

  PathBooleanEngine& mEngine;
  const double mOffsetDistance;
  const double mMiterDistance;
  const double mJoinThreshold;
  // The signed area of the contour being offset (of its kept loop once it is split).
  double mSourceArea = 0;
  // The offset contours waiting for the merge, sorted into fills and holes by the sign
  // of their area.
  ClipVertex* mHoleContours = nullptr;
  ClipVertex* mFillContours = nullptr;
  int32_t mOffsetCounter = 0;
  int32_t mPreparePass = 0;
};
