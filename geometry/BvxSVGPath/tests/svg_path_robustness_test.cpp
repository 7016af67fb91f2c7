// The reader against text that is not path data: a table of malformed inputs, each with
// the geometry read before its fault, and fixed-seed random texts that must read without
// fault, end, and write a text that reads back to the same geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "BvxSVGPath/SVGPathData.h"
#include "SVGPathTestSupport.h"

namespace bvx {
namespace {

using svg_path_test::lines;

// The text is a std::string so that it can hold a zero byte, which one of the cases places in the
// middle.
struct MalformedCase {
  std::string text;
  std::vector<Contour> contours;
};

void PrintTo(const MalformedCase& c, std::ostream* out) {
  *out << '"' << svg_path_test::printable(c.text) << '"';
}

class MalformedPathData : public testing::TestWithParam<MalformedCase> {};

// A fault is no error for the caller: the path simply ends with the last command whose arguments
// were complete.
TEST_P(MalformedPathData, KeepsWhatWasReadBeforeTheFault) {
  EXPECT_EQ(pathFromSVGPathData(GetParam().text).contours(), GetParam().contours)
      << "text: " << GetParam().text;
}

// This is what remains when the M was read but the first drawing command after it was not.
const Contour origin({0, 0}, {});

// A command that lacks an argument is dropped whole: "L 3 Z" adds neither a line nor a close.
// "1..2" is two numbers, 1. and .2. Arc flags must be the character 0 or 1, so "-" and ".1" are
// faults there. A vertical tab is not a separator, and neither is a space outside ASCII. The
// explicit length 11 keeps the text after the zero byte; without it the literal would end at "M 1
// 2" and the case would test nothing new.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedPathData,
    testing::Values(
        MalformedCase{"M", {}}, MalformedCase{"M 1", {}},
        MalformedCase{"M 1 2 L", {Contour({1, 2}, {})}},
        MalformedCase{"M 1 2 L 3 M 5 5", {Contour({1, 2}, {})}},
        MalformedCase{"M 1 2 L 3 Z", {Contour({1, 2}, {})}}, MalformedCase{"Z z Z", {}},
        MalformedCase{"M 0 0 Z Z L 1 1", {origin, lines({{0, 0}, {1, 1}})}},
        MalformedCase{"\vM 0 0", {}}, MalformedCase{"M\v0 0", {}},
        MalformedCase{"M 0 0 L 1 1 #", {lines({{0, 0}, {1, 1}})}}, MalformedCase{"M nan 0", {}},
        MalformedCase{"M inf 0", {}}, MalformedCase{"M 0x10 0", {}}, MalformedCase{"M .e5 1", {}},
        MalformedCase{"M 1e+ 5", {}}, MalformedCase{"M -.5 .5", {Contour({-0.5, 0.5}, {})}},
        MalformedCase{"M 1..2 3", {Contour({1, 0.2}, {})}}, MalformedCase{"M 0 0 L + 1", {origin}},
        MalformedCase{"M 0 0 L 1 -", {origin}}, MalformedCase{"M 0 0 L . 1", {origin}},
        MalformedCase{"M 0 0 A 5 5 0 1", {origin}}, MalformedCase{"M 0 0 A 5 5 0 1 1", {origin}},
        MalformedCase{"M 0 0 A 5 5 0 1 L 1 1", {origin}},
        MalformedCase{"M 0 0 A 5 5 0 - 1 2 2", {origin}},
        MalformedCase{"M 0 0 A 5 5 0 .1 2 2", {origin}},
        MalformedCase{std::string("M 1 2\0L 3 4", 11), {Contour({1, 2}, {})}},
        MalformedCase{"M 0 0 L 1 1 \xE2\x80\x83 L 2 2", {lines({{0, 0}, {1, 1}})}},
        MalformedCase{"M 0 0 L 1 1 L\xFF", {lines({{0, 0}, {1, 1}})}}),
    [](const testing::TestParamInfo<MalformedCase>& info) {
      return svg_path_test::caseName(info.index, info.param.text);
    });

// A number too large or too small is no fault: 1e400 becomes infinity with its sign kept, and
// 1e-400 becomes 0. The words "inf" and "nan", in contrast, stop the reader in the table above.
TEST(MalformedPathData, NumbersBeyondTheRangeOfADoubleReadAsInfinityOrZero) {
  const Path path = pathFromSVGPathData("M 1e400 -1e400 L 1e-400 2");
  ASSERT_EQ(path.contours().size(), 1u);
  EXPECT_EQ(path.contours()[0].start, Point(INFINITY, -INFINITY));
  EXPECT_EQ(path.contours()[0].components[0].p, Point(0, 2));
}

// Texts mostly made of path data characters, with now and then any byte at all.
std::string randomCharacters(std::mt19937_64& random) {
  // The digits 0 to 5 stand here twice, which makes digits, and so complete arguments, more
  // frequent.
  static const std::string alphabet = "MmLlHhVvQqTtCcSsAaZz0123456789012345.-+eE ,\t\n\r";
  std::uniform_int_distribution<int> length(0, 120);
  // Both bounds of the distribution are inclusive, hence the size less one.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  // The standard distributions are not defined for char types, so the byte is drawn as an int and
  // converted when it is appended.
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::bernoulli_distribution rare(0.02);
  std::string text;
  const int n = length(random);
  for (int i = 0; i < n; ++i) {
    // About one character in 50 can be any byte, zero included, so a text of 100 characters holds
    // around two.
    text += rare(random) ? static_cast<char>(anyByte(random)) : alphabet[pick(random)];
  }
  return text;
}

// Texts of whole pieces (command letters, numbers of every shape, flags, separators),
// with a rare broken piece, so that reading gets far before it meets a fault.
std::string randomPieces(std::mt19937_64& random) {
  static const std::vector<std::string> letters{"M", "m", "L", "l", "H", "h", "V", "v", "Q", "q",
                                                "T", "t", "C", "c", "S", "s", "A", "a", "Z", "z"};
  // "0.5.5" and "3-4" each read as two numbers, which shifts how the following arguments pair up.
  // "1e400" overflows to infinity, and the long row of nines does not fit a 64-bit integer.
  static const std::vector<std::string> numbers{"0",
                                                "1",
                                                "-2.5",
                                                "+3",
                                                ".5",
                                                "7.",
                                                "1e2",
                                                "-4E-1",
                                                "12.25",
                                                "0.0001",
                                                "1e-9",
                                                "-0",
                                                "100",
                                                "0.5.5",
                                                "3-4",
                                                "1e400",
                                                "99999999999999999999"};
  // The empty separator lets pieces run together, so "1" followed by "3-4" reads as 13 and -4.
  static const std::vector<std::string> separators{" ", ",", " , ", "\t", "\r\n", ""};
  static const std::vector<std::string> broken{"#", "1e", "-", ".", "e3", "x", "\v", "nan"};
  std::uniform_int_distribution<int> length(1, 60);
  std::uniform_int_distribution<int> kind(0, 99);
  // The list must not be empty, since its size less one would wrap round to the largest
  // std::size_t.
  const auto pick = [&](const std::vector<std::string>& list) {
    return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
  };
  // A text that opens with a number stops the reader at once, so the first piece is a letter.
  std::string text = pick(letters);
  const int n = length(random);
  for (int i = 0; i < n; ++i) {
    const int k = kind(random);
    text += pick(separators);
    // Of 100 equally likely values, 15 give a letter, 83 a number and 2 a broken piece. A text of
    // 50 pieces thus meets about one fault.
    text += k < 15 ? pick(letters) : k < 98 ? pick(numbers) : pick(broken);
  }
  return text;
}

// Paths with infinite coordinates cannot make the round trip: the writer puts "inf" in the text,
// and the reader stops at that word. An empty path counts as finite.
bool allFinite(const Path& path) {
  for (const Contour& contour : path.contours()) {
    if (!contour.isFinite()) return false;
  }
  return true;
}

TEST(RandomPathData, ReadsWithoutFaultAndWritesTextThatReadsBack) {
  // The fixed seed repeats the same texts on every run with one standard library. The engine's
  // output is set by the standard, but that of the distributions is not, so another library may
  // draw other texts.
  std::mt19937_64 random(8102);
  std::size_t components = 0;
  for (int round = 0; round < 6000; ++round) {
    const std::string text = round % 2 == 0 ? randomCharacters(random) : randomPieces(random);
    const Path path = pathFromSVGPathData(text);
    // Components are counted before the skip below, so paths with infinite coordinates also show
    // how far the reader got.
    for (const Contour& contour : path.contours()) components += contour.components.size();
    if (!allFinite(path)) continue;
    const Path back = pathFromSVGPathData(svgPathData(path));
    // Exact equality would be too strict, because the writer turns values as small as 1e-9 into
    // 0.0.
    EXPECT_TRUE(back.isApproximatelyEqual(path, 0x1p-26)) << "text: " << text;
  }
  // The texts must get the reader past their first few characters.
  EXPECT_GT(components, 5000u);
}

TEST(RandomPathData, LongTextsReadInOnePass) {
  std::string text = "M 0 0";
  // Each round adds 50 characters, about a million in all, so work that grew with the square of
  // the length would show as a very slow test. The z returns to (0,0), and the next l opens a new
  // contour there, which gives one contour per round.
  for (int i = 0; i < 20000; ++i) text += " l 1 1 a 2 2 0 1 0 3 0 q 1 1 2 0 t 1 1 s 1 1 2 2 z";
  const Path path = pathFromSVGPathData(text);
  EXPECT_EQ(path.contours().size(), 20000u);
}

}  // namespace
}  // namespace bvx
