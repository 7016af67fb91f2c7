// Answers of the booleans and the offset on ordinary drawings, pinned as they were when the
// algorithms around them were last reworked: faster code and scale fixes must leave them
// as they are. Each result is kept as a digest per contour (closedness, curve count, start,
// area, length, bounds and sixteen points on it) in golden/*.txt; a result matches when
// every figure agrees within a tolerance relative to the drawing and every stored point
// lies that close to the new contour.
//
// To record the answers anew (only when a change of them is intended and explained):
//   BVX_PATH_WRITE_GOLDEN=1 build/tests/bvx_path_tests --gtest_filter='GoldenAnswers*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BooleanTestSupport.h"
#include "BvxPath/BooleanOperations.h"
#include "BvxPath/PathOffset.h"
#include "BvxPrimitive/NumberText.h"

namespace bvx {
namespace {

constexpr int samplesPerContour = 16;

struct ContourDigest {
  bool closed = false;
  int curves = 0;
  Point start;
  double area = 0;
  double length = 0;
  Rectangle bounds;
  std::vector<Point> samples;
};

struct Answer {
  std::string name;
  std::vector<ContourDigest> contours;
};

ContourDigest digestOf(const Contour& contour) {
  ContourDigest digest;
  digest.closed = contour.isClosed();
  digest.curves = contour.curveCount();
  digest.start = contour.start;
  digest.area = contour.signedArea();
  digest.length = contour.length();
  digest.bounds = contour.bounds();
  if (contour.curveCount() > 0) {
    for (int k = 0; k < samplesPerContour; ++k) {
      digest.samples.push_back(contour.value((k + 0.5) / samplesPerContour));
    }
  }
  return digest;
}

Answer answerOf(std::string name, const Path& path) {
  Answer answer{std::move(name), {}};
  for (const Contour& contour : path.contours()) answer.contours.push_back(digestOf(contour));
  return answer;
}

// --- The text form: one line per case and per contour, numbers in shortest form --------------

void writeNumbers(std::ostream& out, std::initializer_list<double> numbers) {
  for (double number : numbers) out << ' ' << plainNumberText(number);
}

void write(std::ostream& out, const std::vector<Answer>& answers) {
  for (const Answer& answer : answers) {
    out << "case " << answer.name << '\n';
    for (const ContourDigest& d : answer.contours) {
      out << "contour " << (d.closed ? 1 : 0) << ' ' << d.curves;
      writeNumbers(out, {d.start.x, d.start.y, d.area, d.length, d.bounds.minX(), d.bounds.minY(),
                         d.bounds.width(), d.bounds.height()});
      for (const Point& p : d.samples) writeNumbers(out, {p.x, p.y});
      out << '\n';
    }
  }
}

std::vector<double> numbersOf(std::istringstream& line) {
  std::vector<double> numbers;
  std::string word;
  while (line >> word) {
    const std::optional<double> number = numberFromSVGString(word);
    if (!number) throw std::runtime_error("not a number in the golden file: " + word);
    numbers.push_back(*number);
  }
  return numbers;
}

std::vector<Answer> read(std::istream& in) {
  std::vector<Answer> answers;
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream line(text);
    std::string kind;
    line >> kind;
    if (kind == "case") {
      std::string name;
      std::getline(line >> std::ws, name);
      answers.push_back({name, {}});
    } else if (kind == "contour" && !answers.empty()) {
      const std::vector<double> n = numbersOf(line);
      if (n.size() < 10 || (n.size() - 10) % 2 != 0) {
        throw std::runtime_error("malformed contour line in the golden file");
      }
      ContourDigest d;
      d.closed = n[0] != 0;
      d.curves = static_cast<int>(n[1]);
      d.start = Point(n[2], n[3]);
      d.area = n[4];
      d.length = n[5];
      d.bounds = Rectangle(n[6], n[7], n[8], n[9]);
      for (std::size_t k = 10; k < n.size(); k += 2) d.samples.emplace_back(n[k], n[k + 1]);
      answers.back().contours.push_back(std::move(d));
    }
  }
  return answers;
}

// --- Comparison -----------------------------------------------------------------------------

// How closely a new answer must agree with the stored one: distances within `relative` of
// the drawing's size, and whether the curve structure must be the same.
struct Agreement {
  double relative;
  bool sameCurveCount;
};

void expectAgrees(const Answer& stored, const Path& result, double size, Agreement agreement) {
  SCOPED_TRACE(stored.name);
  ASSERT_EQ(result.contours().size(), stored.contours.size());
  const double distance = agreement.relative * size;
  for (std::size_t i = 0; i < stored.contours.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "contour " << i);
    const ContourDigest& expected = stored.contours[i];
    const Contour& contour = result.contours()[i];
    const ContourDigest actual = digestOf(contour);
    EXPECT_EQ(actual.closed, expected.closed);
    if (agreement.sameCurveCount) {
      EXPECT_EQ(actual.curves, expected.curves);
      EXPECT_TRUE(actual.start.isApproximatelyEqual(expected.start, distance));
    }
    EXPECT_NEAR(actual.area, expected.area, distance * (expected.length + distance));
    EXPECT_NEAR(actual.length, expected.length, distance * samplesPerContour);
    EXPECT_TRUE(actual.bounds.isApproximatelyEqual(expected.bounds, distance))
        << description(actual.bounds) << " against " << description(expected.bounds);
    for (const Point& sample : expected.samples) {
      EXPECT_LE(contour.distance(sample), distance) << description(sample);
    }
  }
}

// --- The cases ------------------------------------------------------------------------------

struct GoldenCase {
  std::string name;
  // The size that tolerances are relative to.
  double size;
  std::function<Path()> run;
};

Path translated(const Path& path, double dx, double dy) {
  return path.transformed(Transform::translation(dx, dy));
}

Path scaled(const Path& path, double factor) {
  return path.transformed(Transform::scaling(factor, factor));
}

// A closed blob of cubics around the centre, as the boolean benchmarks draw them.
Contour cubicBlob(std::mt19937_64& random, Point center, int curves, double radius) {
  std::uniform_real_distribution<double> r(0.6 * radius, 1.4 * radius);
  const double sector = 2 * std::numbers::pi / curves;
  const auto polar = [&](double rr, double angle) {
    return Point(center.x + rr * std::cos(angle), center.y + rr * std::sin(angle));
  };
  const Point start = polar(r(random), 0);
  Contour contour(start, {});
  for (int k = 0; k < curves; ++k) {
    const double angle = k * sector;
    const Point end = k + 1 == curves ? start : polar(r(random), angle + sector);
    contour.components.emplace_back(polar(r(random), angle + sector / 3),
                                    polar(r(random), angle + 2 * sector / 3), end);
  }
  return contour;
}

// A self-crossing star polygon {points/step} of the given radius.
Contour goldenStarPolygon(Point center, double radius, int points, int step) {
  std::vector<Point> vertices;
  for (int k = 1; k <= points; ++k) {
    const double angle = 2 * std::numbers::pi * (k * step % points) / points;
    vertices.emplace_back(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
  }
  return Contour::fromPolyLinearPoints(vertices.back(), vertices);
}

struct Operands {
  std::string name;
  double size;
  Path a;
  Path b;
};

std::vector<Operands> booleanOperands() {
  using boolean_test::circle;
  using boolean_test::pathOf;
  using boolean_test::square;
  std::vector<Operands> operands;
  operands.push_back({"overlapping squares", 15, Path(square(0, 0, 10)), Path(square(5, 5, 10))});
  operands.push_back(
      {"square and circle", 16, Path(square(0, 0, 10)), Path(circle(Point(10, 5), 6))});
  Contour hole = square(3, 3, 4, true);
  operands.push_back(
      {"ring and circle", 10, pathOf({square(0, 0, 10), hole}), Path(circle(Point(5, 5), 3))});
  operands.push_back({"star and square", 20, Path(goldenStarPolygon(Point(0, 0), 10, 7, 3)),
                      Path(square(-2, -2, 12))});
  std::mt19937_64 random(20240620);
  for (int k = 0; k < 5; ++k) {
    Contour a = cubicBlob(random, Point(0, 0), 8, 10);
    Contour b = cubicBlob(random, Point(6, 3), 8, 10);
    operands.push_back({"blobs " + std::to_string(k), 30, Path(a), Path(b)});
  }
  std::mt19937_64 ringRandom(20240621);
  Contour innerBlob = cubicBlob(ringRandom, Point(0, 0), 12, 3);
  innerBlob.reverse();
  const Path blobRing = pathOf({cubicBlob(ringRandom, Point(0, 0), 12, 10), innerBlob});
  const Path crossing(cubicBlob(ringRandom, Point(9, 4), 12, 10));
  operands.push_back({"blob ring", 30, blobRing, crossing});
  // The same drawing far from the origin and at a millionfold scale.
  operands.push_back(
      {"blob ring far away", 30, translated(blobRing, 1e6, -2e6), translated(crossing, 1e6, -2e6)});
  operands.push_back({"blob ring at 1e6", 3e7, scaled(blobRing, 1e6), scaled(crossing, 1e6)});
  return operands;
}

std::vector<GoldenCase> booleanCases() {
  std::vector<GoldenCase> cases;
  for (const Operands& o : booleanOperands()) {
    const auto add = [&](const char* operation,
                         Path (*run)(const Path&, const Path&, std::optional<double>)) {
      cases.push_back({o.name + " " + operation, o.size,
                       [a = o.a, b = o.b, run] { return run(a, b, std::nullopt); }});
    };
    add("union", unionWith);
    add("intersection", intersection);
    add("difference", difference);
    add("symmetric difference", symmetricDifference);
  }
  return cases;
}

std::vector<GoldenCase> offsetCases() {
  using boolean_test::circle;
  using boolean_test::pathOf;
  using boolean_test::square;
  struct Shape {
    std::string name;
    double size;
    Path path;
    std::vector<double> distances;
  };
  std::vector<Shape> shapes;
  shapes.push_back({"square", 10, Path(square(0, 0, 10)), {-2, -0.5, 0.5, 2}});
  shapes.push_back({"circle", 20, Path(circle(Point(0, 0), 10)), {-3, 1, 4}});
  shapes.push_back({"ring", 10, pathOf({square(0, 0, 10), square(3, 3, 4, true)}), {-0.5, 0.5}});
  shapes.push_back(
      {"L shape",
       10,
       Path(Contour::fromPolyLinearPoints(
           Point(0, 0), std::vector<Point>{{0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}, {0, 0}})),
       {-1, 1}});
  shapes.push_back({"plate with holes",
                    100,
                    pathOf({square(0, 0, 100), square(10, 10, 20, true), square(60, 10, 20, true),
                            circle(Point(30, 70), 10, true), circle(Point(75, 75), 8, true)}),
                    {-2, 3}});
  std::mt19937_64 random(20240622);
  for (int k = 0; k < 2; ++k) {
    shapes.push_back({"star contour " + std::to_string(k),
                      30,
                      Path(contour_test::randomStarContour(random, 8, 10)),
                      {-1, 1.5}});
  }
  shapes.push_back({"blob", 30, Path(cubicBlob(random, Point(0, 0), 12, 10)), {-2, 2}});

  std::vector<GoldenCase> cases;
  for (const Shape& shape : shapes) {
    for (double delta : shape.distances) {
      for (Contour::Join join : Contour::allJoins) {
        cases.push_back(
            {shape.name + " " + plainNumberText(delta) + " " + std::string(Contour::rawValue(join)),
             shape.size, [path = shape.path, delta, join] { return offset(path, delta, join); }});
      }
    }
  }
  return cases;
}

// --- The tests ------------------------------------------------------------------------------

std::string goldenPath(const char* file) { return std::string(BVX_PATH_GOLDEN_DIR) + "/" + file; }

void checkAgainstGolden(const char* file, const std::vector<GoldenCase>& cases,
                        Agreement agreement) {
  if (std::getenv("BVX_PATH_WRITE_GOLDEN") != nullptr) {
    std::vector<Answer> answers;
    for (const GoldenCase& c : cases) answers.push_back(answerOf(c.name, c.run()));
    std::ofstream out(goldenPath(file));
    write(out, answers);
    GTEST_SKIP() << "recorded " << goldenPath(file);
  }
  std::ifstream in(goldenPath(file));
  ASSERT_TRUE(in) << "missing " << goldenPath(file);
  const std::vector<Answer> stored = read(in);
  ASSERT_EQ(stored.size(), cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    ASSERT_EQ(stored[k].name, cases[k].name);
    expectAgrees(stored[k], cases[k].run(), cases[k].size, agreement);
  }
}

TEST(GoldenAnswers, Booleans) {
  // Only rounding may change a boolean's answer: the same curves, to a billionth.
  checkAgainstGolden("booleans.txt", booleanCases(), {1e-9, true});
}

TEST(GoldenAnswers, Offsets) {
  // The same curves, within a millionth of the drawing: neighbouring offset curves are now
  // cut back to their crossing at a tolerance tied to the distance rather than to the
  // drawing, which places the cuts on curved boundaries more exactly than before.
  checkAgainstGolden("offsets.txt", offsetCases(), {1e-6, true});
}

}  // namespace
}  // namespace bvx
