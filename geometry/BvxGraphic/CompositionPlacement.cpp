// Automatic placement of graphics on mats: row by row from the minimum corner of the content
// rectangle, a gap between neighbours, a quarter turn when only the turned shape fits; and
// a list of graphics spread over as many mats as it needs, each cut from a template.
#include <array>
#include <numbers>

#include "BvxGraphic/Composition.h"

namespace bvx {

namespace {

// Between neighbouring graphics in a row and between rows, in the mat's units.
constexpr double placementGap = 10;

// Upright first; a quarter turn only when the upright shape finds no place.
constexpr std::array<double, 2> placementAngles{0.0, -std::numbers::pi / 2};

}  // namespace

std::optional<Rectangle> SimpleComposition::placementRectangle(const Rectangle& size,
                                                               const SimpleMat& mat) {
  const double w = size.width();
  const double h = size.height();
  const Rectangle content = mat.contentRectangle();
  const Rectangle occupied = mat.graphicOccupiedRectangle();
  // The row band: bottom-aligned with what is on the mat, never above the content.
  const double y0 = content.minY() < occupied.maxY() - h ? occupied.maxY() - h : content.minY();
  const Rectangle band(content.minX(), y0, content.width(), h);
  if (!content.contains(band) || w > band.width()) return std::nullopt;

  double x = band.minX() - placementGap;
  for (const Graphic& graphic : mat.graphics()) {
    const Rectangle frame = graphic.frame();
    if (frame.overlaps(band) && x <= frame.maxX()) x = frame.maxX();
  }
  x += placementGap;
  const Rectangle candidate(Point(x, band.minY()), Size(w, h));
  if (band.contains(candidate)) return candidate;

  const Rectangle nextBand(band.minX(), occupied.maxY() + placementGap, band.width(),
                           band.height());
  if (!content.contains(nextBand)) return std::nullopt;
  return Rectangle(Point(nextBand.minX(), nextBand.minY()), Size(w, h));
}

std::optional<Transform> SimpleComposition::placement(const Graphic& graphic,
                                                      const SimpleMat& mat) {
  const Rectangle frame = graphic.frame();
  for (const double angle : placementAngles) {
    const std::optional<Rectangle> place =
        placementRectangle(frame.transformed(Transform::rotation(angle)), mat);
    if (!place) continue;
    // Moves the frame's centre onto the centre of the place, then turns about it.
    const double tx =
        ((place->width() - frame.width()) + (place->origin.x - frame.origin.x) * 2) * 0.5;
    const double ty =
        ((place->height() - frame.height()) + (place->origin.y - frame.origin.y) * 2) * 0.5;
    return graphic.transform().translatedBy(tx, ty).rotated(place->midPoint(), angle);
  }
  return std::nullopt;
}

bool SimpleComposition::canPlace(const Graphic& graphic, const SimpleMat& mat,
                                 const PlacementAdjuster& confirmation) {
  const std::optional<Transform> transform = placement(graphic, mat);
  if (!transform) return false;
  if (!confirmation) return true;
  Graphic placed = graphic;
  placed.setTransform(*transform);
  return confirmation(placed, mat, placed.frame()).has_value();
}

void SimpleComposition::place(Graphic graphic, SimpleMat& mat, const PlacementAdjuster& adjuster) {
  graphic.setTransform(placement(graphic, mat).value_or(Transform::identity));
  std::optional<Rectangle> frame;
  if (adjuster) frame = adjuster(graphic, mat, graphic.frame());
  graphic.setFrame(frame.value_or(graphic.frame()));
  mat.add(std::move(graphic));
}

TemplatePlacement SimpleComposition::place(std::vector<Graphic> graphics,
                                           const std::vector<SimpleMat>& templates,
                                           const PlacementAdjuster& adjuster) {
  TemplatePlacement result{{}, std::move(graphics)};
  std::vector<Graphic>& remaining = result.remainingGraphics;
  for (std::size_t t = 0; t < templates.size() && !remaining.empty(); ++t) {
    while (!remaining.empty()) {
      SimpleMat mat = templates[t];
      std::size_t received = 0;
      for (auto next = remaining.begin(); next != remaining.end();) {
        if (!canPlace(*next, mat, adjuster)) {
          ++next;
          continue;
        }
        Graphic graphic = std::move(*next);
        remaining.erase(next);
        place(std::move(graphic), mat, adjuster);
        ++received;
        next = remaining.begin();
      }
      // A fresh mat that received nothing ends the template; a template holding graphics of
      // its own would otherwise be cut again and again.
      if (received == 0) break;
      result.mats.push_back({std::move(mat), t});
    }
  }
  return result;
}

std::optional<SimpleComposition> SimpleComposition::placing(std::vector<Graphic> graphics,
                                                            const std::vector<SimpleMat>& templates,
                                                            const PlacementAdjuster& adjuster) {
  TemplatePlacement placed = place(std::move(graphics), templates, adjuster);
  if (!placed.remainingGraphics.empty()) return std::nullopt;
  std::vector<SimpleMat> mats;
  mats.reserve(placed.mats.size());
  for (PlacedMat& placedMat : placed.mats) mats.push_back(std::move(placedMat.mat));
  return SimpleComposition(std::move(mats));
}

void SimpleComposition::layout(Graphic graphic, std::size_t matIndex) {
  checkMatIndex(matIndex);
  SimpleMat mat = mMats[matIndex];
  place(std::move(graphic), mat, {});
  replace(matIndex, std::move(mat));
}

}  // namespace bvx
