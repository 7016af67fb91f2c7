// Running geometry command lines in tests: through Commands::execute, as the command
// service and the C library do, with the two texts compared exactly.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "BvxGeoCommands/Commands.h"

namespace bvx::command_test {

inline Commands::Result run(std::vector<std::string> arguments) {
  return Commands::execute(std::move(arguments));
}

// The output of a run that must succeed.
inline std::string outputOf(std::vector<std::string> arguments) {
  const Commands::Result result = run(arguments);
  EXPECT_EQ(result.error, "") << "for " << ::testing::PrintToString(arguments);
  return result.output;
}

// The error text of a run that must fail without printing.
inline std::string errorOf(std::vector<std::string> arguments) {
  const Commands::Result result = run(arguments);
  EXPECT_EQ(result.output, "") << "for " << ::testing::PrintToString(arguments);
  return result.error;
}

// The lines of a text that ends in a line feed, without their line feeds.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// One command line and the exact output it must print.
struct OutputCase {
  std::vector<std::string> arguments;
  std::string output;
};

inline void PrintTo(const OutputCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.arguments);
}

inline void expectOutputs(std::initializer_list<OutputCase> cases) {
  for (const OutputCase& c : cases) {
    EXPECT_EQ(outputOf(c.arguments), c.output) << "for " << ::testing::PrintToString(c.arguments);
  }
}

}  // namespace bvx::command_test
