// The SVG texts of mats.
#include "BvxSVGPath/SVGMat.h"

#include <vector>

#include "BvxPrimitive/ValueText.h"
#include "BvxSVGPath/SVGDocument.h"
#include "BvxSVGPath/SVGPathData.h"
#include "BvxSVGPath/SVGTextPieces.h"

namespace bvx {

namespace svg_text {

Path joinedPaths(const SimpleMat& mat) {
  std::vector<Path> paths;
  // The index path only determines the order and is dropped here.
  for (auto& [indexPath, path] : mat.paths()) paths.push_back(std::move(path));
  return Path::fromPaths(paths);
}

std::vector<Transform> matGroupTransforms(const SimpleMat& mat) {
  using enum MatCoordinateSpace;
  // Outermost group first. Nested SVG transforms apply from the inside out, so a content point
  // goes through the last entry to plot, the second to material and the first to backing.
  return {mat.cumulativeTransform(materialCoordinates, backingCoordinates),
          mat.cumulativeTransform(plotCoordinates, materialCoordinates),
          mat.cumulativeTransform(contentCoordinates, plotCoordinates)};
}

std::string contentPathData(const SimpleMat& mat) {
  using enum MatCoordinateSpace;
  // The mat's paths come in backing coordinates. Moving them to content coordinates undoes in
  // advance what the three nested groups apply, so the drawing ends up where the paths were; a
  // change to the group list needs the matching change here.
  const Transform toContent = mat.cumulativeTransform(backingCoordinates, contentCoordinates);
  std::vector<Path> moved;
  for (const auto& [indexPath, path] : mat.paths()) moved.push_back(path.transformed(toContent));
  return svgPathData(Path::fromPaths(moved));
}

std::string matDebugElements(const SimpleMat& mat, const std::optional<Transform>& offset) {
  struct Element {
    const char* name;
    Rectangle rectangle;
    // Copied into the start tag as it stands, so it has to be complete attribute text.
    const char* attributes;
  };
  // Painted in this order, each over the ones before. The content rectangle comes last and has no
  // fill, so its outline hides nothing beneath it.
  const Element elements[] = {
      {"Backing", mat.backingRectangle(), "stroke=\"black\" fill=\"lightblue\""},
      {"Material", mat.materialRectangle(), "stroke=\"black\" fill=\"white\""},
      {"Plot", mat.plotRectangle(), "stroke=\"black\" fill=\"gray\" fill-opacity=\"0.25\""},
      {"Content", mat.contentRectangle(), "stroke=\"red\" fill=\"none\""},
  };
  std::string text;
  for (const Element& element : elements) {
    // Only the drawn outline moves; the comment below prints the extent of the unmoved rectangle,
    // so the numbers stay those of the mat.
    const Rectangle drawn = offset ? element.rectangle.transformed(*offset) : element.rectangle;
    text += std::string("    <!-- ") + element.name + " Rectangle " +
            extentText(element.rectangle) + " -->\n    <path " + element.attributes +
            " d=\"\n        " + svgPathData(Path::rectangle(drawn)) + "\n    \"/>\n\n";
  }
  const Path paths = joinedPaths(mat);
  // All paths share one element, and the text stops at its closing without a line feed, so the
  // caller has to supply the separator.
  text +=
      "    <!-- Content Graphic Paths -->\n    <path stroke=\"green\" fill=\"blue\" d=\"\n       "
      " " +
      svgPathData(offset ? paths.transformed(*offset) : paths) + "\n    \"/>";
  return text;
}

}  // namespace svg_text

std::string svgPathData(const SimpleMat& mat) { return svgPathData(svg_text::joinedPaths(mat)); }

std::string description(const SimpleMat& mat) { return svgPathData(mat); }

std::string svgDebugPathData(const SimpleMat& mat) {
  // The rectangles and paths are joined without any transform, which works because the mat gives
  // them all in backing coordinates.
  std::vector<Path> paths{
      Path::rectangle(mat.backingRectangle()), Path::rectangle(mat.materialRectangle()),
      Path::rectangle(mat.plotRectangle()), Path::rectangle(mat.contentRectangle())};
  for (auto& [indexPath, path] : mat.paths()) paths.push_back(std::move(path));
  return svgPathData(Path::fromPaths(paths));
}

std::string svg(const SimpleMat& mat) {
  // The view box is the backing rectangle because the outermost group maps into backing
  // coordinates.
  return svg_text::documentStart(svg_text::viewBoxText(mat.backingRectangle())) +
         svg_text::nestedGroups(svg_text::matGroupTransforms(mat), svg_text::contentPathData(mat)) +
         "</svg>\n";
}

std::string svgDebug(const SimpleMat& mat) {
  // No offset: the view box is already in the coordinates the elements are drawn in.
  return svg_text::documentStart(svg_text::viewBoxText(mat.backingRectangle())) +
         svg_text::matDebugElements(mat, std::nullopt) + "\n</svg>";
}

std::string debugDescription(const SimpleMat& mat) {
  return "graphics = " + std::to_string(mat.graphics().size()) +
         " values, backingRectangle = " + description(mat.backingRectangle()) +
         ", contentRectangle = " + description(mat.contentRectangle());
}

}  // namespace bvx
