// The engine's invariants, checked after each phase in the builds that test and fuzz:
// CMake defines BRIVEX_ENGINE_CHECKS for brivex_pathops_engine and its tests when
// BRIVEX_SANITIZE or BRIVEX_FUZZ_TARGETS is on (the sanitized build of scripts/build.sh
// test, the libFuzzer build of scripts/run-fuzz.sh), never in the optimised builds. A
// broken invariant stops the program at the phase that broke it, with the invariant's
// name, rather than as a wrong area three steps later; without the switch the checks
// compile to nothing. (Aborting is for those builds alone: on bad input the shipped
// engine throws, and these checks are not in it.)
//
// What each phase promises the next (README.md, "Invariants"):
// - chains linked: every contour of a chain starts at its first vertex and ends, within
//   the walk limit, at one whose next is null; next and prev agree; only a contour's
//   first vertex links to the next contour; a contour's vertices share its record;
// - rings closed: an operand's contour, from its reading until the tracing, ends with a
//   vertex that repeats its first (a subpath begun without a move starts at the pen);
// - partners linked both ways: a vertex's partner has it for partner, lies in the other
//   operand, and stands at its place (a snapped pair: within the distance it was snapped
//   over);
// - every edge labelled once: once labelled, every vertex with a partner says where the
//   edge leaving it runs (outside, inside or along), none the sweep's crossing mark;
// - nesting depths consistent: the contours at even depths all run one way and those at
//   odd depths the other, as their records say (where a contour's sum tells its way beyond
//   the rounding of its terms);
// - the union's outline linked, its crossing counts even: every outline piece joins two
//   places and is followed by one piece that starts where it ends and follows no other, so
//   that at every place as many outline pieces leave as arrive.
#pragma once

#include <cstddef>
#include <vector>

#include "PathEngineRecords.h"

class PathBooleanEngine;

namespace path_engine {

#ifdef BRIVEX_ENGINE_CHECKS
inline constexpr bool kEngineChecksOn = true;

// Writes "invariant broken after <phase>: <invariant>" to the standard error and aborts.
// (Each invariant's words are its own, so they say where it is checked: the fuzz build's
// clang has no std::source_location with this standard library.)
[[noreturn]] void BrokenInvariant(const char* phase, const char* invariant);

inline void CheckInvariant(bool holds, const char* phase, const char* invariant) {
  if (!holds) [[unlikely]]
    BrokenInvariant(phase, invariant);
}

// The checks, one for each phase that hands structures on (a friend of the engine: they
// read its tables).
class Invariants {
 public:
  // The operands as loops (ClipClosedContours, the weld's operands): chains linked, rings
  // closed.
  static void AfterResolvingOperands(const PathBooleanEngine& engine, const char* phase);
  static void AfterReadingWeldOperand(const PathBooleanEngine& engine, const ClipVertex* closed);
  // NestOrient and OrientResult, with the depths they turned the contours by.
  static void AfterNesting(const PathBooleanEngine& engine, const ClipVertex* path, const std::vector<int>& depths,
                           const char* phase);
  // The sweep's links, then the labels.
  static void AfterLinkingOperands(const PathBooleanEngine& engine);
  static void AfterLabelling(const PathBooleanEngine& engine);
  // A result chain (of the tracer, the polygon sweep, the union): chains linked.
  static void ResultLinked(const PathBooleanEngine& engine, const ClipVertex* result, const char* phase);
  // The union's contours once their contacts are in: chains linked.
  static void AfterUnionContacts(const PathBooleanEngine& engine, const ClipVertex* path);
  // The union's outline pieces (From(i), To(i): their places) and which follows which.
  template <typename Outline, typename Following>
  static void AfterLinkingOutline(const Outline& outline, const Following& following);
};

template <typename Outline, typename Following>
void Invariants::AfterLinkingOutline(const Outline& outline, const Following& following) {
  constexpr const char* kPhase = "linking the union's outline";
  const size_t count = outline.size();
  CheckInvariant(following.size() == count, kPhase, "every outline piece has its follower");
  std::vector<unsigned char> followed(count, 0);
  for (size_t i = 0; i < count; ++i) {
    const size_t n = following[i];
    CheckInvariant(n < count, kPhase, "every outline piece has its follower");
    CheckInvariant(!(outline.From(i) == outline.To(i)), kPhase, "an outline piece joins two places");
    CheckInvariant(followed[n] == 0, kPhase, "no outline piece follows two");
    followed[n] = 1;
    CheckInvariant(outline.To(i) == outline.From(n), kPhase, "an outline piece's follower starts where it ends");
  }
}
#else
inline constexpr bool kEngineChecksOn = false;
#endif

}  // namespace path_engine

// A check after a phase, `PATH_ENGINE_CHECK(path_engine::Invariants::After...(...))`: a call in
// the builds that check, nothing (its arguments unevaluated) in the others.
#ifdef BRIVEX_ENGINE_CHECKS
#define PATH_ENGINE_CHECK(check) check
#else
#define PATH_ENGINE_CHECK(check) static_cast<void>(0)
#endif
