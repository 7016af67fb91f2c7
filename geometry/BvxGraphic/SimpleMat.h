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
  const std::string& id() const { return mId; }
  const MatInsets& insets() const { return mInsets; }
  const Rectangle& backingRectangle() const { return mBackingRectangle; }
  MatDimensions dimensions() const;
  // Every rectangle is cut from the backing rectangle by the summed insets, without
  // clamping: insets larger than the backing give negative stored sizes.
  Inset materialInsets() const { return mInsets.margin; }
  Inset plotInsets() const { return sum(mInsets.margin, mInsets.border); }
  Inset contentInsets() const { return sum(plotInsets(), mInsets.padding); }
  Rectangle materialRectangle() const { return mBackingRectangle.insetBy(materialInsets()); }
  Rectangle plotRectangle() const { return mBackingRectangle.insetBy(plotInsets()); }
  Rectangle contentRectangle() const { return mBackingRectangle.insetBy(contentInsets()); }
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
  const GroupGraphic& rootGraphic() const { return mRootGraphic; }
  const std::vector<Graphic>& graphics() const { return mRootGraphic.graphics; }
  // The smallest (largest) frame width and height of the top-level graphics, each on its
  // own; a NaN never replaces a number. Zero without graphics.
  Size graphicSizeMinimum() const;
  Size graphicSizeMaximum() const;
  // The union of the top-level frames; the zero rectangle without graphics.
  Rectangle graphicOccupiedRectangle() const;

  // --- The graphic tree, through the root group ------------------------------------------------
  // Broken index paths and ranges throw PreconditionError with the root group's texts and
  // leave the mat unchanged.
  Graphic graphic(IndexPathView indexPath) const { return mRootGraphic.graphic(indexPath); }
  Graphic graphic(std::initializer_list<std::int64_t> indexPath) const {
    return mRootGraphic.graphic(indexPath);
  }
  void modifyGraphic(IndexPathView indexPath, const std::function<void(Graphic&)>& change) {
    mRootGraphic.modifyGraphic(indexPath, change);
  }
  // Every graphic below the root, depth first; never the root itself.
  void traverse(const GroupGraphic::Visitor& visitor) const {
    mRootGraphic.traverse(false, visitor);
  }
  void add(Graphic graphic) { mRootGraphic.add(std::move(graphic)); }
  void add(std::vector<Graphic> list) { mRootGraphic.add(std::move(list)); }
  void insert(Graphic graphic, std::int64_t position) {
    mRootGraphic.insert(std::move(graphic), position);
  }
  void insert(std::vector<Graphic> list, std::int64_t position) {
    mRootGraphic.insert(std::move(list), position);
  }
  void remove(std::int64_t position) { mRootGraphic.remove(position); }
  void removeSubrange(const PositionRange& range) { mRootGraphic.removeSubrange(range); }
  void replace(std::int64_t position, Graphic graphic);
  void replaceSubrange(const PositionRange& range, std::vector<Graphic> list) {
    mRootGraphic.replaceSubrange(range, std::move(list));
  }
  void add(Graphic graphic, IndexPathView toGraphicAt) {
    mRootGraphic.add(std::move(graphic), toGraphicAt);
  }
  void add(std::vector<Graphic> list, IndexPathView toGraphicAt) {
    mRootGraphic.add(std::move(list), toGraphicAt);
  }
  void insert(Graphic graphic, IndexPathView indexPath) {
    mRootGraphic.insert(std::move(graphic), indexPath);
  }
  void insert(std::vector<Graphic> list, IndexPathView intoGraphicAt, std::int64_t position) {
    mRootGraphic.insert(std::move(list), intoGraphicAt, position);
  }
  void remove(IndexPathView indexPath) { mRootGraphic.remove(indexPath); }
  void removeSubrange(const PositionRange& range, IndexPathView fromGraphicAt) {
    mRootGraphic.removeSubrange(range, fromGraphicAt);
  }
  void replace(IndexPathView indexPath, Graphic graphic) {
    mRootGraphic.replace(indexPath, std::move(graphic));
  }
  void replace(std::initializer_list<std::int64_t> indexPath, Graphic graphic) {
    mRootGraphic.replace(indexPath, std::move(graphic));
  }
  void replaceSubrange(const PositionRange& range, IndexPathView inGraphicAt,
                       std::vector<Graphic> list) {
    mRootGraphic.replaceSubrange(range, inGraphicAt, std::move(list));
  }

  // The paths of the tree in the mat's top-level coordinates, and the pairs that meet.
  std::map<IndexPath, Path> paths() const { return mRootGraphic.paths(); }
  std::vector<IntersectingPath> intersectingPaths() const {
    return mRootGraphic.intersectingPaths();
  }

 private:
  std::string mId;
  MatInsets mInsets;
  Rectangle mBackingRectangle;
  GroupGraphic mRootGraphic;
};

// A new mat id: 20 characters, each drawn uniformly from "A" to "Z" and "0" to "9".
std::string generatedMatID();

}  // namespace bvx
