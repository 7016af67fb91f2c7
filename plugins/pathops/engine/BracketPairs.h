// Pairing arriving and leaving edges at a place where several meet, so that no two
// joined pairs cross: taken in their order around the place, they are matched like
// brackets, starting after the point where the running count of arriving minus leaving
// edges is lowest (from there no prefix has more leaving than arriving edges, so the
// pairs nest). Used wherever outlines or loops are joined at shared places.
#pragma once

#include <cstddef>
#include <vector>

// `around` holds n ends in their order around the place; leaving(end) tells a leaving
// end from an arriving one, and edge(end) names its edge. link(arriving, leaving) is
// called for each pair; `open` is scratch. A leaving end with nothing open is left
// unpaired.
template <typename End, typename Leaving, typename EdgeOf, typename Link>
void PairLikeBrackets(const End* around, size_t n, Leaving&& leaving, EdgeOf&& edge, std::vector<size_t>& open,
                      Link&& link) {
  int balance = 0, lowest = 0;
  size_t start = 0;
  for (size_t k = 0; k < n; ++k) {
    balance += leaving(around[k]) ? -1 : 1;
    if (balance < lowest) lowest = balance, start = k + 1;
  }
  open.clear();
  for (size_t step = 0; step < n; ++step) {
    const End& end = around[(start + step) % n];
    if (!leaving(end)) {
      open.push_back(edge(end));
    } else if (!open.empty()) {
      link(open.back(), edge(end));
      open.pop_back();
    }
  }
}
