// The contours and pairs of contours one boolean operation has found free of meetings,
// found again by their content in either direction.
#include "BvxPath/MeetingFreeContours.h"

#include <algorithm>
#include <bit>

namespace bvx {

namespace {

std::uint64_t mixed(double value) {
  // -0 and +0 are one value; adding 0.0 turns -0 into +0 and changes nothing else.
  std::uint64_t z = std::bit_cast<std::uint64_t>(value + 0.0);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t pointHash(const Point& point) { return mixed(point.x) * 3 + mixed(point.y); }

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
  return sum + contour.components.size();
}

int MeetingFreeContours::find(const Contour& contour) const {
  const auto [first, last] = byHash_.equal_range(directionFreeHash(contour));
  for (auto it = first; it != last; ++it) {
    const Contour& kept = contours_[static_cast<std::size_t>(it->second)];
    if (kept == contour || kept.reversed() == contour) return it->second;
  }
  return -1;
}

int MeetingFreeContours::add(const Contour& contour) {
  const int found = find(contour);
  if (found >= 0) return found;
  const int added = static_cast<int>(contours_.size());
  contours_.push_back(contour);
  selfFree_.push_back(false);
  byHash_.emplace(directionFreeHash(contour), added);
  return added;
}

bool MeetingFreeContours::meetsNothingOfItself(const Contour& contour) const {
  const int id = find(contour);
  return id >= 0 && selfFree_[static_cast<std::size_t>(id)];
}

void MeetingFreeContours::rememberMeetsNothingOfItself(const Contour& contour) {
  selfFree_[static_cast<std::size_t>(add(contour))] = true;
}

bool MeetingFreeContours::meetNothingOfEachOther(const Contour& a, const Contour& b) const {
  const int ia = find(a);
  const int ib = find(b);
  if (ia < 0 || ib < 0) return false;
  return freePairs_.contains(pairKey(ia, ib));
}

void MeetingFreeContours::rememberMeetNothingOfEachOther(const Contour& a, const Contour& b) {
  const int ia = add(a);
  const int ib = add(b);
  freePairs_.insert(pairKey(ia, ib));
}

}  // namespace bvx
