// Contours that cross or touch themselves or each other, split into simple loops. A
// sweep of the contours against each other finds where they meet; a vertex goes in at each such
// point on every pass; at each point where passes meet, every arriving pass is joined to
// a leaving one so that no two joined pairs cross (keeping the contour's own pairing
// when it crosses nothing). The loops that result touch at those points but never cross,
// and together they wind around every point as the contour did: a point lies inside an
// odd number of them exactly when the contour's even-odd rule fills it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ExactPredicates.h"
#include "IntersectionSweep.h"
#include "PathBooleanEngine.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace {

// A point where the contour meets itself, on the edge that starts at `start` (in chain
// order), at `alpha` along it.
struct Contact {
  ClipVertex* start;
  double alpha;
  double x, y;
};

struct PositionKey {
  uint64_t x, y;
  bool operator==(const PositionKey& o) const { return x == o.x && y == o.y; }
};

struct PositionHash {
  size_t operator()(const PositionKey& k) const { return std::hash<uint64_t>()(k.x * 0x9e3779b97f4a7c15ull ^ k.y); }
};

PositionKey KeyOf(const ClipVertex& v) {
  PositionKey k;
  // +0 and -0 are one place.
  const double x = v.x == 0 ? 0.0 : v.x, y = v.y == 0 ? 0.0 : v.y;
  std::memcpy(&k.x, &x, sizeof x);
  std::memcpy(&k.y, &y, sizeof y);
  return k;
}

bool SamePlace(const ClipVertex& a, double x, double y) { return a.x == x && a.y == y; }

// Counter-clockwise order of directions from a common point, starting at the positive
// x axis; exact.
bool AngleBefore(const ClipVertex& origin, const ClipVertex& a, const ClipVertex& b) {
  auto upper = [&](const ClipVertex& p) {
    return p.y > origin.y || (p.y == origin.y && p.x > origin.x);
  };
  const bool ua = upper(a), ub = upper(b);
  if (ua != ub) return ua;
  return Orient2D(origin, a, b) > 0;
}

// One pass through a meeting point: the vertex standing there, and where its arriving
// and leaving edges come from and go.
struct HalfEdge {
  const ClipVertex* towards;
  bool leaving;
  size_t pass;
};

// The leaving pass for each arriving pass at one meeting point (indices into passes).
std::vector<size_t> JoinPasses(const std::vector<ClipVertex*>& passes) {
  const ClipVertex& origin = *passes.front();
  std::vector<HalfEdge> around;
  for (size_t i = 0; i < passes.size(); ++i) {
    around.push_back({passes[i]->prev, false, i});
    around.push_back({passes[i]->next, true, i});
  }
  std::stable_sort(around.begin(), around.end(), [&](const HalfEdge& a, const HalfEdge& b) {
    return AngleBefore(origin, *a.towards, *b.towards);
  });
  const size_t n = around.size();
  std::vector<size_t> at(n);
  for (size_t k = 0; k < n; ++k) at[2 * around[k].pass + (around[k].leaving ? 1 : 0)] = k;
  // The contour's own pairing stands when no two of its pairs interleave.
  auto between = [&](size_t from, size_t to, size_t k) {
    return from < to ? (k > from && k < to) : (k > from || k < to);
  };
  bool interleaved = false;
  for (size_t i = 0; i < passes.size() && !interleaved; ++i) {
    for (size_t j = i + 1; j < passes.size() && !interleaved; ++j) {
      interleaved = between(at[2 * i], at[2 * i + 1], at[2 * j]) != between(at[2 * i], at[2 * i + 1], at[2 * j + 1]);
    }
  }
  std::vector<size_t> leavingFor(passes.size());
  if (!interleaved) {
    for (size_t i = 0; i < passes.size(); ++i) leavingFor[i] = i;
    return leavingFor;
  }
  // Otherwise arriving and leaving edges are matched like brackets, from the place
  // after which no prefix has more leaving than arriving edges: the pairs nest.
  int balance = 0, lowest = 0;
  size_t start = 0;
  for (size_t k = 0; k < n; ++k) {
    balance += around[k].leaving ? -1 : 1;
    if (balance < lowest) lowest = balance, start = k + 1;
  }
  std::vector<size_t> open;
  for (size_t step = 0; step < n; ++step) {
    const HalfEdge& h = around[(start + step) % n];
    if (!h.leaving) {
      open.push_back(h.pass);
    } else if (!open.empty()) {
      leavingFor[open.back()] = h.pass;
      open.pop_back();
    }
  }
  return leavingFor;
}

}  // namespace

ClipVertex* PathBooleanEngine::SplitIntoLoops(ClipVertex* path) {
  if (path == nullptr) return nullptr;
  // Where the contours meet themselves and each other: every pair of edges that touch
  // anywhere but at the vertex they share as neighbours.
  std::vector<Contact> contacts;
  {
    auto sameVertex = [&](const ClipVertex* a, const ClipVertex* b) {
      if (a == b) return true;
      if (a->contourNumber != b->contourNumber) return false;
      const ClipVertex* first = RecordOf(a).firstVertex;
      return (a->next == nullptr && b == first) || (b->next == nullptr && a == first);
    };
    SweepRun run(*this);
    run.BuildSweepEvents(path, nullptr, 0, 0);
    IntersectionPair pair;
    run.Run([&](SweepSegment* s1, SweepSegment* s2) {
      IntersectSweepSegments(*s1, *s2, pair);
      for (int i = 0; i < pair.count; ++i) {
        const double x = pair.points[i].x, y = pair.points[i].y;
        bool shared = false;
        for (const ClipVertex* e1 : {s1->OwnStart(), s1->OwnEnd()})
          for (const ClipVertex* e2 : {s2->OwnStart(), s2->OwnEnd()})
            shared = shared || (sameVertex(e1, e2) && SamePlace(*e1, x, y));
        if (shared) continue;
        contacts.push_back({s1->OwnStart(), pair.points[i].alpha, x, y});
        contacts.push_back({s2->OwnStart(), pair.alphaOnSecond[i], x, y});
      }
    });
  }

  // A vertex at each contact on each pass (unless one stands there already).
  std::stable_sort(contacts.begin(), contacts.end(), [](const Contact& a, const Contact& b) {
    return a.start != b.start ? a.start < b.start : a.alpha < b.alpha;
  });
  std::vector<ClipVertex*> inserted;
  for (size_t i = 0; i < contacts.size();) {
    ClipVertex* const start = contacts[i].start;
    ClipVertex* const end = start->next;
    ClipVertex* before = start;
    for (; i < contacts.size() && contacts[i].start == start; ++i) {
      const Contact& c = contacts[i];
      if (SamePlace(*before, c.x, c.y) || SamePlace(*end, c.x, c.y)) continue;
      before = NewVertex(end, before, nullptr, nullptr, -1, c.x, c.y, c.alpha,
                         InterpolateCurveT(*start, *end, c.alpha, WalkLimit(verticesMade_)), start->inside, 0,
                         start->curveIndex, -static_cast<int32_t>(start->contourNumber));
      inserted.push_back(before);
    }
  }

  // Every contour as a ring of places (without its closing repeat or consecutive repeats),
  // all rings in one list.
  std::vector<ClipVertex*> ring;
  std::vector<size_t> next, previous, ringOf;
  std::vector<ClipVertex*> contours;
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    const size_t begin = ring.size();
    for (ClipVertex* v = c; v != nullptr; v = v->next) {
      if (v->next == nullptr && v != c && SamePlace(*v, c->x, c->y)) break;
      if (ring.size() > begin && SamePlace(*ring.back(), v->x, v->y)) continue;
      ring.push_back(v);
    }
    while (ring.size() > begin + 1 && SamePlace(*ring.back(), ring[begin]->x, ring[begin]->y)) ring.pop_back();
    for (size_t i = begin; i < ring.size(); ++i) {
      next.push_back(i + 1 < ring.size() ? i + 1 : begin);
      ringOf.push_back(contours.size());
    }
    contours.push_back(c);
  }
  const size_t n = ring.size();
  previous.resize(n);
  for (size_t i = 0; i < n; ++i) previous[next[i]] = i;

  // Places passed more than once, and the joins there.
  std::unordered_map<PositionKey, std::vector<size_t>, PositionHash> places;
  for (size_t i = 0; i < n; ++i) places[KeyOf(*ring[i])].push_back(i);
  std::vector<size_t> joined = next;
  std::vector<bool> rejoined(contours.size(), false);
  for (const auto& [place, passes] : places) {
    if (passes.size() < 2) continue;
    ChargeWork(passes.size());
    // Stand-ins with the rings' neighbours as links, for the angular order.
    std::vector<ClipVertex> standIns(passes.size());
    std::vector<ClipVertex*> passVertices;
    for (size_t p = 0; p < passes.size(); ++p) {
      standIns[p] = *ring[passes[p]];
      standIns[p].prev = ring[previous[passes[p]]];
      standIns[p].next = ring[next[passes[p]]];
      passVertices.push_back(&standIns[p]);
    }
    const std::vector<size_t> leavingFor = JoinPasses(passVertices);
    for (size_t p = 0; p < passes.size(); ++p) {
      joined[passes[p]] = next[passes[leavingFor[p]]];
      if (leavingFor[p] != p) rejoined[ringOf[passes[p]]] = rejoined[ringOf[passes[leavingFor[p]]]] = true;
    }
  }

  // Contours not rejoined stay as they were (the contact vertices on them taken out);
  // the rest become loops, each a contour of its own, in the order of their first place.
  ClipVertex* head = nullptr;
  ClipVertex* tail = nullptr;
  auto append = [&](ClipVertex* c) {
    c->nextContour = nullptr;
    if (tail == nullptr) {
      head = c;
    } else {
      tail->nextContour = c;
    }
    tail = c;
  };
  std::vector<bool> taken(n, false);
  size_t begin = 0;
  for (size_t k = 0; k < contours.size(); ++k) {
    ClipVertex* const c = contours[k];
    size_t end = begin;
    while (end < n && ringOf[end] == k) ++end;
    if (!rejoined[k]) {
      for (size_t i = begin; i < end; ++i) taken[i] = true;
      append(c);
    } else {
      for (size_t s = begin; s < end; ++s) {
        if (taken[s]) continue;
        ClipVertex* first = nullptr;
        ClipVertex* last = nullptr;
        for (size_t i = s; !taken[i]; i = joined[i]) {
          taken[i] = true;
          const ClipVertex& v = *ring[i];
          last = NewVertex(nullptr, last, nullptr, nullptr, -1, v.x, v.y, 0, v.curveT, v.inside, 0, v.curveIndex,
                           last != nullptr ? static_cast<int32_t>(last->contourNumber) : 0);
          last->x0 = v.x0, last->y0 = v.y0, last->jointMark = v.jointMark;
          if (first == nullptr) first = last;
        }
        ClipVertex* repeat = NewVertex(nullptr, last, nullptr, nullptr, -1, first->x, first->y, 0, first->curveT,
                                       first->inside, 0, first->curveIndex, static_cast<int32_t>(first->contourNumber));
        repeat->x0 = first->x0, repeat->y0 = first->y0, repeat->jointMark = first->jointMark;
        double sum = 0;
        for (const ClipVertex* v = first->next; v != nullptr; v = v->next)
          sum += (v->y + v->prev->y) * (v->x - v->prev->x);
        ContourRecord& record = RecordOf(first);
        record.direction = sum < 0 ? 1 : 2;
        record.source = RecordOf(c).source;
        append(first);
      }
    }
    begin = end;
  }
  std::unordered_map<uint32_t, size_t> indexOfContour;
  for (size_t k = 0; k < contours.size(); ++k) indexOfContour[contours[k]->contourNumber] = k;
  for (ClipVertex* v : inserted)
    if (!rejoined[indexOfContour.at(v->contourNumber)]) DeleteVertex(v);
  for (size_t k = 0; k < contours.size(); ++k) {
    if (rejoined[k]) {
      contours[k]->nextContour = nullptr;
      FreeContour(contours[k]);
    }
  }
  return head;
}

ClipVertex* PathBooleanEngine::ResolveSelfCrossings(ClipVertex* path) {
  ClipVertex* head = nullptr;
  ClipVertex* tail = nullptr;
  for (ClipVertex* loop = SplitIntoLoops(path); loop != nullptr;) {
    ClipVertex* const following = loop->nextContour;
    {
      loop->nextContour = nullptr;
      // Loops are dropped by their own area: a contour that crosses itself may enclose
      // area with none in its net sum.
      if (LoopHasNoArea(loop)) {
        FreeContour(loop);
      } else {
        if (tail == nullptr) {
          head = loop;
        } else {
          tail->nextContour = loop;
        }
        tail = loop;
      }
    }
    loop = following;
  }
  return head;
}

bool PathBooleanEngine::LoopHasNoArea(const ClipVertex* first) {
  // A simple loop without area is degenerate; the bound is the parser's for contours.
  double sum = 0;
  for (const ClipVertex* v = first->next; v != nullptr && v != first; v = v->next)
    sum += (v->y + v->prev->y) * (v->x - v->prev->x);
  return std::fabs(sum) < path_engine::kDoubleEpsilon;
}

namespace {

// Whether direction d (from the origin) lies strictly inside the counter-clockwise sweep
// from direction a to direction b.
bool InsideSweep(const ClipVertex& origin, const ClipVertex& a, const ClipVertex& b, const ClipVertex& d) {
  const int ab = Orient2D(origin, a, b);
  const int ad = Orient2D(origin, a, d), db = Orient2D(origin, d, b);
  if (ab > 0) return ad > 0 && db > 0;
  // A sweep of half a turn or more: inside unless within the other side.
  return !(Orient2D(origin, b, d) >= 0 && Orient2D(origin, d, a) >= 0);
}

}  // namespace

void PathBooleanEngine::SeparateTouchingPlaces(ClipVertex* path) {
  std::unordered_map<PositionKey, std::vector<ClipVertex*>, PositionHash> places;
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    for (ClipVertex* v = c; v != nullptr; v = v->next) {
      // A contour's closing repeat stands at its first vertex's place by construction.
      if (v->next == nullptr && v != c && SamePlace(*v, c->x, c->y)) break;
      places[KeyOf(*v)].push_back(v);
    }
  }
  struct Move {
    ClipVertex* vertex;
    double x, y;
  };
  std::vector<Move> moves;
  for (const auto& [place, vertices] : places) {
    if (vertices.size() < 2) continue;
    ChargeWork(vertices.size() * vertices.size());
    for (ClipVertex* v : vertices) {
      // Its neighbours along its contour (past the closing repeat at either end).
      ClipVertex* const first = RecordOf(v).firstVertex;
      ClipVertex* const last = LastVertex(first);
      const ClipVertex* before = v->prev != nullptr ? v->prev : (last != v ? last->prev : nullptr);
      const ClipVertex* after = v->next != nullptr && v->next != last ? v->next : first->next;
      if (v->next == last) after = last;  // the edge into the repeat ends at the first place
      if (before == nullptr || after == nullptr || SamePlace(*before, v->x, v->y) || SamePlace(*after, v->x, v->y))
        continue;
      double sum = 0;
      for (const ClipVertex* w = first->next; w != nullptr; w = w->next) sum += (w->y + w->prev->y) * (w->x - w->prev->x);
      // The contour's inside near v: counter-clockwise from the leaving edge to the
      // arriving one when the contour turns counter-clockwise (S < 0), else the other way.
      const ClipVertex& from = sum < 0 ? *after : *before;
      const ClipVertex& to = sum < 0 ? *before : *after;
      bool clear = true;
      for (ClipVertex* other : vertices) {
        if (other == v || !clear) continue;
        for (const ClipVertex* n : {other->prev, other->next}) {
          if (n != nullptr && !SamePlace(*n, v->x, v->y) && InsideSweep(*v, from, to, *n)) clear = false;
        }
      }
      if (!clear) continue;
      // Into the inside, along the middle of the two edges, by a sliver far below any
      // size that matters yet well above the rounding of the points computed near it.
      const double ux = from.x - v->x, uy = from.y - v->y, wx = to.x - v->x, wy = to.y - v->y;
      const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
      double dx = ux / lu + wx / lw, dy = uy / lu + wy / lw;
      ClipVertex probe = *v;
      probe.x = v->x + dx, probe.y = v->y + dy;
      if (std::hypot(dx, dy) < 1e-12 || !InsideSweep(*v, from, to, probe)) {
        const double turn = std::hypot(dx, dy) < 1e-12 ? 1 : -1;
        if (turn > 0) {
          dx = -uy / lu, dy = ux / lu;  // a straight angle: a quarter turn from `from`
        } else {
          dx = -dx, dy = -dy;
        }
      }
      const double length = std::hypot(dx, dy);
      const double magnitude = std::max({std::fabs(v->x), std::fabs(v->y), 1e-300});
      const double step = std::min(magnitude * 0x1p-36, 1e-3 * std::min(lu, lw));
      moves.push_back({v, v->x + dx / length * step, v->y + dy / length * step});
    }
  }
  for (const Move& m : moves) {
    ClipVertex* const first = RecordOf(m.vertex).firstVertex;
    ClipVertex* const last = LastVertex(first);
    m.vertex->x = m.x, m.vertex->y = m.y;
    if (m.vertex == first && last != first) last->x = m.x, last->y = m.y;
  }
}
