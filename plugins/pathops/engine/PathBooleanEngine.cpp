// The engine object's lifecycle, its tables and the one routine that creates vertices.
#include "PathBooleanEngine.h"

#include "ContainmentIndex.h"
#include "CurveSubdivider.h"

#include <cfloat>
#include <cstdlib>

PathBooleanEngine::PathBooleanEngine() = default;

PathBooleanEngine::~PathBooleanEngine() = default;

void PathBooleanEngine::ThrowWorkLimit() const {
  throw PathEngineLimitError("path operation exceeds the engine's work limit");
}

void PathBooleanEngine::ThrowUnsoundResult() const {
  throw PathEngineLimitError("path operation has no sound result within the engine's precision");
}

void PathBooleanEngine::ResetTables() {
  curveCount = 0;
  curves.clear();
  contours.clear();
  contourCounter = 0;
  ContourRecord placeholder;
  placeholder.minX = DBL_MAX;
  placeholder.maxX = -DBL_MAX;
  placeholder.minY = DBL_MAX;
  placeholder.maxY = -DBL_MAX;
  placeholder.source = sourceCounter;
  contours.push_back(placeholder);
  separatedPlaces_.clear();
}

ClipVertex* PathBooleanEngine::OpenContourRecord(ClipVertex* v, ClipVertex* next, ClipVertex* prev) {
  ContourRecord record;
  record.minX = record.maxX = v->x;
  record.minY = record.maxY = v->y;
  record.source = sourceCounter;
  record.ordinal = static_cast<int32_t>(contourCounter);
  record.firstVertex = v;
  try {
    contours.push_back(record);
  } catch (...) {
    if (prev != nullptr) prev->next = next;
    if (next != nullptr) next->prev = prev;
    vertexPool_.Release(v);
    throw;
  }
  ++contourCounter;
  v->contourId = static_cast<int32_t>(contourCounter);
  v->contourNumber = contourCounter;
  return v;
}
