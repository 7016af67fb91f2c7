// Splitting a contour at several parameters: labelling of the pieces, cuts on shortened
// curves, and pieces that put back together give the contour again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "ContourTestSupport.h"

namespace bvx {
namespace {

using Segment = Contour::SplitSegment;

// The vector is taken by value so that calls can pass a braced list. It lives until the call
// returns, which keeps the span valid during the split.
std::vector<Segment> splitAt(const Contour& contour, std::vector<double> parameters) {
  return contour.split(std::span<const double>(parameters));
}

// The pieces' components in order, from the first piece's start.
Contour joined(const std::vector<Segment>& pieces) {
  // There must be at least one piece. The starts of later pieces are ignored, so a gap between
  // pieces does not show here; tests that care compare the ends themselves.
  Contour result(pieces.front().segment.start, {});
  for (const Segment& piece : pieces) {
    result.components.insert(result.components.end(), piece.segment.components.begin(),
                             piece.segment.components.end());
  }
  return result;
}

TEST(ContourSplitTest, NoUsableParameterGivesTheWholeContour) {
  const Contour contour = contour_test::square();
  // Only parameters strictly between 0 and 1 cut. The ends, values outside and NaN are skipped
  // without an error.
  for (const std::vector<double>& parameters :
       {std::vector<double>{}, std::vector<double>{0, 1, -0.5, 1.5, std::nan("")}}) {
    const std::vector<Segment> pieces = splitAt(contour, parameters);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].segment, contour);
    // An index is absent where a piece is bounded by the contour's own end and not by a cut.
    EXPECT_FALSE(pieces[0].startIndex.has_value());
    EXPECT_FALSE(pieces[0].endIndex.has_value());
  }
  // A contour without curves has nothing to cut.
  const std::vector<Segment> pieces = splitAt(Contour(Point(1, 1), {}), {0.5});
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].segment, Contour(Point(1, 1), {}));
}

TEST(ContourSplitTest, LaterCutsLandOnTheShortenedCurve) {
  const Curve cubic(Point(0, 0), Point(1, 3), Point(3, 3), Point(4, 0));
  // The indices name places in the list as given, not in sorted order: 0.75 is 0 and 0.25 is 1, so
  // the first piece ends at cut 1.
  const std::vector<Segment> pieces = splitAt(Contour(cubic), {0.75, 0.25});
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].startIndex, std::nullopt);
  EXPECT_EQ(pieces[0].endIndex, 1);
  EXPECT_EQ(pieces[1].startIndex, 1);
  EXPECT_EQ(pieces[1].endIndex, 0);
  EXPECT_EQ(pieces[2].startIndex, 0);
  EXPECT_EQ(pieces[2].endIndex, std::nullopt);

  // The results are compared exactly, so the cuts are repeated in the same order, last one first.
  // Once the curve ends at 0.75, the cut at 0.25 sits at 0.25 / 0.75 of what is left.
  const auto [head, tail] = cubic.split(0.75);
  const auto [first, middle] = head.split(0.25 / 0.75);
  EXPECT_EQ(pieces[0].segment, Contour(first));
  EXPECT_EQ(pieces[1].segment, Contour(first.p1, {Contour::Component(middle)}));
  EXPECT_EQ(pieces[2].segment, Contour(middle.p1, {Contour::Component(tail)}));
}

TEST(ContourSplitTest, JunctionsAndRepeatedParameters) {
  const Contour two =
      Contour::fromPolyLinearPoints(Point(0, 0), std::vector<Point>{{4, 0}, {4, 4}});
  // 0.5 of two curves is their junction: each piece gets an untouched component, with no
  // zero-length curve between them.
  const std::vector<Segment> atJunction = splitAt(two, {0.5});
  ASSERT_EQ(atJunction.size(), 2u);
  EXPECT_EQ(atJunction[0].segment, Contour(Point(0, 0), {two.components[0]}));
  EXPECT_EQ(atJunction[1].segment, Contour(Point(4, 0), {two.components[1]}));

  // 0.25 is the middle of the first line, (2, 0). Cutting there twice leaves an empty piece
  // between the cuts, and equal parameters keep their given order, so it runs from index 0 to
  // index 1.
  const std::vector<Segment> repeated = splitAt(two, {0.25, 0.25});
  ASSERT_EQ(repeated.size(), 3u);
  EXPECT_TRUE(repeated[1].segment.components.empty());
  EXPECT_EQ(repeated[1].segment.start, Point(2, 0));
  EXPECT_EQ(repeated[1].startIndex, 0);
  EXPECT_EQ(repeated[1].endIndex, 1);
  EXPECT_EQ(joined(repeated),
            Contour(Point(0, 0), {Contour::Component(Point(2, 0)), Contour::Component(Point(4, 0)),
                                  two.components[1]}));
}

// Cutting only at curve junctions must give back the very same components; cutting
// anywhere must give pieces that chain exactly and trace the same curves.
TEST(ContourSplitTest, PiecesPutBackTogetherGiveTheContour) {
  std::mt19937_64 random(0x5eed3);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 150; ++round) {
    const int curveCount = 1 + round % 12;
    const Contour contour = contour_test::randomContour(random, curveCount, 10);

    std::vector<double> junctions;
    for (int k = 1; k < curveCount; ++k) {
      // k / curveCount is the junction between curves k - 1 and k.
      if (unit(random) < 0.5) junctions.push_back(static_cast<double>(k) / curveCount);
    }
    // The parameters need not arrive sorted.
    std::shuffle(junctions.begin(), junctions.end(), random);
    const std::vector<Segment> atJunctions = splitAt(contour, junctions);
    ASSERT_EQ(atJunctions.size(), junctions.size() + 1);
    ASSERT_EQ(joined(atJunctions), contour) << "round " << round;

    // Zero to five cuts, so the uncut contour is covered as well.
    std::vector<double> anywhere(static_cast<std::size_t>(round % 6));
    for (double& t : anywhere) t = unit(random);
    const std::vector<Segment> pieces = splitAt(contour, anywhere);
    ASSERT_EQ(pieces.size(), anywhere.size() + 1);
    EXPECT_EQ(pieces.front().segment.start, contour.start);
    EXPECT_EQ(pieces.back().segment.end(), contour.end());
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
      ASSERT_EQ(pieces[k].segment.end(), pieces[k + 1].segment.start) << "round " << round;
      ASSERT_EQ(pieces[k].endIndex, pieces[k + 1].startIndex);
      // Every piece but the last ends at a cut, so the index is present here. It points into the
      // unsorted list.
      const int index = *pieces[k].endIndex;
      ASSERT_TRUE(pieces[k].segment.end().isApproximatelyEqual(
          contour.value(anywhere[static_cast<std::size_t>(index)]), 1e-9))
          << "round " << round;
    }
    // Each piece curve is its original curve on a sub-range that the cuts bound.
    std::vector<double> cuts = anywhere;
    std::sort(cuts.begin(), cuts.end());
    const Contour whole = joined(pieces);
    int wholeIndex = 0;
    for (int i = 0; i < curveCount; ++i) {
      // Local parameters where curve i is cut, between its ends 0 and 1. With three curves t = 0.5
      // gives 1.5, which is curve 1 at 0.5, so its bounds are 0, 0.5 and 1 and it must appear as
      // two pieces.
      std::vector<double> bounds{0};
      for (double t : cuts) {
        if (contour.curveParameterization(t).curveIndex == i) bounds.push_back(t * curveCount - i);
      }
      bounds.push_back(1);
      const Curve original = contour.curve(i);
      for (std::size_t r = 0; r + 1 < bounds.size(); ++r) {
        ASSERT_LT(wholeIndex, whole.curveCount()) << "round " << round;
        const Curve piece = whole.curve(wholeIndex++);
        for (double s : {0.1, 0.5, 0.9}) {
          // Maps the piece's own parameter onto the original curve: between bounds 0.5 and 1, s =
          // 0.1 is t = 0.55.
          const double t = bounds[r] + s * (bounds[r + 1] - bounds[r]);
          ASSERT_TRUE(piece.value(s).isApproximatelyEqual(original.value(t), 1e-9))
              << "round " << round << " curve " << i;
        }
      }
    }
    // Nothing may be left over: the pieces hold exactly as many curves as the cuts account for.
    ASSERT_EQ(wholeIndex, whole.curveCount()) << "round " << round;
  }
}

// The cuts made one after another on a copy of what is left, from the last parameter to
// the first: the plain form of the cut, which the contour's own split must match exactly
// however many parameters it is given.
std::vector<Segment> cutOneAtATime(const Contour& contour, const std::vector<double>& parameters) {
  std::vector<int> kept;
  for (std::size_t k = 0; k < parameters.size(); ++k) {
    // NaN fails both comparisons and is dropped with the rest.
    if (parameters[k] > 0 && parameters[k] < 1) kept.push_back(static_cast<int>(k));
  }
  // Stable, so that equal parameters stay in the order given; the labels of the empty piece
  // between them depend on it.
  std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) {
    return parameters[static_cast<std::size_t>(a)] < parameters[static_cast<std::size_t>(b)];
  });
  // The original count. Parameters refer to the whole contour even as the remainder loses curves.
  const auto n = static_cast<std::int64_t>(contour.components.size());
  Contour remainder = contour;
  // Where, on its original curve, the last curve of the remainder now ends; 1 while that curve is
  // whole.
  double shortenedTo = 1;
  std::vector<Segment> pieces;
  for (auto k = kept.rbegin(); k != kept.rend(); ++k) {
    const double s = static_cast<double>(n) * parameters[static_cast<std::size_t>(*k)];
    const std::int64_t d = std::max<std::int64_t>(0, std::min(static_cast<std::int64_t>(s), n - 1));
    const double u = s - static_cast<double>(d);
    const auto e = static_cast<std::int64_t>(remainder.components.size());
    CurvePosition cut;
    // An earlier cut at the very start of curve d has removed it from the remainder. With two
    // curves cut twice at 0.5, the first cut leaves one curve, and the second has d = 1, e = 1 and
    // lands on the end of curve 0.
    if (d >= e) {
      cut = {static_cast<int>(e - 1), 1};
    } else if (d == e - 1) {
      // The last curve may already be shortened, so the parameter is rescaled: after a cut at
      // 0.75, 0.25 becomes a third.
      cut = {static_cast<int>(d), u / shortenedTo};
    } else {
      cut = {static_cast<int>(d), u};
    }
    Contour::SplitResult parts = remainder.split(cut);
    // Going backwards, the piece stored before this one follows it on the contour, so this piece
    // ends where that one starts.
    const std::optional<int> endIndex = pieces.empty() ? std::nullopt : pieces.back().startIndex;
    pieces.push_back({std::move(parts.b), *k, endIndex});
    remainder = std::move(parts.a);
    // If curve d is still there, it now ends at u. If the cut fell on its start it is gone, and
    // the last curve is a whole one again.
    shortenedTo = d < static_cast<std::int64_t>(remainder.components.size()) ? u : 1;
  }
  const std::optional<int> endIndex = pieces.empty() ? std::nullopt : pieces.back().startIndex;
  // What remains after the earliest cut is the first piece, so it has no start index. With no cuts
  // it is the whole contour.
  pieces.push_back({std::move(remainder), std::nullopt, endIndex});
  std::reverse(pieces.begin(), pieces.end());
  return pieces;
}

TEST(ContourSplitTest, ManyCutsMatchCuttingOneAtATime) {
  std::mt19937_64 random(0x5eed5);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 40; ++round) {
    const int curveCount = 1 + round % 9;
    const Contour contour = contour_test::randomContour(random, curveCount, 10);
    // Many cuts, several on one curve, some repeated, some at junctions or out of range.
    std::vector<double> parameters;
    // Between 3 and 31 random cuts on at most nine curves, so that several share a curve.
    for (int k = 0; k < 3 + 7 * (round % 5); ++k) parameters.push_back(unit(random));
    parameters.push_back(parameters.front());
    // A junction, or 0 when the remainder is 0, which is then ignored like the two ends added
    // below.
    parameters.push_back(static_cast<double>(round % curveCount) / curveCount);
    parameters.push_back(0);
    parameters.push_back(1);
    std::shuffle(parameters.begin(), parameters.end(), random);
    const std::vector<Segment> pieces = splitAt(contour, parameters);
    const std::vector<Segment> expected = cutOneAtATime(contour, parameters);
    ASSERT_EQ(pieces.size(), expected.size()) << "round " << round;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      // Exact equality, not a tolerance: both ways must round alike, down to the last bit of each
      // point.
      EXPECT_EQ(pieces[k].segment, expected[k].segment) << "round " << round << " piece " << k;
      EXPECT_EQ(pieces[k].startIndex, expected[k].startIndex);
      EXPECT_EQ(pieces[k].endIndex, expected[k].endIndex);
    }
  }
}

}  // namespace
}  // namespace bvx
