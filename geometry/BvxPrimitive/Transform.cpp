// Transform constructors that need the Point type.
#include "BvxPrimitive/Transform.h"

#include "BvxPrimitive/Point.h"

namespace bvx {

// Builds rotations and scalings that keep a chosen centre fixed, with the Point overloads
// forwarding their coordinates to the numeric ones. The translation is the centre minus its
// rotated image: centre (1, 0) at 90 degrees gives about (1, -1).
Transform Transform::rotationAbout(double centerX, double centerY, double angle) {
  const double cosine = std::cos(angle);
  const double sine = std::sin(angle);
  return {cosine,
          sine,
          -sine,
          cosine,
          centerX - centerX * cosine + centerY * sine,
          centerY - centerX * sine - centerY * cosine};
}

Transform Transform::rotationAbout(const Point& center, double angle) {
  return rotationAbout(center.x, center.y, angle);
}

Transform Transform::scalingAbout(const Point& center, double x, double y) {
  return scalingAbout(center.x, center.y, x, y);
}

}  // namespace bvx
