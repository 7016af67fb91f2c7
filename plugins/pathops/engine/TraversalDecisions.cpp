// The four decisions of the result tracer: where a walk starts, whether a run of
// boundary vertices closes on itself, and whether the tracer changes chains. Every walk
// is bounded by the number of vertices made, so a broken ring cannot make it loop.
#include <cmath>
#include <utility>

#include "PathBooleanEngine.h"
#include "ResultTracer.h"
#include "SegmentGeometry.h"

namespace {

// How many listed vertices ahead of the one it reads the search for a start asks for:
// its steps are short, and the misses of a ring lying all over memory take long.
constexpr size_t kSearchedAhead = 16;

}  // namespace

ClipVertex* ResultTracer::StartAtFirst(ClipVertex* vertex, VertexLabel wanted) {
  if (vertex->label == VertexLabel::kPlain) return nullptr;
  if (vertex->label == wanted && !vertex->visited) return vertex;
  ClipVertex* p = vertex->partner;
  if (p != nullptr && p->label == wanted && !p->visited) {
    if (!vertex->visited) return vertex;
    if (mEngine.RecordOf(p).direction == ContourDirection::kClockwise) return p;
  }
  return nullptr;
}

void ResultTracer::NoteRingVertex(const ClipVertex* c, bool& found, bool& clean) {
  const VertexLabel label = c->label;
  if (!found && label == VertexLabel::kAlong) {
    if (!c->visited) {
      if (c->partner != nullptr && c->partner->label == VertexLabel::kAlong && !c->partner->visited) found = true;
    } else {
      clean = false;
    }
  } else if (label != VertexLabel::kAlong && label != VertexLabel::kPlain) {
    clean = false;
  } else if (c->visited) {
    clean = false;
  }
}

bool ResultTracer::StartsHere(const ClipVertex* c, VertexLabel wanted) {
  if (c->label == VertexLabel::kPlain) return false;
  const ClipVertex* p = c->partner;
  return (c->label == wanted && !c->visited) ||
         (p != nullptr && p->label == wanted && mEngine.RecordOf(p).direction != ContourDirection::kCounterClockwise &&
          !p->visited);
}

ClipVertex* ResultTracer::FindTraversalStart(ClipVertex* vertex, VertexLabel wanted, bool& wrapped,
                                             TraversalScan* scan) {
  wrapped = false;
  if (ClipVertex* first = StartAtFirst(vertex, wanted)) return first;
  bool found = false;
  bool clean = true;
  ClipVertex* c = vertex;
  // Labels stay and visited marks are only ever set while the tracer runs, so a vertex
  // passed over once is passed over again: a walk may go on from where the last one
  // stopped, once a vertex seen on the way has settled that the ring is not clean.
  bool resumed = scan != nullptr && scan->stoppedAt != nullptr && !scan->clean;
  if (resumed) {
    c = scan->stoppedAt;
    clean = false;
  }
  for (size_t guard = WalkLimit(mEngine.mVerticesMade); guard > 0; --guard) {
    if (!resumed) {
      NoteRingVertex(c, found, clean);
      c = c->next;
      if (c == nullptr) return nullptr;
      if (c == vertex) {
        if (!(found && clean)) return nullptr;
        wrapped = true;
        ClipVertex* w = vertex;
        do {
          if (w->label == VertexLabel::kAlong) return w;
          w = w->next;
        } while (w != nullptr && w != vertex);
        return vertex;
      }
    }
    resumed = false;
    if (StartsHere(c, wanted)) {
      if (scan != nullptr) *scan = {c, clean};
      return c->visited ? c->partner : c;
    }
  }
  return nullptr;
}

std::vector<uint8_t> ResultTracer::RingsWithoutStart(const std::vector<ClipVertex*>& rings, VertexLabel wanted) {
  // Each ring is searched as FindTraversalStart searches it afresh, but a step of each
  // in turn: the steps only read, and the cache misses of rings that run all over memory
  // overlap instead of coming one after another.
  std::vector<uint8_t> without(rings.size(), 0);
  struct Search {
    uint32_t ring;
    ClipVertex* at;
    bool found, clean;
    size_t guard;
  };
  std::vector<Search> searches;
  for (uint32_t i = 0; i < rings.size(); ++i)
    if (StartAtFirst(rings[i], wanted) == nullptr)
      searches.push_back({i, rings[i], false, true, WalkLimit(mEngine.mVerticesMade)});
  while (!searches.empty()) {
    for (size_t k = 0; k < searches.size();) {
      Search& s = searches[k];
      NoteRingVertex(s.at, s.found, s.clean);
      s.at = s.at->next;
      bool settled = true;
      if (s.at == nullptr) {
        without[s.ring] = 1;
      } else if (s.at == rings[s.ring]) {
        without[s.ring] = !(s.found && s.clean);
      } else if (!StartsHere(s.at, wanted)) {
        settled = --s.guard == 0;
        without[s.ring] = settled;
      }
      if (!settled) {
        ++k;
        continue;
      }
      s = searches.back();
      searches.pop_back();
    }
  }
  return without;
}

bool ResultTracer::ListedRingWithoutStart(ClipVertex* first, const std::vector<ClipVertex*>& listed, size_t from,
                                          size_t end, VertexLabel wanted) {
  if (StartAtFirst(first, wanted) != nullptr) return false;
  bool found = false;
  bool clean = true;
  ClipVertex* at = first;
  for (size_t k = from, guard = WalkLimit(mEngine.mVerticesMade);; --guard) {
    // (The partners a step asks about are fetched half as far ahead, from vertices
    // fetched already.)
    if (k + kSearchedAhead < end) __builtin_prefetch(listed[k + kSearchedAhead]);
    if (k + kSearchedAhead / 2 < end) __builtin_prefetch(listed[k + kSearchedAhead / 2]->partner);
    NoteRingVertex(at, found, clean);
    ClipVertex* const expected = ++k < end ? listed[k] : first;
    if (at->next != expected) return RingsWithoutStart({first}, wanted)[0] != 0;
    at = expected;
    if (at == first) return !(found && clean);
    if (StartsHere(at, wanted)) return false;
    if (guard == 1) return true;
  }
}

ClipVertex* ResultTracer::FindOverlapLoop(ClipVertex* vertex, VertexLabel wanted) {
  ClipVertex* q = nullptr;
  ClipVertex* r = nullptr;
  {
    ClipVertex* c = vertex;
    size_t guard = WalkLimit(mEngine.mVerticesMade);
    do {
      ClipVertex* p = c->partner;
      if (!c->visited && !c->marked && c->label == VertexLabel::kAlong && p != nullptr && !p->visited && !p->marked &&
          p->label == VertexLabel::kAlong && c->next != nullptr && !c->next->visited && p->next != nullptr &&
          !p->next->visited) {
        q = c;
        r = p;
        break;
      }
      c = c->next;
    } while (c != nullptr && c != vertex && --guard > 0);
  }
  if (q == nullptr) return nullptr;

  // The two rings must run the same way through the pair: not when the vertex after one
  // is linked to the vertex before the other (the two sides of a sliver, however thin,
  // leave it in nearly the same direction), nor when they leave it far apart.
  auto linked = [](const ClipVertex* a, const ClipVertex* b) { return a->partner != nullptr && a->partner == b; };
  if (linked(q->next, r->prev) || linked(r->next, q->prev)) return nullptr;
  ClipVertex* onQ = q->next;
  ClipVertex* onR = r->next;
  for (size_t guard = WalkLimit(mEngine.mVerticesMade); onQ->exact && onQ != q && guard > 0; --guard) {
    if (onQ->next == nullptr || onR->next == nullptr) break;
    onQ = onQ->next;
    onR = onR->next;
  }
  const double d1x = onQ->x - q->x, d1y = onQ->y - q->y;
  const double d2x = onR->x - r->x, d2y = onR->y - r->y;
  if (std::fabs(std::atan2(Cross(d1x, d1y, d2x, d2y), d1x * d2x + d1y * d2y)) >= 0.196349540625) return nullptr;

  ClipVertex* current = q->next->label == VertexLabel::kPlain ? r : q;
  uint32_t g = current->contourNumber;
  uint32_t h = current == q ? r->contourNumber : q->contourNumber;
  ClipVertex* stoppedAt = nullptr;
  for (size_t guard = WalkLimit(mEngine.mVerticesMade); guard > 0; --guard) {
    current->marked = 1;
    ClipVertex* w = current->next;
    if (w == nullptr) break;
    if (w->label == VertexLabel::kPlain && !(w->next != nullptr && w->next->label == VertexLabel::kAlong)) {
      stoppedAt = w;
      break;
    }
    if (w->label != VertexLabel::kAlong && w->label != VertexLabel::kPlain && w->label == wanted &&
        w->partner != nullptr && w->partner->label == VertexLabel::kAlong && h == w->partner->contourNumber) {
      w = w->partner;
      std::swap(g, h);
    }
    if (w == q || w == r || w->marked || w->visited ||
        (w->label != VertexLabel::kPlain && w->label != VertexLabel::kAlong) ||
        (w->label == VertexLabel::kAlong && w->partner != nullptr && w->partner->visited &&
         w->partner->contourNumber == h)) {
      stoppedAt = w;
      break;
    }
    current = w;
  }
  return stoppedAt == q || stoppedAt == r ? q : nullptr;
}

int ResultTracer::CrossesVisitedRun(ClipVertex* vertex, ClipVertex* origin, VertexLabel wanted) {
  ClipVertex* p = vertex->partner;
  if (p == nullptr || p->exact) return 0;
  ClipVertex* x = vertex->next;
  for (size_t guard = WalkLimit(mEngine.mVerticesMade);
       x != nullptr && x != vertex && x->label != VertexLabel::kPlain && guard > 0; --guard) {
    ClipVertex* y = x->partner;
    if (y == nullptr) return 0;
    if (y->label == wanted) {
      // (The wanted vertex ahead being the contour's own start, the run from the partner
      // closes the contour there, which is no run traced before.)
      if (y->contourNumber == p->contourNumber && origin != p && y != origin && y != p->next && p != origin->partner) {
        ClipVertex* back = y;
        ClipVertex* forward = p->next;
        for (size_t steps = WalkLimit(mEngine.mVerticesMade); back != nullptr && forward != nullptr && steps > 0;
             --steps) {
          if (back == forward || forward == origin || back == forward->next || origin->partner == forward) break;
          if (back->visited || (back->partner != nullptr && back->partner->visited) || forward->exact) return 1;
          back = back->prev;
          forward = forward->next;
          if (forward == p || back == y) break;
        }
      }
      return 0;
    }
    if (!(x->label == VertexLabel::kAlong && !x->visited && y->contourNumber == p->contourNumber)) return 0;
    x = x->next;
  }
  return 0;
}

bool ResultTracer::CheckOverlapRun(ClipVertex* vertex, VertexLabel wanted, VertexLabel second, ClipVertex* origin) {
  ClipVertex* e = vertex->next;
  for (size_t guard = WalkLimit(mEngine.mVerticesMade);
       e != nullptr && e != vertex && !e->visited && e->label == VertexLabel::kAlong && !e->exact && guard > 0; --guard)
    e = e->next;
  if (e == nullptr) e = vertex;

  ClipVertex* const partner = vertex->partner;
  if (partner == nullptr) return false;
  bool open = false;
  ClipVertex* c = partner->next;
  for (size_t guard = WalkLimit(mEngine.mVerticesMade); c != nullptr && guard > 0; --guard) {
    if (c->label == VertexLabel::kPlain || c->partner == nullptr || c->partner->label != wanted) {
      if (c == origin) break;
    } else if (c == origin || c->partner->visited) {
      break;
    }
    if (c == partner || c->label != VertexLabel::kAlong || c->visited || c->exact) {
      open = true;
      break;
    }
    c = c->next;
  }
  if (c != nullptr && second == c->label) return false;
  return open && e->label != wanted;
}
