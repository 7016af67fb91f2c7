// Weld and slice requests through the program: the union and the pieces with their
// placement numbers, encrypted inputs and results, refusals, and the debug documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PathOpsProgram.h"
#include "util/EncryptionUtil.h"
#include "util/SVGPathUtil.h"

namespace {

using pathops_test::Answer;
using pathops_test::Envelope;
using pathops_test::PathOpsProgram;
using pathops_test::TestKey;
using pathops_test::TestKeyBase64;

using pathops_test::kSquare;

using pathops_test::Placed;

// Keeps the paths in the given order. An empty list still yields a weld request, because the weld
// message is created before the loop; the refusal test relies on that.
Envelope WeldRequest(const std::vector<NativePathOperation::PathData>& paths) {
  Envelope request;
  auto* weld = request.mutable_request_path_operation_weld();
  for (const auto& path : paths) *weld->add_paths() = path;
  return request;
}

// Both assignments reach the same slice message. The order of the arguments matters, as the answer
// names its pieces after A and B.
Envelope SliceRequest(const NativePathOperation::PathData& a, const NativePathOperation::PathData& b) {
  Envelope request;
  *request.mutable_request_path_operation_slice()->mutable_path_a() = a;
  *request.mutable_request_path_operation_slice()->mutable_path_b() = b;
  return request;
}

// Counts the absolute move commands, one for each contour in the texts compared here. A relative m
// would not be counted.
size_t CountContours(const std::string& path) {
  size_t count = 0;
  for (const char c : path) count += (c == 'M');
  return count;
}

// Area enclosed by a one-contour polygon path.
double OutlineArea(const std::string& path) {
  // Sums the cross products of neighbouring points and halves the result. For the square of side
  // 100 the terms are 0, 10000, 10000 and 0, so the area is 10000. The modulo joins the last point
  // to the first, and a closing point that repeats the start adds nothing. A path without points
  // gives 0.
  std::vector<_POINTDOUBLE> points;
  SVGPathUtil::GetPathPoints(path, points);
  double twice = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const _POINTDOUBLE& p = points[i];
    const _POINTDOUBLE& q = points[(i + 1) % points.size()];
    twice += p.x * q.y - q.x * p.y;
  }
  // The sign of the sum depends on the direction of drawing, so it is dropped. Points of several
  // contours would be joined into one polygon; such paths must go through Contours first.
  return std::fabs(twice) / 2;
}

// The contours of a path text, one text each.
std::vector<std::string> Contours(const std::string& path) {
  // Cuts the text before each M, so "M 0 0 L 1 0 Z M 5 5 Z" gives "M 0 0 L 1 0 Z " and "M 5 5 Z".
  // Anything ahead of the first M is left out, and a text without M gives an empty list.
  std::vector<std::string> contours;
  for (size_t at = path.find('M'); at != std::string::npos;) {
    // The search starts one past the current M; from the M itself it would find the same place
    // again and the loop would not end.
    const size_t next = path.find('M', at + 1);
    contours.push_back(path.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return contours;
}

// Has the program itself encrypt the path under the test key. A request that uses the result must
// carry the same key in settings10.
std::string Encrypted(const PathOpsProgram& program, const std::string& path) {
  Envelope encrypt;
  encrypt.mutable_user_settings()->set_settings10(TestKeyBase64());
  encrypt.mutable_request_path_encrypt()->add_path_data(path);
  return program.Run(encrypt).envelope->response_path_encrypt().path_data(0);
}

using pathops_test::ReadAll;

// One rectangular contour from the origin with the given size.
void ExpectBox(const std::string& path, double width, double height) {
  // A single contour whose area equals width times height fills its bounding box, so together with
  // the bounds it must be that rectangle. The bounds are compared exactly, which needs a piece
  // written relative to its own origin.
  EXPECT_EQ(CountContours(path), 1u) << path;
  EXPECT_NEAR(OutlineArea(path), width * height, 1e-6) << path;
  _POINTDOUBLE min, max;
  SVGPathUtil::GetPathBounds(path, min, max);
  EXPECT_EQ(min.x, 0) << path;
  EXPECT_EQ(min.y, 0) << path;
  EXPECT_EQ(max.x, width) << path;
  EXPECT_EQ(max.y, height) << path;
}

TEST(WeldRequest, TwoOverlappingSquaresGiveOneOutlineOfTheUnionsArea) {
  const PathOpsProgram program;
  // The second square, at half scale and moved, overlaps the first's lower right quarter.
  const Answer answer = program.Run(WeldRequest({Placed(kSquare, 1, 10, 20), Placed(kSquare, 1, 60, 70)}));
  EXPECT_EQ(answer.run.exitStatus, 0);
  ASSERT_TRUE(answer.envelope.has_value());
  // The request is removed once it has been answered, unlike in the refusals below.
  EXPECT_FALSE(answer.envelope->has_request_path_operation_weld());
  const auto& result = answer.envelope->response_path_operation_weld().path();
  EXPECT_EQ(CountContours(result.path()), 1u) << result.path();
  // The squares span (10, 20) to (110, 120) and (60, 70) to (160, 170). They share 50 by 50, so
  // the union is 10000 + 10000 - 2500 = 17500.
  EXPECT_NEAR(OutlineArea(result.path()), 17500, 1e-6) << result.path();
  EXPECT_NE(result.path().front(), ' ');
  EXPECT_NE(result.path().back(), ' ');
  // The group starts at the smallest corner of the union, and its size runs from there to (160,
  // 170), which gives 150 both ways.
  EXPECT_EQ(result.group_offset().x(), 10);
  EXPECT_EQ(result.group_offset().y(), 20);
  EXPECT_EQ(result.layer_native_size().width(), 150);
  EXPECT_EQ(result.layer_native_size().height(), 150);
  EXPECT_EQ(result.group_scale().width(), 1);
  // Presence is tested because an unset message would read as zeros and could not be told from a
  // real offset of zero.
  EXPECT_FALSE(result.has_layer_offset());
  EXPECT_FALSE(result.has_layer_scale());
}

TEST(WeldRequest, OnePathIsItsActiveContoursAtTheOrigin) {
  const PathOpsProgram program;
  NativePathOperation::PathData data = Placed(kSquare + " M 200 0 L 300 0 L 300 100 L 200 100 Z", 0.5, 7, 9);
  // The flags are bits in contour order, so 2 turns contour 0 off and contour 1 on.
  data.add_contour_active_flags(2);  // only the second square
  const Answer answer = program.Run(WeldRequest({data}));
  EXPECT_EQ(answer.run.exitStatus, 0);
  const auto& result = answer.envelope->response_path_operation_weld().path();
  // A single path keeps its own first vertex and drawing order, so the text can be compared
  // exactly. Only the scale of 0.5 and the move to the origin change its numbers.
  EXPECT_EQ(result.path(), "M 0 0 L 50 0 L 50 50 L 0 50 Z");
  // The active contour begins at raw x 200, so it lies at 200 * 0.5 + 7 = 107. Its raw y of 0
  // leaves just the offset of 9.
  EXPECT_EQ(result.group_offset().x(), 107);
  EXPECT_EQ(result.group_offset().y(), 9);
  // Measured against the whole raw path, inactive contours included.
  EXPECT_DOUBLE_EQ(result.group_scale().width(), 50.0 / 300);
}

TEST(WeldRequest, EncryptedInputsGiveAnEncryptedUnion) {
  const PathOpsProgram program;
  const std::string secret = Encrypted(program, kSquare);
  // The two encrypted squares overlap by 50 by 50, and the plain one lies apart at y 300. The
  // union therefore has two contours, of 17500 and 10000.
  Envelope request =
      WeldRequest({Placed(secret, 1, 0, 0, true), Placed(secret, 1, 50, 50, true), Placed(kSquare, 1, 0, 300)});
  request.mutable_user_settings()->set_settings10(TestKeyBase64());
  const Answer answer = program.Run(request);
  EXPECT_EQ(answer.run.exitStatus, 0);
  const std::string& path = answer.envelope->response_path_operation_weld().path().path();
  EXPECT_EQ(path.find("M "), std::string::npos);
  PathDecrypted decrypted;
  // The program received the key as base64 text; the utility takes the key in its other form, from
  // TestKey.
  ASSERT_TRUE(EncryptionUtil::DecryptPathWithDefaultKey(path, TestKey(), decrypted));
  // There is one entry for each of the two encrypted inputs and none for the plain square.
  EXPECT_EQ(decrypted.info, "{W:[{I:0,U:0},{I:0,U:0},]}");
  const std::vector<std::string> contours = Contours(decrypted.path);
  ASSERT_EQ(contours.size(), 2u) << decrypted.path;
  std::vector<double> areas{OutlineArea(contours[0]), OutlineArea(contours[1])};
  // Sorting keeps the checks independent of the order in which the union writes its contours.
  std::sort(areas.begin(), areas.end());
  EXPECT_NEAR(areas[0], 10000, 1e-6) << decrypted.path;
  EXPECT_NEAR(areas[1], 17500, 1e-6) << decrypted.path;
}

TEST(WeldRequest, Refusals) {
  const PathOpsProgram program;
  const struct {
    Envelope request;
    std::string error;
  } cases[] = {
      {WeldRequest({}), "Weld: no paths to weld"},
      {WeldRequest({Placed("c2VjcmV0", 1, 0, 0, true)}), "Encrypted path requires a path encryption key to be set"},
  };
  for (const auto& c : cases) {
    const Answer answer = program.Run(c.request);
    EXPECT_EQ(answer.run.exitStatus, 5) << c.error;
    ASSERT_TRUE(answer.envelope.has_value());
    EXPECT_EQ(answer.envelope->response_error(), c.error);
    // A refused request stays in the envelope next to the error.
    EXPECT_TRUE(answer.envelope->has_request_path_operation_weld());
  }
}

// Curved inputs welded or sliced with a copy of themselves, where the engine's exact
// operation meets edges that coincide or nearly do on every piece: the answer is the
// input's own region (as the union and the shared piece) or a refusal with the
// request's name and the reason, never an empty union or no pieces.
TEST(WeldSliceRequest, CoincidentCurvedInputsAreAnsweredOrRefused) {
  const PathOpsProgram program;
  // The common end of both error texts; the checks put "Weld: " or "Slice: " in front of it.
  const std::string unsound = "path operation has no sound result within the engine's precision";
  // A circle of radius 10 in four cubics whose last end lies 2.4e-15 above its start.
  const std::string circle =
      "M 10 0 C 10 5.522847498307936 5.522847498307936 10 0 10 C -5.522847498307936 10 -10 5.522847498307936 -10 0 "
      "C -10 -5.522847498307936 -5.522847498307936 -10 0 -10 C 5.522847498307936 -10 10 -5.522847498307936 10 2.4e-15 "
      "Z";
  // The lens area is exact up to the sliver: its curve has x = 30t(1-t) and dy = 60t(1-t) dt, and
  // 1800 t²(1-t)² integrated from 0 to 1 is 1800 / 30 = 60. The shift of 1e-6 along a height of 10
  // changes that by about 5e-6. The circle is pi times 100.
  const struct {
    const char* name;
    std::string path;
    double area;  // of the region, within the flattening of the curves
  } cases[] = {
      {"lens with a sliver edge", "M 0 0 C 10 0 10 10 0 10 L 1e-6 0 Z", 60.0},
      {"circle closed over a rounding gap", circle, 314.16},
  };
  for (const auto& c : cases) {
    const Answer weld = program.Run(WeldRequest({Placed(c.path, 1, 0, 0), Placed(c.path, 1, 0, 0)}));
    ASSERT_TRUE(weld.envelope.has_value()) << c.name;
    // Both outcomes are accepted, but a success has to bring the whole region within 2 percent. An
    // empty union would measure 0 and fail, so it cannot pass as an answer.
    if (weld.run.exitStatus == 0) {
      EXPECT_NEAR(OutlineArea(weld.envelope->response_path_operation_weld().path().path()), c.area, 0.02 * c.area)
          << c.name;
    } else {
      EXPECT_EQ(weld.run.exitStatus, 5) << c.name;
      EXPECT_EQ(weld.envelope->response_error(), "Weld: " + unsound) << c.name;
    }
    const Answer slice = program.Run(SliceRequest(Placed(c.path, 1, 0, 0), Placed(c.path, 1, 0, 0)));
    ASSERT_TRUE(slice.envelope.has_value()) << c.name;
    // For two equal inputs the shared piece is the whole region, so it is the one measured. If the
    // piece were left out, its path would read as empty and its area as 0.
    if (slice.run.exitStatus == 0) {
      const auto& pieces = slice.envelope->response_path_operation_slice().paths();
      EXPECT_NEAR(OutlineArea(pieces.a_int_b().path()), c.area, 0.02 * c.area) << c.name;
    } else {
      EXPECT_EQ(slice.run.exitStatus, 5) << c.name;
      EXPECT_EQ(slice.envelope->response_error(), "Slice: " + unsound) << c.name;
    }
  }
}

// Inputs without usable numbers are refused with the request's name and the reason,
// never answered with an infinite or undefined scale or with their subpaths dropped:
// numbers that are not finite and points placed beyond the range the engine works in.
TEST(WeldSliceRequest, InputsWithoutUsableNumbersAreRefused) {
  const PathOpsProgram program;
  const std::string coordinates = "path coordinates must be finite and placed within 5e14";
  const std::string transform = "path transform is not finite";
  // Replaces just a and e, the horizontal scale and offset, and leaves the rest of the transform
  // as Placed made it. The path text stays valid, so a refusal must come from the transform.
  auto transformed = [](const std::string& text, double a, double e) {
    NativePathOperation::PathData data = Placed(text, 1, 0, 0);
    data.mutable_transform()->set_a(a);
    data.mutable_transform()->set_e(e);
    return data;
  };
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const std::string withNan = "M 0 0 L 10 0 L nan 10 L 0 10 Z";
  // 1e999 is beyond the largest double, about 1.8e308, so it has no finite value although the text
  // is a well-formed number.
  const std::string withOverflow = "M 0 0 L 10 0 L 1e999 10 L 0 10 Z";
  // The ends of this curve are finite and the nan sits in a control point, so a check of end
  // points alone would let it through.
  const std::string controlNan = "M 0 0 C 5 nan 10 5 10 10 L 0 10 Z";
  // The range applies after placement: the square of 100 at scale 1e13 reaches 1e15, past 5e14,
  // although its raw numbers are small. The curve with both controls at y 2e15 rises to three
  // quarters of that, 1.5e15, while its ends stay at y 0. Bad transforms have their own message,
  // which separates them from bad coordinates. The faulty input is tried in first and second
  // place, so that neither is skipped.
  const struct {
    const char* name;
    Envelope request;
    std::string error;
  } cases[] = {
      {"weld, nan in the first input", WeldRequest({Placed(withNan, 1, 0, 0), Placed(kSquare, 1, 0, 0)}),
       "Weld: " + coordinates},
      {"weld, 1e999 in the first input", WeldRequest({Placed(withOverflow, 1, 0, 0), Placed(kSquare, 1, 0, 0)}),
       "Weld: " + coordinates},
      {"weld, nan in the second input", WeldRequest({Placed(kSquare, 1, 0, 0), Placed(withNan, 1, 0, 0)}),
       "Weld: " + coordinates},
      {"weld, nan in a control point", WeldRequest({Placed(kSquare, 1, 0, 0), Placed(controlNan, 1, 0, 0)}),
       "Weld: " + coordinates},
      {"weld of one input with nan", WeldRequest({Placed(withNan, 1, 0, 0)}), "Weld: " + coordinates},
      {"weld, coordinate beyond 1e15",
       WeldRequest({Placed("M 0 0 L 2e15 0 L 0 10 Z", 1, 0, 0), Placed(kSquare, 1, 0, 0)}), "Weld: " + coordinates},
      {"weld, placed beyond 5e14", WeldRequest({Placed(kSquare, 1e13, 0, 0), Placed(kSquare, 1, 0, 0)}),
       "Weld: " + coordinates},
      {"weld, a curve whose ends lie near the origin bulging out to 1.5e15",
       WeldRequest({Placed("M 0 0 C 0 2e15 10 2e15 10 0 Z", 1, 0, 0), Placed(kSquare, 1, 0, 0)}),
       "Weld: " + coordinates},
      {"weld, nan scale in a transform", WeldRequest({transformed(kSquare, nan, 0), Placed(kSquare, 1, 0, 0)}),
       "Weld: " + transform},
      {"weld, infinite offset in a transform", WeldRequest({Placed(kSquare, 1, 0, 0), transformed(kSquare, 1, inf)}),
       "Weld: " + transform},
      {"slice, nan in the second input", SliceRequest(Placed(kSquare, 1, 0, 0), Placed(withNan, 1, 0, 0)),
       "Slice: " + coordinates},
      {"slice, 1e999 in the first input", SliceRequest(Placed(withOverflow, 1, 0, 0), Placed(kSquare, 1, 0, 0)),
       "Slice: " + coordinates},
      {"slice, nan in a transform", SliceRequest(Placed(kSquare, 1, 0, 0), transformed(kSquare, nan, 0)),
       "Slice: " + transform},
  };
  // Each case must still bring an envelope with the error; exit status 5 alone would not tell
  // which check refused it.
  for (const auto& c : cases) {
    const Answer answer = program.Run(c.request);
    EXPECT_EQ(answer.run.exitStatus, 5) << c.name;
    ASSERT_TRUE(answer.envelope.has_value()) << c.name;
    EXPECT_EQ(answer.envelope->response_error(), c.error) << c.name;
  }
}

// Area of a path of contours that hold no holes and do not overlap.
double AreaOfContours(const std::string& path) {
  // Adds the contours' areas without sign, so a hole would be added and not taken away; this is
  // why the paths must have none. An empty text gives 0, which lets a piece that was left out be
  // compared like the others.
  double area = 0;
  for (const std::string& contour : Contours(path)) area += OutlineArea(contour);
  return area;
}

// Shapes close together but apart keep their own areas in the union and the pieces:
// nothing is drawn onto an edge it misses by more than the rounding of the numbers.
TEST(WeldSliceRequest, NearButApartShapesKeepTheirAreas) {
  const PathOpsProgram program;
  // The distant second squares, 50 apart, make both paths compound without adding to the overlap.
  const std::string a = "M 0 0 L 1 0 L 1 1 L 0 1 Z M 100 0 L 101 0 L 101 1 L 100 1 Z";
  const std::string b = "M 0.3 0.3 L 1.3 0.3 L 1.3 1.3 L 0.3 1.3 Z M 100 50 L 101 50 L 101 51 L 100 51 Z";
  std::string rowA, rowB;
  // Square k of the first row spans 2k to 2k + 1, and its counterpart is moved by 0.3. For k = 3
  // they span 6 to 7 and 6.3 to 7.3, and the next square starts at 8, so each square overlaps one
  // partner.
  for (int k = 0; k < 20; ++k) {
    const std::string x = std::to_string(2 * k), x1 = std::to_string(2 * k + 1);
    rowA += "M " + x + " 0 L " + x1 + " 0 L " + x1 + " 1 L " + x + " 1 Z ";
    // The ".3" is appended to the digits of a whole number, so the texts hold exactly the decimals
    // meant, with no formatting of a double.
    rowB += "M " + x + ".3 0.3 L " + x1 + ".3 0.3 L " + x1 + ".3 1.3 L " + x + ".3 1.3 Z ";
  }
  // A pair shares 0.7 * 0.7 = 0.49. In the first case the union is 4 - 0.49 = 3.51 and each
  // difference 2 - 0.49 = 1.51. In the rows 20 pairs share 9.8, leaving 40 - 9.8 = 30.2 for the
  // union and 20 - 9.8 = 10.2 for each difference.
  const struct {
    const char* name;
    std::string a, b;
    double weld, aMinusB, bMinusA, shared;
  } cases[] = {
      {"two squares each, one pair overlapping by 0.7 x 0.7", a, b, 3.51, 1.51, 1.51, 0.49},
      {"a row of 20 against the row moved by (0.3, 0.3)", rowA, rowB, 30.2, 10.2, 10.2, 9.8},
      {"squares 0.3 apart", "M 0 0 L 1 0 L 1 1 L 0 1 Z", "M 1.3 0 L 2.3 0 L 2.3 1 L 1.3 1 Z", 2, 1, 1, 0},
  };
  for (const auto& c : cases) {
    const Answer weld = program.Run(WeldRequest({Placed(c.a, 1, 0, 0), Placed(c.b, 1, 0, 0)}));
    ASSERT_EQ(weld.run.exitStatus, 0) << c.name;
    const std::string& welded = weld.envelope->response_path_operation_weld().path().path();
    EXPECT_NEAR(AreaOfContours(welded), c.weld, 1e-6 * c.weld) << c.name << ": " << welded;
    const Answer slice = program.Run(SliceRequest(Placed(c.a, 1, 0, 0), Placed(c.b, 1, 0, 0)));
    ASSERT_EQ(slice.run.exitStatus, 0) << c.name;
    const auto& pieces = slice.envelope->response_path_operation_slice().paths();
    EXPECT_NEAR(AreaOfContours(pieces.a_minus_b().path()), c.aMinusB, 1e-6) << c.name;
    EXPECT_NEAR(AreaOfContours(pieces.b_minus_a().path()), c.bMinusA, 1e-6) << c.name;
    EXPECT_NEAR(AreaOfContours(pieces.a_int_b().path()), c.shared, 1e-6) << c.name;
    // A piece without area has to be left out altogether, not sent with an empty path. The area
    // check alone would accept either.
    EXPECT_EQ(pieces.has_a_int_b(), c.shared > 0) << c.name;
  }
}

// Cubics closed by chords that cross them, at the sizes the host places drawings at: the
// loops split off at the crossings (the first pair's all meet at one point) keep the
// even-odd areas of the two, in the union and in every piece. (The areas are measured on
// the util's flattening, which needs curves larger than a few units.)
TEST(WeldSliceRequest, CubicsCrossingTheirChordsKeepTheirEvenOddAreas) {
  const PathOpsProgram program;
  // The pieces add up to the union, which is a quick check when a row is changed: 3.37495 +
  // 3.37495 = 6.7499, and 5.31454 + 5.03961 + 0.896566 rounds to 11.2507.
  const struct {
    const char* name;
    std::string a, b;
    double weld, aMinusB, bMinusA, shared;  // for drawings of size 1
  } cases[] = {
      {"crossing their chords at one point", "M 0 3 C 1 6 5 0 6 3 Z", "M 0 5 C 3 6 3 0 6 1 Z", 6.7499, 3.37495, 3.37495,
       0},
      {"crossing their chords and each other", "M 0 1 C 4 6 5 1 6 2 Z", "M 1 5 C 2 6 1 0 6 4 Z", 11.2507, 5.31454,
       5.03961, 0.896566},
  };
  for (const auto& c : cases) {
    for (const double scale : {166.667, 1e5}) {
      const std::string name = std::string(c.name) + " at size " + std::to_string(scale);
      // Areas grow with the square of the scale. At 1e5 the unit is 1e10, so the first union is
      // expected at 6.7499e10 with 5e7 allowed. The tolerance follows the unit and not the area,
      // so it also works for an expected area of 0.
      const double unit = scale * scale, allowed = 0.005 * unit;
      const Answer weld = program.Run(WeldRequest({Placed(c.a, scale, 0, 0), Placed(c.b, scale, 0, 0)}));
      ASSERT_EQ(weld.run.exitStatus, 0) << name;
      const std::string& welded = weld.envelope->response_path_operation_weld().path().path();
      EXPECT_NEAR(AreaOfContours(welded), c.weld * unit, allowed) << name << ": " << welded;
      const Answer slice = program.Run(SliceRequest(Placed(c.a, scale, 0, 0), Placed(c.b, scale, 0, 0)));
      ASSERT_EQ(slice.run.exitStatus, 0) << name;
      const auto& pieces = slice.envelope->response_path_operation_slice().paths();
      EXPECT_NEAR(AreaOfContours(pieces.a_minus_b().path()), c.aMinusB * unit, allowed) << name;
      EXPECT_NEAR(AreaOfContours(pieces.b_minus_a().path()), c.bMinusA * unit, allowed) << name;
      EXPECT_NEAR(AreaOfContours(pieces.a_int_b().path()), c.shared * unit, allowed) << name;
    }
  }
}

// Placements and sizes that texts of six significant digits (or readers that stop at
// "e+") used to lose: the answers keep the squares' exact union and pieces.
TEST(WeldRequest, FarPlacementsAndLargeSizesKeepTheirGeometry) {
  const PathOpsProgram program;
  const std::string square10 = "M 0 0 L 10 0 L 10 10 L 0 10 Z";
  // Placed uses one scale for both axes, so d is set afterwards to give the height a scale of its
  // own.
  auto placed = [&](double a, double d, double e, double f) {
    NativePathOperation::PathData data = Placed(square10, a, e, f);
    data.mutable_transform()->set_d(d);
    return data;
  };
  // In the first case the side of 10 becomes 5 by 1, and a shift of 2.5 gives a union 7.5 wide.
  // Written with six digits, 1000002.5 would be 1e+06 and the shift would vanish. In the second,
  // sides of 1e6 shifted by half give 2e12 - 0.25e12 = 1.75e12; the third has the same shape ten
  // times larger, hence 1.75e14.
  const struct {
    const char* name;
    NativePathOperation::PathData first, second;
    double offsetX, offsetY, width, height, area;
  } cases[] = {
      {"half-overlapping 5 by 1 squares near a million", placed(0.5, 0.1, 1e6, 1e6), placed(0.5, 0.1, 1e6 + 2.5, 1e6),
       1e6, 1e6, 7.5, 1, 7.5},
      {"squares a million wide", placed(1e5, 1e5, 0, 0), placed(1e5, 1e5, 5e5, 5e5), 0, 0, 1.5e6, 1.5e6, 1.75e12},
      {"squares ten million wide far out", placed(1e6, 1e6, -3e7, 2e7), placed(1e6, 1e6, -2.5e7, 2.5e7), -3e7, 2e7,
       1.5e7, 1.5e7, 1.75e14},
  };
  for (const auto& c : cases) {
    const Answer answer = program.Run(WeldRequest({c.first, c.second}));
    ASSERT_EQ(answer.run.exitStatus, 0) << c.name;
    const auto& result = answer.envelope->response_path_operation_weld().path();
    EXPECT_EQ(CountContours(result.path()), 1u) << c.name << ": " << result.path();
    // The tolerance is relative, because the expected areas run from 7.5 to 1.75e14 and no fixed
    // amount would suit both.
    EXPECT_NEAR(OutlineArea(result.path()), c.area, c.area * 1e-8) << c.name << ": " << result.path();
    // The offsets are whole numbers that a double holds exactly, so they are compared without
    // tolerance.
    EXPECT_EQ(result.group_offset().x(), c.offsetX) << c.name;
    EXPECT_EQ(result.group_offset().y(), c.offsetY) << c.name;
    EXPECT_NEAR(result.layer_native_size().width(), c.width, c.width * 1e-8) << c.name;
    EXPECT_NEAR(result.layer_native_size().height(), c.height, c.height * 1e-8) << c.name;
  }
}

TEST(SliceRequest, SquaresTenMillionWideGiveAllThreePieces) {
  const PathOpsProgram program;
  const std::string square10 = "M 0 0 L 10 0 L 10 10 L 0 10 Z";
  const Answer answer = program.Run(SliceRequest(Placed(square10, 1e6, 0, 0), Placed(square10, 1e6, 5e6, 5e6)));
  ASSERT_EQ(answer.run.exitStatus, 0);
  const auto& slice = answer.envelope->response_path_operation_slice().paths();
  ASSERT_TRUE(slice.has_a_minus_b());
  ASSERT_TRUE(slice.has_b_minus_a());
  ASSERT_TRUE(slice.has_a_int_b());
  // Each square covers 1e14 and they share 5e6 by 5e6, or 2.5e13, which leaves 7.5e13 on either
  // side.
  EXPECT_NEAR(OutlineArea(slice.a_minus_b().path()), 7.5e13, 1e6) << slice.a_minus_b().path();
  EXPECT_NEAR(OutlineArea(slice.b_minus_a().path()), 7.5e13, 1e6) << slice.b_minus_a().path();
  // At 2.5e13 neighbouring doubles are about 0.004 apart, so the area tolerance of 1e-6 in
  // ExpectBox amounts to equality here. It holds because the corners are whole numbers.
  ExpectBox(slice.a_int_b().path(), 5e6, 5e6);
  EXPECT_EQ(slice.a_int_b().layer_offset().x(), 5e6);
  // The rest of B is an L that still reaches B's left edge, so it starts where its source starts.
  // The shared piece is half as wide as B, hence the scale of 0.5 below.
  EXPECT_EQ(slice.b_minus_a().layer_offset_from_source().x(), 0);
  EXPECT_EQ(slice.b_int_a().layer_scale().width(), 0.5);
}

TEST(SliceRequest, SquareCutByABarGivesThreePiecesPlacedBack) {
  const PathOpsProgram program;
  // A: the square at (10, 20); B: a 100 by 50 bar across its right half.
  const Answer answer =
      program.Run(SliceRequest(Placed(kSquare, 1, 10, 20), Placed("M 0 0 L 100 0 L 100 50 L 0 50 Z", 1, 60, 45)));
  EXPECT_EQ(answer.run.exitStatus, 0);
  ASSERT_TRUE(answer.envelope.has_value());
  EXPECT_FALSE(answer.envelope->has_request_path_operation_slice());
  const auto& slice = answer.envelope->response_path_operation_slice().paths();
  // A spans (10, 20) to (110, 120) and B spans (60, 45) to (160, 95). The group starts at the
  // smallest corner of both, and the layer offsets below are counted from there.
  EXPECT_EQ(slice.group_offset().x(), 10);
  EXPECT_EQ(slice.group_offset().y(), 20);

  ASSERT_TRUE(slice.has_a_minus_b());
  // The bar takes 50 by 50 out of A's right side. The notch is open to the edge, so the rest is
  // one contour of 7500 that keeps A's full width of 100.
  EXPECT_NEAR(OutlineArea(slice.a_minus_b().path()), 7500, 1e-6) << slice.a_minus_b().path();
  EXPECT_EQ(slice.a_minus_b().layer_offset().x(), 0);
  EXPECT_EQ(slice.a_minus_b().layer_native_size().width(), 100);

  ASSERT_TRUE(slice.has_b_minus_a());
  ExpectBox(slice.b_minus_a().path(), 50, 50);
  // This piece starts at (110, 45), which is (100, 25) from the group's origin and (50, 0) from
  // B's own corner at (60, 45). It has 50 of B's 100 in width, hence the scale of 0.5.
  EXPECT_EQ(slice.b_minus_a().layer_offset().x(), 100);
  EXPECT_EQ(slice.b_minus_a().layer_offset().y(), 25);
  EXPECT_EQ(slice.b_minus_a().layer_offset_from_source().x(), 50);
  EXPECT_EQ(slice.b_minus_a().layer_offset_from_source().y(), 0);
  EXPECT_EQ(slice.b_minus_a().layer_scale().width(), 0.5);
  // The group offset belongs to the slice as a whole and is not repeated in the piece.
  EXPECT_FALSE(slice.b_minus_a().has_group_offset());

  ASSERT_TRUE(slice.has_a_int_b());
  ASSERT_TRUE(slice.has_b_int_a());
  // The shared region is sent twice with the same outline; the two differ in the source they are
  // measured against.
  EXPECT_EQ(slice.a_int_b().path(), slice.b_int_a().path());
  EXPECT_NEAR(OutlineArea(slice.a_int_b().path()), 2500, 1e-6);
  EXPECT_EQ(slice.a_int_b().layer_offset().x(), 50);
  // The overlap starts at (60, 45). That is 25 below A's top at 20, but level with B's top, so the
  // same edge gives 25 here and 0 for B. Likewise it has half of A's width but the full 50 of B's
  // height.
  EXPECT_EQ(slice.a_int_b().layer_offset_from_source().y(), 25);
  EXPECT_EQ(slice.b_int_a().layer_offset_from_source().y(), 0);
  EXPECT_EQ(slice.a_int_b().layer_scale().width(), 0.5);
  EXPECT_EQ(slice.b_int_a().layer_scale().height(), 1);
}

TEST(SliceRequest, DisjointAndCoveringPaths) {
  const PathOpsProgram program;
  const Answer disjoint = program.Run(SliceRequest(Placed(kSquare, 1, 0, 0), Placed(kSquare, 0.5, 300, 0)));
  const auto& apart = disjoint.envelope->response_path_operation_slice().paths();
  ExpectBox(apart.a_minus_b().path(), 100, 100);
  ExpectBox(apart.b_minus_a().path(), 50, 50);
  // B is left whole, so its piece keeps the scale of 0.5 at which B was placed.
  EXPECT_EQ(apart.b_minus_a().group_scale().width(), 0.5);
  EXPECT_FALSE(apart.has_a_int_b());
  EXPECT_FALSE(apart.has_b_int_a());

  // A now spans 20 to 70 and lies wholly inside B. Nothing of A is left over, while B keeps a
  // frame around the shared square.
  const Answer covered = program.Run(SliceRequest(Placed(kSquare, 0.5, 20, 20), Placed(kSquare, 1, 0, 0)));
  const auto& inside = covered.envelope->response_path_operation_slice().paths();
  EXPECT_FALSE(inside.has_a_minus_b());
  EXPECT_TRUE(inside.has_b_minus_a());
  EXPECT_TRUE(inside.has_a_int_b());
}

// Paths whose contours touch or run along each other stand for their even-odd regions: a
// square drawn twice is nothing, and two squares sharing a corner and two stretches of
// sides are the frame between them. (Pieces are placed at their own origins; an empty
// text stands for a piece the answer leaves out.)
TEST(SliceRequest, PathsWithTouchingContoursAreCutAsTheirEvenOddRegions) {
  const PathOpsProgram program;
  // In the first case B is the frame between 2 and 6. A's square at the origin lies in its hole
  // and stays whole, while the one from 4 to 5 lies on the frame, is shared, and leaves a hole
  // from 400 to 500 in the rest of B. In the second case A cancels itself, so B comes back uncut,
  // 1.5 * 100 = 150 wide.
  const struct {
    const char* name;
    std::string a, b;
    std::string aMinusB, bMinusA, aIntB;
  } cases[] = {
      {"two squares, one in the hole of a frame and one on it",
       // clang-format off
       "M 0 0 L 1 0 L 1 1 L 0 1 Z M 4 4 L 5 4 L 5 5 L 4 5 Z", "M 0 0 L 2 0 L 2 2 L 0 2 Z M 0 0 L 6 0 L 6 6 L 0 6 Z",
       "M 0 100 L 100 100 100 0 0 0 0 100 Z",
       "M 500 400 L 500 500 400 500 400 400 500 400 ZM 200 200 L 0 200 0 600 600 600 600 0 200 0 200 200 Z",
       // clang-format on
       "M 0 100 L 100 100 100 0 0 0 0 100 Z"},
      {"a square drawn twice beside another square", "M 0 0 L 1 0 L 1 1 L 0 1 Z M 0 0 L 1 0 L 1 1 L 0 1 Z",
       "M 0.5 0.5 L 2 0.5 L 2 2 L 0.5 2 Z", "", "M 150 0 L 150 150 0 150 0 0 150 0 Z", ""},
  };
  for (const auto& c : cases) {
    const Answer answer = program.Run(SliceRequest(Placed(c.a, 100, 10, 20), Placed(c.b, 100, 10, 20)));
    ASSERT_EQ(answer.run.exitStatus, 0) << c.name;
    const auto& pieces = answer.envelope->response_path_operation_slice().paths();
    // The texts are compared as a whole, so the start vertex, the direction and the spacing count
    // as well as the shape. A piece that is not set reads as an empty string, which matches the
    // empty expectations.
    EXPECT_EQ(pieces.a_minus_b().path(), c.aMinusB) << c.name;
    EXPECT_EQ(pieces.b_minus_a().path(), c.bMinusA) << c.name;
    EXPECT_EQ(pieces.a_int_b().path(), c.aIntB) << c.name;
    EXPECT_EQ(pieces.b_int_a().path(), c.aIntB) << c.name;
  }
}

TEST(WeldRequest, PathsWithTouchingContoursAreWeldedAsTheirEvenOddRegions) {
  const PathOpsProgram program;
  // In the second case the bar starts at y -4, so at scale 10 the whole drawing moves down by 40
  // and the letter's top lies at y 40. The bar covers x 80 to 120 and with it the right half of
  // the hole. The left half remains as the triangle (40, 120), (80, 160), (80, 40), which still
  // touches the place where the letter's top was.
  const struct {
    const char* name;
    std::string a, b;
    double scale;
    std::string welded;
  } cases[] = {
      {"a square drawn twice and another square", "M 0 0 L 1 0 L 1 1 L 0 1 Z M 0 0 L 1 0 L 1 1 L 0 1 Z",
       "M 0.5 0.5 L 2 0.5 L 2 2 L 0.5 2 Z", 100, "M 200 50 L 200 200 L 50 200 L 50 50 L 200 50 Z"},
      // The hole of the letter touches its outline where the bar's side passes.
      {"a letter whose hole touches its outline, and a bar over the place",
       "M 0 0 L 16 0 L 16 16 L 0 16 Z M 8 0 L 12 8 L 8 12 L 4 8 Z", "M 8 -4 L 12 -4 L 12 20 L 8 20 Z", 10,
       "M 0 200 L 0 40 L 80 40 L 80 0 L 120 0 L 120 40 L 160 40 L 160 200 L 120 200 L 120 240 L 80 240 L 80 200 L 0 "
       "200 Z  M 40 120 L 80 160 L 80 40 L 40 120 Z"},
  };
  for (const auto& c : cases) {
    const Answer answer = program.Run(WeldRequest({Placed(c.a, c.scale, 0, 0), Placed(c.b, c.scale, 0, 0)}));
    ASSERT_EQ(answer.run.exitStatus, 0) << c.name;
    // Weld texts are measured from the group's origin. In the first case the surviving square
    // therefore starts at 50 and is not moved to 0, although the doubled square contributes no
    // area.
    EXPECT_EQ(answer.envelope->response_path_operation_weld().path().path(), c.welded) << c.name;
  }
}

TEST(SliceRequest, ALineCutsTheOutlineWithoutAreaPieces) {
  const PathOpsProgram program;
  const Answer answer = program.Run(SliceRequest(Placed(kSquare, 1, 0, 0), Placed("M 50 -10 L 50 110", 1, 0, 0)));
  EXPECT_EQ(answer.run.exitStatus, 0);
  const auto& slice = answer.envelope->response_path_operation_slice().paths();
  // The line reaches above the square, so the group starts there.
  EXPECT_EQ(slice.group_offset().y(), -10);
  ASSERT_TRUE(slice.has_a_minus_b());
  const std::string& cut = slice.a_minus_b().path();
  // One contour is the square's outline and the other the cutting line, both sent as a single
  // piece of A.
  EXPECT_EQ(CountContours(cut), 2u) << cut;
  // The line was drawn from y -10 to 110 but is kept only where it crosses the square, from 0 to
  // 100.
  EXPECT_NE(cut.find("M 50 0 L 50 100"), std::string::npos) << cut;
  // The square's top at 0 lies 10 below the group's origin at -10. The height of 100 confirms that
  // the ends of the line outside the square do not count.
  EXPECT_EQ(slice.a_minus_b().layer_offset().y(), 10);
  EXPECT_EQ(slice.a_minus_b().layer_native_size().height(), 100);
  // An open line encloses no area, so there is neither a rest of B nor a shared piece.
  EXPECT_FALSE(slice.has_b_minus_a());
  EXPECT_FALSE(slice.has_a_int_b());
}

TEST(SliceRequest, EncryptedPiecesCarryTheSourcesInfo) {
  const PathOpsProgram program;
  // Only A is encrypted, and that is enough for the piece cut from it to come back encrypted. B
  // covers A from x 50 on, so 50 by 100 remains.
  Envelope request = SliceRequest(Placed(Encrypted(program, kSquare), 1, 0, 0, true), Placed(kSquare, 1, 50, 0));
  request.mutable_user_settings()->set_settings10(TestKeyBase64());
  const Answer answer = program.Run(request);
  EXPECT_EQ(answer.run.exitStatus, 0);
  const auto& slice = answer.envelope->response_path_operation_slice().paths();
  PathDecrypted decrypted;
  ASSERT_TRUE(EncryptionUtil::DecryptPathWithDefaultKey(slice.a_minus_b().path(), TestKey(), decrypted));
  // Both sources have a place in the info; B's stays empty because it was sent as plain text.
  EXPECT_EQ(decrypted.info, "{S:{A:{I:0,U:0},B:}}");
  ExpectBox(decrypted.path, 50, 100);
}

TEST(WeldSliceDebug, DocumentsOnlyWithTheMarkerAndNeverWithEncryptedInputs) {
  const PathOpsProgram program;
  Envelope weld = WeldRequest({Placed(kSquare, 1, 0, 0), Placed(kSquare, 1, 50, 50), Placed(kSquare, 1, 0, 100)});
  weld.set_log_id("weld");
  // This run must come before CreateMarker, since it shows that nothing is written to the desktop
  // folder as long as the marker is absent.
  ASSERT_EQ(program.Run(weld).run.exitStatus, 0);
  EXPECT_TRUE(std::filesystem::is_empty(program.Desktop()));

  // CreateMarker returns the folder under which the program then keeps its logs, with the drawings
  // one level further down.
  const std::filesystem::path debug = std::filesystem::path(program.CreateMarker()) / "Logs" / "PathOperation";
  ASSERT_EQ(program.Run(weld).run.exitStatus, 0);
  const std::string document = ReadAll(debug / "WeldResult0.svg");
  // The second input is drawn with its placement already applied, so its corners run from 50 to
  // 150 and the transform is left at zero.
  EXPECT_NE(document.find("\t\t<path fill-opacity=\"0.4\" fill=\"maroon\" transform=\"translate(0, 0)\" "
                          "d=\"M 50 50 L 150 50 L 150 150 L 50 150 Z\" /> \n"),
            std::string::npos)
      << document;
  // Three inputs are joined one after another, which takes two unions, and each leaves one mark in
  // the document. The search resumes one past the last hit so that it moves on.
  size_t steps = 0;
  for (size_t at = document.find("lWeldResult"); at != std::string::npos; at = document.find("lWeldResult", at + 1)) {
    ++steps;
  }
  EXPECT_EQ(steps, 2u);

  Envelope slice = SliceRequest(Placed(kSquare, 1, 0, 0), Placed(kSquare, 1, 50, 0));
  slice.set_log_id("slice");
  ASSERT_EQ(program.Run(slice).run.exitStatus, 0);
  const std::string sliced = ReadAll(debug / "SliceResult0.svg");
  // The shared piece spans x 50 to 100. The document shows it in the drawing's coordinates,
  // whereas the answer would give it from its own origin.
  EXPECT_NE(sliced.find("\t\t<path fill-opacity=\"0.4\" fill=\"blue\" transform=\"translate(0, 0)\"  "
                        "d=\"M 50 100 L 50 0 100 0 100 100 50 100 Z\" /> \n"),
            std::string::npos)
      << sliced;
  EXPECT_NE(sliced.find("class=\"lSliceResultOffset\""), std::string::npos);

  // A secret shape (or strokes that trace it) reaches neither the documents nor the log in plain text.
  const std::string secretShape = "M 0 0 L 70 0 L 70 30 L 0 30 Z";
  // The width of 70 serves as a tracer: the plain square has no 70 in it, so finding "L 70 " in a
  // file would point to the secret shape.
  Envelope secretWeld = WeldRequest({Placed(Encrypted(program, secretShape), 1, 0, 0, true), Placed(kSquare, 1, 0, 0)});
  secretWeld.set_log_id("secret");
  secretWeld.mutable_user_settings()->set_settings10(TestKeyBase64());
  Envelope secretSlice = SliceRequest(Placed(Encrypted(program, secretShape), 1, 0, 0, true), Placed(kSquare, 1, 0, 0));
  secretSlice.set_log_id("secret");
  secretSlice.mutable_user_settings()->set_settings10(TestKeyBase64());
  Envelope secretFill;
  secretFill.set_log_id("secret");
  secretFill.mutable_user_settings()->set_settings10(TestKeyBase64());
  auto* fill = secretFill.mutable_request_path_operation_do_vector_fill();
  *fill->add_paths_to_fill() = Placed(Encrypted(program, secretShape), 1, 0, 0, true);
  // Strokes of this type follow the outline, so they would show the shape even if the path itself
  // were not written.
  fill->mutable_vector_fill_data()->set_fill_type(NativePathOperation::CONCENTRIC_VFT);
  fill->mutable_vector_fill_data()->set_tool_width(1);
  fill->mutable_vector_fill_data()->set_density(50);
  // The order of the three runs decides the file names below. They share the log id "secret", so
  // their logs are numbered 000 to 002, while each kind of document has its own count: weld and
  // slice have already written number 0, the fill has not.
  ASSERT_EQ(program.Run(secretWeld).run.exitStatus, 0);
  ASSERT_EQ(program.Run(secretSlice).run.exitStatus, 0);
  ASSERT_EQ(program.Run(secretFill).run.exitStatus, 0);
  for (const std::filesystem::path& file :
       {debug / "WeldResult1.svg", debug / "SliceResult1.svg", debug / "VectorFillResult0.svg",
        debug.parent_path() / "secret_000.log", debug.parent_path() / "secret_001.log",
        debug.parent_path() / "secret_002.log"}) {
    const std::string text = ReadAll(file);
    // Without this check a file that was empty would pass the search below, because nothing is
    // found in an empty text.
    EXPECT_FALSE(text.empty()) << file;
    EXPECT_EQ(text.find("L 70 "), std::string::npos) << file << "\n" << text;
  }
  // The plain input is still drawn although the other one is encrypted, so the document holds back
  // the secret shape and not the whole request.
  EXPECT_NE(ReadAll(debug / "WeldResult1.svg").find(kSquare), std::string::npos);
}

}  // namespace
