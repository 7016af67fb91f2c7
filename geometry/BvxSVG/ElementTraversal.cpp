// The read-only walks, each a set of reducers handed to the reduction: the environment
// at an index path, index-path listing, traversals and lookup by id.
#include <utility>

#include "BvxSVG/ElementReduction.h"
#include "BvxSVG/LengthFrame.h"

namespace bvx::svg {

namespace {

using Environment = Element::Environment;
using VisitPairs = std::vector<std::pair<Element, Environment>>;

// The reducers of a walk along a path that lists (element, environment) pairs, deepest
// first.
template <class Payload>
Element::ContainerReducer<Payload, VisitPairs, std::optional<VisitPairs>> pairsAlongPath() {
  // The pairs of the deeper steps arrive in next and this container is added behind them, so a
  // route of svg, group, path comes out as path, group, svg. Without a deeper result the list
  // starts here. traverseTo and traverseFrom both rely on this order.
  return [](const Payload& payload, const Environment& own, std::optional<VisitPairs> next) {
    VisitPairs pairs = next ? std::move(*next) : VisitPairs();
    pairs.emplace_back(Element(payload), own);
    return pairs;
  };
}

template <class Payload>
Element::LeafReducer<Payload, VisitPairs> leafPair() {
  return [](const Payload& payload, const Environment& own) {
    return VisitPairs{{Element(payload), own}};
  };
}

// The reducers are passed by position: the containers svg, group, definitions and pattern, then
// the leaves path, text and image.
VisitPairs pairsAlong(const Element& start, const Environment& in, IndexPathView path) {
  return start.reduce<VisitPairs>(
      in, path, pairsAlongPath<Element::SVG>(), pairsAlongPath<Element::Group>(),
      pairsAlongPath<Element::Definitions>(), pairsAlongPath<Element::Pattern>(),
      leafPair<Element::Path>(), leafPair<Element::Text>(), leafPair<Element::Image>());
}

// Container reducers of whole-tree listings: the container's own entry, then its
// children's entries in order.
template <class Payload, class Entry, class Own>
Element::ContainerReducer<Payload, std::vector<Entry>, std::vector<std::vector<Entry>>>
ownThenChildren(Own own) {
  // own is captured by value because the reducer is called after this function has returned. The
  // children's lists come in by value too, so that their entries can be moved out. A group with
  // two paths gives group, first path, second path.
  return [own](const Payload& payload, const Environment& environment,
               std::vector<std::vector<Entry>> children) {
    std::vector<Entry> entries{own(payload, environment)};
    for (std::vector<Entry>& child : children) {
      entries.insert(entries.end(), std::make_move_iterator(child.begin()),
                     std::make_move_iterator(child.end()));
    }
    return entries;
  };
}

template <class Payload, class Entry, class Own>
Element::LeafReducer<Payload, std::vector<Entry>> ownOnly(Own own) {
  return [own](const Payload& payload, const Environment& environment) {
    return std::vector<Entry>{own(payload, environment)};
  };
}

// Runs a whole-tree listing whose entries `own` makes from a payload and its environment.
template <class Entry, class Own>
std::vector<Entry> listing(const Element& start, const Environment& in, Own own) {
  return start.reduce<std::vector<Entry>>(
      in, ownThenChildren<Element::SVG, Entry>(own), ownThenChildren<Element::Group, Entry>(own),
      ownThenChildren<Element::Definitions, Entry>(own),
      ownThenChildren<Element::Pattern, Entry>(own), ownOnly<Element::Path, Entry>(own),
      ownOnly<Element::Text, Entry>(own), ownOnly<Element::Image, Entry>(own));
}

// The first present result in document order: the element's own match, else its
// children's first.
template <class Payload>
Element::ContainerReducer<Payload, std::optional<IndexPath>, std::vector<std::optional<IndexPath>>>
firstMatchIn(const UnicodeText& id) {
  // id is held by reference, so the reducer must not outlive it; indexPathToElement uses it within
  // one reduce call. The children are already reduced when this runs, so a match here does not
  // shorten the walk below.
  return [&id](const Payload& payload, const Environment& own,
               std::vector<std::optional<IndexPath>> children) -> std::optional<IndexPath> {
    // Testing the container before its children makes the outer element win when an id occurs
    // twice on one branch; an element without an id never matches.
    if (payload.core.id && *payload.core.id == id) return own.indexPath;
    for (std::optional<IndexPath>& child : children) {
      if (child) return std::move(child);
    }
    return std::nullopt;
  };
}

template <class Payload>
Element::LeafReducer<Payload, std::optional<IndexPath>> matchOf(const UnicodeText& id) {
  return [&id](const Payload& payload, const Environment& own) -> std::optional<IndexPath> {
    if (payload.core.id && *payload.core.id == id) return own.indexPath;
    return std::nullopt;
  };
}

}  // namespace

// Derives an element's environment from the one around it. Only svg and pattern open a viewport;
// the other kinds pass nullopt. A kind gives a neutral argument where it has nothing to hand over,
// such as nullopt for the tool of definitions, pattern and image.
Environment Element::ownEnvironment(const Environment& in) const {
  const IndexPathView noPositions;
  const ViewBoxMapping defaultMapping;
  switch (kind()) {
    case Kind::svg: {
      const SVG& svg = *as<SVG>();
      // The viewport's lengths are resolved in the frame of the surrounding environment, since the
      // new one does not exist until they are known.
      return in.updated(noPositions,
                        LengthFrame::of(in).viewport(svg.x, svg.y, svg.width, svg.height),
                        svg.viewBox, svg.preserveAspectRatio, Transform::identity(), &svg.core,
                        &svg.presentation.get(), svg.tool);
    }
    case Kind::group: {
      const Group& group = *as<Group>();
      return in.updated(noPositions, std::nullopt, std::nullopt, defaultMapping, group.transform,
                        &group.core, &group.presentation.get(), group.tool);
    }
    case Kind::definitions: {
      const Definitions& definitions = *as<Definitions>();
      return in.updated(noPositions, std::nullopt, std::nullopt, defaultMapping,
                        definitions.transform, &definitions.core, &definitions.presentation.get(),
                        std::nullopt);
    }
    case Kind::pattern: {
      const Pattern& pattern = *as<Pattern>();
      // The transform handed over is the identity; patternTransform takes no part in the
      // environment.
      return in.updated(
          noPositions,
          LengthFrame::of(in).viewport(pattern.x, pattern.y, pattern.width, pattern.height),
          pattern.viewBox, pattern.preserveAspectRatio, Transform::identity(), &pattern.core,
          &pattern.presentation.get(), std::nullopt);
    }
    case Kind::path: {
      const Path& path = *as<Path>();
      return in.updated(noPositions, std::nullopt, std::nullopt, defaultMapping, path.transform,
                        &path.core, &path.presentation.get(), path.tool);
    }
    case Kind::text: {
      const Text& text = *as<Text>();
      return in.updated(noPositions, std::nullopt, std::nullopt, defaultMapping, text.transform,
                        &text.core, &text.presentation.get(), text.tool);
    }
    // Image is handled after the switch, so every path ends in a return, and without a default
    // case a compiler can still point out a new kind.
    case Kind::image: break;
  }
  const Image& image = *as<Image>();
  // An image's x, y, width and height open no viewport here; its aspect ratio mapping and
  // transform are still passed on.
  return in.updated(noPositions, std::nullopt, std::nullopt, image.preserveAspectRatio,
                    image.transform, &image.core, nullptr, std::nullopt);
}

Environment Element::environment(const Environment& in, IndexPathView at) const {
  // The deepest environment reached is passed up unchanged through its ancestors; a container
  // answers with its own only when nothing deeper came back. The payload is ignored, so one
  // generic lambda serves the four container kinds.
  auto ownOrNext = [](const auto&, const Environment& own, std::optional<Environment> next) {
    return next ? std::move(*next) : own;
  };
  auto own = [](const auto&, const Environment& environment) { return environment; };
  return reduce<Environment>(in, at, ownOrNext, ownOrNext, ownOrNext, ownOrNext, own, own, own);
}

std::vector<IndexPath> Element::indexPaths() const {
  // Only the index paths are kept from the environments, so a zero viewport will do.
  return listing<IndexPath>(*this, Environment::withViewport(Environment::Viewport::zero),
                            [](const auto&, const Environment& own) { return own.indexPath; });
}

void Element::traverse(const Environment& in, const Visitor& visitor) const {
  // The whole list is built before the visitor sees its first pair, so the visitor runs outside
  // the reduction, at the cost of holding one entry per element at once.
  const VisitPairs pairs = listing<std::pair<Element, Environment>>(
      *this, in, [](const auto& payload, const Environment& own) {
        return std::make_pair(Element(payload), own);
      });
  for (const auto& [element, environment] : pairs) visitor(element, environment);
}

void Element::traverseTo(const Environment& in, IndexPathView to, const Visitor& visitor) const {
  const VisitPairs pairs = pairsAlong(*this, in, to);
  // The pairs are deepest first, so going backwards visits this element first and the end of the
  // path last.
  for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair) visitor(pair->first, pair->second);
}

void Element::traverseFrom(const Environment& in, IndexPathView from,
                           const Visitor& visitor) const {
  // Here the order of pairsAlong is used as it stands, from the deepest element on the path up to
  // this one.
  for (const auto& [element, environment] : pairsAlong(*this, in, from))
    visitor(element, environment);
}

std::optional<IndexPath> Element::indexPathToElement(const UnicodeText& id) const {
  // Gives nullopt when no element carries the id, and the first in document order when several do.
  return reduce<std::optional<IndexPath>>(Environment::withViewport(Environment::Viewport::zero),
                                          firstMatchIn<SVG>(id), firstMatchIn<Group>(id),
                                          firstMatchIn<Definitions>(id), firstMatchIn<Pattern>(id),
                                          matchOf<Path>(id), matchOf<Text>(id), matchOf<Image>(id));
}

}  // namespace bvx::svg
