// Editing a graphic tree at any depth. Three operations do the work (insert into, remove
// from and replace in the group at a path); every other edit reduces to one of them. Each
// walks the whole path and checks the position or range before it changes anything, so a
// broken precondition at any depth leaves the tree as it was.
#include <iterator>

#include "BvxGraphic/Graphic.h"
#include "BvxPrimitive/Error.h"

namespace bvx {

namespace {

// Gives the path of the enclosing group: [2, 0, 1] becomes [2, 0], and a one-element path becomes
// the empty path, which names this group. The path must not be empty, because size() - 1 would
// wrap around; callers handle that case first.
IndexPathView withoutLast(IndexPathView indexPath) { return indexPath.first(indexPath.size() - 1); }

std::string notAGroupText(std::int64_t position, const GroupGraphic& group) {
  return "Graphic " + std::to_string(position) + " does not exist or is not a " +
         "GroupGraphicProtocol in " + description(group) + ".";
}

std::string missingRangeText(const PositionRange& range, std::int64_t position,
                             const GroupGraphic& group) {
  return "Graphics in " + range.description() + " in graphic at " + std::to_string(position) +
         " do not exist in " + description(group) + ".";
}

// Turns a range into positions or throws. With three graphics, 1...2 gives first 1 and end 3,
// 1...3 throws because its end would be 4, and 3..<3 passes as an empty run at the end of the
// list.
PositionRange::Bounds checkedRange(const PositionRange& range, const GroupGraphic& group) {
  const std::optional<PositionRange::Bounds> bounds = range.within(group.graphics.size());
  if (!bounds) {
    throw PreconditionError("Graphics in " + range.description() + " do not exist in " +
                            description(group) + ".");
  }
  return *bounds;
}

}  // namespace

// Steps down one child per path element and returns the last group reached, or this group for an
// empty path. The failure callback runs only when a step fails, with that step's index and the
// group it was looked up in, so the text names the level that broke.
template <class Failure>
GroupGraphic& GroupGraphic::editedGroup(IndexPathView indexPath, Failure&& failure) {
  GroupGraphic* group = this;
  for (const std::int64_t index : indexPath) {
    // The list is read only when the index lies inside it. A bad index leaves the child null, so
    // it fails in the same way as a graphic that is not a group.
    const bool exists = index >= 0 && static_cast<std::uint64_t>(index) < group->graphics.size();
    GroupGraphic* child =
        exists ? group->graphics[static_cast<std::size_t>(index)].group() : nullptr;
    if (child == nullptr) throw PreconditionError(failure(index, *group));
    group = child;
  }
  return *group;
}

void GroupGraphic::insert(std::vector<Graphic> list, IndexPathView intoGraphicAt,
                          std::int64_t position) {
  GroupGraphic& target = editedGroup(intoGraphicAt, notAGroupText);
  // The list's size itself is a valid position and appends: with three graphics, 0 to 3 pass and 4
  // throws.
  if (position < 0 || static_cast<std::uint64_t>(position) > target.graphics.size()) {
    throw PreconditionError("Position " + std::to_string(position) + " is outside 0..." +
                            std::to_string(target.graphics.size()) + " in " + description(target) +
                            ".");
  }
  // The graphics are moved out of the by-value list, not copied, and keep their order.
  target.graphics.insert(target.graphics.begin() + static_cast<std::ptrdiff_t>(position),
                         std::make_move_iterator(list.begin()),
                         std::make_move_iterator(list.end()));
}

void GroupGraphic::removeSubrange(const PositionRange& range, IndexPathView fromGraphicAt) {
  GroupGraphic& target = editedGroup(fromGraphicAt, [&](std::int64_t i, const GroupGraphic& g) {
    return missingRangeText(range, i, g);
  });
  const PositionRange::Bounds bounds = checkedRange(range, target);
  // The end bound is one past the last position, as erase expects. An empty range erases nothing.
  target.graphics.erase(target.graphics.begin() + static_cast<std::ptrdiff_t>(bounds.first),
                        target.graphics.begin() + static_cast<std::ptrdiff_t>(bounds.end));
}

void GroupGraphic::replaceSubrange(const PositionRange& range, IndexPathView inGraphicAt,
                                   std::vector<Graphic> list) {
  GroupGraphic& target = editedGroup(inGraphicAt, [&](std::int64_t i, const GroupGraphic& g) {
    return missingRangeText(range, i, g);
  });
  const PositionRange::Bounds bounds = checkedRange(range, target);
  const auto first = target.graphics.begin() + static_cast<std::ptrdiff_t>(bounds.first);
  const auto end = target.graphics.begin() + static_cast<std::ptrdiff_t>(bounds.end);
  // The erase runs first and returns the place just after the removed run, which is where the new
  // graphics go; first and end must not be used after it. The list may be longer or shorter than
  // the range, and an empty range makes this a plain insertion.
  target.graphics.insert(target.graphics.erase(first, end), std::make_move_iterator(list.begin()),
                         std::make_move_iterator(list.end()));
}

void GroupGraphic::add(std::vector<Graphic> list, IndexPathView toGraphicAt) {
  const Graphic* found = resolved(toGraphicAt);
  // Only a graphic that was found and is not a group stops here, with the whole path in the text.
  // A null result goes on to insert, whose walk decides whether the path is valid.
  if (found != nullptr && !found->isGroup()) {
    throw PreconditionError("Graphic " + description(toGraphicAt) + " does not exist or is not a " +
                            "GroupGraphicProtocol in " + description(*this) + ".");
  }
  // Without a found graphic this group's own count is used. That is the append position for an
  // empty path; for a path that leads nowhere the number does not matter, since insert throws
  // during the walk before it looks at the position.
  const std::size_t count = found ? found->group()->graphics.size() : graphics.size();
  insert(std::move(list), toGraphicAt, static_cast<std::int64_t>(count));
}

void GroupGraphic::add(Graphic graphic) { add(singleGraphicList(std::move(graphic))); }

void GroupGraphic::add(std::vector<Graphic> list) {
  const auto count = static_cast<std::int64_t>(graphics.size());
  insert(std::move(list), IndexPathView(), count);
}

void GroupGraphic::insert(Graphic graphic, std::int64_t position) {
  insert(singleGraphicList(std::move(graphic)), IndexPathView(), position);
}

void GroupGraphic::insert(std::vector<Graphic> list, std::int64_t position) {
  insert(std::move(list), IndexPathView(), position);
}

void GroupGraphic::insert(Graphic graphic, IndexPathView indexPath) {
  // An empty path has no last element to serve as a position, so the graphic is appended to this
  // group.
  if (indexPath.empty()) {
    add(std::move(graphic));
    return;
  }
  // The last element is the position and the rest names the group: [1, 0] inserts at 0 in the
  // group at 1 and shifts the graphics there up by one.
  insert(singleGraphicList(std::move(graphic)), withoutLast(indexPath), indexPath.back());
}

void GroupGraphic::add(Graphic graphic, IndexPathView toGraphicAt) {
  add(singleGraphicList(std::move(graphic)), toGraphicAt);
}

void GroupGraphic::remove(std::int64_t position) {
  removeSubrange(PositionRange::closed(position, position), IndexPathView());
}

void GroupGraphic::remove(IndexPathView indexPath) {
  // An empty path names this group, which cannot take itself out of a list, so nothing happens and
  // nothing is thrown.
  if (indexPath.empty()) return;
  removeSubrange(PositionRange::closed(indexPath.back(), indexPath.back()), withoutLast(indexPath));
}

void GroupGraphic::removeSubrange(const PositionRange& range) {
  removeSubrange(range, IndexPathView());
}

void GroupGraphic::replace(IndexPathView indexPath, Graphic graphic) {
  if (indexPath.empty()) return;
  // One graphic replaces a range of one, so the positions of its siblings stay as they were.
  replaceSubrange(PositionRange::closed(indexPath.back(), indexPath.back()), withoutLast(indexPath),
                  singleGraphicList(std::move(graphic)));
}

void GroupGraphic::replaceSubrange(const PositionRange& range, std::vector<Graphic> list) {
  replaceSubrange(range, IndexPathView(), std::move(list));
}

}  // namespace bvx
