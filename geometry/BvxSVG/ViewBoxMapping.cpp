// Aspect-ratio mappings: reading and writing.
#include "BvxSVG/ViewBoxMapping.h"

#include <algorithm>

#include "BvxSVG/ViewBox.h"

namespace bvx::svg {

std::optional<ViewBoxMapping> ViewBoxMapping::read(std::string_view text) {
  std::vector<std::string> pieces = viewBoxTextPieces(text);
  // Erased before anything is indexed, so pieces[0] is the alignment wherever "defer" stood; a
  // text of nothing but "defer" ends up empty and is refused.
  std::erase(pieces, "defer");
  if (pieces.empty()) return std::nullopt;
  const auto alignment = keywordFromRawValue<Alignment>(pieces[0]);
  if (!alignment) return std::nullopt;
  if (pieces.size() == 1) return ViewBoxMapping{*alignment, Mode::meet};
  // A second piece that is no mode fails the whole read; meet is the fallback just for a missing
  // one.
  const auto mode = keywordFromRawValue<Mode>(pieces[1]);
  if (!mode) return std::nullopt;
  return ViewBoxMapping{*alignment, *mode};
}

std::string ViewBoxMapping::description() const {
  return std::string(rawValue(alignment)) + " " + std::string(rawValue(mode));
}

void ViewBoxMapping::hashInto(Hasher& hasher) const {
  hashKeyword(hasher, alignment);
  hashKeyword(hasher, mode);
}

}  // namespace bvx::svg
