// The thirteen presentation attributes of an element, each looked up by its exact name.
// Only these attributes are read: a style attribute, opacity and fill-rule are not.
#include <string>

#include "BvxPrimitive/NumberText.h"
#include "BvxSVG/ParserDelegate.h"

namespace bvx::svg {

namespace {

using Name = AttributeName;

// Reads the attribute into the field when the element has it; the field is absent
// otherwise, and stays so when the reader rejects the text.
template <class T, class Read>
void readInto(const KnownAttributes& attributes, Name name, Read read, std::optional<T>& field) {
  if (const auto text = attributes[name]) field = read(*text);
}

// Keyword attributes match in any letter case.
template <KeywordEnum E>
void keywordInto(const KnownAttributes& attributes, Name name, std::optional<E>& field) {
  readInto(attributes, name, keywordFromText<E>, field);
}

constexpr std::uint64_t presentationNames = [] {
  std::uint64_t names = 0;
  for (auto name = static_cast<unsigned>(Name::visibility);
       name <= static_cast<unsigned>(Name::fontSize); ++name) {
    names |= KnownAttributes::bit(static_cast<Name>(name));
  }
  return names;
}();

}  // namespace

PresentationAttributes ParserDelegate::parsePresentationAttributes(AttributeTable attributes) {
  PresentationAttributes presentation;
  readPresentationAttributes(KnownAttributes(attributes), presentation);
  return presentation;
}

SharedValue<PresentationAttributes> ParserDelegate::sharedPresentation(
    const KnownAttributes& attributes) {
  if (!attributes.hasAny(presentationNames)) return {};
  // Enough for the styles of any real drawing; a document of endless distinct styles
  // gets a record per element beyond it, as it would without sharing.
  constexpr std::size_t mostSharedRecords = 4096;
  constexpr std::size_t longestSharedKey = 512;
  mPresentationKey.clear();
  for (auto name = static_cast<unsigned>(Name::visibility);
       name <= static_cast<unsigned>(Name::fontSize); ++name) {
    const auto text = attributes[static_cast<Name>(name)];
    if (!text) continue;
    // The name and the text's length keep "a" + "bc" apart from "ab" + "c".
    mPresentationKey += static_cast<char>(name);
    mPresentationKey += std::to_string(text->size());
    mPresentationKey += ':';
    mPresentationKey += *text;
  }
  const bool shareable = mPresentationKey.size() <= longestSharedKey;
  if (shareable) {
    if (const auto found = mPresentations.find(mPresentationKey); found != mPresentations.end()) {
      return SharedValue<PresentationAttributes>(found->second);
    }
  }
  PresentationAttributes read;
  readPresentationAttributes(attributes, read);
  auto record = std::make_shared<const PresentationAttributes>(std::move(read));
  if (shareable && mPresentations.size() < mostSharedRecords)
    mPresentations.emplace(mPresentationKey, record);
  return SharedValue<PresentationAttributes>(std::move(record));
}

void ParserDelegate::readPresentationAttributes(const KnownAttributes& attributes,
                                                PresentationAttributes& into) {
  if (!attributes.hasAny(presentationNames)) return;
  keywordInto(attributes, Name::visibility, into.visibility);
  readInto(attributes, Name::color, Color::read, into.color);
  readInto(attributes, Name::stroke, Paint::read, into.stroke);
  readInto(attributes, Name::strokeOpacity, numberFromSVGString, into.strokeOpacity);
  readInto(attributes, Name::strokeWidth, Length::read, into.strokeWidth);
  readInto(attributes, Name::fill, Paint::read, into.fill);
  readInto(attributes, Name::fillOpacity, numberFromSVGString, into.fillOpacity);
  readInto(attributes, Name::fontFamily, FontFamily::list, into.fontFamily);
  keywordInto(attributes, Name::fontStyle, into.fontStyle);
  keywordInto(attributes, Name::fontVariant, into.fontVariant);
  keywordInto(attributes, Name::fontWeight, into.fontWeight);
  keywordInto(attributes, Name::fontStretch, into.fontStretch);
  readInto(attributes, Name::fontSize, FontSize::read, into.fontSize);
}

}  // namespace bvx::svg
