// Test helpers over Debian's Clipper (the reference of the differential tests).
#include "PathTextGeometry.h"

#include <clipper.hpp>

#include "PathBooleanEngine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine_test {

// The engine is a temporary made for this one call, so no tables or settings of an earlier
// operation can reach the answer.
std::string Combine(const std::string& a, const std::string& b, int32_t operation) {
  std::string out;
  PathBooleanEngine().CombinePaths(out, a.c_str(), b.c_str(), operation);
  return out;
}

namespace {

// Clipper works on integers: the shapes are moved to the origin and scaled by a power
// of two so that their extent spans about 2^40 units, whatever their size and place.
struct Frame {
  double originX = 0, originY = 0, scale = 1;
};

// Shapes to be compared or combined must go through one common frame. Frames of their own would
// move each shape to the origin and lose how they lie to each other.
Frame FrameOf(std::initializer_list<const std::vector<Polyline>*> sets) {
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const auto* set : sets)
    for (const Polyline& line : *set)
      for (const Point& p : line.points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      }
  Frame frame;
  // Without a single point the minimum is still above the maximum, and the frame that changes
  // nothing is returned.
  if (!(minX <= maxX)) return frame;
  frame.originX = minX, frame.originY = minY;
  const double extent = std::max({maxX - minX, maxY - minY, 1e-300});
  // For an extent of 100, `ilogb` gives 6 and the scale is 2^34, so the shape spans about 1.7e12
  // units, between 2^40 and 2^41. Scaling by a power of two adds no rounding of its own.
  frame.scale = std::ldexp(1.0, 40 - std::ilogb(extent));
  return frame;
}

ClipperLib::Paths ToClipper(const std::vector<Polyline>& polylines, const Frame& frame) {
  ClipperLib::Paths paths;
  for (const Polyline& line : polylines) {
    // Open polylines bound no region and are left out of every area.
    if (!line.closed) continue;
    ClipperLib::Path path;
    for (const Point& p : line.points)
      path.emplace_back(static_cast<ClipperLib::cInt>(std::llround((p.x - frame.originX) * frame.scale)),
                        static_cast<ClipperLib::cInt>(std::llround((p.y - frame.originY) * frame.scale)));
    paths.push_back(path);
  }
  return paths;
}

double Area(const ClipperLib::Paths& paths, const Frame& frame) {
  double sum = 0;
  // Clipper's solutions run holes against their outer contours, so the signed sum takes the holes
  // off. Areas grow with the square of the scale, hence the division by it twice.
  for (const auto& path : paths) sum += ClipperLib::Area(path);
  return std::fabs(sum) / (frame.scale * frame.scale);
}

// Twice the signed area of the triangle a, b, c, which is the length of ab times the distance of c
// from its line. The sign tells the side.
double SignedSide(Point a, Point b, Point c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// True only where each segment has its ends clearly on both sides of the other's line. Segments
// that share an end, touch or overlap along a line do not count, since some distance is then about
// zero.
bool ProperCross(Point a, Point b, Point c, Point d) {
  // The tolerance is a distance that grows with the coordinates. `SignedSide` returns a distance
  // times a length, so `strictly` multiplies the tolerance by the segment's length before
  // comparing.
  const double scale = 1e-9 * (1 + std::fabs(a.x) + std::fabs(a.y) + std::fabs(c.x) + std::fabs(c.y));
  const double d1 = SignedSide(a, b, c), d2 = SignedSide(a, b, d);
  const double d3 = SignedSide(c, d, a), d4 = SignedSide(c, d, b);
  const double l1 = std::hypot(b.x - a.x, b.y - a.y), l2 = std::hypot(d.x - c.x, d.y - c.y);
  auto strictly = [&](double u, double v, double length) {
    return (u > scale * length && v < -scale * length) || (u < -scale * length && v > scale * length);
  };
  // One test alone is not enough: c and d may lie on both sides of the line through a and b, yet
  // pass beyond the segment's end.
  return strictly(d1, d2, l1) && strictly(d3, d4, l2);
}

}  // namespace

// Reads absolute M, L, C and Z with white space between all tokens; any other token is skipped
// where a command is due. The text must begin with M, because the other commands work on the last
// polyline. Each command letter takes just one set of coordinates.
std::vector<Polyline> FlattenPathText(const std::string& text, int segmentsPerCubic) {
  std::vector<Polyline> out;
  std::istringstream in(text);
  std::string token;
  Point current{0, 0}, start{0, 0};
  char command = 0;
  auto number = [&]() {
    std::string t;
    in >> t;
    t.erase(std::remove(t.begin(), t.end(), ','), t.end());
    double value = 0;
    std::from_chars(t.data(), t.data() + t.size(), value);
    return value;
  };
  while (in >> token) {
    command = token[0];
    switch (command) {
      case 'M': {
        // Declarators are evaluated in order, so x is read from the stream before y.
        const double x = number(), y = number();
        current = start = {x, y};
        out.push_back({{current}, false});
        break;
      }
      case 'L': {
        const double x = number(), y = number();
        current = {x, y};
        out.back().points.push_back(current);
        break;
      }
      case 'C': {
        const double x1 = number(), y1 = number(), x2 = number(), y2 = number(), x = number(), y = number();
        for (int i = 1; i <= segmentsPerCubic; ++i) {
          // The piece's start is already in the list, so i begins at 1. The last step has t = 1
          // and s = 0, which gives the end point itself. `current` must stay the piece's start
          // until the loop is done.
          const double t = static_cast<double>(i) / segmentsPerCubic, s = 1 - t;
          out.back().points.push_back(
              {s * s * s * current.x + 3 * s * s * t * x1 + 3 * s * t * t * x2 + t * t * t * x,
               s * s * s * current.y + 3 * s * s * t * y1 + 3 * s * t * t * y2 + t * t * t * y});
        }
        current = {x, y};
        break;
      }
      case 'Z':
        out.back().closed = true;
        current = start;
        break;
      default: break;
    }
  }
  return out;
}

// Uniting the contours with themselves under the even-odd rule gives the area covered, whichever
// way they run. The bowtie (-1,-1), (1,1), (1,-1), (-1,1) has a signed area of 0, but its region
// measures 2.
double RegionArea(const std::vector<Polyline>& polylines) {
  const Frame frame = FrameOf({&polylines});
  ClipperLib::Clipper clipper;
  clipper.AddPaths(ToClipper(polylines, frame), ClipperLib::ptSubject, true);
  ClipperLib::Paths solution;
  clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  return Area(solution, frame);
}

double ReferenceArea(const std::vector<Polyline>& a, const std::vector<Polyline>& b, int operation) {
  const Frame frame = FrameOf({&a, &b});
  ClipperLib::Clipper clipper;
  clipper.AddPaths(ToClipper(a, frame), ClipperLib::ptSubject, true);
  clipper.AddPaths(ToClipper(b, frame), ClipperLib::ptClip, true);
  // 0 is union and 1 intersection; every other number takes b away from a.
  const ClipperLib::ClipType type = operation == 0   ? ClipperLib::ctUnion
                                    : operation == 1 ? ClipperLib::ctIntersection
                                                     : ClipperLib::ctDifference;
  ClipperLib::Paths solution;
  clipper.Execute(type, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  return Area(solution, frame);
}

// For simple shapes without holes. All contours are turned one way, so an overlap winds twice and
// is still counted once, where opposite directions would cancel to 0. A hole would be turned as
// well and filled.
double UnionArea(const std::vector<std::vector<Polyline>>& shapes) {
  std::vector<Polyline> all;
  for (const auto& shape : shapes) all.insert(all.end(), shape.begin(), shape.end());
  const Frame frame = FrameOf({&all});
  ClipperLib::Clipper clipper;
  for (const auto& shape : shapes) {
    ClipperLib::Paths paths = ToClipper(shape, frame);
    // Simple shapes united under the non-zero rule need one orientation.
    for (auto& path : paths)
      if (!ClipperLib::Orientation(path)) ClipperLib::ReversePath(path);
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
  }
  ClipperLib::Paths solution;
  clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return Area(solution, frame);
}

// For shapes with holes or self-crossings. Each is first resolved alone under the even-odd rule,
// after which its holes run against its outlines. The non-zero union then keeps a hole open unless
// another shape covers it.
double EvenOddUnionArea(const std::vector<std::vector<Polyline>>& shapes) {
  std::vector<Polyline> all;
  for (const auto& shape : shapes) all.insert(all.end(), shape.begin(), shape.end());
  const Frame frame = FrameOf({&all});
  ClipperLib::Clipper united;
  for (const auto& shape : shapes) {
    ClipperLib::Clipper own;
    own.AddPaths(ToClipper(shape, frame), ClipperLib::ptSubject, true);
    ClipperLib::Paths region;
    own.Execute(ClipperLib::ctUnion, region, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    united.AddPaths(region, ClipperLib::ptSubject, true);
  }
  ClipperLib::Paths solution;
  united.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return Area(solution, frame);
}

double Perimeter(const std::vector<Polyline>& polylines) {
  double sum = 0;
  for (const Polyline& line : polylines)
    for (size_t i = 1; i < line.points.size(); ++i)
      sum += std::hypot(line.points[i].x - line.points[i - 1].x, line.points[i].y - line.points[i - 1].y);
  return sum;
}

// Compares every edge of each contour with every edge of the later ones, and stops at the first
// crossing. A contour crossing itself is not looked for, and `where` is written only when the
// answer is true.
bool ContoursCross(const std::vector<Polyline>& polylines, std::string& where) {
  auto edges = [](const Polyline& line) {
    std::vector<std::pair<Point, Point>> e;
    for (size_t i = 1; i < line.points.size(); ++i) e.emplace_back(line.points[i - 1], line.points[i]);
    // The implied closing edge. If the points already repeat the first, it has no length and
    // `ProperCross` never reports it.
    if (line.closed && !line.points.empty()) e.emplace_back(line.points.back(), line.points.front());
    return e;
  };
  for (size_t i = 0; i < polylines.size(); ++i) {
    const auto ei = edges(polylines[i]);
    for (size_t j = i + 1; j < polylines.size(); ++j) {
      for (const auto& [a, b] : ei) {
        for (const auto& [c, d] : edges(polylines[j])) {
          if (ProperCross(a, b, c, d)) {
            std::ostringstream s;
            s << "contour " << i << " edge (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ") crosses contour "
              << j << " edge (" << c.x << "," << c.y << ")-(" << d.x << "," << d.y << ")";
            where = s.str();
            return true;
          }
        }
      }
    }
  }
  return false;
}

// The longer side of the bounding box, or 0 when there are no points.
double Extent(const std::vector<Polyline>& polylines) {
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const Polyline& line : polylines)
    for (const Point& p : line.points) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  return minX <= maxX ? std::max(maxX - minX, maxY - minY) : 0;
}

namespace {

// Positive for a contour running counterclockwise with y upwards. The polyline must have a point.
// At coordinates near 1e9 raw products reach 1e18, where neighbouring doubles lie 128 apart, so a
// unit square's area would be lost.
double SignedArea(const Polyline& line) {
  // Relative to the first point: far from the origin the products of raw coordinates
  // would cancel away the area of a small polyline.
  const Point o = line.points.front();
  double twice = 0;
  for (size_t i = 0; i < line.points.size(); ++i) {
    const Point& p = line.points[i];
    const Point& q = line.points[(i + 1) % line.points.size()];
    twice += (p.x - o.x) * (q.y - o.y) - (q.x - o.x) * (p.y - o.y);
  }
  return twice / 2;
}

// Even-odd count of the edges crossed by a ray from p towards larger x. A point on the outline may
// come out either way, so callers should pass one clear of it.
bool Contains(const Polyline& line, Point p) {
  bool inside = false;
  for (size_t i = 0, j = line.points.size() - 1; i < line.points.size(); j = i++) {
    const Point& a = line.points[i];
    const Point& b = line.points[j];
    // Comparing with `>` on both ends counts a vertex at the ray's height once where the outline
    // passes through. For p = (0,1), edge (2,0)-(2,1) does not count and (2,1)-(2,2) does. Level
    // edges fail the first test, so the division never meets zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

double DistanceToOutline(const Polyline& line, Point p) {
  double best = INFINITY;
  for (size_t i = 0, j = line.points.size() - 1; i < line.points.size(); j = i++) {
    const Point& a = line.points[j];
    const Point& b = line.points[i];
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // The foot of the perpendicular, held to the edge: from (13,4) to the edge (0,0)-(10,0), f is
    // 1.3, cut to 1, and the distance is 5. An edge without length is measured as its point.
    const double f = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(p.x - a.x - f * dx, p.y - a.y - f * dy));
  }
  return best;
}

}  // namespace

// Checks that directions alternate with nesting depth. Either overall direction is accepted: the
// first contour that can be judged sets it and the others must agree.
bool OrientedByNesting(const std::vector<Polyline>& polylines, std::string& where, double strip) {
  std::vector<const Polyline*> closed;
  // Contours whose area is small beside their perimeter are dropped, both as contours to judge and
  // as levels of depth, since a sliver's direction says little.
  for (const Polyline& line : polylines)
    if (line.closed && line.points.size() >= 3 && std::fabs(SignedArea(line)) > strip * Perimeter({line}))
      closed.push_back(&line);
  const double clearance = 1e-9 * Extent(polylines);
  int expected = 0;
  for (size_t i = 0; i < closed.size(); ++i) {
    // A vertex or edge midpoint of the polyline clear of every other outline.
    std::vector<Point> probes = closed[i]->points;
    for (size_t k = 0; k < closed[i]->points.size(); ++k) {
      const Point& a = closed[i]->points[k];
      const Point& b = closed[i]->points[(k + 1) % closed[i]->points.size()];
      // Midpoints help where all the vertices touch another outline. A diamond with its corners on
      // the sides of a square has every vertex on the square, but its edge midpoints are clear of
      // it.
      probes.push_back({a.x / 2 + b.x / 2, a.y / 2 + b.y / 2});
    }
    const Point* probe = nullptr;
    for (const Point& p : probes) {
      bool clear = true;
      for (size_t j = 0; j < closed.size() && clear; ++j)
        if (j != i) clear = DistanceToOutline(*closed[j], p) > clearance;
      if (clear) {
        probe = &p;
        break;
      }
    }
    // A contour that touches others at every probe has no dependable depth and is passed over.
    if (probe == nullptr) continue;
    int depth = 0;
    for (size_t j = 0; j < closed.size(); ++j)
      if (j != i && Contains(*closed[j], *probe)) ++depth;
    // Odd depth flips the sign, so properly nested contours all give the same value. An outer
    // contour of positive area gives 1 at depth 0, and a hole of negative area gives -1 times -1
    // at depth 1. A hole running like its outer contour gives -1 and fails.
    const int sign = (SignedArea(*closed[i]) > 0 ? 1 : -1) * ((depth & 1) != 0 ? -1 : 1);
    if (expected == 0) expected = sign;
    if (sign != expected) {
      std::ostringstream s;
      // The number counts the contours kept in `closed`, so it can be lower than the position in
      // `polylines`.
      s << "contour " << i << " at depth " << depth << " runs the wrong way";
      where = s.str();
      return false;
    }
  }
  return true;
}

// Turns and scales about the origin, then shifts: with scale 2, angle 0 and a shift of (1,1),
// (3,4) becomes (7,9). Control points are mapped like any others, which maps the whole cubic.
// Every token but M, L, C and Z is taken as the x of a pair.
std::string TransformPathText(const std::string& text, double scale, double angle, double dx, double dy) {
  std::istringstream in(text);
  std::ostringstream out;
  // Seventeen significant digits let every double be read back exactly.
  out.precision(17);
  const double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
  std::string token;
  while (in >> token) {
    if (token == "M" || token == "L" || token == "C" || token == "Z") {
      out << token << ' ';
      continue;
    }
    std::string other;
    in >> other;
    double x = 0, y = 0;
    std::from_chars(token.data(), token.data() + token.size(), x);
    std::from_chars(other.data(), other.data() + other.size(), y);
    out << c * x - s * y + dx << ' ' << s * x + c * y + dy << ' ';
  }
  return out.str();
}

std::string Number(double v);

// The vertices fall anywhere in the square, in no order round it, so edges may cross.
std::string ShapeMaker::TangledPolygon(double x0, double y0, double size, int vertices) {
  std::string text;
  for (int i = 0; i < vertices; ++i)
    text += (i == 0 ? "M " : " L ") + Number(x0 + Uniform(0, size)) + " " + Number(y0 + Uniform(0, size));
  return text + " Z";
}

double ShapeMaker::Uniform(double lo, double hi) {
  // Dividing by 2^32 maps a 32-bit draw to a value from 0 up to, but not including, 1. With bounds
  // 0.3 and 1, a draw of 2^31 gives 0.65.
  const double unit = static_cast<double>(mRandom()) / 4294967296.0;
  return lo + (hi - lo) * unit;
}

int ShapeMaker::Integer(int lo, int hi) {
  // Both ends can occur: `Integer(6, 10)` takes the draw modulo 5 and adds 6. `hi` must not be
  // below `lo`, as `lo - 1` would make the divisor zero.
  return lo + static_cast<int>(mRandom() % static_cast<uint32_t>(hi - lo + 1));
}

std::string Number(double v) {
  std::ostringstream s;
  // Ten significant digits: 1234567.891234 is written 1234567.891. Shapes are thus rounded when
  // written, and the text is what both the engine and the reference read.
  s.precision(10);
  s << v;
  return s.str();
}

namespace {
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

std::string ShapeMaker::StarPolygon(double cx, double cy, double radius, int vertices) {
  // Evenly spread angles with some jitter keep every edge away from the centre.
  std::vector<double> angles;
  // Neighbouring angles lie 0.4 to 1.6 steps apart and so keep their order. From four vertices on,
  // the widest gap is 144 degrees, under a half turn, which keeps the centre inside.
  for (int i = 0; i < vertices; ++i) angles.push_back(kTwoPi * (i + Uniform(-0.3, 0.3)) / vertices);
  std::string text;
  for (size_t i = 0; i < angles.size(); ++i) {
    const double r = radius * Uniform(0.3, 1.0);
    text += (i == 0 ? "M " : " L ") + Number(cx + r * std::cos(angles[i])) + " " + Number(cy + r * std::sin(angles[i]));
  }
  return text + " Z";
}

std::string ShapeMaker::CurvedBlob(double cx, double cy, double radius, int lobes) {
  // A star-shaped closed curve: cubic pieces between points on a wobbling circle, with
  // control points along the circle's tangent so that the curve stays simple.
  std::vector<Point> points;
  std::vector<double> radii;
  for (int i = 0; i < lobes; ++i) radii.push_back(radius * Uniform(0.75, 1.0));
  for (int i = 0; i < lobes; ++i) {
    const double a = kTwoPi * i / lobes;
    points.push_back({cx + radii[i] * std::cos(a), cy + radii[i] * std::sin(a)});
  }
  // The usual handle length for a cubic that follows a circular arc, as a share of the radius:
  // about 0.5523 for four lobes. It needs at least two lobes, as one would take the tangent of a
  // quarter turn.
  const double handle = 4.0 / 3.0 * std::tan(kTwoPi / lobes / 4);
  std::string text = "M " + Number(points[0].x) + " " + Number(points[0].y);
  for (int i = 0; i < lobes; ++i) {
    const int j = (i + 1) % lobes;
    const double a0 = kTwoPi * i / lobes, a1 = kTwoPi * (i + 1) / lobes;
    // The handles leave and reach each point along the same tangent, scaled by that point's own
    // radius, so neighbouring pieces join without a corner.
    const Point c1{points[i].x - handle * radii[i] * std::sin(a0), points[i].y + handle * radii[i] * std::cos(a0)};
    const Point c2{points[j].x + handle * radii[j] * std::sin(a1), points[j].y - handle * radii[j] * std::cos(a1)};
    text += " C " + Number(c1.x) + " " + Number(c1.y) + " " + Number(c2.x) + " " + Number(c2.y) + " " +
            Number(points[j].x) + " " + Number(points[j].y);
  }
  return text + " Z";
}

std::string ShapeMaker::ShapeWithHole(double cx, double cy, double radius) {
  const std::string outer = StarPolygon(cx, cy, radius, Integer(6, 10));
  // The outer star reaches at least 0.3 of the radius in every direction it has a
  // vertex; a hole well inside that stays clear of its edges.
  const double hole = radius * 0.1;
  // With six vertices the star's widest gap is 96 degrees, so its edges stay at least 0.3 * cos(48
  // degrees), about 0.2 of the radius, from the centre, twice the hole's reach. The hexagon runs
  // the same way as the star, so it is a hole under the even-odd rule only.
  std::string inner = "M " + Number(cx + hole) + " " + Number(cy);
  for (int i = 1; i < 6; ++i) {
    const double a = kTwoPi * i / 6;
    inner += " L " + Number(cx + hole * std::cos(a)) + " " + Number(cy + hole * std::sin(a));
  }
  return outer + " " + inner + " Z";
}

std::string ShapeMaker::GridRectangle(int cells) {
  const int x0 = Integer(0, cells - 1), y0 = Integer(0, cells - 1);
  // Starting one cell past the first corner keeps each side at least one cell long. Since all
  // corners are multiples of 10, rectangles from several calls can share edges and corners
  // exactly.
  const int x1 = Integer(x0 + 1, cells), y1 = Integer(y0 + 1, cells);
  const double u = 10;
  return "M " + Number(x0 * u) + " " + Number(y0 * u) + " L " + Number(x1 * u) + " " + Number(y0 * u) + " L " +
         Number(x1 * u) + " " + Number(y1 * u) + " L " + Number(x0 * u) + " " + Number(y1 * u) + " Z";
}

// Triangles made with the same (ax, ay) write that corner in identical digits, so they meet in
// exactly one place. A spread of 0.3 to 1.5 radians and sides of at least half the size keep the
// triangle from collapsing.
std::string ShapeMaker::SharedVertexTriangle(double ax, double ay, double size) {
  const double a = Uniform(0, kTwoPi), spread = Uniform(0.3, 1.5);
  const double r1 = size * Uniform(0.5, 1), r2 = size * Uniform(0.5, 1);
  return "M " + Number(ax) + " " + Number(ay) + " L " + Number(ax + r1 * std::cos(a)) + " " +
         Number(ay + r1 * std::sin(a)) + " L " + Number(ax + r2 * std::cos(a + spread)) + " " +
         Number(ay + r2 * std::sin(a + spread)) + " Z";
}

}  // namespace engine_test
