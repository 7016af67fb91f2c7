// The start of an element: which names are recognised, the attributes each kind reads
// (an absent attribute and one its reader rejects give the same default), where the new
// element goes, and the basic shapes turned into path elements.
#include <utility>

#include "BvxSVG/ParserDelegate.h"
#include "BvxSVG/TextRules.h"

namespace bvx::svg {

namespace {

using Recognised = ParserDelegate::Recognised;

template <class T, class Read>
T readOr(AttributeTable attributes, std::string_view name, Read read, T fallback) {
  const auto text = attributeText(attributes, name);
  if (!text) return fallback;
  std::optional<T> value = read(*text);
  return value ? std::move(*value) : std::move(fallback);
}

Length lengthOr(AttributeTable attributes, std::string_view name, const Length& fallback) {
  return readOr(attributes, name, Length::read, fallback);
}

Transform transformOf(AttributeTable attributes, std::string_view name) {
  return readOr(
      attributes, name, [](std::string_view text) { return Transform::from(text); }, Transform::identity());
}

std::optional<UnicodeText> textOf(AttributeTable attributes, std::string_view name) {
  const auto text = attributeText(attributes, name);
  if (!text) return std::nullopt;
  return UnicodeText(*text);
}

std::optional<Tool> toolOf(AttributeTable attributes) {
  const auto text = attributeText(attributes, "brivex:tool");
  if (!text) return std::nullopt;
  return keywordFromRawValue<Tool>(lowercased(*text));
}

std::optional<ViewBox> viewBoxOf(AttributeTable attributes) {
  const auto text = attributeText(attributes, "viewBox");
  if (!text) return std::nullopt;
  return ViewBox::read(*text);
}

ViewBoxMapping mappingOf(AttributeTable attributes) {
  return readOr(attributes, "preserveAspectRatio", ViewBoxMapping::read, ViewBoxMapping{});
}

PatternUnits unitsOf(AttributeTable attributes, std::string_view name, PatternUnits fallback) {
  return readOr(attributes, name, keywordFromRawValue<PatternUnits>, fallback);
}

CoreAttributes coreOf(AttributeTable attributes) {
  return {textOf(attributes, "id"), textOf(attributes, "xml:lang")};
}

const Length zero = Length::user(0);
const Length fullPercent = Length::relative(100, Length::RelativeUnit::percent);

// The attributes the kinds share, each read where the payload has its field: core,
// presentation, transform, label and tool.
template <class Payload>
void readShared(AttributeTable attributes, Payload& payload) {
  payload.core = coreOf(attributes);
  if constexpr (requires { payload.presentation; }) {
    payload.presentation = ParserDelegate::parsePresentationAttributes(attributes);
  }
  if constexpr (requires { payload.transform; }) payload.transform = transformOf(attributes, "transform");
  if constexpr (requires { payload.label; }) payload.label = textOf(attributes, "brivex:label");
  if constexpr (requires { payload.tool; }) payload.tool = toolOf(attributes);
}

// Each kind's own attributes, read into a payload already in its element, so the payload
// is built where it will stay.
void readOwn(AttributeTable attributes, Element::SVG& svg) {
  svg.viewBox = viewBoxOf(attributes);
  svg.preserveAspectRatio = mappingOf(attributes);
  svg.x = lengthOr(attributes, "x", zero);
  svg.y = lengthOr(attributes, "y", zero);
  svg.width = lengthOr(attributes, "width", fullPercent);
  svg.height = lengthOr(attributes, "height", fullPercent);
}

void readOwn(AttributeTable, Element::Group&) {}

void readOwn(AttributeTable, Element::Definitions&) {}

void readOwn(AttributeTable attributes, Element::Pattern& pattern) {
  pattern.patternUnits = unitsOf(attributes, "patternUnits", PatternUnits::objectBoundingBox);
  pattern.patternContentUnits = unitsOf(attributes, "patternContentUnits", PatternUnits::userSpaceOnUse);
  pattern.patternTransform = transformOf(attributes, "patternTransform");
  pattern.viewBox = viewBoxOf(attributes);
  pattern.preserveAspectRatio = mappingOf(attributes);
  pattern.x = lengthOr(attributes, "x", zero);
  pattern.y = lengthOr(attributes, "y", zero);
  pattern.width = lengthOr(attributes, "width", zero);
  pattern.height = lengthOr(attributes, "height", zero);
}

// Paths and the basic shapes; a shape's "d" is replaced by its own path data afterwards.
void readOwn(AttributeTable attributes, Element::Path& path) {
  if (const auto d = attributeText(attributes, "d")) path.d = UnicodeText(*d);
}

void readOwn(AttributeTable attributes, Element::Text& text) {
  text.x = lengthOr(attributes, "x", zero);
  text.y = lengthOr(attributes, "y", zero);
}

void readOwn(AttributeTable attributes, Element::Image& image) {
  image.preserveAspectRatio = mappingOf(attributes);
  image.x = lengthOr(attributes, "x", zero);
  image.y = lengthOr(attributes, "y", zero);
  image.width = lengthOr(attributes, "width", zero);
  image.height = lengthOr(attributes, "height", zero);
  image.href = readOr(attributes, "href", IRI::read, IRI::local(""));
}

template <class Payload>
Element built(AttributeTable attributes) {
  Element element = Payload{};
  Payload& payload = *element.as<Payload>();
  readShared(attributes, payload);
  readOwn(attributes, payload);
  return element;
}

Element elementOf(Recognised kind, AttributeTable attributes) {
  switch (kind) {
    case Recognised::svg: return built<Element::SVG>(attributes);
    case Recognised::group: return built<Element::Group>(attributes);
    case Recognised::definitions: return built<Element::Definitions>(attributes);
    case Recognised::pattern: return built<Element::Pattern>(attributes);
    case Recognised::path:
    case Recognised::shape: return built<Element::Path>(attributes);
    case Recognised::text: return built<Element::Text>(attributes);
    case Recognised::image: break;
  }
  return built<Element::Image>(attributes);
}

}  // namespace

std::optional<Recognised> ParserDelegate::recognised(std::string_view name) {
  if (name == "svg") return Recognised::svg;
  if (name == "g") return Recognised::group;
  if (name == "defs") return Recognised::definitions;
  if (name == "pattern") return Recognised::pattern;
  if (name == "path") return Recognised::path;
  if (name == "text") return Recognised::text;
  if (name == "image") return Recognised::image;
  if (shape(name)) return Recognised::shape;
  return std::nullopt;
}

std::optional<ParserDelegate::Shape> ParserDelegate::shape(std::string_view name) {
  if (name == "rect") return Shape::rect;
  if (name == "circle") return Shape::circle;
  if (name == "ellipse") return Shape::ellipse;
  if (name == "line") return Shape::line;
  if (name == "polyline") return Shape::polyline;
  if (name == "polygon") return Shape::polygon;
  return std::nullopt;
}

void ParserDelegate::startElement(std::string_view name, AttributeTable attributes) {
  const std::string lower = lowercased(name);
  const auto kind = recognised(lower);
  if (!kind) return;
  if (!root_ && kind != Recognised::svg) {
    fail();
    return;
  }
  place(elementOf(*kind, attributes), isContainer(*kind));
  if (kind != Recognised::shape) return;

  // The shape's lengths resolve in the environment the tree gives it where it stands:
  // its container's, stepped into the shape and updated with the shape's own attributes.
  Element& placed = elementAt(currentElementIndexPath_);
  const Element::Environment environment =
      placed.ownEnvironment(openContainerEnvironment(currentContainerElementIndexPath_.size())
                                .childEnvironment(currentElementIndexPath_.back()));
  placed.as<Element::Path>()->d = parseShape(*shape(lower), attributes, environment);
}

}  // namespace bvx::svg
