// Traversal environments: the initial value, the length conversions and the update step
// that derives a child's environment from its parent's.
#include "BvxSVG/ElementEnvironment.h"

#include <utility>

#include "BvxPrimitive/NumberText.h"
#include "BvxSVG/LengthFrame.h"

namespace bvx::svg {

namespace {

using Environment = Element::Environment;

// Scale acts first, then the offset: a view box point (x, y) lands at (x * sx + tx, y * sy + ty)
// in the coordinates the viewport is given in.
struct ViewBoxFit {
  double sx, sy, tx, ty;
};

enum class Anchor { min, mid, max };

// Where an alignment anchors the x axis (first) and the y axis (second); none anchors
// both at the minimum.
std::pair<Anchor, Anchor> anchors(ViewBoxMapping::Alignment alignment) {
  using Alignment = ViewBoxMapping::Alignment;
  switch (alignment) {
    case Alignment::none:
    case Alignment::xMinYMin: return {Anchor::min, Anchor::min};
    case Alignment::xMidYMin: return {Anchor::mid, Anchor::min};
    case Alignment::xMaxYMin: return {Anchor::max, Anchor::min};
    case Alignment::xMinYMid: return {Anchor::min, Anchor::mid};
    case Alignment::xMidYMid: return {Anchor::mid, Anchor::mid};
    case Alignment::xMaxYMid: return {Anchor::max, Anchor::mid};
    case Alignment::xMinYMax: return {Anchor::min, Anchor::max};
    case Alignment::xMidYMax: return {Anchor::mid, Anchor::max};
    case Alignment::xMaxYMax: return {Anchor::max, Anchor::max};
  }
  // Only a value outside the enumerators gets here; it is centred on both axes.
  return {Anchor::mid, Anchor::mid};
}

// The point of the viewport's extent on one axis that the anchor picks. fitViewBox subtracts
// scaledBoxPoint for the same anchor from it, and the difference is the offset that brings the two
// points together.
double viewportPoint(double minimum, double size, Anchor anchor) {
  switch (anchor) {
    case Anchor::min: return minimum;
    case Anchor::mid: return minimum + 0.5 * size;
    case Anchor::max: return minimum + size;
  }
  return minimum;
}

// The scale multiplies the box's minimum as well as its size, so a box that does not start at zero
// still lines up once the offset is added.
double scaledBoxPoint(double minimum, double size, double scale, Anchor anchor) {
  switch (anchor) {
    case Anchor::min: return minimum * scale;
    case Anchor::mid: return (minimum + 0.5 * size) * scale;
    case Anchor::max: return (minimum + size) * scale;
  }
  return minimum * scale;
}

// The view box to viewport transform of SVG, translate(tx, ty) scale(sx, sy). When the
// aspect ratios are equal or one is NaN, meet takes the height ratio and slice the width's.
ViewBoxFit fitViewBox(const Environment::Viewport& v, const ViewBox& b,
                      const ViewBoxMapping& mapping) {
  // Example for xMidYMid: a 200 by 100 viewport and a 50 by 50 box, both at the origin, give
  // ratios 4 and 2. The box is not the wider one, so meet scales by 2 with tx = 100 - 25 * 2 = 50
  // and ty = 50 - 50 = 0, leaving bands at the sides. Slice scales by 4 with tx = 0 and ty = -50,
  // so the box overflows above and below.
  ViewBoxFit fit{};
  // Without an alignment each axis is stretched on its own and the meet or slice mode plays no
  // part.
  if (mapping.alignment == ViewBoxMapping::Alignment::none) {
    fit.sx = v.width / b.width;
    fit.sy = v.height / b.height;
  } else {
    const bool boxWider = b.width / b.height > v.width / v.height;
    const double widthRatio = v.width / b.width;
    const double heightRatio = v.height / b.height;
    const double s = mapping.mode == ViewBoxMapping::Mode::meet
                         ? (boxWider ? widthRatio : heightRatio)
                         : (boxWider ? heightRatio : widthRatio);
    fit.sx = s;
    fit.sy = s;
  }
  const auto [xAnchor, yAnchor] = anchors(mapping.alignment);
  fit.tx =
      viewportPoint(v.minX, v.width, xAnchor) - scaledBoxPoint(b.minX, b.width, fit.sx, xAnchor);
  fit.ty =
      viewportPoint(v.minY, v.height, yAnchor) - scaledBoxPoint(b.minY, b.height, fit.sy, yAnchor);
  return fit;
}

// Keeps the result within 0...1: 1.7 and NaN become 1, -0.5 becomes 0. The negated comparison is
// what catches NaN, since any ordered comparison with NaN is false.
double clampedOpacity(double opacity) {
  if (!(opacity < 1.0)) opacity = 1.0;  // NaN included
  if (opacity < 0.0) opacity = 0.0;
  return opacity;
}

// A null group and an absent field mean the same here: the inherited value stands. The field must
// have the same type on both sides, so stroke width and font size, which are lengths on the
// element but plain numbers once resolved, take other routes in the update step.
template <class T>
T ownOrInherited(const PresentationAttributes* own, std::optional<T> PresentationAttributes::*field,
                 const T& inherited) {
  if (own != nullptr && own->*field) return *(own->*field);
  return inherited;
}

}  // namespace

// The hash functions here feed fields in a fixed order and must use nothing that the defaulted
// equality ignores, or equal values could hash differently.
void Environment::Core::hashInto(Hasher& hasher) const {
  hashOptional(hasher, id);
  language.hashInto(hasher);
}

void Environment::Presentation::hashInto(Hasher& hasher) const {
  hashKeyword(hasher, visibility);
  color.hashInto(hasher);
  stroke.hashInto(hasher);
  hasher.combine(strokeOpacity);
  hasher.combine(strokeWidth);
  fill.hashInto(hasher);
  hasher.combine(fillOpacity);
  // The count goes in before the families, so that lists of different lengths do not feed the same
  // sequence when joined with the fields that follow.
  hasher.combine(static_cast<std::uint64_t>(fontFamily.size()));
  for (const FontFamily& family : fontFamily) family.hashInto(hasher);
  hashKeyword(hasher, fontStyle);
  hashKeyword(hasher, fontVariant);
  hashKeyword(hasher, fontWeight);
  hashKeyword(hasher, fontStretch);
  hasher.combine(fontSize);
}

void Environment::Viewport::hashInto(Hasher& hasher) const {
  for (const double value : {minX, minY, width, height}) hasher.combine(value);
}

void Environment::Clip::hashInto(Hasher& hasher) const {
  d.hashInto(hasher);
  viewportTransform.hashInto(hasher);
}

void Environment::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(indexPath.size()));
  for (const int position : indexPath) hasher.combine(static_cast<std::uint64_t>(position));
  core.hashInto(hasher);
  presentation.hashInto(hasher);
  viewport.hashInto(hasher);
  clip.hashInto(hasher);
  viewportTransform.hashInto(hasher);
  userSpaceTransform.hashInto(hasher);
  hashKeyword(hasher, tool);
}

// The far corners are sums, so minX 10, minY 20, width 30 and height 40 trace (10, 20), (40, 20),
// (40, 60), (10, 60). In path data the pairs after the first one following M are implicit line
// segments, and Z closes the outline.
std::string rectangleText(const Environment::Viewport& v) {
  const double maxX = v.minX + v.width;
  const double maxY = v.minY + v.height;
  const std::string minXText = plainNumberText(v.minX);
  const std::string minYText = plainNumberText(v.minY);
  const std::string maxXText = plainNumberText(maxX);
  const std::string maxYText = plainNumberText(maxY);
  return "M " + minXText + "," + minYText + " " + maxXText + "," + minYText + " " + maxXText + "," +
         maxYText + " " + minXText + "," + maxYText + " Z";
}

// Fields not set here keep their member initialisers. The clip is not built from this viewport; it
// stays empty until an update establishes a viewport.
Environment Environment::withViewport(const Viewport& viewport) {
  Environment environment;
  environment.core.language = "en";
  environment.viewport = viewport;
  return environment;
}

// The left operand of concatenating acts first, an order that the whole update step relies on too.
Transform Environment::transform() const {
  return userSpaceTransform.concatenating(viewportTransform);
}

Length::Conversion Environment::xLengthConversion() const {
  return LengthFrame::of(*this).conversion(Length::PercentRelative::viewportWidth);
}

Length::Conversion Environment::yLengthConversion() const {
  return LengthFrame::of(*this).conversion(Length::PercentRelative::viewportHeight);
}

Length::Conversion Environment::sizeConversion() const {
  return LengthFrame::of(*this).conversion(Length::PercentRelative::viewportSize);
}

Length::Conversion Environment::fontSizeConversion() const {
  return LengthFrame::of(*this).conversion(Length::PercentRelative::fontSize);
}

// Reads this environment and builds a separate one, so a parent's environment can serve each of
// its children in turn.
Environment Environment::updated(IndexPathView using_,
                                 const std::optional<Viewport>& environmentViewport,
                                 const std::optional<ViewBox>& elementViewBox,
                                 const ViewBoxMapping& elementViewBoxMapping,
                                 const Transform& elementTransform,
                                 const CoreAttributes* elementCore,
                                 const PresentationAttributes* elementPresentation,
                                 const std::optional<Tool>& elementTool) const {
  Environment result;
  result.indexPath.reserve(indexPath.size() + using_.size());
  result.indexPath = indexPath;
  result.indexPath.insert(result.indexPath.end(), using_.begin(), using_.end());

  // The base that the element's own transform is stacked on: the inherited user space, unless a
  // new viewport restarts it below.
  Transform baseUserSpace = userSpaceTransform;
  if (!environmentViewport) {
    result.viewport = viewport;
    result.clip = clip;
    result.viewportTransform = viewportTransform;
  } else {
    const Viewport& v = *environmentViewport;
    result.viewport = v;
    // The rectangle is in the parent's local coordinates, so its transform is the parent's full
    // one, without the view box fit.
    result.clip = Clip{rectangleText(v), userSpaceTransform.concatenating(viewportTransform)};
    // The inherited user space transform goes into viewportTransform below. Keeping it here as
    // well would apply it twice.
    baseUserSpace = Transform::identity();
    Transform intoViewport = Transform::translate(v.minX, v.minY);
    // The fit's offsets already contain the viewport's minX and minY, so it replaces the plain
    // translation instead of being added to it.
    if (elementViewBox) {
      const ViewBoxFit fit = fitViewBox(v, *elementViewBox, elementViewBoxMapping);
      intoViewport =
          Transform::scale(fit.sx, fit.sy).concatenating(Transform::translate(fit.tx, fit.ty));
    }
    // Reads from the inside out: new user space, parent's local coordinates, parent's viewport
    // user space, outermost system. With a viewport at (10, 20), no view box, a parent user space
    // shifted by (5, 0) and an identity parent viewport transform, the point (0, 0) goes to (10,
    // 20) and then to (15, 20).
    result.viewportTransform = Transform::identity()
                                   .concatenating(intoViewport)
                                   .concatenating(userSpaceTransform)
                                   .concatenating(viewportTransform);
  }
  result.userSpaceTransform = elementTransform.concatenating(baseUserSpace);

  const PresentationAttributes* own = elementPresentation;
  Presentation& resolved = result.presentation;
  // The frame is the parent's, as this object is the parent's environment; own may be null here.
  resolved.fontSize = LengthFrame::of(*this).fontSizeWith(own);

  // The result's id starts absent and is filled only from the element's own group, while the
  // language falls back to the parent's.
  if (elementCore == nullptr) {
    result.core.language = core.language;
  } else {
    result.core.id = elementCore->id;
    result.core.language = elementCore->language ? *elementCore->language : core.language;
  }

  resolved.visibility =
      ownOrInherited(own, &PresentationAttributes::visibility, presentation.visibility);
  // The colour follows the rule of every other presentation value: own, else inherited.
  resolved.color = ownOrInherited(own, &PresentationAttributes::color, presentation.color);
  resolved.stroke = ownOrInherited(own, &PresentationAttributes::stroke, presentation.stroke);
  resolved.fill = ownOrInherited(own, &PresentationAttributes::fill, presentation.fill);
  resolved.fontFamily =
      ownOrInherited(own, &PresentationAttributes::fontFamily, presentation.fontFamily);
  resolved.fontStyle =
      ownOrInherited(own, &PresentationAttributes::fontStyle, presentation.fontStyle);
  resolved.fontVariant =
      ownOrInherited(own, &PresentationAttributes::fontVariant, presentation.fontVariant);
  resolved.fontWeight =
      ownOrInherited(own, &PresentationAttributes::fontWeight, presentation.fontWeight);
  resolved.fontStretch =
      ownOrInherited(own, &PresentationAttributes::fontStretch, presentation.fontStretch);
  // Clamping comes after the choice, so it also covers an inherited value that was put into the
  // environment by hand.
  resolved.strokeOpacity = clampedOpacity(
      ownOrInherited(own, &PresentationAttributes::strokeOpacity, presentation.strokeOpacity));
  resolved.fillOpacity = clampedOpacity(
      ownOrInherited(own, &PresentationAttributes::fillOpacity, presentation.fillOpacity));
  // An own width is a length that needs converting; the inherited one is already a number in user
  // units and is copied as it is.
  resolved.strokeWidth = own != nullptr && own->strokeWidth
                             ? own->strokeWidth->inUserUnits(sizeConversion())
                             : presentation.strokeWidth;

  result.tool = elementTool ? *elementTool : tool;
  return result;
}

// Extends only the index path, so [2] with index 0 becomes [2, 0], and drops the parent's id.
// Viewport, clip, transforms and tool pass through, ready for a second update with the child's own
// attributes.
Environment Environment::childEnvironment(int index) const {
  const int position[] = {index};
  return updated(position, std::nullopt, std::nullopt, ViewBoxMapping{}, Transform::identity(),
                 nullptr, nullptr, std::nullopt);
}

}  // namespace bvx::svg
