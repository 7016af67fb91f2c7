// The viewBox attribute: the rectangle of user space that a viewport shows. Nothing
// constrains the numbers: negative, zero and non-finite sizes are held as given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BvxPrimitive/Hash.h"

namespace bvx::svg {

struct ViewBox {
  double minX = 0;
  double minY = 0;
  double width = 0;
  double height = 0;

  // Exactly four numbers after splitting (viewBoxTextPieces); pieces that are not
  // numbers are skipped.
  static std::optional<ViewBox> read(std::string_view text);
  // "minX,minY,width,height" in the number text, no blanks.
  std::string description() const;

  friend bool operator==(const ViewBox&, const ViewBox&) = default;
  void hashInto(Hasher& hasher) const;
};

// The pieces of a viewBox or preserveAspectRatio text: commas become spaces, the text is
// split at spaces (U+0020 only, empty pieces dropped), and every White_Space character is
// deleted from inside each piece, so a tab between two numbers joins them.
std::vector<std::string> viewBoxTextPieces(std::string_view text);

}  // namespace bvx::svg
