// The checks of the engine's invariants (PathEngineInvariants.h), in the builds that
// check. They walk what a phase made, bounded as every walk of the engine is, and read
// nothing the phase would not: a check that changed a field would change the answer.
#include "PathEngineInvariants.h"

#ifdef BRIVEX_ENGINE_CHECKS

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unordered_set>

#include "ContourDirectionSum.h"
#include "PathBooleanEngine.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace path_engine {

void BrokenInvariant(const char* phase, const char* invariant) {
  std::fprintf(stderr, "invariant broken after %s: %s\n", phase, invariant);
  std::fflush(stderr);
  std::abort();
}

namespace {

// What a phase leaves at the end of each contour.
enum class ContourEnd { kClosingRepeat, kAny };

// Walks every contour of the chain and its vertices, checking that the chain is linked;
// answers the vertices seen.
size_t CheckChainsLinked(const ClipVertex* path, size_t walkLimit, size_t records, ContourEnd end, const char* phase) {
  size_t vertices = 0;
  size_t contours = 0;
  for (const ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    CheckInvariant(++contours <= walkLimit, phase, "the chain of contours ends");
    CheckInvariant(c->prev == nullptr, phase, "a contour's chain starts at its first vertex");
    CheckInvariant(c->contourNumber < records, phase, "every vertex has its contour's record");
    const ClipVertex* last = c;
    size_t steps = 0;
    for (const ClipVertex* v = c; v != nullptr; v = v->next) {
      CheckInvariant(++steps <= walkLimit, phase, "a contour's chain ends");
      CheckInvariant(v->next == nullptr || v->next->prev == v, phase, "next and prev agree");
      CheckInvariant(v == c || v->nextContour == nullptr, phase, "only a contour's first vertex links to the next");
      CheckInvariant(v->contourNumber == c->contourNumber, phase, "a contour's vertices share its record");
      last = v;
    }
    vertices += steps;
    if (end == ContourEnd::kClosingRepeat)
      CheckInvariant(last != c && SamePosition(*last, *c), phase, "the ring closes: its last vertex repeats its first");
  }
  return vertices;
}

std::unordered_set<const ClipVertex*> VerticesOf(const ClipVertex* path, size_t count) {
  std::unordered_set<const ClipVertex*> vertices;
  vertices.reserve(count);
  for (const ClipVertex* c = path; c != nullptr; c = c->nextContour)
    for (const ClipVertex* v = c; v != nullptr; v = v->next) vertices.insert(v);
  return vertices;
}

// Whether a vertex and its partner stand at one place, or as near as a snap put them: a
// snapped vertex is linked to the foot of its perpendicular on the other edge (or a vertex
// within the single-precision epsilon of it), over the distance it notes.
bool StandTogether(const ClipVertex& v, const ClipVertex& partner) {
  if (SamePosition(v, partner)) return true;
  const double snapped = std::sqrt(std::max(v.snapDistance2, partner.snapDistance2));
  const double reach = 2 * (snapped + kSingleEpsilon);
  return std::fabs(v.x - partner.x) <= reach && std::fabs(v.y - partner.y) <= reach;
}

void CheckPartnersOf(const ClipVertex* path, const std::unordered_set<const ClipVertex*>& other, const char* phase) {
  for (const ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    for (const ClipVertex* v = c; v != nullptr; v = v->next) {
      const ClipVertex* const partner = v->partner;
      if (partner == nullptr) continue;
      CheckInvariant(partner->partner == v, phase, "partners are linked both ways");
      CheckInvariant(other.count(partner) != 0, phase, "a vertex's partner lies in the other operand");
      CheckInvariant(StandTogether(*v, *partner), phase, "partners stand at one place");
    }
  }
}

void CheckMeetingPointsLabelled(const ClipVertex* path, const char* phase) {
  for (const ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    for (const ClipVertex* v = c; v != nullptr; v = v->next) {
      if (v->partner == nullptr) continue;
      CheckInvariant(
          v->label == VertexLabel::kOutside || v->label == VertexLabel::kInside || v->label == VertexLabel::kAlong,
          phase, "every edge from a meeting point is labelled with its side");
    }
  }
}

}  // namespace

void Invariants::AfterResolvingOperands(const PathBooleanEngine& engine, const char* phase) {
  const size_t limit = WalkLimit(engine.mVerticesMade);
  CheckChainsLinked(engine.mPathA, limit, engine.mContours.size(), ContourEnd::kClosingRepeat, phase);
  CheckChainsLinked(engine.mPathB, limit, engine.mContours.size(), ContourEnd::kClosingRepeat, phase);
}

void Invariants::AfterReadingWeldOperand(const PathBooleanEngine& engine, const ClipVertex* closed) {
  CheckChainsLinked(closed, WalkLimit(engine.mVerticesMade), engine.mContours.size(), ContourEnd::kClosingRepeat,
                    "reading a weld's operand");
}

void Invariants::AfterNesting(const PathBooleanEngine& engine, const ClipVertex* path, const std::vector<int>& depths,
                              const char* phase) {
  // The direction of the contours at even depths, once one with area is seen.
  std::optional<ContourDirection> outer;
  size_t i = 0;
  for (const ClipVertex* c = path; c != nullptr; c = c->nextContour, ++i) {
    CheckInvariant(i < depths.size() && depths[i] >= 0, phase, "every contour has its nesting depth");
    const std::optional<ContourDirection> direction =
        DirectionBeyondRounding(c, WalkLimit(engine.mVerticesMade)).direction;
    if (!direction) continue;
    CheckInvariant(engine.mContours.at(c->contourNumber).direction == *direction, phase,
                   "a contour's record tells the way it runs");
    const ContourDirection even = (depths[i] & 1) == 0 ? *direction : Reversed(*direction);
    if (!outer) outer = even;
    CheckInvariant(even == *outer, phase, "contours at even depths run one way, at odd depths the other");
  }
  CheckInvariant(i == depths.size(), phase, "every contour has its nesting depth");
}

void Invariants::AfterLinkingOperands(const PathBooleanEngine& engine) {
  constexpr const char* kPhase = "linking the operands";
  const size_t limit = WalkLimit(engine.mVerticesMade);
  const size_t records = engine.mContours.size();
  const size_t countA = CheckChainsLinked(engine.mPathA, limit, records, ContourEnd::kClosingRepeat, kPhase);
  const size_t countB = CheckChainsLinked(engine.mPathB, limit, records, ContourEnd::kClosingRepeat, kPhase);
  CheckPartnersOf(engine.mPathA, VerticesOf(engine.mPathB, countB), kPhase);
  CheckPartnersOf(engine.mPathB, VerticesOf(engine.mPathA, countA), kPhase);
}

void Invariants::AfterLabelling(const PathBooleanEngine& engine) {
  constexpr const char* kPhase = "labelling the operands";
  CheckMeetingPointsLabelled(engine.mPathA, kPhase);
  CheckMeetingPointsLabelled(engine.mPathB, kPhase);
}

void Invariants::ResultLinked(const PathBooleanEngine& engine, const ClipVertex* result, const char* phase) {
  CheckChainsLinked(result, WalkLimit(engine.mVerticesMade), engine.mContours.size(), ContourEnd::kAny, phase);
}

void Invariants::AfterUnionContacts(const PathBooleanEngine& engine, const ClipVertex* path) {
  CheckChainsLinked(path, WalkLimit(engine.mVerticesMade), engine.mContours.size(), ContourEnd::kAny,
                    "putting in the union's contacts");
}

}  // namespace path_engine

#endif
