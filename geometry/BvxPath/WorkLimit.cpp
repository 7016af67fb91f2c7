// One open budget per thread: the kernel's operations are plain functions of paths, and
// a budget handed down through every call between an operation and its meeting searches
// would run through half the interfaces of the kernel.
#include "BvxPath/WorkLimit.h"

#include "BvxPrimitive/Error.h"

namespace bvx {

namespace {

struct OpenLimit {
  // How many WorkLimit objects are open on the thread; the outermost owns the budget.
  std::size_t depth = 0;
  std::size_t spent = 0;
};

thread_local OpenLimit openLimit;

}  // namespace

WorkLimit::WorkLimit() {
  if (openLimit.depth++ == 0) openLimit.spent = 0;
}

WorkLimit::~WorkLimit() { --openLimit.depth; }

void WorkLimit::charge(std::size_t linePairs, std::size_t curvedPairs, std::size_t meetings) {
  if (openLimit.depth == 0) return;
  openLimit.spent +=
      linePairs * linePairWork + curvedPairs * curvedPairWork + meetings * meetingWork;
  if (openLimit.spent > budget) {
    throw WorkLimitError(
        "the path operation exceeds the geometry kernel's work limit: its contours cross or "
        "come close to each other too many times");
  }
}

}  // namespace bvx
