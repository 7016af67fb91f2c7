// The containment commands. The three enclosure commands list the path's contours first,
// one per line, then one line per contour: its index, a colon and a value; a listing is
// accepted only when its index lines cover exactly the contours listed.
#include <map>
#include <set>
#include <utility>

#include "BvxGeoCommands/ArgumentForms.h"
#include "BvxGeoProtobuf/Adapters.h"

namespace bvx {

using namespace BvxGeo;

namespace {

// A line "<k>:<rest>" whose k reads as an integer, split there.
struct IndexLine {
  std::int64_t index;
  std::string_view rest;
};

std::optional<IndexLine> indexLine(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<std::int64_t> index = readInteger(line.substr(0, colon));
  if (!index) return std::nullopt;
  return IndexLine{*index, line.substr(colon + 1)};
}

// True when the indices are exactly 0, 1, ..., count - 1 (each at least once).
template <class Indices>
bool coversContours(const Indices& indices, std::size_t count) {
  const std::set<std::int64_t> distinct(indices.begin(), indices.end());
  if (distinct.size() != count) return false;
  return count == 0 ||
         (*distinct.begin() == 0 && *distinct.rbegin() == static_cast<std::int64_t>(count) - 1);
}

// A line that is no index line and reads as one contour joins the contours, in the
// engine's own path data; any other line is dropped.
void addContourLine(std::string_view line,
                    google::protobuf::RepeatedPtrField<std::string>& contours) {
  if (std::optional<std::string> contour = readContourData(line)) contours.Add(std::move(*contour));
}

std::vector<std::int64_t> integersBetweenCommas(std::string_view text) {
  std::vector<std::int64_t> integers;
  for (const std::string_view piece : piecesBetweenCommas(text)) {
    if (const std::optional<std::int64_t> value = readInteger(piece)) integers.push_back(*value);
  }
  return integers;
}

}  // namespace

AdapterResult<PathContainsResponse> executeCommandPathContains(std::string_view commandName,
                                                               const PathContains& command,
                                                               const CommandLineRunner& run) {
  return runAndRead<PathContainsResponse>(
      run, {std::string(commandName), "--", pointText(command.point()), command.pathdata()},
      singleValue(readInteger,
                  [](auto& response, std::int64_t value) { response.set_contained(value != 0); }));
}

// Index lines "k:i,j,...": the indices of the contours k encloses, in their order on the
// line, repeats kept; a later line for k replaces an earlier one.
AdapterResult<PathEnclosedContoursResponse> executeCommandPathEnclosedContours(
    std::string_view commandName, const PathEnclosedContours& command,
    const CommandLineRunner& run) {
  return runAndRead<PathEnclosedContoursResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      [](std::string_view output, PathEnclosedContoursResponse& response) {
        std::map<std::int64_t, std::vector<std::int64_t>> enclosed;
        for (const std::string_view line : resultLines(trimmed(output))) {
          if (const std::optional<IndexLine> entry = indexLine(line)) {
            enclosed[entry->index] = integersBetweenCommas(entry->rest);
          } else {
            addContourLine(line, *response.mutable_contours());
          }
        }
        std::vector<std::int64_t> keys;
        for (const auto& [index, indices] : enclosed) keys.push_back(index);
        if (!coversContours(keys, static_cast<std::size_t>(response.contours_size()))) return false;
        for (const auto& [index, indices] : enclosed) {
          IndexList& list = *response.add_enclosedcontours();
          for (const std::int64_t value : indices)
            list.add_indices(static_cast<std::int32_t>(value));
        }
        return true;
      });
}

// Index lines "k:j": the contour that encloses k, none when j is empty or does not read
// (answered -1); entries stay in line order.
AdapterResult<PathEnclosingContoursResponse> executeCommandPathEnclosingContours(
    std::string_view commandName, const PathEnclosingContours& command,
    const CommandLineRunner& run) {
  return runAndRead<PathEnclosingContoursResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      [](std::string_view output, PathEnclosingContoursResponse& response) {
        std::vector<std::int64_t> keys;
        std::vector<std::optional<std::int64_t>> enclosing;
        for (const std::string_view line : resultLines(trimmed(output))) {
          if (const std::optional<IndexLine> entry = indexLine(line)) {
            keys.push_back(entry->index);
            enclosing.push_back(readInteger(entry->rest));
          } else {
            addContourLine(line, *response.mutable_contours());
          }
        }
        const auto count = static_cast<std::size_t>(response.contours_size());
        if (!coversContours(keys, count)) return false;
        for (const std::optional<std::int64_t>& value : enclosing) {
          if (value && (*value < 0 || *value >= static_cast<std::int64_t>(count))) return false;
          response.add_enclosingcontours(value ? static_cast<std::int32_t>(*value) : -1);
        }
        return true;
      });
}

// Index lines "k:depth" where both read as integers; every other line is a contour line.
AdapterResult<PathEnclosedContourDepthsResponse> executeCommandPathEnclosedContourDepths(
    std::string_view commandName, const PathEnclosedContourDepths& command,
    const CommandLineRunner& run) {
  return runAndRead<PathEnclosedContourDepthsResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      [](std::string_view output, PathEnclosedContourDepthsResponse& response) {
        std::vector<std::int64_t> keys;
        std::vector<std::int64_t> depths;
        for (const std::string_view line : resultLines(trimmed(output))) {
          const std::optional<IndexLine> entry = indexLine(line);
          const std::optional<std::int64_t> depth = entry ? readInteger(entry->rest) : std::nullopt;
          if (depth) {
            keys.push_back(entry->index);
            depths.push_back(*depth);
          } else {
            addContourLine(line, *response.mutable_contours());
          }
        }
        if (!coversContours(keys, static_cast<std::size_t>(response.contours_size()))) return false;
        for (const std::int64_t depth : depths)
          response.add_depths(static_cast<std::int32_t>(depth));
        return true;
      });
}

// The printed path data as it stands.
AdapterResult<PathBoundaryResponse> executeCommandPathBoundary(std::string_view commandName,
                                                               const PathBoundary& command,
                                                               const CommandLineRunner& run) {
  return runAndRead<PathBoundaryResponse>(run, {std::string(commandName), "--", command.pathdata()},
                                          trimmedPathData<PathBoundaryResponse>());
}

AdapterResult<PathOverlapsResponse> executeCommandPathOverlaps(std::string_view commandName,
                                                               const PathOverlaps& command,
                                                               const CommandLineRunner& run) {
  return runAndRead<PathOverlapsResponse>(
      run, {std::string(commandName), "--", command.pathdataa(), command.pathdatab()},
      singleValue(readInteger,
                  [](auto& response, std::int64_t value) { response.set_overlapped(value != 0); }));
}

std::vector<std::string> pathOverlappingPairsArguments(std::string_view commandName,
                                                       const PathOverlappingPairs& command) {
  std::vector<std::string> arguments{std::string(commandName), "--"};
  appendAll(arguments, command.pathdatastrings());
  return arguments;
}

// One pair "i,j" per line; a line that does not give exactly two integers fails the
// whole output.
AdapterResult<PathOverlappingPairsResponse> executeCommandPathOverlappingPairs(
    std::string_view commandName, const PathOverlappingPairs& command,
    const CommandLineRunner& run) {
  return runAndRead<PathOverlappingPairsResponse>(
      run, pathOverlappingPairsArguments(commandName, command),
      [](std::string_view output, PathOverlappingPairsResponse& response) {
        return forEachResultLine(output, [&response](std::string_view line) {
          const std::optional<std::pair<std::int32_t, std::int32_t>> pair = readIndexPair(line);
          if (!pair) return false;
          IndexPair& added = *response.add_pairs();
          added.set_first(pair->first);
          added.set_second(pair->second);
          return true;
        });
      });
}

}  // namespace bvx
