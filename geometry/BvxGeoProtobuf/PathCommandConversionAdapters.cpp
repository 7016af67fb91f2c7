// The command-set conversions: the path passes after "--", the printed path data comes
// back as it stands, neither read nor checked.
#include "BvxGeoProtobuf/Adapters.h"

namespace bvx {

using namespace BvxGeo;

// The name is copied into a string because the argument list holds strings, not views. The path
// follows "--" so that text starting with a dash is not taken for an option.
AdapterResult<PathCommandConvertMLQCZResponse> executeCommandPathCommandConvertMLQCZ(
    std::string_view commandName, const PathCommandConvertMLQCZ& command,
    const CommandLineRunner& run) {
  return runAndRead<PathCommandConvertMLQCZResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      trimmedPathData<PathCommandConvertMLQCZResponse>());
}

// The response type is named twice, for runAndRead and for the reader that fills it, and both must
// be the same message.
AdapterResult<PathCommandConvertMLCZResponse> executeCommandPathCommandConvertMLCZ(
    std::string_view commandName, const PathCommandConvertMLCZ& command,
    const CommandLineRunner& run) {
  return runAndRead<PathCommandConvertMLCZResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      trimmedPathData<PathCommandConvertMLCZResponse>());
}

// Nothing here confirms that the printed path holds only M and L commands; a caller gets the
// trimmed output.
AdapterResult<PathCommandConvertMLResponse> executeCommandPathCommandConvertML(
    std::string_view commandName, const PathCommandConvertML& command,
    const CommandLineRunner& run) {
  return runAndRead<PathCommandConvertMLResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      trimmedPathData<PathCommandConvertMLResponse>());
}

}  // namespace bvx
