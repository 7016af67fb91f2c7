// The state of one parse: the tree built so far, the error recorded, and the index paths
// of the innermost open container and of the element that started last. It receives the
// XML reader's events and grows the tree as the document is read.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BvxSVG/Element.h"
#include "BvxSVG/ElementEnvironment.h"
#include "BvxSVG/Parser.h"
#include "BvxSVG/XMLEventReader.h"

namespace bvx::svg {

using AttributeTable = std::span<const XMLAttribute>;

// The text of the attribute named exactly `name`, if the element has it.
std::optional<std::string_view> attributeText(AttributeTable attributes, std::string_view name);

class ParserDelegate final : public XMLEventHandler {
 public:
  // The basic shapes, stored as path elements with path data made from their geometry.
  enum class Shape { rect, circle, ellipse, line, polyline, polygon };

  // The reader that reports to this delegate, and that it aborts on a fault.
  void attach(XMLEventReader& reader) { reader_ = &reader; }

  // The parse's result once the reader has finished.
  Parser::Result result(const XMLEventReader::Outcome& reading) const;

  void startDocument() override;
  void endDocument() override {}
  void startElement(std::string_view name, AttributeTable attributes) override;
  void endElement(std::string_view name) override;
  void characters(std::string_view text) override;
  void parseError() override { parseError_ = Parser::Error::invalidSVGData; }

  // What a lower-cased element name stands for; other names are transparent.
  enum class Recognised { svg, group, definitions, pattern, path, shape, text, image };
  static std::optional<Recognised> recognised(std::string_view lowerCasedName);
  static bool isContainer(Recognised element) { return element <= Recognised::pattern; }
  // From the lower-cased element name.
  static std::optional<Shape> shape(std::string_view lowerCasedName);
  // The shape's path data, its lengths resolved in the shape's environment (its
  // viewport for percentages, its font size for em and ex).
  static std::string parseShape(Shape shape, AttributeTable attributes,
                                const Element::Environment& environment);
  // The thirteen presentation attributes, each absent when missing or unreadable.
  static PresentationAttributes parsePresentationAttributes(AttributeTable attributes);
  // A text element's collected characters: line feeds deleted, other white space made
  // blanks, blanks trimmed at both ends and runs of them collapsed.
  static std::string normalisedText(std::string_view text);

 private:
  void fail();
  void place(Element element, bool container);
  // The element an index path of the delegate designates (see openContainers_).
  Element& elementAt(const IndexPath& path);
  // The environment of the open container at a level (0 is the root).
  const Element::Environment& openContainerEnvironment(std::size_t level);

  XMLEventReader* reader_ = nullptr;
  std::optional<Element> root_;  // always the svg kind once present
  std::optional<Parser::Error> parseError_;
  IndexPath currentContainerElementIndexPath_;
  IndexPath currentElementIndexPath_;

  // The elements on currentContainerElementIndexPath_, the root first. Only the innermost
  // open container gains children, so the lists holding the others do not change while
  // they are open and these addresses stay valid: placing an element, and finding the
  // current one, cost the same at any depth. The current element's path is always a
  // beginning of the container path, or the container path and one more position.
  std::vector<Element*> openContainers_;
  // Their environments, each computed when a shape inside first needs it: the same
  // updates, in the same order, as the walk from the root along the shape's path.
  std::vector<std::optional<Element::Environment>> openContainerEnvironments_;
};

// Reads a document and reports what reading it did; Parser::parse keeps the result.
struct ParseRun {
  Parser::Result result;
  XMLEventReader::Outcome reading;
};
ParseRun runParse(std::string_view svgData);

}  // namespace bvx::svg
