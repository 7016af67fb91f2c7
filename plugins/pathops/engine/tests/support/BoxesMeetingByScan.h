// What a box index must answer, found the plain way: every box meeting the query (closed
// boxes), in the order given.
#pragma once

#include <cstdint>
#include <vector>

#include "BoxIndex.h"

inline std::vector<uint32_t> BoxesMeetingByScan(const std::vector<BoxIndex::Box>& boxes, const BoxIndex::Box& q) {
  std::vector<uint32_t> ids;
  for (const BoxIndex::Box& b : boxes)
    if (b.minX <= q.maxX && b.maxX >= q.minX && b.minY <= q.maxY && b.maxY >= q.minY) ids.push_back(b.id);
  return ids;
}
