// The geometry every graphic shares: its frame is its bounds under its transform, its
// centre the middle of that frame, and setting either changes the transform only.
#pragma once

#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Transform.h"

namespace bvx {

// Mixed into a graphic type that has bounds() (in its own content coordinates) and a
// `transform` field (into its parent's coordinates).
template <class Derived>
class GraphicGeometry {
 public:
  // The bounds mapped into the parent's coordinates: the axis-aligned rectangle around
  // the four transformed corners.
  Rectangle frame() const { return self().bounds().transformed(self().transform); }
  Point center() const {
    const Rectangle f = frame();
    return {f.midX(), f.midY()};
  }

  // Scales about the parent's origin so that the frame takes the rectangle's size (an
  // axis on which the frame has no extent keeps scale 1), then moves it onto the
  // rectangle's origin.
  void setFrame(const Rectangle& rectangle) {
    const Rectangle current = frame();
    const double sx = current.width() == 0 ? 1 : rectangle.width() / current.width();
    const double sy = current.height() == 0 ? 1 : rectangle.height() / current.height();
    Transform& transform = self().transform;
    transform = transform.scaledBy(sx, sy);
    transform = transform.translatedBy(rectangle.origin.x - sx * current.origin.x,
                                       rectangle.origin.y - sy * current.origin.y);
  }
  // Moves the frame, without scaling it, so that its middle lies on the point.
  void setCenter(const Point& point) {
    const Rectangle current = frame();
    setFrame(current.offsetBy(point.x - current.midX(), point.y - current.midY()));
  }

 private:
  const Derived& self() const { return static_cast<const Derived&>(*this); }
  Derived& self() { return static_cast<Derived&>(*this); }
};

}  // namespace bvx
