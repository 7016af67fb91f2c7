// The vertices of one engine. They come and go by the hundred thousand and are kept in
// blocks that the engine owns: a vertex given back is reused, and whatever is still out
// when the engine goes (an operation cut short by a limit error) goes with it. Under the
// address sanitizer every vertex is an allocation of its own (so that a use after free
// is still reported), listed until given back.
#pragma once

#include <cstddef>
#include <memory>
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

  // A vertex with every field at its default.
  ClipVertex* Make();
  void Release(ClipVertex* vertex) noexcept;

 private:
#if defined(PATH_ENGINE_PLAIN_VERTICES)
  std::unordered_set<ClipVertex*> live_;
#else
  union Slot {
    Slot* nextFree;
    alignas(ClipVertex) unsigned char storage[sizeof(ClipVertex)];
  };
  static constexpr std::size_t kVerticesPerBlock = 4096;
  std::vector<std::unique_ptr<Slot[]>> blocks_;
  Slot* free_ = nullptr;                    // given back, reused first
  std::size_t unused_ = kVerticesPerBlock;  // slots of the last block never handed out
#endif
};
