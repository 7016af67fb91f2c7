// Insertion, deletion, reversal, copies, clean-up and the ring form of contour chains,
// and their vertices listed chain by chain.
#include "VertexChain.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "PathBooleanEngine.h"
#include "SegmentGeometry.h"

ClipVertex* PlaceByAlpha(double alpha, ClipVertex* edgeStart, ClipVertex* edgeEnd, size_t* walked) {
  // The sweep finds an edge's crossings mostly in the order it passes them, next to one
  // of the edge's ends: the place is looked for from both ends at once, so that many
  // crossings on one edge cost the distance to the nearer end each, not the whole run.
  ClipVertex* before = edgeStart;
  ClipVertex* back = edgeEnd != edgeStart ? edgeEnd : nullptr;
  for (;; walked != nullptr ? ++*walked : 0) {
    ClipVertex* const at = before->next;
    if (at == nullptr || at == edgeEnd || at == edgeStart || at->alpha > alpha) return before;
    before = at;
    if (back == nullptr) continue;
    ClipVertex* const b = back->prev;
    if (b == nullptr || b == edgeEnd || b->next != back) {
      back = nullptr;  // no sound run back to the start: the forward walk decides alone
    } else if (b == edgeStart || !(b->alpha > alpha)) {
      return b;
    } else {
      back = b;
    }
  }
}

void InsertVertexByAlpha(ClipVertex* vertex, ClipVertex* edgeStart, ClipVertex* edgeEnd, size_t* walked) {
  ClipVertex* const before = PlaceByAlpha(vertex->alpha, edgeStart, edgeEnd, walked);
  ClipVertex* const at = before->next;
  vertex->prev = before;
  vertex->next = at;
  before->next = vertex;
  if (at != nullptr) at->prev = vertex;
}

ClipVertex* LastVertex(ClipVertex* vertex) {
  if (vertex == nullptr) return nullptr;
  ClipVertex* v = vertex;
  while (v->next != nullptr && v->next != vertex) v = v->next;
  return v;
}

ClipVertex* PrependPath(ClipVertex* path, ClipVertex* other) {
  if (other == nullptr || other->next == nullptr) return path;
  ClipVertex* last = other;
  while (last->nextContour != nullptr) last = last->nextContour;
  last->nextContour = path;
  return other;
}

double TrapezoidSum(const ClipVertex* first) {
  double sum = 0;
  for (const ClipVertex* v = first->next; v != nullptr && v != first; v = v->next)
    sum += (v->y + v->prev->y) * (v->x - v->prev->x);
  return sum;
}

size_t ContourLength(const ClipVertex* first) {
  size_t n = 0;
  for (const ClipVertex* v = first; v != nullptr; v = v->next) {
    ++n;
    if (v->next == first) break;
  }
  return n;
}

ClipVertex* FirstParsedVertex(ClipVertex* vertex) {
  for (ClipVertex* v = vertex; v != nullptr; v = v->next) {
    if (v->contourId >= 0) return v;
    if (v->next == vertex) break;
  }
  return nullptr;
}

void MarkVisitedRange(ClipVertex* from, const ClipVertex* to) {
  for (ClipVertex* v = from; v != nullptr && v != to; v = v->next) {
    v->visited = 1;
    if (v->next == from) break;
  }
}

bool PathHasIntersections(const ClipVertex* path) {
  for (const ClipVertex* c = path; c != nullptr; c = c->nextContour)
    for (const ClipVertex* v = c; v != nullptr; v = v->next == c ? nullptr : v->next)
      if (v->label != VertexLabel::kPlain) return true;
  return false;
}

bool AllInside(const ClipVertex* chain) {
  for (const ClipVertex* v = chain; v != nullptr; v = v->next == chain ? nullptr : v->next)
    if (v->inside == VertexSide::kOutside) return false;
  return true;
}

bool AllOutside(const ClipVertex* chain) {
  for (const ClipVertex* v = chain; v != nullptr; v = v->next == chain ? nullptr : v->next)
    if (v->inside != VertexSide::kOutside) return false;
  return true;
}

bool PathAllInside(const ClipVertex* path) {
  for (const ClipVertex* c = path; c != nullptr; c = c->nextContour)
    if (!AllInside(c)) return false;
  return true;
}

namespace {

// The vertex before v along its contour; for a chain's first vertex, the one before the
// closing repeat.
const ClipVertex* VertexBefore(const ClipVertex* v) {
  if (v->prev != nullptr) return v->prev;
  const ClipVertex* last = LastVertex(const_cast<ClipVertex*>(v));
  return last != v ? last->prev : nullptr;
}

void MakePlain(ClipVertex* v) {
  v->label = VertexLabel::kPlain;
  v->partner = nullptr;
  if (const ClipVertex* before = VertexBefore(v)) v->inside = before->inside;
}

}  // namespace

void DissolveIntersection(ClipVertex* vertex) {
  ClipVertex* const partner = vertex->partner;
  const bool first = vertex->prev == nullptr;
  MakePlain(vertex);
  if (partner != nullptr) MakePlain(partner);
  if (!first) return;
  ClipVertex* const last = LastVertex(vertex);
  if (last == vertex) return;
  // The closing repeat stands for the same point: it must not keep a link (or a label)
  // the first one lost.
  ClipVertex* const lastPartner = last->partner;
  last->inside = vertex->inside;
  last->partner = nullptr;
  last->label = VertexLabel::kPlain;
  if (lastPartner != nullptr) {
    if (partner != nullptr) lastPartner->inside = partner->inside;
    lastPartner->partner = nullptr;
    lastPartner->label = VertexLabel::kPlain;
  }
}

void PathBooleanEngine::FreeVertex(ClipVertex* vertex) {
  if (vertex->partner != nullptr && vertex->partner->partner == vertex) vertex->partner->partner = nullptr;
  // The record's first vertex moves on, so that no record points at freed memory.
  if (vertex->contourNumber < mContours.size()) {
    ContourRecord& record = mContours[vertex->contourNumber];
    if (record.firstVertex == vertex) {
      ClipVertex* successor = vertex->next;
      record.firstVertex =
          successor != nullptr && successor != vertex && successor->contourNumber == vertex->contourNumber ? successor
                                                                                                           : nullptr;
    }
  }
  mVertexPool.Release(vertex);
}

void PathBooleanEngine::DeleteVertex(ClipVertex* vertex) {
  if (vertex->prev != nullptr && vertex->prev != vertex)
    vertex->prev->next = vertex->next == vertex ? nullptr : vertex->next;
  if (vertex->next != nullptr && vertex->next != vertex)
    vertex->next->prev = vertex->prev == vertex ? nullptr : vertex->prev;
  if (vertex->partner != nullptr) {
    vertex->partner->partner = nullptr;
    vertex->partner->label = VertexLabel::kPlain;
    vertex->partner = nullptr;
  }
  FreeVertex(vertex);
}

void PathBooleanEngine::FreeContour(ClipVertex* first) {
  // Freed one by one, the vertices would move their record's first vertex along the chain
  // a step at a time. While they all share the first one's contour number, where it ends
  // is known at once: on a chain that holds it, at the first vertex of a closed chain of
  // two or more (the last one's successor), else nowhere; a record that points elsewhere
  // keeps its vertex. A vertex of another contour frees the rest one by one.
  const uint32_t number = first->contourNumber;
  ContourRecord* const record = number < mContours.size() ? &mContours[number] : nullptr;
  const ClipVertex* const recordFirst = record != nullptr ? record->firstVertex : nullptr;
  bool holdsRecordFirst = false;
  ClipVertex* v = first;
  for (;;) {
    if (v->contourNumber != number) {
      // The record's first vertex, had it been on the chain so far, moved on to v and
      // stopped there, v being of another contour.
      if (holdsRecordFirst) record->firstVertex = nullptr;
      while (v != nullptr) {
        ClipVertex* next = v->next == first ? nullptr : v->next;
        FreeVertex(v);
        v = next;
      }
      return;
    }
    holdsRecordFirst |= v == recordFirst;
    if (v->partner != nullptr && v->partner->partner == v) v->partner->partner = nullptr;
    ClipVertex* const next = v->next;
    mVertexPool.Release(v);
    if (next == nullptr || next == first) {
      if (holdsRecordFirst) record->firstVertex = next == first && v != first ? first : nullptr;
      return;
    }
    v = next;
  }
}

void PathBooleanEngine::FreePath(ClipVertex* path) {
  while (path != nullptr) {
    ClipVertex* next = path->nextContour;
    FreeContour(path);
    path = next;
  }
}

ClipVertex* PathBooleanEngine::ContourFirstVertex(const ClipVertex* vertex) { return RecordOf(vertex).firstVertex; }

void PathBooleanEngine::ReverseContour(ClipVertex* first) {
  // The vertices between the first and the last (the one that ends the chain or leads
  // back to the first) turn round in place; the first and the last keep their ends, and
  // the chain comes out open.
  auto ends = [first](const ClipVertex* v) { return v->next == nullptr || v->next == first; };
  ClipVertex* const firstMiddle = first->next;
  if (firstMiddle != nullptr && firstMiddle != first && !ends(firstMiddle)) {
    ClipVertex* v = firstMiddle;
    while (!ends(v->next)) {
      ClipVertex* const following = v->next;
      std::swap(v->next, v->prev);
      v->nextContour = nullptr;
      v = following;
    }
    ClipVertex* const lastMiddle = v;
    ClipVertex* const last = v->next;
    lastMiddle->next = lastMiddle->prev;
    lastMiddle->nextContour = nullptr;
    first->prev = nullptr;
    first->next = lastMiddle;
    lastMiddle->prev = first;
    firstMiddle->next = last;
    last->prev = firstMiddle;
    last->next = nullptr;
    last->nextContour = nullptr;
  }
  ContourDirection& direction = RecordOf(first).direction;
  direction = Reversed(direction);
}

void PathBooleanEngine::ReverseIfPositive(ClipVertex* first) {
  if (IsPositiveDirection(first)) ReverseContour(first);
}

ClipVertex* PathBooleanEngine::ContourSecondVertex(const ClipVertex* vertex) {
  const ClipVertex* first = ContourFirstVertex(vertex);
  return first != nullptr ? first->next : nullptr;
}

ClipVertex* PathBooleanEngine::ReversePath(ClipVertex* path) {
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) ReverseContour(c);
  return path;
}

ClipVertex* PathBooleanEngine::NormalizeDirections(ClipVertex* path) {
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) ReverseIfPositive(c);
  return path;
}

void PathBooleanEngine::InvertLabels(ClipVertex* path) {
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    ClipVertex* v = c;
    for (; v->next != nullptr; v = v->next)
      if (v->partner != nullptr && (v->label == VertexLabel::kOutside || v->label == VertexLabel::kInside))
        v->label = OppositeSide(v->label);
    v->label = c->label;
  }
}

ClipVertex* PathBooleanEngine::CopyContour(ClipVertex* first) {
  ClipVertex* copy = nullptr;
  ClipVertex* last = nullptr;
  for (ClipVertex* v = first->next; v != nullptr && v != first; v = v->next) {
    last = NewVertex(nullptr, last, nullptr, nullptr, VertexLabel::kPlain, v->x, v->y, v->alpha, v->curveT, v->inside,
                     0, v->curveIndex, last != nullptr ? static_cast<int32_t>(last->contourNumber) : 0);
    if (copy == nullptr) copy = last;
  }
  return copy;
}

ClipVertex* PathBooleanEngine::CopyPath(ClipVertex* path) {
  ClipVertex* head = nullptr;
  ClipVertex* tail = nullptr;
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    ClipVertex* copy = CopyContour(c);
    if (copy == nullptr) continue;
    AppendContour(head, tail, copy);
  }
  return head;
}

ClipVertex* PathBooleanEngine::RemoveDuplicateVertices(ClipVertex* path) {
  ClipVertex* head = path;
  ClipVertex* previousContour = nullptr;
  for (ClipVertex* c = path; c != nullptr;) {
    ClipVertex* const nextContour = c->nextContour;
    for (ClipVertex* v = c->next; v != nullptr && v != c;) {
      ClipVertex* const next = v->next;
      if (VerticesCoincide(*v, *v->prev)) {
        // At the end the one before goes: the closing repeat stays exactly where the
        // contour began, as every later step takes it to be.
        ClipVertex* const kept = next == nullptr && v->prev != c ? v : v->prev;
        kept->curveIndex = -1;
        DeleteVertex(kept == v ? v->prev : v);
      }
      v = next;
    }
    if (c->next == nullptr) {
      if (previousContour != nullptr) {
        previousContour->nextContour = nextContour;
      } else {
        head = nextContour;
      }
      DeleteVertex(c);
    } else {
      previousContour = c;
    }
    c = nextContour;
  }
  return head;
}

ClipVertex* PathBooleanEngine::RemoveContourDuplicates(ClipVertex* first, bool dropSmall) {
  if (first == nullptr) return nullptr;
  for (ClipVertex* v = first->next; v != nullptr;) {
    ClipVertex* const next = v->next;
    if (VerticesCoincide(*v, *v->prev)) DeleteVertex(v);
    v = next;
  }
  ClipVertex* last = LastVertex(first);
  if (last != first && VerticesCoincide(*last, *first)) {
    ClipVertex* second = first->next;
    second->nextContour = first->nextContour;
    DeleteVertex(first);
    first = second;
  }
  if (dropSmall && ContourLength(first) < 3) {
    FreeContour(first);
    return nullptr;
  }
  return first;
}

ClipVertex* PathBooleanEngine::CleanContour(ClipVertex* first) {
  if (first == nullptr) return nullptr;
  size_t count = ContourLength(first);
  for (ClipVertex* p = first; p->next != nullptr && p->next->next != nullptr;) {
    ClipVertex* n = p->next;
    ClipVertex* o = n->next;
    if (VerticesCoincide(*p, *o)) {
      DeleteVertex(n);
      DeleteVertex(o);
      count -= 2;
    } else if (CollinearOnOneCurve(*p, *n, *o)) {
      DeleteVertex(n);
      --count;
    } else {
      p = n;
    }
  }
  ClipVertex* last = LastVertex(first);
  while (count >= 3) {
    ClipVertex* const p = last->prev;
    ClipVertex* const s = first->next;
    if (VerticesCoincide(*p, *first)) {
      ClipVertex* const newLast = p->prev;
      DeleteVertex(last);
      DeleteVertex(p);
      last = newLast;
      count -= 2;
    } else if (CollinearOnOneCurve(*p, *last, *first)) {
      DeleteVertex(last);
      last = p;
      --count;
    } else if (VerticesCoincide(*last, *s)) {
      ClipVertex* const third = s->next;
      third->nextContour = first->nextContour;
      DeleteVertex(first);
      DeleteVertex(s);
      first = third;
      count -= 2;
    } else if (CollinearOnOneCurve(*last, *first, *s)) {
      s->nextContour = first->nextContour;
      DeleteVertex(first);
      first = s;
      --count;
    } else {
      break;
    }
  }
  if (count < 3) {
    FreeContour(first);
    return nullptr;
  }
  return first;
}

ClipVertex* PathBooleanEngine::RemovePathDuplicates(ClipVertex* path) {
  ClipVertex* kept = nullptr;
  for (ClipVertex* c = path; c != nullptr;) {
    ClipVertex* const next = c->nextContour;
    if (ClipVertex* survivor = RemoveContourDuplicates(c, true)) {
      survivor->nextContour = kept;
      kept = survivor;
    }
    c = next;
  }
  return kept;
}

ClipVertex* PathBooleanEngine::CleanPath(ClipVertex* path) {
  ClipVertex* kept = nullptr;
  for (ClipVertex* c = path; c != nullptr;) {
    ClipVertex* const next = c->nextContour;
    if (ClipVertex* survivor = CleanContour(c)) {
      survivor->nextContour = kept;
      kept = survivor;
    }
    c = next;
  }
  return kept;
}

void PathBooleanEngine::MakeContoursCircular(ClipVertex* path, ClipVertex* const* lasts) {
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    ClipVertex* last = lasts != nullptr ? *lasts++ : LastVertex(c);
    if (last != c) {
      ClipVertex* before = last->prev;
      DeleteVertex(last);
      before->next = c;
      c->prev = before;
    } else {
      c->next = c->prev = c;
    }
  }
}

void PathBooleanEngine::OpenContours(ClipVertex* path) {
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    if (c->prev != nullptr) {
      if (c->prev != c) c->prev->next = nullptr;
      if (c->next == c) c->next = nullptr;
      c->prev = nullptr;
    }
  }
}

ClipVertex* PathBooleanEngine::CloseContour(ClipVertex* first, VertexLabel label, VertexSide inside,
                                            int32_t contourId) {
  ClipVertex* last = LastVertex(first);
  if (SamePosition(*last, *first)) return nullptr;
  return NewVertex(nullptr, last, nullptr, nullptr, label, first->x, first->y, 0, first->curveT, inside, 0,
                   first->curveIndex, contourId);
}

namespace {

// Chains walked side by side at a time: enough that their cache misses overlap as far
// as the memory takes them, few enough that their steps stay in the nearest cache.
constexpr size_t kChainsSideBySide = 64;

}  // namespace

bool ChainsInOrder(ClipVertex* path, size_t limit, std::vector<ClipVertex*>& order, std::vector<size_t>& starts) {
  struct Step {
    uint32_t chain;  // within the group
    ClipVertex* vertex;
  };
  struct Cursor {
    uint32_t chain;
    ClipVertex* at;
    size_t guard;
  };
  order.clear();
  starts.assign(1, 0);
  std::vector<Step> steps;
  std::vector<Cursor> cursors;
  std::vector<size_t> place;
  for (ClipVertex* group = path; group != nullptr;) {
    cursors.clear();
    for (; group != nullptr && cursors.size() < kChainsSideBySide; group = group->nextContour)
      cursors.push_back({static_cast<uint32_t>(cursors.size()), group, limit});
    const size_t chains = cursors.size();
    steps.clear();
    while (!cursors.empty()) {
      for (size_t k = 0; k < cursors.size();) {
        Cursor& cursor = cursors[k];
        steps.push_back({cursor.chain, cursor.at});
        cursor.at = cursor.at->next;
        if (cursor.at != nullptr && --cursor.guard == 0) {
          order.clear();
          starts.clear();
          return false;
        }
        if (cursor.at != nullptr) {
          ++k;
          continue;
        }
        cursor = cursors.back();
        cursors.pop_back();
      }
    }
    // The group's vertices chain by chain, after those of the groups before.
    const size_t base = starts.size() - 1;
    starts.resize(base + chains + 1, 0);
    for (const Step& step : steps) ++starts[base + step.chain + 1];
    for (size_t i = base + 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    place.assign(starts.begin() + static_cast<std::ptrdiff_t>(base), starts.end() - 1);
    order.resize(order.size() + steps.size());
    for (const Step& step : steps) order[place[step.chain]++] = step.vertex;
  }
  return true;
}
