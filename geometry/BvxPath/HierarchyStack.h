// The stack of a depth-first walk over a bounding hierarchy. Walks run for every curve of
// every contour a search compares, so the stack lives in the walk's own frame while it stays
// small, as it does for the balanced trees the builders make; a deeper tree continues on the
// heap, in the same order.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace bvx {

template <class Node>
class HierarchyStack {
 public:
  explicit HierarchyStack(const Node* root) { push(root); }

  bool empty() const { return mSize == 0; }

  void push(const Node* node) {
    if (mSize < inlineCapacity) {
      mInline[mSize] = node;
    } else {
      mOverflow.push_back(node);
    }
    ++mSize;
  }

  const Node* pop() {
    // A walk pops only what it pushed; popping an empty stack would read the block below it.
    assert(mSize > 0);
    --mSize;
    if (mSize < inlineCapacity) return mInline[mSize];
    const Node* node = mOverflow.back();
    mOverflow.pop_back();
    return node;
  }

 private:
  static constexpr std::size_t inlineCapacity = 64;

  const Node* mInline[inlineCapacity];
  std::size_t mSize = 0;
  // The entries above the first inlineCapacity, in order.
  std::vector<const Node*> mOverflow;
};

}  // namespace bvx
