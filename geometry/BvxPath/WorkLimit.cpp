// One open budget per thread: the kernel's operations are plain functions of paths, and
// a budget handed down through every call between an operation and its meeting searches
// would run through half the interfaces of the kernel.
#include "BvxPath/WorkLimit.h"

#include <limits>

#include "BvxPath/BooleanRoute.h"
#include "BvxPrimitive/Error.h"

namespace bvx {

namespace {

struct OpenLimit {
  // How many WorkLimit objects are open on the thread; the outermost owns the budget.
  std::size_t depth = 0;
  std::size_t spent = 0;
  std::size_t budget = WorkLimit::budget;
};

thread_local OpenLimit openLimit;

// Saturating: an allowance reckoned from a huge operand must not wrap the budget round to
// a small one.
std::size_t widened(std::size_t budget, std::size_t allowance) {
  return allowance > std::numeric_limits<std::size_t>::max() - budget
             ? std::numeric_limits<std::size_t>::max()
             : budget + allowance;
}

}  // namespace

WorkLimit::WorkLimit() : WorkLimit(0) {}

WorkLimit::WorkLimit(std::size_t allowance) {
  if (openLimit.depth++ == 0) {
    openLimit.spent = 0;
    openLimit.budget = budget;
  }
  openLimit.budget = widened(openLimit.budget, allowance);
}

WorkLimit::~WorkLimit() { --openLimit.depth; }

void WorkLimit::charge(std::size_t linePairs, std::size_t curvedPairs, std::size_t meetings,
                       std::size_t curvedMeetings) {
  chargeUnits(linePairs * linePairWork + curvedPairs * curvedPairWork + meetings * meetingWork +
              curvedMeetings * curvedMeetingWork);
}

void WorkLimit::chargeUnits(std::size_t units) {
  if (openLimit.depth == 0) return;
  openLimit.spent += units;
  if (openLimit.spent > openLimit.budget) refuse();
}

std::size_t WorkLimit::spent() { return openLimit.depth == 0 ? 0 : openLimit.spent; }

void WorkLimit::refuse() {
  noteRoute(BooleanRoute::workLimitRefused);
  throw WorkLimitError(
      "the path operation exceeds the geometry kernel's work limit: its contours cross or "
      "come close to each other too many times");
}

}  // namespace bvx
