// The text forms of the command line: what each form reads and refuses, what it writes,
// and that what it writes reads back exactly.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "BvxGeoCommands/ArgumentForms.h"
#include "BvxPrimitive/ValueText.h"

namespace bvx {
namespace {

// T appears only in the result, so callers must name it. A refused text gives an empty optional,
// which has to be ruled out before the value is used.
template <class T>
std::optional<T> read(std::string_view text) {
  return ArgumentResultConvertable<T>::fromArgument(text);
}

// Written back, or "-" for a text the form refuses: one column of expected texts covers
// both.
template <class T>
std::string readAndWritten(std::string_view text) {
  // The empty path is written as an empty text, so a refusal needs a mark of its own; otherwise
  // the blank cases of the path form could not tell the two apart.
  const std::optional<T> value = read<T>(text);
  return value ? argumentText(*value) : "-";
}

TEST(ArgumentForms, NumberListsDropEmptyAndUnreadablePiecesAndCountWhatRemains) {
  // Spaces are not trimmed from a piece. In "3, 4" the piece " 4" is unreadable and dropped, one
  // number remains, and the point is refused; in "3,x,4" the same dropping leaves exactly two, and
  // the point is read.
  const std::pair<std::string, std::string> points[] = {
      // clang-format off
      {"3,4", "3.0,4.0"},       {"3,4,5", "-"},        {"3", "-"},
      {"3,,4", "3.0,4.0"},      {"3,x,4", "3.0,4.0"},  {"3, 4", "-"},
      {"3 ,4", "-"},            {",3,4,", "3.0,4.0"},  {"+2,.5", "2.0,0.5"},
      {"2.,1e3", "2.0,1000.0"}, {"0x10,-0", "16.0,-0.0"}, {"inf,NaN", "inf,nan"},
      {"1e-17,1e300", "1e-17,1e+300"}, {"", "-"},
      // clang-format on
  };
  for (const auto& [text, written] : points) {
    EXPECT_EQ(readAndWritten<Point>(text), written) << "point " << text;
  }
  // These pairs hold the actual text first and the expected one second. A rectangle turns a
  // negative width and height positive without moving its origin, so "1,2,-3,-4" gives 1,2,3,4,
  // while a size keeps its sign.
  const std::pair<std::string, std::string> others[] = {
      {readAndWritten<Rectangle>("1,2,-3,-4"), "1.0,2.0,3.0,4.0"},
      {readAndWritten<Rectangle>("1,2,3"), "-"},
      {readAndWritten<Size>("-1,2"), "-1.0,2.0"},
      {readAndWritten<Inset>("1,2,3,4"), "1.0,2.0,3.0,4.0"},
      {readAndWritten<Transform>("1,0,0,1,5,-6"), "1.0,0.0,0.0,1.0,5.0,-6.0"},
      {readAndWritten<Transform>("1,0,0,1,5"), "-"},
  };
  for (const auto& [actual, expected] : others) EXPECT_EQ(actual, expected);
  // Top, left, bottom, right: the host's order, not the stored one.
  const Inset inset = *read<Inset>("1,2,3,4");
  // The round trip above would also pass if reading and writing swapped the same two edges, so the
  // fields are checked directly: top is minY = 1 and left is minX = 2.
  EXPECT_EQ(inset, Inset::fromEdges(1, 2, 3, 4));
  EXPECT_EQ(inset.minX, 2);
  EXPECT_EQ(inset.minY, 1);
}

TEST(ArgumentForms, NumbersAndIntegersReadTheWholeWordOnly) {
  // Reading accepts more spellings than writing produces: hexadecimal, a bare leading or trailing
  // point and any case of "inf". The sign of zero survives.
  const std::pair<std::string, std::string> doubles[] = {
      // clang-format off
      {"+2", "2.0"}, {"2.", "2.0"}, {".5", "0.5"}, {"1e3", "1000.0"}, {"0x10", "16.0"},
      {"-0", "-0.0"}, {"1E-5", "1e-05"}, {"INFINITY", "inf"}, {"-inf", "-inf"}, {"nan", "nan"},
      {" 2", "-"}, {"2 ", "-"}, {"", "-"}, {"2x", "-"}, {"--2", "-"},
      // clang-format on
  };
  for (const auto& [text, written] : doubles) {
    EXPECT_EQ(readAndWritten<double>(text), written) << text;
  }
  // The two ends of the 64-bit range are read, and one past the upper end is refused instead of
  // wrapping round. Unlike the number form, this one takes no hexadecimal, point or exponent, and
  // "-0" loses its sign.
  const std::pair<std::string, std::string> integers[] = {
      // clang-format off
      {"12", "12"}, {"+12", "12"}, {"-12", "-12"}, {"-0", "0"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"9223372036854775808", "-"}, {"1.0", "-"}, {"1e3", "-"}, {"", "-"}, {"-", "-"},
      {"+", "-"}, {"+-1", "-"}, {" 1", "-"}, {"1 ", "-"}, {"0x10", "-"},
      // clang-format on
  };
  for (const auto& [text, written] : integers) {
    EXPECT_EQ(readAndWritten<std::int64_t>(text), written) << text;
  }
}

TEST(ArgumentForms, PathDataFormsTakeTheirNumberOfContoursAndCurves) {
  // One input text with the result expected from each of the three forms, "-" standing for a
  // refusal.
  struct Case {
    std::string text;
    std::string curve;
    std::string contour;
    std::string path;
  };
  // A curve needs exactly one segment and a contour exactly one contour, while a path takes any
  // number. Thus "M0,0 L1,0 L1,1" is refused only as a curve, and adding a second M makes it
  // unreadable as a contour too. A lone move is a contour without a segment, written with a Z.
  const Case cases[] = {
      {"M0,0 L2,4", "M 0.0,0.0 L 2.0,4.0", "M 0.0,0.0 L 2.0,4.0", "M 0.0,0.0 L 2.0,4.0"},
      {"M0,0 Q1,1 2,0", "M 0.0,0.0 Q 1.0,1.0 2.0,0.0", "M 0.0,0.0 Q 1.0,1.0 2.0,0.0",
       "M 0.0,0.0 Q 1.0,1.0 2.0,0.0"},
      {"M0,0 L1,0 L1,1", "-", "M 0.0,0.0 L 1.0,0.0 L 1.0,1.0", "M 0.0,0.0 L 1.0,0.0 L 1.0,1.0"},
      {"M0,0 L1,0 M2,2 L3,3", "-", "-", "M 0.0,0.0 L 1.0,0.0 M 2.0,2.0 L 3.0,3.0"},
      {"M5,5", "-", "M 5.0,5.0 Z", "M 5.0,5.0 Z"},
      // Blank: the empty path, but no contour and no curve.
      {"", "-", "-", ""},
      {" \t\n", "-", "-", ""},
      // Text the reader builds no contour from is refused unless it is blank.
      {"x", "-", "-", "-"},
      {"M", "-", "-", "-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readAndWritten<Curve>(c.text), c.curve) << c.text;
    EXPECT_EQ(readAndWritten<Contour>(c.text), c.contour) << c.text;
    EXPECT_EQ(readAndWritten<Path>(c.text), c.path) << c.text;
  }
  // Checks the value itself, since the table only shows that a blank text is written back as an
  // empty one.
  EXPECT_TRUE(read<Path>("  ")->isEmpty());
}

TEST(ArgumentForms, CaseNamesAreExactExceptTheCanonicalTypeWhichReadsItsLeadingName) {
  // Whatever follows the name is ignored, even without a separator, as in "cubicLoopAnything". A
  // text that begins with no known name is still refused.
  const std::pair<std::string, std::string> canonical[] = {
      {"cubicLoop", "cubicLoop"},
      {"cubicLoop(t: 0.2, u: 0.8)", "cubicLoop"},
      {"cubicLoopAnything", "cubicLoop"},
      {"invalid whatever", "invalid"},
      {"cubicSingleInflection(t: 0.25)", "cubicSingleInflection"},
      {"Point", "-"},
      {"", "-"},
  };
  for (const auto& [text, name] : canonical) {
    EXPECT_EQ(readAndWritten<Curve::CanonicalType>(text), name) << text;
  }
  const Curve::CanonicalType loop = *read<Curve::CanonicalType>("cubicLoop(t: 0.2, u: 0.8)");
  // The parameters in the parentheses are not read back: t and u are NaN, not 0.2 and 0.8, so code
  // that needs them cannot take them from this form.
  EXPECT_TRUE(std::isnan(loop.t()) && std::isnan(loop.u()));

  // From here on the whole word has to match, including its case; a trailing space is enough for a
  // refusal.
  EXPECT_EQ(readAndWritten<Contour::Winding>("clockwise"), "clockwise");
  EXPECT_EQ(readAndWritten<Contour::Winding>("counterClockwise"), "counterClockwise");
  EXPECT_EQ(readAndWritten<Contour::Winding>("Clockwise"), "-");
  EXPECT_EQ(readAndWritten<Contour::Join>("miter"), "miter");
  EXPECT_EQ(readAndWritten<Contour::Join>("Miter"), "-");
  EXPECT_EQ(readAndWritten<Pattern>("crossHatch"), "crossHatch");
  EXPECT_EQ(readAndWritten<Pattern>("cross-hatch"), "-");
  EXPECT_EQ(readAndWritten<Classification>("positiveStencil"), "positiveStencil");
  EXPECT_EQ(readAndWritten<Classification>("positiveStencil "), "-");
  EXPECT_EQ(readAndWritten<bool>("true"), "true");
  EXPECT_EQ(readAndWritten<bool>("True"), "-");
}

TEST(ArgumentForms, FormatsDescribeTheFormsAsHelpQuotesThem) {
  // Help quotes these texts word for word, so changing a form's description means changing the
  // text expected here.
  const std::pair<std::string_view, std::string_view> formats[] = {
      {ArgumentResultConvertable<Point>::format(), "\"x,y\""},
      {ArgumentResultConvertable<Inset>::format(), "\"top,left,bottom,right\""},
      {ArgumentResultConvertable<Contour::Join>::format(), "\"bevel,miter,round\""},
      {ArgumentResultConvertable<Pattern>::format(),
       "\"horizontalLines,verticalLines,grid,forwardSlash,backwardSlash,crossHatch,concentric\""},
      {ArgumentResultConvertable<Contour::Winding>::format(),
       "one of: clockwise, counterClockwise."},
      {ArgumentResultConvertable<Path>::format(),
       "path data as found in the \"d\" attribute of a \"path\" element in an SVG payload"},
      {ArgumentResultConvertable<Color>::format(),
       "\"#AARRGGBB\" or an SVG color string of the form \"#RRGGBB\", \"#RGB\", \"rgb(r,g,b)\", "
       "\"rgb(r%,g%,b%)\""},
  };
  for (const auto& [format, expected] : formats) EXPECT_EQ(format, expected);
  // Compared with description() itself and not with a fixed text, so a change in that function's
  // wording does not fail this line.
  EXPECT_EQ(ArgumentResultConvertable<Inset>::defaultDescription(Inset::fromEdges(1, 2, 3, 4)),
            description(Inset::fromEdges(1, 2, 3, 4)));
}

TEST(ArgumentForms, ColoursReadTheSVGSyntaxWithoutAlphaAndWriteSixDigits) {
  // In the short form each digit is doubled, so "#F80" becomes FF, 88, 00. Decimal 128 is
  // hexadecimal 80, and 100% is 255, or FF.
  const std::pair<std::string, std::string> colors[] = {
      // clang-format off
      {"#F80", "#FF8800"}, {"#ff8800", "#FF8800"}, {"red", "#FF0000"},
      {"rgb(0,128,255)", "#0080FF"}, {"rgb(100%,0%,100%)", "#FF00FF"},
      // The help names "#AARRGGBB", but the reader refuses a colour with an alpha.
      {"#80FF8800", "-"}, {"none", "-"}, {"", "-"},
      // clang-format on
  };
  for (const auto& [text, written] : colors)
    EXPECT_EQ(readAndWritten<Color>(text), written) << text;
  // The six written digits do not show the alpha, so the table cannot reveal a wrong one.
  EXPECT_EQ(read<Color>("#F80")->alpha, 1.0);
}

// Doubles of every kind: random bit patterns cover subnormals, huge and tiny magnitudes and
// both signs of zero.
TEST(ArgumentForms, EveryWrittenNumberReadsBackBitForBit) {
  // The fixed seed gives the same sequence in each run, so a failure can be repeated.
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 20000; ++i) {
    const double value = std::bit_cast<double>(random());
    // A NaN is written as plain "nan", without its sign or payload bits, so its bit pattern could
    // not be expected to come back.
    if (std::isnan(value)) continue;
    const std::string text = argumentText(value);
    const std::optional<double> back = read<double>(text);
    ASSERT_TRUE(back.has_value()) << text;
    // Bits are compared because 0.0 == -0.0 holds, and a lost sign would go unnoticed.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(value)) << text;
    const double y = std::bit_cast<double>(random());
    if (std::isnan(y)) continue;
    EXPECT_EQ(read<Point>(argumentText(Point(value, y))), Point(value, y));
  }
  // Random patterns practically never hit these: each is a single pattern out of 2^64.
  for (const double special :
       {0.0, -0.0, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max()}) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*read<double>(argumentText(special))),
              std::bit_cast<std::uint64_t>(special));
  }
}

// Paths at every scale the engine serves, far from the origin too, read back exactly from
// what they write (no coordinate lies within the writer's zero band).
TEST(ArgumentForms, PathDataReadsBackExactlyAtEveryScale) {
  std::mt19937_64 random(7);
  for (const double scale : {1e-2, 1.0, 1e3, 1e7}) {
    for (const double offset : {0.0, 1e6, -3e7}) {
      // Starting a tenth of the scale above the offset keeps coordinates away from zero when the
      // offset is 0: at scale 1e-2 they run from 0.001 to 0.01. At offset -3e7 and the largest
      // scale they still end at -2e7.
      std::uniform_real_distribution<double> coordinate(offset + 0.1 * scale, offset + scale);
      for (int round = 0; round < 50; ++round) {
        Path path;
        for (int contour = 0; contour < 3; ++contour) {
          path.move({coordinate(random), coordinate(random)});
          path.addLine({coordinate(random), coordinate(random)});
          // The order in which function arguments are evaluated is unspecified, so compilers may
          // give these points different draws. That is harmless, as the result is compared with
          // the path itself and not with fixed numbers.
          path.addQuadraticCurve({coordinate(random), coordinate(random)},
                                 {coordinate(random), coordinate(random)});
          path.addCubicCurve({coordinate(random), coordinate(random)},
                             {coordinate(random), coordinate(random)},
                             {coordinate(random), coordinate(random)});
        }
        const std::string text = argumentText(path);
        const std::optional<Path> back = read<Path>(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(back->contours(), path.contours()) << text;
        const Contour& first = path.contours().front();
        // The contour form refuses the text of the whole path, which has three contours, so the
        // first one is written on its own.
        EXPECT_EQ(read<Contour>(argumentText(first)), first);
        // Curves count from 0, so this is the cubic one, with the most points of the three kinds.
        EXPECT_EQ(read<Curve>(argumentText(first.curve(2))), first.curve(2));
      }
    }
  }
}

}  // namespace
}  // namespace bvx
