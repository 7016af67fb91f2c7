// Which outline piece follows which where the union's outline pieces meet. Each piece
// runs from one end to the other (with the union on its left); at a place, arriving and
// leaving ends are matched like brackets in their order around it (`angleBefore`), so
// that no two joined pairs cross. The ends at a place are taken in the order of their
// pieces: the matching, and so the result, depends on nothing else.
//
// `Outline` gives size(), From(i) and To(i) (the places of piece i's ends), FromVertex(i)
// and ToVertex(i) (which vertex each end was: pieces that run on through a vertex share
// it), and Slot(vertex), a number the vertex holds for the linking (any value to start).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

#include "BracketPairs.h"
#include "PlaceOrder.h"

namespace outline_links {

struct End {
  Place at;
  uint32_t edge;
  bool leaving;
};

inline bool EndBefore(const End& a, const End& b) {
  if (!(a.at == b.at)) return a.at < b.at;
  return a.edge < b.edge;
}

// The end with the smaller place (x, then y), and the other.
template <typename Outline>
End LeftEnd(const Outline& outline, size_t i) {
  const bool fromIsLeft = outline.From(i) < outline.To(i);
  return End{fromIsLeft ? outline.From(i) : outline.To(i), static_cast<uint32_t>(i), fromIsLeft};
}
template <typename Outline>
End RightEnd(const Outline& outline, size_t i) {
  const bool fromIsLeft = outline.From(i) < outline.To(i);
  return End{fromIsLeft ? outline.To(i) : outline.From(i), static_cast<uint32_t>(i), !fromIsLeft};
}

// Matches the ends at one place, given in the order of their pieces.
template <typename Outline, typename AngleBefore>
void MatchAt(const Outline& outline, AngleBefore&& angleBefore, End* group, size_t count,
             std::pmr::vector<size_t>& following, std::vector<size_t>& open) {
  if (count == 2 && group[0].leaving != group[1].leaving) {
    const End& in = group[0].leaving ? group[1] : group[0];
    const End& out = group[0].leaving ? group[0] : group[1];
    following[in.edge] = out.edge;
    return;
  }
  // The other end of an end's piece.
  auto towards = [&](const End& end) { return end.leaving ? outline.To(end.edge) : outline.From(end.edge); };
  const Place origin = group[0].at;
  std::stable_sort(group, group + count,
                   [&](const End& a, const End& b) { return angleBefore(origin, towards(a), towards(b)); });
  PairLikeBrackets(
      group, count, [](const End& end) { return end.leaving; }, [](const End& end) { return size_t{end.edge}; }, open,
      [&](size_t arriving, size_t leaving) { following[arriving] = leaving; });
}

// Every end sorted by place: the right ends sorted, the left ends merged in (the pieces
// come in the order of their left ends; should they not, all ends are sorted again).
template <typename Outline, typename AngleBefore>
void LinkBySorting(const Outline& outline, AngleBefore&& angleBefore, std::pmr::memory_resource* memory,
                   std::pmr::vector<size_t>& following) {
  const size_t n = outline.size();
  auto placeOfEnd = [](const End& e) { return e.at; };
  std::pmr::vector<End> rightEnds(n, memory);
  for (size_t i = 0; i < n; ++i) rightEnds[i] = RightEnd(outline, i);
  SortTotallyByX(rightEnds, placeOfEnd, EndBefore);
  std::pmr::vector<End> ends(2 * n, memory);
  bool leftEndsInOrder = true;
  size_t merged = 0, nextRight = 0;
  for (size_t i = 0; i < n; ++i) {
    const End left = LeftEnd(outline, i);
    if (merged > 0 && EndBefore(left, ends[merged - 1])) leftEndsInOrder = false;
    while (nextRight < n && EndBefore(rightEnds[nextRight], left)) ends[merged++] = rightEnds[nextRight++];
    ends[merged++] = left;
  }
  while (nextRight < n) ends[merged++] = rightEnds[nextRight++];
  if (!leftEndsInOrder) SortTotallyByX(ends, placeOfEnd, EndBefore);
  std::fill(following.begin(), following.end(), SIZE_MAX);
  std::vector<size_t> open;
  for (size_t first = 0; first < ends.size();) {
    size_t last = first + 1;
    while (last < ends.size() && ends[last].at == ends[first].at) ++last;
    MatchAt(outline, angleBefore, ends.data() + first, last - first, following, open);
    first = last;
  }
}

// The same links, with most right ends found through the left end at their vertex
// instead of by sorting. Pieces running on through a vertex share it, and a vertex is an
// end of at most two pieces (its contour's two edges there), so a right end whose
// vertex also holds a left end has no other end of its vertex; every other end at its
// place belongs to another vertex there, with a left end in the same run of the sorted
// left ends, or among the right ends not found so, which are sorted (the places where
// contours turn back, and where they meet). Each place is then the run of left ends
// there, the right ends found through them, and the sorted others there.
template <typename Outline, typename AngleBefore>
void LinkThroughVertices(Outline& outline, AngleBefore&& angleBefore, std::pmr::memory_resource* memory,
                         std::pmr::vector<size_t>& following) {
  const size_t n = outline.size();
  if (n >= static_cast<size_t>(INT32_MAX)) return LinkBySorting(outline, angleBefore, memory, following);
  // Each left end's piece in its vertex's slot; a right end then reads its vertex's slot
  // and checks it (the slot may hold anything else).
  std::pmr::vector<uint8_t> fromIsLeft(n, 0, memory);
  for (size_t i = 0; i < n; ++i) {
    fromIsLeft[i] = outline.From(i) < outline.To(i);
    outline.Slot(fromIsLeft[i] ? outline.FromVertex(i) : outline.ToVertex(i)) = static_cast<int32_t>(i);
  }
  auto leftEnd = [&](size_t i) {
    return End{fromIsLeft[i] ? outline.From(i) : outline.To(i), static_cast<uint32_t>(i), fromIsLeft[i] != 0};
  };
  auto rightEnd = [&](size_t i) {
    return End{fromIsLeft[i] ? outline.To(i) : outline.From(i), static_cast<uint32_t>(i), fromIsLeft[i] == 0};
  };
  constexpr uint32_t kNone = UINT32_MAX;
  std::pmr::vector<uint32_t> foundThrough(n, kNone, memory);  // by left end: the right end at its vertex
  std::pmr::vector<End> others(memory);
  for (size_t i = 0; i < n; ++i) {
    const uintptr_t vertex = fromIsLeft[i] ? outline.ToVertex(i) : outline.FromVertex(i);
    const int32_t left = outline.Slot(vertex);
    if (left >= 0 && static_cast<size_t>(left) < n) {
      const size_t j = static_cast<size_t>(left);
      if ((fromIsLeft[j] ? outline.FromVertex(j) : outline.ToVertex(j)) == vertex && foundThrough[j] == kNone) {
        foundThrough[j] = static_cast<uint32_t>(i);
        continue;
      }
    }
    others.push_back(rightEnd(i));
  }
  SortTotallyByX(
      others, [](const End& e) { return e.at; }, EndBefore);
  std::vector<size_t> open;
  std::pmr::vector<End> several(memory);
  auto leftPlace = [&](size_t i) -> const Place& { return fromIsLeft[i] ? outline.From(i) : outline.To(i); };
  for (size_t nextLeft = 0, nextOther = 0; nextLeft < n || nextOther < others.size();) {
    // The next place: the next left end's unless a sorted right end comes first.
    const bool leftFirst = nextLeft < n && (nextOther == others.size() || leftPlace(nextLeft) < others[nextOther].at);
    const Place at = leftFirst ? leftPlace(nextLeft) : others[nextOther].at;
    size_t leftsEnd = nextLeft;
    while (leftsEnd < n && leftPlace(leftsEnd) == at) ++leftsEnd;
    if (leftsEnd < n && leftPlace(leftsEnd) < at) {
      // (Not met on sound input.)
      return LinkBySorting(outline, angleBefore, memory, following);
    }
    const uint32_t through = leftFirst && leftsEnd == nextLeft + 1 ? foundThrough[nextLeft] : kNone;
    if (through != kNone && fromIsLeft[nextLeft] == fromIsLeft[through]) {
      // The common place: one piece arrives, the next leaves, nothing else is there.
      if (fromIsLeft[nextLeft]) {
        following[through] = nextLeft;
      } else {
        following[nextLeft] = through;
      }
      nextLeft = leftsEnd;
      continue;
    }
    several.clear();
    for (size_t j = nextLeft; j < leftsEnd; ++j) {
      several.push_back(leftEnd(j));
      if (foundThrough[j] != kNone) several.push_back(rightEnd(foundThrough[j]));
    }
    for (; nextOther < others.size() && others[nextOther].at == at; ++nextOther) several.push_back(others[nextOther]);
    std::sort(several.begin(), several.end(), [](const End& a, const End& b) { return a.edge < b.edge; });
    MatchAt(outline, angleBefore, several.data(), several.size(), following, open);
    nextLeft = leftsEnd;
  }
}

}  // namespace outline_links
