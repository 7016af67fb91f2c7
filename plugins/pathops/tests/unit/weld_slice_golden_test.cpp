// Weld and slice answers on ordinary requests (shapes of everyday sizes with short
// decimal coordinates, curves, holes, lines, placements that scale, move and rotate),
// compared byte for byte with answers recorded in golden/weld_slice_answers.txt. The
// engine's robustness work must not change what the host sees on such requests.
//
// To record the answers anew (only after a deliberate change of ordinary results), run
// the test with PATHOPS_GOLDEN_WRITE set to the file to write.
#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PathOperation.h"
#include "ShapeTexts.h"

namespace {

using NativePathOperation::PathData;

using pathops_unit_test::kSquare;
// Four cubic arcs around (50, 50), filling the same 0 to 100 box as the square, so both can be
// placed with the same numbers.
const std::string kCircle =
    "M 50 0 C 77.6 0 100 22.4 100 50 C 100 77.6 77.6 100 50 100 C 22.4 100 0 77.6 0 50 C 0 22.4 22.4 0 50 0 Z";
// The inner contour runs the opposite way round to the outer one, which makes it a hole under the
// nonzero rule as well as under even-odd. The letter O below is built alike.
const std::string kSmallRing = "M 0 0 L 30 0 L 30 30 L 0 30 Z M 10 10 L 10 20 L 20 20 L 20 10 Z";
const std::string kLetterO =
    "M 40 0 C 62 0 80 18 80 40 C 80 62 62 80 40 80 C 18 80 0 62 0 40 C 0 18 18 0 40 0 Z "
    "M 40 15 C 26.2 15 15 26.2 15 40 C 15 53.8 26.2 65 40 65 C 53.8 65 65 53.8 65 40 C 65 26.2 53.8 15 40 15 Z";
const std::string kHeart =
    "M 50 90 C 20 70 0 50 0 30 C 0 12 14 0 28 0 C 38 0 46 6 50 14 C 54 6 62 0 72 0 C 86 0 100 12 100 30 "
    "C 100 50 80 70 50 90 Z";
const std::string kStar = "M 50 0 L 61 35 L 98 35 L 68 57 L 79 91 L 50 70 L 21 91 L 32 57 L 2 35 L 39 35 Z";
const std::string kTriangle = "M 0 0 L 60 0 L 30 52 Z";
// Lower-case commands count from the current point: this is the rectangle from (10, 10) to (60,
// 50).
const std::string kRelative = "m 10 10 h 50 v 40 h -50 z";

// The values a to d hold scale and turn, e and f the move. The active flags go in contour order;
// with none given, the field stays empty.
PathData Placed(const std::string& path, double a, double b, double c, double d, double e, double f,
                std::vector<uint32_t> activeFlags = {}) {
  PathData data;
  data.set_path(path);
  auto* m = data.mutable_transform();
  m->set_a(a);
  m->set_b(b);
  m->set_c(c);
  m->set_d(d);
  m->set_e(e);
  m->set_f(f);
  for (uint32_t flags : activeFlags) data.add_contour_active_flags(flags);
  return data;
}

// The scale acts about the path's own origin and the move is added afterwards, unscaled: the
// square moved by (120, 10) at 0.5 covers 120 to 170 by 10 to 60.
PathData Moved(const std::string& path, double dx, double dy, double scale = 1) {
  return Placed(path, scale, 0, 0, scale, dx, dy);
}

// Quarter turns and mirrors keep every coordinate exact, so the texts of today's
// answers carry them without loss.
PathData QuarterTurned(const std::string& path, int quarters, double dx, double dy) {
  // Sine and cosine come from a table because std::cos of a quarter turn gives about 6e-17 and not
  // 0, which would spoil the exact coordinates.
  const int c[] = {1, 0, -1, 0}, s[] = {0, 1, 0, -1};
  // The remainder of a negative number is negative in C++, so 4 is added before the second one: -1
  // becomes 3 and stays within the tables.
  const int q = ((quarters % 4) + 4) % 4;
  return Placed(path, c[q], s[q], -s[q], c[q], dx, dy);
}

// This maps x to dx - x, so the result lies to the left of dx: the heart, 0 to 100 wide, lands on
// 60 to 160 with a dx of 160.
PathData Mirrored(const std::string& path, double dx, double dy) { return Placed(path, -1, 0, 0, 1, dx, dy); }

struct GoldenCase {
  // The name is the key into the recorded answers, so it must be unique, and a renamed or added
  // case fails until the answers are recorded again.
  std::string name;
  std::vector<PathData> paths;  // weld: all of them; slice: A and B
  bool slice = false;
};

std::vector<GoldenCase> Cases() {
  return {
      // clang-format off
      {"weld squares overlapping", {Moved(kSquare, 10, 20), Moved(kSquare, 60, 70)}},
      {"weld square and circle", {Moved(kSquare, 0, 0), Moved(kCircle, 50, 40)}},
      {"weld three in a chain", {Moved(kSquare, 0, 0), Moved(kTriangle, 80, 30), Moved(kSquare, 120, 10, 0.5)}},
      {"weld four mixed", {Moved(kCircle, 0, 0), Moved(kSquare, 70, 70, 0.5), Moved(kHeart, 20, 60), Moved(kStar, 90, 0)}},
      {"weld scaled with decimals", {Moved(kSquare, 12.5, 7.25, 0.5), Moved(kCircle, 40.75, 30.5, 0.25)}},
      {"weld turned rectangle", {QuarterTurned("M 0 0 L 120 0 L 120 30 L 0 30 Z", 1, 20, 10), Moved(kSquare, 40, 40)}},
      {"weld ring and bar", {Moved(kSmallRing, 0, 0), Moved("M 0 0 L 40 0 L 40 4 L 0 4 Z", -5, 13)}},
      {"weld disjoint", {Moved(kSquare, 0, 0), Moved(kTriangle, 300, 50)}},
      {"weld shared edge", {Moved(kSquare, 0, 0), Moved(kSquare, 100, 0)}},
      {"weld shared corner", {Moved(kSquare, 0, 0), Moved(kSquare, 100, 100)}},
      {"weld nested", {Moved(kSquare, 0, 0, 2), Moved(kCircle, 50, 50)}},
      {"weld identical", {Moved(kCircle, 5, 5), Moved(kCircle, 5, 5)}},
      // clang-format on
      {"weld inactive contour",
       // clang-format off
       {Placed(kSquare + " M 200 0 L 300 0 L 300 100 L 200 100 Z", 1, 0, 0, 1, 0, 0, {2}), Moved(kSquare, 150, 50)}},
      {"weld line and square", {Moved("M -20 50 L 120 50", 0, 0), Moved(kSquare, 0, 0)}},
      {"weld one curved path", {Moved(kLetterO, 3, 4, 1.5)}},
      {"weld heart and circle", {Moved(kHeart, 0, 0), Moved(kCircle, 40, 30, 0.6)}},
      {"weld letter and bar", {Moved(kLetterO, 0, 0), Moved("M 0 0 L 100 0 L 100 10 L 0 10 Z", -10, 35)}},
      {"weld relative commands", {Moved(kRelative, 0, 0), Moved(kTriangle, 30, 20)}},
      {"weld thirds", {Moved("M 0 0 L 33.333 0 L 33.333 33.333 L 0 33.333 Z", 0, 0), Moved(kSquare, 16.667, 16.667, 0.5)}},
      {"weld star and square", {Moved(kStar, 0, 0), Moved(kSquare, 35, 35, 0.3)}},
      // clang-format on
      {"weld five circles",
       {Moved(kCircle, 0, 0, 0.5), Moved(kCircle, 30, 0, 0.5), Moved(kCircle, 60, 0, 0.5), Moved(kCircle, 15, 25, 0.5),
        Moved(kCircle, 45, 25, 0.5)}},
      {"weld turned and mirrored", {QuarterTurned(kCircle, 2, 100, 0), Mirrored(kHeart, 160, 40)}},
      {"slice square by bar", {Moved(kSquare, 10, 20), Moved("M 0 0 L 100 0 L 100 50 L 0 50 Z", 60, 45)}, true},
      {"slice circle and square", {Moved(kCircle, 0, 0), Moved(kSquare, 50, 50, 0.8)}, true},
      {"slice ring and bar", {Moved(kSmallRing, 0, 0), Moved("M 0 0 L 40 0 L 40 4 L 0 4 Z", -5, 13)}, true},
      {"slice disjoint", {Moved(kSquare, 0, 0), Moved(kSquare, 300, 0, 0.5)}, true},
      {"slice covering", {Moved(kSquare, 20, 20, 0.5), Moved(kSquare, 0, 0)}, true},
      {"slice identical", {Moved(kHeart, 0, 0), Moved(kHeart, 0, 0)}, true},
      {"slice curves placed", {Moved(kHeart, 10.5, 3.25, 1.5), QuarterTurned(kLetterO, 3, 60, 120)}, true},
      {"slice line cut", {Moved(kSquare, 0, 0), Moved("M 50 -10 L 50 110", 0, 0)}, true},
      {"slice shared edge", {Moved(kSquare, 0, 0), Moved(kSquare, 100, 0)}, true},
      {"slice star and triangle", {Moved(kStar, 0, 0), Moved(kTriangle, 20, 30)}, true},
      {"slice letter and heart", {Moved(kLetterO, 0, 0), Moved(kHeart, 30, 30, 0.7)}, true},
  };
}

std::string Answer(const GoldenCase& c) {
  // Each answer gets a fresh operation, so nothing held in it can carry over from one case to the
  // next and the order of the cases doesn't matter.
  PathOperation operation("", "", {});
  std::string text;
  if (c.slice) {
    NativePathOperation::SliceResult result;
    operation.Slice(c.paths[0], c.paths[1], result);
    google::protobuf::TextFormat::PrintToString(result, &text);
  } else {
    google::protobuf::RepeatedPtrField<PathData> paths(c.paths.begin(), c.paths.end());
    NativePathOperation::PathResult result;
    operation.Weld(paths, result);
    google::protobuf::TextFormat::PrintToString(result, &text);
  }
  return text;
}

// The recorded answers by case name: "== <name>" lines, each followed by the answer in
// the protocol buffers' text form.
std::map<std::string, std::string> ReadGolden() {
  // The macro must be a string literal, as it is joined with the file name at compile time. If the
  // file can't be opened, the map stays empty and the test stops at its first case.
  std::ifstream in(PATHOPS_GOLDEN_DIR "/weld_slice_answers.txt");
  std::map<std::string, std::string> answers;
  std::string line, name;
  while (std::getline(in, line)) {
    if (line.rfind("== ", 0) == 0) {
      name = line.substr(3);
      // Naming the entry creates it, so a case whose recorded answer is empty is still found and
      // isn't taken for an unrecorded one.
      answers[name];
    } else if (!name.empty()) {
      // getline drops the line end, so it is put back. Lines before the first header belong to no
      // case and are ignored.
      answers[name] += line + "\n";
    }
  }
  return answers;
}

// Parses the text form and serialises the message again, so that spacing and layout of the text
// don't count, only the field values. Today's answer and the recorded one both take this way,
// which keeps the comparison even.
template <typename Message>
std::string Bytes(const std::string& text) {
  Message message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message));
  return message.SerializeAsString();
}

TEST(WeldSliceGolden, OrdinaryRequestsAnswerAsRecorded) {
  // A recording run writes every answer and then skips, so it compares nothing and can't pass for
  // a check. Each printed answer ends with a line break, or is empty, so the next header starts on
  // its own line.
  if (const char* path = std::getenv("PATHOPS_GOLDEN_WRITE")) {
    std::ofstream out(path);
    for (const GoldenCase& c : Cases()) out << "== " << c.name << "\n" << Answer(c);
    GTEST_SKIP() << "answers written to " << path;
  }
  const auto golden = ReadGolden();
  for (const GoldenCase& c : Cases()) {
    const auto recorded = golden.find(c.name);
    // This has to stop the test, not just note the failure, because the iterator is dereferenced
    // below.
    ASSERT_NE(recorded, golden.end()) << c.name;
    const std::string answer = Answer(c);
    // The message type must match the one Answer printed, since the field names of the text are
    // resolved against it. On a mismatch both texts are shown in readable form.
    if (c.slice) {
      EXPECT_EQ(Bytes<NativePathOperation::SliceResult>(answer),
                Bytes<NativePathOperation::SliceResult>(recorded->second))
          << c.name << "\nnow:\n"
          << answer << "recorded:\n"
          << recorded->second;
    } else {
      EXPECT_EQ(Bytes<NativePathOperation::PathResult>(answer),
                Bytes<NativePathOperation::PathResult>(recorded->second))
          << c.name << "\nnow:\n"
          << answer << "recorded:\n"
          << recorded->second;
    }
  }
}

}  // namespace
