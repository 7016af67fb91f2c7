// Cuts open subpaths (lines) where they cross or touch the contours of a region and
// keeps the pieces whose place against the region differs from a given value.
#include <cfloat>

#include "PathBooleanEngine.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace {
// States of the piece walk: what happens to the line at the current vertex.
constexpr int kUnknown = 0;
// A piece is being collected from pieceStart on.
constexpr int kKeeping = 1;
// The line is passed over until a crossing or a boundary vertex changes the state.
constexpr int kDropping = 2;
// The line runs on the boundary, so the side is asked anew at each vertex instead of being
// switched by a crossing.
constexpr int kAlongBoundary = 3;
}  // namespace

// Copies the vertices from `first` through `last`, both included, or to the end of the line when
// `last` is null. The copy shares no vertices with the line, and its record is marked open.
ClipVertex* PathBooleanEngine::CopyOpenPiece(ClipVertex* first, ClipVertex* last) {
  ClipVertex* copy = nullptr;
  ClipVertex* tail = nullptr;
  for (ClipVertex* v = first; v != nullptr; v = v->next) {
    tail = NewVertex(nullptr, tail, nullptr, nullptr, VertexLabel::kPlain, v->x, v->y, v->alpha, v->curveT,
                     VertexSide::kOnBoundary, 0, v->curveIndex,
                     tail != nullptr ? static_cast<int32_t>(tail->contourNumber) : 0);
    if (copy == nullptr) {
      copy = tail;
      RecordOf(copy).open = 1;
    }
    if (v == last) break;
  }
  return copy;
}

// Pieces for which InsideTest answers `value` are dropped. The open chain is freed on every path,
// while the region stays with the caller, though its contours may have been closed here.
ClipVertex* PathBooleanEngine::ClipOpenContours(ClipVertex* region, ClipVertex* openChain, int32_t value) {
  if (region == nullptr || openChain == nullptr) {
    FreePath(openChain);
    return nullptr;
  }
  // Region contours that lost the repeat of their first point are closed again, so that
  // the sweep and the inside test see their closing edge. The repeat changes nothing in
  // the region's text: the writer draws that closing line either way.
  for (ClipVertex* c = region; c != nullptr; c = c->nextContour)
    CloseContour(c, VertexLabel::kPlain, VertexSide::kInside, static_cast<int32_t>(c->contourNumber));
  double minX = DBL_MAX, maxX = -DBL_MAX, minY = DBL_MAX, maxY = -DBL_MAX;
  PathBounds(region, minX, maxX, minY, maxY, true);
  const ContainmentScope containment(*this, region, nullptr);
  mTolerance = 0;
  mIntersector.SetClippingSweep(true);
  mIntersector.IntersectPaths(region, openChain);
  mIntersector.SetClippingSweep(false);

  ClipVertex* pieces = nullptr;
  auto locate = [&](const ClipVertex& a, const ClipVertex* b) {
    // The middle of the segment is tested because its ends may lie on the boundary: for (0,0) to
    // (4,2) the probe is (2,1). Without a second vertex the point itself is tested.
    ClipVertex probe;
    probe.x = b != nullptr ? (a.x + b->x) / 2 : a.x;
    probe.y = b != nullptr ? (a.y + b->y) / 2 : a.y;
    return InsideTest(probe, region, minX, maxX);
  };
  auto keep = [&](ClipVertex* piece) {
    if (piece == nullptr) return;
    // A single vertex draws no line, so it is freed. Other pieces go to the front of the chain,
    // which therefore ends up in reverse order.
    if (piece->next == nullptr) {
      FreeContour(piece);
      return;
    }
    piece->nextContour = pieces;
    pieces = piece;
  };

  for (ClipVertex* line = openChain; line != nullptr; line = line->nextContour) {
    // An uncut line lies on one side as a whole, so the first vertex with an answer other than -1
    // decides for all of it. If every vertex answers -1, the line is dropped.
    if (!RecordOf(line).hasIntersections) {
      int answer = -1;
      for (ClipVertex* v = line; v != nullptr && answer == -1; v = v->next) answer = InsideTest(*v, region, minX, maxX);
      if (answer != -1 && answer != value) keep(CopyOpenPiece(line, nullptr));
      continue;
    }
    ClipVertex* start = line;
    // A line that begins on a region contour skips the vertices that follow that same contour, and
    // a crossing right after them. The skipped stretch goes into no piece.
    if (line->label != VertexLabel::kPlain && line->partner != nullptr) {
      const uint32_t regionContour = line->partner->contourNumber;
      while (start->next != nullptr && start->next->label == VertexLabel::kOverlapOrSnap &&
             start->next->partner != nullptr && start->next->partner->contourNumber == regionContour)
        start = start->next;
      if (start->label == VertexLabel::kOverlapOrSnap && start->next != nullptr &&
          start->next->label == VertexLabel::kCrossing)
        start = start->next;
    }
    int state = kUnknown;
    ClipVertex* pieceStart = nullptr;
    ClipVertex* pieceEnd = nullptr;
    for (ClipVertex* v = start; v != nullptr; v = v->next) {
      const int old = state;
      switch (state) {
        // Only the first segment needs the inside test here; from then on each crossing flips
        // between keeping and dropping. With the line starting outside, `value` meaning inside,
        // and crossings at vertices 1 and 3 of 0 to 4, the pieces are 0-1 and 3-4.
        case kUnknown: state = locate(*v, v->next) == value ? kDropping : kKeeping; break;
        case kKeeping:
          pieceEnd = v;
          if (v->label == VertexLabel::kOverlapOrSnap) {
            state = kAlongBoundary;
          } else if (v->label == VertexLabel::kCrossing) {
            state = kDropping;
          }
          break;
        case kDropping:
          if (v->label == VertexLabel::kOverlapOrSnap) {
            state = kAlongBoundary;
          } else if (v->label == VertexLabel::kCrossing) {
            state = kKeeping;
          }
          break;
        default:
          if (v->next != nullptr) {
            // An answer of -1 leaves the state alone, so the next vertex asks again. The last
            // vertex has no segment ahead and changes nothing.
            const int answer = locate(*v, v->next);
            if (answer == value) {
              state = v->next->label == VertexLabel::kOverlapOrSnap ? kAlongBoundary : kDropping;
            } else if (answer != -1) {
              state = kKeeping;
            }
          }
          break;
      }
      if (old == state) continue;
      // pieceEnd is already the current vertex, so the piece includes the point where the line was
      // cut.
      if (old == kKeeping) keep(CopyOpenPiece(pieceStart, pieceEnd));
      if (state == kKeeping) pieceStart = pieceEnd = v;
    }
    // A line that ends while being kept meets no further change of state, so its last piece is
    // stored here.
    if (state == kKeeping) keep(CopyOpenPiece(pieceStart, pieceEnd));
  }
  // The pieces are copies, so the cut line can go.
  FreePath(openChain);
  return pieces;
}
