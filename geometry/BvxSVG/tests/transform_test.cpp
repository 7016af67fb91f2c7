// SVG transforms: the function and list grammars, matrices, composition, equality by
// matrix and the written texts.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/SVGTransformAttribute.h"

namespace bvx::svg {
namespace {

using Matrix = Transform::Matrix;

// Empty when the list as a whole is unreadable; otherwise the list has already been reduced to one
// transform, whose six numbers are compared.
std::optional<Matrix> matrixOfList(const char* text) {
  const auto transform = Transform::from(std::string_view(text));
  if (!transform) return std::nullopt;
  return transform->asMatrix();
}

TEST(TransformTest, ListsReadIntoOneMatrixAppliedLastFunctionFirst) {
  struct Case {
    const char* text;
    std::optional<Matrix> expected;
  };
  // Matrix entries stand in the order a, b, c, d, e, f. The rightmost function acts first:
  // "translate(10) scale(2)" takes x to 2x + 10, so e is 10, while "scale(2) translate(10)" takes
  // it to 2(x + 10), so e is 20. Trailing text that forms no complete function is dropped and the
  // functions before it stay, but a closed function with a bad argument voids the whole list, as
  // does junk before the first name.
  const Case cases[] = {
      {"translate(10,20)", Matrix{1, 0, 0, 1, 10, 20}},
      {"translate(10) scale(2)", Matrix{2, 0, 0, 2, 10, 0}},
      {"scale(2) translate(10)", Matrix{2, 0, 0, 2, 20, 0}},
      {" ,translate (5 , 6),, scale(2)", Matrix{2, 0, 0, 2, 5, 6}},
      {"matrix(1 2 3 4 5 6)", Matrix{1, 2, 3, 4, 5, 6}},
      {"scale(2,3)", Matrix{2, 0, 0, 3, 0, 0}},
      {"translate(1) foo", Matrix{1, 0, 0, 1, 1, 0}},
      {"translate(1) scale(2", Matrix{1, 0, 0, 1, 1, 0}},
      {"translate(\t1\n,\u00a02)", Matrix{1, 0, 0, 1, 1, 2}},
      {"Translate(1)", std::nullopt},
      {"translate(1,2,3)", std::nullopt},
      {"rotate(30 1)", std::nullopt},
      {"skewX()", std::nullopt},
      {"scale(1,x)", std::nullopt},
      {"translate(1) scale(1,x)", std::nullopt},
      {"x translate(1)", std::nullopt},
      {"translate 1", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matrixOfList(c.text), c.expected) << c.text;
  }
  // A single function's name is not trimmed; a list's is.
  EXPECT_EQ(Transform::read("translate (1)"), std::nullopt);
  // The list form accepts the blank before the parenthesis that read() has just refused.
  EXPECT_EQ(Transform::list("translate (1)")->size(), 1u);
  // Reading one function ends at its closing parenthesis, so what follows is ignored.
  EXPECT_EQ(Transform::read("translate(1)junk"), Transform::translate(1));
  // An empty list is the identity, whereas an absent list on the next line stays absent. Empty
  // text counts as unreadable, as the last case above shows.
  EXPECT_EQ(Transform::from(std::vector<Transform>{}), Transform::identity());
  EXPECT_EQ(Transform::from(std::optional<std::vector<Transform>>()), std::nullopt);
}

TEST(TransformTest, MatricesOfTheFunctions) {
  const Matrix rotated = Transform::rotate(90).asMatrix();
  // The comparison is exact, so the expected value repeats the conversion in the same order:
  // degrees times pi, then divided by 180. Another order could differ in the last bit.
  EXPECT_EQ(rotated.a, std::cos(90 * 3.141592653589793 / 180));  // about 6.1e-17, not 0
  EXPECT_NE(rotated.a, 0);
  EXPECT_EQ(rotated.b, 1);
  const Matrix aboutCentre = Transform::from(std::string_view("rotate(90 10 20)"))->asMatrix();
  // The origin lies at (-10, -20) from the centre; a quarter turn takes that to (20, -10), and
  // adding the centre back gives (30, 10). The tolerance is needed because the cosine of 90
  // degrees is not exactly 0.
  EXPECT_NEAR(aboutCentre.e, 30, 1e-12);
  EXPECT_NEAR(aboutCentre.f, 10, 1e-12);
  // With one coordinate of the centre absent the rotation is about the origin.
  EXPECT_EQ(Transform::rotate(30, 5, std::nullopt), Transform::rotate(30));
  EXPECT_EQ(Transform::rotate(30, 5, std::nullopt).description(), "rotate(30.0)");
  EXPECT_EQ(Transform::skewX(45).asMatrix().c, std::tan(45 * 3.141592653589793 / 180));
  EXPECT_EQ(Transform::skewY(45).asMatrix().b, std::tan(45 * 3.141592653589793 / 180));
  // A single factor scales both axes.
  EXPECT_EQ(Transform::scale(3).asMatrix(), (Matrix{3, 0, 0, 3, 0, 0}));
}

TEST(TransformTest, ConcatenationAppliesTheReceiverFirst) {
  // The move comes first, so x becomes 2(x + 1) = 2x + 2 and e is 2. In the reverse order below, x
  // becomes 2x + 1 and e is 1.
  const Transform moveThenDouble = Transform::translate(1, 0).concatenating(Transform::scale(2));
  EXPECT_EQ(moveThenDouble.asMatrix(), (Matrix{2, 0, 0, 2, 2, 0}));
  // The result holds a plain matrix and no longer the two functions it came from.
  EXPECT_TRUE(std::holds_alternative<Matrix>(moveThenDouble.function()));
  const Transform doubleThenMove = Transform::scale(2).concatenating(Transform::translate(1, 0));
  EXPECT_EQ(doubleThenMove.asMatrix(), (Matrix{2, 0, 0, 2, 1, 0}));
}

TEST(TransformTest, EqualityAndHashingFollowTheMatrix) {
  EXPECT_EQ(Transform::translate(5), Transform::translate(5, 0));
  EXPECT_EQ(Transform::translate(5), Transform::matrix(1, 0, 0, 1, 5, 0));
  // Equal transforms must hash alike even when built from different functions, or hashed
  // containers would miss them.
  EXPECT_EQ(Hash()(Transform::translate(5)), Hash()(Transform::matrix(1, 0, 0, 1, 5, 0)));
  // -0.0 equals 0.0 although their bits differ, so a hash taken over the raw bits would break the
  // check that follows.
  EXPECT_EQ(Transform::matrix(1, 0, 0, 1, -0.0, 0), Transform::identity());
  EXPECT_EQ(Hash()(Transform::matrix(1, 0, 0, 1, -0.0, 0)), Hash()(Transform::identity()));
  // NaN differs from itself, so two transforms built alike are still unequal once an entry is NaN.
  EXPECT_NE(Transform::matrix(1, 0, 0, 1, std::nan(""), 0),
            Transform::matrix(1, 0, 0, 1, std::nan(""), 0));
  for (const Transform& identity :
       {Transform::identity(), Transform::translate(0, 0), Transform::scale(1),
        Transform::rotate(0), Transform::matrix(1, 0, 0, 1, 0, 0)}) {
    EXPECT_TRUE(identity.isIdentity()) << identity.description();
  }
  EXPECT_FALSE(Transform::matrix(1, 0, 0, 1, std::nan(""), 0).isIdentity());
}

TEST(TransformTest, WritesOneFunctionInNumberText) {
  struct Case {
    Transform transform;
    const char* text;
  };
  // translate(10) and translate(10, 0) are equal but written differently: an omitted argument
  // stays omitted. A transform read from a list is written as a matrix, even when the list held
  // one function.
  const Case cases[] = {
      {Transform::identity(), "translate(0,0)"},
      {*Transform::from(std::string_view("translate(10,20)")), "matrix(1.0,0.0,0.0,1.0,10.0,20.0)"},
      {Transform::translate(10), "translate(10.0)"},
      {Transform::translate(10, 0), "translate(10.0,0.0)"},
      {Transform::scale(2, 0.5), "scale(2.0,0.5)"},
      {Transform::rotate(45, 1, 2), "rotate(45.0,1.0,2.0)"},
      {Transform::skewX(-3), "skewX(-3.0)"},
      {Transform::skewY(1e-05), "skewY(1e-05)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.transform.description(), c.text);
    // The way back is compared by matrix, so the function kind may change: "translate(10.0)"
    // returns as an equal transform that would itself be written as a matrix.
    EXPECT_EQ(Transform::from(std::string_view(c.text)), c.transform) << c.text;
  }
  // The comma between functions is one of the separators the list reader skips.
  EXPECT_EQ(Transform::listDescription({Transform::translate(1), Transform::scale(2)}),
            "translate(1.0),scale(2.0)");
  // This text does not read back, since an empty text is no list.
  EXPECT_EQ(Transform::listDescription({}), "");
}

}  // namespace
}  // namespace bvx::svg
