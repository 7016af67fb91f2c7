#include "VertexPool.h"

#include <new>
#include <type_traits>

// Blocks are released without running destructors: a vertex holds plain values only.
static_assert(std::is_trivially_destructible_v<ClipVertex>);

#if defined(PATH_ENGINE_PLAIN_VERTICES)

VertexPool::~VertexPool() {
  for (ClipVertex* vertex : mLive) delete vertex;
}

ClipVertex* VertexPool::Make() {
  auto vertex = std::make_unique<ClipVertex>();
  mLive.insert(vertex.get());
  return vertex.release();
}

void VertexPool::Release(ClipVertex* vertex) noexcept {
  if (vertex == nullptr) return;
  mLive.erase(vertex);
  delete vertex;
}

std::size_t VertexPool::Live() const { return mLive.size(); }

void VertexPool::ReleaseAll() {
  for (ClipVertex* vertex : mLive) delete vertex;
  mLive.clear();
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
  while (!mBlocks.empty() && kept.size() < kKeptBlocks) {
    kept.push_back(std::move(mBlocks.back()));
    mBlocks.pop_back();
  }
  mBlocks.clear();
}

void VertexPool::ReleaseAll() {
  GiveBackBlocks();
  mFree = nullptr;
  mUnused = kVerticesPerBlock;
  mLive = 0;
}

VertexPool::Slot* VertexPool::SlotOfNewBlock() {
  // Left uninitialised: every vertex is constructed in its slot when handed out.
  std::vector<Block>& kept = KeptBlocks();
  if (kept.empty()) {
    mBlocks.emplace_back(new Slot[kVerticesPerBlock]);
  } else {
    mBlocks.push_back(std::move(kept.back()));
    kept.pop_back();
  }
  mUnused = 1;
  return &mBlocks.back()[0];
}

#endif
