// Commands run end to end through the real command set: the answers the host sees for the
// cases the adapters were written for, and, over fixed-seed tables of sizes from 1e-2 to
// 1e7 far from the origin, answers equal to the kernel's own values bit for bit: numbers
// cross the text boundary in both directions without loss.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>

#include "BvxGeoCommands/ArgumentForms.h"
#include "BvxGeoProtobuf/CommandDispatch.h"
#include "BvxPath/Curve.h"
#include "BvxSVGPath/SVGPathData.h"
#include "ServiceTestSupport.h"

namespace bvx {
namespace {

BvxGeo::CommandResponse run(const std::string& commandText) {
  return executeCommand(testing::fromText<BvxGeo::Command>(commandText));
}

void expectAnswers(const std::vector<std::pair<std::string, std::string>>& rows) {
  for (const auto& [command, answer] : rows) {
    EXPECT_TRUE(
        testing::sameMessage(run(command), testing::fromText<BvxGeo::CommandResponse>(answer)))
        << command;
  }
}

const std::string square = "M 0 0 L 10 0 L 10 10 L 0 10 Z";
const std::string ring = square + " M 2 2 L 8 2 L 8 8 L 2 8 Z";

TEST(CommandExecution, AnswersOfTheRealCommands) {
  expectAnswers({
      {R"(id: "7" curve_bounds { curveData: "M 0 0 L 10 5" })",
       R"(id: "7" curve_bounds_response { bounds { width: 10 height: 5 } })"},
      // The whole curve whatever ts and te say.
      {R"(curve_length { curveData: "M 0 0 L 3 4" ts: 0.5 te: 0.5 })",
       R"(curve_length_response { length: 5 })"},
      {R"(curve_nearest_parameter { curveData: "M -2 0 L 2 0" })",
       R"(curve_nearest_parameter_response { parameter: 0.5 })"},
      {R"(curve_intersections { curveDataA: "M 0 0 L 1 0" curveDataB: "M 0 1 L 1 1" })",
       R"(curve_intersections_response { })"},
      {R"(curve_split { curveData: "M0 0C1 1 2 2 3 3" t: 0.5 })",
       R"(curve_split_response { curveDataA: "M 0.0,0.0 C 0.5,0.5 1.0,1.0 1.5,1.5"
                                  curveDataB: "M 1.5,1.5 C 2.0,2.0 2.5,2.5 3.0,3.0" })"},
      {R"(contour_length { contourData: "M 0 0 L 3 4" te: 1 })",
       R"(contour_length_response { length: 5 })"},
      // Both parameters always reach the command: te left at 0 measures an empty interval,
      // negated since the start is not below the end.
      {R"(contour_length { contourData: "M 0 0 L 3 4" })",
       R"(contour_length_response { length: -0 })"},
      {R"(contour_curve { contourData: "M 0 0 L 3 4" index: 1 })",
       R"(error_response { contour_curve_response_error_code: INDEX_OUT_OF_RANGE detail: "\nError: indexOutOfRange" })"},
      {"path_contour { pathData: \"" + ring + "\" index: -1 }",
       R"(error_response { path_contour_response_error_code: INDEX_OUT_OF_RANGE detail: "\nError: indexOutOfRange" })"},
      {"path_contour { pathData: \"" + ring + "\" index: 2 }",
       R"(error_response { path_contour_response_error_code: INDEX_OUT_OF_RANGE detail: "\nError: indexOutOfRange" })"},
      {"path_contours { pathData: \" \" }", R"(path_contours_response { })"},
      {R"(path_contains { pathData: "M -1 -1 L 1 -1 L 1 1 L -1 1 Z" })",
       R"(path_contains_response { contained: true })"},
      {"path_enclosed_contours { pathData: \"" + ring + "\" }",
       R"(path_enclosed_contours_response {
            contours: ["M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,10.0 L 0.0,0.0 Z",
                       "M 2.0,2.0 L 8.0,2.0 L 8.0,8.0 L 2.0,8.0 L 2.0,2.0 Z"]
            enclosedContours { indices: 1 } enclosedContours { } })"},
      {"path_enclosing_contours { pathData: \"" + ring + "\" }",
       R"(path_enclosing_contours_response {
            contours: ["M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,10.0 L 0.0,0.0 Z",
                       "M 2.0,2.0 L 8.0,2.0 L 8.0,8.0 L 2.0,8.0 L 2.0,2.0 Z"]
            enclosingContours: [-1, 0] })"},
      {"path_enclosed_contour_depths { pathData: \"" + ring + "\" }",
       R"(path_enclosed_contour_depths_response {
            contours: ["M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,10.0 L 0.0,0.0 Z",
                       "M 2.0,2.0 L 8.0,2.0 L 8.0,8.0 L 2.0,8.0 L 2.0,2.0 Z"]
            depths: [0, 1] })"},
      {"path_overlapping_pairs { pathDataStrings: \"" + square + "\" }",
       R"(path_overlapping_pairs_response { })"},
      {"path_slice { pathData: \"M0 0L1 0L1 1Z\" otherPathData: \"M5 5L6 5L6 6Z\" }",
       R"(path_slice_response { forwardDifferencePathData: "M 0.0,0.0 L 1.0,1.0 L 1.0,0.0 L 0.0,0.0 Z"
                                reverseDifferencePathData: "M 5.0,5.0 L 6.0,6.0 L 6.0,5.0 L 5.0,5.0 Z" })"},
      {"path_convert_polylines { pathData: \"M0 0L1 0L1 1Z M5 5L6 6\" }",
       R"(path_convert_polylines_response {
            polylines { points { } points { x: 1 } points { x: 1 y: 1 } points { } }
            polylines { points { x: 5 y: 5 } points { x: 6 y: 6 } } })"},
  });
}

TEST(CommandExecution, AnswersThatFollowFromTheCommandsWithoutRestatingThem) {
  // A blank first path is the empty path: the union is the other one, as welding gives.
  const BvxGeo::CommandResponse united =
      run("path_union { pathData: \"  \" otherPathData: \"" + square + "\" }");
  ASSERT_TRUE(united.has_path_union_response());
  EXPECT_EQ(united.path_union_response().pathdata(),
            svgPathData(pathFromSVGPathData(united.path_union_response().pathdata())));
  EXPECT_EQ(pathFromSVGPathData(united.path_union_response().pathdata()).bounds(),
            Rectangle(0, 0, 10, 10));
  const BvxGeo::CommandResponse welded =
      run("path_weld { pathData: \"  \" otherPathData: \"" + square + "\" }");
  EXPECT_EQ(welded.path_weld_response().pathdata(), united.path_union_response().pathdata());

  // A path text that gives no contour fails in the command line, whose message is the detail.
  const BvxGeo::CommandResponse unreadable = run(R"(path_bounds { pathData: "xyz" })");
  ASSERT_TRUE(unreadable.has_error_response());
  EXPECT_EQ(unreadable.error_response().code_case(),
            BvxGeo::ErrorResponse::kPathBoundsResponseErrorCode);
  EXPECT_TRUE(
      unreadable.error_response().detail().starts_with("\nError: The value 'xyz' is invalid"));

  // A list command without its list: the parser's message is the detail.
  const BvxGeo::CommandResponse noPaths = run("path_multi_offset { delta: 1 }");
  ASSERT_TRUE(noPaths.has_error_response());
  EXPECT_EQ(noPaths.error_response().code_case(),
            BvxGeo::ErrorResponse::kPathMultiOffsetResponseErrorCode);
  EXPECT_TRUE(noPaths.error_response().detail().starts_with("\nError: Missing expected argument"));

  // The pattern fill's kerf 0 leaves the command's kerf 1.
  const std::string fill = "path_pattern_fill { pathData: \"" + square + "\" pattern: GRID";
  EXPECT_TRUE(testing::sameMessage(run(fill + " }"), run(fill + " kerf: 1 }")));

  const BvxGeo::CommandResponse svg = run("path_convert_svg { pathData: \"" + square + "\" }");
  EXPECT_TRUE(svg.path_convert_svg_response().svg().starts_with("<?xml version=\"1.0\"?>\n<svg"));
  EXPECT_TRUE(svg.path_convert_svg_response().svg().ends_with("</svg>"));

  const BvxGeo::CommandResponse clean =
      run("path_classification_violating_contours { pathData: \"" + square + "\" }");
  EXPECT_TRUE(clean.has_path_classification_violating_contours_response());
}

// The image download is disabled: every request is an error, and the credentials it
// carries appear nowhere in the answer.
TEST(CommandExecution, TheImageDownloadAlwaysFailsWithoutShowingItsCredentials) {
  const BvxGeo::CommandResponse answer = run(
      R"(canvas_image_download { mNumbers: ["M1"] username: "someone@example.com" password: "pa55word" })");
  ASSERT_TRUE(answer.has_error_response());
  EXPECT_EQ(answer.error_response().code_case(),
            BvxGeo::ErrorResponse::kCanvasImageDownloadResponseErrorCode);
  const std::string wire = answer.SerializeAsString();
  EXPECT_EQ(wire.find("pa55word"), std::string::npos);
  EXPECT_EQ(wire.find("someone@example.com"), std::string::npos);
}

// Fixed seed: cubic curves at every size from 1e-2 to 1e7, at the origin and far from it.
TEST(CommandExecution, NumbersCrossTheTextBoundaryWithoutLossAtEveryScale) {
  std::mt19937_64 random(20261217);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (const double scale : {1e-2, 1.0, 1e3, 1e7}) {
    for (const double offset : {0.0, 1e6, -3e7}) {
      for (int i = 0; i < 8; ++i) {
        const auto point = [&] {
          return Point(offset + scale * unit(random), offset + scale * unit(random));
        };
        const Curve curve(point(), point(), point(), point());
        const std::string data = svgPathData(curve);
        SCOPED_TRACE(data);
        // The kernel's values of the curve the command reads back from its text.
        const Curve read = *ArgumentResultConvertable<Curve>::fromArgument(data);

        const BvxGeo::CommandResponse bounds = run("curve_bounds { curveData: \"" + data + "\" }");
        const Rectangle expected = read.bounds();
        ASSERT_TRUE(bounds.has_curve_bounds_response()) << bounds.ShortDebugString();
        const BvxGeo::Rectangle& answer = bounds.curve_bounds_response().bounds();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(answer.x()),
                  std::bit_cast<std::uint64_t>(expected.minX()));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(answer.y()),
                  std::bit_cast<std::uint64_t>(expected.minY()));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(answer.width()),
                  std::bit_cast<std::uint64_t>(expected.width()));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(answer.height()),
                  std::bit_cast<std::uint64_t>(expected.height()));

        const BvxGeo::CommandResponse length = run("curve_length { curveData: \"" + data + "\" }");
        EXPECT_EQ(std::bit_cast<std::uint64_t>(length.curve_length_response().length()),
                  std::bit_cast<std::uint64_t>(read.length()));

        // A translation by a request number reaches the kernel exactly.
        const double dx = scale * unit(random);
        const BvxGeo::CommandResponse moved =
            run("path_translate { pathData: \"" + data + "\" tx: " + numberText(dx) +
                " ty: " + numberText(-dx) + " }");
        EXPECT_EQ(
            moved.path_translate_response().pathdata(),
            svgPathData(pathFromSVGPathData(data).transformed(Transform::translation(dx, -dx))));
      }
    }
  }
}

}  // namespace
}  // namespace bvx
