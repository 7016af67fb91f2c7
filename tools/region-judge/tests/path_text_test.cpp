// The judge's reader: the forms both engines write, the forms tests type, and the faults
// it must refuse rather than misread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "region_judge/PathText.h"

namespace region_judge {
namespace {

// A row passes when its text, read and written back, gives exactly the characters in written, so
// one comparison covers the numbers, the commands and where subpaths start.
struct ReadCase {
  const char* name;
  const char* text;
  const char* written;  // WritePathText of what was read
};

TEST(PathTextReader, ReadsTheFormsEnginesAndTestsWrite) {
  // In M1.5.5L-1-2 a second dot or a sign starts a new number, giving 1.5, 0.5, -1 and -2.
  // Relative commands build on the current point: after a Z back at 1 1, m 5 0 lands on 6 1.
  // -4.9e-324 comes back as -5e-324 because both spell the same smallest double.
  const std::vector<ReadCase> cases{
      {"kernel form", "M 450.0,0.5 L 0,0 L 0,-0.005 Z", "M 450 0.5 L 0 0 L 0 -0.005 Z"},
      {"plugin form", " M 1 2 L 3 4 C 5 6 7 8 9 10 Z ", "M 1 2 L 3 4 C 5 6 7 8 9 10 Z"},
      {"signed exponents", "M 1e-3 -2.5E+2 L +4e1 .5", "M 0.001 -250 L 40 0.5"},
      {"numbers run together", "M1.5.5L-1-2", "M 1.5 0.5 L -1 -2"},
      {"implicit lines after a move", "M 0 0 1 0 1 1 Z", "M 0 0 L 1 0 L 1 1 Z"},
      {"horizontal and vertical", "M 1 1 H 4 V 3 H 1 Z", "M 1 1 L 4 1 L 4 3 L 1 3 Z"},
      {"quadratic", "M 0 0 Q 1 2 2 0 Z", "M 0 0 Q 1 2 2 0 Z"},
      {"relative commands", "m 1 1 l 2 0 v 2 h -2 z m 5 0 c 1 0 1 1 0 1 q -1 0 0 -1",
       "M 1 1 L 3 1 L 3 3 L 1 3 Z M 6 1 C 7 1 7 2 6 2 Q 5 2 6 1"},
      {"drawing after Z starts where the closed subpath began", "M 0 0 L 1 0 L 1 1 Z L 0 1 L 0 0",
       "M 0 0 L 1 0 L 1 1 Z M 0 0 L 0 1 L 0 0"},
      {"shortest round-trip numbers", "M 0.1 0.30000000000000004 L 1e300 -4.9e-324",
       "M 0.1 0.30000000000000004 L 1e+300 -5e-324"},
      {"blank text", " \n\t, ", ""},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(WritePathText(ReadPathText(c.text)), c.written) << c.name;
}

TEST(PathTextReader, KeepsTheClosingFlagAndTheStartOfEverySubpath) {
  const PathShape shape = ReadPathText("M 0 0 L 1 0 Z M 5 5 L 6 5");
  // An ASSERT, since the checks below index shape[1], which a shorter shape would not have.
  ASSERT_EQ(shape.size(), 2u);
  EXPECT_TRUE(shape[0].closed);
  EXPECT_FALSE(shape[1].closed);
  EXPECT_EQ(shape[1].start, (Point{5, 5}));
}

struct FaultCase {
  const char* text;
  const char* message;
};

TEST(PathTextReader, RefusesWhatIsNotPathText) {
  // Offsets are part of the check. An unknown command is reported at its own letter, 6 for the A,
  // but a missing number where reading stopped: in 1e 1 the 1 is taken and the e at offset 9 is no
  // number.
  const std::vector<FaultCase> cases{
      {"L 1 1", "path text: 'L' before the first M at offset 5"},
      {"1 2", "path text: a number before the first command at offset 0"},
      {"M 0 0 A 1 1 0 0 0 2 2", "path text: unknown command 'A' at offset 6"},
      {"M 0 0 L 1", "path text: expected a number for 'L' at offset 9"},
      {"M 0 0 C 1 1 2 2 Z", "path text: expected a number for 'C' at offset 16"},
      {"M 0 0 L 1 1 Z 2 2", "path text: a number after 'Z' at offset 14"},
      {"M 0 0 L inf 1", "path text: expected a number for 'L' at offset 8"},
      {"M 0 0 L -nan 1", "path text: malformed number at offset 8"},
      {"M 0 0 L +-3 1", "path text: malformed number at offset 8"},
      {"M 0 0 L 1e999 1", "path text: number out of the range of doubles at offset 8"},
      {"M 0 0 L 1e 1", "path text: expected a number for 'L' at offset 9"},
      {"M 0 0 L 1 +", "path text: malformed number at offset 10"},
      {"Z", "path text: 'Z' before the first M at offset 1"},
  };
  for (const FaultCase& c : cases) {
    try {
      ReadPathText(c.text);
      // Reached when nothing was thrown; the failure is recorded and the loop goes on to the next
      // row.
      ADD_FAILURE() << "read: " << c.text;
    } catch (const PathTextError& error) {
      // Both sides are char pointers: STREQ compares their characters, where EXPECT_EQ would
      // compare addresses.
      EXPECT_STREQ(error.what(), c.message) << c.text;
    }
  }
}

}  // namespace
}  // namespace region_judge
