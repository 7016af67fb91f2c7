// Path classification: the seven classes with their violating contours, on the shapes
// that tell them apart, and the texts of the classes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "BvxPath/PathClassification.h"
#include "PathTestSupport.h"

namespace bvx {
namespace {

using contour_test::square;
using C = Classification;
using Violations = std::map<Classification, std::set<int>>;

// The tests compare whole maps, so a class that no contour violates has to appear with an empty
// set. Leaving its key out would make the maps unequal.
Violations none() {
  Violations result;
  for (Classification classification : allClassifications) result[classification] = {};
  return result;
}

// Assigns over the empty sets of none(), so a case lists only the classes it violates. A class
// listed twice would keep just its last set.
Violations with(std::initializer_list<std::pair<const Classification, std::set<int>>> sets) {
  Violations result = none();
  for (const auto& [classification, contours] : sets) result[classification] = contours;
  return result;
}

// Reversed so that it turns against a square around it: under the nonzero rule the two windings
// cancel, 1 - 1 = 0, and the region counts as unfilled.
Contour hole(double side, Point origin) {
  Contour contour = square(side, origin);
  contour.reverse();
  return contour;
}

// The numbers in the sets are positions in the path's contour list. In "hole with island", 0 is
// the outer square, 1 the hole and 2 the island, so reordering the contours changes the expected
// sets.
TEST(PathClassification, ViolatingContoursOfTellingShapes) {
  const struct {
    const char* name;
    Path path;
    Violations expected;
  } cases[] = {
      {"empty", Path(), none()},
      {"square", Path(square(10)), none()},
      {"open", Path(path_test::lines({{0, 0}, {10, 0}, {10, 10}})),
       with({{C::openContourFree, {0}}, {C::negativeStencil, {0}}, {C::positiveStencil, {0}}})},
      {"figure eight", Path(path_test::lines({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}})),
       with({{C::intersectionFree, {0}}, {C::negativeStencil, {0}}, {C::positiveStencil, {0}}})},
      {"square with hole", Path(std::vector<Contour>{square(10), hole(4, Point(3, 3))}),
       with({{C::boundary, {1}}, {C::negativeStencil, {1}}})},
      {"hole with island",
       Path(std::vector<Contour>{square(10), hole(6, Point(2, 2)), square(2, Point(4, 4))}),
       with({{C::boundary, {1, 2}},
             {C::negativeStencil, {1, 2}},
             {C::boundaryReachable, {2}},
             {C::positiveStencil, {2}}})},
      {"two squares apart", Path(std::vector<Contour>{square(2), square(2, Point(5, 0))}),
       with({{C::singleContourBounded, {0, 1}}, {C::positiveStencil, {0, 1}}})},
      {"two squares crossing", Path(std::vector<Contour>{square(10), square(10, Point(5, 5))}),
       with({{C::intersectionFree, {0, 1}},
             {C::singleContourBounded, {0, 1}},
             {C::negativeStencil, {0, 1}},
             {C::positiveStencil, {0, 1}}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(contoursViolatingClassifications(c.path), c.expected);
    // The satisfied classes are derived from the same expectation: those whose violating set is
    // empty. The open shape violates three of the seven, so classifications() must return exactly
    // the other four; the empty path satisfies all seven.
    std::set<Classification> satisfied;
    for (const auto& [classification, contours] : c.expected) {
      if (contours.empty()) satisfied.insert(classification);
    }
    EXPECT_EQ(classifications(c.path), satisfied);
  }
}

TEST(PathClassification, Texts) {
  const char* const names[] = {"openContourFree", "intersectionFree",  "singleContourBounded",
                               "boundary",        "boundaryReachable", "negativeStencil",
                               "positiveStencil"};
  // One index serves both lists, so names must have the order and length of allClassifications.
  for (std::size_t k = 0; k < allClassifications.size(); ++k) {
    EXPECT_EQ(rawValue(allClassifications[k]), names[k]);
    EXPECT_EQ(classificationFromRawValue(names[k]), allClassifications[k]);
  }
  // Lookup is exact: a different case or a trailing space yields no class.
  EXPECT_EQ(classificationFromRawValue("Boundary"), std::nullopt);
  EXPECT_EQ(classificationFromRawValue("boundary "), std::nullopt);
}

}  // namespace
}  // namespace bvx
