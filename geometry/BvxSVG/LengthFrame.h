// What an element's lengths resolve against: the size of the viewport it stands in and
// its font size, the part of its traversal environment that percentages, ems and exs
// read. The environment's own conversions and update step are built on it, so the
// parser can follow just this part down the open containers instead of whole
// environments, which would copy index paths, font lists and texts for every shape.
#pragma once

#include "BvxSVG/ElementAttributes.h"
#include "BvxSVG/ElementEnvironment.h"
#include "BvxSVG/FontSize.h"
#include "BvxSVG/Length.h"

namespace bvx::svg {

struct LengthFrame {
  double viewportWidth = 0;
  double viewportHeight = 0;
  double fontSize = FontSize::defaultSizeInUserUnits;

  static LengthFrame of(const Element::Environment& environment);

  // Lengths in this frame; the x-height is half the font size.
  Length::Conversion conversion(Length::PercentRelative relative) const;
  // The viewport an element's x, y, width and height give in this frame (its parent's).
  Element::Environment::Viewport viewport(const Length& x, const Length& y, const Length& width,
                                          const Length& height) const;
  // The font size of an element with these own attributes standing in this frame:
  // its own size resolved against this one, else this one.
  double fontSizeWith(const PresentationAttributes* own) const;

  // The frame of an element standing in this one: a new viewport for svg and pattern
  // elements, its own font size for every kind with presentation attributes.
  LengthFrame inside(const Element::SVG& svg) const;
  LengthFrame inside(const Element::Pattern& pattern) const;
  LengthFrame inside(const Element::Image& image) const;
  template <class Payload>
  LengthFrame inside(const Payload& payload) const {
    return {viewportWidth, viewportHeight, fontSizeWith(&payload.presentation.get())};
  }
  LengthFrame inside(const Element& element) const;

  friend bool operator==(const LengthFrame&, const LengthFrame&) = default;
};

}  // namespace bvx::svg
