// Shared fixtures of the SVG path data tests: readable printing of contours in failure
// messages and a builder for contours of straight lines.
#pragma once

#include <cctype>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "BvxPath/Contour.h"

namespace bvx {

inline void PrintTo(const Point& p, std::ostream* out) { *out << '(' << p.x << ", " << p.y << ')'; }

inline void PrintTo(const Contour& contour, std::ostream* out) {
  *out << "Contour{";
  PrintTo(contour.start, out);
  for (const Contour::Component& c : contour.components) {
    *out << " ->";
    for (const std::optional<Point>& control : {c.c0, c.c1}) {
      if (!control) continue;
      *out << " c";
      PrintTo(*control, out);
    }
    *out << ' ';
    PrintTo(c.p, out);
  }
  *out << '}';
}

namespace svg_path_test {

// A contour of straight lines through the points, the first point being the start.
inline Contour lines(std::initializer_list<Point> points) {
  const std::vector<Point> all(points);
  return Contour::fromPolyLinearPoints(all.front(), std::vector<Point>(all.begin() + 1, all.end()));
}

// The text with every byte outside printable ASCII written as \xNN, for messages.
inline std::string printable(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      shown += "\\x";
      shown += digits[byte >> 4];
      shown += digits[byte & 0xF];
    }
  }
  return shown;
}

// A test name for a case of path data text: the text with every character that a test
// name cannot hold written as '_', then its position in the table, so that names stay the
// same from build to build and still say which text failed.
inline std::string caseName(std::size_t index, std::string_view text) {
  std::string name = text.empty() ? "empty" : "";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    name += byte < 0x80 && std::isalnum(byte) ? c : '_';
  }
  return name + '_' + std::to_string(index);
}

}  // namespace svg_path_test
}  // namespace bvx
