// The containment commands: whether a path holds a point, how its contours nest (each as
// a contour list followed by one "index:value" line per contour), its outermost contours,
// and whether paths overlap. Containment is always by the non-zero rule, every tolerance
// the path algorithms' default.
#include <cstddef>
#include <string>
#include <vector>

#include "BvxGeoCommands/CommandGroups.h"
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/OverlappingPairsText.h"
#include "BvxPath/Containment.h"

namespace bvx::command_groups {

namespace {

// Contours print in the order of path.contours(), so the first line is contour 0. The index lines
// printed after this list count the same way, so the order here must not change.
void printContourList(const Path& path) {
  for (const Contour& contour : path.contours()) printLine(argumentText(contour));
}

// A set runs in ascending numeric order without duplicates, so 10 and 2 come out as "2,10". An
// empty set gives an empty text.
std::string joinedIndices(const std::set<int>& indices) {
  std::string text;
  for (const int index : indices) {
    // The text is empty only before the first index, since a number never converts to an empty
    // string. The comma therefore lands between indices, with none at the start or end.
    if (!text.empty()) text += ',';
    text += std::to_string(index);
  }
  return text;
}

struct PathContains final : ParsableCommand {
  Point point;
  Path path;

  // The configuration is built on the first call and then lives until the program ends, which the
  // group below relies on because it keeps its address. The positionals are declared in the order
  // in which they are typed: the point, then the path.
  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathContains>(
        "PathContains", "Determines if a path contains a point",
        {positional(&PathContains::point, "point", "Point of interest, as \"x,y\""),
         positional(&PathContains::path, "path",
                    helpEndingInFormat<Path>("Path of interest, as "))});
    return configuration;
  }
  // The false goes with the non-zero rule. A point inside two nested contours that run the same
  // way has winding number 2 and counts as contained, where an even-odd rule would leave it out.
  void run() override { printLine(path.contains(point, false) ? "1" : "0"); }
};

struct PathEnclosedContours final : ParsableCommand {
  Path path;
  // When set, only the index lines are printed. The indices still refer to the contour order of
  // the path, so the caller has to know that order already.
  bool omit = false;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathEnclosedContours>(
        "PathEnclosedContours",
        "Lists the contours in the path and which contours they completely enclose, as a "
        "newline-delimited contour list (one contour path data string per line) followed by a "
        "newline-delimited enclosure list (index, colon, comma-separated list of enclosed "
        "contour indices).",
        {positional(&PathEnclosedContours::path, "path",
                    helpEndingInFormat<Path>("Path of interest, as ")),
         flag(&PathEnclosedContours::omit, "omit", longName, "Print the enclosed list only")});
    return configuration;
  }
  void run() override {
    if (!omit) printContourList(path);
    // An entry with an empty set still gets its line: contour 3 enclosing nothing prints as "3:",
    // while one enclosing 4 and 5 prints as "3:4,5".
    for (const auto& [index, enclosed] : enclosedContours(path)) {
      printLine(std::to_string(index) + ":" + joinedIndices(enclosed));
    }
  }
};

struct PathEnclosingContours final : ParsableCommand {
  Path path;
  bool omit = false;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathEnclosingContours>(
        "PathEnclosingContours",
        "Lists the contours in the path paired with the inner-most contour that and completely "
        "encloses it, as a newline-delimited contour list (one contour path data string per "
        "line) followed by a newline-delimited enclosing list (index, colon, the index of its "
        "enclosing contour if any).",
        {positional(&PathEnclosingContours::path, "path",
                    helpEndingInFormat<Path>("Path of interest, as ")),
         flag(&PathEnclosingContours::omit, "omit", longName, "Print the enclosing list only")});
    return configuration;
  }
  void run() override {
    if (!omit) printContourList(path);
    // The position in the vector is the contour and the value is its encloser. A contour that
    // nothing encloses has no value, so a result of {none, 0} prints "0:" and then "1:0".
    const std::vector<std::optional<int>> enclosing = enclosingContours(path);
    for (std::size_t k = 0; k < enclosing.size(); ++k) {
      // The test is whether a value is present, not whether it is non-zero: contour 0 is a valid
      // encloser and must print as "0".
      printLine(std::to_string(k) + ":" + (enclosing[k] ? std::to_string(*enclosing[k]) : ""));
    }
  }
};

struct PathEnclosedContourDepths final : ParsableCommand {
  Path path;
  bool omit = false;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathEnclosedContourDepths>(
        "PathEnclosedContourDepths",
        "Lists the contours in the path paired with the number of steps through enclosing "
        "contours required to reach a boundary contour, as a newline-delimited contour list "
        "(one contour path data string per line) followed by a newline-delimited depth list "
        "(index, colon, depth integer).",
        {positional(&PathEnclosedContourDepths::path, "path",
                    helpEndingInFormat<Path>("Path of interest, as ")),
         flag(&PathEnclosedContourDepths::omit, "omit", longName, "Print the depth list only")});
    return configuration;
  }
  void run() override {
    if (!omit) printContourList(path);
    // Each depth belongs to the contour at the same position, so depths of {0, 1, 1} print as
    // "0:0", "1:1" and "2:1". Unlike the encloser above, a depth is a plain number and no line
    // ends at the colon.
    const std::vector<int> depths = enclosedContourDepths(path);
    for (std::size_t k = 0; k < depths.size(); ++k) {
      printLine(std::to_string(k) + ":" + std::to_string(depths[k]));
    }
  }
};

struct PathBoundary final : ParsableCommand {
  Path path;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathBoundary>(
        "PathBoundary", "Filters a path to only those contours on its outermost boundary",
        {positional(&PathBoundary::path, "path",
                    helpEndingInFormat<Path>("Path of interest as "))});
    return configuration;
  }
  void run() override {
    std::vector<Contour> kept;
    // The result holds positions in path.contours(), so they must be looked up in this same path.
    // The lookup is unchecked, and the cast only turns the signed index into the vector's unsigned
    // one.
    for (const int index : boundaryContours(path)) {
      kept.push_back(path.contours()[static_cast<std::size_t>(index)]);
    }
    // The kept contours are joined into one path and so print as one line, however many there are.
    printLine(argumentText(Path(std::move(kept))));
  }
};

struct PathOverlaps final : ParsableCommand {
  Path pathA;
  Path pathB;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathOverlaps>(
        "PathOverlaps", "Determines if any part of a path overlaps any part of another path",
        {positional(&PathOverlaps::pathA, "pathA", helpEndingInFormat<Path>("A path, as ")),
         positional(&PathOverlaps::pathB, "pathB", helpEndingInFormat<Path>("Another path, as "))});
    return configuration;
  }
  // The answer is the printed text, as for path-contains: "0" is an ordinary result, not a
  // failure.
  void run() override { printLine(overlaps(pathA, pathB) ? "1" : "0"); }
};

struct PathOverlappingPairs final : ParsableCommand {
  std::vector<Path> paths;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathOverlappingPairs>(
        "PathOverlappingPairs", "Determines the overlapping pairs in an ordered list of paths",
        {positionalList(&PathOverlappingPairs::paths, "paths",
                        helpEndingInFormat<Path>("One or more paths, as "))});
    return configuration;
  }
  // The text already ends each line with a line feed, so it is handed over whole and not through
  // printLine. It is complete before the stream sees it: if overlappingPairsText throws at its
  // size limit, no partial list has been written. Without overlapping pairs the text is empty.
  void run() override { Commands::outputStream().take(overlappingPairsText(paths)); }
};

}  // namespace

// A command belongs to the group only if it is listed here. The pointers stay valid because each
// refers to a function-local static.
Group pathContainmentCommands() {
  return {
      &PathContains::configuration(),               // path-contains
      &PathEnclosedContours::configuration(),       // path-enclosed-contours
      &PathEnclosingContours::configuration(),      // path-enclosing-contours
      &PathEnclosedContourDepths::configuration(),  // path-enclosed-contour-depths
      &PathBoundary::configuration(),               // path-boundary
      &PathOverlaps::configuration(),               // path-overlaps
      &PathOverlappingPairs::configuration(),       // path-overlapping-pairs
  };
}

}  // namespace bvx::command_groups
