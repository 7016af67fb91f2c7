// The memory of an operation's large work lists (the sweeps' segments and ends, the
// union's pieces and outline). The general allocator hands a large block back to the
// system as soon as it is free, and every page of the next one is then a fresh page
// fault: the stages of one weld, each making and dropping lists of the size of the
// input, paid for the same memory over and over. Here a large list given back leaves
// its block to the next list that fits, so the stages work in the same pages one after
// the other. Blocks are kept only while a Stage is open (a run of stages that share
// them) or a list holds one: a block kept for nothing would be memory the general
// allocator could not give to the lists of the stages around. Small lists go to the
// general allocator.
// Under the address sanitizer a spare block is poisoned until it is lent again, so that
// a use after free is still reported.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <vector>

class ScratchMemory final : public std::pmr::memory_resource {
 public:
  // Below this a list lives among the general allocator's small blocks, which it keeps.
  static constexpr std::size_t kSmallestBlock = 16 * 1024;

  ScratchMemory() = default;
  ScratchMemory(const ScratchMemory&) = delete;
  ScratchMemory& operator=(const ScratchMemory&) = delete;
  ~ScratchMemory() override;

  // The thread's own, for lists that outlive a stage but are made again by every request
  // (an index over a path's edges): no stage is ever open on it, so a block given back
  // goes straight to the blocks kept on the thread.
  static ScratchMemory& OfThread();

  // While one is open, blocks given back are kept for the next lists.
  class Stage {
   public:
    explicit Stage(ScratchMemory& memory) : mMemory(memory) { ++mMemory.mStages; }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage() {
      if (--mMemory.mStages == 0) mMemory.ReleaseSpares();
    }

   private:
    ScratchMemory& mMemory;
  };

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* pointer, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  struct Block {
    void* at;
    std::size_t size;
  };
  std::vector<Block> mLent;   // held by a list
  std::vector<Block> mSpare;  // given back, lent again first
  int mStages = 0;

  // Blocks kept on the thread between engines, lent when no spare block fits; no more
  // than kKeptBytes in all: room for the largest lists of a large weld (its crossings
  // and their sorted copy), whose blocks are otherwise mapped afresh by every request.
  static constexpr std::size_t kKeptBytes = 32 * 1024 * 1024;
  struct KeptBlocks {
    std::vector<Block> blocks;
    std::size_t bytes = 0;
    ~KeptBlocks();
  };
  static KeptBlocks& Kept();
  // The smallest block of the list that fits, taken out of it; a null block if none.
  static Block TakeSmallestFitting(std::vector<Block>& blocks, std::size_t bytes) noexcept;

  // Once no stage is open and no list holds a block, the spare blocks go back.
  void ReleaseSpares() noexcept;
};
