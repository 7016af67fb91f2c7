// The swatch document of a colour: a fixed grid under a square of the colour at its own
// opacity, so that both the colour and its alpha can be judged in any SVG viewer.
#include <string>

#include "BvxPrimitive/NumberText.h"
#include "BvxSVGPath/SVGColor.h"
#include "BvxSVGPath/SVGTextPieces.h"

namespace bvx {

std::string svgDebug(const Color& color) {
  std::string text = svg_text::documentStart("0 0 100 100");
  text += "    <!-- Grid for viewing opacity -->\n";
  text += "    <path stroke=\"black\" fill=\"none\" d=\"\n";
  for (int x = 10; x <= 90; x += 10) {
    text += "        M " + std::to_string(x) + " 0 L " + std::to_string(x) + " 100\n";
  }
  for (int y = 10; y <= 90; y += 10) {
    text += "        M 0 " + std::to_string(y) + " L 100 " + std::to_string(y) + "\n";
  }
  text += "    \" />\n";
  text += "\n";
  text += "    <!-- Color swatch -->\n";
  text += "    <rect width=\"100\" height=\"100\" fill=\"rgb(" +
          plainNumberText(color.red() * 255) + "," + plainNumberText(color.green() * 255) + "," +
          plainNumberText(color.blue() * 255) + ")\" fill-opacity=\"" +
          plainNumberText(color.alpha) + "\" />\n";
  text += "</svg>";
  return text;
}

}  // namespace bvx
