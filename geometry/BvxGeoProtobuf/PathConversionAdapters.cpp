// The path conversions: polylines, SVG documents and canvas JSON. Documents come back
// trimmed, so they end with their closing tag and no line feed.
#include "BvxGeoProtobuf/Adapters.h"

namespace bvx {

using namespace BvxGeo;

namespace {

bool isZero(const BvxGeo::Rectangle& rectangle) {
  return rectangle.x() == 0 && rectangle.y() == 0 && rectangle.width() == 0 &&
         rectangle.height() == 0;
}

}  // namespace

// The command prints one point per line, a polyline per run of lines, an empty line after
// each: each run becomes a polyline, lines that are no point skipped.
AdapterResult<PathConvertPolylinesResponse> executeCommandPathConvertPolylines(
    std::string_view commandName, const PathConvertPolylines& command,
    const CommandLineRunner& run) {
  std::vector<std::string> arguments{std::string(commandName)};
  // Only a flatness above 1.0 means anything to the command; every other value (0 when
  // the field is absent, NaN) leaves its default.
  if (command.flatness() > 1.0) {
    arguments.insert(arguments.end(), {"--flatness", numberText(command.flatness())});
  }
  arguments.insert(arguments.end(), {"--", command.pathdata()});
  return runAndRead<PathConvertPolylinesResponse>(
      run, arguments, [](std::string_view output, PathConvertPolylinesResponse& response) {
        Polyline* polyline = nullptr;
        for (const std::string_view line : linesKeepingEmpty(output)) {
          if (line.empty()) {
            polyline = nullptr;
            continue;
          }
          if (polyline == nullptr) polyline = response.add_polylines();
          if (const std::optional<Point> point = readPoint(line))
            setPoint(*polyline->add_points(), *point);
        }
        return true;
      });
}

AdapterResult<PathConvertSVGResponse> executeCommandPathConvertSVG(std::string_view commandName,
                                                                   const PathConvertSVG& command,
                                                                   const CommandLineRunner& run) {
  return runAndRead<PathConvertSVGResponse>(run,
                                            {std::string(commandName), "--", command.pathdata()},
                                            trimmedSVG<PathConvertSVGResponse>());
}

AdapterResult<PathConvertSVGPolylineResponse> executeCommandPathConvertSVGPolyline(
    std::string_view commandName, const PathConvertSVGPolyline& command,
    const CommandLineRunner& run) {
  return runAndRead<PathConvertSVGPolylineResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      trimmedSVG<PathConvertSVGPolylineResponse>());
}

AdapterResult<PathConvertSVGContoursResponse> executeCommandPathConvertSVGContours(
    std::string_view commandName, const PathConvertSVGContours& command,
    const CommandLineRunner& run) {
  return runAndRead<PathConvertSVGContoursResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      trimmedSVG<PathConvertSVGContoursResponse>());
}

AdapterResult<PathConvertSVGCurvesResponse> executeCommandPathConvertSVGCurves(
    std::string_view commandName, const PathConvertSVGCurves& command,
    const CommandLineRunner& run) {
  return runAndRead<PathConvertSVGCurvesResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      trimmedSVG<PathConvertSVGCurvesResponse>());
}

AdapterResult<PathConvertSVGCommandsResponse> executeCommandPathConvertSVGCommands(
    std::string_view commandName, const PathConvertSVGCommands& command,
    const CommandLineRunner& run) {
  return runAndRead<PathConvertSVGCommandsResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      trimmedSVG<PathConvertSVGCommandsResponse>());
}

// Each option only when set: a colour or fill text that is not empty, a view box with a
// number that is not zero (absent: all zero), a stroke width that is not zero (negative
// and NaN widths included).
AdapterResult<PathMultiConvertSVGResponse> executeCommandPathMultiConvertSVG(
    std::string_view commandName, const PathMultiConvertSVG& command,
    const CommandLineRunner& run) {
  std::vector<std::string> arguments{std::string(commandName)};
  if (!command.coordinateaxiscolor().empty()) {
    arguments.insert(arguments.end(), {"--coordinate-axis-color", command.coordinateaxiscolor()});
  }
  if (!isZero(command.viewbox())) {
    arguments.insert(arguments.end(), {"--view-box", rectangleText(command.viewbox())});
  }
  if (!command.stroke().empty()) arguments.insert(arguments.end(), {"--stroke", command.stroke()});
  if (command.strokewidth() != 0) {
    arguments.insert(arguments.end(), {"--stroke-width", numberText(command.strokewidth())});
  }
  if (!command.fill().empty()) arguments.insert(arguments.end(), {"--fill", command.fill()});
  arguments.emplace_back("--");
  appendAll(arguments, command.pathdatastrings());
  return runAndRead<PathMultiConvertSVGResponse>(run, arguments,
                                                 trimmedSVG<PathMultiConvertSVGResponse>());
}

AdapterResult<PathConvertCanvasResponse> executeCommandPathConvertCanvas(
    std::string_view commandName, const PathConvertCanvas& command, const CommandLineRunner& run) {
  std::vector<std::string> arguments{std::string(commandName)};
  if (command.pretty()) arguments.emplace_back("--pretty");
  arguments.insert(arguments.end(), {"--", command.pathdata()});
  return runAndRead<PathConvertCanvasResponse>(run, arguments,
                                               trimmedCanvas<PathConvertCanvasResponse>());
}

// The request has no pretty field: the command's flag cannot be reached through it.
AdapterResult<PathMultiConvertCanvasResponse> executeCommandPathMultiConvertCanvas(
    std::string_view commandName, const PathMultiConvertCanvas& command,
    const CommandLineRunner& run) {
  std::vector<std::string> arguments{std::string(commandName), "--"};
  appendAll(arguments, command.pathdatastrings());
  return runAndRead<PathMultiConvertCanvasResponse>(
      run, arguments, trimmedCanvas<PathMultiConvertCanvasResponse>());
}

}  // namespace bvx
