// Length frames: conversions, viewports and font sizes in the order of operations the
// traversal environment has always used, since their last bits reach the written texts.
#include "BvxSVG/LengthFrame.h"

namespace bvx::svg {

namespace {

// The half of the font size that stands for the x-height.
constexpr double xHeightPerFontSize = 0.5;

}  // namespace

LengthFrame LengthFrame::of(const Element::Environment& environment) {
  return {environment.viewport.width, environment.viewport.height,
          environment.presentation.fontSize};
}

Length::Conversion LengthFrame::conversion(Length::PercentRelative relative) const {
  return {relative, viewportWidth, viewportHeight, fontSize, xHeightPerFontSize * fontSize};
}

Element::Environment::Viewport LengthFrame::viewport(const Length& x, const Length& y,
                                                     const Length& width,
                                                     const Length& height) const {
  const Length::Conversion horizontal = conversion(Length::PercentRelative::viewportWidth);
  const Length::Conversion vertical = conversion(Length::PercentRelative::viewportHeight);
  return {x.inUserUnits(horizontal), y.inUserUnits(vertical), width.inUserUnits(horizontal),
          height.inUserUnits(vertical)};
}

double LengthFrame::fontSizeWith(const PresentationAttributes* own) const {
  if (own == nullptr || !own->fontSize) return fontSize;
  return own->fontSize->inUserUnits(conversion(Length::PercentRelative::fontSize));
}

LengthFrame LengthFrame::inside(const Element::SVG& svg) const {
  const auto established = viewport(svg.x, svg.y, svg.width, svg.height);
  return {established.width, established.height, fontSizeWith(&svg.presentation.get())};
}

LengthFrame LengthFrame::inside(const Element::Pattern& pattern) const {
  const auto established = viewport(pattern.x, pattern.y, pattern.width, pattern.height);
  return {established.width, established.height, fontSizeWith(&pattern.presentation.get())};
}

LengthFrame LengthFrame::inside(const Element::Image&) const { return *this; }

LengthFrame LengthFrame::inside(const Element& element) const {
  return element.visit([&](const auto& payload) { return inside(payload); });
}

}  // namespace bvx::svg
