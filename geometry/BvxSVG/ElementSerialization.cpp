// Attribute lists and SVG XML text. Each kind lists the same keys in the same order; a
// field at its kind's neutral value (absent, identity, zero position, the standard
// mapping ...) gives its pair without a value, and only pairs with values are written.
#include <string>
#include <vector>

#include "BvxSVG/Element.h"
#include "BvxSVG/Schema.h"
#include "BvxSVG/TextRules.h"

namespace bvx::svg {

namespace {

// --- Value rules shared by the kinds ---

std::optional<std::string> labelText(const std::optional<UnicodeText>& label) {
  // A label that is present but empty still gives a value and is written as an empty attribute;
  // only an absent label is left out.
  if (!label) return std::nullopt;
  return label->str();
}

std::optional<std::string> toolText(const std::optional<Tool>& tool) {
  if (!tool) return std::nullopt;
  return description(*tool);
}

std::optional<std::string> transformText(const Transform& transform) {
  if (transform.isIdentity()) return std::nullopt;
  return transform.description();
}

// The caller names the neutral length because it differs by kind: svg passes defaultSize for width
// and height, pattern and image pass zeroUserUnits. The element start falls back to the same
// lengths, so a left-out attribute reads back as the length it stood for.
std::optional<std::string> lengthText(const Length& length, const Length& unset) {
  if (length == unset) return std::nullopt;
  return length.description();
}

std::optional<std::string> viewBoxText(const std::optional<ViewBox>& viewBox) {
  if (!viewBox) return std::nullopt;
  return viewBox->description();
}

std::optional<std::string> mappingText(const ViewBoxMapping& mapping) {
  if (mapping == ViewBoxMapping{}) return std::nullopt;
  return mapping.description();
}

// The two pattern unit attributes have different defaults, objectBoundingBox for patternUnits and
// userSpaceOnUse for patternContentUnits, so the caller passes the one that counts as unset.
std::optional<std::string> unitsText(PatternUnits units, PatternUnits unset) {
  if (units == unset) return std::nullopt;
  return description(units);
}

const Length zeroUserUnits = Length::user(0);

// Starts the list of each kind but svg, which puts its namespace pairs first. ownPairs only sizes
// the reservation: a group asks for 2 + 13 + 3 = 18 places, an image, with a null presentation,
// for 2 + 0 + 7 = 9. A wrong number costs a reallocation or spare memory, not a wrong list.
AttributeList coreAndPresentation(const CoreAttributes& core,
                                  const PresentationAttributes* presentation,
                                  std::size_t ownPairs) {
  AttributeList list;
  list.reserve(2 + (presentation != nullptr ? 13 : 0) + ownPairs);
  core.appendAttributes(list);
  if (presentation != nullptr) presentation->appendAttributes(list);
  return list;
}

// --- Escaping ---

enum class Where { attributeValue, content };

// Writes the text so that an XML reader gives it back: the predefined entities for the
// characters markup uses, character references for the white space a reader would
// otherwise change (attribute values turn tab and line breaks into blanks; content turns
// a carriage return into a line feed), and nothing for what XML 1.0 cannot carry (other
// control characters, U+FFFE, U+FFFF, bytes that are no UTF-8).
void appendEscaped(std::string& out, std::string_view text, Where where) {
  std::size_t position = 0;
  while (position < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[position]);
    if (byte >= 0x80) {
      // nextCharacter moves position on, so the start is kept and the source bytes are copied
      // instead of being encoded again.
      const std::size_t begin = position;
      bool valid = true;
      const char32_t character = nextCharacter(text, position, &valid);
      if (valid && character != 0xFFFE && character != 0xFFFF)
        out.append(text, begin, position - begin);
      continue;
    }
    // Advancing comes before the switch because its cases end in continue, which goes straight
    // back to the while loop; advancing later would leave them on the same byte for ever.
    ++position;
    switch (byte) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      // Escaping this one in content too keeps out the closing sequence of a CDATA section, which
      // XML does not allow there.
      case '>': out += "&gt;"; continue;
      case '"': out += where == Where::attributeValue ? "&quot;" : "\""; continue;
      case '\t': out += where == Where::attributeValue ? "&#9;" : "\t"; continue;
      case '\n': out += where == Where::attributeValue ? "&#10;" : "\n"; continue;
      case '\r': out += "&#13;"; continue;
      default: break;
    }
    // Only control characters are dropped here, as tab and line breaks were dealt with above: the
    // bytes a, 0x01, b come out as ab. 0x7F passes, which XML 1.0 permits.
    if (byte >= 0x20) out += static_cast<char>(byte);
  }
}

// --- Lines ---

// Receives the lines of a tree one by one: joined into one text, or kept as a list.
class LineSink {
 public:
  explicit LineSink(std::string& joined) : mJoined(&joined) {}
  explicit LineSink(std::vector<std::string>& lines) : mLines(&lines) {}

  // The text to append the next line to.
  std::string& newLine() {
    // In list mode the reference points into the vector, and the next call may reallocate it. A
    // caller has to finish one line before it asks for another.
    if (mLines != nullptr) return mLines->emplace_back();
    // The line feed goes before each line but the first, so the joined text gets none at its end.
    // The returned reference is the whole text so far, to be appended to and not assigned.
    if (!mFirst) *mJoined += '\n';
    mFirst = false;
    return *mJoined;
  }

 private:
  // Each constructor sets one of the two pointers, and newLine tells the modes apart by mLines.
  // The sink does not own its target, which must outlive it.
  std::string* mJoined = nullptr;
  std::vector<std::string>* mLines = nullptr;
  bool mFirst = true;
};

void appendIndentation(std::string& line, int level) {
  // The clamp keeps a negative level from turning into a huge unsigned count: level 2 gives 8
  // blanks, level -1 none.
  line.append(4 * static_cast<std::size_t>(level < 0 ? 0 : level), ' ');
}

// Leaves the tag unclosed, since the caller decides between a plain closing bracket and the
// self-closing form.
template <class Payload>
void appendStartTag(std::string& line, const Payload& payload) {
  line += '<';
  line += Payload::name;
  for (const AttributePair& pair : payload.attributes()) {
    if (!pair.value) continue;
    line += ' ';
    line += pair.key;
    line += "=\"";
    appendEscaped(line, *pair.value, Where::attributeValue);
    line += '"';
  }
}

// Declared ahead because writePayloadLines and writeLines call each other, one level of the tree
// at a time.
void writeLines(const Element& element, int level, LineSink& sink);

// The payload's members pick the form at compile time: one with elements is a container, one with
// content() holds text, and the rest close themselves. A container without children still gets its
// start and end tags, on two lines.
template <class Payload>
void writePayloadLines(const Payload& payload, int level, LineSink& sink) {
  std::string& open = sink.newLine();
  appendIndentation(open, level);
  appendStartTag(open, payload);
  if constexpr (requires { payload.elements; }) {
    open += '>';
    // The children ask the sink for lines of their own, so open may dangle afterwards and the end
    // tag needs a fresh reference.
    for (const Element& child : payload.elements) writeLines(child, level + 1, sink);
    std::string& close = sink.newLine();
    appendIndentation(close, level);
    close += "</";
    close += Payload::name;
    close += '>';
  } else if constexpr (requires { payload.content(); }) {
    open += '>';
    std::string& content = sink.newLine();
    appendIndentation(content, level + 1);
    // Line feeds in the content are kept, so in list mode this single entry can itself span
    // several lines of text.
    appendEscaped(content, payload.content().view(), Where::content);
    std::string& close = sink.newLine();
    appendIndentation(close, level);
    close += "</";
    close += Payload::name;
    close += '>';
  } else {
    open += " />";
  }
}

void writeLines(const Element& element, int level, LineSink& sink) {
  element.visit([&](const auto& payload) { writePayloadLines(payload, level, sink); });
}

template <class Payload>
std::string serialized(const Payload& payload, int indent) {
  std::string text;
  LineSink sink(text);
  writePayloadLines(payload, indent, sink);
  return text;
}

}  // namespace

// The namespace pairs always carry a value, so each svg element writes them, nested ones included.
// The reservation of 25 covers 2 namespace, 2 core, 13 presentation and 8 own pairs.
AttributeList Element::SVG::attributes() const {
  AttributeList list;
  list.reserve(25);
  list.push_back({xmlNamespaceName, std::string(Schema::svgNamespaceURI)});
  list.push_back({brivexXMLNamespaceName, std::string(Schema::brivexSVGNamespaceURI)});
  core.appendAttributes(list);
  presentation->appendAttributes(list);
  list.push_back({viewBoxName, viewBoxText(viewBox)});
  list.push_back({preserveAspectRatioName, mappingText(preserveAspectRatio)});
  list.push_back({xName, lengthText(x, zeroUserUnits)});
  list.push_back({yName, lengthText(y, zeroUserUnits)});
  list.push_back({widthName, lengthText(width, defaultSize)});
  list.push_back({heightName, lengthText(height, defaultSize)});
  list.push_back({labelName, labelText(label)});
  list.push_back({toolName, toolText(tool)});
  return list;
}

AttributeList Element::Group::attributes() const {
  AttributeList list = coreAndPresentation(core, &presentation.get(), 3);
  list.push_back({transformName, transformText(transform)});
  list.push_back({labelName, labelText(label)});
  list.push_back({toolName, toolText(tool)});
  return list;
}

AttributeList Element::Definitions::attributes() const {
  AttributeList list = coreAndPresentation(core, &presentation.get(), 1);
  list.push_back({transformName, transformText(transform)});
  return list;
}

AttributeList Element::Pattern::attributes() const {
  AttributeList list = coreAndPresentation(core, &presentation.get(), 9);
  list.push_back({patternUnitsName, unitsText(patternUnits, PatternUnits::objectBoundingBox)});
  list.push_back(
      {patternContentUnitsName, unitsText(patternContentUnits, PatternUnits::userSpaceOnUse)});
  list.push_back({patternTransformName, transformText(patternTransform)});
  list.push_back({viewBoxName, viewBoxText(viewBox)});
  list.push_back({preserveAspectRatioName, mappingText(preserveAspectRatio)});
  list.push_back({xName, lengthText(x, zeroUserUnits)});
  list.push_back({yName, lengthText(y, zeroUserUnits)});
  list.push_back({widthName, lengthText(width, zeroUserUnits)});
  list.push_back({heightName, lengthText(height, zeroUserUnits)});
  return list;
}

AttributeList Element::Path::attributes() const {
  AttributeList list = coreAndPresentation(core, &presentation.get(), 4);
  list.push_back({transformName, transformText(transform)});
  list.push_back({labelName, labelText(label)});
  list.push_back({toolName, toolText(tool)});
  list.push_back({dName, d.empty() ? std::nullopt : std::optional<std::string>(d.str())});
  return list;
}

AttributeList Element::Text::attributes() const {
  AttributeList list = coreAndPresentation(core, &presentation.get(), 5);
  list.push_back({transformName, transformText(transform)});
  list.push_back({xName, lengthText(x, zeroUserUnits)});
  list.push_back({yName, lengthText(y, zeroUserUnits)});
  list.push_back({labelName, labelText(label)});
  list.push_back({toolName, toolText(tool)});
  return list;
}

AttributeList Element::Image::attributes() const {
  // An image hands over no presentation attributes, hence the null pointer.
  AttributeList list = coreAndPresentation(core, nullptr, 7);
  list.push_back({transformName, transformText(transform)});
  list.push_back({preserveAspectRatioName, mappingText(preserveAspectRatio)});
  list.push_back({xName, lengthText(x, zeroUserUnits)});
  list.push_back({yName, lengthText(y, zeroUserUnits)});
  list.push_back({widthName, lengthText(width, zeroUserUnits)});
  list.push_back({heightName, lengthText(height, zeroUserUnits)});
  const bool unset = href == IRI::local("");
  list.push_back({hrefName, unset ? std::nullopt : std::optional<std::string>(href.description())});
  return list;
}

std::string Element::SVG::serialize(int indent) const { return serialized(*this, indent); }
std::string Element::Group::serialize(int indent) const { return serialized(*this, indent); }
std::string Element::Definitions::serialize(int indent) const { return serialized(*this, indent); }
std::string Element::Pattern::serialize(int indent) const { return serialized(*this, indent); }
std::string Element::Path::serialize(int indent) const { return serialized(*this, indent); }
std::string Element::Text::serialize(int indent) const { return serialized(*this, indent); }
std::string Element::Image::serialize(int indent) const { return serialized(*this, indent); }

// A container holding one path, written at indent 1, gives three lines that start with 4, 8 and 4
// blanks.
std::string Element::serialize(int indent) const {
  std::string text;
  LineSink sink(text);
  writeLines(*this, indent, sink);
  return text;
}

// Takes the same walk as serialize; joining the entries with line feeds gives the same text.
std::vector<std::string> Element::serializedLines(int indent) const {
  std::vector<std::string> lines;
  LineSink sink(lines);
  writeLines(*this, indent, sink);
  return lines;
}

// The id is escaped as an attribute value, so a quote in it cannot end the value early. The decay
// is needed because payload is a const reference, and a reference type has no members to name.
std::string Element::shortDescription() const {
  return visit([](const auto& payload) {
    std::string text = "<" + std::string(std::decay_t<decltype(payload)>::name);
    if (payload.core.id) {
      text += " id=\"";
      appendEscaped(text, payload.core.id->view(), Where::attributeValue);
      text += '"';
    }
    return text + ">";
  });
}

}  // namespace bvx::svg
