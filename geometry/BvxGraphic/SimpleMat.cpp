// The measures of a mat, the conversions between its coordinate spaces and the extent of
// its top-level graphics.
#include "BvxGraphic/SimpleMat.h"

#include <cmath>
#include <random>

namespace bvx {

namespace {

// One frame extent taken into a running minimum or maximum: a NaN never replaces a number
// and a number always replaces a NaN.
double taken(double current, double candidate, bool smallest) {
  // This test comes first, so when both values are NaN the result stays NaN until a number
  // arrives.
  if (std::isnan(candidate)) return current;
  if (std::isnan(current)) return candidate;
  // A tie keeps the current value.
  return (smallest ? candidate < current : candidate > current) ? candidate : current;
}

Size extremeFrameSize(const std::vector<Graphic>& graphics, bool smallest) {
  if (graphics.empty()) return Size::zero;
  const Rectangle first = graphics.front().frame();
  // Starts from a real frame, since a start at zero would hold every minimum of positive sizes at
  // zero. The loop meets this first graphic again, which changes nothing.
  Size result = first.size;
  for (const Graphic& graphic : graphics) {
    const Rectangle frame = graphic.frame();
    // Width and height are tracked apart, so the result need not be the size of one graphic:
    // frames of 4 by 9 and 6 by 2 have the minimum 4 by 2.
    result.width = taken(result.width, frame.size.width, smallest);
    result.height = taken(result.height, frame.size.height, smallest);
  }
  return result;
}

}  // namespace

std::string generatedMatID() {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Each thread seeds its own engine on its first call and keeps it for later ones, so concurrent
  // calls share no generator state and need no lock.
  thread_local std::mt19937_64 engine{std::random_device{}()};
  // Both bounds are inclusive. The array holds 36 characters and a terminating null, so sizeof is
  // 37 and the last valid index is 35.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
  std::string id(20, ' ');
  for (char& c : id) c = alphabet[pick(engine)];
  return id;
}

// The root group starts empty with the identity transform, so top-level graphics are placed
// directly in backing coordinates.
SimpleMat::SimpleMat(std::optional<std::string> id, const MatDimensions& dimensions,
                     std::vector<Graphic> graphics)
    : mId(id ? std::move(*id) : generatedMatID()),
      mInsets{dimensions.margin, dimensions.border, dimensions.padding},
      mBackingRectangle(Point::zero, dimensions.backingSize),
      mRootGraphic({}, Transform::identity) {
  // The empty path addresses the root group itself, and the graphics keep their given order, which
  // sets their positions.
  mRootGraphic.add(std::move(graphics), IndexPathView());
}

SimpleMat SimpleMat::withBackingSize(std::optional<std::string> id, const Size& size,
                                     const Inset& margin, const Inset& border, const Inset& padding,
                                     std::vector<Graphic> graphics) {
  return {std::move(id), MatDimensions::forBackingSize(size, margin, border, padding),
          std::move(graphics)};
}

SimpleMat SimpleMat::withMaterialSize(std::optional<std::string> id, const Size& size,
                                      const Inset& margin, const Inset& border,
                                      const Inset& padding, std::vector<Graphic> graphics) {
  // The stored backing size is the grown one; the size passed in is not kept, and materialSize()
  // derives it again from the insets.
  return {std::move(id), MatDimensions::forMaterialSize(size, margin, border, padding),
          std::move(graphics)};
}

SimpleMat SimpleMat::withPlotSize(std::optional<std::string> id, const Size& size,
                                  const Inset& margin, const Inset& border, const Inset& padding,
                                  std::vector<Graphic> graphics) {
  return {std::move(id), MatDimensions::forPlotSize(size, margin, border, padding),
          std::move(graphics)};
}

SimpleMat SimpleMat::withContentSize(std::optional<std::string> id, const Size& size,
                                     const Inset& margin, const Inset& border, const Inset& padding,
                                     std::vector<Graphic> graphics) {
  return {std::move(id), MatDimensions::forContentSize(size, margin, border, padding),
          std::move(graphics)};
}

SimpleMat SimpleMat::withBackingSize(std::optional<std::string> id, const Size& size,
                                     const Rectangle& materialRectangle,
                                     const Rectangle& plotRectangle,
                                     const Rectangle& contentRectangle,
                                     std::vector<Graphic> graphics) {
  return {std::move(id),
          MatDimensions::forBackingSize(size, materialRectangle, plotRectangle, contentRectangle),
          std::move(graphics)};
}

MatDimensions SimpleMat::dimensions() const {
  // The insets come back as they were given, not measured again from the rectangles.
  return {mBackingRectangle.size, mInsets.margin, mInsets.border, mInsets.padding};
}

Rectangle SimpleMat::rectangle(MatCoordinateSpace space) const {
  switch (space) {
    case MatCoordinateSpace::backingCoordinates: return mBackingRectangle;
    case MatCoordinateSpace::materialCoordinates: return materialRectangle();
    case MatCoordinateSpace::plotCoordinates: return plotRectangle();
    case MatCoordinateSpace::contentCoordinates: return contentRectangle();
  }
  // Fallback for a value outside the four cases.
  return mBackingRectangle;
}

Point SimpleMat::convert(const Point& point, MatCoordinateSpace in, MatCoordinateSpace to) const {
  const Rectangle from = rectangle(in);
  const Rectangle into = rectangle(to);
  // Goes through backing coordinates: the first sum places the point on the backing, the
  // subtraction measures it from the target origin. An x of 2 in a space starting at 30 becomes 22
  // in a space starting at 10.
  return {(from.origin.x + point.x) - into.origin.x, (from.origin.y + point.y) - into.origin.y};
}

Rectangle SimpleMat::convert(const Rectangle& rectangle, MatCoordinateSpace in,
                             MatCoordinateSpace to) const {
  return {convert(rectangle.origin, in, to), rectangle.size};
}

Transform SimpleMat::cumulativeTransform(MatCoordinateSpace from, MatCoordinateSpace to) const {
  // The spaces differ only in their origins, not in scale or rotation, so where the zero point
  // lands gives the whole transform. From an origin at 30 to one at 10, x moves by 20.
  const Point offset = convert(Point::zero, from, to);
  return Transform::translation(offset.x, offset.y);
}

Transform SimpleMat::materialTransform() const {
  return cumulativeTransform(MatCoordinateSpace::materialCoordinates,
                             MatCoordinateSpace::backingCoordinates);
}

Transform SimpleMat::plotTransform() const {
  return cumulativeTransform(MatCoordinateSpace::plotCoordinates,
                             MatCoordinateSpace::backingCoordinates);
}

Transform SimpleMat::contentTransform() const {
  return cumulativeTransform(MatCoordinateSpace::contentCoordinates,
                             MatCoordinateSpace::backingCoordinates);
}

Size SimpleMat::graphicSizeMinimum() const { return extremeFrameSize(graphics(), true); }

Size SimpleMat::graphicSizeMaximum() const { return extremeFrameSize(graphics(), false); }

Rectangle SimpleMat::graphicOccupiedRectangle() const {
  std::vector<Rectangle> frames;
  frames.reserve(graphics().size());
  // Uses the frames of top-level graphics only; nested graphics count just as far as their group's
  // frame reflects them.
  for (const Graphic& graphic : graphics()) frames.push_back(graphic.frame());
  return Rectangle::unionOf(frames).value_or(Rectangle::zero);
}

void SimpleMat::replace(std::int64_t position, Graphic graphic) {
  // The closed range holds exactly one position, so a position without a graphic throws, and the
  // number of graphics never changes.
  mRootGraphic.replaceSubrange(PositionRange::closed(position, position),
                               singleGraphicList(std::move(graphic)));
}

}  // namespace bvx
