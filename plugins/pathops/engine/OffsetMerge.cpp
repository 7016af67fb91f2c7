// The offset of a whole path: every closed contour is offset on its own, then the fill
// contours are united, the holes that can touch them are united, and the holes are
// subtracted from the fills through path text on fresh engines.
#include <cfloat>
#include <cstring>

#include "OffsetRun.h"
#include "PathBooleanEngine.h"
#include "PathEngineRoute.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace {
// Source numbers of the offset merge start here, far above the operands' 1 to 4.
constexpr int32_t kFirstPreparePass = 1000;
}  // namespace

// Only closed contours take part; open subpaths are freed unread. `path` must not point into
// `out`, since `out` is emptied before the path is parsed.
std::string& PathBooleanEngine::OffsetPath(std::string& out, const char* path, int32_t joinType, double distance,
                                           double miterDistanceValue, double joinThresholdFactor) {
  NoteEngineRoute(EngineRoute::kOffset);
  out.clear();
  mCrossings.SetCancelRetracedEdges(false);
  mPathA = mPathB = nullptr;
  ResetTables();
  ClipVertex* open = nullptr;
  ClipVertex* closed = mText.ParsePathData(path, std::strlen(path), nullptr, &open, true);
  FreePath(open);
  closed = NestOrient(NormalizeDirections(closed));
  OffsetRun offset(*this, distance, miterDistanceValue, joinThresholdFactor);
  ClipVertex* chain = offset.OffsetContours(closed, OffsetJoinOfCode(joinType));
  mCrossings.RestoreSeparatedPlaces(chain);
  mText.WriteFittedContours(out, chain, true);
  // The engine's pathA names this same chain, so it is freed once here and both operands are then
  // set to null, or the engine would keep a pointer to freed vertices.
  FreePath(chain);
  mPathA = mPathB = nullptr;
  return out;
}

OffsetRun::OffsetRun(PathBooleanEngine& engine, double distance, double miterDistance, double joinThreshold)
    : mEngine(engine), mOffsetDistance(distance), mMiterDistance(miterDistance), mJoinThreshold(joinThreshold) {}

// Takes the chain apart contour by contour, so the caller must not use it afterwards. The result
// is also the engine's pathA: one chain under two names, to be freed once.
ClipVertex* OffsetRun::OffsetContours(ClipVertex* chain, OffsetJoin join) {
  mOffsetCounter = 0;
  for (ClipVertex* c = chain; c != nullptr;) {
    ClipVertex* const next = c->nextContour;
    c->nextContour = nullptr;
    OffsetContour(c, join);
    c = next;
  }
  // PrepareContours counts up before it numbers, so the fills get source 1001, the holes 1002, and
  // each later pass the next number.
  mPreparePass = kFirstPreparePass;
  PrepareContours(mFillContours);
  PrepareContours(mHoleContours);

  // Unites the contours of a chain one by one into pathA.
  auto uniteAll = [&](ClipVertex* contoursToUnite, auto&& skip) {
    mEngine.mPathA = nullptr;
    for (ClipVertex* c = contoursToUnite; c != nullptr;) {
      ClipVertex* const next = c->nextContour;
      c->nextContour = nullptr;
      // A skipped contour is freed before any union is run, so it costs no sweep.
      if (skip(c)) {
        mEngine.FreeContour(c);
        c = next;
        continue;
      }
      mEngine.mPathB = mEngine.NormalizeDirections(c);
      // The first contour becomes pathA as it stands; only from the second on is there a union to
      // run.
      if (mEngine.mPathA == nullptr) {
        mEngine.mPathA = mEngine.mPathB;
      } else {
        mEngine.mPathA = mEngine.NormalizeDirections(mEngine.mPathA);
        ClipVertex* united = mEngine.ClipClosedContours(BooleanOperation::kUnion);
        // Both operands are freed after each union, so the united chain must share no vertices
        // with them.
        mEngine.FreePath(mEngine.mPathA);
        mEngine.FreePath(mEngine.mPathB);
        mEngine.mPathA = united;
        PrepareContours(mEngine.mPathA);
      }
      mEngine.mPathB = nullptr;
      c = next;
    }
    PrepareContours(mEngine.mPathA);
    return mEngine.NormalizeDirections(mEngine.mPathA);
  };

  mFillContours = uniteAll(mFillContours, [](ClipVertex*) { return false; });
  // Without a fill there is nothing to subtract from, so the holes are freed and the result is
  // empty.
  if (mFillContours == nullptr) {
    mEngine.FreePath(mHoleContours);
    mHoleContours = nullptr;
    mEngine.mPathA = nullptr;
    return nullptr;
  }
  double minX = DBL_MAX, maxX = -DBL_MAX, minY = DBL_MAX, maxY = -DBL_MAX;
  mEngine.PathBounds(mFillContours, minX, maxX, minY, maxY, true);
  // This run sets pathA to null at its start; the united fills survive because mFillContours still
  // holds them.
  mHoleContours = uniteAll(mHoleContours, [&](ClipVertex* h) {
    double hMinX = DBL_MAX, hMaxX = -DBL_MAX, hMinY = DBL_MAX, hMaxY = -DBL_MAX;
    mEngine.PathBounds(h, hMinX, hMaxX, hMinY, hMaxY, false);
    // The comparisons are strict, so boxes that merely touch count as meeting: with fills ending
    // at x = 10, a hole starting at x = 10 is kept, one starting at 10.5 is dropped.
    return hMinX > maxX || minX > hMaxX || hMinY > maxY || minY > hMaxY;
  });

  ClipVertex* result = mFillContours;
  if (mHoleContours != nullptr) {
    NoteEngineRoute(EngineRoute::kOffsetHolesSubtracted);
    // SubtractByText reads the fills from pathA, not from an argument.
    mEngine.mPathA = mFillContours;
    mEngine.mPathB = mHoleContours;
    result = SubtractByText(mHoleContours, BooleanOperation::kDifference);
    mEngine.mPathB = nullptr;
  }
  // After a subtraction both old chains have been freed, and without one the fills live on in
  // `result`, so neither member may keep its pointer.
  mFillContours = mHoleContours = nullptr;

  ClipVertex* cleaned = nullptr;
  ClipVertex* tail = nullptr;
  for (ClipVertex* c = result; c != nullptr;) {
    ClipVertex* const next = c->nextContour;
    c->nextContour = nullptr;
    // Each contour is cut from the chain first and cleaned alone. One that cleans away to null is
    // left out, and the others are linked again in their old order.
    if (ClipVertex* kept = mEngine.CleanContour(mEngine.RemoveContourDuplicates(c, true))) {
      if (tail == nullptr) {
        cleaned = kept;
      } else {
        tail->nextContour = kept;
      }
      tail = kept;
    }
    c = next;
  }
  mEngine.mPathA = cleaned;
  return cleaned;
}

// Readies a chain as an operand of the next operation: marks and partners from the last one are
// wiped, and all its contours share one source number that no earlier pass used.
void OffsetRun::PrepareContours(ClipVertex* chain) {
  ++mPreparePass;
  for (ClipVertex* c = chain; c != nullptr; c = c->nextContour) {
    // Closing comes first so that the sum below includes the closing edge.
    mEngine.CloseContour(c, VertexLabel::kPlain, VertexSide::kInside, static_cast<int32_t>(c->contourNumber));
    double sum = 0;
    for (ClipVertex* v = c; v != nullptr; v = v->next) {
      v->visited = 0;
      v->label = VertexLabel::kPlain;
      v->alpha = 0;
      v->snapDistance2 = 0;
      v->partner = nullptr;
      // Adds up to twice the signed area: (0,0), (0,1), (1,1), (1,0), (0,0) gives 0 + 2 + 0 + 0 =
      // 2, and the reverse order gives -2.
      if (v->prev != nullptr) sum += (v->y + v->prev->y) * (v->x - v->prev->x);
    }
    ContourRecord& record = mEngine.RecordOf(c);
    record.direction = DirectionOfTrapezoidSum(sum);
    record.firstVertex = c;
    record.source = mPreparePass;
  }
}

// Frees every hole and the old pathA on the way; the returned chain is the new pathA, parsed from
// the last result's text.
ClipVertex* OffsetRun::SubtractByText(ClipVertex* holes, BooleanOperation operation) {
  PrepareContours(mEngine.mPathA);
  PrepareContours(holes);
  std::string textA;
  mEngine.mText.WriteFittedContours(textA, mEngine.mPathA, false);
  if (holes == nullptr) return mEngine.mPathA;
  for (ClipVertex* h = holes; h != nullptr;) {
    ClipVertex* const next = h->nextContour;
    h->nextContour = nullptr;
    std::string textB;
    mEngine.mText.WriteFittedContours(textB, mEngine.NormalizeDirections(h), false);
    mEngine.FreeContour(h);
    std::string textR;
    {
      PathBooleanEngine fresh;
      fresh.mCrossings.SetCancelRetracedEdges(false);
      fresh.CombinePaths(textR, textA.c_str(), textB.c_str(), CodeOf(operation));
    }
    // The next hole is cut from this result, so the holes are subtracted one after another.
    textA = textR;
    mEngine.FreePath(mEngine.mPathA);
    ClipVertex* open = nullptr;
    mEngine.mPathA = mEngine.mText.ParsePathData(textR.c_str(), textR.size(), nullptr, &open, false);
    mEngine.FreePath(open);
    h = next;
  }
  return mEngine.mPathA;
}
