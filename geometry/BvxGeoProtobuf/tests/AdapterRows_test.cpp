// The adapters against a stand-in command line: for each request, the argument vector it
// builds, and for each printed output, the answer it reads back. A row per rule, most of
// them the places where an adapter departs from the plain pattern.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BvxGeoProtobuf/CommandDispatch.h"
#include "ServiceTestSupport.h"

namespace bvx {
namespace {

using Words = std::vector<std::string>;

// One request with its expected run. Rows are written as braced lists, so the order of the members
// is part of the format: request, vector, printed output, error text, answer.
struct Row {
  std::string command;  // a Command in text format
  // Element 0 is the command's name, and "--" is listed as a word of its own, so a misplaced
  // option shows up as a difference.
  Words arguments;      // the vector the adapter must build
  // Written with its line feeds, since a final or missing one is part of what several rows test.
  std::string output;   // what the stand-in prints
  // Empty for a run that succeeded. Most rows that fill it expect an error response with this text
  // as the detail.
  std::string error;
  // Fields holding their default value may be left out: a printed 0.0 is expected as an empty
  // response body.
  std::string answer;   // the CommandResponse in text format
};

void check(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    // The rows share the same expectation lines, so without the request in the trace a failure
    // would not tell which row it came from.
    SCOPED_TRACE(row.command);
    testing::FakeCommandLine commandLine;
    // Must be set before the dispatch runs, because the adapter reads these texts during the call.
    commandLine.printed = {row.output, row.error};
    const BvxGeo::CommandResponse answer =
        executeCommand(testing::fromText<BvxGeo::Command>(row.command), commandLine.runner());
    // An assertion and not an expectation, because the next line reads the first call. When it
    // fails it leaves check, so the later rows of that table are not run.
    ASSERT_EQ(commandLine.calls.size(), 1u);
    // Compares the words and their order, so an option moved past another fails even if the
    // command would accept it.
    EXPECT_EQ(commandLine.calls[0], row.arguments);
    // The whole CommandResponse is compared, its id included; the first row of the next test sends
    // the id "a" and expects it back.
    EXPECT_TRUE(testing::sameMessage(answer, testing::fromText<BvxGeo::CommandResponse>(row.answer)));
  }
}

// The rows fix where each word goes: options before "--", then numbers and paths, with a negative
// number or "-C" after it. They also fix the form of numbers: 1 is written "1.0", 1e-5 as "1e-05"
// and -0 as "-0.0". An absent point is written as "0.0,0.0", not left out, because the command
// needs the positional.
TEST(AdapterRows, VectorsPassOptionsOnlyWhereTheRequestAsksAndPositionalsAfterTheSeparator) {
  // Two kinds of reading meet here. The contour splits read each line and write it again, so "M 0
  // 0 L 1 1" returns as "M 0.0,0.0 L 1.0,1.0", while path_clip returns "M 0 0" untouched. Among
  // the options, a kerf of -1 is left out and one of 0.5 is written. Flatness 1 and NaN add
  // nothing, while 1.01 adds "--flatness". Pattern 5 writes no option, but an unset pattern writes
  // horizontalLines.
  check({
      // A negative number and the absent point still reach the command as positionals.
      {R"(id: "a" curve_value { t: -0.25 curveData: "M0 0L1 1" })",
       {"curve-value", "--", "-0.25", "M0 0L1 1"}, "0.5,0.5\n", "",
       R"(id: "a" curve_value_response { value { x: 0.5 y: 0.5 } })"},
      {R"(curve_nearest_parameter { curveData: "M0 0L1 1" })",
       {"curve-nearest-parameter", "--", "0.0,0.0", "M0 0L1 1"}, "0.0\n", "",
       R"(curve_nearest_parameter_response { })"},
      // curve-length leaves its parameters to the command; contour-length always passes both.
      {R"(curve_length { curveData: "M0 0L3 4" ts: 0.5 te: 0.25 })",
       {"curve-length", "--", "M0 0L3 4"}, "5.0\n", "", R"(curve_length_response { length: 5 })"},
      {R"(contour_length { ts: 0.5 contourData: "M0 0L3 4" })",
       {"contour-length", "-s", "0.5", "-e", "0.0", "--", "M0 0L3 4"}, "-2.5\n", "",
       R"(contour_length_response { length: -2.5 })"},
      {R"(contour_nearest_parameter { point { x: -3.5 y: 2 } contourData: "M0 0L3 4" })",
       {"contour-nearest-parameter", "--", "-3.5,2.0", "M0 0L3 4"}, "0.0\n", "",
       R"(contour_nearest_parameter_response { })"},
      // The splits ask for separate lines.
      {R"(contour_split { t: -1 contourData: "M0 0L3 4" })",
       {"contour-split", "--separate", "--", "-1.0", "M0 0L3 4"}, "M 0 0 L 1 1\nM 1 1 L 3 4\n", "",
       R"(contour_split_response { contourDataA: "M 0.0,0.0 L 1.0,1.0" contourDataB: "M 1.0,1.0 L 3.0,4.0" })"},
      {R"(contour_multi_split { parameters: [0.25, 0.5] contourData: "C" })",
       {"contour-multi-split", "--separate", "--", "0.25,0.5", "C"}, "", "",
       R"(contour_multi_split_response { })"},
      {R"(contour_multi_split { contourData: "C" })",
       {"contour-multi-split", "--separate", "--", "", "C"}, "", "", R"(contour_multi_split_response { })"},
      // The index comes before the path although its field number is higher.
      {R"(path_contour { pathData: "P" index: -1 })", {"path-contour", "--", "-1", "P"}, "",
       "\nError: indexOutOfRange",
       R"(error_response { path_contour_response_error_code: INDEX_OUT_OF_RANGE detail: "\nError: indexOutOfRange" })"},
      {R"(path_contains { pathData: "P" })", {"path-contains", "--", "0.0,0.0", "P"}, "0\n", "",
       R"(path_contains_response { })"},
      {R"(path_clip { pathData: "A" contentPathData: "B" inverted: true })",
       {"path-clip", "--inverted", "--", "A", "B"}, "M 0 0\n", "", R"(path_clip_response { pathData: "M 0 0" })"},
      {R"(path_multi_clip { pathData: "A" contentPathDataStrings: ["B", "-C"] })",
       {"path-multi-clip", "--", "A", "B", "-C"}, "\n", "", R"(path_multi_clip_response { })"},
      {R"(path_multi_union { })", {"path-multi-union", "--"}, "", "\nError: Missing expected argument",
       R"(error_response { path_multi_union_response_error_code: UNKNOWN detail: "\nError: Missing expected argument" })"},
      // Joins, patterns and kerfs: unlisted values fall back, defaults stay with the command.
      {R"(path_offset { pathData: "P" delta: -2 join: 7 })", {"path-offset", "--", "-2.0", "bevel", "P"},
       "R\n", "", R"(path_offset_response { pathData: "R" })"},
      {R"(path_multi_offset { pathDataStrings: ["A", "B", "C"] delta: 1 join: ROUND separate: true })",
       {"path-multi-offset", "--separate", "--", "1.0", "round", "A", "B", "C"}, "RA\n\n RC \n", "",
       R"(path_multi_offset_response { pathDataStrings: ["RA", " RC "] })"},
      {R"(path_fill { pathData: "A" contentPathData: "B" kerf: -1 mirror: true })",
       {"path-fill", "--mirror", "true", "--", "A", "B"}, "F\n", "", R"(path_fill_response { pathData: "F" })"},
      {R"(path_pattern_fill { pathData: "A" pattern: GRID kerf: 0.5 })",
       {"path-pattern-fill", "--pattern", "grid", "--kerf", "0.5", "--", "A"}, "F\n", "",
       R"(path_pattern_fill_response { pathData: "F" })"},
      {R"(path_pattern_fill { pathData: "A" pattern: 5 })", {"path-pattern-fill", "--", "A"}, "F\n", "",
       R"(path_pattern_fill_response { pathData: "F" })"},
      {R"(path_pattern_fill { pathData: "A" })",
       {"path-pattern-fill", "--pattern", "horizontalLines", "--", "A"}, "F\n", "",
       R"(path_pattern_fill_response { pathData: "F" })"},
      {R"(path_transform { pathData: "P" a: 1 d: 1 tx: 1e-5 ty: -0 })",
       {"path-transform", "--", "1.0", "0.0", "0.0", "1.0", "1e-05", "-0.0", "P"}, "T\n", "",
       R"(path_transform_response { pathData: "T" })"},
      // Flatness only above 1.
      {R"(path_convert_polylines { pathData: "P" flatness: 1 })", {"path-convert-polylines", "--", "P"},
       "", "", R"(path_convert_polylines_response { })"},
      {R"(path_convert_polylines { pathData: "P" flatness: nan })", {"path-convert-polylines", "--", "P"},
       "", "", R"(path_convert_polylines_response { })"},
      {R"(path_convert_polylines { pathData: "P" flatness: 1.01 })",
       {"path-convert-polylines", "--flatness", "1.01", "--", "P"}, "", "",
       R"(path_convert_polylines_response { })"},
  });
}

// The options come in an order fixed by the adapter, whatever the order of fields in the request:
// the second row names the axis colour first and the stroke after the view box, and the vector has
// its own order. composition-layout writes its four options even when the request sets none of
// them, as zeros, where path-multi-convert-svg leaves an empty view box out.
TEST(AdapterRows, DocumentVectorsWriteTheirDefaultsAndTheirFlagsInOrder) {
  // The view box is normalised before it is written: x 10 with width -5 becomes x 5 and width 5.
  // For layout_paths the line "Violations:" divides the output. Of A, "B ", a blank line, F, the
  // marker and C, the first list gets A, "B " and F, the blank line is dropped, and C alone is
  // violating. With no marker the lines all belong to the first list. Strategy 7 and an unset
  // strategy both become identity. A viewport with a NaN width or no height is not passed.
  check({
      {R"(path_multi_convert_svg { pathDataStrings: ["A", "B"] viewBox { } })",
       {"path-multi-convert-svg", "--", "A", "B"}, "<svg/>\n", "",
       R"(path_multi_convert_svg_response { svg: "<svg/>" })"},
      {R"(path_multi_convert_svg { coordinateAxisColor: "red" viewBox { x: 10 y: 10 width: -5 height: 5 }
          strokeWidth: -1 stroke: "blue" fill: "none" pathDataStrings: ["A"] })",
       {"path-multi-convert-svg", "--coordinate-axis-color", "red", "--view-box", "5.0,10.0,5.0,5.0",
        "--stroke", "blue", "--stroke-width", "-1.0", "--fill", "none", "--", "A"},
       "<svg/>\n", "", R"(path_multi_convert_svg_response { svg: "<svg/>" })"},
      {R"(path_convert_canvas { pathData: "A" pretty: true })", {"path-convert-canvas", "--pretty", "--", "A"},
       "{}\n", "", R"(path_convert_canvas_response { canvas: "{}" })"},
      {R"(path_multi_convert_canvas { pathDataStrings: ["A"] })", {"path-multi-convert-canvas", "--", "A"},
       "{}\n", "", R"(path_multi_convert_canvas_response { canvas: "{}" })"},
      {R"(composition_layout { pathDataStrings: ["A"] })",
       {"composition-layout", "-s", "0.0,0.0", "-m", "0.0,0.0,0.0,0.0", "-b", "0.0,0.0,0.0,0.0", "-p",
        "0.0,0.0,0.0,0.0", "--", "A"},
       "<svg/>\n", "", R"(composition_layout_response { svg: "<svg/>" })"},
      {R"(composition_layout { backingSize { width: 12 height: 24 } margin { top: 1 left: 2 bottom: 3 right: 4 } })",
       {"composition-layout", "-s", "12.0,24.0", "-m", "1.0,2.0,3.0,4.0", "-b", "0.0,0.0,0.0,0.0", "-p",
        "0.0,0.0,0.0,0.0", "--"},
       "", "\nError: couldNotPlace",
       R"(error_response { composition_layout_response_error_code: COULD_NOT_PLACE detail: "\nError: couldNotPlace" })"},
      {R"(layout_paths { region: "R" strategy: GRID pathDataStrings: ["A"] })",
       {"layout-paths", "-v", "-f", "", "--", "R", "grid", "A"}, "A\nViolations:\n", "",
       R"(layout_paths_response { pathDataStrings: "A" })"},
      {R"(layout_paths { region: "R" strategy: 7 fiducialPath: "F" })",
       {"layout-paths", "-v", "-f", "F", "--", "R", "identity"}, "A\nB \n  \nF\nViolations:\nC\n", "",
       R"(layout_paths_response { pathDataStrings: ["A", "B ", "F"] violatingPathDataStrings: "C" })"},
      {R"(layout_paths { region: "R" })", {"layout-paths", "-v", "-f", "", "--", "R", "identity"},
       "A\nB\nC\n", "", R"(layout_paths_response { pathDataStrings: ["A", "B", "C"] })"},
      // The m-numbers as one quoted text with a trailing space; no credential in the detail.
      {R"(canvas_image_download { mNumbers: ["M1", "M2"] username: "user" password: "secret" })",
       {"canvas-image-download", "--", "\"M1 M2\" ", "user", "secret"}, "",
       "\nError: This command is disabled on this platform",
       R"(error_response { canvas_image_download_response_error_code: UNKNOWN
          detail: "\nError: This command is disabled on this platform" })"},
      {R"(canvas_image_download { })", {"canvas-image-download", "--", "\"\" ", "", ""}, "", "\nError: invalidMNumber",
       R"(error_response { canvas_image_download_response_error_code: INVALID_M_NUMBER detail: "\nError: invalidMNumber" })"},
      {R"(canvas_convert_multi_path { canvas: "{}" })", {"canvas-convert-multi-path", "--", "{}"},
       "M 0 0\n\nM 1 1 \n", "", R"(canvas_convert_multi_path_response { pathDataStrings: ["M 0 0", "M 1 1 "] })"},
      {R"(canvas_convert_path { canvas: "{}" })", {"canvas-convert-path", "--", "{}"}, "",
       "\nError: invalidCanvas",
       R"(error_response { canvas_convert_path_response_error_code: INVALID_CANVAS detail: "\nError: invalidCanvas" })"},
      // The viewport only with a positive width and height; the user flag after it.
      {R"(svg_convert_path { svg: "<svg/>" viewport { width: 100 } user: true })",
       {"svg-convert-path", "--user", "--", "<svg/>"}, "M 0 0\n", "", R"(svg_convert_path_response { pathData: "M 0 0" })"},
      {R"(svg_convert_multi_path { svg: "<svg/>" viewport { x: -1 width: 100 height: 50 } user: true })",
       {"svg-convert-multi-path", "--viewport", "-1.0,0.0,100.0,50.0", "--user", "--", "<svg/>"}, "", "",
       R"(svg_convert_multi_path_response { })"},
      {R"(svg_convert_path { svg: "<svg/>" viewport { width: nan height: 5 } })",
       {"svg-convert-path", "--", "<svg/>"}, "", "\nError: noGraphicData",
       R"(error_response { svg_convert_path_response_error_code: NO_GRAPHIC_DATA detail: "\nError: noGraphicData" })"},
      {R"(svg_convert_canvas { svg: "x" })", {"svg-convert-canvas", "--", "x"}, "", "\nError: invalidSVGData",
       R"(error_response { svg_convert_canvas_response_error_code: INVALID_SVG_DATA detail: "\nError: invalidSVGData" })"},
      {R"(svg_emit_xml_schema { })", {"svg-emit-xml-schema", "--", ""}, "Unknown schema namespace: \n", "",
       R"(svg_emit_xml_schema_response { schema: "Unknown schema namespace:" })"},
  });
}

// svg-validate departs from the usual order of reading. Elsewhere an error text fails the command,
// but here a printed verdict comes first, and the error text beside it becomes the detail of an
// ordinary answer. Reading the error first would turn each invalid document into a failed request.
TEST(AdapterRows, SvgValidateReadsItsVerdictBeforeItsErrorText) {
  // The four rows are the four outcomes: "1" is valid; "0" with an error text is invalid, with the
  // text kept whole down to its last line feed; no output with an error text is an error response;
  // and "yes" is no verdict, so it gives UNKNOWN without a detail.
  check({
      {R"(svg_validate { svg: "<svg/>" })", {"svg-validate", "--", "<svg/>"}, "1\n", "",
       R"(svg_validate_response { valid: true })"},
      {R"(svg_validate { svg: "<svg/>" })", {"svg-validate", "--", "<svg/>"}, "0\n",
       "Validation failed:\nbad element\n",
       R"(svg_validate_response { valid: false detail: "Validation failed:\nbad element\n" })"},
      {R"(svg_validate { svg: "x" })", {"svg-validate", "--", "x"}, "", "\nError: invalidSVGData",
       R"(error_response { svg_validate_response_error_code: UNKNOWN detail: "\nError: invalidSVGData" })"},
      {R"(svg_validate { svg: "x" })", {"svg-validate", "--", "x"}, "yes\n", "",
       R"(error_response { svg_validate_response_error_code: UNKNOWN })"},
  });
}

// A single value may have spaces and line feeds around it, but what remains must be the value and
// nothing more. " 0.0,-1.0,10.0,5.0 " with two line feeds reads as a rectangle, while "1.0" and
// "2.0" on two lines fail as a length instead of yielding the first. An error text wins over a
// printed value, so the distance 1.0 beside a warning is not returned.
TEST(AdapterRows, SingleValuesAreTrimmedAndReadWhole) {
  // The limits that the rows mark: 2147483648 is one more than a signed 32-bit count can hold and
  // fails; "inf" is a number and passes. Names are matched by case, so "Clockwise" fails, and a
  // canonical type is known by the part before its bracket, as in "cubicLoop(t: 0.25, u: 0.75)".
  // An error code must be the whole text after "Error: ", so "unknown indexOutOfRange" is UNKNOWN.
  // A curve has one segment: a tangent with two is refused. Empty output is an empty path for
  // path_boundary but no verdict for path_overlaps.
  check({
      {R"(curve_bounds { curveData: "C" })", {"curve-bounds", "--", "C"}, " 0.0,-1.0,10.0,5.0 \n\n", "",
       R"(curve_bounds_response { bounds { y: -1 width: 10 height: 5 } })"},
      {R"(path_bounds { pathData: "P" })", {"path-bounds", "--", "P"}, "1,2,-3,-4\n", "",
       R"(path_bounds_response { bounds { x: -2 y: -2 width: 3 height: 4 } })"},
      {R"(curve_length { curveData: "C" })", {"curve-length", "--", "C"}, "1.0\n2.0\n", "",
       R"(error_response { curve_length_response_error_code: UNKNOWN })"},
      {R"(curve_curvature { curveData: "C" })", {"curve-curvature", "--", "0.0", "C"}, "inf\n", "",
       R"(curve_curvature_response { curvature: inf })"},
      // An error text fails the command whatever was printed before it.
      {R"(curve_distance { curveData: "C" })", {"curve-distance", "--", "0.0,0.0", "C"}, "1.0\n",
       "a warning\n", R"(error_response { curve_distance_response_error_code: UNKNOWN detail: "a warning\n" })"},
      {R"(curve_derivative { curveData: "C" })", {"curve-derivative", "--", "C"}, "M0,0 L 2 2\n", "",
       R"(curve_derivative_response { derivative: "M 0.0,0.0 L 2.0,2.0" })"},
      {R"(curve_tangent { curveData: "C" })", {"curve-tangent", "--", "0.0", "C"}, "M 0 0 L 1 1 L 2 2\n", "",
       R"(error_response { curve_tangent_response_error_code: UNKNOWN })"},
      {R"(curve_canonical_type { curveData: "C" })", {"curve-canonical-type", "--", "C"}, "linear\n", "",
       R"(curve_canonical_type_response { type: LINEAR })"},
      {R"(curve_canonical_type { curveData: "C" })", {"curve-canonical-type", "--", "C"},
       "cubicLoop(t: 0.25, u: 0.75)\n", "", R"(curve_canonical_type_response { type: CUBIC_LOOP })"},
      {R"(curve_canonical_type { curveData: "C" })", {"curve-canonical-type", "--", "C"}, "bent\n", "",
       R"(error_response { curve_canonical_type_response_error_code: UNKNOWN })"},
      {R"(contour_winding { contourData: "C" })", {"contour-winding", "--", "C"}, "counterClockwise\n", "",
       R"(contour_winding_response { winding: COUNTER_CLOCKWISE })"},
      {R"(contour_winding { contourData: "C" })", {"contour-winding", "--", "C"}, "Clockwise\n", "",
       R"(error_response { contour_winding_response_error_code: UNKNOWN })"},
      {R"(contour_curve_count { contourData: "C" })", {"contour-curve-count", "--", "C"}, "2147483648\n", "",
       R"(error_response { contour_curve_count_response_error_code: UNKNOWN })"},
      {R"(contour_curve { index: 4 contourData: "C" })", {"contour-curve", "--", "4", "C"}, "",
       "\nError: unknown indexOutOfRange",
       R"(error_response { contour_curve_response_error_code: UNKNOWN detail: "\nError: unknown indexOutOfRange" })"},
      // Taken as printed: neither read nor checked.
      {R"(contour_combine_curves { t: 0.5 contourData: "C" })", {"contour-combine-curves", "--", "0.5", "C"},
       "  not path data \n", "", R"(contour_combine_curves_response { contourData: "not path data" })"},
      {R"(path_command_convert_ml { pathData: " " })", {"path-command-convert-ml", "--", " "}, "\n", "",
       R"(path_command_convert_ml_response { })"},
      {R"(path_boundary { pathData: "P" })", {"path-boundary", "--", "P"}, "", "",
       R"(path_boundary_response { })"},
      {R"(path_intersects { pathDataA: "A" pathDataB: "B" })", {"path-intersects", "--", "A", "B"}, "1\n", "",
       R"(path_intersects_response { intersected: true })"},
      {R"(path_overlaps { pathDataA: "A" pathDataB: "B" })", {"path-overlaps", "--", "A", "B"}, "", "",
       R"(error_response { path_overlaps_response_error_code: UNKNOWN })"},
  });
}

// The lists differ in how strict they are. curve_split takes the first two lines, ignores a third
// and fails with one. curve_intersections skips blank lines but fails on a line it cannot read,
// and a leading space is enough for that, as lines are not trimmed one by one.
// path_convert_polylines skips such lines instead.
TEST(AdapterRows, LineListsReadEveryLineOrTheirFirstOnes) {
  // Polylines are runs of lines divided by empty ones, and several empty lines in a row divide
  // only once. The output of the first such row has the run 0.0,0.0 and 1.0,0.0, then the run
  // 2.0,2.0 and x, and gives polylines of two points and one. A run holding just x still gives a
  // polyline, with no points. For path_slice, two line feeds are three empty paths and one is too
  // few; an empty first line leaves the intersection unset.
  check({
      {R"(curve_split { t: 0.5 curveData: "C" })", {"curve-split", "--", "0.5", "C"},
       "M0,0 L1,1\nM1,1 L2,2\nignored\n", "",
       R"(curve_split_response { curveDataA: "M 0.0,0.0 L 1.0,1.0" curveDataB: "M 1.0,1.0 L 2.0,2.0" })"},
      {R"(curve_split { t: 0.5 curveData: "C" })", {"curve-split", "--", "0.5", "C"}, "M0,0 L1,1\n", "",
       R"(error_response { curve_split_response_error_code: UNKNOWN })"},
      {R"(curve_intersections { curveDataA: "A" curveDataB: "B" })", {"curve-intersections", "--", "A", "B"},
       "", "", R"(curve_intersections_response { })"},
      {R"(curve_intersections { curveDataA: "A" curveDataB: "B" })", {"curve-intersections", "--", "A", "B"},
       "1.0,2.0\n\n   \n3.0,4.0", "",
       R"(curve_intersections_response { intersections { x: 1 y: 2 } intersections { x: 3 y: 4 } })"},
      {R"(curve_intersections { curveDataA: "A" curveDataB: "B" })", {"curve-intersections", "--", "A", "B"},
       "1.0,2.0\n 3.0,4.0\n", "", R"(error_response { curve_intersections_response_error_code: UNKNOWN })"},
      {R"(contour_split { t: 0.5 contourData: "C" })", {"contour-split", "--separate", "--", "0.5", "C"},
       "M 0 0 L 1 1 M 1 1 L 2 2\n", "", R"(error_response { contour_split_response_error_code: UNKNOWN })"},
      {R"(path_contours { pathData: "" })", {"path-contours", "--", ""}, "", "", R"(path_contours_response { })"},
      {R"(path_classify { pathData: "P" })", {"path-classify", "--", "P"}, "positiveStencil\nopenContourFree\n", "",
       R"(path_classify_response { classifications: [POSITIVE_STENCIL, OPEN_CONTOUR_FREE] })"},
      {R"(path_classify { pathData: "P" })", {"path-classify", "--", "P"}, "boundary \n", "",
       R"(error_response { path_classify_response_error_code: UNKNOWN })"},
      // One polyline per run of point lines; lines that are no point are skipped.
      {R"(path_convert_polylines { pathData: "P" })", {"path-convert-polylines", "--", "P"},
       "\n\n0.0,0.0\n1.0,0.0\n\n\n2.0,2.0\nx\n\n", "",
       R"(path_convert_polylines_response { polylines { points { } points { x: 1 } }
          polylines { points { x: 2 y: 2 } } })"},
      {R"(path_convert_polylines { pathData: "P" })", {"path-convert-polylines", "--", "P"}, "x\n\n", "",
       R"(path_convert_polylines_response { polylines { } })"},
      // Three lines and the final line feed; an empty line is the empty path.
      {R"(path_slice { pathData: "A" otherPathData: "B" })", {"path-slice", "--", "A", "B"},
       "\nM0 0L1 0L1 1Z\nM5 5L6 5L6 6Z\n", "",
       R"(path_slice_response { forwardDifferencePathData: "M 0.0,0.0 L 1.0,0.0 L 1.0,1.0 L 0.0,0.0 Z"
          reverseDifferencePathData: "M 5.0,5.0 L 6.0,5.0 L 6.0,6.0 L 5.0,5.0 Z" })"},
      {R"(path_slice { pathData: "A" otherPathData: "B" })", {"path-slice", "--", "A", "B"}, "\n\n", "",
       R"(path_slice_response { })"},
      {R"(path_slice { pathData: "A" otherPathData: "B" })", {"path-slice", "--", "A", "B"}, "\n", "",
       R"(error_response { path_slice_response_error_code: UNKNOWN })"},
      {R"(path_slice { pathData: "A" otherPathData: "B" })", {"path-slice", "--", "A", "B"}, "\nnot a path\n\n", "",
       R"(error_response { path_slice_response_error_code: UNKNOWN })"},
  });
}

// Each listing prints the contours first and then one line per classification or contour, keyed by
// what stands before the colon. A listing that lacks an entry is refused as a whole, so a client
// does not take a missing line for an empty result. Only the contours' texts are written anew; the
// numbers are taken as read.
TEST(AdapterRows, ListingsAreAcceptedOnlyWhenComplete) {
  // Two nested squares, the second inside the first, so contour 0 encloses contour 1. The listings
  // that follow can therefore be checked by eye: 0 encloses 1, and 1 is enclosed by 0.
  const std::string ring = "M 0 0 L 10 0 L 10 10 L 0 10 Z\nM 2 2 L 8 2 L 8 8 L 2 8 Z\n";
  // The contours come back in the engine's own path data, closing segment written out.
  const std::string ringAnswer =
      R"(contours: ["M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,10.0 L 0.0,0.0 Z",
                    "M 2.0,2.0 L 8.0,2.0 L 8.0,8.0 L 2.0,8.0 L 2.0,2.0 Z"])";
  // Enclosed indices keep their order and repeats, so "0:1,x,1,0" gives 1, 1, 0, while violations
  // are sorted and made unique. An empty enclosing entry becomes -1, for a contour with none
  // around it. Depths follow the printed order and not the contour's number: "1:1" before "0:0"
  // gives 1, 0. An entry for contour 2 when there are two contours fails. Among the pairs, "1,2,"
  // with a trailing comma reads, an empty line is skipped, and " 0,1" with a leading space fails
  // the answer.
  check({
      {R"(path_classification_violating_contours { pathData: "P" })",
       {"path-classification-violating-contours", "--", "P"},
       ring + "openContourFree:\nintersectionFree:\nsingleContourBounded:1\nboundary:3,1,3\nboundary:1,x,0\n"
              "boundaryReachable:\nnegativeStencil:\npositiveStencil:0\n",
       "",
       R"(path_classification_violating_contours_response { singleContourBounded: 1 boundary: [0, 1]
          positiveStencil: 0 })"},
      {R"(path_classification_violating_contours { pathData: "P" })",
       {"path-classification-violating-contours", "--", "P"},
       "openContourFree:\nintersectionFree:\nsingleContourBounded:\nboundary:\nboundaryReachable:\n"
       "negativeStencil:\nPositiveStencil:\n",
       "", R"(error_response { path_classification_violating_contours_response_error_code: UNKNOWN })"},
      {R"(path_classification_violating_contours { pathData: "" })",
       {"path-classification-violating-contours", "--", ""}, "", "",
       R"(error_response { path_classification_violating_contours_response_error_code: UNKNOWN })"},
      {R"(path_enclosed_contours { pathData: "P" })", {"path-enclosed-contours", "--", "P"},
       ring + "0:1\n1:\n", "",
       "path_enclosed_contours_response { " + ringAnswer + " enclosedContours { indices: 1 } enclosedContours { } }"},
      {R"(path_enclosed_contours { pathData: "P" })", {"path-enclosed-contours", "--", "P"},
       ring + "0:1,x,1,0\n1:\n0:1,1,0\n", "",
       "path_enclosed_contours_response { " + ringAnswer +
           " enclosedContours { indices: [1, 1, 0] } enclosedContours { } }"},
      {R"(path_enclosed_contours { pathData: "P" })", {"path-enclosed-contours", "--", "P"},
       ring + "0:1\n2:\n", "", R"(error_response { path_enclosed_contours_response_error_code: UNKNOWN })"},
      {R"(path_enclosed_contours { pathData: "" })", {"path-enclosed-contours", "--", ""}, "", "",
       R"(path_enclosed_contours_response { })"},
      {R"(path_enclosing_contours { pathData: "P" })", {"path-enclosing-contours", "--", "P"},
       ring + "0:\n1:0\n", "",
       "path_enclosing_contours_response { " + ringAnswer + " enclosingContours: [-1, 0] }"},
      {R"(path_enclosing_contours { pathData: "P" })", {"path-enclosing-contours", "--", "P"},
       ring + "0:x\n1:2\n", "", R"(error_response { path_enclosing_contours_response_error_code: UNKNOWN })"},
      {R"(path_enclosed_contour_depths { pathData: "P" })", {"path-enclosed-contour-depths", "--", "P"},
       ring + "1:1\n0:0\n", "",
       "path_enclosed_contour_depths_response { " + ringAnswer + " depths: [1, 0] }"},
      {R"(path_enclosed_contour_depths { pathData: "P" })", {"path-enclosed-contour-depths", "--", "P"},
       ring + "0:0\n1:\n", "", R"(error_response { path_enclosed_contour_depths_response_error_code: UNKNOWN })"},
      {R"(path_overlapping_pairs { pathDataStrings: ["A", "B", "C"] })",
       {"path-overlapping-pairs", "--", "A", "B", "C"}, "0,1\n\n1,2,\n", "",
       R"(path_overlapping_pairs_response { pairs { second: 1 } pairs { first: 1 second: 2 } })"},
      {R"(path_overlapping_pairs { pathDataStrings: ["A", "B"] })", {"path-overlapping-pairs", "--", "A", "B"},
       " 0,1\n", "", R"(error_response { path_overlapping_pairs_response_error_code: UNKNOWN })"},
  });
}

}  // namespace
}  // namespace bvx
