// Contours that run over their own edges again: the passes over one edge cancel in pairs,
// as they do in the even-odd region each operand stands for.
#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "LoopRings.h"
#include "PathBooleanEngine.h"
#include "SelfCrossingResolver.h"

bool SelfCrossingResolver::SplitRetracedIntoLoops(const std::vector<RingEntry>& ring, const RingPlaces& places,
                                                  const std::vector<size_t>& next, const std::vector<size_t>& previous,
                                                  const std::vector<size_t>& ringOf,
                                                  const std::vector<ClipVertex*>& contours,
                                                  const std::function<ClipVertex*(const RingEntry&)>& contactVertex,
                                                  ClipVertex*& loops) {
  const size_t n = ring.size();
  const std::vector<size_t>& placeOf = places.placeOf;
  auto shared = [&](size_t i) { return places.Shared(i); };
  // Edge i runs from position i to next[i]. Edges of one source between the same two
  // places (the contacts put a vertex wherever edges overlap, so overlapping edges share
  // both ends) are one edge that the source's contours run over several times: an even
  // number of passes over it bounds nothing, an odd number bounds as one pass does. That
  // holds whether one contour runs over the edge again or two contours share it (two
  // squares side by side, a square traced twice as two subpaths, a hole along its
  // outline's side): the even-odd region does not tell which contour a pass belongs to.
  // Contours are told apart by their sources' first contours, so that passes of
  // different sources (welded inputs) never cancel.
  std::vector<size_t> groupOf(contours.size());
  {
    std::unordered_map<int32_t, size_t> firstOfSource;
    for (size_t k = 0; k < contours.size(); ++k)
      groupOf[k] = firstOfSource.try_emplace(mEngine.RecordOf(contours[k]).source, k).first->second;
  }
  std::vector<std::pair<std::array<size_t, 3>, size_t>> byEnds;
  auto isContact = [&](size_t i) { return ring[i].vertex == nullptr || ring[i].vertex->contourId < 0; };
  // An edge can be run over again only where both its ends are passed twice, or at the
  // tip of a spike that goes out and comes back along it. A contour turns back only at
  // its own vertices: a spike whose tip was put in at a contact is the rounding of that
  // contact, a unit in the last place off, and is left to the ordinary pairing.
  auto mayRunAgain = [&](size_t i) {
    const size_t a = placeOf[i], b = placeOf[next[i]];
    const bool spikeFromStart = placeOf[previous[i]] == b, spikeFromEnd = placeOf[next[next[i]]] == a;
    if ((spikeFromStart && isContact(i)) || (spikeFromEnd && isContact(next[i]))) return false;
    return (shared(i) && shared(next[i])) || spikeFromStart || spikeFromEnd;
  };
  // Whether another such edge of the source joins the same two places: one of its ends
  // is a position at edge i's start.
  auto runAgain = [&](size_t i) {
    const size_t b = placeOf[next[i]];
    size_t at = i;
    do {
      for (const size_t j : {at, previous[at]}) {
        const size_t far = j == at ? next[j] : j;
        if (j != i && placeOf[far] == b && groupOf[ringOf[j]] == groupOf[ringOf[i]] && mayRunAgain(j)) return true;
      }
      at = places.samePlaceNext[at];
    } while (at != RingPlaces::kAlone && at != i);
    return false;
  };
  for (size_t i = 0; i < n; ++i) {
    if (!mayRunAgain(i) || !runAgain(i)) continue;
    const size_t a = placeOf[i], b = placeOf[next[i]];
    byEnds.push_back({{groupOf[ringOf[i]], std::min(a, b), std::max(a, b)}, i});
  }
  std::sort(byEnds.begin(), byEnds.end());
  std::vector<bool> cancelled(n, false);
  bool retraced = false;
  // Whether a contour runs over an edge of its own again, or passes cross where they are
  // joined anew: then the loops meet at crossings computed exactly, and the operation
  // runs exact. (Contours that only share edges and touch are met as touching ones.)
  bool crossesOrRetraces = false;
  for (size_t k = 0; k < byEnds.size();) {
    size_t end = k + 1;
    while (end < byEnds.size() && byEnds[end].first == byEnds[k].first) ++end;
    // The first pass stays when the count is odd.
    for (size_t j = k + (end - k) % 2; j < end; ++j) cancelled[byEnds[j].second] = retraced = true;
    for (size_t j = k; j + 1 < end && !crossesOrRetraces; ++j)
      for (size_t m = j + 1; m < end && !crossesOrRetraces; ++m)
        crossesOrRetraces = ringOf[byEnds[j].second] == ringOf[byEnds[m].second];
    k = end;
  }
  if (!retraced) return false;

  // Half-edges: 2i is edge i's end at position i, 2i + 1 its end at position next[i].
  // At each place every half-edge left is joined to another, so that no two joined pairs
  // cross there: at a place where nothing cancelled, as the passes join elsewhere
  // (keeping the contour's own pairing where that crosses nothing); elsewhere to its
  // neighbour in the order around the place.
  constexpr size_t kNone = ~size_t{0};
  std::vector<size_t> joinedTo(2 * n, kNone);
  auto alive = [&](size_t half) { return !cancelled[half / 2]; };
  auto farEnd = [&](size_t half) -> const Place& { return ring[half % 2 == 0 ? next[half / 2] : half / 2].at; };
  auto join = [&](size_t a, size_t b) { joinedTo[a] = b, joinedTo[b] = a; };
  std::vector<bool> touched(contours.size(), false);
  for (size_t i = 0; i < n; ++i) {
    if (!shared(i) && alive(2 * i) && alive(2 * previous[i] + 1)) join(2 * i, 2 * previous[i] + 1);
    if (shared(i) || cancelled[i]) touched[ringOf[i]] = true;
  }
  std::vector<Pass> around;
  std::vector<size_t> halves;
  JoinScratch scratch;
  const bool orientExactly = RingsOrientExactly(ring);
  bool unpaired = false;
  places.ForEach([&](const std::vector<size_t>& passing) {
    mEngine.ChargeWork(passing.size());
    const Place& origin = ring[passing.front()].at;
    halves.clear();
    for (size_t at : passing) {
      for (size_t half : {2 * previous[at] + 1, 2 * at})
        if (alive(half)) halves.push_back(half);
    }
    if (halves.size() == 2 * passing.size()) {
      around.clear();
      for (size_t at : passing) around.push_back({&ring[previous[at]].at, &ring[next[at]].at});
      JoinPasses(origin, around, scratch, orientExactly);
      for (size_t p = 0; p < passing.size(); ++p) {
        join(2 * previous[passing[p]] + 1, 2 * passing[scratch.leavingFor[p]]);
        crossesOrRetraces = crossesOrRetraces || scratch.leavingFor[p] != p;
      }
      return;
    }
    std::stable_sort(halves.begin(), halves.end(),
                     [&](size_t a, size_t b) { return AngleBefore(origin, farEnd(a), farEnd(b)); });
    if (halves.size() % 2 != 0) unpaired = true;
    for (size_t k = 0; k + 1 < halves.size(); k += 2) join(halves[k], halves[k + 1]);
  });
  for (size_t half = 0; half < 2 * n && !unpaired; ++half) unpaired = alive(half) && joinedTo[half] == kNone;
  // Passes that cancel always leave an even number at every place; should rounding have
  // left the contacts incomplete, the contours take the ordinary pairing instead.
  if (unpaired) return false;

  // The loops: from a half-edge, along its edge to the far end, on through the half-edge
  // joined there. Each visit of a place takes the vertex of the position it leaves from,
  // or a copy of it when another visit took that one already.
  if (crossesOrRetraces) {
    mOperandsSplit = true;
    for (size_t k = 0; k < contours.size(); ++k)
      if (touched[k]) mSplitSources.insert(mEngine.RecordOf(contours[k]).source);
  }
  std::vector<bool> walked(2 * n, false), used(n, false);
  ClipVertex* head = nullptr;
  ClipVertex* tail = nullptr;
  auto append = [&](ClipVertex* c) {
    (tail == nullptr ? head : tail->nextContour) = c;
    tail = c;
  };
  for (size_t k = 0; k < contours.size(); ++k) {
    if (touched[k]) continue;
    contours[k]->nextContour = nullptr;
    append(contours[k]);
  }
  std::vector<ClipVertex*> old;
  for (size_t k = 0; k < contours.size(); ++k) {
    if (!touched[k]) continue;
    for (ClipVertex* v = contours[k]; v != nullptr; v = v->next) old.push_back(v);
    contours[k]->nextContour = nullptr;
  }
  std::vector<ClipVertex*> copies;
  for (size_t start = 0; start < 2 * n; ++start) {
    if (!alive(start) || walked[start] || !touched[ringOf[start / 2]]) continue;
    LoopBeingLaid loop;
    // The half-edge a loop goes on with where it passes a place without changing passes.
    auto passOn = [&](size_t half) { return half % 2 == 0 ? 2 * next[half / 2] : 2 * previous[half / 2] + 1; };
    size_t arrivedBy = start;
    for (size_t half = start; !walked[half]; half = joinedTo[half ^ 1]) {
      walked[half] = walked[half ^ 1] = true;
      const size_t at = half % 2 == 0 ? half / 2 : next[half / 2];
      ClipVertex* v = ring[at].vertex;
      if (v == nullptr) {
        // A contact whose vertex was never put in a chain: made for each visit.
        v = contactVertex(ring[at]);
        copies.push_back(v);
      } else if (used[at]) {
        v = mEngine.NewVertex(nullptr, nullptr, nullptr, nullptr, VertexLabel::kPlain, v->x, v->y, v->alpha, v->curveT,
                              v->inside, 0, v->curveIndex, -static_cast<int32_t>(v->contourNumber));
        copies.push_back(v);
      }
      used[at] = true;
      v->visited = 1;  // taken by a loop
      if (loop.last != nullptr && half != passOn(arrivedBy)) LeaveCurveAtSwitch(*v, loop.last->curveIndex);
      loop.Append(v);
      arrivedBy = half;
    }
    if (loop.first != nullptr && start != passOn(arrivedBy)) LeaveCurveAtSwitch(*loop.first, loop.last->curveIndex);
    append(CloseLoop(loop, mEngine.RecordOf(contours[ringOf[start / 2]]).source));
  }
  for (ClipVertex* v : copies) v->visited = 0;
  for (ClipVertex* v : old) {
    if (v->visited != 0) {
      v->visited = 0;
      continue;
    }
    v->prev = v->next = nullptr;
    mEngine.FreeVertex(v);
  }
  loops = head;
  return true;
}
