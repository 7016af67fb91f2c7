// The contour commands: the contour text passes verbatim after "--"; curves and contours
// read back are written again in the engine's own path data.
#include "BvxGeoCommands/ArgumentForms.h"
#include "BvxGeoProtobuf/Adapters.h"

namespace bvx {

using namespace BvxGeo;

namespace {

// The parameters as one text: the numbers joined by "," (empty for none).
std::string parameterListText(const google::protobuf::RepeatedField<double>& parameters) {
  std::string text;
  for (const double parameter : parameters) {
    // The comma goes in only once text already holds something, so none leads or trails: two
    // parameters such as 0.25 and 0.75 give two number texts with one comma between them, and a
    // single parameter gives no comma.
    if (!text.empty()) text += ',';
    text += numberText(parameter);
  }
  return text;
}

// Turns the printed winding into the enum of the response, so the engine's own type never reaches
// the message. Text that the engine's conversion does not accept gives nullopt instead of falling
// back to one of the two directions.
std::optional<ContourWindingResponse::Winding> readWinding(std::string_view text) {
  const std::optional<Contour::Winding> winding =
      ArgumentResultConvertable<Contour::Winding>::fromArgument(text);
  if (!winding) return std::nullopt;
  // Clockwise is the one value tested for and everything else comes out as COUNTER_CLOCKWISE, so a
  // further engine value would need its own case here.
  return *winding == Contour::Winding::clockwise ? ContourWindingResponse::CLOCKWISE
                                                 : ContourWindingResponse::COUNTER_CLOCKWISE;
}

}  // namespace

AdapterResult<ContourCurveCountResponse> executeCommandContourCurveCount(
    std::string_view commandName, const ContourCurveCount& command, const CommandLineRunner& run) {
  // The arguments follow a fixed order: command name, options if there are any, "--", then the
  // positional values. By the usual convention nothing after "--" is taken for an option, so text
  // that begins with "-" still counts as a value.
  return runAndRead<ContourCurveCountResponse>(
      run, {std::string(commandName), "--", command.contourdata()},
      singleValue(readInt32,
                  [](auto& response, std::int32_t count) { response.set_curvecount(count); }));
}

AdapterResult<ContourCurveResponse> executeCommandContourCurve(std::string_view commandName,
                                                               const ContourCurve& command,
                                                               const CommandLineRunner& run) {
  // Positional values are told apart by place alone, so the index has to stand before the contour
  // text. It is sent as given: no range check is made here, and an index beyond the last curve is
  // left for the command to answer.
  return runAndRead<ContourCurveResponse>(
      run, {std::string(commandName), "--", std::to_string(command.index()), command.contourdata()},
      singleValue(readCurveData, [](auto& response, std::string curve) {
        response.set_curvedata(std::move(curve));
      }));
}

AdapterResult<ContourCurvesResponse> executeCommandContourCurves(std::string_view commandName,
                                                                 const ContourCurves& command,
                                                                 const CommandLineRunner& run) {
  // Unlike contour-curve, which reads one value, this takes a curve from each output line.
  // add_curves appends, so the curves sit in the response in the order in which they are handed
  // over.
  return runAndRead<ContourCurvesResponse>(
      run, {std::string(commandName), "--", command.contourdata()},
      everyLine(readCurveData,
                [](auto& response, std::string curve) { response.add_curves(std::move(curve)); }));
}

AdapterResult<ContourValueResponse> executeCommandContourValue(std::string_view commandName,
                                                               const ContourValue& command,
                                                               const CommandLineRunner& run) {
  return runAndRead<ContourValueResponse>(
      run, {std::string(commandName), "--", numberText(command.t()), command.contourdata()},
      singleValue(readPoint, [](auto& response, const Point& point) {
        // mutable_value() creates the submessage when it is first called. The setter needs a point
        // that has been read, so the field is not created before there is something to put in it.
        setPoint(*response.mutable_value(), point);
      }));
}

AdapterResult<ContourBoundsResponse> executeCommandContourBounds(std::string_view commandName,
                                                                 const ContourBounds& command,
                                                                 const CommandLineRunner& run) {
  // The four values of the rectangle arrive as one printed result, so readRectangle has to accept
  // them together; the response does not get a partly filled bounds from here.
  return runAndRead<ContourBoundsResponse>(
      run, {std::string(commandName), "--", command.contourdata()},
      singleValue(readRectangle, [](auto& response, const Rectangle& bounds) {
        setRectangle(*response.mutable_bounds(), bounds);
      }));
}

// Both parameters always go to the command, so a te left at 0 measures up to parameter 0.
AdapterResult<ContourLengthResponse> executeCommandContourLength(std::string_view commandName,
                                                                 const ContourLength& command,
                                                                 const CommandLineRunner& run) {
  // -s and -e are options and must stay before "--"; moved behind it, they and their numbers would
  // be taken as positional values. With ts 0.25 and te 0.75 the vector is the name, -s, 0.25, -e,
  // 0.75, "--" and the contour. The curve-length adapter sends no such options.
  return runAndRead<ContourLengthResponse>(
      run,
      {std::string(commandName), "-s", numberText(command.ts()), "-e", numberText(command.te()),
       "--", command.contourdata()},
      singleValue(readNumber, [](auto& response, double length) { response.set_length(length); }));
}

AdapterResult<ContourPointAlongResponse> executeCommandContourPointAlong(
    std::string_view commandName, const ContourPointAlong& command, const CommandLineRunner& run) {
  // Distance comes first and t second. Both are plain numbers, so swapping them would still
  // compile and still give well-formed arguments, only with another meaning. What comes back is a
  // parameter on the contour, read as a single number and not as a point.
  return runAndRead<ContourPointAlongResponse>(
      run,
      {std::string(commandName), "--", numberText(command.distance()), numberText(command.t()),
       command.contourdata()},
      singleValue(readNumber,
                  [](auto& response, double parameter) { response.set_parameter(parameter); }));
}

AdapterResult<ContourAreaResponse> executeCommandContourArea(std::string_view commandName,
                                                             const ContourArea& command,
                                                             const CommandLineRunner& run) {
  // The number is stored just as it was read. No absolute value is taken, so a sign printed by the
  // command reaches the caller.
  return runAndRead<ContourAreaResponse>(
      run, {std::string(commandName), "--", command.contourdata()},
      singleValue(readNumber, [](auto& response, double area) { response.set_area(area); }));
}

AdapterResult<ContourWindingResponse> executeCommandContourWinding(std::string_view commandName,
                                                                   const ContourWinding& command,
                                                                   const CommandLineRunner& run) {
  // readWinding already yields the response's enum, so the setter can take it as auto and store it
  // without a second conversion.
  return runAndRead<ContourWindingResponse>(
      run, {std::string(commandName), "--", command.contourdata()},
      singleValue(readWinding,
                  [](auto& response, auto winding) { response.set_winding(winding); }));
}

AdapterResult<ContourTangentResponse> executeCommandContourTangent(std::string_view commandName,
                                                                   const ContourTangent& command,
                                                                   const CommandLineRunner& run) {
  // The tangent is read as curve data and not as a point, so the caller gets path text it has to
  // parse. It goes into curvedata, while the curve version of this command fills a field named
  // tangent.
  return runAndRead<ContourTangentResponse>(
      run, {std::string(commandName), "--", numberText(command.t()), command.contourdata()},
      singleValue(readCurveData, [](auto& response, std::string curve) {
        response.set_curvedata(std::move(curve));
      }));
}

AdapterResult<ContourNormalResponse> executeCommandContourNormal(std::string_view commandName,
                                                                 const ContourNormal& command,
                                                                 const CommandLineRunner& run) {
  // Built like the tangent: t before the contour, and the normal comes back as path text in
  // curvedata. The two calls differ only in the command name and the response type, so a change to
  // one usually belongs in the other.
  return runAndRead<ContourNormalResponse>(
      run, {std::string(commandName), "--", numberText(command.t()), command.contourdata()},
      singleValue(readCurveData, [](auto& response, std::string curve) {
        response.set_curvedata(std::move(curve));
      }));
}

AdapterResult<ContourCurvatureResponse> executeCommandContourCurvature(
    std::string_view commandName, const ContourCurvature& command, const CommandLineRunner& run) {
  // Although it takes the same arguments as the tangent and the normal, this result is a plain
  // number, hence readNumber where those two use readCurveData.
  return runAndRead<ContourCurvatureResponse>(
      run, {std::string(commandName), "--", numberText(command.t()), command.contourdata()},
      singleValue(readNumber,
                  [](auto& response, double curvature) { response.set_curvature(curvature); }));
}

AdapterResult<ContourNearestParameterResponse> executeCommandContourNearestParameter(
    std::string_view commandName, const ContourNearestParameter& command,
    const CommandLineRunner& run) {
  // pointText packs both coordinates into one argument, so the contour text is still the second
  // positional value. Sending x and y separately would push it to third place.
  return runAndRead<ContourNearestParameterResponse>(
      run, {std::string(commandName), "--", pointText(command.point()), command.contourdata()},
      singleValue(readNumber,
                  [](auto& response, double parameter) { response.set_parameter(parameter); }));
}

AdapterResult<ContourDistanceResponse> executeCommandContourDistance(std::string_view commandName,
                                                                     const ContourDistance& command,
                                                                     const CommandLineRunner& run) {
  // The arguments match those of the nearest-parameter command; only the command name decides
  // whether the printed number is a parameter or a distance. Nothing in the number itself would
  // reveal a mix-up.
  return runAndRead<ContourDistanceResponse>(
      run, {std::string(commandName), "--", pointText(command.point()), command.contourdata()},
      singleValue(readNumber,
                  [](auto& response, double distance) { response.set_distance(distance); }));
}

AdapterResult<ContourReverseResponse> executeCommandContourReverse(std::string_view commandName,
                                                                   const ContourReverse& command,
                                                                   const CommandLineRunner& run) {
  // The reversed contour goes through readContourData, so output that is no contour is not passed
  // on. Since it is written anew, its text can differ in form from what the command printed.
  return runAndRead<ContourReverseResponse>(
      run, {std::string(commandName), "--", command.contourdata()},
      singleValue(readContourData, [](auto& response, std::string contour) {
        response.set_contourdata(std::move(contour));
      }));
}

// With "--separate" the two parts come on two lines: exactly two, both contours.
AdapterResult<ContourSplitResponse> executeCommandContourSplit(std::string_view commandName,
                                                               const ContourSplit& command,
                                                               const CommandLineRunner& run) {
  // "--separate" has to stand before "--" to count as an option. The lambda is written out because
  // neither singleValue nor everyLine fits a result of two values that go to two different fields;
  // its bool tells runAndRead whether the output could be read.
  return runAndRead<ContourSplitResponse>(
      run,
      {std::string(commandName), "--separate", "--", numberText(command.t()),
       command.contourdata()},
      [](std::string_view output, ContourSplitResponse& response) {
        // The lines are views and own no text, so they are used only inside this call; the strings
        // made from them below are what the response keeps.
        const std::vector<std::string_view> lines = resultLines(output);
        // One line, or three, fails the read. curve-split is looser and accepts any count from two
        // upwards.
        if (lines.size() != 2) return false;
        std::optional<std::string> first = readContourData(lines[0]);
        std::optional<std::string> second = readContourData(lines[1]);
        // Both parts are checked before either is stored, so a bad second line cannot leave a
        // response holding just the first part.
        if (!first || !second) return false;
        response.set_contourdataa(std::move(*first));
        response.set_contourdatab(std::move(*second));
        return true;
      });
}

AdapterResult<ContourMultiSplitResponse> executeCommandContourMultiSplit(
    std::string_view commandName, const ContourMultiSplit& command, const CommandLineRunner& run) {
  // All parameters travel as one argument. With no parameters that argument is an empty text but
  // is still sent, which keeps the contour in second place. The number of contours returned is not
  // compared with the number of parameters.
  return runAndRead<ContourMultiSplitResponse>(
      run,
      {std::string(commandName), "--separate", "--", parameterListText(command.parameters()),
       command.contourdata()},
      everyLine(readContourData, [](auto& response, std::string contour) {
        response.add_contours(std::move(contour));
      }));
}

// The combined contour is returned as printed, not read.
AdapterResult<ContourCombineCurvesResponse> executeCommandContourCombineCurves(
    std::string_view commandName, const ContourCombineCurves& command,
    const CommandLineRunner& run) {
  // trimmedOutput takes the place of a reader such as readContourData, so output that is no
  // contour is not turned away at this point.
  return runAndRead<ContourCombineCurvesResponse>(
      run, {std::string(commandName), "--", numberText(command.t()), command.contourdata()},
      trimmedOutput([](auto& response, std::string contour) {
        response.set_contourdata(std::move(contour));
      }));
}

AdapterResult<ContourIntersectionsResponse> executeCommandContourIntersections(
    std::string_view commandName, const ContourIntersections& command,
    const CommandLineRunner& run) {
  // Both contours are positional, a before b, and only their place tells the command which is
  // which.
  return runAndRead<ContourIntersectionsResponse>(
      run, {std::string(commandName), "--", command.a(), command.b()},
      everyLine(readPoint, [](auto& response, const Point& point) {
        // add_intersections() appends a new point message and returns it for filling, so each
        // point read gets its own element; equal points are not merged here.
        setPoint(*response.add_intersections(), point);
      }));
}

}  // namespace bvx
