#include "ScratchMemory.h"

#include <cstdint>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCRATCH_MEMORY_POISONED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SCRATCH_MEMORY_POISONED)
#include <sanitizer/asan_interface.h>
#define SCRATCH_POISON(block) ASAN_POISON_MEMORY_REGION((block).at, (block).size)
#define SCRATCH_UNPOISON(block) ASAN_UNPOISON_MEMORY_REGION((block).at, (block).size)
#else
#define SCRATCH_POISON(block) ((void)0)
#define SCRATCH_UNPOISON(block) ((void)0)
#endif

namespace {
// From this size on blocks are made in powers of two, so that a block given back fits
// the next list of about its size; the room a list never reaches is never touched, and
// costs no page. Below it a block is made to the list's size in whole pages: rounded up
// to a power of two, a medium list would be taken for a large one by the general
// allocator, which then maps it apart and hands it back to the system when freed.
constexpr std::size_t kSmallestDoubledBlock = 256 * 1024;
constexpr std::size_t kPage = 4096;

std::size_t BlockSize(std::size_t bytes) {
  if (bytes < kSmallestDoubledBlock) return (bytes + kPage - 1) / kPage * kPage;
  // (Beyond half the address space no power of two is left: the request stands as it
  // is, for the allocator to refuse.)
  if (bytes > SIZE_MAX / 2) return bytes;
  std::size_t size = kSmallestDoubledBlock;
  while (size < bytes) size *= 2;
  return size;
}

bool Small(std::size_t bytes, std::size_t alignment) {
  return bytes < ScratchMemory::kSmallestBlock || alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
}

// A small list of ordinary alignment goes to the plain allocation: the general memory
// resource asks for every block aligned, and an aligned request takes the allocator's
// slow path, several times the cost of a plain one (a weld makes dozens of small lists).
void* AllocateSmall(std::size_t bytes, std::size_t alignment) {
  if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) return std::pmr::new_delete_resource()->allocate(bytes, alignment);
  return ::operator new(bytes);
}

void DeallocateSmall(void* pointer, std::size_t bytes, std::size_t alignment) {
  if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
    return std::pmr::new_delete_resource()->deallocate(pointer, bytes, alignment);
  ::operator delete(pointer);
}
}  // namespace

ScratchMemory::~ScratchMemory() {
  for (const Block& block : mLent) ::operator delete(block.at);
  mStages = 0;
  mLent.clear();
  ReleaseSpares();
}

ScratchMemory::KeptBlocks::~KeptBlocks() {
  for (const Block& block : blocks) {
    SCRATCH_UNPOISON(block);
    ::operator delete(block.at);
  }
}

ScratchMemory::KeptBlocks& ScratchMemory::Kept() {
  static thread_local KeptBlocks kept;
  return kept;
}

ScratchMemory& ScratchMemory::OfThread() {
  // The kept blocks are made first, so that they outlive the memory giving blocks back
  // to them when the thread ends.
  Kept();
  static thread_local ScratchMemory memory;
  return memory;
}

ScratchMemory::Block ScratchMemory::TakeSmallestFitting(std::vector<Block>& blocks, std::size_t bytes) noexcept {
  std::size_t best = blocks.size();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].size >= bytes && (best == blocks.size() || blocks[i].size < blocks[best].size)) best = i;
  }
  if (best == blocks.size()) return {nullptr, 0};
  const Block block = blocks[best];
  blocks[best] = blocks.back();
  blocks.pop_back();
  return block;
}

void ScratchMemory::ReleaseSpares() noexcept {
  if (mStages > 0 || !mLent.empty()) return;
  KeptBlocks& kept = Kept();
  for (const Block& block : mSpare) {
    if (kept.bytes + block.size <= kKeptBytes && kept.blocks.size() < kept.blocks.capacity()) {
      kept.blocks.push_back(block);
      kept.bytes += block.size;
      continue;
    }
    SCRATCH_UNPOISON(block);
    ::operator delete(block.at);
  }
  mSpare.clear();
}

void* ScratchMemory::do_allocate(std::size_t bytes, std::size_t alignment) {
  if (Small(bytes, alignment)) return AllocateSmall(bytes, alignment);
  // Room for the block in both lists first, so that giving it back never allocates.
  mLent.reserve(mLent.size() + 1);
  mSpare.reserve(mLent.size() + mSpare.size() + 1);
  // The smallest spare block that fits, else the smallest kept one: their pages were
  // touched already.
  KeptBlocks& kept = Kept();
  // Room to keep every block that is out, so that giving them back never allocates.
  kept.blocks.reserve(kept.blocks.size() + mLent.size() + mSpare.size() + 1);
  Block block = TakeSmallestFitting(mSpare, bytes);
  if (block.at == nullptr) {
    block = TakeSmallestFitting(kept.blocks, bytes);
    kept.bytes -= block.size;
  }
  if (block.at != nullptr) {
    SCRATCH_UNPOISON(block);
  } else {
    const std::size_t size = BlockSize(bytes);
    block = {::operator new(size), size};
  }
  mLent.push_back(block);
  return block.at;
}

void ScratchMemory::do_deallocate(void* pointer, std::size_t bytes, std::size_t alignment) {
  if (Small(bytes, alignment)) return DeallocateSmall(pointer, bytes, alignment);
  for (std::size_t i = 0; i < mLent.size(); ++i) {
    if (mLent[i].at != pointer) continue;
    SCRATCH_POISON(mLent[i]);
    mSpare.push_back(mLent[i]);
    mLent[i] = mLent.back();
    mLent.pop_back();
    ReleaseSpares();
    return;
  }
}
