// Children and index paths: reading, writing, inserting, removing and replacing elements.
// Every operation checks its path first and changes the tree only along it.
#include <string>

#include "BvxPrimitive/Error.h"
#include "BvxSVG/Element.h"
#include "BvxSVG/IndexPathCheck.h"

namespace bvx::svg {

namespace {

constexpr std::string_view indexPathContext = "Index path";

// Static, so the reference subElements returns for a leaf stays valid after the call; all leaves
// share this one list.
const ElementList& noElements() {
  static const ElementList empty;
  return empty;
}

[[noreturn]] void throwNotAContainer(const Element& element) {
  throw PreconditionError("Attempted to set sub-elements of non-container element " +
                          element.shortDescription());
}

// An empty path names the starting element itself, which has no parent within this tree to insert
// into or remove from.
void checkNotEmpty(IndexPathView path, std::string_view operation) {
  if (path.empty()) {
    throw PreconditionError("Index path of " + std::string(operation) + " must not be empty");
  }
}

}  // namespace

std::string_view kindName(Element::Kind kind) {
  switch (kind) {
    case Element::Kind::svg: return "svg";
    case Element::Kind::group: return "group";
    case Element::Kind::definitions: return "definitions";
    case Element::Kind::pattern: return "pattern";
    case Element::Kind::path: return "path";
    case Element::Kind::text: return "text";
    case Element::Kind::image: return "image";
  }
  return "element";
}

// Each position is tested against the children of the element reached so far, and the first bad
// one throws. An empty path passes, and the last element may be a leaf. For [1, 0] where child 1
// is a path element, 1 passes and 0 is reported as indexing a non-container.
void checkIndexPath(const Element& start, IndexPathView path, std::string_view context) {
  const Element* element = &start;
  for (const int position : path) {
    const ElementList& children = element->subElements();
    if (!element->isContainer() || position < 0 ||
        static_cast<std::size_t>(position) >= children.size()) {
      std::string message =
          std::string(context) + " indexed element " + std::to_string(position) + " of ";
      if (!element->isContainer()) {
        message += "non-container " + std::string(kindName(element->kind())) + " element " +
                   element->shortDescription();
      } else {
        message += std::string(kindName(element->kind())) + " element " +
                   element->shortDescription() + " with " + std::to_string(children.size()) +
                   " sub-elements";
      }
      throw PreconditionError(message);
    }
    element = &children[static_cast<std::size_t>(position)];
  }
}

// Null for a leaf. The pointer is taken after makeOwn, so it points into the payload that call
// leaves in place.
ElementList* Element::containerElements() {
  if (!isContainer()) return nullptr;
  makeOwn();
  return visit([](const auto& payload) -> ElementList* {
    // Payloads are told apart by having an elements member, so a new container kind needs that
    // member and must also be counted by isContainer.
    if constexpr (requires { payload.elements; }) {
      return const_cast<ElementList*>(&payload.elements);
    } else {
      return nullptr;
    }
  });
}

const ElementList& Element::subElements() const {
  return visit([](const auto& payload) -> const ElementList& {
    if constexpr (requires { payload.elements; }) {
      return payload.elements;
    } else {
      return noElements();
    }
  });
}

// An empty list is accepted on a leaf and changes nothing; a non-empty one throws.
void Element::setSubElements(ElementList elements) {
  if (ElementList* own = containerElements()) {
    *own = std::move(elements);
  } else if (!elements.empty()) {
    throwNotAContainer(*this);
  }
}

ElementList& Element::mutableSubElements() {
  ElementList* own = containerElements();
  if (own == nullptr) throwNotAContainer(*this);
  return *own;
}

Element Element::element(IndexPathView at) const { return this->at(at); }

// The whole path is checked before the descent, which then indexes without further tests. An empty
// path yields this element.
const Element& Element::at(IndexPathView path) const {
  checkIndexPath(*this, path, indexPathContext);
  const Element* element = this;
  for (const int position : path)
    element = &element->subElements()[static_cast<std::size_t>(position)];
  return *element;
}

Element& Element::mutableElement(IndexPathView at) {
  checkIndexPath(*this, at, indexPathContext);
  Element* element = this;
  for (const int position : at) {
    // The check above proved each element passed through a container, so containerElements is not
    // null here. Going through it at each level runs makeOwn on every ancestor of the target.
    element = &element->containerElements()->mutableAt(static_cast<std::size_t>(position));
  }
  return *element;
}

// With an empty path this replaces the element it is called on.
void Element::setElement(IndexPathView at, Element element) {
  mutableElement(at) = std::move(element);
}

void Element::insert(Element element, IndexPathView at) {
  checkNotEmpty(at, "an insertion");
  const IndexPathView parentPath = at.first(at.size() - 1);
  // The parent is first looked up read-only, so a refused insertion throws before anything in the
  // tree is touched.
  const Element* parent = &this->at(parentPath);
  if (!parent->isContainer()) throwNotAContainer(*parent);
  const int position = at.back();
  const std::size_t count = parent->subElements().size();
  // A position equal to the count is allowed and appends: with 3 sub-elements, 3 is accepted and 4
  // throws.
  if (position < 0 || static_cast<std::size_t>(position) > count) {
    throw PreconditionError(
        "Index path of an insertion indexed position " + std::to_string(position) + " of " +
        std::string(kindName(parent->kind())) + " element " + parent->shortDescription() +
        " with " + std::to_string(count) + " sub-elements");
  }
  mutableElement(parentPath)
      .containerElements()
      ->insert(static_cast<std::size_t>(position), std::move(element));
}

Element Element::remove(IndexPathView at) {
  checkNotEmpty(at, "a removal");
  // The full path is checked here because mutableElement below sees only the parent's part and
  // would not test the last position.
  checkIndexPath(*this, at, indexPathContext);
  Element& parent = mutableElement(at.first(at.size() - 1));
  return parent.containerElements()->erase(static_cast<std::size_t>(at.back()));
}

Element Element::replace(IndexPathView at, Element with) {
  Element& target = mutableElement(at);
  // The old element is moved out before the new one is moved in, so it can be handed back to the
  // caller.
  Element former = std::move(target);
  target = std::move(with);
  return former;
}

}  // namespace bvx::svg
