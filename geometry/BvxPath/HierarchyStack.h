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

  bool empty() const { return size_ == 0; }

  void push(const Node* node) {
    if (size_ < inlineCapacity) {
      inline_[size_] = node;
    } else {
      overflow_.push_back(node);
    }
    ++size_;
  }

  const Node* pop() {
    // A walk pops only what it pushed; popping an empty stack would read the block below it.
    assert(size_ > 0);
    --size_;
    if (size_ < inlineCapacity) return inline_[size_];
    const Node* node = overflow_.back();
    overflow_.pop_back();
    return node;
  }

 private:
  static constexpr std::size_t inlineCapacity = 64;

  const Node* inline_[inlineCapacity];
  std::size_t size_ = 0;
  // The entries above the first inlineCapacity, in order.
  std::vector<const Node*> overflow_;
};

}  // namespace bvx
