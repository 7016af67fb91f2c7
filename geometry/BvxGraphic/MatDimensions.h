// The measures of a mat: its backing size and the three nested insets (margin, border,
// padding) that cut the material, plot and content rectangles out of the backing, and the
// four coordinate spaces those rectangles define.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "BvxPrimitive/Inset.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Size.h"

namespace bvx {

// A point given in a space is measured from the stored origin of that space's rectangle.
enum class MatCoordinateSpace {
  backingCoordinates,
  materialCoordinates,
  plotCoordinates,
  contentCoordinates
};
inline constexpr std::array<MatCoordinateSpace, 4> allMatCoordinateSpaces{
    MatCoordinateSpace::backingCoordinates, MatCoordinateSpace::materialCoordinates,
    MatCoordinateSpace::plotCoordinates, MatCoordinateSpace::contentCoordinates};
// The case names, e.g. "plotCoordinates"; reading matches them exactly, case included.
std::string_view rawValue(MatCoordinateSpace space);
std::optional<MatCoordinateSpace> matCoordinateSpaceFromRawValue(std::string_view text);

// The margin lies between the backing and the material, the border between the material
// and the plot, the padding between the plot and the content.
struct MatInsets {
  Inset margin;
  Inset border;
  Inset padding;
  friend bool operator==(const MatInsets&, const MatInsets&) = default;
};

// Side by side: minX to minX, maxX to maxX, and so on.
constexpr Inset sum(const Inset& a, const Inset& b) {
  return {a.minX + b.minX, a.maxX + b.maxX, a.minY + b.minY, a.maxY + b.maxY};
}

struct MatDimensions {
  Size backingSize;
  Inset margin;
  Inset border;
  Inset padding;

  // The backing size grown from an inner size by the insets around it, innermost first,
  // one addition at a time (minX then maxX, minY then maxY of each inset); the insets are
  // kept as given. Nothing is validated.
  static MatDimensions forBackingSize(const Size& size, const Inset& margin, const Inset& border,
                                      const Inset& padding);
  static MatDimensions forMaterialSize(const Size& size, const Inset& margin, const Inset& border,
                                       const Inset& padding);
  static MatDimensions forPlotSize(const Size& size, const Inset& margin, const Inset& border,
                                   const Inset& padding);
  static MatDimensions forContentSize(const Size& size, const Inset& margin, const Inset& border,
                                      const Inset& padding);
  // The insets measured between nested rectangles inside a backing rectangle at the
  // origin; rectangles that do not nest give negative insets.
  static MatDimensions forBackingSize(const Size& size, const Rectangle& materialRectangle,
                                      const Rectangle& plotRectangle,
                                      const Rectangle& contentRectangle);

  friend bool operator==(const MatDimensions&, const MatDimensions&) = default;
};

}  // namespace bvx
