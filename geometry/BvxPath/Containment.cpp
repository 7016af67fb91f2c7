// Containment queries: the tolerance band around a path's boundary, the containment grid,
// the enclosure tree of a path's contours and the overlap test of two paths.
#include "BvxPath/Containment.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numeric>
#include <string>
#include <utility>

#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// Crossings of the grid's row lines are searched at this tolerance rather than the path's
// own, so that only true crossings of edges count.
constexpr double rowLineTolerance = 0x1p-26;
// Depths are counted up to this many steps; a deeper chain reports this.
constexpr int maximumDepth = 1'000'000;

// A node of the enclosure tree: a contour and the nodes directly inside it, in the order
// they were attached. Lives only within one evaluation of enclosedContours.
struct Node {
  int contourIndex;
  Path contourPath;
  std::vector<Node> enclosed;
};

// Whether the node's contour encloses the contour: its start strictly inside (the
// default tolerance of the node's one-contour path decides `on`), and the two not meeting.
bool encloses(const Node& node, const Contour& contour) {
  if (containment(node.contourPath, contour.start, false) != Containment::inside) return false;
  return !node.contourPath.contours().front().intersects(contour);
}

// The deepest node that encloses the contour: below each root in placement order, the
// children of a node are asked, in order and recursively, before the node itself.
Node* enclosingNode(std::vector<Node>& roots, const Contour& contour) {
  struct Frame {
    Node* node;
    std::size_t nextChild;
  };
  for (Node& root : roots) {
    std::vector<Frame> stack{{&root, 0}};
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.nextChild < top.node->enclosed.size()) {
        Node* child = &top.node->enclosed[top.nextChild++];
        stack.push_back({child, 0});
        continue;
      }
      Node* node = top.node;
      stack.pop_back();
      if (encloses(*node, contour)) return node;
    }
  }
  return nullptr;
}

void collectEnclosed(const std::vector<Node>& roots, std::map<int, std::set<int>>& into) {
  std::vector<const Node*> pending;
  for (auto root = roots.rbegin(); root != roots.rend(); ++root) pending.push_back(&*root);
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    std::set<int>& children = into[node->contourIndex];
    for (const Node& child : node->enclosed) children.insert(child.contourIndex);
    for (auto child = node->enclosed.rbegin(); child != node->enclosed.rend(); ++child) {
      pending.push_back(&*child);
    }
  }
}

// Ascending left edges; a NaN edge sorts after every number so that the order stays a
// strict weak ordering.
bool leftOf(double a, double b) {
  if (std::isnan(a)) return false;
  return std::isnan(b) || a < b;
}

bool isInside(long winding, bool ignoreWinding) {
  return ignoreWinding ? std::labs(winding) % 2 == 1 : winding != 0;
}

// The crossings of one row line with the closed contours, by position along the line,
// with the sum of the windings from each crossing to the end of the line.
class RowCrossings {
 public:
  RowCrossings(const Path& path, const Curve& line, const Path::Hierarchy& hierarchy) {
    std::vector<std::pair<double, int>> crossings;
    for (const Path::DirectedIntersection& crossing :
         path.directedIntersections(line, &hierarchy, rowLineTolerance)) {
      const Contour& contour = path.contours()[static_cast<std::size_t>(crossing.contourIndex)];
      if (contour.isClosed() && !std::isnan(crossing.u)) {
        crossings.emplace_back(crossing.u, crossing.winding);
      }
    }
    std::sort(crossings.begin(), crossings.end());
    positions_.reserve(crossings.size());
    windingsFrom_.assign(crossings.size() + 1, 0);
    for (const auto& [u, winding] : crossings) positions_.push_back(u);
    for (std::size_t k = crossings.size(); k-- > 0;) {
      windingsFrom_[k] = windingsFrom_[k + 1] + crossings[k].second;
    }
  }

  // The sum over the crossings at or beyond position s; none before the line's start.
  long windingFrom(double s) const {
    if (!(s >= 0)) return 0;
    const auto first = std::lower_bound(positions_.begin(), positions_.end(), s);
    return windingsFrom_[static_cast<std::size_t>(first - positions_.begin())];
  }

 private:
  std::vector<double> positions_;
  std::vector<long> windingsFrom_;
};

}  // namespace

std::string_view rawValue(Containment containment) {
  switch (containment) {
    case Containment::on: return "on";
    case Containment::inside: return "inside";
    case Containment::outside: return "outside";
  }
  return {};
}

std::optional<Containment> containmentFromRawValue(std::string_view text) {
  for (Containment containment : allContainments) {
    if (rawValue(containment) == text) return containment;
  }
  return std::nullopt;
}

Containment containment(const Path& path, const Point& point, bool ignoreWinding,
                        const Path::Hierarchy* hierarchy,
                        std::optional<double> absoluteTolerance) {
  const double tolerance = absoluteTolerance ? *absoluteTolerance : Path::intersectionDefaultTolerance({path});
  if (path.isEmpty() || !path.bounds().outsetBy(tolerance, tolerance).contains(point)) {
    return Containment::outside;
  }
  for (const Contour& contour : path.contours()) {
    if (tolerance > contour.distance(point, tolerance * 0.5)) return Containment::on;
  }
  return path.contains(point, ignoreWinding, hierarchy) ? Containment::inside
                                                        : Containment::outside;
}

std::vector<std::vector<Containment>> containmentGrid(const Path& path, const Rectangle& in,
                                                      int columns, int rows, bool ignoreWinding,
                                                      const Path::Hierarchy* hierarchy) {
  if (columns < 0 || rows < 0) {
    throw PreconditionError("a containment grid needs a column and row count of zero or more, not " +
                            std::to_string(columns) + " by " + std::to_string(rows));
  }
  std::optional<Path::Hierarchy> built;
  if (hierarchy == nullptr) hierarchy = &built.emplace(path.boundingHierarchy());

  const double cellWidth = in.width() / columns;
  const double cellHeight = in.height() / rows;
  const Rectangle& b = path.bounds();
  const double x0 = b.minX() - 0.1 * b.width() - 1;
  const double x1 = b.maxX() + 0.1 * b.width() + 1;

  std::vector<std::vector<Containment>> grid(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    const double y = in.minY() + (r + 0.5) * cellHeight;
    const RowCrossings crossings(path, Curve(Point(x0, y), Point(x1, y)), *hierarchy);
    std::vector<Containment>& row = grid[static_cast<std::size_t>(r)];
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      const double x = in.minX() + (c + 0.5) * cellWidth;
      const long winding = crossings.windingFrom((x - x0) / (x1 - x0));
      row.push_back(isInside(winding, ignoreWinding) ? Containment::inside
                                                     : Containment::outside);
    }
  }
  return grid;
}

std::map<int, std::set<int>> enclosedContours(const Path& path) {
  const std::vector<Contour>& contours = path.contours();
  std::vector<int> order(contours.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> leftEdges;
  leftEdges.reserve(contours.size());
  for (const Contour& contour : contours) leftEdges.push_back(contour.bounds().minX());
  std::stable_sort(order.begin(), order.end(), [&leftEdges](int a, int b) {
    return leftOf(leftEdges[static_cast<std::size_t>(a)], leftEdges[static_cast<std::size_t>(b)]);
  });

  std::vector<Node> roots;
  for (int index : order) {
    const Contour& contour = contours[static_cast<std::size_t>(index)];
    Node node{index, Path(contour), {}};
    if (Node* encloser = enclosingNode(roots, contour)) {
      encloser->enclosed.push_back(std::move(node));
    } else {
      roots.push_back(std::move(node));
    }
  }
  std::map<int, std::set<int>> enclosed;
  collectEnclosed(roots, enclosed);
  return enclosed;
}

std::vector<std::optional<int>> enclosingContours(const Path& path) {
  std::vector<std::optional<int>> encloser(path.contours().size());
  for (const auto& [index, children] : enclosedContours(path)) {
    for (int child : children) encloser[static_cast<std::size_t>(child)] = index;
  }
  return encloser;
}

std::vector<int> enclosedContourDepths(const Path& path) {
  const std::vector<std::optional<int>> encloser = enclosingContours(path);
  std::vector<int> depths;
  depths.reserve(encloser.size());
  for (std::optional<int> above : encloser) {
    int depth = 0;
    while (above && depth < maximumDepth) {
      ++depth;
      above = encloser[static_cast<std::size_t>(*above)];
    }
    depths.push_back(depth);
  }
  return depths;
}

std::vector<int> boundaryContours(const Path& path) {
  const std::vector<std::optional<int>> encloser = enclosingContours(path);
  std::vector<int> outermost;
  for (std::size_t i = 0; i < encloser.size(); ++i) {
    if (!encloser[i]) outermost.push_back(static_cast<int>(i));
  }
  return outermost;
}

bool overlaps(const Path& self, const Path& other, const Path::Hierarchy* selfHierarchy,
              const Path::Hierarchy* otherHierarchy, std::optional<double> absoluteTolerance) {
  const double tolerance = absoluteTolerance ? *absoluteTolerance : Path::intersectionDefaultTolerance({self});
  const Rectangle selfReach = self.bounds().outsetBy(tolerance, tolerance);
  if (!selfReach.overlaps(other.bounds().outsetBy(tolerance, tolerance))) return false;

  const auto anyStartInside = [](const Path& starts, const Path& area,
                                 const Path::Hierarchy* hierarchy) {
    return std::any_of(starts.contours().begin(), starts.contours().end(),
                       [&](const Contour& contour) {
                         return area.contains(contour.start, false, hierarchy);
                       });
  };
  if (anyStartInside(other, self, selfHierarchy)) return true;
  if (anyStartInside(self, other, otherHierarchy)) return true;
  return otherHierarchy != nullptr ? self.intersects(other, otherHierarchy, tolerance)
                                   : other.intersects(self, selfHierarchy, tolerance);
}

}  // namespace bvx
