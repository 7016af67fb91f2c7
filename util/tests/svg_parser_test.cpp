// The SVG path data parser: what each command makes, implicit repetition, contour
// breaks, number tokens and the texts that fail.
#include "util/SVGParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "util/StringUtil.h"

namespace {

// Owns what a parse appends.
struct Parsed {
  // Owning raw pointers. A failed parse may still have appended finished contours, and the
  // destructor frees those too.
  std::vector<_SVGContour*> contours;
  ~Parsed() {
    for (_SVGContour* contour : contours) delete contour;
  }
};

std::string Point(const _POINTDOUBLE& p) {
  std::ostringstream text;
  // The stream prints six significant digits by default, so a million appears as 1e+06 in the
  // expected texts, and differences beyond the sixth digit do not show.
  text << p.x << "," << p.y;
  return text.str();
}

// One line per contour: "[M0,0>10,20 L10,20>30,40] open"; a curve lists its control
// points after the end: "C0,0>5,6(1,2)(3,4)".
std::string Describe(const std::vector<_SVGContour*>& contours) {
  std::string text;
  for (const _SVGContour* contour : contours) {
    text += "[";
    for (size_t i = 0; i < contour->nodes.size(); ++i) {
      const _SVGNode* node = contour->nodes[i];
      if (i > 0) text += " ";
      text += node->action + Point(node->startPoint) + ">" + Point(node->endPoint);
      // Only curve nodes have control points, so the type of the node, not its letter, decides
      // whether they are printed.
      if (const auto* curve = dynamic_cast<const _SVGNodeCurveTo*>(node)) {
        text += "(" + Point(curve->controlPoint1) + ")(" + Point(curve->controlPoint2) + ")";
      }
    }
    text += contour->isClosed ? "] closed\n" : "] open\n";
  }
  return text;
}

struct Case {
  const char* text;
  // The parser's answer, which is independent of the contours below: a text can fail and still
  // leave finished contours behind.
  bool ok;
  // The Describe text expected after the call, also when it fails.
  const char* contours;
};

// A node starts where the previous one ended, also across contours: after a line to 10,0 the next
// move reads "M10,0>5,5", and after a close the next line starts at the closed contour's start. A
// move opens a new contour only once something has been drawn, so two moves in a row stay
// together. A number takes the longest run of number characters: "10-20" is one run read as 10,
// which leaves 30 as the y value, and "1e" reads as 1.
const Case kCases[] = {
    // What each command makes.
    {"M 10 20 30 40", true, "[M0,0>10,20 L10,20>30,40] open\n"},
    {"L 10 10", true, "[L0,0>10,10] open\n"},
    {"M 0 0 C 1 2 3 4 5 6", true, "[M0,0>0,0 C0,0>5,6(1,2)(3,4)] open\n"},
    {"M 0 0 L 1 1 2 2 3 3", true, "[M0,0>0,0 L0,0>1,1 L1,1>2,2 L2,2>3,3] open\n"},
    {"M 0 0 C 1 2 3 4 5 6 7 8 9 10 11 12", true, "[M0,0>0,0 C0,0>5,6(1,2)(3,4) C5,6>11,12(7,8)(9,10)] open\n"},
    // Lowercase letters are absolute coordinates, not offsets.
    {"m 10 20 l 5 5", true, "[M0,0>10,20 L10,20>5,5] open\n"},
    {"M 10 10 c 1 2 3 4 5 6", true, "[M0,0>10,10 C10,10>5,6(1,2)(3,4)] open\n"},
    {"M 0 0 l 10 0 l 10 10 z", true, "[M0,0>0,0 L0,0>10,0 L10,0>10,10 Z10,10>0,0] closed\n"},
    // Contour breaks.
    {"M 0 0 L 10 0 L 10 10 Z M 20 20 L 30 30", true,
     "[M0,0>0,0 L0,0>10,0 L10,0>10,10 Z10,10>0,0] closed\n[M0,0>20,20 L20,20>30,30] open\n"},
    {"M 0 0 L 10 0 M 5 5 L 6 6", true, "[M0,0>0,0 L0,0>10,0] open\n[M10,0>5,5 L5,5>6,6] open\n"},
    {"M 0 0 M 5 5 L 6 6", true, "[M0,0>0,0 M0,0>5,5 L5,5>6,6] open\n"},
    {"M 0 0 L 1 0 L 1 1 Z L 5 5", true, "[M0,0>0,0 L0,0>1,0 L1,0>1,1 Z1,1>0,0] closed\n[L0,0>5,5] open\n"},
    {"M 3 3 L 4 3 L 4 4 Z Z", true, "[M0,0>3,3 L3,3>4,3 L4,3>4,4 Z4,4>3,3] closed\n"},
    {"M 5 5", true, "[M0,0>5,5] open\n"},
    // A close-path with nothing drawn before it has no start to return to: it draws nothing.
    {"M 5 5 Z L 6 6", true, "[M0,0>5,5 L5,5>6,6] open\n"},
    {"Z", true, ""},
    // Separators and number tokens.
    {"M10 20L30 40", true, "[M0,0>10,20 L10,20>30,40] open\n"},
    {"  M 10\t20\n30\r40  ", true, "[M0,0>10,20 L10,20>30,40] open\n"},
    {"M 10-20 30", true, "[M0,0>10,30] open\n"},
    {"M .5 -.5", true, "[M0,0>0.5,-0.5] open\n"},
    {"M 1e-05 0", true, "[M0,0>1e-05,0] open\n"},
    {"M 1e 2", true, "[M0,0>1,2] open\n"},
    {"M 1e2 0", true, "[M0,0>100,0] open\n"},
    // What the model itself writes for large numbers reads back.
    {"M 1e+06 -2.5e+07", true, "[M0,0>1e+06,-2.5e+07] open\n"},
    // Failures.
    {"", false, ""},
    {"   ", false, ""},
    {"10 20", false, ""},
    {"M 10,20", false, ""},
    {"M 10\f20", false, ""},
    {"M 1E5 0", false, ""},
    {"M +1 0", false, ""},
    {"M - 0", false, ""},
    {"M . 0", false, ""},
    {"M -. 0", false, ""},
    {"M 1e999 0", false, ""},
    {"M 0", false, ""},
    {"M 0 0 L 10", false, ""},
    {"M 0 0 H 10", false, ""},
    {"M 0 0 h 10", false, ""},
    {"M 0 0 V 10", false, ""},
    {"M 0 0 v 10", false, ""},
    {"M 0 0 S 1 2 3 4", false, ""},
    {"M 0 0 s 1 2 3 4", false, ""},
    {"M 0 0 A 5 5 0 0 1 10 10", false, ""},
    {"M 0 0 T 5 5", false, ""},
    {"M 0 0 L 10 10 X", false, ""},
    // A close-path repeated without a letter would consume nothing.
    {"M 0 0 L 1 1 Z 5 5", false, "[M0,0>0,0 L0,0>1,1 Z1,1>0,0] closed\n"},
    {"M 0 0 L 1 0 L 1 1 Z M 2 2 L 3 3 H 4", false, "[M0,0>0,0 L0,0>1,0 L1,0>1,1 Z1,1>0,0] closed\n"},
};

TEST(SVGParser, CasesFromText) {
  for (const Case& c : kCases) {
    // A new holder for each row, since the parser appends and Describe prints whatever the list
    // holds.
    Parsed parsed;
    EXPECT_EQ(_SVGParser::ParseSVGPath(c.text, parsed.contours), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(Describe(parsed.contours), c.contours) << '"' << c.text << '"';
  }
}

// Every node of the contours, in order, as Describe writes a node; "| " before each
// contour's first.
std::string DescribeNodes(const std::vector<_SVGContour*>& contours) {
  std::string text;
  for (const _SVGContour* contour : contours) {
    text += "| ";
    // Contours are flattened into one line with a bar in front of each, and whether a contour is
    // closed is left out: the plain nodes carry a mark for the first node but no closed flag, and
    // both overloads must give comparable text.
    for (const _SVGNode* node : contour->nodes) {
      text += node->action + Point(node->startPoint) + ">" + Point(node->endPoint);
      if (const auto* curve = dynamic_cast<const _SVGNodeCurveTo*>(node)) {
        text += "(" + Point(curve->controlPoint1) + ")(" + Point(curve->controlPoint2) + ")";
      }
      text += " ";
    }
  }
  return text;
}

std::string DescribeNodes(const std::vector<_SVGPathDataNode>& nodes) {
  std::string text;
  for (const _SVGPathDataNode& node : nodes) {
    // The plain list has no contour objects, so this flag is the only sign of a boundary. A
    // missing or extra flag moves the bar and breaks the comparison with the model.
    if (node.firstOfContour) text += "| ";
    text += node.action + Point(node.start) + ">" + Point(node.end);
    // A plain node is one struct for each kind of command, so here the letter decides whether the
    // control points mean anything.
    if (node.action == 'C') text += "(" + Point(node.control1) + ")(" + Point(node.control2) + ")";
    text += " ";
  }
  return text;
}

// The plain nodes are the model's, in the same contours, the unfinished contour of a
// failing text left out as there, and they are appended after what the list held.
TEST(SVGParser, PlainNodesAreTheModelsNodes) {
  // These two add what the table lacks: a quadratic curve, and a text where a closed contour is
  // followed by a line, a move and a closed curve.
  std::vector<const char*> texts = {"M 0 0 Q 10 10 20 0 Z", "M 1 1 L 2 2 Z L 3 3 M 4 4 C 1 2 3 4 5 6 Z"};
  for (const Case& c : kCases) texts.push_back(c.text);
  for (const char* text : texts) {
    Parsed parsed;
    const bool parsedOk = _SVGParser::ParseSVGPath(text, parsed.contours);
    // One entry is placed in the list beforehand to show that reading appends. Its letter and flag
    // are checked afterwards, so a reader that marks the wrong node as the start of a contour is
    // caught.
    std::vector<_SVGPathDataNode> nodes(1);
    nodes[0].action = 'L';
    EXPECT_EQ(_SVGParser::ReadPathNodes(text, nodes), parsedOk) << '"' << text << '"';
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0].action, 'L') << '"' << text << '"';
    EXPECT_FALSE(nodes[0].firstOfContour) << '"' << text << '"';
    // The placed entry goes before the comparison, because the model's contours have no
    // counterpart for it.
    nodes.erase(nodes.begin());
    EXPECT_EQ(DescribeNodes(nodes), DescribeNodes(parsed.contours)) << '"' << text << '"';
  }
}

// A quadratic with control point Q equals the cubic whose control points lie two thirds of the way
// from each end point to Q. From 0,0 and 20,0 with Q at 10,10 that gives about 6.67,6.67 and
// 13.33,6.67. The lowercase letter has to give the same curve.
TEST(SVGParser, QuadraticBecomesTheEquivalentCubic) {
  for (const char* text : {"M 0 0 Q 10 10 20 0", "m 0 0 q 10 10 20 0"}) {
    Parsed parsed;
    ASSERT_TRUE(_SVGParser::ParseSVGPath(text, parsed.contours));
    ASSERT_EQ(parsed.contours.size(), 1u);
    ASSERT_EQ(parsed.contours[0]->nodes.size(), 2u);
    const auto* curve = dynamic_cast<const _SVGNodeCurveTo*>(parsed.contours[0]->nodes[1]);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->action, 'C');
    // EXPECT_EQ compares doubles exactly, so the factor and the order of the operations matter
    // down to the last bit; an algebraically equal formula may fail here.
    EXPECT_EQ(curve->controlPoint1.x, 10 * 0.6666666666666666);
    EXPECT_EQ(curve->controlPoint1.y, 10 * 0.6666666666666666);
    EXPECT_EQ(curve->controlPoint2.x, 20 + (10 - 20) * 0.6666666666666666);
    EXPECT_EQ(curve->controlPoint2.y, 10 * 0.6666666666666666);
    EXPECT_EQ(curve->endPoint.x, 20.0);
    EXPECT_EQ(curve->endPoint.y, 0.0);
    // The transformed points start out equal to the plain ones, before any transform has been
    // applied.
    EXPECT_EQ(curve->transformedControlPoint2.x, curve->controlPoint2.x);
  }
}

TEST(SVGParser, AppendsWithoutClearingAndComputesContourState) {
  Parsed parsed;
  ASSERT_TRUE(_SVGParser::ParseSVGPath("M 0 0 L 1 1", parsed.contours));
  // The second parse goes into the same list, so its contour is at index 1 and the first one
  // stays.
  ASSERT_TRUE(_SVGParser::ParseSVGPath("M 0 0 L 4 0 L 4 4 Z", parsed.contours));
  ASSERT_EQ(parsed.contours.size(), 2u);
  EXPECT_TRUE(parsed.contours[1]->isClosed);
  EXPECT_TRUE(parsed.contours[1]->isActive);
  // The rectangle spans the points 0,0, 4,0 and 4,4 and is ready once the parse returns, without a
  // separate call.
  EXPECT_TRUE(parsed.contours[1]->boundingRect == _RECTDOUBLE(_POINTDOUBLE{0, 0}, _POINTDOUBLE{4, 4}));

  // The close finishes one contour before the S fails the text. That contour is the third in the
  // list, and the one begun at 5,5 is not added.
  EXPECT_FALSE(_SVGParser::ParseSVGPath("M 0 0 L 1 0 L 1 1 Z M 5 5 L 6 6 S", parsed.contours));
  EXPECT_EQ(parsed.contours.size(), 3u) << "completed contours stay, the unfinished one is dropped";
}

TEST(SVGParser, ScanningHelpers) {
  const std::string text = " \t\r\nM";
  // The result is the index of the first character that is not blank: four blanks, then the letter
  // at 4. If only blanks follow, it is the text's length, and a start past the end is also brought
  // back to the length.
  EXPECT_EQ(_SVGParser::ReadToNonWhiteSpace(text, 0), 4u);
  EXPECT_EQ(_SVGParser::ReadToNonWhiteSpace("   ", 1), 3u);
  EXPECT_EQ(_SVGParser::ReadToNonWhiteSpace("ab", 99), 2u);
  EXPECT_EQ(_SVGParser::ReadToNonWhiteSpace("\f", 0), 0u) << "a form feed is not blank";

  const std::string letters = "CHLMQSVZchlmqsvz";
  // The check knows more letters than the parser can draw: H, V and S pass here although a path
  // that uses them fails.
  for (size_t i = 0; i < letters.size(); ++i) EXPECT_TRUE(_SVGParser::IsAtValidSVGAction(letters, i)) << letters[i];
  for (const char* other : {"A", "T", "a", "1", " ", "e"}) EXPECT_FALSE(_SVGParser::IsAtValidSVGAction(other, 0));
  EXPECT_FALSE(_SVGParser::IsAtValidSVGAction("M", 1));

  // The count is how many numbers one use of the letter takes, not how many points: a cubic takes
  // 6. Zero belongs to the close command, while -1 means that there is no known letter, which
  // includes the end of the text.
  const std::vector<std::pair<const char*, int16_t>> counts{{"M", 2}, {"l", 2}, {"C", 6}, {"q", 4},  {"S", 4},
                                                            {"H", 1}, {"v", 1}, {"Z", 0}, {"A", -1}, {"", -1}};
  for (const auto& [letter, count] : counts) EXPECT_EQ(_SVGParser::NumberOfPointsForAction(letter, 0), count);

  // A number may begin with a minus sign, a point or a digit. A plus sign or an "e" can occur
  // inside a run but cannot start one.
  for (const char* start : {"-", ".", "0", "9"}) EXPECT_TRUE(_SVGParser::IsAtNumericValue(start, 0));
  for (const char* start : {"+", "e", ",", " ", ""}) EXPECT_FALSE(_SVGParser::IsAtNumericValue(start, 0));

  double value = 0;
  unsigned long next = 0;
  // From index 1 the run is "12.5e-1-3", which ends at the blank at index 10. The value comes from
  // its readable front, 12.5e-1 or 1.25, and the rest of the run is skipped with it.
  EXPECT_TRUE(_SVGParser::ReadNumericValue("x12.5e-1-3 y", 1, value, next));
  EXPECT_EQ(value, 1.25);
  EXPECT_EQ(next, 10u);
  EXPECT_TRUE(_SVGParser::ReadNumericValue("42", 0, value, next));
  EXPECT_EQ(next, 2u);
  // The run "-e" contains no number, so the read fails, yet next still moves to the end of the
  // run.
  EXPECT_FALSE(_SVGParser::ReadNumericValue("-e", 0, value, next));
  EXPECT_EQ(next, 2u);
  EXPECT_FALSE(_SVGParser::ReadNumericValue("", 0, value, next));
  EXPECT_EQ(next, 0u);
  // A run that ends the text, and a start past it (nothing there is read).
  EXPECT_TRUE(_SVGParser::ReadNumericValue("L 7.25", 2, value, next));
  EXPECT_EQ(value, 7.25);
  EXPECT_EQ(next, 6u);
  // The start lies beyond the text and comes back unchanged as next; it is not cut to the length
  // as in ReadToNonWhiteSpace.
  EXPECT_FALSE(_SVGParser::ReadNumericValue("12", 5, value, next));
  EXPECT_EQ(next, 5u);

  // Null counts as a valid start. Among real nodes only those that draw, lines and curves, are
  // accepted; a move or a close is not.
  EXPECT_TRUE(_SVGParser::IsValidPathStartNode(nullptr));
  const _SVGNodeLineTo line({0, 0}, {1, 1});
  const _SVGNodeCurveTo curve({0, 0}, {1, 1}, {0, 1}, {1, 0});
  const _SVGNodeMoveTo move({0, 0}, {1, 1});
  const _SVGNodeClosePath close({0, 0}, {1, 1});
  EXPECT_TRUE(_SVGParser::IsValidPathStartNode(&line));
  EXPECT_TRUE(_SVGParser::IsValidPathStartNode(&curve));
  EXPECT_FALSE(_SVGParser::IsValidPathStartNode(&move));
  EXPECT_FALSE(_SVGParser::IsValidPathStartNode(&close));
}

// Plain decimals are read while their run is found; every run must still read as the
// general reader reads the run's text: the same value, or the same failure with the
// value untouched, and the same end. Runs of digits, points, minus signs and exponents,
// short and long, plain and not.
TEST(SVGParser, NumberRunsReadAsTheGeneralReaderReadsThem) {
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937_64 random(20261218);
  // The digits appear four times over, so most characters drawn are digits and long runs are
  // common. The blank, "x", "E" and comma end a run.
  const std::string alphabet = "0123456789012345678901234567890123456789..--e+ xE,";
  for (int i = 0; i < 300000; ++i) {
    std::string text;
    // One text in three may have up to 24 characters, enough for more digits than a double holds
    // exactly; the others have at most 12.
    const size_t length = 1 + random() % (i % 3 == 0 ? 24 : 12);
    for (size_t k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    const unsigned long pos = random() % 3 == 0 ? random() % text.size() : 0;
    unsigned long runEnd = pos;
    // Finds the end of the run independently of the parser. A plus sign belongs to it only
    // directly after an "e" that is itself inside the run, so "1e+5" is one run and "1+5" ends at
    // the plus sign.
    while (runEnd < text.size() && (std::string_view(".-0123456789e").find(text[runEnd]) != std::string_view::npos ||
                                    (text[runEnd] == '+' && runEnd > pos && text[runEnd - 1] == 'e')))
      ++runEnd;
    // Both variables start at 0.5, so a failed read that still wrote something would show up in
    // the byte comparison.
    double expected = 0.5;
    // An empty run counts as a failure without calling the general reader.
    const bool expectedRead =
        runEnd > pos && StringUtil::StringToDouble(std::string_view(text).substr(pos, runEnd - pos), expected);
    double value = 0.5;
    unsigned long next = 0;
    ASSERT_EQ(_SVGParser::ReadNumericValue(text, pos, value, next), expectedRead) << text << " at " << pos;
    ASSERT_EQ(next, runEnd) << text << " at " << pos;
    ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text << " at " << pos;
  }
}

TEST(SVGParser, ModelTextReadsBack) {
  // The text is already in the form the model writes: a repeated line without its letter, a letter
  // for the curve, and no blank between the close and the next move. Any change in spacing or
  // repetition would break the exact comparison.
  const std::string text = "M 0 0 L 10 0 10 10 C 8 12 2 12 0 10 ZM 20 20 L 30 30";
  const _SVGContours contours(text);
  EXPECT_EQ(contours.ContoursPath(), text);
}

}  // namespace
