// Geometry values whose behaviour differs by build: the matrix array layout, product and
// scale (the device bridge keeps the SVG layout), the bridge's vector helpers, and the
// renderer's integer size with its JSON and 8-byte forms.
#include "BuiltFamily.h"
#include "util/GeometryValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "util/CommonError.h"
#include "util/UtilBuild.h"

#if defined(BRIVEX_UTIL_RENDERER)
#include <json/value.h>
#endif

namespace {

using util_test::kBridge;

// Checks the geometry behaviour that depends on the build family. Where both families share a
// member, kBridge picks the expected value at run time; members tested in one family alone sit
// behind preprocessor guards. ThenSvg composes mappings without using operator*, which gives the
// inverse test a yardstick that holds in both families. The size tests cover construction, then
// the byte and JSON forms, where a failed read must leave the object as it was.
void ExpectVariantMatrix(const _MATRIXDOUBLE& m, _MATRIXDOUBLE expected, double tolerance = 0.0) {
  EXPECT_NEAR(m.a, expected.a, tolerance);
  EXPECT_NEAR(m.b, expected.b, tolerance);
  EXPECT_NEAR(m.c, expected.c, tolerance);
  EXPECT_NEAR(m.d, expected.d, tolerance);
  EXPECT_NEAR(m.e, expected.e, tolerance);
  EXPECT_NEAR(m.f, expected.f, tolerance);
}

// The composition "first, then second" of two point mappings, in the SVG layout that
// ApplyTransform uses in every build.
_MATRIXDOUBLE ThenSvg(const _MATRIXDOUBLE& first, const _MATRIXDOUBLE& second) {
  // Found by putting first's output into second. The offset of first passes through second's a to
  // d before second's own offset is added: moving by (5,7) and then doubling gives an offset of
  // (10,14).
  return {second.a * first.a + second.c * first.b,
          second.b * first.a + second.d * first.b,
          second.a * first.c + second.c * first.d,
          second.b * first.c + second.d * first.d,
          second.a * first.e + second.c * first.f + second.e,
          second.b * first.e + second.d * first.f + second.f};
}

TEST(GeometryMatrixVariants, ArrayLayout) {
  const _MATRIXDOUBLE m(1, 2, 3, 4, 5, 6);
  // The bridge stores the pairs (a,b), (c,d), (e,f), each closed by its constant 0, 0 or 1;
  // otherwise the six values come first and 0, 0, 1 last. The array does not say which layout it
  // has, so toArray and fromArray must change together.
  const SquareArray expected =
      kBridge ? SquareArray{1, 2, 0, 3, 4, 0, 5, 6, 1} : SquareArray{1, 2, 3, 4, 5, 6, 0, 0, 1};
  EXPECT_EQ(_MATRIXDOUBLE::toArray(m), expected);
  EXPECT_TRUE(_MATRIXDOUBLE::fromArray(expected) == m);
}

TEST(GeometryMatrixVariants, Product) {
  const _MATRIXDOUBLE first(1, 2, 3, 4, 5, 6);
  const _MATRIXDOUBLE second(7, 8, 9, 10, 11, 12);
  const _MATRIXDOUBLE product = first * second;
  if (kBridge) {
    // For example a = 1·7 + 3·8 = 31 and e = 1·11 + 3·12 + 5 = 52.
    ExpectVariantMatrix(product, {31, 46, 39, 58, 52, 76});
    // The product maps a point by second, then first.
    const _POINTDOUBLE p{2, -3};
    // Both routes take (2,-3) to (-3,-6). All steps are small whole numbers, so exact comparison
    // holds.
    const _POINTDOUBLE viaProduct = p.ApplyTransform(product);
    const _POINTDOUBLE viaBoth = p.ApplyTransform(second).ApplyTransform(first);
    EXPECT_EQ(viaProduct.x, viaBoth.x);
    EXPECT_EQ(viaProduct.y, viaBoth.y);
  } else {
    // For example a = 1·7 + 2·10 = 27 and c = 1·9 + 2·12 + 3 = 36. This differs from composing the
    // two mappings as ApplyTransform reads them, so the point check is made for the bridge alone.
    ExpectVariantMatrix(product, {27, 30, 36, 78, 87, 102});  // rows [a b c; d e f] multiplied
  }
}

TEST(GeometryMatrixVariants, Scale) {
  struct Case {
    _MATRIXDOUBLE start;
    double sx, sy;
    _MATRIXDOUBLE plugin;
    _MATRIXDOUBLE bridge;
  };
  // The families differ only in b and c. The plugin multiplies b by sx and c by sy, the bridge b
  // by sy and c by sx; with factors 1 and 3, b and c of 2 and 3 become 2 and 9 or 6 and 3. Rows
  // where both are zero therefore agree.
  const Case cases[] = {
      {{}, 2, 1, {2, 0, 0, 1, 0, 0}, {2, 0, 0, 1, 0, 0}},
      {{1, 0, 0, 1, 5, 7}, 2, 1, {2, 0, 0, 1, 10, 7}, {2, 0, 0, 1, 10, 7}},
      {{0, 1, 1, 0, 0, 0}, 2, 1, {0, 2, 1, 0, 0, 0}, {0, 1, 2, 0, 0, 0}},
      {{1, 2, 3, 4, 5, 6}, 1, 3, {1, 2, 9, 12, 5, 18}, {1, 6, 3, 12, 5, 18}},
      {{1, 2, 3, 4, 5, 6}, 1, 1, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    _MATRIXDOUBLE m = c.start;
    m.Scale(c.sx, c.sy);
    EXPECT_TRUE(m == (kBridge ? c.bridge : c.plugin)) << m.ToSVGString();
  }
}

TEST(GeometryMatrixVariants, InvertGivesTheInverseMapping) {
  const _MATRIXDOUBLE matrices[] = {
      // clang-format off
      {1, 0, 0, 1, 5, 7},
      {2, 0, 0, 4, -3, 1},
      {0, 1, -1, 0, 10, 20},   // a quarter turn: b and c of opposite signs
      {1, 2, 3, 4, 5, 6},      // b and c of the same sign, negative determinant
      {0.5, -1.5, 2.5, 0.25, -8, 3},
      // clang-format on
  };
  const _MATRIXDOUBLE identity;
  for (const _MATRIXDOUBLE& m : matrices) {
    // Invert works in place, so the original is kept for the comparison.
    _MATRIXDOUBLE inverse = m;
    inverse.Invert();
    // Both orders are checked, since the offset of the inverse has to cancel from either side.
    ExpectVariantMatrix(ThenSvg(m, inverse), identity, 1e-12);
    ExpectVariantMatrix(ThenSvg(inverse, m), identity, 1e-12);
    // Only the bridge's operator* composes mappings, so only there must the product with the
    // inverse give the identity.
    if (kBridge) {
      ExpectVariantMatrix(m * inverse, identity, 1e-12);
      ExpectVariantMatrix(inverse * m, identity, 1e-12);
    }
    const _POINTDOUBLE p{3, -7};
    const _POINTDOUBLE back = p.ApplyTransform(m).ApplyTransform(inverse);
    EXPECT_NEAR(back.x, p.x, 1e-12) << m.ToSVGString();
    EXPECT_NEAR(back.y, p.y, 1e-12) << m.ToSVGString();
  }
  // The determinant is 1·4 - 2·2 = 0. Invert does not throw on it, and the result shows up as a
  // non-finite value that callers can test for.
  _MATRIXDOUBLE singular(1, 2, 2, 4, 0, 0);
  singular.Invert();
  EXPECT_FALSE(std::isfinite(singular.a));
}

#if defined(BRIVEX_UTIL_BRIDGE)
TEST(GeometryPointVariants, NormalizedAndDot) {
  double length = 0;
  // The length of (3,-4) is 5, which gives 0.6 and -0.8. The length output is optional, as the
  // call without it shows.
  const _POINTDOUBLE unit = _POINTDOUBLE{3, -4}.Normalized(&length);
  EXPECT_EQ(length, 5.0);
  EXPECT_EQ(unit.x, 0.6);
  EXPECT_EQ(unit.y, -0.8);
  EXPECT_EQ((_POINTDOUBLE{0, 2}.Normalized().y), 1.0);
  EXPECT_EQ((_POINTDOUBLE{1, 2}.Dot({3, 4})), 11.0);
}
#endif

TEST(GeometrySizeIntVariants, Construction) {
  EXPECT_EQ(_SIZE_INT().width, 0);
  EXPECT_EQ(_SIZE_INT().height, 0);
  EXPECT_EQ(_SIZE_INT(640, 480).height, 480);
}

#if defined(BRIVEX_UTIL_RENDERER)

// Returns null when nothing was thrown; otherwise the caller owns the error, which is thrown as a
// raw pointer.
std::unique_ptr<CommonError> FromJsonError(const Json::Value& json, _SIZE_INT& size) {
  try {
    size.FromJson(json);
  } catch (CommonError* error) {
    return std::unique_ptr<CommonError>(error);
  }
  return nullptr;
}

TEST(GeometrySizeIntVariants, EightByteForm) {
  std::vector<uint8_t> bytes{0xAA};
  _SIZE_INT(640, 480).Serialize(bytes);
  // Width comes before height, each lowest byte first: 640 = 2·256 + 128 and 480 = 1·256 + 224.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xAA, 128, 2, 0, 0, 224, 1, 0, 0})) << "appends after what is there";
  EXPECT_EQ(_SIZE_INT::SerializeSize(), 8u);

  _SIZE_INT read;
  // Skips the byte that was in the vector before serialising.
  ASSERT_TRUE(read.DeSerialize(std::span<const uint8_t>(bytes).subspan(1)));
  EXPECT_EQ(read.width, 640);
  EXPECT_EQ(read.height, 480);

  std::vector<uint8_t> negative;
  _SIZE_INT(-1, std::numeric_limits<int32_t>::min()).Serialize(negative);
  // Two's complement: -1 is four bytes of 255, and the minimum has just its top bit set, which
  // lands in the last byte.
  EXPECT_EQ(negative, (std::vector<uint8_t>{255, 255, 255, 255, 0, 0, 0, 128}));
  ASSERT_TRUE(read.DeSerialize(negative));
  EXPECT_EQ(read.width, -1);
  EXPECT_EQ(read.height, std::numeric_limits<int32_t>::min());

  _SIZE_INT untouched(1, 2);
  // Seven bytes would be enough for the width, yet neither field may change, so the length has to
  // be known before anything is stored.
  EXPECT_FALSE(untouched.DeSerialize(std::span<const uint8_t>(negative).first(7)));
  EXPECT_EQ(untouched.width, 1);
  EXPECT_EQ(untouched.height, 2);
}

TEST(GeometrySizeIntVariants, JsonForm) {
  const Json::Value json = _SIZE_INT(640, 480).ToJson();
  ASSERT_TRUE(json.isObject());
  EXPECT_EQ(json.size(), 2u);
  EXPECT_TRUE(json["width"].isInt());
  EXPECT_EQ(json["width"].asInt(), 640);
  EXPECT_EQ(json["height"].asInt(), 480);

  _SIZE_INT read;
  read.FromJson(json);
  EXPECT_EQ(read.width, 640);
  EXPECT_EQ(read.height, 480);

  Json::Value fractional(Json::objectValue);
  fractional["width"] = 12.75;
  fractional["height"] = -3.5;
  read.FromJson(fractional);  // JsonCpp's conversion truncates
  EXPECT_EQ(read.width, 12);
  // Truncation goes towards zero: -3.5 becomes -3 and not -4.
  EXPECT_EQ(read.height, -3);
}

TEST(GeometrySizeIntVariants, JsonValuesThatAreNoIntThrowAndChangeNothing) {
  // The width is valid here and only the height is out of range, so an unchanged size shows that
  // no field is stored until both have converted.
  Json::Value tooBig(Json::objectValue);
  tooBig["width"] = 1;
  tooBig["height"] = 1e20;
  Json::Value notANumber(Json::objectValue);
  notANumber["width"] = std::numeric_limits<double>::quiet_NaN();
  notANumber["height"] = 1;
  Json::Value text(Json::objectValue);
  text["width"] = "wide";
  text["height"] = 1;
  // An array has no named members, so this case fails for its type and not for a value.
  Json::Value list(Json::arrayValue);
  list.append(1);
  for (const Json::Value* json : {&tooBig, &notANumber, &text, &list}) {
    _SIZE_INT size(5, 6);
    auto error = FromJsonError(*json, size);
    // Has to be an ASSERT, because the next line dereferences the error.
    ASSERT_NE(error, nullptr) << json->toStyledString();
    EXPECT_EQ(error->status, kCommonStatusInvalidParameter);
    EXPECT_EQ(size.width, 5);
    EXPECT_EQ(size.height, 6);
  }
}

#endif

}  // namespace
