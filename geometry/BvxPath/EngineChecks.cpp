// The end of a check that failed (EngineChecks.h), in the builds that check.
#include "BvxPath/EngineChecks.h"

#ifdef BRIVEX_ENGINE_CHECKS

#include <cstdio>
#include <cstdlib>

namespace bvx {

void brokenInvariant(const char* phase, const char* invariant, std::source_location where) {
  std::fprintf(stderr, "invariant broken after %s: %s (%s:%u)\n", phase, invariant,
               where.file_name(), static_cast<unsigned>(where.line()));
  std::fflush(stderr);
  std::abort();
}

}  // namespace bvx

#endif
