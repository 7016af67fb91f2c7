// An index of points by the cells of a square grid, for the searches that ask "which
// stored points lie within a tolerance of this one, in both coordinates": the crossing
// graph's node lookup and the de-duplication of intersection parameters. Without it each
// search scans every stored point, and dense input with many crossings pays for the square
// of their number.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BvxPrimitive/Point.h"

namespace bvx {

class ToleranceGrid {
 public:
  // `tolerance` is the largest coordinate difference a search must find; `magnitude` the
  // largest absolute coordinate expected. Cells are at least four times the tolerance, so
  // that the points within the tolerance of a query lie in the two cells per axis on the
  // query's side of its cell's middle, with a quarter cell to spare for the rounding of the
  // cell arithmetic; and at least magnitude · 2^-40, so that cell numbers stay far inside
  // the 64-bit range.
  ToleranceGrid(double tolerance, double magnitude) {
    cell_ = 4 * tolerance;
    const double finest = std::fabs(magnitude) * 0x1p-40;
    if (finest > cell_) cell_ = finest;
    // A NaN or non-positive tolerance finds nothing; any cell size serves.
    if (!(cell_ > 0)) cell_ = 0x1p-1022;
  }

  void insert(const Point& point, int id) {
    Key key;
    if (!keyOf(point.x, point.y, key)) {
      unindexed_.push_back(id);
      return;
    }
    const auto [found, added] = heads_.try_emplace(key, id);
    if (!added) {
      next_.resize(static_cast<std::size_t>(id) + 1, -1);
      next_[static_cast<std::size_t>(id)] = found->second;
      found->second = id;
    }
  }

  // Calls visit(id) for every stored id that may lie within the tolerance of the point:
  // those in the four cells nearest to it, and those whose points have no cell (non-finite
  // or beyond the expected magnitude), which the caller's own test then rejects or accepts.
  template <class Visit>
  void forEachCandidate(const Point& point, Visit&& visit) const {
    for (const int id : unindexed_) visit(id);
    Key key;
    if (!keyOf(point.x, point.y, key)) {
      for (const auto& [cellKey, head] : heads_) visitChain(head, visit);
      return;
    }
    if (heads_.empty()) return;
    const std::int64_t otherX = point.x / cell_ - static_cast<double>(key.x) < 0.5 ? -1 : 1;
    const std::int64_t otherY = point.y / cell_ - static_cast<double>(key.y) < 0.5 ? -1 : 1;
    for (const std::int64_t dx : {std::int64_t{0}, otherX}) {
      for (const std::int64_t dy : {std::int64_t{0}, otherY}) {
        const auto found = heads_.find({key.x + dx, key.y + dy});
        if (found != heads_.end()) visitChain(found->second, visit);
      }
    }
  }

 private:
  struct Key {
    std::int64_t x;
    std::int64_t y;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      const auto x = static_cast<std::uint64_t>(key.x);
      const auto y = static_cast<std::uint64_t>(key.y);
      return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ULL) ^ (y + 0x632BE59BD9B4E019ULL +
                                                                     (x << 6) + (x >> 2)));
    }
  };

  // Cell numbers beyond this are not trusted to keep neighbours apart by one.
  static constexpr double largestCell = 0x1p52;

  bool keyOf(double x, double y, Key& key) const {
    const double cx = std::floor(x / cell_);
    const double cy = std::floor(y / cell_);
    if (!(std::fabs(cx) < largestCell && std::fabs(cy) < largestCell)) return false;
    key = {static_cast<std::int64_t>(cx), static_cast<std::int64_t>(cy)};
    return true;
  }

  template <class Visit>
  void visitChain(int id, Visit& visit) const {
    while (id >= 0) {
      visit(id);
      id = static_cast<std::size_t>(id) < next_.size() ? next_[static_cast<std::size_t>(id)] : -1;
    }
  }

  double cell_;
  std::unordered_map<Key, int, KeyHash> heads_;
  // The next id in the same cell, by id; -1 ends a chain.
  std::vector<int> next_;
  std::vector<int> unindexed_;
};

}  // namespace bvx
