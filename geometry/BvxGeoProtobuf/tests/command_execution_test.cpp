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
#include "BvxGeoProtobuf/OutputReading.h"
#include "BvxPath/Curve.h"
#include "BvxSVG/Schema.h"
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

  // A refused value as long as a drawing is quoted by its start and its length.
  const BvxGeo::CommandResponse hugeUnreadable =
      run("path_bounds { pathData: \"" + std::string(100000, 'x') + "\" }");
  ASSERT_TRUE(hugeUnreadable.has_error_response());
  EXPECT_TRUE(hugeUnreadable.error_response().detail().starts_with(
      "\nError: The value '" + std::string(64, 'x') + "… (100000 bytes)' is invalid for '<path>'"))
      << hugeUnreadable.error_response().detail().substr(0, 200);
  EXPECT_LT(hugeUnreadable.error_response().detail().size(), 1000u);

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

// The document commands through the real command set: the lines they print become the
// response's fields, their failures the codes by name, the validator's verdict a value.
TEST(CommandExecution, DocumentCommandsAnswerWithTheirOutputsAndCodes) {
  const std::string region = "M 0 0 L 100 0 L 100 100 L 0 100 Z";
  const std::string canvas =
      R"([{\"imageModel\": {\"groupType\": \"GROUP\", \"groupGUID\": \"R\", \"groupGroups\": [)"
      R"({\"groupType\": \"LAYER\", \"groupGUID\": \"A\", \"groupTransform\": {\"e\": 10, \"f\": 20}},)"
      R"({\"groupType\": \"LAYER\", \"groupGUID\": \"B\"}]},)"
      R"(\"imageLayerData\": {\"A\": [\"M 0 0 L 10 10\"], \"B\": [\"M 1 1 L 2 3 Z\"]}}])";
  const std::string moved =
      R"(<svg xmlns=\"http://www.w3.org/2000/svg\"><g transform=\"translate(10, 0)\">)"
      R"(<path d=\"M0 0 L1 1\"/></g><path transform=\"scale(2)\" d=\"M1 1 L2 2 Z\"/></svg>)";
  expectAnswers({
      // Violations are always asked for; the blank fiducial is none.
      {"layout_paths { region: \"" + region +
           "\" strategy: ROWS pathDataStrings: [\"M 0 0 L 500 0 L 500 10 Z\", "
           "\"M 0 0 L 10 0 L 10 10 Z\"] }",
       R"(layout_paths_response {
            pathDataStrings: "M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,0.0 Z"
            violatingPathDataStrings: "M 0.0,0.0 L 500.0,0.0 L 500.0,10.0 L 0.0,0.0 Z" })"},
      {"canvas_convert_multi_path { canvas: \"" + canvas + "\" }",
       R"(canvas_convert_multi_path_response {
            pathDataStrings: ["M 10.0,20.0 L 20.0,30.0", "M 1.0,1.0 L 2.0,3.0 L 1.0,1.0 Z"] })"},
      {"canvas_convert_path { canvas: \"" + canvas + "\" }",
       R"(canvas_convert_path_response {
            pathData: "M 10.0,20.0 L 20.0,30.0 M 1.0,1.0 L 2.0,3.0 L 1.0,1.0 Z" })"},
      {R"(canvas_convert_path { canvas: "[]" })",
       R"(error_response { canvas_convert_path_response_error_code: INVALID_CANVAS
                           detail: "\nError: invalidCanvas" })"},
      {"svg_convert_multi_path { svg: \"" + moved + "\" }",
       R"(svg_convert_multi_path_response {
            pathDataStrings: ["M 10.0,0.0 L 11.0,1.0", "M 2.0,2.0 L 4.0,4.0 L 2.0,2.0 Z"] })"},
      {R"(svg_convert_path { svg: "<svg" })",
       R"(error_response { svg_convert_path_response_error_code: INVALID_SVG_DATA
                           detail: "\nError: invalidSVGData" })"},
      // The composition's zeros are sent, so nothing fits a backing of no size.
      {R"(composition_layout { pathDataStrings: "M 0 0 L 72 0 L 72 72 Z" })",
       R"(error_response { composition_layout_response_error_code: COULD_NOT_PLACE
                           detail: "\nError: couldNotPlace" })"},
      {R"(canvas_image_download { mNumbers: ["M1", "M2"] })",
       R"(error_response { canvas_image_download_response_error_code: UNKNOWN
                           detail: "\nError: disabled" })"},
      // The empty namespace is one the command does not know: a notice, no failure.
      {R"(svg_emit_xml_schema { })",
       R"(svg_emit_xml_schema_response { schema: "Unknown schema namespace:" })"},
      {R"(svg_validate { svg: "<svg xmlns=\"http://www.w3.org/2000/svg\"/>" })",
       R"(svg_validate_response { valid: true })"},
  });

  const BvxGeo::CommandResponse composed = run(
      R"(composition_layout { backingSize { width: 12 height: 24 } padding { left: 1 }
                              pathDataStrings: "M 0 0 L 72 0 L 72 72 Z" })");
  EXPECT_TRUE(composed.composition_layout_response().svg().starts_with(
      "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "viewBox=\"0.0 0.0 864.0 1728.0\">"))
      << composed.ShortDebugString();

  // A document the validator refuses is still an answer: the verdict and its complaint.
  const BvxGeo::CommandResponse refused = run(R"(svg_validate { svg: "<svg/>" })");
  ASSERT_TRUE(refused.has_svg_validate_response()) << refused.ShortDebugString();
  EXPECT_FALSE(refused.svg_validate_response().valid());
  EXPECT_TRUE(refused.svg_validate_response().detail().starts_with("Validation failed:\n"));

  // What one conversion writes the other reads back.
  const BvxGeo::CommandResponse written = run(R"(path_convert_canvas { pathData: "M 0 0 L 3 4" })");
  ASSERT_TRUE(written.has_path_convert_canvas_response()) << written.ShortDebugString();
  BvxGeo::Command readBack;
  readBack.mutable_canvas_convert_path()->set_canvas(
      written.path_convert_canvas_response().canvas());
  EXPECT_EQ(executeCommand(readBack).canvas_convert_path_response().pathdata(),
            "M 0.0,0.0 L 3.0,4.0");
  BvxGeo::Command schema;
  schema.mutable_svg_emit_xml_schema()->set_namespace_(std::string(svg::Schema::svgNamespaceURI));
  EXPECT_EQ(executeCommand(schema).svg_emit_xml_schema_response().schema(),
            trimmed(svg::Schema::svgSchema()));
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
