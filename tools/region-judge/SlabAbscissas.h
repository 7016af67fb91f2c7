// The x values that bound the vertical slabs: every x of an edge's end and every x of a
// proper crossing, sorted and merged exactly, so that inside each open slab no edge ends
// and no two edges cross. Ends are doubles; a crossing's x is a rational, estimated in
// long double and made exact only where the estimates cannot decide an order.
//
// The areas are measured at a stand-in for each value, that of one of the events merged
// into it (an end's x, a crossing's CrossingStandIn): of the operands' edges before the
// result's, an end before a crossing, then the crossing of the lowest pair of edges. With
// the operands' edges first, a value that the operands make stands where it stands
// whatever the result. A stand-in keeps its order with every double, so each open edge
// spans its slab's; two crossings' may lie the wrong way round where no double lies
// between them, and the areas are signed sums over the slabs, so what that moves is of
// second order again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "EdgeCrossings.h"

namespace region_judge {

class SlabAbscissas {
 public:
  // The edges of index `operandEdges` and above are the result's.
  SlabAbscissas(const std::vector<SweptEdge>& edges, size_t operandEdges, const std::vector<EdgeCrossing>& crossings);
  ~SlabAbscissas();

  // The number of distinct x values; slab j lies between values j and j + 1.
  size_t Count() const { return mValues.size(); }
  // Value j's stand-in (exact for the ends of edges).
  long double StandIn(size_t j) const { return mValues[j].standIn; }
  // The index of the value equal to the x of an edge's end.
  uint32_t RankOfEnd(double x) const;
  // The index of the value equal to crossing c's x.
  uint32_t RankOfCrossing(size_t c) const { return mCrossingRanks[c]; }

 private:
  struct Value {
    long double estimate = 0;
    long double error = 0;
    long double standIn = 0;
    int64_t crossing = -1;  // the crossing it comes from, or -1 for the x of an end
    bool ofResult = false;  // only the result's edges make it
  };
  bool Less(const Value& a, const Value& b) const;
  bool Equal(const Value& a, const Value& b) const;
  // Whether a should stand in for a value that b stands in for now.
  bool StandsBefore(const Value& a, const Value& b) const;
  const mpq_class& Exact(const Value& v) const;
  Value EndValue(size_t end) const { return Value{mEnds[end], 0, mEnds[end], -1, !mEndOfOperand[end]}; }

  const std::vector<SweptEdge>& mEdges;
  const std::vector<EdgeCrossing>& mCrossings;
  std::vector<Value> mValues;
  std::vector<uint32_t> mCrossingRanks;
  // The distinct x of the edges' ends, ascending, and the index of the value each became.
  std::vector<double> mEnds;
  std::vector<bool> mEndOfOperand;
  std::vector<uint32_t> mEndRanks;
  // Exact values made on demand: those of crossings, and one scratch value for an end.
  mutable std::vector<std::unique_ptr<mpq_class>> mExactCrossings;
  mutable mpq_class mExactEnds[2];
  mutable int mNextExactEnd = 0;
};

}  // namespace region_judge
