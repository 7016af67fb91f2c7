// The thread's record of the routes its area operations took (BooleanRoute.h), in the
// builds that check. One bit for each route, set and never cleared by the kernel: the
// tests clear it before the operation they watch.
#include "BvxPath/BooleanRoute.h"

#ifdef BRIVEX_ENGINE_CHECKS

#include <cstdint>

namespace bvx {

namespace {

static_assert(booleanRouteCount <= 32, "one bit of the record for each route");

thread_local std::uint32_t routesOnThread = 0;

}  // namespace

void recordRoute(BooleanRoute route) {
  routesOnThread |= std::uint32_t{1} << static_cast<int>(route);
}

// Declared in tests/BooleanRouteRecording.h alone: only the tests read the record.
std::uint32_t& booleanRoutesOnThread() { return routesOnThread; }

}  // namespace bvx

#endif
