// The offset of a whole path: every closed contour is offset on its own, then the fill
// contours are united, the holes that can touch them are united, and the holes are
// subtracted from the fills through path text on fresh engines.
#include <cfloat>
#include <cstring>

#include "PathBooleanEngine.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace {
// Source numbers of the offset merge start here, far above the operands' 1 to 4.
constexpr int32_t kFirstPreparePass = 1000;
}  // namespace

std::string& PathBooleanEngine::OffsetPath(std::string& out, const char* path, int32_t joinType, double distance,
                                           double miterDistanceValue, double joinThresholdFactor) {
  out.clear();
  cancelRetracedEdges_ = false;
  offsetDistance = distance;
  miterDistance = miterDistanceValue;
  joinThreshold = joinThresholdFactor;
  pathA = pathB = nullptr;
  ResetTables();
  ClipVertex* open = nullptr;
  ClipVertex* closed = ParsePathData(path, std::strlen(path), nullptr, &open, true);
  FreePath(open);
  fillContours = holeContours = nullptr;
  closed = NestOrient(NormalizeDirections(closed));
  ClipVertex* chain = OffsetContours(closed, OffsetJoinOfCode(joinType), distance);
  RestoreSeparatedPlaces(chain);
  WriteFittedContours(out, chain, true);
  FreePath(chain);
  pathA = pathB = nullptr;
  return out;
}

ClipVertex* PathBooleanEngine::OffsetContours(ClipVertex* chain, OffsetJoin join, double distance) {
  offsetDistance = distance;
  offsetCounter = 0;
  for (ClipVertex* c = chain; c != nullptr;) {
    ClipVertex* const next = c->nextContour;
    c->nextContour = nullptr;
    OffsetContour(c, join);
    c = next;
  }
  preparePass = kFirstPreparePass;
  PrepareContours(fillContours);
  PrepareContours(holeContours);

  // Unites the contours of a chain one by one into pathA.
  auto uniteAll = [&](ClipVertex* contoursToUnite, auto&& skip) {
    pathA = nullptr;
    for (ClipVertex* c = contoursToUnite; c != nullptr;) {
      ClipVertex* const next = c->nextContour;
      c->nextContour = nullptr;
      if (skip(c)) {
        FreeContour(c);
        c = next;
        continue;
      }
      pathB = NormalizeDirections(c);
      if (pathA == nullptr) {
        pathA = pathB;
      } else {
        pathA = NormalizeDirections(pathA);
        ClipVertex* united = ClipClosedContours(BooleanOperation::kUnion);
        FreePath(pathA);
        FreePath(pathB);
        pathA = united;
        PrepareContours(pathA);
      }
      pathB = nullptr;
      c = next;
    }
    PrepareContours(pathA);
    return NormalizeDirections(pathA);
  };

  fillContours = uniteAll(fillContours, [](ClipVertex*) { return false; });
  if (fillContours == nullptr) {
    FreePath(holeContours);
    holeContours = nullptr;
    pathA = nullptr;
    return nullptr;
  }
  double minX = DBL_MAX, maxX = -DBL_MAX, minY = DBL_MAX, maxY = -DBL_MAX;
  PathBounds(fillContours, minX, maxX, minY, maxY, true);
  holeContours = uniteAll(holeContours, [&](ClipVertex* h) {
    double hMinX = DBL_MAX, hMaxX = -DBL_MAX, hMinY = DBL_MAX, hMaxY = -DBL_MAX;
    PathBounds(h, hMinX, hMaxX, hMinY, hMaxY, false);
    return hMinX > maxX || minX > hMaxX || hMinY > maxY || minY > hMaxY;
  });

  ClipVertex* result = fillContours;
  if (holeContours != nullptr) {
    pathA = fillContours;
    pathB = holeContours;
    result = SubtractByText(holeContours, BooleanOperation::kDifference);
    pathB = nullptr;
  }
  fillContours = holeContours = nullptr;

  ClipVertex* cleaned = nullptr;
  ClipVertex* tail = nullptr;
  for (ClipVertex* c = result; c != nullptr;) {
    ClipVertex* const next = c->nextContour;
    c->nextContour = nullptr;
    if (ClipVertex* kept = CleanContour(RemoveContourDuplicates(c, true))) {
      if (tail == nullptr) {
        cleaned = kept;
      } else {
        tail->nextContour = kept;
      }
      tail = kept;
    }
    c = next;
  }
  pathA = cleaned;
  return cleaned;
}

void PathBooleanEngine::PrepareContours(ClipVertex* chain) {
  ++preparePass;
  for (ClipVertex* c = chain; c != nullptr; c = c->nextContour) {
    CloseContour(c, VertexLabel::kPlain, VertexSide::kInside, static_cast<int32_t>(c->contourNumber));
    double sum = 0;
    for (ClipVertex* v = c; v != nullptr; v = v->next) {
      v->visited = 0;
      v->label = VertexLabel::kPlain;
      v->alpha = 0;
      v->snapDistance2 = 0;
      v->partner = nullptr;
      if (v->prev != nullptr) sum += (v->y + v->prev->y) * (v->x - v->prev->x);
    }
    ContourRecord& record = RecordOf(c);
    record.direction = DirectionOfTrapezoidSum(sum);
    record.firstVertex = c;
    record.source = preparePass;
  }
}

ClipVertex* PathBooleanEngine::SubtractByText(ClipVertex* holes, BooleanOperation operation) {
  PrepareContours(pathA);
  PrepareContours(holes);
  std::string textA;
  WriteFittedContours(textA, pathA, false);
  if (holes == nullptr) return pathA;
  for (ClipVertex* h = holes; h != nullptr;) {
    ClipVertex* const next = h->nextContour;
    h->nextContour = nullptr;
    std::string textB;
    WriteFittedContours(textB, NormalizeDirections(h), false);
    FreeContour(h);
    std::string textR;
    {
      PathBooleanEngine fresh;
      fresh.cancelRetracedEdges_ = false;
      fresh.CombinePaths(textR, textA.c_str(), textB.c_str(), CodeOf(operation));
    }
    textA = textR;
    FreePath(pathA);
    ClipVertex* open = nullptr;
    pathA = ParsePathData(textR.c_str(), textR.size(), nullptr, &open, false);
    FreePath(open);
    h = next;
  }
  return pathA;
}
