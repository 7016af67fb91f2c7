// What one boolean operation has learnt about its contours' meetings. Its operands are
// normalised first and then re-tied once more together; an operand whose contours neither
// cross themselves nor each other comes out of its normalisation as the same contours,
// some of them turned around, and the second search would only find again that they do
// not meet. The operation remembers such contours, and such pairs, at its tolerance, and
// the second search leaves them out. It also keeps curve hierarchies for them, one for
// each direction: the first search's, which the second takes up for a contour that kept
// its direction, and one the normalisation lays out for a contour it turned around.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPath/LaidOutCurveHierarchy.h"
#include "BvxPath/Path.h"
#include "BvxPath/RegionCollection.h"

namespace bvx {

class MeetingFreeContours {
 public:
  explicit MeetingFreeContours(double tolerance);
  ~MeetingFreeContours();
  MeetingFreeContours(const MeetingFreeContours&) = delete;
  MeetingFreeContours& operator=(const MeetingFreeContours&) = delete;

  // A contour with the hash it is filed under, worked out once for all the questions one
  // search asks about it, and where it was found: its number once it is kept, or how many
  // contours were kept when it was last looked for in vain. It refers to the contour, which
  // must outlive it, and serves one MeetingFreeContours.
  class Key {
   public:
    explicit Key(const Contour& contour) : mContour(&contour), mHash(directionFreeHash(contour)) {}
    const Contour& contour() const { return *mContour; }
    std::uint64_t hash() const { return mHash; }

   private:
    friend class MeetingFreeContours;
    static constexpr std::size_t neverLookedFor = static_cast<std::size_t>(-1);
    // How a contour found stands to the kept one: the same bit for bit, the same turned
    // around bit for bit, or equal either way only as == compares points (-0 for +0).
    enum class Likeness { sameBits, turnedBits, equal };

    const Contour* mContour;
    std::uint64_t mHash;
    mutable int mId = -1;
    mutable std::size_t mMissedAmong = neverLookedFor;
    // Once found: how the contour stands to the kept one.
    mutable Likeness mLikeness = Likeness::equal;
  };

  double tolerance() const { return mTolerance; }

  // Whether the contour, in either direction, was found not to meet itself.
  bool meetsNothingOfItself(const Key& contour) const;
  void rememberMeetsNothingOfItself(const Key& contour);
  // Whether the two contours, each in either direction, were found not to meet.
  bool meetNothingOfEachOther(const Key& a, const Key& b) const;
  void rememberMeetNothingOfEachOther(const Key& a, const Key& b);

  // The laid-out curve hierarchy kept for the contour in its direction, when the contour is
  // the kept one or that one turned around, bit for bit; null otherwise. It stays where it
  // is until the next keepTree.
  const LaidOutCurveHierarchy* treeOf(const Key& contour) const;
  // Keeps the contour's own laid-out curve hierarchy for later searches, when the contour
  // is the kept one or that one turned around, bit for bit, and has none yet in its
  // direction.
  void keepTree(const Key& contour, LaidOutCurveHierarchy&& tree);
  // Keeps a hierarchy laid out ahead of a search for the contour, known before or not, for
  // the search to take up, when the contour has none yet in its direction.
  void keepTreeAhead(const Key& contour, LaidOutCurveHierarchy&& tree);
  // Takes out the hierarchy kept for the contour in its direction, as treeOf finds it: a
  // hierarchy depends on the curves alone, not on the tolerance, and serves a search at
  // another one. None where treeOf finds none. What treeOf answered for it before no
  // longer holds.
  std::optional<LaidOutCurveHierarchy> takeTree(const Key& contour);
  // What is known ahead of a search that sweeps a contour's curves rather than walking a
  // tree: the curves' boxes, in its order, so that no curve is measured twice, and for each
  // curve whether it was shown to meet the next only at their joint (empty when unknown),
  // and the boxes folded in order as Rectangle::unionOf folds them, when that was measured.
  struct CurvesAhead {
    std::vector<Rectangle> boxes;
    std::vector<std::uint8_t> jointsApart;
    std::optional<Rectangle> bounds;
  };
  void keepCurvesAhead(const Key& contour, CurvesAhead&& curves);
  // Takes out what was kept ahead for the contour, when it is the kept one bit for bit;
  // nothing otherwise, nor twice.
  CurvesAhead takeCurvesAhead(const Key& contour);

 private:
  // The number under which a contour is kept, -1 for one not kept; adding keeps it. The
  // answer is noted in the key: kept contours are never dropped, and a contour not found
  // cannot be found before another is added.
  int find(const Key& key) const;
  int add(const Key& key);
  // The same for both directions of a contour: its start and end points, summed without
  // regard to order.
  static std::uint64_t directionFreeHash(const Contour& contour);
  static std::uint64_t pairKey(int a, int b);

  struct Kept {
    Contour contour;
    std::uint64_t hash;
    bool meetsNothingOfItself = false;
  };
  // The curve hierarchies of one kept contour, one for each direction.
  struct Trees {
    std::optional<LaidOutCurveHierarchy> asKept;
    std::optional<LaidOutCurveHierarchy> turned;
    // What a sweep of its curves, in the kept direction, is told ahead.
    CurvesAhead curvesAhead;
  };
  // An operation mostly keeps its operands' few contours, and few pairs of them: those are
  // looked through in turn, and only larger sets are filed in hash tables.
  static constexpr std::size_t lookedThroughInTurn = 16;

  double mTolerance;
  std::vector<Kept> mKept;
  // Contour numbers by hash, once there are more than lookedThroughInTurn.
  std::unordered_multimap<std::uint64_t, int> mByHash;
  // Pairs of contour numbers, the smaller in the high half: in turn in mFreePairList while
  // few, then in mFreePairs.
  std::vector<std::uint64_t> mFreePairList;
  std::unordered_set<std::uint64_t> mFreePairs;
  // By contour number, as far as any was kept.
  std::vector<Trees> mTrees;
};

// The self-intersections of a path as Path::selfIntersections finds them with the path's
// hierarchy, taking curves for one by the given rule. With `known` (which must be for the
// same tolerance and rule, then given), contours and pairs of contours it holds to be free
// of meetings are left out, and the ones found free are added to it.
std::vector<Path::SelfIntersection> selfIntersectionsOf(const Path& path,
                                                        const Path::Hierarchy& hierarchy,
                                                        std::optional<double> absoluteTolerance,
                                                        Curve::Coincidence coincidence,
                                                        MeetingFreeContours* known);
// The same with the hierarchy the path's boundingHierarchy() would build, at the
// tolerance; with `known`, the curve hierarchies it keeps are taken up instead of built
// again, and those built here are left to it for the contours it now keeps.
std::vector<Path::SelfIntersection> selfIntersectionsOf(const Path& path, double tolerance,
                                                        Curve::Coincidence coincidence,
                                                        MeetingFreeContours* known);

// The region collection of the path re-tied at the tolerance (of `known`), as
// RegionCollection(path, false, filterZeroAreaRegions, tolerance) builds it. `signedAreas`
// (may be null) receives the signed areas the tree measured of its boundaries, in preorder.
struct RegionCollection;
RegionCollection retiedRegions(const Path& path, bool filterZeroAreaRegions, double tolerance,
                               MeetingFreeContours& known,
                               std::vector<double>* signedAreas = nullptr);
// The region collection of contours already re-tied at the tolerance, as
// RegionCollection(Path(contours), true, false, tolerance) builds it.
RegionCollection nestedRegions(std::vector<Contour> nonCrossing, double tolerance,
                               std::vector<double>* signedAreas = nullptr);

// A boundary of that tree with its bounds, its signed area and the winding numbers
// outside and inside it, as the tree measured them. The two lie one apart; beside a
// boundary with area, each counts the operands of an area operation covering a point there
// (BooleanChecks.h).
struct NestedBoundary {
  Contour contour;
  Rectangle bounds;
  double signedArea;
  WindingNumbers windings;
};
// The boundaries of the tree retiedRegions makes, appended in the order forEachBoundary
// visits them, without making the tree: for a caller that reads each boundary once.
void retiedBoundaries(const Path& path, bool filterZeroAreaRegions, double tolerance,
                      MeetingFreeContours& known, std::vector<NestedBoundary>& boundaries);

}  // namespace bvx
