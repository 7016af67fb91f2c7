// The vertices of one engine. They come and go by the hundred thousand and are kept in
// blocks that the engine owns: a vertex given back is reused, and whatever is still out
// when the engine goes (an operation cut short by a limit error) goes with it. Most
// blocks outlive the engine, kept on its thread for the next one: a block is larger
// than the general allocator keeps for reuse, so each request would otherwise map its
// blocks fresh and pay a page fault for every page of them. Under the
// address sanitizer every vertex is an allocation of its own (so that a use after free
// is still reported), listed until given back.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

#include "PathEngineRecords.h"

#if defined(__SANITIZE_ADDRESS__)
#define PATH_ENGINE_PLAIN_VERTICES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PATH_ENGINE_PLAIN_VERTICES 1
#endif
#endif

class VertexPool {
 public:
  VertexPool() = default;
  VertexPool(const VertexPool&) = delete;
  VertexPool& operator=(const VertexPool&) = delete;
  ~VertexPool();

  // A vertex with every field at its default. (Inline, so that a caller setting the
  // fields at once writes each field once.)
  ClipVertex* Make();
  // Room for up to `wanted` vertices (one at least), each made by make(storage, k) for
  // k = 0, 1, ... in that room: one test and one count for a run of fresh slots, where
  // Make takes both for every vertex. Answers how many were made.
  template <typename MakeAt>
  std::size_t MakeRun(std::size_t wanted, MakeAt&& make);
  void Release(ClipVertex* vertex) noexcept;
  // How many vertices are out (made and not given back).
  std::size_t Live() const;
  // Takes back every vertex at once, without a walk over them: for the end of an
  // operation whose vertices are all garbage, none of them held from before it.
  void ReleaseAll();

 private:
#if defined(PATH_ENGINE_PLAIN_VERTICES)
  std::unordered_set<ClipVertex*> mLive;
#else
  // On a cache line's start, so that a vertex's first line holds its busy fields.
  union alignas(64) Slot {
    Slot* nextFree;
    alignas(ClipVertex) unsigned char storage[sizeof(ClipVertex)];
  };
  static constexpr std::size_t kVerticesPerBlock = 4096;
  // Blocks kept on the thread between engines: enough for the vertices of a large weld
  // (tens of thousands of crossings), so that the next one finds its pages touched
  // already; an idle thread holds at most 32 megabytes of them.
  static constexpr std::size_t kKeptBlocks = 64;
  using Block = std::unique_ptr<Slot[]>;
  static std::vector<Block>& KeptBlocks();
  std::vector<Block> mBlocks;
  Slot* mFree = nullptr;                    // given back, reused first
  std::size_t mUnused = kVerticesPerBlock;  // slots of the last block never handed out
  std::size_t mLive = 0;

  // A slot from a fresh block.
  Slot* SlotOfNewBlock();
  // The blocks go to the thread's kept ones (as many as it keeps; the rest are freed).
  void GiveBackBlocks();
#endif
};

#if defined(PATH_ENGINE_PLAIN_VERTICES)
template <typename MakeAt>
inline std::size_t VertexPool::MakeRun(std::size_t, MakeAt&& make) {
  auto vertex = std::make_unique<ClipVertex>();
  mLive.insert(vertex.get());
  // (Made over the default vertex: trivially destructible, it needs no ending first.)
  make(static_cast<void*>(vertex.release()), std::size_t{0});
  return 1;
}
#else
inline ClipVertex* VertexPool::Make() {
  Slot* slot = mFree;
  if (slot != nullptr) {
    mFree = slot->nextFree;
  } else if (mUnused < kVerticesPerBlock) {
    // Fresh slots are handed out in order, so that a block's memory is first touched
    // when it is used and a short operation never touches a whole block.
    slot = &mBlocks.back()[mUnused++];
  } else {
    slot = SlotOfNewBlock();
  }
  ++mLive;
  // Default-initialised, not value-initialised: every field has its initialiser and the
  // record has no padding, so the vertex is the same, but written field by field rather
  // than zeroed whole first (a string instruction slow to start) and written again.
  return new (slot->storage) ClipVertex;
}

template <typename MakeAt>
inline std::size_t VertexPool::MakeRun(std::size_t wanted, MakeAt&& make) {
  // Given-back vertices go first, one at a time, as Make takes them.
  if (mFree != nullptr || mUnused >= kVerticesPerBlock) {
    Slot* slot = mFree;
    if (slot != nullptr) {
      mFree = slot->nextFree;
    } else {
      slot = SlotOfNewBlock();
    }
    ++mLive;
    make(static_cast<void*>(slot->storage), std::size_t{0});
    return 1;
  }
  const std::size_t room = kVerticesPerBlock - mUnused;
  const std::size_t count = wanted < room ? wanted : room;
  Slot* const first = &mBlocks.back()[mUnused];
  mUnused += count;
  mLive += count;
  for (std::size_t k = 0; k < count; ++k) make(static_cast<void*>(first[k].storage), k);
  return count;
}

// (Inline: a contour's vertices are given back in a loop.)
inline void VertexPool::Release(ClipVertex* vertex) noexcept {
  if (vertex == nullptr) return;
  Slot* slot = reinterpret_cast<Slot*>(vertex);
  slot->nextFree = mFree;
  mFree = slot;
  --mLive;
}

inline std::size_t VertexPool::Live() const { return mLive; }
#endif
