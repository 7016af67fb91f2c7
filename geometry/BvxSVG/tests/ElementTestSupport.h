// Small builders for element trees in tests.
#pragma once

#include <string>
#include <vector>

#include "BvxSVG/Element.h"

namespace bvx::svg::test {

// The path data is stored as given, without being checked here. Without an id the payload keeps
// its own default, which differs from passing an empty string: that would still be assigned.
inline Element path(std::string d = "", std::optional<std::string> id = std::nullopt) {
  Element::Path payload;
  payload.d = std::move(d);
  if (id) payload.core.id = UnicodeText(*id);
  return payload;
}

inline Element text(std::string content) {
  Element::Text payload;
  payload.text = std::move(content);
  return payload;
}

inline Element image() { return Element::Image{}; }

// The order of the children is kept and gives each one its index in the traversal paths used
// below.
inline Element group(std::vector<Element> children = {},
                     std::optional<std::string> id = std::nullopt) {
  Element::Group payload;
  payload.elements = ElementList(std::move(children));
  if (id) payload.core.id = UnicodeText(*id);
  return payload;
}

inline Element definitions(std::vector<Element> children = {}) {
  Element::Definitions payload;
  payload.elements = ElementList(std::move(children));
  return payload;
}

inline Element pattern(std::vector<Element> children = {}) {
  Element::Pattern payload;
  payload.elements = ElementList(std::move(children));
  return payload;
}

inline Element svg(std::vector<Element> children = {}) {
  Element::SVG payload;
  payload.elements = ElementList(std::move(children));
  return payload;
}

// The eight-element tree of the traversal examples:
//   ()  svg; (0) group; (0,0) path; (0,1) text; (1) definitions; (1,0) pattern;
//   (1,0,0) path; (2) image.
inline Element eightElementTree() {
  // The ids spell the positions: "p100" is child 1 of the root (definitions), then child 0
  // (pattern), then child 0 (path). Reordering any list here changes the paths that the table
  // above gives.
  return svg({group({path("M0 0", "p00"), text("t")}),
              definitions({pattern({path("M1 1", "p100")})}), image()});
}

}  // namespace bvx::svg::test
