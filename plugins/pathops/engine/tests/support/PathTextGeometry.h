// Test helpers: the engine's combination of two path texts, flattening of engine path
// text into polygons, region areas through Clipper, a crossing check between result
// contours, and random test shapes.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine_test {

struct Point {
  double x;
  double y;
};

struct Polyline {
  std::vector<Point> points;
  bool closed = false;
};

// The engine's union (0), intersection (1) or difference (2) of two path texts.
std::string Combine(const std::string& a, const std::string& b, int32_t operation);

// Reads absolute M, L, H, V, C and Z path text; each cubic becomes `segmentsPerCubic` chords.
std::vector<Polyline> FlattenPathText(const std::string& text, int segmentsPerCubic = 64);

// Even-odd area of the closed polylines.
double RegionArea(const std::vector<Polyline>& polylines);

// Even-odd area of Clipper's union (0), intersection (1) or difference (2).
double ReferenceArea(const std::vector<Polyline>& a, const std::vector<Polyline>& b, int operation);

// Area of Clipper's union of simple shapes (each given as its own closed polylines).
double UnionArea(const std::vector<std::vector<Polyline>>& shapes);

// Area of the union of the shapes' even-odd regions (each shape first made its own
// even-odd region by Clipper, then all united under the non-zero rule).
double EvenOddUnionArea(const std::vector<std::vector<Polyline>>& shapes);

// Total length of the closed polylines.
double Perimeter(const std::vector<Polyline>& polylines);

// True when an edge of one closed polyline properly crosses an edge of another.
bool ContoursCross(const std::vector<Polyline>& polylines, std::string& where);

// True when every closed polyline runs the way its nesting says: all outermost ones one
// way, each one inside others against the one holding it (so that the non-zero and
// the even-odd rule fill them alike). Slivers no wider than `strip` on average (area
// over perimeter) are not judged: a curve restored over a sliver between two nearly
// equal curves may bulge past its chords and turn the sliver's direction.
bool OrientedByNesting(const std::vector<Polyline>& polylines, std::string& where, double strip = 0);

// Bounding box extent (the larger side) of the polylines.
double Extent(const std::vector<Polyline>& polylines);

// The absolute M, L, C and Z commands of text under scaling by `scale`, rotation by
// `angle` (radians) about the origin and then a move by (dx, dy), written with 17
// significant digits.
std::string TransformPathText(const std::string& text, double scale, double angle, double dx, double dy);

// Deterministic shapes for a seed (the library's distributions are not portable, so
// numbers come from the raw engine).
class ShapeMaker {
 public:
  explicit ShapeMaker(uint32_t seed) : mRandom(seed) {}
  double Uniform(double lo, double hi);
  int Integer(int lo, int hi);
  std::string StarPolygon(double cx, double cy, double radius, int vertices);
  std::string CurvedBlob(double cx, double cy, double radius, int lobes);
  std::string ShapeWithHole(double cx, double cy, double radius);
  std::string GridRectangle(int cells);
  std::string SharedVertexTriangle(double ax, double ay, double size);
  // Vertices anywhere in the square [x0, x0 + size]^2: the polygon crosses itself at will.
  std::string TangledPolygon(double x0, double y0, double size, int vertices);

 private:
  std::mt19937 mRandom;
};

}  // namespace engine_test
