// The thread's record of the routes its operations took (PathEngineRoute.h), in the
// builds that check. One bit for each route, set and never cleared by the engine: the
// tests clear it before the operation they watch. On the thread rather than in the
// engine object, because the plugin's handlers make an engine per operation and let it
// go before the test could read it.
#include "PathEngineRoute.h"

#ifdef BRIVEX_ENGINE_CHECKS

#include <cstdint>

namespace {

static_assert(kEngineRouteCount <= 64, "one bit of the record for each route");

thread_local uint64_t tEngineRoutesOnThread = 0;

}  // namespace

void RecordEngineRoute(EngineRoute route) { tEngineRoutesOnThread |= uint64_t{1} << static_cast<int>(route); }

// Declared in tests/support/EngineRouteRecording.h alone: only the tests read the record.
uint64_t& EngineRoutesOnThread() { return tEngineRoutesOnThread; }

#endif
