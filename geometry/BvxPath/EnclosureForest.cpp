// Only a contour whose reach (its bounds widened by its tolerance) holds a start can
// enclose it: containment() answers `outside` beyond that box without looking further. So
// the walk for a new contour enters only the trees that hold such a contour, and only the
// subtrees whose reaches together hold the start: it asks the questions a walk over every
// placed contour would ask, in the same order, less those whose answer is no, and finds
// the same encloser.
#include "BvxPath/EnclosureForest.h"

#include <algorithm>
#include <limits>

#include "BvxPath/Containment.h"

namespace bvx {

namespace {

constexpr int noContour = -1;
constexpr int notPlaced = -2;

bool encloses(const Path& contourPath, const Contour& contour) {
  if (containment(contourPath, contour.start, false) != Containment::inside) return false;
  return !contourPath.contours().front().intersects(contour);
}

// Edge for edge as containment() reads them; no point lies in it when the path is empty or
// an edge is NaN.
BoxIndex::Box reachOf(const Path& contourPath) {
  if (contourPath.isEmpty()) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan, nan};
  }
  const double tolerance = Path::intersectionDefaultTolerance({contourPath});
  const Rectangle reach = contourPath.bounds().outsetBy(tolerance, tolerance);
  return {reach.minX(), reach.minY(), reach.maxX(), reach.maxY()};
}

// As Rectangle::contains: the boundary counts as inside.
bool holds(const BoxIndex::Box& box, const Point& point) {
  return box.minX <= point.x && point.x <= box.maxX && box.minY <= point.y && point.y <= box.maxY;
}

}  // namespace

EnclosureForest::EnclosureForest(const std::vector<Contour>& contours)
    : mContours(contours), mCount(contours.size()) {
  mPaths.reserve(mCount);
  mReaches.reserve(mCount);
  for (const Contour& contour : contours) mReaches.push_back(reachOf(mPaths.emplace_back(contour)));
  mIndex.emplace(mReaches);
  const double inf = std::numeric_limits<double>::infinity();
  mSubtreeReaches.assign(mCount, BoxIndex::Box{inf, inf, -inf, -inf});
  mParent.assign(mCount, notPlaced);
  mRootPosition.assign(mCount, 0);
  mChildren.resize(mCount);
}

void EnclosureForest::place(int index) {
  const auto at = static_cast<std::size_t>(index);
  const int encloser = deepestEncloser(mContours[at]);
  mParent[at] = encloser;
  if (encloser == noContour) {
    mRootPosition[at] = mRoots.size();
    mRoots.push_back(index);
  } else {
    mChildren[static_cast<std::size_t>(encloser)].push_back(index);
  }
  const BoxIndex::Box& reach = mReaches[at];
  if (reach.hasNaN()) return;
  for (int above = index; above >= 0; above = mParent[static_cast<std::size_t>(above)]) {
    BoxIndex::Box& box = mSubtreeReaches[static_cast<std::size_t>(above)];
    box.minX = std::min(box.minX, reach.minX);
    box.minY = std::min(box.minY, reach.minY);
    box.maxX = std::max(box.maxX, reach.maxX);
    box.maxY = std::max(box.maxY, reach.maxY);
  }
}

std::map<int, std::set<int>> EnclosureForest::enclosed() const {
  std::map<int, std::set<int>> result;
  for (std::size_t k = 0; k < mCount; ++k) {
    result.emplace(static_cast<int>(k), std::set<int>(mChildren[k].begin(), mChildren[k].end()));
  }
  return result;
}

int EnclosureForest::deepestEncloser(const Contour& contour) const {
  const Point& start = contour.start;
  // The trees holding a placed contour whose reach holds the start, in placement order.
  std::vector<std::size_t> trees;
  mIndex->visitOverlapping({start.x, start.y, start.x, start.y}, [&](int candidate) {
    if (mParent[static_cast<std::size_t>(candidate)] == notPlaced) return;
    int root = candidate;
    while (mParent[static_cast<std::size_t>(root)] >= 0)
      root = mParent[static_cast<std::size_t>(root)];
    trees.push_back(mRootPosition[static_cast<std::size_t>(root)]);
  });
  std::sort(trees.begin(), trees.end());
  trees.erase(std::unique(trees.begin(), trees.end()), trees.end());
  for (const std::size_t position : trees) {
    const int found = deepestEncloserBelow(mRoots[position], contour);
    if (found != noContour) return found;
  }
  return noContour;
}

int EnclosureForest::deepestEncloserBelow(int root, const Contour& contour) const {
  const Point& start = contour.start;
  struct Frame {
    int node;
    std::size_t nextChild;
  };
  if (!holds(mSubtreeReaches[static_cast<std::size_t>(root)], start)) return noContour;
  std::vector<Frame> stack{{root, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    const std::vector<int>& children = mChildren[static_cast<std::size_t>(top.node)];
    if (top.nextChild < children.size()) {
      const int child = children[top.nextChild++];
      if (holds(mSubtreeReaches[static_cast<std::size_t>(child)], start))
        stack.push_back({child, 0});
      continue;
    }
    const auto node = static_cast<std::size_t>(top.node);
    stack.pop_back();
    if (holds(mReaches[node], start) && encloses(mPaths[node], contour))
      return static_cast<int>(node);
  }
  return noContour;
}

}  // namespace bvx
