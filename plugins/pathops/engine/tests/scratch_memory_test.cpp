// The engine's memory for large work lists: a block given back is lent again to the
// next list it fits while a stage is open or another list holds a block, lists alive
// together never share one, and small lists pass through.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory_resource>
#include <numeric>
#include <thread>
#include <vector>

#include "ScratchMemory.h"

namespace {

constexpr size_t kLarge = ScratchMemory::kSmallestBlock;

// One stage's list dropped, the next stage's list (of another type, a little smaller or
// larger within the block) works in the same block; of two spare blocks, the smaller
// one that fits is taken, the larger one kept for a larger list.
TEST(ScratchMemory, LendsAGivenBackBlockToTheNextListThatFits) {
  ScratchMemory memory;
  const ScratchMemory::Stage stage(memory);
  void* first = nullptr;
  {
    std::pmr::vector<double> stage(2 * kLarge / sizeof(double), 1.0, &memory);
    first = stage.data();
  }
  {
    std::pmr::vector<uint32_t> next(2 * kLarge / sizeof(uint32_t) - 100, 2u, &memory);
    EXPECT_EQ(static_cast<void*>(next.data()), first);
  }
  void* small = memory.allocate(kLarge, 8);
  void* large = memory.allocate(4 * kLarge, 8);
  memory.deallocate(large, 4 * kLarge, 8);
  memory.deallocate(small, kLarge, 8);
  void* fitting = memory.allocate(kLarge, 8);
  EXPECT_EQ(fitting, small);
  void* larger = memory.allocate(3 * kLarge, 8);
  EXPECT_EQ(larger, large);
  memory.deallocate(fitting, kLarge, 8);
  memory.deallocate(larger, 3 * kLarge, 8);
}

// Outside a stage, a block given back is kept while another list holds one (the
// lists of one sweep take turns in it).
TEST(ScratchMemory, KeepsGivenBackBlocksWhileAListHoldsOne) {
  ScratchMemory memory;
  void* held = memory.allocate(kLarge, 8);
  void* dropped = memory.allocate(2 * kLarge, 8);
  memory.deallocate(dropped, 2 * kLarge, 8);
  void* next = memory.allocate(2 * kLarge - 64, 8);
  EXPECT_EQ(next, dropped);
  memory.deallocate(next, 2 * kLarge - 64, 8);
  memory.deallocate(held, kLarge, 8);
}

// Lists alive at once (growing by doubling, each copy given back as the next is made)
// keep their own contents.
TEST(ScratchMemory, ListsAliveTogetherKeepTheirOwnContents) {
  ScratchMemory memory;
  std::pmr::vector<int64_t> a(&memory), b(&memory), c(&memory);
  for (int64_t i = 0; i < 200000; ++i) {
    a.push_back(i);
    b.push_back(-i);
    if (i % 3 == 0) c.push_back(i * 7);
  }
  for (int64_t i = 0; i < 200000; ++i) {
    ASSERT_EQ(a[static_cast<size_t>(i)], i);
    ASSERT_EQ(b[static_cast<size_t>(i)], -i);
  }
  for (size_t i = 0; i < c.size(); ++i) ASSERT_EQ(c[i], static_cast<int64_t>(i) * 21);
  EXPECT_NE(a.data(), b.data());
}

// The blocks of an engine's lists outlive it on its thread: the next engine's list of
// about the same size works in the same block. (On a thread of its own, whose kept
// blocks start empty.)
TEST(ScratchMemory, TheNextEngineOnTheThreadReusesTheBlocks) {
  void* first = nullptr;
  void* reused = nullptr;
  std::thread([&] {
    {
      ScratchMemory memory;
      first = memory.allocate(3 * kLarge, 8);
      memory.deallocate(first, 3 * kLarge, 8);
    }
    ScratchMemory next;
    reused = next.allocate(3 * kLarge - 100, 8);
    next.deallocate(reused, 3 * kLarge - 100, 8);
  }).join();
  EXPECT_EQ(reused, first);
}

// The thread's own memory: the same on every call of one thread, another on another
// thread, and a list given back to it leaves its block to the next request's list (as
// an index over a path's edges is made again by every request).
TEST(ScratchMemory, TheThreadsOwnMemoryLendsTheLastRequestsBlockAgain) {
  ScratchMemory* mine = &ScratchMemory::OfThread();
  EXPECT_EQ(mine, &ScratchMemory::OfThread());
  void* first = nullptr;
  void* reused = nullptr;
  ScratchMemory* other = nullptr;
  std::thread([&] {
    other = &ScratchMemory::OfThread();
    {
      std::pmr::vector<double> list(3 * kLarge / sizeof(double), 1.0, &ScratchMemory::OfThread());
      first = list.data();
    }
    std::pmr::vector<double> next(3 * kLarge / sizeof(double) - 10, 2.0, &ScratchMemory::OfThread());
    reused = next.data();
  }).join();
  EXPECT_NE(other, mine);
  EXPECT_EQ(reused, first);
}

// Small and over-aligned lists are the general allocator's: freed when given back.
TEST(ScratchMemory, SmallAndOverAlignedListsPassThrough) {
  ScratchMemory memory;
  void* small = memory.allocate(kLarge - 1, 8);
  memory.deallocate(small, kLarge - 1, 8);
  void* aligned = memory.allocate(2 * kLarge, 256);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 256, 0u);
  memory.deallocate(aligned, 2 * kLarge, 256);
  // Nothing of the two was kept: a large list gets a fresh block.
  void* large = memory.allocate(kLarge, 8);
  EXPECT_NE(large, nullptr);
  memory.deallocate(large, kLarge, 8);
}

}  // namespace
