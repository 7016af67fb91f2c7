// The status of the intersection sweep: the active segments in their order along the
// sweep line, held in a balanced tree (a treap with fixed-seed priorities). The order
// lives in the tree's shape, not in a comparison: the sweep finds a place by asking on
// which side of each segment a point lies and inserts there, so a comparison that
// rounding made inconsistent can misplace a segment but never corrupt the tree.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

struct SweepSegment;

class SweepStatus {
 public:
  struct Node {
    SweepSegment* segment = nullptr;
    Node* left = nullptr;
    Node* right = nullptr;
    Node* parent = nullptr;
    uint32_t priority = 0;
  };

  SweepStatus() = default;
  SweepStatus(const SweepStatus&) = delete;
  SweepStatus& operator=(const SweepStatus&) = delete;

  Node* Root() const { return root_; }
  Node* First() const;
  Node* Next(const Node* node) const;
  Node* Previous(const Node* node) const;
  bool Empty() const { return root_ == nullptr; }

  // Puts the segment right after `after` (at the front when it is null).
  Node* InsertAfter(Node* after, SweepSegment* segment);
  // Takes the node out; returns the node that followed it, or null at the end.
  Node* Erase(Node* node);
  // Exchanges the places of two segments.
  static void SwapSegments(Node* a, Node* b);

 private:
  Node* NewNode(SweepSegment* segment);
  void RotateUp(Node* node);
  void Replace(Node* node, Node* child);

  Node* root_ = nullptr;
  std::deque<Node> nodes_;
  std::vector<Node*> free_;
  uint32_t seed_ = 0x9e3779b9u;
};
