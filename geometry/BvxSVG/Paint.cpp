// Paints: keywords, colours and pattern references.
#include "BvxSVG/Paint.h"

#include "BvxSVG/IRI.h"
#include "BvxSVG/TextRules.h"

namespace bvx::svg {

std::optional<Paint> Paint::read(std::string_view text) {
  // The squeezed copy serves the keywords only, so " N one" reads as none; colours and references
  // get the text as written.
  const std::string squeezed = lowercased(withoutWhiteSpace(text));
  if (squeezed == "none") return none();
  if (squeezed == "currentcolor") return currentColor();
  if (const auto colour = Color::read(text)) return color(*colour);
  if (const auto reference = IRI::read(text)) {
    // Any other kind of reference falls through to nullopt, since Pattern holds just an id.
    if (const auto* local = std::get_if<IRI::Local>(&reference->value())) return pattern(local->id);
  }
  return std::nullopt;
}

std::string Paint::description() const {
  if (const auto* colour = std::get_if<Color>(&mValue)) return colour->description();
  if (const auto* reference = std::get_if<Pattern>(&mValue))
    return "url(#" + reference->id.str() + ")";
  if (std::holds_alternative<None>(mValue)) return "none";
  // Only CurrentColor is left here; an alternative added to Value would also end up as this text
  // unless tested above.
  return "currentColor";
}

void Paint::hashInto(Hasher& hasher) const {
  // None and CurrentColor feed in nothing more, so their indices 2 and 3 are all that
  // distinguishes them.
  hasher.combine(static_cast<std::uint64_t>(mValue.index()));
  if (const auto* colour = std::get_if<Color>(&mValue)) {
    colour->hashInto(hasher);
  } else if (const auto* reference = std::get_if<Pattern>(&mValue)) {
    reference->id.hashInto(hasher);
  }
}

}  // namespace bvx::svg
