// A parse's payload blocks: elements outlive the arena that made them, change as any
// element does, may be freed on any thread, and their blocks come back for reuse.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "BvxSVG/ElementArena.h"

namespace bvx::svg {
namespace {

// Enough payloads to fill several blocks.
constexpr int manyElements = 1000;

std::vector<Element> pathsFromAnArenaNowGone() {
  ElementArena arena;
  std::vector<Element> elements;
  for (int index = 0; index < manyElements; ++index) {
    Element element = arena.make<Element::Path>();
    element.as<Element::Path>()->d = arena.text("M 0 0 L " + std::to_string(index) + " 1");
    elements.push_back(element);
  }
  return elements;
}

TEST(ElementArenaTest, ElementsOutliveTheirArenaAndChangeIndependently) {
  std::vector<Element> elements = pathsFromAnArenaNowGone();
  for (int index = 0; index < manyElements; ++index) {
    const auto* path = std::as_const(elements[index]).as<Element::Path>();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->d.view(), "M 0 0 L " + std::to_string(index) + " 1");
  }
  // A shared payload is copied on change; the other holder keeps the arena's.
  Element shared = elements.front();
  shared.as<Element::Path>()->d = UnicodeText("M 1 1");
  EXPECT_EQ(std::as_const(elements.front()).as<Element::Path>()->d.view(), "M 0 0 L 0 1");
  elements.clear();
  EXPECT_EQ(std::as_const(shared).as<Element::Path>()->d.view(), "M 1 1");
  // All of the arena's payloads are gone: their blocks are kept for the next parse.
  EXPECT_GT(ElementArena::keptBytes(), 0u);
}

TEST(ElementArenaTest, PayloadsMayBeFreedOnAnotherThread) {
  std::vector<Element> elements = pathsFromAnArenaNowGone();
  std::vector<Element> half(elements.begin() + manyElements / 2, elements.end());
  elements.erase(elements.begin() + manyElements / 2, elements.end());
  std::thread other([moved = std::move(half)]() mutable { moved.clear(); });
  elements.clear();
  other.join();
  // The sanitizers of the test build see any block freed twice or never.
  SUCCEED();
}

TEST(ElementArenaTest, TextsHoldTheirCharactersAndAnEmptyTextIsTheEmptyText) {
  ElementArena arena;
  const std::string longText(1000, 'a');
  // Beyond what a block holds: a long path's data takes its own allocation.
  const std::string pastABlock(100000, 'b');
  for (const std::string& characters : {std::string(), std::string("short"), longText, pastABlock,
                                        std::string("\xC3\xA9t\xC3\xA9")}) {
    EXPECT_EQ(arena.text(characters), UnicodeText(characters));
    EXPECT_EQ(arena.text(std::string(characters)), UnicodeText(characters));
  }
}

}  // namespace
}  // namespace bvx::svg
