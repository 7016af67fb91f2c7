// View boxes: the shared splitting of viewBox-style texts, reading and writing.
#include "BvxSVG/ViewBox.h"

#include "BvxPrimitive/NumberText.h"
#include "BvxSVG/TextRules.h"

namespace bvx::svg {

std::vector<std::string> viewBoxTextPieces(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != ' ' && text[end] != ',') ++end;
    // Emptiness is tested before white space is deleted, so a piece holding just a tab is still
    // pushed, as an empty string.
    if (end > start) pieces.push_back(withoutWhiteSpace(text.substr(start, end - start)));
    // Steps over the separator; after the last piece this is size() + 1, which the loop condition
    // also ends on.
    start = end + 1;
  }
  return pieces;
}

std::optional<ViewBox> ViewBox::read(std::string_view text) {
  std::vector<double> numbers;
  for (const std::string& piece : viewBoxTextPieces(text)) {
    if (const auto number = numberFromSVGString(piece)) numbers.push_back(*number);
  }
  // Counted after skipping, so "0 0 x 100 50" still reads, while "0 0 100" and five numbers do
  // not.
  if (numbers.size() != 4) return std::nullopt;
  return ViewBox{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::string ViewBox::description() const {
  return plainNumberText(minX) + "," + plainNumberText(minY) + "," + plainNumberText(width) + "," +
         plainNumberText(height);
}

void ViewBox::hashInto(Hasher& hasher) const {
  hasher.combine(minX);
  hasher.combine(minY);
  hasher.combine(width);
  hasher.combine(height);
}

}  // namespace bvx::svg
