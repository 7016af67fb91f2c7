// The SVG texts of compositions, built from the pieces of the mat texts.
#include "BvxSVGPath/SVGComposition.h"

#include <cmath>
#include <functional>
#include <vector>

#include "BvxPrimitive/NumberText.h"
#include "BvxSVGPath/SVGMat.h"
#include "BvxSVGPath/SVGPathData.h"
#include "BvxSVGPath/SVGTextPieces.h"

namespace bvx {

namespace {

// Calls write(mat, offset) for every mat with its offset: the translation down by the
// backing heights of the mats before it, grown one mat at a time.
void forEachStackedMat(const SimpleComposition& composition,
                       const std::function<void(const SimpleMat&, const Transform&)>& write) {
  Transform offset = Transform::identity;
  for (const SimpleMat& mat : composition.mats()) {
    write(mat, offset);
    offset.concatenate(Transform::translation(0, mat.backingRectangle().height()));
  }
}

double totalHeight(const SimpleComposition& composition) {
  double height = 0;
  for (const SimpleMat& mat : composition.mats()) height += mat.backingRectangle().height();
  return height;
}

// The widest backing: a NaN width is passed over.
double documentWidth(const SimpleComposition& composition) {
  double width = 0;
  for (const SimpleMat& mat : composition.mats()) {
    const double w = mat.backingRectangle().width();
    if (width <= w) width = w;
  }
  return width;
}

// The widest backing from the first mat on: a NaN width of the first mat stays.
double debugDocumentWidth(const SimpleComposition& composition) {
  if (composition.mats().empty()) return 0;
  double width = composition.mats().front().backingRectangle().width();
  for (const SimpleMat& mat : composition.mats()) {
    const double w = mat.backingRectangle().width();
    if (w > width) width = w;
  }
  return width;
}

std::string stackedPathData(const SimpleComposition& composition,
                            const std::function<Path(const SimpleMat&)>& pathOf) {
  std::vector<Path> moved;
  forEachStackedMat(composition, [&](const SimpleMat& mat, const Transform& offset) {
    moved.push_back(pathOf(mat).transformed(offset));
  });
  return svgPathData(Path::fromPaths(moved));
}

// The view box lies at the origin whatever the width: a NaN width must not move its corner.
std::string compositionDocumentStart(double width, const SimpleComposition& composition) {
  return svg_text::documentStart("0.0 0.0 " + plainNumberText(width) + ' ' +
                                 plainNumberText(totalHeight(composition)));
}

}  // namespace

std::string svgPathData(const SimpleComposition& composition) {
  return stackedPathData(composition, svg_text::joinedPaths);
}

std::string description(const SimpleComposition& composition) { return svgPathData(composition); }

std::string svgDebugPathData(const SimpleComposition& composition) {
  // Through the mat's text, so coordinates within 2^-26 of zero are zero before the move.
  return stackedPathData(
      composition, [](const SimpleMat& mat) { return pathFromSVGPathData(svgDebugPathData(mat)); });
}

std::string svg(const SimpleComposition& composition) {
  std::string text = compositionDocumentStart(documentWidth(composition), composition);
  forEachStackedMat(composition, [&](const SimpleMat& mat, const Transform& offset) {
    std::vector<Transform> groups{offset};
    for (const Transform& t : svg_text::matGroupTransforms(mat)) groups.push_back(t);
    text += svg_text::nestedGroups(groups, svg_text::contentPathData(mat));
  });
  return text + "</svg>\n";
}

std::string svgDebug(const SimpleComposition& composition) {
  std::string text = compositionDocumentStart(debugDocumentWidth(composition), composition);
  forEachStackedMat(composition, [&](const SimpleMat& mat, const Transform& offset) {
    text += svg_text::matDebugElements(mat, offset) + "\n";
  });
  return text + "</svg>\n";
}

std::string debugDescription(const SimpleComposition& composition) {
  return "mats = " + std::to_string(composition.mats().size()) +
         " values, graphics = " + std::to_string(composition.graphics().size()) + " values";
}

}  // namespace bvx
