// Shared pieces of the SVG documents.
#include "BvxSVGPath/SVGTextPieces.h"

#include <cmath>

#include "BvxPrimitive/NumberText.h"
#include "BvxPrimitive/ValueText.h"
#include "BvxSVGPath/SVGDocument.h"

namespace bvx::svg_text {

// The view box text is put between the quotes as it stands, with no escaping, so it has to be a
// plain list of numbers. The svg element is left open: whoever builds on this text must add the
// end tag, as framedElements does.
std::string documentStart(std::string_view viewBox) {
  std::string text(svgXMLVersionTag);
  text += "\n<svg ";
  text += svgXMLNamespace;
  text += " viewBox=\"";
  text += viewBox;
  text += "\">\n";
  return text;
}

std::string viewBoxText(const Rectangle& rectangle) {
  return plainNumberText(rectangle.minX()) + ' ' + plainNumberText(rectangle.minY()) + ' ' +
         plainNumberText(rectangle.width()) + ' ' + plainNumberText(rectangle.height());
}

// The order is the one SVG's matrix() takes, so nestedGroups can put the text straight between its
// parentheses.
std::string matrixText(const Transform& t) {
  return plainNumberText(t.a) + ' ' + plainNumberText(t.b) + ' ' + plainNumberText(t.c) + ' ' +
         plainNumberText(t.d) + ' ' + plainNumberText(t.tx) + ' ' + plainNumberText(t.ty);
}

std::string extentText(const Rectangle& r) {
  return "(minX: " + plainNumberText(r.minX()) + ", minY: " + plainNumberText(r.minY()) +
         ", maxX: " + plainNumberText(r.maxX()) + ", maxY: " + plainNumberText(r.maxY()) + ")";
}

Rectangle displayRectangle(const Rectangle& bounds) {
  // A comparison with NaN is false, so NaN falls to the 1.0 branch along with zero, negative and
  // small extents: 0.25 becomes 1, 3 stays 3.
  const auto atLeastOne = [](double extent) { return extent >= 1 ? extent : 1.0; };
  return Rectangle::fromMinimum(bounds.minX(), bounds.minY(), atLeastOne(bounds.width()),
                                atLeastOne(bounds.height()));
}

std::string framedElements(const Rectangle& bounds, const std::string& elements) {
  return documentStart(svgString(displayRectangle(bounds))) + elements + "</svg>\n";
}

std::string pathElement(std::string_view stroke, std::string_view fill, const std::string& data) {
  std::string text = "    <path stroke=\"";
  text += stroke;
  text += "\" fill=\"";
  text += fill;
  text += "\" d=\"\n        " + data + "\n    \"/>\n";
  return text;
}

std::string shapeDocument(const Rectangle& bounds, std::string_view fill,
                          const std::string& pathData) {
  return framedElements(bounds, pathElement("darkgray", fill, pathData));
}

std::string canonicalTypeText(const Curve::CanonicalType& type) {
  using enum Curve::CanonicalType::Case;
  // The switch has no default, so a kind without a case here would leave the name empty.
  std::string text;
  switch (type.kind()) {
    case invalid: text = "invalid"; break;
    case point: text = "point"; break;
    case linear: text = "linear"; break;
    case quadratic: text = "quadratic"; break;
    case cubicSimple: text = "cubicSimple"; break;
    case cubicSingleInflection: text = "cubicSingleInflection"; break;
    case cubicDoubleInflection: text = "cubicDoubleInflection"; break;
    case cubicLoop: text = "cubicLoop"; break;
    case cubicCusp: text = "cubicCusp"; break;
  }
  // The opening and closing parentheses hang on the same condition, so they stay paired: no
  // parameter gives the bare name, one gives "(t: 0.5)", two give "(t: 0.25, u: 0.75)". Each
  // parameter is read only when the count says it exists.
  if (type.payloadCount() >= 1) text += "(t: " + plainNumberText(type.t());
  if (type.payloadCount() == 2) text += ", u: " + plainNumberText(type.u());
  if (type.payloadCount() >= 1) text += ")";
  return text;
}

std::string indent(std::size_t levels) { return std::string(4 * levels, ' '); }

// With two transforms the groups open at 4 and 8 spaces, the path stands at 12 and its data at 16,
// and the groups close at 8 and 4. Without transforms the path alone is written, at 4 spaces.
std::string nestedGroups(std::span<const Transform> transforms, const std::string& pathData) {
  const std::size_t depth = transforms.size();
  std::string text;
  for (std::size_t k = 0; k < depth; ++k) {
    text += indent(k + 1) + "<g transform=\"matrix(" + matrixText(transforms[k]) + ")\">\n";
  }
  text += indent(depth + 1) + "<path stroke=\"darkgray\" fill=\"lightgray\" d=\"\n" +
          indent(depth + 2) + pathData + "\n" + indent(depth + 1) + "\"/>\n";
  // Counting down from depth to 1 rather than to 0 keeps the unsigned counter from wrapping, and
  // gives each end tag the indent of its start tag.
  for (std::size_t k = depth; k >= 1; --k) text += indent(k) + "</g>\n";
  return text;
}

}  // namespace bvx::svg_text
