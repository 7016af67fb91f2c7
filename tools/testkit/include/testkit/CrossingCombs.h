// Two combs laid across each other, as path data: the operands on which the geometry
// kernel's work limit refuses an operation. Each comb has `teeth` teeth of width 1, a gap
// of 1 apart and 2 · teeth long on a back 2 wide; the second is the first mirrored in the
// diagonal, so that every tooth of one crosses every tooth of the other (4 · teeth²
// crossings, a common area of teeth² unit squares).
#pragma once

#include <string>
#include <utility>

namespace testkit {

struct CombPathData {
  std::string upright;
  std::string across;
};

inline CombPathData CrossingCombs(int teeth) {
  CombPathData combs;
  const auto point = [](std::string& out, char command, int x, int y) {
    out += command;
    out += std::to_string(x) + ' ' + std::to_string(y) + ' ';
  };
  const auto both = [&](char command, int x, int y) {
    point(combs.upright, command, x, y);
    point(combs.across, command, y, x);
  };
  both('M', 0, -2);
  both('L', 2 * teeth, -2);
  both('L', 2 * teeth, 0);
  for (int i = teeth - 1; i >= 0; --i) {
    both('L', 2 * i + 1, 0);
    both('L', 2 * i + 1, 2 * teeth);
    both('L', 2 * i, 2 * teeth);
    both('L', 2 * i, 0);
  }
  combs.upright += 'Z';
  combs.across += 'Z';
  return combs;
}

}  // namespace testkit
