// The near-degenerate cases. Every point is computed where it is placed, in the doubles
// the host sends: a lean of some units in the last place made after scaling would be
// lost to the scaling's own rounding.
#include "NearDegenerateOperands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "region_judge/PathText.h"

namespace pathops_judged {

namespace {

using region_judge::Point;
using Polygon = std::vector<Point>;

// Sizes that are not round, and distances from the origin up to 1e7.
constexpr double kCaseSizes[] = {137, 1234, 2500, 12345, 123456, 271828};
constexpr double kNearestFarOffset = 1e5, kMiddleFarOffset = 1e6, kFarthestOffset = 1e7;
// How near a vertex is placed to another operand's edge or vertex, relative to the size.
constexpr double kNearestGap = 1e-12, kFarthestGap = 1e-3;
constexpr double kMostLeanUlps = 1000;

std::string Number(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string PointWords(Point p) { return "(" + Number(p.x) + ", " + Number(p.y) + ")"; }

Point Plus(Point p, Point v, double times) { return Point{p.x + times * v.x, p.y + times * v.y}; }
Point Minus(Point p, Point q) { return Point{p.x - q.x, p.y - q.y}; }
Point Across(Point direction) { return Point{-direction.y, direction.x}; }
Point Direction(double angle) { return Point{std::cos(angle), std::sin(angle)}; }
Point Unit(Point v) {
  const double length = std::hypot(v.x, v.y);
  return Point{v.x / length, v.y / length};
}
// The point at `t` of the way from p to q.
Point Between(Point p, Point q, double t) { return Point{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)}; }

struct Placement {
  double size = 0;
  Point corner;  // of the box the case's operands lie about
  Point middle() const { return Point{corner.x + size / 2, corner.y + size / 2}; }
};

Placement ChoosePlacement(CaseChoices& choices) {
  Placement at;
  at.size = choices.OneOf(kCaseSizes);
  if (choices.OneIn(2)) at.size *= choices.Uniform(0.8, 1.25);
  const uint32_t distance = choices.Below(4);
  const auto offset = [&]() {
    switch (distance) {
      case 0: return 0.0;
      case 1: return choices.Uniform(0, at.size);
      case 2: return choices.LogUniform(kNearestFarOffset, kMiddleFarOffset);
      default: return choices.LogUniform(kMiddleFarOffset, kFarthestOffset);
    }
  };
  at.corner.x = offset();
  at.corner.y = offset();
  return at;
}

std::string PlacementWords(const Placement& at) { return "size " + Number(at.size) + " at " + PointWords(at.corner); }

// Along an axis either way, so that the points along it share a coordinate exactly, or
// at an angle whose sine and cosine are not round.
Point ChooseDirection(CaseChoices& choices, bool axis) {
  static constexpr Point kAxes[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  return axis ? choices.OneOf(kAxes) : Direction(choices.Uniform(0, 2 * std::numbers::pi));
}

// 1 to 1,000 units in the last place, either way; one time in three the fewest, where a
// computed crossing rounds to either end's coordinate.
int ChooseLeanUlps(CaseChoices& choices) {
  const int ulps =
      choices.OneIn(3) ? choices.Integer(1, 4) : static_cast<int>(std::lround(choices.LogUniform(1, kMostLeanUlps)));
  return choices.OneIn(2) ? ulps : -ulps;
}

double Leaned(double value, int ulps) {
  const double toward = ulps > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
  for (int i = 0; i < std::abs(ulps); ++i) value = std::nextafter(value, toward);
  return value;
}

// 1e-12 to 1e-3 of the size either way, or nothing (as far as rounding lets a point lie
// on an edge) one time in eight.
double ChooseGap(CaseChoices& choices, double size) {
  if (choices.OneIn(8)) return 0;
  const double gap = size * choices.LogUniform(kNearestGap, kFarthestGap);
  return choices.OneIn(2) ? gap : -gap;
}

// The polygon closed, from any of its vertices, either way round.
std::string PolygonText(Polygon polygon, CaseChoices& choices) {
  std::rotate(polygon.begin(), polygon.begin() + choices.Below(static_cast<uint32_t>(polygon.size())), polygon.end());
  if (choices.OneIn(2)) std::reverse(polygon.begin(), polygon.end());
  region_judge::Subpath subpath{polygon.front(), {}, true};
  for (size_t i = 1; i < polygon.size(); ++i)
    subpath.segments.push_back(region_judge::Segment{region_judge::SegmentKind::kLine, {}, {}, polygon[i]});
  return region_judge::WritePathText({subpath});
}

// Three to six vertices around the middle of the box, or one time in four a polygon
// anywhere about it that may cross itself.
Polygon SomePolygon(const Placement& at, CaseChoices& choices) {
  const int vertices = choices.Integer(3, 6);
  Polygon polygon;
  if (choices.OneIn(4)) {
    // Spread a little round a circle too, so that no two vertices fall together even
    // where the choices are all alike (a fuzz input used up).
    for (int i = 0; i < vertices; ++i) {
      const Point spread = Direction(2 * std::numbers::pi * i / vertices);
      const double x = choices.Uniform(0, 1), y = choices.Uniform(0, 1);
      polygon.push_back(Plus(Point{at.corner.x + at.size * x, at.corner.y + at.size * y}, spread, 0.1 * at.size));
    }
    return polygon;
  }
  const double turn = choices.Uniform(0, 2 * std::numbers::pi);
  for (int i = 0; i < vertices; ++i) {
    const double angle = turn + 2 * std::numbers::pi * (i + choices.Uniform(-0.3, 0.3)) / vertices;
    polygon.push_back(Plus(at.middle(), Direction(angle), at.size * choices.Uniform(0.25, 0.5)));
  }
  return polygon;
}

// A triangle with its tip at `tip`, opening away from it to `side` of the line along
// `along` (within 80 degrees of straight across).
Polygon TriangleFrom(Point tip, Point along, double side, double size, CaseChoices& choices) {
  const Point across = Across(along);
  Polygon triangle{tip};
  for (const double turn : {1.0, -1.0}) {
    const double angle = choices.Uniform(0.15, 1.4);
    const Point arm = Plus(Point{side * std::cos(angle) * across.x, side * std::cos(angle) * across.y}, along,
                           turn * std::sin(angle));
    triangle.push_back(Plus(tip, arm, size * choices.Uniform(0.2, 0.6)));
  }
  return triangle;
}

// A quadrilateral on [t0, t1] of the line from `start` along `along`, reaching `height`
// across it (to its left where positive): its first two vertices are on the line.
Polygon BlockOnLine(Point start, Point along, double t0, double t1, double height, CaseChoices& choices) {
  const Point across = Across(along);
  const Point p0 = Plus(start, along, t0), p1 = Plus(start, along, t1);
  const double shear = height * choices.Uniform(-0.5, 0.5);
  return {p0, p1, Plus(Plus(p1, across, height), along, shear), Plus(Plus(p0, across, height), along, -shear)};
}

// The case of these operands, written as the host sends them, in their order.
NearDegenerateCase CaseOf(const std::vector<Polygon>& operands, CaseChoices& choices, std::string description) {
  NearDegenerateCase made;
  for (const Polygon& polygon : operands) made.operands.push_back(PolygonText(polygon, choices));
  made.description = std::move(description);
  return made;
}

// An edge leaning by some units in the last place: the rectangle A, whose edge from
// `start` along `along` has one end moved by them, and B across that edge, against it
// from outside or inside along its line, or leaning on the same line itself.
NearDegenerateCase LeaningEdgeCase(CaseChoices& choices) {
  const Placement at = ChoosePlacement(choices);
  const double size = at.size;
  const bool axis = !choices.OneIn(4);
  const Point along = ChooseDirection(choices, axis), across = Across(along);
  const double length = size * choices.Uniform(0.4, 1.0), width = size * choices.LogUniform(0.002, 0.4);
  // Anywhere in the box, or near a side of it, where a box at the origin has coordinates
  // far smaller than its size: a lean of an ulp of those is far less steep.
  const auto within = [&]() {
    return size * (choices.OneIn(3) ? choices.LogUniform(1e-4, 0.05) : choices.Uniform(0.05, 0.95));
  };
  Point start = at.corner;
  start.x += within();
  start.y += within();
  Polygon a = {start, Plus(start, along, length), Plus(Plus(start, along, length), across, width),
               Plus(start, across, width)};

  // An axis edge leans in the coordinate across it; a slanted one in either.
  const size_t leaningEnd = choices.Below(2);
  const bool leanX = axis ? along.x == 0 : choices.OneIn(2);
  const int ulps = ChooseLeanUlps(choices);
  double& leaning = leanX ? a[leaningEnd].x : a[leaningEnd].y;
  leaning = Leaned(leaning, ulps);
  std::string description = "leaning edge, " + PlacementWords(at) + ": A's edge from " + PointWords(a[0]) + " to " +
                            PointWords(a[1]) + " leans by " + std::to_string(ulps) + " ulps in " + (leanX ? "x" : "y") +
                            "; B ";

  Polygon b;
  const auto block = [&](double t0, double t1, double w0, double w1) {
    return Polygon{Plus(Plus(start, along, t0), across, w0), Plus(Plus(start, along, t1), across, w0),
                   Plus(Plus(start, along, t1), across, w1), Plus(Plus(start, along, t0), across, w1)};
  };
  switch (choices.Below(4)) {
    case 0: {
      const double t0 = length * choices.Uniform(0.05, 0.7), t1 = t0 + length * choices.LogUniform(0.01, 0.3);
      const double outside = size * choices.LogUniform(0.002, 0.5);
      b = block(t0, t1, -outside, width * choices.Uniform(0.2, 1.5));
      description += "a band across it";
      if (choices.OneIn(3)) {
        Point& corner = b[choices.Below(4)];
        double& moved = choices.OneIn(2) ? corner.x : corner.y;
        const int bUlps = ChooseLeanUlps(choices);
        moved = Leaned(moved, bUlps);
        description += ", a corner of it moved by " + std::to_string(bUlps) + " ulps";
      }
      break;
    }
    case 1: {
      const double t0 = length * choices.Uniform(-0.2, 0.7), t1 = t0 + length * choices.Uniform(0.05, 0.8);
      b = block(t0, t1, -size * choices.LogUniform(0.002, 0.5), 0);
      description += "against it from outside";
      break;
    }
    case 2: {
      const double t0 = length * choices.Uniform(-0.2, 0.7), t1 = t0 + length * choices.Uniform(0.05, 0.8);
      b = block(t0, t1, 0, width * choices.Uniform(0.2, 0.9));
      description += "against it from inside";
      break;
    }
    default: {
      b = block(0, length, -size * choices.LogUniform(0.002, 0.5), 0);
      const int bUlps = ChooseLeanUlps(choices);
      double& bLeaning = leanX ? b[1 - leaningEnd].x : b[1 - leaningEnd].y;
      bLeaning = Leaned(bLeaning, bUlps);
      description +=
          "against it from outside, its own edge leaning by " + std::to_string(bUlps) + " ulps at the other end";
      break;
    }
  }
  return CaseOf({a, b}, choices, std::move(description));
}

// One vertex of B within a gap of an edge of A (anywhere along it, or near one of its
// ends), or two, so that B nearly shares a stretch of the edge.
NearDegenerateCase VertexNearEdgeCase(CaseChoices& choices) {
  const Placement at = ChoosePlacement(choices);
  const Polygon a = SomePolygon(at, choices);
  const size_t edge = choices.Below(static_cast<uint32_t>(a.size()));
  const Point p = a[edge], q = a[(edge + 1) % a.size()];
  const Point along = Unit(Minus(q, p)), across = Across(along);
  const double side = choices.OneIn(2) ? 1 : -1;
  std::string description =
      "vertex near an edge, " + PlacementWords(at) + ": A's edge from " + PointWords(p) + " to " + PointWords(q) + "; ";
  Polygon b;
  if (choices.OneIn(2)) {
    double t = choices.Uniform(0.05, 0.95);
    if (choices.OneIn(4)) t = choices.LogUniform(kNearestGap, kFarthestGap);
    if (choices.OneIn(4)) t = 1 - t;
    const double gap = ChooseGap(choices, at.size);
    b = TriangleFrom(Plus(Between(p, q, t), across, gap), along, side, at.size, choices);
    description += "B's tip at " + Number(t) + " of it, " + Number(gap) + " across";
  } else {
    const double t0 = choices.Uniform(-0.3, 0.6), t1 = t0 + choices.Uniform(0.1, 0.7);
    const double gap0 = ChooseGap(choices, at.size), gap1 = choices.OneIn(2) ? gap0 : ChooseGap(choices, at.size);
    const double height = side * at.size * choices.Uniform(0.05, 0.5);
    const Point b0 = Plus(Between(p, q, t0), across, gap0), b1 = Plus(Between(p, q, t1), across, gap1);
    b = {b0, b1, Plus(b1, across, height), Plus(b0, across, height)};
    description += "B's edge along it from " + Number(t0) + " to " + Number(t1) + " of it, " + Number(gap0) + " and " +
                   Number(gap1) + " across";
  }
  return CaseOf({a, b}, choices, std::move(description));
}

// A vertex of B within a gap of a vertex of A, three vertices of B each within one of
// three of A's in a row (a shared spike), or all of A moved by a gap.
NearDegenerateCase VertexNearVertexCase(CaseChoices& choices) {
  const Placement at = ChoosePlacement(choices);
  const Polygon a = SomePolygon(at, choices);
  const size_t n = a.size(), vertex = choices.Below(static_cast<uint32_t>(n));
  const auto moved = [&](Point p, double gap) {
    return Plus(p, Direction(choices.Uniform(0, 2 * std::numbers::pi)), gap);
  };
  std::string description =
      "vertex near a vertex, " + PlacementWords(at) + ": A's vertex " + PointWords(a[vertex]) + "; ";
  Polygon b;
  switch (choices.Below(3)) {
    case 0: {
      const double gap = ChooseGap(choices, at.size);
      const Point tip = moved(a[vertex], gap);
      b = TriangleFrom(tip, Direction(choices.Uniform(0, 2 * std::numbers::pi)), 1, at.size, choices);
      description += "B's vertex " + Number(gap) + " from it";
      break;
    }
    case 1: {
      for (const size_t k : {vertex + n - 1, vertex, vertex + 1}) {
        const double gap = choices.OneIn(2) ? 0 : ChooseGap(choices, at.size);
        b.push_back(moved(a[k % n], gap));
      }
      const Point away = Direction(choices.Uniform(0, 2 * std::numbers::pi));
      b.push_back(Plus(a[vertex], away, at.size * choices.Uniform(0.2, 0.6)));
      description += "B shares the spike of it and its neighbours, each within a gap";
      break;
    }
    default: {
      const double gap = ChooseGap(choices, at.size);
      const Point shift = Direction(choices.Uniform(0, 2 * std::numbers::pi));
      for (const Point& p : a) b.push_back(Plus(p, shift, gap));
      description += "B is A moved by " + Number(gap);
      break;
    }
  }
  return CaseOf({a, b}, choices, std::move(description));
}

// Three operands with an edge each on one line, on either side of it, their stretches
// overlapping: the first thin and long, the others blocks along it; one vertex on the
// line moved off it by a gap one time in two.
NearDegenerateCase SharedLineCase(CaseChoices& choices) {
  const Placement at = ChoosePlacement(choices);
  const double size = at.size;
  const Point along = ChooseDirection(choices, choices.OneIn(3));
  const Point start = at.middle();
  const double t0 = -size * choices.Uniform(0.3, 0.5), t1 = size * choices.Uniform(0.3, 0.5);
  const auto side = [&]() { return choices.OneIn(2) ? 1.0 : -1.0; };
  std::vector<Polygon> operands;
  const double firstSide = side();
  operands.push_back(BlockOnLine(start, along, t0, t1, firstSide * size * choices.LogUniform(0.01, 0.3), choices));
  if (choices.OneIn(2)) operands.back().pop_back();  // a triangle, its long edge on the line
  std::string description = "shared line, " + PlacementWords(at) + ": from " + PointWords(start) + " along " +
                            PointWords(along) + ", the first on [" + Number(t0) + ", " + Number(t1) + "]";
  for (int k = 0; k < 2; ++k) {
    double from = choices.Uniform(t0 - 0.1 * size, t1 - 0.1 * size);
    if (choices.OneIn(4)) from = t0;
    const double stretch = size * choices.Uniform(0.05, 0.5);
    const double to = std::min(from + stretch, choices.OneIn(4) ? t1 : t1 + size);
    const double blockSide = side();
    operands.push_back(BlockOnLine(start, along, from, to, blockSide * size * choices.Uniform(0.02, 0.3), choices));
    description += ", another on [" + Number(from) + ", " + Number(to) + "]";
  }
  if (choices.OneIn(2)) {
    Polygon& nudged = operands[choices.Below(3)];
    const double gap = ChooseGap(choices, size);
    Point& off = nudged[choices.Below(2)];
    off = Plus(off, Across(along), gap);
    description += "; " + PointWords(off) + " moved " + Number(gap) + " off the line";
  }
  return CaseOf(operands, choices, std::move(description));
}

NearDegenerateCase CaseOfKind(NearDegenerateKind kind, CaseChoices& choices);

// The host takes answers back and sends them again: the slice's pieces beside each
// other or against the operands they came from, the weld against its operands.
NearDegenerateCase AnswerFedBackCase(CaseChoices& choices) {
  static constexpr NearDegenerateKind kFirstRequests[] = {
      NearDegenerateKind::kLeaningEdge, NearDegenerateKind::kVertexNearEdge, NearDegenerateKind::kVertexNearVertex};
  NearDegenerateCase made = CaseOfKind(choices.OneOf(kFirstRequests), choices);
  const auto answer = [](PluginOperation operation) { return FedBackOperand{true, operation, 0}; };
  const auto operand = [](size_t index) { return FedBackOperand{false, PluginOperation::kWeld, index}; };
  struct Chain {
    const char* words;
    std::vector<FedBackOperand> operands;
  };
  const Chain chains[] = {
      {"the weld of A minus B and A and B", {answer(PluginOperation::kAMinusB), answer(PluginOperation::kAAndB)}},
      {"the weld of the three slice pieces",
       {answer(PluginOperation::kAMinusB), answer(PluginOperation::kBMinusA), answer(PluginOperation::kAAndB)}},
      {"the slice of A minus B and B", {answer(PluginOperation::kAMinusB), operand(1)}},
      {"the slice of A and B and A", {answer(PluginOperation::kAAndB), operand(0)}},
      {"the slice of B minus A and A minus B", {answer(PluginOperation::kBMinusA), answer(PluginOperation::kAMinusB)}},
      {"the slice of the weld and A", {answer(PluginOperation::kWeld), operand(0)}},
      {"the slice of the weld and B minus A", {answer(PluginOperation::kWeld), answer(PluginOperation::kBMinusA)}},
  };
  const Chain& chain = choices.OneOf(chains);
  made.fedBack = chain.operands;
  made.description += "; then " + std::string(chain.words);
  return made;
}

NearDegenerateCase CaseOfKind(NearDegenerateKind kind, CaseChoices& choices) {
  switch (kind) {
    case NearDegenerateKind::kLeaningEdge: return LeaningEdgeCase(choices);
    case NearDegenerateKind::kVertexNearEdge: return VertexNearEdgeCase(choices);
    case NearDegenerateKind::kVertexNearVertex: return VertexNearVertexCase(choices);
    case NearDegenerateKind::kSharedLine: return SharedLineCase(choices);
    case NearDegenerateKind::kAnswerFedBack: return AnswerFedBackCase(choices);
  }
  return {};
}

}  // namespace

const char* NearDegenerateKindName(NearDegenerateKind kind) {
  switch (kind) {
    case NearDegenerateKind::kLeaningEdge: return "LeaningEdge";
    case NearDegenerateKind::kVertexNearEdge: return "VertexNearEdge";
    case NearDegenerateKind::kVertexNearVertex: return "VertexNearVertex";
    case NearDegenerateKind::kSharedLine: return "SharedLine";
    case NearDegenerateKind::kAnswerFedBack: return "AnswerFedBack";
  }
  return "?";
}

NearDegenerateCase MakeNearDegenerateCase(NearDegenerateKind kind, CaseChoices& choices) {
  NearDegenerateCase made = CaseOfKind(kind, choices);
  made.placedByHandlers = !choices.OneIn(4);
  if (!made.placedByHandlers) made.description += "; handed to the engine as placed";
  return made;
}

}  // namespace pathops_judged
