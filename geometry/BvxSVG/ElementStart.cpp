// The start of an element: which names are recognised, the attributes each kind reads
// (an absent attribute and one its reader rejects give the same default), where the new
// element goes, and the basic shapes turned into path elements.
#include <string>
#include <utility>

#include "BvxSVG/ParserDelegate.h"
#include "BvxSVG/TextRules.h"

namespace bvx::svg {

namespace {

using Recognised = ParserDelegate::Recognised;
using Name = AttributeName;

template <class T, class Read>
T readOr(const KnownAttributes& attributes, Name name, Read read, T fallback) {
  const auto text = attributes[name];
  if (!text) return fallback;
  std::optional<T> value = read(*text);
  return value ? std::move(*value) : std::move(fallback);
}

Length lengthOr(const KnownAttributes& attributes, Name name, const Length& fallback) {
  return readOr(attributes, name, Length::read, fallback);
}

Transform transformOf(const KnownAttributes& attributes, Name name) {
  return readOr(
      attributes, name, [](std::string_view text) { return Transform::from(text); },
      Transform::identity());
}

std::optional<UnicodeText> textOf(const KnownAttributes& attributes, Name name,
                                  ElementArena& arena) {
  const auto text = attributes[name];
  if (!text) return std::nullopt;
  return arena.text(*text);
}

std::optional<Tool> toolOf(const KnownAttributes& attributes) {
  const auto text = attributes[Name::tool];
  if (!text) return std::nullopt;
  return keywordFromRawValue<Tool>(lowercased(*text));
}

std::optional<ViewBox> viewBoxOf(const KnownAttributes& attributes) {
  const auto text = attributes[Name::viewBox];
  if (!text) return std::nullopt;
  return ViewBox::read(*text);
}

ViewBoxMapping mappingOf(const KnownAttributes& attributes) {
  return readOr(attributes, Name::preserveAspectRatio, ViewBoxMapping::read, ViewBoxMapping{});
}

PatternUnits unitsOf(const KnownAttributes& attributes, Name name, PatternUnits fallback) {
  return readOr(attributes, name, keywordFromRawValue<PatternUnits>, fallback);
}

const Length zero = Length::user(0);

// The attributes the kinds share, each read where the payload has its field: core,
// transform, label and tool (the presentation attributes are the delegate's, which shares
// them between elements). The payload is fresh, every field at its default, and is written
// where it stands.
template <class Payload>
void readShared(const KnownAttributes& attributes, ElementArena& arena, Payload& payload) {
  payload.core.id = textOf(attributes, Name::id, arena);
  payload.core.language = textOf(attributes, Name::language, arena);
  if constexpr (requires { payload.transform; }) {
    if (attributes.has(Name::transform))
      payload.transform = transformOf(attributes, Name::transform);
  }
  if constexpr (requires { payload.label; }) payload.label = textOf(attributes, Name::label, arena);
  if constexpr (requires { payload.tool; }) payload.tool = toolOf(attributes);
}

// Each kind's own attributes.
void readOwn(const KnownAttributes& attributes, ElementArena&, Element::SVG& svg) {
  svg.viewBox = viewBoxOf(attributes);
  svg.preserveAspectRatio = mappingOf(attributes);
  svg.x = lengthOr(attributes, Name::x, zero);
  svg.y = lengthOr(attributes, Name::y, zero);
  svg.width = lengthOr(attributes, Name::width, Element::SVG::defaultSize);
  svg.height = lengthOr(attributes, Name::height, Element::SVG::defaultSize);
}

void readOwn(const KnownAttributes&, ElementArena&, Element::Group&) {}

void readOwn(const KnownAttributes&, ElementArena&, Element::Definitions&) {}

void readOwn(const KnownAttributes& attributes, ElementArena&, Element::Pattern& pattern) {
  pattern.patternUnits = unitsOf(attributes, Name::patternUnits, PatternUnits::objectBoundingBox);
  pattern.patternContentUnits =
      unitsOf(attributes, Name::patternContentUnits, PatternUnits::userSpaceOnUse);
  pattern.patternTransform = transformOf(attributes, Name::patternTransform);
  pattern.viewBox = viewBoxOf(attributes);
  pattern.preserveAspectRatio = mappingOf(attributes);
  pattern.x = lengthOr(attributes, Name::x, zero);
  pattern.y = lengthOr(attributes, Name::y, zero);
  pattern.width = lengthOr(attributes, Name::width, zero);
  pattern.height = lengthOr(attributes, Name::height, zero);
}

// Paths; a basic shape's "d" is replaced by its own path data afterwards.
void readOwn(const KnownAttributes& attributes, ElementArena& arena, Element::Path& path) {
  if (const auto d = attributes[Name::d]) path.d = arena.text(*d);
}

void readOwn(const KnownAttributes& attributes, ElementArena&, Element::Text& text) {
  text.x = lengthOr(attributes, Name::x, zero);
  text.y = lengthOr(attributes, Name::y, zero);
}

void readOwn(const KnownAttributes& attributes, ElementArena&, Element::Image& image) {
  image.preserveAspectRatio = mappingOf(attributes);
  image.x = lengthOr(attributes, Name::x, zero);
  image.y = lengthOr(attributes, Name::y, zero);
  image.width = lengthOr(attributes, Name::width, zero);
  image.height = lengthOr(attributes, Name::height, zero);
  image.href = readOr(attributes, Name::href, IRI::read, IRI::local(""));
}

// The longest recognised element name, "polyline".
constexpr std::size_t longestRecognisedName = 8;

// The ASCII lower-case form of a short ASCII name, in a buffer of the caller's; null for a
// name too long or not ASCII, which the full lower-casing decides.
std::optional<std::string_view> shortASCIILowerCase(std::string_view name,
                                                    char (&buffer)[longestRecognisedName]) {
  if (name.size() > longestRecognisedName) return std::nullopt;
  for (std::size_t index = 0; index < name.size(); ++index) {
    const char byte = name[index];
    if (static_cast<unsigned char>(byte) >= 0x80) return std::nullopt;
    buffer[index] = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
  }
  return std::string_view(buffer, name.size());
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

// Every recognised name is short ASCII; a longer ASCII name is none of them. Only names
// with other characters need the full lower-casing (the Kelvin sign lower-cases to "k").
std::optional<Recognised> ParserDelegate::recognisedName(std::string_view name) {
  char buffer[longestRecognisedName];
  if (const auto lower = shortASCIILowerCase(name, buffer)) return recognised(*lower);
  if (isASCII(name)) return std::nullopt;
  return recognised(lowercased(name));
}

std::optional<ParserDelegate::Shape> ParserDelegate::shapeName(std::string_view name) {
  char buffer[longestRecognisedName];
  if (const auto lower = shortASCIILowerCase(name, buffer)) return shape(*lower);
  if (isASCII(name)) return std::nullopt;
  return shape(lowercased(name));
}

template <class Kind>
Kind& ParserDelegate::start(const KnownAttributes& attributes) {
  Element element = mArena.make<Kind>();
  // The element is this parse's alone, so its payload is written where it stands.
  Kind& payload = *element.as<Kind>();
  readShared(attributes, mArena, payload);
  if constexpr (requires { payload.presentation; })
    payload.presentation = sharedPresentation(attributes);
  readOwn(attributes, mArena, payload);
  place(std::move(element));
  return payload;
}

template <class Kind>
const Element& ParserDelegate::bare() {
  std::optional<Element>& shared = mBareElements[static_cast<int>(Element::kindOf<Kind>())];
  if (!shared) shared = Element(Kind{});
  return *shared;
}

template <class Kind>
void ParserDelegate::startContainer(const KnownAttributes& attributes, const LengthFrame& outer,
                                    Recognised kind) {
  // The root always has a payload of its own: the result hands it over.
  if (attributes.none() && mRoot) {
    const Element& shared = bare<Kind>();
    place(shared);
    open(nullptr, outer.inside(*shared.as<Kind>()), kind);
    return;
  }
  Kind& container = start<Kind>(attributes);
  open(&container.elements, outer.inside(container), kind);
}

void ParserDelegate::startElement(std::string_view name, AttributeTable attributeList) {
  const auto kind = recognisedName(name);
  if (!kind) return;
  if (!mRoot && kind != Recognised::svg) {
    fail();
    return;
  }
  // Far above any real drawing; the tree of a document beyond it would take gigabytes.
  constexpr std::size_t mostElements = 10'000'000;
  if (++mElementCount > mostElements) {
    mReader->recordMessage("The document has more than " + std::to_string(mostElements) +
                           " elements");
    fail();
    return;
  }
  const KnownAttributes attributes(attributeList);
  mOpenText = nullptr;
  // A container's frame: the one it stands in, or, for the root, the frame of a walk's
  // start (an empty viewport, the default font size).
  const LengthFrame outer = mOpen.empty() ? LengthFrame{} : mOpen.back().frame;
  switch (*kind) {
    case Recognised::svg: startContainer<Element::SVG>(attributes, outer, *kind); return;
    case Recognised::group: startContainer<Element::Group>(attributes, outer, *kind); return;
    case Recognised::definitions:
      startContainer<Element::Definitions>(attributes, outer, *kind);
      return;
    case Recognised::pattern: startContainer<Element::Pattern>(attributes, outer, *kind); return;
    case Recognised::path:
      if (attributes.none()) {
        place(bare<Element::Path>());
      } else {
        start<Element::Path>(attributes);
      }
      return;
    case Recognised::shape: {
      // The shape's lengths resolve in the frame the tree gives it where it stands: its
      // container's, with the shape's own font size.
      Element::Path& path = start<Element::Path>(attributes);
      path.d = mArena.text(shapePathData(*shapeName(name), attributes, outer.inside(path)));
      return;
    }
    case Recognised::text:
      mOpenText = &start<Element::Text>(attributes);
      mTextContent.clear();
      return;
    case Recognised::image:
      if (attributes.none()) {
        place(bare<Element::Image>());
      } else {
        start<Element::Image>(attributes);
      }
      return;
  }
}

}  // namespace bvx::svg
