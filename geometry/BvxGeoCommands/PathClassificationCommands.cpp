// The two classification commands: which of the seven classifications a path satisfies,
// and which of its contours break each one.
#include <algorithm>
#include <string>
#include <vector>

#include "BvxGeoCommands/CommandGroups.h"
#include "BvxGeoCommands/Commands.h"

namespace bvx::command_groups {

namespace {

std::string classificationFormat() {
  return std::string(ArgumentResultConvertable<Classification>::format());
}

struct PathClassify final : ParsableCommand {
  Path path;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathClassify>(
        "PathClassify", "Classify path artwork to " + classificationFormat(),
        {positional(&PathClassify::path, "path",
                    helpEndingInFormat<Path>("Path of interest as "))});
    return configuration;
  }
  // Readers treat the lines as a set; the set's own order is the declaration order.
  void run() override {
    for (const Classification classification : classifications(path)) {
      printLine(argumentText(classification));
    }
  }
};

struct PathClassificationViolatingContours final : ParsableCommand {
  Path path;
  bool omit = false;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration =
        subcommand<PathClassificationViolatingContours>(
            "PathClassificationViolatingContours",
            "Lists the contours in the path and which contours violate the rules of each "
            "classification (" +
                classificationFormat() +
                "), as a newline-delimited contour list (one contour path data string per "
                "line) followed by a newline-delimited classification violation list "
                "(classification, colon, comma-separated list of violating contour indices).",
            {positional(&PathClassificationViolatingContours::path, "path",
                        helpEndingInFormat<Path>("Path of interest as ")),
             flag(&PathClassificationViolatingContours::omit, "omit", longName,
                  "Print the violation list only")});
    return configuration;
  }
  void run() override {
    if (!omit) {
      for (const Contour& contour : path.contours()) printLine(argumentText(contour));
    }
    // Lines and indices in text order, not by value: "10" before "2". Readers rely on the
    // order the names and indices sort in as texts.
    std::vector<std::pair<std::string, std::vector<std::string>>> lines;
    for (const auto& [classification, violating] : contoursViolatingClassifications(path)) {
      std::vector<std::string> indices;
      for (const int index : violating) indices.push_back(std::to_string(index));
      std::sort(indices.begin(), indices.end());
      lines.emplace_back(argumentText(classification), std::move(indices));
    }
    std::sort(lines.begin(), lines.end());
    for (const auto& [name, indices] : lines) {
      std::string line = name + ":";
      for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i > 0) line += ',';
        line += indices[i];
      }
      printLine(line);
    }
  }
};

}  // namespace

Group pathClassificationCommands() {
  return {
      &PathClassify::configuration(),  // path-classify
      &PathClassificationViolatingContours::
          configuration(),  // path-classification-violating-contours
  };
}

}  // namespace bvx::command_groups
