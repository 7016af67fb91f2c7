// Differential tests over fixed-seed random documents: an SVG document carried through
// Canvas JSON and back gives the same path data as the document itself, and a path's canvas
// is the canvas of its SVG document. Coordinates span 1e-2 to 1e7, also far from the origin.
#include <gtest/gtest.h>

#include <charconv>
#include <random>

#include "DocumentTestSupport.h"

namespace bvx {
namespace {

using command_test::outputOf;
using document_test::JSON;
using document_test::svgDocument;
using document_test::withNumberedIds;

class RandomDocuments {
 public:
  explicit RandomDocuments(unsigned seed) : mRandom(seed) {}

  // A number of the given scale: its magnitude between 1e-2 and the scale, often far from
  // zero, sometimes exactly an integer.
  double value(double scale) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    double value = unit(mRandom) * scale;
    if (std::abs(value) < 1e-2) value = 0;
    if (chance(0.2)) value = std::round(value);
    return value;
  }
  std::string number(double scale) { return text(value(scale)); }

  std::string point(double scale, double offset) {
    return text(offset + value(scale)) + "," + text(offset + value(scale));
  }

  std::string pathData() {
    const double scale = std::pow(10.0, std::uniform_int_distribution<int>(-1, 7)(mRandom));
    const double offset = chance(0.3) ? 1e6 : 0;
    std::string d;
    const int contours = std::uniform_int_distribution<int>(0, 3)(mRandom);
    for (int c = 0; c < contours; ++c) {
      d += "M" + point(scale, offset);
      const int segments = std::uniform_int_distribution<int>(1, 4)(mRandom);
      for (int s = 0; s < segments; ++s) {
        switch (std::uniform_int_distribution<int>(0, 3)(mRandom)) {
          case 0: d += " L" + point(scale, offset); break;
          case 1: d += " Q" + point(scale, offset) + " " + point(scale, offset); break;
          case 2:
            d += " C" + point(scale, offset) + " " + point(scale, offset) + " " +
                 point(scale, offset);
            break;
          default: d += " L" + point(scale, 0); break;
        }
      }
      if (chance(0.5)) d += " Z";
    }
    return d;
  }

  std::string transform() {
    switch (std::uniform_int_distribution<int>(0, 5)(mRandom)) {
      case 0: return "translate(" + number(1e5) + " " + number(1e5) + ")";
      case 1: return "scale(" + number(10) + ")";
      case 2: return "rotate(" + number(180) + " " + number(100) + " " + number(100) + ")";
      case 3: return "skewX(" + number(40) + ")";
      case 4:
        return "matrix(" + number(2) + " " + number(2) + " " + number(2) + " " + number(2) + " " +
               number(1e4) + " " + number(1e4) + ")";
      default: return "translate(" + number(10) + ") scale(" + number(3) + ")";
    }
  }

  // Groups and paths only: the elements Canvas JSON carries both ways.
  std::string content(int depth) {
    std::string text;
    const int elements = std::uniform_int_distribution<int>(1, 3)(mRandom);
    for (int i = 0; i < elements; ++i) {
      const std::string transformAttribute =
          chance(0.6) ? " transform=\"" + transform() + "\"" : "";
      if (depth < 4 && chance(0.4)) {
        text += "<g" + transformAttribute + ">" + content(depth + 1) + "</g>";
      } else {
        text += "<path" + transformAttribute + " d=\"" + pathData() + "\"/>";
      }
    }
    return text;
  }

  std::string document() {
    const std::string root = chance(0.5) ? "viewBox=\"" + number(100) + " " + number(100) +
                                               " 300 200\" width=\"4in\" height=\"3in\""
                                         : "";
    return svgDocument(content(0), root);
  }

 private:
  bool chance(double p) { return std::bernoulli_distribution(p)(mRandom); }
  static std::string text(double value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
  }

  std::mt19937 mRandom;
};

TEST(DocumentRoundTrip, CanvasJSONKeepsThePathDataOfGroupsAndPaths) {
  RandomDocuments random(20250301);
  for (int i = 0; i < 60; ++i) {
    const std::string document = random.document();
    const std::string canvas = outputOf({"svg-convert-canvas", "--", document});
    // Both in the user space of the root: the rebuilt document has a view box of its own.
    EXPECT_EQ(outputOf({"canvas-convert-path", "--", canvas}),
              outputOf({"svg-convert-path", "--user", "--", document}))
        << document;
    EXPECT_EQ(outputOf({"canvas-convert-multi-path", "--", canvas}),
              outputOf({"svg-convert-multi-path", "--user", "--", document}))
        << document;
  }
}

TEST(DocumentRoundTrip, APathsCanvasIsTheCanvasOfItsDocument) {
  RandomDocuments random(77);
  for (int i = 0; i < 30; ++i) {
    const std::string path = random.pathData();
    if (path.empty()) continue;
    const std::string document = outputOf({"path-convert-svg", "--", path});
    EXPECT_EQ(withNumberedIds(JSON::parse(outputOf({"path-convert-canvas", "--", path})).at(0)),
              withNumberedIds(JSON::parse(outputOf({"svg-convert-canvas", "--", document})).at(0)))
        << path;
  }
}

}  // namespace
}  // namespace bvx
