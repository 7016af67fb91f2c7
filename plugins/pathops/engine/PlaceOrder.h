// Orders by place (x, then y), and orientation, for records that stand for vertices. A place is copied
// beside the record that is sorted by it: sorting then reads the records side by side
// instead of following a pointer to a vertex at every comparison, which on large paths
// costs more than the comparison itself.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "ExactPredicates.h"
#include "PathEngineRecords.h"

struct Place {
  double x, y;

  static Place Of(const ClipVertex& v) { return {v.x, v.y}; }
  bool operator<(const Place& o) const { return x < o.x || (x == o.x && y < o.y); }
  bool operator==(const Place& o) const { return x == o.x && y == o.y; }
};

inline int Orient2D(const Place& a, const Place& b, const Place& c) { return Orient2D(a.x, a.y, b.x, b.y, c.x, c.y); }

// Sorts the items by the place of the vertex each stands for, items at one place in
// their own order (an index or a vertex's address), so that the order is total and does
// not depend on the sorting algorithm.
template <typename Item, typename VertexOf>
void SortByPlace(std::vector<Item>& items, VertexOf&& vertexOf) {
  struct Keyed {
    Place at;
    Item item;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(items.size());
  for (const Item& item : items) keyed.push_back({Place::Of(*vertexOf(item)), item});
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (!(a.at == b.at)) return a.at < b.at;
    return std::less<Item>()(a.item, b.item);
  });
  for (size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].item;
}
