// The expected region's area, summed apart from the result's. Inside a slab the region
// fills some of the gaps between neighbouring operand edges (the result's edges left out);
// a pair of neighbours changes, or its gap changes from filled to empty, only where an
// operand edge starts, ends or crosses another, never where the result's edges do. Each
// filled gap is measured once over its whole run, bounded by the operands' own x values,
// as the difference of its two edges' heights; the runs' sums are added edge by edge in
// the operands' order. So the area is the same to the last bit whatever result is
// compared with the operands, and its rounding is relative to the gaps, not to the
// heights above the origin.
#pragma once

#include <cstdint>
#include <vector>

#include "EdgeHeights.h"

namespace region_judge {

class GapRuns {
 public:
  // No operand edge above.
  static constexpr uint32_t kNone = UINT32_MAX;

  // Runs for the operand edges, the first `operandEdges` of `edges`.
  GapRuns(const std::vector<SweptEdge>& edges, size_t operandEdges) : mEdges(edges), mRuns(operandEdges) {}

  // In the slab that starts at x (relative to the origin), operand edge e has operand
  // edge `above` next above it, and the expected region fills the gap between them or not.
  void Follow(uint32_t e, uint32_t above, bool filled, long double x, const EdgeHeights& heights);
  // Operand edge e ends at x.
  void End(uint32_t e, long double x, const EdgeHeights& heights);
  long double Area() const;

 private:
  struct Run {
    uint32_t above = kNone;
    bool filled = false;
    bool measured = false;  // filled, and its edges not on one line
    bool started = false;
    long double start = 0;
    long double sum = 0;
  };
  void Close(uint32_t e, long double x, const EdgeHeights& heights);

  const std::vector<SweptEdge>& mEdges;
  std::vector<Run> mRuns;
};

}  // namespace region_judge
