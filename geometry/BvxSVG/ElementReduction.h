// The element tree reduction: the one walk under every read-only traversal. It visits an
// element and all its descendants, or only the elements along an index path, derives
// each visited element's environment top-down (the incoming environment updated with the
// element's own attributes), and folds the tree bottom-up with one reducer per kind.
// Reducers run once per visited element, children before parents, siblings in order.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "BvxSVG/Element.h"
#include "BvxSVG/ElementEnvironment.h"
#include "BvxSVG/IndexPathCheck.h"

namespace bvx::svg {

namespace reduction {

// Container reducers receive the list of their visited children's results.
template <class R>
struct Reducers {
  Element::ContainerReducer<Element::SVG, R, std::vector<R>> svg;
  Element::ContainerReducer<Element::Group, R, std::vector<R>> group;
  Element::ContainerReducer<Element::Definitions, R, std::vector<R>> definitions;
  Element::ContainerReducer<Element::Pattern, R, std::vector<R>> pattern;
  Element::LeafReducer<Element::Path, R> path;
  Element::LeafReducer<Element::Text, R> text;
  Element::LeafReducer<Element::Image, R> image;
};

// The walk of one element standing in `incoming`: every child when `along` is absent,
// else only the child its first position names (none for an empty path). The path has
// been checked against the tree before the walk starts.
template <class R>
R walk(const Element& element, const Element::Environment& incoming,
       const std::optional<IndexPathView>& along, const Reducers<R>& reducers) {
  const Element::Environment own = element.ownEnvironment(incoming);
  const ElementList& children = element.subElements();
  std::vector<R> results;
  auto visit = [&](std::size_t index, const std::optional<IndexPathView>& rest) {
    results.push_back(
        walk(children[index], own.childEnvironment(static_cast<int>(index)), rest, reducers));
  };
  if (!along) {
    results.reserve(children.size());
    for (std::size_t index = 0; index < children.size(); ++index) visit(index, std::nullopt);
  } else if (!along->empty()) {
    visit(static_cast<std::size_t>(along->front()), along->subspan(1));
  }
  switch (element.kind()) {
    case Element::Kind::svg:
      return reducers.svg(*element.as<Element::SVG>(), own, std::move(results));
    case Element::Kind::group:
      return reducers.group(*element.as<Element::Group>(), own, std::move(results));
    case Element::Kind::definitions:
      return reducers.definitions(*element.as<Element::Definitions>(), own, std::move(results));
    case Element::Kind::pattern:
      return reducers.pattern(*element.as<Element::Pattern>(), own, std::move(results));
    case Element::Kind::path: return reducers.path(*element.as<Element::Path>(), own);
    case Element::Kind::text: return reducers.text(*element.as<Element::Text>(), own);
    case Element::Kind::image: break;
  }
  return reducers.image(*element.as<Element::Image>(), own);
}

// A container reducer of the path walk, fed the one result its child list can hold.
template <class Payload, class R>
Element::ContainerReducer<Payload, R, std::vector<R>> alongPath(
    Element::ContainerReducer<Payload, R, std::optional<R>> reducer) {
  return
      [reducer = std::move(reducer)](
          const Payload& payload, const Element::Environment& environment, std::vector<R> results) {
        std::optional<R> next;
        if (!results.empty()) next = std::move(results.front());
        return reducer(payload, environment, std::move(next));
      };
}

// Where a path walk names its fault (a leaf: "... of non-container path element <path>").
inline constexpr std::string_view pathContext = "Reduce index path";

}  // namespace reduction

template <class R>
R Element::reduce(const Environment& in, ContainerReducer<SVG, R, std::vector<R>> reduceSVGElement,
                  ContainerReducer<Group, R, std::vector<R>> reduceGroupElement,
                  ContainerReducer<Definitions, R, std::vector<R>> reduceDefinitionsElement,
                  ContainerReducer<Pattern, R, std::vector<R>> reducePatternElement,
                  LeafReducer<Path, R> reducePathElement, LeafReducer<Text, R> reduceTextElement,
                  LeafReducer<Image, R> reduceImageElement) const {
  const reduction::Reducers<R> reducers{
      std::move(reduceSVGElement),         std::move(reduceGroupElement),
      std::move(reduceDefinitionsElement), std::move(reducePatternElement),
      std::move(reducePathElement),        std::move(reduceTextElement),
      std::move(reduceImageElement)};
  return reduction::walk<R>(*this, in, std::nullopt, reducers);
}

template <class R>
R Element::reduce(const Environment& in, IndexPathView along,
                  ContainerReducer<SVG, R, std::optional<R>> reduceSVGElement,
                  ContainerReducer<Group, R, std::optional<R>> reduceGroupElement,
                  ContainerReducer<Definitions, R, std::optional<R>> reduceDefinitionsElement,
                  ContainerReducer<Pattern, R, std::optional<R>> reducePatternElement,
                  LeafReducer<Path, R> reducePathElement, LeafReducer<Text, R> reduceTextElement,
                  LeafReducer<Image, R> reduceImageElement) const {
  checkIndexPath(*this, along, reduction::pathContext);
  const reduction::Reducers<R> reducers{
      reduction::alongPath<SVG, R>(std::move(reduceSVGElement)),
      reduction::alongPath<Group, R>(std::move(reduceGroupElement)),
      reduction::alongPath<Definitions, R>(std::move(reduceDefinitionsElement)),
      reduction::alongPath<Pattern, R>(std::move(reducePatternElement)),
      std::move(reducePathElement),
      std::move(reduceTextElement),
      std::move(reduceImageElement)};
  return reduction::walk<R>(*this, in, along, reducers);
}

}  // namespace bvx::svg
