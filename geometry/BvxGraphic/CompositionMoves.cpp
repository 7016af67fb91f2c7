// Moving top-level graphics between mats, onto new mats, and resizing a mat by moving all
// its graphics onto a new mat of the new size. A moved graphic keeps its place when that is
// free on the target, is placed automatically otherwise, and is pushed inside the target's
// content when no place exists: graphics are never dropped.
#include <algorithm>

#include "BvxGraphic/Composition.h"

namespace bvx {

namespace {

bool overlapsAny(const Rectangle& frame, const std::vector<Graphic>& graphics) {
  return std::any_of(graphics.begin(), graphics.end(),
                     [&](const Graphic& graphic) { return frame.overlaps(graphic.frame()); });
}

// Moves the frame, one origin coordinate at a time and keeping its size, to end inside the
// content; a frame larger than the content ends on its minimum edges.
void pushInside(Graphic& graphic, const Rectangle& content) {
  const auto moveOrigin = [&](double x, double y) {
    const Rectangle frame = graphic.frame();
    graphic.setFrame(Rectangle(Point(x, y), frame.size));
  };
  if (graphic.frame().maxX() >= content.maxX()) {
    moveOrigin(content.maxX() - graphic.frame().width(), graphic.frame().origin.y);
  }
  if (graphic.frame().minX() < content.minX()) moveOrigin(content.minX(), graphic.frame().origin.y);
  if (graphic.frame().maxY() >= content.maxY()) {
    moveOrigin(graphic.frame().origin.x, content.maxY() - graphic.frame().height());
  }
  if (graphic.frame().minY() < content.minY()) moveOrigin(graphic.frame().origin.x, content.minY());
}

bool isSelected(const GraphicSelection& selection, std::size_t index) {
  return !selection || selection->contains(static_cast<std::int64_t>(index));
}

using DimensionsBuilder = MatDimensions (*)(const Size&, const Inset&, const Inset&, const Inset&);

}  // namespace

void SimpleComposition::moveGraphics(std::size_t from, const GraphicSelection& selection,
                                     std::size_t to, bool removeSourceMat) {
  checkMatIndex(from);
  checkMatIndex(to);
  // Onto itself every graphic would be tested against a copy of itself and the source's
  // write-back would undo the target's: there is nothing sensible to change.
  if (from == to) return;
  SimpleMat source = mMats[from];
  SimpleMat target = mMats[to];
  std::vector<Graphic> kept;
  for (std::size_t i = 0; i < source.graphics().size(); ++i) {
    Graphic graphic = source.graphics()[i];
    if (!isSelected(selection, i)) {
      kept.push_back(std::move(graphic));
      continue;
    }
    const Rectangle content = target.contentRectangle();
    const Rectangle frame = graphic.frame();
    if (content.contains(frame) && !overlapsAny(frame, target.graphics())) {
      target.add(std::move(graphic));
    } else if (canPlace(graphic, target)) {
      place(std::move(graphic), target);
    } else {
      pushInside(graphic, content);
      target.add(std::move(graphic));
    }
  }
  replace(to, std::move(target));
  if (removeSourceMat) {
    remove(from);
  } else {
    source.removeSubrange(PositionRange::from(0));
    source.add(std::move(kept));
    replace(from, std::move(source));
  }
}

void SimpleComposition::moveGraphicsToNewMat(std::size_t from, const GraphicSelection& selection,
                                             const MatDimensions& dimensions,
                                             bool removeSourceMat) {
  checkMatIndex(from);
  insert(matFrom(mMats[from], dimensions), from + 1);
  moveGraphics(from, selection, from + 1, removeSourceMat);
}

void SimpleComposition::resize(std::size_t matIndex, const MatDimensions& dimensions) {
  moveGraphicsToNewMat(matIndex, std::nullopt, dimensions, true);
}

namespace {

// The dimensions for a size of the mat's, absent insets taken from the mat.
MatDimensions resizedDimensions(const SimpleMat& mat, DimensionsBuilder builder, const Size& size,
                                const std::optional<Inset>& margin,
                                const std::optional<Inset>& border,
                                const std::optional<Inset>& padding) {
  return builder(size, margin.value_or(mat.insets().margin), border.value_or(mat.insets().border),
                 padding.value_or(mat.insets().padding));
}

constexpr DimensionsBuilder forBackingSize = &MatDimensions::forBackingSize;

}  // namespace

void SimpleComposition::resizeToBackingSize(std::size_t matIndex, const Size& size,
                                            const std::optional<Inset>& margin,
                                            const std::optional<Inset>& border,
                                            const std::optional<Inset>& padding) {
  checkMatIndex(matIndex);
  resize(matIndex,
         resizedDimensions(mMats[matIndex], forBackingSize, size, margin, border, padding));
}

void SimpleComposition::resizeToMaterialSize(std::size_t matIndex, const Size& size,
                                             const std::optional<Inset>& margin,
                                             const std::optional<Inset>& border,
                                             const std::optional<Inset>& padding) {
  checkMatIndex(matIndex);
  resize(matIndex, resizedDimensions(mMats[matIndex], &MatDimensions::forMaterialSize, size, margin,
                                     border, padding));
}

void SimpleComposition::resizeToPlotSize(std::size_t matIndex, const Size& size,
                                         const std::optional<Inset>& margin,
                                         const std::optional<Inset>& border,
                                         const std::optional<Inset>& padding) {
  checkMatIndex(matIndex);
  resize(matIndex, resizedDimensions(mMats[matIndex], &MatDimensions::forPlotSize, size, margin,
                                     border, padding));
}

void SimpleComposition::resizeToContentSize(std::size_t matIndex, const Size& size,
                                            const std::optional<Inset>& margin,
                                            const std::optional<Inset>& border,
                                            const std::optional<Inset>& padding) {
  checkMatIndex(matIndex);
  resize(matIndex, resizedDimensions(mMats[matIndex], &MatDimensions::forContentSize, size, margin,
                                     border, padding));
}

SimpleMat SimpleComposition::matFrom(const SimpleMat&, const MatDimensions& dimensions) const {
  return SimpleMat(std::nullopt, dimensions);
}

}  // namespace bvx
