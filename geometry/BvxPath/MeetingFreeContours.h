// What one boolean operation has learnt about its contours' meetings. Its operands are
// normalised first and then re-tied once more together; an operand whose contours neither
// cross themselves nor each other comes out of its normalisation as the same contours,
// some of them turned around, and the second search would only find again that they do
// not meet. The operation remembers such contours, and such pairs, at its tolerance, and
// the second search leaves them out. It also keeps the curve hierarchies the first search
// built for them, which the second search takes up for a contour that kept its direction.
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

namespace bvx {

class MeetingFreeContours {
 public:
  explicit MeetingFreeContours(double tolerance) : tolerance_(tolerance) {}

  // A contour with the hash it is filed under, worked out once for all the questions one
  // search asks about it, and where it was found: its number once it is kept, or how many
  // contours were kept when it was last looked for in vain. It refers to the contour, which
  // must outlive it, and serves one MeetingFreeContours.
  class Key {
   public:
    explicit Key(const Contour& contour)
        : contour_(&contour), hash_(directionFreeHash(contour)) {}
    const Contour& contour() const { return *contour_; }
    std::uint64_t hash() const { return hash_; }

   private:
    friend class MeetingFreeContours;
    static constexpr std::size_t neverLookedFor = static_cast<std::size_t>(-1);

    const Contour* contour_;
    std::uint64_t hash_;
    mutable int id_ = -1;
    mutable std::size_t missedAmong_ = neverLookedFor;
  };

  double tolerance() const { return tolerance_; }

  // Whether the contour, in either direction, was found not to meet itself.
  bool meetsNothingOfItself(const Key& contour) const;
  void rememberMeetsNothingOfItself(const Key& contour);
  // Whether the two contours, each in either direction, were found not to meet.
  bool meetNothingOfEachOther(const Key& a, const Key& b) const;
  void rememberMeetNothingOfEachOther(const Key& a, const Key& b);

  // The laid-out curve hierarchy kept for the contour, when the contour is kept in the same
  // direction, bit for bit; null otherwise. It stays where it is until the next keepTree.
  const LaidOutCurveHierarchy* treeOf(const Key& contour) const;
  // Keeps the contour's own laid-out curve hierarchy for later searches, when the contour
  // is kept in the same direction and has none yet.
  void keepTree(const Key& contour, LaidOutCurveHierarchy&& tree);

 private:
  // The number under which a contour is kept, -1 for one not kept; adding keeps it. The
  // answer is noted in the key: kept contours are never dropped, and a contour not found
  // cannot be found before another is added.
  int find(const Key& key) const;
  int add(const Key& key);
  // The same for both directions of a contour: the control points and end points, summed
  // without regard to order.
  static std::uint64_t directionFreeHash(const Contour& contour);
  static std::uint64_t pairKey(int a, int b);

  double tolerance_;
  std::vector<Contour> contours_;
  std::vector<bool> selfFree_;
  std::unordered_multimap<std::uint64_t, int> byHash_;
  // Pairs of contour numbers, the smaller in the high half.
  std::unordered_set<std::uint64_t> freePairs_;
  // By contour number, as far as any was kept: the kept contour's curve hierarchy.
  std::vector<std::optional<LaidOutCurveHierarchy>> trees_;
};

// The self-intersections of a path as Path::selfIntersections finds them with the path's
// hierarchy. With `known` (which must be for the same tolerance, then given), contours and
// pairs of contours it holds to be free of meetings are left out, and the ones found free
// are added to it.
std::vector<Path::SelfIntersection> selfIntersectionsOf(const Path& path,
                                                        const Path::Hierarchy& hierarchy,
                                                        std::optional<double> absoluteTolerance,
                                                        MeetingFreeContours* known);
// The same with the hierarchy the path's boundingHierarchy() would build, at the
// tolerance; with `known`, the curve hierarchies it keeps are taken up instead of built
// again, and those built here are left to it for the contours it now keeps.
std::vector<Path::SelfIntersection> selfIntersectionsOf(const Path& path, double tolerance,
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

}  // namespace bvx
