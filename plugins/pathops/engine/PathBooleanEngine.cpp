// The engine object's lifecycle, its tables and the one routine that creates vertices.
#include "PathBooleanEngine.h"

#include "ContainmentIndex.h"
#include "CurveSubdivider.h"
#include "PathEngineRoute.h"

#include <cfloat>
#include <cstdlib>

// Each failure notes its route before throwing, and ResetTables leaves one placeholder at index 0
// of the contour table. NewVertex hands over to OpenContourRecord when contourId is 0, which works
// because no real contour has that number.
PathBooleanEngine::PathBooleanEngine() = default;

PathBooleanEngine::~PathBooleanEngine() = default;

void PathBooleanEngine::ThrowWorkLimit() const {
  NoteEngineRoute(EngineRoute::kWorkLimit);
  throw PathEngineLimitError("path operation exceeds the engine's work limit");
}

void PathBooleanEngine::ThrowUnsoundResult() const {
  NoteEngineRoute(EngineRoute::kRefusedUnsound);
  throw PathEngineLimitError("path operation has no sound result within the engine's precision");
}

void PathBooleanEngine::ResetTables() {
  mCurveCount = 0;
  mCurves.clear();
  mContours.clear();
  mContourCounter = 0;
  ContourRecord placeholder;
  placeholder.minX = DBL_MAX;
  placeholder.maxX = -DBL_MAX;
  placeholder.minY = DBL_MAX;
  placeholder.maxY = -DBL_MAX;
  placeholder.source = mSourceCounter;
  mContours.push_back(placeholder);
  mCrossings.ForgetSeparatedPlaces();
}

ClipVertex* PathBooleanEngine::OpenContourRecord(ClipVertex* v, ClipVertex* next, ClipVertex* prev) {
  ContourRecord record;
  record.minX = record.maxX = v->x;
  record.minY = record.maxY = v->y;
  record.source = mSourceCounter;
  // Taken before the counter grows: the first contour after a reset has ordinal 0 but number 1.
  record.ordinal = static_cast<int32_t>(mContourCounter);
  record.firstVertex = v;
  try {
    mContours.push_back(record);
  } catch (...) {
    // NewVertex has already linked v to its neighbours, so they are joined again before v is
    // released; otherwise they would point at a freed slot.
    if (prev != nullptr) prev->next = next;
    if (next != nullptr) next->prev = prev;
    mVertexPool.Release(v);
    throw;
  }
  // Counted only once the record is stored, so the number stays the record's index.
  ++mContourCounter;
  v->contourId = static_cast<int32_t>(mContourCounter);
  v->contourNumber = mContourCounter;
  return v;
}
