// What the tests read of the routes the area operations took (BvxPath/BooleanRoute.h):
// a recording opened before an operation holds the routes taken on the thread from then
// on, named as the route table of README.md names them. Only the builds with engine checks
// (the sanitized test build) keep the record; elsewhere a recording holds no route and
// `routesRecorded` is false.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "BvxPath/BooleanRoute.h"

namespace bvx {

#ifdef BRIVEX_ENGINE_CHECKS
// The thread's record, defined in BooleanRoute.cpp and declared here alone.
std::uint32_t& booleanRoutesOnThread();
#endif

inline constexpr bool routesRecorded = engineChecksOn;

// A set of routes.
class BooleanRoutes {
 public:
  constexpr BooleanRoutes() = default;
  constexpr BooleanRoutes(BooleanRoute route)  // NOLINT: a route is a set of one
      : mBits(std::uint32_t{1} << static_cast<int>(route)) {}
  static constexpr BooleanRoutes ofBits(std::uint32_t bits) {
    BooleanRoutes routes;
    routes.mBits = bits;
    return routes;
  }

  constexpr bool empty() const { return mBits == 0; }
  constexpr bool contains(BooleanRoutes routes) const {
    return (mBits & routes.mBits) == routes.mBits;
  }
  // The routes of this set that are not in `routes`.
  constexpr BooleanRoutes without(BooleanRoutes routes) const {
    return ofBits(mBits & ~routes.mBits);
  }
  constexpr BooleanRoutes commonWith(BooleanRoutes routes) const {
    return ofBits(mBits & routes.mBits);
  }
  friend constexpr BooleanRoutes operator|(BooleanRoutes a, BooleanRoutes b) {
    return ofBits(a.mBits | b.mBits);
  }
  friend constexpr bool operator==(BooleanRoutes, BooleanRoutes) = default;

 private:
  std::uint32_t mBits = 0;
};

constexpr BooleanRoutes operator|(BooleanRoute a, BooleanRoute b) {
  return BooleanRoutes(a) | BooleanRoutes(b);
}

inline const char* routeName(BooleanRoute route) {
  switch (route) {
    case BooleanRoute::rescaledOperands: return "rescaled operands";
    case BooleanRoute::raisedTolerance: return "raised tolerance";
    case BooleanRoute::polygonSweep: return "polygon sweep";
    case BooleanRoute::sweepGaveUp: return "sweep gave up";
    case BooleanRoute::crossingGraph: return "crossing graph";
    case BooleanRoute::selfAtOwnTolerance: return "self at its own tolerance";
    case BooleanRoute::loneLoop: return "lone loop";
    case BooleanRoute::loopTurnedAhead: return "loop turned ahead";
    case BooleanRoute::plainLoop: return "plain loop";
    case BooleanRoute::operandTree: return "operand tree";
    case BooleanRoute::loopsApart: return "loops apart";
    case BooleanRoute::graphWalked: return "graph walked";
    case BooleanRoute::loopGotNowhere: return "loop got nowhere";
    case BooleanRoute::nodesFiled: return "nodes filed";
    case BooleanRoute::bundleOrdered: return "bundle ordered";
    case BooleanRoute::zeroAreaPairsRemoved: return "zero-area pairs removed";
    case BooleanRoute::loneContourSearch: return "lone contour search";
    case BooleanRoute::contourTreeSearch: return "contour tree search";
    case BooleanRoute::sweptSelfSearch: return "swept self-search";
    case BooleanRoute::sweptPairsOverflow: return "swept pairs overflow";
    case BooleanRoute::hierarchySearch: return "hierarchy search";
    case BooleanRoute::knownMeetingFree: return "known meeting-free";
    case BooleanRoute::plainlyApartSelf: return "plainly apart self";
    case BooleanRoute::levelIndexed: return "level indexed";
    case BooleanRoute::thicknessProbed: return "thickness probed";
    case BooleanRoute::emptyDropped: return "empty dropped";
    case BooleanRoute::cancellingPair: return "cancelling pair";
    case BooleanRoute::workLimitRefused: return "work limit refused";
    case BooleanRoute::clipApart: return "clip apart";
    case BooleanRoute::clipCut: return "clip cut";
  }
  return "?";
}

// The routes' names in the order of the table, "{polygon sweep, lone loop}".
inline std::string describedRoutes(BooleanRoutes routes) {
  std::string text = "{";
  for (int k = 0; k < booleanRouteCount; ++k) {
    const auto route = static_cast<BooleanRoute>(k);
    if (!routes.contains(route)) continue;
    if (text.size() > 1) text += ", ";
    text += routeName(route);
  }
  return text + "}";
}

inline void PrintTo(const BooleanRoutes& routes, std::ostream* out) {
  *out << describedRoutes(routes);
}

// The routes taken on the thread while it is open. Recordings nest: an outer one still
// holds what the inner one saw.
class RouteRecording {
 public:
#ifdef BRIVEX_ENGINE_CHECKS
  RouteRecording() : mBefore(booleanRoutesOnThread()) { booleanRoutesOnThread() = 0; }
  ~RouteRecording() { booleanRoutesOnThread() |= mBefore; }
  BooleanRoutes taken() const { return BooleanRoutes::ofBits(booleanRoutesOnThread()); }
#else
  RouteRecording() = default;
  BooleanRoutes taken() const { return {}; }
#endif
  RouteRecording(const RouteRecording&) = delete;
  RouteRecording& operator=(const RouteRecording&) = delete;

 private:
#ifdef BRIVEX_ENGINE_CHECKS
  std::uint32_t mBefore;
#endif
};

}  // namespace bvx
