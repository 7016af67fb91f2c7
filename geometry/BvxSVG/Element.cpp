// Elements and child lists: payloads shared until changed, equality and hashing.
#include "BvxSVG/Element.h"

#include "BvxSVG/ElementArena.h"

namespace bvx::svg {

namespace {

// Gives elements and child lists their value behaviour over reference-counted payload nodes.
// Comparing and hashing pick the payload type from the node's kind, then recurse from a payload
// into its child list and back into elements. A change first goes through makeOwn, which leaves
// the element sole holder of its node; when the last reference goes, destroy frees the node.
// Payload equality is defaulted over the fields, so each payload's hashInto feeds only what
// equality compares.
void hashLabelAndTool(Hasher& hasher, const std::optional<UnicodeText>& label,
                      const std::optional<Tool>& tool) {
  hashOptional(hasher, label);
  hashOptional(hasher, tool);
}

}  // namespace

ElementList::ElementList(std::initializer_list<Element> elements) : mItems(elements) {}

ElementList::ElementList(std::vector<Element> elements) : mItems(std::move(elements)) {}

std::size_t ElementList::size() const { return mItems.size(); }

bool ElementList::empty() const { return mItems.empty(); }

const Element& ElementList::operator[](std::size_t index) const { return mItems[index]; }

const Element* ElementList::begin() const { return mItems.data(); }

const Element* ElementList::end() const { return mItems.data() + mItems.size(); }

Element& ElementList::mutableAt(std::size_t index) { return mItems[index]; }

// The index may be at most size(): in a list of three, 3 appends.
void ElementList::insert(std::size_t index, Element element) {
  mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(index), std::move(element));
}

void ElementList::pushBack(Element element) { mItems.push_back(std::move(element)); }

Element ElementList::erase(std::size_t index) {
  // Copying the handle first raises the payload's count, say from 1 to 2, so erasing the slot
  // brings it back to 1 instead of destroying the subtree to be returned.
  Element taken = mItems[index];
  mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(index));
  return taken;
}

bool operator==(const ElementList& a, const ElementList& b) { return a.mItems == b.mItems; }

void ElementList::hashInto(Hasher& hasher) const {
  // The length marks where the list ends: an empty group followed by a path feeds 2, then 0 for
  // the group; the path nested in the group feeds 1, then 1.
  hasher.combine(static_cast<std::uint64_t>(size()));
  for (const Element& element : *this) element.hashInto(hasher);
}

void Element::makeOwn() {
  // The only owner may change the payload where it stands; a shared one is copied, its
  // child list with it, the subtrees below still shared.
  if (mNode->references.load(std::memory_order_acquire) == 1) return;
  // Copied before the old node is let go: the source lives in that node, and if copying throws,
  // the element keeps what it had. The new node comes from the general allocator with a count of
  // 1.
  Node* const copy = visit([](const auto& payload) { return makeNode(payload); });
  release(mNode);
  mNode = copy;
}

// Runs once the count has reached zero. Node has no virtual destructor, so the kind chooses the
// type to destroy; a container's child list goes with it, releasing each child in turn.
void Element::destroy(Node* node) {
  const auto destroyAs = [node](auto* typed) {
    if (node->inArena) {
      // The destructor must run before the piece is given back, since deallocate may pass the
      // whole block on for reuse.
      typed->~NodeOf();
      ElementArena::deallocate(node);
    } else {
      delete typed;
    }
  };
  switch (node->kind) {
    case Kind::svg: return destroyAs(static_cast<NodeOf<SVG>*>(node));
    case Kind::group: return destroyAs(static_cast<NodeOf<Group>*>(node));
    case Kind::definitions: return destroyAs(static_cast<NodeOf<Definitions>*>(node));
    case Kind::pattern: return destroyAs(static_cast<NodeOf<Pattern>*>(node));
    case Kind::path: return destroyAs(static_cast<NodeOf<Path>*>(node));
    case Kind::text: return destroyAs(static_cast<NodeOf<Text>*>(node));
    case Kind::image: return destroyAs(static_cast<NodeOf<Image>*>(node));
  }
}

bool operator==(const Element& a, const Element& b) {
  if (a.mNode == b.mNode) return true;
  if (a.kind() != b.kind()) return false;
  // The kinds match by now, so as() cannot return null; b is const, which selects the form that
  // does not unshare the payload.
  return a.visit(
      [&](const auto& payload) { return payload == *b.as<std::decay_t<decltype(payload)>>(); });
}

const std::optional<UnicodeText>& Element::id() const {
  // Without the spelled-out return type the lambda would return a copy, and id() a reference to a
  // dead temporary.
  return visit(
      [](const auto& payload) -> const std::optional<UnicodeText>& { return payload.core.id; });
}

void Element::hashInto(Hasher& hasher) const {
  // The kind goes in as its number, 0 for svg up to 6 for image, so reordering the enumerators
  // changes the hashes.
  hasher.combine(static_cast<std::uint64_t>(kind()));
  visit([&](const auto& payload) { payload.hashInto(hasher); });
}

void Element::SVG::hashInto(Hasher& hasher) const {
  core.hashInto(hasher);
  presentation.hashInto(hasher);
  hashOptional(hasher, viewBox);
  preserveAspectRatio.hashInto(hasher);
  for (const Length* length : {&x, &y, &width, &height}) length->hashInto(hasher);
  hashLabelAndTool(hasher, label, tool);
  elements.hashInto(hasher);
}

void Element::Group::hashInto(Hasher& hasher) const {
  core.hashInto(hasher);
  presentation.hashInto(hasher);
  transform.hashInto(hasher);
  hashLabelAndTool(hasher, label, tool);
  elements.hashInto(hasher);
}

void Element::Definitions::hashInto(Hasher& hasher) const {
  core.hashInto(hasher);
  presentation.hashInto(hasher);
  transform.hashInto(hasher);
  elements.hashInto(hasher);
}

void Element::Pattern::hashInto(Hasher& hasher) const {
  core.hashInto(hasher);
  presentation.hashInto(hasher);
  hashKeyword(hasher, patternUnits);
  hashKeyword(hasher, patternContentUnits);
  patternTransform.hashInto(hasher);
  hashOptional(hasher, viewBox);
  preserveAspectRatio.hashInto(hasher);
  for (const Length* length : {&x, &y, &width, &height}) length->hashInto(hasher);
  elements.hashInto(hasher);
}

void Element::Path::hashInto(Hasher& hasher) const {
  core.hashInto(hasher);
  presentation.hashInto(hasher);
  transform.hashInto(hasher);
  hashLabelAndTool(hasher, label, tool);
  // The outline counts as text, not geometry: the same shape written with other commands is a
  // different value.
  d.hashInto(hasher);
}

void Element::Text::hashInto(Hasher& hasher) const {
  core.hashInto(hasher);
  presentation.hashInto(hasher);
  transform.hashInto(hasher);
  x.hashInto(hasher);
  y.hashInto(hasher);
  hashLabelAndTool(hasher, label, tool);
  text.hashInto(hasher);
}

void Element::Image::hashInto(Hasher& hasher) const {
  core.hashInto(hasher);
  transform.hashInto(hasher);
  preserveAspectRatio.hashInto(hasher);
  for (const Length* length : {&x, &y, &width, &height}) length->hashInto(hasher);
  href.hashInto(hasher);
}

}  // namespace bvx::svg
