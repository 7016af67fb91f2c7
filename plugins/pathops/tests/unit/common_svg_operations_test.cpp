// The plugin's plain path operations in-process: each against the service it wraps,
// with the no-point, key and fill-type rules.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

#include "CommonSVGOperations.h"
#include "ShapeTexts.h"
#include "fills/VectorFill.h"
#include "trace/TraceBitmapToPath.h"
#include "util/CommonError.h"
#include "util/SVGPathUtil.h"

namespace {

namespace NPO = NativePathOperation;

using pathops_unit_test::kSquare;
// Calls the plugin's path functions directly, without starting the program. Expected values come
// either from the service underneath, called with the same input, or from areas and boxes worked
// out by hand. OutlineArea reduces a result path to one number, so a test does not depend on where
// the outline starts or which way it runs. Failure turns a thrown error into a pair that can be
// compared.
const std::string kShiftedSquare = "M 50 50 L 150 50 L 150 150 L 50 150 Z";
// 48 bytes of key material (initialisation vector, then key), 0 to 47, as Base64.
const std::string kKeyBase64 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v";

// Sums the cross products of neighbouring points and halves the total; the modulo joins the last
// point to the first. For kSquare the terms are 0, 10000, 10000 and 0, giving an area of 10000.
// The absolute value removes the direction. All points are taken as one outline with straight
// edges, so it suits results made of a single piece. A path without points gives 0.
double OutlineArea(const std::string& path) {
  std::vector<_POINTDOUBLE> points;
  SVGPathUtil::GetPathPoints(path, points);
  double twice = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const _POINTDOUBLE& p = points[i];
    const _POINTDOUBLE& q = points[(i + 1) % points.size()];
    twice += p.x * q.y - q.x * p.y;
  }
  return std::fabs(twice) / 2;
}

// Status and message of the CommonError the call throws; status -1 when none.
template <typename Call>
std::pair<int, std::string> Failure(Call call) {
  try {
    call();
  } catch (CommonError* raw) {
    // The error is thrown as a pointer and the catcher has to free it. The returned pair is built
    // from copies before the owner goes out of scope.
    const std::unique_ptr<CommonError> error(raw);
    return {error->status, error->message};
  }
  return {-1, ""};
}

TEST(CommonSVGOperations, TransformBoundsPointsAndDirection) {
  NPO::PBCommonSVGRequest request;
  NPO::PBCommonSVGResponse response;
  request.set_path(kSquare);
  CommonSVGTransformPath(request, response);
  // An absent matrix collapses every point to the origin.
  std::vector<_POINTDOUBLE> points;
  SVGPathUtil::GetPathPoints(response.path(), points);
  ASSERT_EQ(points.size(), 4u) << response.path();
  for (const _POINTDOUBLE& point : points) EXPECT_TRUE(point.x == 0 && point.y == 0) << response.path();

  request.set_path(kShiftedSquare);
  CommonSVGGetBounds(request, response);
  EXPECT_EQ(response.min_response().x(), 50);
  EXPECT_EQ(response.min_response().y(), 50);
  EXPECT_EQ(response.max_response().x(), 150);
  EXPECT_EQ(response.max_response().y(), 150);

  NPO::PBCommonSVGResponse pointsResponse;
  CommonSVGGetPathPoints(kShiftedSquare, pointsResponse);
  ASSERT_EQ(pointsResponse.points_size(), 4);
  EXPECT_EQ(pointsResponse.points(2).x(), 150);
  EXPECT_EQ(pointsResponse.points(2).y(), 150);

  bool clockwise = false;
  SVGPathUtil::GetPathDirection(kSquare, clockwise);
  EXPECT_EQ(CommonSVGGetPathDirection(kSquare), clockwise);
  // The same corners in reverse order must give the opposite answer, so a function returning a
  // constant cannot pass.
  EXPECT_NE(CommonSVGGetPathDirection(kSquare), CommonSVGGetPathDirection("M 0 0 L 0 100 L 100 100 L 100 0 Z"));
}

TEST(CommonSVGOperations, UpdatePathPointsFoldsEveryPointButTheNoPoint) {
  NPO::PBCommonSVGRequest request;
  request.mutable_min_request()->set_x(10);
  request.mutable_min_request()->set_y(10);
  request.mutable_max_request()->set_x(20);
  request.mutable_max_request()->set_y(20);
  NPO::PBCommonSVGResponse response;

  request.mutable_point()->set_x(30);
  request.mutable_point()->set_y(5);
  // The point (30, 5) lies right of and below the box from (10, 10) to (20, 20), so only the lower
  // y and the upper x move: the box becomes (10, 5) to (30, 20).
  CommonSVGUpdatePathPoints(request, response);
  EXPECT_EQ(response.point().x(), 30);
  EXPECT_EQ(response.min_response().y(), 5);
  EXPECT_EQ(response.max_response().x(), 30);
  EXPECT_EQ(response.max_response().y(), 20);

  // A point with -DBL_MAX in both members means no point. Folding it in would pull the minimum
  // down to that value.
  request.mutable_point()->set_x(-DBL_MAX);
  request.mutable_point()->set_y(-DBL_MAX);
  // The response still holds the box of the first call. The minimum y going from 5 back to 10
  // shows that the box is written anew from the request, not built on the earlier answer.
  CommonSVGUpdatePathPoints(request, response);
  EXPECT_EQ(response.point().x(), -DBL_MAX);
  EXPECT_EQ(response.min_response().x(), 10);
  EXPECT_EQ(response.min_response().y(), 10);
  EXPECT_EQ(response.max_response().x(), 20);
}

TEST(CommonSVGOperations, WeldAndSliceOfOverlappingSquares) {
  const std::string welded = CommonSVGWeldSimple(kSquare, kShiftedSquare);
  // The squares share the region from 50 to 100 on both axes, 50 * 50 = 2500, so the weld covers
  // 10000 + 10000 - 2500 = 17500 and each difference 10000 - 2500 = 7500.
  EXPECT_NEAR(OutlineArea(welded), 17500, 1e-6) << welded;

  NPO::PBCommonSVGResponse response;
  CommonSVGSliceSimple(kSquare, kShiftedSquare, response);
  EXPECT_NEAR(OutlineArea(response.a_minus_b()), 7500, 1e-6) << response.a_minus_b();
  EXPECT_NEAR(OutlineArea(response.b_minus_a()), 7500, 1e-6) << response.b_minus_a();
  EXPECT_NEAR(OutlineArea(response.intersection()), 2500, 1e-6) << response.intersection();
  _POINTDOUBLE min, max;
  SVGPathUtil::GetPathBounds(response.b_minus_a(), min, max);
  // Both differences have the same area, so the areas would not show them swapped. Only the second
  // square reaches x = 150; the first ends at 100.
  EXPECT_EQ(max.x, 150);
}

TEST(CommonSVGOperations, EncryptionRoundTripAndKeyRules) {
  const std::string encrypted = CommonSVGEncryptPath(kSquare, kKeyBase64);
  EXPECT_EQ(encrypted.find("M "), std::string::npos);
  EXPECT_EQ(CommonSVGDecryptPath(encrypted, kKeyBase64), kSquare);

  // Called directly, encrypting without a key throws; an encrypt request to the program gets empty
  // items instead.
  EXPECT_EQ(Failure([] { CommonSVGEncryptPath(kSquare, ""); }),
            std::make_pair(static_cast<int>(kCommonStatusInvalidParameter), std::string("EncryptPath: key is empty")));
  EXPECT_EQ(
      Failure([] { CommonSVGDecryptPath("", kKeyBase64); }),
      std::make_pair(static_cast<int>(kCommonStatusInvalidParameter), std::string("DecryptPath: input is empty")));
}

TEST(CommonSVGOperations, VectorFillIsTheFillInPrintableCharacters) {
  NPO::PBMatVectorFillData settings;
  settings.set_fill_type(NPO::CONCENTRIC_VFT);
  settings.set_tool_width(1);
  settings.set_density(50);
  const std::string fill = CommonSVGVectorFill(kSquare, settings);
  std::string expected = pathops::fills::CreateVectorFill(kSquare, settings);
  // Line breaks and other characters outside the range from space to tilde are removed with
  // nothing put in their place, so the expected text has to be reduced the same way.
  std::erase_if(expected, [](char c) { return c < ' ' || c > '~'; });
  // Without this check two empty fills would count as equal.
  EXPECT_FALSE(fill.empty());
  EXPECT_EQ(fill, expected);

  settings.set_fill_type(NPO::NONE_VFT);
  EXPECT_EQ(Failure([&] { CommonSVGVectorFill(kSquare, settings); }).second,
            "VectorFill: Unknown or unimplemented fill type");
}

TEST(CommonSVGOperations, TraceUnpacksTheImageAsTheTraceRequestDoes) {
  // A 31 by 2 image: the first row set, so pixel 31 (bit 0 of the second word) is clear.
  NPO::TraceImageData data;
  // The image has 62 pixels at 31 to a word, so it needs exactly two words. The first has its low
  // 31 bits set, one for each pixel of the upper row.
  data.set_image_width(31);
  data.set_image_height(2);
  data.add_image_data(0x7FFFFFFF);
  data.add_image_data(0);
  data.set_alpha_max(1);
  data.set_opp_tolerance(0.2);
  const std::string expected =
      pathops::trace::TraceBitmapToPath(31, 2, std::string(31, '1') + std::string(31, '0'), 0, 0, 1.0, 0.2);
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(CommonSVGTraceImage(data), expected);

  // One word covers only 31 of the 62 pixels. The lambda captures data by reference and so sees
  // the shortened list, which must be refused.
  data.mutable_image_data()->RemoveLast();
  EXPECT_EQ(Failure([&] { CommonSVGTraceImage(data); }).first, kCommonStatusInvalidParameter);
}

}  // namespace
