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
  if (reading.wellFormed && mRoot && mRoot->kind() == Element::Kind::svg) {
    while (!mOpen.empty()) close();
    return std::move(*mRoot->as<Element::SVG>());
  }
  return mParseError.value_or(Parser::Error::invalidSVGData);
}

void ParserDelegate::fail() {
  mParseError = Parser::Error::invalidSVGData;
  mReader->abort();
}

void ParserDelegate::startDocument() {
  mRoot.reset();
  mOpen.clear();
  mOpenText = nullptr;
  mTextContent.clear();
}

void ParserDelegate::place(Element element) {
  if (!mRoot) {
    mRoot = std::move(element);
    return;
  }
  // The root is an svg element, and the last open container is closed only once the
  // parse is over, so every later element has a container to go into.
  assert(!mOpen.empty());
  mOpen.back().children.push_back(std::move(element));
}

void ParserDelegate::open(ElementList* elements, const LengthFrame& frame, Recognised kind) {
  // A container's list keeps the room made for it: a generous guess wastes memory in
  // the tree, so it is bounded.
  constexpr std::size_t mostChildrenExpected = 64;
  const std::size_t depth = mOpen.size();
  std::vector<Element> children;
  if (depth < mChildCountsByDepth.size()) {
    children.reserve(std::min(mChildCountsByDepth[depth], mostChildrenExpected));
  }
  mOpen.push_back({elements, frame, std::move(children), kind});
}

void ParserDelegate::close() {
  OpenContainer& innermost = mOpen.back();
  const std::size_t depth = mOpen.size() - 1;
  if (mChildCountsByDepth.size() <= depth) mChildCountsByDepth.resize(depth + 1);
  mChildCountsByDepth[depth] = innermost.children.size();
  if (innermost.elements != nullptr) {
    *innermost.elements = ElementList(std::move(innermost.children));
  } else if (!innermost.children.empty()) {
    // A bare container with children gets its payload now, in its place in its parent.
    Element made = makeBareContainer(innermost.kind, std::move(innermost.children));
    mOpen[mOpen.size() - 2].children.back() = std::move(made);
  }
  mOpen.pop_back();
}

Element ParserDelegate::makeBareContainer(Recognised kind, std::vector<Element> children) {
  const auto made = [&]<class Kind>(Element element) {
    element.as<Kind>()->elements = ElementList(std::move(children));
    return element;
  };
  switch (kind) {
    case Recognised::svg: return made.operator()<Element::SVG>(mArena.make<Element::SVG>());
    case Recognised::group: return made.operator()<Element::Group>(mArena.make<Element::Group>());
    case Recognised::definitions:
      return made.operator()<Element::Definitions>(mArena.make<Element::Definitions>());
    default: return made.operator()<Element::Pattern>(mArena.make<Element::Pattern>());
  }
}

void ParserDelegate::endElement(std::string_view name) {
  const auto element = recognisedName(name);
  if (element && isContainer(*element)) {
    if (mOpen.size() > 1) close();
  } else if (element == Recognised::text) {
    if (mOpenText == nullptr) {
      // A child element of the text has ended, or another element started inside it.
      fail();
      return;
    }
    mOpenText->text = mArena.text(normalisedText(mTextContent));
  }
  mOpenText = nullptr;
}

void ParserDelegate::characters(std::string_view text) {
  if (!mRoot) {
    fail();
    return;
  }
  if (mOpenText != nullptr) mTextContent.append(text);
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
