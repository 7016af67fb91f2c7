#include "fake_machine/DrawingPicture.h"

#include <algorithm>
#include <charconv>

namespace fake_machine {
namespace {

constexpr int kMoveTo = 2;  // PBDrawVectorType's move; every other kind cuts
// A thousandth of an inch: finer than any blade follows, so the text shows what the
// machine did without the float's last digits.
constexpr int kDecimals = 3;
// Room around the strokes, and the pen, in inches: thin enough for the circle's
// short chords to stay apart on screen.
constexpr float kMargin = 0.25f;
constexpr float kCutWidth = 0.01f;
constexpr float kMoveWidth = 0.005f;

// A number in the C locale, to a thousandth, without trailing zeros.
std::string Number(float value) {
  char text[32];
  const auto result =
      std::to_chars(text, text + sizeof(text), static_cast<double>(value), std::chars_format::fixed, kDecimals);
  std::string number(text, result.ptr);
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  if (number == "-0") number = "0";
  return number;
}

void Include(DrawingExtent& extent, float x, float y) {
  if (extent.empty) {
    extent.minX = extent.maxX = x;
    extent.minY = extent.maxY = y;
    extent.empty = false;
    return;
  }
  extent.minX = std::min(extent.minX, x);
  extent.maxX = std::max(extent.maxX, x);
  extent.minY = std::min(extent.minY, y);
  extent.maxY = std::max(extent.maxY, y);
}

std::string Point(float x, float y) { return Number(x) + " " + Number(y); }

}  // namespace

DrawingExtent ExtentOf(const std::vector<DrawnVector>& drawn) {
  DrawingExtent extent;
  float x = 0.0f;
  float y = 0.0f;
  for (const DrawnVector& vector : drawn) {
    ++extent.vectors;
    if (vector.kind == kMoveTo) {
      ++extent.moves;
    } else {
      ++extent.cuts;
      Include(extent, x, y);
      Include(extent, vector.x, vector.y);
    }
    x = vector.x;
    y = vector.y;
  }
  return extent;
}

std::string DrawingSummary(const std::vector<DrawnVector>& drawn) {
  const DrawingExtent extent = ExtentOf(drawn);
  std::string summary = "drew " + std::to_string(extent.vectors) + " vectors (" + std::to_string(extent.moves) +
                        " moves, " + std::to_string(extent.cuts) + " cuts)";
  if (extent.empty) return summary + ": nothing cut";
  return summary + " from x " + Number(extent.minX) + " y " + Number(extent.minY) + " to x " + Number(extent.maxX) +
         " y " + Number(extent.maxY) + " in: " + Number(extent.Width()) + " x " + Number(extent.Height()) + " in";
}

std::string DrawingSvg(const std::vector<DrawnVector>& drawn) {
  const DrawingExtent extent = ExtentOf(drawn);
  // The mat's origin stays in the picture, so where on the mat the strokes lie shows.
  const float left = std::min(0.0f, extent.minX) - kMargin;
  const float top = std::min(0.0f, extent.minY) - kMargin;
  const float width = std::max(0.0f, extent.maxX) + kMargin - left;
  const float height = std::max(0.0f, extent.maxY) + kMargin - top;

  std::string cuts;
  std::string moves;
  float x = 0.0f;
  float y = 0.0f;
  bool cutting = false;
  for (const DrawnVector& vector : drawn) {
    if (vector.kind == kMoveTo) {
      moves += "M " + Point(x, y) + " L " + Point(vector.x, vector.y) + " ";
      cutting = false;
    } else {
      if (!cutting) cuts += "M " + Point(x, y) + " ";
      cuts += "L " + Point(vector.x, vector.y) + " ";
      cutting = true;
    }
    x = vector.x;
    y = vector.y;
  }
  if (!cuts.empty()) cuts.pop_back();
  if (!moves.empty()) moves.pop_back();

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "in\" height=\"" + Number(height) +
         "in\" viewBox=\"" + Number(left) + " " + Number(top) + " " + Number(width) + " " + Number(height) + "\">\n";
  svg += "  <title>" + DrawingSummary(drawn) + "</title>\n";
  svg += "  <rect x=\"" + Number(left) + "\" y=\"" + Number(top) + "\" width=\"" + Number(width) + "\" height=\"" +
         Number(height) + "\" fill=\"white\"/>\n";
  if (!moves.empty()) {
    svg += "  <path d=\"" + moves + "\" fill=\"none\" stroke=\"#999999\" stroke-width=\"" + Number(kMoveWidth) +
           "\" stroke-dasharray=\"0.03 0.03\"/>\n";
  }
  if (!cuts.empty()) {
    svg += "  <path d=\"" + cuts + "\" fill=\"none\" stroke=\"black\" stroke-width=\"" + Number(kCutWidth) +
           "\" stroke-linejoin=\"round\"/>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace fake_machine
