// A mat: the carrier sheet graphics are placed on. A backing rectangle at the origin, three
// nested insets that cut the material, plot and content rectangles out of it, and a tree of
// graphics under a root group that keeps the identity transform. A mat is a value: copies
// are independent, and only the graphic tree ever changes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BvxGraphic/Graphic.h"
#include "BvxGraphic/MatDimensions.h"

namespace bvx {

class SimpleMat {
 public:
  // A mat with the given dimensions and top-level graphics. Without an id it draws one of 20
  // characters from "A" to "Z" and "0" to "9". Nothing is validated.
  SimpleMat(std::optional<std::string> id, const MatDimensions& dimensions,
            std::vector<Graphic> graphics = {});
  static SimpleMat withBackingSize(std::optional<std::string> id, const Size& size,
                                   const Inset& margin, const Inset& border, const Inset& padding,
                                   std::vector<Graphic> graphics = {});
  static SimpleMat withMaterialSize(std::optional<std::string> id, const Size& size,
                                    const Inset& margin, const Inset& border, const Inset& padding,
                                    std::vector<Graphic> graphics = {});
  static SimpleMat withPlotSize(std::optional<std::string> id, const Size& size,
                                const Inset& margin, const Inset& border, const Inset& padding,
                                std::vector<Graphic> graphics = {});
  static SimpleMat withContentSize(std::optional<std::string> id, const Size& size,
                                   const Inset& margin, const Inset& border, const Inset& padding,
                                   std::vector<Graphic> graphics = {});
  static SimpleMat withBackingSize(std::optional<std::string> id, const Size& size,
                                   const Rectangle& materialRectangle,
                                   const Rectangle& plotRectangle,
                                   const Rectangle& contentRectangle,
                                   std::vector<Graphic> graphics = {});

  // --- Measures (SimpleMat.cpp) ---------------------------------------------------------------
  const std::string& id() const { return id_; }
  const MatInsets& insets() const { return insets_; }
  const Rectangle& backingRectangle() const { return backingRectangle_; }
  MatDimensions dimensions() const;
  // Every rectangle is cut from the backing rectangle by the summed insets, without
  // clamping: insets larger than the backing give negative stored sizes.
  Inset materialInsets() const { return insets_.margin; }
  Inset plotInsets() const { return sum(insets_.margin, insets_.border); }
  Inset contentInsets() const { return sum(plotInsets(), insets_.padding); }
  Rectangle materialRectangle() const { return backingRectangle_.insetBy(materialInsets()); }
  Rectangle plotRectangle() const { return backingRectangle_.insetBy(plotInsets()); }
  Rectangle contentRectangle() const { return backingRectangle_.insetBy(contentInsets()); }
  Size materialSize() const { return materialRectangle().size; }
  Size plotSize() const { return plotRectangle().size; }
  Size contentSize() const { return contentRectangle().size; }
  // Translations from each space into backing coordinates.
  Transform materialTransform() const;
  Transform plotTransform() const;
  Transform contentTransform() const;
  Rectangle rectangle(MatCoordinateSpace space) const;
  // A point measured from one space's origin, measured from another's.
  Point convert(const Point& point, MatCoordinateSpace in, MatCoordinateSpace to) const;
  // The stored origin converted as a point; the size unchanged.
  Rectangle convert(const Rectangle& rectangle, MatCoordinateSpace in, MatCoordinateSpace to) const;
  Transform cumulativeTransform(MatCoordinateSpace from, MatCoordinateSpace to) const;

  // --- Top-level graphics ------------------------------------------------------------------
  const GroupGraphic& rootGraphic() const { return rootGraphic_; }
  const std::vector<Graphic>& graphics() const { return rootGraphic_.graphics; }
  // The smallest (largest) frame width and height of the top-level graphics, each on its
  // own; a NaN never replaces a number. Zero without graphics.
  Size graphicSizeMinimum() const;
  Size graphicSizeMaximum() const;
  // The union of the top-level frames; the zero rectangle without graphics.
  Rectangle graphicOccupiedRectangle() const;

  // --- The graphic tree, through the root group ------------------------------------------------
  // Broken index paths and ranges throw PreconditionError with the root group's texts and
  // leave the mat unchanged.
  Graphic graphic(IndexPathView indexPath) const { return rootGraphic_.graphic(indexPath); }
  Graphic graphic(std::initializer_list<std::int64_t> indexPath) const {
    return rootGraphic_.graphic(indexPath);
  }
  void modifyGraphic(IndexPathView indexPath, const std::function<void(Graphic&)>& change) {
    rootGraphic_.modifyGraphic(indexPath, change);
  }
  // Every graphic below the root, depth first; never the root itself.
  void traverse(const GroupGraphic::Visitor& visitor) const {
    rootGraphic_.traverse(false, visitor);
  }
  void add(Graphic graphic) { rootGraphic_.add(std::move(graphic)); }
  void add(std::vector<Graphic> list) { rootGraphic_.add(std::move(list)); }
  void insert(Graphic graphic, std::int64_t position) {
    rootGraphic_.insert(std::move(graphic), position);
  }
  void insert(std::vector<Graphic> list, std::int64_t position) {
    rootGraphic_.insert(std::move(list), position);
  }
  void remove(std::int64_t position) { rootGraphic_.remove(position); }
  void removeSubrange(const PositionRange& range) { rootGraphic_.removeSubrange(range); }
  void replace(std::int64_t position, Graphic graphic);
  void replaceSubrange(const PositionRange& range, std::vector<Graphic> list) {
    rootGraphic_.replaceSubrange(range, std::move(list));
  }
  void add(Graphic graphic, IndexPathView toGraphicAt) {
    rootGraphic_.add(std::move(graphic), toGraphicAt);
  }
  void add(std::vector<Graphic> list, IndexPathView toGraphicAt) {
    rootGraphic_.add(std::move(list), toGraphicAt);
  }
  void insert(Graphic graphic, IndexPathView indexPath) {
    rootGraphic_.insert(std::move(graphic), indexPath);
  }
  void insert(std::vector<Graphic> list, IndexPathView intoGraphicAt, std::int64_t position) {
    rootGraphic_.insert(std::move(list), intoGraphicAt, position);
  }
  void remove(IndexPathView indexPath) { rootGraphic_.remove(indexPath); }
  void removeSubrange(const PositionRange& range, IndexPathView fromGraphicAt) {
    rootGraphic_.removeSubrange(range, fromGraphicAt);
  }
  void replace(IndexPathView indexPath, Graphic graphic) {
    rootGraphic_.replace(indexPath, std::move(graphic));
  }
  void replace(std::initializer_list<std::int64_t> indexPath, Graphic graphic) {
    rootGraphic_.replace(indexPath, std::move(graphic));
  }
  void replaceSubrange(const PositionRange& range, IndexPathView inGraphicAt,
                       std::vector<Graphic> list) {
    rootGraphic_.replaceSubrange(range, inGraphicAt, std::move(list));
  }

  // The paths of the tree in the mat's top-level coordinates, and the pairs that meet.
  std::map<IndexPath, Path> paths() const { return rootGraphic_.paths(); }
  std::vector<IntersectingPath> intersectingPaths() const {
    return rootGraphic_.intersectingPaths();
  }

 private:
  std::string id_;
  MatInsets insets_;
  Rectangle backingRectangle_;
  GroupGraphic rootGraphic_;
};

// A new mat id: 20 characters, each drawn uniformly from "A" to "Z" and "0" to "9".
std::string generatedMatID();

}  // namespace bvx
