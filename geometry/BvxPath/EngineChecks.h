// The kernel's checks of its own structures, on only in the builds that test and fuzz:
// CMake defines BRIVEX_ENGINE_CHECKS for bvx_path and its tests when BRIVEX_SANITIZE or
// BRIVEX_FUZZ_TARGETS is on (the sanitized build of scripts/build.sh test, the libFuzzer
// build of scripts/run-fuzz.sh), never in the optimised builds. There each phase of an area
// operation checks what it promises the next (README.md, "Invariants"), and a broken
// promise stops the program at that phase with the invariant's name, rather than as a
// wrong area at the end; without the switch the checks compile to nothing.
//
// Aborting is for those builds alone: on bad input the shipped library throws, and these
// checks are not in it.
#pragma once

namespace bvx {

#ifdef BRIVEX_ENGINE_CHECKS
inline constexpr bool engineChecksOn = true;
#else
inline constexpr bool engineChecksOn = false;
#endif

#ifdef BRIVEX_ENGINE_CHECKS
// Writes "invariant broken after <phase>: <invariant> (<file>:<line>)" to the standard error
// and aborts.
[[noreturn]] void brokenInvariant(const char* phase, const char* invariant, const char* file,
                                  int line);
#endif

}  // namespace bvx

#ifdef BRIVEX_ENGINE_CHECKS
// For the check functions, which exist only in the builds that check.
#define BVX_INVARIANT(holds, phase, invariant) \
  ((holds) ? static_cast<void>(0) : ::bvx::brokenInvariant(phase, invariant, __FILE__, __LINE__))
#endif

// A check after a phase, `BVX_ENGINE_CHECK(checkSomething(structure, "phase"))`: a call in
// the builds that check, nothing (its arguments unevaluated) in the others.
#ifdef BRIVEX_ENGINE_CHECKS
#define BVX_ENGINE_CHECK(check) check
#else
#define BVX_ENGINE_CHECK(check) static_cast<void>(0)
#endif
