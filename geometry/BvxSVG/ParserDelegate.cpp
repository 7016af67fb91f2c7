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
  if (reading.wellFormed && root_ && root_->kind() == Element::Kind::svg) return *root_->as<Element::SVG>();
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
  openContainers_.clear();
  openContainerEnvironments_.clear();
}

void ParserDelegate::place(Element element, bool container) {
  if (!root_) {
    root_ = std::move(element);
    currentContainerElementIndexPath_.clear();
    currentElementIndexPath_.clear();
    openContainers_ = {&*root_};
    openContainerEnvironments_ = {std::nullopt};
    return;
  }
  ElementList& siblings = openContainers_.back()->mutableSubElements();
  currentElementIndexPath_ = currentContainerElementIndexPath_;
  currentElementIndexPath_.push_back(static_cast<int>(siblings.size()));
  siblings.pushBack(std::move(element));
  if (container) {
    currentContainerElementIndexPath_ = currentElementIndexPath_;
    openContainers_.push_back(&siblings.mutableAt(siblings.size() - 1));
    openContainerEnvironments_.emplace_back();
  }
}

Element& ParserDelegate::elementAt(const IndexPath& path) {
  const std::size_t depth = currentContainerElementIndexPath_.size();
  if (path.size() <= depth) return *openContainers_[path.size()];
  ElementList& children = openContainers_.back()->mutableSubElements();
  const int position = path.back();
  if (path.size() == depth + 1 && position >= 0 && static_cast<std::size_t>(position) < children.size()) {
    return children.mutableAt(static_cast<std::size_t>(position));
  }
  // Not reached while the paths keep their invariant; the checked walk refuses a bad path.
  return root_->mutableElement(path);
}

const Element::Environment& ParserDelegate::openContainerEnvironment(std::size_t level) {
  std::optional<Element::Environment>& environment = openContainerEnvironments_[level];
  if (!environment) {
    if (level == 0) {
      environment =
          root_->ownEnvironment(Element::Environment::withViewport(Element::Environment::Viewport::zero));
    } else {
      const int position = currentContainerElementIndexPath_[level - 1];
      environment = openContainers_[level]->ownEnvironment(
          openContainerEnvironment(level - 1).childEnvironment(position));
    }
  }
  return *environment;
}

void ParserDelegate::endElement(std::string_view name) {
  const std::string lower = lowercased(name);
  const auto element = recognised(lower);
  if (element && isContainer(*element)) {
    if (!currentContainerElementIndexPath_.empty()) {
      currentContainerElementIndexPath_.pop_back();
      openContainers_.pop_back();
      openContainerEnvironments_.pop_back();
    }
    removeLast(currentElementIndexPath_);
    return;
  }
  if (element == Recognised::text) {
    Element* text = root_ ? &elementAt(currentElementIndexPath_) : nullptr;
    if (text == nullptr || text->kind() != Element::Kind::text) {
      // A child element of the text has ended: the path no longer designates the text.
      fail();
      return;
    }
    UnicodeText& content = text->as<Element::Text>()->text;
    content = normalisedText(content.view());
  }
  removeLast(currentElementIndexPath_);
}

void ParserDelegate::characters(std::string_view text) {
  if (!root_) {
    fail();
    return;
  }
  if (Element::Text* element = elementAt(currentElementIndexPath_).as<Element::Text>())
    element->text.append(text);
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
