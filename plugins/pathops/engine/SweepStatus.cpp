// Treap with parent links: insertion at a given place, erasure, neighbours, swaps.
#include "SweepStatus.h"

#include <utility>

// Keeps segments in a binary tree whose in-order walk is the order callers set by position; no
// segments are compared here. Each node also draws a pseudo-random priority, and no parent's
// exceeds its child's, which keeps the expected depth logarithmic. InsertAfter hangs a leaf and
// rotates it up; Erase rotates a node down, splices it out and leaves it for NewNode to reuse.
SweepStatus::Node* SweepStatus::First() const {
  Node* n = root_;
  while (n != nullptr && n->left != nullptr) n = n->left;
  return n;
}

SweepStatus::Node* SweepStatus::Next(const Node* node) const {
  if (node->right != nullptr) {
    Node* n = node->right;
    while (n->left != nullptr) n = n->left;
    return n;
  }
  const Node* n = node;
  Node* p = n->parent;
  // Ancestors reached from their right side come earlier in the order; climbing from the last node
  // ends at null.
  while (p != nullptr && p->right == n) {
    n = p;
    p = p->parent;
  }
  return p;
}

SweepStatus::Node* SweepStatus::Previous(const Node* node) const {
  if (node->left != nullptr) {
    Node* n = node->left;
    while (n->right != nullptr) n = n->right;
    return n;
  }
  const Node* n = node;
  Node* p = n->parent;
  while (p != nullptr && p->left == n) {
    n = p;
    p = p->parent;
  }
  return p;
}

SweepStatus::Node* SweepStatus::NewNode(SweepSegment* segment) {
  Node* node;
  if (!free_.empty()) {
    node = free_.back();
    free_.pop_back();
  } else {
    node = &nodes_.emplace_back();
  }
  // xorshift32: fixed seed, so runs are repeatable.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  *node = Node{segment, nullptr, nullptr, nullptr, seed_};
  return node;
}

// Needs a parent. The order survives: lifting 2 over 5 hands 2's right child 3 to 5's left, still
// 2, 3, 5.
void SweepStatus::RotateUp(Node* node) {
  Node* parent = node->parent;
  Node* grand = parent->parent;
  if (parent->left == node) {
    parent->left = node->right;
    if (node->right != nullptr) node->right->parent = parent;
    node->right = parent;
  } else {
    parent->right = node->left;
    if (node->left != nullptr) node->left->parent = parent;
    node->left = parent;
  }
  parent->parent = node;
  node->parent = grand;
  if (grand == nullptr) {
    root_ = node;
  } else if (grand->left == parent) {
    grand->left = node;
  } else {
    grand->right = node;
  }
}

SweepStatus::Node* SweepStatus::InsertAfter(Node* after, SweepSegment* segment) {
  Node* node = NewNode(segment);
  if (root_ == nullptr) {
    root_ = node;
    return node;
  }
  if (after == nullptr) {
    // A null `after` means the front.
    Node* first = First();
    first->left = node;
    node->parent = first;
  } else if (after->right == nullptr) {
    after->right = node;
    node->parent = after;
  } else {
    // The successor has no left child, so a leaf there falls directly after `after`.
    Node* n = after->right;
    while (n->left != nullptr) n = n->left;
    n->left = node;
    node->parent = n;
  }
  while (node->parent != nullptr && node->parent->priority > node->priority) RotateUp(node);
  return node;
}

void SweepStatus::Replace(Node* node, Node* child) {
  if (child != nullptr) child->parent = node->parent;
  if (node->parent == nullptr) {
    root_ = child;
  } else if (node->parent->left == node) {
    node->parent->left = child;
  } else {
    node->parent->right = child;
  }
}

SweepStatus::Node* SweepStatus::Erase(Node* node) {
  Node* const following = Next(node);
  // Rotate the node down until it has at most one child, then splice it out.
  while (node->left != nullptr && node->right != nullptr) {
    // The smaller priority rises: of 3 and 7, 3 may stand above 7.
    Node* child = node->left->priority < node->right->priority ? node->left : node->right;
    RotateUp(child);
  }
  Replace(node, node->left != nullptr ? node->left : node->right);
  // The next insertion may overwrite this node, so callers must drop pointers to it.
  free_.push_back(node);
  return following;
}

// Links and priorities stay put, so a held node pointer now leads to the other segment.
void SweepStatus::SwapSegments(Node* a, Node* b) { std::swap(a->segment, b->segment); }
