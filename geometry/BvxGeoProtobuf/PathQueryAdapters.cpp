// The path queries: counts, contours, bounds, intersections and classifications. None
// passes options; the path texts pass verbatim after "--".
#include <array>
#include <map>
#include <set>

#include "BvxGeoCommands/ArgumentForms.h"
#include "BvxGeoProtobuf/Adapters.h"
#include "BvxPath/PathClassification.h"

namespace bvx {

using namespace BvxGeo;

namespace {

// A plain function over the converter, so that it can be handed to everyLine as the reader of a
// line and also be used on the part before a colon. The name has to match exactly: "boundary "
// with a trailing space does not read.
std::optional<Classification> readClassification(std::string_view text) {
  return ArgumentResultConvertable<Classification>::fromArgument(text);
}

// The k-th classification of the engine is numbered (k + 1) * 10 in the schema.
PathClassifyResponse::Classification schemaClassification(Classification classification) {
  // The number comes from the position in allClassifications: the first entry gives (0 + 1) * 10 =
  // 10, the seventh (6 + 1) * 10 = 70. Reordering that list, or inserting into it, therefore
  // changes the numbers sent to clients.
  for (std::size_t k = 0; k < allClassifications.size(); ++k) {
    if (allClassifications[k] == classification) {
      return static_cast<PathClassifyResponse::Classification>((k + 1) * 10);
    }
  }
  // Reached when the value is not in the list at all.
  return PathClassifyResponse::NONE;
}

// The violation lines "<classification>:<indices>" of a listing, by classification; every
// other line (the contours listed first) is ignored. A later line for a classification
// replaces an earlier one; indices that do not read are skipped.
std::map<Classification, std::set<std::int64_t>> violationEntries(std::string_view output) {
  // The set sorts the indices and drops repeats, so "boundary:3,1,3" is kept as 1, 3.
  std::map<Classification, std::set<std::int64_t>> entries;
  for (const std::string_view line : resultLines(trimmed(output))) {
    const std::size_t colon = line.find(':');
    // Contour lines are path data and hold no colon, so this test is what skips them.
    if (colon == std::string_view::npos) continue;
    const std::optional<Classification> classification = readClassification(line.substr(0, colon));
    // A name that does not read, such as "PositiveStencil" with a capital, adds no entry. The
    // caller notices it through the number of entries.
    if (!classification) continue;
    // The lookup creates the entry when it is new. A line with nothing after its colon thus still
    // counts as present, with an empty set, which the check for completeness depends on.
    std::set<std::int64_t>& indices = entries[*classification];
    // For a repeated classification the lookup returns the earlier set, and clearing it is what
    // makes the later line win. "boundary:3,1,3" followed by "boundary:1,x,0" ends as 0, 1 and not
    // 0, 1, 3.
    indices.clear();
    for (const std::string_view piece : piecesBetweenCommas(line.substr(colon + 1))) {
      if (const std::optional<std::int64_t> index = readInteger(piece)) indices.insert(*index);
    }
  }
  return entries;
}

void setViolations(google::protobuf::RepeatedField<std::int32_t>& field,
                   const std::set<std::int64_t>& indices) {
  // A set is walked in ascending order, so the field is sorted whatever order the command printed.
  for (const std::int64_t index : indices) field.Add(static_cast<std::int32_t>(index));
}

}  // namespace

AdapterResult<PathContourCountResponse> executeCommandPathContourCount(
    std::string_view commandName, const PathContourCount& command, const CommandLineRunner& run) {
  return runAndRead<PathContourCountResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      singleValue(readInt32,
                  [](auto& response, std::int32_t count) { response.set_count(count); }));
}

// The index comes first, although its field number is 2.
AdapterResult<PathContourResponse> executeCommandPathContour(std::string_view commandName,
                                                             const PathContour& command,
                                                             const CommandLineRunner& run) {
  // The index is written after "--", so -1 reaches the command as a number and the command itself
  // answers that it is out of range. Nothing is checked against the path here.
  return runAndRead<PathContourResponse>(
      run, {std::string(commandName), "--", std::to_string(command.index()), command.pathdata()},
      singleValue(readContourData, [](auto& response, std::string contour) {
        response.set_contourdata(std::move(contour));
      }));
}

AdapterResult<PathContoursResponse> executeCommandPathContours(std::string_view commandName,
                                                               const PathContours& command,
                                                               const CommandLineRunner& run) {
  // Contours are added in the order printed, so a contour's place in the response matches its
  // place in the listing. An empty path prints nothing and gives an empty list, not an error.
  return runAndRead<PathContoursResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      everyLine(readContourData, [](auto& response, std::string contour) {
        response.add_contours(std::move(contour));
      }));
}

AdapterResult<PathBoundsResponse> executeCommandPathBounds(std::string_view commandName,
                                                           const PathBounds& command,
                                                           const CommandLineRunner& run) {
  // The rectangle is normalised on its way to the response: "1,2,-3,-4" becomes x = 1 - 3 = -2, y
  // = 2 - 4 = -2, width 3 and height 4.
  return runAndRead<PathBoundsResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      singleValue(readRectangle, [](auto& response, const Rectangle& bounds) {
        setRectangle(*response.mutable_bounds(), bounds);
      }));
}

AdapterResult<PathIntersectsResponse> executeCommandPathIntersects(std::string_view commandName,
                                                                   const PathIntersects& command,
                                                                   const CommandLineRunner& run) {
  return runAndRead<PathIntersectsResponse>(
      run, {std::string(commandName), "--", command.pathdataa(), command.pathdatab()},
      singleValue(readInteger, [](auto& response, std::int64_t value) {
        // The command prints its verdict as an integer, and a value other than 0 counts as true. 0
        // sets the field to false, which is also its default.
        response.set_intersected(value != 0);
      }));
}

AdapterResult<PathIntersectionsResponse> executeCommandPathIntersections(
    std::string_view commandName, const PathIntersections& command, const CommandLineRunner& run) {
  // One point is read from each printed line, and they keep the printed order. An output without
  // lines means that the paths do not meet and gives an empty list.
  return runAndRead<PathIntersectionsResponse>(
      run, {std::string(commandName), "--", command.pathdataa(), command.pathdatab()},
      everyLine(readPoint, [](auto& response, const Point& point) {
        setPoint(*response.add_intersections(), point);
      }));
}

AdapterResult<PathIntersectsSelfResponse> executeCommandPathIntersectsSelf(
    std::string_view commandName, const PathIntersectsSelf& command, const CommandLineRunner& run) {
  // The single path is tested against itself, so one positional follows the separator where
  // path-intersects has two. The verdict is read in the same way.
  return runAndRead<PathIntersectsSelfResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      singleValue(readInteger, [](auto& response, std::int64_t value) {
        response.set_intersected(value != 0);
      }));
}

AdapterResult<PathIntersectionsSelfResponse> executeCommandPathIntersectionsSelf(
    std::string_view commandName, const PathIntersectionsSelf& command,
    const CommandLineRunner& run) {
  return runAndRead<PathIntersectionsSelfResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      everyLine(readPoint, [](auto& response, const Point& point) {
        setPoint(*response.add_intersections(), point);
      }));
}

AdapterResult<PathClassifyResponse> executeCommandPathClassify(std::string_view commandName,
                                                               const PathClassify& command,
                                                               const CommandLineRunner& run) {
  // The classifications are listed in the order printed, not in the schema's: "positiveStencil"
  // before "openContourFree" stays that way. A line that is no classification fails the answer,
  // where the violation listing below would skip it.
  return runAndRead<PathClassifyResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      everyLine(readClassification, [](auto& response, Classification classification) {
        response.add_classifications(schemaClassification(classification));
      }));
}

// The listing is accepted only with an entry for each of the seven classifications.
AdapterResult<PathClassificationViolatingContoursResponse>
executeCommandPathClassificationViolatingContours(
    std::string_view commandName, const PathClassificationViolatingContours& command,
    const CommandLineRunner& run) {
  return runAndRead<PathClassificationViolatingContoursResponse>(
      run, {std::string(commandName), "--", command.pathdata()},
      [](std::string_view output, PathClassificationViolatingContoursResponse& response) {
        const auto entries = violationEntries(output);
        // The map's keys are distinct, so comparing the counts is enough to show that none is
        // absent. An empty output has no entries and fails, and so does a listing in which one of
        // the seven names is misspelt, since it yields six.
        if (entries.size() != allClassifications.size()) return false;
        // The response's seven fields, in the order of the engine's classifications.
        const std::array<google::protobuf::RepeatedField<std::int32_t>*, 7> fields = {
            response.mutable_opencontourfree(),      response.mutable_intersectionfree(),
            response.mutable_singlecontourbounded(), response.mutable_boundary(),
            response.mutable_boundaryreachable(),    response.mutable_negativestencil(),
            response.mutable_positivestencil()};
        // Field k belongs to classification k purely by position, so the array above and
        // allClassifications must change together. The count was checked first, which is why at()
        // finds its key here.
        for (std::size_t k = 0; k < allClassifications.size(); ++k) {
          setViolations(*fields[k], entries.at(allClassifications[k]));
        }
        return true;
      });
}

}  // namespace bvx
