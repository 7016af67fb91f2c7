// The engine's invariant checks in the builds that check: a broken invariant stops the
// program at its phase with a message naming the phase and the invariant, and structures
// that keep their promises pass. The structures are broken by hand, as no input breaks
// them (every other test runs the checks on what its operations make).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "PathEngineForTests.h"
#include "PathEngineInvariants.h"
#include "PlaceOrder.h"

namespace {

#ifdef BRIVEX_ENGINE_CHECKS

using path_engine::Invariants;

// Each test first runs its check on an intact structure, which has to return, so the death
// expected afterwards can only come from what was changed in between. GoogleTest builds a new
// fixture, and so a new engine, for each test, so a broken structure never reaches the next one.
class EngineInvariantsDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { mEngine.ResetTables(); }
  // The closed contour of the text, with its closing repeat.
  ClipVertex* Read(const char* text) {
    ClipVertex* open = nullptr;
    // `open` goes no further than this function, so the texts passed in have to close their
    // contour with Z.
    return mEngine.ParsePathData(text, std::strlen(text), nullptr, &open, false);
  }

  PathEngineForTests mEngine;
};

TEST_F(EngineInvariantsDeathTest, ABrokenLinkStopsThePhase) {
  ClipVertex* square = Read("M 0 0 L 10 0 L 10 10 L 0 10 Z");
  Invariants::ResultLinked(mEngine, square, "tracing the result");
  // The third vertex, (10, 10), now points back to (0, 0) instead of (10, 0). The forward chain is
  // untouched, so only comparing both directions shows the break.
  square->next->next->prev = square;
  // EXPECT_DEATH runs the statement in a child process and searches its error output for the text
  // as a regular expression; the test itself carries on afterwards.
  EXPECT_DEATH(Invariants::ResultLinked(mEngine, square, "tracing the result"),
               "invariant broken after tracing the result: next and prev agree");
}

TEST_F(EngineInvariantsDeathTest, AnOperandWithoutItsClosingRepeatStopsTheReading) {
  ClipVertex* triangle = Read("M 0 0 L 10 0 L 10 10 Z");
  Invariants::AfterReadingWeldOperand(mEngine, triangle);
  ClipVertex* last = triangle;
  while (last->next != nullptr) last = last->next;
  // The ring (0, 0), (10, 0), (10, 10), (0, 0) loses its last vertex and now ends at (10, 10),
  // away from its start.
  last->prev->next = nullptr;
  EXPECT_DEATH(Invariants::AfterReadingWeldOperand(mEngine, triangle),
               "invariant broken after reading a weld's operand: the ring closes: its last vertex repeats its first");
}

TEST_F(EngineInvariantsDeathTest, PartnersLinkedOneWayOrWithinTheirOwnOperandStopTheLinking) {
  // The two triangles share just the point (0, 0), the first vertex of each, so these two can be
  // partners.
  mEngine.mPathA = Read("M 0 0 L 10 0 L 10 10 Z");
  mEngine.mPathB = Read("M 0 0 L -10 0 L -10 -10 Z");
  ClipVertex* const a = mEngine.mPathA;
  ClipVertex* const b = mEngine.mPathB;
  a->partner = b;
  b->partner = a;
  Invariants::AfterLinkingOperands(mEngine);
  b->partner = nullptr;
  EXPECT_DEATH(Invariants::AfterLinkingOperands(mEngine),
               "invariant broken after linking the operands: partners are linked both ways");
  ClipVertex* const ownLast = a->next->next->next;
  // The closing repeat lies at the same place as `a` and the two are linked both ways, so the rule
  // broken above holds again and only the operand is wrong.
  a->partner = ownLast;
  ownLast->partner = a;
  EXPECT_DEATH(Invariants::AfterLinkingOperands(mEngine),
               "invariant broken after linking the operands: a vertex's partner lies in the other operand");
}

TEST_F(EngineInvariantsDeathTest, AMeetingPointWithoutItsSideStopsTheLabelling) {
  mEngine.mPathA = Read("M 0 0 L 10 0 L 10 10 Z");
  mEngine.mPathB = Read("M 0 0 L -10 0 L -10 -10 Z");
  ClipVertex* const a = mEngine.mPathA;
  ClipVertex* const b = mEngine.mPathB;
  a->partner = b;
  b->partner = a;
  a->label = VertexLabel::kOutside;
  b->label = VertexLabel::kAlong;
  Invariants::AfterLabelling(mEngine);
  // `a` still has its partner, but this label names no side for the edge leaving it, as kOutside
  // and kAlong did.
  a->label = VertexLabel::kCrossing;
  EXPECT_DEATH(Invariants::AfterLabelling(mEngine),
               "invariant broken after labelling the operands: every edge from a meeting point is labelled with its "
               "side");
}

TEST_F(EngineInvariantsDeathTest, AHoleRunningAsItsOuterContourStopsTheNesting) {
  ClipVertex* const outer = Read("M 0 0 L 10 0 L 10 10 L 0 10 Z");
  ClipVertex* const hole = Read("M 2 2 L 2 8 L 8 8 L 8 2 Z");
  // The same square as `hole` in the opposite order: its signed area is +36 like the outer's +100,
  // where the hole's is -36.
  ClipVertex* const sameWay = Read("M 2 2 L 8 2 L 8 8 L 2 8 Z");
  outer->nextContour = hole;
  // The depths follow the nextContour chain: 0 for `outer`, 1 for the contour inside it.
  Invariants::AfterNesting(mEngine, outer, {0, 1}, "nesting the contours");
  outer->nextContour = sameWay;
  EXPECT_DEATH(Invariants::AfterNesting(mEngine, outer, {0, 1}, "nesting the contours"),
               "invariant broken after nesting the contours: contours at even depths run one way, at odd depths "
               "the other");
}

// Outline pieces by their places, as the union's links read them.
struct Pieces {
  std::vector<Place> from, to;
  size_t size() const { return from.size(); }
  const Place& From(size_t i) const { return from[i]; }
  const Place& To(size_t i) const { return to[i]; }
};

TEST(EngineInvariantsOutlineDeathTest, AnOutlinePieceFollowingTwoOrElsewhereStopsTheLinks) {
  const Place a{0, 0}, b{1, 0}, c{1, 1};
  const Pieces triangle{{a, b, c}, {b, c, a}};
  // Entry i is the piece that follows piece i: a-b is followed by b-c, then c-a, then a-b again.
  Invariants::AfterLinkingOutline(triangle, std::vector<size_t>{1, 2, 0});
  // Pieces 0 and 1 both lead to piece 1. Piece 1 ends at c but its follower starts at b, so the
  // other rule is broken too; the expected message settles which is reported.
  EXPECT_DEATH(Invariants::AfterLinkingOutline(triangle, std::vector<size_t>{1, 1, 0}),
               "invariant broken after linking the union's outline: no outline piece follows two");
  // Each piece is followed once here, but piece 0 ends at b while piece 2 starts at c.
  EXPECT_DEATH(Invariants::AfterLinkingOutline(triangle, std::vector<size_t>{2, 0, 1}),
               "invariant broken after linking the union's outline: an outline piece's follower starts where it ends");
}

#else

// Fails if the constant says the checks are on while the macro that compiles the tests above is
// undefined.
TEST(EngineInvariants, AreNotInThisBuild) { EXPECT_FALSE(path_engine::kEngineChecksOn); }

#endif

}  // namespace
