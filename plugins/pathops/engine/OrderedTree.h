// An order of items held in a balanced tree (a treap with fixed-seed priorities): the
// sweeps' status, the active segments in their order along the sweep line. The order
// lives in the tree's shape, not in a comparison: a sweep finds a place by asking on
// which side of each segment a point lies and inserts there, so a comparison that
// rounding made inconsistent can misplace a segment but never corrupt the tree. With
// `kSums`, each node carries a weight, and the sum of the weights before a node is at
// hand (the union sweep's winding numbers); the intersection sweep, which needs no sums,
// does not pay for keeping them at every insertion and rotation, nor their room in
// every node. The nodes are also threaded in their order, so that a node's neighbours
// (asked for at every event of a sweep) are at hand without a walk through the tree.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

// A node's weight and its subtree's sum, kept only by trees that keep sums.
template <bool kSums>
struct OrderedTreeWeights {
  int32_t weight = 0;  // the node's own number for WeightBefore
  int64_t sum = 0;     // of the weights in the node's subtree
};
template <>
struct OrderedTreeWeights<false> {};

template <typename Item, bool kSums = true>
class OrderedTree {
 public:
  struct Node : OrderedTreeWeights<kSums> {
    Item* segment = nullptr;
    Node* left = nullptr;
    Node* right = nullptr;
    Node* parent = nullptr;
    Node* previous = nullptr;  // in the order
    Node* next = nullptr;
    uint32_t priority = 0;
  };

  OrderedTree() = default;
  OrderedTree(const OrderedTree&) = delete;
  OrderedTree& operator=(const OrderedTree&) = delete;

  Node* Root() const { return mRoot; }
  Node* First() const { return mFirst; }
  Node* Next(const Node* node) const { return node->next; }
  Node* Previous(const Node* node) const { return node->previous; }
  bool Empty() const { return mRoot == nullptr; }

  // Puts the item right after `after` (at the front when it is null), with its weight.
  Node* InsertAfter(Node* after, Item* item, int32_t weight = 0);
  // Takes the node out; returns the node that followed it, or null at the end.
  Node* Erase(Node* node);
  // Exchanges the places of two items (their weights stay with the places).
  static void SwapSegments(Node* a, Node* b) { std::swap(a->segment, b->segment); }
  // Sets a node's weight; WeightBefore answers the sum of the weights of all nodes
  // before a node in the order. Both take the height of the tree.
  void SetWeight(Node* node, int32_t weight);
  int64_t WeightBefore(const Node* node) const;

 private:
  Node* NewNode(Item* item);
  void RotateUp(Node* node);
  void Replace(Node* node, Node* child);
  static int64_t SumOf(const Node* n) { return n != nullptr ? n->sum : 0; }
  static void Update(Node* n) {
    if constexpr (kSums) n->sum = n->weight + SumOf(n->left) + SumOf(n->right);
  }
  static void UpdateUpwards(Node* n) {
    if constexpr (kSums)
      for (; n != nullptr; n = n->parent) Update(n);
  }
  // A node of this weight came into (or, negated, went out of) the subtrees of n and its
  // ancestors, which were summed right before: their sums change by it alone.
  static void AddUpwards(Node* n, int64_t weight) {
    if constexpr (kSums)
      for (; n != nullptr; n = n->parent) n->sum += weight;
  }

  Node* mRoot = nullptr;
  Node* mFirst = nullptr;
  std::deque<Node> mNodes;
  std::vector<Node*> mFree;
  uint32_t mSeed = 0x9e3779b9u;
};

template <typename Item, bool kSums>
typename OrderedTree<Item, kSums>::Node* OrderedTree<Item, kSums>::NewNode(Item* segment) {
  Node* node;
  if (!mFree.empty()) {
    node = mFree.back();
    mFree.pop_back();
  } else {
    node = &mNodes.emplace_back();
  }
  // xorshift32: fixed seed, so runs are repeatable.
  mSeed ^= mSeed << 13;
  mSeed ^= mSeed >> 17;
  mSeed ^= mSeed << 5;
  *node = Node{};
  node->segment = segment;
  node->priority = mSeed;
  return node;
}

template <typename Item, bool kSums>
void OrderedTree<Item, kSums>::RotateUp(Node* node) {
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
  Update(parent);
  Update(node);
  if (grand == nullptr) {
    mRoot = node;
  } else if (grand->left == parent) {
    grand->left = node;
  } else {
    grand->right = node;
  }
}

template <typename Item, bool kSums>
typename OrderedTree<Item, kSums>::Node* OrderedTree<Item, kSums>::InsertAfter(Node* after, Item* segment,
                                                                               int32_t weight) {
  Node* node = NewNode(segment);
  if constexpr (kSums) node->weight = node->sum = weight;
  Node* const following = after != nullptr ? after->next : mFirst;
  node->previous = after;
  node->next = following;
  (after != nullptr ? after->next : mFirst) = node;
  if (following != nullptr) following->previous = node;
  if (mRoot == nullptr) {
    mRoot = node;
    return node;
  }
  // A leaf between the two: the left child of the one that follows when `after` has a
  // right subtree (that one is the subtree's leftmost node), else `after`'s right child.
  if (after == nullptr || after->right != nullptr) {
    following->left = node;
    node->parent = following;
  } else {
    after->right = node;
    node->parent = after;
  }
  AddUpwards(node->parent, weight);
  while (node->parent != nullptr && node->parent->priority > node->priority) RotateUp(node);
  return node;
}

template <typename Item, bool kSums>
void OrderedTree<Item, kSums>::Replace(Node* node, Node* child) {
  if (child != nullptr) child->parent = node->parent;
  if (node->parent == nullptr) {
    mRoot = child;
  } else if (node->parent->left == node) {
    node->parent->left = child;
  } else {
    node->parent->right = child;
  }
}

template <typename Item, bool kSums>
typename OrderedTree<Item, kSums>::Node* OrderedTree<Item, kSums>::Erase(Node* node) {
  Node* const following = node->next;
  (node->previous != nullptr ? node->previous->next : mFirst) = following;
  if (following != nullptr) following->previous = node->previous;
  // The node's two subtrees zipped into one along the right edge of the left one and the
  // left edge of the right one, the lower priority above at each step: the tree that
  // rotating the node down would leave (a treap's shape follows from its order and its
  // priorities alone), with a link or two set per step instead of a rotation's six.
  Node* joined = nullptr;
  Node** link = &joined;
  Node* above = nullptr;  // the node placed last
  Node* left = node->left;
  Node* right = node->right;
  while (left != nullptr && right != nullptr) {
    if (left->priority < right->priority) {
      *link = left;
      left->parent = above;
      above = left;
      link = &left->right;
      left = left->right;
    } else {
      *link = right;
      right->parent = above;
      above = right;
      link = &right->left;
      right = right->left;
    }
  }
  // What is left of either side hangs whole below the last node placed.
  Node* const rest = left != nullptr ? left : right;
  *link = rest;
  if (rest != nullptr) rest->parent = above;
  // Only the nodes on the zipped edges have new subtrees.
  if constexpr (kSums)
    for (Node* n = above; n != nullptr; n = n->parent) Update(n);
  Node* const parent = node->parent;
  Replace(node, joined);
  if constexpr (kSums) AddUpwards(parent, -static_cast<int64_t>(node->weight));
  mFree.push_back(node);
  return following;
}

template <typename Item, bool kSums>
void OrderedTree<Item, kSums>::SetWeight(Node* node, int32_t weight) {
  static_assert(kSums, "weights are kept only with sums");
  node->weight = weight;
  UpdateUpwards(node);
}

template <typename Item, bool kSums>
int64_t OrderedTree<Item, kSums>::WeightBefore(const Node* node) const {
  static_assert(kSums, "weights are kept only with sums");
  int64_t before = SumOf(node->left);
  for (const Node* n = node; n->parent != nullptr; n = n->parent)
    if (n->parent->right == n) before += n->parent->weight + SumOf(n->parent->left);
  return before;
}
