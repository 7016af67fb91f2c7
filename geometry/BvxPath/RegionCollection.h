// The region tree of a set of closed contours that do not cross: each region is one outer
// boundary with the regions directly inside it (its holes, the islands in those holes, and
// so on). Boolean operations and the offset turn a path into such a tree, walk it with
// winding numbers and turn the surviving boundaries back into contours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPath/MonteCarlo.h"
#include "BvxPath/OffsetDebug.h"
#include "BvxPath/Path.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx {

// Where one boundary lies relative to another: on it (within a tolerance), inside or
// outside it.
enum class Containment { on, inside, outside };

// The winding numbers on the two sides of a boundary: outside it (the ambient number of
// its region) and inside it.
struct WindingNumbers {
  std::int64_t outerWindingNumber;
  std::int64_t innerWindingNumber;
  friend bool operator==(const WindingNumbers&, const WindingNumbers&) = default;
};

struct Region;

// A list of sibling regions. Copying copies the whole tree.
struct RegionCollection {
  using BoundaryVisitor = std::function<void(const Contour&, WindingNumbers)>;
  using BoundaryPredicate = std::function<bool(const Contour&, WindingNumbers)>;

  std::vector<Region> regions;

  RegionCollection() = default;
  // Exactly these regions, in this order, unverified.
  explicit RegionCollection(std::vector<Region> regions);
  // The containment tree of the path's contours (RegionBuilding.cpp). Unless they are known
  // not to cross, they are re-tied first (removing zero-area pairs on request). The
  // tolerance defaults to Path::intersectionDefaultTolerance of the path.
  RegionCollection(const Path& path, bool isNonCrossing, bool filterZeroAreaRegions,
                   std::optional<double> absoluteTolerance = std::nullopt);

  // --- Collection interface ---------------------------------------------------------------
  int startIndex() const { return 0; }
  int endIndex() const;
  std::size_t size() const;
  bool empty() const { return regions.empty(); }
  // Throws PreconditionError outside startIndex() ..< endIndex().
  Region& operator[](int index);
  const Region& operator[](int index) const;
  auto begin() { return regions.begin(); }
  auto end() { return regions.end(); }
  auto begin() const { return regions.begin(); }
  auto end() const { return regions.end(); }

  // --- Flattening ---------------------------------------------------------------------------
  // Every boundary in depth-first preorder: a region's boundary before those inside it.
  std::vector<Contour> contours() const&;
  // The same taken out of a tree that is used up, without copying a boundary.
  std::vector<Contour> contours() &&;
  Path path() const&;
  Path path() &&;

  // --- Winding walks (RegionWindingWalks.cpp) ----------------------------------------------
  // A winding number that adding or subtracting 1 would overflow throws PreconditionError.
  // Visits every boundary in depth-first preorder.
  void forEachBoundary(std::int64_t ambientWindingNumber, const BoundaryVisitor& visitor) const;
  // The tree without the boundaries the predicate rejects; the children of a rejected
  // boundary take its place. The predicate is asked children first. `debug` (may be null)
  // receives the curves of every rejected boundary.
  RegionCollection filterBoundariesByWinding(std::int64_t ambientWindingNumber, OffsetDebug* debug,
                                             const BoundaryPredicate& shouldKeep) const&;
  // The same of a tree that is used up: the kept boundaries are moved, not copied.
  RegionCollection filterBoundariesByWinding(std::int64_t ambientWindingNumber, OffsetDebug* debug,
                                             const BoundaryPredicate& shouldKeep) &&;
  // Only the boundaries between winding number 0 and its neighbours, outer boundaries
  // counter-clockwise and holes clockwise. `debug` (may be null) receives the curves of
  // every dropped boundary.
  RegionCollection normalized(OffsetDebug* debug = nullptr) const&;
  // The same of a tree that is used up: the kept boundaries are moved, not copied.
  RegionCollection normalized(OffsetDebug* debug = nullptr) &&;

  // --- Consistency check (RegionInvariant.cpp) ----------------------------------------------
  // Whether every level is well formed: regions within `in` (when given), siblings apart by
  // the containment test and disjoint by `samples` sampled points per pair, stored bounds
  // and windings those of the boundaries. The first violation is written to `report` and
  // answers false. The tolerance defaults to that of `path()`.
  template <std::uniform_random_bit_generator Generator>
  bool invariant(const std::optional<Rectangle>& in, int samples,
                 std::optional<double> absoluteTolerance, Generator& generator,
                 std::ostream& report) const;
  using DisjointnessTest = std::function<bool(const Path&, const Path&)>;
  bool invariant(const std::optional<Rectangle>& in, double absoluteTolerance,
                 const DisjointnessTest& isDisjoint, std::ostream& report) const;

  // --- Text -----------------------------------------------------------------------------------
  // The regions' texts joined by newlines; empty for an empty collection.
  std::string debugDescription() const;

  friend bool operator==(const RegionCollection& a, const RegionCollection& b);

 private:
  std::size_t checkedIndex(int index) const;
};

// One outer boundary and the regions directly inside it. The bounds and winding are those
// of the boundary when the tree is built; regions assembled by hand store what they are
// given.
struct Region {
  Contour outerBoundary;
  Rectangle outerBounds;
  Contour::Winding outerWinding = Contour::Winding::counterClockwise;
  RegionCollection innerBoundary;

  // Absent bounds and winding are measured from the boundary.
  explicit Region(Contour outerBoundary, std::optional<Rectangle> outerBounds = std::nullopt,
                  std::optional<Contour::Winding> outerWinding = std::nullopt,
                  RegionCollection innerBoundary = {});

  // The outer boundary, then the contours of the regions inside.
  std::vector<Contour> contours() const;
  Path path() const;

  // Where the outer boundary of `other` lies relative to this region's outer boundary:
  // outside when its bounds, shrunk by the tolerance, leave this region's bounds; else
  // decided by the first test point (curve midpoints, longest curves first, then vertices)
  // that is not within the tolerance of this boundary; on when there is none.
  Containment containment(const Region& other, double absoluteTolerance) const;

  bool invariant(double absoluteTolerance, const RegionCollection::DisjointnessTest& isDisjoint,
                 std::ostream& report) const;

  // "Region(outerBounds: (x: minX<->maxX,y: minY<->maxY), outerWinding: name)", then the
  // regions inside, each line indented two more blanks.
  std::string debugDescription() const;

  friend bool operator==(const Region& a, const Region& b);
};

// "clockwise", "counterClockwise".
const char* windingName(Contour::Winding winding);

// A boundary's bounds and signed area, exactly as Contour::bounds and Contour::signedArea
// measure them, in one pass over its curves: the region tree needs both of every boundary
// it files, and making each curve twice costs about as much as measuring it.
struct BoundaryMeasures {
  Rectangle bounds;
  double signedArea;
};
BoundaryMeasures measuredBoundary(const Contour& boundary);

template <std::uniform_random_bit_generator Generator>
bool RegionCollection::invariant(const std::optional<Rectangle>& in, int samples,
                                 std::optional<double> absoluteTolerance, Generator& generator,
                                 std::ostream& report) const {
  const Path whole = path();
  const double tolerance =
      absoluteTolerance ? *absoluteTolerance : Path::intersectionDefaultTolerance({whole});
  const DisjointnessTest isDisjoint = [&generator, samples](const Path& a, const Path& b) {
    return monteCarloSetRelationship(a, b, samples, generator) ==
           Path::SetRelationship::disjointFrom;
  };
  return invariant(in, tolerance, isDisjoint, report);
}

// Defined here: a collection's size needs the complete Region.
inline int RegionCollection::endIndex() const { return static_cast<int>(regions.size()); }
inline std::size_t RegionCollection::size() const { return regions.size(); }

}  // namespace bvx
