// What one boolean operation remembers about contours that meet nothing: a contour is
// found again in either direction, through any key made for it, also after it was looked
// for in vain and then remembered through another key.
#include <gtest/gtest.h>

#include "BooleanTestSupport.h"
#include "BvxPath/MeetingFreeContours.h"

namespace bvx {
namespace {

using boolean_test::circle;
using boolean_test::square;
using Key = MeetingFreeContours::Key;

TEST(MeetingFreeContours, FindsAContourInEitherDirectionThroughAnyKey) {
  MeetingFreeContours known(1e-5);
  const Contour a = circle(Point(0, 0), 5);
  const Contour turned = a.reversed();
  const Contour other = square(20, 0, 4);
  known.rememberMeetsNothingOfItself(Key(a));
  EXPECT_TRUE(known.meetsNothingOfItself(Key(a)));
  EXPECT_TRUE(known.meetsNothingOfItself(Key(turned)));
  EXPECT_FALSE(known.meetsNothingOfItself(Key(other)));

  known.rememberMeetNothingOfEachOther(Key(turned), Key(other));
  EXPECT_TRUE(known.meetNothingOfEachOther(Key(other), Key(a)));
  EXPECT_TRUE(known.meetNothingOfEachOther(Key(a.reversed()), Key(other.reversed())));
  // Remembering the pair files `other`, but says nothing of it meeting itself.
  EXPECT_FALSE(known.meetsNothingOfItself(Key(other)));
  EXPECT_FALSE(known.meetNothingOfEachOther(Key(a), Key(square(0, 20, 4))));
}

TEST(MeetingFreeContours, AKeyLookedForInVainFindsTheContourOnceItIsRemembered) {
  MeetingFreeContours known(1e-5);
  const Contour a = square(0, 0, 10);
  const Contour b = circle(Point(30, 0), 5);
  const Key early(a);
  EXPECT_FALSE(known.meetsNothingOfItself(early));
  EXPECT_FALSE(known.meetNothingOfEachOther(early, Key(b)));
  // Remembered through keys of its own reversal, then asked through the early key again.
  known.rememberMeetsNothingOfItself(Key(a.reversed()));
  EXPECT_TRUE(known.meetsNothingOfItself(early));
  known.rememberMeetNothingOfEachOther(Key(b), Key(a.reversed()));
  EXPECT_TRUE(known.meetNothingOfEachOther(early, Key(b)));
}

TEST(MeetingFreeContours, ContoursAlikeExceptOnePointAreTwo) {
  MeetingFreeContours known(1e-5);
  const Contour a = square(0, 0, 10);
  Contour moved = a;
  moved.components[1].p.x += 1e-9;
  known.rememberMeetsNothingOfItself(Key(a));
  EXPECT_FALSE(known.meetsNothingOfItself(Key(moved)));
  // Also when only a control point moves, in either direction.
  const Contour round = circle(Point(0, 0), 5);
  Contour bent = round;
  bent.components[2].c1->y += 1e-9;
  known.rememberMeetsNothingOfItself(Key(round));
  EXPECT_FALSE(known.meetsNothingOfItself(Key(bent)));
  EXPECT_FALSE(known.meetsNothingOfItself(Key(bent.reversed())));
  EXPECT_TRUE(known.meetsNothingOfItself(Key(round.reversed())));
  // -0 and +0 are one coordinate.
  Contour negativeZero = a;
  negativeZero.start.x = -0.0;
  EXPECT_TRUE(known.meetsNothingOfItself(Key(negativeZero)));
}

// A kept curve hierarchy is handed out only for the contour it was built over, bit for bit
// and in the direction it was built in: a turned contour's tree has other leaves, and a
// tree is not shared through -0 standing for +0.
TEST(MeetingFreeContours, KeepsATreeForTheSameContourInTheSameDirectionOnly) {
  MeetingFreeContours known(1e-5);
  const Contour a = circle(Point(0, 0), 5);
  const Contour turned = a.reversed();
  known.keepTree(Key(a), LaidOutCurveHierarchy::of(a));
  // Not kept: the contour is not known yet.
  EXPECT_EQ(known.treeOf(Key(a)), nullptr);
  known.rememberMeetsNothingOfItself(Key(a));
  known.keepTree(Key(turned), LaidOutCurveHierarchy::of(turned));
  EXPECT_EQ(known.treeOf(Key(a)), nullptr);
  const LaidOutCurveHierarchy* keptTurned = known.treeOf(Key(turned));
  ASSERT_NE(keptTurned, nullptr);
  EXPECT_EQ(keptTurned->bounds(), turned.boundingHierarchy().bounds);
  known.keepTree(Key(a), LaidOutCurveHierarchy::of(a));
  const LaidOutCurveHierarchy* kept = known.treeOf(Key(a));
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept, keptTurned);
  EXPECT_EQ(kept->bounds(), a.boundingHierarchy().bounds);
  EXPECT_EQ(known.treeOf(Key(a.reversed())), keptTurned);
  Contour negativeZero = square(0, 0, 10);
  known.rememberMeetsNothingOfItself(Key(negativeZero));
  known.keepTree(Key(negativeZero), LaidOutCurveHierarchy::of(negativeZero));
  negativeZero.start.x = -0.0;
  EXPECT_TRUE(known.meetsNothingOfItself(Key(negativeZero)));
  EXPECT_EQ(known.treeOf(Key(negativeZero)), nullptr);
  // Nor through -0 in a turned contour: its tree is not kept.
  Contour turnedNegativeZero = square(0, 0, 10).reversed();
  turnedNegativeZero.components.back().p.x = -0.0;
  known.keepTree(Key(turnedNegativeZero), LaidOutCurveHierarchy::of(turnedNegativeZero));
  EXPECT_EQ(known.treeOf(Key(turnedNegativeZero)), nullptr);
  EXPECT_EQ(known.treeOf(Key(square(0, 0, 10).reversed())), nullptr);
  // A second tree for a contour that has one leaves the first where it is.
  known.keepTree(Key(a), LaidOutCurveHierarchy::of(a));
  EXPECT_EQ(known.treeOf(Key(a)), kept);
  known.keepTree(Key(turned), LaidOutCurveHierarchy::of(turned));
  EXPECT_EQ(known.treeOf(Key(turned)), keptTurned);
}

// A tree laid out ahead of a search is kept for a contour not known before, which it does
// not thereby hold to meet nothing.
TEST(MeetingFreeContours, KeepsATreeLaidOutAheadForAContourNotKnownBefore) {
  MeetingFreeContours known(1e-5);
  const Contour a = circle(Point(0, 0), 5);
  known.keepTreeAhead(Key(a), LaidOutCurveHierarchy::of(a));
  const LaidOutCurveHierarchy* kept = known.treeOf(Key(a));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->bounds(), a.boundingHierarchy().bounds);
  EXPECT_FALSE(known.meetsNothingOfItself(Key(a)));
  EXPECT_EQ(known.treeOf(Key(a.reversed())), nullptr);
  known.rememberMeetsNothingOfItself(Key(a.reversed()));
  EXPECT_TRUE(known.meetsNothingOfItself(Key(a)));
  EXPECT_EQ(known.treeOf(Key(a)), kept);
}

// A tree taken out is the one kept for the contour in its direction, and only once; the
// other direction's stays, and a contour equal only under == (-0 for 0) takes none.
TEST(MeetingFreeContours, TakesOutTheTreeKeptForTheContourInItsDirection) {
  MeetingFreeContours known(1e-5);
  const Contour a = circle(Point(0, 0), 5);
  const Contour turned = a.reversed();
  EXPECT_FALSE(known.takeTree(Key(a)).has_value());
  known.keepTreeAhead(Key(a), LaidOutCurveHierarchy::of(a));
  known.keepTreeAhead(Key(turned), LaidOutCurveHierarchy::of(turned));
  const LaidOutCurveHierarchy* keptTurned = known.treeOf(Key(turned));
  ASSERT_NE(keptTurned, nullptr);
  const Contour box = square(0, 0, 10);
  known.keepTreeAhead(Key(box), LaidOutCurveHierarchy::of(box));
  Contour negativeZero = box;
  negativeZero.start.x = -0.0;
  EXPECT_FALSE(known.takeTree(Key(negativeZero)).has_value());
  EXPECT_NE(known.treeOf(Key(box)), nullptr);

  const std::optional<LaidOutCurveHierarchy> taken = known.takeTree(Key(a));
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->bounds(), a.boundingHierarchy().bounds);
  EXPECT_EQ(taken->nodes().size(), LaidOutCurveHierarchy::of(a).nodes().size());
  EXPECT_EQ(known.treeOf(Key(a)), nullptr);
  EXPECT_FALSE(known.takeTree(Key(a)).has_value());
  EXPECT_EQ(known.treeOf(Key(turned)), keptTurned);
  // Taken out, it can be kept again, in another operation's record too.
  MeetingFreeContours other(1e-3);
  other.keepTreeAhead(Key(a), LaidOutCurveHierarchy(*taken));
  ASSERT_NE(other.treeOf(Key(a)), nullptr);
  EXPECT_EQ(other.treeOf(Key(a))->bounds(), taken->bounds());
}

// Beyond the few contours and pairs looked through in turn, the contours and pairs are
// filed by hash: what was remembered before and after is found alike.
TEST(MeetingFreeContours, FindsManyContoursAndPairsAsItFindsFew) {
  MeetingFreeContours known(1e-5);
  std::vector<Contour> squares;
  for (int k = 0; k < 40; ++k) squares.push_back(square(20.0 * k, 0, 4));
  for (std::size_t k = 0; k < squares.size(); k += 2) {
    known.rememberMeetsNothingOfItself(Key(squares[k]));
  }
  for (std::size_t k = 0; k + 1 < squares.size(); ++k) {
    if (k % 3 == 0) known.rememberMeetNothingOfEachOther(Key(squares[k]), Key(squares[k + 1]));
  }
  for (std::size_t k = 0; k < squares.size(); ++k) {
    EXPECT_EQ(known.meetsNothingOfItself(Key(squares[k].reversed())), k % 2 == 0) << k;
    if (k + 1 < squares.size()) {
      EXPECT_EQ(known.meetNothingOfEachOther(Key(squares[k + 1]), Key(squares[k])), k % 3 == 0)
          << k;
    }
  }
  EXPECT_FALSE(known.meetNothingOfEachOther(Key(squares[0]), Key(squares[2])));
}

}  // namespace
}  // namespace bvx
