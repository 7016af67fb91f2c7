// The boolean operations: pathData is always the command's first path (the clipping path
// of the clips, the receiver of the others); list requests pass every entry after it. Each
// prints one line of path data, taken as it stands; path-slice prints three.
#include "BvxGeoCommands/ArgumentForms.h"
#include "BvxGeoProtobuf/Adapters.h"

namespace bvx {

using namespace BvxGeo;

namespace {

// The vector of a two-path operation.
std::vector<std::string> twoPaths(std::string_view commandName, const std::string& pathData,
                                  const std::string& otherPathData) {
  // Index 0 is the command's name and "--" ends its options, so a path text beginning with "-"
  // stays a positional. Both paths take their places even when empty: pathData "" and
  // otherPathData "B" give four elements, the third of them "". Keep the order, since the commands
  // tell the two paths apart by position alone.
  return {std::string(commandName), "--", pathData, otherPathData};
}

// The vector of a list operation.
std::vector<std::string> pathList(std::string_view commandName,
                                  const google::protobuf::RepeatedPtrField<std::string>& paths) {
  // The separator goes in before the paths are appended, so an entry such as "-C" cannot be taken
  // for an option.
  std::vector<std::string> arguments{std::string(commandName), "--"};
  // The entries keep the request's order. An empty list is not turned away here: the vector then
  // ends with "--", and the command's own error text about the missing argument becomes the
  // answer.
  appendAll(arguments, paths);
  return arguments;
}

}  // namespace

// The clipping path stands first and the clipped content second, so swapping the two fields would
// clip the wrong one. The vector is built by hand instead of with twoPaths because an option may
// have to stand before the separator.
AdapterResult<PathClipResponse> executeCommandPathClip(std::string_view commandName,
                                                       const PathClip& command,
                                                       const CommandLineRunner& run) {
  std::vector<std::string> arguments{std::string(commandName)};
  // The flag must be added before "--"; after it, "--inverted" would count as a path. When the
  // field is false nothing is written. For A and B with inverted set the vector is path-clip,
  // --inverted, --, A, B.
  if (command.inverted()) arguments.emplace_back("--inverted");
  arguments.insert(arguments.end(), {"--", command.pathdata(), command.contentpathdata()});
  return runAndRead<PathClipResponse>(run, arguments, trimmedPathData<PathClipResponse>());
}

// One clipping path is applied to a list of content paths, and the printed line becomes a single
// path text, not one per content path. A bare line feed as output gives a response with an empty
// pathData.
AdapterResult<PathMultiClipResponse> executeCommandPathMultiClip(std::string_view commandName,
                                                                 const PathMultiClip& command,
                                                                 const CommandLineRunner& run) {
  std::vector<std::string> arguments{std::string(commandName)};
  if (command.inverted()) arguments.emplace_back("--inverted");
  arguments.insert(arguments.end(), {"--", command.pathdata()});
  // Appended after the clipping path, which must stay the first positional. With A as the clipping
  // path and B and -C as the contents, the positionals are A, B, -C.
  appendAll(arguments, command.contentpathdatastrings());
  return runAndRead<PathMultiClipResponse>(run, arguments,
                                           trimmedPathData<PathMultiClipResponse>());
}

AdapterResult<PathUnionResponse> executeCommandPathUnion(std::string_view commandName,
                                                         const PathUnion& command,
                                                         const CommandLineRunner& run) {
  return runAndRead<PathUnionResponse>(
      run, twoPaths(commandName, command.pathdata(), command.otherpathdata()),
      trimmedPathData<PathUnionResponse>());
}

AdapterResult<PathMultiUnionResponse> executeCommandPathMultiUnion(std::string_view commandName,
                                                                   const PathMultiUnion& command,
                                                                   const CommandLineRunner& run) {
  // A request without paths still runs the command. The command's complaint comes back as an error
  // response whose detail is the printed error text, so no check for an empty list is needed here.
  return runAndRead<PathMultiUnionResponse>(run, pathList(commandName, command.pathdatastrings()),
                                            trimmedPathData<PathMultiUnionResponse>());
}

AdapterResult<PathIntersectionResponse> executeCommandPathIntersection(
    std::string_view commandName, const PathIntersection& command, const CommandLineRunner& run) {
  return runAndRead<PathIntersectionResponse>(
      run, twoPaths(commandName, command.pathdata(), command.otherpathdata()),
      trimmedPathData<PathIntersectionResponse>());
}

AdapterResult<PathMultiIntersectionResponse> executeCommandPathMultiIntersection(
    std::string_view commandName, const PathMultiIntersection& command,
    const CommandLineRunner& run) {
  return runAndRead<PathMultiIntersectionResponse>(
      run, pathList(commandName, command.pathdatastrings()),
      trimmedPathData<PathMultiIntersectionResponse>());
}

AdapterResult<PathDifferenceResponse> executeCommandPathDifference(std::string_view commandName,
                                                                   const PathDifference& command,
                                                                   const CommandLineRunner& run) {
  // Difference depends on the order of its operands: pathData is the path cut from and
  // otherPathData the one taken away. Changing the order in twoPaths would silently change this
  // answer, while a union would still cover the same area.
  return runAndRead<PathDifferenceResponse>(
      run, twoPaths(commandName, command.pathdata(), command.otherpathdata()),
      trimmedPathData<PathDifferenceResponse>());
}

AdapterResult<PathMultiDifferenceResponse> executeCommandPathMultiDifference(
    std::string_view commandName, const PathMultiDifference& command,
    const CommandLineRunner& run) {
  // The list goes over in the request's order, so the first entry keeps its special place as the
  // receiver. Sorting the list or removing duplicates from it would change what is subtracted from
  // what.
  return runAndRead<PathMultiDifferenceResponse>(run,
                                                 pathList(commandName, command.pathdatastrings()),
                                                 trimmedPathData<PathMultiDifferenceResponse>());
}

AdapterResult<PathSymmetricDifferenceResponse> executeCommandPathSymmetricDifference(
    std::string_view commandName, const PathSymmetricDifference& command,
    const CommandLineRunner& run) {
  return runAndRead<PathSymmetricDifferenceResponse>(
      run, twoPaths(commandName, command.pathdata(), command.otherpathdata()),
      trimmedPathData<PathSymmetricDifferenceResponse>());
}

AdapterResult<PathMultiSymmetricDifferenceResponse> executeCommandPathMultiSymmetricDifference(
    std::string_view commandName, const PathMultiSymmetricDifference& command,
    const CommandLineRunner& run) {
  return runAndRead<PathMultiSymmetricDifferenceResponse>(
      run, pathList(commandName, command.pathdatastrings()),
      trimmedPathData<PathMultiSymmetricDifferenceResponse>());
}

AdapterResult<PathWeldResponse> executeCommandPathWeld(std::string_view commandName,
                                                       const PathWeld& command,
                                                       const CommandLineRunner& run) {
  return runAndRead<PathWeldResponse>(
      run, twoPaths(commandName, command.pathdata(), command.otherpathdata()),
      trimmedPathData<PathWeldResponse>());
}

// Three lines, A∩B, A∖B and B∖A, each read as a path and written again; an empty line is
// the empty path.
AdapterResult<PathSliceResponse> executeCommandPathSlice(std::string_view commandName,
                                                         const PathSlice& command,
                                                         const CommandLineRunner& run) {
  return runAndRead<PathSliceResponse>(
      run, twoPaths(commandName, command.pathdata(), command.otherpathdata()),
      [](std::string_view output, PathSliceResponse& response) {
        // Empty lines must be kept, because the position of a line tells which result it is. If A
        // and B do not meet, the first line is empty, and dropping it would move A∖B into the
        // intersection's field.
        const std::vector<std::string_view> lines = linesKeepingEmpty(output);
        // The final line feed adds an empty piece of its own. Two line feeds alone split into
        // three empty pieces and are read as three empty paths; one line feed gives two pieces and
        // fails. Pieces past the third are ignored.
        if (lines.size() <= 2) return false;
        // The three results are held here until each of them has been read, so a bad third line
        // does not leave a half-filled response behind.
        std::array<std::optional<Path>, 3> paths;
        for (std::size_t i = 0; i < paths.size(); ++i) {
          paths[i] = ArgumentResultConvertable<Path>::fromArgument(lines[i]);
          // One line that is not a path fails the whole answer, even if the other two read well;
          // the request then gets an error response with the code UNKNOWN.
          if (!paths[i]) return false;
        }
        // The text is written anew from the path that was read, not copied from the line: "M0 0L1
        // 0L1 1Z" comes back as "M 0.0,0.0 L 1.0,0.0 L 1.0,1.0 L 0.0,0.0 Z". An empty path leaves
        // its field empty.
        response.set_intersectionpathdata(argumentText(*paths[0]));
        response.set_forwarddifferencepathdata(argumentText(*paths[1]));
        response.set_reversedifferencepathdata(argumentText(*paths[2]));
        return true;
      });
}

}  // namespace bvx
