// Traversal environments: the initial value, the update step (index path, viewports and
// their view box fitting, clips, transforms, presentation inheritance and resolution,
// core, tool) and the length conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/ElementEnvironment.h"

namespace bvx::svg {
namespace {

using Environment = Element::Environment;
using Viewport = Environment::Viewport;
using Alignment = ViewBoxMapping::Alignment;
using Mode = ViewBoxMapping::Mode;

// The parent for most tests below. It is constant, so a test that needs a different parent changes
// a copy.
const Environment initial = Environment::withViewport(Viewport::zero);

// One update step for an element that adds no index, viewport, view box or transform, so
// differences from the parent come from the core attributes, the presentation, the tool or the
// step itself.
Environment update(const Environment& parent, const PresentationAttributes* presentation,
                   const CoreAttributes* core = nullptr, std::optional<Tool> tool = std::nullopt) {
  return parent.updated({}, std::nullopt, std::nullopt, ViewBoxMapping{}, Transform::identity(),
                        core, presentation, tool);
}

// The counterpart of update for geometry: it sets a viewport with its fitting and transform and
// passes no core attributes, presentation or tool.
Environment withNewViewport(const Viewport& viewport, std::optional<ViewBox> viewBox = std::nullopt,
                            ViewBoxMapping mapping = {},
                            const Transform& transform = Transform::identity(),
                            const Environment& parent = initial) {
  return parent.updated({}, viewport, viewBox, mapping, transform, nullptr, nullptr, std::nullopt);
}

TEST(ElementEnvironmentTest, InitialEnvironment) {
  EXPECT_TRUE(initial.indexPath.empty());
  EXPECT_FALSE(initial.core.id);
  EXPECT_EQ(initial.core.language, UnicodeText("en"));
  const Environment::Presentation& p = initial.presentation;
  EXPECT_EQ(p.visibility, Visibility::visible);
  EXPECT_EQ(p.color, Color::keyword(Color::Keyword::black));
  EXPECT_EQ(p.stroke, Paint::none());
  EXPECT_EQ(p.fill, Paint::color(Color::keyword(Color::Keyword::black)));
  EXPECT_EQ(p.strokeOpacity, 1.0);
  EXPECT_EQ(p.fillOpacity, 1.0);
  EXPECT_EQ(p.strokeWidth, 1.0);
  // Tests below that keep this default count on 16: they expect 2em to be 32 and 1ex to be 8.
  EXPECT_EQ(p.fontSize, 16.0);
  EXPECT_EQ(p.fontFamily, std::vector<FontFamily>{FontFamily::generic(FontFamily::Generic::serif)});
  EXPECT_EQ(p.fontWeight, FontWeight::normal);
  EXPECT_EQ(initial.clip.d, UnicodeText(""));
  EXPECT_TRUE(initial.viewportTransform.isIdentity());
  EXPECT_TRUE(initial.userSpaceTransform.isIdentity());
  EXPECT_EQ(initial.tool, Tool::dragKnife);
  EXPECT_EQ(initial.viewport, Viewport::zero);
}

TEST(ElementEnvironmentTest, AnUpdateWithNothingKeepsTheParentsValuesButClampsOpacities) {
  Environment parent = initial;
  parent.indexPath = {0, 1};
  parent.core.id = UnicodeText("parent");
  // Written straight into the parent, past the update step, so that an out-of-range value is there
  // to inherit. The child's 1.0 shows that inherited opacities are clamped as well as own ones.
  parent.presentation.strokeOpacity = 1.5;
  parent.userSpaceTransform = Transform::translate(3, 4);
  const Environment child = update(parent, nullptr);
  Environment expected = parent;
  expected.core.id.reset();  // ids are never inherited
  expected.presentation.strokeOpacity = 1.0;
  EXPECT_EQ(child, expected);
  // Equal environments must hash alike, even though the two hold their user space transform in
  // different forms.
  EXPECT_EQ(Hash()(child), Hash()(expected));
  // The step stores the combined transform as a matrix, while expected still holds a translate.
  // That the two compared equal above shows that transforms are compared by what they do, not by
  // how they are written.
  EXPECT_TRUE(std::holds_alternative<Transform::Matrix>(child.userSpaceTransform.function()));

  const int three[] = {3};
  // The given indices are appended to the parent's path: {0, 1} and {3} make {0, 1, 3}.
  // childEnvironment must build the same path from a single index.
  EXPECT_EQ(parent
                .updated(three, std::nullopt, std::nullopt, {}, Transform::identity(), nullptr,
                         nullptr, std::nullopt)
                .indexPath,
            (IndexPath{0, 1, 3}));
  EXPECT_EQ(parent.childEnvironment(3).indexPath, (IndexPath{0, 1, 3}));
}

TEST(ElementEnvironmentTest, ANewViewportWithoutViewBoxTranslatesToItsCorner) {
  const Environment inside =
      withNewViewport({10, 20, 200, 100}, std::nullopt, {}, Transform::scale(2));
  EXPECT_EQ(inside.viewport, (Viewport{10, 20, 200, 100}));
  EXPECT_EQ(inside.viewportTransform, Transform::translate(10, 20));
  // The element's own transform stays in user space and is kept apart from the viewport's
  // translation.
  EXPECT_EQ(inside.userSpaceTransform, Transform::scale(2));
  // The clip is the viewport's rectangle as corner points: 10 + 200 = 210 and 20 + 100 = 120. It
  // is stated in the parent's coordinates, which is why the clip's own transform is the parent's,
  // here the identity.
  EXPECT_EQ(inside.clip.d, UnicodeText("M 10.0,20.0 210.0,20.0 210.0,120.0 10.0,120.0 Z"));
  EXPECT_TRUE(inside.clip.viewportTransform.isIdentity());
  // The order of the operands matters. Scaling by 2 and then moving by (10, 20) takes the point
  // (1, 1) to (12, 22), while moving first takes it to (22, 42).
  EXPECT_EQ(inside.transform(), Transform::scale(2).concatenating(Transform::translate(10, 20)));

  // A nested viewport's clip is carried out by the parent's whole transform and replaces
  // the parent's clip.
  Environment parent = inside;
  // Gives the parent both a viewport and a user space transform, so that the nested checks fail if
  // only one of them is carried over.
  parent.userSpaceTransform = Transform::translate(1, 1);
  const Environment nested =
      withNewViewport({0, 0, 5, 5}, std::nullopt, {}, Transform::identity(), parent);
  EXPECT_EQ(nested.clip.d, UnicodeText("M 0.0,0.0 5.0,0.0 5.0,5.0 0.0,5.0 Z"));
  EXPECT_EQ(nested.clip.viewportTransform, parent.transform());
  // A new viewport starts a fresh user space: what the parent had there has moved into the
  // viewport transform. The nested corner is at 0,0 and adds no translation of its own.
  EXPECT_TRUE(nested.userSpaceTransform.isIdentity());
  EXPECT_EQ(nested.viewportTransform, parent.transform());

  // A view box without a new viewport changes nothing.
  const Environment ignored =
      initial.updated({}, std::nullopt, ViewBox{0, 0, 1, 1}, {Alignment::none, Mode::slice},
                      Transform::identity(), nullptr, nullptr, std::nullopt);
  // Compared with a plain update and not with initial itself, so the only difference under test is
  // the view box with its mapping.
  EXPECT_EQ(ignored, update(initial, nullptr));
}

// Each axis has a ratio of viewport to box, here 200 / 100 = 2 and 100 / 100 = 1. Meet scales both
// axes by the smaller and slice by the larger, and the alignment shares out what is left: meet
// leaves 200 - 100 = 100 in x, so xMid moves by 50; slice overflows by 100 in y, so YMid moves by
// -50. Alignment none scales each axis by its own ratio and ignores the mode.
TEST(ElementEnvironmentTest, ViewBoxesFitTheirViewportByAlignmentAndMode) {
  struct Case {
    ViewBox box;
    Viewport viewport;
    ViewBoxMapping mapping;
    Transform::Matrix expected;
  };
  const ViewBox square{0, 0, 100, 100};
  const Viewport wide{0, 0, 200, 100};
  const Case cases[] = {
      // clang-format off
      {square, wide, {Alignment::xMidYMid, Mode::meet}, {1, 0, 0, 1, 50, 0}},
      {square, wide, {Alignment::xMidYMid, Mode::slice}, {2, 0, 0, 2, 0, -50}},
      {square, wide, {Alignment::xMaxYMax, Mode::meet}, {1, 0, 0, 1, 100, 0}},
      {square, wide, {Alignment::xMinYMin, Mode::slice}, {2, 0, 0, 2, 0, 0}},
      {square, wide, {Alignment::none, Mode::slice}, {2, 0, 0, 1, 0, 0}},
      // Equal aspect ratios: meet takes the height ratio, slice the width ratio.
      {ViewBox{0, 0, 10, 20}, Viewport{0, 0, 30, 60}, {Alignment::xMidYMid, Mode::meet}, {3, 0, 0, 3, 0, 0}},
      // The box's origin and the viewport's corner both move it.
      {ViewBox{10, 10, 100, 100},
       // clang-format on
       Viewport{5, 5, 100, 100},
       {Alignment::xMinYMin, Mode::meet},
       {1, 0, 0, 1, -5, -5}},
  };
  for (const Case& c : cases) {
    // The matrices are compared exactly, without a tolerance; the cases use ratios that doubles
    // hold exactly.
    EXPECT_EQ(withNewViewport(c.viewport, c.box, c.mapping).viewportTransform.asMatrix(),
              c.expected)
        << c.mapping.description();
  }
  // A zero-sized view box gives non-finite entries (inf × 0 makes NaN), not an error.
  const Transform::Matrix degenerate =
      withNewViewport(wide, ViewBox{0, 0, 0, 0}, {Alignment::none, Mode::meet})
          .viewportTransform.asMatrix();
  EXPECT_FALSE(std::isfinite(degenerate.a));
}

TEST(ElementEnvironmentTest, OpacitiesAreClampedAfterInheritance) {
  struct Case {
    double given;
    double resolved;
  };
  // NaN resolves to fully opaque. The comparison would catch a NaN that got through, because NaN
  // is equal to nothing, itself included.
  const Case cases[] = {{1.5, 1.0}, {-0.25, 0.0}, {std::nan(""), 1.0}, {0.5, 0.5}, {1.0, 1.0}};
  for (const Case& c : cases) {
    PresentationAttributes own;
    own.strokeOpacity = c.given;
    own.fillOpacity = c.given;
    const Environment child = update(initial, &own);
    EXPECT_EQ(child.presentation.strokeOpacity, c.resolved) << c.given;
    EXPECT_EQ(child.presentation.fillOpacity, c.resolved) << c.given;
  }
}

TEST(ElementEnvironmentTest, LengthsResolveAgainstTheParent) {
  Environment parent = Environment::withViewport({0, 0, 300, 400});
  PresentationAttributes own;
  own.strokeWidth = Length::relative(10, Length::RelativeUnit::percent);
  // A stroke width has no axis, so its percentage is taken of the normalised diagonal: 10% of 500
  // / sqrt(2), about 35.36. The expected value is an exact double, so rewriting the expression in
  // another order could change its last bit.
  EXPECT_EQ(update(parent, &own).presentation.strokeWidth, 0.1 * 500 / 1.4142135623730951);
  // An em of the stroke width is the parent's font size, whatever the element sets.
  own.strokeWidth = Length::relative(2, Length::RelativeUnit::ems);
  // Set together with the stroke width to show that the two do not affect each other: 2em stays 2
  // × 16 = 32 and does not become 2 × 40 = 80.
  own.fontSize = FontSize::length(Length::user(40));
  const Environment child = update(parent, &own);
  EXPECT_EQ(child.presentation.strokeWidth, 32.0);
  EXPECT_EQ(child.presentation.fontSize, 40.0);

  struct Case {
    const char* size;
    double resolved;
  };
  // The relative sizes are taken from the parent's font size of 16, percentages included: 50% is 8
  // whatever the viewport, "larger" is 16 × 1.2 and an ex is half an em.
  const Case cases[] = {
      {"larger", 19.2}, {"50%", 8.0}, {"medium", 16.0}, {"2em", 32.0}, {"1ex", 8.0}};
  for (const Case& c : cases) {
    PresentationAttributes sized;
    sized.fontSize = FontSize::read(c.size);
    EXPECT_EQ(update(parent, &sized).presentation.fontSize, c.resolved) << c.size;
  }

  parent.presentation.fontSize = 20;
  // The conversion carries the viewport's width and height, the font size and the ex size, here
  // half of 20. The four conversions differ in what a percentage refers to.
  EXPECT_EQ(parent.xLengthConversion(),
            (Length::Conversion{Length::PercentRelative::viewportWidth, 300, 400, 20, 10}));
  EXPECT_EQ(parent.yLengthConversion().percentRelative, Length::PercentRelative::viewportHeight);
  EXPECT_EQ(parent.sizeConversion().percentRelative, Length::PercentRelative::viewportSize);
  EXPECT_EQ(parent.fontSizeConversion().percentRelative, Length::PercentRelative::fontSize);
}

TEST(ElementEnvironmentTest, CoreColourPaintsAndToolFollowOwnElseInherited) {
  Environment parent = initial;
  parent.core.id = UnicodeText("parent");
  parent.core.language = UnicodeText("de");
  parent.presentation.color = Color::keyword(Color::Keyword::red);

  // Core attributes that are present but empty act like absent ones: the id is cleared and the
  // language is inherited.
  const CoreAttributes withoutId;
  const Environment coreWithoutId = update(parent, nullptr, &withoutId);
  EXPECT_FALSE(coreWithoutId.core.id);
  EXPECT_EQ(coreWithoutId.core.language, UnicodeText("de"));
  CoreAttributes own{UnicodeText("own"), UnicodeText("fr")};
  EXPECT_EQ(update(parent, nullptr, &own).core.id, UnicodeText("own"));
  EXPECT_EQ(update(parent, nullptr, &own).core.language, UnicodeText("fr"));

  PresentationAttributes painted;
  painted.stroke = Paint::currentColor();
  painted.fill = Paint::pattern("tile");
  const Environment child = update(parent, &painted);
  // The paint is kept as currentColor and not replaced by the colour in force, so whoever draws
  // must look up presentation.color, here the inherited red.
  EXPECT_EQ(child.presentation.stroke, Paint::currentColor());
  EXPECT_EQ(child.presentation.fill, Paint::pattern("tile"));
  // The colour is inherited like every other presentation value, and replaced when set.
  EXPECT_EQ(child.presentation.color, Color::keyword(Color::Keyword::red));
  painted.color = Color::rgb(0, 0, 255);
  EXPECT_EQ(update(parent, &painted).presentation.color, Color::rgb(0, 0, 255));

  // Without a tool of its own the element keeps the parent's, which comes from the initial
  // environment.
  EXPECT_EQ(update(parent, nullptr).tool, Tool::dragKnife);
  EXPECT_EQ(update(parent, nullptr, nullptr, Tool::engraver).tool, Tool::engraver);
}

}  // namespace
}  // namespace bvx::svg
