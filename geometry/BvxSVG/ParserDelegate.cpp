// The delegate's events: where each element goes in the tree, element ends, characters,
// and the result of the parse.
#include "BvxSVG/ParserDelegate.h"

#include "BvxSVG/TextRules.h"

namespace bvx::svg {

namespace {

void removeLast(IndexPath& path) {
  if (!path.empty()) path.pop_back();
}

}  // namespace

std::optional<std::string_view> attributeText(AttributeTable attributes, std::string_view name) {
  for (const XMLAttribute& attribute : attributes) {
    if (attribute.name == name) return attribute.value;
  }
  return std::nullopt;
}

Parser::Result ParserDelegate::result(const XMLEventReader::Outcome& reading) const {
  if (reading.wellFormed && root_ && root_->kind() == Element::Kind::svg)
    return *root_->as<Element::SVG>();
  return parseError_.value_or(Parser::Error::invalidSVGData);
}

void ParserDelegate::fail() {
  parseError_ = Parser::Error::invalidSVGData;
  reader_->abort();
}

void ParserDelegate::startDocument() {
  root_.reset();
  currentContainerElementIndexPath_.clear();
  currentElementIndexPath_.clear();
}

void ParserDelegate::place(Element element, bool container) {
  if (!root_) {
    root_ = std::move(element);
    currentContainerElementIndexPath_.clear();
    currentElementIndexPath_.clear();
    return;
  }
  IndexPath path = currentContainerElementIndexPath_;
  path.push_back(
      static_cast<int>(root_->at(currentContainerElementIndexPath_).subElements().size()));
  currentElementIndexPath_ = path;
  if (container) currentContainerElementIndexPath_ = path;
  root_->insert(std::move(element), path);
}

void ParserDelegate::endElement(std::string_view name) {
  const std::string lower = lowercased(name);
  const auto element = recognised(lower);
  if (element && isContainer(*element)) {
    removeLast(currentContainerElementIndexPath_);
    removeLast(currentElementIndexPath_);
    return;
  }
  if (element == Recognised::text) {
    if (!root_ || root_->at(currentElementIndexPath_).kind() != Element::Kind::text) {
      // A child element of the text has ended: the path no longer designates the text.
      fail();
      return;
    }
    UnicodeText& text = root_->mutableElement(currentElementIndexPath_).as<Element::Text>()->text;
    text = normalisedText(text.view());
  }
  removeLast(currentElementIndexPath_);
}

void ParserDelegate::characters(std::string_view text) {
  if (!root_) {
    fail();
    return;
  }
  if (root_->at(currentElementIndexPath_).kind() != Element::Kind::text) return;
  root_->mutableElement(currentElementIndexPath_).as<Element::Text>()->text.append(text);
}

std::string ParserDelegate::normalisedText(std::string_view text) {
  std::string spaced;
  spaced.reserve(text.size());
  forEachCharacter(text, [&](char32_t character, std::size_t begin, std::size_t end) {
    if (character == '\n') return;
    if (isWhiteSpace(character)) {
      spaced += ' ';
    } else {
      spaced.append(text, begin, end - begin);
    }
  });
  // Trimming and collapsing runs of blanks: each word once, single blanks between.
  std::string normalised;
  normalised.reserve(spaced.size());
  for (std::size_t position = 0; position < spaced.size(); ++position) {
    if (spaced[position] == ' ') {
      if (!normalised.empty() && normalised.back() != ' ') normalised += ' ';
    } else {
      normalised += spaced[position];
    }
  }
  if (!normalised.empty() && normalised.back() == ' ') normalised.pop_back();
  return normalised;
}

}  // namespace bvx::svg
