// The bound on the work of one area operation, clipping or offset. Operands whose every
// edge crosses almost every other (two combs laid across each other, a star polygon that
// joins each vertex to the one almost opposite) have millions of crossings, and every
// crossing becomes nodes, pieces and steps of the re-tying walk: without a bound such an
// operation runs for minutes and takes gigabytes. Thousands of concentric rings meet
// nowhere, but every pair of their curves must be tested. The searches for meetings of
// curves charge the bound as they go, so that such input is refused while its crossings
// are still being found, before the far larger work of cutting and walking them.
#pragma once

#include <cstddef>

namespace bvx {

// While one is open on a thread, the meeting searches of that thread charge it, and the
// charge that spends it throws WorkLimitError. A limit opened while another is open joins
// it: an operation made of other operations (a union normalising its operands, an offset
// uniting its pieces) has one budget for all of them. Nothing is charged while none is
// open, so the queries that only report meetings keep no bound.
class WorkLimit {
 public:
  // Units one operation may spend: over ten times what the heaviest ordinary operations
  // need (a 400-vertex star crossing itself 79,000 times, about 5.5 million; a union of
  // 3,000 separate squares, about 60,000), so that two 1000-tooth combs laid across each
  // other (4 million crossings) and a 2000-vertex star joining each vertex to the one
  // almost opposite (2 million) are refused after about a million crossings found, in a
  // small fraction of the seconds the operation would take to finish.
  static constexpr std::size_t budget = std::size_t{1} << 26;
  // A pair of curves whose boxes overlap, tested for meetings. Two lines are solved at once,
  // for a small part of what a meeting costs; a pair with a curved one is narrowed down by
  // subdivision, about four times as long (many concentric rings, whose boxes all overlap
  // and which never meet, are refused on these alone).
  static constexpr std::size_t linePairWork = 4;
  static constexpr std::size_t curvedPairWork = 16;
  // A meeting found: it becomes a node, cuts two contours, and is sorted and walked past
  // later, which costs tens of pair tests.
  static constexpr std::size_t meetingWork = 64;
  // What a clipping may spend beyond the budget for each curve of its operands: four
  // meetings and eight pair tests with curves. A fill's hatch line crosses a square outline
  // twice, and it and the ray that decides its middle piece are tested against the four
  // edges: a little over 200 units a line, so that a million lines, which the budget alone
  // would refuse, are answered. The allowance grows with the curves, the work of curves that
  // each cross or are tested against many others with their product: combs laid across
  // each other, or a million lines against a clip outline of many curves, still spend it.
  static constexpr std::size_t clippedCurveAllowance = 4 * meetingWork + 8 * curvedPairWork;

  WorkLimit();
  // The same, with the budget widened by `allowance` units. A limit opened inside another
  // widens the budget they share.
  explicit WorkLimit(std::size_t allowance);
  ~WorkLimit();
  WorkLimit(const WorkLimit&) = delete;
  WorkLimit& operator=(const WorkLimit&) = delete;

  // Adds the work of the pair tests (of two lines, and of pairs with a curved one) that
  // found `meetings` meetings to the open limit, if any; throws WorkLimitError once the
  // limit is spent.
  static void charge(std::size_t linePairs, std::size_t curvedPairs, std::size_t meetings);
};

}  // namespace bvx
