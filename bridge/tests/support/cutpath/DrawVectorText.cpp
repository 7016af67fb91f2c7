/*
 * Turns draw vectors into text through one shared routine, which writes each vector's kind
 * followed by its x and y. A scale of 0 leaves coordinates exact, while a positive one rounds them
 * first. AddVector builds the lists that such text describes.
 */
#include "DrawVectorText.h"

#include <charconv>
#include <cmath>

namespace nb = NativeModel::Bridge;

namespace {

std::string Number(double value) {
  // -0.0 compares equal to 0.0, so this also catches a tiny negative value that rounding turned
  // into -0.0.
  if (value == 0.0) value = 0.0;  // no "-0"
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminator, so the end pointer sets the length.
  return std::string(buffer, result.ptr);
}

std::string Text(const nb::PBDrawVectors& vectors, double scale) {
  std::string text;
  for (const nb::PBDrawVector& vector : vectors.vectors()) {
    if (!text.empty()) text += ", ";
    switch (vector.cut_type()) {
      case nb::DVT_MOVE_TO: text += "M"; break;
      case nb::DVT_LINE_TO: text += "L"; break;
      case nb::DVT_CURVE_TO: text += "C"; break;
      default: text += std::to_string(vector.cut_type()); break;
    }
    // With scale 100, 1.23456 becomes 123 and then 1.23.
    const auto round = [scale](double v) { return scale > 0.0 ? std::round(v * scale) / scale : v; };
    text += " " + Number(round(vector.point().x())) + " " + Number(round(vector.point().y()));
  }
  return text;
}

}  // namespace

std::string VectorsText(const nb::PBDrawVectors& vectors) { return Text(vectors, 0.0); }

std::string VectorsText(const nb::PBDrawVector& vector) {
  nb::PBDrawVectors one;
  *one.add_vectors() = vector;
  return Text(one, 0.0);
}

std::string RoundedVectorsText(const nb::PBDrawVectors& vectors, int decimals) {
  return Text(vectors, std::pow(10.0, decimals));
}

void AddVector(nb::PBDrawVectors& vectors, nb::PBDrawVectorType kind, double x, double y) {
  nb::PBDrawVector* vector = vectors.add_vectors();
  vector->set_cut_type(kind);
  vector->mutable_point()->set_x(x);
  vector->mutable_point()->set_y(y);
}
