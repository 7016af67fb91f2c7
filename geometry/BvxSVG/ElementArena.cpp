// Payload blocks: cut in order, counted, given back when their last payload goes, and
// kept for reuse up to a bound.
#include "BvxSVG/ElementArena.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace bvx::svg {

namespace {

constexpr std::size_t blockSize = 64 * 1024;
// Freed blocks kept for later parses (64 MiB): enough for a document of a hundred
// thousand elements. Fewer make every parse of such a document fault its memory in
// afresh once the general allocator has handed the blocks back to the system, which
// costs several times the parse itself.
constexpr std::size_t keptBlockLimit = 1024;
// Each allocation starts with the address of its block.
constexpr std::size_t allocationHeader = sizeof(void*);

// Until its block is retired, a block's live count stays far above any number of
// payloads, so payloads freed during the parse cannot bring it to zero early; retiring
// takes the bias off and leaves the exact count.
constexpr std::int64_t unretiredBias = std::int64_t{1} << 62;

class KeptBlocks {
 public:
  void* take() {
    std::lock_guard lock(mMutex);
    if (mBlocks.empty()) return nullptr;
    void* block = mBlocks.back();
    mBlocks.pop_back();
    return block;
  }
  void give(void* block) {
    {
      std::lock_guard lock(mMutex);
      if (mBlocks.size() < keptBlockLimit) {
        mBlocks.push_back(block);
        return;
      }
    }
    std::free(block);
  }
  std::size_t count() {
    std::lock_guard lock(mMutex);
    return mBlocks.size();
  }

 private:
  std::mutex mMutex;
  std::vector<void*> mBlocks;
};

// Never destroyed: payloads may be freed by static destructors after main returns.
KeptBlocks& keptBlocks() {
  static KeptBlocks* const blocks = new KeptBlocks;
  return *blocks;
}

}  // namespace

struct ElementArena::Block {
  std::atomic<std::int64_t> live{unretiredBias};
};

static_assert(allocationHeader % ElementArena::pieceAlignment == 0);

ElementArena::~ElementArena() { retireCurrentBlock(); }

std::size_t ElementArena::keptBytes() { return keptBlocks().count() * blockSize; }

void* ElementArena::allocate(std::size_t bytes) {
  const std::size_t needed =
      allocationHeader + (bytes + pieceAlignment - 1) / pieceAlignment * pieceAlignment;
  if (mCurrent == nullptr || static_cast<std::size_t>(mEnd - mNext) < needed) {
    if (needed > blockSize - allocationHeader) throw std::bad_alloc();
    retireCurrentBlock();
    void* memory = keptBlocks().take();
    if (memory == nullptr) memory = std::malloc(blockSize);
    if (memory == nullptr) throw std::bad_alloc();
    mCurrent = new (memory) Block;
    mNext = static_cast<std::byte*>(memory) + allocationHeader;
    mEnd = static_cast<std::byte*>(memory) + blockSize;
  }
  std::byte* const allocation = mNext;
  mNext += needed;
  ++mCutFromCurrent;
  *reinterpret_cast<Block**>(allocation) = mCurrent;
  return allocation + allocationHeader;
}

void ElementArena::deallocate(void* pointer) {
  std::byte* const allocation = static_cast<std::byte*>(pointer) - allocationHeader;
  Block* const block = *reinterpret_cast<Block**>(allocation);
  if (block->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block->~Block();
    keptBlocks().give(block);
  }
}

void ElementArena::retireCurrentBlock() {
  if (mCurrent == nullptr) return;
  Block* const block = mCurrent;
  mCurrent = nullptr;
  const std::int64_t bias = unretiredBias - mCutFromCurrent;
  mCutFromCurrent = 0;
  if (block->live.fetch_sub(bias, std::memory_order_acq_rel) == bias) {
    block->~Block();
    keptBlocks().give(block);
  }
}

}  // namespace bvx::svg
