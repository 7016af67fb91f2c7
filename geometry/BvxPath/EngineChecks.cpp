// The end of a check that failed (EngineChecks.h), in the builds that check.
#include "BvxPath/EngineChecks.h"

#ifdef BRIVEX_ENGINE_CHECKS

#include <cstdio>
#include <cstdlib>

namespace bvx {

void brokenInvariant(const char* phase, const char* invariant, const char* file, int line) {
  std::fprintf(stderr, "invariant broken after %s: %s (%s:%d)\n", phase, invariant, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace bvx

#endif
