// The delegate's events: where each element goes in the tree, element ends, characters,
// and the result of the parse.
#include "BvxSVG/ParserDelegate.h"

#include <algorithm>
#include <cassert>

#include "BvxSVG/TextRules.h"

namespace bvx::svg {

std::optional<std::string_view> attributeText(AttributeTable attributes, std::string_view name) {
  for (const XMLAttribute& attribute : attributes) {
    if (attribute.name == name) return attribute.value;
  }
  return std::nullopt;
}

Parser::Result ParserDelegate::result(const XMLEventReader::Outcome& reading) {
  if (reading.wellFormed && root_ && root_->kind() == Element::Kind::svg) {
    while (!open_.empty()) close();
    return std::move(*root_->as<Element::SVG>());
  }
  return parseError_.value_or(Parser::Error::invalidSVGData);
}

void ParserDelegate::fail() {
  parseError_ = Parser::Error::invalidSVGData;
  reader_->abort();
}

void ParserDelegate::startDocument() {
  root_.reset();
  open_.clear();
  openText_ = nullptr;
  textContent_.clear();
}

void ParserDelegate::place(Element element) {
  if (!root_) {
    root_ = std::move(element);
    return;
  }
  // The root is an svg element, and the last open container is closed only once the
  // parse is over, so every later element has a container to go into.
  assert(!open_.empty());
  open_.back().children.push_back(std::move(element));
}

void ParserDelegate::open(ElementList* elements, const LengthFrame& frame, Recognised kind) {
  // A container's list keeps the room made for it: a generous guess wastes memory in
  // the tree, so it is bounded.
  constexpr std::size_t mostChildrenExpected = 64;
  const std::size_t depth = open_.size();
  std::vector<Element> children;
  if (depth < childCountsByDepth_.size()) {
    children.reserve(std::min(childCountsByDepth_[depth], mostChildrenExpected));
  }
  open_.push_back({elements, frame, std::move(children), kind});
}

void ParserDelegate::close() {
  OpenContainer& innermost = open_.back();
  const std::size_t depth = open_.size() - 1;
  if (childCountsByDepth_.size() <= depth) childCountsByDepth_.resize(depth + 1);
  childCountsByDepth_[depth] = innermost.children.size();
  if (innermost.elements != nullptr) {
    *innermost.elements = ElementList(std::move(innermost.children));
  } else if (!innermost.children.empty()) {
    // A bare container with children gets its payload now, in its place in its parent.
    Element made = makeBareContainer(innermost.kind, std::move(innermost.children));
    open_[open_.size() - 2].children.back() = std::move(made);
  }
  open_.pop_back();
}

Element ParserDelegate::makeBareContainer(Recognised kind, std::vector<Element> children) {
  const auto made = [&]<class Kind>(Element element) {
    element.as<Kind>()->elements = ElementList(std::move(children));
    return element;
  };
  switch (kind) {
    case Recognised::svg: return made.operator()<Element::SVG>(arena_.make<Element::SVG>());
    case Recognised::group: return made.operator()<Element::Group>(arena_.make<Element::Group>());
    case Recognised::definitions:
      return made.operator()<Element::Definitions>(arena_.make<Element::Definitions>());
    default: return made.operator()<Element::Pattern>(arena_.make<Element::Pattern>());
  }
}

void ParserDelegate::endElement(std::string_view name) {
  const auto element = recognisedName(name);
  if (element && isContainer(*element)) {
    if (open_.size() > 1) close();
  } else if (element == Recognised::text) {
    if (openText_ == nullptr) {
      // A child element of the text has ended, or another element started inside it.
      fail();
      return;
    }
    openText_->text = arena_.text(normalisedText(textContent_));
  }
  openText_ = nullptr;
}

void ParserDelegate::characters(std::string_view text) {
  if (!root_) {
    fail();
    return;
  }
  if (openText_ != nullptr) textContent_.append(text);
}

std::string ParserDelegate::normalisedText(std::string_view text) {
  std::string normalised;
  normalised.reserve(text.size());
  // Each word once, single blanks between: a blank is written only before the next word.
  bool blankPending = false;
  const auto appendWordCharacter = [&](std::string_view character) {
    if (blankPending && !normalised.empty()) normalised += ' ';
    blankPending = false;
    normalised.append(character);
  };
  if (isASCII(text)) {
    for (const char character : text) {
      if (character == '\n') continue;
      if (isWhiteSpace(static_cast<unsigned char>(character))) {
        blankPending = true;
      } else {
        appendWordCharacter(std::string_view(&character, 1));
      }
    }
    return normalised;
  }
  forEachCharacter(text, [&](char32_t character, std::size_t begin, std::size_t end) {
    if (character == '\n') return;
    if (isWhiteSpace(character)) {
      blankPending = true;
    } else {
      appendWordCharacter(text.substr(begin, end - begin));
    }
  });
  return normalised;
}

}  // namespace bvx::svg
