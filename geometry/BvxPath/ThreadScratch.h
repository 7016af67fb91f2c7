// Room a thread keeps between calls for the working lists of a computation that fills them
// from empty every time: an area operation builds several small crossing graphs, and fresh
// memory for each of their lists costs more than most of what fills them.
//
// A list is taken empty, with the room the thread kept, and handed back, emptied, when the
// computation is done. A list taken while the kept one is out (a nested computation) comes
// without room. A list that grew past its bound, `keptBytes` unless it names another, goes
// back to the allocator instead: a thread keeps no more than a modest block for each.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace bvx::scratch {

constexpr std::size_t keptBytes = std::size_t{64} << 10;
// The bound of the few lists that hold a whole long outline at once, the offset's pieces and
// the curves of its self-search: freed, they are the top of the heap, which the allocator
// hands back to the system when it is that large, and the next offset faults every page of
// them in again, which cost that offset a fifth of its time.
constexpr std::size_t outlineKeptBytes = std::size_t{512} << 10;

// The kept list for the lists `Tag` names: one tag for each list of one computation, so
// that two lists of the same type never share room.
template <class T, class Tag>
std::vector<T>& keptList() {
  thread_local std::vector<T> kept;
  return kept;
}

template <class T, class Tag>
std::vector<T> taken() {
  std::vector<T> list;
  list.swap(keptList<T, Tag>());
  return list;
}

template <class T, class Tag, std::size_t Bound = keptBytes>
void handBack(std::vector<T>& list) {
  if (list.capacity() * sizeof(T) > Bound) return;
  std::vector<T>& kept = keptList<T, Tag>();
  if (list.capacity() <= kept.capacity()) return;
  list.clear();
  kept.swap(list);
}

// A list taken when it is made and handed back when it goes: a local list, or a member of
// the computation's state that is used as the plain list it is. Moving one takes its room
// along; the emptied one then hands back nothing.
template <class T, class Tag, std::size_t Bound = keptBytes>
class KeptList : public std::vector<T> {
 public:
  KeptList() : std::vector<T>(taken<T, Tag>()) {}
  KeptList(KeptList&& other) noexcept : std::vector<T>(std::move(other)) {}
  ~KeptList() { handBack<T, Tag, Bound>(*this); }
  KeptList(const KeptList&) = delete;
  KeptList& operator=(const KeptList&) = delete;
};

}  // namespace bvx::scratch
