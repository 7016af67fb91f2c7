// Text forms of the value types: compact SVG forms, lenient readers and descriptions.
#include "BvxPrimitive/ValueText.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "BvxPrimitive/NumberText.h"

namespace bvx {

namespace {

// Turns the geometry value types into text and reads their SVG forms back. The number-list readers
// strip white space, split at commas and then check how many numbers are left, while the transform
// reader chooses a branch by function name and keeps unreadable arguments in their places. SVG
// writers pass their fields in a fixed order to one shared joiner, and descriptions use a
// different number writer. A failed read comes back as an empty optional. The pieces handed
// between the splitting helpers are views, so the text they were cut from must outlive them.
bool isUnicodeWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Length of the well-formed UTF-8 sequence at the start of text and its code point, or
// length 1 and no code point for a byte that does not start one.
struct DecodedCharacter {
  std::size_t length;
  char32_t codePoint;
};

// The text must not be empty, because the first byte is read at once. Bytes are widened as
// unsigned char, since a signed char would make those from 0x80 up negative and break the range
// tests. The bytes C2 A0 give 0x02, then (0x02 << 6) | 0x20 = 0xA0, with length 2.
DecodedCharacter decodeUtf8(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {1, lead};
  std::size_t length;
  char32_t codePoint;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
  } else {
    // U+FFFD is not in the white space set, so a byte that cannot be decoded is kept as it is, and
    // length 1 lets decoding resume at the next byte.
    return {1, 0xFFFD};
  }
  // This check must come before the loop, which would otherwise read past the end of a sequence
  // that is cut short.
  if (text.size() < length) return {1, 0xFFFD};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {1, 0xFFFD};
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  return {length, codePoint};
}

// Every Unicode whitespace character removed, wherever it stands.
std::string withoutWhiteSpace(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const DecodedCharacter character = decodeUtf8(text);
    if (!isUnicodeWhiteSpace(character.codePoint)) {
      result.append(text.substr(0, character.length));
    }
    // The decoded length is at least 1, so each pass shortens the text and the loop ends.
    text.remove_prefix(character.length);
  }
  return result;
}

// The pieces between separators, empty pieces dropped.
std::vector<std::string_view> splitDroppingEmpty(std::string_view text, char separator) {
  // The pieces point into the caller's text. For "1,,2," the result is "1" and "2": the gap
  // between the two commas and the end after the last one have stop equal to start and are
  // dropped.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t stop = text.find(separator, start);
    if (stop == std::string_view::npos) stop = text.size();
    if (stop > start) pieces.push_back(text.substr(start, stop - start));
    // When no separator is left, stop is the text size, so start moves one past it and ends the
    // loop.
    start = stop + 1;
  }
  return pieces;
}

// The numbers of a comma-separated list; pieces that are not numbers are skipped.
std::vector<double> readNumberList(std::string_view text) {
  // Kept in a named local because the pieces below are views into it. Since white space goes
  // before the split, it does not separate numbers: "1 2,3" becomes "12,3", two pieces and not
  // three.
  const std::string compact = withoutWhiteSpace(text);
  std::vector<double> numbers;
  for (std::string_view piece : splitDroppingEmpty(compact, ',')) {
    if (const std::optional<double> number = numberFromSVGString(piece)) {
      numbers.push_back(*number);
    }
  }
  return numbers;
}

std::string joinSVG(std::initializer_list<double> numbers) {
  std::string text;
  for (double number : numbers) {
    if (!text.empty()) text += ',';
    appendSVGString(text, number);
  }
  return text;
}

std::string joinPlain(std::initializer_list<double> numbers) {
  std::string text;
  for (double number : numbers) {
    if (!text.empty()) text += ',';
    appendPlainNumberText(text, number);
  }
  return text;
}

// Changes only the bytes A to Z, so the result does not depend on the locale and the bytes of
// multi-byte characters stay intact.
std::string asciiLowercase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

double radiansFromDegrees(double degrees) { return degrees * std::numbers::pi / 180; }

// The argument texts of a transform function: the text inside the last "(" up to the
// next ")", split at commas and spaces in any mix.
std::vector<std::string_view> transformArgumentTexts(std::string_view text) {
  const std::vector<std::string_view> afterOpen = splitDroppingEmpty(text, '(');
  const std::string_view lastPiece = afterOpen.empty() ? std::string_view() : afterOpen.back();
  const std::vector<std::string_view> beforeClose = splitDroppingEmpty(lastPiece, ')');
  const std::string_view inside = beforeClose.empty() ? std::string_view() : beforeClose.front();
  std::vector<std::string_view> arguments;
  for (std::string_view commaPiece : splitDroppingEmpty(inside, ',')) {
    for (std::string_view spacePiece : splitDroppingEmpty(commaPiece, ' ')) {
      arguments.push_back(spacePiece);
    }
  }
  return arguments;
}

}  // namespace

std::string svgString(const Point& point) { return joinSVG({point.x, point.y}); }
std::string svgString(const Vector& vector) { return joinSVG({vector.x, vector.y}); }
std::string svgString(const Size& size) { return joinSVG({size.width, size.height}); }
std::string svgString(const Rectangle& rectangle) {
  return joinSVG({rectangle.minX(), rectangle.minY(), rectangle.width(), rectangle.height()});
}
std::string svgString(const Inset& inset) {
  return joinSVG({inset.minX, inset.maxX, inset.minY, inset.maxY});
}
std::string svgString(const Transform& t) {
  return "matrix(" + joinSVG({t.a, t.b, t.c, t.d, t.tx, t.ty}) + ")";
}

std::optional<Point> pointFromSVGString(std::string_view text) {
  const std::vector<double> n = readNumberList(text);
  if (n.size() != 2) return std::nullopt;
  return Point(n[0], n[1]);
}

std::optional<Vector> vectorFromSVGString(std::string_view text) {
  const std::vector<double> n = readNumberList(text);
  if (n.size() != 2) return std::nullopt;
  return Vector(n[0], n[1]);
}

std::optional<Size> sizeFromSVGString(std::string_view text) {
  const std::vector<double> n = readNumberList(text);
  if (n.size() != 2) return std::nullopt;
  return Size(n[0], n[1]);
}

std::optional<Rectangle> rectangleFromSVGString(std::string_view text) {
  const std::vector<double> n = readNumberList(text);
  if (n.size() != 4) return std::nullopt;
  return Rectangle::fromMinimum(n[0], n[1], n[2], n[3]);
}

std::optional<Inset> insetFromSVGString(std::string_view text) {
  const std::vector<double> n = readNumberList(text);
  if (n.size() != 4) return std::nullopt;
  return Inset(n[0], n[1], n[2], n[3]);
}

std::optional<Transform> transformFromSVGString(std::string_view text) {
  // Without a "(" the find result is npos and substr takes the whole text. White space inside the
  // name is dropped too, so "Skew X (30)" is matched as "skewx".
  const std::string name = asciiLowercase(withoutWhiteSpace(text.substr(0, text.find('('))));
  const std::vector<std::string_view> argumentTexts = transformArgumentTexts(text);
  // An unreadable argument stays as an empty optional, so later arguments keep their positions and
  // count includes it. The number-list readers drop such pieces instead.
  std::vector<std::optional<double>> arguments;
  for (std::string_view argument : argumentTexts) {
    arguments.push_back(numberFromSVGString(argument));
  }
  const std::size_t count = arguments.size();

  if (name == "matrix") {
    if (count != 6) return std::nullopt;
    // A matrix has no defaults: one unreadable entry rejects the whole function.
    for (const std::optional<double>& argument : arguments) {
      if (!argument) return std::nullopt;
    }
    return Transform(*arguments[0], *arguments[1], *arguments[2], *arguments[3], *arguments[4],
                     *arguments[5]);
  }
  if (name == "translate") {
    if (count != 1 && count != 2) return std::nullopt;
    const double x = arguments[0].value_or(0);
    // A missing or unreadable offset counts as 0, so "translate(5)" moves by (5, 0).
    const double y = count == 2 ? arguments[1].value_or(0) : 0;
    return Transform::translation(x, y);
  }
  if (name == "scale") {
    if (count != 1 && count != 2) return std::nullopt;
    const double x = arguments[0].value_or(1);
    // With one argument, count - 1 is index 0 and y repeats x, so "scale(2)" gives (2, 2). An
    // unreadable second argument falls back to x as well.
    const double y = arguments[count - 1].value_or(x);
    return Transform::scaling(x, y);
  }
  if (name == "rotate") {
    // The count is tested first, so arguments[0] is read only when it exists. The angle is
    // required, whereas unreadable centre coordinates default to 0.
    if ((count != 1 && count != 3) || !arguments[0]) return std::nullopt;
    const double angle = radiansFromDegrees(*arguments[0]);
    if (count == 1) return Transform::rotation(angle);
    const double centerX = arguments[1].value_or(0);
    const double centerY = arguments[2].value_or(0);
    // Steps apply from left to right: move the centre to the origin, rotate, move back. For
    // "rotate(90, 1, 0)" the translation goes from (-1, 0) to about (0, -1) and ends at about (1,
    // -1).
    return Transform::translation(-centerX, -centerY)
        .concatenating(Transform::rotation(angle))
        .concatenating(Transform::translation(centerX, centerY));
  }
  if (name == "skewx" || name == "skewy") {
    if (count != 1 || !arguments[0]) return std::nullopt;
    // The slope is the tangent of the angle, so 45 degrees gives about 1. For skewx it goes in
    // field c and adds slope times y to x; for skewy it goes in field b and adds slope times x to
    // y.
    const double slope = std::tan(radiansFromDegrees(*arguments[0]));
    return name == "skewx" ? Transform(1, 0, slope, 1, 0, 0) : Transform(1, slope, 0, 1, 0, 0);
  }
  return std::nullopt;
}

std::string description(const Point& point) { return "(" + joinPlain({point.x, point.y}) + ")"; }
std::string description(const Vector& vector) {
  return "(" + joinPlain({vector.x, vector.y}) + ")";
}
std::string description(const Size& size) {
  return "(" + joinPlain({size.width, size.height}) + ")";
}
// Built from the Point and Size overloads, so changing either of those changes this text too. A
// negative width stays visible here because the stored fields are used, not the edges.
std::string description(const Rectangle& rectangle) {
  return "(" + description(rectangle.origin) + "," + description(rectangle.size) + ")";
}
// Each number has its own parentheses, which keep a minus sign apart from the dashes around it.
std::string description(const Inset& inset) {
  return "(|-(" + plainNumberText(inset.minX) + ")-(" + plainNumberText(inset.maxX) + ")-|,|-(" +
         plainNumberText(inset.minY) + ")-(" + plainNumberText(inset.maxY) + ")-|)";
}
std::string description(const Transform& t) {
  return "(" + joinPlain({t.a, t.b, t.c, t.d, t.tx, t.ty}) + ")";
}

std::string debugDescription(const Point& point) {
  return "x = " + plainNumberText(point.x) + ", y = " + plainNumberText(point.y);
}
std::string debugDescription(const Vector& vector) {
  return "x = " + plainNumberText(vector.x) + ", y = " + plainNumberText(vector.y);
}
std::string debugDescription(const Size& size) {
  return "width = " + plainNumberText(size.width) + ", height = " + plainNumberText(size.height);
}
// The hyphen between two edges is a range mark, so edges -2.5 and -1.5 read "-2.5--1.5".
std::string debugDescription(const Rectangle& rectangle) {
  return "(x: " + plainNumberText(rectangle.minX()) + "-" + plainNumberText(rectangle.maxX()) +
         ", y: " + plainNumberText(rectangle.minY()) + "-" + plainNumberText(rectangle.maxY()) +
         ")";
}
std::string debugDescription(const Inset& inset) {
  return "minX = " + plainNumberText(inset.minX) + ", maxX = " + plainNumberText(inset.maxX) +
         ", minY = " + plainNumberText(inset.minY) + ", maxY = " + plainNumberText(inset.maxY);
}
std::string debugDescription(const Transform& t) {
  return "a = " + plainNumberText(t.a) + ", b = " + plainNumberText(t.b) +
         ", c = " + plainNumberText(t.c) + ", d = " + plainNumberText(t.d) +
         ", tx = " + plainNumberText(t.tx) + ", ty = " + plainNumberText(t.ty);
}

}  // namespace bvx
