// The engine's records, vertex chain operations and segment geometry primitives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ChainDescription.h"
#include "ExactPredicates.h"
#include "PathEngineForTests.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace {

class ChainTest : public ::testing::Test {
 protected:
  void SetUp() override { mEngine.ResetTables(); }
  void TearDown() override {
    for (ClipVertex* chain : mOwned) mEngine.FreePath(chain);
  }
  // A closed contour through the points, the first point repeated at the end.
  ClipVertex* Contour(const std::vector<std::pair<double, double>>& points, bool repeatFirst = true) {
    ClipVertex* first = nullptr;
    ClipVertex* last = nullptr;
    auto add = [&](double x, double y) {
      last = mEngine.NewVertex(nullptr, last, nullptr, nullptr, VertexLabel::kPlain, x, y, 0, 0, VertexSide::kInside, 0,
                               -1, first != nullptr ? static_cast<int32_t>(first->contourNumber) : 0);
      if (first == nullptr) first = last;
    };
    for (const auto& [x, y] : points) add(x, y);
    if (repeatFirst) add(points[0].first, points[0].second);
    return first;
  }
  static std::string Positions(const ClipVertex* first) {
    std::string s;
    for (const ClipVertex* v = first; v != nullptr; v = v->next)
      s += "(" + std::to_string(static_cast<int>(v->x)) + "," + std::to_string(static_cast<int>(v->y)) + ")";
    return s;
  }
  PathEngineForTests mEngine;
  std::vector<ClipVertex*> mOwned;
};

TEST_F(ChainTest, ContourNumbersStartAfterThePlaceholder) {
  ClipVertex* a = Contour({{0, 0}, {1, 0}, {1, 1}});
  ClipVertex* b = Contour({{5, 5}, {6, 5}, {6, 6}});
  mOwned = {a, b};
  EXPECT_EQ(a->contourNumber, 1u);
  EXPECT_EQ(b->contourNumber, 2u);
  EXPECT_EQ(mEngine.mContours.size(), mEngine.mContourCounter + 1);
  EXPECT_EQ(mEngine.mContours[2].firstVertex, b);
  EXPECT_EQ(mEngine.mContours[2].minX, 5);
  EXPECT_EQ(mEngine.mContours[2].maxY, 6);
  EXPECT_EQ(a->snapDistance2, 0.6 * 0.6);
}

// No record may point at a freed vertex of an open chain: freeing a contour moves its
// record's first vertex off the chain, even when it points part way along or the chain
// runs into another contour's vertices; records of other contours keep theirs.
TEST_F(ChainTest, FreeingAContourTakesItsRecordOffTheChain) {
  ClipVertex* a = Contour({{0, 0}, {1, 0}, {1, 1}});
  ClipVertex* b = Contour({{5, 5}, {6, 5}, {6, 6}});
  mOwned = {b};
  mEngine.mContours[1].firstVertex = a->next;
  mEngine.FreeContour(a);
  EXPECT_EQ(mEngine.mContours[1].firstVertex, nullptr);
  EXPECT_EQ(mEngine.mContours[2].firstVertex, b);

  // A chain whose third vertex is of contour 2: contour 1's record stops there, and
  // contour 2's moves along the rest of the chain and off it.
  ClipVertex* c = Contour({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false);
  c->next->next->contourNumber = 2;
  c->next->next->next->contourNumber = 2;
  const uint32_t number = c->contourNumber;
  mEngine.mContours[number].firstVertex = c;
  mEngine.mContours[2].firstVertex = c->next->next;
  mEngine.FreeContour(c);
  EXPECT_EQ(mEngine.mContours[number].firstVertex, nullptr);
  EXPECT_EQ(mEngine.mContours[2].firstVertex, nullptr);
}

TEST_F(ChainTest, InsertedVertexGrowsItsContourBox) {
  ClipVertex* a = Contour({{0, 0}, {1, 0}, {1, 1}});
  mOwned = {a};
  ClipVertex* inserted = mEngine.NewVertex(a->next, a, nullptr, nullptr, VertexLabel::kPlain, -4, 9, 0.5, 0,
                                           VertexSide::kOnBoundary, 0, -1, -1);
  EXPECT_EQ(inserted->contourNumber, 1u);
  EXPECT_EQ(inserted->contourId, -1);
  EXPECT_EQ(mEngine.mContours[1].minX, -4);
  EXPECT_EQ(mEngine.mContours[1].maxY, 9);
  EXPECT_EQ(a->next, inserted);
  EXPECT_EQ(inserted->next->prev, inserted);
}

TEST_F(ChainTest, ChainBuiltBackwardsIsLinkedBothWays) {
  ClipVertex* head = mEngine.NewVertex(nullptr, nullptr, nullptr, nullptr, VertexLabel::kPlain, 2, 0, 0, 0,
                                       VertexSide::kInside, 0, -1, 0);
  head = mEngine.NewVertex(head, nullptr, nullptr, nullptr, VertexLabel::kPlain, 1, 0, 0, 0, VertexSide::kInside, 0, -1,
                           1);
  head = mEngine.NewVertex(head, nullptr, nullptr, nullptr, VertexLabel::kPlain, 0, 0, 0, 0, VertexSide::kInside, 0, -1,
                           1);
  mOwned = {head};
  EXPECT_EQ(Positions(head), "(0,0)(1,0)(2,0)");
  EXPECT_EQ(head->next->next->prev->prev, head);
}

TEST_F(ChainTest, ContourNumberBeyondTheTableThrows) {
  EXPECT_THROW(mEngine.NewVertex(nullptr, nullptr, nullptr, nullptr, VertexLabel::kPlain, 0, 0, 0, 0,
                                 VertexSide::kInside, 0, -1, 7),
               std::out_of_range);
}

TEST_F(ChainTest, InsertByAlphaPutsEqualAlphasLast) {
  ClipVertex* a = Contour({{0, 0}, {10, 0}, {10, 10}});
  mOwned = {a};
  ClipVertex* end = a->next;
  auto insert = [&](double x, double alpha) {
    ClipVertex* v = mEngine.NewVertex(nullptr, nullptr, nullptr, nullptr, VertexLabel::kPlain, x, 0, alpha, 0,
                                      VertexSide::kOnBoundary, 0, -1, -1);
    InsertVertexByAlpha(v, a, end);
    return v;
  };
  ClipVertex* half = insert(5, 0.5);
  insert(2, 0.2);
  ClipVertex* sameAlpha = insert(5, 0.5);
  EXPECT_EQ(Positions(a), "(0,0)(2,0)(5,0)(5,0)(10,0)(10,10)(0,0)");
  EXPECT_EQ(half->next, sameAlpha);
}

TEST_F(ChainTest, ReversingKeepsFirstAndLastAndTogglesDirection) {
  ClipVertex* a = Contour({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mOwned = {a};
  mEngine.mContours[1].direction = ContourDirection::kCounterClockwise;
  mEngine.ReverseContour(a);
  EXPECT_EQ(Positions(a), "(0,0)(0,1)(1,1)(1,0)(0,0)");
  EXPECT_EQ(mEngine.mContours[1].direction, ContourDirection::kClockwise);
  mEngine.ReverseContour(a);
  EXPECT_EQ(mEngine.mContours[1].direction, ContourDirection::kCounterClockwise);
}

// Chains of every short length, open and as rings: the vertices between the first and
// the last turn round, both links of every vertex agree, and a ring comes out open.
TEST_F(ChainTest, ReversalRelinksBothWaysOnChainsAndRings) {
  for (const bool ring : {false, true}) {
    for (int length = 1; length <= 6; ++length) {
      std::vector<std::pair<double, double>> points;
      for (int k = 0; k < length; ++k) points.emplace_back(k, k * k);
      ClipVertex* a = Contour(points, false);
      std::vector<ClipVertex*> before;
      for (ClipVertex* v = a; v != nullptr; v = v->next) before.push_back(v);
      if (ring && length > 1) before.back()->next = a, a->prev = before.back();
      mEngine.ReverseContour(a);
      std::vector<ClipVertex*> expected = before;
      if (length >= 3) std::reverse(expected.begin() + 1, expected.end() - 1);
      std::vector<ClipVertex*> after;
      const ClipVertex* previous = nullptr;
      for (ClipVertex* v = a; v != nullptr && after.size() <= before.size(); v = v->next == a ? nullptr : v->next) {
        if (length >= 3) {
          EXPECT_EQ(v->prev, previous) << length << (ring ? " ring" : "");
        }
        after.push_back(v);
        previous = v;
      }
      EXPECT_EQ(after, expected) << length << (ring ? " ring" : "");
      if (length >= 3) {
        EXPECT_EQ(after.back()->next, nullptr) << length << (ring ? " ring" : "");
      }
      if (ring && length > 1 && length < 3) before.back()->next = nullptr, a->prev = nullptr;
      mOwned.push_back(a);
    }
  }
}

TEST_F(ChainTest, RemoveDuplicateVerticesDropsTwoPointContour) {
  ClipVertex* a = Contour({{0, 0}, {1, 0}, {1, 0}, {1, 1}});
  ClipVertex* b = Contour({{5, 5}, {5, 5}}, false);
  a->nextContour = b;
  ClipVertex* path = mEngine.RemoveDuplicateVertices(a);
  mOwned = {path};
  EXPECT_EQ(path, a);
  EXPECT_EQ(a->nextContour, nullptr);
  EXPECT_EQ(Positions(a), "(0,0)(1,0)(1,1)(0,0)");
  EXPECT_EQ(a->next->curveIndex, -1);
}

TEST_F(ChainTest, CleanContourRemovesCollinearVertexAndFreesDegenerates) {
  ClipVertex* square = mEngine.RemoveContourDuplicates(Contour({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}), true);
  square = mEngine.CleanContour(square);
  mOwned = {square};
  EXPECT_EQ(Positions(square), "(10,0)(10,10)(0,10)(0,0)");
  ClipVertex* flat = Contour({{0, 0}, {5, 0}, {10, 0}}, false);
  EXPECT_EQ(mEngine.CleanContour(flat), nullptr);
}

// The watch's verdict on a chain made vertex by vertex, grown at its end or at its front,
// is exactly whether the clean-up passes would change it, and where they would not (grown
// at its end), its sum is the walk's to the bit. Chains of a few points on a small grid,
// on two curves and some marked as inserted, meet every rule (repeats, spikes, points in
// line on one curve) inside and across the closing join.
TEST_F(ChainTest, GrowingContourTellsWhetherTheCleanUpChangesIt) {
  for (const auto growth : {GrowingContour::Growth::kAtEnd, GrowingContour::Growth::kAtFront}) {
    SCOPED_TRACE(growth == GrowingContour::Growth::kAtEnd ? "grown at its end" : "grown at its front");
    const bool atFront = growth == GrowingContour::Growth::kAtFront;
    std::mt19937 random(20261218);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    size_t kept = 0, changed = 0;
    for (int round = 0; round < 5000; ++round) {
      GrowingContour made(growth);
      const int count = 1 + pick(7);
      for (int k = 0; k < count; ++k) {
        ClipVertex* const last = made.Last();
        const int32_t number = last != nullptr ? static_cast<int32_t>(last->contourNumber) : 0;
        made.Add(mEngine.NewVertex(atFront ? last : nullptr, atFront ? nullptr : last, nullptr, nullptr,
                                   VertexLabel::kPlain, pick(3), pick(3), 0, 0, VertexSide::kInside, 0, pick(2) - 1,
                                   pick(4) == 0 ? -number : number));
      }
      const bool clean = made.Clean();
      const double sum = clean && !atFront ? made.ClosedSum() : 0;
      ClipVertex* const first = atFront ? made.Last() : made.First();
      ClipVertex* const cleaned = mEngine.CleanContour(mEngine.RemoveContourDuplicates(first, true));
      const size_t left = cleaned != nullptr ? ContourLength(cleaned) : 0;
      ASSERT_EQ(clean, cleaned == first && left == static_cast<size_t>(count)) << "round " << round;
      if (clean && !atFront) {
        const ClipVertex* const end = LastVertex(cleaned);
        EXPECT_EQ(sum, TrapezoidSum(cleaned) + (cleaned->y + end->y) * (cleaned->x - end->x)) << "round " << round;
      }
      (clean ? kept : changed) += 1;
      if (cleaned != nullptr) mEngine.FreeContour(cleaned);
    }
    // Both answers are common among such chains.
    EXPECT_GT(kept, 500u);
    EXPECT_GT(changed, 500u);
  }
}

TEST_F(ChainTest, DuplicatesOfDifferentContoursStayDistinct) {
  ClipVertex* a = Contour({{0, 0}, {1, 0}, {1, 1}});
  ClipVertex* second = a->next;
  mEngine.NewVertex(second->next, second, nullptr, nullptr, VertexLabel::kPlain, 1, 0, 0, 0, VertexSide::kInside, 0, -1,
                    -1);
  // The repeat of the first point goes (it coincides), the inserted twin stays.
  ClipVertex* chain = mEngine.RemoveContourDuplicates(a, true);
  mOwned = {chain};
  EXPECT_EQ(chain, second);
  EXPECT_EQ(Positions(chain), "(1,0)(1,0)(1,1)(0,0)");
  EXPECT_EQ(chain->prev, nullptr);
}

TEST_F(ChainTest, CircularFormRoundTrips) {
  ClipVertex* a = Contour({{0, 0}, {1, 0}, {1, 1}});
  mOwned = {a};
  mEngine.MakeContoursCircular(a);
  EXPECT_EQ(a->prev->next, a);
  EXPECT_EQ(a->prev->x, 1);
  EXPECT_EQ(a->prev->y, 1);
  mEngine.OpenContours(a);
  EXPECT_EQ(Positions(a), "(0,0)(1,0)(1,1)");
}

TEST_F(ChainTest, CopyContourStartsAtTheSecondVertex) {
  ClipVertex* a = Contour({{0, 0}, {1, 0}, {1, 1}});
  ClipVertex* copy = mEngine.CopyContour(a);
  mOwned = {a, copy};
  EXPECT_EQ(Positions(copy), "(1,0)(1,1)(0,0)");
  EXPECT_NE(copy->contourNumber, a->contourNumber);
  EXPECT_EQ(copy->label, VertexLabel::kPlain);
}

TEST_F(ChainTest, ChainQueries) {
  ClipVertex* a = Contour({{0, 0}, {4, 0}, {4, 4}});
  ClipVertex* inserted = mEngine.NewVertex(a->next, a, nullptr, nullptr, VertexLabel::kPlain, 2, 0, 0.5, 0,
                                           VertexSide::kInside, 0, -1, -1);
  ClipVertex* b = Contour({{9, 9}, {10, 9}, {10, 10}});
  a->nextContour = b;
  mOwned = {a};
  // Parsed vertices: the inserted one is passed over.
  EXPECT_EQ(FirstParsedVertex(a), a);
  EXPECT_EQ(FirstParsedVertex(inserted), inserted->next);
  EXPECT_EQ(FirstParsedVertex(LastVertex(a)), LastVertex(a));
  inserted->contourId = -1;
  ClipVertex lone;
  lone.contourId = -2;
  EXPECT_EQ(FirstParsedVertex(&lone), nullptr);
  EXPECT_EQ(mEngine.ContourSecondVertex(LastVertex(b)), b->next);
  EXPECT_EQ(mEngine.ContourSecondVertex(inserted), inserted);
  lone.contourNumber = 99;
  EXPECT_THROW(mEngine.ContourSecondVertex(&lone), std::out_of_range);

  // Visiting a range stops before its end.
  MarkVisitedRange(a, a->next->next->next);
  std::string visited;
  for (ClipVertex* v = a; v != nullptr; v = v->next) visited += v->visited ? '1' : '0';
  EXPECT_EQ(visited, "11100");

  // Inside answers: 1 and -1 count as inside, 0 as outside; empty chains are both.
  EXPECT_TRUE(AllInside(a));
  EXPECT_FALSE(AllOutside(a));
  EXPECT_TRUE(AllInside(nullptr));
  EXPECT_TRUE(AllOutside(nullptr));
  EXPECT_TRUE(PathAllInside(a));
  LastVertex(b)->inside = VertexSide::kOutside;
  EXPECT_TRUE(AllInside(a));
  EXPECT_FALSE(PathAllInside(a));
  inserted->inside = VertexSide::kOnBoundary;
  EXPECT_TRUE(AllInside(a));
  for (ClipVertex* v = b; v != nullptr; v = v->next) v->inside = VertexSide::kOutside;
  EXPECT_TRUE(AllOutside(b));

  EXPECT_FALSE(PathHasIntersections(a));
  LastVertex(b)->label = VertexLabel::kOverlapOrSnap;
  EXPECT_TRUE(PathHasIntersections(a));
}

TEST_F(ChainTest, DirectionQueriesAndReversal) {
  ClipVertex* a = Contour({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mOwned = {a};
  struct Case {
    ContourDirection direction;
    bool positive;
    const char* after;
    ContourDirection directionAfter;
  };
  const Case cases[] = {
      {ContourDirection::kCounterClockwise, true, "(0,0)(0,1)(1,1)(1,0)(0,0)", ContourDirection::kClockwise},
      {ContourDirection::kClockwise, false, "(0,0)(1,0)(1,1)(0,1)(0,0)", ContourDirection::kClockwise},
      {ContourDirection::kUnset, false, "(0,0)(1,0)(1,1)(0,1)(0,0)", ContourDirection::kUnset},
  };
  for (const Case& c : cases) {
    const int code = static_cast<int>(c.direction);
    mEngine.mContours[1].direction = c.direction;
    EXPECT_EQ(mEngine.IsPositiveDirection(a->next), c.positive) << code;
    mEngine.ReverseIfPositive(a);
    EXPECT_EQ(Positions(a), c.after) << code;
    EXPECT_EQ(mEngine.mContours[1].direction, c.directionAfter) << code;
    if (c.positive) mEngine.ReverseContour(a);  // back to the start for the next case
  }
}

TEST_F(ChainTest, PathCleanUpLinksSurvivorsInReverse) {
  // Duplicates: the two-point contour goes, the others lose their repeats (the closing
  // one takes the first vertex's place).
  ClipVertex* a = Contour({{0, 0}, {1, 0}, {1, 0}, {1, 1}});
  ClipVertex* gone = Contour({{5, 5}, {6, 5}});
  ClipVertex* c = Contour({{7, 7}, {8, 7}, {8, 8}});
  a->nextContour = gone;
  gone->nextContour = c;
  ClipVertex* path = mEngine.RemovePathDuplicates(a);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(Positions(path), "(8,7)(8,8)(7,7)");
  ASSERT_NE(path->nextContour, nullptr);
  EXPECT_EQ(Positions(path->nextContour), "(1,0)(1,1)(0,0)");
  EXPECT_EQ(path->nextContour->nextContour, nullptr);

  // Cleaning: the collinear middle vertex goes, the flat triangle goes whole.
  ClipVertex* square = Contour({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
  ClipVertex* flat = Contour({{0, 0}, {5, 0}, {10, 0}}, false);
  ClipVertex* triangle = Contour({{20, 0}, {30, 0}, {20, 10}}, false);
  square->nextContour = flat;
  flat->nextContour = triangle;
  ClipVertex* cleaned = mEngine.CleanPath(square);
  mOwned = {path, cleaned};
  ASSERT_NE(cleaned, nullptr);
  EXPECT_EQ(Positions(cleaned), "(20,0)(30,0)(20,10)");
  ASSERT_NE(cleaned->nextContour, nullptr);
  EXPECT_EQ(Positions(cleaned->nextContour), "(0,0)(10,0)(10,10)(0,10)");
  EXPECT_EQ(cleaned->nextContour->nextContour, nullptr);
  EXPECT_EQ(mEngine.CleanPath(nullptr), nullptr);
}

// What a failing chain test prints: every vertex with what it holds, numbered through the
// contours of its chain, its partner named by chain and number ("?" outside the chains
// described), and the contours linked back into rings marked.
TEST_F(ChainTest, ChainDescriptionSaysWhatEachVertexHolds) {
  ClipVertex* a = Contour({{0, 0}, {10, 0}, {10, 10}});
  a->nextContour = Contour({{20, 0.1}, {30, 0}, {20, 10}});
  ClipVertex* b = Contour({{5, -5}, {5, 0}, {0, -5}});
  mOwned = {a, b};
  // A crossing inserted halfway along A's first edge, on a cubic, linked with B's second
  // vertex.
  ClipVertex* crossing = mEngine.NewVertex(a->next, a, nullptr, b->next, VertexLabel::kCrossing, 5, 0, 0.5, 0.25,
                                           VertexSide::kOutside, 0, 3, -static_cast<int32_t>(a->contourNumber));
  b->next->partner = crossing;
  b->next->label = VertexLabel::kOverlapOrSnap;
  b->next->inside = VertexSide::kOnBoundary;
  mEngine.MakeContoursCircular(b);
  EXPECT_EQ(engine_test::DescribeChains({{"A", a}, {"B", b}}),
            "A contour 0:\n"
            "  A0 (0, 0) plain, side inside, partner none, contour 1, curve -1 t 0, alpha 0\n"
            "  A1 (5, 0) crossing, side outside, partner B1, contour -1, curve 3 t 0.25, alpha 0.5\n"
            "  A2 (10, 0) plain, side inside, partner none, contour 1, curve -1 t 0, alpha 0\n"
            "  A3 (10, 10) plain, side inside, partner none, contour 1, curve -1 t 0, alpha 0\n"
            "  A4 (0, 0) plain, side inside, partner none, contour 1, curve -1 t 0, alpha 0\n"
            "A contour 1:\n"
            "  A5 (20, 0.1) plain, side inside, partner none, contour 2, curve -1 t 0, alpha 0\n"
            "  A6 (30, 0) plain, side inside, partner none, contour 2, curve -1 t 0, alpha 0\n"
            "  A7 (20, 10) plain, side inside, partner none, contour 2, curve -1 t 0, alpha 0\n"
            "  A8 (20, 0.1) plain, side inside, partner none, contour 2, curve -1 t 0, alpha 0\n"
            "B contour 0 (ring):\n"
            "  B0 (5, -5) plain, side inside, partner none, contour 3, curve -1 t 0, alpha 0\n"
            "  B1 (5, 0) overlap-or-snap/along, side on boundary, partner A1, contour 3, curve -1 t 0, alpha 0\n"
            "  B2 (0, -5) plain, side inside, partner none, contour 3, curve -1 t 0, alpha 0\n");
  EXPECT_EQ(engine_test::DescribeChains({{"B", b->next}}),
            "B contour 0 (ring):\n"
            "  B0 (5, 0) overlap-or-snap/along, side on boundary, partner ?, contour 3, curve -1 t 0, alpha 0\n"
            "  B1 (0, -5) plain, side inside, partner none, contour 3, curve -1 t 0, alpha 0\n"
            "  B2 (5, -5) plain, side inside, partner none, contour 3, curve -1 t 0, alpha 0\n");
  EXPECT_EQ(engine_test::DescribeChains({{"A", nullptr}}), "");
}

TEST_F(ChainTest, DissolvedIntersectionsBecomePlainVertices) {
  ClipVertex* a = Contour({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  ClipVertex* b = Contour({{2, -2}, {6, -2}, {2, 2}});
  mOwned = {a, b};
  auto link = [](ClipVertex* p, ClipVertex* q) {
    p->partner = q, q->partner = p;
    p->label = VertexLabel::kInside, q->label = VertexLabel::kOutside;
  };
  // A middle vertex and its partner take the answers of the vertices before them.
  a->next->inside = VertexSide::kInside;
  a->next->next->inside = VertexSide::kOutside;
  b->next->inside = VertexSide::kInside;
  b->next->next->inside = VertexSide::kOutside;
  link(a->next->next, b->next->next);
  DissolveIntersection(a->next->next);
  {
    SCOPED_TRACE(engine_test::DescribeChains({{"A", a}, {"B", b}}));
    EXPECT_EQ(a->next->next->partner, nullptr);
    EXPECT_EQ(b->next->next->partner, nullptr);
    EXPECT_EQ(a->next->next->label, VertexLabel::kPlain);
    EXPECT_EQ(b->next->next->label, VertexLabel::kPlain);
    EXPECT_EQ(a->next->next->inside, VertexSide::kInside);
    EXPECT_EQ(b->next->next->inside, VertexSide::kInside);
  }

  // A first vertex takes the answer before its closing repeat, and the repeat follows it
  // (with the repeat's own partner).
  ClipVertex* lastA = LastVertex(a);
  ClipVertex* lastB = LastVertex(b);
  lastA->prev->inside = VertexSide::kOutside;
  lastB->prev->inside = VertexSide::kInside;
  link(a, b->next);
  link(lastA, lastB);
  DissolveIntersection(a);
  SCOPED_TRACE(engine_test::DescribeChains({{"A", a}, {"B", b}}));
  EXPECT_EQ(a->inside, VertexSide::kOutside);
  EXPECT_EQ(b->next->inside, b->inside);
  EXPECT_EQ(lastA->inside, VertexSide::kOutside);
  EXPECT_EQ(lastA->partner, nullptr);
  EXPECT_EQ(lastA->label, VertexLabel::kPlain);
  EXPECT_EQ(lastB->partner, nullptr);
  EXPECT_EQ(lastB->inside, b->next->inside);
  EXPECT_FALSE(PathHasIntersections(a));
  EXPECT_FALSE(PathHasIntersections(b));
}

struct SegmentCase {
  const char* name;
  double a1x, a1y, a2x, a2y, b1x, b1y, b2x, b2y;
  int count;
  double x0, y0, alphaA0, alphaB0, x1, y1;
};

ClipVertex VertexAt(double x, double y) {
  ClipVertex v;
  v.x = x, v.y = y;
  return v;
}

TEST(IntersectSegments, CaseTable) {
  const SegmentCase cases[] = {
      {"crossing diagonals", 0, 0, 2, 2, 0, 2, 2, 0, 1, 1, 1, 0.5, 0.5, 0, 0},
      {"collinear overlap", 0, 0, 4, 0, 2, 0, 6, 0, 2, 2, 0, 0.5, 0, 4, 0},
      {"collinear end to end", 0, 0, 2, 0, 2, 0, 5, 0, 1, 2, 0, 1, 0, 0, 0},
      {"parallel apart", 0, 0, 4, 0, 0, 1, 4, 1, 0, 0, 0, 0, 0, 0, 0},
      {"ends on the other", 0, 0, 2, 0, 2, -1, 2, 1, 1, 2, 0, 1, 0.5, 0, 0},
      {"vertical second gives its x", 0.1, 0.3, 0.7, 0.9, 0.3, 0, 0.3, 1, 1, 0.3, 0.5, 0, 0, 0, 0},
      {"disjoint", 0, 0, 1, 1, 5, 0, 6, -1, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const SegmentCase& c : cases) {
    IntersectionPair pair;
    IntersectSegments(VertexAt(c.a1x, c.a1y), VertexAt(c.a2x, c.a2y), VertexAt(c.b1x, c.b1y), VertexAt(c.b2x, c.b2y),
                      pair);
    ASSERT_EQ(pair.count, c.count) << c.name;
    EXPECT_EQ(
        SegmentsMeet(VertexAt(c.a1x, c.a1y), VertexAt(c.a2x, c.a2y), VertexAt(c.b1x, c.b1y), VertexAt(c.b2x, c.b2y)),
        c.count > 0)
        << c.name;
    if (c.count == 0) continue;
    EXPECT_DOUBLE_EQ(pair.points[0].x, c.x0) << c.name;
    EXPECT_DOUBLE_EQ(pair.points[0].y, c.y0) << c.name;
    if (c.alphaA0 != 0) {
      EXPECT_DOUBLE_EQ(pair.points[0].alpha, c.alphaA0) << c.name;
    }
    if (c.alphaB0 != 0) {
      EXPECT_DOUBLE_EQ(pair.alphaOnSecond[0], c.alphaB0) << c.name;
    }
    if (c.count == 2) {
      EXPECT_DOUBLE_EQ(pair.points[1].x, c.x1) << c.name;
      EXPECT_DOUBLE_EQ(pair.points[1].y, c.y1) << c.name;
    }
  }
  // The vertical case: x is exactly the second segment's, whatever the first gives.
  IntersectionPair pair;
  IntersectSegments(VertexAt(0.1, 0.3), VertexAt(0.7, 0.9), VertexAt(0.3, 0), VertexAt(0.3, 1), pair);
  EXPECT_EQ(pair.points[0].x, 0.3);
}

// Segments on one line share a stretch between ends of the two: each end of it is that
// vertex's own place, to the last bit, wherever the second segment starts (an end
// recomputed along the second lands beside the vertex, and contours that only touch
// there seem to share a sliver of edge).
TEST(IntersectSegments, OverlapsOnOneLineEndAtTheVerticesThemselves) {
  const double third = 1.0 / 3, crossing = 10.0 / 11;
  const struct {
    const char* name;
    ClipVertex a1, a2, b1, b2;
    int count;
    double x[2], y[2];
  } cases[] = {
      {"touching end to end",
       VertexAt(0, 0),
       VertexAt(crossing, 0),
       VertexAt(10, 0),
       VertexAt(crossing, 0),
       1,
       {crossing},
       {0}},
      {"first inside the second",
       VertexAt(third, third),
       VertexAt(2 * third, 2 * third),
       VertexAt(7, 7),
       VertexAt(-3, -3),
       2,
       {2 * third, third},
       {2 * third, third}},
      {"overlapping far out",
       VertexAt(1e7 + third, 5),
       VertexAt(1e7 + 9, 5),
       VertexAt(1e7 + 4 * third, 5),
       VertexAt(1e7 + 20, 5),
       2,
       {1e7 + 4 * third, 1e7 + 9},
       {5, 5}},
  };
  for (const auto& c : cases) {
    IntersectionPair pair;
    IntersectSegments(c.a1, c.a2, c.b1, c.b2, pair);
    ASSERT_EQ(pair.count, c.count) << c.name;
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(pair.points[i].x, c.x[i]) << c.name << " point " << i;
      EXPECT_EQ(pair.points[i].y, c.y[i]) << c.name << " point " << i;
    }
  }
}

// The bare question of whether two segments meet answers exactly as the full test, on
// ends drawn from a small grid (so that touching, collinear, overlapping and zero-length
// segments are common) at scales from a hundredth to ten million, off the origin too.
TEST(IntersectSegments, MeetingAloneAnswersAsTheFullTest) {
  std::mt19937 random(20261218);
  const double scales[] = {0.01, 1, 0.3, 1e7};
  const double offsets[] = {0, 1e7, -3.25};
  int met = 0, collinear = 0;
  for (const double scale : scales) {
    for (const double offset : offsets) {
      auto corner = [&]() { return VertexAt(offset + scale * (random() % 5), offset + scale * (random() % 5)); };
      for (int k = 0; k < 4000; ++k) {
        const ClipVertex a1 = corner(), a2 = corner(), b1 = corner(), b2 = corner();
        IntersectionPair pair;
        IntersectSegments(a1, a2, b1, b2, pair);
        ASSERT_EQ(SegmentsMeet(a1, a2, b1, b2), pair.count > 0)
            << a1.x << "," << a1.y << " " << a2.x << "," << a2.y << " / " << b1.x << "," << b1.y << " " << b2.x << ","
            << b2.y;
        met += pair.count > 0;
        collinear += pair.count == 2;
      }
    }
  }
  // The draws reach both answers and the overlaps.
  EXPECT_GT(met, 1000);
  EXPECT_GT(collinear, 100);
}

// Segments known to cross properly are placed exactly as the full test places them, bit
// for bit: long and nearly parallel pairs, upright and level second segments, at scales
// from a hundredth to ten million, off the origin too.
TEST(IntersectSegments, KnownProperCrossingsArePlacedAsTheFullTestPlacesThem) {
  std::mt19937 random(20261219);
  std::uniform_real_distribution<double> unit(-1, 1);
  const double scales[] = {0.01, 1, 1e7};
  const double offsets[] = {0, 1e7, -3.25};
  int proper = 0;
  for (const double scale : scales) {
    for (const double offset : offsets) {
      auto at = [&](double x, double y) { return VertexAt(offset + scale * x, offset + scale * y); };
      for (int k = 0; k < 3000; ++k) {
        const ClipVertex a1 = at(unit(random), unit(random)), a2 = at(unit(random), unit(random));
        ClipVertex b1 = at(unit(random), unit(random)), b2 = at(unit(random), unit(random));
        switch (k % 4) {
          case 1:  // upright
            b2.x = b1.x;
            break;
          case 2:  // level
            b2.y = b1.y;
            break;
          case 3:  // nearly along a1-a2, crossing it near its middle
            b1 = at((a1.x - offset) / scale + 1e-9 * unit(random), (a1.y - offset) / scale + 1e-9 * unit(random));
            b2 = at((a2.x - offset) / scale + 1e-9 * unit(random), (a2.y - offset) / scale + 1e-9 * unit(random));
            break;
          default: break;
        }
        const int o1 = Orient2D(a1, a2, b1), o2 = Orient2D(a1, a2, b2);
        const int o3 = Orient2D(b1, b2, a1), o4 = Orient2D(b1, b2, a2);
        if (!(o1 * o2 < 0 && o3 * o4 < 0)) continue;
        ++proper;
        IntersectionPair full, known;
        IntersectSegments(a1, a2, b1, b2, full);
        IntersectProperlyCrossingSegments(a1, a2, b1, b2, known);
        ASSERT_EQ(full.count, 1);
        ASSERT_EQ(known.count, 1);
        // Compared as bits: a point a unit in the last place away is another place.
        EXPECT_EQ(std::memcmp(&full.points[0], &known.points[0], sizeof full.points[0]), 0);
        EXPECT_EQ(std::memcmp(&full.alphaOnSecond[0], &known.alphaOnSecond[0], sizeof(double)), 0);
      }
    }
  }
  // Every kind of pair is drawn crossing often.
  EXPECT_GT(proper, 3000);
}

TEST(SegmentPrimitives, DistancesLinesAndSides) {
  EXPECT_DOUBLE_EQ(PointSegmentDistance2(VertexAt(0, 0), VertexAt(10, 0), VertexAt(5, 3)), 9);
  EXPECT_DOUBLE_EQ(PointSegmentDistance2(VertexAt(0, 0), VertexAt(10, 0), VertexAt(-3, 4)), 25);
  EXPECT_DOUBLE_EQ(PointSegmentDistance2(VertexAt(0, 0), VertexAt(10, 0), VertexAt(13, 4)), 25);
  EXPECT_DOUBLE_EQ(PointSegmentDistance2(VertexAt(1, 1), VertexAt(1, 1), VertexAt(4, 5)), 25);
  ClipVertex out = VertexAt(-1, -1);
  EXPECT_EQ(LineIntersection(VertexAt(0, 0), VertexAt(1, 1), VertexAt(0, 2), VertexAt(1, 1), out), 1);
  EXPECT_DOUBLE_EQ(out.x, 1);
  EXPECT_DOUBLE_EQ(out.y, 1);
  out = VertexAt(-1, -1);
  EXPECT_EQ(LineIntersection(VertexAt(0, 0), VertexAt(1, 0), VertexAt(0, 1), VertexAt(1, 1), out), 0);
  EXPECT_EQ(out.x, -1);
  EXPECT_TRUE(PointOnSegmentLine(VertexAt(0, 0), VertexAt(10, 10), 20, 20));
  EXPECT_FALSE(PointOnSegmentLine(VertexAt(0, 0), VertexAt(10, 10), 20, 20.001));
  EXPECT_TRUE(StrictlySameSide(VertexAt(0, 0), VertexAt(1, 0), VertexAt(0, 1), VertexAt(5, 2)));
  EXPECT_FALSE(StrictlySameSide(VertexAt(0, 0), VertexAt(1, 0), VertexAt(0, 1), VertexAt(5, -2)));
  EXPECT_FALSE(StrictlySameSide(VertexAt(0, 0), VertexAt(1, 0), VertexAt(0, 0), VertexAt(5, 2)));
}

TEST(SegmentPrimitives, PointDistanceOverScales) {
  const struct {
    double x1, y1, x2, y2, distance;
  } cases[] = {
      {0, 0, 3, 4, 5},
      {3, 4, 0, 0, 5},
      {0.01, 0.01, 0.04, 0.05, 0.05},
      {1e7, 1e7, 1e7 + 3, 1e7 + 4, 5},
      {-1e7, 0, 1e7, 0, 2e7},
      {1e200, 0, 0, 1e200, 1e200 * 1.4142135623730951},  // no overflow on the way
      {5, 5, 5, 5, 0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(PointDistance(c.x1, c.y1, c.x2, c.y2), c.distance) << c.x1 << "," << c.y1 << " " << c.x2;
}

TEST(InterpolateCurveT, FollowsTheParameterDirection) {
  ClipVertex straight = VertexAt(0, 0);
  straight.curveIndex = -1;
  straight.curveT = 0;
  ClipVertex c1 = VertexAt(1, 0), c2 = VertexAt(2, 0);
  c1.curveIndex = c2.curveIndex = 3;
  c1.curveT = 0.25;
  c2.curveT = 0.5;
  c1.next = &c2;
  straight.next = &c1;
  // The cubic's parameters rise along the chain: the straight start stands for t = 0.
  EXPECT_DOUBLE_EQ(InterpolateCurveT(straight, c1, 0.5, 10), 0.125);
  c2.curveT = 0.1;  // now they fall: the start stands for t = 1
  EXPECT_DOUBLE_EQ(InterpolateCurveT(straight, c1, 0.5, 10), 0.625);
  EXPECT_DOUBLE_EQ(InterpolateCurveT(c1, c2, 0.5, 10), 0.175);
  ClipVertex plain = VertexAt(3, 0);
  plain.curveIndex = -1;
  EXPECT_EQ(InterpolateCurveT(straight, plain, 0.5, 10), 0);
}

}  // namespace
