#include "VertexPool.h"

#include <new>
#include <type_traits>

// Blocks are released without running destructors: a vertex holds plain values only.
static_assert(std::is_trivially_destructible_v<ClipVertex>);

#if defined(PATH_ENGINE_PLAIN_VERTICES)

VertexPool::~VertexPool() {
  for (ClipVertex* vertex : live_) delete vertex;
}

ClipVertex* VertexPool::Make() {
  auto vertex = std::make_unique<ClipVertex>();
  live_.insert(vertex.get());
  return vertex.release();
}

void VertexPool::Release(ClipVertex* vertex) noexcept {
  if (vertex == nullptr) return;
  live_.erase(vertex);
  delete vertex;
}

#else

VertexPool::~VertexPool() = default;

ClipVertex* VertexPool::Make() {
  if (free_ == nullptr) {
    // Left uninitialised: every vertex is constructed in its slot when handed out.
    std::unique_ptr<Slot[]> block(new Slot[kVerticesPerBlock]);
    for (std::size_t i = 0; i < kVerticesPerBlock; ++i) {
      block[i].nextFree = free_;
      free_ = &block[i];
    }
    blocks_.push_back(std::move(block));
  }
  Slot* slot = free_;
  free_ = slot->nextFree;
  return new (slot->storage) ClipVertex();
}

void VertexPool::Release(ClipVertex* vertex) noexcept {
  if (vertex == nullptr) return;
  Slot* slot = reinterpret_cast<Slot*>(vertex);
  slot->nextFree = free_;
  free_ = slot;
}

#endif
