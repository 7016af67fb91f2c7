// The x values that bound the vertical slabs: every x of an edge's end and every x of a
// proper crossing, sorted and merged exactly, so that inside each open slab no edge ends
// and no two edges cross. Ends are doubles; a crossing's x is a rational, estimated in
// long double and made exact only where the estimates cannot decide an order.
//
// The areas are measured at a stand-in for each value, the largest double not above it
// (CrossingStandIn): the x itself for an end. The stand-ins are in the values' order, and
// each open edge spans its slab's, so no slab is measured the wrong way round or past an
// edge's end; and being the value's alone, a value that the operands make stands where it
// stands whatever the result.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "EdgeCrossings.h"

namespace region_judge {

class SlabAbscissas {
 public:
  SlabAbscissas(const std::vector<SweptEdge>& edges, const std::vector<EdgeCrossing>& crossings);
  ~SlabAbscissas();

  // The number of distinct x values; slab j lies between values j and j + 1.
  size_t Count() const { return mValues.size(); }
  // Value j's stand-in.
  double StandIn(size_t j) const { return mValues[j].standIn; }
  // The index of the value equal to the x of an edge's end.
  uint32_t RankOfEnd(double x) const;
  // The index of the value equal to crossing c's x.
  uint32_t RankOfCrossing(size_t c) const { return mCrossingRanks[c]; }

 private:
  struct Value {
    long double estimate = 0;
    long double error = 0;
    double standIn = 0;
    int64_t crossing = -1;  // the crossing it comes from, or -1 for the x of an end
  };
  bool Less(const Value& a, const Value& b) const;
  bool Equal(const Value& a, const Value& b) const;
  const mpq_class& Exact(const Value& v) const;
  Value EndValue(size_t end) const { return Value{mEnds[end], 0, mEnds[end], -1}; }

  const std::vector<SweptEdge>& mEdges;
  const std::vector<EdgeCrossing>& mCrossings;
  std::vector<Value> mValues;
  std::vector<uint32_t> mCrossingRanks;
  // The distinct x of the edges' ends, ascending, and the index of the value each became.
  std::vector<double> mEnds;
  std::vector<uint32_t> mEndRanks;
  // Exact values made on demand: those of crossings, and one scratch value for an end.
  mutable std::vector<std::unique_ptr<mpq_class>> mExactCrossings;
  mutable mpq_class mExactEnds[2];
  mutable int mNextExactEnd = 0;
};

}  // namespace region_judge
