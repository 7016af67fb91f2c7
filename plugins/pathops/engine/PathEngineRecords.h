// The plain records of the path boolean engine: contour vertices linked by raw pointers,
// the contour and curve tables, and the parser's work points.
#pragma once

#include <cstddef>
#include <cstdint>

namespace path_engine {
// The two closeness bounds every engine comparison uses: the double and the single
// precision machine epsilons.
inline constexpr double kDoubleEpsilon = 2.220446049250313e-16;
inline constexpr double kSingleEpsilon = 1.1920928955078125e-07;
}  // namespace path_engine

// What a vertex's label says changes with the step of the operation. Until the sweep
// every vertex is plain, and a vertex whose partner goes becomes plain again. The sweep
// marks intersection vertices as crossings or as overlap-or-snap vertices; the closed
// operation's labelling then gives each intersection vertex where the edge leaving it
// runs against the other operand (outside, inside, or along its boundary), and the
// tracer reads only those. The open clipping reads the sweep's marks. The offset makes
// its vertices with the outside label and clears it before any step reads it; the weld's
// union keeps a number of its own in the label of vertices it is about to free.
enum class VertexLabel : int32_t {
  kPlain = -1,
  // Set by the sweep.
  kOverlapOrSnap = 2,
  kCrossing = 3,
  // Set by the labelling of the closed operation.
  kOutside = 0,
  kInside = 1,
  kAlong = 2,
};

// Outside for inside and inside for outside: a difference traces the second operand's
// labels turned round (only those two labels are ever turned).
inline VertexLabel OppositeSide(VertexLabel label) {
  return label == VertexLabel::kInside ? VertexLabel::kOutside : VertexLabel::kInside;
}

// Where a vertex lies against the other operand. The values are the answers of the
// engine's inside tests: 1 inside, 0 outside, -1 on the boundary (within the tolerance).
enum class VertexSide : int32_t {
  kOnBoundary = -1,
  kOutside = 0,
  kInside = 1,
};

inline VertexSide SideOfAnswer(int answer) { return static_cast<VertexSide>(answer); }

// One vertex of a contour chain; also the stack record of a computed intersection point.
// The fields every sweep and walk reads come first and fill one cache line; the rest
// (where an inserted vertex lies, snapping, and what only the offset uses) follow.
struct ClipVertex {
  double x = 0;
  double y = 0;
  ClipVertex* next = nullptr;
  ClipVertex* prev = nullptr;
  ClipVertex* partner = nullptr;  // the same place in the other operand's chain
  VertexLabel label = VertexLabel::kPlain;
  VertexSide inside = VertexSide::kOnBoundary;  // against the other operand
  int32_t curveIndex = 0;                       // k for the k-th cubic of the text, -1 on straight pieces
  int32_t contourId = 0;                        // contour number, negated on vertices the engine inserted
  uint32_t contourNumber = 0;                   // index into the contour table
  uint8_t visited = 0;
  uint8_t marked = 0;
  uint8_t exact = 0;                  // made from a single crossing (or one-sided on an open line)
  uint8_t jointMark = 0;              // offset code only
  double alpha = 0;                   // position along the edge an inserted vertex splits
  double curveT = -1;                 // parameter on its cubic
  double partnerT = -1;               // the partner's curveT once linked
  ClipVertex* nextContour = nullptr;  // on a contour's first vertex: the next contour's first
  double snapDistance2 = 0;           // squared distance this vertex was snapped over
  double x0 = 0;                      // position at creation: the source position of the offset code
  double y0 = 0;
};

// Appends a contour, by its first vertex, to a chain of contours known by its first and last.
inline void AppendContour(ClipVertex*& head, ClipVertex*& tail, ClipVertex* first) {
  if (tail == nullptr) {
    head = first;
  } else {
    tail->nextContour = first;
  }
  tail = first;
}
static_assert(sizeof(ClipVertex) == 120);

// The way a closed contour runs, told by its trapezoid sum S = sum of (y[i] + y[i-1]) *
// (x[i] - x[i-1]), minus twice the usual signed area: counter-clockwise (in the y-up
// sense of Orient2D) when S is negative, clockwise otherwise.
enum class ContourDirection : int32_t {
  kUnset = 0,  // while the contour is parsed
  kCounterClockwise = 1,
  kClockwise = 2,
};

inline ContourDirection DirectionOfTrapezoidSum(double sum) {
  return sum < 0 ? ContourDirection::kCounterClockwise : ContourDirection::kClockwise;
}

// The direction of the contour run backwards; an unset one becomes clockwise.
inline ContourDirection Reversed(ContourDirection direction) {
  return direction == ContourDirection::kClockwise ? ContourDirection::kCounterClockwise : ContourDirection::kClockwise;
}

// One entry of the contour table.
struct ContourRecord {
  double minX = 0;
  double maxX = 0;
  double minY = 0;
  double maxY = 0;
  ContourDirection direction = ContourDirection::kUnset;
  int32_t source = 0;  // which operand or step made the contour
  int32_t ordinal = 0;
  uint8_t hasIntersections = 0;
  uint8_t open = 0;
  // Set by the parser on a closed contour of three places or more; what follows holds
  // while the contour is still the chain it made (the weld reads it right after parsing).
  uint8_t asParsed = 0;
  ClipVertex* firstVertex = nullptr;
  double trapezoidSum = 0;
  // The mean of the contour's places, its closing repeat left out: added up in the order
  // of the chain, as a walk along it would.
  double meanX = 0;
  double meanY = 0;
};

// How the offset fills the gap its pieces leave outside a corner. The offset entries
// take it as a number: 0 none, 1 round, any other a miter.
enum class OffsetJoin : int32_t {
  kNone = 0,
  kRound = 1,
  kMiter = 2,
};

inline OffsetJoin OffsetJoinOfCode(int32_t code) {
  return code == 0 ? OffsetJoin::kNone : code == 1 ? OffsetJoin::kRound : OffsetJoin::kMiter;
}

// The control points of one cubic as the path text gave it.
struct CurveRecord {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
};

// One point of the subpath being parsed.
struct FlatPoint {
  double x = 0;
  double y = 0;
  double t = 0;             // parameter on its cubic; 0 on points that end a piece
  int32_t curveIndex = -1;  // -1 for a plain point
};
