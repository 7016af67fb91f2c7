// The document commands: compositions and layouts, the disabled image download, the canvas
// JSON and SVG conversions, and the XML Schemas with their validation.
#include "BvxGeoProtobuf/Adapters.h"

namespace bvx {

using namespace BvxGeo;

namespace {

// A layout strategy the schema does not list lays out as identity.
std::string strategyText(int strategy) {
  switch (strategy) {
    case LayoutPaths::ROWS: return "rows";
    case LayoutPaths::COLUMNS: return "columns";
    case LayoutPaths::GRID: return "grid";
    default: return "identity";
  }
}

// The viewport replaces the document's own only with a positive width and height; NaN is
// neither.
bool isUsableViewport(const BvxGeo::Rectangle& viewport) {
  return viewport.width() > 0 && viewport.height() > 0;
}

std::vector<std::string> svgConversionArguments(std::string_view commandName,
                                                const BvxGeo::Rectangle& viewport, bool user,
                                                const std::string& svg) {
  std::vector<std::string> arguments{std::string(commandName)};
  if (isUsableViewport(viewport)) {
    arguments.insert(arguments.end(), {"--viewport", rectangleText(viewport)});
  }
  if (user) arguments.emplace_back("--user");
  arguments.insert(arguments.end(), {"--", svg});
  return arguments;
}

}  // namespace

// Every option is written, absent messages as zeros, so the command's own defaults never
// apply through the service.
AdapterResult<CompositionLayoutResponse> executeCommandCompositionLayout(
    std::string_view commandName, const CompositionLayout& command, const CommandLineRunner& run) {
  std::vector<std::string> arguments{
      std::string(commandName),     "-s", sizeText(command.backingsize()), "-m",
      insetText(command.margin()),  "-b", insetText(command.border()),     "-p",
      insetText(command.padding()), "--"};
  appendAll(arguments, command.pathdatastrings());
  return runAndRead<CompositionLayoutResponse>(run, arguments,
                                               trimmedSVG<CompositionLayoutResponse>());
}

// Violations are always asked for: the lines before "Violations:" are the laid-out paths
// (fiducial placements last), those after it the paths that found no place.
AdapterResult<LayoutPathsResponse> executeCommandLayoutPaths(std::string_view commandName,
                                                             const LayoutPaths& command,
                                                             const CommandLineRunner& run) {
  std::vector<std::string> arguments{std::string(commandName),        "-v", "-f",
                                     command.fiducialpath(),          "--", command.region(),
                                     strategyText(command.strategy())};
  appendAll(arguments, command.pathdatastrings());
  return runAndRead<LayoutPathsResponse>(
      run, arguments, [](std::string_view output, LayoutPathsResponse& response) {
        const std::string_view text = trimmed(output);
        constexpr std::string_view marker = "Violations:";
        const std::size_t at = text.find(marker);
        const std::string_view placed = text.substr(0, at);
        const std::string_view violating =
            at == std::string_view::npos ? std::string_view() : text.substr(at + marker.size());
        for (const std::string_view line : resultLines(placed))
          response.add_pathdatastrings(std::string(line));
        for (const std::string_view line : resultLines(violating)) {
          response.add_violatingpathdatastrings(std::string(line));
        }
        return true;
      });
}

// The command is disabled and always fails. The m-numbers go as one text between double
// quotes with a trailing space; the credentials follow as they are, and nothing else: a
// sixth element would only make the command line refuse the vector instead.
AdapterResult<CanvasImageDownloadResponse> executeCommandCanvasImageDownload(
    std::string_view commandName, const CanvasImageDownload& command,
    const CommandLineRunner& run) {
  std::string mNumbers = "\"";
  for (int i = 0; i < command.mnumbers_size(); ++i) {
    if (i > 0) mNumbers += ' ';
    mNumbers += command.mnumbers(i);
  }
  mNumbers += "\" ";
  return runAndRead<CanvasImageDownloadResponse>(
      run, {std::string(commandName), "--", mNumbers, command.username(), command.password()},
      trimmedCanvas<CanvasImageDownloadResponse>());
}

AdapterResult<CanvasConvertSVGResponse> executeCommandCanvasConvertSVG(
    std::string_view commandName, const CanvasConvertSVG& command, const CommandLineRunner& run) {
  return runAndRead<CanvasConvertSVGResponse>(run,
                                              {std::string(commandName), "--", command.canvas()},
                                              trimmedSVG<CanvasConvertSVGResponse>());
}

AdapterResult<CanvasConvertPathResponse> executeCommandCanvasConvertPath(
    std::string_view commandName, const CanvasConvertPath& command, const CommandLineRunner& run) {
  return runAndRead<CanvasConvertPathResponse>(run,
                                               {std::string(commandName), "--", command.canvas()},
                                               trimmedPathData<CanvasConvertPathResponse>());
}

AdapterResult<CanvasConvertMultiPathResponse> executeCommandCanvasConvertMultiPath(
    std::string_view commandName, const CanvasConvertMultiPath& command,
    const CommandLineRunner& run) {
  return runAndRead<CanvasConvertMultiPathResponse>(
      run, {std::string(commandName), "--", command.canvas()},
      pathDataLines<CanvasConvertMultiPathResponse>());
}

// An unknown namespace is no failure: the command prints its notice as the output.
AdapterResult<SVGEmitXMLSchemaResponse> executeCommandSVGEmitXMLSchema(
    std::string_view commandName, const SVGEmitXMLSchema& command, const CommandLineRunner& run) {
  return runAndRead<SVGEmitXMLSchemaResponse>(
      run, {std::string(commandName), "--", command.namespace_()},
      trimmedOutput(
          [](auto& response, std::string schema) { response.set_schema(std::move(schema)); }));
}

// The one command whose output is read first: a printed number is the verdict, and the
// validator's complaint on the error stream is its detail, not a failure. Without a number
// the command did not run, and its error text is the failure.
AdapterResult<SVGValidateResponse> executeCommandSVGValidate(std::string_view commandName,
                                                             const SVGValidate& command,
                                                             const CommandLineRunner& run) {
  Commands::Result printed =
      run(std::vector<std::string>{std::string(commandName), "--", command.svg()});
  const std::optional<std::int64_t> verdict = readInteger(trimmed(printed.output));
  if (!verdict) return commandErrorResponse<SVGValidateResponse>(std::move(printed.error));
  SVGValidateResponse response;
  response.set_valid(*verdict != 0);
  response.set_detail(std::move(printed.error));
  return response;
}

AdapterResult<SVGConvertCanvasResponse> executeCommandSVGConvertCanvas(
    std::string_view commandName, const SVGConvertCanvas& command, const CommandLineRunner& run) {
  std::vector<std::string> arguments{std::string(commandName)};
  if (command.pretty()) arguments.emplace_back("--pretty");
  arguments.insert(arguments.end(), {"--", command.svg()});
  return runAndRead<SVGConvertCanvasResponse>(run, arguments,
                                              trimmedCanvas<SVGConvertCanvasResponse>());
}

AdapterResult<SVGConvertPathResponse> executeCommandSVGConvertPath(std::string_view commandName,
                                                                   const SVGConvertPath& command,
                                                                   const CommandLineRunner& run) {
  return runAndRead<SVGConvertPathResponse>(
      run, svgConversionArguments(commandName, command.viewport(), command.user(), command.svg()),
      trimmedPathData<SVGConvertPathResponse>());
}

AdapterResult<SVGConvertMultiPathResponse> executeCommandSVGConvertMultiPath(
    std::string_view commandName, const SVGConvertMultiPath& command,
    const CommandLineRunner& run) {
  return runAndRead<SVGConvertMultiPathResponse>(
      run, svgConversionArguments(commandName, command.viewport(), command.user(), command.svg()),
      pathDataLines<SVGConvertMultiPathResponse>());
}

}  // namespace bvx
