// The vector fills on known outlines: exact texts where the settings leave nothing to
// chance, containment in the outline where they do, and the failure rules.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "ShapeTexts.h"
#include "fills/ParticleFill.h"
#include "fills/VectorFill.h"
#include "util/CommonError.h"

namespace {

using NativePathOperation::PBMatVectorFillData;
using pathops::fills::CreateVectorFill;

using pathops_unit_test::kSquare;
// A square with a square hole from 30 to 70.
const std::string kRing = "M 0 0 L 100 0 L 100 100 L 0 100 Z M 30 30 L 30 70 L 70 70 L 70 30 Z";
// A U: the notch from x 30 to 70 reaches down from the top to y 30.
const std::string kConcave = "M 0 0 L 100 0 L 100 100 L 70 100 L 70 30 L 30 30 L 30 100 L 0 100 Z";
// A square of two path units centred on the origin. One path unit is 100 fill units, so at scale 1
// a particle reaches 100 fill units to each side of its position.
const std::string kParticle = "M -1 -1 L 1 -1 L 1 1 L -1 1 Z";

// The waves and particle fills need settings of their own: without a sine wave type the first
// fails, and without a particle path the second gives an empty text. Both cases have tests below
// that undo what is set here.
PBMatVectorFillData Settings(NativePathOperation::PBVectorFillType type, double density = 100) {
  PBMatVectorFillData settings;
  settings.set_fill_type(type);
  settings.set_tool_width(1);
  settings.set_density(density);
  if (type == NativePathOperation::WAVES_VFT) {
    settings.set_wave_type(NativePathOperation::SINE_VFWT);
    settings.set_wave_amplitude(2);
  }
  if (type == NativePathOperation::PARTICLE_VFT) settings.set_particle_fill_path(kParticle);
  return settings;
}

// The defaults, status 0 and an empty message, stand for a fill that did not fail.
struct FillFailure {
  int status = 0;
  std::string message;
};

// Fills report failure by throwing a pointer to a CommonError. The catch takes ownership of it, so
// the error is deleted once status and message are copied out. An exception of another type passes
// through and fails the calling test.
FillFailure FailureOf(const std::string& path, const PBMatVectorFillData& settings) {
  try {
    CreateVectorFill(path, settings);
  } catch (CommonError* raw) {
    const std::unique_ptr<CommonError> error(raw);
    return {error->status, error->message};
  }
  return {};
}

// The numbers of a fill text as (x, y) pairs, in order; "M" separates nothing here.
std::vector<std::pair<double, double>> Points(const std::string& text) {
  std::vector<std::pair<double, double>> points;
  std::istringstream in(text);
  std::string token;
  std::vector<double> numbers;
  while (in >> token) {
    if (token == "M") continue;
    // std::stod throws on a token that doesn't start with a number, so a command letter other than
    // M in a fill text fails the test instead of being skipped.
    numbers.push_back(std::stod(token));
  }
  for (size_t i = 0; i + 1 < numbers.size(); i += 2) points.emplace_back(numbers[i], numbers[i + 1]);
  return points;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(VectorFills, UnknownFillTypeIsAnInvalidParameter) {
  // Status 10 belongs to the choice of the fill. A known fill that fails by itself gives status 4
  // and its own "Unknown error" message, as the tests further down expect.
  for (const int type : {0, 6, -1}) {
    PBMatVectorFillData settings = Settings(NativePathOperation::LINES_VFT);
    settings.set_fill_type(static_cast<NativePathOperation::PBVectorFillType>(type));
    const FillFailure failure = FailureOf(kSquare, settings);
    EXPECT_EQ(failure.status, 10) << type;
    EXPECT_EQ(failure.message, "VectorFill: Unknown or unimplemented fill type");
  }
}

// A tool width of 1 counts as 283.5 fill units, and full density takes three quarters of it:
// 212.625. Positions are truncated relative to the centre at 5000: k = 4 gives -4574.75, cut to
// -4574, which is 426 or 4.26 in the text; k = 5 gives -4362.125, so 638 or 6.38. This is why the
// steps alternate between 2.12 and 2.13.
TEST(VectorFills, LineFillSquareZigzagsAtFullDensity) {
  // Lines at y = -5425.25 + k × 212.625 (centred, truncated) cut 212.625 inside the
  // square; neighbouring pieces joined, every other one drawn toward -x.
  const std::string text = CreateVectorFill(kSquare, Settings(NativePathOperation::LINES_VFT));
  EXPECT_EQ(text,
            "M 97.87 4.26 2.13 4.26 2.13 6.38 97.87 6.38 97.87 8.51 2.13 8.51 2.13 10.64 97.87 10.64 97.87 12.76 "
            "2.13 12.76 2.13 14.89 97.87 14.89 97.87 17.01 2.13 17.01 2.13 19.14 97.87 19.14 97.87 21.27 2.13 "
            "21.27 2.13 23.39 97.87 23.39 97.87 25.52 2.13 25.52 2.13 27.65 97.87 27.65 97.87 29.77 2.13 29.77 "
            "2.13 31.9 97.87 31.9 97.87 34.02 2.13 34.02 2.13 36.15 97.87 36.15 97.87 38.28 2.13 38.28 2.13 40.4 "
            "97.87 40.4 97.87 42.53 2.13 42.53 2.13 44.66 97.87 44.66 97.87 46.78 2.13 46.78 2.13 48.91 97.87 "
            "48.91 97.87 51.03 2.13 51.03 2.13 53.15 97.87 53.15 97.87 55.28 2.13 55.28 2.13 57.4 97.87 57.4 "
            "97.87 59.53 2.13 59.53 2.13 61.66 97.87 61.66 97.87 63.78 2.13 63.78 2.13 65.91 97.87 65.91 97.87 "
            "68.04 2.13 68.04 2.13 70.16 97.87 70.16 97.87 72.29 2.13 72.29 2.13 74.41 97.87 74.41 97.87 76.54 "
            "2.13 76.54 2.13 78.67 97.87 78.67 97.87 80.79 2.13 80.79 2.13 82.92 97.87 82.92 97.87 85.05 2.13 "
            "85.05 2.13 87.17 97.87 87.17 97.87 89.3 2.13 89.3 2.13 91.42 97.87 91.42 97.87 93.55 2.13 93.55 "
            "2.13 95.68 97.87 95.68 97.87 97.8 2.13 97.8 ");
}

TEST(VectorFills, LineFillSquareKeepsSegmentsApartAtHalfDensity) {
  // Half density doubles the 283.5 to 567, so 17 lines fit, from 5.67 to 96.39. The inset of the
  // line ends does not follow the density: x still runs from 2.13 to 97.87.
  const std::string text = CreateVectorFill(kSquare, Settings(NativePathOperation::LINES_VFT, 50));
  // Spacing 567 without the full-density factor; the zigzag order stays.
  EXPECT_EQ(text,
            "M 2.13 5.67 97.87 5.67 M 97.87 11.34 2.13 11.34 M 2.13 17.01 97.87 17.01 M 97.87 22.68 2.13 22.68 M "
            "2.13 28.35 97.87 28.35 M 97.87 34.02 2.13 34.02 M 2.13 39.69 97.87 39.69 M 97.87 45.36 2.13 45.36 M "
            "2.13 51.03 97.87 51.03 M 97.87 56.7 2.13 56.7 M 2.13 62.37 97.87 62.37 M 97.87 68.04 2.13 68.04 M "
            "2.13 73.71 97.87 73.71 M 97.87 79.38 2.13 79.38 M 2.13 85.05 97.87 85.05 M 97.87 90.72 2.13 90.72 M "
            "2.13 96.39 97.87 96.39 ");
}

TEST(VectorFills, LineFillAtNinetyDegreesDrawsVerticalLines) {
  PBMatVectorFillData settings = Settings(NativePathOperation::LINES_VFT, 50);
  settings.set_line_angle(90);
  const auto points = Points(CreateVectorFill(kSquare, settings));
  ASSERT_FALSE(points.empty());
  // Each segment adds two points, so points i and i + 1 with an even i are the ends of one line.
  // The tolerance allows for one hundredth, the last decimal the texts carry, lost to rounding
  // after the turn.
  for (size_t i = 0; i + 1 < points.size(); i += 2) EXPECT_NEAR(points[i].first, points[i + 1].first, 0.011);
}

TEST(VectorFills, ConcentricSquareChainsAllRingsAtFullDensity) {
  // 23 rings 212.625 apart (5000 / 212.625 = 23.5), each closed and joined to the
  // nearest corner of the next, about 301 away, below the limit of 850: one path.
  const std::string text = CreateVectorFill(kSquare, Settings(NativePathOperation::CONCENTRIC_VFT));
  EXPECT_EQ(Count(text, "M"), 1u);
  const auto points = Points(text);
  // Four corners and the repeated first one make five points a ring. The assertion must stop the
  // test on another count, because the loop below indexes up to ring * 5 + 4.
  ASSERT_EQ(points.size(), 23u * 5u);
  for (size_t ring = 0; ring < 23; ++ring) {
    // Offsetting rounds half away from zero on both sides.
    const double low = std::round((ring + 1) * 212.625) / 100;
    // The two sides are rounded separately and need not mirror each other. For the fourth ring the
    // distance is 850.5: low becomes 851 or 8.51, while 9149.5 becomes 9150 or 91.5.
    const double high = std::round(10000 - (ring + 1) * 212.625) / 100;
    EXPECT_EQ(points[ring * 5], points[ring * 5 + 4]) << ring;
    EXPECT_EQ(points[ring * 5 + 2], std::make_pair(low, low)) << ring;
    EXPECT_EQ(points[ring * 5], std::make_pair(high, high)) << ring;
  }
}

TEST(VectorFills, ConcentricSquareAtHalfDensityWritesEachRingClosed) {
  // The eighth ring lies 8 × 567 = 4536 inside, giving 45.36 and 54.64. A ninth would lie 5103
  // inside, past the centre at 5000, so the fill ends there.
  const std::string text = CreateVectorFill(kSquare, Settings(NativePathOperation::CONCENTRIC_VFT, 50));
  // Spacing 567: 8 rings, each closed on its own, from the outside in.
  EXPECT_EQ(text,
            "M 94.33 94.33 5.67 94.33 5.67 5.67 94.33 5.67 94.33 94.33 M 88.66 88.66 11.34 88.66 11.34 11.34 "
            "88.66 11.34 88.66 88.66 M 82.99 82.99 17.01 82.99 17.01 17.01 82.99 17.01 82.99 82.99 M 77.32 77.32 "
            "22.68 77.32 22.68 22.68 77.32 22.68 77.32 77.32 M 71.65 71.65 28.35 71.65 28.35 28.35 71.65 28.35 "
            "71.65 71.65 M 65.98 65.98 34.02 65.98 34.02 34.02 65.98 34.02 65.98 65.98 M 60.31 60.31 39.69 60.31 "
            "39.69 39.69 60.31 39.69 60.31 60.31 M 54.64 54.64 45.36 54.64 45.36 45.36 54.64 45.36 54.64 54.64 ");
}

TEST(VectorFills, ConcentricOffsetMovesRingsInward) {
  PBMatVectorFillData settings = Settings(NativePathOperation::CONCENTRIC_VFT, 50);
  // The sum is 708.75, which rounds to 709 on the low side (7.09), while 10000 - 708.75 rounds to
  // 9291 (92.91). The offset is measured in tool widths, not in spacings.
  settings.set_offset(0.5);
  // Ring 1 lies W × 0.5 + spacing = 141.75 + 567 fill units inside the square.
  EXPECT_EQ(CreateVectorFill(kSquare, settings).substr(0, 40), "M 92.91 92.91 7.09 92.91 7.09 7.09 92.91");
}

TEST(VectorFills, ConcentricFillOfANarrowOutlineIsEmpty) {
  // 400 fill units high, less than twice the spacing of 212.625.
  EXPECT_EQ(CreateVectorFill("M 0 0 L 100 0 L 100 4 L 0 4 Z", Settings(NativePathOperation::CONCENTRIC_VFT)), "");
}

TEST(VectorFills, ParticleGridCoversTheBoundsWidenedByTwoSpacings) {
  PBMatVectorFillData settings = Settings(NativePathOperation::PARTICLE_VFT);
  const pathops::fills::ParticleFill fill(kSquare, settings);
  const auto positions = fill.PlaceParticles(_RECTDOUBLE(_POINTDOUBLE{0, 0}, _POINTDOUBLE{10000, 10000}));
  // Each position is the truncated previous one plus 283.5, so the lost halves add up: 283 + 283.5
  // = 566.5 becomes 566, and from 0 on the steps are 283 wide. Truncation goes towards zero, which
  // turns -283.5 into -283. The grid starts two spacings before the bounds, at -567, and may go up
  // to 10567.
  std::vector<int> steps{-567, -283, 0, 283, 566, 849};
  while (steps.back() + 283.5 <= 10567) steps.push_back(static_cast<int>(steps.back() + 283.5));
  EXPECT_EQ(steps.back(), 10471);
  ASSERT_EQ(positions.size(), steps.size() * steps.size());
  // Positions run along x first, then row by row in y. Z numbers the particles in that order.
  for (size_t i = 0; i < positions.size(); ++i) {
    EXPECT_EQ(positions[i].X, steps[i % steps.size()]) << i;
    EXPECT_EQ(positions[i].Y, steps[i / steps.size()]) << i;
    EXPECT_EQ(positions[i].Z, static_cast<int>(i));
  }
}

TEST(VectorFills, ParticlePhaseShiftsEveryOtherRowByHalfASpacing) {
  PBMatVectorFillData settings = Settings(NativePathOperation::PARTICLE_VFT);
  settings.set_particle_phase(50);
  const pathops::fills::ParticleFill fill(kSquare, settings);
  const auto positions = fill.PlaceParticles(_RECTDOUBLE(_POINTDOUBLE{0, 0}, _POINTDOUBLE{10000, 10000}));
  std::vector<int> rowStarts;
  for (size_t i = 0; i < positions.size(); ++i) {
    if (i == 0 || positions[i].Y != positions[i - 1].Y) rowStarts.push_back(positions[i].X);
  }
  // The shift applies to the second row and is gone again in the third. The assertion guards the
  // three indexes below.
  ASSERT_GE(rowStarts.size(), 3u);
  EXPECT_EQ(rowStarts[0], -567);
  EXPECT_EQ(rowStarts[1], -425);  // trunc(141.75 - 567)
  EXPECT_EQ(rowStarts[2], -567);
}

TEST(VectorFills, ParticleScalesAreNormalised) {
  // A negative scale divides and 0 means the original size: -2 halves the reach of 100 to 50, 0
  // keeps 100, and 2 doubles it to 200. Equal minimum and maximum leave nothing to chance. The Z
  // of the position must reach every point of the path made from it.
  for (const auto& [scale, corner] : std::vector<std::pair<double, int>>{{-2, 50}, {0, 100}, {2, 200}}) {
    PBMatVectorFillData settings = Settings(NativePathOperation::PARTICLE_VFT);
    settings.set_particle_min_scale(scale);
    settings.set_particle_max_scale(scale);
    const pathops::fills::ParticleFill fill(kSquare, settings);
    const auto paths = fill.CreateParticlePaths({pathops::fills::IntPoint(1000, 2000, 7)});
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0][0], pathops::fills::IntPoint(1000 - corner, 2000 - corner)) << scale;
    EXPECT_EQ(paths[0][2], pathops::fills::IntPoint(1000 + corner, 2000 + corner)) << scale;
    for (const auto& p : paths[0]) EXPECT_EQ(p.Z, 7);
  }
}

TEST(VectorFills, ParticleFillOfTheSquareIsFullyDetermined) {
  // Particles placed at 0 span -100 to 100, wholly outside the inset, so they leave no text. The
  // second piece is the particle at x 566, spanning 466 to 666; it loses only its lower edge, and
  // the cut itself is not drawn.
  const std::string text = CreateVectorFill(kSquare, Settings(NativePathOperation::PARTICLE_VFT));
  // The particle at (283, 283) spans 183 to 383 and is cut at the inset of 212.625.
  EXPECT_EQ(text.substr(0, 74), "M 3.83 2.13 3.83 3.83 2.13 3.83 M 6.66 2.13 6.66 3.83 4.66 3.83 4.66 2.13 ");
  // With no random spacing, rotation or scale range set, a second run must repeat the text
  // exactly.
  EXPECT_EQ(text, CreateVectorFill(kSquare, Settings(NativePathOperation::PARTICLE_VFT)));
}

TEST(VectorFills, EmptyParticleGivesNoFill) {
  PBMatVectorFillData settings = Settings(NativePathOperation::PARTICLE_VFT);
  settings.clear_particle_fill_path();
  EXPECT_EQ(CreateVectorFill(kSquare, settings), "");
}

TEST(VectorFills, PatternFillCutsTheShiftedCopiesToTheOutline) {
  // The copies 36 and 72 units to the right overlap the square; the rest lie beyond it.
  EXPECT_EQ(CreateVectorFill(kSquare, Settings(NativePathOperation::PATTERN_VFT)),
            "M 0 100 0 0 M 36 100 36 0 M 72 100 72 0 M 0 0 100 0 100 100 M 72 0 100 0 M 36 0 100 0 ");
  // Every copy of a 10-unit triangle lies beyond it: only its own edges remain.
  EXPECT_EQ(CreateVectorFill("M 0 0 L 10 0 L 10 10 Z", Settings(NativePathOperation::PATTERN_VFT)),
            "M 10 10 0 0 M 0 0 10 0 ");
}

TEST(VectorFills, PatternFillWithoutOutlineTextFails) {
  // Its test lines reach 864 path units, beyond the range, with no outline to cut them.
  const FillFailure failure = FailureOf("", Settings(NativePathOperation::PATTERN_VFT));
  EXPECT_EQ(failure.status, 4);
  EXPECT_EQ(failure.message, "PatternFill: Unknown error");
}

TEST(VectorFills, PatternFillOfAPointlessFirstPieceClipsTheOutlineItself) {
  // Only the blank put before the outline differs from the square of the earlier test, yet the
  // copies at 36 and 72 are gone and just the outline's own edges remain.
  EXPECT_EQ(CreateVectorFill(" " + kSquare, Settings(NativePathOperation::PATTERN_VFT)),
            "M 0 100 0 0 M 0 0 100 0 100 100 ");
}

TEST(VectorFills, WaveAmplitudeZeroGivesStraightWaves) {
  PBMatVectorFillData settings = Settings(NativePathOperation::WAVES_VFT, 50);
  settings.set_wave_amplitude(0);
  const std::string text = CreateVectorFill(kSquare, settings);
  size_t start = 0;
  ASSERT_FALSE(text.empty());
  // Each round takes the text from one M up to the next, or to the end for the last wave, so
  // heights are compared within a wave and not between waves. Stepping start past the current M
  // lets the search move on.
  while ((start = text.find('M', start)) != std::string::npos) {
    const size_t end = text.find('M', start + 1);
    const auto points = Points(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    for (const auto& p : points) EXPECT_EQ(p.second, points.front().second);
    start = start + 1;
  }
}

TEST(VectorFills, OnlySineWavesExist) {
  for (const auto type :
       {NativePathOperation::SQUARE_VFWT, NativePathOperation::TRIANGLE_VFWT, NativePathOperation::NONE_VFWT}) {
    // NONE is among the refused types, so a waves fill whose wave type was never chosen fails too
    // instead of falling back to sine.
    PBMatVectorFillData settings = Settings(NativePathOperation::WAVES_VFT);
    settings.set_wave_type(type);
    const FillFailure failure = FailureOf(kSquare, settings);
    EXPECT_EQ(failure.status, 4);
    EXPECT_EQ(failure.message, "WaveFill: Unknown error");
  }
}

struct FillCase {
  NativePathOperation::PBVectorFillType type;
  const char* failureMessage;
};

// The tests below loop over this table, so a fill missing from it gets no check of containment,
// range or spacing.
const FillCase kEveryFill[] = {
    {NativePathOperation::LINES_VFT, "LineFill: Unknown error"},
    {NativePathOperation::CONCENTRIC_VFT, "ConcentricFill: Unknown error"},
    {NativePathOperation::PARTICLE_VFT, "ParticleFill: Unknown error"},
    {NativePathOperation::PATTERN_VFT, "PatternFill: Unknown error"},
    {NativePathOperation::WAVES_VFT, "WaveFill: Unknown error"},
};

TEST(VectorFills, EveryFillStaysInsideSquareRingAndConcaveOutlines) {
  // The ring's hole and the U's notch, less the last hundredth where a cut lies on
  // the edge.
  struct Outline {
    std::string path;
    // The comparisons with these bounds are strict, so the plain square's four zeros describe a
    // hole that no point can lie in. The notch of the U is open at the top, hence its 100.
    double holeX0, holeY0, holeX1, holeY1;
  };
  const Outline outlines[] = {
      {kSquare, 0, 0, 0, 0}, {kRing, 30.01, 30.01, 69.99, 69.99}, {kConcave, 30.01, 30.01, 69.99, 100}};
  for (const FillCase& fill : kEveryFill) {
    for (const Outline& outline : outlines) {
      PBMatVectorFillData settings = Settings(fill.type, 50);
      // These settings bring chance into the particle fill, so its exact text can't be expected,
      // only that its points stay within the outline. The other fills are checked by the same two
      // rules.
      settings.set_particle_max_random_spacing(0.4);
      settings.set_particle_random_rotation(1);
      settings.set_particle_min_scale(1);
      settings.set_particle_max_scale(2);
      const std::string text = CreateVectorFill(outline.path, settings);
      const auto points = Points(text);
      EXPECT_FALSE(points.empty()) << fill.failureMessage << " " << outline.path;
      for (const auto& [x, y] : points) {
        EXPECT_TRUE(x >= 0 && x <= 100 && y >= 0 && y <= 100) << fill.failureMessage << " " << x << "," << y;
        const bool inHole = x > outline.holeX0 && x < outline.holeX1 && y > outline.holeY0 && y < outline.holeY1;
        EXPECT_FALSE(inHole) << fill.failureMessage << " " << outline.path << " " << x << "," << y;
      }
    }
  }
}

TEST(VectorFills, OutlinesBeyondTheCoordinateRangeFailEveryFill) {
  for (const FillCase& fill : kEveryFill) {
    // 400 path units are 40000 fill units. Being only 10 units high does not help the outline: one
    // coordinate out of range is enough.
    const FillFailure failure = FailureOf("M 0 0 L 400 0 L 400 10 Z", Settings(fill.type));
    EXPECT_EQ(failure.status, 4) << fill.failureMessage;
    EXPECT_EQ(failure.message, fill.failureMessage);
  }
}

TEST(VectorFills, SpacingThatCannotAdvanceFailsInsteadOfHanging) {
  for (const FillCase& fill : kEveryFill) {
    if (fill.type == NativePathOperation::PATTERN_VFT) continue;  // the pattern has no spacing
    // A width of 0.001 is positive but still too small: it makes a particle spacing of 0.2835, and
    // 283 + 0.2835 truncates back to 283, so a loop over positions would never reach its end.
    for (const double toolWidth : {0.0, -1.0, 0.001}) {
      PBMatVectorFillData settings = Settings(fill.type);
      settings.set_tool_width(toolWidth);
      const FillFailure failure = FailureOf(kSquare, settings);
      EXPECT_EQ(failure.status, 4) << fill.failureMessage << " " << toolWidth;
      EXPECT_EQ(failure.message, fill.failureMessage);
    }
    PBMatVectorFillData settings = Settings(fill.type);
    // Density is the other input of the spacing, so 0 must fail in the same way even with an
    // ordinary tool width.
    settings.set_density(0);
    EXPECT_EQ(FailureOf(kSquare, settings).message, fill.failureMessage);
  }
}

}  // namespace
