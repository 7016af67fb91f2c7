// Element trees as values: kinds, equality and hashing field by field (texts by
// canonical equivalence, transforms by matrix), independent copies, and the core and
// presentation attribute lists.
#include <gtest/gtest.h>

#include <cmath>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/Element.h"
#include "ElementTestSupport.h"

namespace bvx::svg {
namespace {

using namespace test;

// Builds small trees with the helpers from the test support header and compares them through `==`,
// the hash and the attribute lists. Wherever two differently built values must be equal, their
// hashes are checked as well, since a hashed container would lose entries if the two disagreed.
// Later tests leave the trees and work on the attribute groups alone, whose lists have a fixed
// length and order so that a position identifies an attribute. The constant below is a
// compile-time probe telling whether a payload type has a presentation member.
template <class Payload>
constexpr bool hasPresentation = requires(Payload payload) {
  payload.presentation;
};

// The same single child under a group and under definitions gives unequal elements, so the kind
// takes part in the comparison and not just the content.
TEST(ElementTest, KindsOrderAndChildrenDecideEquality) {
  EXPECT_NE(group({path("M0 0")}), definitions({path("M0 0")}));
  EXPECT_EQ(group({path("a"), path("b")}), group({path("a"), path("b")}));
  EXPECT_NE(group({path("a"), path("b")}), group({path("b"), path("a")}));
  EXPECT_EQ(Hash()(group({path("a"), path("b")})), Hash()(group({path("a"), path("b")})));
  EXPECT_EQ(svg().kind(), Element::Kind::svg);
  EXPECT_EQ(image().kind(), Element::Kind::image);
  EXPECT_TRUE(pattern().isContainer());
  EXPECT_FALSE(text("").isContainer());
}

// A field that was set differs from one left unset, even when it is set to zeros. The hash check
// at the end asks for more than equality needs: it fails if hashing skips whether the view box is
// present.
TEST(ElementTest, AbsentAndEmptyDiffer) {
  Element::Path unlabelled;
  Element::Path emptyLabel;
  emptyLabel.label = UnicodeText("");
  EXPECT_NE(Element(unlabelled), Element(emptyLabel));
  Element::SVG withoutViewBox;
  Element::SVG zeroViewBox;
  zeroViewBox.viewBox = ViewBox{0, 0, 0, 0};
  EXPECT_NE(Element(withoutViewBox), Element(zeroViewBox));
  EXPECT_NE(Hash()(Element(withoutViewBox)), Hash()(Element(zeroViewBox)));
}

// Translating by (10, 0) gives the matrix (1, 0, 0, 1, 10, 0), so both groups hold one transform
// although they were built by different calls. The two labels differ in code points, one accented
// letter against a plain letter plus a combining accent. Hashing raw code points would therefore
// break the rule that equal values hash alike.
TEST(ElementTest, TransformsCompareByMatrixAndTextsByCanonicalEquivalence) {
  Element::Group translated;
  translated.transform = Transform::translate(10, 0);
  Element::Group matrix;
  matrix.transform = Transform::matrix(1, 0, 0, 1, 10, 0);
  EXPECT_EQ(Element(translated), Element(matrix));
  EXPECT_EQ(Hash()(Element(translated)), Hash()(Element(matrix)));

  const Element precomposed = path("", "caf\u00e9");
  const Element decomposed = path("", "cafe\u0301");
  EXPECT_EQ(precomposed, decomposed);
  EXPECT_EQ(Hash()(precomposed), Hash()(decomposed));
}

// A negative width is kept as given: constructing an element neither rejects nor clamps it.
TEST(ElementTest, InitialisersStoreWhatTheyAreGiven) {
  Element::SVG root;
  root.width = Length::user(-5);
  EXPECT_EQ(Element(root).as<Element::SVG>()->width, Length::user(-5));
  // An image has no presentation attributes at all.
  static_assert(!hasPresentation<Element::Image> && hasPresentation<Element::Path>);
  const Element empty = Element::Image{};
  EXPECT_EQ(empty.as<Element::Image>()->href, IRI::local(""));
  // Asking for a payload of another kind gives a null pointer instead of throwing, so the result
  // needs a check unless the kind is already known.
  EXPECT_EQ(empty.as<Element::Path>(), nullptr);
}

TEST(ElementTest, CopiesAreIndependent) {
  const Element source = group({path("a"), group({path("b")})});
  Element copy = source;
  // The edit goes through the copy at {1, 0}. The insertion at {0} then moves the inner group from
  // 1 to 2, which is why the changed path is looked up at {2, 0} below.
  copy.mutableElement(std::vector<int>{1, 0}).as<Element::Path>()->d = "changed";
  copy.insert(path("new"), std::vector<int>{0});
  EXPECT_EQ(source, group({path("a"), group({path("b")})}));
  EXPECT_EQ(copy.element(std::vector<int>{2, 0}), path("changed"));
}

TEST(AttributeGroupsTest, ListsKeepEveryPairInOrder) {
  const AttributeList core = CoreAttributes{}.attributes();
  ASSERT_EQ(core.size(), 2u);
  EXPECT_EQ(core[0], (AttributePair{"id", std::nullopt}));
  EXPECT_EQ(core[1], (AttributePair{"xml:lang", std::nullopt}));

  PresentationAttributes presentation;
  const AttributeList none = presentation.attributes();
  // The size has to be asserted, not just expected, because the loop further down indexes thirteen
  // entries without a bounds check.
  ASSERT_EQ(none.size(), 13u);
  for (const AttributePair& pair : none) EXPECT_FALSE(pair.value) << pair.key;
  // Setting one field fills in its value only; the list keeps its length and the other pairs stay
  // in place.
  presentation.fontSize = FontSize::absolute(FontSize::Absolute::medium);
  const AttributeList sizeOnly = presentation.attributes();
  ASSERT_EQ(sizeOnly.size(), 13u);
  EXPECT_EQ(sizeOnly.back(), (AttributePair{"font-size", "medium"}));

  const char* keys[] = {"visibility",   "color",        "stroke",       "stroke-opacity",
                        "stroke-width", "fill",         "fill-opacity", "font-family",
                        "font-style",   "font-variant", "font-weight",  "font-stretch",
                        "font-size"};
  for (std::size_t index = 0; index < 13; ++index) EXPECT_EQ(sizeOnly[index].key, keys[index]);
  EXPECT_EQ(PresentationAttributes::fontStretchName, "font-stretch");
  EXPECT_EQ(CoreAttributes::languageName, "xml:lang");
}

TEST(AttributeGroupsTest, ValueTexts) {
  CoreAttributes core;
  core.id = UnicodeText("");
  EXPECT_EQ(core.attributes()[0], (AttributePair{"id", ""}));
  EXPECT_NE(core, CoreAttributes{});

  PresentationAttributes p;
  p.visibility = Visibility::hidden;
  p.color = Color::rgb(1, 2, 3);
  p.stroke = Paint::currentColor();
  p.strokeOpacity = 1;
  p.strokeWidth = Length::absolute(2, Length::AbsoluteUnit::millimeters);
  p.fill = Paint::pattern("p1");
  p.fillOpacity = -0.5;
  p.fontFamily = std::vector<FontFamily>{FontFamily::named("My Font"),
                                         FontFamily::generic(FontFamily::Generic::sansSerif)};
  p.fontStyle = FontStyle::oblique;
  p.fontVariant = FontVariant::smallCaps;
  p.fontWeight = FontWeight::w700;
  p.fontStretch = FontStretch::semiExpanded;
  p.fontSize = FontSize::length(Length::relative(120, Length::RelativeUnit::percent));
  // Expected texts stand in list order, not in the order of any text syntax. Whole numbers are
  // written with a decimal part, so 1 becomes 1.0, and font families are joined by a comma without
  // a space.
  const char* values[] = {"hidden",  "rgb(1,2,3)", "currentColor", "1.0",
                          "2.0mm",   "url(#p1)",   "-0.5",         "My Font,sans-serif",
                          "oblique", "small-caps", "700",          "semi-expanded",
                          "120.0%"};
  const AttributeList list = p.attributes();
  for (std::size_t index = 0; index < 13; ++index) EXPECT_EQ(list[index].value, values[index]);

  // An opacity above 1 is written unclamped, just as -0.5 was above. Index 3 is stroke-opacity.
  p.strokeOpacity = 2.5;
  EXPECT_EQ(p.attributes()[3].value, "2.5");
  // A list that is set but has no entries still counts as a value, so it differs from the unset
  // default. Index 7 is font-family.
  PresentationAttributes emptyFamilies;
  emptyFamilies.fontFamily = std::vector<FontFamily>{};
  EXPECT_EQ(emptyFamilies.attributes()[7].value, "");
  EXPECT_NE(emptyFamilies, PresentationAttributes{});
}

// The keyword red and rgb(255, 0, 0) name one colour but remain different values. Floating-point
// rules show through: 0.0 equals -0.0, so both must hash alike although their bits differ, and a
// NaN makes a group unequal even to itself. An equality shortcut that compares addresses first
// would break that last check.
TEST(AttributeGroupsTest, EqualityComparesValuesWithoutConversion) {
  PresentationAttributes red;
  red.color = Color::keyword(Color::Keyword::red);
  PresentationAttributes rgbRed;
  rgbRed.color = Color::rgb(255, 0, 0);
  EXPECT_NE(red, rgbRed);
  PresentationAttributes zero;
  zero.fillOpacity = 0.0;
  PresentationAttributes negativeZero;
  negativeZero.fillOpacity = -0.0;
  EXPECT_EQ(zero, negativeZero);
  EXPECT_EQ(Hash()(zero), Hash()(negativeZero));
  PresentationAttributes notANumber;
  notANumber.strokeOpacity = std::nan("");
  EXPECT_NE(notANumber, notANumber);
}

}  // namespace
}  // namespace bvx::svg
