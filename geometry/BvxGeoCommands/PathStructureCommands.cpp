// The path structure and intersection commands: contours of a path, its bounds, and the
// crossings of two paths or of one path with itself, under the kernel's default tolerance.
#include <string>

#include "BvxGeoCommands/CommandGroups.h"
#include "BvxGeoCommands/Commands.h"

namespace bvx::command_groups {

namespace {

// Each command here is a struct whose members are its arguments. configuration() ties every
// argument to its member through a member pointer, and run() works from the filled members and
// prints its answer as text. Output is one value, or one line per item found, and PathContour is
// the command that also refuses an argument itself. The structs are hidden in this file, so
// pathStructureCommands at the end is what hands them out.
struct PathContourCount final : ParsableCommand {
  Path path;

  // The function-local static is built on the first call and the same object is returned on later
  // ones. The group at the end of the file stores its address, so it must not become a temporary
  // or a per-call value.
  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathContourCount>(
        "PathContourCount", "Finds the number of contours in a path",
        {positional(&PathContourCount::path, "path",
                    helpEndingInFormat<Path>("Path of interest as "))});
    return configuration;
  }
  // A path without contours prints 0. The number is also the exclusive upper limit for the index
  // PathContour takes: a count of 3 allows 0, 1 and 2.
  void run() override { printLine(std::to_string(path.contours().size())); }
};

struct PathContour final : ParsableCommand {
  // Signed, so that a negative index can be held and then refused in run() instead of wrapping
  // round to a huge position.
  std::int64_t index = 0;
  Path path;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathContour>(
        "PathContour", "Extracts a contour from a path",
        {positional(&PathContour::index, "index",
                    "Index of the contour of interest in the path, a number less than that "
                    "returned by the path contour count command"),
         positional(&PathContour::path, "path", helpEndingInFormat<Path>("Path of interest as "))});
    return configuration;
  }
  void run() override {
    // The size is made signed before the comparison; compared as unsigned, an index of -1 would
    // become the largest value.
    const auto count = static_cast<std::int64_t>(path.contours().size());
    // This has to come before the element access, which relies on it for both the cast and the
    // subscript. With 3 contours, 2 passes and 3 is refused; with none, every index is refused.
    if (index < 0 || index >= count) throw CommandError("indexOutOfRange");
    printLine(argumentText(path.contours()[static_cast<std::size_t>(index)]));
  }
};

struct PathContours final : ParsableCommand {
  Path path;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathContours>(
        "PathContours", "Extracts all contours from a path, printing each on its own line",
        {positional(&PathContours::path, "path",
                    helpEndingInFormat<Path>("Path of interest as "))});
    return configuration;
  }
  void run() override {
    // Contours are printed in stored order, so the one at position n is what PathContour prints
    // for index n. A path without contours prints nothing.
    for (const Contour& contour : path.contours()) printLine(argumentText(contour));
  }
};

struct PathBounds final : ParsableCommand {
  Path path;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathBounds>(
        "PathBounds", "Calculate the axis-aligned bounding box of a path",
        {positional(&PathBounds::path, "path", helpEndingInFormat<Path>("Path of interest as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(path.bounds())); }
};

struct PathIntersects final : ParsableCommand {
  Path pathA;
  Path pathB;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathIntersects>(
        "PathIntersects", "Determines if a two paths intersect",
        {positional(&PathIntersects::pathA, "pathA", helpEndingInFormat<Path>("A path, as ")),
         positional(&PathIntersects::pathB, "pathB",
                    helpEndingInFormat<Path>("Another path, as "))});
    return configuration;
  }
  // Both answers are ordinary output: a caller tells them apart by the printed 1 or 0, as "no
  // crossing" is not raised as an error.
  void run() override { printLine(pathA.intersects(pathB) ? "1" : "0"); }
};

struct PathIntersections final : ParsableCommand {
  Path pathA;
  Path pathB;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathIntersections>(
        "PathIntersections", "Finds the points of intersection between two paths",
        {positional(&PathIntersections::pathA, "pathA", helpEndingInFormat<Path>("A path, as ")),
         positional(&PathIntersections::pathB, "pathB",
                    helpEndingInFormat<Path>("Another path, as "))});
    return configuration;
  }
  void run() override {
    // Each record gives a place as a contour index and a parameter t, not as a point. One line is
    // printed per record with no merging of equal points, and no records means no output.
    for (const Path::ContourIntersection& record : pathA.intersections(pathB)) {
      // The index counts the contours of pathA, the path the search was called on; used on pathB
      // it would pick an unrelated contour.
      const Contour& contour = pathA.contours()[static_cast<std::size_t>(record.contourIndex)];
      // A record with contourIndex 1 and t 0.5 prints the second contour of pathA evaluated at
      // 0.5.
      printLine(argumentText(contour.value(record.t)));
    }
  }
};

struct PathIntersectsSelf final : ParsableCommand {
  Path path;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathIntersectsSelf>(
        "PathIntersectsSelf", "Determines if a path intersects itself",
        {positional(&PathIntersectsSelf::path, "path", helpEndingInFormat<Path>("A path, as "))});
    return configuration;
  }
  void run() override { printLine(path.selfIntersects() ? "1" : "0"); }
};

struct PathIntersectionsSelf final : ParsableCommand {
  Path path;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathIntersectionsSelf>(
        "PathIntersectionsSelf", "Finds the points of intersection within the contours of a path",
        {positional(&PathIntersectionsSelf::path, "path",
                    helpEndingInFormat<Path>("A path, as "))});
    return configuration;
  }
  void run() override {
    for (const Path::SelfIntersection& record : path.selfIntersections()) {
      // The index and t used here belong together as one position on the path, so they must be
      // taken as a pair; the point is worked out from them alone.
      const Contour& contour = path.contours()[static_cast<std::size_t>(record.tContourIndex)];
      printLine(argumentText(contour.value(record.t)));
    }
  }
};

}  // namespace

// The first call builds all eight configurations, and the pointers stay valid because each refers
// to a static object. A command added above stays out of reach until it is listed here.
Group pathStructureCommands() {
  return {
      &PathContourCount::configuration(),       // path-contour-count
      &PathContour::configuration(),            // path-contour
      &PathContours::configuration(),           // path-contours
      &PathBounds::configuration(),             // path-bounds
      &PathIntersects::configuration(),         // path-intersects
      &PathIntersections::configuration(),      // path-intersections
      &PathIntersectsSelf::configuration(),     // path-intersects-self
      &PathIntersectionsSelf::configuration(),  // path-intersections-self
  };
}

}  // namespace bvx::command_groups
