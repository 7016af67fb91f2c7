// Bounding boxes of paths, the horizontal ray tests over a contour's parsed edges, the
// inside test of a vertex against a path and the even-odd nesting of a path's contours.
// Crossings are counted half-open and decided by exact orientation, so a ray through a
// vertex or along an edge counts right without any closeness bound; the engine's
// tolerance only widens the boundary band of InsideTest.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "BoxGrid.h"
#include "ContainmentIndex.h"
#include "ContourEdgeLookup.h"
#include "EdgeStartPlaces.h"
#include "ExactPredicates.h"
#include "PathBooleanEngine.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace {

bool WithinEdgeBox(const ClipVertex& p, const ClipVertex& s, const ClipVertex& e) {
  return p.x >= std::min(s.x, e.x) && p.x <= std::max(s.x, e.x) && p.y >= std::min(s.y, e.y) &&
         p.y <= std::max(s.y, e.y);
}

// RayCrossing, kept within the inside test that asks it for every edge along every ray.
[[gnu::always_inline]] inline int RayCrossingWithin(const ClipVertex& s, const ClipVertex& e, const ClipVertex& p,
                                                    RayDirection direction) {
  const bool horizontal = direction == RayDirection::kRight || direction == RayDirection::kLeft;
  // Along the ray and across it: a vertical ray is a horizontal one with the axes
  // swapped, which mirrors the plane and so turns every orientation round.
  const double sAcross = horizontal ? s.y : s.x, eAcross = horizontal ? e.y : e.x, pAcross = horizontal ? p.y : p.x;
  const bool straddles = (sAcross > pAcross) != (eAcross > pAcross);
  if (!straddles && !(sAcross == pAcross || eAcross == pAcross)) return 0;
  const int o = horizontal ? Orient2D(s, e, p) : -Orient2D(s, e, p);
  if (o == 0 && WithinEdgeBox(p, s, e)) return -1;
  if (!straddles) return 0;
  // p on the left of an edge running up the across axis: the edge lies on the ray towards
  // larger values along it.
  const bool pLeftOfEdge = eAcross > sAcross ? o > 0 : o < 0;
  const bool backwards = direction == RayDirection::kLeft || direction == RayDirection::kDown;
  return pLeftOfEdge != backwards && o != 0 ? 1 : 0;
}

}  // namespace

int RayCrossing(const ClipVertex& s, const ClipVertex& e, const ClipVertex& p, RayDirection direction) {
  return RayCrossingWithin(s, e, p, direction);
}

namespace {
// At most this many slices of a path's box along each axis.
constexpr size_t kMostSlices = 1024;
// An axis lists its edges over its slices when that takes no more entries than this
// many per edge, and per slice, on average: long lists lose to the tree, which passes
// over whole groups of edges away from a query at once.
constexpr size_t kListedEntriesPerEdge = 8;
constexpr size_t kListedEntriesPerSlice = 16;
// Counting and listing the edges over slices costs about a pass over the edges; a ray
// along the slices saves about a walk down the tree. A path is sliced once it has been
// asked for one ray per this many edges, and at least kFewestRaysSliced.
constexpr size_t kEdgesPerRaySliced = 16;
constexpr size_t kFewestRaysSliced = 64;
// A ray expected to meet up to this many edges is taken as it is; beyond, the contours
// whose boxes hold the point are asked first.
constexpr double kRayCrossingsAskedAlong = 16;
// Contours of up to this many edges have their crossings with a ray counted edge by
// edge; longer ones from a tree over their edges.
constexpr uint32_t kDirectlyCountedEdges = 32;
// The contours that may hold a point are asked one by one while they are few and
// their edges no more than this share of the path's (one in eight); beyond, one ray
// over the whole path's tree costs less.
constexpr size_t kHoldingShare = 8;
constexpr size_t kMostHoldersAsked = 64;
// The edges near a test point are asked of the contours whose boxes come near it while
// they are no more than this many; beyond, of the tree over the path's edges.
constexpr size_t kMostContoursAround = 4;
// Vertices of a contour tried for its test point before its edges' midpoints.
constexpr size_t kFirstVerticesTried = 4;
// Contours whose boxes span more than this share of the path's box along either axis
// are asked apart from the tree over the contours' boxes, when they are this few.
constexpr double kWideShare = 4;
constexpr size_t kMostWideContours = 8;
// The edge tree places runs of this many consecutive edges of a contour as wholes: few
// enough that a run stays within a small part of a wandering contour, many enough that
// placing the runs costs a small part of sorting the edges.
constexpr uint32_t kEdgesPerRun = 16;
// Hashing where a path's edges start costs about a search for the edges near a point
// per this many edges: it is done once that many points (and at least
// kFewestShortBeforeHashing) have been found short of clearance.
constexpr size_t kEdgesHashedPerShortPoint = 64;
constexpr size_t kFewestShortBeforeHashing = 64;
}  // namespace

void EdgeSlices::Build(const std::vector<BoxIndex::Box>& boxes, double BoxIndex::Box::*from, double BoxIndex::Box::*to,
                       double low, double high) {
  const size_t slices = std::max<size_t>(1, std::min(boxes.size(), kMostSlices));
  mLow = low;
  mScale = high > low ? static_cast<double>(slices) / (high - low) : 0;
  mLastSlice = static_cast<double>(slices - 1);
  mSliceBelow = SliceOf(-HUGE_VAL);
  mSliceAbove = SliceOf(HUGE_VAL);
  mCounts.assign(slices, 0);
  mStart.clear();
  mIds.clear();
  std::vector<int64_t> steps(slices + 1, 0);
  for (const BoxIndex::Box& box : boxes) {
    ++steps[SliceOf(box.*from)];
    --steps[SliceOf(box.*to) + 1];
  }
  int64_t running = 0;
  size_t entries = 0;
  for (size_t k = 0; k < slices; ++k) {
    mCounts[k] = static_cast<uint32_t>(running += steps[k]);
    entries += mCounts[k];
  }
  if (entries > kListedEntriesPerEdge * boxes.size() + slices || entries > kListedEntriesPerSlice * slices) return;
  mStart.resize(slices + 1);
  mStart[0] = 0;
  for (size_t k = 0; k < slices; ++k) mStart[k + 1] = mStart[k] + mCounts[k];
  mIds.resize(entries);
  std::vector<uint32_t> filled(mStart.begin(), mStart.end() - 1);
  for (uint32_t id = 0; id < boxes.size(); ++id) {
    const size_t last = SliceOf(boxes[id].*to);
    for (size_t k = SliceOf(boxes[id].*from); k <= last; ++k) mIds[filled[k]++] = id;
  }
}

double RoundingReach(double magnitude) {
  // A few hundred units in the last place of the coordinates: computed crossing points
  // lie that close to the edges they were computed from. (Of the coordinates the points
  // are computed from, not of the point: one at the origin is rounded as its edges are.
  // The floor keeps the square of the reach a normal number.)
  return std::max(magnitude, 1e-100) * 0x1p-40;
}

PathEdgeIndex::PathEdgeIndex(const ClipVertex* path) : mPath(path) {
  // The edges are counted first, so that the lists are made once at their size: grown
  // as they fill, they would leave their earlier copies behind in fresh pages, a large
  // part of the memory of a large result's nesting.
  size_t count = 0;
  for (const ClipVertex* c = path; c != nullptr; c = c->nextContour)
    ForEachContainmentEdge(c, [&](const ClipVertex&, const ClipVertex&) { ++count; });
  mBoxes.reserve(count);
  mEdges.reserve(count);
  for (const ClipVertex* c = path; c != nullptr; c = c->nextContour, ++mContourCount) {
    mContourStart.push_back(static_cast<uint32_t>(mEdges.size()));
    ForEachContainmentEdge(c, [&](const ClipVertex& s, const ClipVertex& e) {
      mBoxes.push_back({std::min(s.x, e.x), std::min(s.y, e.y), std::max(s.x, e.x), std::max(s.y, e.y),
                        static_cast<uint32_t>(mEdges.size())});
      mEdges.push_back({&s, &e, mContourCount});
    });
  }
  mContourStart.push_back(static_cast<uint32_t>(mEdges.size()));
}

bool PathEdgeIndex::WithinExactRange() const {
  if (!mExactRangeKnown) {
    // (Joined without a branch per coordinate: the pass runs over every edge once.)
    int within = 1;
    for (const BoxIndex::Box& b : mBoxes)
      within &= int{WithinExactOrientationRange(b.minX)} & int{WithinExactOrientationRange(b.minY)} &
                int{WithinExactOrientationRange(b.maxX)} & int{WithinExactOrientationRange(b.maxY)};
    mWithinExactRange = within != 0;
    mExactRangeKnown = true;
  }
  return mWithinExactRange;
}

const BoxIndex& PathEdgeIndex::Tree() const {
  if (!mIndexed) {
    // Runs of a contour's consecutive edges, placed as wholes: a long contour may wander
    // over the whole path, and kept as one run its tree nodes would span much of it.
    std::vector<uint32_t> runStart;
    runStart.reserve(mContourStart.size() + mEdges.size() / kEdgesPerRun + 1);
    for (uint32_t c = 0; c < mContourCount; ++c)
      for (uint32_t first = mContourStart[c]; first < mContourStart[c + 1]; first += kEdgesPerRun)
        runStart.push_back(first);
    runStart.push_back(static_cast<uint32_t>(mEdges.size()));
    mIndex.BuildByRuns(mBoxes, runStart);
    mIndexed = true;
  }
  return mIndex;
}

bool PathEdgeIndex::FindHolders(const ClipVertex& p) const {
  // On a path whose points lie in the boxes of many contours (the thin teeth of two
  // combs across each other), or of long ones, the holders are asked in vain: once most
  // of the points asked so far were such, they are not asked again.
  if (mHolderTries >= kHolderTrial && 2 * mHolderMisses > mHolderTries) return false;
  ++mHolderTries;
  if (!mContoursIndexed) {
    std::vector<BoxIndex::Box> contourBoxes;
    contourBoxes.reserve(mContourCount);
    for (uint32_t c = 0; c < mContourCount; ++c) {
      const uint32_t first = mContourStart[c], last = mContourStart[c + 1];
      if (first == last) continue;
      BoxIndex::Box box = mBoxes[first];
      for (uint32_t id = first + 1; id < last; ++id) {
        const BoxIndex::Box& b = mBoxes[id];
        box.minX = std::min(box.minX, b.minX), box.minY = std::min(box.minY, b.minY);
        box.maxX = std::max(box.maxX, b.maxX), box.maxY = std::max(box.maxY, b.maxY);
      }
      box.id = c;
      contourBoxes.push_back(box);
    }
    mContourIndex.Build(contourBoxes);
    mContoursIndexed = true;
  }
  mHolders.clear();
  bool allShort = true;
  mContourIndex.Query(p.x, p.y, p.x, p.y, [&](uint32_t contour) {
    mHolders.push_back(contour);
    allShort = mContourStart[contour + 1] - mContourStart[contour] <= kDirectlyAskedEdges;
    return allShort && mHolders.size() <= kMostHolders;
  });
  const bool found = allShort && mHolders.size() <= kMostHolders;
  mHolderMisses += found ? 0 : 1;
  return found;
}

void PathEdgeIndex::Slice() const {
  mMinX = mMinY = HUGE_VAL, mMaxX = mMaxY = -HUGE_VAL;
  for (const BoxIndex::Box& b : mBoxes) {
    mMinX = std::min(mMinX, b.minX), mMinY = std::min(mMinY, b.minY);
    mMaxX = std::max(mMaxX, b.maxX), mMaxY = std::max(mMaxY, b.maxY);
  }
  mColumns.Build(mBoxes, &BoxIndex::Box::minX, &BoxIndex::Box::maxX, mMinX, mMaxX);
  mRows.Build(mBoxes, &BoxIndex::Box::minY, &BoxIndex::Box::maxY, mMinY, mMaxY);
}

void PathEdgeIndex::ContourTurnedRound(uint32_t contour) {
  for (uint32_t id = mContourStart[contour]; id < mContourStart[contour + 1]; ++id)
    std::swap(mEdges[id].start, mEdges[id].end);
}

bool PathEdgeIndex::SlicesNextRay() const {
  return !mEdges.empty() && mRows.Count() == 0 &&
         mRaysAsked + 1 >= std::max(kFewestRaysSliced, mEdges.size() / kEdgesPerRaySliced);
}

void PathEdgeIndex::ForgetRays() {
  mRaysAsked = 0;
  mColumns = EdgeSlices();
  mRows = EdgeSlices();
}

RayDirection PathEdgeIndex::FewestCrossingsRay(const ClipVertex& p, double* expectedCrossings) const {
  if (expectedCrossings != nullptr) *expectedCrossings = HUGE_VAL;
  if (mEdges.empty()) return RayDirection::kRight;
  if (mRows.Count() == 0) {
    if (++mRaysAsked < std::max(kFewestRaysSliced, mEdges.size() / kEdgesPerRaySliced)) return RayDirection::kRight;
    Slice();
  }
  return FewestCrossingsRayAt(p, SlicesOf(p), expectedCrossings);
}

void PathBooleanEngine::PathBounds(ClipVertex* path, double& minX, double& maxX, double& minY, double& maxY,
                                   bool allContours) {
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    const ContourRecord& r = RecordOf(c);
    if (c == path) {
      minX = r.minX, maxX = r.maxX, minY = r.minY, maxY = r.maxY;
    } else {
      minX = std::fmin(minX, r.minX), maxX = std::fmax(maxX, r.maxX);
      minY = std::fmin(minY, r.minY), maxY = std::fmax(maxY, r.maxY);
    }
    if (!allContours) break;
  }
}

bool PathBooleanEngine::PointInContour(const ClipVertex& point, ClipVertex* contour, double, double) {
  // The ray spans the contour's box; a ray towards larger x crosses the same edges an
  // odd number of times exactly when the whole line does on the left as well.
  int crossings = 0;
  bool on = false;
  ForEachContainmentEdge(contour, [&](const ClipVertex& s, const ClipVertex& e) {
    const int c = RayCrossing(s, e, point);
    if (c < 0) on = true;
    crossings += c > 0 ? 1 : 0;
  });
  return on || (crossings & 1) != 0;
}

int PathBooleanEngine::CountRayCrossingsNear(const ClipVertex& point, const ClipVertex&, const ClipVertex&,
                                             ClipVertex* contour) {
  const double band2 = mTolerance * mTolerance;
  int crossings = 0;
  bool boundary = false;
  ForEachContainmentEdge(contour, [&](const ClipVertex& s, const ClipVertex& e) {
    if (boundary) return;
    if (!mSweepRunning && PointSegmentDistance2(s, e, point) < band2) {
      boundary = true;
      return;
    }
    const int c = RayCrossing(s, e, point);
    if (c < 0) {
      if (!mSweepRunning) boundary = true;
      return;
    }
    crossings += c;
  });
  if (boundary) return -1;
  return crossings & 1;
}

int SegmentCrossing(const ClipVertex& p, const ClipVertex& q, const ClipVertex& s, const ClipVertex& e) {
  const int o1 = Orient2D(p, q, s), o2 = Orient2D(p, q, e);
  const int o3 = Orient2D(s, e, p), o4 = Orient2D(s, e, q);
  if (o1 == 0 || o2 == 0 || o3 == 0 || o4 == 0) return -1;
  return o1 != o2 && o3 != o4 ? 1 : 0;
}

int PathBooleanEngine::InsideTest(const ClipVertex& point, ClipVertex* path, double minX, double maxX) {
  ChargeWork(1);
  if (minX > point.x + mTolerance || maxX < point.x - mTolerance) return 0;
  const PathEdgeIndex* index = nullptr;
  for (const auto& held : mContainmentIndexes)
    if (held != nullptr && held->Path() == path) {
      index = held.get();
      break;
    }
  if (index == nullptr || mSweepRunning) return InsideTestBanded(point, path, index);
  int answer = InsideTestStepped(point, *index);
  if (answer == kNotStepped)
    answer = mTolerance == 0 && !index->SlicesNextRay() ? InsideTestUnbanded(point, *index)
                                                        : InsideTestBanded(point, path, index);
  mLastInside = {index, point.x, point.y, answer};
  return answer;
}

int PathBooleanEngine::InsideTestStepped(const ClipVertex& point, const PathEdgeIndex& index) {
  if (mLastInside.index != &index || mLastInside.answer < 0 || !WithinExactOrientationRange(point.x) ||
      !WithinExactOrientationRange(point.y) || !WithinExactOrientationRange(mLastInside.x) ||
      !WithinExactOrientationRange(mLastInside.y) || !index.WithinExactRange())
    return kNotStepped;
  ClipVertex last;
  last.x = mLastInside.x;
  last.y = mLastInside.y;
  // The edges near the segment, and those within the boundary band of the point, in one
  // query: the band's square grows the segment's box. (Off the band, as the full test
  // first makes sure; exactly on an edge, the orientations leave the step untold.)
  const double band = mTolerance, band2 = band * band;
  size_t met = 0;
  bool told = true, odd = false, boundary = false;
  index.NearSegment(last, point, band, [&](uint32_t id) {
    if (++met > kMostSteppedEdges) return told = false;
    const PathEdgeIndex::Edge& edge = index.At(id);
    const BoxIndex::Box& b = index.BoxOf(id);
    if (band > 0 && b.minX <= point.x + band && b.maxX >= point.x - band && b.minY <= point.y + band &&
        b.maxY >= point.y - band)
      boundary = boundary || PointSegmentDistance2(*edge.start, *edge.end, point) < band2 ||
                 RayCrossing(*edge.start, *edge.end, point) < 0;
    if (b.minX > std::max(last.x, point.x) || b.maxX < std::min(last.x, point.x) ||
        b.minY > std::max(last.y, point.y) || b.maxY < std::min(last.y, point.y))
      return true;
    const int crossing = SegmentCrossing(last, point, *edge.start, *edge.end);
    if (crossing < 0) return told = false;
    odd = odd != (crossing == 1);
    return true;
  });
  ChargeWork(met + 1);
  if (!told) return kNotStepped;
  if (boundary) {
    ++mNearAnswers;
    return -1;
  }
  return odd ? 1 - mLastInside.answer : mLastInside.answer;
}

bool PathBooleanEngine::WithinIndexedBand(const ClipVertex& point, const PathEdgeIndex& index) {
  const double band2 = mTolerance * mTolerance;
  bool boundary = false;
  index.Near(point, mTolerance, [&](const PathEdgeIndex::Edge& edge) {
    ChargeWork(1);
    boundary = boundary || PointSegmentDistance2(*edge.start, *edge.end, point) < band2 ||
               RayCrossing(*edge.start, *edge.end, point) < 0;
  });
  return boundary;
}

int PathBooleanEngine::InsideTestBanded(const ClipVertex& point, ClipVertex* path, const PathEdgeIndex* index) {
  if (index != nullptr) {
    if (!mSweepRunning && WithinIndexedBand(point, *index)) {
      ++mNearAnswers;
      return -1;
    }
    int crossings = 0;
    // Off the boundary (answered above) any ray gives the answer; during the sweep a
    // point may lie on an edge, and only the ray towards larger x is taken there.
    double expected = HUGE_VAL;
    const RayDirection direction = mSweepRunning ? RayDirection::kRight : index->FewestCrossingsRay(point, &expected);
    // Where even the best ray meets many edges (a row of shapes side by side), the
    // contours whose boxes hold the point are asked alone.
    if (expected > kRayCrossingsAskedAlong) {
      size_t holders = 0;
      const bool counted = index->AlongRayOfHolders(
          point,
          [&](const PathEdgeIndex::Edge& edge) {
            ChargeWork(1);
            crossings += std::max(RayCrossing(*edge.start, *edge.end, point), 0);
          },
          holders);
      ChargeWork(holders + 1);
      if (counted) return crossings & 1;
    }
    index->AlongRay(
        point,
        [&](const PathEdgeIndex::Edge& edge) {
          ChargeWork(1);
          crossings += std::max(RayCrossing(*edge.start, *edge.end, point, direction), 0);
        },
        direction);
    return crossings & 1;
  }
  int sum = 0;
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    const ContourRecord& r = RecordOf(c);
    if (point.x < r.minX - mTolerance || point.x > r.maxX + mTolerance || point.y < r.minY - mTolerance ||
        point.y > r.maxY + mTolerance)
      continue;
    ChargeWork(ContourLength(c));
    ClipVertex rayStart, rayEnd;
    rayStart.x = r.minX - 2, rayStart.y = point.y;
    rayEnd.x = r.maxX + 2, rayEnd.y = point.y;
    const int answer = CountRayCrossingsNear(point, rayStart, rayEnd, c);
    if (answer == -1) {
      ++mNearAnswers;
      return -1;
    }
    sum += answer;
  }
  return sum & 1;
}

int PathBooleanEngine::InsideTestUnbanded(const ClipVertex& point, const PathEdgeIndex& index) {
  // Without a band the boundary is the edges through the point; their boxes hold the
  // point, so every ray from it meets them, and one pass along the ray tells both. The
  // units charged and the rays counted are those of the two passes it stands for: the
  // edges whose boxes hold the point, and the ray's edges and the ray itself only when
  // the point is off the boundary. (Until the edges are sliced every ray runs towards
  // larger x; once they are, asking for the ray changes nothing.)
  // (Asked of the contours whose boxes hold the point first: their edges are all the
  // ray needs, and they hold every edge through the point.)
  size_t holding = 0, met = 0;
  int crossings = 0;
  bool on = false;
  RayDirection direction = RayDirection::kRight;
  const bool sliced = index.Sliced();
  auto count = [&] [[gnu::always_inline]] (const PathEdgeIndex::Edge& edge, const BoxIndex::Box& b) {
    ++met;
    // (Read from the box the query has at hand: its sides are the edge's ends'
    // coordinates, all finite, whichever way round the edge now runs.)
    holding += point.x >= b.minX && point.x <= b.maxX && point.y >= b.minY && point.y <= b.maxY ? 1 : 0;
    const int c = RayCrossingWithin(*edge.start, *edge.end, point, direction);
    if (c < 0) on = true;
    crossings += std::max(c, 0);
  };
  double expected = HUGE_VAL;
  const PathEdgeIndex::SlicesAt at = index.SlicesOf(point);
  const RayDirection best = sliced ? index.FewestCrossingsRayAt(point, at, &expected) : RayDirection::kRight;
  std::pair<const uint32_t*, const uint32_t*> listed;
  if (!(expected > kRayCrossingsAskedAlong) && index.ListedAlongRayAt(at, best, listed))
    return InsideTestAlongListedRay(point, index, best, listed.first, listed.second);
  size_t holders = 0;
  const bool counted = expected > kRayCrossingsAskedAlong && index.AlongRayOfHolders(point, count, holders);
  if (!counted) {
    direction = best;
    index.AlongRayAt(point, at, count, direction);
  }
  if (on) {
    ChargeWork(holding);
    ++mNearAnswers;
    return -1;
  }
  ChargeWork(holding + met + holders);
  if (!sliced) index.FewestCrossingsRay(point);
  return crossings & 1;
}

int PathBooleanEngine::InsideTestAlongListedRay(const ClipVertex& point, const PathEdgeIndex& index,
                                                RayDirection direction, const uint32_t* first, const uint32_t* last) {
  // InsideTestUnbanded's pass along the ray where one slice's list answers it: its counts
  // kept as plain locals, since nothing outside sees them until the end.
  const BoxIndex::Box ray = RayBox(point, direction);
  size_t holding = 0, met = 0;
  int crossings = 0;
  bool on = false;
  for (const uint32_t* k = first; k != last; ++k) {
    const BoxIndex::Box& b = index.BoxOf(*k);
    if (!(b.minX <= ray.maxX && b.maxX >= ray.minX && b.minY <= ray.maxY && b.maxY >= ray.minY)) continue;
    ++met;
    holding += point.x >= b.minX && point.x <= b.maxX && point.y >= b.minY && point.y <= b.maxY ? 1 : 0;
    const PathEdgeIndex::Edge& edge = index.At(*k);
    const int c = RayCrossingWithin(*edge.start, *edge.end, point, direction);
    on = on || c < 0;
    crossings += std::max(c, 0);
  }
  if (on) {
    ChargeWork(holding);
    ++mNearAnswers;
    return -1;
  }
  ChargeWork(holding + met);
  return crossings & 1;
}

void PathBooleanEngine::MarkInside(ClipVertex* path, ClipVertex* other, double minX, double maxX) {
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour)
    for (ClipVertex* v = c; v != nullptr; v = v->next == c ? nullptr : v->next)
      if (v->next != nullptr && v->label == VertexLabel::kPlain)
        v->inside = SideOfAnswer(InsideTest(*v, other, minX, maxX));
}

PathBooleanEngine::ContainmentScope::ContainmentScope(PathBooleanEngine& engine, ClipVertex* a, ClipVertex* b)
    : ContainmentScope(engine, a, b, nullptr, nullptr) {}

PathBooleanEngine::ContainmentScope::ContainmentScope(PathBooleanEngine& engine, ClipVertex* a, ClipVertex* b,
                                                      std::unique_ptr<PathEdgeIndex> indexA,
                                                      std::unique_ptr<PathEdgeIndex> indexB)
    : mEngine(engine) {
  mEngine.mLastInside = {};
  auto take = [](ClipVertex* path, std::unique_ptr<PathEdgeIndex> built) {
    return built != nullptr && built->Path() == path ? std::move(built) : std::make_unique<PathEdgeIndex>(path);
  };
  if (a != nullptr) mEngine.mContainmentIndexes[0] = take(a, std::move(indexA));
  if (b != nullptr) mEngine.mContainmentIndexes[1] = take(b, std::move(indexB));
}

PathBooleanEngine::ContainmentScope::~ContainmentScope() {
  mEngine.mLastInside = {};
  for (auto& index : mEngine.mContainmentIndexes) index.reset();
}

// The nesting of a path's contours, one contour after another. Only a contour whose box
// holds a point can hold it or pass through it (a point off a closed contour's box is
// outside it, and every ray from there crosses it an even number of times): the
// contours are asked by their boxes first, and only the edges of those that can hold
// the point are counted, from a lookup of their own on long contours. What the searches
// share lives as long as the nesting: the contours' boxes, those lookups and the hash of
// where edges start; the lists of one contour's search are kept for their room.
class PathBooleanEngine::ContourNesting {
 public:
  ContourNesting(PathBooleanEngine& engine, const PathEdgeIndex& index);
  // How many other contours hold contour p, the ordinal-th of the chain.
  int DepthOf(const ClipVertex* p, uint32_t ordinal);

 private:
  void BoxContours();
  void SetWideContoursApart();
  void IndexNarrowContours();
  // Every contour whose box meets [minX, maxX] x [minY, maxY] (closed), until `visit`
  // answers false.
  template <typename Visit>
  void ForEachHolder(double minX, double minY, double maxX, double maxY, Visit&& visit);
  ContourEdgeLookup& LookupOf(uint32_t contour);
  // The edges of one contour whose boxes meet a box: each edge of a short contour asked,
  // a long one's from a lookup of its own.
  template <typename Visit>
  void ForEachEdgeMeeting(uint32_t contour, double minX, double minY, double maxX, double maxY, Visit&& visit);
  double Clearance(const ClipVertex& t, double reach);
  void FindTestPoint(const ClipVertex* p);
  void Consider(const ClipVertex& t, double reach);
  void ListHolders();
  void CountAlongOneRay();
  void CountHolderByHolder();
  void CountContoursThroughTest();
  int CountHoldersTouched();

  PathBooleanEngine& mEngine;
  const PathEdgeIndex& mIndex;
  double mMagnitude = 0;                     // the largest coordinate of the path's edges
  std::vector<BoxIndex::Box> mContourBoxes;  // once the wide ones are set apart, the others
  std::vector<BoxIndex::Box> mBoxOfContour;
  std::vector<BoxIndex::Box> mWide;
  // The many small holes of a large result are listed over a grid; boxes of sizes too
  // unlike for one go to a tree.
  BoxGrid mNarrowGrid{&ScratchMemory::OfThread()};
  BoxIndex mNarrow;
  bool mGridded = false;
  std::vector<std::unique_ptr<ContourEdgeLookup>> mEdgeLookups;
  // The loops of a dense crossing start and end at its crossing points, where other
  // loops pass: most of their vertices stand where other contours' edges start. Once
  // many points have been found short of clearance, those places are hashed, and a
  // point at one of them is known to lie on another contour without a search.
  EdgeStartPlaces mEdgeStarts{&ScratchMemory::OfThread()};
  size_t mShortBeforeHashing = 0;
  size_t mPointsShort = 0;
  bool mStartsHashed = false;
  std::vector<uint32_t> mAround;
  std::vector<uint8_t> mParity;
  std::vector<uint32_t> mTouched, mHolding;

  // The search of the contour at hand: its test point, and the best one while none is
  // clear.
  uint32_t mOrdinal = 0;
  ClipVertex mTest, mBest;
  double mBestClearance = -1;
  bool mFound = false;
  bool mOffOthers = false;   // whether the test point is known to lie on no other contour
  bool mAroundTest = false;  // whether mAround lists every contour whose box comes near the test point
  size_t mHoldingEdges = 0;
};

PathBooleanEngine::ContourNesting::ContourNesting(PathBooleanEngine& engine, const PathEdgeIndex& index)
    : mEngine(engine), mIndex(index) {
  BoxContours();
  SetWideContoursApart();
  IndexNarrowContours();
  mEdgeLookups.resize(index.ContourCount());
  mShortBeforeHashing = std::max(kFewestShortBeforeHashing, index.EdgeCount() / kEdgesHashedPerShortPoint);
  mParity.assign(index.ContourCount(), 0);
}

void PathBooleanEngine::ContourNesting::BoxContours() {
  for (uint32_t c = 0; c < mIndex.ContourCount(); ++c) {
    const auto [first, last] = mIndex.EdgesOf(c);
    if (first == last) continue;
    BoxIndex::Box box = mIndex.BoxOf(first);
    for (uint32_t id = first + 1; id < last; ++id) {
      const BoxIndex::Box& b = mIndex.BoxOf(id);
      box.minX = std::min(box.minX, b.minX), box.minY = std::min(box.minY, b.minY);
      box.maxX = std::max(box.maxX, b.maxX), box.maxY = std::max(box.maxY, b.maxY);
    }
    box.id = c;
    mContourBoxes.push_back(box);
    mMagnitude =
        std::max({mMagnitude, std::fabs(box.minX), std::fabs(box.maxX), std::fabs(box.minY), std::fabs(box.maxY)});
  }
  mBoxOfContour.resize(mIndex.ContourCount());
  for (const BoxIndex::Box& box : mContourBoxes) mBoxOfContour[box.id] = box;
}

void PathBooleanEngine::ContourNesting::SetWideContoursApart() {
  // A contour whose box spans much of the path's (the outline of a large result around
  // its many holes) lies over nearly every query, and in the tree it would widen every
  // node above it, so that each query walked those nodes' other branches too: the few
  // widest are asked one by one instead.
  if (mContourBoxes.size() <= kMostWideContours) return;
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (const BoxIndex::Box& b : mContourBoxes) {
    minX = std::min(minX, b.minX), minY = std::min(minY, b.minY);
    maxX = std::max(maxX, b.maxX), maxY = std::max(maxY, b.maxY);
  }
  const double width = maxX - minX, height = maxY - minY;
  auto spansWide = [&](const BoxIndex::Box& b) {
    return (b.maxX - b.minX) * kWideShare > width || (b.maxY - b.minY) * kWideShare > height;
  };
  size_t count = 0;
  for (const BoxIndex::Box& b : mContourBoxes) count += spansWide(b) ? 1 : 0;
  if (count > kMostWideContours) return;
  size_t kept = 0;
  for (const BoxIndex::Box& b : mContourBoxes) {
    if (spansWide(b)) {
      mWide.push_back(b);
    } else {
      mContourBoxes[kept++] = b;
    }
  }
  mContourBoxes.resize(kept);
}

void PathBooleanEngine::ContourNesting::IndexNarrowContours() {
  mGridded = mNarrowGrid.Build(mContourBoxes);
  if (!mGridded) mNarrow.Build(mContourBoxes);
}

template <typename Visit>
void PathBooleanEngine::ContourNesting::ForEachHolder(double minX, double minY, double maxX, double maxY,
                                                      Visit&& visit) {
  for (const BoxIndex::Box& b : mWide) {
    if (b.minX <= maxX && b.maxX >= minX && b.minY <= maxY && b.maxY >= minY && !visit(b.id)) return;
  }
  if (mGridded) {
    mNarrowGrid.Query(minX, minY, maxX, maxY, visit);
  } else {
    mNarrow.Query(minX, minY, maxX, maxY, visit);
  }
}

ContourEdgeLookup& PathBooleanEngine::ContourNesting::LookupOf(uint32_t contour) {
  std::unique_ptr<ContourEdgeLookup>& lookup = mEdgeLookups[contour];
  if (lookup == nullptr) lookup = std::make_unique<ContourEdgeLookup>(mIndex, contour);
  return *lookup;
}

template <typename Visit>
void PathBooleanEngine::ContourNesting::ForEachEdgeMeeting(uint32_t contour, double minX, double minY, double maxX,
                                                           double maxY, Visit&& visit) {
  const auto [first, last] = mIndex.EdgesOf(contour);
  if (last - first <= kDirectlyCountedEdges) {
    for (uint32_t id = first; id < last; ++id) {
      const BoxIndex::Box& b = mIndex.BoxOf(id);
      if (b.minX <= maxX && b.maxX >= minX && b.minY <= maxY && b.maxY >= minY) visit(id);
    }
    return;
  }
  LookupOf(contour).Meeting(minX, minY, maxX, maxY, visit);
}

int PathBooleanEngine::ContourNesting::DepthOf(const ClipVertex* p, uint32_t ordinal) {
  mOrdinal = ordinal;
  FindTestPoint(p);
  ListHolders();
  // A contour the test point lies on is told by the counts below whichever way the ray
  // runs; for the others every ray counts crossings of the same parity (where the
  // orientations are exact): the ray is chosen for the fewest edges to ask.
  if (mHolding.size() > kMostHoldersAsked || mHoldingEdges * kHoldingShare > mIndex.EdgeCount()) {
    CountAlongOneRay();
  } else {
    CountHolderByHolder();
  }
  // (A point clear of the other contours by more than nothing lies on none of them.)
  if (!mOffOthers) CountContoursThroughTest();
  return CountHoldersTouched();
}

// How far t lies from every other contour, up to the reach. (Where few contours' boxes
// come near the point, its near edges are found among theirs, which hold every edge
// whose box does; else from the tree over all edges.)
double PathBooleanEngine::ContourNesting::Clearance(const ClipVertex& t, double reach) {
  double nearest2 = reach * reach;
  // (Only while a clearance of nothing falls short of the reach: a point taken for
  // clear reads mAround as its search left it.)
  if (mStartsHashed && nearest2 > 0 && std::isfinite(t.x) && std::isfinite(t.y) &&
      mEdgeStarts.OtherContourStartsAt(t, mOrdinal))
    return 0.0;
  auto near = [&](const PathEdgeIndex::Edge& edge) {
    mEngine.ChargeWork(1);
    if (edge.contour == mOrdinal) return;
    nearest2 = std::min(
        nearest2, RayCrossing(*edge.start, *edge.end, t) < 0 ? 0.0 : PointSegmentDistance2(*edge.start, *edge.end, t));
  };
  const double minX = t.x - reach, minY = t.y - reach, maxX = t.x + reach, maxY = t.y + reach;
  mAround.clear();
  ForEachHolder(minX, minY, maxX, maxY, [&](uint32_t contour) {
    mAround.push_back(contour);
    return mAround.size() <= kMostContoursAround;
  });
  if (mAround.size() > kMostContoursAround) {
    mIndex.Near(t, reach, near);
    return nearest2;
  }
  // (The point's own contour is listed among them, but its edges say nothing.)
  for (const uint32_t contour : mAround)
    if (contour != mOrdinal)
      ForEachEdgeMeeting(contour, minX, minY, maxX, maxY, [&](uint32_t id) { near(mIndex.At(id)); });
  return nearest2;
}

void PathBooleanEngine::ContourNesting::FindTestPoint(const ClipVertex* p) {
  // A point of p clear of every other contour decides; with touching contours the first
  // vertex may lie on another one (or, being a computed crossing point, within rounding
  // of one) and then says nothing about nesting. Of the vertices and edge midpoints, the
  // first one clear by more than the rounding of such points is taken, else the one
  // farthest from the other contours.
  const double reach = RoundingReach(mMagnitude);
  // (Only the places are read: the points are made once for all contours.)
  mTest.x = mBest.x = p->x;
  mTest.y = mBest.y = p->y;
  mBestClearance = -1;
  mFound = false;
  mOffOthers = false;
  mAroundTest = false;
  // The first vertices nearly always hold one. The loops of a dense crossing are long, and
  // where their every vertex is a place parted from another loop's (closer than the reach)
  // the edges' midpoints are clear instead: they are tried before the rest of the vertices.
  const ClipVertex* v = p;
  for (size_t k = 0; k < kFirstVerticesTried && v != nullptr && !mFound; ++k, v = v->next == p ? nullptr : v->next)
    Consider(*v, reach);
  if (!mFound) {
    ForEachContainmentEdge(p, [&](const ClipVertex& s, const ClipVertex& e) {
      if (mFound) return;
      ClipVertex middle;
      middle.x = s.x / 2 + e.x / 2;
      middle.y = s.y / 2 + e.y / 2;
      Consider(middle, reach);
    });
  }
  for (; v != nullptr && !mFound; v = v->next == p ? nullptr : v->next) Consider(*v, reach);
  if (!mFound) mTest.x = mBest.x, mTest.y = mBest.y;
}

void PathBooleanEngine::ContourNesting::Consider(const ClipVertex& t, double reach) {
  if (mFound) return;
  const double c = Clearance(t, reach);
  if (c >= reach * reach) {
    mTest.x = t.x, mTest.y = t.y;
    mFound = true;
    mAroundTest = mAround.size() <= kMostContoursAround;
    mOffOthers = c > 0;
    return;
  }
  if (c > mBestClearance) {
    mBest.x = t.x, mBest.y = t.y;
    mBestClearance = c;
  }
  if (++mPointsShort == mShortBeforeHashing) mStartsHashed = mEdgeStarts.Build(mIndex);
}

// The other contours whose boxes hold the test point, and how many edges they have.
void PathBooleanEngine::ContourNesting::ListHolders() {
  mTouched.clear();
  mHolding.clear();
  mHoldingEdges = 0;
  auto hold = [&] [[gnu::always_inline]] (uint32_t holder) {
    if (holder == mOrdinal) return;
    mHolding.push_back(holder);
    const auto [first, last] = mIndex.EdgesOf(holder);
    mHoldingEdges += last - first;
  };
  if (mAroundTest) {
    for (const uint32_t contour : mAround) {
      const BoxIndex::Box& b = mBoxOfContour[contour];
      if (b.minX <= mTest.x && b.maxX >= mTest.x && b.minY <= mTest.y && b.maxY >= mTest.y) hold(contour);
    }
    return;
  }
  ForEachHolder(mTest.x, mTest.y, mTest.x, mTest.y, [&](uint32_t holder) {
    hold(holder);
    return true;
  });
}

// Most edges belong to contours that may hold the point: one ray over all of them.
void PathBooleanEngine::ContourNesting::CountAlongOneRay() {
  const RayDirection direction = mIndex.FewestCrossingsRay(mTest);
  mIndex.AlongRay(
      mTest,
      [&](const PathEdgeIndex::Edge& edge) {
        mEngine.ChargeWork(1);
        if (edge.contour == mOrdinal) return;
        if (RayCrossing(*edge.start, *edge.end, mTest, direction) == 0) return;
        if (mParity[edge.contour] == 0) mTouched.push_back(edge.contour);
        mParity[edge.contour] ^= 1;
      },
      direction);
}

// The holders are asked one by one, the short ones edge by edge and the long ones listed
// over slices along both axes: there one ray costs about what another does.
void PathBooleanEngine::ContourNesting::CountHolderByHolder() {
  bool anyRayAlike = WithinExactOrientationRange(mTest.x) && WithinExactOrientationRange(mTest.y);
  for (const uint32_t holder : mHolding) {
    if (!anyRayAlike) break;
    const auto [first, last] = mIndex.EdgesOf(holder);
    if (last - first > kDirectlyCountedEdges) {
      anyRayAlike = LookupOf(holder).AnyRayAlike();
      continue;
    }
    for (uint32_t id = first; id < last && anyRayAlike; ++id)
      anyRayAlike = WithinExactOrientationRange(mIndex.BoxOf(id));
  }
  const RayDirection direction = anyRayAlike ? RayDirection::kRight : mIndex.FewestCrossingsRay(mTest);
  for (const uint32_t holder : mHolding) {
    int crossings = 0;
    auto count = [&](uint32_t id) {
      mEngine.ChargeWork(1);
      const PathEdgeIndex::Edge& edge = mIndex.At(id);
      crossings += RayCrossing(*edge.start, *edge.end, mTest, direction) != 0 ? 1 : 0;
    };
    const auto [first, last] = mIndex.EdgesOf(holder);
    if (last - first <= kDirectlyCountedEdges) {
      for (uint32_t id = first; id < last; ++id) count(id);
    } else {
      LookupOf(holder).AlongRay(mTest, direction, count);
    }
    if ((crossings & 1) == 0) continue;
    mTouched.push_back(holder);
    mParity[holder] = 1;
  }
}

// A contour the test point lies on counts as holding it.
void PathBooleanEngine::ContourNesting::CountContoursThroughTest() {
  mIndex.Near(mTest, 0, [&](const PathEdgeIndex::Edge& edge) {
    if (edge.contour == mOrdinal || RayCrossing(*edge.start, *edge.end, mTest) >= 0) return;
    if (mParity[edge.contour] == 0) mTouched.push_back(edge.contour);
    mParity[edge.contour] = 2;
  });
}

// The contours the counts left holding the test point, the marks cleared for the next.
int PathBooleanEngine::ContourNesting::CountHoldersTouched() {
  int count = 0;
  for (uint32_t c : mTouched) {
    count += mParity[c] != 0 ? 1 : 0;
    mParity[c] = 0;
  }
  return count;
}

std::vector<int> PathBooleanEngine::NestingDepths(ClipVertex* path, std::unique_ptr<PathEdgeIndex>* kept) {
  std::vector<int> depths;
  if (path == nullptr) return depths;
  if (path->nextContour == nullptr) return {0};
  auto built = std::make_unique<PathEdgeIndex>(path);
  ChargeWork(built->ContourCount());
  ContourNesting nesting(*this, *built);
  uint32_t ordinal = 0;
  for (ClipVertex* p = path; p != nullptr; p = p->nextContour, ++ordinal) depths.push_back(nesting.DepthOf(p, ordinal));
  if (kept != nullptr) {
    built->ForgetRays();
    *kept = std::move(built);
  }
  return depths;
}

ClipVertex* PathBooleanEngine::NestOrient(ClipVertex* path, std::unique_ptr<PathEdgeIndex>* kept) {
  std::unique_ptr<PathEdgeIndex> index;
  const std::vector<int> depths = NestingDepths(path, kept != nullptr ? &index : nullptr);
  uint32_t i = 0;
  for (ClipVertex* p = path; p != nullptr; p = p->nextContour, ++i)
    if ((depths[i] & 1) != 0) ReverseIndexedContour(p, i, index);
  if (kept != nullptr) *kept = std::move(index);
  return path;
}

void PathBooleanEngine::ReverseIndexedContour(ClipVertex* first, uint32_t ordinal,
                                              std::unique_ptr<PathEdgeIndex>& index) {
  // ReverseContour relinks the vertices between the first and the last; the edges the
  // index lists (between vertices the text made) run the other way afterwards only when
  // the first and the last are such vertices at one place, so that no closing edge joins
  // them.
  const ClipVertex* middle = first->next;
  const bool relinked = middle != nullptr && middle != first && middle->next != nullptr && middle->next != first;
  if (index != nullptr && relinked) {
    const ClipVertex* last = middle;
    while (last->next != nullptr && last->next != first) last = last->next;
    if (first->contourId >= 0 && last->contourId >= 0 && last->next == nullptr && last->x == first->x &&
        last->y == first->y) {
      index->ContourTurnedRound(ordinal);
    } else {
      index.reset();
    }
  }
  ReverseContour(first);
}
