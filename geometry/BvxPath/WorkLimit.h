// The bound on the work of one area operation, clipping or offset. Operands whose every
// edge crosses almost every other (two combs laid across each other, a star polygon that
// joins each vertex to the one almost opposite) have millions of crossings, and every
// crossing becomes nodes, pieces and steps of the re-tying walk: without a bound such an
// operation runs for minutes and takes gigabytes. Thousands of concentric rings meet
// nowhere, but every pair of their curves must be tested. The searches for meetings of
// curves charge the bound as they go, so that such input is refused while its crossings
// are still being found, before the far larger work of cutting and walking them. What
// comes after is charged too where it is not in proportion to the crossings: the nesting
// of the loops the walk closes, every loop tested against each loop it lies in.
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
  // Units one operation may spend: four times what the heaviest ordinary operations need
  // (a 400-vertex star crossing itself 79,000 times, about 16 million; a union of 3,000
  // separate squares, about 50,000). The units are reckoned so that the budget is spent in
  // under a second of the optimised build whatever the input spends it on: two 1000-tooth
  // combs laid across each other (4 million crossings) are refused after some 350,000
  // crossings found, in a twentieth of a second; a polygon of 1,400 random vertices
  // (225,000 crossings) once its loops are nested and it is combined with the other
  // operand, in under a second.
  static constexpr std::size_t budget = std::size_t{1} << 26;
  // A pair of curves whose boxes overlap, tested for meetings. Two lines are solved at once,
  // for a small part of what a meeting costs; a pair with a curved one is narrowed down by
  // subdivision, about four times as long (many concentric rings, whose boxes all overlap
  // and which never meet, are refused on these alone).
  static constexpr std::size_t linePairWork = 4;
  static constexpr std::size_t curvedPairWork = 16;
  // A meeting found: it becomes a node, cuts two contours, and is sorted and walked past
  // later; the loops it closes are nested and walked by winding, and met again where the
  // operands are combined. All that costs about forty pair tests of two lines, and is
  // charged here, before it is done, so that input beyond the limit is refused while its
  // crossings are being found rather than seconds later. A meeting of a curved piece costs
  // more again: each cut makes two new curves, measured and searched as the walk goes.
  static constexpr std::size_t meetingWork = 192;
  static constexpr std::size_t curvedMeetingWork = 256;
  // What a clipping may spend beyond the budget for each curve of its operands: four
  // meetings and eight pair tests with curves. A fill's hatch line crosses a square outline
  // twice, and it and the ray that decides its middle piece are tested against the four
  // edges: a little over 400 units a line, so that a million lines, which the budget alone
  // would refuse, are answered. The allowance grows with the curves, the work of curves that
  // each cross or are tested against many others with their product: combs laid across
  // each other, or a million lines against a clip outline of many curves, still spend it.
  static constexpr std::size_t clippedCurveAllowance = 4 * meetingWork + 8 * curvedPairWork;
  // The region tree's building: a region looked at as one that may take a new region, or
  // tested and found apart by its bounds alone (a few comparisons), and a containment test
  // of one boundary in another that gets past the bounds (a test point or two placed
  // against the boundary through its index, about as long as eight pair tests of two
  // lines). Operands whose crossings leave a hundred thousand loops nested dozens deep
  // make millions of such tests, every loop tested against every loop it lies in.
  static constexpr std::size_t candidateWork = 1;
  static constexpr std::size_t containmentWork = 32;
  // What the test of one pair of paths that may overlap may spend, for the overlapping
  // pairs of many paths: a start of each placed against the other, their outlines searched
  // for a meeting. Rays and outlines meet as a boolean's crossings do, but nothing is built
  // on their meetings: two paths of a few curves spend 2,000 to 3,000 units, in a few
  // microseconds.
  static constexpr std::size_t overlapTestAllowance = 8192;
  // A curve of a long boundary that a containment test's point reaches through the
  // boundary's index: its box compared, and the curve measured against the point or its
  // crossings with a ray from it counted.
  static constexpr std::size_t curveVisitWork = 1;

  WorkLimit();
  // The same, with the budget widened by `allowance` units. A limit opened inside another
  // widens the budget they share.
  explicit WorkLimit(std::size_t allowance);
  ~WorkLimit();
  WorkLimit(const WorkLimit&) = delete;
  WorkLimit& operator=(const WorkLimit&) = delete;

  // Adds the work of the pair tests (of two lines, and of pairs with a curved one) that
  // found `meetings` meetings of two lines and `curvedMeetings` of a curve to the open
  // limit, if any; throws WorkLimitError once the limit is spent.
  static void charge(std::size_t linePairs, std::size_t curvedPairs, std::size_t meetings,
                     std::size_t curvedMeetings = 0);
  // Adds units of work reckoned by the constants above to the open limit, if any; throws
  // WorkLimitError once the limit is spent.
  static void chargeUnits(std::size_t units);
  // The units the open limit has spent so far, 0 while none is open: the same operation on
  // the same operands must spend the same, wherever its memory happens to lie.
  static std::size_t spent();
  // Throws the WorkLimitError a spent limit throws, for work bounded elsewhere.
  [[noreturn]] static void refuse();
};

}  // namespace bvx
