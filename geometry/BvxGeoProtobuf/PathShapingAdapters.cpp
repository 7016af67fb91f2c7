// Offset, fill and transform. Options are written only where the request differs from
// the command's own default; numbers and paths follow "--", so a negative number or a path
// beginning with "-" is never taken for an option.
#include "BvxGeoProtobuf/Adapters.h"

namespace bvx {

using namespace BvxGeo;

namespace {

// The join's name; a value the schema does not list joins with a bevel.
std::string joinText(int join) {
  // The parameter is an int and not the enum because a request can carry a number the schema does
  // not name. Join 7, for example, ends in the default branch and goes to the command as "bevel".
  switch (join) {
    case PathOffset::MITER: return "miter";
    case PathOffset::ROUND: return "round";
    default: return "bevel";
  }
}

// The pattern's name, or none for a value the schema does not list (the command's default,
// horizontal lines, then applies).
std::optional<std::string> patternText(int pattern) {
  // An unset field holds HORIZONTAL_LINES and is therefore written out as "horizontalLines". The
  // empty result is left for unlisted numbers such as 5, for which the caller writes no --pattern
  // at all.
  switch (pattern) {
    case PathPatternFill::HORIZONTAL_LINES: return "horizontalLines";
    case PathPatternFill::VERTICAL_LINES: return "verticalLines";
    case PathPatternFill::GRID: return "grid";
    case PathPatternFill::FORWARD_SLASH: return "forwardSlash";
    case PathPatternFill::BACKWARD_SLASH: return "backwardSlash";
    case PathPatternFill::CROSS_HATCH: return "crossHatch";
    case PathPatternFill::CONCENTRIC: return "concentric";
    default: return std::nullopt;
  }
}

// A kerf of 0 or less (or NaN) keeps the command's own.
void addKerf(std::vector<std::string>& arguments, double kerf) {
  // Comparisons with NaN are false, so this form leaves NaN out together with 0 and negatives; a
  // test written as not (kerf <= 0) would let NaN through. A kerf of 0.5 adds the two words
  // "--kerf" and "0.5", and it must be called before "--" is added.
  if (kerf > 0) arguments.insert(arguments.end(), {"--kerf", numberText(kerf)});
}

}  // namespace

AdapterResult<PathOffsetResponse> executeCommandPathOffset(std::string_view commandName,
                                                           const PathOffset& command,
                                                           const CommandLineRunner& run) {
  // The command takes delta, join and path by position. A delta of -2 with an unlisted join gives
  // path-offset, --, -2.0, bevel, P. The join is written on each request, even when the field was
  // left unset.
  return runAndRead<PathOffsetResponse>(
      run,
      {std::string(commandName), "--", numberText(command.delta()), joinText(command.join()),
       command.pathdata()},
      trimmedPathData<PathOffsetResponse>());
}

// Separate results come one per line; an empty result's line is dropped, so the list can
// be shorter than the request's.
AdapterResult<PathMultiOffsetResponse> executeCommandPathMultiOffset(std::string_view commandName,
                                                                     const PathMultiOffset& command,
                                                                     const CommandLineRunner& run) {
  std::vector<std::string> arguments{std::string(commandName)};
  // A bare flag without a value, and it has to stand before the separator to be read as one.
  if (command.separate()) arguments.emplace_back("--separate");
  // Delta and join come before the paths because the list has no fixed length; whatever follows
  // the join is a path.
  arguments.insert(arguments.end(), {"--", numberText(command.delta()), joinText(command.join())});
  appendAll(arguments, command.pathdatastrings());
  // Read by lines whether or not separate was asked for, so the response is a list in both cases.
  // "RA", an empty line and " RC " give two entries, "RA" and " RC " with its spaces kept. A
  // caller cannot match entries to request paths by index once a line was dropped.
  return runAndRead<PathMultiOffsetResponse>(run, arguments,
                                             pathDataLines<PathMultiOffsetResponse>());
}

AdapterResult<PathFillResponse> executeCommandPathFill(std::string_view commandName,
                                                       const PathFill& command,
                                                       const CommandLineRunner& run) {
  std::vector<std::string> arguments{std::string(commandName)};
  // This option takes a value, so "true" must follow it as a word of its own, unlike the bare
  // --separate. When mirror is false neither word is written.
  if (command.mirror()) arguments.insert(arguments.end(), {"--mirror", "true"});
  addKerf(arguments, command.kerf());
  // The path to fill comes first and the content placed into it second.
  arguments.insert(arguments.end(), {"--", command.pathdata(), command.contentpathdata()});
  return runAndRead<PathFillResponse>(run, arguments, trimmedPathData<PathFillResponse>());
}

AdapterResult<PathPatternFillResponse> executeCommandPathPatternFill(std::string_view commandName,
                                                                     const PathPatternFill& command,
                                                                     const CommandLineRunner& run) {
  std::vector<std::string> arguments{std::string(commandName)};
  // The option and its value are added together or not at all; "--pattern" without a name would
  // take the next word as its value.
  if (std::optional<std::string> pattern = patternText(command.pattern())) {
    arguments.insert(arguments.end(), {"--pattern", std::move(*pattern)});
  }
  addKerf(arguments, command.kerf());
  arguments.insert(arguments.end(), {"--", command.pathdata()});
  return runAndRead<PathPatternFillResponse>(run, arguments,
                                             trimmedPathData<PathPatternFillResponse>());
}

AdapterResult<PathTranslateResponse> executeCommandPathTranslate(std::string_view commandName,
                                                                 const PathTranslate& command,
                                                                 const CommandLineRunner& run) {
  // The offsets are written with a decimal point, so 1 becomes "1.0", and they stand before the
  // path as tx and then ty.
  return runAndRead<PathTranslateResponse>(
      run,
      {std::string(commandName), "--", numberText(command.tx()), numberText(command.ty()),
       command.pathdata()},
      trimmedPathData<PathTranslateResponse>());
}

AdapterResult<PathRotateResponse> executeCommandPathRotate(std::string_view commandName,
                                                           const PathRotate& command,
                                                           const CommandLineRunner& run) {
  // The angle is passed on as it was given, without any conversion of its unit or reduction to one
  // turn.
  return runAndRead<PathRotateResponse>(
      run, {std::string(commandName), "--", numberText(command.theta()), command.pathdata()},
      trimmedPathData<PathRotateResponse>());
}

AdapterResult<PathScaleResponse> executeCommandPathScale(std::string_view commandName,
                                                         const PathScale& command,
                                                         const CommandLineRunner& run) {
  // Both factors are passed as they stand. A factor left unset is 0 and not 1, so a client that
  // wants to scale along one axis has to send 1 for the other.
  return runAndRead<PathScaleResponse>(run,
                                       {std::string(commandName), "--", numberText(command.sx()),
                                        numberText(command.sy()), command.pathdata()},
                                       trimmedPathData<PathScaleResponse>());
}

AdapterResult<PathTransformResponse> executeCommandPathTransform(std::string_view commandName,
                                                                 const PathTransform& command,
                                                                 const CommandLineRunner& run) {
  // The six numbers go in the order a, b, c, d, tx, ty, and nothing fills in an identity matrix
  // for unset fields. With a = 1, d = 1, tx = 1e-5 and ty = -0 the words are 1.0, 0.0, 0.0, 1.0,
  // 1e-05, -0.0; the sign of the zero is kept.
  return runAndRead<PathTransformResponse>(
      run,
      {std::string(commandName), "--", numberText(command.a()), numberText(command.b()),
       numberText(command.c()), numberText(command.d()), numberText(command.tx()),
       numberText(command.ty()), command.pathdata()},
      trimmedPathData<PathTransformResponse>());
}

}  // namespace bvx
