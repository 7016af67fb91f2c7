// Elements and child lists: copy-on-write sharing, equality and hashing.
#include "BvxSVG/Element.h"

namespace bvx::svg {

namespace {

void hashLabelAndTool(Hasher& hasher, const std::optional<UnicodeText>& label,
                      const std::optional<Tool>& tool) {
  hashOptional(hasher, label);
  hashOptional(hasher, tool);
}

const std::vector<Element>& emptyElements() {
  static const std::vector<Element> empty;
  return empty;
}

}  // namespace

ElementList::ElementList(std::initializer_list<Element> elements)
    : ElementList(std::vector<Element>(elements)) {}

ElementList::ElementList(std::vector<Element> elements) {
  if (!elements.empty()) items_ = std::make_shared<std::vector<Element>>(std::move(elements));
}

const Element& ElementList::operator[](std::size_t index) const { return vector()[index]; }

const Element* ElementList::begin() const { return vector().data(); }

const Element* ElementList::end() const { return vector().data() + size(); }

const std::vector<Element>& ElementList::vector() const {
  return items_ ? *items_ : emptyElements();
}

std::vector<Element>& ElementList::unshared() {
  if (!items_) {
    items_ = std::make_shared<std::vector<Element>>();
  } else if (items_.use_count() > 1) {
    // Another value shares the list: copy it, sharing the subtrees inside it.
    items_ = std::make_shared<std::vector<Element>>(*items_);
  }
  return *items_;
}

Element& ElementList::mutableAt(std::size_t index) { return unshared()[index]; }

void ElementList::insert(std::size_t index, Element element) {
  std::vector<Element>& items = unshared();
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::move(element));
}

void ElementList::pushBack(Element element) { unshared().push_back(std::move(element)); }

Element ElementList::erase(std::size_t index) {
  std::vector<Element>& items = unshared();
  Element taken = std::move(items[index]);
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
  return taken;
}

bool operator==(const ElementList& a, const ElementList& b) {
  if (a.items_ == b.items_) return true;
  return a.vector() == b.vector();
}

void ElementList::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(size()));
  for (const Element& element : *this) element.hashInto(hasher);
}

const std::optional<UnicodeText>& Element::id() const {
  return std::visit(
      [](const auto& payload) -> const std::optional<UnicodeText>& { return payload.core.id; },
      payload_);
}

void Element::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(payload_.index()));
  std::visit([&](const auto& payload) { payload.hashInto(hasher); }, payload_);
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
