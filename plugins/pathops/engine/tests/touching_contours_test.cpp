// Contours of one operand that touch or coincide: at a corner, along part of an edge or
// a whole one, wholly (a shape drawn twice), nested with shared sides, and an inner
// contour of a letter touching its outline. An operand's region is its even-odd region:
// passes over one edge cancel in pairs whichever contours they belong to, and a place
// where contours touch bounds nothing more than the contours do. Each case is combined
// with another operand by all four pieces of a slice, welded with it and welded with a
// shape far away, and judged exactly against the even-odd regions, at a hundredth of
// everyday size, at everyday size, a hundred thousand wide and ten million from the
// origin, and turned.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PathBooleanEngine.h"
#include "PathTextGeometry.h"
#include "region_judge/Verdict.h"

namespace {

using region_judge::CaseToJudge;
using region_judge::FillRule;
using region_judge::RegionOperation;

struct TouchingCase {
  const char* name;
  const char* a;  // the operand whose contours touch
  const char* b;  // the other operand
};

const TouchingCase kTouchingCases[] = {
    // B: the 24-square minus the 8-square, which shares the corner (0, 0) and runs along
    // the larger one's sides from there; A: a square in the hole and one in the frame.
    {"frame of two squares sharing a corner and two stretches of sides",
     "M 0 0 L 8 0 L 8 8 L 0 8 Z M 0 0 L 24 0 L 24 24 L 0 24 Z",
     "M 0 0 L 4 0 L 4 4 L 0 4 Z M 16 16 L 20 16 L 20 20 L 16 20 Z"},
    {"a square drawn twice", "M 0 0 L 4 0 L 4 4 L 0 4 Z M 0 0 L 4 0 L 4 4 L 0 4 Z", "M 2 2 L 8 2 L 8 8 L 2 8 Z"},
    {"a square drawn twice, the second time backwards from another corner",
     "M 0 0 L 4 0 L 4 4 L 0 4 Z M 4 4 L 4 0 L 0 0 L 0 4 Z", "M 2 2 L 8 2 L 8 8 L 2 8 Z"},
    {"a square drawn three times", "M 0 0 L 4 0 L 4 4 L 0 4 Z M 0 0 L 4 0 L 4 4 L 0 4 Z M 4 4 L 0 4 L 0 0 L 4 0 Z",
     "M 2 2 L 8 2 L 8 8 L 2 8 Z"},
    {"a square drawn twice beside another one",
     "M 0 0 L 4 0 L 4 4 L 0 4 Z M 0 0 L 4 0 L 4 4 L 0 4 Z M 12 0 L 16 0 L 16 4 L 12 4 Z",
     "M 2 2 L 14 2 L 14 8 L 2 8 Z"},
    {"squares touching at a corner", "M 0 0 L 4 0 L 4 4 L 0 4 Z M 4 4 L 8 4 L 8 8 L 4 8 Z",
     "M 2 2 L 6 2 L 6 6 L 2 6 Z"},
    {"squares touching at a corner that the other operand passes through",
     "M 0 0 L 8 0 L 8 8 L 0 8 Z M 8 8 L 16 8 L 16 16 L 8 16 Z", "M 0 16 L 16 0 L 16 4 L 4 16 Z"},
    {"squares touching along part of a side", "M 0 0 L 4 0 L 4 4 L 0 4 Z M 4 2 L 8 2 L 8 6 L 4 6 Z",
     "M 2 1 L 6 1 L 6 5 L 2 5 Z"},
    {"squares sharing a side, drawn the same way round", "M 0 0 L 4 0 L 4 4 L 0 4 Z M 4 0 L 8 0 L 8 4 L 4 4 Z",
     "M 2 2 L 6 2 L 6 8 L 2 8 Z"},
    {"squares sharing a side, drawn opposite ways round", "M 0 0 L 4 0 L 4 4 L 0 4 Z M 4 0 L 4 4 L 8 4 L 8 0 Z",
     "M 2 2 L 6 2 L 6 8 L 2 8 Z"},
    {"a square inside a square sharing part of a side", "M 0 0 L 12 0 L 12 12 L 0 12 Z M 0 4 L 4 4 L 4 8 L 0 8 Z",
     "M 2 2 L 8 2 L 8 10 L 2 10 Z"},
    {"a square inside a square sharing a corner", "M 0 0 L 12 0 L 12 12 L 0 12 Z M 0 0 L 4 0 L 4 4 L 0 4 Z",
     "M 2 2 L 8 2 L 8 10 L 2 10 Z"},
    {"a strip inside a square sharing a whole side", "M 0 0 L 12 0 L 12 12 L 0 12 Z M 0 0 L 4 0 L 4 12 L 0 12 Z",
     "M 2 2 L 8 2 L 8 10 L 2 10 Z"},
    {"a strip inside a square sharing a side, with the other operand across it",
     "M 0 0 L 16 0 L 16 16 L 0 16 Z M 0 4 L 4 4 L 4 8 L 0 8 Z", "M -4 6 L 20 6 L 20 10 L -4 10 Z"},
    {"a letter whose inner contour touches its outline", "M 0 0 L 16 0 L 16 16 L 0 16 Z M 8 0 L 12 8 L 8 12 L 4 8 Z",
     "M 6 -4 L 10 -4 L 10 20 L 6 20 Z"},
    {"a letter whose inner contour touches its outline where the other operand passes",
     "M 0 0 L 16 0 L 16 16 L 0 16 Z M 8 0 L 12 8 L 8 12 L 4 8 Z", "M 8 -4 L 12 -4 L 12 20 L 8 20 Z"},
    {"a letter whose inner contour touches its outline, the other operand slanting through the place",
     "M 0 0 L 16 0 L 16 16 L 0 16 Z M 8 0 L 12 8 L 8 12 L 4 8 Z", "M 8 0 L 20 -12 L 24 -8 L 12 4 Z"},
    {"a letter whose inner contour touches its outline on all four sides",
     "M 0 0 L 16 0 L 16 16 L 0 16 Z M 8 0 L 16 8 L 8 16 L 0 8 Z", "M 4 4 L 12 4 L 12 12 L 4 12 Z"},
    {"a letter whose inner contour touches its outline's corner", "M 0 0 L 16 0 L 16 16 L 0 16 Z M 0 0 L 8 4 L 4 8 Z",
     "M 2 2 L 12 2 L 12 12 L 2 12 Z"},
    {"two holes sharing a side",
     "M 0 0 L 24 0 L 24 16 L 0 16 Z M 4 4 L 12 4 L 12 12 L 4 12 Z M 12 4 L 20 4 L 20 12 L 12 12 Z",
     "M 8 8 L 16 8 L 16 20 L 8 20 Z"},
    {"two holes touching at a corner",
     "M 0 0 L 24 0 L 24 16 L 0 16 Z M 4 4 L 12 4 L 12 8 L 4 8 Z M 12 8 L 20 8 L 20 12 L 12 12 Z",
     "M 8 6 L 16 6 L 16 20 L 8 20 Z"},
    {"a contour touching itself on its own side", "M 0 0 L 16 0 L 12 8 L 8 0 L 4 8 Z",
     "M 8 -4 L 12 -4 L 12 20 L 8 20 Z"},
};

struct TouchPlacement {
  const char* name;
  double scale, angle, offset;
};

// Turned, the places where contours touch lie on the other contour only to within the
// rounding of the turned numbers.
const TouchPlacement kTouchPlacements[] = {{"a hundredth wide", 1e-3, 0, 0},
                                           {"at everyday size", 1, 0, 0},
                                           {"a hundred thousand wide", 5e3, 0, 0},
                                           {"ten million from the origin", 1, 0, 1e7},
                                           {"far out and large", 250, 0, 1e7},
                                           {"turned, a hundredth wide", 1e-3, 0.7, 0},
                                           {"turned", 1, 0.7, 0},
                                           {"turned, far out", 1, 0.7, 1e7}};

// Far from every case's shapes, for the weld with a shape that changes nothing.
const char* const kFarSquare = "M 400 400 L 404 400 L 404 404 L 400 404 Z";

struct Piece {
  const char* name;
  RegionOperation operation;
};

// The accuracy the engine keeps: its texts' numbers (read to about single precision
// after the point, written to a millionth of a contour's extent), and the slivers that
// part an operand's touching places during the operation, of 2^-36 of the coordinates'
// magnitude, which the crossings computed beside them keep.
double StripOf(double extent, double magnitude) { return 1e-7 * extent + std::ldexp(magnitude, -35); }

void ExpectJudgedRight(const std::string& what, std::vector<std::string> operands, RegionOperation operation,
                       const std::string& result, double strip) {
  CaseToJudge judged;
  for (std::string& text : operands) judged.operands.push_back({std::move(text), FillRule::kEvenOdd});
  judged.operation = operation;
  judged.result = result;
  judged.strip = strip;
  const region_judge::Verdict verdict = region_judge::JudgeCase(judged);
  EXPECT_TRUE(verdict.passed) << what << "\n" << verdict.report << "\n" << region_judge::DescribeCase(judged);
}

TEST(TouchingContoursOfOneOperand, AreReadAsTheirEvenOddRegion) {
  for (const TouchPlacement& at : kTouchPlacements) {
    auto place = [&](const char* text) {
      return engine_test::TransformPathText(text, at.scale, at.angle, at.offset, at.offset);
    };
    const double extent = 24 * at.scale, magnitude = at.offset + extent;
    const double strip = StripOf(extent, magnitude);
    for (const TouchingCase& c : kTouchingCases) {
      const std::string a = place(c.a), b = place(c.b), far = place(kFarSquare);
      const std::string where = std::string(c.name) + ", " + at.name;
      const Piece pieces[] = {{"union", RegionOperation::kUnion},
                              {"intersection", RegionOperation::kIntersection},
                              {"difference", RegionOperation::kFirstMinusSecond}};
      for (int operation = 0; operation < 3; ++operation) {
        std::string out;
        PathBooleanEngine().CombinePaths(out, a.c_str(), b.c_str(), operation);
        ExpectJudgedRight(where + ": " + pieces[operation].name, {a, b}, pieces[operation].operation, out, strip);
      }
      std::string reversed;
      PathBooleanEngine().CombinePaths(reversed, b.c_str(), a.c_str(), 2);
      ExpectJudgedRight(where + ": the other difference", {a, b}, RegionOperation::kSecondMinusFirst, reversed, strip);
      std::string alone;
      PathBooleanEngine().CombinePaths(alone, a.c_str(), "", 0);
      ExpectJudgedRight(where + ": alone", {a}, RegionOperation::kUnion, alone, strip);
      std::string welded, weldedApart;
      PathBooleanEngine().WeldPaths(welded, {a, b});
      ExpectJudgedRight(where + ": welded", {a, b}, RegionOperation::kUnion, welded, strip);
      PathBooleanEngine().WeldPaths(weldedApart, {a, far});
      ExpectJudgedRight(where + ": welded with a shape apart", {a, far}, RegionOperation::kUnion, weldedApart, strip);
    }
  }
}

}  // namespace
