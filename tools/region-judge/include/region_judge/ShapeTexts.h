// The shapes of the differential tables, as path text: fixed-seed random self-crossing
// polygons and curves, stars, circles of four cubics, contours that touch, and their
// placement at any size and distance from the origin. Numbers are written in their
// shortest round-trip form, so that an engine and the judge read the same doubles.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace region_judge {

// Random numbers that are the same on every platform: the raw generator only (the
// standard distributions differ between libraries).
class ShapeDice {
 public:
  explicit ShapeDice(uint32_t seed) : mRandom(seed) {}
  double Uniform(double low, double high);
  int Integer(int low, int high);  // low to high, both included

 private:
  std::mt19937 mRandom;
};

// Shapes in the unit square (about [0, 1] x [0, 1]), each one closed contour unless said.
// Vertices anywhere: the polygon crosses itself at will.
std::string TangledPolygon(ShapeDice& dice, int vertices);
// One cubic from left to right that swings up and then down, closed by the chord between
// its ends, which it crosses: two lobes of opposite turning.
std::string CubicCrossedByItsChord(ShapeDice& dice);
// A cubic whose control points cross over, so that it makes a loop, closed by its chord.
std::string LoopedCubic(ShapeDice& dice);
// Four cubics through the waist twice, lobes of opposite turning.
std::string FigureEight(ShapeDice& dice);
// The star polygon {n/k}: n points on a circle, each joined to the k-th next.
std::string StarPolygon(int points, int step, double rotation);
// A regular polygon of `sides` around (cx, cy), its first vertex at angle `turn`; its
// numbers keep six decimals, as the dense-polygon tables have always drawn it.
std::string RegularPolygon(int sides, double cx, double cy, double radius, double turn);
// A circle of four cubics from the sines and cosines of its quarter angles, so that it
// ends where cos and sin of 2 pi put it: 2.4e-16 of the radius from where it started.
std::string FourCubicCircle(double centerX, double centerY, double radius);
// The square [x, x + side] x [y, y + side], turned counter-clockwise in y-up axes unless
// `clockwise`.
std::string SquareText(double x, double y, double side, bool clockwise = false);

// Every point of the text at (x * scale + dx, y * scale + dy).
std::string PlacedPathText(const std::string& text, double scale, double dx, double dy);

// The side of the box of the text's points (control points included).
double TextExtent(const std::string& text);

}  // namespace region_judge
