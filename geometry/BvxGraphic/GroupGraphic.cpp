// Reading a graphic tree: resolving index paths, the three walks, and the conversions of
// points, rectangles and transforms along a path.
#include <algorithm>

#include "BvxGraphic/Graphic.h"
#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/ValueText.h"

namespace bvx {

namespace {

// The one path object is shared by the whole walk, so a visitor that wants to keep a path has to
// copy it. If child 0 is a group of two and child 1 a leaf, the visits run {0}, {0, 0}, {0, 1},
// {1}.
void visitChildren(const std::vector<Graphic>& graphics, IndexPath& indexPath,
                   const GroupGraphic::Visitor& visitor) {
  for (std::size_t i = 0; i < graphics.size(); ++i) {
    indexPath.push_back(static_cast<std::int64_t>(i));
    visitor(indexPath, graphics[i]);
    if (const GroupGraphic* group = graphics[i].group()) {
      visitChildren(group->graphics, indexPath, visitor);
    }
    // Undoes the push above, so the next sibling starts again from the parent's path.
    indexPath.pop_back();
  }
}

}  // namespace

GroupGraphic::GroupGraphic(std::vector<Graphic> graphics, const Transform& transform)
    : graphics(std::move(graphics)), transform(transform) {}

Rectangle GroupGraphic::bounds() const {
  // Empty until the first child, so that the zero rectangle is only the answer for a childless
  // group and never takes part in a union.
  std::optional<Rectangle> united;
  for (const Graphic& graphic : graphics) {
    const Rectangle frame = graphic.frame();
    united = united ? united->unionWith(frame) : frame;
  }
  return united.value_or(Rectangle::zero);
}

std::vector<Transform> GroupGraphic::transformsAlong(IndexPathView indexPath) const {
  // Throws for a bad path up front; the loop below relies on it when it indexes and follows group
  // without tests. For a path to a leaf, group ends up null, but only after the last step.
  resolved(indexPath);
  std::vector<Transform> transforms;
  transforms.reserve(indexPath.size());
  const GroupGraphic* group = this;
  for (const std::int64_t index : indexPath) {
    const Graphic& graphic = group->graphics[static_cast<std::size_t>(index)];
    transforms.push_back(graphic.transform());
    group = graphic.group();
  }
  return transforms;
}

// The pointer leads into this group's own tree, so an edit of the graphics may leave it dangling.
const Graphic* GroupGraphic::resolved(IndexPathView indexPath) const {
  const Graphic* current = nullptr;
  const GroupGraphic* group = this;
  for (const std::int64_t index : indexPath) {
    // A null group means the previous step reached a leaf that the path tries to go below. The
    // sign is tested before the cast, which would turn a negative index into a huge one.
    if (group == nullptr || index < 0 ||
        static_cast<std::uint64_t>(index) >= group->graphics.size()) {
      throw PreconditionError("Graphic " + description(indexPath) + " does not exist in " +
                              description(*this) + ".");
    }
    current = &group->graphics[static_cast<std::size_t>(index)];
    group = current->group();
  }
  return current;
}

Graphic GroupGraphic::graphic(IndexPathView indexPath) const {
  const Graphic* found = resolved(indexPath);
  return found ? *found : Graphic(*this);
}

void GroupGraphic::modifyGraphic(IndexPathView indexPath,
                                 const std::function<void(Graphic&)>& change) {
  // The change works on a copy, so the tree keeps its old content until replace() runs.
  Graphic graphic = this->graphic(indexPath);
  try {
    change(graphic);
  } catch (...) {
    replace(indexPath, std::move(graphic));
    throw;
  }
  replace(indexPath, std::move(graphic));
}

void GroupGraphic::traverse(bool includeSelf, const Visitor& visitor) const {
  // The visitor gets a temporary copy of the whole subtree here, so a reference to it must not
  // outlive the call.
  if (includeSelf) visitor({}, Graphic(*this));
  IndexPath indexPath;
  visitChildren(graphics, indexPath, visitor);
}

void GroupGraphic::traverseTo(IndexPathView indexPath, bool includeSelf,
                              const Visitor& visitor) const {
  // Checks the full path first, so a bad one throws before the visitor has seen anything.
  resolved(indexPath);
  if (includeSelf) visitor({}, Graphic(*this));
  // Path {1, 0} gives the prefixes {1} and {1, 0}, each resolved again from this group.
  for (std::size_t k = 1; k <= indexPath.size(); ++k) {
    const IndexPath prefix(indexPath.begin(), indexPath.begin() + static_cast<std::ptrdiff_t>(k));
    visitor(prefix, *resolved(prefix));
  }
}

void GroupGraphic::traverseFrom(IndexPathView indexPath, bool includeSelf,
                                const Visitor& visitor) const {
  resolved(indexPath);
  // Counting down to 1 keeps the unsigned k from wrapping below zero, and an empty path skips the
  // loop.
  for (std::size_t k = indexPath.size(); k >= 1; --k) {
    const IndexPath prefix(indexPath.begin(), indexPath.begin() + static_cast<std::ptrdiff_t>(k));
    visitor(prefix, *resolved(prefix));
  }
  if (includeSelf) visitor({}, Graphic(*this));
}

// For path {1, 0} the steps are the transform of {1, 0}, then that of {1}, then the group's own if
// asked for.
std::vector<Transform> GroupGraphic::outwardSteps(IndexPathView indexPath, bool includeSelf) const {
  std::vector<Transform> steps = transformsAlong(indexPath);
  std::reverse(steps.begin(), steps.end());
  if (includeSelf) steps.push_back(transform);
  return steps;
}

// Undoing the outward steps needs the inverses in the opposite order, which is already the
// outermost-first order of transformsAlong().
std::vector<Transform> GroupGraphic::inwardSteps(IndexPathView indexPath, bool includeSelf) const {
  std::vector<Transform> steps;
  if (includeSelf) steps.push_back(transform.inverted());
  for (const Transform& t : transformsAlong(indexPath)) steps.push_back(t.inverted());
  return steps;
}

namespace {

// Each step applied on its own, as the walk visits it.
template <class Value>
Value applied(Value value, const std::vector<Transform>& steps) {
  // For a rectangle each step yields an axis-aligned box, so boxes can grow from step to step: two
  // turns of 45 degrees take a unit square to side 1.41 and then 2, while one turn of 90 degrees
  // keeps side 1. Using composed() here would change such results.
  for (const Transform& step : steps) value = value.transformed(step);
  return value;
}

// Steps are joined in list order, the first applied first; an empty list gives the identity.
Transform composed(const std::vector<Transform>& steps) {
  Transform result = Transform::identity;
  for (const Transform& step : steps) result = result.concatenating(step);
  return result;
}

}  // namespace

Point GroupGraphic::convertFrom(const Point& point, IndexPathView indexPath,
                                bool includeSelf) const {
  return applied(point, outwardSteps(indexPath, includeSelf));
}

Point GroupGraphic::convertTo(const Point& point, IndexPathView indexPath, bool includeSelf) const {
  return applied(point, inwardSteps(indexPath, includeSelf));
}

// Goes out to the group's content space and back in. The group's own transform is left out of both
// halves, as it would only be applied and undone.
Point GroupGraphic::convert(const Point& point, IndexPathView from, IndexPathView to) const {
  return convertTo(convertFrom(point, from, false), to, false);
}

Rectangle GroupGraphic::convertFrom(const Rectangle& rectangle, IndexPathView indexPath,
                                    bool includeSelf) const {
  return applied(rectangle, outwardSteps(indexPath, includeSelf));
}

Rectangle GroupGraphic::convertTo(const Rectangle& rectangle, IndexPathView indexPath,
                                  bool includeSelf) const {
  return applied(rectangle, inwardSteps(indexPath, includeSelf));
}

// Shared ancestors are walked out and in again, so with turned graphics even a conversion from a
// path to itself can return a larger rectangle.
Rectangle GroupGraphic::convert(const Rectangle& rectangle, IndexPathView from,
                                IndexPathView to) const {
  return convertTo(convertFrom(rectangle, from, false), to, false);
}

Transform GroupGraphic::cumulativeTransformFrom(IndexPathView indexPath, bool includeSelf) const {
  return composed(outwardSteps(indexPath, includeSelf));
}

Transform GroupGraphic::cumulativeTransformTo(IndexPathView indexPath, bool includeSelf) const {
  return composed(inwardSteps(indexPath, includeSelf));
}

// The outward part comes first, taking a point to the group's content space, then the inward part
// takes it down to the target.
Transform GroupGraphic::cumulativeTransform(IndexPathView from, IndexPathView to) const {
  return cumulativeTransformFrom(from, false).concatenating(cumulativeTransformTo(to, false));
}

// Children are compared in order, so the same graphics in another order make an unequal group.
bool operator==(const GroupGraphic& a, const GroupGraphic& b) {
  return a.transform == b.transform && a.graphics == b.graphics;
}

// Only the number of direct children is given, so the text does not grow with the depth of the
// tree.
std::string description(const GroupGraphic& group) {
  return "GroupGraphic(graphics = " + std::to_string(group.graphics.size()) +
         " values, transform = " + description(group.transform) + ")";
}

}  // namespace bvx
