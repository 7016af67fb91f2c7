// Vertex chains in words, for a failing engine test to print: each vertex with its
// place, label and side, its partner named by chain and number, and where the engine
// put it (contour id, curve and parameter, alpha along the edge it split).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PathEngineRecords.h"

namespace engine_test {

// A chain under the name its vertices are numbered by ("A" gives A0, A1, ... through
// all its contours in turn).
struct NamedChain {
  std::string name;
  const ClipVertex* chain;
};

// One line for each contour and one for each vertex, as
//   A contour 0:
//     A0 (0, 0) plain, side inside, partner none, contour 1, curve -1 t -1, alpha 0
//     A1 (5, 0) crossing, side outside, partner B2, contour -1, curve -1 t -1, alpha 0.5
// A contour linked back into a ring says so; a partner in none of the chains is "?".
// (Numbers are written as short as they read back exactly.)
std::string DescribeChains(const std::vector<NamedChain>& chains);

}  // namespace engine_test
