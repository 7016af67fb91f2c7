// The graphic tree: a graphic is a path graphic (a leaf) or a group graphic holding an
// ordered list of further graphics. Everything is a value: copying a graphic copies its
// subtree, and an operation changes only the graphic it is called on.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "BvxGraphic/GraphicGeometry.h"
#include "BvxGraphic/IndexPath.h"
#include "BvxGraphic/PathGraphic.h"
#include "BvxPath/Path.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Transform.h"

namespace bvx {

class Graphic;

// One pair of path graphics of a tree whose paths meet, both in the tree's coordinates.
struct IntersectingPath {
  IndexPath indexPath;
  Path path;
  IndexPath otherIndexPath;
  Path otherPath;
};

// A group of graphics under one transform. Paths address graphics below the group
// (GroupGraphic.cpp reads and walks, GroupGraphicEditing.cpp edits, GroupGraphicPaths.cpp
// collects paths). An index path or range that does not lead where an operation needs is a
// broken precondition: it throws PreconditionError naming the violation and leaves the
// group unchanged, since every check of a level happens before anything changes.
class GroupGraphic : public GraphicGeometry<GroupGraphic> {
 public:
  using Visitor = std::function<void(const IndexPath&, const Graphic&)>;

  GroupGraphic(std::vector<Graphic> graphics, const Transform& transform);

  // The children, in order, each held by value.
  std::vector<Graphic> graphics;
  // Maps the group's content coordinates one level further out.
  Transform transform;

  // The union of the children's frames, in the group's own coordinates; the zero
  // rectangle for a group without children.
  Rectangle bounds() const;

  // --- Reading and walking ------------------------------------------------------------------
  // The graphic at the path; the empty path gives (a copy of) the group itself. The
  // positions may also be listed inline: graphic({1, 0}).
  Graphic graphic(IndexPathView indexPath) const;
  Graphic graphic(std::initializer_list<std::int64_t> indexPath) const;
  // Changes the graphic at the path in place: `change` gets it, and what it holds then is
  // written back with replace(), also when `change` throws.
  void modifyGraphic(IndexPathView indexPath, const std::function<void(Graphic&)>& change);
  // Depth first, each group before its members, siblings in order; the group itself first
  // and only when includeSelf is set.
  void traverse(bool includeSelf, const Visitor& visitor) const;
  // The graphics along the path, outermost first (traverse(to:)) or innermost first
  // (traverse(from:)); the group itself only when includeSelf is set.
  void traverseTo(IndexPathView indexPath, bool includeSelf, const Visitor& visitor) const;
  void traverseFrom(IndexPathView indexPath, bool includeSelf, const Visitor& visitor) const;

  // --- Coordinates along a path ----------------------------------------------------------------
  // From the content space of the graphic at the path outwards into the group's (and, with
  // includeSelf, one level further through the group's own transform), or the reverse.
  Point convertFrom(const Point& point, IndexPathView indexPath, bool includeSelf) const;
  Point convertTo(const Point& point, IndexPathView indexPath, bool includeSelf) const;
  // From one graphic's content space into another's; the group's transform takes no part.
  Point convert(const Point& point, IndexPathView from, IndexPathView to) const;
  Rectangle convertFrom(const Rectangle& rectangle, IndexPathView indexPath,
                        bool includeSelf) const;
  Rectangle convertTo(const Rectangle& rectangle, IndexPathView indexPath, bool includeSelf) const;
  Rectangle convert(const Rectangle& rectangle, IndexPathView from, IndexPathView to) const;
  // The single transforms those conversions apply.
  Transform cumulativeTransformFrom(IndexPathView indexPath, bool includeSelf) const;
  Transform cumulativeTransformTo(IndexPathView indexPath, bool includeSelf) const;
  Transform cumulativeTransform(IndexPathView from, IndexPathView to) const;

  // --- Editing (GroupGraphicEditing.cpp) -----------------------------------------------------
  // Appends to the group's own graphics.
  void add(Graphic graphic);
  void add(std::vector<Graphic> list);
  // Before a position of the group's own graphics (the count appends).
  void insert(Graphic graphic, std::int64_t position);
  void insert(std::vector<Graphic> list, std::int64_t position);
  // So that the graphic ends up at exactly the path; the empty path appends.
  void insert(Graphic graphic, IndexPathView indexPath);
  // Appends to the graphics of the group at the path.
  void add(Graphic graphic, IndexPathView toGraphicAt);
  void add(std::vector<Graphic> list, IndexPathView toGraphicAt);
  // Into the graphics of the group at the path, before the position.
  void insert(std::vector<Graphic> list, IndexPathView intoGraphicAt, std::int64_t position);
  void remove(std::int64_t position);
  // The empty path changes nothing.
  void remove(IndexPathView indexPath);
  void removeSubrange(const PositionRange& range);
  void removeSubrange(const PositionRange& range, IndexPathView fromGraphicAt);
  // The empty path changes nothing.
  void replace(IndexPathView indexPath, Graphic graphic);
  void replace(std::initializer_list<std::int64_t> indexPath, Graphic graphic);
  void replaceSubrange(const PositionRange& range, std::vector<Graphic> list);
  void replaceSubrange(const PositionRange& range, IndexPathView inGraphicAt,
                       std::vector<Graphic> list);

  // --- Path queries (GroupGraphicPaths.cpp) ---------------------------------------------------
  // The path of every path graphic below the group, keyed by index path (sorted, so in
  // walking order), in the group's content coordinates without its own transform.
  std::map<IndexPath, Path> paths() const;
  // Each unordered pair of those paths that intersect, once, the earlier index path first.
  std::vector<IntersectingPath> intersectingPaths() const;

  friend bool operator==(const GroupGraphic&, const GroupGraphic&);

 private:
  // The graphic at the path (null for the empty path, the group itself), or a throw with
  // the reading failure text.
  const Graphic* resolved(IndexPathView indexPath) const;
  // The transforms of the graphics along a path, outermost first.
  std::vector<Transform> transformsAlong(IndexPathView indexPath) const;
  // The transforms a walk along the path applies, in order: outwards the addressed
  // graphic's own first and the group's own last (only with includeSelf); inwards their
  // inverses the other way round.
  std::vector<Transform> outwardSteps(IndexPathView indexPath, bool includeSelf) const;
  std::vector<Transform> inwardSteps(IndexPathView indexPath, bool includeSelf) const;
  // The group at the path for an edit, every level checked first; `failure` names a level
  // whose child at position i is missing or no group.
  template <class Failure>
  GroupGraphic& editedGroup(IndexPathView indexPath, Failure&& failure);
};

// "GroupGraphic(graphics = 2 values, transform = (1.0,0.0,0.0,1.0,0.0,0.0))": the text
// form of a group in failure texts.
std::string description(const GroupGraphic& group);

// A graphic of either kind, held by value.
class Graphic : public std::variant<PathGraphic, GroupGraphic> {
 public:
  using variant::variant;

  bool isGroup() const { return std::holds_alternative<GroupGraphic>(*this); }
  bool isPathGraphic() const { return std::holds_alternative<PathGraphic>(*this); }
  // The alternative, or null.
  const GroupGraphic* group() const { return std::get_if<GroupGraphic>(this); }
  GroupGraphic* group() { return std::get_if<GroupGraphic>(this); }
  const PathGraphic* pathGraphic() const { return std::get_if<PathGraphic>(this); }
  PathGraphic* pathGraphic() { return std::get_if<PathGraphic>(this); }

  Rectangle bounds() const {
    return std::visit([](const auto& g) { return Rectangle(g.bounds()); }, base());
  }
  Rectangle frame() const {
    return std::visit([](const auto& g) { return g.frame(); }, base());
  }
  Point center() const {
    return std::visit([](const auto& g) { return g.center(); }, base());
  }
  const Transform& transform() const {
    return std::visit([](const auto& g) -> const Transform& { return g.transform; }, base());
  }
  void setTransform(const Transform& transform) {
    std::visit([&](auto& g) { g.transform = transform; }, base());
  }
  void setFrame(const Rectangle& frame) {
    std::visit([&](auto& g) { g.setFrame(frame); }, base());
  }
  void setCenter(const Point& center) {
    std::visit([&](auto& g) { g.setCenter(center); }, base());
  }

 private:
  const variant& base() const { return *this; }
  variant& base() { return *this; }
};

inline Graphic GroupGraphic::graphic(std::initializer_list<std::int64_t> indexPath) const {
  return graphic(IndexPathView(indexPath.begin(), indexPath.size()));
}

inline void GroupGraphic::replace(std::initializer_list<std::int64_t> indexPath, Graphic graphic) {
  replace(IndexPathView(indexPath.begin(), indexPath.size()), std::move(graphic));
}

// A list of one graphic, moved in: an initializer list would copy the whole subtree.
inline std::vector<Graphic> singleGraphicList(Graphic graphic) {
  std::vector<Graphic> list;
  list.push_back(std::move(graphic));
  return list;
}

}  // namespace bvx
