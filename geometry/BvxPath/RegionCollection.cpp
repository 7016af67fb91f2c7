// The region tree as a value: construction, the collection interface, flattening the tree
// back into contours, equality and the debug text. Building it from a path is
// RegionBuilding.cpp.
#include "BvxPath/RegionCollection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "BvxPath/Curve.h"
#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/NumberText.h"

namespace bvx {

namespace {

// A bounds coordinate as an integer without its fraction. Coordinates with no 64-bit
// integer form (NaN, infinite, huge) are written as numbers instead.
std::string truncatedText(double value) {
  // Truncation drops the fraction towards zero, so 3.7 gives 3 and -3.7 gives -3; -0.4 gives 0,
  // since an integer has no negative zero.
  const double truncated = std::trunc(value);
  constexpr double lowest = static_cast<double>(std::numeric_limits<std::int64_t>::min());
  // The largest 64-bit integer, 2^63 - 1, has no exact double, but -2^63 has one. Its negation,
  // 2^63, therefore serves as the exclusive upper limit.
  constexpr double upperExclusive = -lowest;
  // NaN fails both comparisons. The range must be tested before the cast, which is undefined for a
  // value that does not fit.
  if (truncated >= lowest && truncated < upperExclusive) {
    return std::to_string(static_cast<std::int64_t>(truncated));
  }
  return plainNumberText(value);
}

void appendLines(const Region& region, int depth, std::string& text) {
  // The newline goes before a line, not after it, so siblings appended by separate calls are
  // joined and the text ends without a newline.
  if (!text.empty()) text += '\n';
  text.append(static_cast<std::size_t>(depth) * 2, ' ');
  const Rectangle& b = region.outerBounds;
  text += "Region(outerBounds: (x: " + truncatedText(b.minX()) + "<->" + truncatedText(b.maxX()) +
          ",y: " + truncatedText(b.minY()) + "<->" + truncatedText(b.maxY()) +
          "), outerWinding: " + windingName(region.outerWinding) + ")";
  for (const Region& child : region.innerBoundary.regions) appendLines(child, depth + 1, text);
}

void appendContours(const Region& region, std::vector<Contour>& contours) {
  contours.push_back(region.outerBoundary);
  for (const Region& child : region.innerBoundary.regions) appendContours(child, contours);
}

// Yields the same order as appendContours. The regions stay in the tree with moved-from
// boundaries, so their stored bounds and windings no longer describe them.
void takeContours(Region&& region, std::vector<Contour>& contours) {
  contours.push_back(std::move(region.outerBoundary));
  for (Region& child : region.innerBoundary.regions) takeContours(std::move(child), contours);
}

}  // namespace

const char* windingName(Contour::Winding winding) {
  return winding == Contour::Winding::clockwise ? "clockwise" : "counterClockwise";
}

BoundaryMeasures measuredBoundary(const Contour& boundary) {
  // Without components there is no curve 0 to start from; the result is a zero-sized rectangle at
  // the start point and area 0.
  if (boundary.components.empty()) return {Rectangle(boundary.start, Size::zero), 0};
  // The boxes folded and the integrals summed in curve order, as each measure alone does.
  const Curve first = boundary.curve(0);
  // The fold starts from the first curve's own box: starting from a rectangle at the origin would
  // stretch a boundary spanning x 5 to 7 into 0 to 7.
  BoundaryMeasures measures{first.bounds(), 0};
  measures.signedArea += first.definiteIntegral();
  for (int i = 1; i < boundary.curveCount(); ++i) {
    const Curve curve = boundary.curve(i);
    measures.bounds = measures.bounds.unionWith(curve.bounds());
    measures.signedArea += curve.definiteIntegral();
  }
  return measures;
}

// --- Region --------------------------------------------------------------------------------

Region::Region(Contour outerBoundary, std::optional<Rectangle> outerBounds,
               std::optional<Contour::Winding> outerWinding, RegionCollection innerBoundary)
    : outerBoundary(std::move(outerBoundary)), innerBoundary(std::move(innerBoundary)) {
  // The parameter of the same name has already been moved from, so the measuring must go through
  // the member. Bounds passed in are stored without comparing them to the boundary.
  this->outerBounds = outerBounds ? *outerBounds : this->outerBoundary.bounds();
  this->outerWinding = outerWinding ? *outerWinding : this->outerBoundary.winding();
}

std::vector<Contour> Region::contours() const {
  std::vector<Contour> result;
  appendContours(*this, result);
  return result;
}

Path Region::path() const { return Path(contours()); }

std::string Region::debugDescription() const {
  std::string text;
  appendLines(*this, 0, text);
  return text;
}

// Stored bounds and windings count too, so regions with equal boundaries differ if they were given
// different bounds. The comparison of the inner collections recurses through the whole tree.
bool operator==(const Region& a, const Region& b) {
  return a.outerBoundary == b.outerBoundary && a.outerBounds == b.outerBounds &&
         a.outerWinding == b.outerWinding && a.innerBoundary == b.innerBoundary;
}

// --- RegionCollection ----------------------------------------------------------------------

RegionCollection::RegionCollection(std::vector<Region> regions) : regions(std::move(regions)) {}

std::size_t RegionCollection::checkedIndex(int index) const {
  // The negative test comes before the cast, which would turn -1 into a huge index. In an empty
  // collection every index throws.
  if (index < 0 || index >= endIndex()) {
    throw PreconditionError("region index " + std::to_string(index) + " outside 0..<" +
                            std::to_string(regions.size()));
  }
  return static_cast<std::size_t>(index);
}

Region& RegionCollection::operator[](int index) { return regions[checkedIndex(index)]; }

const Region& RegionCollection::operator[](int index) const { return regions[checkedIndex(index)]; }

std::vector<Contour> RegionCollection::contours() const& {
  std::vector<Contour> result;
  for (const Region& region : regions) appendContours(region, result);
  return result;
}

std::vector<Contour> RegionCollection::contours() && {
  std::vector<Contour> result;
  for (Region& region : regions) takeContours(std::move(region), result);
  return result;
}

Path RegionCollection::path() const& { return Path(contours()); }

// Inside this overload *this is still an lvalue; without std::move the copying contours() would be
// chosen.
Path RegionCollection::path() && { return Path(std::move(*this).contours()); }

std::string RegionCollection::debugDescription() const {
  std::string text;
  for (const Region& region : regions) appendLines(region, 0, text);
  return text;
}

// Siblings are compared position by position, so the same regions in another order are unequal.
bool operator==(const RegionCollection& a, const RegionCollection& b) {
  return a.regions == b.regions;
}

}  // namespace bvx
