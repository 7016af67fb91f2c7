// What the tests read of the routes the engine's operations took (PathEngineRoute.h): a
// recording opened before an operation holds the routes taken on the thread from then on,
// by the engine itself or by the plugin's handlers on engines of their own, named as the
// route table of the engine's README names them. Only the builds with engine checks (the
// sanitized test build) keep the record; elsewhere a recording holds no route and
// `kEngineRoutesRecorded` is false.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "PathEngineRoute.h"

#ifdef BRIVEX_ENGINE_CHECKS
// The thread's record, defined in PathEngineRoute.cpp and declared here alone.
uint64_t& EngineRoutesOnThread();
inline constexpr bool kEngineRoutesRecorded = true;
#else
inline constexpr bool kEngineRoutesRecorded = false;
#endif

// A set of routes.
class EngineRoutes {
 public:
  constexpr EngineRoutes() = default;
  constexpr EngineRoutes(EngineRoute route)  // NOLINT: a route is a set of one
      : mBits(uint64_t{1} << static_cast<int>(route)) {}
  static constexpr EngineRoutes OfBits(uint64_t bits) {
    EngineRoutes routes;
    routes.mBits = bits;
    return routes;
  }

  constexpr bool Empty() const { return mBits == 0; }
  constexpr bool Contains(EngineRoutes routes) const { return (mBits & routes.mBits) == routes.mBits; }
  // The routes of this set that are not in `routes`.
  constexpr EngineRoutes Without(EngineRoutes routes) const { return OfBits(mBits & ~routes.mBits); }
  constexpr EngineRoutes CommonWith(EngineRoutes routes) const { return OfBits(mBits & routes.mBits); }
  friend constexpr EngineRoutes operator|(EngineRoutes a, EngineRoutes b) { return OfBits(a.mBits | b.mBits); }
  friend constexpr bool operator==(EngineRoutes, EngineRoutes) = default;

 private:
  uint64_t mBits = 0;
};

constexpr EngineRoutes operator|(EngineRoute a, EngineRoute b) { return EngineRoutes(a) | EngineRoutes(b); }

inline const char* EngineRouteName(EngineRoute route) {
  switch (route) {
    case EngineRoute::kTwoPaths: return "two paths";
    case EngineRoute::kWeldOfTwo: return "weld of two";
    case EngineRoute::kWeldOfMany: return "weld of many";
    case EngineRoute::kWeldOfNodeLists: return "weld of node lists";
    case EngineRoute::kWeldSourceOfNothing: return "weld source of nothing";
    case EngineRoute::kOffset: return "offset";
    case EngineRoute::kCurvedOperands: return "curved operands";
    case EngineRoute::kFewEdges: return "few edges";
    case EngineRoute::kLines: return "lines";
    case EngineRoute::kPolygonSweep: return "polygon sweep";
    case EngineRoute::kSweepSelfMeeting: return "sweep self-meeting";
    case EngineRoute::kSweepInconsistent: return "sweep inconsistent";
    case EngineRoute::kSweepNearMiss: return "sweep near miss";
    case EngineRoute::kLoneOperand: return "lone operand";
    case EngineRoute::kCoveredPartPruned: return "covered part pruned";
    case EngineRoute::kTouchingPartedNearOther: return "touching parted near other";
    case EngineRoute::kNoMeetingPoints: return "no meeting points";
    case EngineRoute::kTraced: return "traced";
    case EngineRoute::kResultChecked: return "result checked";
    case EngineRoute::kExactRerun: return "exact rerun";
    case EngineRoute::kSweptInsteadOfRefused: return "swept instead of refused";
    case EngineRoute::kRefusedUnsound: return "refused unsound";
    case EngineRoute::kWorkLimit: return "work limit";
    case EngineRoute::kStarShapedOperand: return "star-shaped operand";
    case EngineRoute::kWeldOnePass: return "weld one pass";
    case EngineRoute::kWeldInPairs: return "weld in pairs";
    case EngineRoute::kWeldWithLines: return "weld with lines";
    case EngineRoute::kUnionExact: return "union exact";
    case EngineRoute::kOwnOutline: return "own outline";
    case EngineRoute::kApartSweptAfterAll: return "apart swept after all";
    case EngineRoute::kContactsNearBoxesOnly: return "contacts near boxes only";
    case EngineRoute::kOffsetHolesSubtracted: return "offset holes subtracted";
  }
  return "?";
}

// The routes' names in the order of the table: "{two paths, few edges, traced}".
inline std::string DescribeEngineRoutes(EngineRoutes routes) {
  std::string text = "{";
  for (int k = 0; k < kEngineRouteCount; ++k) {
    const auto route = static_cast<EngineRoute>(k);
    if (!routes.Contains(route)) continue;
    if (text.size() > 1) text += ", ";
    text += EngineRouteName(route);
  }
  return text + "}";
}

inline void PrintTo(const EngineRoutes& routes, std::ostream* out) { *out << DescribeEngineRoutes(routes); }

// The routes taken on the thread while it is open. Recordings nest: an outer one still
// holds what the inner one saw.
class EngineRouteRecording {
 public:
#ifdef BRIVEX_ENGINE_CHECKS
  EngineRouteRecording() : mBefore(EngineRoutesOnThread()) { EngineRoutesOnThread() = 0; }
  ~EngineRouteRecording() { EngineRoutesOnThread() |= mBefore; }
  EngineRoutes Taken() const { return EngineRoutes::OfBits(EngineRoutesOnThread()); }
#else
  EngineRouteRecording() = default;
  EngineRoutes Taken() const { return {}; }
#endif
  EngineRouteRecording(const EngineRouteRecording&) = delete;
  EngineRouteRecording& operator=(const EngineRouteRecording&) = delete;

 private:
#ifdef BRIVEX_ENGINE_CHECKS
  uint64_t mBefore;
#endif
};
