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

std::size_t VertexPool::Live() const { return live_.size(); }

void VertexPool::ReleaseAll() {
  for (ClipVertex* vertex : live_) delete vertex;
  live_.clear();
}

#else

std::vector<VertexPool::Block>& VertexPool::KeptBlocks() {
  static thread_local std::vector<Block> kept;
  return kept;
}

VertexPool::~VertexPool() { GiveBackBlocks(); }

void VertexPool::GiveBackBlocks() {
  // The last block goes first, so that the next pool takes the first one first.
  std::vector<Block>& kept = KeptBlocks();
  while (!blocks_.empty() && kept.size() < kKeptBlocks) {
    kept.push_back(std::move(blocks_.back()));
    blocks_.pop_back();
  }
  blocks_.clear();
}

void VertexPool::ReleaseAll() {
  GiveBackBlocks();
  free_ = nullptr;
  unused_ = kVerticesPerBlock;
  live_ = 0;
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
