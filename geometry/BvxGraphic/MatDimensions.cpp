// Building mat dimensions from the size of any of the nested rectangles.
#include "BvxGraphic/MatDimensions.h"

namespace bvx {

namespace {

// Adds the two insets of each axis in a fixed order; regrouping the sums could change the last
// bits of a floating-point result.
Size grown(const Size& size, const Inset& inset) {
  return {(size.width + inset.minX) + inset.maxX, (size.height + inset.minY) + inset.maxY};
}

}  // namespace

std::string_view rawValue(MatCoordinateSpace space) {
  switch (space) {
    case MatCoordinateSpace::backingCoordinates: return "backingCoordinates";
    case MatCoordinateSpace::materialCoordinates: return "materialCoordinates";
    case MatCoordinateSpace::plotCoordinates: return "plotCoordinates";
    case MatCoordinateSpace::contentCoordinates: return "contentCoordinates";
  }
  // Reached only by a value outside the four cases, and gives an empty view.
  return {};
}

// Searches by comparing with rawValue, so both directions share one set of names. A new space
// needs an entry in the switch and in allMatCoordinateSpaces, or its name cannot be read back.
std::optional<MatCoordinateSpace> matCoordinateSpaceFromRawValue(std::string_view text) {
  for (const MatCoordinateSpace space : allMatCoordinateSpaces) {
    if (rawValue(space) == text) return space;
  }
  return std::nullopt;
}

MatDimensions MatDimensions::forBackingSize(const Size& size, const Inset& margin,
                                            const Inset& border, const Inset& padding) {
  return {size, margin, border, padding};
}

MatDimensions MatDimensions::forMaterialSize(const Size& size, const Inset& margin,
                                             const Inset& border, const Inset& padding) {
  return {grown(size, margin), margin, border, padding};
}

MatDimensions MatDimensions::forPlotSize(const Size& size, const Inset& margin, const Inset& border,
                                         const Inset& padding) {
  return {grown(grown(size, border), margin), margin, border, padding};
}

MatDimensions MatDimensions::forContentSize(const Size& size, const Inset& margin,
                                            const Inset& border, const Inset& padding) {
  // Works outwards: a content width of 100 with 5 of padding, 10 of border and 20 of margin on
  // each side grows to 110, 130 and then 170.
  return {grown(grown(grown(size, padding), border), margin), margin, border, padding};
}

MatDimensions MatDimensions::forBackingSize(const Size& size, const Rectangle& material,
                                            const Rectangle& plot, const Rectangle& content) {
  // Inset takes minX, maxX, minY, maxY in that order. In a backing 100 wide, a material from 10 to
  // 95 gives a left margin of 10 and a right margin of 5.
  const Inset margin(material.minX(), size.width - material.maxX(), material.minY(),
                     size.height - material.maxY());
  // From here each inset is the gap between a rectangle and the next one inside it, so the backing
  // size no longer enters.
  const Inset border(plot.minX() - material.minX(), material.maxX() - plot.maxX(),
                     plot.minY() - material.minY(), material.maxY() - plot.maxY());
  const Inset padding(content.minX() - plot.minX(), plot.maxX() - content.maxX(),
                      content.minY() - plot.minY(), plot.maxY() - content.maxY());
  return {size, margin, border, padding};
}

}  // namespace bvx
