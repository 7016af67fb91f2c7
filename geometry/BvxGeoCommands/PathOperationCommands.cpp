// The boolean operation commands: clipping, union, intersection, difference and symmetric
// difference of two paths or of a list, weld and slice. Each prints its results as path
// data, one line per result path (an empty line for an empty result).
#include <span>
#include <string>
#include <vector>

#include "BvxGeoCommands/CommandGroups.h"
#include "BvxGeoCommands/Commands.h"
#include "BvxPath/BooleanOperations.h"

namespace bvx::command_groups {

namespace {

constexpr const char* invertedHelp =
    "Invert the inclusion criteria such that segments that are outside the clipping path are "
    "returned";

// Prints exactly one line per call, so the number of calls in a command fixes its number of lines.
void printPath(const Path& path) { printLine(argumentText(path)); }

// The two paths are not interchangeable: the first is the region to clip by, the second the
// content that is cut. Swapping them gives a different result.
struct PathClip final : ParsableCommand {
  Path path;
  Path contentPath;
  bool inverted = false;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathClip>(
        "PathClip", "Segment and discard contours of a path that do not fall within another path",
        {positional(&PathClip::path, "path", helpEndingInFormat<Path>("Path of interest, as ")),
         positional(
             &PathClip::contentPath, "contentPath",
             helpEndingInFormat<Path>("Path data defining the content that will be clipped, as ")),
         flag(&PathClip::inverted, "inverted", shortAndLongName('i'), invertedHelp)});
    return configuration;
  }
  void run() override { printPath(clip(path, contentPath, inverted)); }
};

struct PathMultiClip final : ParsableCommand {
  Path path;
  std::vector<Path> contentPaths;
  bool inverted = false;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathMultiClip>(
        "PathMultiClip",
        "Segment and discard contours of paths that do not fall within another path",
        {positional(&PathMultiClip::path, "path",
                    helpEndingInFormat<Path>("Path of interest, as ")),
         positionalList(&PathMultiClip::contentPaths, "contentPaths",
                        helpEndingInFormat<Path>(
                            "One or more paths defining the content that will be clipped, as ")),
         flag(&PathMultiClip::inverted, "inverted", shortAndLongName('i'), invertedHelp)});
    return configuration;
  }
  // The span views the vector without copying it and selects the form of clip that takes a list.
  // All content paths go into one call and come back as one path, hence one line, unlike a loop
  // over the single form.
  void run() override { printPath(clip(path, std::span<const Path>(contentPaths), inverted)); }
};

// The two-path operations differ only in the operation and their texts.
using PairOperation = Path (*)(const Path&, const Path&, std::optional<double>);

// The operation is a template argument of a fixed pointer type. Names such as unionWith stand for
// both a two-path and a list function, and this type picks the two-path one; ListCommand picks the
// other in the same way.
template <PairOperation operation>
struct PairCommand : ParsableCommand {
  Path path;
  Path otherPath;

  // Kept apart from the configuration because several commands share these arguments under
  // different names. The pointers name fields of this base, which the derived commands inherit.
  static std::vector<ArgumentDeclaration> arguments() {
    return {positional(&PairCommand::path, "path", helpEndingInFormat<Path>("A path, as ")),
            positional(&PairCommand::otherPath, "otherPath",
                       helpEndingInFormat<Path>("Another path, as "))};
  }
  // A function pointer carries no default arguments, so the third one must be written out; nullopt
  // leaves the optional number unset.
  void run() override { printPath(operation(path, otherPath, std::nullopt)); }
};

// The list operations: the first path combined with the rest, in their order.
using ListOperation = Path (*)(const Path&, std::span<const Path>, std::optional<double>);

template <ListOperation operation>
struct ListCommand : ParsableCommand {
  std::vector<Path> paths;

  static std::vector<ArgumentDeclaration> arguments() {
    // An empty list reaches validate(), which names what is missing.
    return {positionalList(&ListCommand::paths, "paths",
                           helpEndingInFormat<Path>("One or more paths, as "))
                .optional()};
  }
  void run() override {
    // Must come before paths.front(), which is undefined on an empty vector.
    if (paths.empty()) throw ValidationError("One or more paths required for operation");
    // For A, B, C the first is A and the rest is {B, C}, which matters for the difference: B and C
    // are taken from A. A single path is allowed, as subspan(1) of one element is a valid empty
    // span. The span refers to the member, which outlives the call.
    printPath(operation(paths.front(), std::span<const Path>(paths).subspan(1), std::nullopt));
  }
};

template <class Command>
const CommandConfiguration& declared(std::string_view typeName, std::string abstract) {
  // There is one static per Command type, filled on the first call; name and abstract are ignored
  // afterwards. Two commands must therefore be two types, even when they do the same work.
  static const CommandConfiguration configuration =
      subcommand<Command>(typeName, std::move(abstract), Command::arguments());
  return configuration;
}

// These are structs and not aliases, so that each is a type of its own. PathUnion and PathWeld
// share a base, and as aliases they would also share one configuration, leaving the weld with the
// union's name.
struct PathUnion final : PairCommand<unionWith> {};
struct PathIntersection final : PairCommand<intersection> {};
// The order of the arguments counts here: the second path is taken away from the first. Union,
// intersection and symmetric difference cover the same region either way round.
struct PathDifference final : PairCommand<difference> {};
struct PathSymmetricDifference final : PairCommand<symmetricDifference> {};
// A second name for the union, for callers that think of it as welding.
struct PathWeld final : PairCommand<unionWith> {};
struct PathMultiUnion final : ListCommand<unionWith> {};
struct PathMultiIntersection final : ListCommand<intersection> {};
struct PathMultiDifference final : ListCommand<difference> {};
// By the odd-number rule in its help text, a region covered by all of three paths is kept, while
// one covered by exactly two of them is dropped.
struct PathMultiSymmetricDifference final : ListCommand<symmetricDifference> {};

// A∩B, A∖B and B∖A, each an independent run, always three lines.
struct PathSlice final : PairCommand<intersection> {
  // Replaces the inherited run(), so the base's operation is not used and only its two path
  // arguments are. Readers tell the results apart by position, so the order is fixed. With A
  // spanning 0 to 4 and B spanning 2 to 6 in x at equal height, the lines cover 2 to 4, then 0 to
  // 2, then 4 to 6.
  void run() override {
    printPath(intersection(path, otherPath));
    printPath(difference(path, otherPath));
    printPath(difference(otherPath, path));
  }
};

}  // namespace

// The clip commands build their own configuration, while the others get theirs from declared(),
// which takes name and abstract from here. Either way the group holds addresses of statics that
// last as long as the program.
Group pathOperationCommands() {
  return {
      &PathClip::configuration(),        // path-clip
      &PathMultiClip::configuration(),   // path-multi-clip
      &declared<PathUnion>("PathUnion",  // path-union
                           "Take the set union of two paths, resulting in a path containing the "
                           "regions covered by either one"),
      &declared<PathMultiUnion>("PathMultiUnion",  // path-multi-union
                                "Take the set union of several paths, resulting in a path "
                                "containing the regions covered by any one of them"),
      &declared<PathIntersection>("PathIntersection",  // path-intersection
                                  "Take the set intersection of two paths, resulting in a path "
                                  "containing only the regions covered by both"),
      &declared<PathMultiIntersection>("PathMultiIntersection",  // path-multi-intersection
                                       "Take the set intersection of several paths, resulting "
                                       "in a path containing only the regions covered by all "
                                       "of them"),
      &declared<PathDifference>("PathDifference",  // path-difference
                                "Take the set difference of two paths, resulting in a path "
                                "containing only the regions covered by the first path but not "
                                "the second path"),
      &declared<PathMultiDifference>("PathMultiDifference",  // path-multi-difference
                                     "Take the set difference of several paths, resulting in a "
                                     "path containing only the regions covered by the first "
                                     "path but not by any of the others"),
      &declared<PathSymmetricDifference>("PathSymmetricDifference",  // path-symmetric-difference
                                         "Take the set symmetric difference of two paths, "
                                         "resulting in a path containing the regions covered by "
                                         "one of the paths, but not those covered by both paths"),
      &declared<PathMultiSymmetricDifference>(
          "PathMultiSymmetricDifference",  // path-multi-symmetric-difference
          "Take the set symmetric difference of several paths, resulting in a path containing "
          "the regions covered by an odd number of paths"),
      &declared<PathWeld>("PathWeld",  // path-weld
                          "Weld two paths, resulting in a path containing the regions covered "
                          "by either one (synonym for path set union)"),
      &declared<PathSlice>("PathSlice",  // path-slice
                           "Slice two paths A and B, resulting in 3 paths, separated by newline "
                           "characters: A\u2229B, A\u2216B, B\u2216A"),
  };
}

}  // namespace bvx::command_groups
