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

std::vector<VertexPool::Block>& VertexPool::KeptBlocks() {
  static thread_local std::vector<Block> kept;
  return kept;
}

VertexPool::~VertexPool() {
  std::vector<Block>& kept = KeptBlocks();
  while (!blocks_.empty() && kept.size() < kKeptBlocks) {
    kept.push_back(std::move(blocks_.back()));
    blocks_.pop_back();
  }
}

VertexPool::Slot* VertexPool::SlotOfNewBlock() {
  // Left uninitialised: every vertex is constructed in its slot when handed out.
  std::vector<Block>& kept = KeptBlocks();
  if (kept.empty()) {
    blocks_.emplace_back(new Slot[kVerticesPerBlock]);
  } else {
    blocks_.push_back(std::move(kept.back()));
    kept.pop_back();
  }
  unused_ = 1;
  return &blocks_.back()[0];
}

#endif
