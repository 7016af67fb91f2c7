// The 93 command adapters, one per case of Command, named after the request message. Each
// takes the name of the subcommand that serves it (from the names table), the request, and
// the command line to run it on; each answers the response message or the command's
// ErrorResponse (AdapterPattern.h). The dispatch (CommandDispatch.h) calls them; their
// rows are in the *Adapters.cpp file of their group.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "BvxGeo.pb.h"
#include "BvxGeoProtobuf/AdapterPattern.h"

namespace bvx {

// --- Curve commands: the curve subcommands' results, read back.
AdapterResult<BvxGeo::CurveValueResponse> executeCommandCurveValue(
    std::string_view commandName, const BvxGeo::CurveValue& command, const CommandLineRunner& run);
// The dispatch finds this adapter only through its row in commandCases(). A case declared in the
// schema and here but without a row makes servedCase return null, and executeCommand then answers
// with an empty response, without id and without error. A new command therefore needs the schema
// case, the declaration and the row together.
AdapterResult<BvxGeo::CurveCanonicalTypeResponse> executeCommandCurveCanonicalType(
    std::string_view commandName, const BvxGeo::CurveCanonicalType& command,
    const CommandLineRunner& run);
// executeCommand holds the request as a plain google::protobuf::Message, taken from the Command by
// reflection. The row's execute function has to turn it into this exact request type before it can
// call the adapter, so the row's commandField and the adapter it calls must belong to the same
// case.
AdapterResult<BvxGeo::CurveBoundsResponse> executeCommandCurveBounds(
    std::string_view commandName, const BvxGeo::CurveBounds& command, const CommandLineRunner& run);
// commandName is a view and owns no characters, so the string behind it must outlive the call. On
// the dispatch's path that string is the commandName member of the CommandCase.
AdapterResult<BvxGeo::CurveLengthResponse> executeCommandCurveLength(
    std::string_view commandName, const BvxGeo::CurveLength& command, const CommandLineRunner& run);
// The runner has no default here, unlike in executeCommand, where inProcessCommandLine() is the
// default. Code that calls an adapter directly has to choose the command line itself.
AdapterResult<BvxGeo::CurvePointAlongResponse> executeCommandCurvePointAlong(
    std::string_view commandName, const BvxGeo::CurvePointAlong& command,
    const CommandLineRunner& run);
// The order of these declarations has no effect on the dispatch, which looks rows up by the field
// number of the case. Changing that number in the schema is what changes which requests reach this
// adapter.
AdapterResult<BvxGeo::CurveDerivativeResponse> executeCommandCurveDerivative(
    std::string_view commandName, const BvxGeo::CurveDerivative& command,
    const CommandLineRunner& run);
// The subcommand name is an argument because it is derived from the schema. Renaming the case
// changes its key in the names table and with it the name passed here, so the command line must
// know the new name as well.
AdapterResult<BvxGeo::CurveTangentResponse> executeCommandCurveTangent(
    std::string_view commandName, const BvxGeo::CurveTangent& command,
    const CommandLineRunner& run);
// The adapter sees neither the Command nor its id. executeCommand copies the id into the answer
// before the row runs, so a result and an ErrorResponse both travel with the id of the command
// that caused them.
AdapterResult<BvxGeo::CurveNormalResponse> executeCommandCurveNormal(
    std::string_view commandName, const BvxGeo::CurveNormal& command, const CommandLineRunner& run);
// The request is a const reference to the message inside the caller's Command, not a copy. The
// Command has to stay alive and unchanged until the adapter returns.
AdapterResult<BvxGeo::CurveCurvatureResponse> executeCommandCurveCurvature(
    std::string_view commandName, const BvxGeo::CurveCurvature& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::CurveNearestParameterResponse> executeCommandCurveNearestParameter(
    std::string_view commandName, const BvxGeo::CurveNearestParameter& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::CurveDistanceResponse> executeCommandCurveDistance(
    std::string_view commandName, const BvxGeo::CurveDistance& command,
    const CommandLineRunner& run);
// Splitting is spread over three cases: CurveSplit, ContourSplit and ContourMultiSplit. They have
// separate request and response types, so a field added to one message does not reach the others
// by itself.
AdapterResult<BvxGeo::CurveSplitResponse> executeCommandCurveSplit(
    std::string_view commandName, const BvxGeo::CurveSplit& command, const CommandLineRunner& run);
// The contour counterpart is named in another order: CurveCombine converts to "curve-combine", but
// ContourCombineCurves to "contour-combine-curves". Replacing "curve" by "contour" in a subcommand
// name therefore does not always give the name of its counterpart.
AdapterResult<BvxGeo::CurveCombineResponse> executeCommandCurveCombine(
    std::string_view commandName, const BvxGeo::CurveCombine& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::CurveIntersectionsResponse> executeCommandCurveIntersections(
    std::string_view commandName, const BvxGeo::CurveIntersections& command,
    const CommandLineRunner& run);

// --- Contour commands.
AdapterResult<BvxGeo::ContourCurveCountResponse> executeCommandContourCurveCount(
    std::string_view commandName, const BvxGeo::ContourCurveCount& command,
    const CommandLineRunner& run);
// This differs from the next adapter by a final "s", in the subcommand name too: "contour-curve"
// against "contour-curves". The distinct request types make the compiler reject a request handed
// to the wrong one of the two.
AdapterResult<BvxGeo::ContourCurveResponse> executeCommandContourCurve(
    std::string_view commandName, const BvxGeo::ContourCurve& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourCurvesResponse> executeCommandContourCurves(
    std::string_view commandName, const BvxGeo::ContourCurves& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourValueResponse> executeCommandContourValue(
    std::string_view commandName, const BvxGeo::ContourValue& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourBoundsResponse> executeCommandContourBounds(
    std::string_view commandName, const BvxGeo::ContourBounds& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourLengthResponse> executeCommandContourLength(
    std::string_view commandName, const BvxGeo::ContourLength& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourPointAlongResponse> executeCommandContourPointAlong(
    std::string_view commandName, const BvxGeo::ContourPointAlong& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourAreaResponse> executeCommandContourArea(
    std::string_view commandName, const BvxGeo::ContourArea& command, const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourWindingResponse> executeCommandContourWinding(
    std::string_view commandName, const BvxGeo::ContourWinding& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourTangentResponse> executeCommandContourTangent(
    std::string_view commandName, const BvxGeo::ContourTangent& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourNormalResponse> executeCommandContourNormal(
    std::string_view commandName, const BvxGeo::ContourNormal& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourCurvatureResponse> executeCommandContourCurvature(
    std::string_view commandName, const BvxGeo::ContourCurvature& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourNearestParameterResponse> executeCommandContourNearestParameter(
    std::string_view commandName, const BvxGeo::ContourNearestParameter& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourDistanceResponse> executeCommandContourDistance(
    std::string_view commandName, const BvxGeo::ContourDistance& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourReverseResponse> executeCommandContourReverse(
    std::string_view commandName, const BvxGeo::ContourReverse& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourSplitResponse> executeCommandContourSplit(
    std::string_view commandName, const BvxGeo::ContourSplit& command,
    const CommandLineRunner& run);
// This is a case of its own and not a mode of ContourSplit. The name converts to
// "contour-multi-split", with "multi" after the kind of shape, as in "path-multi-union".
AdapterResult<BvxGeo::ContourMultiSplitResponse> executeCommandContourMultiSplit(
    std::string_view commandName, const BvxGeo::ContourMultiSplit& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourCombineCurvesResponse> executeCommandContourCombineCurves(
    std::string_view commandName, const BvxGeo::ContourCombineCurves& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::ContourIntersectionsResponse> executeCommandContourIntersections(
    std::string_view commandName, const BvxGeo::ContourIntersections& command,
    const CommandLineRunner& run);

// --- Path queries: counts, contours, bounds, intersections and classifications.
AdapterResult<BvxGeo::PathContourCountResponse> executeCommandPathContourCount(
    std::string_view commandName, const BvxGeo::PathContourCount& command,
    const CommandLineRunner& run);
// As with the contour's curves, singular and plural are two commands, "path-contour" and
// "path-contours", with different response types. Code that switches from one to the other has to
// change how it reads the answer.
AdapterResult<BvxGeo::PathContourResponse> executeCommandPathContour(
    std::string_view commandName, const BvxGeo::PathContour& command, const CommandLineRunner& run);
AdapterResult<BvxGeo::PathContoursResponse> executeCommandPathContours(
    std::string_view commandName, const BvxGeo::PathContours& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathBoundsResponse> executeCommandPathBounds(
    std::string_view commandName, const BvxGeo::PathBounds& command, const CommandLineRunner& run);
// Three names are close here: PathIntersects and PathIntersections are queries, while
// PathIntersection is a boolean operation. They convert to "path-intersects", "path-intersections"
// and "path-intersection", so a single letter decides which subcommand is asked for.
AdapterResult<BvxGeo::PathIntersectsResponse> executeCommandPathIntersects(
    std::string_view commandName, const BvxGeo::PathIntersects& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathIntersectionsResponse> executeCommandPathIntersections(
    std::string_view commandName, const BvxGeo::PathIntersections& command,
    const CommandLineRunner& run);
// The self variants carry "Self" at the end, which gives "path-intersects-self" and
// "path-intersections-self". They are separate cases, so a request against another path cannot be
// turned into a self query by leaving a field empty.
AdapterResult<BvxGeo::PathIntersectsSelfResponse> executeCommandPathIntersectsSelf(
    std::string_view commandName, const BvxGeo::PathIntersectsSelf& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathIntersectionsSelfResponse> executeCommandPathIntersectionsSelf(
    std::string_view commandName, const BvxGeo::PathIntersectionsSelf& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathClassifyResponse> executeCommandPathClassify(
    std::string_view commandName, const BvxGeo::PathClassify& command,
    const CommandLineRunner& run);
// This name starts from the noun and converts to "path-classification-violating-contours". A
// search for the prefix "path-classify" finds the adapter above but not this one, though both deal
// with classification.
AdapterResult<BvxGeo::PathClassificationViolatingContoursResponse>
executeCommandPathClassificationViolatingContours(
    std::string_view commandName, const BvxGeo::PathClassificationViolatingContours& command,
    const CommandLineRunner& run);

// --- Containment: points, enclosure of contours, boundary and overlaps.
AdapterResult<BvxGeo::PathContainsResponse> executeCommandPathContains(
    std::string_view commandName, const BvxGeo::PathContains& command,
    const CommandLineRunner& run);
// PathEnclosedContours and PathEnclosingContours name opposite directions of the same relation and
// differ only in the ending of one word. Check the request type as well as the function name when
// editing their rows.
AdapterResult<BvxGeo::PathEnclosedContoursResponse> executeCommandPathEnclosedContours(
    std::string_view commandName, const BvxGeo::PathEnclosedContours& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathEnclosingContoursResponse> executeCommandPathEnclosingContours(
    std::string_view commandName, const BvxGeo::PathEnclosingContours& command,
    const CommandLineRunner& run);
// "Contour" is singular in this name, so the subcommand is "path-enclosed-contour-depths",
// although the two commands above it use "contours".
AdapterResult<BvxGeo::PathEnclosedContourDepthsResponse> executeCommandPathEnclosedContourDepths(
    std::string_view commandName, const BvxGeo::PathEnclosedContourDepths& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathBoundaryResponse> executeCommandPathBoundary(
    std::string_view commandName, const BvxGeo::PathBoundary& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathOverlapsResponse> executeCommandPathOverlaps(
    std::string_view commandName, const BvxGeo::PathOverlaps& command,
    const CommandLineRunner& run);
// The argument vector of this command can also be had without running it:
// pathOverlappingPairsArguments takes the same name and request but no runner. A change to how the
// paths are passed belongs there, so that both stay in step.
AdapterResult<BvxGeo::PathOverlappingPairsResponse> executeCommandPathOverlappingPairs(
    std::string_view commandName, const BvxGeo::PathOverlappingPairs& command,
    const CommandLineRunner& run);
// Its argument vector: the name, "--" and every path.
std::vector<std::string> pathOverlappingPairsArguments(std::string_view commandName,
                                                       const BvxGeo::PathOverlappingPairs& command);

// --- Boolean operations: one path of SVG path data each, path-slice three.
AdapterResult<BvxGeo::PathClipResponse> executeCommandPathClip(std::string_view commandName,
                                                               const BvxGeo::PathClip& command,
                                                               const CommandLineRunner& run);
// PathClip and PathMultiClip have unrelated message types as far as C++ is concerned, so a fix to
// how one request is turned into arguments has to be considered for the other as well.
AdapterResult<BvxGeo::PathMultiClipResponse> executeCommandPathMultiClip(
    std::string_view commandName, const BvxGeo::PathMultiClip& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathUnionResponse> executeCommandPathUnion(std::string_view commandName,
                                                                 const BvxGeo::PathUnion& command,
                                                                 const CommandLineRunner& run);
// One result stands for the whole request, whatever the number of paths in it: either a single
// response message or a single ErrorResponse. The result type leaves no room for an ErrorResponse
// next to a partial response.
AdapterResult<BvxGeo::PathMultiUnionResponse> executeCommandPathMultiUnion(
    std::string_view commandName, const BvxGeo::PathMultiUnion& command,
    const CommandLineRunner& run);
// This is the boolean operation. The query for the places where paths meet is
// executeCommandPathIntersections, with a plural name and another response type.
AdapterResult<BvxGeo::PathIntersectionResponse> executeCommandPathIntersection(
    std::string_view commandName, const BvxGeo::PathIntersection& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathMultiIntersectionResponse> executeCommandPathMultiIntersection(
    std::string_view commandName, const BvxGeo::PathMultiIntersection& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathDifferenceResponse> executeCommandPathDifference(
    std::string_view commandName, const BvxGeo::PathDifference& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathMultiDifferenceResponse> executeCommandPathMultiDifference(
    std::string_view commandName, const BvxGeo::PathMultiDifference& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathSymmetricDifferenceResponse> executeCommandPathSymmetricDifference(
    std::string_view commandName, const BvxGeo::PathSymmetricDifference& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathMultiSymmetricDifferenceResponse>
executeCommandPathMultiSymmetricDifference(std::string_view commandName,
                                           const BvxGeo::PathMultiSymmetricDifference& command,
                                           const CommandLineRunner& run);
AdapterResult<BvxGeo::PathWeldResponse> executeCommandPathWeld(std::string_view commandName,
                                                               const BvxGeo::PathWeld& command,
                                                               const CommandLineRunner& run);
AdapterResult<BvxGeo::PathSliceResponse> executeCommandPathSlice(std::string_view commandName,
                                                                 const BvxGeo::PathSlice& command,
                                                                 const CommandLineRunner& run);

// --- Offset, fill and transform: one path each, path-multi-offset a list.
AdapterResult<BvxGeo::PathOffsetResponse> executeCommandPathOffset(
    std::string_view commandName, const BvxGeo::PathOffset& command, const CommandLineRunner& run);
// The "Multi" form is chosen by the case the client sets, not by the number of paths. A request in
// this case comes here even if its list holds one path, and is not passed on to
// executeCommandPathOffset by the dispatch.
AdapterResult<BvxGeo::PathMultiOffsetResponse> executeCommandPathMultiOffset(
    std::string_view commandName, const BvxGeo::PathMultiOffset& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathFillResponse> executeCommandPathFill(std::string_view commandName,
                                                               const BvxGeo::PathFill& command,
                                                               const CommandLineRunner& run);
AdapterResult<BvxGeo::PathPatternFillResponse> executeCommandPathPatternFill(
    std::string_view commandName, const BvxGeo::PathPatternFill& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathTranslateResponse> executeCommandPathTranslate(
    std::string_view commandName, const BvxGeo::PathTranslate& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathRotateResponse> executeCommandPathRotate(
    std::string_view commandName, const BvxGeo::PathRotate& command, const CommandLineRunner& run);
AdapterResult<BvxGeo::PathScaleResponse> executeCommandPathScale(std::string_view commandName,
                                                                 const BvxGeo::PathScale& command,
                                                                 const CommandLineRunner& run);
AdapterResult<BvxGeo::PathTransformResponse> executeCommandPathTransform(
    std::string_view commandName, const BvxGeo::PathTransform& command,
    const CommandLineRunner& run);

// --- Path command-set conversion: the printed path data as it stands.
AdapterResult<BvxGeo::PathCommandConvertMLQCZResponse> executeCommandPathCommandConvertMLQCZ(
    std::string_view commandName, const BvxGeo::PathCommandConvertMLQCZ& command,
    const CommandLineRunner& run);
// A run of capitals at the end of a name stays one word. In "ConvertMLCZ" the "M" gets a separator
// because a lower-case "t" precedes it. No lower-case letter follows the run, so "L", "C" and "Z"
// get none, and the whole name becomes "path-command-convert-mlcz".
AdapterResult<BvxGeo::PathCommandConvertMLCZResponse> executeCommandPathCommandConvertMLCZ(
    std::string_view commandName, const BvxGeo::PathCommandConvertMLCZ& command,
    const CommandLineRunner& run);
// The two-letter run works the same way: at "M" there is no second character ahead to look at, so
// "L" gets no separator and the name ends in "-ml", not "-m-l".
AdapterResult<BvxGeo::PathCommandConvertMLResponse> executeCommandPathCommandConvertML(
    std::string_view commandName, const BvxGeo::PathCommandConvertML& command,
    const CommandLineRunner& run);

// --- Path conversion: polylines, SVG documents and canvas JSON.
AdapterResult<BvxGeo::PathConvertPolylinesResponse> executeCommandPathConvertPolylines(
    std::string_view commandName, const BvxGeo::PathConvertPolylines& command,
    const CommandLineRunner& run);
// The order of the words gives the direction. PathConvertSVG goes from path data to an SVG
// document, and SVGConvertPath, among the document commands, goes the other way.
AdapterResult<BvxGeo::PathConvertSVGResponse> executeCommandPathConvertSVG(
    std::string_view commandName, const BvxGeo::PathConvertSVG& command,
    const CommandLineRunner& run);
// The capital run meets the next word here. In "SVGPolyline", "G" is followed by an upper-case "P"
// and a lower-case "o", so the separator goes before "P". The result is
// "path-convert-svg-polyline" and not "path-convert-svgp-olyline" or "path-convert-svgpolyline".
AdapterResult<BvxGeo::PathConvertSVGPolylineResponse> executeCommandPathConvertSVGPolyline(
    std::string_view commandName, const BvxGeo::PathConvertSVGPolyline& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathConvertSVGContoursResponse> executeCommandPathConvertSVGContours(
    std::string_view commandName, const BvxGeo::PathConvertSVGContours& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathConvertSVGCurvesResponse> executeCommandPathConvertSVGCurves(
    std::string_view commandName, const BvxGeo::PathConvertSVGCurves& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathConvertSVGCommandsResponse> executeCommandPathConvertSVGCommands(
    std::string_view commandName, const BvxGeo::PathConvertSVGCommands& command,
    const CommandLineRunner& run);
// "Multi" follows "Path" here, which gives "path-multi-convert-svg". In the opposite direction it
// stands before "Path" at the end, as in "svg-convert-multi-path".
AdapterResult<BvxGeo::PathMultiConvertSVGResponse> executeCommandPathMultiConvertSVG(
    std::string_view commandName, const BvxGeo::PathMultiConvertSVG& command,
    const CommandLineRunner& run);
// The counterpart is executeCommandCanvasConvertPath, with source and target swapped in the name
// and in the message types.
AdapterResult<BvxGeo::PathConvertCanvasResponse> executeCommandPathConvertCanvas(
    std::string_view commandName, const BvxGeo::PathConvertCanvas& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::PathMultiConvertCanvasResponse> executeCommandPathMultiConvertCanvas(
    std::string_view commandName, const BvxGeo::PathMultiConvertCanvas& command,
    const CommandLineRunner& run);

// --- Documents: composition, layout, image download, canvas and SVG conversion, schemas.
AdapterResult<BvxGeo::CompositionLayoutResponse> executeCommandCompositionLayout(
    std::string_view commandName, const BvxGeo::CompositionLayout& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::LayoutPathsResponse> executeCommandLayoutPaths(
    std::string_view commandName, const BvxGeo::LayoutPaths& command, const CommandLineRunner& run);
// executeCommand returns only after the row's execute function has returned, so its caller waits
// for as long as this adapter takes.
AdapterResult<BvxGeo::CanvasImageDownloadResponse> executeCommandCanvasImageDownload(
    std::string_view commandName, const BvxGeo::CanvasImageDownload& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::CanvasConvertSVGResponse> executeCommandCanvasConvertSVG(
    std::string_view commandName, const BvxGeo::CanvasConvertSVG& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::CanvasConvertPathResponse> executeCommandCanvasConvertPath(
    std::string_view commandName, const BvxGeo::CanvasConvertPath& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::CanvasConvertMultiPathResponse> executeCommandCanvasConvertMultiPath(
    std::string_view commandName, const BvxGeo::CanvasConvertMultiPath& command,
    const CommandLineRunner& run);
// A request message without any field set still selects its case, because a message in a oneof has
// presence of its own. An empty SVGEmitXMLSchema is therefore dispatched like other requests and
// is not taken for a Command without a case.
AdapterResult<BvxGeo::SVGEmitXMLSchemaResponse> executeCommandSVGEmitXMLSchema(
    std::string_view commandName, const BvxGeo::SVGEmitXMLSchema& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::SVGValidateResponse> executeCommandSVGValidate(
    std::string_view commandName, const BvxGeo::SVGValidate& command, const CommandLineRunner& run);
// The reverse of executeCommandCanvasConvertSVG. The two names hold the same words in another
// order, "svg-convert-canvas" and "canvas-convert-svg", so an exchange of the two still looks
// plausible when read quickly.
AdapterResult<BvxGeo::SVGConvertCanvasResponse> executeCommandSVGConvertCanvas(
    std::string_view commandName, const BvxGeo::SVGConvertCanvas& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::SVGConvertPathResponse> executeCommandSVGConvertPath(
    std::string_view commandName, const BvxGeo::SVGConvertPath& command,
    const CommandLineRunner& run);
AdapterResult<BvxGeo::SVGConvertMultiPathResponse> executeCommandSVGConvertMultiPath(
    std::string_view commandName, const BvxGeo::SVGConvertMultiPath& command,
    const CommandLineRunner& run);
}  // namespace bvx
