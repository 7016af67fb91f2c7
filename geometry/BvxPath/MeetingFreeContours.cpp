// The contours and pairs of contours one boolean operation has found free of meetings,
// found again by their content in either direction.
#include "BvxPath/MeetingFreeContours.h"

#include <algorithm>
#include <bit>

namespace bvx {

namespace {

std::uint64_t bitsOf(double value) {
  // -0 and +0 are one value; adding 0.0 turns -0 into +0 and changes nothing else.
  return std::bit_cast<std::uint64_t>(value + 0.0);
}

// Each point is only multiplied into the sum: the sum is mixed once, at the end. Equal
// hashes are told apart by comparing the contours, so the hash need only spread them.
std::uint64_t pointHash(const Point& point) {
  return bitsOf(point.x) * 0x9e3779b97f4a7c15ULL + bitsOf(point.y) * 0xc2b2ae3d27d4eb4fULL;
}

std::uint64_t mixed(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Whether `contour` is `kept` turned around, as Contour::reversed would turn it, compared
// without making the turned copy.
bool isReversalOf(const Contour& contour, const Contour& kept) {
  const std::vector<Contour::Component>& from = kept.components;
  const std::size_t n = from.size();
  if (contour.components.size() != n || !(contour.start == kept.end())) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const Contour::Component& source = from[n - 1 - i];
    const Contour::Component& component = contour.components[i];
    const bool swapped = source.c0 && source.c1;
    const std::optional<Point>& c0 = swapped ? source.c1 : source.c0;
    const std::optional<Point>& c1 = swapped ? source.c0 : source.c1;
    const Point& p = i + 1 < n ? from[n - 2 - i].p : kept.start;
    if (!(component.c0 == c0 && component.c1 == c1 && component.p == p)) return false;
  }
  return true;
}

bool sameBits(const Point& a, const Point& b) {
  return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
         std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y);
}

bool sameBits(const std::optional<Point>& a, const std::optional<Point>& b) {
  return a.has_value() == b.has_value() && (!a || sameBits(*a, *b));
}

// Whether the contours hold the same numbers in the same order, bit for bit: a hierarchy
// built over one is then the one built over the other. Equality under == would let -0
// stand for +0, whose boxes are stored apart.
bool sameBits(const Contour& a, const Contour& b) {
  if (a.components.size() != b.components.size() || !sameBits(a.start, b.start)) return false;
  for (std::size_t i = 0; i < a.components.size(); ++i) {
    const Contour::Component& first = a.components[i];
    const Contour::Component& second = b.components[i];
    if (!sameBits(first.p, second.p) || !sameBits(first.c0, second.c0) ||
        !sameBits(first.c1, second.c1)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::uint64_t MeetingFreeContours::pairKey(int a, int b) {
  const auto [low, high] = std::minmax(a, b);
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)) << 32 |
         static_cast<std::uint32_t>(high);
}

std::uint64_t MeetingFreeContours::directionFreeHash(const Contour& contour) {
  // Turning a contour around keeps its points, only their order changes.
  std::uint64_t sum = pointHash(contour.start);
  for (const Contour::Component& component : contour.components) {
    if (component.c0) {
      sum += pointHash(*component.c0);
      if (component.c1) sum += pointHash(*component.c1);
    }
    sum += pointHash(component.p);
  }
  return mixed(sum + contour.components.size());
}

int MeetingFreeContours::find(const Key& key) const {
  if (key.id_ >= 0 || key.missedAmong_ == contours_.size()) return key.id_;
  const Contour& contour = key.contour();
  const auto [first, last] = byHash_.equal_range(key.hash());
  for (auto it = first; it != last; ++it) {
    const Contour& kept = contours_[static_cast<std::size_t>(it->second)];
    if (kept == contour || isReversalOf(contour, kept)) return key.id_ = it->second;
  }
  key.missedAmong_ = contours_.size();
  return -1;
}

int MeetingFreeContours::add(const Key& key) {
  const int found = find(key);
  if (found >= 0) return found;
  const int added = static_cast<int>(contours_.size());
  // An operation mostly keeps its operands' few contours: room for them at once.
  if (contours_.empty()) contours_.reserve(4);
  contours_.push_back(key.contour());
  selfFree_.push_back(false);
  byHash_.emplace(key.hash(), added);
  return key.id_ = added;
}

bool MeetingFreeContours::meetsNothingOfItself(const Key& contour) const {
  const int id = find(contour);
  return id >= 0 && selfFree_[static_cast<std::size_t>(id)];
}

void MeetingFreeContours::rememberMeetsNothingOfItself(const Key& contour) {
  selfFree_[static_cast<std::size_t>(add(contour))] = true;
}

bool MeetingFreeContours::meetNothingOfEachOther(const Key& a, const Key& b) const {
  const int ia = find(a);
  const int ib = find(b);
  if (ia < 0 || ib < 0) return false;
  return freePairs_.contains(pairKey(ia, ib));
}

void MeetingFreeContours::rememberMeetNothingOfEachOther(const Key& a, const Key& b) {
  const int ia = add(a);
  const int ib = add(b);
  freePairs_.insert(pairKey(ia, ib));
}

const LaidOutCurveHierarchy* MeetingFreeContours::treeOf(const Key& contour) const {
  const int id = find(contour);
  if (id < 0 || static_cast<std::size_t>(id) >= trees_.size()) return nullptr;
  const std::optional<LaidOutCurveHierarchy>& tree = trees_[static_cast<std::size_t>(id)];
  if (!tree || !sameBits(contour.contour(), contours_[static_cast<std::size_t>(id)])) return nullptr;
  return &*tree;
}

void MeetingFreeContours::keepTree(const Key& contour, LaidOutCurveHierarchy&& tree) {
  const int id = find(contour);
  if (id < 0) return;
  const auto at = static_cast<std::size_t>(id);
  if (!sameBits(contour.contour(), contours_[at])) return;
  // Grown only here, between searches: a search holds on to the trees it was given.
  if (trees_.size() <= at) trees_.resize(std::max(contours_.size(), std::size_t{4}));
  if (!trees_[at]) trees_[at] = std::move(tree);
}

}  // namespace bvx
