// The curve commands: each passes its curve text verbatim after "--" and reads one value,
// or the lines of curve-split and curve-intersections, back. Curves read back are written
// again in the engine's own path data.
#include "BvxGeoCommands/ArgumentForms.h"
#include "BvxGeoProtobuf/Adapters.h"

namespace bvx {

using namespace BvxGeo;

namespace {

// The canonical type by the case name the printed text begins with; whatever follows the
// name (the parameters of inflections, loops and cusps) is not carried.
std::optional<CurveCanonicalTypeResponse::CanonicalType> readCanonicalType(std::string_view text) {
  // The engine's own conversion does the parsing, so the names accepted here are the ones the
  // engine knows and no second list has to be kept in step.
  const std::optional<Curve::CanonicalType> type =
      ArgumentResultConvertable<Curve::CanonicalType>::fromArgument(text);
  if (!type) return std::nullopt;
  // The switch has no default, which lets a compiler with switch warnings on point out an engine
  // case that is not mapped yet. Each case is spelled out because the two enums are separate types
  // whose numeric values need not agree; a cast would rest on their order.
  switch (type->kind()) {
    case Curve::CanonicalType::Case::invalid: return CurveCanonicalTypeResponse::INVALID;
    case Curve::CanonicalType::Case::point: return CurveCanonicalTypeResponse::POINT;
    case Curve::CanonicalType::Case::linear: return CurveCanonicalTypeResponse::LINEAR;
    case Curve::CanonicalType::Case::quadratic: return CurveCanonicalTypeResponse::QUADRATIC;
    case Curve::CanonicalType::Case::cubicSimple: return CurveCanonicalTypeResponse::CUBIC_SIMPLE;
    case Curve::CanonicalType::Case::cubicSingleInflection:
      return CurveCanonicalTypeResponse::CUBIC_SINGLE_INFLECTION;
    case Curve::CanonicalType::Case::cubicDoubleInflection:
      return CurveCanonicalTypeResponse::CUBIC_DOUBLE_INFLECTION;
    case Curve::CanonicalType::Case::cubicLoop: return CurveCanonicalTypeResponse::CUBIC_LOOP;
    case Curve::CanonicalType::Case::cubicCusp: return CurveCanonicalTypeResponse::CUBIC_CUSP;
  }
  // Reached only when kind() matches none of the cases above. Such a type counts as unreadable and
  // is not reported as INVALID, which is a real answer of the command.
  return std::nullopt;
}

}  // namespace

AdapterResult<CurveValueResponse> executeCommandCurveValue(std::string_view,
                                                           const CurveValue& command,
                                                           const CommandLineRunner& run) {
  // The command name is written out here and the name passed in is ignored, so this runs
  // curve-value whatever name the caller used. Most adapters here forward the name they are given,
  // so a renamed command needs an edit at this spot.
  return runAndRead<CurveValueResponse>(
      run, {"curve-value", "--", numberText(command.t()), command.curvedata()},
      singleValue(readPoint, [](auto& response, const Point& point) {
        setPoint(*response.mutable_value(), point);
      }));
}

AdapterResult<CurveCanonicalTypeResponse> executeCommandCurveCanonicalType(
    std::string_view, const CurveCanonicalType& command, const CommandLineRunner& run) {
  // The name is fixed here as well, as in the curve-value adapter. The setter takes auto because
  // readCanonicalType already returns the response's enum.
  return runAndRead<CurveCanonicalTypeResponse>(
      run, {"curve-canonical-type", "--", command.curvedata()},
      singleValue(readCanonicalType, [](auto& response, auto type) { response.set_type(type); }));
}

AdapterResult<CurveBoundsResponse> executeCommandCurveBounds(std::string_view commandName,
                                                             const CurveBounds& command,
                                                             const CommandLineRunner& run) {
  // The whole rectangle is read before the setter runs, and mutable_bounds() creates the
  // submessage only then.
  return runAndRead<CurveBoundsResponse>(
      run, {std::string(commandName), "--", command.curvedata()},
      singleValue(readRectangle, [](auto& response, const Rectangle& bounds) {
        setRectangle(*response.mutable_bounds(), bounds);
      }));
}

// ts and te stay with the subcommand's defaults: hosts that leave both at 0 expect the
// length of the whole curve, which passing them would turn into an empty interval.
AdapterResult<CurveLengthResponse> executeCommandCurveLength(std::string_view commandName,
                                                             const CurveLength& command,
                                                             const CommandLineRunner& run) {
  // The vector is just the name, "--" and the curve. contour-length differs on purpose: it always
  // writes -s and -e, so the two length adapters treat a request with both parameters at 0
  // differently and should not be merged into one helper.
  return runAndRead<CurveLengthResponse>(
      run, {std::string(commandName), "--", command.curvedata()},
      singleValue(readNumber, [](auto& response, double length) { response.set_length(length); }));
}

AdapterResult<CurvePointAlongResponse> executeCommandCurvePointAlong(std::string_view commandName,
                                                                     const CurvePointAlong& command,
                                                                     const CommandLineRunner& run) {
  // The order is distance, then t, then the curve. The first two are both numbers and nothing here
  // would notice if they were swapped. The result is the parameter that was reached, not the point
  // there.
  return runAndRead<CurvePointAlongResponse>(
      run,
      {std::string(commandName), "--", numberText(command.distance()), numberText(command.t()),
       command.curvedata()},
      singleValue(readNumber,
                  [](auto& response, double parameter) { response.set_parameter(parameter); }));
}

AdapterResult<CurveDerivativeResponse> executeCommandCurveDerivative(std::string_view commandName,
                                                                     const CurveDerivative& command,
                                                                     const CommandLineRunner& run) {
  // The derivative of a curve is again a curve, so it is read with readCurveData and returned as
  // path text. No parameter is sent, as the result covers the whole curve and not one place on it.
  return runAndRead<CurveDerivativeResponse>(
      run, {std::string(commandName), "--", command.curvedata()},
      singleValue(readCurveData, [](auto& response, std::string curve) {
        response.set_derivative(std::move(curve));
      }));
}

AdapterResult<CurveTangentResponse> executeCommandCurveTangent(std::string_view commandName,
                                                               const CurveTangent& command,
                                                               const CommandLineRunner& run) {
  // t goes before the curve text. The tangent comes back as a curve and is stored as path text, so
  // callers who want coordinates have to parse it.
  return runAndRead<CurveTangentResponse>(
      run, {std::string(commandName), "--", numberText(command.t()), command.curvedata()},
      singleValue(readCurveData, [](auto& response, std::string curve) {
        response.set_tangent(std::move(curve));
      }));
}

AdapterResult<CurveNormalResponse> executeCommandCurveNormal(std::string_view commandName,
                                                             const CurveNormal& command,
                                                             const CommandLineRunner& run) {
  // Same arguments and same reader as the tangent; the command name and the field that is set are
  // what differ.
  return runAndRead<CurveNormalResponse>(
      run, {std::string(commandName), "--", numberText(command.t()), command.curvedata()},
      singleValue(readCurveData, [](auto& response, std::string curve) {
        response.set_normal(std::move(curve));
      }));
}

AdapterResult<CurveCurvatureResponse> executeCommandCurveCurvature(std::string_view commandName,
                                                                   const CurveCurvature& command,
                                                                   const CommandLineRunner& run) {
  // Here the result is one number, so readNumber replaces the curve reader of the tangent and the
  // normal. It is stored with whatever sign was printed.
  return runAndRead<CurveCurvatureResponse>(
      run, {std::string(commandName), "--", numberText(command.t()), command.curvedata()},
      singleValue(readNumber,
                  [](auto& response, double curvature) { response.set_curvature(curvature); }));
}

AdapterResult<CurveNearestParameterResponse> executeCommandCurveNearestParameter(
    std::string_view commandName, const CurveNearestParameter& command,
    const CommandLineRunner& run) {
  // The point is one argument made by pointText, followed by the curve. The number read back is a
  // parameter on the curve; the distance to the point takes the separate command below.
  return runAndRead<CurveNearestParameterResponse>(
      run, {std::string(commandName), "--", pointText(command.point()), command.curvedata()},
      singleValue(readNumber,
                  [](auto& response, double parameter) { response.set_parameter(parameter); }));
}

AdapterResult<CurveDistanceResponse> executeCommandCurveDistance(std::string_view commandName,
                                                                 const CurveDistance& command,
                                                                 const CommandLineRunner& run) {
  // Takes the same arguments as the nearest-parameter command, so the two differ in the command
  // name and in the field that receives the number.
  return runAndRead<CurveDistanceResponse>(
      run, {std::string(commandName), "--", pointText(command.point()), command.curvedata()},
      singleValue(readNumber,
                  [](auto& response, double distance) { response.set_distance(distance); }));
}

// The two halves on the first two lines; lines after them are not read.
AdapterResult<CurveSplitResponse> executeCommandCurveSplit(std::string_view commandName,
                                                           const CurveSplit& command,
                                                           const CommandLineRunner& run) {
  // No "--separate" is passed here, unlike contour-split, yet the output is still expected to hold
  // one half per line. A custom lambda is needed because the two lines go to two different fields.
  return runAndRead<CurveSplitResponse>(
      run, {std::string(commandName), "--", numberText(command.t()), command.curvedata()},
      [](std::string_view output, CurveSplitResponse& response) {
        const std::vector<std::string_view> lines = resultLines(output);
        // Guards the accesses to lines[0] and lines[1] below: empty output or a single line fails
        // the read here instead of reaching past the end of the vector.
        if (lines.size() < 2) return false;
        std::optional<std::string> first = readCurveData(lines[0]);
        std::optional<std::string> second = readCurveData(lines[1]);
        // Neither field is set until both halves have been read, so the response never holds one
        // half alone.
        if (!first || !second) return false;
        // The check above is what makes these dereferences valid; moving the strings out is fine
        // because first and second are not used again.
        response.set_curvedataa(std::move(*first));
        response.set_curvedatab(std::move(*second));
        return true;
      });
}

AdapterResult<CurveCombineResponse> executeCommandCurveCombine(std::string_view commandName,
                                                               const CurveCombine& command,
                                                               const CommandLineRunner& run) {
  // The curves go in the order A, B and come back as one curve. The command sees only their
  // places, so the order of the two fields must be kept.
  return runAndRead<CurveCombineResponse>(
      run, {std::string(commandName), "--", command.curvedataa(), command.curvedatab()},
      singleValue(readCurveData, [](auto& response, std::string curve) {
        response.set_curvedata(std::move(curve));
      }));
}

AdapterResult<CurveIntersectionsResponse> executeCommandCurveIntersections(
    std::string_view commandName, const CurveIntersections& command, const CommandLineRunner& run) {
  // Takes two curves like the combine command, but reads a point from each line instead of one
  // curve.
  return runAndRead<CurveIntersectionsResponse>(
      run, {std::string(commandName), "--", command.curvedataa(), command.curvedatab()},
      everyLine(readPoint, [](auto& response, const Point& point) {
        // A new element is added for every point read, in the order handed over, with no sorting
        // and no merging of equal points.
        setPoint(*response.add_intersections(), point);
      }));
}

}  // namespace bvx
