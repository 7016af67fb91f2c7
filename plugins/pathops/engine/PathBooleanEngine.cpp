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
}

ClipVertex* PathBooleanEngine::NewVertex(ClipVertex* next, ClipVertex* prev, ClipVertex* nextContour,
                                         ClipVertex* partner, int32_t label, double x, double y, double alpha,
                                         double curveT, int32_t inside, uint8_t visited, int32_t curveIndex,
                                         int32_t contourId) {
  // The table access comes first so that a bad number throws before anything is made.
  ContourRecord* grown = nullptr;
  if (contourId != 0) grown = &contours.at(static_cast<uint32_t>(std::abs(static_cast<int64_t>(contourId))));
  ChargeWork(1);
  ClipVertex* v = vertexPool_.Make();
  v->x = v->x0 = x;
  v->y = v->y0 = y;
  v->next = next;
  v->prev = prev;
  v->nextContour = nextContour;
  v->partner = partner;
  v->label = label;
  v->inside = inside;
  v->visited = visited;
  v->alpha = alpha;
  v->curveT = curveT;
  v->curveIndex = curveIndex;
  v->partnerT = -1;
  v->exact = 0;
  v->snapDistance2 = tolerance * tolerance;
  if (prev != nullptr) prev->next = v;
  if (next != nullptr) next->prev = v;
  ++verticesMade_;
  if (grown != nullptr) {
    v->contourId = contourId;
    v->contourNumber = static_cast<uint32_t>(std::abs(static_cast<int64_t>(contourId)));
    if (grown->minX > x) grown->minX = x;
    if (grown->maxX < x) grown->maxX = x;
    if (grown->minY > y) grown->minY = y;
    if (grown->maxY < y) grown->maxY = y;
    return v;
  }
  ContourRecord record;
  record.minX = record.maxX = x;
  record.minY = record.maxY = y;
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
