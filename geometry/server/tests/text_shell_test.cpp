// How the text shell reads a line and cuts it into words.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "server/ServerShells.h"

namespace bvx::server {
namespace {

using Words = std::vector<std::string>;

TEST(TextShell, QuotedTextIsOneWordAndTheRestSplitsAtWhiteSpace) {
  const std::pair<std::string, Words> lines[] = {
      {"curve-bounds -- \"M 0 0 L 10 10\"", {"curve-bounds", "--", "M 0 0 L 10 10"}},
      {"curve-bounds -- M 0 0 L 10 10", {"curve-bounds", "--", "M", "0", "0", "L", "10", "10"}},
      {"a\"b c\"d", {"a", "b c", "d"}},
      {"\"\"", {""}},
      {"x \"\" \" \"", {"x", "", " "}},
      {"   ", {}},
      {"", {}},
      {" \tx\ry\v\fz ", {"x", "y", "z"}},
      // After an unmatched quote the rest of the line is one word.
      {"a \"b c", {"a", "b c"}},
      {"a \"", {"a", ""}},
  };
  for (const auto& [line, words] : lines) EXPECT_EQ(splitCommandLine(line), words) << line;
}

TEST(TextShell, ALineEndsAtALineFeedOrTheEndOfInputAndKeepsOnlyASCII) {
  const std::string input = "one \"caf\xC3\xA9\"\r\ntwo\n\nthree";
  std::FILE* file = ::fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(readCommandLine(file), "one \"caf\"\r");
  EXPECT_EQ(readCommandLine(file), "two");
  EXPECT_EQ(readCommandLine(file), "");
  EXPECT_EQ(readCommandLine(file), "three");
  EXPECT_EQ(readCommandLine(file), "");
  std::fclose(file);
}

}  // namespace
}  // namespace bvx::server
