// The reduction and the walks built on it: index paths, traversals, the environment at
// an index path and lookup by id, on the eight-element fixture and small trees.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BvxPrimitive/Error.h"
#include "BvxSVG/ElementReduction.h"
#include "ElementTestSupport.h"

namespace bvx::svg {
namespace {

using namespace test;
using Environment = Element::Environment;
using Path = std::vector<int>;

// Runs every walk over known trees and compares what the visitors and reducers receive with
// hand-written expectations. A walk starts from an environment supplied by the caller, here one
// with a zero viewport, and each element on the way down derives its own from it: index path,
// viewport, transform and inherited presentation. Visitors see elements in document order or along
// one path, while reducers combine child results from the bottom up. The last tests cover
// searching by id and the refusal of paths that do not fit the tree.
const Environment zeroViewport = Environment::withViewport(Environment::Viewport::zero);

// Holds just enough of a visit to compare a whole walk in one assertion. Comparing the vectors
// relies on the defaulted equality.
struct Visit {
  Element::Kind kind;
  IndexPath indexPath;
  friend bool operator==(const Visit&, const Visit&) = default;
};

// Takes the walk itself as a callable, so one recorder serves traversals in all directions. The
// index path is copied into the record, which therefore stays valid after the visitor returns.
std::vector<Visit> visitsOf(const std::function<void(const Element::Visitor&)>& walk) {
  std::vector<Visit> visits;
  walk([&](const Element& element, const Environment& environment) {
    visits.push_back({element.kind(), environment.indexPath});
  });
  return visits;
}

using K = Element::Kind;

TEST(ElementTraversalTest, EightElementTreeInEveryWalk) {
  const Element tree = eightElementTree();
  EXPECT_EQ(tree.indexPaths(),
            (std::vector<IndexPath>{{}, {0}, {0, 0}, {0, 1}, {1}, {1, 0}, {1, 0, 0}, {2}}));
  EXPECT_EQ(visitsOf([&](const auto& v) { tree.traverse(zeroViewport, v); }),
            (std::vector<Visit>{{K::svg, {}},
                                {K::group, {0}},
                                {K::path, {0, 0}},
                                {K::text, {0, 1}},
                                {K::definitions, {1}},
                                {K::pattern, {1, 0}},
                                {K::path, {1, 0, 0}},
                                {K::image, {2}}}));
  // Walking to a path visits the root first and the target last, both included, and leaves
  // siblings such as the group at {0} out.
  EXPECT_EQ(visitsOf([&](const auto& v) {
              tree.traverseTo(zeroViewport, Path{1, 0, 0}, v);
            }),
            (std::vector<Visit>{
                {K::svg, {}}, {K::definitions, {1}}, {K::pattern, {1, 0}}, {K::path, {1, 0, 0}}}));
  // Walking from a path visits the same elements in reverse, yet each still carries the index path
  // it has from the root.
  EXPECT_EQ(visitsOf([&](const auto& v) {
              tree.traverseFrom(zeroViewport, Path{1, 0, 0}, v);
            }),
            (std::vector<Visit>{
                {K::path, {1, 0, 0}}, {K::pattern, {1, 0}}, {K::definitions, {1}}, {K::svg, {}}}));
  EXPECT_EQ(visitsOf([&](const auto& v) { tree.traverseTo(zeroViewport, Path{0}, v); }),
            (std::vector<Visit>{{K::svg, {}}, {K::group, {0}}}));
  // The empty path names the root, so both directions visit that one element.
  EXPECT_EQ(visitsOf([&](const auto& v) { tree.traverseTo(zeroViewport, Path{}, v); }),
            (std::vector<Visit>{{K::svg, {}}}));
  EXPECT_EQ(visitsOf([&](const auto& v) { tree.traverseFrom(zeroViewport, Path{}, v); }),
            (std::vector<Visit>{{K::svg, {}}}));

  // The index path of the starting environment acts as a prefix. The pattern is the sixth visit,
  // at {1, 0} within the tree, and is therefore reported as {4, 2, 1, 0}.
  Environment placed = zeroViewport;
  placed.indexPath = {4, 2};
  std::vector<Visit> visits = visitsOf([&](const auto& v) { tree.traverse(placed, v); });
  EXPECT_EQ(visits[5], (Visit{K::pattern, {4, 2, 1, 0}}));
}

TEST(ElementTraversalTest, VisitsCarryTheElementAndTheEnvironmentAtItsPath) {
  Element::Group moved;
  moved.transform = Transform::translate(5, 0);
  moved.presentation.edit().fontSize = FontSize::length(Length::user(30));
  moved.elements = ElementList{path("M0 0"), group({text("deep")})};
  Element::SVG root;
  root.width = Length::user(300);
  root.height = Length::user(200);
  root.elements = ElementList{Element(moved), image()};
  const Element tree = root;

  Environment placed = zeroViewport;
  placed.indexPath = {7};
  std::size_t visits = 0;
  tree.traverse(placed, [&](const Element& element, const Environment& environment) {
    // Dropping the leading 7 that came from the starting environment gives a path relative to the
    // tree, which the element and environment lookups expect.
    const IndexPath relative(environment.indexPath.begin() + 1, environment.indexPath.end());
    EXPECT_EQ(element, tree.element(relative));
    EXPECT_EQ(environment, tree.environment(placed, relative));
    ++visits;
  });
  // Without this count the checks inside the visitor would also pass if it were never called.
  EXPECT_EQ(visits, tree.indexPaths().size());

  // A path ending at a container visits it whole, none of its children.
  tree.traverseTo(zeroViewport, Path{0}, [&](const Element& element, const Environment&) {
    if (element.kind() == K::group) {
      EXPECT_EQ(element.subElements().size(), 2u);
    }
  });
  // The path leads through the moved group and the inner group to the text. The font size of 30
  // and the translation come from the moved group, and the 300 by 200 viewport from the root, so
  // each must be handed down through the levels between.
  const Environment deep = tree.environment(zeroViewport, Path{0, 1, 0});
  EXPECT_EQ(deep.presentation.fontSize, 30);
  EXPECT_EQ(deep.userSpaceTransform, Transform::translate(5, 0));
  EXPECT_EQ(deep.viewport, (Environment::Viewport{0, 0, 300, 200}));
  // The environment of the svg element already contains the viewport it sets up itself, not the
  // zero one it was given.
  EXPECT_EQ(tree.environment(zeroViewport, Path{}).viewport,
            (Environment::Viewport{0, 0, 300, 200}));
}

// The third of eight visits throws. The exception must reach the caller unchanged, and the count
// shows that no element is visited afterwards.
TEST(ElementTraversalTest, AFailingVisitorStopsTheWalk) {
  const Element tree = eightElementTree();
  int calls = 0;
  EXPECT_THROW(tree.traverse(zeroViewport,
                             [&](const Element&, const Environment&) {
                               if (++calls == 3) throw std::runtime_error("stop");
                             }),
               std::runtime_error);
  EXPECT_EQ(calls, 3);
}

TEST(ElementTraversalTest, ReducersRunBottomUpOnceEach) {
  const Element tree = eightElementTree();
  std::vector<std::string> calls;
  // Makes a reducer that logs its name with the number of child results and returns one plus their
  // sum, which makes the result at the root the number of elements.
  auto container = [&](const char* name) {
    return [&calls, name](const auto&, const Environment&, std::vector<int> children) {
      calls.push_back(std::string(name) + "(" + std::to_string(children.size()) + ")");
      int sum = 1;
      for (const int child : children) sum += child;
      return sum;
    };
  };
  auto leaf = [&](const char* name) {
    return [&calls, name](const auto&, const Environment&) {
      calls.push_back(name);
      return 1;
    };
  };
  // Traced upwards, the group gives 1+1+1 = 3, the pattern 1+1 = 2, the definitions 1+2 = 3 and
  // the image 1, so the root gives 1+3+3+1 = 8.
  const int count =
      tree.reduce<int>(zeroViewport, container("svg"), container("g"), container("defs"),
                       container("pattern"), leaf("path"), leaf("text"), leaf("image"));
  EXPECT_EQ(count, 8);
  EXPECT_EQ(calls, (std::vector<std::string>{"path", "text", "g(2)", "path", "pattern(1)",
                                             "defs(1)", "image", "svg(3)"}));

  // Along a path, containers get the next result, or none where the path ends.
  std::vector<std::string> along;
  // The optional result is unset where the path ends and holds the value from one level below
  // otherwise. The log marks these cases with - and +.
  auto next = [&](const char* name) {
    return [&along, name](const auto&, const Environment&, std::optional<int> result) {
      along.push_back(std::string(name) + (result ? "+" : "-"));
      return result.value_or(0) + 1;
    };
  };
  // The path stops at the pattern, which returns 1; the definitions make that 2 and the root 3.
  // The path element inside the pattern is not reduced, since the walk does not go beyond the end
  // of the path.
  EXPECT_EQ(tree.reduce<int>(zeroViewport, Path{1, 0}, next("svg"), next("g"), next("defs"),
                             next("pattern"), leaf("path"), leaf("text"), leaf("image")),
            3);
  EXPECT_EQ(along, (std::vector<std::string>{"pattern-", "defs+", "svg+"}));
  along.clear();
  group().reduce<int>(zeroViewport, Path{}, next("svg"), next("g"), next("defs"), next("pattern"),
                      leaf("path"), leaf("text"), leaf("image"));
  EXPECT_EQ(along, (std::vector<std::string>{"g-"}));
}

// Percentages refer to the 400 by 100 viewport of the root. The tile starts at 10% of 400 = 40 and
// is 50% of 400 = 200 wide, with a height of 20 in user units. With alignment none, its 10 by 10
// view box is stretched separately on each axis, by 200/10 = 20 and 20/10 = 2, which gives the
// matrix (20, 0, 0, 2, 40, 0). The nested svg measures 25% of 400 = 100 by 50% of 100 = 50.
TEST(ElementTraversalTest, ViewportsOfSVGAndPatternElementsResolveInTheirParent) {
  Element::Pattern tile;
  tile.x = Length::relative(10, Length::RelativeUnit::percent);
  tile.width = Length::relative(50, Length::RelativeUnit::percent);
  tile.height = Length::user(20);
  tile.viewBox = ViewBox{0, 0, 10, 10};
  tile.preserveAspectRatio = {ViewBoxMapping::Alignment::none, ViewBoxMapping::Mode::meet};
  tile.patternTransform = Transform::rotate(45);
  Element::SVG nested;
  nested.width = Length::relative(25, Length::RelativeUnit::percent);
  nested.height = Length::relative(50, Length::RelativeUnit::percent);
  Element::SVG root;
  root.width = Length::user(400);
  root.height = Length::user(100);
  root.elements = ElementList{definitions({Element(tile)}), Element(nested)};
  const Element tree = root;

  const Environment tileEnvironment = tree.environment(zeroViewport, Path{0, 0});
  EXPECT_EQ(tileEnvironment.viewport, (Environment::Viewport{40, 0, 200, 20}));
  EXPECT_EQ(tileEnvironment.viewportTransform.asMatrix(), (Transform::Matrix{20, 0, 0, 2, 40, 0}));
  EXPECT_TRUE(tileEnvironment.userSpaceTransform.isIdentity());  // no patternTransform
  EXPECT_EQ(tree.environment(zeroViewport, Path{1}).viewport,
            (Environment::Viewport{0, 0, 100, 50}));

  // The image adds its own id and scaling, while the fill and the tool reach it from the
  // surrounding svg element. Having no presentation attributes of its own does not stop
  // inheritance.
  Element::Image picture;
  picture.core.id = UnicodeText("pic");
  picture.transform = Transform::scale(3);
  Element::SVG withImage;
  withImage.presentation.edit().fill = Paint::none();
  withImage.tool = Tool::pen;
  withImage.elements = ElementList{Element(picture)};
  const Environment imageEnvironment = Element(withImage).environment(zeroViewport, Path{0});
  EXPECT_EQ(imageEnvironment.core.id, UnicodeText("pic"));
  EXPECT_EQ(imageEnvironment.userSpaceTransform, Transform::scale(3));
  EXPECT_EQ(imageEnvironment.presentation.fill, Paint::none());
  EXPECT_EQ(imageEnvironment.tool, Tool::pen);
}

TEST(ElementTraversalTest, LookupByIdFindsTheFirstMatchInDocumentOrder) {
  const Element tree =
      svg({group({path("", "twin"), path("", "twin")}, "outer"),
           definitions({pattern({path("", "hidden")})}), path("", ""), path("", "caf\u00e9")});
  struct Case {
    const char* id;
    // Unset means that nothing matched. It must stay distinct from an empty index path, which
    // means that the root itself matched.
    std::optional<IndexPath> expected;
  };
  // Both twins share an id and the earlier one wins. Elements inside definitions are searched too,
  // letter case matters, and the decomposed spelling finds the precomposed id.
  const Case cases[] = {
      {"twin", IndexPath{0, 0}}, {"outer", IndexPath{0}},      {"hidden", IndexPath{1, 0, 0}},
      {"", IndexPath{2}},        {"cafe\u0301", IndexPath{3}}, {"TWIN", std::nullopt},
      {"missing", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(tree.indexPathToElement(c.id), c.expected) << c.id;
  // Root and child share the id here; the root comes first in document order, so the answer is the
  // empty path.
  EXPECT_EQ(group({path("", "g")}, "g").indexPathToElement("g"), IndexPath{});
  EXPECT_EQ(svg({path("a")}).indexPathToElement(""), std::nullopt);
  // A search started at a subtree answers relative to that subtree: {0}, not the {0, 0} found from
  // the root.
  EXPECT_EQ(tree.element(Path{0}).indexPathToElement("twin"), (IndexPath{0}));
}

TEST(ElementTraversalTest, PathsOutsideTheTreeAreRefusedBeforeAnyVisit) {
  const Element tree = eightElementTree();
  struct Case {
    Path path;
    const char* message;
  };
  // The message names the index that failed and the element it was applied to, not the whole path.
  // The root has three sub-elements, so 0 to 2 are valid; indices are signed, which makes the
  // lower bound need its own check.
  const Case cases[] = {
      // clang-format off
      {{0, 0, 1}, "Reduce index path indexed element 1 of non-container path element <path id=\"p00\">"},
      {{0, 1, 0}, "Reduce index path indexed element 0 of non-container text element <text>"},
      {{2, 0}, "Reduce index path indexed element 0 of non-container image element <image>"},
      {{3}, "Reduce index path indexed element 3 of svg element <svg> with 3 sub-elements"},
      {{-1}, "Reduce index path indexed element -1 of svg element <svg> with 3 sub-elements"},
      // clang-format on
  };
  for (const Case& c : cases) {
    int visits = 0;
    try {
      tree.traverseTo(zeroViewport, c.path, [&](const Element&, const Environment&) { ++visits; });
      // Reached only if the walk did not throw; without it a wrongly accepted path could go
      // unnoticed here.
      ADD_FAILURE() << c.message;
    } catch (const PreconditionError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    // A count of zero shows that the whole path is checked up front. Checking while descending
    // would already have visited the root.
    EXPECT_EQ(visits, 0);
    EXPECT_THROW(tree.environment(zeroViewport, c.path), PreconditionError);
    EXPECT_THROW(tree.traverseFrom(zeroViewport, c.path, [](const Element&, const Environment&) {}),
                 PreconditionError);
  }
}

}  // namespace
}  // namespace bvx::svg
