// The weld measures its answer on the nodes the engine noted as it wrote them instead of
// reading the answer again: every noted value must be, bit for bit, what the answer's
// text reads back as (numbers written with nine digits or more, in fixed or exponent
// form, near zero, far from the origin), and the extent the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "EngineCall.h"
#include "PathBooleanEngine.h"
#include "PlacedPathText.h"
#include "RoundTripNumberText.h"
#include "util/SVGParser.h"

namespace written_answer_nodes_test {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Number(double value) {
  char buffer[kRoundTripNumberRoom];
  return std::string(buffer, WriteRoundTripFixed(buffer, value));
}

// A closed shape of n vertices around (cx, cy) of radius r, curved on every other side.
std::string Shape(std::mt19937& random, double cx, double cy, double r, int n) {
  std::uniform_real_distribution<double> wobble(0.6, 1.0);
  auto at = [&](int k, double radius) {
    const double a = 6.283185307179586 * k / n;
    return Number(cx + radius * std::cos(a)) + " " + Number(cy + radius * std::sin(a));
  };
  std::string text = "M " + at(0, r);
  for (int k = 1; k <= n; ++k) {
    const double radius = k == n ? r : r * wobble(random);
    if (k % 2 == 0) {
      text += " C " + at(k - 1, r * 1.3) + " " + at(k, r * 1.3) + " " + (k == n ? at(0, r) : at(k, radius));
    } else {
      text += " L " + (k == n ? at(0, r) : at(k, radius));
    }
  }
  return text + " Z";
}

// The values of the answer's nodes as the text reads: M and L end points, C control and
// end points, in order.
std::vector<double> ReadValues(const std::string& text) {
  std::vector<_SVGPathDataNode> nodes;
  EXPECT_TRUE(_SVGParser::ReadPathNodes(text, nodes));
  std::vector<double> values;
  for (const _SVGPathDataNode& node : nodes) {
    if (node.action == 'Z') continue;
    if (node.action == 'C')
      values.insert(values.end(), {node.control1.x, node.control1.y, node.control2.x, node.control2.y});
    values.insert(values.end(), {node.end.x, node.end.y});
  }
  return values;
}

TEST(WrittenAnswerNodes, NotedValuesAreWhatTheAnswerReadsBackAs) {
  const struct {
    const char* name;
    double size;
    double x, y;  // where the group lies
  } cases[] = {
      {"everyday", 40, 100, 100},
      {"small", 1e-2, 0.5, 0.5},
      {"near zero, crossing it", 1e-3, 0, 0},
      {"large", 1e7, 0, 0},
      {"far from the origin", 50, 1e12, -3e11},
      {"far and small", 1e-2, 2e6, 2e6},
      {"ten-digit coordinates", 1, 123456789.125, 1},
  };
  std::mt19937 random(7);
  for (const auto& c : cases) {
    for (int shapes = 2; shapes <= 6; shapes += 2) {
      std::uniform_real_distribution<double> offset(-c.size, c.size);
      std::vector<std::string> texts;
      for (int i = 0; i < shapes; ++i)
        texts.push_back(Shape(random, c.x + offset(random), c.y + offset(random), c.size, 5 + i));
      WrittenPathNodes notes;
      const std::string answer = engine_call::WeldPathTexts(texts, "Weld", &notes);
      ASSERT_TRUE(notes.continued) << c.name;
      const std::vector<double> read = ReadValues(answer);
      ASSERT_EQ(notes.values.size(), read.size()) << c.name;
      for (size_t i = 0; i < read.size(); ++i)
        ASSERT_TRUE(SameBits(notes.values[i], read[i]))
            << c.name << ": value " << i << " noted " << notes.values[i] << ", read " << read[i] << " in " << answer;
      _POINTDOUBLE noted[2], reread[2];
      ASSERT_TRUE(WrittenNodesBounds(notes, noted[0], noted[1])) << c.name;
      PathTextBounds(answer, reread[0], reread[1]);
      for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(SameBits(noted[k].x, reread[k].x) && SameBits(noted[k].y, reread[k].y)) << c.name;
      }
    }
  }
}

// Notes that do not stand for the whole answer measure nothing: a text written to
// before the notes were taken, or written to again after being cleared.
TEST(WrittenAnswerNodes, NotesOfPartOfTheAnswerMeasureNothing) {
  const std::vector<std::string> squares = {"M 0 0 L 10 0 L 10 10 L 0 10 Z", "M 5 5 L 15 5 L 15 15 L 5 15 Z",
                                            "M 20 0 L 30 0 L 30 10 Z"};
  _POINTDOUBLE min, max;
  {
    WrittenPathNodes notes;
    PathBooleanEngine engine;
    engine.NoteWrittenNodes(&notes);
    std::string out;
    engine.WeldPaths(out, squares);
    EXPECT_TRUE(notes.StandFor(out));
    out += "M 0 0 L 1 1 ";
    EXPECT_FALSE(notes.StandFor(out));
  }
  {
    // Two answers noted in the same notes: they stand for neither.
    WrittenPathNodes notes;
    std::string first, second;
    PathBooleanEngine one, other;
    one.NoteWrittenNodes(&notes);
    other.NoteWrittenNodes(&notes);
    one.WeldPaths(first, squares);
    other.WeldPaths(second, {squares[0], squares[2], squares[1]});
    EXPECT_FALSE(notes.StandFor(first));
    EXPECT_FALSE(notes.StandFor(second));
  }
  WrittenPathNodes unfinished;
  unfinished.continued = false;
  EXPECT_FALSE(WrittenNodesBounds(unfinished, min, max));
}

}  // namespace written_answer_nodes_test
