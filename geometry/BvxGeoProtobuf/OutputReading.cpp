// Reading printed results back: trimming, lines and the readers of the argument forms.
#include "BvxGeoProtobuf/OutputReading.h"

#include <limits>

#include "BvxGeoCommands/ArgumentForms.h"
#include "BvxSVG/TextRules.h"

namespace bvx {

std::string_view trimmed(std::string_view text) {
  // The text's size serves as "nothing found yet", since no character begins there.
  std::size_t first = text.size();
  std::size_t last = 0;
  svg::forEachCharacter(text, [&](char32_t character, std::size_t begin, std::size_t end) {
    if (svg::isWhiteSpace(character)) return;
    if (first == text.size()) first = begin;
    // Moves on with every character that is not white space, so inner spaces stay: " a b " ends
    // with first 1 and last 4, giving "a b".
    last = end;
  });
  return first == text.size() ? std::string_view() : text.substr(first, last - first);
}

bool isWhiteSpaceOnly(std::string_view text) { return trimmed(text).empty(); }

// The result has at least one piece, even for empty text. The pieces are views into the text,
// which must outlive them.
std::vector<std::string_view> linesKeepingEmpty(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::vector<std::string_view> resultLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (const std::string_view line : linesKeepingEmpty(text)) {
    if (!isWhiteSpaceOnly(line)) lines.push_back(line);
  }
  return lines;
}

bool forEachResultLine(std::string_view text, const std::function<bool(std::string_view)>& visit) {
  std::size_t start = 0;
  // The <= lets a start equal to the size through for one last, empty piece; after that piece
  // start is size + 1 and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // Blank lines never reach visit, and the first refusal stops the walk with the later lines
    // unread.
    if (!isWhiteSpaceOnly(line) && !visit(line)) return false;
    start = end + 1;
  }
  return true;
}

std::optional<double> readNumber(std::string_view text) {
  return ArgumentResultConvertable<double>::fromArgument(text);
}

std::optional<std::int64_t> readInteger(std::string_view text) {
  return ArgumentResultConvertable<std::int64_t>::fromArgument(text);
}

std::optional<std::int32_t> readInt32(std::string_view text) {
  const std::optional<std::int64_t> value = readInteger(text);
  // The range is checked on the 64-bit value, before the cast could change it: 2147483648 gives no
  // value rather than a negative one.
  if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
      *value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*value);
}

std::optional<std::pair<std::int32_t, std::int32_t>> readIndexPair(std::string_view line) {
  std::int32_t read[2] = {0, 0};
  std::size_t count = 0;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t end = line.find(',', start);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view piece = line.substr(start, end - start);
    if (!piece.empty()) {
      if (const std::optional<std::int32_t> index = readInt32(piece)) {
        // A third integer fails the line here, before it could be written past the two-element
        // array. "3,,x,5" gives 3 and 5, as the empty piece and "x" are passed over, while "3,5,7"
        // gives nothing.
        if (count == 2) return std::nullopt;
        read[count++] = *index;
      }
    }
    start = end + 1;
  }
  if (count != 2) return std::nullopt;
  return std::pair(read[0], read[1]);
}

std::optional<Point> readPoint(std::string_view text) {
  return ArgumentResultConvertable<Point>::fromArgument(text);
}

std::optional<Rectangle> readRectangle(std::string_view text) {
  // Origin and size as printed; a negative extent is normalised where the bounds are
  // filled in, from the minimum corner.
  const std::optional<std::vector<double>> numbers = numberListFromArgument(text, 4);
  if (!numbers) return std::nullopt;
  // The four indexes below rely on the list having been read with a count of 4.
  const std::vector<double>& n = *numbers;
  return Rectangle(n[0], n[1], n[2], n[3]);
}

std::optional<std::string> readCurveData(std::string_view text) {
  // Reading and printing again yields one spelling of the curve whatever the spelling of the
  // input; text that is not one curve gives no value.
  const std::optional<Curve> curve = ArgumentResultConvertable<Curve>::fromArgument(text);
  if (!curve) return std::nullopt;
  return argumentText(*curve);
}

std::optional<std::string> readContourData(std::string_view text) {
  const std::optional<Contour> contour = ArgumentResultConvertable<Contour>::fromArgument(text);
  if (!contour) return std::nullopt;
  return argumentText(*contour);
}

void setPoint(BvxGeo::Point& message, const Point& point) {
  message.set_x(point.x);
  message.set_y(point.y);
}

void setRectangle(BvxGeo::Rectangle& message, const Rectangle& rectangle) {
  // The corner must come from the minimum, not the origin, to agree with an absolute size:
  // 10,10,-4,2 becomes x 6, y 10, width 4, height 2.
  message.set_x(rectangle.minX());
  message.set_y(rectangle.minY());
  message.set_width(rectangle.width());
  message.set_height(rectangle.height());
}

}  // namespace bvx
