// The values of the polygon boolean: points and rings of doubles in, rings out, and for
// every output vertex where it comes from in the input, so that a caller that flattened
// curves into vertices can give its curves back to the answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace polygon {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// How an operand's winding numbers say where it is inside.
enum class FillRule {
  kEvenOdd,  // an odd winding number
  kNonZero,  // any winding number but zero
};

// Where the answer is inside, from where each operand is (every operation takes any
// number of operands; with two they are the familiar ones).
enum class Operation {
  kUnion,         // inside any operand
  kIntersection,  // inside every operand
  kDifference,    // inside the first operand and no other
  kXor,           // inside an odd number of operands
};

// A closed polygon of one operand: the edge from the last point back to the first is
// implied; repeated points are allowed and skipped.
struct InputRing {
  std::span<const Point> points;
  int operand = 0;
};

// A place on an input edge: the edge from vertex `edge` of input ring `ring` to the next
// vertex of that ring (the first after the last), at t from 0 at its first vertex to 1 at
// its second.
struct EdgePlace {
  int ring = -1;
  int edge = -1;
  double t = 0;
};

// Where an output vertex comes from. `arriving` is the input edge the output ring runs
// along into the vertex, `leaving` the one it runs along out of it, each with the vertex's
// place on it. When the vertex is an input vertex (the same point, exactly), `ring` and
// `vertex` name it (preferably one of the two edges' own); otherwise both are -1 and the
// vertex is a crossing of the two edges, rounded to doubles.
struct VertexSource {
  int ring = -1;
  int vertex = -1;
  EdgePlace arriving;
  EdgePlace leaving;
  bool IsInputVertex() const { return vertex >= 0; }
};

// One closed output ring: `count` points of the answer's list from `first` (and as many
// sources), the edge from the last point back to the first implied. Outer boundaries run
// counter-clockwise (positive signed area), holes clockwise, so the even-odd and non-zero
// readings of the answer agree. `parent` is the index of the ring immediately around this
// one (a hole's outer boundary, an island's hole), -1 for none.
struct OutputRing {
  std::size_t first = 0;
  std::size_t count = 0;
  int parent = -1;
};

// The rings' points are held ring after ring in one list, and their sources in another:
// an answer of thousands of small rings is then two blocks of memory to make and free, not
// two a ring.
struct BooleanResult {
  std::vector<OutputRing> rings;
  std::vector<Point> points;
  std::vector<VertexSource> sources;  // one per point
  std::uint64_t work = 0;             // the work spent, in the units of BooleanLimits::maxWork

  std::span<const Point> PointsOf(const OutputRing& ring) const { return {points.data() + ring.first, ring.count}; }
  std::span<const VertexSource> SourcesOf(const OutputRing& ring) const {
    return {sources.data() + ring.first, ring.count};
  }
};

}  // namespace polygon
