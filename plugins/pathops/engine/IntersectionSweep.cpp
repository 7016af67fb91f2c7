// The intersection sweep: a simplified Bentley-Ottmann sweep over increasing x that
// inserts a linked pair of vertices wherever the contours of two operands meet, and
// links vertices that pass within the engine's tolerance of the other operand's edges.
//
// The status is a plain sequence of bundles searched front to back: its order relation
// is not a strict weak ordering for every input, so it must never key an ordered tree.
// The event queue is keyed by point under a total order (NaN after every number), and
// a point is processed at most once, which bounds the sweep on any input.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "PathBooleanEngine.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

using path_engine::kDoubleEpsilon;
using path_engine::kSingleEpsilon;

namespace {

struct SweepSegment {
  ClipVertex start;  // current start: the left end, then the last event passed
  ClipVertex* left = nullptr;
  ClipVertex* right = nullptr;
  bool reversed = false;  // the chain runs from right to left
  int32_t sequence = 0;
  ClipVertex* OwnStart() const { return reversed ? right : left; }
  ClipVertex* OwnEnd() const { return reversed ? left : right; }
};

struct PointKey {
  double x;
  double y;
};

// x, then y; NaN sorts after every number and equals NaN.
bool CoordinateLess(double a, double b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

struct PointKeyLess {
  bool operator()(const PointKey& a, const PointKey& b) const {
    if (CoordinateLess(a.x, b.x)) return true;
    if (CoordinateLess(b.x, a.x)) return false;
    return CoordinateLess(a.y, b.y);
  }
};

bool SegmentBelow(const SweepSegment& a, const SweepSegment& b) {
  const ClipVertex& A = a.start;
  const ClipVertex& B = b.start;
  const ClipVertex& AR = *a.right;
  const ClipVertex& BR = *b.right;
  if (A.x > B.x) {
    const double c = Cross(BR.x - B.x, BR.y - B.y, A.x - B.x, A.y - B.y);
    return c < 0 || (c == 0 && AR.y < BR.y);
  }
  if (A.x < B.x) {
    const double c = Cross(AR.x - A.x, AR.y - A.y, B.x - A.x, B.y - A.y);
    return c > 0 || (c == 0 && AR.y < BR.y);
  }
  if (A.y != B.y) return A.y < B.y;
  if (AR.x < BR.x) return Cross(BR.x - B.x, BR.y - B.y, AR.x - B.x, AR.y - B.y) < 0;
  if (AR.x > BR.x) return Cross(AR.x - A.x, AR.y - A.y, BR.x - A.x, BR.y - A.y) > 0;
  return AR.y < BR.y;
}

using Bundle = std::vector<SweepSegment*>;

}  // namespace

class SweepRun {
 public:
  explicit SweepRun(PathBooleanEngine& engine) : engine_(engine) {}
  bool Run(ClipVertex* pathA, ClipVertex* pathB);

 private:
  int32_t BuildEvents(ClipVertex* path, ClipVertex* other, int32_t sequence);
  bool TestSegmentPair(SweepSegment* s1, SweepSegment* s2);
  void LinkIntersections(SweepSegment* s1, SweepSegment* s2, const IntersectionPair& pair);
  void LinkOpenSide(ClipVertex* start, ClipVertex* end, ClipVertex* partner, const IntersectionPair& pair,
                    bool onSecond);
  void Link(ClipVertex* a, bool aNew, ClipVertex* b, bool bNew, SweepSegment* s1, SweepSegment* s2, int count);
  void Drop(ClipVertex* v, bool created) {
    if (created) engine_.FreeVertex(v);
  }
  void SnapSegmentPair(SweepSegment* s1, SweepSegment* s2);
  void SnapIfNear(SweepSegment* segment, ClipVertex* vertex);
  void StatusInsert(SweepSegment* segment);
  size_t StatusFirstAbove(const SweepSegment& probe) const;
  const Bundle* BundleOf(const SweepSegment* segment) const;
  void AddEventAfter(const PointKey& current, const IntersectionPair& pair, bool reinserted);

  PathBooleanEngine& engine_;
  std::map<PointKey, std::vector<SweepSegment*>, PointKeyLess> events_;
  std::set<PointKey, PointKeyLess> processed_;
  std::vector<Bundle> status_;
  std::vector<std::unique_ptr<SweepSegment>> segments_;
};

bool PathBooleanEngine::IntersectPaths(ClipVertex* pathA, ClipVertex* pathB) {
  SweepRun run(*this);
  return run.Run(pathA, pathB);
}

int32_t SweepRun::BuildEvents(ClipVertex* path, ClipVertex* other, int32_t sequence) {
  double minX = DBL_MAX, maxX = -DBL_MAX, minY = DBL_MAX, maxY = -DBL_MAX;
  engine_.PathBounds(other, minX, maxX, minY, maxY, true);
  const double tol = engine_.tolerance;
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    const ContourRecord& box = engine_.RecordOf(c);
    if (box.minX > maxX + tol || minX - tol > box.maxX || box.minY > maxY + tol || minY - tol > box.maxY) continue;
    for (ClipVertex* v = c; v->next != nullptr && v->next != c; v = v->next) {
      ClipVertex* w = v->next;
      if (v->x == w->x && v->y == w->y) continue;
      auto segment = std::make_unique<SweepSegment>();
      const bool wIsLeft = w->x < v->x || (w->x == v->x && w->y < v->y);
      segment->left = wIsLeft ? w : v;
      segment->right = wIsLeft ? v : w;
      segment->reversed = wIsLeft;
      segment->sequence = sequence++;
      segment->start.x = segment->left->x;
      segment->start.y = segment->left->y;
      events_[{segment->left->x, segment->left->y}].push_back(segment.get());
      events_.try_emplace({segment->right->x, segment->right->y});
      segments_.push_back(std::move(segment));
    }
    ++sequence;
  }
  return sequence;
}

void SweepRun::StatusInsert(SweepSegment* segment) {
  for (size_t i = 0; i < status_.size(); ++i) {
    const SweepSegment& key = *status_[i].back();
    if (SegmentBelow(*segment, key)) {
      status_.insert(status_.begin() + static_cast<std::ptrdiff_t>(i), Bundle{segment});
      return;
    }
    if (!SegmentBelow(key, *segment)) {
      Bundle& bundle = status_[i];
      bundle.push_back(segment);
      std::stable_sort(bundle.begin(), bundle.end(),
                       [](const SweepSegment* a, const SweepSegment* b) { return a->right->x < b->right->x; });
      return;
    }
  }
  status_.push_back(Bundle{segment});
}

size_t SweepRun::StatusFirstAbove(const SweepSegment& probe) const {
  for (size_t i = 0; i < status_.size(); ++i)
    if (SegmentBelow(probe, *status_[i].back())) return i;
  return status_.size();
}

const Bundle* SweepRun::BundleOf(const SweepSegment* segment) const {
  if (segment == nullptr) return nullptr;
  for (const Bundle& bundle : status_)
    for (const SweepSegment* s : bundle)
      if (s == segment) return &bundle;
  return nullptr;
}

void SweepRun::AddEventAfter(const PointKey& current, const IntersectionPair& pair, bool reinserted) {
  if (pair.count == 0) return;
  const double x = pair.points[0].x, y = pair.points[0].y;
  const bool nearX = std::fabs(x - current.x) < kDoubleEpsilon;
  const bool after = x > current.x || (nearX && (y > current.y || (reinserted && std::fabs(y - current.y) < kDoubleEpsilon)));
  if (!after || processed_.count({x, y}) != 0) return;
  events_.try_emplace({x, y});
}

bool SweepRun::Run(ClipVertex* pathA, ClipVertex* pathB) {
  const int32_t next = BuildEvents(pathA, pathB, 0);
  BuildEvents(pathB, pathA, next + 1);
  bool found = false;
  IntersectionPair pair;
  while (!events_.empty()) {
    const auto first = events_.begin();
    const PointKey at = first->first;
    const std::vector<SweepSegment*> starting = std::move(first->second);
    events_.erase(first);
    processed_.insert(at);

    // Segments through the event: whole bundles whose key's line holds the point.
    std::vector<SweepSegment*> through;
    std::vector<bool> matched(status_.size(), false);
    size_t lastMatched = 0, matchedCount = 0;
    for (size_t i = 0; i < status_.size(); ++i) {
      const SweepSegment& key = *status_[i].back();
      if (PointOnSegmentLine(*key.left, *key.right, at.x, at.y)) {
        through.insert(through.end(), status_[i].begin(), status_[i].end());
        matched[i] = true;
        lastMatched = i;
        ++matchedCount;
      }
    }
    size_t above;
    if (through.empty()) {
      ClipVertex point;
      point.x = at.x, point.y = at.y;
      SweepSegment probe;
      probe.start = point;
      probe.left = probe.right = &point;
      above = StatusFirstAbove(probe);
    } else {
      above = lastMatched + 1 - matchedCount;
      std::vector<Bundle> kept;
      kept.reserve(status_.size() - matchedCount);
      for (size_t i = 0; i < status_.size(); ++i)
        if (!matched[i]) kept.push_back(std::move(status_[i]));
      status_ = std::move(kept);
    }
    SweepSegment* const lower = above > 0 ? status_[above - 1].back() : nullptr;
    SweepSegment* const upper = above < status_.size() ? status_[above].back() : nullptr;

    for (SweepSegment* s : starting)
      for (SweepSegment* t : through) found |= TestSegmentPair(s, t);

    std::vector<SweepSegment*> reinserted;
    for (size_t i = 0; i < through.size(); ++i) {
      for (size_t j = i + 1; j < through.size(); ++j) found |= TestSegmentPair(through[i], through[j]);
      SweepSegment* t = through[i];
      if (t->right->x == at.x && t->right->y == at.y) continue;  // the sweep has passed its right end
      t->start.x = at.x, t->start.y = at.y;
      StatusInsert(t);
      reinserted.push_back(t);
    }
    for (size_t i = 0; i < starting.size(); ++i) {
      for (size_t j = i + 1; j < starting.size(); ++j) found |= TestSegmentPair(starting[i], starting[j]);
      StatusInsert(starting[i]);
      reinserted.push_back(starting[i]);
    }

    if (reinserted.empty()) {
      if (lower != nullptr && upper != nullptr) {
        IntersectSegments(*lower->OwnStart(), *lower->OwnEnd(), *upper->OwnStart(), *upper->OwnEnd(), pair);
        AddEventAfter(at, pair, false);
      }
    } else {
      for (SweepSegment* r : reinserted) {
        for (SweepSegment* neighbour : {lower, upper}) {
          if (neighbour == nullptr || std::abs(static_cast<int64_t>(r->sequence) - neighbour->sequence) <= 1) continue;
          IntersectSegments(*r->OwnStart(), *r->OwnEnd(), *neighbour->OwnStart(), *neighbour->OwnEnd(), pair);
          AddEventAfter(at, pair, true);
        }
      }
    }

    if (engine_.tolerance != 0 && !starting.empty()) {
      std::vector<SweepSegment*> candidates;
      for (const Bundle* bundle : {BundleOf(lower), BundleOf(upper)})
        if (bundle != nullptr) candidates.insert(candidates.end(), bundle->begin(), bundle->end());
      for (const auto& [point, segments] : events_) {
        if (!(point.x - at.x <= engine_.tolerance)) break;
        candidates.insert(candidates.end(), segments.begin(), segments.end());
      }
      for (SweepSegment* s : starting)
        for (SweepSegment* c : candidates) SnapSegmentPair(s, c);
    }
  }
  return found;
}

bool SweepRun::TestSegmentPair(SweepSegment* s1, SweepSegment* s2) {
  if (s1->left->contourNumber == s2->left->contourNumber) return false;
  // A pair meets again at later events, possibly in the other order. The intersection
  // formula is not symmetric, and a point that differs in the last bit would be linked a
  // second time as a new pair: the pair is always tested in one order.
  if (s2->sequence < s1->sequence) std::swap(s1, s2);
  if (engine_.clippingSweep_ &&
      engine_.RecordOf(s1->left).open == engine_.RecordOf(s2->left).open)
    return false;
  IntersectionPair pair;
  IntersectSegments(*s1->OwnStart(), *s1->OwnEnd(), *s2->OwnStart(), *s2->OwnEnd(), pair);
  if (pair.count == 0) return false;
  LinkIntersections(s1, s2, pair);
  return true;
}

void SweepRun::LinkOpenSide(ClipVertex* start, ClipVertex* end, ClipVertex* partner, const IntersectionPair& pair,
                            bool onSecond) {
  const int32_t kind = pair.count == 1 ? 3 : 2;
  for (int i = 0; i < pair.count; ++i) {
    const double alpha = onSecond ? pair.alphaOnSecond[i] : pair.points[i].alpha;
    bool created = false;
    ClipVertex* v = engine_.VertexAtIntersection(start->contourNumber, pair.points[i].x, pair.points[i].y, start, end,
                                                 alpha, created);
    if (v->partner != nullptr) {
      if (pair.count == 2) v->label = 2;
      continue;
    }
    v->partner = partner;
    v->label = kind;
    v->exact = 1;
    engine_.RecordOf(v).hasIntersections = 1;
    if (created) InsertVertexByAlpha(v, start, end);
  }
}

void SweepRun::Link(ClipVertex* a, bool aNew, ClipVertex* b, bool bNew, SweepSegment* s1, SweepSegment* s2,
                    int count) {
  engine_.RecordOf(a).hasIntersections = 1;
  engine_.RecordOf(b).hasIntersections = 1;
  a->label = b->label = count == 1 ? 3 : 2;
  a->partner = b;
  b->partner = a;
  a->snapDistance2 = b->snapDistance2 = 0;
  a->exact = b->exact = count == 1 ? 1 : 0;
  a->partnerT = b->curveT;
  b->partnerT = a->curveT;
  if (aNew) InsertVertexByAlpha(a, s1->OwnStart(), s1->OwnEnd());
  if (bNew) InsertVertexByAlpha(b, s2->OwnStart(), s2->OwnEnd());
}

void SweepRun::LinkIntersections(SweepSegment* s1, SweepSegment* s2, const IntersectionPair& pair) {
  ClipVertex* const p1 = s1->OwnStart();
  ClipVertex* const q1 = s1->OwnEnd();
  ClipVertex* const p2 = s2->OwnStart();
  ClipVertex* const q2 = s2->OwnEnd();
  const ContourRecord& r1 = engine_.RecordOf(p1);
  const ContourRecord& r2 = engine_.RecordOf(p2);
  const bool open1 = r1.open != 0, open2 = r2.open != 0;
  const bool sameSource = r1.source == r2.source;
  if (open2 && !sameSource) LinkOpenSide(p2, q2, p1, pair, true);
  if (open1) {
    if (!sameSource) LinkOpenSide(p1, q1, p2, pair, false);
    return;
  }
  if (open2) return;
  for (int i = 0; i < pair.count; ++i) {
    const double x = pair.points[i].x, y = pair.points[i].y;
    bool aNew = false, bNew = false;
    ClipVertex* A = engine_.VertexAtIntersection(p1->contourNumber, x, y, p1, q1, pair.points[i].alpha, aNew);
    ClipVertex* B = engine_.VertexAtIntersection(p2->contourNumber, x, y, p2, q2, pair.alphaOnSecond[i], bNew);
    ClipVertex* const a = A->partner;
    ClipVertex* const b = B->partner;
    auto partnerOfBOnly = [&]() {  // A's side free to link, B held elsewhere
      if (b->exact) {
        Drop(A, aNew);
      } else {
        engine_.DetachIntersection(B);
        Link(A, aNew, B, bNew, s1, s2, pair.count);
      }
    };
    auto partnerOfAOnly = [&]() {
      if (a->exact) {
        Drop(B, bNew);
      } else {
        engine_.DetachIntersection(A);
        Link(A, aNew, B, bNew, s1, s2, pair.count);
      }
    };
    if (a == nullptr && b == nullptr) {
      Link(A, aNew, B, bNew, s1, s2, pair.count);
    } else if (a == nullptr) {
      partnerOfBOnly();
    } else if (b == nullptr) {
      partnerOfAOnly();
    } else if (a == B && b == A) {
      Link(A, aNew, B, bNew, s1, s2, pair.count);
    } else if (a == B) {
      partnerOfBOnly();
    } else if (b == A) {
      partnerOfAOnly();
    } else if (a == b) {
      if (A->exact || B->exact) {
        Drop(B, bNew);
        Drop(A, aNew);
      } else {
        // A and B are about to be linked to each other: the third vertex lets go of
        // whichever of them it held without deleting it.
        if (a->partner == A || a->partner == B) a->partner = nullptr;
        A->partner = B->partner = nullptr;
        engine_.ClearIntersection(a);
        Link(A, aNew, B, bNew, s1, s2, pair.count);
      }
    } else if (a->exact) {
      Drop(B, bNew);
    } else {
      engine_.DetachIntersection(A);
      if (b->exact) {
        Drop(A, aNew);
      } else {
        engine_.DetachIntersection(B);
        Link(A, aNew, B, bNew, s1, s2, pair.count);
      }
    }
  }
}

ClipVertex* PathBooleanEngine::VertexAtIntersection(uint32_t contourNumber, double x, double y, ClipVertex* start,
                                                    ClipVertex* end, double alpha, bool& created) {
  created = false;
  const double curveT = InterpolateCurveT(*start, *end, alpha, WalkLimit(verticesMade_));
  // A closing repeat stands for its contour's first vertex on a closed contour.
  auto standIn = [&](ClipVertex* v, uint32_t number) -> ClipVertex* {
    if (v->next != nullptr) return v;
    const ContourRecord& record = contours.at(number);
    return record.open == 0 && record.firstVertex != nullptr ? record.firstVertex : v;
  };
  if (std::fabs(alpha) < kDoubleEpsilon) return start;
  if (std::fabs(alpha - 1) < kDoubleEpsilon) return standIn(end, contourNumber);
  size_t guard = WalkLimit(verticesMade_);
  for (ClipVertex* v = start; v != nullptr && guard-- > 0; v = v->next) {
    if (std::fabs(v->x - x) < kDoubleEpsilon && std::fabs(v->y - y) < kDoubleEpsilon)
      return standIn(v, v->contourNumber);
    if (v == end) break;
  }
  created = true;
  return NewVertex(nullptr, nullptr, nullptr, nullptr, -1, x, y, alpha, curveT, -1, 0, start->curveIndex,
                   -static_cast<int32_t>(start->contourNumber));
}

void PathBooleanEngine::DetachIntersection(ClipVertex* vertex) {
  ClipVertex* partner = vertex->partner;
  if (partner != nullptr) {
    if (partner->contourId < 0) {
      DeleteVertex(partner);
    } else {
      // The partner keeps an intersection: a stand-in at this vertex's place takes it.
      ClipVertex* standIn = NewVertex(vertex->next, vertex, nullptr, partner, vertex->label, vertex->x, vertex->y,
                                      vertex->alpha, vertex->curveT, -1, 0, vertex->curveIndex,
                                      -static_cast<int32_t>(vertex->contourNumber));
      standIn->partnerT = vertex->partnerT;
      standIn->snapDistance2 = vertex->snapDistance2;
      partner->partner = standIn;
      standIn->exact = partner->exact = 0;
    }
  }
  vertex->label = -1;
  vertex->partner = nullptr;
}

void PathBooleanEngine::ClearIntersection(ClipVertex* vertex) {
  ClipVertex* partner = vertex->partner;
  if (partner != nullptr) {
    if (partner->contourId < 0) {
      DeleteVertex(partner);
    } else {
      partner->exact = 0;
      partner->partner = nullptr;
      partner->label = -1;
      partner->snapDistance2 = tolerance * tolerance;
    }
  }
  vertex->label = -1;
  vertex->partner = nullptr;
  vertex->snapDistance2 = tolerance * tolerance;
}

void SweepRun::SnapSegmentPair(SweepSegment* s1, SweepSegment* s2) {
  SnapIfNear(s2, s1->left);
  SnapIfNear(s2, s1->right);
  SnapIfNear(s1, s2->left);
  SnapIfNear(s1, s2->right);
}

void SweepRun::SnapIfNear(SweepSegment* segment, ClipVertex* vertex) {
  if (vertex->exact) return;
  if (engine_.RecordOf(vertex).source == engine_.RecordOf(segment->left).source) return;
  const double d2 = PointSegmentDistance2(*segment->OwnStart(), *segment->OwnEnd(), *vertex);
  const double tol = engine_.tolerance;
  if (!(d2 < tol * tol)) return;
  engine_.SnapVertexToSegment(vertex, d2, segment->OwnStart(), segment->OwnEnd());
}

void PathBooleanEngine::SnapVertexToSegment(ClipVertex* vertex, double distance2, ClipVertex* start, ClipVertex* end) {
  auto standIn = [&](ClipVertex* v) {
    if (v->next != nullptr) return v;
    ClipVertex* first = ContourFirstVertex(v);
    return first != nullptr ? first : v;
  };
  ClipVertex* const v = standIn(vertex);
  ClipVertex* const s = standIn(start);
  if (v->partner != nullptr) {
    if (v->exact || !(distance2 < v->snapDistance2)) return;
    DetachIntersection(v);
  }
  if (distance2 == 0) return;

  ClipVertex foot;  // the origin for an edge of zero length
  const double ex = end->x - s->x, ey = end->y - s->y;
  const double length = std::hypot(ex, ey);
  if (length > 0) {
    ClipVertex towards;
    towards.x = v->x - ey / length;
    towards.y = v->y + ex / length;
    LineIntersection(*s, *end, *v, towards, foot);
  }

  ClipVertex* target = nullptr;
  double alpha = 0;
  size_t guard = WalkLimit(verticesMade_);
  for (ClipVertex* c = s; c != nullptr && guard-- > 0; c = c->next) {
    if (std::fabs(c->x - foot.x) < kSingleEpsilon && std::fabs(c->y - foot.y) < kSingleEpsilon) {
      target = standIn(c);
      alpha = c->alpha;
      break;
    }
    if (c == end) break;
  }
  if (target == nullptr) {
    const double a = length > 0 ? std::hypot(s->x - foot.x, s->y - foot.y) / length : 0;
    if (a == 0) {
      target = s;
      alpha = 0;
    } else if (a >= 1) {
      target = standIn(end);
      alpha = 1;
    } else {
      target = NewVertex(nullptr, nullptr, nullptr, nullptr, -1, foot.x, foot.y, a,
                         InterpolateCurveT(*s, *end, a, WalkLimit(verticesMade_)), -1, 0, s->curveIndex,
                         -static_cast<int32_t>(s->contourNumber));
      InsertVertexByAlpha(target, s, end);
      alpha = 0;
    }
  }
  if (target->partner != nullptr) {
    auto freshTarget = [&]() {
      ClipVertex* fresh = NewVertex(nullptr, nullptr, nullptr, nullptr, -1, target->x, target->y, alpha,
                                    target->curveT, -1, 0, s->curveIndex, -static_cast<int32_t>(s->contourNumber));
      InsertVertexByAlpha(fresh, s, end);
      return fresh;
    };
    if (target->exact || target->snapDistance2 < distance2) {
      target = freshTarget();
    } else if (target->snapDistance2 > distance2) {
      DetachIntersection(target);
    } else if (target->partner->contourId > 0 && target->partner->contourNumber == v->contourNumber) {
      target = freshTarget();
    } else {
      DetachIntersection(target);
    }
  }
  if (target == v) return;
  v->partner = target;
  target->partner = v;
  v->partnerT = target->curveT;
  target->partnerT = v->curveT;
  v->label = target->label = 2;
  v->exact = target->exact = 0;
  v->snapDistance2 = target->snapDistance2 = distance2;
  RecordOf(v).hasIntersections = 1;
  RecordOf(target).hasIntersections = 1;
}
