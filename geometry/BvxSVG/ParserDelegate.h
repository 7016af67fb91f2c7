// The state of one parse: the tree built so far, the error recorded, the open containers
// (the root first) and the text element whose characters are being read. It receives the
// XML reader's events and grows the tree as the document is read.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BvxSVG/Element.h"
#include "BvxSVG/ElementArena.h"
#include "BvxSVG/ElementEnvironment.h"
#include "BvxSVG/KnownAttributes.h"
#include "BvxSVG/LengthFrame.h"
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
  void attach(XMLEventReader& reader) { mReader = &reader; }

  // The parse's result once the reader has finished; the tree is handed over.
  Parser::Result result(const XMLEventReader::Outcome& reading);

  void startDocument() override;
  void endDocument() override {}
  void startElement(std::string_view name, AttributeTable attributes) override;
  void endElement(std::string_view name) override;
  void characters(std::string_view text) override;
  void parseError() override { mParseError = Parser::Error::invalidSVGData; }

  // What a lower-cased element name stands for; other names are transparent.
  enum class Recognised { svg, group, definitions, pattern, path, shape, text, image };
  static std::optional<Recognised> recognised(std::string_view lowerCasedName);
  static bool isContainer(Recognised element) { return element <= Recognised::pattern; }
  // From the lower-cased element name.
  static std::optional<Shape> shape(std::string_view lowerCasedName);
  // The same from a name as written, in any letter case.
  static std::optional<Recognised> recognisedName(std::string_view name);
  static std::optional<Shape> shapeName(std::string_view name);

  // The shape's path data, its lengths resolved in the shape's environment (its
  // viewport for percentages, its font size for em and ex).
  static std::string parseShape(Shape shape, AttributeTable attributes,
                                const Element::Environment& environment);
  // The same from the attributes already sorted out, in the shape's length frame.
  static std::string shapePathData(Shape shape, const KnownAttributes& attributes,
                                   const LengthFrame& frame);
  // The thirteen presentation attributes, each absent when missing or unreadable.
  static PresentationAttributes parsePresentationAttributes(AttributeTable attributes);
  // The same, written into a record whose fields are all absent.
  static void readPresentationAttributes(const KnownAttributes& attributes,
                                         PresentationAttributes& into);
  // A text element's collected characters: line feeds deleted, other white space made
  // blanks, blanks trimmed at both ends and runs of them collapsed.
  static std::string normalisedText(std::string_view text);

 private:
  // A container whose end has not been read: the frame its shapes' lengths resolve in, and
  // its elements so far, which become its child list (in its payload, which does not move)
  // at its end, handed over whole rather than copied element by element. A bare container
  // (one without any attribute) has no payload of its own until it turns out to have
  // children: it stands in its parent's list as the shared bare element of its kind.
  struct OpenContainer {
    ElementList* elements;  // null for a bare container
    LengthFrame frame;
    std::vector<Element> children;
    Recognised kind;
  };

  void fail();
  // The element's presentation attributes: the record an earlier element with the same
  // attribute texts got, or a new one.
  SharedValue<PresentationAttributes> sharedPresentation(const KnownAttributes& attributes);
  // Starts an element of the recognised kind with its attributes.
  template <class Kind>
  Kind& start(const KnownAttributes& attributes);
  // Starts a container standing in the frame `outer` and opens it.
  template <class Kind>
  void startContainer(const KnownAttributes& attributes, const LengthFrame& outer, Recognised kind);
  // Puts a new element in the tree: the root, or the next child of the innermost open
  // container.
  void place(Element element);
  void open(ElementList* elements, const LengthFrame& frame, Recognised kind);
  // The element of the kind with every field at its default and no children, one payload
  // for all of this parse's: documents may hold millions of bare groups.
  template <class Kind>
  const Element& bare();
  // A bare container's own payload, holding its children.
  Element makeBareContainer(Recognised kind, std::vector<Element> children);
  // Gives the innermost open container its child list.
  void close();

  XMLEventReader* mReader = nullptr;
  std::size_t mElementCount = 0;
  ElementArena mArena;
  std::optional<Element> mRoot;  // always the svg kind once present
  std::optional<Parser::Error> mParseError;
  // The root stays open to the end of the document: elements after its end join it.
  std::vector<OpenContainer> mOpen;
  // How many elements the container closed last at each depth held: room made for as many
  // in the next one there saves growing its list, documents being regular.
  std::vector<std::size_t> mChildCountsByDepth;
  // The text element placed last, while no recognised element has started and no element
  // has ended since: the one characters belong to. They collect in mTextContent until it
  // ends; any other element inside a text makes the text's end fail the parse.
  Element::Text* mOpenText = nullptr;
  std::string mTextContent;
  // The presentation records made so far, by the texts they were read from.
  std::unordered_map<std::string, std::shared_ptr<const PresentationAttributes>> mPresentations;
  std::string mPresentationKey;
  std::optional<Element> mBareElements[static_cast<int>(Element::Kind::image) + 1];
};

// Reads a document and reports what reading it did; Parser::parse keeps the result.
struct ParseRun {
  Parser::Result result;
  XMLEventReader::Outcome reading;
};
ParseRun runParse(std::string_view svgData);

}  // namespace bvx::svg
