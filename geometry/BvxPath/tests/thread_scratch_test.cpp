// The room a thread keeps for working lists: two holders never share one list, what comes
// back is empty, and a list too large to keep goes back to the allocator.
#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

#include "BvxPath/ThreadScratch.h"

namespace bvx {
namespace {

struct TakenTwiceList;
struct KeptRoomList;
struct TooLargeList;
struct OtherThreadList;
struct OutlineBoundList;
struct PastOutlineBoundList;

TEST(ThreadScratch, AListTakenWhileTheKeptOneIsOutComesWithoutRoom) {
  std::vector<int> outer = scratch::taken<int, TakenTwiceList>();
  outer.assign(100, 7);
  scratch::handBack<int, TakenTwiceList>(outer);
  std::vector<int> first = scratch::taken<int, TakenTwiceList>();
  std::vector<int> nested = scratch::taken<int, TakenTwiceList>();
  EXPECT_GE(first.capacity(), 100u);
  EXPECT_EQ(nested.capacity(), 0u);
  // The holders write their own lists: neither sees the other's.
  first.push_back(1);
  nested.push_back(2);
  EXPECT_EQ(first, std::vector<int>{1});
  EXPECT_EQ(nested, std::vector<int>{2});
  scratch::handBack<int, TakenTwiceList>(nested);
  scratch::handBack<int, TakenTwiceList>(first);
}

TEST(ThreadScratch, WhatComesBackIsEmptyWithTheRoomOfTheLargestKept) {
  {
    scratch::KeptList<double, KeptRoomList> small;
    small.assign(10, 1.5);
  }
  {
    scratch::KeptList<double, KeptRoomList> larger;
    larger.assign(500, 2.5);
  }
  {
    scratch::KeptList<double, KeptRoomList> smaller;
    smaller.assign(3, 3.5);
  }
  const std::vector<double> again = scratch::taken<double, KeptRoomList>();
  EXPECT_TRUE(again.empty());
  EXPECT_GE(again.capacity(), 500u);
}

TEST(ThreadScratch, AListPastTheKeptSizeIsNotKept) {
  std::vector<char> large = scratch::taken<char, TooLargeList>();
  large.resize(scratch::keptBytes + 1);
  scratch::handBack<char, TooLargeList>(large);
  EXPECT_EQ((scratch::taken<char, TooLargeList>().capacity()), 0u);
}

// A list that names the outline bound is kept past the usual size, up to its own.
TEST(ThreadScratch, AListNamingALargerBoundIsKeptUpToIt) {
  {
    scratch::KeptList<char, OutlineBoundList, scratch::outlineKeptBytes> outline;
    outline.resize(scratch::keptBytes + 1);
  }
  EXPECT_GE((scratch::taken<char, OutlineBoundList>().capacity()), scratch::keptBytes + 1);
  {
    scratch::KeptList<char, PastOutlineBoundList, scratch::outlineKeptBytes> past;
    past.resize(scratch::outlineKeptBytes + 1);
  }
  EXPECT_EQ((scratch::taken<char, PastOutlineBoundList>().capacity()), 0u);
}

TEST(ThreadScratch, EachThreadKeepsItsOwn) {
  {
    scratch::KeptList<int, OtherThreadList> here;
    here.assign(50, 1);
  }
  std::size_t roomThere = 1;
  std::thread other(
      [&roomThere] { roomThere = scratch::taken<int, OtherThreadList>().capacity(); });
  other.join();
  EXPECT_EQ(roomThere, 0u);
  EXPECT_GE((scratch::taken<int, OtherThreadList>().capacity()), 50u);
}

}  // namespace
}  // namespace bvx
