// Crossings inside a scanbeam. The active list is in its order at the beam's bottom; an
// insertion sort by the exact x at the beam's top passes each edge over every edge it
// crosses inside the beam, once: its swaps are the beam's crossings. They are worked as
// swaps of neighbours in the order of their (rounded) places, each pair when it is the
// lowest crossing whose edges are neighbours: whatever that order, each crossing is
// swapped exactly once, so the windings are exact; only the places of the crossing points
// are rounded. The order needs only rough places, in plain doubles; a crossing on the
// answer's boundary gets its accurate point when it is worked.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "CrossingPoint.h"
#include "Predicates.h"
#include "Sweep.h"

namespace polygon {

namespace {

// The order of the crossings: the lowest first, then the leftmost.
constexpr auto kEarlierCrossing = [](const auto& a, const auto& b) {
  if (a.at.y != b.at.y) return a.at.y < b.at.y;
  return a.at.x < b.at.x;
};

// The heap's order: the same, reversed.
constexpr auto kLaterCrossing = [](const auto& a, const auto& b) { return kEarlierCrossing(b, a); };

// The crossings a beam keeps in its list, per active edge and in all, beyond which it
// works them through a heap of neighbours instead: a list of millions would hold
// memory a heap of the active edges never needs.
constexpr size_t kListedPerEdge = 16;
constexpr size_t kListedAllowance = 1024;

// Crossings this few are sorted by insertion, in a beam or in one of its bands.
constexpr size_t kSortedDirectly = 16;

// How far the searches for the next pair of neighbours may go, in all, per crossing, before
// the rest of the beam is worked through the heap. Rough places of crossings that (nearly)
// coincide come in any order; where many edges pass through one point, nearly every
// crossing would have to be searched for among the square of their number.
constexpr size_t kSearchPerCrossing = 4;
constexpr size_t kSearchAllowance = 64;

// The answer's boundary at a crossing of two edges, `l` left of `r` below it: it runs along
// up to four pieces, counter-clockwise l below, r below, l above (now right), r above (now
// left), between four sectors: below (between l and r), right, above, left. A piece lies on
// the boundary where the sectors beside it differ; the output runs into the crossing along
// a piece below with the inside on its left, or along a piece above with the inside on its
// right, and out along the piece before it (clockwise), the inside between the two. The
// joins, for each of the sixteen ways the sectors can be inside, in the order of the
// incoming pieces.
enum : int { kLeftBelow, kRightBelow, kLeftAbove, kRightAbove };
constexpr int EdgeOfPiece(int piece) { return piece == kLeftBelow || piece == kLeftAbove ? 0 : 1; }
constexpr bool IsBelow(int piece) { return piece == kLeftBelow || piece == kRightBelow; }

constexpr int SectorsInside(bool left, bool below, bool right, bool above) {
  return (left ? 1 : 0) | (below ? 2 : 0) | (right ? 4 : 0) | (above ? 8 : 0);
}

struct CrossingJoins {
  int count = 0;
  int in[2] = {};
  int out[2] = {};
};

constexpr std::array<CrossingJoins, 16> kCrossingJoins = [] {
  std::array<CrossingJoins, 16> table{};
  for (int sectors = 0; sectors < 16; ++sectors) {
    const bool left = (sectors & 1) != 0, below = (sectors & 2) != 0, right = (sectors & 4) != 0,
               above = (sectors & 8) != 0;
    // Each piece between the sectors on its left and on its right, going up.
    const bool pieceLeft[4] = {left, below, above, left};
    const bool pieceRight[4] = {below, right, right, above};
    int present[4] = {};
    int count = 0;
    for (int piece = 0; piece < 4; ++piece) {
      if (pieceLeft[piece] != pieceRight[piece]) present[count++] = piece;
    }
    const auto incoming = [&](int piece) { return IsBelow(piece) ? pieceLeft[piece] : pieceRight[piece]; };
    for (int k = 0; k < count; ++k) {
      if (!incoming(present[k])) continue;
      CrossingJoins& joins = table[sectors];
      joins.in[joins.count] = present[k];
      joins.out[joins.count] = present[(k + count - 1) % count];
      ++joins.count;
    }
  }
  return table;
}();

}  // namespace

inline bool Sweep::LessAtTop(const EdgeAtTop& a, const EdgeAtTop& b, double top) const {
  const double difference = a.x - b.x;
  const double bound = (a.error + b.error) * (1 + 4 * kRoundoff);
  if (difference > bound) return false;
  if (-difference > bound) return true;
  return LessAtTopExactly(a.index, b.index, top);
}

bool Sweep::LessAtTopExactly(int a, int b, double top) const {
  const SweepEdge& sa = EdgeOf(a);
  const SweepEdge& sb = EdgeOf(b);
  return CompareLinesAtYExactly(sa.bottom, sa.top, sb.bottom, sb.top, top) < 0;
}

bool Sweep::FindCrossings(double bottom, double top) {
  // Insertion sort of the edges' x at the top (the scanline pass listed them): its swaps
  // are the crossings, counted as work as they are found, so a beam of millions of
  // crossings is refused before any is worked.
  const size_t count = mAtTop.size();
  mCrossings.clear();
  const size_t mostListed = kListedPerEdge * count + kListedAllowance;
  bool listed = true;
  size_t movedFirst = count, movedLast = 0;
  for (size_t i = 1; i < count; ++i) {
    const EdgeAtTop moving = mAtTop[i];
    size_t j = i;
    for (; j > 0 && LessAtTop(moving, mAtTop[j - 1], top); --j) {
      if (listed) mCrossings.push_back({{}, mAtTop[j - 1].index, moving.index});
      mAtTop[j] = mAtTop[j - 1];
    }
    if (j == i) continue;
    mAtTop[j] = moving;
    movedFirst = std::min(movedFirst, j);
    movedLast = i;
    AddWork((i - j) * kMeetingWork);
    if (mCrossings.size() > mostListed) listed = false;
  }
  // Only the edges between the first and the last that moved cross in this beam: only
  // they need their rank, and the list of a dense beam is mostly edges that cross nothing.
  mMovedFirst = static_cast<int>(movedFirst);
  mMovedLast = static_cast<int>(movedLast);
  if (mRank.size() < static_cast<size_t>(mPool.Capacity())) mRank.resize(mPool.Capacity());
  for (size_t i = movedFirst; i <= movedLast; ++i) mRank[mAtTop[i].index] = static_cast<int>(i);
  if (!listed) return false;
  for (Crossing& c : mCrossings) c.at = RoughCrossingPoint(c.left, c.right, bottom, top);
  return true;
}

CrossingBox Sweep::CrossingBoxOf(int left, int right, double bottom, double top) const {
  // Both edges lie within their x range over the beam, so the crossing does.
  const ActiveEdge& l = mPool[left];
  const ActiveEdge& r = mPool[right];
  CrossingBox box;
  box.xLow = std::max(std::min(l.xBottom, l.xTop), std::min(r.xBottom, r.xTop));
  box.xHigh = std::min(std::max(l.xBottom, l.xTop), std::max(r.xBottom, r.xTop));
  box.yLow = bottom;
  box.yHigh = top;
  return box;
}

inline Point Sweep::RoughCrossingPoint(int left, int right, double bottom, double top) const {
  // The order needs only the crossing's rough place: most crossings never reach the
  // answer, and the accurate point is worked out for those that do (Cross). The gap
  // between the two edges closes linearly across the beam, from their estimates at its
  // bottom to the overlap at its top.
  const ActiveEdge& l = mPool[left];
  const ActiveEdge& r = mPool[right];
  const double gapBelow = std::max(r.xBottom - l.xBottom, 0.0);
  const double overlapAbove = std::max(l.xTop - r.xTop, 0.0);
  const double closing = gapBelow + overlapAbove;
  const double s = closing > 0 ? gapBelow / closing : 0.5;
  return {l.xBottom + s * (l.xTop - l.xBottom), bottom + s * (top - bottom)};
}

void Sweep::SortCrossings(double bottom, double top) {
  // A sort by comparisons guesses wrong at nearly every other comparison, and a beam of a
  // dense star holds hundreds of crossings: they are dealt into as many bands across the
  // beam first (by their rough height, in order), each band then sorted on its own.
  const size_t count = mCrossings.size();
  if (count > kSortedDirectly) {
    const double perHeight = static_cast<double>(count) / (top - bottom);
    const auto bandOf = [&](const Crossing& c) {
      return std::min(count - 1, static_cast<size_t>((c.at.y - bottom) * perHeight));
    };
    mBandEnds.assign(count, 0);
    for (const Crossing& c : mCrossings) ++mBandEnds[bandOf(c)];
    for (size_t b = 1; b < count; ++b) mBandEnds[b] += mBandEnds[b - 1];
    mDealt.resize(count);
    for (auto c = mCrossings.rbegin(); c != mCrossings.rend(); ++c) mDealt[--mBandEnds[bandOf(*c)]] = *c;
    mCrossings.swap(mDealt);
    // mBandEnds now holds each band's start.
    for (size_t b = 0; b < count; ++b) {
      const size_t end = b + 1 < count ? mBandEnds[b + 1] : count;
      if (end - mBandEnds[b] > kSortedDirectly) {
        std::sort(mCrossings.begin() + static_cast<std::ptrdiff_t>(mBandEnds[b]),
                  mCrossings.begin() + static_cast<std::ptrdiff_t>(end), kEarlierCrossing);
      }
    }
  }
  // What is left out of order lies within small bands.
  for (size_t i = 1; i < count; ++i) {
    const Crossing moving = mCrossings[i];
    size_t j = i;
    for (; j > 0 && kEarlierCrossing(moving, mCrossings[j - 1]); --j) mCrossings[j] = mCrossings[j - 1];
    mCrossings[j] = moving;
  }
}

void Sweep::ProcessBeam(double bottom, double top) {
  WorkCrossings(bottom, top);
  NoteRepeatedPoints(bottom, top);
}

void Sweep::NoteRepeatedPoints(double bottom, double top) {
  // Crossings rounded to one point lie in one beam, and were worked in the order of their
  // rough places: the points are nearly in order already. One rounded onto a scanline may
  // be a point of that scanline too: it is counted as repeated, as it rarely is.
  std::vector<Point>& points = mBeamPoints;
  for (size_t i = 1; i < points.size(); ++i) {
    const Point moving = points[i];
    size_t j = i;
    for (; j > 0 && (moving.y != points[j - 1].y ? moving.y < points[j - 1].y : moving.x < points[j - 1].x); --j) {
      points[j] = points[j - 1];
    }
    points[j] = moving;
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const Point& p = points[i];
    if (p.y == bottom || p.y == top || (i > 0 && points[i - 1] == p)) mChains.NoteRepeatedPoint(p);
  }
  points.clear();
}

void Sweep::WorkCrossings(double bottom, double top) {
  if (!FindCrossings(bottom, top)) {
    CrossByHeap(bottom, top);
    return;
  }
  SortCrossings(bottom, top);
  size_t searchLeft = kSearchPerCrossing * mCrossings.size() + kSearchAllowance;
  const auto begin = mCrossings.begin();
  // Brings the crossing listed first after k that `accepts` to k, the rest moving up one;
  // false where the search would go past what is left of its allowance.
  const auto bringForward = [&](size_t k, const auto& accepts) {
    size_t next = k + 1;
    while (next < mCrossings.size() && !accepts(mCrossings[next])) ++next;
    if (next == mCrossings.size()) throw PolygonInternalError("a beam's crossings have no neighbours left to swap");
    if (next - k > searchLeft) return false;
    searchLeft -= next - k;
    std::rotate(begin + static_cast<std::ptrdiff_t>(k), begin + static_cast<std::ptrdiff_t>(next),
                begin + static_cast<std::ptrdiff_t>(next + 1));
    return true;
  };
  for (size_t k = 0; k < mCrossings.size(); ++k) {
    // Some crossing between them comes first: the lowest of those whose edges are
    // neighbours is worked now. One always is: edges out of their order at the top have
    // two neighbours among them out of order.
    if (!AreNeighbours(mCrossings[k]) && !bringForward(k, [&](const Crossing& c) { return AreNeighbours(c); })) {
      CrossByHeap(bottom, top);
      return;
    }
    for (Crossing earlier;
         NeighboursCrossing(mCrossings[k]) != 0 && EarlierNeighbourCrossing(mCrossings[k], top, earlier);) {
      const auto isEarlier = [&](const Crossing& c) { return c.left == earlier.left && c.right == earlier.right; };
      if (!bringForward(k, isEarlier)) {
        CrossByHeap(bottom, top);
        return;
      }
    }
    Cross(mCrossings[k].left, mCrossings[k].right, bottom, top);
  }
}

bool Sweep::EarlierNeighbourCrossing(const Crossing& crossing, double top, Crossing& earlier) const {
  // Rough places of crossings within a few roundings of each other may come in either
  // order; along one edge the order must be the exact one, or the answer's boundary would
  // run back and forth there. The edges beside the pair that will cross it in this beam
  // decide: one that crosses the pair's edge below the pair's crossing comes first. Their
  // rough heights decide where they lie apart by more than their bounds.
  const int position = mPool[crossing.left].position;
  const int neighbours = NeighboursCrossing(crossing);
  const RoughHeight pair = CrossingHeightOf(crossing.left, crossing.right, top);
  // -1 where the crossing beside surely lies below the pair's, +1 above, 0 where only the
  // exact test can tell.
  const auto roughOrder = [&](const RoughHeight& beside) {
    if (beside.y + beside.error < pair.y - pair.error) return -1;
    if (beside.y - beside.error > pair.y + pair.error) return 1;
    return 0;
  };
  // The sign of the line beside minus the pair's crossing, at the crossing's height.
  const auto exactOrder = [&](int beside) {
    const SweepEdge& c = EdgeOf(beside);
    const SweepEdge& l = EdgeOf(crossing.left);
    const SweepEdge& r = EdgeOf(crossing.right);
    return CompareLineToCrossing(c.bottom, c.top, l.bottom, l.top, r.bottom, r.top);
  };
  if ((neighbours & kBeforeCrosses) != 0) {
    const int before = mActive[position - 1];
    const int order = roughOrder(CrossingHeightOf(before, crossing.left, top));
    if (order < 0 || (order == 0 && exactOrder(before) > 0)) {
      earlier = {{}, before, crossing.left};
      return true;
    }
  }
  if ((neighbours & kAfterCrosses) != 0) {
    const int after = mActive[position + 2];
    const int order = roughOrder(CrossingHeightOf(crossing.right, after, top));
    if (order < 0 || (order == 0 && exactOrder(after) < 0)) {
      earlier = {{}, crossing.right, after};
      return true;
    }
  }
  return false;
}

Sweep::RoughHeight Sweep::CrossingHeightOf(int left, int right, double top) const {
  // `left` lies right of `right` at the top by their overlap, which closes downward at the
  // difference of their slopes: they meet overlap / closing below the top. Both are
  // estimates: the x at the top within its bound, a slope (two differences and a quotient
  // rounded) within four roundings of itself. The quotient's error follows from theirs;
  // the whole is doubled, for the roundings of the bound's own sums.
  const ActiveEdge& l = mPool[left];
  const ActiveEdge& r = mPool[right];
  const double overlap = l.xTop - r.xTop;
  const double overlapError = (l.xTopError + r.xTopError) * (1 + 4 * kXRoundoff) + kXRoundoff * std::fabs(overlap);
  const double closing = l.dx - r.dx;
  const double closingError = 4 * kXRoundoff * (std::fabs(l.dx) + std::fabs(r.dx)) + kXRoundoff * std::fabs(closing);
  const double surelyClosing = closing - closingError;
  if (!(surelyClosing > 0)) return {top, std::numeric_limits<double>::infinity()};
  const double depth = overlap / closing;
  const double y = top - depth;
  const double error = (overlapError + std::fabs(depth) * closingError) / surelyClosing +
                       2 * kXRoundoff * (std::fabs(depth) + std::fabs(y));
  return {y, 2 * error};
}

void Sweep::CrossByHeap(double bottom, double top) {
  // The crossings left are the neighbours out of their order at the top, and those that
  // become neighbours as they are worked: a heap holds the pairs that are neighbours.
  for (size_t i = 0; i < mAtTop.size(); ++i) mRank[mAtTop[i].index] = static_cast<int>(i);
  mHeap.clear();
  for (size_t k = 0; k + 1 < mActive.size(); ++k) PushCrossingIfInverted(mActive[k], mActive[k + 1], bottom, top);
  while (!mHeap.empty()) {
    std::pop_heap(mHeap.begin(), mHeap.end(), kLaterCrossing);
    const Crossing popped = mHeap.back();
    mHeap.pop_back();
    if (!AreNeighbours(popped)) continue;  // no longer neighbours
    Crossing crossing = popped;
    for (Crossing earlier; NeighboursCrossing(crossing) != 0 && EarlierNeighbourCrossing(crossing, top, earlier);) {
      crossing = earlier;
    }
    const int position = mPool[crossing.left].position;
    Cross(crossing.left, crossing.right, bottom, top);
    // Now right stands at `position`, left after it: their new neighbours may cross them.
    if (position > 0) PushCrossingIfInverted(mActive[position - 1], crossing.right, bottom, top);
    if (static_cast<size_t>(position) + 2 < mActive.size()) {
      PushCrossingIfInverted(crossing.left, mActive[position + 2], bottom, top);
    }
    // The pair popped waits for its turn again.
    if (crossing.left != popped.left || crossing.right != popped.right) {
      PushCrossingIfInverted(popped.left, popped.right, bottom, top);
    }
  }
}

void Sweep::PushCrossingIfInverted(int left, int right, double bottom, double top) {
  if (mRank[left] < mRank[right]) return;
  mHeap.push_back({RoughCrossingPoint(left, right, bottom, top), left, right});
  std::push_heap(mHeap.begin(), mHeap.end(), kLaterCrossing);
}

void Sweep::Cross(int left, int right, double bottom, double top) {
  ActiveEdge& l = mPool[left];
  ActiveEdge& r = mPool[right];
  // The answer's inside on either side of the pair and between them, before and after:
  // only where these differ does the crossing lie on the answer's boundary.
  const bool insideLeft = mRule.InsideResult(l.stateLeft);
  const bool insideBetween = mRule.InsideResult(l.stateRight);
  const bool insideRight = mRule.InsideResult(r.stateRight);
  mWindings.Swap(l, r);
  std::swap(mActive[l.position], mActive[r.position]);
  std::swap(l.position, r.position);
  const bool insideBetweenAfter = mRule.InsideResult(r.stateRight);
  if (insideBetween == insideLeft && insideRight == insideLeft && insideBetweenAfter == insideLeft) return;
  const CrossingJoins& joins =
      kCrossingJoins[SectorsInside(insideLeft, insideBetween, insideRight, insideBetweenAfter)];
  const SweepEdge& a = EdgeOf(left);
  const SweepEdge& b = EdgeOf(right);
  const Point at = CrossingOf(a.bottom, a.top, b.bottom, b.top, CrossingBoxOf(left, right, bottom, top));
  mBeamPoints.push_back(at);
  // The crossing's place on each edge, for the pieces below and above it alike.
  const EdgePlace places[2] = {a.PlaceOf(at), b.PlaceOf(at)};
  const int chainsBelow[2] = {l.chain, r.chain};
  int chainsAbove[2] = {-1, -1};
  int started = -1;
  const auto chainBelow = [&](int piece) {
    const int chain = chainsBelow[EdgeOfPiece(piece)];
    if (chain < 0) throw PolygonInternalError("a boundary edge carries no output chain");
    return chain;
  };
  for (int k = 0; k < joins.count; ++k) {
    const int in = joins.in[k];
    const int out = joins.out[k];
    const VertexSource source{-1, -1, places[EdgeOfPiece(in)], places[EdgeOfPiece(out)]};
    // The output runs on along one edge through the crossing: no point is needed there.
    const bool straight = EdgeOfPiece(in) == EdgeOfPiece(out);
    if (IsBelow(in) && IsBelow(out)) {
      mChains.Join(chainBelow(in), chainBelow(out), at, source);
    } else if (IsBelow(in)) {
      const int chain = mChains.Find(chainBelow(in));
      if (!straight) mChains.Append(chain, at, source);
      chainsAbove[EdgeOfPiece(out)] = chain;
    } else if (IsBelow(out)) {
      const int chain = mChains.Find(chainBelow(out));
      if (!straight) mChains.Prepend(chain, at, source);
      chainsAbove[EdgeOfPiece(in)] = chain;
    } else {
      started = mChains.Start(at, source);
      chainsAbove[0] = chainsAbove[1] = started;
    }
  }
  l.chain = chainsAbove[0];
  r.chain = chainsAbove[1];
  // A chain started here begins between the two edges above, `right` now on the left.
  if (started >= 0) mChains.SetLeftNeighbour(started, NearestChainLeftOf(mActive, r.position));
}

}  // namespace polygon
