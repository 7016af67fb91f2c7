// The SVG path parser in every build: malformed texts end the parse cleanly (no crash,
// no read past the text, no endless loop), and numbers follow each build's text-to-number
// conversion (the renderer's reads a token without digits as 0 and accepts overflow).
#include "BuiltFamily.h"
#include "util/SVGParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "util/UtilBuild.h"

namespace {

using util_test::kRenderer;

struct ParsedVariant {
  std::vector<_SVGContour*> contours;
  ~ParsedVariant() {
    for (_SVGContour* contour : contours) delete contour;
  }
};

// Whatever a parse returns, what it appended must be usable.
void ExpectWellFormed(const std::vector<_SVGContour*>& contours, const std::string& text) {
  for (const _SVGContour* contour : contours) {
    ASSERT_FALSE(contour->nodes.empty()) << '"' << text << '"';
    for (const _SVGNode* node : contour->nodes) {
      ASSERT_NE(std::string("MLCZ").find(node->action), std::string::npos) << '"' << text << '"';
    }
    (void)contour->ContourPath();
  }
}

TEST(SVGParserVariants, MalformedTextsEndCleanly) {
  const std::string manyMinus(100000, '-');
  std::string manyLines = "M 0 0";
  for (int i = 0; i < 20000; ++i) manyLines += " L 1 1";
  const std::vector<std::string> texts{
      "M",
      "M -",
      "M 1e",
      "M 1e-",
      "M .",
      "M 0 0 L",
      "ZZZZ",
      "Z 1",
      "z-",
      "M 0 0 Z 1 2",
      "M 0 0 L 1 1 Z -",
      "M 0 0 L 1 1 Z Z Z 7",
      "QQQ",
      "M 0 0 C 1",
      "M 0 0 C 1 2 3 4 5",
      std::string("M\0 0", 4),
      std::string("M 0 0 L 1 1\0", 12),
      "M 0 0 L 1 1 \xff",
      "\x80M 0 0",
      "M 0 0 L 1 1 e",
      "M " + manyMinus,
      "M 1" + std::string(100000, 'e'),
      std::string(100000, 'Z'),
      "M 0 0 L 1 1 Z" + std::string(100000, ' ') + "5",
      manyLines,
      manyLines + " X",
  };
  for (const std::string& text : texts) {
    ParsedVariant parsed;
    _SVGParser::ParseSVGPath(text, parsed.contours);
    ExpectWellFormed(parsed.contours, text.substr(0, 40));
  }
}

TEST(SVGParserVariants, RandomTextsEndCleanly) {
  // Letters, number characters and separators weighted towards texts that get past the
  // first few tokens.
  const std::string alphabet = "MLCQZHVSmlcqzAT0123456789.-e+, \t\n\r\f    00112";
  std::mt19937 random(20240611);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 48);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int n = length(random);
    for (int i = 0; i < n; ++i) text += alphabet[pick(random)];
    ParsedVariant parsed;
    const bool ok = _SVGParser::ParseSVGPath(text, parsed.contours);
    ExpectWellFormed(parsed.contours, text);
    if (ok) {
      // What the model writes reads again without trouble.
      ParsedVariant again;
      std::string written;
      for (const _SVGContour* contour : parsed.contours) written += contour->ContourPath();
      _SVGParser::ParseSVGPath(written, again.contours);
      ExpectWellFormed(again.contours, written);
    }
    if (HasFatalFailure()) return;
  }
}

TEST(SVGParserVariants, NumberConversionFollowsTheBuild) {
  ParsedVariant noDigits;
  const bool readNoDigits = _SVGParser::ParseSVGPath("M - 5", noDigits.contours);
  EXPECT_EQ(readNoDigits, kRenderer);
  if (kRenderer) {
    ASSERT_EQ(noDigits.contours.size(), 1u);
    EXPECT_EQ(noDigits.contours[0]->nodes[0]->endPoint.x, 0.0);
    EXPECT_EQ(noDigits.contours[0]->nodes[0]->endPoint.y, 5.0);
  } else {
    EXPECT_TRUE(noDigits.contours.empty());
  }

  ParsedVariant overflow;
  EXPECT_EQ(_SVGParser::ParseSVGPath("M 1e999 0", overflow.contours), kRenderer);
  if (kRenderer) {
    ASSERT_EQ(overflow.contours.size(), 1u);
    EXPECT_TRUE(std::isinf(overflow.contours[0]->nodes[0]->endPoint.x));
  }
}

}  // namespace
