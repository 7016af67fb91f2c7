// The contours and pairs of contours one boolean operation has found free of meetings,
// found again by their content in either direction.
#include "BvxPath/MeetingFreeContours.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "BvxPath/ThreadScratch.h"

namespace bvx {

namespace {

// The record's lists, each kept by the thread between operations (ThreadScratch.h).
struct KeptContoursList;
struct FreePairsList;
struct KeptTreesList;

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
// point by point with `same` without making the turned copy.
template <class Same>
bool isReversalOf(const Contour& contour, const Contour& kept, const Same& same) {
  const std::vector<Contour::Component>& from = kept.components;
  const std::size_t n = from.size();
  if (contour.components.size() != n || !same(contour.start, kept.end())) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const Contour::Component& source = from[n - 1 - i];
    const Contour::Component& component = contour.components[i];
    const bool swapped = source.c0 && source.c1;
    const std::optional<Point>& c0 = swapped ? source.c1 : source.c0;
    const std::optional<Point>& c1 = swapped ? source.c0 : source.c1;
    const Point& p = i + 1 < n ? from[n - 2 - i].p : kept.start;
    if (!(same(component.c0, c0) && same(component.c1, c1) && same(component.p, p))) {
      return false;
    }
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

// Points and optional points compared as == compares them, and bit for bit.
constexpr auto equal = [](const auto& a, const auto& b) { return a == b; };
constexpr auto sameBitsOf = [](const auto& a, const auto& b) { return sameBits(a, b); };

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

MeetingFreeContours::MeetingFreeContours(double tolerance)
    : mTolerance(tolerance),
      mKept(scratch::taken<Kept, KeptContoursList>()),
      mFreePairList(scratch::taken<std::uint64_t, FreePairsList>()),
      mTrees(scratch::taken<Trees, KeptTreesList>()) {}

MeetingFreeContours::~MeetingFreeContours() {
  scratch::handBack<Kept, KeptContoursList>(mKept);
  scratch::handBack<std::uint64_t, FreePairsList>(mFreePairList);
  scratch::handBack<Trees, KeptTreesList>(mTrees);
}

std::uint64_t MeetingFreeContours::directionFreeHash(const Contour& contour) {
  // Turning a contour around keeps its start and end points, only their order changes.
  // The control points turn with them: contours that differ only there share a hash, and
  // the comparison tells them apart.
  std::uint64_t sum = pointHash(contour.start);
  for (const Contour::Component& component : contour.components) sum += pointHash(component.p);
  return mixed(sum + contour.components.size());
}

int MeetingFreeContours::find(const Key& key) const {
  if (key.mId >= 0 || key.mMissedAmong == mKept.size()) return key.mId;
  const Contour& contour = key.contour();
  // Bit for bit first, as contours mostly come back: then one pass tells both whether the
  // contour is the kept one and whether it may share its tree.
  const auto matches = [&](int id) {
    const Contour& kept = mKept[static_cast<std::size_t>(id)].contour;
    if (sameBits(contour, kept)) {
      key.mLikeness = Key::Likeness::sameBits;
    } else if (isReversalOf(contour, kept, sameBitsOf)) {
      key.mLikeness = Key::Likeness::turnedBits;
    } else if (kept == contour || isReversalOf(contour, kept, equal)) {
      key.mLikeness = Key::Likeness::equal;
    } else {
      return false;
    }
    return true;
  };
  if (mByHash.empty()) {
    for (std::size_t id = 0; id < mKept.size(); ++id) {
      if (mKept[id].hash == key.hash() && matches(static_cast<int>(id))) {
        return key.mId = static_cast<int>(id);
      }
    }
  } else {
    const auto [first, last] = mByHash.equal_range(key.hash());
    for (auto it = first; it != last; ++it) {
      if (matches(it->second)) return key.mId = it->second;
    }
  }
  key.mMissedAmong = mKept.size();
  return -1;
}

int MeetingFreeContours::add(const Key& key) {
  const int found = find(key);
  if (found >= 0) return found;
  const int added = static_cast<int>(mKept.size());
  // Room for an operation's usual few contours at once.
  if (mKept.empty()) mKept.reserve(4);
  mKept.push_back({key.contour(), key.hash()});
  key.mLikeness = Key::Likeness::sameBits;
  if (!mByHash.empty()) {
    mByHash.emplace(key.hash(), added);
  } else if (mKept.size() > lookedThroughInTurn) {
    for (std::size_t id = 0; id < mKept.size(); ++id) {
      mByHash.emplace(mKept[id].hash, static_cast<int>(id));
    }
  }
  return key.mId = added;
}

bool MeetingFreeContours::meetsNothingOfItself(const Key& contour) const {
  const int id = find(contour);
  return id >= 0 && mKept[static_cast<std::size_t>(id)].meetsNothingOfItself;
}

void MeetingFreeContours::rememberMeetsNothingOfItself(const Key& contour) {
  mKept[static_cast<std::size_t>(add(contour))].meetsNothingOfItself = true;
}

bool MeetingFreeContours::meetNothingOfEachOther(const Key& a, const Key& b) const {
  const int ia = find(a);
  const int ib = find(b);
  if (ia < 0 || ib < 0) return false;
  const std::uint64_t pair = pairKey(ia, ib);
  if (!mFreePairs.empty()) return mFreePairs.contains(pair);
  return std::find(mFreePairList.begin(), mFreePairList.end(), pair) != mFreePairList.end();
}

void MeetingFreeContours::rememberMeetNothingOfEachOther(const Key& a, const Key& b) {
  const int ia = add(a);
  const int ib = add(b);
  const std::uint64_t pair = pairKey(ia, ib);
  if (!mFreePairs.empty()) {
    mFreePairs.insert(pair);
    return;
  }
  if (std::find(mFreePairList.begin(), mFreePairList.end(), pair) != mFreePairList.end()) return;
  if (mFreePairList.size() < lookedThroughInTurn) {
    mFreePairList.push_back(pair);
    return;
  }
  mFreePairs.insert(mFreePairList.begin(), mFreePairList.end());
  mFreePairs.insert(pair);
  mFreePairList = std::vector<std::uint64_t>();
}

const LaidOutCurveHierarchy* MeetingFreeContours::treeOf(const Key& contour) const {
  const int id = find(contour);
  if (id < 0 || static_cast<std::size_t>(id) >= mTrees.size()) return nullptr;
  if (contour.mLikeness == Key::Likeness::equal) return nullptr;
  const Trees& trees = mTrees[static_cast<std::size_t>(id)];
  const std::optional<LaidOutCurveHierarchy>& tree =
      contour.mLikeness == Key::Likeness::sameBits ? trees.asKept : trees.turned;
  return tree ? &*tree : nullptr;
}

void MeetingFreeContours::keepTree(const Key& contour, LaidOutCurveHierarchy&& tree) {
  const int id = find(contour);
  if (id < 0 || contour.mLikeness == Key::Likeness::equal) return;
  const auto at = static_cast<std::size_t>(id);
  // Grown only here, between searches: a search holds on to the trees it was given.
  if (mTrees.size() <= at) mTrees.resize(std::max(mKept.size(), std::size_t{4}));
  std::optional<LaidOutCurveHierarchy>& slot =
      contour.mLikeness == Key::Likeness::sameBits ? mTrees[at].asKept : mTrees[at].turned;
  if (!slot) slot = std::move(tree);
}

std::optional<LaidOutCurveHierarchy> MeetingFreeContours::takeTree(const Key& contour) {
  if (treeOf(contour) == nullptr) return std::nullopt;
  Trees& trees = mTrees[static_cast<std::size_t>(find(contour))];
  std::optional<LaidOutCurveHierarchy>& slot =
      contour.mLikeness == Key::Likeness::sameBits ? trees.asKept : trees.turned;
  std::optional<LaidOutCurveHierarchy> taken = std::move(slot);
  slot.reset();
  return taken;
}

void MeetingFreeContours::keepTreeAhead(const Key& contour, LaidOutCurveHierarchy&& tree) {
  add(contour);
  keepTree(contour, std::move(tree));
}

void MeetingFreeContours::keepCurvesAhead(const Key& contour, CurvesAhead&& curves) {
  const auto at = static_cast<std::size_t>(add(contour));
  if (contour.mLikeness != Key::Likeness::sameBits) return;
  if (mTrees.size() <= at) mTrees.resize(std::max(mKept.size(), std::size_t{4}));
  mTrees[at].curvesAhead = std::move(curves);
}

MeetingFreeContours::CurvesAhead MeetingFreeContours::takeCurvesAhead(const Key& contour) {
  const int id = find(contour);
  if (id < 0 || static_cast<std::size_t>(id) >= mTrees.size()) return {};
  if (contour.mLikeness != Key::Likeness::sameBits) return {};
  return std::exchange(mTrees[static_cast<std::size_t>(id)].curvesAhead, {});
}

}  // namespace bvx
