// Path classification from four facts: the open contours, the contours that meet
// themselves or another, the enclosure depths and the outermost contours.
#include "BvxPath/PathClassification.h"

#include <cstddef>
#include <vector>

#include "BvxPath/Containment.h"

namespace bvx {

// Measures a path once and turns the result into a set of violating contour indices for each
// class; classifications() then keeps the classes whose set came out empty. Both stencil sets are
// unions of the simpler ones. The text conversions stand apart: the reverse lookup compares its
// input with the name of each listed class.
std::string_view rawValue(Classification classification) {
  switch (classification) {
    case Classification::openContourFree: return "openContourFree";
    case Classification::intersectionFree: return "intersectionFree";
    case Classification::singleContourBounded: return "singleContourBounded";
    case Classification::boundary: return "boundary";
    case Classification::boundaryReachable: return "boundaryReachable";
    case Classification::negativeStencil: return "negativeStencil";
    case Classification::positiveStencil: return "positiveStencil";
  }
  return {};
}

std::optional<Classification> classificationFromRawValue(std::string_view text) {
  for (Classification classification : allClassifications) {
    if (rawValue(classification) == text) return classification;
  }
  return std::nullopt;
}

std::map<Classification, std::set<int>> contoursViolatingClassifications(const Path& path) {
  const std::vector<Contour>& contours = path.contours();
  std::set<int> open;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    if (!contours[i].isClosed()) open.insert(static_cast<int>(i));
  }
  std::set<int> intersecting;
  for (const Path::SelfIntersection& meeting : path.selfIntersections()) {
    // Both contours of a meeting are blamed; one that meets itself gives the same index twice,
    // which the set holds once.
    intersecting.insert(meeting.tContourIndex);
    intersecting.insert(meeting.uContourIndex);
  }
  std::set<int> roots;
  std::set<int> nested;
  std::set<int> nestedTwice;
  const std::vector<int> depths = enclosedContourDepths(path);
  for (std::size_t i = 0; i < depths.size(); ++i) {
    const int index = static_cast<int>(i);
    // Depths 0, 1, 2 give roots {0}, nested {1, 2} and nestedTwice {2}.
    if (depths[i] == 0) roots.insert(index);
    if (depths[i] >= 1) nested.insert(index);
    if (depths[i] >= 2) nestedTwice.insert(index);
  }
  // A single outermost contour is no violation; with two or more, all of them are blamed.
  if (roots.size() < 2) roots.clear();

  // Empty sets keep their keys, because classifications() can only report a class it finds in this
  // map.
  std::map<Classification, std::set<int>> violating{
      {Classification::openContourFree, open},
      {Classification::intersectionFree, intersecting},
      {Classification::singleContourBounded, roots},
      {Classification::boundary, nested},
      {Classification::boundaryReachable, nestedTwice},
  };
  std::set<int> negative = open;
  negative.insert(intersecting.begin(), intersecting.end());
  // Copied before the nested contours join the negative set: the positive stencil tolerates depth
  // 1 and rejects depth 2 and beyond, or several roots.
  std::set<int> positive = negative;
  negative.insert(nested.begin(), nested.end());
  positive.insert(roots.begin(), roots.end());
  positive.insert(nestedTwice.begin(), nestedTwice.end());
  violating[Classification::negativeStencil] = std::move(negative);
  violating[Classification::positiveStencil] = std::move(positive);
  return violating;
}

std::set<Classification> classifications(const Path& path) {
  std::set<Classification> satisfied;
  for (const auto& [classification, contours] : contoursViolatingClassifications(path)) {
    if (contours.empty()) satisfied.insert(classification);
  }
  return satisfied;
}

}  // namespace bvx
